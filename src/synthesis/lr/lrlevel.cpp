/*
** lrlevel.cpp -- logic level minimization (lrlevel.h).
*/
#include "lr/lrlevel.h"

#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbntwk.h"
#include "lr/lrcollapse.h"
#include "lr/lrcover.h"
#include "lr/lrintmap.h"
#include "lr/lrstore.h"

// Shortens the longest logic paths by repeated passes: fanins of the blocks of a deep
// primary-output level are marked, the marked blocks collapsed, and the network levelled again.
// lrMinimizeLogicLevels runs the passes in stages chosen by effort and ini settings, and lrRunPass
// carries out each one. The mark sets, the clock map and LrPoLevelArray are shared module state.
// Each pass rebuilds the array, so depths and indices read before it are stale afterwards. The
// clock map must be built before the clock passes and freed after them, and lrSaveNetMarks is
// paired with lrRestoreNetMarks.
uint32_t lrOptEffort = 0;
uint32_t lrKeepRoot = 0;
uint16_t lrMarkedBlocks = lr0Htbl;
uint16_t lrPresentBlocks = lr0Htbl;
uint16_t lrClockMap = lr0Htbl;
uint16_t lrSavedNetMarks = lr0Htbl;

#define LR_INI_SECTION "logic optimizer" /* the optimizer's settings */
#define LR_MAP_NONE 0xFFFFFFFFu          /* a key not in a map */
#define LR_CLOCK_TARGET_MAX 5            /* the deepest target of a clock */

namespace {

int32_t lrIniInt(const char *key, int32_t defaultValue) { return utIniGetInt(LR_INI_SECTION, key, defaultValue); }

/* The level target: MaxLogicLevel, 1 at effort 9 or more. */
int32_t lrqLevelTarget(void) { return lrOptEffort >= 9 ? 1 : lrIniInt("MaxLogicLevel", 6); }

int32_t lrqArrayDepth(uint32_t i) { return lrgPoLevelDepth(LrPoLevelArray[i]); }

// Walks every block of the store, not those of one network, so the logged total does not depend on
// the network passed to lrLogLevels.
uint32_t lrCountAllBlocks(void)
{
    uint32_t n = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) n++;
    return n;
}

void lrLogArray(void)
{
    for (uint32_t i = 0; i < LrPoLevelArrayCount; i++)
        utLogPrintf("Level: %d, numNodes: %d\n", (int)lrqArrayDepth(i), (int)lrgPoLevelNumBlk(LrPoLevelArray[i]));
}

void lrLogLevels(uint32_t network, const char *title, int32_t message)
{
    if (message < 1) return;
    utLogPrintf("%s", title);
    utLogPrintf("\tMaximum Level of Design is: %d\n", (int)lrgBNetworkNumLevel(network));
    if (message >= 2) utLogPrintf("\tTotal number of nodes: %d\n", (int)lrCountAllBlocks());
}

// The old handles are overwritten, so lrFreePassSets has to run between two calls.
void lrNewPassSets(void)
{
    lrMarkedBlocks = lrNewIntMap();
    lrPresentBlocks = lrNewIntMap();
}

void lrFreePassSets(void)
{
    lrFreeIntMap(lrPresentBlocks);
    lrPresentBlocks = lr0Htbl;
    lrFreeIntMap(lrMarkedBlocks);
    lrMarkedBlocks = lr0Htbl;
}

bool lrtInMap(uint16_t map, uint32_t key) { return lrIntMapFind(map, key) != LR_MAP_NONE; }

// True for two or more output ports; the walk stops at the second.
bool lrtHasTwoOutPorts(uint32_t block)
{
    uint32_t first = lrfBlockOutPort(block);
    return lrtPortExists(first) && lrtPortExists(lrnBlockOutPort(first));
}

