/*
** dblookup.cpp -- finding chip-database records by name and by key.
*/
#include "db/dblookup.h"

#include <cstring>

#include "db/dbelem.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbmain.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbsymtext.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* Case-blind equality: A-Z lowered on both sides, nothing else. */
static char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// Testing only one string for its end is enough: the characters have just compared equal, so both
// end together. "GND" against "gndx" fails at the fourth step, where the terminator meets 'x'.
static bool sameNoCase(const char *a, const char *b)
{
    for (;; a++, b++) {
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
    // Without a first design record there is no supply net and the answer is db0Net, so callers
    // that compare against it must allow for nets that are db0Net themselves.
    return dbtDesignExists(0) ? dbgDesignNetVcc(0) : db0Net;
}

static uint32_t designGnd(void)
{
    return dbtDesignExists(0) ? dbgDesignNetGnd(0) : db0Net;
}

uint32_t dbqSymName(const char *name)
{
    return dbqSymNamePlace(name, nullptr);
}

// Asks the symbol index first and descends the binary tree from SymFirst only when the index
// cannot answer. The last node passed and the side taken are kept, so a miss tells where the name
// would hang: with root "M" and a childless left child "C", "F" goes left, then right, and ends
// with parent "C" and side 1. In an empty tree the parent is db0Sym and the side 0.
uint32_t dbqSymNamePlace(const char *name, dbSymPlace *place)
{
    /* the place is known while every node read its own text (one that reads
       as empty, a damaged one, compares otherwise in dbBuildSym) */
    dbSymPlace indexed;
    // A true return means the index could answer, not that the name exists; an absent name comes
    // back with found unset and becomes db0Sym without a tree walk.
    if (dbSymIndexFind(name, &indexed)) {
        if (place) *place = indexed;
        return indexed.found ? indexed.sym : db0Sym;
    }
    bool known = true;
    uint32_t parent = db0Sym;
    int side = 0;
    uint32_t node = dbMainBlock.SymFirst;
    while (node != db0Sym) {
        // Bytes are compared as signed, so those from 0x80 up sort before all ASCII: 0xE9 counts
        // as -23 and goes left of 'A'. The tree must be ordered the same way, or the descent turns
        // off the right path.
        const signed char *a = (const signed char *)name;
        const char *text = dbSymTextInPlace(node);
        // Checked only when the caller wants the place. One node whose text is not its own entry
        // in dbSymStrings clears the flag for the rest of the walk, but the search itself goes on.
        if (place && (!dbtSymExists(node) || text != &dbSymStrings[dbSym_fxString_[node]])) known = false;
        const signed char *b = (const signed char *)text;
        while (*a != 0 && *a == *b) {
            a++;
            b++;
        }
        // The loop stops at the first difference or at the end of the name, so equality here means
        // both strings ended. "AB" against "ABC" stops at the terminator against 'C' and goes
        // left.
        if (*a == *b) {
            if (place) *place = dbSymPlace{known, true, node, parent, 0};
            return node;
        }
        parent = node;
        side = *a < *b ? -1 : 1;
        node = *a < *b ? dbfSymLeftSym(node) : dbfSymRightSym(node);
    }
    if (place) *place = dbSymPlace{known, false, db0Sym, parent, side};
    return db0Sym;
}

uint32_t dbqNetName(const char *name)
{
    return dbqNetNamePlace(name, nullptr);
}

uint32_t dbqNetNamePlace(const char *name, dbSymPlace *place)
{
    // The supply names return before any symbol search, so the flag is cleared first; otherwise
    // the caller would read whatever the place held before the call.
    if (place) place->known = false;
    if (sameNoCase(name, "GND")) return designGnd();
    if (sameNoCase(name, "VCC")) return designVcc();
    // The place describes the symbol, not the net. It can report the name as found while the
    // result is db0Net, as happens for the symbol of a supply net. Unlike the two fixed names
    // above, the name must match here in case too.
    uint32_t sym = dbqSymNamePlace(name, place);
    if (sym == db0Sym) return db0Net;
    uint32_t net = dbgSymNet(sym);
    /* the supply nets answer only to their fixed names */
    if (net == designVcc() || net == designGnd()) return db0Net;
    return net;
}

uint32_t dbqNetZebName(const char *name)
{
    // The name is turned into its symbol once and the nets are then compared by symbol number; a
    // name without a symbol cannot belong to a net, which saves the walk.
    uint32_t sym = dbqSymName(name);
    if (sym == db0Sym) return db0Net;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (dbgNetZebNameSym(net) == sym) return net;
    }
    return db0Net;
}

