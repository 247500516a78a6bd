/*
** lrbuild.cpp -- the optimizer's network made from the chip database
** (lrbuild.h).
*/
#include "lr/lrbuild.h"

#include <algorithm>
#include <strings.h>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrhtbl.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrusage.h"

/* ------------------------------------------------------------ net lookup */

uint32_t lrqNetDbNet(uint32_t dbNet)
{
    // Both guards answer lr0Net, so a caller tests the result with lrtNetExists whether the table
    // has not been made yet or the chip-database net does not exist.
    if (!lrtHtblExists(lrNetLookup) || !dbtNetExists(dbNet)) return lr0Net;
    // The key is built up in state shared by the hash calls and read by the find. The steps must
    // match those of lrInsertNetLookup exactly, or nets entered there are not found here.
    lrHashStart();
    lrHashAddInt(dbNet);
    return lrHtblFindData(lrNetLookup);
}

// Makes no test for an entry already there. lrBuildFromDbBlocks looks the net up first and builds
// one only on a miss.
void lrInsertNetLookup(uint32_t net)
{
    lrHashStart();
    lrHashAddInt(lrgNetDbNet(net));
    lrHtblInsert(lrNetLookup, net);
    // The entry count is kept by hand here, so each insert must be paired with this update.
    lrsHtblNumEntries(lrNetLookup, lrgHtblNumEntries(lrNetLookup) + 1);
}

uint32_t lrBuildNetFromDbNet(uint32_t dbNet)
{
    uint32_t net = lrNewNet(dbNet, lr0Net, LR_SUFFIX_NONE);
    // The key is read back from the new net, so the net must already carry its chip-database net
    // at this point.
    lrInsertNetLookup(net);
    lrsNetPriority(net, dbgNetPrior(dbNet));
    // Both marks are cleared first so that they follow the chip-database net alone, while the
    // other bits stay as lrNewNet left them. For example 0x80A becomes 0x002, and an inverted net
    // without the duplicate mark ends at 0x00A.
    uint16_t flags = (uint16_t)(lrgNetFlags(net) & ~0x808u);
    if (dbgNetInverted(dbNet)) flags |= 0x08u;
    flags |= (uint16_t)(dbgNetFlags(dbNet) & 0x800u);
    lrsNetFlags(net, flags);
    lrsNetIOFFflag(net, (int32_t)dbgNetIOFFflag(dbNet));
    lrsNetFanoutLimit(net, dbgNetFanoutLimit(dbNet));
    lrNewSym(net);
    return net;
}

/* ------------------------------------------------------- blocks of gates */

bool lrtDbCellHasFixedGate(uint16_t dbCell)
{
    // A fixed gate that is not used does not count, and a cell without gates gives false.
    for (uint16_t g = dbfCellGate(dbCell); dbtGateExists(g); g = dbnCellGate(g))
        if (dbgGateUsed(g) && dbgGateFixed(g)) return true;
    return false;
}

/* The gate carries the attribute frozen with the value true or 1. */
static bool lrtGateFrozenAttr(uint16_t gate)
{
    uint16_t attr = dbqGateFrozenAttr(gate);
    if (!dbtAttrExists(attr) || dbgAttrValue(attr) == db0Sym) return false;
    const char *value = dbSymText(dbgAttrValue(attr));
    return value != nullptr && (strcasecmp(value, "true") == 0 || strcasecmp(value, "1") == 0);
}

/* The first optimizer cell on the chip-database cell, none when there is none. */
static uint16_t lrqCellDbCell(uint16_t dbCell)
{
    // A linear walk over the optimizer's cells, not the chip database's, so each call costs time
    // in proportion to the cells made so far.
    for (uint16_t c = lrPT_.CellFirst; lrtCellExists(c); c = lrnCell_(c))
        if (lrgCellDbCell(c) == dbCell) return c;
    return lr0Cell;
}

/* Puts the block into a fixed cell. */
static void lrFixBlockInCell(uint32_t block, uint16_t cell)
{
    lrInsertCellBlock(cell, block);
    lrsCellFixed(cell, 1);
    // The bit is added to the flags already there, so a firm mark set earlier by the caller
    // survives.
    lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | LR_BF_FIXED));
}