/* Whether the fanin can be collapsed on a path into a block at the level. */
bool lrtFaninQualifies(uint32_t f, int32_t level, bool allPaths)
{
    // Keeps to critical paths: at level 8 a fanin of level 7 passes and one of level 6 does not,
    // since a shorter branch does not set the depth.
    if (!allPaths && lrgBlockLevel(f) < level - 1) return false;
    if (lrgBlockLevel(f) == 0 || lrgBlockNumFanin(f) == 0 || lrtHasTwoOutPorts(f)) return false;
    if (lrgBlockFeatures(f) & LR_BF_PI) return false;
    uint32_t port = lrfBlockOutPort(f);
    uint32_t net = lrtPortExists(port) ? lroNetOutPort(port) : lr0Net;
    // Only the first output's net is looked at, which is enough because blocks with a second
    // output were turned away above. A block without an output port ends here too, through lr0Net.
    if (!lrtNetExists(net) || !lrtEquExists(lrfNetEqu(net))) return false;
    return lrgBlockDontTouch(f) == 0;
}

// Enters the block in the caller's wave set as well as the two pass sets; the wave set drives the
// walk, the pass sets outlive it.
void lrMarkBlock(uint16_t set, uint32_t block)
{
    lrIntMapSet(set, block, block);
    lrIntMapSet(lrMarkedBlocks, block, block);
    lrIntMapSet(lrPresentBlocks, block, block);
}

// Works breadth first. The first wave holds the qualifying fanins of the block itself, and each
// later wave the fanins of the one before, until a wave adds nothing. The starting block is not
// marked here.
uint32_t lrMarkFanins(uint32_t block, int32_t depth, bool allPaths)
{
    uint32_t marked = 0, counted = 0;
    uint16_t s = lrNewIntMap();
    for (uint32_t r = lrfBlockBFanin(block); lrtBFaninExists(r); r = lrnBlockBFanin(r)) {
        uint32_t f = lrgBFaninBlk(r);
        // A fanin marked earlier in the pass is not followed again from here, because its own
        // fanins were already walked when it was first marked.
        if (!lrtFaninQualifies(f, depth, allPaths) || lrtInMap(s, f) || lrtInMap(lrMarkedBlocks, f)) continue;
        lrMarkBlock(s, f);
        counted++;
    }
    marked += counted;
    while (counted != 0) {
        counted = 0;
        uint16_t s2 = lrNewIntMap();
        for (uint32_t g = lrfHtblGentry(s); lrtGentryExists(g); g = lrnHtblGentry(g)) {
            uint32_t e = lrfGentryEntry(g);
            if (!lrtEntryExists(e)) continue;
            uint32_t f = lrgEntryData(e);
            for (uint32_t r = lrfBlockBFanin(f); lrtBFaninExists(r); r = lrnBlockBFanin(r)) {
                uint32_t h = lrgBFaninBlk(r);
                // The level of the block being expanded replaces the starting depth, so the
                // critical test moves down one level with each wave. Only the new wave is checked
                // for duplicates, so a block reached again in a later wave is expanded and counted
                // again.
                if (!lrtFaninQualifies(h, lrgBlockLevel(f), allPaths) || lrtInMap(s2, h)) continue;
                lrMarkBlock(s2, h);
                counted++;
            }
        }
        lrFreeIntMap(s);
        s = s2;
        marked += counted;
    }
    lrFreeIntMap(s);
    return marked;
}

/* The blocks of array element i marked, when it is deeper than the target. */
void lrMarkElement(uint32_t i, int32_t target, bool allPaths)
{
    // The range check lets callers pass index 0 on an empty array.
    if (i >= LrPoLevelArrayCount || lrqArrayDepth(i) <= target) return;
    int32_t depth = lrqArrayDepth(i);
    for (uint32_t b = lrfPoLevelBlock(LrPoLevelArray[i]); lrtBlockExists(b); b = lrnPoLevelBlock(b))
        lrMarkFanins(b, depth, allPaths);
}

