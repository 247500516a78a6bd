/*
** dbquery.cpp -- derived queries and small updates over the device and the
** design: clock pads, PLL groups, type tests, cell usage, option bits,
** speed grades, net drivers, clock sources, terminal-port maps and
** placement windows.
*/
#include "db/dbquery.h"

#include <cstring>

#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"
#include "hooks/hooks.h"

// The size also applies to the gate name buffer in dbqGateWind, so lowering it shortens the names
// that are compared with module names there.
#define GRADE_TEXT_SIZE 512

static uint32_t mcellType(uint16_t mcell)
{
    return mcell == db0Mcell ? 0 : dbgMcellType(mcell);
}

uint32_t dbqCellMcellType(uint16_t cell)
{
    // A missing cell and a cell without a master cell both end as type 0, the second through
    // mcellType. Callers can therefore compare the type without testing the cell first.
    return cell == db0Cell ? 0 : mcellType(dboMcellCell(cell));
}

uint16_t dbqMportOfType(uint32_t mportType)
{
    // The upper bound is inclusive, so the table needs an entry at DB_MAX_MPORT_TYPE itself.
    // Before the table is built, the answer is db0Mport for any type.
    if (dbIndexedMports == nullptr || mportType == 0 || mportType > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[mportType];
}

uint32_t dbqCellPortOfType(uint16_t cell, uint32_t mportType)
{
    uint16_t mport = dbqMportOfType(mportType);
    return mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
}

static bool cellIsIO(uint16_t cell)
{
    if (cell == db0Cell) return false;
    uint16_t mcell = dboMcellCell(cell);
    return mcell != db0Mcell && dbgMcellIsIO(mcell);
}

static bool cellIsPLL(uint16_t cell)
{
    uint32_t type = dbqCellMcellType(cell);
    return type == DB_MCELL_PLL || type == DB_MCELL_PLL2;
}

/* Whether the cell is an IO cell of type HWCLOCK. */
static bool cellIsHWClockPad(uint16_t cell)
{
    return cellIsIO(cell) && dbqCellMcellType(cell) == DB_MCELL_HWCLOCK;
}

/* ------------------------------------------------------------------ */
/* Clock networks and clock pads                                       */
/* ------------------------------------------------------------------ */

/* First clock network, in id order, whose second port is the port. */
static uint32_t secondPortCNDesc(uint32_t port)
{
    // The port must be a real one, because a network without a second port holds db0Port and would
    // match it. The scan is linear over the ids from 0 to CNDescUsed - 1.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
        if (dboSecondPortCNDesc(cnd) == port) return cnd;
    return db0CNDesc;
}

bool dbtCNDescHasHSCKWire(uint32_t cnd)
{
    utAssertTrue(dbtCNDescExists(cnd));
    return dbfCNDescHSCKWire(cnd) != db0Wire;
}

bool dbtCellIsClockPadWithHSCK(uint16_t cell)
{
    utAssertTrue(dbtCellExists(cell));
    uint32_t type = dbqCellMcellType(cell);
    if (!cellIsIO(cell) || (type != DB_MCELL_CLOCK && type != DB_MCELL_CLOCKB && type != DB_MCELL_HWCLOCK))
        return false;
    // Family 1 is answered before the network is looked up, so its clock pads need none. On other
    // families the pad must have a clock network, since dbtCNDescHasHSCKWire asserts that it
    // exists.
    if (dbgCurrentFamilyType() == 1) return true;
    return dbtCNDescHasHSCKWire(dbfCellCNDesc(cell));
}

bool dbtCellIsUnusedClockPad(uint16_t cell)
{
    utAssertTrue(dbtCellExists(cell));
    // Only type CLOCK is considered; CLOCKB and HWCLOCK pads give false here. This test also keeps
    // cells of other types away from the network assertion on the next line.
    if (!cellIsIO(cell) || dbqCellMcellType(cell) != DB_MCELL_CLOCK) return false;
    return !dbtCNDescHasHSCKWire(dbfCellCNDesc(cell));
}

bool dbtPortIsHWClockSecondPort(uint32_t port)
{
    uint32_t cnd = secondPortCNDesc(port);
    return cnd != db0CNDesc && cellIsHWClockPad(dboICellCNDesc(cnd));
}

uint16_t dbqSecondPortICell(uint32_t port)
{
    uint32_t cnd = secondPortCNDesc(port);
    return cnd == db0CNDesc ? db0Cell : dboICellCNDesc(cnd);
}

uint16_t dbqCNDescPLLCell(uint32_t cnd)
{
    // The path runs from the network's second port to the cell that owns it, and that cell counts
    // only if it is a PLL. A second port on another kind of cell gives db0Cell, just like a
    // missing port.
    uint32_t port = dboSecondPortCNDesc(cnd);
    if (port == db0Port) return db0Cell;
    uint16_t cell = dboCellPort(port);
    return cellIsPLL(cell) ? cell : db0Cell;
}

bool dbtCellFeedsHWClock(uint16_t cell)
{
    // A cell can qualify by its own type or through the PLL of its group. Without a PLL in the
    // group there is no network to search for.
    if (dbqCellMcellType(cell) == DB_MCELL_HWCLOCK) return true;
    uint16_t pll = dbqPLLGroupPLLCell(cell);
    if (pll == db0Cell) return false;
    // The first network whose second port lies on the PLL decides the answer, even when it is
    // false. Later networks of the same PLL are not looked at.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
        if (dbqCNDescPLLCell(cnd) == pll) return cellIsHWClockPad(dboICellCNDesc(cnd));
    return false;
}

uint32_t dbqMuxCellCNDesc(uint16_t cell)
{
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++)
        if (dboMuxCellCNDesc(cnd) == cell) return cnd;
    return db0CNDesc;
}

