/*
** lrtimdrv.cpp -- logic trees of root nets and the net delay estimate
** (lrtimdrv.h).
*/
#include "lr/lrtimdrv.h"

#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

#include <cstdio>
#include <vector>

#include "db/dbnames.h"
#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/adslack.h"
#include "hooks/hooks.h"
#include "lr/lradnl.h"
#include "lr/lrfitchk.h"
#include "lr/lrname.h"
#include "lr/lrtech.h"
#include "lr/lrtree.h"

// Shares its bit with the reached mark of cover realisation and the visited mark of the loop walk
// in tree covering, so a value left by another pass means nothing here. Code that tests it first
// clears it on the nets it is about to visit.
#define LR_NET_VISITED 0x400u /* Net Flags: visited by the walk */
// The same bit is a scratch mark in tree covering, so lrResetTreeMarks clears it on a block's
// drivers before it tests it.
#define LR_BLOCK_RESET 8u     /* Block Flags: marks reset from this block */

float lrNetDelayOffset = 0.0f;
float lrNetDelayCoeff = 0.0f;

bool lrtNetConst(uint32_t net) { return net == lrGndNet || net == lrVccNet; }
bool lrtNetRoot(uint32_t net) { return (lrgNetRoot(net) & LR_ROOT_ANY) != LR_ROOT_NONE; }
static bool lrtNetVisited(uint32_t net) { return (lrgNetFlags(net) & LR_NET_VISITED) != 0; }
static void lrSetNetVisited(uint32_t net, bool on)
{
    uint16_t flags = lrgNetFlags(net);
    lrsNetFlags(net, (uint16_t)(on ? flags | LR_NET_VISITED : flags & ~LR_NET_VISITED));
}

uint32_t lrqNetDriverBlock(uint32_t net)
{
    uint32_t port = lrfNetOutPort(net);
    return lrtPortExists(port) ? lroBlockOutPort(port) : lr0Block;
}

void lrResetTreeMarks(uint32_t block)
{
    // First pass: the drivers of the inner nets lose their mark, so the second pass enters a
    // driver once even when it feeds several inputs of this block. As every level clears again,
    // the recursion ends only if each loop of nets contains a root.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetConst(net) || lrtNetRoot(net)) continue;
        uint32_t driver = lrqNetDriverBlock(net);
        if (lrtBlockExists(driver)) lrsBlockFlags(driver, (uint8_t)(lrgBlockFlags(driver) & ~LR_BLOCK_RESET));
    }
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetConst(net)) continue;
        if (lrtNetRoot(net)) {
            // A leaf is cleared but not entered, as its driver belongs to another tree.
            lrSetNetVisited(net, false);
            continue;
        }
        uint32_t driver = lrqNetDriverBlock(net);
        if (lrtBlockExists(driver) && !(lrgBlockFlags(driver) & LR_BLOCK_RESET)) {
            lrsBlockFlags(driver, (uint8_t)(lrgBlockFlags(driver) | LR_BLOCK_RESET));
            lrResetTreeMarks(driver);
        }
    }
}

/* Walk under the net: the inputs of its driver block, each not yet visited. */
static void lrWalkTreeNets(uint32_t net, lrWalkNetFunc func, int order, uint32_t mask)
{
    uint32_t block = lrqNetDriverBlock(net);
    if (!lrtBlockExists(block)) return;
    // Only inner nets are cleared at each level. A block reading one inner net on two inputs
    // therefore passes it once, while a second block reading it passes it again. Leaf marks are
    // left alone: lrResetTreeMarks cleared them before the walk, which is what limits a leaf to
    // one call. The callback must not change the visited mark.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t n = lroNetPort(p);
        if (lrtNetExists(n) && !lrtNetConst(n) && !lrtNetRoot(n)) lrSetNetVisited(n, false);
    }
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t n = lroNetPort(p);
        if (!lrtNetExists(n) || lrtNetConst(n) || lrtNetVisited(n)) continue;
        lrSetNetVisited(n, true);
        if (!lrtNetRoot(n)) {
            if (order == LR_WALK_PARENTS_FIRST && (mask & LR_WALK_INNER)) func(n);
            lrWalkTreeNets(n, func, order, mask);
            if (order == LR_WALK_CHILDREN_FIRST && (mask & LR_WALK_INNER)) func(n);
        } else if (mask & LR_WALK_LEAVES) {
            func(n);
        }
    }
}

