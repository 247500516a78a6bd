/*
** lrwrite.cpp -- the write-back to the chip database, its inverse and the
** rewrites around it (lrwrite.h).
*/
#include "lr/lrwrite.h"

#include <string>
#include <vector>

#include "cf/cfblocks.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbbuilddesign.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrdrive.h"
#include "lr/lrfanout.h"
#include "lr/lrfit.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

#define LR_VERSION 9400 /* tool Version after a write-back */

/* The chip database's pin of a cell. */
static inline uint16_t dboPinCell(uint16_t cell) { return dboPinICell(cell); }

/* ------------------------------------------------------- cells handed out */

#define LR_NUM_CURSOR_TYPES 38 /* master-cell types 0 to 37 */

static uint16_t lrCellCursors[LR_NUM_CURSOR_TYPES]; /* next chip-database cell of each type */
/* Of LOGIC and BIDIR: the cells counted against the part's usable ones up
   to the cursor, the cursor included, as lrNextFreeDbCell would count them
   again from the list's start (the cells' types, blank-zone marks and pins
   do not change while the cursors are in use). */
static uint32_t lrCellCursorCounts[LR_NUM_CURSOR_TYPES];
static uint16_t lrShortLogic, lrShortBidir, lrShortRam, lrShortPll, lrShortMulvane; /* cells without a site */

/* The master-cell types with a cursor. */
static bool lrtCursorType(uint32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 6: case 7: case 10: case 11: case 12: case 13:
    case 19: case 20: case 21: case 22: case 23: case 24: case 25:
    case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        return true;
    default: return false;
    }
}

static uint32_t lrDbCellType(uint16_t dbCell)
{
    uint16_t mcell = dboMcellCell(dbCell);
    return dbtMcellExists(mcell) ? dbgMcellType(mcell) : 0xFFFFFFFFu;
}

/* Outside the blank zone and no gate in it used and fixed. */
static bool lrtDbCellFree(uint16_t dbCell) { return !dbgCellBlankZone(dbCell) && !lrtDbCellHasFixedGate(dbCell); }

/* The cell may be handed out for the type, apart from counting (LOGIC and
   BIDIR count their cells against the part's usable ones). */
static bool lrtDbCellFits(uint16_t dbCell, uint32_t type, bool bonded)
{
    if (lrDbCellType(dbCell) != type || !lrtDbCellFree(dbCell)) return false;
    switch (type) {
    case DB_MCELL_LOGIC: return true;
    case DB_MCELL_BIDIR: return dbtPinExists(dboPinCell(dbCell)) == bonded;
    case DB_MCELL_RAM: case DB_MCELL_PLL: case DB_MCELL_MULVANE: case DB_MCELL_SERDES:
    case DB_MCELL_ZEBXBIPAD: case DB_MCELL_MIPS: case DB_MCELL_MIPS2: case DB_MCELL_PLL2:
        return true;
    default: return !dbgMcellIsIO(dboMcellCell(dbCell)) || dbtPinExists(dboPinCell(dbCell));
    }
}

/* Cells counted for LOGIC and BIDIR: of the type, outside the blank zone
   (BIDIR: of the bondedness asked for); the limit of those counted. */
static bool lrtDbCellCounted(uint16_t dbCell, uint32_t type, bool bonded)
{
    if (lrDbCellType(dbCell) != type || dbgCellBlankZone(dbCell)) return false;
    return type != DB_MCELL_BIDIR || dbtPinExists(dboPinCell(dbCell)) == bonded;
}

static uint32_t lrCountLimit(uint32_t type, bool bonded)
{
    if (type == DB_MCELL_LOGIC) return lrNumAvailLogicCells();
    if (type == DB_MCELL_BIDIR) return bonded ? lrNumAvailBondedIos() : lrNumAvailNonBondedIos();
    return 0xFFFFFFFFu;
}

/* The first cell after `from` (from the start when none) that fits, with
   `count` cells counted before it; *countAt, when given, the cells counted
   up to the one found, that one included. */
