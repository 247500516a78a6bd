/*
** dbsym.cpp -- interned names of the chip database (see dbsym.h).
*/
#include "db/dbsym.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/dbsymtext.h"
#include "dbmain.h"

/* Difference of the first unequal bytes (signed 8-bit), or of the NULs. */
static int dbSymCompare(const char *text, uint32_t sym)
{
    const char *s = &dbSymStrings[dbSym_fxString_[sym]];
    uint32_t i = 0;
    while (text[i] == s[i] && text[i]) i++;
    return (int)(int8_t)text[i] - (int)(int8_t)s[i];
}

const char *dbTextOutsidePool(const char *text, const char *pool, uint32_t allocated, std::string &kept)
{
    if (pool == nullptr || text < pool || text >= pool + allocated) return text;
    kept = text;
    return kept.c_str();
}

/* The new Sym of the text linked under parent on the side of cmp. */
static uint32_t dbLinkSym(const char *text, uint32_t parent, int cmp);

/*
** The index beside the tree: every Sym the tree reaches, by its text, in the
** tree's own order.  It answers a walk without making it: a text found is its
** Sym; a text not found hangs under its nearest lower Sym when that one has no
** higher child, else under its nearest higher Sym (of two neighbours in a
** search tree one lies under the other, on the side the lower one's higher
** child or the higher one's lower child holds), which is where the walk ends.
** The tree itself stays as it was made, as its walks and the written database
** read it.  The index is taken only while the table reads as it did when the
** index was last brought up to date (count, root and arrays); dbLinkSym keeps
** it up to date, and anything else that changes the tree (a Sym destroyed, a
** table loaded or freed) calls dbSymIndexForget.  It is made again from the
** tree at the first walk after, and left unused while the tree is not a sound
** search tree of intact texts, as the walk then gives what the index cannot.
*/
namespace {

struct dbSymTextLess {
    using is_transparent = void;
    static int compare(const char *a, const char *b)
    {
        uint32_t i = 0;
        while (a[i] == b[i] && a[i]) i++;
        return (int)(int8_t)a[i] - (int)(int8_t)b[i];
    }
    bool operator()(const std::string &a, const std::string &b) const { return compare(a.c_str(), b.c_str()) < 0; }
    bool operator()(const std::string &a, const char *b) const { return compare(a.c_str(), b) < 0; }
    bool operator()(const char *a, const std::string &b) const { return compare(a, b.c_str()) < 0; }
};

struct dbSymIndexState {
    std::map<std::string, uint32_t, dbSymTextLess> syms;
    bool built = false;  /* syms made from the table the stamp below names */
    bool usable = false; /* and that table's tree is a sound search tree */
    uint32_t used = 0, first = 0;
    const void *strings = nullptr, *left = nullptr, *right = nullptr;
};

dbSymIndexState dbSymIndex;

bool dbSymIndexStampHolds(void)
{
    return dbSymIndex.built && dbSymIndex.used == dbMainBlock.SymUsed && dbSymIndex.first == dbMainBlock.SymFirst &&
           dbSymIndex.strings == (const void *)dbSymStrings && dbSymIndex.left == (const void *)dbSym_fLeftSym &&
           dbSymIndex.right == (const void *)dbSym_fRightSym;
}

void dbSymIndexStamp(void)
{
    dbSymIndex.built = true;
    dbSymIndex.used = dbMainBlock.SymUsed;
    dbSymIndex.first = dbMainBlock.SymFirst;
    dbSymIndex.strings = dbSymStrings;
    dbSymIndex.left = dbSym_fLeftSym;
    dbSymIndex.right = dbSym_fRightSym;
}

/* The index made from the tree by an in-order walk; usable only when every
   node is a Sym of intact text and the texts rise strictly along the walk. */
void dbSymIndexBuild(void)
{
    dbSymIndex.syms.clear();
    dbSymIndexStamp();
    dbSymIndex.usable = false;
    uint32_t used = dbMainBlock.SymUsed;
    std::vector<uint32_t> stack;
    uint32_t node = dbMainBlock.SymFirst, visited = 0;
    const char *previous = nullptr;
    while (node != db0Sym || !stack.empty()) {
        while (node != db0Sym) {
            if (node >= used || ++visited > used) return dbSymIndex.syms.clear();
            stack.push_back(node);
            node = dbSym_fLeftSym[node];
        }
        node = stack.back();
        stack.pop_back();
        const char *text = dbSymTextInPlace(node);
        if (text != &dbSymStrings[dbSym_fxString_[node]]) return dbSymIndex.syms.clear();
        if (previous != nullptr && dbSymTextLess::compare(previous, text) >= 0) return dbSymIndex.syms.clear();
        previous = text;
        dbSymIndex.syms.emplace_hint(dbSymIndex.syms.end(), text, node);
        node = dbSym_fRightSym[node];
    }
    dbSymIndex.usable = true;
}

} // namespace

