/*
** lrfit.cpp -- cell assignment, the fit, the pack effort, the cell choice
** by shared inputs and the integration of a cell's blocks (lrfit.h).
*/
#include "lr/lrfit.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrdrive.h"
#include "lr/lrff.h"
#include "lr/lrmports.h"
#include "lr/lrmuxand.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"

#define LR_INI_SECTION "logic optimizer" /* the optimizer's settings */
#define LR_LOGIC_FRAGS (LR_A | LR_F)     /* the two AND gates */
#define LR_MUX_FRAGS (LR_N | LR_O)       /* the N and the O mux */

/* The families whose N blocks may take the O mux: 6 and 2 to 5. */
static bool lrtFamilyMovesNToO(void)
{
    return dbgPartFamilyType(dbPart) == 6 || dbtPartIsT3Family(dbPart);
}

/* The cell may take blocks: its chip-database cell, if any, lies outside
   the blank zone. */
static bool lrtCellOutsideBlankZone(uint16_t cell)
{
    uint16_t dbCell = lrgCellDbCell(cell);
    // A cell that has no chip-database cell passes; the existence test stands first so that the
    // blank zone is asked only of a cell that exists.
    return !dbtCellExists(dbCell) || !dbgCellBlankZone(dbCell);
}

/* The block joins the cell, whose usage takes the block's. */
static void lrPutBlockInCell(uint32_t block, uint16_t cell)
{
    lrInsertCellBlock(cell, block);
    // The block's usage is read here, so a change of gate or mux (lrChangeBlockUsage,
    // lrMoveNzToOz) must come before this call; otherwise the cell would record the fragment the
    // block has just left.
    lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) | lrgBlockUsage(block)));
}

/* ------------------------------------------------------ fragment tests */

uint16_t lrAcceptableFrags(uint32_t block)
{
    // A clock on F1 ties the block to the F gate, one on A2 to the A gate. The result is then a
    // single fragment, so a search with it cannot offer the other gate and the callers do not swap
    // the block. With both on a clock the F gate wins, being tested first.
    if (lrtBlockF1OnClock(block)) return LR_F;
    if (lrtBlockA2OnClock(block)) return LR_A;
    return LR_LOGIC_FRAGS;
}

// Maps a select pin of a mux to the gate that can feed it: the N and M selects come from the F
// gate, the O selects from the A gate. Another type ends the program, so callers pass select pins
// alone.
uint16_t lrFragOfPortType(uint32_t type)
{
    switch (type) {
    case LR_PT_NS:
    case LR_PT_NP:
    case LR_PT_MS:
    case LR_PT_MP: return LR_F;
    case LR_PT_OS:
    case LR_PT_OP: return LR_A;
    default: utExit("Wrong port type");
    }
}

// Compares the clock select, clock, reset and set pins of the block with those of the cell, for a
// block and a cell that could share the two registers.
bool lrtFfControlConflict(uint32_t block, uint16_t cell)
{
    uint16_t bu = lrgBlockUsage(block), cu = lrgCellUsage(cell);
    // The pins matter when one side holds Q and the other Q2; in other pairings there is no
    // conflict to find and the answer is false at once.
    if (!(((bu & LR_Q) && (cu & LR_Q2)) || ((bu & LR_Q2) && (cu & LR_Q)))) return false;
    static const uint32_t controls[] = {LR_PT_CLKSEL, LR_PT_QC, LR_PT_QR, LR_PT_QS};
    for (uint32_t type : controls) {
        uint32_t bp = lrqPortBlockType(block, type), cp = lrqPortCellType(cell, type);
        // A pin that one side has and the other lacks is a conflict too. Both sides must lack it,
        // or both must have it on the same net.
        if (lrtPortExists(bp) != lrtPortExists(cp)) return true;
        if (lrtPortExists(bp) && lroNetPort(bp) != lroNetPort(cp)) return true;
    }
    return false;
}

/* ---------------------------------------------------------- cell choice */