static uint16_t lrScanFreeDbCell(uint32_t type, uint16_t from, uint32_t count, bool bonded, uint32_t *countAt = nullptr)
{
    bool counting = type == DB_MCELL_LOGIC || type == DB_MCELL_BIDIR;
    uint32_t limit = lrCountLimit(type, bonded);
    for (uint16_t c = dbtCellExists(from) ? dbnCell_(from) : dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        if (counting && lrtDbCellCounted(c, type, bonded)) {
            if (count >= limit) return db0Cell;
            count++;
        }
        if (lrtDbCellFits(c, type, bonded)) {
            if (countAt) *countAt = count;
            return c;
        }
    }
    return db0Cell;
}

uint16_t lrFirstFreeDbCell(uint32_t type, bool bonded) { return lrScanFreeDbCell(type, db0Cell, 0, bonded); }

uint16_t lrNextFreeDbCell(uint32_t type, uint16_t cursor, bool bonded)
{
    if (type == DB_MCELL_BIDIR) utAssertTrue(bonded);
    uint32_t count = 0;
    if (type == DB_MCELL_LOGIC || type == DB_MCELL_BIDIR) {
        for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
            if (lrtDbCellCounted(c, type, bonded)) count++;
            if (c == cursor) break;
        }
    }
    return lrScanFreeDbCell(type, cursor, count, bonded);
}

void lrResetCellCursors(void)
{
    for (uint32_t type = 0; type < LR_NUM_CURSOR_TYPES; type++) {
        lrCellCursorCounts[type] = 0;
        lrCellCursors[type] =
            lrtCursorType(type) ? lrScanFreeDbCell(type, db0Cell, 0, true, &lrCellCursorCounts[type]) : db0Cell;
    }
    lrShortLogic = lrShortBidir = lrShortRam = lrShortPll = lrShortMulvane = 0;
}

/* The design's cells of the type that take a device cell from the cursor
   (neither fixed nor on an unbonded pad), and the device cells the cursor
   can hand out for them: the counts a design too big for its part is told. */
static uint32_t lrCellsNeeding(uint32_t type)
{
    uint32_t n = 0;
    for (uint16_t c = lrPT_.CellFirst; lrtCellExists(c); c = lrnCell_(c))
        if (lrgCellType(c) == type && !lrgCellFixed(c) && !lrgCellUsingUnbonded(c)) n++;
    return n;
}

static uint32_t lrDbCellsOffered(uint32_t type)
{
    uint32_t n = 0, count = 0;
    for (uint16_t c = lrScanFreeDbCell(type, db0Cell, 0, true, &count); dbtCellExists(c);
         c = lrScanFreeDbCell(type, c, count, true, &count))
        n++;
    return n;
}

uint16_t writeCell(uint16_t cell)
{
    if (dbIsUserFirmZeb()) {
        bool hasUserFirmZebBlock = false, hasZebFirmZebBlock = false;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) {
            if (lrtBlockFirmZeb(b)) hasZebFirmZebBlock = true;
            else hasUserFirmZebBlock = true;
        }
        utAssertTrue(!hasUserFirmZebBlock || !hasZebFirmZebBlock);
        if (hasZebFirmZebBlock) return db0Cell;
    }
    uint32_t type = lrgCellType(cell);
    /* the routable-wire-type test read on the cell type: it lets the embedded block (13) through */
    if (!dbtWireTypeIsRoutable(type) && type != DB_MCELL_ZEB) return db0Cell;
    if (lrgCellFixed(cell)) return lrgCellDbCell(cell);
    if (lrgCellUsingUnbonded(cell)) {
        uint16_t dbCell = lrgCellDbCell(cell);
        utAssertTrue(dbtCellExists(dbCell) && !dbtPinExists(dboPinCell(dbCell)) && (FRAGP|FRAGPQ)==dbgCellUsage(dbCell));
        return dbCell;
    }
    if (type >= LR_NUM_CURSOR_TYPES || !lrtCursorType(type)) utExit("lr: writeCell: unknown cell type");
    uint16_t dbCell = lrCellCursors[type];
    if (dbtCellExists(dbCell)) {
        /* lrNextFreeDbCell without counting again from the list's start */
        lrCellCursors[type] = lrScanFreeDbCell(type, dbCell, lrCellCursorCounts[type], true, &lrCellCursorCounts[type]);
        return dbCell;
    }
    if (!dbIsDesignFirmZeb()) {
        /* more cells of the type than the part offers: the design does not fit its part, which fails the
           call (the dry run of the write-back meets it before anything is written) */
        uint16_t mcell = dbIndexedMcells != nullptr ? dbIndexedMcells[type] : db0Mcell;
        utError("lr: writeCell: no more %s cells: needed %u, available %u",
                dbtMcellExists(mcell) ? dbSymText(dbgMcellNameSym(mcell)) : "", (unsigned)lrCellsNeeding(type),
                (unsigned)lrDbCellsOffered(type));
    }
    switch (type) {
    case DB_MCELL_LOGIC: lrShortLogic++; break;
    case DB_MCELL_BIDIR: lrShortBidir++; break;
    case DB_MCELL_RAM: lrShortRam++; break;
    case DB_MCELL_PLL: case DB_MCELL_PLL2: lrShortPll++; break;
    case DB_MCELL_MULVANE: lrShortMulvane++; break;
    default: break;
    }
    return db0Cell;
}