uint16_t dbqNetMuxClockICell(uint32_t net)
{
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
        uint16_t cell = dboCellPort(port);
        // Only a HSCKMUX cell with its blank-zone flag set leads to a clock network. The first
        // such cell on the net decides, and it must have both a network and an input cell, because
        // the assertions below stop on a missing one.
        if (dbqCellMcellType(cell) != DB_MCELL_HSCKMUX || !dbgCellBlankZone(cell)) continue;
        uint32_t cnd = dbqMuxCellCNDesc(cell);
        utAssertTrue(dbtCNDescExists(cnd));
        uint16_t icell = dboICellCNDesc(cnd);
        utAssertTrue(dbtCellExists(icell));
        return icell;
    }
    return db0Cell;
}

/* ------------------------------------------------------------------ */
/* PLL groups and PLL cells                                            */
/* ------------------------------------------------------------------ */

bool dbtMcellTypePLLInputCellType(uint32_t type)
{
    return type == DB_MCELL_BIDIR || type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK ||
           type == DB_MCELL_PLLINPAD;
}

bool dbtCellIsPLLClockPad(uint16_t cell)
{
    utAssertTrue(dbtCellExists(cell));
    // Group membership is part of the test, so an input pad of the right type outside any PLL
    // group is refused. dbtCellFeedsUsedPLL relies on this when it goes on to look for the PLL.
    return cellIsIO(cell) && dbtMcellTypePLLInputCellType(dbqCellMcellType(cell)) &&
           dboPLLGroupCell(cell) != db0PLLGroup;
}

/* The first cell of the cell's PLL group that passes the test; none without a group. */
template <typename Test>
static uint16_t findGroupCell(uint16_t cell, Test test)
{
    if (cell == db0Cell) return db0Cell;
    uint32_t group = dboPLLGroupCell(cell);
    if (group == db0PLLGroup) return db0Cell;
    // The walk covers the whole group, the starting cell included, so a PLL cell passed to
    // dbqPLLGroupPLLCell can get itself back. The test is called on real cells only, which
    // dbtCellIsPLLClockPad needs for its assertion. When several cells pass, the order of the
    // group list decides.
    for (uint16_t c = dbfPLLGroupCell(group); c != db0Cell; c = dbnPLLGroupCell(c))
        if (test(c)) return c;
    return db0Cell;
}

uint16_t dbqPLLGroupPLLCell(uint16_t cell)
{
    return findGroupCell(cell, cellIsPLL);
}

uint16_t dbqPLLGroupClockPad(uint16_t cell)
{
    return findGroupCell(cell, dbtCellIsPLLClockPad);
}