// Nets are only looked up here, never made, so the nets of the design must be in the lookup before
// the first gate is built. lrBuildFromDbBlocks differs in that it makes a missing net itself.
uint32_t lrBuildBlockFromGate(uint16_t gate)
{
    uint16_t mcell = dboMcellMgate(dboMgateGate(gate));
    uint32_t type = dbgMcellType(mcell);
    uint32_t block = lrNewBlock(type, 0);
    uint16_t dontTouch = lrgBlockDontTouch(block);
    // With IgnorePack on, LR_DT_DB keeps the value the new block came with; the really-don't-touch
    // and frozen marks below apply all the same.
    if (!dbqOptBoolVal(DB_TOOL_LOGIC_OPTIMIZER, "IgnorePack")) {
        if (dbgGateDontTouch(gate)) dontTouch |= LR_DT_DB;
        else dontTouch &= (uint16_t)~LR_DT_DB;
    }
    if (dbgGateReallyDontTouch(gate)) dontTouch |= LR_DT_REALLY;
    if (dbgGateFrozen(gate) || lrtGateFrozenAttr(gate)) dontTouch |= LR_DT_FROZEN;
    else dontTouch &= (uint16_t)~LR_DT_FROZEN;
    lrsBlockDontTouch(block, dontTouch);
    lrsBlockZebIBuffer(block, dbgGateZebIBuffer(gate));
    if (dbgGateFirmZeb(gate)) lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | LR_BF_FIRM));

    bool logic = type == DB_MCELL_LOGIC;
    for (uint32_t term = dbfGateTerm(gate); dbtTermExists(term); term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        uint32_t first = dbfMtermSugg(mterm);
        uint32_t dbNet = dboNetTerm(term);
        uint32_t net;
        if (dbtNetExists(dbNet)) {
            net = lrqNetDbNet(dbNet);
        } else if (dbtSuggExists(first)) {
            // A terminal without a net is treated as sitting on the unconnected net of its first
            // master port. Changing dbNet as well as net matters, because the loop below compares
            // dbNet to decide which master ports to skip.
            dbNet = dboUNetMport(dboMportSugg(first));
            net = lrqNetDbNet(dbNet);
        } else {
            net = lrGndNet;
        }
        for (uint32_t sugg = first; dbtSuggExists(sugg); sugg = dbnMtermSugg(sugg)) {
            uint16_t mport = dboMportSugg(sugg);
            // One terminal can give several ports. If an unconnected terminal has two master ports
            // with different unconnected nets U1 and U2, dbNet is U1: the first master port is
            // skipped and the second gets a port on the optimizer net of U1.
            if (dbNet == dboUNetMport(mport)) continue;
            if (logic && !dbgMportRoutable(mport)) continue;
            uint32_t port = lrNewPort(block, dbgMportType(mport), term);
            // The port stays on the block even when no optimizer net was found; it is only left
            // off the net's lists.
            if (!lrtNetExists(net)) continue;
            uint8_t direction = dbgMportDirection(mport);
            // A two-way port goes on the driver list only, by the same direction codes as
            // lrtPortIsDriver.
            if (direction == 2 || direction == 3) lrInsertNetOutPort(net, port);
            else lrInsertNetInPort(net, port);
        }
    }
    // The block was made with usage 0, so its usage must be settled from the finished ports before
    // the cell code below reads lrgBlockUsage.
    lrSetBlockPortUsages(block);

    uint16_t dbCell = dboCellGate(gate);
    if (dbtCellExists(dbCell) && lrtDbCellHasFixedGate(dbCell)) {
        uint16_t cell = lr0Cell;
        // Only LOGIC gates look for a cell to share; a fixed gate of another type gets a new cell
        // each time.
        if (logic) {
            cell = lrqCellDbCell(dbCell);
            // Both bits must be set: a cell holding only LR_Q masks to LR_Q, fails the comparison
            // and can still be joined.
            bool bothFfs = lrtCellExists(cell) && (lrgCellUsage(cell) & (LR_Q | LR_Q2)) == (LR_Q | LR_Q2);
            if (bothFfs && dbgGateFixedType(gate) <= 2) cell = lr0Cell;
        }
        if (!lrtCellExists(cell)) {
            cell = lrNewCell(type);
            // Recording the chip-database cell is what lets lrqCellDbCell find this cell for the
            // next fixed LOGIC gate on it.
            lrsCellDbCell(cell, dbCell);
            lrsCellUsage(cell, lrgBlockUsage(block));
        } else {
            utAssertTrue(dbCell == lrgCellDbCell(cell));
            // The cell's usage is the union over the blocks put into it, which the flip-flop test
            // above relies on for later gates.
            lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) | lrgBlockUsage(block)));
        }
        lrFixBlockInCell(block, cell);
    }
    return block;
}