void lrWalkRootNet(uint32_t rNet, lrWalkNetFunc func, int order, uint32_t mask)
{
    utAssertTrue(LR_ROOT_NONE != (LR_ROOT_ANY & lrgNetRoot(rNet)));
    uint32_t block = lrqNetDriverBlock(rNet);
    if (order == LR_WALK_PARENTS_FIRST && (mask & LR_WALK_ROOT)) func(rNet);
    if (mask & (LR_WALK_INNER | LR_WALK_LEAVES)) {
        // Leaves must be unmarked before the descent, or those marked by an earlier walk would be
        // skipped.
        if (lrtBlockExists(block)) lrResetTreeMarks(block);
        lrWalkTreeNets(rNet, func, order, mask);
    }
    if (order == LR_WALK_CHILDREN_FIRST && (mask & LR_WALK_ROOT)) func(rNet);
}

// The walk's callback takes only a net, so the flag reaches it through this variable.
static bool lrTreeFlatten; /* flag of the rebuild under way */
static void lrRebuildNetEqu(uint32_t net) { lrResetNetEqu(net, lrTreeFlatten); }

void lrRebuildTreeEqus(uint32_t rNet, bool flag)
{
    bool saved = lrTreeFlatten;
    lrTreeFlatten = flag;
    lrWalkRootNet(rNet, lrRebuildNetEqu, LR_WALK_CHILDREN_FIRST, LR_WALK_ROOT | LR_WALK_INNER | LR_WALK_LEAVES);
    lrTreeFlatten = saved;
}

void lrSetNetDelayCoefficients(void)
{
    float factor = dbgRootDelayFactor(dbRoot);
    // Half the sum of the rise and fall values is their mean: with factor 2 and coefficients 0.3
    // and 0.5 the offset is 0.8 before the option scales it. Until this function has run, offset
    // and coefficient are both 0 and so is every estimate.
    lrNetDelayOffset = factor * (dbgRootFanoutRiseCoeff(dbRoot) + dbgRootFanoutFallCoeff(dbRoot)) / 2.0f;
    lrNetDelayOffset = (float)(lrNetDelayOffset * dbqOptFloatVal(DB_TOOL_LOGIC_OPTIMIZER, "NetDelayCoeffScale"));
    lrNetDelayCoeff = factor * (dbgRootFanoutRiseSlope(dbRoot) + dbgRootFanoutFallSlope(dbRoot)) / 2.0f;
    lrNetDelayCoeff = (float)(lrNetDelayCoeff * dbqOptFloatVal(DB_TOOL_LOGIC_OPTIMIZER, "NetDelaySlopeScale"));
}

float lrEstimateNetDelay(uint32_t net)
{
    if (lrDebugMask & LR_DEBUG_NO_NET_DELAY) return 0.0f;
    uint16_t loads = 0;
    // Ports are counted, not blocks, so two inputs of one block are two loads. With coefficient
    // 0.1 and offset 0.8, three loads give 1.1.
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) loads++;
    return (float)loads * lrNetDelayCoeff + lrNetDelayOffset;
}


/* ------------------------------------------------- timing-driven re-covering */

#define lrTimdrvAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lrtimdrv", (uint16_t)__LINE__, text))

#define LR_NF_PHASE_SETTLED 0x20u /* Net Flags: phase settled after a re-cover */
// Holds the old phase while the inverted bit is cleared for the new covering; lrRestoreNetPhase
// combines the two.
#define LR_NF_SAVED_INVERTED 0x80u /* Net Flags: inversion saved before a re-cover */
#define LR_NF_INVERTED 0x08u       /* Net Flags: carried in negative phase */
// Stands for a net without matching timing data; lrSetBlockCriticality turns it into 0 like any
// other negative value.
#define LR_NO_CRITICALITY -100000.0f

static void lrSetNetFlagBits(uint32_t net, uint16_t bits, bool on)
{
    uint16_t flags = lrgNetFlags(net);
    lrsNetFlags(net, (uint16_t)(on ? flags | bits : flags & ~bits));
}

