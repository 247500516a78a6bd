/*
** dbsym.cpp -- interned names of the chip database (see dbsym.h).
*/
#include "db/dbsym.h"

#include <cstring>
#include <string>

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

uint32_t dbBuildSym(const char *text)
{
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
    return sym;
}

const char *dbSymText(uint32_t sym)
{
    return dbSymTextInPlace(sym);
}