/*
** Where the walks of one assignment pass resume.  Within a pass a cell's
** usage only gains fragments (a block joins it), its type and its
** chip-database cell stay, and a new cell joins the end of the list; so a
** cell that a walk's lasting test (site of the block's type, outside the
** blank zone, and the fragments the walk asks for not all used) refused
** stays refused for the rest of the pass, and the next walk of the same
** test starts after the last cell refused at the front of the list.  The
** walks then find the cells the walk from the first cell finds, each cell
** refused once per test instead of once per block.  A walk without
** cursors starts at the first cell.
*/
namespace {

class LrCellCursors {
public:
    // The successor is looked up now, not when the cell was refused: had the refused cell been the
    // last of the list then, a cell added since is still found.
    uint16_t start(uint64_t test) const
    {
        auto it = refused_.find(test);
        return it == refused_.end() ? lrPT_.CellFirst : lrnCell_(it->second);
    }
    void refuse(uint64_t test, uint16_t cell) { refused_[test] = cell; }

private:
    std::unordered_map<uint64_t, uint16_t> refused_; /* test -> last cell refused at the front */
};

/* The walk's test: its kind (the fragments free, or none shared), the
   block's type and the fragments. */
enum : uint64_t { LR_WALK_FRAG = 1, LR_WALK_OTHER = 2 };
// Packs the test into one key: kind from bit 56, type from bit 16, fragments in the low 16 bits.
// Kind 2, type 5 and fragments 3 give 0x0200000000050003. Whatever a lasting test depends on must
// be in the key, or blocks with different needs would share one cursor.
uint64_t lrWalkTest(uint64_t kind, uint32_t type, uint16_t frags)
{
    return kind << 56 | (uint64_t)type << 16 | frags;
}

/* The cell's site takes blocks of the type. */
bool lrtCellSiteFor(uint16_t cell, uint32_t type)
{
    return lrgCellType(cell) == type && lrtCellOutsideBlankZone(cell);
}

/* The first cell other than skip that passes the lasting test and that
   take accepts (take true ends the walk); lr0Cell when none. */
template <typename Lasting, typename Take>
uint16_t lrWalkCells(LrCellCursors *cursors, uint64_t test, uint16_t skip, Lasting lasting, Take take)
{
    // True until a cell passes the lasting test. If cells 1 and 2 are refused, 3 passes and 4 is
    // refused, the cursor stays at 2 and the next walk starts at 3; moving it to 4 would lose cell
    // 3.
    bool front = true;
    for (uint16_t cell = cursors ? cursors->start(test) : lrPT_.CellFirst; lrtCellExists(cell);
         cell = lrnCell_(cell)) {
        if (!lasting(cell)) {
            if (front && cursors) cursors->refuse(test, cell);
            continue;
        }
        // A cell that passes ends the front even when it is the skipped one or take turns it down,
        // since those reasons belong to this block and may not hold for the next.
        front = false;
        if (cell != skip && take(cell)) return cell;
    }
    return lr0Cell;
}

/* The first cell other than skip whose usage lacks one of the acceptable
   fragments; the fragments it lacks in usage. */
uint16_t lrqCellForFragFrom(LrCellCursors *cursors, uint32_t block, uint16_t acceptableFrags, uint16_t *usage,
                            uint16_t skip)
{
    uint32_t type = lrgBlockType(block);
    uint16_t cell = lrWalkCells(
        cursors, lrWalkTest(LR_WALK_FRAG, type, acceptableFrags), skip,
        [&](uint16_t c) { return lrtCellSiteFor(c, type) && (acceptableFrags & ~lrgCellUsage(c)); },
        [](uint16_t) { return true; });
    // The result can hold one or both of the acceptable fragments. When no cell is found, usage is
    // left as the caller set it.
    if (lrtCellExists(cell)) *usage = (uint16_t)(acceptableFrags & ~lrgCellUsage(cell));
    return cell;
}

/* The first cell other than skip sharing no fragment with the block; with
   ffTest (family 1) also without a flip-flop control conflict. */
uint16_t lrqCellForOtherFrom(LrCellCursors *cursors, uint32_t block, uint16_t skip, bool ffTest)
{
    uint32_t type = lrgBlockType(block);
    uint16_t usage = lrgBlockUsage(block);
    // The control conflict is tested in take and not in the lasting test: it depends on the nets
    // of this block, while the key holds just its type and usage.
    return lrWalkCells(
        cursors, lrWalkTest(LR_WALK_OTHER, type, usage), skip,
        [&](uint16_t c) { return lrtCellSiteFor(c, type) && !(lrgCellUsage(c) & usage); },
        [&](uint16_t c) { return !ffTest || !lrtFfControlConflict(block, c); });
}

} // namespace

uint16_t lrqCellForFrag(uint32_t block, uint16_t acceptableFrags, uint16_t *usage, uint16_t skip)
{
    return lrqCellForFragFrom(nullptr, block, acceptableFrags, usage, skip);
}

static uint16_t lrqCellForOther(uint32_t block, uint16_t skip, bool ffTest)
{
    return lrqCellForOtherFrom(nullptr, block, skip, ffTest);
}

uint16_t lrqCellForOtherBlock(uint32_t block, uint16_t skip)
{
    return lrqCellForOther(block, skip, dbgPartFamilyType(dbPart) == 1);
}

/* A block with a merge partner takes the partner's cell and the fragment
   that feeds its merge type, which the cell has reserved for it. */
static uint16_t lrqMergeBlockCell(uint32_t block, uint16_t acceptableFrags, uint16_t *usageOut)
{
    utAssertTrue(LR_A==lrgBlockUsage(block) || LR_F==lrgBlockUsage(block));
    uint32_t mergeBlock = lrgBlockMergeBlock(block);
    uint16_t usage = lrFragOfPortType(lrgBlockMergeType(block));
    // The fragment must already be marked used in the partner's cell. lrMarkMergeBlocks set the
    // bit through lrqSelectLoadBlock, which keeps the ordinary searches from giving the fragment
    // to another block.
    utAssertTrue(usage & lrgCellUsage(lroCellBlock(mergeBlock)));
    // A gate held to one fragment by a clock input must not have been paired with a select that
    // needs the other gate.
    utAssertTrue(usage & acceptableFrags);
    *usageOut = usage;
    return lroCellBlock(mergeBlock);
}

/* Non-constant nets of the block's inputs and of its outputs, sorted. */
static bool lrtRealNet(uint32_t net) { return lrtNetExists(net) && net != lrGndNet && net != lrVccNet; }

// Constant nets are left out because blocks that merely share a tie to GND or VCC are not related,
// and those nets would distort the input counts. The lists are appended to, so one pair can gather
// the nets of several blocks.
static void lrAddBlockNets(uint32_t block, std::vector<uint32_t> &ins, std::vector<uint32_t> &outs)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrtRealNet(lroNetPort(p))) ins.push_back(lroNetPort(p));
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrtRealNet(lroNetPort(p))) outs.push_back(lroNetPort(p));
}

