/*
** lrpostopt.cpp -- post-technology node collapsing (lrpostopt.h).
*/
#include "lr/lrpostopt.h"

#include <strings.h>

#include "db/dbnames.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "lr/lrconv.h"
#include "lr/lrcover.h"
#include "lr/lrequblk.h"
#include "lr/lrequops.h"
#include "lr/lrfunc.h"
#include "lr/lrintmap.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrsearch.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrtimdrv.h"
#include "lr/lrtree.h"

static constexpr uint32_t LRAND = LR_OP_AND;

// During a collapse this maps each net made a temporary root to itself; 0xFFFF means that no map
// is held.
uint16_t lrCollapseMap = 0xFFFFu;

/* The key NodeDebug as read at the start of the pass. */
static int32_t lrNodeDebug = 0;

/* Net Flags. */
#define LR_NF_KEEP_DRIVER 0x004u /* the net keeps its own driver output */
// The save and restore steps around a re-cover clear this bit and then combine it with the saved
// one.
#define LR_NF_INVERTED 0x008u
#define LR_NF_PHASE_SET 0x020u   /* phase settled after a re-cover */
#define LR_NF_SAVED_INV 0x080u   /* inversion saved before a re-cover */
#define LR_NF_FORCED 0x100u

/* Block DontTouch: from the chip database, frozen. */
#define LR_DT_DB_OR_FROZEN 0xC0u
/* Block usages of the registers. */
#define LR_USAGE_REGISTERS (LR_Q | LR_Q2 | 256u)

/* ------------------------------------------------------------------ counts */

uint32_t lrCountEquCubes(uint32_t equ)
{
    // The two special results keep these cases apart from a real count: 65535 for no equation and
    // 0 for a constant both fail the callers' test for exactly one cube.
    if (!lrtEquExists(equ)) return 65535;
    if (lrEquIsZero(equ) || lrEquIsOne(equ)) return 0;
    uint32_t n = 0;
    // The equation must be a sum whose operands are all AND terms, even for a single literal;
    // anything else trips the assertion. An equation of two AND terms counts 2.
    for (uint32_t term = lrfOpOp(lrfEquOp(equ)); lrtOpExists(term); term = lrnOpOp(term)) {
        utAssertTrue(lrgOpType(term) == LRAND);
        n++;
    }
    return n;
}

void lrCountNetPhases(uint32_t net, uint16_t *positive, uint16_t *negative)
{
    *positive = *negative = 0;
    uint32_t equ = lrfNetEqu(net);
    if (!lrtEquExists(equ)) return;
    bool needsCover = lrtNetNeedsCover(net);
    bool inverted = lrtNetInverted(net);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        bool inv = lrgLitInv(lit) != 0;
        // For a net that needs a cover, the net's own inversion is folded into each literal: on an
        // inverted net a plain literal counts as negative and an inverted one as positive. The sum
        // of both counts is the number of literals either way.
        bool neg = needsCover ? inv != inverted : inv;
        if (neg) (*negative)++;
        else (*positive)++;
    }
}

/* ---------------------------------------------------------------- helpers */

static uint32_t lrqBlockOutNet(uint32_t block)
{
    uint32_t port = lrfBlockOutPort(block);
    return lrtPortExists(port) ? lroNetPort(port) : lr0Net;
}

static uint32_t lrCountLoads(uint32_t net)
{
    uint32_t n = 0;
    // Ports are counted, not blocks, so one block reading the net on two inputs gives 2.
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) n++;
    return n;
}

static void lrForceNetPhase(uint32_t net)
{
    if (lrtNetExists(net)) lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | LR_NF_FORCED));
}

/* ------------------------------------------------------ the collapse target */

