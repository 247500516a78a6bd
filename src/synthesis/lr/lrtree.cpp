/*
** lrtree.cpp -- tree covering and cluster covering (lrtree.h).
*/
#include "lr/lrtree.h"

#include <vector>

#include "db/dbnames.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrconv.h"
#include "lr/lrcover.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrsearch.h"
#include "lr/lrsel.h"
#include "lr/lrstore.h"
#include "lr/lrtimdrv.h"

/* The module's checks report under its own name. */
#define lrTreeAssert(cond) ((cond) ? (void)0 : utAssert("lr\\lrtree", (uint16_t)__LINE__, #cond))

static constexpr uint32_t MCLOGIC = DB_MCELL_LOGIC;

/* Net Flags. */
#define LR_NET_COVERABLE 0x02u /* driven by one block that may change */
#define LR_NET_INVERTED 0x08u  /* carried in negative phase */
#define LR_NET_ON_PATH 0x40u   /* on the path of the loop walk; second inverter of a pair */
#define LR_NET_FORCED 0x100u   /* phase may no longer change */
#define LR_NET_VISITED 0x400u  /* entered by the loop walk; handled by the split */

/* Block Flags. */
#define LR_BLOCK_COVERED 0x01u /* covers final for this pass */
#define LR_BLOCK_MARK 0x08u    /* rejected from the cluster; load already counted */

/* Literals of a select term on phase-fixed nets beyond which the term
   decides a root's phase. */
#define LR_PHASE_VOTE 3

uint32_t lrNumCoverableNets = 0;
uint32_t lrNumCoveredBlocks = 0;

/* ------------------------------------------------------------ small helpers */

static void lrSetNetFlags(uint32_t net, uint16_t bits) { lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | bits)); }
static void lrClearNetFlags(uint32_t net, uint16_t bits) { lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~bits)); }
static bool lrtBlockCovered(uint32_t block) { return (lrgBlockFlags(block) & LR_BLOCK_COVERED) != 0; }
static bool lrtBlockMarked(uint32_t block) { return (lrgBlockFlags(block) & LR_BLOCK_MARK) != 0; }
static void lrSetBlockFlags(uint32_t block, uint8_t bits) { lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | bits)); }
static void lrClearBlockFlags(uint32_t block, uint8_t bits)
{
    lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) & ~bits));
}

/* The net of the block's first output port, or none. */
static uint32_t lrqBlockOutNet(uint32_t block)
{
    uint32_t port = lrfBlockOutPort(block);
    return lrtPortExists(port) ? lroNetPort(port) : lr0Net;
}

/* The equation of the block's first output net, or none. */
static uint32_t lrqBlockOutEqu(uint32_t block)
{
    uint32_t net = lrqBlockOutNet(block);
    return lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
}

/* The net of a literal's symbol, or none (a symbol without a net). */
static uint32_t lrqLitNet(uint32_t lit)
{
    uint32_t sym = lroSymLit(lit);
    return lrtSymExists(sym) ? lroNetSym(sym) : lr0Net;
}

/* A literal's net inside the tree: on a net that is no root. */
static bool lrtLitInTree(uint32_t lit)
{
    uint32_t net = lrqLitNet(lit);
    return lrtNetExists(net) && !lrtNetRoot(net);
}

/* The net becomes a root (kind 1), optionally losing its coverable mark,
   its phase forced. */
static void lrMakeRoot(uint32_t net, bool coverable)
{
    lrsNetRoot(net, 1);
    if (!coverable) lrClearNetFlags(net, LR_NET_COVERABLE);
    lrSetNetFlags(net, LR_NET_FORCED);
}

static void lrReportCoverProgress(void)
{
    /* No coverable net: the bar stays where the pass starts it. */
    uint32_t pos = 5;
    if (lrNumCoverableNets != 0) pos += 75 * lrNumCoveredBlocks / lrNumCoverableNets;
    hkSetProgressPos(pos);
}

uint32_t findVisitedSym(void)
{
    for (uint32_t sym = lrPT_.SymFirst; lrtSymExists(sym); sym = lrnSym_(sym))
        if (lrgSymVisited(sym)) return sym;
    return lr0Sym;
}

/* --------------------------------------------------------- cluster covering */

