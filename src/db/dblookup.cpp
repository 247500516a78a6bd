/*
** dblookup.cpp -- finding chip-database records by name and by key.
*/
#include "db/dblookup.h"

#include <cstring>

#include "db/dbhash.h"
#include "db/dbmain.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

/* Case-blind equality: A-Z lowered on both sides, nothing else. */
static char lowerAscii(char c)
{
    // Works on the byte range alone, with no locale: 'Q' is 16 past 'A' and becomes 'a' + 16 =
    // 'q', while digits, '_' and bytes above 127 come back unchanged.
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

static bool sameNoCase(const char *a, const char *b)
{
    for (;; a++, b++) {
        // The mismatch test comes first, so a string that ends early fails here against the
        // other's next character. When the next line runs both characters are equal, and testing
        // one of them for the end covers both.
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

static bool symIsNoCase(uint32_t sym, const char *name)
{
    return sameNoCase(dbSymText(sym), name);
}

static bool symIsExact(uint32_t sym, const char *name)
{
    return std::strcmp(dbSymText(sym), name) == 0;
}

/* The supply nets live on the first design record. */
static uint32_t designVcc(void)
{
    // Existence is tested before the record is read. With no first design the result is db0Net, so
    // callers comparing a net with a supply net must allow for both being none.
    return dbtDesignExists(0) ? dbgDesignNetVcc(0) : db0Net;
}

static uint32_t designGnd(void)
{
    return dbtDesignExists(0) ? dbgDesignNetGnd(0) : db0Net;
}

uint32_t dbqSymName(const char *name)
{
    // Descends a binary search tree from SymFirst as its root: smaller text lies to the left,
    // larger to the right.
    uint32_t node = dbMainBlock.SymFirst;
    while (node != db0Sym) {
        // Comparing as signed char gives one order whatever the platform's plain char is. Byte
        // 0xE9 counts as -23 and sorts before the terminator and all ASCII. The order must agree
        // with the tree's own, or the descent turns the wrong way and misses symbols that are
        // present.
        const signed char *a = (const signed char *)name;
        const signed char *b = (const signed char *)dbSymText(node);
        while (*a != 0 && *a == *b) {
            a++;
            b++;
        }
        // The loop stops at a difference or at the end of the name, so equality here means both
        // texts ended together. "AB" against a node "ABC" stops at 0 against 'C' and goes left.
        if (*a == *b) return node;
        node = *a < *b ? dbfSymLeftSym(node) : dbfSymRightSym(node);
    }
    return db0Sym;
}

uint32_t dbqNetName(const char *name)
{
    // The supply names are answered before the symbol tree is searched, so they need no symbol of
    // their own.
    if (sameNoCase(name, "GND")) return designGnd();
    if (sameNoCase(name, "VCC")) return designVcc();
    uint32_t sym = dbqSymName(name);
    if (sym == db0Sym) return db0Net;
    uint32_t net = dbgSymNet(sym);
    /* the supply nets answer only to their fixed names */
    if (net == designVcc() || net == designGnd()) return db0Net;
    return net;
}

uint32_t dbqNetZebName(const char *name)
{
    uint32_t sym = dbqSymName(name);
    // Returning here keeps db0Sym out of the scan, where it would equal the name symbol of a net
    // that has none.
    if (sym == db0Sym) return db0Net;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (dbgNetZebNameSym(net) == sym) return net;
    }
    return db0Net;
}

uint16_t dbqGateName(const char *name)
{
    if (dbGateNameHtbl != dbHtblNone) {
        // The key is built up in the hash module's own state: start, add, then find. No other key
        // may be started between these calls.
        dbHtblStartKey();
        dbHtblAddKeyString(name);
        uint32_t data = dbHtblFindData(dbGateNameHtbl);
        // The miss value is tested at full width, before the cast to 16 bits. A built table has
        // the last word: a miss does not fall back to the symbol tree.
        return data == dbHtblNone ? db0Gate : (uint16_t)data;
    }
    uint32_t sym = dbqSymName(name);
    return sym == db0Sym ? db0Gate : dbgSymGate(sym);
}

uint16_t dbqMgateName(const char *name)
{
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m)) {
        if (symIsExact(dbgMgateNameSym(m), name)) return m;
    }
    return db0Mgate;
}