/* ------------------------------------------------------------ port tests */

bool lrtPortIsDriver(uint32_t port)
{
    uint16_t mport = lrqPortMport(port);
    // A port without a master port counts as no driver, so lrBuildFromDbBlocks puts it among the
    // net's loads.
    if (mport == db0Mport) return false;
    uint8_t direction = dbgMportDirection(mport);
    return direction == 2 || direction == 3;
}

bool lrtPortIsFfControl(uint32_t port, uint16_t usage)
{
    return (usage & 0x198u) != 0 && lrtFfControlType(lrgPortType(port));
}

bool lrtBlockSinglePort(uint32_t block, uint16_t usage)
{
    // Counts all matches instead of stopping at the first, since none and two or more must both
    // give false. For a usage without any bit of 0x198 no input port can count, so the outputs
    // alone decide.
    uint32_t count = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (dbgMportTypeUsage((int32_t)lrgPortType(p)) & usage) count++;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if ((dbgMportTypeUsage((int32_t)lrgPortType(p)) & usage) && lrtPortIsFfControl(p, usage)) count++;
    return count == 1;
}

uint16_t lrgMportTypeFragCode(uint32_t type) { return dbgMportTypeFragCode((int32_t)type); }

/* -------------------------------------------------------------- positions */

/* The bundle of the wire of the cell's first routable port that has one. */
static uint32_t lrqDbCellBund(uint16_t dbCell)
{
    // The order of the cell's ports decides the position: the first port that passes all three
    // tests wins, even if later ones lie on other bundles.
    for (uint32_t p = dbfCellPort(dbCell); p != db0Port; p = dbnCellPort(p)) {
        uint16_t mport = dboMportPort(p);
        if (mport == db0Mport || !dbgMportRoutable(mport) || dboWirePort(p) == db0Wire) continue;
        return dboBundWire(dboWirePort(p));
    }
    return db0Bund;
}

static void lrColRowOfBund(uint32_t bund, uint16_t *col, uint16_t *row)
{
    uint16_t chan = dboChanBund(bund);
    if (dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL) {
        *col = dbgBundStartIndex(bund);
        *row = dbgChanNumber(chan);
    } else {
        *col = dbgChanNumber(chan);
        *row = dbgBundStartIndex(bund);
    }
    uint32_t family = dbgCurrentFamilyType();
    // The test takes the family numbers as a range, so it depends on their order in the
    // enumeration. Halving puts two neighbouring rows on one: rows 8 and 9 both become 4.
    if (family >= KX_ORLEND1 && family <= KX_TARROX_2) *row = (uint16_t)(*row >> 1);
}

// On failure the position reads 0, 0, which can also be a real one, so the result must be tested
// before the values are used.
bool lrqDbCellColRow(uint16_t dbCell, uint16_t *col, uint16_t *row)
{
    *col = *row = 0;
    uint32_t bund = lrqDbCellBund(dbCell);
    if (!dbtBundExists(bund)) return false;
    lrColRowOfBund(bund, col, row);
    return true;
}