void dbSymIndexForget(void)
{
    dbSymIndex.syms.clear();
    dbSymIndex.built = false;
    dbSymIndex.usable = false;
}

bool dbSymIndexFind(const char *text, dbSymPlace *place)
{
    if (!dbSymIndexStampHolds()) dbSymIndexBuild();
    if (!dbSymIndex.usable) return false;
    auto &syms = dbSymIndex.syms;
    auto higher = syms.lower_bound(text);
    if (higher != syms.end() && dbSymTextLess::compare(text, higher->first.c_str()) == 0) {
        *place = dbSymPlace{true, true, higher->second, db0Sym, 0};
        return true;
    }
    if (higher != syms.begin()) {
        uint32_t lower = std::prev(higher)->second;
        if (dbSym_fRightSym[lower] == db0Sym || higher == syms.end()) {
            *place = dbSymPlace{true, false, db0Sym, lower, 1};
            return true;
        }
    }
    if (higher == syms.end()) *place = dbSymPlace{true, false, db0Sym, db0Sym, 0}; /* an empty tree */
    else *place = dbSymPlace{true, false, db0Sym, higher->second, -1};
    return true;
}

uint32_t dbBuildSym(const char *text)
{
    dbSymPlace place;
    if (dbSymIndexFind(text, &place)) return place.found ? place.sym : dbLinkSym(text, place.parent, place.side);
    uint32_t parent = db0Sym;
    int cmp = 0;
    for (uint32_t node = dbMainBlock.SymFirst; node != db0Sym;) {
        cmp = dbSymCompare(text, node);
        if (cmp == 0) return node;
        parent = node;
        node = cmp < 0 ? dbSym_fLeftSym[node] : dbSym_fRightSym[node];
    }
    return dbLinkSym(text, parent, cmp);
}

uint32_t dbBuildSymAt(const char *text, const dbSymPlace *place)
{
    if (place == nullptr || !place->known) return dbBuildSym(text);
    if (place->found) return place->sym;
    return dbLinkSym(text, place->parent, place->side);
}

static uint32_t dbLinkSym(const char *text, uint32_t parent, int cmp)
{
    uint32_t size = (uint32_t)strlen(text) + 1;
    /* the tail of a name lies in the pool the create may grow */
    std::string kept;
    text = dbTextOutsidePool(text, dbSymStrings, dbMainBlock.SymStringsAllocated, kept);
    /* the index follows the new Sym when it held for the table before it (one
       left unused stays so: a Sym linked where the walk ended mends no tree) */
    bool indexHeld = dbSymIndexStampHolds();
    uint32_t sym = dbcSymFreeFirst(size);
    memcpy(&dbSymStrings[dbSym_fxString_[sym]], text, size);
    dbSym_fLeftSym[sym] = db0Sym;
    dbSym_fRightSym[sym] = db0Sym;
    dbSym_Gate[sym] = db0Gate;
    dbSym_Net[sym] = db0Net;
    dbSym_Opt[sym] = db0Opt;
    if (parent != db0Sym) {
        if (cmp < 0) dbSym_fLeftSym[parent] = sym;
        else dbSym_fRightSym[parent] = sym;
    }
    if (indexHeld) {
        if (dbSymIndex.usable) dbSymIndex.syms.emplace(&dbSymStrings[dbSym_fxString_[sym]], sym);
        dbSymIndexStamp();
    }
    return sym;
}

const char *dbSymText(uint32_t sym)
{
    return dbSymTextInPlace(sym);
}
