/*
** lrcollapse.cpp -- collapsing blocks into their fanouts (lrcollapse.h).
*/
#include "lr/lrcollapse.h"

#include "lr/lrbntwk.h"
#include "lr/lrcover.h"
#include "lr/lrintmap.h"
#include "lr/lrlevel.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrsearch.h"
#include "lr/lrtech.h"

#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrfunc.h"
#include "lr/lrstore.h"

// Removes logic levels by substituting a block's function into the blocks it feeds, and separately
// tells whether a net still has its reference function. lrCollapseMarkedBlocks hands the marked
// blocks to lrCollapseBlockIntoFanouts, which tries the fanouts one by one with
// lrMergeBlockIntoFanout; that composes the two equations, covers the result and puts a new block
// in the fanout's place. Replaced and destroyed blocks are deleted from lrPresentBlocks, because
// the marked set goes on naming them. A link between two blocks is a fanin record at one end and a
// fanout record at the other, and both must change together.
uint16_t lrEquUnchangedOverride = 0;

/* A visible net expanded through: one whose current equation is a buffer. */
static bool lrtBufferNet(uint32_t net)
{
    uint32_t current = lrfNetEqu(net);
    return lrtEquExists(current) && lrEquIsBuffer(current);
}

/* A copy of the equation expanded through the reference (ref) or current
   equations of its fanin nets. */
static uint32_t lrExpandThroughCollapsed(uint32_t equ, bool ref) { return lrExpandEquThrough(equ, ref, lrtBufferNet); }

bool lrtNetEquUnchanged(uint32_t net)
{
    if (lrEquUnchangedOverride) return true;
    uint32_t original = lrfNetOriginalEqu(net), current = lrfNetEqu(net);
    if (!lrtEquExists(original) || !lrtEquExists(current)) return lrtEquExists(original) == lrtEquExists(current);
    uint32_t x = lrExpandThroughCollapsed(original, true);
    uint32_t y = lrExpandThroughCollapsed(current, false);
    // Both sides must be in the same literal phases before they are compared, so y is first
    // rewritten for the net inversions and then aligned to x. The four work equations are
    // destroyed below; the net's own two stay.
    uint32_t y2 = lrApplyNetInversions(y);
    uint32_t y3 = lrAlignLiteralPhases(x, y2);
    bool same = lrCompareEqus(x, y3) == 0;
    lrDestroyEqu(x);
    lrDestroyEqu(y);
    lrDestroyEqu(y2);
    lrDestroyEqu(y3);
    return same;
}

/* ------------------------------------------------------------ network edits */

void lrAddBFanin(uint32_t block, uint32_t other)
{
    // Makes one end of the link only; the caller adds the matching fanout record to the other
    // block.
    uint32_t rec = lrCreateBFanin();
    lrsBFaninBlk(rec, other);
    lrInsertBlockBFanin(block, rec);
    lrsBlockNumFanin(block, lrgBlockNumFanin(block) + 1);
}

void lrAddBFanout(uint32_t block, uint32_t other)
{
    uint32_t rec = lrCreateBFanout();
    lrsBFanoutBlk(rec, other);
    lrInsertBlockBFanout(block, rec);
    lrsBlockNumFanout(block, lrgBlockNumFanout(block) + 1);
}

void lrRemoveBFanin(uint32_t block, uint32_t other)
{
    for (uint32_t r = lrfBlockBFanin(block); lrtBFaninExists(r); r = lrnBlockBFanin(r))
        if (lrgBFaninBlk(r) == other) {
            // Returns at once, since the loop's step would read the destroyed record. One call
            // takes one record, so a block linked twice stays linked once.
            lrDestroyBFanin(r);
            lrsBlockNumFanin(block, lrgBlockNumFanin(block) - 1);
            return;
        }
}

void lrRemoveBFanout(uint32_t block, uint32_t other)
{
    for (uint32_t r = lrfBlockBFanout(block); lrtBFanoutExists(r); r = lrnBlockBFanout(r))
        if (lrgBFanoutBlk(r) == other) {
            lrDestroyBFanout(r);
            lrsBlockNumFanout(block, lrgBlockNumFanout(block) - 1);
            return;
        }
}