uint16_t dbqGateName(const char *name)
{
    // When the hash table exists its answer is final, and a miss does not fall back to the symbol
    // tree. The key is built in state shared by the hash calls, so start, add and find must follow
    // each other with no other lookup in between.
    if (dbGateNameHtbl != dbHtblNone) {
        dbHtblStartKey();
        dbHtblAddKeyString(name);
        uint32_t data = dbHtblFindData(dbGateNameHtbl);
        // The 32-bit "none" value is tested before the result is narrowed to 16 bits, because once
        // narrowed it could pass for a gate number.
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
        // A terminal tied to a supply net answers to that net's name instead of its own. The
        // db0Net test is needed because without a design vcc and gnd are db0Net too, and each
        // unconnected terminal would otherwise count as a supply terminal.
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
        // The alias is accepted beside the given name, not in place of it, so "INN" finds a port
        // named INN or IN, whichever comes first in the master cell's list.
        if (symIsNoCase(sym, name) || (alias != nullptr && symIsNoCase(sym, alias))) return p;
    }
    return db0Mport;
}

uint16_t dbqMcellName(const char *name)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m)) {
        if (symIsNoCase(dbgMcellNameSym(m), name)) return m;
    }
    return db0Mcell;
}

static uint16_t cellByName(const char *name)
{
    // Table and list walk both ignore case, so the answer does not hinge on whether the table has
    // been built. The key must be added with the case-blind call to agree with that.
    if (dbCellNameHtbl != dbHtblNone) {
        dbHtblStartKey();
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
    // The name as given has precedence; former names are tried only after a miss. Without a
    // current part there is no part name to test, so the miss stands.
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
    // "F2" is site 2 only on family type 1. On other families it gives 0, the same answer as a
    // null or unknown name.
    if (sameNoCase(name, "F2")) return dbgCurrentFamilyType() == 1 ? 2 : 0;
    if (sameNoCase(name, "F1")) return 1;
    return 0;
}

uint16_t dbqPackName(const char *name)
{
    bool bg484 = sameNoCase(name, "BG484");
    for (uint16_t p = dbMainBlock.PackFirst; p != db0Pack; p = dbnPack_(p)) {
        uint32_t sym = dbgPackNameSym(p);
        // The substitution works one way: asking for BG484 also accepts a package named PS484, but
        // asking for PS484 does not find BG484.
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
    uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
    // The search covers only the current design's package, so a design with an existing package is
    // a precondition.
    utAssertTrue(dbtPackExists(pack));
    for (uint16_t p = dbfPackPin(pack); p != db0Pin; p = dbnPackPin(p)) {
        // Case counts here, unlike in dbqPinPackName: "a1" finds pin "A1" there but not here.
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

// Plain search through the cell's port list, and the fallback whenever the port index cannot be
// used. Passing db0Mport finds the first port that has no master port.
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
    // db0ModeGrp is a wildcard on both sides: a request without a mode group takes any trail, and
    // a trail without one fits any request. Only two differing real groups rule each other out.
    return modeGrp == db0ModeGrp || grp == db0ModeGrp || grp == modeGrp;
}

uint32_t dbqTrailStartStopModeGrp(uint16_t start, uint16_t stop, uint32_t modeGrp)
{
    for (uint32_t t = dbfMportStartTrail(start); t != db0Trail; t = dbnMportStartTrail(t)) {
        // Trails that belong to a particular cell are passed over, so only those shared by all
        // cells of the master can be returned here.
        if (dboStopMportStopTrail(t) == stop && dboCellTrail(t) == db0Cell && modeGrpFits(t, modeGrp)) return t;
    }
    return db0Trail;
}

uint32_t dbqTrailMportsModeGrp(uint16_t start, uint16_t stop, uint16_t cell, uint32_t modeGrp)
{
    // A trail of the cell's own takes precedence over a shared one between the same ports. Only
    // when the cell has none that fits, or no cell is given, does the shared search decide.
    if (cell != db0Cell) {
        for (uint32_t t = dbfCellTrail(cell); t != db0Trail; t = dbnCellTrail(t)) {
            if (dboStartMportStartTrail(t) == start && dboStopMportStopTrail(t) == stop && modeGrpFits(t, modeGrp))
                return t;
        }
    }
    return dbqTrailStartStopModeGrp(start, stop, modeGrp);
}

uint32_t dbqTrailStartStop(uint16_t start, uint16_t stop)
{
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
        if (mterm == db0Mterm) continue;
        // A gate terminal has no direct tie to a master port; the match runs through its master
        // terminal's suggestion list. Terminals without a master terminal have no such list and
        // were skipped above.
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            if (dboMportSugg(s) == mport) return t;
        }
    }
    return db0Term;
}

uint32_t dbqTermGateMterm(uint16_t gate, uint16_t mterm)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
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
    // Block and port are matched through the master port: the answer is the first block of the
    // port's cell that has a bort for the same master port.
    uint16_t mport = dboMportPort(port);
    for (uint16_t b = dbfCellBlock(dboCellPort(port)); b != db0Block; b = dbnCellBlock(b)) {
        if (dbqBortBlockMport(b, mport) != db0Bort) return b;
    }
    return db0Block;
}