uint32_t lrFindCollapseTarget(uint32_t s, uint32_t n)
{
    (void)s;
    bool trace = lrNodeDebug == 2;
    // The tests below run from the source net to its load block and on to that block's output net,
    // which is the result. The first test that fails gives lr0Net, so a caller needs no further
    // reason to leave the net alone.
    if (!lrtEquExists(lrfNetEqu(n))) {
        utLogDebug("\t@@@ srcNet(Ref#: %d): equ not exists\n", (int)n);
        return lr0Net;
    }
    uint32_t cubes = lrCountEquCubes(lrfNetEqu(n));
    if (cubes != 1) {
        utLogPrintf("\tsrcNet(ref#: %d) #numCube: %d\n", (int)n, (int)cubes);
        return lr0Net;
    }
    uint32_t loads = lrCountLoads(n);
    // With a single load, the block found through lrfNetInPort below is the net's sole reader, and
    // folding the logic into it leaves no other reader behind.
    if (loads != 1) {
        if (trace) utLogPrintf("\t@@@ srcNet(ref#: %d) #Fanouts: %d\n", (int)n, (int)loads);
        return lr0Net;
    }
    uint16_t pos, neg;
    lrCountNetPhases(n, &pos, &neg);
    if (trace) utLogPrintf("\t@@@ srcNet(ref#: %d) srcNumPos_Phase: %d, srcNumNeg_Phase: %d\n", (int)n, pos, neg);
    if (pos + neg > 3) return lr0Net;
    uint32_t b = lroBlockInPort(lrfNetInPort(n));
    if (!lrtBlockExists(b)) return lr0Net;
    if (lrgBlockDontTouch(b) & LR_DT_DB_OR_FROZEN) {
        if (trace) utLogDebug("\t@@@ dstBlock(Ref#: %d): DontTouchPackFrozen\n", (int)b);
        return lr0Net;
    }
    uint32_t p = lrfBlockOutPort(b);
    if (!lrtPortExists(p)) {
        if (trace) utLogPrintf("@@@ dstBLock(Ref#: %d): dstPort not exist\n", (int)b);
        return lr0Net;
    }
    if (!lrtCombOutPort(p)) {
        if (trace) utLogPrintf("@@@ dstBlock(Ref#: %d): is not combinational\n", (int)b);
        return lr0Net;
    }
    uint32_t m = lroNetPort(p);
    if (!lrtNetExists(m) || lrtNetConst(m)) {
        if (trace) utLogDebug("\t@@@ dstBlock(Ref#: %d): dstNet not exists\n", (int)b);
        return lr0Net;
    }
    if (!lrtEquExists(lrfNetEqu(m))) {
        if (trace) utLogDebug("\t@@@ dstBlock(Ref#: %d): equ not exists\n", (int)b);
        return lr0Net;
    }
    if (lrtNetDrivenByFf(m)) {
        if (trace) utLogPrintf("\t@@@ dstNet(Ref#: %d): is driven by FF\n", (int)m);
        return lr0Net;
    }
    cubes = lrCountEquCubes(lrfNetEqu(m));
    if (cubes != 1) {
        if (trace) utLogDebug("\t@@@ dstBlock(Ref#: %d): numCube: %d\n", (int)b, (int)cubes);
        return lr0Net;
    }
    lrCountNetPhases(m, &pos, &neg);
    // Source and target are each limited to three literals. When the source appears once in the
    // target, the combined AND has at most 3 - 1 + 3 = 5 literals.
    if (pos + neg > 3) {
        if (trace) utLogDebug("\t@@@ dstBlock(Ref#: %d): dstNumPos: %d, dstNumNeg: %d\n", (int)b, pos, neg);
        return lr0Net;
    }
    if ((lrgBlockUsage(b) & (LR_Q | LR_Q2)) == (LR_Q | LR_Q2)) {
        if (trace) utLogPrintf("\t!!!!!!!!!!! dstBlock(ref#: %d) Reg_out\n", (int)b);
        return lr0Net;
    }
    return m;
}

/* ------------------------------------------------- the collapsing covering */