void lrBuildGrid(void)
{
    struct Place {
        uint16_t cell, col, row;
    };
    // The places are gathered first because the size of the grid depends on the largest column and
    // row among them.
    std::vector<Place> places;
    uint16_t lastCol = 0, lastRow = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (mcell == db0Mcell || dbgMcellType(mcell) != DB_MCELL_LOGIC) continue;
        Place place{c, 0, 0};
        if (!lrqDbCellColRow(c, &place.col, &place.row)) continue;
        lastCol = std::max(lastCol, place.col);
        lastRow = std::max(lastRow, place.row);
        places.push_back(place);
    }
    lrGridLastCol = lastCol;
    lrGridLastRow = lastRow;
    // Row-major with lastCol + 1 slots per row. With last column 4 and last row 2 there are 15
    // slots, and column 3 of row 1 is slot 1 * 5 + 3 = 8. Without any logic cell one empty slot
    // remains.
    lrGrid.assign(((size_t)lastRow + 1) * ((size_t)lastCol + 1), LR_GRID_NONE);
    for (const Place &place : places) {
        uint16_t &slot = lrGrid[(size_t)place.row * ((size_t)lastCol + 1) + place.col];
        // Several cells can share a position, for instance after the halving of rows; the earliest
        // in cell order keeps the slot. The value stored is a chip-database cell, not an optimizer
        // cell.
        if (slot == LR_GRID_NONE) slot = place.cell;
    }
}

uint16_t lrNetHalfPerimeter(uint32_t net)
{
    // The minima start at 1024, so columns and rows are expected not to exceed that.
    uint16_t minCol = 1024, minRow = 1024, maxCol = 0, maxRow = 0;
    bool any = false;
    auto widen = [&](uint32_t block) {
        if (!lrtBlockExists(block)) return;
        any = true;
        minCol = std::min(minCol, lrgBlockCol(block));
        maxCol = std::max(maxCol, lrgBlockCol(block));
        minRow = std::min(minRow, lrgBlockRow(block));
        maxRow = std::max(maxRow, lrgBlockRow(block));
    };
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) widen(lroBlockInPort(p));
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) widen(lroBlockOutPort(p));
    // Without this test the untouched start values would give -1024 - 1024 = -2048, which wraps to
    // 63488 in 16 bits.
    if (!any) return 0;
    // Blocks at (2,3), (5,3) and (4,7) give 3 + 4 = 7; a net within one block gives 0.
    return (uint16_t)((maxCol - minCol) + (maxRow - minRow));
}

/* ------------------------------------------------- blocks of the packing */

/* Cells that keep no position: clock and hard-block cells. */
static bool lrtDbCellWithoutPosition(uint16_t dbCell)
{
    uint32_t type = dbgMcellType(dboMcellCell(dbCell));
    if (type == DB_MCELL_CLOCKB && dbgCellPartSide(dbCell) == 4 && dbtPartSupportsFirmZeb(dbPart)) return true;
    if (type == DB_MCELL_ZEB) return true;
    // The tests above hold for every family; the list below applies to this family alone.
    if (dbgCurrentFamilyType() != KX_ORLEND1) return false;
    switch (type) {
    case DB_MCELL_CLOCK:
    case DB_MCELL_PLL:
    case DB_MCELL_PLLOUTPAD:
    case DB_MCELL_PLLRSTPAD:
    case DB_MCELL_PLLMUX:
    case DB_MCELL_HWCLOCK:
    case DB_MCELL_SERDES:
    case DB_MCELL_ZEBXBIPAD:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_PLL2:
    case DB_MCELL_PLLINPAD:
        return true;
    default:
        return false;
    }
}

/* Whether a routable port of some cell lies on a wire: the part's cells
   reach its routing fabric.  A part without bundles has none. */
static bool lrtPartHasRoutedPorts(void)
{
    if (!dbtBundExists(dbMainBlock.BundFirst)) return false;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (dbtBundExists(lrqDbCellBund(c))) return true;
    return false;
}

/* The column and row of a placed block's cell: from the bundle of its
   first routed port where the part's cells reach a routing fabric; on a
   part without one (no port of any cell on a wire, as on a part whose
   channels serve no cell) a logic cell's own column and row in the core,
   and no position for the other cells. */
static void lrDbBlockCellColRow(uint16_t dbCell, bool routed, uint16_t *col, uint16_t *row)
{
    *col = *row = 0;
    uint32_t bund = lrqDbCellBund(dbCell);
    if (dbtBundExists(bund)) {
        lrColRowOfBund(bund, col, row);
        return;
    }
    // On a part with routed ports each cell that comes here must have a bundle. The caller
    // therefore has to sort out the cells without a position first, or one of them could stop the
    // program here.
    utAssertTrue(!routed);
    if (dbqCellMcellType(dbCell) != DB_MCELL_LOGIC) return;
    *col = dbGetCellCoreCol(dbCell, db0Mport);
    *row = dbGetCellCoreRow(dbCell);
}