// Looks for a cell with a port on netB whose direction is not 1 and a port on netA whose direction
// is not 2. The two tests differ, so swapping the nets can change the answer; ports with other
// directions count on either side.
uint16_t dbqCellBetweenNets(uint32_t netA, uint32_t netB)
{
    for (uint32_t pb = dbfNetPort(netB); pb != db0Port; pb = dbnNetPort(pb)) {
        if (dbgMportDirection(dboMportPort(pb)) == 1) continue;
        uint16_t cell = dboCellPort(pb);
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
        // The cast gives the stored mirror the signed 8-bit form of the parameter, so a stored 255
        // equals -1.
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

static bool hardBlockType(uint32_t type)
{
    // Besides answering dbtCellIsHardBlock, this list sends the port lookup of these cell types
    // through the list search instead of the index.
    return type == DB_MCELL_ZEB || type == DB_MCELL_SERDES || type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2;
}

bool dbtCellIsHardBlock(uint16_t cell)
{
    return hardBlockType(dbqCellMcellType(cell));
}

// Finds the port by arithmetic where the index allows it and by list search otherwise. The caller
// passes the cell's type, which must be the cell's own, since it decides whether the index may be
// used at all.
uint32_t dbqCellTypeMportPort(uint16_t cell, uint32_t cellType, uint16_t mport)
{
    /* without a master port there is no type to index by */
    if (mport == db0Mport || hardBlockType(cellType)) return dbqPortCellMportList(cell, mport);
    uint32_t type = dbgMportType(mport);
    /* arithmetic only for master ports the index holds; others by search */
    if (dbIndexedPorts == nullptr || dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE ||
        dbIndexedMports[type] != mport)
        return dbqPortCellMportList(cell, mport);
    // Ports of a cell lie in the index in the order of their master port types. With first type
    // 40, port type 43 and the cell's first index 1000, the offset is 3 and the slot 1003.
    // Changing the order in which the index is filled breaks this.
    uint16_t offset = (uint16_t)(type - dbgMcellFirstMportType(dboMcellMport(mport)));
    uint32_t slot = dbgCellFirstPortIndex(cell) + offset;
    if (slot >= dbNumIndexedPorts) return dbqPortCellMportList(cell, mport);
    return dbIndexedPorts[slot];
}

uint32_t dbqCellMportPort(uint16_t cell, uint16_t mport)
{
    if (mport == db0Mport) return dbqPortCellMportList(cell, mport);
    return dbqCellTypeMportPort(cell, dbqCellMcellType(cell), mport);
}

uint32_t dbqNetCellMportType(uint16_t cell, int32_t mportType)
{
    // The sign is tested before the type is used as a subscript. DB_MAX_MPORT_TYPE itself is
    // allowed, so the table must have one entry more than that value.
    if (dbIndexedMports == nullptr || mportType < 0 || mportType > DB_MAX_MPORT_TYPE) return db0Net;
    uint16_t mport = dbIndexedMports[mportType];
    if (mport == db0Mport) return db0Net;
    uint32_t port = dbqCellMportPort(cell, mport);
    return port == db0Port ? db0Net : dboNetPort(port);
}

uint16_t dbqICellPadNumber(uint16_t padNumber)
{
    if (dbIndexedICells == nullptr) return db0Cell;
    uint16_t last = dbgCurrentPartValue(dbgPartNumICell);
    // The walk starts at entry 1, leaving entry 0 unread, and ends at an empty entry, a cell that
    // is not IO, the part's last index or the end of the table.
    uint32_t entry = 1;
    while (entry < dbNumIndexedICells) {
        uint16_t cell = dbIndexedICells[entry];
        if (cell == db0Cell) return db0Cell;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell)) return db0Cell;
        if (dbgCellPadNumber(cell) == padNumber) return cell;
        // This comes after the pad comparison so that the last cell is itself still considered.
        if (dbgCellIndex(cell) == last) return db0Cell;
        /* the entry after the cell's own; an Index behind the walk would loop */
        uint32_t next = (uint32_t)dbgCellIndex(cell) + 1;
        if (next <= entry) return db0Cell;
        entry = next;
    }
    return db0Cell;
}