bool lrtBetterTreeCover(uint32_t newCover, uint32_t oldCover, bool sizeGoal)
{
    if (!lrtCoverExists(oldCover)) return true;
    uint16_t newSize = lrgCoverSizeCost(newCover), oldSize = lrgCoverSizeCost(oldCover);
    if (!sizeGoal) {
        float newTimeCost = lrgCoverTimeCost(newCover), oldTimeCost = lrgCoverTimeCost(oldCover);
        lrTreeAssert(oldTimeCost >= 0.0f && newTimeCost >= 0.0f);
        if (newTimeCost < oldTimeCost) return true;
        if (newTimeCost > oldTimeCost) return false;
    }
    if (newSize < oldSize) return true;
    if (newSize > oldSize) return false;
    return lrgCoverNumCobls(newCover) > lrgCoverNumCobls(oldCover);
}

void lrLinkClustBlocksToCover(uint32_t cover, uint16_t clust)
{
    for (uint32_t b = lrfClustBlock(clust); lrtBlockExists(b); b = lrnClustBlock(b)) lrNewCobl(b, cover);
}

/* Keeps the cover found for one phase when it beats the stored one.  The
   cover is linked to the cluster's blocks before the comparison, so that
   a tie is decided by the blocks it absorbs. */
static void lrKeepClustCover(uint32_t block, uint16_t clust, uint32_t cover, bool positive, bool sizeGoal)
{
    uint32_t old = positive ? lrfBlockPosCover(block) : lrfBlockNegCover(block);
    lrLinkClustBlocksToCover(cover, clust);
    if (!lrtBetterTreeCover(cover, old, sizeGoal)) {
        lrDestroyCover(cover);
        return;
    }
    lrSetBlockPhaseCover(block, cover, positive);
}

void lrSetBlockPhaseCover(uint32_t block, uint32_t cover, bool positive)
{
    uint32_t old = positive ? lrfBlockPosCover(block) : lrfBlockNegCover(block);
    if (lrtCoverExists(old)) {
        if (positive) lrRemoveBlockPosCover(block, old);
        else lrRemoveBlockNegCover(block, old);
        lrDestroyCover(old);
    }
    if (positive) lrInsertBlockPosCover(block, cover);
    else lrInsertBlockNegCover(block, cover);
}

bool lrCoverClustPhases(uint32_t block, uint16_t clust, bool sizeGoal)
{
    uint32_t pos = lrCoverClust(clust, true, sizeGoal);
    uint32_t neg = lrCoverClust(clust, false, sizeGoal);
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) utLogPrintf("\n");
    bool found = lrtCoverExists(pos);
    if (found) lrKeepClustCover(block, clust, pos, true, sizeGoal);
    if (!lrtCoverExists(neg)) return found;
    lrKeepClustCover(block, clust, neg, false, sizeGoal);
    return true;
}

void lrCollectClustFront(uint16_t clust, uint32_t block)
{
    uint32_t equ = lrqBlockOutEqu(block);
    if (!lrtEquExists(equ)) return;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        if (!lrtLitInTree(lit)) continue;
        uint32_t driver = lrqNetDriverBlock(lrqLitNet(lit));
        if (lrtBlockExists(driver)) lrInsertClustNewFrontBlock(clust, driver);
    }
}

static void lrEmptyClustFront(uint16_t clust)
{
    for (uint32_t b = lrfClustFrontBlock(clust); lrtBlockExists(b); b = lrfClustFrontBlock(clust))
        lrRemoveClustFrontBlock(clust, b);
}

static void lrEmptyClustNewFront(uint16_t clust)
{
    for (uint32_t b = lrfClustNewFrontBlock(clust); lrtBlockExists(b); b = lrfClustNewFrontBlock(clust))
        lrRemoveClustNewFrontBlock(clust, b);
}

void lrAdvanceClustFront(uint16_t clust)
{
    lrEmptyClustFront(clust);
    for (uint32_t b = lrfClustNewFrontBlock(clust); lrtBlockExists(b); b = lrnClustNewFrontBlock(b)) {
        lrInsertClustFrontBlock(clust, b);
        lrClearBlockFlags(b, LR_BLOCK_MARK);
    }
}