/* One pass: mark, collapse, relevel; the number of collapses. */
template <typename Mark> uint32_t lrRunPass(uint32_t network, Mark mark)
{
    // The sets must exist before mark runs and last through the collapse. Relevelling comes after
    // the collapse because merged blocks change the depths the caller tests next.
    lrNewPassSets();
    mark();
    uint32_t n = lrCollapseMarkedBlocks(network);
    lrRelevelBNetwork(network);
    lrFreePassSets();
    return n;
}

/* The passes over each primary-output level deeper than the target. */
uint32_t lrPerLevelPasses(uint32_t network, int32_t target, bool allPaths)
{
    uint32_t total = 0;
    // Stopping at the first element within the target relies on the array being sorted deepest
    // first.
    for (uint32_t i = 0; i < LrPoLevelArrayCount && lrqArrayDepth(i) > target;) {
        int32_t before = lrqArrayDepth(i);
        uint32_t n = lrRunPass(network, [&] { lrMarkElement(i, target, allPaths); });
        total += n;
        // Stays on the same index while passes still gain there. With target 6 and depth 9, a pass
        // that leaves 8 is followed by another at i; one that collapses nothing or leaves 9 moves
        // on.
        if (n != 0 && i < LrPoLevelArrayCount && lrqArrayDepth(i) < before) continue;
        i++;
    }
    return total;
}

/* The clock map entry of the block's first output net, none without. */
uint32_t lrqBlockClock(uint32_t block)
{
    uint32_t port = lrfBlockOutPort(block);
    if (!lrtPortExists(port)) return LR_MAP_NONE;
    uint32_t net = lroNetOutPort(port);
    if (!lrtNetExists(net) || !dbtNetExists(lrgNetDbNet(net))) return LR_MAP_NONE;
    // The map is keyed by chip-database net, so the optimizer net is translated first.
    uint32_t e = lrIntMapFind(lrClockMap, lrgNetDbNet(net));
    return e == LR_MAP_NONE ? LR_MAP_NONE : lrgEntryData(e);
}

} // namespace

/* ------------------------------------------------------------ marking */

uint32_t lrMarkCriticalFanins(uint32_t network, uint32_t block, int32_t depth)
{
    (void)network;
    return lrMarkFanins(block, depth, false);
}

uint32_t lrMarkAllFanins(uint32_t network, uint32_t block, int32_t depth)
{
    (void)network;
    return lrMarkFanins(block, depth, true);
}

void lrMarkDeepestLevel(int32_t target) { lrMarkElement(0, target, false); }

void lrMarkPoLevel(uint32_t i, int32_t target) { lrMarkElement(i, target, false); }

void lrMarkPoLevelAllPaths(uint32_t i, int32_t target) { lrMarkElement(i, target, true); }

void lrMarkClockLevel(uint32_t network, uint16_t clock, int32_t target)
{
    // Goes from the deepest level down and stops after the first one that holds a register of this
    // clock, even if none of its fanins could be marked.
    for (uint32_t i = 0; i < LrPoLevelArrayCount && lrqArrayDepth(i) > target; i++) {
        int32_t depth = lrqArrayDepth(i);
        uint32_t counted = 0;
        for (uint32_t b = lrfPoLevelBlock(LrPoLevelArray[i]); lrtBlockExists(b); b = lrnPoLevelBlock(b)) {
            // LR_MAP_NONE cannot equal a 16-bit clock, so registers outside the map are passed
            // over.
            if (!(lrgBlockFeatures(b) & LR_BF_FF) || lrqBlockClock(b) != clock) continue;
            counted++;
            lrMarkCriticalFanins(network, b, depth);
        }
        if (counted != 0) return;
    }
}

/* ------------------------------------------------------------ relevel */