uint32_t dbqPortNLPort(uint32_t nlPort)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    // A netlist port without an instance is treated like one whose instance has no cell: both give
    // db0Port.
    uint16_t cell = inst == db0NLInst ? db0Cell : dbgNLInstCell(inst);
    if (cell == db0Cell) return db0Port;
    uint16_t mport = dbgNLPortMport(nlPort);
    uint32_t type = dbqCellMcellType(cell);
    return dbqCellTypeMportPort(cell, type, mport);
}

uint32_t dbqTermNetName(uint32_t net, const char *name)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (std::strcmp(dbgTermName(t), name) == 0) return t;
    }
    return db0Term;
}

uint32_t dbqScanVectPort(uint16_t vect, uint32_t port)
{
    uint16_t index = dbgPortScanIndex(port);
    // Both 65535 and an index at or past the vector's count mean no scan record, so the subscript
    // below stays in range: with a count of 10, 0 to 9 pass.
    if (index == 65535 || index >= dbgVectsScan_(vect)) return db0Scan;
    return dbxVectScan(vect, index);
}

uint32_t dbqTPMTermPort(uint32_t term, uint32_t port)
{
    // A port without any TPM record cannot be in the terminal's list, so that list need not be
    // walked.
    if (dbfPortTPM(port) == db0TPM) return db0TPM;
    for (uint32_t m = dbfTermTPM(term); m != db0TPM; m = dbnTermTPM(m)) {
        if (dboPortTPM(m) == port) return m;
    }
    return db0TPM;
}

uint16_t dbqGateFrozenAttr(uint16_t gate)
{
    uint16_t attr = dbfGateAttr(gate);
    if (attr == db0Attr || dbgAttrName(attr) == db0Sym) return db0Attr;
    // Only the gate's first attribute is examined, and its name must be "frozen" in any case of
    // letters.
    return symIsNoCase(dbgAttrName(attr), "frozen") ? attr : db0Attr;
}

uint32_t dbqParcomName(const char *name)
{
    // These records are not linked in a list; they are numbered from 0 to the used count less one
    // and visited in that order. Drivers and driver tables below work the same way.
    for (uint32_t p = 0; p < dbMainBlock.ParcomUsed; p++) {
        if (symIsNoCase(dbgParcomNameSym(p), name)) return p;
    }
    return db0Parcom;
}