uint32_t lrPickClustFrontBlock(uint16_t clust)
{
    uint32_t equ = lrfClustEqu(clust);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymVisited(lroSymLit(lit), 1);
    uint32_t best = lr0Block, bestCount = 0;
    for (uint32_t b = lrfClustFrontBlock(clust); lrtBlockExists(b); b = lrnClustFrontBlock(b)) {
        if (lrtBlockMarked(b)) continue;
        uint32_t count = 0;
        uint32_t bEqu = lrqBlockOutEqu(b);
        if (lrtEquExists(bEqu))
            for (uint32_t lit = lrfEquLit(bEqu); lrtLitExists(lit); lit = lrnEquLit(lit))
                if (!lrgSymVisited(lroSymLit(lit))) count++;
        if (!lrtBlockExists(best) || count < bestCount) {
            best = b;
            bestCount = count;
        }
    }
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymVisited(lroSymLit(lit), 0);
    return best;
}

bool lrAddBlockToClust(uint16_t clust, uint32_t block)
{
    uint32_t bEqu = lrqBlockOutEqu(block);
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) utLogDebug("Adding block driving %s to cluster", lrGetSymName(lroSymEqu(bEqu)));
    lrInsertClustBlock(clust, block);
    lrEmptyClustNewFront(clust);
    uint32_t old = lrfClustEqu(clust);
    uint32_t collapsed = lrCollapseEqu(old, bEqu);
    lrCollectClustFront(clust, block);
    for (uint32_t b = lrfClustFrontBlock(clust); lrtBlockExists(b); b = lrnClustFrontBlock(b))
        if (b != block) lrInsertClustNewFrontBlock(clust, b);
    lrRemoveClustEqu(clust, old);
    lrInsertClustEqu(clust, collapsed);
    return true;
}

/* The final covers of the block, for the trace. */
static void lrTraceBestCovers(uint32_t block, bool sizeGoal)
{
    uint32_t net = lrqBlockOutNet(block);
    const char *kind = lrtNetExists(net) && lrtNetRoot(net) ? "r-cover" : "cover";
    for (int phase = 0; phase < 2; phase++) {
        uint32_t cover = phase == 0 ? lrfBlockPosCover(block) : lrfBlockNegCover(block);
        if (!lrtCoverExists(cover)) continue;
        const char *name = phase == 0 ? "positive" : "negative";
        if (sizeGoal)
            utLogPrintf("Best %s %s %lu, size=%u\n", name, kind, (unsigned long)cover, (unsigned)lrgCoverSizeCost(cover));
        else
            utLogPrintf("Best %s %s %lu, size=%u, time=%e\n", name, kind, (unsigned long)cover,
                        (unsigned)lrgCoverSizeCost(cover), (double)lrgCoverTimeCost(cover));
    }
}

void lrCoverBlockByClust(uint32_t block, bool sizeGoal)
{
    uint16_t clust = lrCreateClust();
    lrInsertClustEqu(clust, lrCopyEqu(lrqBlockOutEqu(block)));
    lrInsertClustBlock(clust, block);
    uint32_t pos = lrfBlockPosCover(block);
    if (lrtCoverExists(pos)) {
        lrsCoverSizeCost(pos, lrCoverSizeCost(pos));
        if (!sizeGoal) lrsCoverTimeCost(pos, lrCoverTimeCost(pos));
    }
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) utLogPrintf("=============================================\n");
    lrCoverClustPhases(block, clust, sizeGoal);
    lrGrowClust(clust, block, [&] { return lrCoverClustPhases(block, clust, sizeGoal); });
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) lrTraceBestCovers(block, sizeGoal);
    lrSetBlockFlags(block, LR_BLOCK_COVERED);
    lrDestroyClust(clust);
}

void lrGrowClust(uint16_t clust, uint32_t block, const std::function<bool()> &coverStep)
{
    lrCollectClustFront(clust, block);
    lrAdvanceClustFront(clust);
    if (lrDebugMask & LR_DEBUG_NO_CLUST_GROWTH) return;
    for (uint32_t b = lrPickClustFrontBlock(clust); lrtBlockExists(b); b = lrPickClustFrontBlock(clust)) {
        uint32_t kept = lrfClustEqu(clust);
        lrAddBlockToClust(clust, b);
        if (coverStep()) {
            lrDestroyEqu(kept);
            lrAdvanceClustFront(clust);
            continue;
        }
        uint32_t grown = lrfClustEqu(clust);
        lrRemoveClustEqu(clust, grown);
        lrDestroyEqu(grown);
        lrInsertClustEqu(clust, kept);
        lrSetBlockFlags(b, LR_BLOCK_MARK);
        lrRemoveClustBlock(clust, b);
    }
}