// Duplicates go because sizes are compared as counts of distinct nets; the sort serves both the
// removal here and the merge walk in lrtNetSetsMeet.
static void lrSortUnique(std::vector<uint32_t> &v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Both vectors must be sorted. The walk advances the side with the smaller net: for {3, 8} and {5,
// 8} it passes 3, then 5, and meets at 8. An empty vector meets nothing.
static bool lrtNetSetsMeet(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) return true;
        if (a[i] < b[j]) i++;
        else j++;
    }
    return false;
}

/* Among the candidates, the connected one adding the fewest input nets
   (all of them when none is connected); the earliest on a tie. */
static uint16_t lrPickCandidate(uint32_t block, const std::vector<uint16_t> &candidates)
{
    if (candidates.empty()) return lr0Cell;
    std::vector<uint32_t> blockIns, blockOuts;
    lrAddBlockNets(block, blockIns, blockOuts);
    lrSortUnique(blockIns);
    lrSortUnique(blockOuts);
    uint16_t best = lr0Cell, bestConnected = lr0Cell;
    size_t bestInputs = 0, bestConnectedInputs = 0;
    for (uint16_t cell : candidates) {
        std::vector<uint32_t> cellIns, cellOuts;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) lrAddBlockNets(b, cellIns, cellOuts);
        lrSortUnique(cellIns);
        lrSortUnique(cellOuts);
        // Connected means that an output of the cell feeds the block or an output of the block
        // feeds the cell. Sharing an input net alone does not count here; it lowers the union
        // below instead.
        bool connected = lrtNetSetsMeet(cellOuts, blockIns) || lrtNetSetsMeet(blockOuts, cellIns);
        std::vector<uint32_t> all = cellIns;
        all.insert(all.end(), blockIns.begin(), blockIns.end());
        lrSortUnique(all);
        // The size compared is that of the union of cell and block inputs. For a block with 2
        // inputs, a cell with 1 other input gives 3 and ranks before a cell with 6 inputs that
        // include both, which gives 6. The strict comparison keeps the earlier cell on a tie.
        if (!lrtCellExists(best) || all.size() < bestInputs) {
            best = cell;
            bestInputs = all.size();
        }
        if (connected && (!lrtCellExists(bestConnected) || all.size() < bestConnectedInputs)) {
            bestConnected = cell;
            bestConnectedInputs = all.size();
        }
    }
    // A connected cell is preferred even when an unconnected one would end with fewer inputs.
    return lrtCellExists(bestConnected) ? bestConnected : best;
}

/* The first candidates (LR_MAX_CELL_CANDIDATES at most) of the lasting
   test that accept also passes, in list order. */
template <typename Lasting, typename Accept>
static std::vector<uint16_t> lrCellCandidates(LrCellCursors *cursors, uint64_t test, Lasting lasting, Accept accept)
{
    std::vector<uint16_t> candidates;
    // The walk serves to collect: take returns true once the list is full, which stops the walk,
    // and the cell returned is ignored. Passing lr0Cell as skip excludes no cell.
    lrWalkCells(cursors, test, lr0Cell, lasting, [&](uint16_t c) {
        if (accept(c)) candidates.push_back(c);
        return candidates.size() >= LR_MAX_CELL_CANDIDATES;
    });
    return candidates;
}

static uint16_t lrqCellForBlockByInputsFrom(LrCellCursors *cursors, uint32_t block)
{
    utAssertTrue(!lrtBlockFirmZeb(block));
    bool orlend = dbgPartFamilyType(dbPart) == 1;
    uint32_t type = lrgBlockType(block);
    uint16_t usage = lrgBlockUsage(block);
    return lrPickCandidate(
        block, lrCellCandidates(
                   cursors, lrWalkTest(LR_WALK_OTHER, type, usage),
                   [&](uint16_t c) { return lrtCellSiteFor(c, type) && !(lrgCellUsage(c) & usage); },
                   [&](uint16_t c) { return !orlend || !lrtFfControlConflict(block, c); }));
}

static uint16_t lrqCellForFragByInputsFrom(LrCellCursors *cursors, uint32_t block, uint16_t acceptableFrags,
                                           uint16_t *usage)
{
    utAssertTrue(!lrtBlockFirmZeb(block));
    // A merge partner fixes the cell, so this comes before the candidates. An ordinary search
    // would see the reserved fragment as used and pass the cell by.
    if (lrtBlockExists(lrgBlockMergeBlock(block))) return lrqMergeBlockCell(block, acceptableFrags, usage);
    uint32_t type = lrgBlockType(block);
    uint16_t cell = lrPickCandidate(
        block, lrCellCandidates(
                   cursors, lrWalkTest(LR_WALK_FRAG, type, acceptableFrags),
                   [&](uint16_t c) { return lrtCellSiteFor(c, type) && (acceptableFrags & ~lrgCellUsage(c)); },
                   [](uint16_t) { return true; }));
    if (lrtCellExists(cell)) *usage = (uint16_t)(acceptableFrags & ~lrgCellUsage(cell));
    return cell;
}

uint16_t lrqCellForBlockByInputs(uint32_t block) { return lrqCellForBlockByInputsFrom(nullptr, block); }