uint32_t dbqDriverName(const char *name)
{
    for (uint32_t d = 0; d < dbMainBlock.DriverUsed; d++) {
        if (symIsNoCase(dbgDriverNameSym(d), name)) return d;
    }
    return db0Driver;
}

uint32_t dbqDriverTableName(const char *name)
{
    for (uint32_t d = 0; d < dbMainBlock.DriverTableUsed; d++) {
        if (symIsNoCase(dbgDriverTableNameSym(d), name)) return d;
    }
    return db0DriverTable;
}

uint32_t dbqSimName(const char *name)
{
    for (uint32_t s = dbMainBlock.SimFirst; s != db0Sim; s = dbnSim_(s)) {
        if (symIsNoCase(dbgSimNameSym(s), name)) return s;
    }
    return db0Sim;
}

uint32_t dbqIOBankName(const char *name)
{
    for (uint32_t b = dbMainBlock.IOBankFirst; b != db0IOBank; b = dbnIOBank_(b)) {
        if (symIsNoCase(dbgIOBankNameSym(b), name)) return b;
    }
    return db0IOBank;
}

uint16_t dbqVmpieceName(const char *name)
{
    for (uint16_t v = dbMainBlock.VmpieceFirst; v != db0Vmpiece; v = dbnVmpiece_(v)) {
        if (symIsNoCase(dbgVmpieceNameSym(v), name)) return v;
    }
    return db0Vmpiece;
}

uint16_t dbqZebOptName(const char *name)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool == db0Tool) return db0Opt;
    uint16_t opt = dbqOptToolName(tool, name);
    // A miss needs no test of its own, as opt is then db0Opt and both arms give that. An option
    // that exists but is not a ZEB option is also reported as none.
    return dbtOptIsZeb(opt) ? opt : db0Opt;
}

uint32_t dbqFirmZebName(const char *name)
{
    for (uint32_t f = dbMainBlock.FirmZebFirst; f != db0FirmZeb; f = dbnFirmZeb_(f)) {
        if (symIsNoCase(dbgFirmZebName(f), name)) return f;
    }
    return db0FirmZeb;
}

uint32_t dbqFirmZebInstName(const char *name)
{
    for (uint32_t f = dbMainBlock.FirmZebFirst; f != db0FirmZeb; f = dbnFirmZeb_(f)) {
        if (symIsNoCase(dbgFirmZebInstName(f), name)) return f;
    }
    return db0FirmZeb;
}

uint16_t dbqZebPortFirmZebNetName(uint32_t firmZeb, const char *name)
{
    for (uint16_t z = dbfFirmZebZebPort(firmZeb); z != db0ZebPort; z = dbnFirmZebZebPort(z)) {
        uint32_t zebNet = dboZebNetZebPort(z);
        // The walk only serves to find the net by name. The result is the first port in that net's
        // own list, which need not be the port at which the walk stopped.
        if (zebNet != db0ZebNet && symIsNoCase(dbgZebNetNameSym(zebNet), name)) return dbfZebNetZebPort(zebNet);
    }
    return db0ZebPort;
}

uint16_t dbqZebPortPort(uint32_t port)
{
    for (uint16_t z = dbMainBlock.ZebPortFirst; z != db0ZebPort; z = dbnZebPort_(z)) {
        if (dboPortZebPort(z) == port) return z;
    }
    return db0ZebPort;
}

uint16_t dbqZebPortNet(uint32_t net)
{
    for (uint16_t z = dbMainBlock.ZebPortFirst; z != db0ZebPort; z = dbnZebPort_(z)) {
        uint32_t port = dboPortZebPort(z);
        // A ZEB port may have no chip port, so that is checked before its net is read.
        if (port != db0Port && dboNetPort(port) == net) return z;
    }
    return db0ZebPort;
}

static bool portHasMport(uint32_t port, uint16_t mport)
{
    return port != db0Port && dboMportPort(port) == mport;
}