uint16_t dbqPLLGroupOutPad(uint16_t cell)
{
    return findGroupCell(cell, [](uint16_t c) { return dbqCellMcellType(c) == DB_MCELL_PLLOUTPAD; });
}

uint16_t dbqPLLGroupResetPad(uint16_t cell)
{
    return findGroupCell(cell, [](uint16_t c) { return dbqCellMcellType(c) == DB_MCELL_PLLRSTPAD; });
}

bool dbtCellFeedsUsedPLL(uint16_t cell)
{
    utAssertTrue(dbtCellExists(cell));
    if (!cellIsIO(cell) || !dbtCellIsPLLClockPad(cell)) return false;
    uint16_t pllcell = dbqPLLGroupPLLCell(cell);
    // The pad is known to have a group by now, and that group must contain a PLL cell. A group
    // without one stops here instead of being reported as unused.
    utAssertTrue(dbtCellExists(pllcell));
    // The PLL counts as used as soon as one gate is placed on its cell.
    return dbfCellGate(pllcell) != db0Gate;
}

bool dbtMportIsPLLClk(uint16_t mport)
{
    // The master port must belong to a PLL master cell. Callers with an arbitrary port have to
    // check dbtMcellIsPLL first, since other ports stop here rather than give false.
    utAssertTrue(dbtMcellIsPLL(dboMcellMport (mport)));
    uint32_t type = dbgMportType(mport);
    return type == DB_MPORT_PLL2_PLLCK || type == DB_MPORT_PLL2_PLLCK2 || type == DB_MPORT_PLL_PLLCK;
}

/* The master port through which a pad of the master cell feeds a clock. */
static uint16_t clockMportOfMcell(uint16_t mcell)
{
    // The accepted types are the ones in dbtMcellTypePLLInputCellType, so a cell that passes
    // dbtCellIsPLLClockPad has a case here. Any other type, including the 0 given for db0Mcell,
    // reaches the assertion, which is why no value is returned there. A type added to one list
    // belongs in the other too.
    switch (mcellType(mcell)) {
    case DB_MCELL_BIDIR:
        return dbqMportMcellName(mcell, "IZ");
    case DB_MCELL_CLOCK:
    case DB_MCELL_HWCLOCK:
    case DB_MCELL_PLLINPAD:
        return dbqMportMcellName(mcell, "IC");
    default:
        utAssert(UT_FILE, (uint16_t)__LINE__, "0");
    }
}

uint16_t dbqGateClockMport(uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    // A gate without a master gate is passed on as db0Mcell, which ends in the assertion of
    // clockMportOfMcell and not in a null result.
    return clockMportOfMcell(mgate == db0Mgate ? db0Mcell : dboMcellMgate(mgate));
}

uint16_t dbqCellClockMport(uint16_t cell)
{
    return clockMportOfMcell(dboMcellCell(cell));
}

/* ------------------------------------------------------------------ */
/* Type predicates                                                     */
/* ------------------------------------------------------------------ */

bool dbtMcellIsPLL(uint16_t mcell)
{
    uint32_t type = mcellType(mcell);
    return type == DB_MCELL_PLL || type == DB_MCELL_PLL2;
}

// This test and the next tell the two PLL types apart, where dbtMcellIsPLL accepts either.
bool dbtIsMcellPLL(uint16_t mcell) { return mcellType(mcell) == DB_MCELL_PLL; }
bool dbtIsMcellPLL2(uint16_t mcell) { return mcellType(mcell) == DB_MCELL_PLL2; }
bool dbtMcellIsMips(uint16_t mcell) { return dbtMcellTypeIsMips(mcellType(mcell)); }
bool dbtMcellTypeIsMips(uint32_t type) { return type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2; }
bool dbtPartIsMips1(uint32_t part) { return dbgPartType(part) == 27; }
bool dbtPartIsMips2(uint32_t part) { return dbgPartType(part) == 28; }

bool dbtPartIsOrl1Gen1(uint32_t part)
{
    uint32_t type = dbgPartType(part);
    // Type 28 is left out, so this is narrower than the built-in set of dbqPartIsMulvane, which
    // runs from 22 to 28.
    return type >= 22 && type <= 27;
}

bool dbtPartTypeIs018um(uint32_t partType) { return partType == 28; }