/* ---------------------------------------------------- blocks and ports */

void writePort(uint16_t dbBlock, uint32_t port)
{
    uint16_t dbCell = dboCellBlock(dbBlock);
    uint16_t mport;
    uint32_t cellPort;
    if (dbtCellIsHardBlock(dbCell)) {
        mport = lrqPortMport(port);
        cellPort = dbqPortCellMportList(dbCell, mport);
    } else {
        uint32_t type = lrgPortType(port);
        mport = dbIndexedMports != nullptr && type <= DB_MAX_MPORT_TYPE ? dbIndexedMports[type] : db0Mport;
        cellPort = dbqCellMportPort(dbCell, lrqPortMport(port));
    }
    if (!dbtPortExists(cellPort)) utError("lr: writePort: no port");
    uint32_t bort = dbBuildBort(dbBlock, mport);
    uint32_t net = lroNetPort(port);
    uint32_t dbNet = lrtNetExists(net) ? lrgNetDbNet(net) : db0Net;
    utAssertTrue(dbtNetExists(dbNet));
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    if (dbNet == vcc || dbNet == gnd) {
        dbsBortoNet(bort, dbNet);
        dbsPortoNet(cellPort, dbNet);
    } else {
        dbiNetBort(dbNet, bort);
        uint32_t onNet = dboNetPort(cellPort);
        if (dbtNetExists(onNet) && onNet != vcc && onNet != gnd) {
            if (dbgMportTypeUsage((int32_t)lrgPortType(port)) != 0) utError("lr: writePort: port");
        } else {
            if (dbtNetExists(onNet)) dbrNetPort(onNet, cellPort);
            dbiNetPort(dbNet, cellPort);
        }
    }
    uint32_t term = lrgPortDbTerm(port);
    if (dbtTermExists(term)) {
        dbiTermBort(term, bort);
        dbBuildTPM(term, cellPort);
        uint16_t gate = dboGateTerm(term);
        if (!dbtCellExists(dboCellGate(gate))) dbiCellGate(dbCell, gate);
    }
}

/* The chip-database block of the optimizer block in the cell.  A frozen
   block is the frozen gate as it was (no pass changes it), and it is
   written like any other: the old packing is gone by now, so leaving it
   out would leave the nets it drives without their driver.  It keeps its
   frozen mark, so a network built from the blocks keeps it frozen. */
static void lrWriteDbBlock(uint16_t dbCell, uint32_t block)
{
    uint32_t type = lrgBlockType(block);
    uint16_t mcell = dbIndexedMcells != nullptr ? dbIndexedMcells[type] : db0Mcell;
    uint16_t dbBlock = dbBuildBlock(mcell, lrgBlockUsage(block));
    if (lrtBlockDontTouchFrozen(block)) dbsBlockFrozen(dbBlock, 1);
    if (lrtBlockFirmZeb(block)) dbsBlockFirmZeb(dbBlock, 1);
    dbsBlockLRBuffer(dbBlock, lrgBlockLRBuffer(block));
    dbiCellBlock(dbCell, dbBlock);
    dbsBlockFixed(dbBlock, lrtBlockFixed(block) ? 1 : 0);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) writePort(dbBlock, p);
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (!lrtPortIsInput(p)) writePort(dbBlock, p);
}

/* The cells of one pass: 0 the fixed ones, 1 the others on pin-less
   pads, 2 the rest. */
static bool lrtCellInPass(uint16_t cell, int pass)
{
    if (lrgCellFixed(cell)) return pass == 0;
    if (lrgCellUsingUnbonded(cell)) return pass == 1;
    return pass == 2;
}