void lrBuildFromDbBlocks(void)
{
    // Found once before the loop, since the answer belongs to the part and may take a walk over
    // all its cells.
    bool routed = lrtPartHasRoutedPorts();
    for (uint16_t dbBlock = dbMainBlock.BlockFirst; dbBlock != db0Block; dbBlock = dbnBlock_(dbBlock)) {
        uint32_t type = dbgMcellType(dboMcellBlock(dbBlock));
        uint32_t block = lrNewBlock(type, dbgBlockUsage(dbBlock));
        uint16_t dontTouch = 0;
        if (dbgBlockDontTouch(dbBlock)) dontTouch |= LR_DT_DB;
        if (dbgBlockFrozen(dbBlock)) dontTouch |= LR_DT_FROZEN;
        lrsBlockDontTouch(block, dontTouch);
        if (dbgBlockFirmZeb(dbBlock)) lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | LR_BF_FIRM));
        lrsBlockDbBlock(block, dbBlock);

        uint16_t dbCell = dboCellBlock(dbBlock);
        if (dbtCellExists(dbCell)) {
            if (lrtDbCellHasFixedGate(dbCell)) {
                // No search for a cell to share, unlike the build from gates: a chip-database
                // block already stands for packed logic, so each gets its own cell.
                uint16_t cell = lrNewCell(type);
                lrsCellDbCell(cell, dbCell);
                lrsCellUsage(cell, lrgBlockUsage(block));
                lrFixBlockInCell(block, cell);
            }
            if (!lrtDbCellWithoutPosition(dbCell)) {
                uint16_t col = 0, row = 0;
                lrDbBlockCellColRow(dbCell, routed, &col, &row);
                lrsBlockCol(block, col);
                lrsBlockRow(block, row);
            }
        }

        for (uint32_t bort = dbfBlockBort(dbBlock); dbtBortExists(bort); bort = dbnBlockBort(bort)) {
            uint32_t port = lrNewPort(block, dbgMportType(dboMportBort(bort)), dboTermBort(bort));
            // A new port must be on no net and linked to no other port before it is inserted
            // below.
            utAssertTrue(!lrtNetExists(lroNetPort(port)));
            utAssertTrue(!lrtPortExists(lrnNetInPort(port)));
            utAssertTrue(!lrtPortExists(lrnNetOutPort(port)));
            uint32_t dbNet = dboNetBort(bort);
            if (!dbtNetExists(dbNet)) continue;
            /* a net no build has made yet is made here, so the port is
               never left off the net of its block port */
            uint32_t net = lrqNetDbNet(dbNet);
            if (!lrtNetExists(net)) net = lrBuildNetFromDbNet(dbNet);
            if (lrtPortIsDriver(port)) lrInsertNetOutPort(net, port);
            else lrInsertNetInPort(net, port);
        }
    }
    // Must come after the loop, because the drivers of a net can be counted only when the ports of
    // all blocks are attached.
    packDualDrives();
}

void packDualDrives(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint32_t count = 0;
        // Only drivers on LOGIC blocks are counted, so nets driven several times by other kinds of
        // block pass through untouched.
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
            if (lrgBlockType(lroBlockOutPort(p)) == DB_MCELL_LOGIC) count++;
        if (count < 2) continue;
        if (count > 2) utExit("lr: packDualDrives: three drivers on net %s detected", lrGetNetName(net));
        uint32_t port = lrnNetOutPort(lrfNetOutPort(net));
        // With two LOGIC drivers the net may have no further driver of any type; the two list
        // entries taken here are then exactly those two.
        utAssertTrue(!lrtPortExists(lrnNetOutPort(port)));
        uint32_t block1 = lroBlockOutPort(lrfNetOutPort(net));
        uint32_t block2 = lroBlockOutPort(port);
        if (block1 == block2) {
            lrsBlockFlags(block1, (uint8_t)(lrgBlockFlags(block1) | LR_BF_MERGED));
            continue;
        }
        uint16_t usage1 = lrgBlockUsage(block1), usage2 = lrgBlockUsage(block2);
        // A merge takes two blocks that each use a single gate, A or F, and nothing else, such as
        // a flip-flop.
        utAssertTrue(usage1 == LR_A || usage1 == LR_F);
        utAssertTrue(usage2 == LR_A || usage2 == LR_F);
        // Putting the first block on A and the second on F keeps their port types apart. If both
        // were A gates with AZ and A1, the second becomes FZ and F1, and lrMoveBlockPorts meets no
        // duplicate.
        if (usage1 != LR_A) lrChangeBlockUsage(block1, LR_A);
        if (usage2 != LR_F) lrChangeBlockUsage(block2, LR_F);
        lrMoveBlockPorts(block2, block1);
        // The ports must have moved by now, so that the block destroyed is an empty one.
        lrDestroyBlock(block2);
        // The usage is set directly: lrChangeBlockUsage takes any value other than LR_A as the F
        // gate and would translate the A ports too.
        lrsBlockUsage(block1, LR_A | LR_F);
        lrsBlockDontTouch(block1, (uint16_t)(lrgBlockDontTouch(block1) | LR_DT_MERGED));
        lrsBlockFlags(block1, (uint8_t)(lrgBlockFlags(block1) | LR_BF_MERGED));
    }
}