uint16_t dbqMtermMgateName(uint16_t mgate, const char *name)
{
    uint32_t vcc = designVcc(), gnd = designGnd();
    for (uint16_t t = dbfMgateMterm(mgate); t != db0Mterm; t = dbnMgateMterm(t)) {
        uint32_t net = dboUNetMterm(t);
        // Without a design vcc and gnd are both db0Net, so the first test keeps an unconnected
        // terminal from passing as a supply one. A terminal tied to a supply net no longer answers
        // to its own name.
        uint32_t sym = (net != db0Net && (net == vcc || net == gnd)) ? dbgNetNameSym(net) : dbgMtermNameSym(t);
        if (symIsExact(sym, name)) return t;
    }
    return db0Mterm;
}

uint16_t dbqMportMcellName(uint16_t mcell, const char *name)
{
    /* names older files use for a few ports */
    const char *alias = nullptr;
    if (sameNoCase(name, "INN")) alias = "IN";
    else if (sameNoCase(name, "NSS")) alias = "NS";
    else if (sameNoCase(name, "IS0")) alias = "IS";
    for (uint16_t p = dbfMcellMport(mcell); p != db0Mport; p = dbnMcellMport(p)) {
        uint32_t sym = dbgMportNameSym(p);
        // Name and alias are tried on each port together, so list order decides: for "INN", a port
        // "IN" standing before a port "INN" is the one returned.
        if (symIsNoCase(sym, name) || (alias != nullptr && symIsNoCase(sym, alias))) return p;
    }
    return db0Mport;
}

uint16_t dbqMcellName(const char *name)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m)) {
        // Texts are compared record by record because the symbol tree is case-sensitive and cannot
        // serve a case-blind search.
        if (symIsNoCase(dbgMcellNameSym(m), name)) return m;
    }
    return db0Mcell;
}

static uint16_t cellByName(const char *name)
{
    if (dbCellNameHtbl != dbHtblNone) {
        dbHtblStartKey();
        // The key is added with the case-blind call so that the table path agrees with the
        // case-blind list walk used when no table is built.
        dbHtblAddKeyStringNoCase(name);
        uint32_t data = dbHtblFindData(dbCellNameHtbl);
        return data == dbHtblNone ? db0Cell : (uint16_t)data;
    }
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (symIsNoCase(dbgCellNameSym(c), name)) return c;
    }
    return db0Cell;
}

uint16_t dbqCellName(const char *name)
{
    uint16_t cell = cellByName(name);
    // The name as given is tried first, so a cell really called "BQ37" wins over the renamed one.
    // The part must exist before its name is read below.
    if (cell != db0Cell || !dbtPartExists(dbPart)) return cell;
    const char *part = dbSymText(dbgPartNameSym(dbPart));
    if (!sameNoCase(part, "KXE30") && !sameNoCase(part, "KXF30")) return db0Cell;
    /* these parts' cells were renamed; old files keep the former names */
    if (sameNoCase(name, "BQ37")) return cellByName("BG37");
    if (sameNoCase(name, "ASW35")) return cellByName("AS35");
    return db0Cell;
}

uint16_t dbqCellSiteName(const char *name)
{
    if (name == nullptr) return 0;
    // "F2" on another family type, or with no part loaded, gives the same 0 as an unknown name;
    // callers cannot tell these apart.
    if (sameNoCase(name, "F2")) return (dbtPartExists(dbPart) && dbgPartFamilyType(dbPart) == 1) ? 2 : 0;
    if (sameNoCase(name, "F1")) return 1;
    return 0;
}