/* ------------------------------------------------------- inverter pairs */

/* A new inverter block reading the net on A2, its AZ output on a new
   coverable net with its own symbol and equation. */
static uint32_t lrNewInverter(uint32_t net)
{
    uint32_t inv = lrNewBlock(MCLOGIC, LR_A);
    lrInsertNetInPort(net, lrNewPort(inv, LR_PT_A2, 0xFFFFFFFFu));
    uint32_t outNet = lrNewNet(0xFFFFFFFFu, net, LR_SUFFIX_INV);
    lrInsertNetOutPort(outNet, lrNewPort(inv, LR_PT_AZ, 0xFFFFFFFFu));
    lrSetNetFlags(outNet, LR_NET_COVERABLE);
    lrTreeAssert(!lrtEquExists(lrfNetEqu(outNet)));
    uint32_t sym = lrNewSym(outNet);
    lrTreeAssert(sym == lrfNetSym(outNet));
    lrInsertNetEqu(outNet, lrBuildPortEqu(inv, sym, LR_PT_AZ, false));
    lrNumCoverableNets++;
    return inv;
}

/* Each input port of the block on the net reads it through a pair of
   inverters of its own. */
static void lrInsertInverterPairs(uint32_t net, uint32_t block)
{
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lroNetPort(p) == net) ports.push_back(p);
    for (uint32_t p : ports) {
        lrRemoveNetInPort(net, p);
        uint32_t inv1 = lrNewInverter(net);
        uint32_t inv2 = lrNewInverter(lrqBlockOutNet(inv1));
        uint32_t pairNet = lrqBlockOutNet(inv2);
        lrSetNetFlags(pairNet, LR_NET_VISITED | LR_NET_ON_PATH);
        lrInsertNetInPort(pairNet, p);
    }
    if (ports.size() > 1 && !lrtNetRoot(net)) {
        lrsNetRoot(net, 4);
        lrSetNetFlags(net, LR_NET_FORCED);
    }
}

void lrSplitInvertedInputs(uint32_t block)
{
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        ports.push_back(p);
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net)) lrClearNetFlags(net, LR_NET_VISITED | LR_NET_ON_PATH);
    }
    for (uint32_t p : ports) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetConst(net) || (lrgNetFlags(net) & LR_NET_VISITED) || !lrtNetInverted(net))
            continue;
        lrInsertInverterPairs(net, block);
        lrSetNetFlags(net, LR_NET_VISITED);
    }
    uint32_t outPort = lrfBlockOutPort(block);
    uint32_t outNet = lroNetPort(outPort);
    uint32_t old = lrfNetEqu(outNet);
    uint32_t equ = lrBuildPortEqu(block, lrfNetSym(outNet), lrgPortType(outPort), false);
    if (lrtEquExists(old)) {
        lrRemoveNetEqu(outNet, old);
        lrDestroyEqu(old);
    }
    if (lrtEquExists(equ)) lrInsertNetEqu(outNet, equ);
}

void lrCoverInverterPairs(uint32_t block, bool sizeGoal)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || !(lrgNetFlags(net) & LR_NET_ON_PATH)) continue;
        uint32_t inv2 = lrqNetDriverBlock(net);
        lrTreeAssert(MCLOGIC == lrgBlockType(inv2));
        lrTreeAssert(!lrtCoverExists(lrfBlockPosCover(inv2)));
        uint32_t inv2InPort = lrfBlockInPort(inv2);
        lrTreeAssert(!lrtPortExists(lrnBlockInPort(inv2InPort)));
        uint32_t inv1 = lrqNetDriverBlock(lroNetPort(inv2InPort));
        lrTreeAssert(MCLOGIC == lrgBlockType(inv1));
        if (!lrtCoverExists(lrfBlockPosCover(inv1))) {
            lrCoverBlockByClust(inv1, sizeGoal);
            lrNumCoveredBlocks++;
        }
        lrCoverBlockByClust(inv2, sizeGoal);
        lrNumCoveredBlocks++;
    }
}

/* ------------------------------------------------------------ tree covering */

/* Covers one block of a tree: its cluster covers, the inverter-pair retry
   and at worst the mirror cover; without a negative cover its output stays
   positive. */