/* ---------------------------------------------------------- block rewrites */

uint32_t translateAndPortType(uint32_t port, uint16_t usage)
{
    uint32_t type = lrgPortType(port);
    // Position 0 is the output and 1 to 6 are the inputs. LR_PT_F3 has position 3, and for LR_A
    // becomes LR_PT_A1 + 2, the third A input. This needs the six types of each gate to be
    // numbered consecutively.
    uint32_t position = 0;
    if (type == LR_PT_AZ || type == LR_PT_FZ) position = 0;
    else if (type >= LR_PT_A1 && type <= LR_PT_A6) position = type - LR_PT_A1 + 1;
    else if (type >= LR_PT_F1 && type <= LR_PT_F6) position = type - LR_PT_F1 + 1;
    else utExit("lr: translateAndPortType");
    if (usage == LR_A) return position == 0 ? (uint32_t)LR_PT_AZ : LR_PT_A1 + position - 1;
    return position == 0 ? (uint32_t)LR_PT_FZ : LR_PT_F1 + position - 1;
}

void lrChangeBlockUsage(uint32_t block, uint16_t usage)
{
    // Only for blocks whose ports are all AND ports, as any other type ends the program.
    // Translating a port twice gives the same type, so one that is on both lists comes out right.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        lrsPortType(p, translateAndPortType(p, usage));
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        lrsPortType(p, translateAndPortType(p, usage));
    lrsBlockUsage(block, usage);
}

static bool lrtSharedFfControlType(uint32_t type)
{
    return type == LR_PT_QC || type == LR_PT_QR || type == LR_PT_QS || type == LR_PT_CLKSEL || type == LR_PT_DCLK ||
           type == LR_PT_RST;
}

void lrMoveBlockPorts(uint32_t source, uint32_t dest)
{
    // Takes the head of the list each time, because a port that has been removed or destroyed can
    // no longer lead to the next one.
    while (lrtPortExists(lrfBlockInPort(source))) {
        uint32_t port = lrfBlockInPort(source);
        lrRemoveBlockInPort(source, port);
        uint32_t other = lrqPortBlockType(dest, lrgPortType(port));
        if (lrtPortExists(other) && lrtSharedFfControlType(lrgPortType(port))) {
            // A two-way port is also on the source's output list and must leave it before it is
            // destroyed, or the second loop would come upon a dead port.
            if (lrtPortIsOutput(port)) lrRemoveBlockOutPort(source, port);
            lrDestroyPort(port);
            continue;
        }
        utAssertTrue(! lrtPortExists( lrqPortBlockType(dest, lrgPortType(port)) ));
        lrInsertBlockInPort(dest, port);
    }
    while (lrtPortExists(lrfBlockOutPort(source))) {
        uint32_t port = lrfBlockOutPort(source);
        lrRemoveBlockOutPort(source, port);
        uint32_t other = lrqPortBlockType(dest, lrgPortType(port));
        /* a two-way port already moved with the inputs is no duplicate of itself */
        if (other != port) utAssertTrue(! lrtPortExists( lrqPortBlockType(dest, lrgPortType(port)) ));
        lrInsertBlockOutPort(dest, port);
    }
}