bool dbtPartIs018um(uint32_t part)
{
    GdResult technology = gdGetPartAttr("Technology");
    // The part argument matters only when Technology is not found, and then type 28 alone gives
    // true.
    if (!gdFound(technology)) return dbtPartTypeIs018um(dbgPartType(part));
    /* only a text value can name the technology */
    if (technology.type != GD_OPTSTRING) return false;
    char value[GD_VALUE_SIZE];
    // The comparison is exact, so "0.18UM" or "0.18 um" would give false.
    return strcmp(gdStringVal(technology, value), "0.18um") == 0;
}

bool dbtMportIsMipsIn(uint16_t mport, uint32_t mportType)
{
    // The caller supplies the type, and it is not checked against the master port, so the two must
    // belong together. Direction 1 is the counterpart of the 2 that mportIsOutput looks for.
    return dbtMcellIsMips(dboMcellMport(mport)) && !dbtIsMipsPadMportType((int32_t)mportType) &&
           dbgMportDirection(mport) == 1;
}

bool dbtMportIsMipsClkOut(uint16_t mport)
{
    return dbtMcellIsMips(dboMcellMport(mport)) && dbgMportType(mport) == DB_MPORT_SERDES_ZEBXXCLKOUT;
}

/* ------------------------------------------------------------------ */
/* Cell usage, blocks and gates                                        */
/* ------------------------------------------------------------------ */

void dbClearCellUsage(void)
{
    // The two functions below store a value for every cell in this list, even a 0 for an empty
    // one, so neither depends on this call being made first.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) dbsCellUsage(cell, 0);
}

void dbSetCellUsageFromBlocks(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t usage = 0;
        // The usage is the union of the bits of the cell's blocks: blocks with 0x1 and 0x4 give
        // 0x5. Blocks flagged MakeNoPorts count here and loose ports do not, which is where the
        // result can differ from dbComputeCellUsage.
        for (uint16_t block = dbfCellBlock(cell); block != db0Block; block = dbnCellBlock(block))
            usage |= dbgBlockUsage(block);
        dbsCellUsage(cell, usage);
    }
}

void dbComputeCellUsage(void)
{
    uint32_t family = dbgCurrentFamilyType();
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t usage = 0;
        // A block flagged MakeNoPorts adds nothing here. dbqCellMportPortBort ignores the same
        // blocks, so a port that only such a block covers is still open to the port loop below.
        // Both places must skip the same blocks, or usage would be lost or taken from the wrong
        // source.
        for (uint16_t block = dbfCellBlock(cell); block != db0Block; block = dbnCellBlock(block))
            if (!dbgBlockMakeNoPorts(block)) usage |= dbgBlockUsage(block);
        /* ports used by the netlist outside any placed block add their own bit */
        for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port)) {
            uint16_t mport = dboMportPort(port);
            if (mport == db0Mport) continue;
            uint32_t net = dboNetPort(port);
            uint32_t type = dbgMportType(mport);
            // A port is passed over when a counted block already has a bort for it, when it has no
            // net, when it sits on the UNet of its master port, or when it is the IS port of a
            // HSCKMUX or PLLMUX. What remains is a port that the netlist uses without a block to
            // account for it.
            if (dbqCellMportPortBort(cell, mport) != db0Bort || net == db0Net || net == dboUNetMport(mport) ||
                type == DB_MPORT_HSCKMUX_IS || type == DB_MPORT_PLLMUX_IS)
                continue;
            // The bit for a port type depends on the family, which is that of the current part, so
            // a device must be loaded for the result to fit it.
            usage |= dbgMportTypeUsageFamily((int32_t)type, family);
        }
        dbsCellUsage(cell, usage);
    }
}

static uint32_t cellMportBort(uint16_t cell, uint16_t mport, bool skipNoPorts)
{
    // With skipNoPorts set, a bort that exists only in a MakeNoPorts block is not found, and that
    // is the sole difference between the two queries below. The first match in block order is
    // returned, and a cell without blocks gives db0Bort.
    for (uint16_t block = dbfCellBlock(cell); block != db0Block; block = dbnCellBlock(block)) {
        if (skipNoPorts && dbgBlockMakeNoPorts(block)) continue;
        for (uint32_t bort = dbfBlockBort(block); bort != db0Bort; bort = dbnBlockBort(bort))
            if (dboMportBort(bort) == mport) return bort;
    }
    return db0Bort;
}