static uint32_t lrqBlockOutEqu(uint32_t block)
{
    uint32_t net = lrqBlockOutNet(block);
    return lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
}

/* The cover replaces the block's stored cover of its phase, linked to every
   cluster block. */
static void lrReplaceClustCover(uint32_t block, uint16_t clust, uint32_t cover, bool positive)
{
    lrLinkClustBlocksToCover(cover, clust);
    lrSetBlockPhaseCover(block, cover, positive);
}

/* One covering step of the cluster for size: true when either phase was
   found. */
static bool lrCoverClustForCollapse(uint32_t block, uint16_t clust)
{
    // Both phases are tried on every call, and a phase that yields nothing leaves the block's
    // earlier cover of that phase in place.
    uint32_t pos = lrCoverClust(clust, true, true);
    uint32_t neg = lrCoverClust(clust, false, true);
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) utLogMessage("\n");
    if (lrtCoverExists(pos)) lrReplaceClustCover(block, clust, pos, true);
    if (lrtCoverExists(neg)) lrReplaceClustCover(block, clust, neg, false);
    return lrtCoverExists(pos) || lrtCoverExists(neg);
}

static void lrCoverBlockByClustForCollapse(uint32_t block)
{
    uint16_t clust = lrCreateClust();
    // The cluster gets its own copy of the equation, so growing and destroying the cluster leaves
    // the net's equation alone.
    lrInsertClustEqu(clust, lrCopyEqu(lrqBlockOutEqu(block)));
    lrInsertClustBlock(clust, block);
    uint32_t pos = lrfBlockPosCover(block);
    // A positive cover from an earlier round has its size cost brought up to date before new
    // covers are looked for.
    if (lrtCoverExists(pos)) lrsCoverSizeCost(pos, lrCoverSizeCost(pos));
    lrCoverClustForCollapse(block, clust);
    // The block is covered alone first; growth then repeats the same covering step on the enlarged
    // cluster through the lambda.
    lrGrowClust(clust, block, [&] { return lrCoverClustForCollapse(block, clust); });
    lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | 0x01u));
    lrDestroyClust(clust);
}

void lrCoverBlockForCollapse(uint32_t block)
{
    lrCoverBlockByClustForCollapse(block);
    // A positive cover is required for realizing the tree, so there are three attempts: the block
    // as it stands, the block again after its inverted inputs are split off, and finally a cover
    // made directly from the block.
    if (!lrtCoverExists(lrfBlockPosCover(block))) {
        lrSplitInvertedInputs(block);
        lrCoverInverterPairs(block, true);
        lrCoverBlockByClustForCollapse(block);
        if (!lrtCoverExists(lrfBlockPosCover(block))) lrInsertBlockPosCover(block, lrCreateBlockCover(block));
    }
    // Without a negative cover the net cannot be realized in the other phase, so its phase is
    // fixed.
    if (!lrtCoverExists(lrfBlockNegCover(block))) lrForceNetPhase(lrqBlockOutNet(block));
}

/* Covers the tree under the block bottom-up. */
static void lrCoverTreeForCollapse(uint32_t block, bool top)
{
    uint32_t equ = lrqBlockOutEqu(block);
    if (lrtEquExists(equ)) {
        // The drivers are gathered before the recursion, which keeps the literal walk apart from
        // covering steps that may split inputs.
        std::vector<uint32_t> below;
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            uint32_t sym = lroSymLit(lit);
            uint32_t net = lrtSymExists(sym) ? lroNetSym(sym) : lr0Net;
            // Constants and root nets end the descent. The temporary roots set by
            // lrCollapseNodeInto therefore mark the edge of the region that is covered again.
            if (!lrtNetExists(net) || lrtNetConst(net) || (lrgNetRoot(net) & LR_ROOT_ANY) != 0) continue;
            uint32_t driver = lrqNetDriverBlock(net);
            if (lrtBlockExists(driver)) below.push_back(driver);
        }
        for (uint32_t driver : below) lrCoverTreeForCollapse(driver, false);
    }
    lrCoverBlockForCollapse(block);
    if (top) {
        uint32_t net = lrqBlockOutNet(block);
        if (lrtNetExists(net) && !lrtNetPhaseForced(net)) lrForceNetPhase(net);
    }
}