void lrUnmapTree(uint32_t block)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrtNetExists(lroNetPort(p))) lrSetNetVisited(lroNetPort(p), false);
    /* the next port is taken before the driver is split: splitting moves ports */
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) ports.push_back(p);
    for (uint32_t p : ports) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetVisited(net)) continue;
        // Marked before the descent, so a net on two inputs has its driver unmapped once.
        lrSetNetVisited(net, true);
        // A root ends the tree; the logic behind it stays mapped.
        if (lrtNetRoot(net)) continue;
        uint32_t driver = lrqNetDriverBlock(net);
        if (lrtBlockExists(driver) && lrgBlockType(driver) == DB_MCELL_LOGIC &&
            (lrgBlockDontTouch(driver) & LR_DT_TOUCH_MASK) == 0)
            lrUnmapTree(driver);
    }
    // The blocks will be covered again and raise lrNumCoveredBlocks again, so the total has to
    // grow too: one here for the block's own output, and one per new net from the split's count
    // mode. Otherwise the progress position, 5 + 75 * covered / coverable, could run past 80.
    lrNumCoverableNets++;
    // Keep mode marks the nets feeding both parts of a split as roots of kind LR_ROOT_SPLIT, which
    // lrRecoverCriticalTree then collects.
    lrSplitLogicBlock(block, true, true);
}

/* The largest arrival plus departure less the constraint over the net's
   driver timing objects, each met by its first match at the root. */
static float lrNetCriticality(uint32_t net, uint32_t rootAdPort)
{
    uint32_t driver = lrfNetOutPort(net);
    if (!lrtPortExists(driver) || !adtADPortExists(lrgPortAdPort(driver)) || !adtADPortExists(rootAdPort))
        return LR_NO_CRITICALITY;
    float value = LR_NO_CRITICALITY;
    for (uint32_t t1 = adfADPortTimeObj(lrgPortAdPort(driver)); adtTimeObjExists(t1); t1 = adnADPortTimeObj(t1)) {
        uint16_t clock = adgTimeObjRefClock(t1), p2p = adgTimeObjPinToPinConst(t1);
        for (uint32_t t2 = adfADPortTimeObj(rootAdPort); adtTimeObjExists(t2); t2 = adnADPortTimeObj(t2)) {
            float v;
            // The test against AD_NONE16 keeps two objects without a clock from matching each
            // other. With arrival 7, departure 5 and period 10 the value is 2, a constraint missed
            // by 2; with arrival 3 it is -2, which is later stored as 0.
            if (clock != AD_NONE16 && clock == adgTimeObjRefClock(t2))
                v = adgTimeObjArrival(t1) + adgTimeObjDeparture(t2) - dbgClockMaxPeriod(clock);
            else if (p2p != AD_NONE16 && p2p == adgTimeObjPinToPinConst(t2))
                v = adgTimeObjArrival(t1) + adgTimeObjDeparture(t2) - dbgPinToPinConstValue(p2p);
            else
                continue;
            if (v > value) value = v;
            break;
        }
    }
    return value;
}

static void lrSetBlockCriticality(uint32_t block, uint32_t rootAdPort)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetVisited(net)) continue;
        lrSetNetVisited(net, true);
        uint32_t driver = lrqNetDriverBlock(net);
        // Descends through inner nets only; a leaf root still gets its own value below.
        if (!lrtNetRoot(net) && lrtBlockExists(driver)) lrSetBlockCriticality(driver, rootAdPort);
        /* the cover costs read the value as the arrival of a leaf root, and
           a time cost below 0 is refused there: a net that is not critical
           arrives at 0 */
        float criticality = lrNetCriticality(net, rootAdPort);
        lrsNetEquivArr(net, criticality < 0.0f ? 0.0f : criticality);
    }
}

void lrSetTreeCriticality(uint32_t rNet)
{
    uint32_t block = lrqNetDriverBlock(rNet);
    if (!lrtBlockExists(block)) return;
    uint32_t rootAdPort = lrgPortAdPort(lrfNetOutPort(rNet));
    // The whole net list is cleared because lrSetBlockCriticality, unlike the tree walk, clears
    // nothing on its way down. Each net is then valued once.
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrSetNetVisited(net, false);
    lrSetBlockCriticality(block, rootAdPort);
}