static void lrCoverTreeBlock(uint32_t block, bool sizeGoal)
{
    lrCoverBlockByClust(block, sizeGoal);
    if (!lrtCoverExists(lrfBlockPosCover(block))) {
        lrSplitInvertedInputs(block);
        lrCoverInverterPairs(block, sizeGoal);
        lrCoverBlockByClust(block, sizeGoal);
        if (!lrtCoverExists(lrfBlockPosCover(block))) lrInsertBlockPosCover(block, lrCreateBlockCover(block));
    }
    if (!lrtCoverExists(lrfBlockNegCover(block))) {
        uint32_t net = lrqBlockOutNet(block);
        lrClearNetFlags(net, LR_NET_INVERTED);
        lrSetNetFlags(net, LR_NET_FORCED);
    }
    lrNumCoveredBlocks++;
    lrReportCoverProgress();
}

/* The block's tree below it, then the block: the drivers of its literal
   nets inside the tree first. */
static void lrCoverTreeBlocks(uint32_t block, bool sizeGoal)
{
    uint32_t equ = lrqBlockOutEqu(block);
    if (lrtEquExists(equ)) {
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            if (!lrtLitInTree(lit)) continue;
            uint32_t driver = lrqNetDriverBlock(lrqLitNet(lit));
            if (lrtBlockExists(driver)) lrCoverTreeBlocks(driver, sizeGoal);
        }
    }
    lrCoverTreeBlock(block, sizeGoal);
}

/* Covers the roots that feed the block's tree, walking down through the
   tree's own nets; roots of forced phase are left alone. */
static void lrCoverFeedingRoots(uint32_t block, bool sizeGoal)
{
    uint32_t equ = lrqBlockOutEqu(block);
    if (!lrtEquExists(equ)) return;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t net = lrqLitNet(lit);
        if (!lrtNetExists(net) || !lrtNetCanTechMap(net)) continue;
        uint32_t driver = lrqNetDriverBlock(net);
        if (!lrtBlockExists(driver) || lrtBlockCovered(driver)) continue;
        if (!lrtNetRoot(net)) lrCoverFeedingRoots(driver, sizeGoal);
        else if (!lrtNetPhaseForced(net)) lrCoverRootTree(driver, sizeGoal, true);
    }
}

/* Votes of the select term holding the net's symbol in the load block's
   equation: +1 carry negative, -1 positive, 0 no decision. */
static int lrLoadPhaseVote(uint32_t load, uint32_t sym)
{
    uint32_t equ = lrqBlockOutEqu(load);
    if (!lrtEquExists(equ)) return 0;
    uint32_t sel = lrqSelEquSym(equ, sym);
    if (!lrtSelExists(sel)) return 0;
    int same = 0, different = 0;
    for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit)) {
        uint32_t net = lrqLitNet(lit);
        if (!lrtNetExists(net) || !lrtNetNeedsCover(net)) continue;
        if ((lrgLitInv(lit) != 0) == lrtNetInverted(net)) same++;
        else different++;
    }
    if (different > LR_PHASE_VOTE) return -1;
    if (same > LR_PHASE_VOTE) return 1;
    return 0;
}

/* Whether the root net is best carried in negative phase, from the two
   covers of its driver; on equal costs the loads' select terms decide. */
static bool lrChooseRootPhase(uint32_t net, uint32_t block, bool sizeGoal)
{
    uint32_t p = lrfBlockPosCover(block), n = lrfBlockNegCover(block);
    if (sizeGoal) {
        if (lrgCoverSizeCost(p) > lrgCoverSizeCost(n)) return true;
        if (lrgCoverSizeCost(p) < lrgCoverSizeCost(n)) return false;
    } else {
        if (lrgCoverTimeCost(n) < lrgCoverTimeCost(p)) return true;
        if (lrgCoverTimeCost(n) > lrgCoverTimeCost(p)) return false;
    }
    uint32_t sym = lrfNetSym(net);
    for (uint32_t port = lrfNetInPort(net); lrtPortExists(port); port = lrnNetInPort(port)) {
        int vote = lrLoadPhaseVote(lroBlockInPort(port), sym);
        if (vote != 0) return vote > 0;
    }
    return false;
}