/* --------------------------------------------------------- the re-cover */

static void lrSaveNetPhase(uint32_t net)
{
    uint16_t flags = lrgNetFlags(net);
    // The current inversion moves into the saved bit, and the working bits are cleared for the new
    // covering: flags 0x028 become 0x080.
    flags = (uint16_t)((flags & ~LR_NF_SAVED_INV) | ((flags & LR_NF_INVERTED) ? LR_NF_SAVED_INV : 0));
    lrsNetFlags(net, (uint16_t)(flags & ~(LR_NF_INVERTED | LR_NF_PHASE_SET)));
}

static void lrRestoreNetPhase(uint32_t net)
{
    uint16_t flags = lrgNetFlags(net);
    // The phase-set bit makes a second visit harmless; without it the exclusive-or would undo the
    // first one.
    if (flags & LR_NF_PHASE_SET) return;
    // The saved inversion is combined with the one chosen by the re-cover: 0x080 becomes 0x0A8,
    // while 0x088 cancels out to 0x0A0.
    if (flags & LR_NF_SAVED_INV) flags ^= LR_NF_INVERTED;
    lrsNetFlags(net, (uint16_t)(flags | LR_NF_PHASE_SET));
}

static void lrRealizeNetCover(uint32_t net)
{
    uint32_t cover = lrqNetCover(net);
    if (lrtCoverExists(cover)) lrRealizeCover(cover);
}

static void lrRecoverTreeForSize(uint32_t t)
{
    // The order matters. Phases are saved and cleared, and the equations rebuilt, so that covering
    // starts from uninverted nets; the chosen cover is realized, and only then are the phases
    // combined and the equations rebuilt to match.
    lrWalkRootNet(t, lrSaveNetPhase, LR_WALK_PARENTS_FIRST, LR_ROOT_ANY);
    lrRebuildTreeEqus(t, true);
    uint32_t driver = lrqNetDriverBlock(t);
    if (lrtBlockExists(driver)) lrCoverTreeForCollapse(driver, true);
    lrRealizeNetCover(t);
    lrWalkRootNet(t, lrRestoreNetPhase, LR_WALK_PARENTS_FIRST, LR_ROOT_ANY);
    lrRebuildTreeEqus(t, true);
    // Nets whose root value is 4 at this point become ordinary roots with value 1 and go through
    // the same realize, restore and rebuild steps as t.
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrgNetRoot(net) != 4) continue;
        lrsNetRoot(net, 1);
        lrRealizeNetCover(net);
        lrWalkRootNet(net, lrRestoreNetPhase, LR_WALK_PARENTS_FIRST, LR_ROOT_ANY);
        lrRebuildTreeEqus(net, true);
    }
}

/* ------------------------------------------------------------- a collapse */

static void lrMarkCollapseRoot(uint32_t net, bool makeRoot)
{
    lrsNetOriRoot(net, lrgNetRoot(net));
    if (!makeRoot) return;
    lrsNetRoot(net, 1);
    lrIntMapSet(lrCollapseMap, net, net);
}