void lrRelevelBNetwork(uint32_t network)
{
    lrFreeBNetworkLevels(network);
    // The array refers to the primary-output level records, so it is released before they are.
    lrFreePoLevelArray();
    lrFreePoLevels();
    // Old levels are reset to -1 before levelling; primary inputs and outputs keep theirs.
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
        if (!(lrgBlockFeatures(b) & (LR_BF_PI | LR_BF_PO))) lrsBlockLevel(b, -1);
    lrLevelizeBNetworkAll(network);
    lrSaveBlockLevels(network);
    lrGroupBNetworkLevels(network);
    lrBuildPoLevels(network);
    lrInitPoLevelArray();
    sortPoLevelArray();
    lrsBNetworkNumLevel(network, lrqPoLevelArrayDepth());
}

/* ------------------------------------------------------------ clocks */

void lrBuildClockMap(void)
{
    lrClockMap = lrNewIntMap();
    for (uint16_t c = dbMainBlock.ClockFirst; dbtClockExists(c); c = dbnClock_(c)) {
        // Registers of a clock without a base clock stay out of the map, and lrqBlockClock finds
        // none for them.
        if (!dbtBaseClkExists(dboBaseClkClock(c))) continue;
        for (uint16_t ff = dbfClockDrivenFF(c); dbtDrivenFFExists(ff); ff = dbnClockDrivenFF(ff))
            lrIntMapSet(lrClockMap, dbgDrivenFFOutput(ff), c);
    }
}

void lrFreeClockMap(void)
{
    lrFreeIntMap(lrClockMap);
    lrClockMap = lr0Htbl;
}

int32_t lrqClockLevelTarget(uint16_t clock)
{
    uint16_t base = dboBaseClkClock(clock);
    // Tested before the effort, so a clock without a period is skipped even at effort 9.
    if (!dbtBaseClkExists(base) || dbgBaseClkPeriod(base) == 0.0f) return -1;
    // The fraction is dropped before halving: a period of 9.8 gives 9 and then 4, while 25 gives
    // 12 and is capped at 5.
    int32_t target = (int32_t)dbgBaseClkPeriod(base) / 2;
    if (target > LR_CLOCK_TARGET_MAX) target = LR_CLOCK_TARGET_MAX;
    return lrOptEffort >= 9 ? 1 : target;
}

uint32_t lrMinimizeClockDataPaths(uint32_t network)
{
    int32_t t0 = lrqLevelTarget();
    // The pass budget comes from the general level target, not the clock's, and is shared by all
    // clocks: 9 levels with target 6 allow 3 passes.
    int32_t limit = lrgBNetworkNumLevel(network) - t0;
    int32_t passes = 0;
    uint32_t result = 0;
    bool message = lrIniInt("OptClkDataPath", 0) >= 1 && lrIniInt("OptLevelMessage", 0) >= 1;
    for (uint16_t c = dbMainBlock.ClockFirst; dbtClockExists(c); c = dbnClock_(c)) {
        int32_t target = lrqClockLevelTarget(c);
        if (target < 0) continue;
        if (message) {
            uint32_t net = dboNetClock(c);
            const char *name = dbtNetExists(net) && dbgNetNameSym(net) != db0Sym ? dbSymText(dbgNetNameSym(net)) : "";
            utLogPrintf("\tMinimize data path: Clock(Ref#: %d), net_name: %s\n", (int)c, name);
        }
        while (lrgBNetworkNumLevel(network) > target && LrPoLevelArrayCount != 0) {
            int32_t before = lrqArrayDepth(0);
            uint32_t n = lrRunPass(network, [&] { lrMarkClockLevel(network, c, target); });
            result += n;
            if (n == 0) break;
            // Ends this clock's loop only. The count is not reset, so once the budget is used up
            // each later clock gets at most one pass.
            if (++passes >= limit) break;
            if (LrPoLevelArrayCount == 0 || lrqArrayDepth(0) >= before) break;
        }
    }
    return result;
}

/* ------------------------------------------------------------ the minimization */