/* The dry run of the cell choice: every optimizer cell takes its
   chip-database cell in the order of the write, nothing is written.  A
   cell that finds none raises its error (outside design-firm mode at the
   first such cell, in design-firm mode once every shortage is counted), so
   that a design its part cannot hold is refused before the write-back
   gives the chip database a net or a block. */
static void lrTryCells(void)
{
    lrResetCellCursors();
    for (int pass = 0; pass < 3; pass++)
        for (uint16_t c = lrPT_.CellFirst; lrtCellExists(c); c = lrnCell_(c))
            if (lrtCellInPass(c, pass)) writeCell(c);
    if (!dbIsDesignFirmZeb()) return;
    if (lrShortLogic || lrShortBidir || lrShortRam || lrShortPll || lrShortMulvane) {
        std::string text = "No more cells are available in ZEB area to pack the given design.\n";
        char line[UT_TEXT_SIZE];
        struct {
            uint16_t count;
            const char *format;
        } rows[] = {{lrShortMulvane, "No.of VMB's cells required : %d\n"},
                    {lrShortPll, "No.of PLL cells required : %d\n"},
                    {lrShortRam, "No.of RAM cells required : %d\n"},
                    {lrShortLogic, "No.of LOGIC cells required : %d\n"},
                    {lrShortBidir, "No.of BIDIR cells required  : %d\n"}};
        for (const auto &row : rows) {
            if (row.count == 0) continue;
            utSnprintf(line, sizeof line, row.format, row.count);
            text += line;
        }
        text += "Check whether the dummy design are fixed placed or Increase the Zeb Area";
        utError("%s", text.c_str());
    }
}

static void lrWriteCells(void)
{
    bool userFirm = dbIsUserFirmZeb();
    lrResetCellCursors();
    for (int pass = 0; pass < 3; pass++) {
        for (uint16_t c = lrPT_.CellFirst; lrtCellExists(c); c = lrnCell_(c)) {
            if (!lrtCellInPass(c, pass)) continue;
            uint16_t dbCell = writeCell(c);
            if (!dbtCellExists(dbCell)) continue;
            for (uint32_t b = lrfCellBlock(c); lrtBlockExists(b); b = lrnCellBlock(b))
                if (!userFirm || !lrtBlockFirmZeb(b)) lrWriteDbBlock(dbCell, b);
        }
    }
}

/* ------------------------------------------------------------ write-back */

static void lrSetOptimizerVersion(uint16_t version)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    if (dbtToolExists(tool)) dbsToolVersion(tool, version);
}

/* The old placed blocks and block ports go (firm ones stay). */
static void lrClearOldPacking(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; dbtGateExists(g); g = dbnGate_(g)) {
        if (dbgGateFirmZeb(g)) continue;
        for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t))
            while (dbtBortExists(dbfTermBort(t))) dbrTermBort(t, dbfTermBort(t));
    }
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n)) {
        std::vector<uint32_t> borts;
        for (uint32_t b = dbfNetBort(n); dbtBortExists(b); b = dbnNetBort(b))
            if (!dbgBlockFirmZeb(dboBlockBort(b))) borts.push_back(b);
        for (uint32_t b : borts) {
            dbrNetBort(n, b);
            dbdBort(b);
        }
    }
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        std::vector<uint16_t> blocks;
        for (uint16_t b = dbfCellBlock(c); dbtBlockExists(b); b = dbnCellBlock(b))
            if (!dbgBlockFirmZeb(b)) blocks.push_back(b);
        for (uint16_t b : blocks) dbdBlock(b);
    }
}