uint16_t lrqCellForFragByInputs(uint32_t block, uint16_t acceptableFrags, uint16_t *usage)
{
    return lrqCellForFragByInputsFrom(nullptr, block, acceptableFrags, usage);
}

// The effort counts only with the new placer switched on; otherwise it is 0. From 2 upwards
// lrAssignBlocksToCells chooses cells by shared inputs, and any value but 0 makes lrFitCells call
// lrIntegrateBlocks after a fit.
int32_t lrPackEffort(void)
{
    if (utIniGetInt("placer", "newPlacer", 0) == 0) return 0;
    return utIniGetInt(LR_INI_SECTION, "PackEffort", 0);
}

/* ------------------------------------------------------ cell assignment */

void lrAssignBlocksToCells(uint16_t mask, bool exact)
{
    // Debug bit 0x100 turns off the change of gate or mux; single gates and N muxes then go
    // through the last branch and need a cell with their own fragment free.
    bool swapping = (lrDebugMask & 0x100u) == 0;
    bool nFamily = lrtFamilyMovesNToO() || dbgPartFamilyType(dbPart) == 1;
    bool byInputs = lrPackEffort() >= 2;
    bool ffTest = dbgPartFamilyType(dbPart) == 1;
    // The cursors live for one call. They rely on usages that only grow, and
    // lrMoveBlockToOtherCell, which runs between passes of the fit, clears fragments.
    LrCellCursors cursors;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        uint16_t usage = lrgBlockUsage(block);
        // Blocks that already have a cell are passed over, so a later call with a wider mask picks
        // up just what the earlier calls left.
        if (lrtBlockFirmZeb(block) || lrtCellExists(lroCellBlock(block))) continue;
        // With exact the usage must equal the mask: N and F together selects blocks that use both,
        // not a plain N mux. Without it one common fragment is enough.
        if (exact ? usage != mask : !(usage & mask)) continue;
        uint16_t cell = lr0Cell, offered = 0;
        if ((usage == LR_A || usage == LR_F) && swapping) {
            uint16_t acceptable = lrAcceptableFrags(block);
            if (byInputs) cell = lrqCellForFragByInputsFrom(&cursors, block, acceptable, &offered);
            else if (lrtBlockExists(lrgBlockMergeBlock(block))) cell = lrqMergeBlockCell(block, acceptable, &offered);
            else cell = lrqCellForFragFrom(&cursors, block, acceptable, &offered, lr0Cell);
            // The block changes gate only when its own is not on offer. An A block offered both A
            // and F stays on A; offered F alone, it becomes an F block before it joins the cell.
            if (lrtCellExists(cell) && !(offered & usage)) lrChangeBlockUsage(block, offered & LR_A ? LR_A : LR_F);
        } else if (usage == LR_N && nFamily && swapping) {
            utAssertTrue(!lrtBlockExists(lrgBlockMergeBlock(block)));
            if (byInputs) cell = lrqCellForFragByInputsFrom(&cursors, block, LR_MUX_FRAGS, &offered);
            else cell = lrqCellForFragFrom(&cursors, block, LR_MUX_FRAGS, &offered, lr0Cell);
            // The cell has just its O mux free, so the block must move to O first; otherwise the
            // cell would record N a second time and leave O looking free.
            if (lrtCellExists(cell) && !(offered & LR_N)) lrMoveNzToOz(block);
        } else {
            utAssertTrue(!lrtBlockExists(lrgBlockMergeBlock(block)));
            cell = byInputs ? lrqCellForBlockByInputsFrom(&cursors, block)
                            : lrqCellForOtherFrom(&cursors, block, lr0Cell, ffTest);
        }
        // No cell had room, so one is made for the block's type. This pass never fails for lack of
        // cells; lrFitCells compares the count with the part afterwards.
        if (!lrtCellExists(cell)) cell = lrNewCell(lrgBlockType(block));
        lrPutBlockInCell(block, cell);
    }
}

// Counts the logic cells that this design has to find room for. Cells without blocks do not count,
// nor do those with a firm block under a user firm design, nor those in the blank zone whose gate
// the user fixed under a firm design.
uint16_t lrNumUsedLogicCells(void)
{
    bool userFirm = dbIsUserFirmZeb(), designFirm = dbIsDesignFirmZeb();
    uint16_t n = 0;
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell); cell = lrnCell_(cell)) {
        if (lrgCellType(cell) != DB_MCELL_LOGIC) continue;
        uint16_t dbCell = lrgCellDbCell(cell);
        if (designFirm && dbtCellExists(dbCell) && dbgCellBlankZone(dbCell) && dbtGateExists(dbfCellGate(dbCell)) &&
            dbgGateUserFixed(dbfCellGate(dbCell)))
            continue;
        if (!lrtBlockExists(lrfCellBlock(cell))) continue;
        bool firm = false;
        // The walk is skipped altogether without a user firm design. One firm block is enough to
        // leave the whole cell out of the count.
        for (uint32_t b = lrfCellBlock(cell); userFirm && lrtBlockExists(b); b = lrnCellBlock(b))
            if (lrtBlockFirmZeb(b)) firm = true;
        if (!firm) n++;
    }
    return n;
}

/* ----------------------------------------------------------- making room */