void lrCoverRootTree(uint32_t block, bool sizeGoal, bool recurse)
{
    if (recurse) lrCoverFeedingRoots(block, sizeGoal);
    lrCoverTreeBlocks(block, sizeGoal);
    uint32_t net = lrqBlockOutNet(block);
    if (lrtNetPhaseForced(net)) return;
    lrSetNetFlags(net, LR_NET_FORCED);
    if (!recurse || !lrtCoverExists(lrfBlockNegCover(block))) return;
    if (lrChooseRootPhase(net, block, sizeGoal)) lrSetNetFlags(net, LR_NET_INVERTED);
    else lrClearNetFlags(net, LR_NET_INVERTED);
}

/* A block whose covers may not change the logic around it. */
static bool lrtBlockFixedForCover(uint32_t block)
{
    if (lrgBlockDontTouch(block) & 0x1FF) return true;
    if (lrgBlockZebIBuffer(block)) return true;
    uint32_t out = lrfBlockOutPort(block);
    if (lrtPortExists(out) && lrtPortExists(lrnBlockOutPort(out))) return true;
    if (lrgBlockType(block) != MCLOGIC) return true;
    return (lrgBlockUsage(block) & (LR_Q | LR_Q2)) != 0;
}

/* Roots and coverable nets: one load block and one changeable driver
   inside a tree. */
static void lrClassifyNet(uint32_t net)
{
    lrSetNetFlags(net, LR_NET_COVERABLE);
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        lrClearBlockFlags(lroBlockInPort(p), LR_BLOCK_MARK);
    uint32_t loads = 0;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t load = lroBlockInPort(p);
        if (lrtBlockFixedForCover(load)) {
            lrsNetRoot(net, 1);
            lrSetNetFlags(net, LR_NET_FORCED);
        }
        if (!lrtBlockMarked(load)) {
            lrSetBlockFlags(load, LR_BLOCK_MARK);
            loads++;
        }
    }
    if (loads != 1) lrsNetRoot(net, 1);
    uint32_t drivers = 0;
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) {
        if (lrtBlockFixedForCover(lroBlockOutPort(p))) lrMakeRoot(net, false);
        drivers++;
    }
    if (drivers != 1) lrMakeRoot(net, false);
}

/* Depth-first along the literals: a net met again on the current path
   closes a loop and becomes a root of forced phase. */
static void lrMarkLoops(uint32_t net)
{
    uint16_t flags = lrgNetFlags(net);
    if (flags & LR_NET_ON_PATH) {
        lrMakeRoot(net, true);
        return;
    }
    if ((flags & (LR_NET_VISITED | LR_NET_FORCED)) != 0) return;
    lrSetNetFlags(net, LR_NET_VISITED | LR_NET_ON_PATH);
    uint32_t equ = lrfNetEqu(net);
    if (lrtEquExists(equ))
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            uint32_t litNet = lrqLitNet(lit);
            if (lrtNetExists(litNet)) lrMarkLoops(litNet);
        }
    lrClearNetFlags(net, LR_NET_ON_PATH);
}

/* Rebuilds the select terms of the net's equation. */
static void lrRebuildNetSels(uint32_t net)
{
    uint32_t equ = lrfNetEqu(net);
    if (!lrtEquExists(equ) || lrEquIsZero(equ) || lrEquIsOne(equ)) return;
    std::vector<uint32_t> old;
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel)) old.push_back(sel);
    for (uint32_t sel : old) lrDestroySel(sel);
    lrBuildEquSels(equ);
}

static void lrPrepareTreeCover(void)
{
    lrNumCoverableNets = 0;
    lrNumCoveredBlocks = 0;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        lrClearNetFlags(net, LR_NET_VISITED | LR_NET_ON_PATH);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        lrClassifyNet(net);
        if (!lrtNetCanTechMap(net)) continue;
        lrNumCoverableNets++;
        lrRebuildNetSels(net);
    }
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrtNetRoot(net)) lrMarkLoops(net);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrMarkLoops(net);
}

void lrTreeCover(bool sizeGoal)
{
    lrTreeAssert(!lrtSymExists(findVisitedSym()));
    lrPrepareTreeCover();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (!lrtNetRoot(net) || !lrtNetCanTechMap(net)) continue;
        uint32_t block = lrqNetDriverBlock(net);
        if (lrtBlockExists(block) && !lrtBlockCovered(block)) lrCoverRootTree(block, sizeGoal, true);
    }
}