void lrReplaceBNetworkBlock(uint32_t s, uint32_t t, uint32_t nb)
{
    uint32_t network = lroBNetworkBlock(s);
    if (!lrtBNetworkExists(network)) network = lrCurBNetwork;
    lrIntMapDelete(lrPresentBlocks, t);
    uint16_t connected = lrNewIntMap();
    auto connect = [&](uint32_t g) {
        // With t fed by s and a, and s fed by a and b, nb gets a and b: the second a is already in
        // the map and adds nothing. Without the map, a would be linked to nb twice and both counts
        // would be too high.
        if (lrIntMapFind(connected, g) != 0xFFFFFFFFu) return;
        lrIntMapSet(connected, g, g);
        lrAddBFanout(g, nb);
        lrAddBFanin(nb, g);
    };
    for (uint32_t r = lrfBlockBFanin(t), next; lrtBFaninExists(r); r = next) {
        // The record being visited is destroyed below, so its successor is read first.
        next = lrnBlockBFanin(r);
        uint32_t f = lrgBFaninBlk(r);
        lrRemoveBFanout(f, t);
        lrRemoveBFanin(t, f);
        if (f == s) {
            // The fanins of s are copied to nb, not moved, as s may still feed other fanouts.
            for (uint32_t q = lrfBlockBFanin(s); lrtBFaninExists(q); q = lrnBlockBFanin(q)) connect(lrgBFaninBlk(q));
        } else {
            connect(f);
        }
    }
    lrFreeIntMap(connected);
    // Takes the first record until none is left, because each round removes it. By the time t is
    // destroyed no block links to it.
    while (lrtBFanoutExists(lrfBlockBFanout(t))) {
        uint32_t g = lrgBFanoutBlk(lrfBlockBFanout(t));
        lrRemoveBFanin(g, t);
        lrRemoveBFanout(t, g);
        lrAddBFanin(g, nb);
        lrAddBFanout(nb, g);
    }
    lrDestroyBlock(t);
    lrsBNetworkNumBlk(network, lrgBNetworkNumBlk(network) - 1);
    lrInsertBNetworkBlock(network, nb);
    lrsBNetworkNumBlk(network, lrgBNetworkNumBlk(network) + 1);
}

/* ------------------------------------------------------------ collapsing */

namespace {

/* A copy of the operator tree with every literal of the symbol replaced by
   a copy of the other tree (its top inverted with the literal). */
uint32_t lrSubstituteOps(uint32_t op, uint32_t sym, uint32_t with)
{
    if (lrgOpType(op) == LR_OP_LIT && lroSymOp(op) == sym) {
        // Each literal gets its own copy, so the other tree stays whole for further fanouts. An
        // inverted literal toggles the copy's top: with s = a OR b, NOT s becomes NOT (a OR b); a
        // top already inverted becomes plain.
        uint32_t copy = lrCopyOps(with);
        if (lrgOpInv(op)) lrsOpInv(copy, (uint8_t)(lrgOpInv(copy) ? 0 : 1));
        return copy;
    }
    uint32_t copy = lrNewOp(lrgOpType(op), lrgOpInv(op));
    if (lrgOpType(op) == LR_OP_LIT) lrsOpoSym(copy, lroSymOp(op));
    for (uint32_t c : lrOpChildren(op)) lrAppendOpOp(copy, lrSubstituteOps(c, sym, with));
    return copy;
}

uint32_t lrqOutNet(uint32_t block)
{
    // Reads the first output port alone, so a block with two outputs has to be kept out beforehand
    // with lrtHasTwoOutPorts.
    uint32_t port = lrfBlockOutPort(block);
    return lrtPortExists(port) ? lroNetOutPort(port) : lr0Net;
}

uint32_t lrqOutEqu(uint32_t block)
{
    uint32_t net = lrqOutNet(block);
    return lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
}

bool lrtHasTwoOutPorts(uint32_t block)
{
    uint32_t first = lrfBlockOutPort(block);
    return lrtPortExists(first) && lrtPortExists(lrnBlockOutPort(first));
}

bool lrtInPresent(uint32_t block) { return lrIntMapFind(lrPresentBlocks, block) != 0xFFFFFFFFu; }

/* Whether the fanout t refuses the logic of b. */
bool lrtFanoutRefuses(uint32_t b, uint32_t t)
{
    uint32_t features = lrgBlockFeatures(t);
    // The levels must differ by exactly one: logic of level 3 may go into a fanout on level 4, not
    // into one on level 5.
    return lrgBlockLevel(t) == 0 || lrtHasTwoOutPorts(t) || (features & LR_BF_PI) || (features & LR_BF_PO) ||
           !lrtEquExists(lrqOutEqu(t)) || lrgBlockLevel(t) - lrgBlockLevel(b) != 1 || lrgBlockDontTouch(t) != 0;
}

} // namespace

uint32_t lrComposeEqus(uint32_t te, uint32_t se)
{
    uint32_t tree = lrSubstituteOps(lrfEquOp(te), lroSymEqu(se), lrfEquOp(se));
    uint32_t equ = lrNewEqu(lroSymEqu(te), tree);
    // Must come before the flattening, which ends the program on an OR and does not look at an
    // operator's inversion. For t = NOT s AND c with s = a AND b, this gives ((a AND b) XOR 1) AND
    // c, which flattens and simplifies to the terms abc and c under XOR.
    lrExpandInversions(equ);
    uint32_t next = lrFlattenToTerms(equ);
    // No terms at all means the constant 0, which still needs an equation of its own.
    if (!lrtEquExists(next)) next = lrNewTermsEqu(equ, {});
    lrDestroyEqu(equ);
    equ = next;
    next = lrSimplifyTerms(equ);
    lrDestroyEqu(equ);
    equ = next;
    next = lrMinimizeEqu(equ);
    lrDestroyEqu(equ);
    equ = next;
    next = lrSimplifyEqu(equ);
    lrDestroyEqu(equ);
    return next;
}