bool lrMoveBlockToOtherCell(uint32_t block)
{
    if (lrtBlockFirmZeb(block) || lrgBlockZebIBuffer(block)) return false;
    uint16_t old = lroCellBlock(block), usage = lrgBlockUsage(block), cell = lr0Cell, offered = 0;
    if (usage == LR_A || usage == LR_F) {
        // The old cell is passed as skip: an A block beside a free F gate would otherwise be
        // offered its own cell again, and that cell could not be emptied.
        cell = lrqCellForFrag(block, lrAcceptableFrags(block), &offered, old);
        if (lrtCellExists(cell) && !(offered & usage)) lrChangeBlockUsage(block, offered & LR_A ? LR_A : LR_F);
    } else if (usage == LR_N && lrtFamilyMovesNToO()) {
        cell = lrqCellForFrag(block, LR_MUX_FRAGS, &offered, old);
        if (lrtCellExists(cell) && !(offered & LR_N)) lrMoveNzToOz(block);
    } else {
        cell = lrqCellForOther(block, old, false);
    }
    // The search comes before the removal, so a failure leaves the block in its old cell with its
    // usage unchanged.
    if (!lrtCellExists(cell)) return false;
    if (lrtCellExists(old)) {
        lrRemoveCellBlock(old, block);
        // Uses the usage saved on entry. The block may have changed from A to F by now, while the
        // fragment to free in the old cell is still A.
        lrsCellUsage(old, (uint16_t)(lrgCellUsage(old) & ~usage));
    }
    lrPutBlockInCell(block, cell);
    return true;
}

// Removes up to excess logic cells whose usage equals the given one exactly, by moving their
// blocks into other cells, and returns what remains: 3 asked for and 2 removed gives 1. When one
// block finds no place the cell stays, but blocks already moved keep their new cells.
uint16_t lrEliminateCells(uint16_t excess, uint16_t usage)
{
    uint16_t removed = 0;
    uint16_t next = lr0Cell;
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell) && removed < excess; cell = next) {
        // Read before the cell may be destroyed.
        next = lrnCell_(cell);
        if (lrgCellType(cell) != DB_MCELL_LOGIC || lrgCellUsage(cell) != usage) continue;
        // Copied first because each move takes a block out of the very list that would be walked.
        std::vector<uint32_t> blocks;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) blocks.push_back(b);
        for (uint32_t b : blocks)
            if (!lrMoveBlockToOtherCell(b)) break;
        if (!lrtBlockExists(lrfCellBlock(cell))) {
            lrDestroyCell(cell);
            removed++;
        }
    }
    return (uint16_t)(excess - removed);
}

// Moves flip-flops into bidirectional cells without a pin until the used logic cells no longer
// exceed the available ones. Those that only an array clock holds back are counted in couldPull
// for the caller's messages; the count covers the blocks visited before the loop ended.
uint16_t lrPullFfsIntoNonBondedPads(uint16_t *couldPull)
{
    uint16_t pulled = 0;
    *couldPull = 0;
    int32_t excess = (int32_t)lrNumUsedLogicCells() - (int32_t)lrNumAvailLogicCells();
    uint32_t next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block) && excess != 0; block = next) {
        // Taken in advance, since a successful move does away with the flip-flop block.
        next = lrnBlock_(block);
        if (lrtBlockFirmZeb(block) || lrgBlockZebIBuffer(block) || lrtBlockFixed(block)) continue;
        if (!(lrgBlockUsage(block) & LR_Q)) continue;
        uint32_t dataNet = lr0Net, enableNet = lr0Net;
        uint8_t polarity = 0;
        int result = lrClassifyPadFf(block, &dataNet, &enableNet, false, &polarity);
        if (result == 0) {
            (*couldPull)++;
        } else if (result == 2) {
            if (lrDebugMask & 4u) lrWriteBlock(block);
            if (lrMoveFfToUnbondedPad(block, dataNet, enableNet, polarity)) {
                pulled++;
                // Counted afresh because a pull does not always save a cell: one that still holds
                // other blocks remains in use.
                excess = (int32_t)lrNumUsedLogicCells() - (int32_t)lrNumAvailLogicCells();
            }
        }
    }
    return pulled;
}

/* An A or F block without a cell that may become an N mux (the frozen and
   merge-block tests are the callers'). */
static bool lrtBlockToNMux(uint32_t block)
{
    uint16_t usage = lrgBlockUsage(block);
    return !lrtCellExists(lroCellBlock(block)) && !lrtBlockFirmZeb(block) && !lrgBlockZebIBuffer(block) &&
           (usage == LR_A || usage == LR_F) && lrtBlockCanBecomeNMux(block) && !lrtBlockF1OnClock(block) &&
           !lrtBlockA2OnClock(block);
}