void lrMinimizeLogicLevels(uint32_t network)
{
    int32_t keep = lrIniInt("OptConstraint", 0);
    // A nonzero OptConstraint wins; KeepRoot is read only when it is 0.
    lrKeepRoot = (uint32_t)(keep != 0 ? keep : lrIniInt("KeepRoot", 0));
    lrMinLevelMode = 1;
    lrEquUnchangedOverride = 1;
    int32_t target = lrqLevelTarget();
    // Taken before the optional clock pass, so levels gained there do not lower the limit of the
    // deepest-level loop.
    int32_t limit = lrgBNetworkNumLevel(network) - target;
    int32_t message = lrIniInt("OptLevelMessage", 0);

    lrLogLevels(network, "\nBefore logic level minimization\n", message);
    if (message >= 4) lrLogArray();

    uint32_t total = 0;
    if (lrIniInt("PreOptClkDataPath", 0) == 1) {
        lrBuildClockMap();
        total = lrMinimizeClockDataPaths(network);
        lrFreeClockMap();
        if (lrIniInt("OptClockedDataPathOnly", 0) == 1) {
            // This early return has to clear the mode itself, as the end of the function is not
            // reached.
            lrMinLevelMode = 0;
            lrLogLevels(network, "\nAfter logic level minimization\n", message);
            if (message >= 4) lrLogArray();
            return;
        }
    }

    for (int32_t passes = 0; lrgBNetworkNumLevel(network) > target && LrPoLevelArrayCount != 0;) {
        int32_t before = lrqArrayDepth(0);
        uint32_t n = lrRunPass(network, [&] { lrMarkDeepestLevel(target); });
        total += n;
        if (n == 0) break;
        if (++passes >= limit) break;
        // Collapses that leave the deepest level where it was end the loop; the per-level passes
        // may still go on from there.
        if (LrPoLevelArrayCount == 0 || lrqArrayDepth(0) >= before) break;
    }
    if (lrOptEffort >= 2) total += lrPerLevelPasses(network, target, false);
    if (lrIniInt("OptClkDataPath", 0) != 0 || lrOptEffort >= 9) {
        lrBuildClockMap();
        total += lrMinimizeClockDataPaths(network);
        lrFreeClockMap();
    }
    // Comes last because it also marks fanins off the critical path, which the earlier stages
    // leave alone.
    if (lrOptEffort >= 6) total += lrPerLevelPasses(network, target, true);
    lrMinLevelMode = 0;

    lrLogLevels(network, "\nAfter logic level minimization\n", message);
    if (message >= 3) utLogPrintf("\tTotal number of collapsing: %d\n", (int)total);
    if (message >= 4) lrLogArray();
    if (lrIniInt("ADTMessage", 0) >= 1)
        utLogPrintf("\tADT_Message: Maximum Level of Design is: %d\n", (int)lrgBNetworkNumLevel(network));
}

/* ------------------------------------------------------------ inversion marks */

void lrSaveNetMarks(void)
{
    // A second save before the restore would replace this map and lose the first set of marks.
    lrSavedNetMarks = lrNewIntMap();
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        if (!(lrgNetFlags(n) & 0x08)) continue;
        lrIntMapSet(lrSavedNetMarks, n, n);
        lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) & ~0x08u));
    }
}

void lrRestoreNetMarks(void)
{
    // Makes a restore without a save, or a repeated one, do nothing.
    if (lrSavedNetMarks == lr0Htbl) return;
    for (uint32_t g = lrfHtblGentry(lrSavedNetMarks); lrtGentryExists(g); g = lrnHtblGentry(g)) {
        uint32_t e = lrfGentryEntry(g);
        if (!lrtEntryExists(e)) continue;
        uint32_t n = lrgEntryData(e);
        lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) | 0x08u));
    }
    lrFreeIntMap(lrSavedNetMarks);
    lrSavedNetMarks = lr0Htbl;
}