uint32_t dbqZebInterfaceMport(uint16_t mport)
{
    for (uint32_t z = dbMainBlock.ZebInterfaceFirst; z != db0ZebInterface; z = dbnZebInterface_(z)) {
        // Either end of the interface may match, and portHasMport lets an end without a port
        // simply fail.
        if (portHasMport(dbgZebInterfacePort1(z), mport) || portHasMport(dbgZebInterfacePort2(z), mport)) return z;
    }
    return db0ZebInterface;
}

uint32_t dbqZebNetOriginalNet(uint32_t net)
{
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z)) {
        // Records marked unconnected are passed over even when they stem from this net, so a later
        // connected one can still be found.
        if (dboOriginalNetZebNet(z) == net && !dbgZebNetUnconnected(z)) return z;
    }
    return db0ZebNet;
}

uint32_t dbqZebAttributeNet(uint32_t net)
{
    for (uint32_t a = dbMainBlock.ZebAttributeFirst; a != db0ZebAttribute; a = dbnZebAttribute_(a)) {
        if (dbgZebAttributeNet(a) == net) return a;
    }
    return db0ZebAttribute;
}

uint32_t dbqZebAttributeNetType(uint32_t net, uint32_t type)
{
    for (uint32_t a = dbMainBlock.ZebAttributeFirst; a != db0ZebAttribute; a = dbnZebAttribute_(a)) {
        if (dbgZebAttributeNet(a) == net && dbgZebAttributeType(a) == type) return a;
    }
    return db0ZebAttribute;
}

uint32_t dbqCNDescHSCKCell(uint16_t cell)
{
    // Only cells of these two types may be passed; others trip the assertion before any descriptor
    // is looked at.
    if (!(dbqCellMcellType(cell) == DB_MCELL_HSCK || dbqCellMcellType(cell) == DB_MCELL_ZEBXCLKIN))
        utAssert(UT_FILE, (uint16_t)__LINE__,
                 "dbgMcellType(dboMcellCell(cell)) == MCHSCK || dbgMcellType(dboMcellCell(cell)) == MCZEBXCLKIN");
    for (uint32_t c = 0; c < dbMainBlock.CNDescUsed; c++) {
        uint32_t wire = dbfCNDescHSCKWire(c);
        // A descriptor without an HSCK wire is skipped, but a wire without a port ends the
        // program. Only the wire's first port is compared with the cell.
        if (wire == db0Wire) continue;
        uint32_t port = dbfWirePort(wire);
        if (port == db0Port) utExit("HSCK Wire has no port");
        if (dboCellPort(port) == cell) return c;
    }
    return db0CNDesc;
}

uint32_t dbqNLInstName(const char *name)
{
    // There is no list walk to fall back on: until the name table is built, every name is reported
    // as not found.
    if (dbNLInstNameHtbl == dbHtblNone) return db0NLInst;
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase(name);
    uint32_t data = dbHtblFindData(dbNLInstNameHtbl);
    return data == dbHtblNone ? db0NLInst : data;
}

uint32_t dbqNLNetNetlistName(uint16_t netlist, const char *name)
{
    if (dbNLNetNameHtbl == dbHtblNone) return db0NLNet;
    dbHtblStartKey();
    // The netlist number is part of the key, so the same name in two netlists gives two entries.
    // Number and name must be added in the order used when the table was filled.
    dbHtblAddKeyLong(netlist);
    dbHtblAddKeyStringNoCase(name);
    uint32_t data = dbHtblFindData(dbNLNetNameHtbl);
    return data == dbHtblNone ? db0NLNet : data;
}

// A chip net of that name has precedence; the netlists are searched in list order only when there
// is none. The symbol's net is read directly, not through dbqNetName, so the special handling of
// "GND" and "VCC" does not apply. Case counts for the chip net but not for the netlist nets.
uint32_t dbqSignalName(const char *name)
{
    uint32_t sym = dbqSymName(name);
    uint32_t net = sym == db0Sym ? db0Net : dbgSymNet(sym);
    if (net != db0Net) return dboSignalNet(net);
    for (uint16_t n = dbMainBlock.NetlistFirst; n != db0Netlist; n = dbnNetlist_(n)) {
        uint32_t nlNet = dbqNLNetNetlistName(n, name);
        if (nlNet != db0NLNet) return dboSignalNLNet(nlNet);
    }
    return db0Signal;
}