void lrConvertAndsToNMuxes(bool goalIsSpeed)
{
    // Gates still waiting for a cell, to be set against the free gates of the existing logic
    // cells.
    int32_t unplaced = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        uint16_t usage = lrgBlockUsage(b);
        if (!lrtCellExists(lroCellBlock(b)) && !lrtBlockFirmZeb(b) && !lrgBlockZebIBuffer(b) &&
            (usage == LR_A || usage == LR_F))
            unplaced++;
    }
    int32_t noN = 0, noO = 0, noF = 0, noA = 0;
    for (uint16_t c = lrPT_.CellFirst; lrtCellExists(c); c = lrnCell_(c)) {
        if (lrgCellType(c) != DB_MCELL_LOGIC) continue;
        uint16_t usage = lrgCellUsage(c);
        if (!(usage & LR_N)) noN++;
        if (!(usage & LR_O)) noO++;
        if (!(usage & LR_F)) noF++;
        if (!(usage & LR_A)) noA++;
    }
    if (noF + noA > unplaced) return;
    int32_t r = unplaced - (noF + noA), target = r;
    // With too few free muxes for the overflow, the existing ones are filled and the rest is split
    // between muxes and gates of new cells. For 20 unplaced gates, 6 free gates and 4 free muxes,
    // r is 14 and target is 4 + 10 / 2 = 9, which leaves 5 more gates for new cells.
    if (noN + noO <= r) target = (noN + noO) + (r - (noN + noO)) / 2;
    if ((lrDebugMask & 0x20000u) && goalIsSpeed) lrMarkMergeBlocks();
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b) && target > 0; b = lrnBlock_(b)) {
        if (!lrtBlockToNMux(b) || lrtBlockDontTouchFrozen(b)) continue;
        // For speed, gates paired with a mux select are spared in this round, as converting them
        // would give up the place beside the mux they drive.
        if (goalIsSpeed && lrtBlockExists(lrgBlockMergeBlock(b))) continue;
        utAssertTrue(lrConvertAndToNMux(b));
        // The partner is cleared because lrAssignBlocksToCells asserts that an N block has none.
        lrsBlockMergeBlock(b, lr0Block);
        target--;
    }
    if (!goalIsSpeed) return;
    // The second round, for speed only, runs while the target is not met and also takes the paired
    // gates and the frozen ones that the first round left. A frozen gate converted here does not
    // lower the target.
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b) && target > 0; b = lrnBlock_(b)) {
        if (!lrtBlockToNMux(b)) continue;
        utAssertTrue(lrConvertAndToNMux(b));
        lrsBlockMergeBlock(b, lr0Block);
        if (!lrtBlockDontTouchFrozen(b)) target--;
    }
}

/* ---------------------------------------------------- selects of gates */

uint32_t lrqSelectLoadBlock(uint32_t block, uint32_t selType, uint32_t partnerType, bool cellTest)
{
    uint16_t usage = lrgBlockUsage(block);
    if (usage != LR_A && usage != LR_F) return lr0Block;
    uint32_t out = lrfBlockOutPort(block);
    if (!lrtPortExists(out) || !lrtNetExists(lroNetPort(out))) return lr0Block;
    uint16_t source = lrFragOfPortType(selType);
    // A gate with a clock input cannot change fragment, so it is refused when the select is fed by
    // the other gate.
    if (lrtBlockF1OnClock(block) && source != LR_F) return lr0Block;
    if (lrtBlockA2OnClock(block) && source != LR_A) return lr0Block;
    bool userFirm = dbIsUserFirmZeb();
    for (uint32_t p = lrfNetInPort(lroNetPort(out)); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t other = lroBlockInPort(p);
        if (lrgPortType(p) != selType || other == block) continue;
        if (userFirm && lrtBlockFirmZeb(other)) continue;
        if (lrgBlockZebIBuffer(other) || (lrgBlockUsage(other) & source)) continue;
        uint32_t partner = lrqPortBlockType(other, partnerType);
        // The partner pin must exist and be tied to GND. lrMergeSelectLoads destroys it together
        // with the select pin, so a live net there would be lost.
        if (!lrtPortExists(partner) || lroNetPort(partner) != lrGndNet) continue;
        if (!cellTest) return other;
        uint16_t cell = lroCellBlock(other);
        if (!lrtCellExists(cell) || (lrgCellUsage(cell) & source)) continue;
        // With cellTest the search also reserves: the fragment is marked used in the mux's cell at
        // once, so that a second gate is not paired with the same place. The caller must therefore
        // act on the result.
        lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) | source));
        return other;
    }
    return lr0Block;
}

void lrMarkMergeBlocks(void)
{
    // Old marks go first, because the loops below take an existing partner to mean that the block
    // is already paired.
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        if (!lrtBlockFirmZeb(b) && !lrgBlockZebIBuffer(b)) lrsBlockMergeBlock(b, lr0Block);
    static const uint32_t pairs[][2] = {{LR_PT_NS, LR_PT_NP}, {LR_PT_MS, LR_PT_MP}, {LR_PT_OS, LR_PT_OP}};
    // The pairs form the outer loop, so each block is tried on an N select before any is tried on
    // an M or O select.
    for (const auto &pair : pairs) {
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
            if (lrtBlockFirmZeb(b) || lrgBlockZebIBuffer(b) || lrtBlockExists(lrgBlockMergeBlock(b))) continue;
            uint32_t mux = lrqSelectLoadBlock(b, pair[0], pair[1], true);
            if (!lrtBlockExists(mux)) continue;
            lrsBlockMergeBlock(b, mux);
            // The type is kept with the partner because lrqMergeBlockCell derives from it the gate
            // the block must use.
            lrsBlockMergeType(b, pair[0]);
        }
    }
}