uint32_t dbqCellMportBort(uint16_t cell, uint16_t mport) { return cellMportBort(cell, mport, false); }
uint32_t dbqCellMportPortBort(uint16_t cell, uint16_t mport) { return cellMportBort(cell, mport, true); }

uint16_t dbgGateOutBlock(uint16_t gate)
{
    uint16_t block = db0Block;
    for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
        uint32_t dir = dbgTermDirection(term);
        uint32_t bort = dbfTermBort(term);
        // There is no early exit, so the last matching terminal decides: if two output terminals
        // lead to blocks A and then B, the answer is B. Only the first bort of a terminal is
        // considered, and directions 2 and 3 both qualify.
        if ((dir == 2 || dir == 3) && bort != db0Bort) block = dboBlockBort(bort);
    }
    return block;
}

void dbFixBlocksOfFixedGates(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (!dbgGateFixed(gate)) continue;
        for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term))
            for (uint32_t bort = dbfTermBort(term); bort != db0Bort; bort = dbnTermBort(bort)) {
                // All borts of all terminals are followed, so a gate spread over several blocks
                // fixes each of them. The flag is only set here, so a block keeps it after its
                // gate stops being fixed, until something else clears it.
                uint16_t block = dboBlockBort(bort);
                if (block != db0Block) dbsBlockFixed(block, 1);
            }
    }
}

static bool mportIsOutput(uint16_t mport)
{
    // The null test must come first, since ports and borts without a master port are passed in
    // from the net walks below.
    return mport != db0Mport && dbgMportDirection(mport) == 2;
}

uint32_t dbqNetDriverPort(uint32_t net)
{
    // When a net has several output ports, the first in the net's list is taken as the driver. A
    // net with inputs only gives db0Port.
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port))
        if (mportIsOutput(dboMportPort(port))) return port;
    return db0Port;
}

uint32_t dbqNetDriverBort(uint32_t net)
{
    // This is the same search over the net's borts, so a net whose driver has a port but no bort
    // gives db0Bort here while dbqNetDriverPort still finds a driver.
    for (uint32_t bort = dbfNetBort(net); bort != db0Bort; bort = dbnNetBort(bort))
        if (mportIsOutput(dboMportBort(bort))) return bort;
    return db0Bort;
}

/* ------------------------------------------------------------------ */
/* Embedded-block option bits                                          */
/* ------------------------------------------------------------------ */

bool dbtOptIsZeb(uint16_t opt)
{
    if (opt == db0Opt) return false;
    uint32_t info = dbfOptOInfo(opt);
    return info != db0OInfo && dbgOInfoIsZEB(info);
}

bool getOptBitVal(uint16_t opt, uint16_t index, bool useDefault)
{
    // The option must be known to have an info record before its index range is read on the
    // following lines.
    if (!dbtOptIsZeb(opt)) utError("dbgOptDefaultBitVal: Non-ZEB Option!");
    uint32_t info = dbfOptOInfo(opt);
    // The subtraction wraps in 16 bits, so one comparison rejects an index on either side of the
    // range. With a minimum of 16 and a length of 32, index 20 gives 4, while index 10 gives 65530
    // and is refused.
    uint16_t relative = (uint16_t)(index - dbgOInfoMinIndex(info));
    if (relative >= dbgOInfoMaxLen(info)) utError("getOptBitVal: Index is not within limits");
    const char *bits = dbSymText(useDefault ? dbgOptDefaultStringValSym(opt) : dbgOptStringValSym(opt));
    size_t length = strlen(bits);
    /* the last character is bit 0 */
    if (relative >= length) return false;
    return bits[length - 1 - relative] != '0';
}

bool dbgOptBitVal(uint16_t opt, uint16_t index) { return getOptBitVal(opt, index, false); }
bool dbgOptDefaultBitVal(uint16_t opt, uint16_t index) { return getOptBitVal(opt, index, true); }

/* ------------------------------------------------------------------ */
/* Speed grades                                                        */
/* ------------------------------------------------------------------ */