static void lrSaveNetPhase(uint32_t net)
{
    // The old phase must be copied before the next line clears it.
    lrSetNetFlagBits(net, LR_NF_SAVED_INVERTED, lrtNetInverted(net));
    lrSetNetFlagBits(net, LR_NF_INVERTED | LR_NF_PHASE_SETTLED, false);
}

static void lrRestoreNetPhase(uint32_t net)
{
    uint16_t flags = lrgNetFlags(net);
    // A net can be passed by more than one walk, as a leaf of one tree and the root of another.
    // Combining twice would undo the result: saved 1 and new 0 give 1, and a second pass would
    // make that 1 with 1, which is 0.
    if (flags & LR_NF_PHASE_SETTLED) return;
    // Exclusive or: the new phase counts relative to the saved one, so negative on top of negative
    // ends positive.
    bool inverted = ((flags & LR_NF_INVERTED) != 0) != ((flags & LR_NF_SAVED_INVERTED) != 0);
    lrSetNetFlagBits(net, LR_NF_INVERTED, inverted);
    lrSetNetFlagBits(net, LR_NF_PHASE_SETTLED, true);
}

/* The nets whose Root is the kind, in list order (realising changes the list). */
static std::vector<uint32_t> lrNetsOfRootKind(uint32_t kind)
{
    std::vector<uint32_t> nets;
    // Root is compared as a whole value, so nets already turned into kind 1 are left out.
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrgNetRoot(net) == kind) nets.push_back(net);
    return nets;
}

void lrCoverTreeForTiming(uint32_t rNet, bool area)
{
    if (!area) {
        // Delays go in before the analysis runs, and the analysis before criticality is read from
        // its arrivals and departures. Covering for size compares no time costs, so it skips all
        // three.
        lrSetAdNetDelays(false);
        adTimingDrivenCalc();
        lrSetTreeCriticality(rNet);
    }
    lrWalkRootNet(rNet, lrSaveNetPhase, LR_WALK_PARENTS_FIRST, LR_WALK_ROOT | LR_WALK_INNER | LR_WALK_LEAVES);
    lrRebuildTreeEqus(rNet, true);
    // Without recursion the roots feeding this tree keep their covers, and lrCoverRootTree forces
    // the root's phase without choosing between its two covers.
    lrCoverRootTree(lrqNetDriverBlock(rNet), area, false);
    // Covering can itself make roots, for instance where inverter pairs are put on several inputs
    // reading one net. Those without a net in the timing mirror get one here.
    for (uint32_t net : lrNetsOfRootKind(LR_ROOT_COVERED))
        if (lrgNetAdNet(net) == 0xFFFFFFFFu) lrBuildAdNet(net);
    lrTimdrvAssert(lrtNetPhaseForced(rNet), "lrtNetPhaseForced(net)");
    // The tree's timing records go first, because realising the cover destroys the blocks it
    // replaces.
    lrDropAdTree(rNet);
    lrRealizeCover(lrqNetCover(rNet));
    lrWalkRootNet(rNet, lrRestoreNetPhase, LR_WALK_PARENTS_FIRST, LR_WALK_ROOT | LR_WALK_INNER | LR_WALK_LEAVES);
    lrRebuildTreeEqus(rNet, true);
    lrBuildAdTree(rNet);
    for (uint32_t net : lrNetsOfRootKind(LR_ROOT_COVERED)) {
        // The list was taken before the loop, and realising an earlier root may have removed this
        // net or changed its kind.
        if (!lrtNetExists(net) || lrgNetRoot(net) != LR_ROOT_COVERED) continue;
        // As an ordinary root it is not collected again by the next re-cover.
        lrsNetRoot(net, 1);
        lrDropAdTree(net);
        lrRealizeCover(lrqNetCover(net));
        lrWalkRootNet(net, lrRestoreNetPhase, LR_WALK_PARENTS_FIRST, LR_WALK_ROOT | LR_WALK_INNER | LR_WALK_LEAVES);
        lrRebuildTreeEqus(net, true);
        lrBuildAdTree(net);
    }
    if (!area) lrAdnlNop();
}