/* The A gate's ports become the F gate's and back. */
static void lrSwapGatePorts(uint32_t block)
{
    auto swap = [](uint32_t port) {
        uint32_t type = lrgPortType(port);
        // The input number is kept: A3 becomes F3 and back. This relies on the six types of each
        // gate being consecutive and in the same order.
        if (type >= LR_PT_A1 && type <= LR_PT_A6) lrsPortType(port, type - LR_PT_A1 + LR_PT_F1);
        else if (type >= LR_PT_F1 && type <= LR_PT_F6) lrsPortType(port, type - LR_PT_F1 + LR_PT_A1);
        else if (type == LR_PT_AZ) lrsPortType(port, LR_PT_FZ);
        else if (type == LR_PT_FZ) lrsPortType(port, LR_PT_AZ);
        else utExit("wrong port type");
    };
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) swap(p);
    // A port that is also an input was swapped by the loop above; a second swap would turn it
    // back.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (!lrtPortIsInput(p)) swap(p);
    lrsBlockUsage(block, lrgBlockUsage(block) == LR_A ? LR_F : LR_A);
}

// Joins a gate with the mux whose select it drives. The mux block takes over the gate's ports and
// fragment, the select and its grounded partner pin disappear, and the gate's block is destroyed.
void lrMergeSelectLoads(uint32_t selType, uint32_t partnerType)
{
    uint32_t next = lr0Block;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (lrtBlockFirmZeb(block) || lrgBlockZebIBuffer(block)) continue;
        uint32_t mux = lrqSelectLoadBlock(block, selType, partnerType, false);
        if (!lrtBlockExists(mux)) continue;
        // The select can be fed by one particular gate, so the block is brought to it first; its
        // ports and usage must be right before they pass to the mux.
        if (lrgBlockUsage(block) != lrFragOfPortType(selType)) lrSwapGatePorts(block);
        uint32_t out = lrfBlockOutPort(block), net = lroNetPort(out);
        uint32_t sPort = lrqPortBlockType(mux, selType);
        utAssertTrue(lroNetPort(sPort) == net);
        // The net and the gate's output port go only if the select was the sole load. With other
        // loads the output port moves to the mux block with the rest and keeps driving them.
        if (lrfNetInPort(net) == sPort && !lrtPortExists(lrnNetInPort(sPort))) {
            lrDestroyNet(net);
            lrDestroyPort(out);
        }
        lrDestroyPort(sPort);
        lrDestroyPort(lrqPortBlockType(mux, partnerType));
        lrMoveBlockPorts(block, mux);
        lrsBlockUsage(mux, (uint16_t)(lrgBlockUsage(mux) | lrgBlockUsage(block)));
        if (next == mux) next = lrnBlock_(mux);
        lrDestroyBlock(block);
    }
}

/* -------------------------------------------------------------- the fit */

/* Some chip-database net is of clock class 4 or 5 (a global-clock buffer
   was inserted). */
static bool lrtGclkBuffersInserted(void)
{
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n))
        if (dbgNetClock(n) == 4 || dbgNetClock(n) == 5) return true;
    return false;
}

bool lrFitCells(int16_t level, bool goalIsSpeed)
{
    (void)level;
    int32_t insertGclk = utIniGetInt("verifier", "InsertGClkBuffers", 0);
    int32_t packEffort = lrPackEffort();
    if ((lrDebugMask & 0x10000u) && goalIsSpeed) {
        lrMergeSelectLoads(LR_PT_NS, LR_PT_NP);
        lrMergeSelectLoads(LR_PT_MS, LR_PT_MP);
        lrMergeSelectLoads(LR_PT_OS, LR_PT_OP);
    }
    lrBuildNetEqus(1);
    // Placement runs from the most to the least constrained blocks: first those with registers, an
    // O mux or a pad, then N with F, then the other N muxes. Single gates come late because they
    // can fill either free gate of a cell.
    lrAssignBlocksToCells(LR_Q | LR_Q2 | LR_O | LR_PAD, false);
    lrAssignBlocksToCells(LR_N | LR_F, true);
    lrAssignBlocksToCells(LR_N, false);
    // Stands between the muxes and the gates: the free N and O muxes can be counted only once the
    // muxes are placed, and a gate that already has a cell is not converted.
    if (lrtFamilyMovesNToO() && !(lrDebugMask & 0x100u)) lrConvertAndsToNMuxes(goalIsSpeed);
    lrAssignBlocksToCells(LR_N | LR_A | LR_F, false);
    lrAssignBlocksToCells(LR_RAM, true);
    lrAssignBlocksToCells(LR_MULVANE, true);
    lrAssignBlocksToCells(LR_PLL, true);
    lrAssignBlocksToCells(LR_SPECIAL, true);
    lrBuildNetEqus(1);
    uint16_t couldPull = 0;
    int32_t avail = lrNumAvailLogicCells();
    if ((int32_t)lrNumUsedLogicCells() > avail && dbqOptBoolVal(DB_TOOL_LOGIC_OPTIMIZER, "UseNonBondedPads")) {
        uint16_t pulled = lrPullFfsIntoNonBondedPads(&couldPull);
        utStatus("Pulling %d FFs into nonbonded pads. %d more could be pulled (array clock).", pulled, couldPull);
    }
    lrUpdateUsages();
    int32_t used = lrNumUsedLogicCells();
    // Held at 0 when the design fits, since a negative difference would become a large unsigned
    // number.
    uint16_t excess = (uint16_t)(used >= avail ? used - avail : 0);
    // The cells with a single gate are tried before those with more to move. A cell that also
    // holds a register or an O mux matches none of these patterns and is left alone.
    static const uint16_t patterns[] = {LR_A, LR_F, LR_A | LR_F, LR_N, LR_N | LR_A, LR_N | LR_F, LR_N | LR_A | LR_F};
    /* the passes run again while one of them removed a cell: a partly emptied cell may then match */
    for (int32_t before = (int32_t)excess + 1; excess > 0 && excess < before;) {
        // The loop starts with before one above excess so that the first round runs, and ends
        // after a round that removed nothing: excess going 5, 3, 3 stops after the second round.
        before = excess;
        for (uint16_t pattern : patterns)
            if (excess > 0) excess = lrEliminateCells(excess, pattern);
    }
    used = lrNumUsedLogicCells();
    if (used <= avail) {
        lrRetryWithoutGclk = 0;
        // Integration waits until the design fits, as elimination moves single-fragment blocks and
        // could not take a joined block apart.
        if (packEffort != 0) lrIntegrateBlocks();
        return true;
    }
    // Reached when the array-clocked flip-flops alone would make up the shortage: with 52 cells
    // used of 50, two of them are enough for this message.
    if ((int32_t)couldPull >= used - avail) {
        lrRetryWithoutGclk = 0;
        utError("LR005: %d flip-flops could be pulled into unbonded I/O pad flip-flops, if the design were modified "
                "so that these %d flip-flops were clocked, enabled or asynchronous cleared  by a GCLK network "
                "(instead of an ACLK network).",
                couldPull, couldPull);
    }
    if ((insertGclk & 0xFF) == 2 && lrtGclkBuffersInserted()) {
        utWarning("Re-Trying Mapping, Without GCLK Buffer Insertion");
        // The flag together with the false result asks the caller for another run without inserted
        // clock buffers. The other exits set it back to 0, so a value from an earlier run does not
        // linger.
        lrRetryWithoutGclk = 1;
        return false;
    }
    lrRetryWithoutGclk = 0;
    // Under a firm design a count above the available cells is accepted as the result.
    if (dbIsDesignFirmZeb()) return true;
    utError("LR0006: Required number of logic cells: %d Available: %d", used, avail);
}