uint16_t dbOverrideGrade(const char *text, const char *newText, const char *newDescription)
{
    uint16_t grade = dbqGradeName(text);
    // An unknown grade returns before anything is written. Otherwise the grade's own strings are
    // replaced and the grade is marked, whereas dbSetGradeNewStrings fills the separate new
    // strings and leaves the mark alone. This function also takes its texts as they are, without
    // removing quotes.
    if (grade == db0Grade) return db0Grade;
    dbsGradeStrSym(grade, dbBuildSym(newText));
    dbsGradeDescSym(grade, dbBuildSym(newDescription));
    dbsGradeOverriden(grade, 1);
    return grade;
}

void dbStripQuotes(const char *source, char *dest, uint32_t size)
{
    // With no room nothing is written to dest, so the length taken below would read an unset
    // buffer.
    if (size == 0) return;
    if (*source == '"') source++;
    utSnprintf(dest, size, "%s", source);
    size_t length = strlen(dest);
    // The opening and closing quotes are handled independently, so "-6" in quotes and -6 with only
    // a closing quote both become -6. The closing quote is looked for in the copy, after any cut
    // to the buffer size, and the length test covers an empty copy.
    if (length > 0 && dest[length - 1] == '"') dest[length - 1] = '\0';
}

uint16_t dbSetGradeNewStrings(const char *text, const char *newText, const char *newDescription)
{
    char grade[GRADE_TEXT_SIZE], str[GRADE_TEXT_SIZE], desc[GRADE_TEXT_SIZE];
    // The grade name is stripped before the lookup, so a quoted name from the caller still finds
    // its grade. All three texts are cut to 511 characters.
    dbStripQuotes(text, grade, sizeof grade);
    dbStripQuotes(newText, str, sizeof str);
    dbStripQuotes(newDescription, desc, sizeof desc);
    uint16_t found = dbqGradeName(grade);
    if (found == db0Grade) return db0Grade;
    dbsGradeNewStrSym(found, dbBuildSym(str));
    dbsGradeNewDescSym(found, dbBuildSym(desc));
    return found;
}

/* ------------------------------------------------------------------ */
/* Routes and clock sources                                            */
/* ------------------------------------------------------------------ */

bool dbtRoutesAdjacentUnlinked(uint32_t route1, uint32_t route2)
{
    // Both routes must lie on wires that belong to a bundle. Adjacency is judged between the
    // bundles, the link between the routes themselves.
    uint32_t b1 = dboBundWire(dboWireRoute(route1));
    utAssertTrue(dbtBundExists(b1));
    uint32_t b2 = dboBundWire(dboWireRoute(route2));
    utAssertTrue(dbtBundExists(b2));
    return dbqAdjBundBund(b1, b2) != db0Adj && dbqLinkRouteRoute(route1, route2) == db0Link;
}

/*
** The clock source of a net: the IO cell its clock comes from.  False when
** the net's source cannot be compared (the answer is then "different").
*/
static bool netClockSource(uint32_t net, uint16_t *source)
{
    uint32_t port = dbqNetDriverPort(net);
    if (port == db0Port) return false;
    uint16_t cell = dboCellPort(port);
    // A clock pad is its own source. For a PLL or MIPS output, the driver port is matched with the
    // second port of a clock network, and that network's input cell is the source, so a net is
    // traced through the block back to its pad.
    switch (dbqCellMcellType(cell)) {
    case DB_MCELL_CLOCK:
    case DB_MCELL_HWCLOCK:
        *source = cell;
        return true;
    case DB_MCELL_PLL:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_PLL2:
        *source = dbqSecondPortICell(port);
        return true;
    default:
        // Other drivers are traced only in a user design on a firm part of family 1, where the
        // clock may arrive through a mux cell on the net itself.
        if (!dbIsUserFirmZeb() || dbgCurrentFamilyType() != 1) return false;
        *source = dbqNetMuxClockICell(net);
        // An unresolved mux clock must count as a failure, because two such nets would otherwise
        // both hold db0Cell and compare as equal.
        return *source != db0Cell;
    }
}