// The collapse is done by choosing roots, not by editing equations. If t reads n and c, and n
// reads a and b, then t, c, a and b become roots while n does not. Covering t again passes through
// n and stops at a, b and c, so one cover may take in both nodes.
void lrCollapseNodeInto(uint32_t n, uint32_t t)
{
    lrCollapseMap = lrNewIntMap();
    lrMarkCollapseRoot(t, true);
    uint32_t tBlock = lrqNetDriverBlock(t);
    if (lrtBlockExists(tBlock))
        for (uint32_t p = lrfBlockInPort(tBlock); lrtPortExists(p); p = lrnBlockInPort(p)) {
            uint32_t x = lroNetPort(p);
            // Leaving n out as a root is what opens the way from t's tree into n's logic.
            if (lrtNetExists(x)) lrMarkCollapseRoot(x, x != n);
        }
    uint32_t nBlock = lrqNetDriverBlock(n);
    if (lrtBlockExists(nBlock))
        for (uint32_t p = lrfBlockInPort(nBlock); lrtPortExists(p); p = lrnBlockInPort(p)) {
            uint32_t y = lroNetPort(p);
            if (lrtNetExists(y)) lrMarkCollapseRoot(y, true);
        }
    lrRecoverTreeForSize(t);
    for (uint32_t g = lrfHtblGentry(lrCollapseMap); lrtGentryExists(g); g = lrnHtblGentry(g)) {
        uint32_t entry = lrfGentryEntry(g);
        if (!lrtEntryExists(entry)) continue;
        uint32_t net = lrgEntryData(entry);
        // The temporary root value gives way to the one kept in OriRoot. Nets that were never made
        // roots are not in the map and need no change.
        if (lrtNetExists(net)) lrsNetRoot(net, lrgNetOriRoot(net));
    }
    lrFreeIntMap(lrCollapseMap);
    lrCollapseMap = 0xFFFFu;
    // The pass goes on to read the equations of further nets, so they are rebuilt after the
    // netlist has changed.
    lrBuildNetEqus(1);
}

/* ---------------------------------------------------------------- the pass */

void lrPostTechOpt(void)
{
    lrNodeDebug = utIniGetInt("logic optimizer", "NodeDebug", 0);
    lrCollapseMap = 0xFFFFu;
    uint32_t collapsed = 0;
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        if (n == lrGndNet || n == lrVccNet) continue;
        uint32_t d = lrfNetOutPort(n);
        // The net must have an equation and a combinational driver that may disappear; flip-flop
        // outputs and nets marked to keep their driver are passed over.
        if (!lrtPortExists(d) || !lrtEquExists(lrfNetEqu(n)) || !lrtCombOutPort(d) || lrtNetDrivenByFf(n) ||
            (lrgNetFlags(n) & LR_NF_KEEP_DRIVER))
            continue;
        uint32_t s = lroBlockOutPort(d);
        if (lrgBlockDontTouch(s) & LR_DT_DB_OR_FROZEN) {
            utLogDebug("\t@@@ srcBlock(Ref#: %d): DontTouchPackFrozen\n", (int)s);
            continue;
        }
        if (lrgBlockUsage(s) & LR_USAGE_REGISTERS) continue;
        uint32_t t = lrFindCollapseTarget(s, n);
        if (!lrtNetExists(t) || lrtNetConst(t)) continue;
        if (lrNodeDebug == 2) {
            utLogDebug("************** Collapse node '%s' into node '%s'\n", lrGetNetName(n), lrGetNetName(t));
            utLogDebug("************** Collapse node above @@@@@@@@\n");
        }
        lrCollapseNodeInto(n, t);
        collapsed++;
    }
    if (lrNodeDebug == 2) utLogPrintf("\n======== Total numCollapse: %d\n\n", (int)collapsed);
}

uint32_t lrFindNetByDbName(const char *name)
{
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        uint32_t dbNet = lrgNetDbNet(n);
        if (!dbtNetExists(dbNet) || dbgNetNameSym(dbNet) == db0Sym) continue;
        const char *text = dbSymText(dbgNetNameSym(dbNet));
        // Case is ignored, so of two names that differ only in case the net earlier in the list is
        // returned. Nets without a database net or a name are skipped, and no match gives lr0Net.
        if (text != nullptr && strcasecmp(text, name) == 0) return n;
    }
    return lr0Net;
}