void lrWriteBack(int16_t level, bool goalIsSpeed)
{
    lrClearOldPacking();
    lrBuildNetEqus(1);
    if (!lrFitCells(level, goalIsSpeed)) {
        if (lrRetryWithoutGclk == 0) utAbortFlag = 1;
        lrSetOptimizerVersion(0);
        dbCheckBlankZoneViolation();
        return;
    }
    if (goalIsSpeed) lrMergeSelectDrivers();
    checkBlockUsage();
    lrBufferHighFanoutNets();
    if (lrDuplicationPending && cfNetDuplication) {
        lrReportHighFanoutNets();
        lrDuplicateNets();
        lrReportHighFanoutNets();
        lrDuplicationPending = false;
        cfNetDuplication = 0;
    }
    lrBuildNetEqus(1);
    checkBlockUsage();
    lrTryCells();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (!dbtNetExists(lrgNetDbNet(net))) lrsNetDbNet(net, dbBuildNet(lrFindUniqueNetName(net)));
        dbsNetInverted(lrgNetDbNet(net), lrtNetInverted(net) ? 1 : 0);
    }
    lrWriteCells();
    dbSetCellUsageFromBlocks();
    lrWriteUtilizationOptions(true);
    dbLogUtilizationSummary();
    lrSetOptimizerVersion(LR_VERSION);
    dbCheckBlankZoneViolation();
}

/* -------------------------------------------------------------- restore */

/* The chip-database cell of a terminal's first block port lies in the
   blank zone. */
static bool lrtTermInBlankZone(uint32_t term)
{
    uint32_t bort = dbfTermBort(term);
    if (!dbtBortExists(bort)) return false;
    uint16_t cell = dboCellBlock(dboBlockBort(bort));
    return dbtCellExists(cell) && dbgCellBlankZone(cell);
}

void lrRestoreDb(void)
{
    bool userFirm = dbIsUserFirmZeb();
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t t = dbMainBlock.TermFirst; dbtTermExists(t); t = dbnTerm_(t)) {
        if (userFirm && lrtTermInBlankZone(t)) continue;
        while (dbtTPMExists(dbfTermTPM(t))) dbdTPM(dbfTermTPM(t));
        while (dbtBortExists(dbfTermBort(t))) dbrTermBort(t, dbfTermBort(t));
    }
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        if (userFirm && dbgCellBlankZone(c)) continue;
        for (uint32_t p = dbfCellPort(c); dbtPortExists(p); p = dbnCellPort(p)) {
            uint32_t net = dboNetPort(p);
            if (dbtNetExists(net) && net != vcc && net != gnd) dbrNetPort(net, p);
            dbsPortoNet(p, dboUNetMport(dboMportPort(p)));
        }
        std::vector<uint16_t> gates;
        for (uint16_t g = dbfCellGate(c); dbtGateExists(g); g = dbnCellGate(g))
            if (!dbgGateFixed(g)) gates.push_back(g);
        for (uint16_t g : gates) dbrCellGate(c, g);
        while (dbtBlockExists(dbfCellBlock(c))) dbrCellBlock(c, dbfCellBlock(c));
    }
    uint32_t next = db0Net;
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = next) {
        next = dbnNet_(n);
        if (dbgNetFirmZeb(n)) continue;
        if (n != vcc && n != gnd) {
            if (userFirm) {
                std::vector<uint32_t> ports, borts;
                for (uint32_t p = dbfNetPort(n); dbtPortExists(p); p = dbnNetPort(p))
                    if (!dbtCellExists(dboCellPort(p)) || !dbgCellBlankZone(dboCellPort(p))) ports.push_back(p);
                for (uint32_t b = dbfNetBort(n); dbtBortExists(b); b = dbnNetBort(b)) {
                    uint16_t cell = dboCellBlock(dboBlockBort(b));
                    if (!dbtCellExists(cell) || !dbgCellBlankZone(cell)) borts.push_back(b);
                }
                for (uint32_t p : ports) dbrNetPort(n, p);
                for (uint32_t b : borts) dbrNetBort(n, b);
            } else {
                while (dbtPortExists(dbfNetPort(n))) dbrNetPort(n, dbfNetPort(n));
                while (dbtBortExists(dbfNetBort(n))) dbrNetBort(n, dbfNetBort(n));
                if (!dbtTermExists(dbfNetTerm(n))) {
                    dbFreeNet(n);
                    continue;
                }
            }
        }
        dbsNetInverted(n, 0);
    }
    std::vector<uint16_t> blocks;
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
        if (!userFirm || !dbgBlockFirmZeb(b)) blocks.push_back(b);
    for (uint16_t b : blocks) dbdBlock(b);
    dbClearCellUsage();
    lrSetOptimizerVersion(0);
}

void lrClearNetInversions(void)
{
    bool userFirm = dbIsUserFirmZeb();
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n))
        if (!userFirm || !dbgNetFirmZeb(n)) dbsNetInverted(n, 0);
}

/* ------------------------------------------------------ selects in a cell */