bool dbtNetsHaveDifferentClockSources(uint32_t net1, uint32_t net2)
{
    uint16_t source1 = db0Cell, source2 = db0Cell;
    // Either net failing is enough to answer true, so false means that both sources were found and
    // match. If net1 is driven by pad cell 12 and net2 by a PLL whose network has input cell 12,
    // the answer is false.
    if (!netClockSource(net1, &source1)) return true;
    if (!netClockSource(net2, &source2)) return true;
    return source1 != source2;
}

/* ------------------------------------------------------------------ */
/* Terminal-port maps                                                  */
/* ------------------------------------------------------------------ */

void dbBuildTPM(uint32_t term, uint32_t port)
{
    // This keeps at most one map for a pair, so building the same pair again changes nothing.
    if (dbqTPMTermPort(term, port) != db0TPM) return;
    uint32_t tpm = dbcTPM();
    // The new record is entered under both its terminal and its port, so that it belongs to both
    // lists.
    dbiTermTPM(term, tpm);
    dbiPortTPM(port, tpm);
}

void dbDeleteTPM(uint32_t term, uint32_t port)
{
    uint32_t tpm = dbqTPMTermPort(term, port);
    // A pair without a map is left alone, so the call can be repeated.
    if (tpm != db0TPM) dbdTPM(tpm);
}

/* ------------------------------------------------------------------ */
/* Placement windows                                                   */
/* ------------------------------------------------------------------ */

uint32_t dbqGateWind(uint16_t gate)
{
    int32_t debug = utIniGetInt("placer", "tpwindowdebug", 0);
    char gateName[GRADE_TEXT_SIZE];
    utSnprintf(gateName, sizeof gateName, "%s", dbSymText(dbgGateNameSym(gate)));
    uint32_t defaultWind = db0Wind, bestWind = db0Wind;
    bool found = false;
    size_t bestLength = 0;
    for (uint32_t module = dbMainBlock.ModuleFirst; module != db0Module; module = dbnModule_(module)) {
        const char *name = dbSymText(dbgModuleNameSym(module));
        // The window of this module is a fallback for gates that no module name matches. If
        // several modules carry either spelling, the last one in the list supplies it.
        if (strcmp(name, "ALLGATES") == 0 || strcmp(name, "allgates") == 0) defaultWind = dboWindModule(module);
        size_t length = strlen(name);
        // The longest matching module name wins: for gate "top/alu/add1", "top/alu" with length 7
        // beats "top" with length 3, whatever their order. Between equal lengths the earlier
        // module stays, as the comparison is strict. The found flag lets a first match of length 0
        // count as well.
        if (prefixCmp(name, gateName) == 0 && (!found || length > bestLength)) {
            found = true;
            bestLength = length;
            bestWind = dboWindModule(module);
        }
    }
    // The choice rests on whether a name matched, not on the window found. A best match without a
    // window therefore gives db0Wind and does not fall back to the default.
    uint32_t wind = found ? bestWind : defaultWind;
    if (debug > 0) utLogDebug("create block-window relationship gate %s, window %d", gateName, (int32_t)wind);
    return wind;
}

void dbAssignBlocksToWinds(void)
{
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint32_t wind = dbqGateWind(gate);
        // A gate without a window leaves the window of its blocks as it was, so an earlier
        // assignment is not cleared here.
        if (wind == db0Wind) continue;
        for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
            uint32_t net = dboNetTerm(term);
            // Only terminals with direction 2 are followed, unlike dbgGateOutBlock, which also
            // takes direction 3. The block is then reached through the driver bort of the
            // terminal's net, so a net without a placed driver is passed over.
            if (dbgTermDirection(term) != 2 || net == db0Net) continue;
            uint32_t bort = dbqNetDriverBort(net);
            if (bort == db0Bort) continue;
            uint16_t block = dboBlockBort(bort);
            // Fixed blocks keep their window. For blocks of fixed gates to be among them,
            // dbFixBlocksOfFixedGates has to run before this function.
            if (block == db0Block || dbgBlockFixed(block)) continue;
            uint16_t cell = dboCellBlock(block);
            // Only blocks placed on logic cells receive a window; unplaced blocks and those on IO,
            // PLL or other cells are left out. If several gates reach the same block, the last one
            // with a window decides.
            if (cell != db0Cell && dbqCellMcellType(cell) == DB_MCELL_LOGIC) dbsBlockoWind(block, wind);
        }
    }
}