uint16_t dbqPackName(const char *name)
{
    bool bg484 = sameNoCase(name, "BG484");
    for (uint16_t p = dbMainBlock.PackFirst; p != db0Pack; p = dbnPack_(p)) {
        uint32_t sym = dbgPackNameSym(p);
        // The substitution runs one way: "BG484" finds "PS484", but "PS484" does not find "BG484".
        // Whichever package comes first in the list is returned.
        if (symIsNoCase(sym, name) || (bg484 && symIsNoCase(sym, "PS484"))) return p;
    }
    return db0Pack;
}

uint16_t dbqPinPackName(uint16_t pack, const char *name)
{
    for (uint16_t p = dbfPackPin(pack); p != db0Pin; p = dbnPackPin(p)) {
        if (symIsNoCase(dbgPinNameSym(p), name)) return p;
    }
    return db0Pin;
}

uint16_t dbqPinName(const char *name)
{
    // Uses the current design dbDesign, not record 0 as the supply nets do. Without one the pack
    // is none, so the assertion stands before the pin list is read.
    uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
    utAssertTrue(dbtPackExists(pack));
    for (uint16_t p = dbfPackPin(pack); p != db0Pin; p = dbnPackPin(p)) {
        // Exact, unlike dbqPinPackName: "a1" finds pin "A1" there but not here.
        if (symIsExact(dbgPinNameSym(p), name)) return p;
    }
    return db0Pin;
}

uint16_t dbqToolName(const char *name)
{
    for (uint16_t t = dbMainBlock.ToolFirst; t != db0Tool; t = dbnTool_(t)) {
        if (symIsNoCase(dbgToolNameSym(t), name)) return t;
    }
    return db0Tool;
}

uint16_t dbqToolOfType(uint32_t type)
{
    for (uint16_t t = dbMainBlock.ToolFirst; t != db0Tool; t = dbnTool_(t)) {
        if (dbgToolType(t) == type) return t;
    }
    return db0Tool;
}

uint16_t dbqOptToolName(uint16_t tool, const char *name)
{
    for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) {
        if (symIsNoCase(dbgOptNameSym(o), name)) return o;
    }
    return db0Opt;
}

uint32_t dbqPortCellMportList(uint16_t cell, uint16_t mport)
{
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
        if (dboMportPort(p) == mport) return p;
    }
    return db0Port;
}

static bool modeGrpFits(uint32_t trail, uint32_t modeGrp)
{
    uint32_t grp = dboModeGrpTrail(trail);
    // None is a wildcard on either side. A request for group 3 takes trails of group 3 or of no
    // group and refuses group 5. Callers keep the first fit, so an ungrouped trail early in the
    // list beats an exact match after it.
    return modeGrp == db0ModeGrp || grp == db0ModeGrp || grp == modeGrp;
}

uint32_t dbqTrailStartStopModeGrp(uint16_t start, uint16_t stop, uint32_t modeGrp)
{
    for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t)) {
        // Trails owned by a cell are passed over, since their timing holds for that cell and not
        // in general.
        if (dboStopMportStopTrail(t) == stop && dboCellTrail(t) == db0Cell && modeGrpFits(t, modeGrp)) return t;
    }
    return db0Trail;
}

uint32_t dbqTrailMportsModeGrp(uint16_t start, uint16_t stop, uint16_t cell, uint32_t modeGrp)
{
    if (cell != db0Cell) {
        for (uint32_t t = dbfCellTrail(cell); t != db0Trail; t = dbnCellTrail(t)) {
            // The cell's list is not narrowed by start port, so both ends are checked here. If no
            // trail fits, the mode group included, control falls through to the generic search.
            if (dboStartMportStartTrail(t) == start && dboStopMportStopTrail(t) == stop && modeGrpFits(t, modeGrp))
                return t;
        }
    }
    return dbqTrailStartStopModeGrp(start, stop, modeGrp);
}

uint32_t dbqTrailStartStop(uint16_t start, uint16_t stop)
{
    // Passing db0ModeGrp accepts trails of every group, not just those without one.
    return dbqTrailStartStopModeGrp(start, stop, db0ModeGrp);
}