uint32_t lrRecoverCriticalTree(uint32_t rNet, bool area)
{
    lrTimdrvAssert((LR_ROOT_ANY & lrgNetRoot(rNet)) && lrtNetCanTechMap(rNet),
                   "(LR_ROOT_ANY & lrgNetRoot(critRootNet)) && lrtNetCanTechMap(critRootNet)");
    if (lrDebugMask & LR_DEBUG_TIMING_DRIVEN)
        utLogDebug("re-covering tree rooted at %s for %s", lrGetNetName(rNet), area ? "area" : "speed");
    lrFreeAdTree(rNet);
    // Splitting leaves new roots where it cut the tree; they need timing nets and trees of their
    // own before the covering times the network.
    lrUnmapTree(lrqNetDriverBlock(rNet));
    std::vector<uint32_t> split = lrNetsOfRootKind(LR_ROOT_SPLIT);
    for (uint32_t net : split)
        if (lrgNetAdNet(net) == 0xFFFFFFFFu) lrBuildAdNet(net);
    lrBuildAdTree(rNet);
    for (uint32_t net : split) lrBuildAdTree(net);
    lrCoverTreeForTiming(rNet, area);
    // Turned into ordinary roots, so the next re-cover finds only the nets of its own splits.
    for (uint32_t net : lrNetsOfRootKind(LR_ROOT_SPLIT)) lrsNetRoot(net, 1);
    return rNet;
}

int lrTimingDrivenStep(void)
{
    lrCritSlack crit;
    uint32_t net = lrFindCriticalRootNet(&crit);
    if (!lrtNetExists(net)) return LR_TD_NO_CANDIDATE;
    if (lrDebugMask & LR_DEBUG_TIMING_DRIVEN)
        utLogDebug("Worst slack on net %lu(%s) is %s %e", (unsigned long)net, lrGetNetName(net),
                   crit.flag ? "*" : "", (double)crit.slack);
    // A slack of exactly 0 counts as met, but a set flag keeps the loop going whatever the slack.
    if (crit.flag == 0 && crit.slack >= 0.0f) return LR_TD_SATISFIED;
    lrRecoverCriticalTree(net, false);
    if (lrFitCheck()) return LR_TD_RECOVERED;
    // The faster cover did not fit, so the same tree is covered for size. The fit is not checked
    // again, and the result ends the loop.
    lrRecoverCriticalTree(net, true);
    return LR_TD_CANNOT_FIT;
}

bool lrTimingDrivenMapping(void)
{
    uint16_t loopCnt = (uint16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "LoopCnt");
    uint16_t debug = (uint16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Debug");
    lrSetNetDelayCoefficients();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        lrSetNetFlagBits(net, LR_NF_CRITICAL_CHOSEN, false);
    adInit((debug & LR_TD_AD_DEBUG) ? 1 : 0, false);
    /* every change the mirror makes goes through the module's constructors
       and destroys or is noted (the net delays) */
    adTrackChanges(true);
    lrBuildAdNetlist();
    bool result = false;
    // The loop is a closure so that UT_PROTECT can run it and report whether it finished; result
    // is captured by reference and outlives it.
    auto passes = [&] {
        uint16_t counter = 0, reported = 0, step = 10;
        for (;;) {
            // With a limit of 0 only the outcome of a step ends the loop.
            if (loopCnt != 0 && counter >= loopCnt) break;
            counter++;
            // With a limit of 4 the bar moves to 82, 85, 87 and 90.
            if (loopCnt != 0)
                hkSetProgressPos(80u + counter * 10u / loopCnt);
            else if (counter - reported > 15) {
                reported = counter;
                step = (uint16_t)(step / 2);
                hkSetProgressPos(80u + step);
            }
            // LR_TD_RECOVERED matches none of the tests below and leads to another pass.
            int r = lrTimingDrivenStep();
            if (r == LR_TD_NO_CANDIDATE) {
                utStatus("No more logic to reoptimize.");
                break;
            }
            if (r == LR_TD_SATISFIED) {
                utStatus("Timing driven tech-mapper: all constraints satisfied");
                result = true;
                break;
            }
            if (r == LR_TD_CANNOT_FIT) {
                utStatus("Timing driven tech-mapper: cannot fit");
                break;
            }
        }
    };
    bool finished = UT_PROTECT(passes);
    if (!finished) {
        // The mirror and the analysis are released here as on the normal path, since the jump
        // below does not return to the code after it.
        lrFreeAdNetlist();
        adClose();
        utAbortFlag = 1;
        utLongjmp();
    }
    lrFreeAdNetlist();
    adClose();
    return result;
}