uint32_t lrMergeBlockIntoFanout(uint32_t s, uint32_t t)
{
    uint32_t sNet = lrqOutNet(s), tNet = lrqOutNet(t);
    if (!lrtNetExists(sNet) || !lrtNetExists(tNet)) return lr0Block;
    uint32_t se = lrfNetEqu(sNet), te = lrfNetEqu(tNet);
    if (!lrtEquExists(se) || !lrtEquExists(te)) return lr0Block;
    if (lrKeepRoot && lrgNetRoot(sNet) == 1) return lr0Block;
    uint32_t e = lrComposeEqus(te, se);
    if (!lrtEquExists(e)) return lr0Block;
    uint32_t cover;
    if (lrEquIsOne(e)) cover = lrCreateConstCover(lroNetSym(lroSymEqu(e)), 1, true);
    else if (lrEquIsZero(e)) cover = lrCreateConstCover(lroNetSym(lroSymEqu(e)), 0, true);
    else cover = lrCoverEqu(e, true);
    // Up to here neither the network nor t's net has been changed, so giving up costs only the new
    // equation, and s and t stand as before.
    if (!lrtCoverExists(cover)) {
        lrDestroyEqu(e);
        return lr0Block;
    }
    lrRemoveNetEqu(tNet, te);
    lrDestroyEqu(te);
    uint32_t nb = lrBuildCoverBlock(cover);
    lrInsertNetEqu(tNet, e);
    lrDestroyCover(cover);
    lrResetNetEqu(tNet, true);
    lrReplaceBNetworkBlock(s, t, nb);
    return nb;
}

uint32_t lrCollapseBlockIntoFanouts(uint32_t block)
{
    if (lrtHasTwoOutPorts(block)) return 0;
    uint16_t copy = lrNewIntMap();
    // A merge removes the fanout's record from this very list, so the fanouts are copied to a map
    // before the first one is tried.
    for (uint32_t r = lrfBlockBFanout(block); lrtBFanoutExists(r); r = lrnBlockBFanout(r))
        lrIntMapSet(copy, r, lrgBFanoutBlk(r));
    uint32_t refusals = 0, successes = 0;
    for (uint32_t g = lrfHtblGentry(copy); lrtGentryExists(g); g = lrnHtblGentry(g)) {
        uint32_t e = lrfGentryEntry(g);
        if (!lrtEntryExists(e)) continue;
        uint32_t t = lrgEntryData(e);
        if (lrtFanoutRefuses(block, t) || !lrtBlockExists(lrMergeBlockIntoFanout(block, t))) refusals++;
        else successes++;
    }
    lrFreeIntMap(copy);
    // With three fanouts of which two take the logic, the block stays to feed the third and 2 is
    // returned. A block without fanouts has no refusals either, so the second test keeps it.
    if (refusals == 0 && successes > 0) {
        uint32_t network = lroBNetworkBlock(block);
        if (!lrtBNetworkExists(network)) network = lrCurBNetwork;
        lrIntMapDelete(lrPresentBlocks, block);
        lrsBNetworkNumBlk(network, lrgBNetworkNumBlk(network) - 1);
        // The far ends are unlinked first, while the block's own records still name them.
        for (uint32_t r = lrfBlockBFanin(block); lrtBFaninExists(r); r = lrnBlockBFanin(r))
            lrRemoveBFanout(lrgBFaninBlk(r), block);
        for (uint32_t r = lrfBlockBFanout(block); lrtBFanoutExists(r); r = lrnBlockBFanout(r))
            lrRemoveBFanin(lrgBFanoutBlk(r), block);
        while (lrtBFaninExists(lrfBlockBFanin(block))) lrDestroyBFanin(lrfBlockBFanin(block));
        while (lrtBFanoutExists(lrfBlockBFanout(block))) lrDestroyBFanout(lrfBlockBFanout(block));
        // The net is found through the block's output port, so its equation has to go before the
        // block does.
        uint32_t net = lrqOutNet(block);
        if (lrtNetExists(net) && lrtEquExists(lrfNetEqu(net))) {
            uint32_t equ = lrfNetEqu(net);
            lrRemoveNetEqu(net, equ);
            lrDestroyEqu(equ);
        }
        lrDestroyBlock(block);
    }
    return successes;
}

uint32_t lrCollapseMarkedBlocks(uint32_t network)
{
    (void)network;
    uint32_t merges = 0;
    for (uint32_t g = lrfHtblGentry(lrMarkedBlocks); lrtGentryExists(g); g = lrnHtblGentry(g)) {
        uint32_t e = lrfGentryEntry(g);
        if (!lrtEntryExists(e)) continue;
        uint32_t block = lrgEntryData(e);
        // An earlier collapse in this pass may have replaced or destroyed the block.
        if (lrtInPresent(block)) merges += lrCollapseBlockIntoFanouts(block);
    }
    return merges;
}