/* ---------------------------------------------------------- integration */

void lrIntegrateBlocks(void)
{
    if (lrPackEffort() == 2) utLogPrintf("Start packing with effort level 2\n");
    bool integrate = utIniGetInt(LR_INI_SECTION, "IntegrateBlock", 0) != 0;
    bool userFirm = dbIsUserFirmZeb();
    uint16_t next = lr0Cell;
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell); cell = next) {
        next = lrnCell_(cell);
        if (lrgCellType(cell) != DB_MCELL_LOGIC) continue;
        int count = 0;
        bool held = false;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) {
            count++;
            // One fixed block, or a firm one under a user firm design, keeps the whole cell as it
            // is, because integration destroys the original blocks.
            if (lrtBlockFixed(b) || (userFirm && lrtBlockFirmZeb(b))) held = true;
        }
        if (!held && count >= 2 && integrate) lrIntegrateCellBlocks(cell);
    }
}

void lrIntegrateCellBlocks(uint16_t cell)
{
    if (lrgCellType(cell) != DB_MCELL_LOGIC) return;
    uint32_t block = lrNewBlock(DB_MCELL_LOGIC, 0);
    std::vector<uint32_t> old;
    for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) old.push_back(b);
    for (uint32_t b : old) {
        // The links are copied when set, so if several blocks carry one, the last in the cell's
        // list prevails; usage, flags and don't-touch bits are combined instead.
        if (lrtBlockExists(lrgBlockFFOUTBlock(b))) lrsBlockFFOUTBlock(block, lrgBlockFFOUTBlock(b));
        if (lrtBlockExists(lrgBlockFFOEBlock(b))) lrsBlockFFOEBlock(block, lrgBlockFFOEBlock(b));
        if (dbtBlockExists(lrgBlockDbBlock(b))) lrsBlockDbBlock(block, lrgBlockDbBlock(b));
        lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) | lrgBlockUsage(b)));
        lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | lrgBlockFlags(b)));
        lrsBlockDontTouch(block, (uint16_t)(lrgBlockDontTouch(block) | lrgBlockDontTouch(b)));
        // Takes the head until the list is empty. Following the next link would not work, as the
        // port joins the new block's list on the way.
        while (lrtPortExists(lrfBlockInPort(b))) {
            uint32_t p = lrfBlockInPort(b);
            // A port that is both input and output sits in two lists. It leaves both and joins
            // both here, so the output loop below does not meet it again.
            bool alsoOut = lrtPortIsOutput(p);
            if (alsoOut) lrRemoveBlockOutPort(b, p);
            lrRemoveBlockInPort(b, p);
            lrInsertBlockInPort(block, p);
            if (alsoOut) lrInsertBlockOutPort(block, p);
        }
        while (lrtPortExists(lrfBlockOutPort(b))) {
            uint32_t p = lrfBlockOutPort(b);
            lrRemoveBlockOutPort(b, p);
            lrInsertBlockOutPort(block, p);
        }
    }
    // The old blocks go in a second loop, after their ports have moved to the new block.
    for (uint32_t b : old) {
        lrRemoveCellBlock(cell, b);
        lrDestroyBlock(b);
    }
    lrInsertCellBlock(cell, block);
    // The cell's usage may hold more than the blocks' own fragments, such as one reserved for a
    // merge partner; the joined block takes it whole so that the two agree.
    if (lrgBlockUsage(block) != lrgCellUsage(cell)) lrsBlockUsage(block, lrgCellUsage(cell));
}