uint32_t dbqNLPortNLInstMNLPort(uint32_t nlInst, uint16_t mnlPort)
{
    for (uint32_t p = dbfNLInstNLPort(nlInst); p != db0NLPort; p = dbnNLInstNLPort(p)) {
        if (dboMNLPortNLPort(p) == mnlPort) return p;
    }
    return db0NLPort;
}

uint32_t dbqNLInstNLBlockMfragType(uint16_t nlBlock, uint32_t mfragType)
{
    for (uint32_t i = dbfNLBlockSubNLInst(nlBlock); i != db0NLInst; i = dbnNLBlockSubNLInst(i)) {
        // The instance type is tested first, so the mfrag type is read only for instances of type
        // 1.
        if (dbgNLInstType(i) == 1 && dbgNLInstMfragType(i) == mfragType) return i;
    }
    return db0NLInst;
}

uint16_t dbqMNLPortNetlistType(uint16_t netlist, uint32_t type)
{
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != db0NLBlock; b = dbnNetlistNLBlock(b)) {
        for (uint16_t m = dbfNLBlockMNLPort(b); m != db0MNLPort; m = dbnNLBlockMNLPort(m)) {
            if (dbgMNLPortType(m) == type) return m;
        }
    }
    return db0MNLPort;
}

uint16_t dbqNLBlockNetlistPrimType(uint16_t netlist, uint32_t primType)
{
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != db0NLBlock; b = dbnNetlistNLBlock(b)) {
        if (dbgNLBlockType(b) == 1 && dbgNLBlockPrimType(b) == primType) return b;
    }
    return db0NLBlock;
}

uint32_t dbqNLNetNetlistSignal(uint16_t netlist, uint32_t signal)
{
    utAssertTrue(dbtSignalExists(signal));
    utAssertTrue(dbtNetlistExists(netlist));
    // Walks the signal's nets rather than the netlist's, so the cost depends on how many nets
    // share the signal, not on the size of the netlist.
    for (uint32_t n = dbfSignalNLNet(signal); n != db0NLNet; n = dbnSignalNLNet(n)) {
        if (dboNetlistNLNet(n) == netlist) return n;
    }
    return db0NLNet;
}

uint32_t dbqNLNetNetlistNet(uint16_t netlist, uint32_t net)
{
    // The signal is handed on unchecked, so the net must have one: the assertion in
    // dbqNLNetNetlistSignal applies to it.
    return dbqNLNetNetlistSignal(netlist, dboSignalNet(net));
}

uint32_t dbqNLNetNetlistNLNet(uint16_t netlist, uint32_t nlNet)
{
    return dbqNLNetNetlistSignal(netlist, dboSignalNLNet(nlNet));
}

uint32_t dbqNetNLNet(uint32_t nlNet)
{
    uint32_t signal = dboSignalNLNet(nlNet);
    // The signal is what joins a netlist net to chip nets. A signal with several chip nets yields
    // the first; a netlist net without a signal yields db0Net.
    return signal == db0Signal ? db0Net : dbfSignalNet(signal);
}

uint16_t dbgMportTypeUsage(int32_t mportType)
{
    return dbgMportTypeUsageFamily(mportType, dbgCurrentFamilyType());
}

uint32_t dbqCellMainMportType(uint16_t cell)
{
    return dbqMcellTypeMainMportType(dbqCellMcellType(cell));
}

uint32_t dbqUNetSelectMportType(int32_t mportType)
{
    // The tie-off depends on the current family as well as on the type. db0Net therefore means
    // either no tie-off or no design to take the supply net from.
    switch (dbgMportTypeTieOff(mportType, dbgCurrentFamilyType())) {
    case DB_TIE_VCC: return designVcc();
    case DB_TIE_GND: return designGnd();
    default: return db0Net;
    }
}

uint32_t dbqMportTypeMcellName(uint16_t mcell, const char *name)
{
    return dbqMportTypeMcellTypeName(dbgMcellType(mcell), name);
}