uint32_t dbqTrailMports(uint16_t start, uint16_t stop, uint16_t cell)
{
    return dbqTrailMportsModeGrp(start, stop, cell, db0ModeGrp);
}

uint16_t dbqMbundName(const char *name)
{
    for (uint16_t m = dbMainBlock.MbundFirst; m != db0Mbund; m = dbnMbund_(m)) {
        if (symIsNoCase(dbgMbundNameSym(m), name)) return m;
    }
    return db0Mbund;
}

uint16_t dbqGradeName(const char *text)
{
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g)) {
        if (symIsNoCase(dbgGradeStrSym(g), text)) return g;
    }
    return db0Grade;
}

uint32_t dbqTermGateMport(uint16_t gate, uint16_t mport)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        // The suggestions hang on the master terminal, so a terminal without one has no list to
        // walk.
        if (mterm == db0Mterm) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            if (dboMportSugg(s) == mport) return t;
        }
    }
    return db0Term;
}

uint32_t dbqTermGateMterm(uint16_t gate, uint16_t mterm)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        // Passing db0Mterm would match the first terminal that has no master terminal.
        if (dboMtermTerm(t) == mterm) return t;
    }
    return db0Term;
}

uint32_t dbqBortBlockMport(uint16_t block, uint16_t mport)
{
    for (uint32_t b = dbfBlockBort(block); b != db0Bort; b = dbnBlockBort(b)) {
        if (dboMportBort(b) == mport) return b;
    }
    return db0Bort;
}

uint16_t dbqBlockPort(uint32_t port)
{
    uint16_t mport = dboMportPort(port);
    // Goes from the port to its cell, then asks each of the cell's blocks for a block port with
    // the same master port.
    for (uint16_t b = dbfCellBlock(dboCellPort(port)); b != db0Block; b = dbnCellBlock(b)) {
        if (dbqBortBlockMport(b, mport) != db0Bort) return b;
    }
    return db0Block;
}

uint16_t dbqCellBetweenNets(uint32_t netA, uint32_t netB)
{
    for (uint32_t pb = dbfNetPort(netB); pb != db0Port; pb = dbnNetPort(pb)) {
        if (dbgMportDirection(dboMportPort(pb)) == 1) continue;
        uint16_t cell = dboCellPort(pb);
        // Looks back from the cell found on net B for a port on net A. The walk includes pb
        // itself, so when both nets are the same, one port that is neither input nor output
        // satisfies both tests.
        for (uint32_t pa = dbfCellPort(cell); pa != db0Port; pa = dbnCellPort(pa)) {
            if (dboNetPort(pa) == netA && dbgMportDirection(dboMportPort(pa)) != 2) return cell;
        }
    }
    return db0Cell;
}

uint16_t dbqVmcellMcellOrient(uint16_t mcell, uint16_t num, uint16_t rotate, int8_t mirror)
{
    if (mcell == db0Mcell) return db0Vmcell;
    for (uint16_t v = dbfMcellVmcell(mcell); v != db0Vmcell; v = dbnMcellVmcell(v)) {
        // The cast brings the stored mirror to the signed type of the argument: a value read as
        // 255 becomes -1 and can equal a mirror of -1.
        if (dbgVmcellNum(v) == num && dbgVmcellRotate(v) == rotate && (int8_t)dbgVmcellMirror(v) == mirror) return v;
    }
    return db0Vmcell;
}

uint16_t dbqVmportVmcellMport(uint16_t vmcell, uint16_t mport)
{
    for (uint16_t v = dbfVmcellVmport(vmcell); v != db0Vmport; v = dbnVmcellVmport(v)) {
        if (dboMportVmport(v) == mport) return v;
    }
    return db0Vmport;
}

uint16_t dbqJbitCellType(uint16_t cell, uint32_t type)
{
    for (uint16_t j = dbfCellJbit(cell); j != db0Jbit; j = dbnCellJbit(j)) {
        if (dbgJbitType(j) == type) return j;
    }
    return db0Jbit;
}
