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

// Visits the nets of the logic tree under a root net, and uses that visit to rebuild their
// equations; apart from this, it estimates wire delay from the number of loads. lrWalkRootNet
// first clears the marks on the leaves, then lrWalkTreeNets descends through driver blocks and
// stops at root nets. The marks live in the net and block records, so a callback that starts
// another walk over the same nets would disturb the one under way. Delay estimates are zero until
// lrSetNetDelayCoefficients has run.
#define LR_NET_VISITED 0x400u /* Net Flags: visited by the walk */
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
    // The first pass clears the block marks of the direct drivers, so that marks from an earlier
    // reset do not stop the second pass. A driver feeding several inputs of this block is then
    // entered once, but it can be entered again from another block.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetConst(net) || lrtNetRoot(net)) continue;
        uint32_t driver = lrqNetDriverBlock(net);
        if (lrtBlockExists(driver)) lrsBlockFlags(driver, (uint8_t)(lrgBlockFlags(driver) & ~LR_BLOCK_RESET));
    }
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrtNetConst(net)) continue;
        // A root net is a leaf: its mark is cleared and the blocks behind it, which belong to
        // another tree, are left alone.
        if (lrtNetRoot(net)) {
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
    // Inner nets are unmarked before any input is followed, so one that feeds two inputs of this
    // block is passed once from here, yet again from another block. Leaf marks are not touched,
    // which keeps a leaf to one call in the whole walk.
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
            // The callback stands before or after this descent, and that alone makes the two
            // orders.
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
        // Without this reset, leaves marked by an earlier walk would be skipped. A walk that asks
        // for the root alone needs no marks and avoids the descent.
        if (lrtBlockExists(block)) lrResetTreeMarks(block);
        lrWalkTreeNets(rNet, func, order, mask);
    }
    if (order == LR_WALK_CHILDREN_FIRST && (mask & LR_WALK_ROOT)) func(rNet);
}

// The callback type carries only a net, so the flag reaches lrRebuildNetEqu through this variable.
static bool lrTreeFlatten; /* flag of the rebuild under way */
static void lrRebuildNetEqu(uint32_t net) { lrResetNetEqu(net, lrTreeFlatten); }

void lrRebuildTreeEqus(uint32_t rNet, bool flag)
{
    // The old value is put back afterwards, so a rebuild started inside another leaves the outer
    // one's flag intact.
    bool saved = lrTreeFlatten;
    lrTreeFlatten = flag;
    lrWalkRootNet(rNet, lrRebuildNetEqu, LR_WALK_CHILDREN_FIRST, LR_WALK_ROOT | LR_WALK_INNER | LR_WALK_LEAVES);
    lrTreeFlatten = saved;
}

void lrSetNetDelayCoefficients(void)
{
    float factor = dbgRootDelayFactor(dbRoot);
    // Rise and fall are averaged: with factor 1, coefficients 0.2 and 0.4 and a scale of 1, the
    // offset is 0.3. The results are stored, so a later change to the root record or the options
    // has no effect until this runs again.
    lrNetDelayOffset = factor * (dbgRootFanoutRiseCoeff(dbRoot) + dbgRootFanoutFallCoeff(dbRoot)) / 2.0f;
    lrNetDelayOffset = (float)(lrNetDelayOffset * dbqOptFloatVal(DB_TOOL_LOGIC_OPTIMIZER, "NetDelayCoeffScale"));
    lrNetDelayCoeff = factor * (dbgRootFanoutRiseSlope(dbRoot) + dbgRootFanoutFallSlope(dbRoot)) / 2.0f;
    lrNetDelayCoeff = (float)(lrNetDelayCoeff * dbqOptFloatVal(DB_TOOL_LOGIC_OPTIMIZER, "NetDelaySlopeScale"));
}

float lrEstimateNetDelay(uint32_t net)
{
    if (lrDebugMask & LR_DEBUG_NO_NET_DELAY) return 0.0f;
    uint16_t loads = 0;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) loads++;
    // With an offset of 0.5 and a coefficient of 0.2, three loads give 1.1; a net without loads
    // still gets the offset.
    return (float)loads * lrNetDelayCoeff + lrNetDelayOffset;
}

bool lrTimingDrivenMapping(void) { return false; }