/* The block's output of outType drives, in its own cell, the select of
   selType whose partner is on GND: the block joins the select's block.
   The block that remains, or none when nothing was merged. */
static uint32_t lrMergeSelectDriver(uint32_t block, uint32_t outType, uint32_t selType, uint32_t partnerType)
{
    uint32_t out = lrqPortBlockType(block, outType);
    uint16_t cell = lroCellBlock(block);
    if (!lrtPortExists(out) || !lrtCellExists(cell)) return lr0Block;
    uint32_t os = lrqPortCellType(cell, selType), partner = lrqPortCellType(cell, partnerType);
    uint32_t net = lroNetPort(out);
    if (!lrtPortExists(os) || !lrtPortExists(partner) || !lrtNetExists(net)) return lr0Block;
    if (lroNetPort(os) != net || lroNetPort(partner) != lrGndNet) return lr0Block;
    uint32_t selBlock = lroBlockInPort(os);
    if (!lrtPortExists(lrnNetInPort(lrfNetInPort(net)))) {
        utAssertTrue(lrfNetInPort(net) == os);
        utAssertTrue(lroNetPort(os) == net);
        lrDestroyNet(net);
        lrDestroyPort(out);
    }
    lrDestroyPort(os);
    lrDestroyPort(partner);
    if (selBlock == block) return block;
    lrMoveBlockPorts(block, selBlock);
    lrsBlockUsage(selBlock, (uint16_t)(lrgBlockUsage(selBlock) | lrgBlockUsage(block)));
    lrDestroyBlock(block);
    return selBlock;
}

void lrMergeSelectDrivers(void)
{
    uint32_t next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (lrtBlockFirmZeb(block) || lrgBlockZebIBuffer(block)) continue;
        uint16_t usage = lrgBlockUsage(block);
        if (usage == LR_A) {
            lrMergeSelectDriver(block, LR_PT_AZ, LR_PT_OS, LR_PT_OP);
        } else if (usage == LR_F) {
            uint32_t merged = lrMergeSelectDriver(block, LR_PT_FZ, LR_PT_NS, LR_PT_NP);
            lrMergeSelectDriver(lrtBlockExists(merged) ? merged : block, LR_PT_FZ, LR_PT_MS, LR_PT_MP);
        }
    }
}

/* The chip-database block's select of selType on the net of its own output
   of outType, its partner input unconnected: the select block port and the
   cell's select port leave that net for their unconnected net. */
static void lrUntieSelfSelect(uint16_t dbBlock, uint32_t outType, uint32_t selType, uint32_t partnerType)
{
    if (dbIndexedMports == nullptr) return;
    uint32_t partner = dbqBortBlockMport(dbBlock, dbIndexedMports[partnerType]);
    if (dbtBortExists(partner) && dboNetBort(partner) != dboUNetMport(dboMportBort(partner))) return;
    uint16_t selMport = dbIndexedMports[selType];
    uint32_t sel = dbqBortBlockMport(dbBlock, selMport), out = dbqBortBlockMport(dbBlock, dbIndexedMports[outType]);
    if (!dbtBortExists(sel) || !dbtBortExists(out)) return;
    uint32_t net = dboNetBort(sel);
    if (!dbtNetExists(net) || dboNetBort(out) != net) return;
    uint16_t cell = dboCellBlock(dbBlock);
    uint32_t cellPort = dbtCellExists(cell) ? dbqCellMportPort(cell, selMport) : db0Port;
    dbrNetBort(net, sel);
    dbsBortoNet(sel, dboUNetMport(selMport));
    if (dbtPortExists(cellPort)) {
        dbrNetPort(net, cellPort);
        dbsPortoNet(cellPort, dboUNetMport(selMport));
    }
}

void lrUntieSelfSelects(void)
{
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint16_t mcell = dboMcellBlock(b);
        if (!dbtMcellExists(mcell) || dbgMcellType(mcell) != DB_MCELL_LOGIC) continue;
        lrUntieSelfSelect(b, LR_PT_AZ, LR_PT_OS, LR_PT_OP);
        lrUntieSelfSelect(b, LR_PT_FZ, LR_PT_MS, LR_PT_MP);
        lrUntieSelfSelect(b, LR_PT_FZ, LR_PT_NS, LR_PT_NP);
    }
}
