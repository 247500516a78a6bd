/*
** lrfitchk.cpp -- the cell-capacity fit check (lrfitchk.h).
*/
#include "lr/lrfitchk.h"

#include <vector>

#include "db/dbnames.h"
#include "dbmain.h"
#include "lr/lrcheck.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrusage.h"

#define LR_BF_FIT_MARK 0x08u /* Block Flags: cleared by the check */

// Moves min(a, b) from both counts into target, so neither can wrap. With a=5, b=3, target=1 it
// leaves a=2, b=0, target=4 and returns false; the leftover a can go to the next pairing. Equal
// counts, or a of zero, return true.
bool lrFitPair(uint16_t &a, uint16_t &b, uint16_t &target)
{
    if (b < a) {
        a = (uint16_t)(a - b);
        target = (uint16_t)(target + b);
        b = 0;
        return false;
    }
    b = (uint16_t)(b - a);
    target = (uint16_t)(target + a);
    a = 0;
    return true;
}

// With a=5 and b=4, two b-cells take a pair each (target+2), a third takes the odd block and
// raises odd1 or odd2, and b ends at 1.
bool lrFitPairTwice(uint16_t &a, uint16_t &b, uint16_t &target, uint16_t &odd1, uint16_t &odd2)
{
    if (2u * b < a) {
        a = (uint16_t)(a - 2u * b);
        target = (uint16_t)(target + b);
        b = 0;
        return false;
    }
    // 2b >= a holds here, so b is at least a/2 rounded up and the subtraction cannot go below
    // zero.
    b = (uint16_t)(b - (a + 1u) / 2u);
    target = (uint16_t)(target + a / 2u);
    if (a & 1u) {
        if (odd1 >= odd2)
            odd2++;
        else
            odd1++;
    }
    a = 0;
    return true;
}

/* The output port of the type on the block, or none. */
static uint32_t lrqBlockOutPortType(uint32_t block, uint32_t type)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrgPortType(p) == type) return p;
    return lr0Port;
}

/* Every used fragment of the block with an output port on a net; the
   ports made here go again with their nets. */
static const struct {
    uint16_t fragment;
    uint32_t type;
} lrFitOuts[] = {{LR_A, LR_PT_AZ}, {LR_F, LR_PT_FZ}, {LR_N, LR_PT_NZ}, {LR_O, LR_PT_OZ}, {LR_Q, LR_PT_QZ}};

// Returns early when no existing port lacks a net, because then nothing made here has to last.
static void lrFitOutputNets(uint32_t block)
{
    uint16_t usage = lrgBlockUsage(block);
    /* where every used fragment's output port has a net already, only
       temporaries are made, and they go again: their records are taken
       and given back without the block's and nets' lists */
    uint32_t types[LR_MAX_TEMP_OUTPUTS];
    // Grows by at most one per row of lrFitOuts, so types needs room for five entries.
    int count = 0;
    bool onlyTemporaries = true;
    for (const auto &out : lrFitOuts) {
        if (!(usage & out.fragment)) continue;
        uint32_t port = lrqBlockOutPortType(block, out.type);
        if (!lrtPortExists(port)) types[count++] = out.type;
        else if (!lrtNetExists(lroNetPort(port))) onlyTemporaries = false;
    }
    if (onlyTemporaries) {
        lrTempKind kind;
        kind.dbTerm = db0Term;
        kind.dbNet = db0Net;
        kind.suffix = LR_SUFFIX_NONE;
        kind.portFlagsOn = LR_PF_TEMPORARY;
        lrCycleTempOutputs(types, count, kind);
        return;
    }
    // Paired with lrHoldTempRecords at the end of this path; a return added in between would skip
    // that call.
    lrReleaseTempRecords();
    std::vector<uint32_t> temporary;
    for (const auto &out : lrFitOuts) {
        if (!(usage & out.fragment)) continue;
        uint32_t port = lrqBlockOutPortType(block, out.type);
        if (!lrtPortExists(port)) {
            port = lrNewPort(block, out.type, db0Term);
            lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | LR_PF_TEMPORARY));
            temporary.push_back(port);
        }
        // Covers ports that were already there as well as new ones. Only ports listed in temporary
        // are torn down below, so a net given to an existing port stays.
        if (!lrtNetExists(lroNetPort(port))) {
            uint32_t net = lrNewNet(db0Net, lr0Net, LR_SUFFIX_NONE);
            lrNewSym(net);
            lrInsertNetOutPort(net, port);
        }
    }
    for (uint32_t port : temporary) {
        // The net is read first because it is reached through the port, which is destroyed next.
        uint32_t net = lroNetPort(port);
        lrDestroyPort(port);
        if (lrtNetExists(net)) lrDestroyNet(net);
    }
    lrHoldTempRecords();
}

// Tallies the logic blocks by fragment combination, then places small combinations into cells with
// room: FN first, then N, then A and F as one pool.
uint16_t lrFitCheckCount(void)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        lrsBlockFlags(b, (uint8_t)(lrgBlockFlags(b) & ~LR_BF_FIT_MARK));
    // Must come before the tally and lrFitOutputNets, which both read the block usages.
    lrUpdateUsages();
    uint16_t total = 0, A = 0, F = 0, N = 0, O = 0, AF = 0, AN = 0, AO = 0, FN = 0, FO = 0, ON = 0, AFN = 0,
             AFO = 0, AON = 0, FON = 0, AFON = 0;
    const uint16_t logic = LR_A | LR_F | LR_O | LR_N;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        if (lrgBlockType(b) != DB_MCELL_LOGIC) continue;
        uint16_t usage = lrgBlockUsage(b);
        switch (usage) {
        case LR_A: A++; break;
        case LR_F: F++; break;
        case LR_N: N++; break;
        case LR_A | LR_F: AF++; break;
        case LR_A | LR_N: AN++; break;
        case LR_F | LR_N: FN++; break;
        case LR_A | LR_F | LR_N: AFN++; break;
        default: break;
        }
        if (!(usage & LR_O)) continue;
        // Masked to the four logic fragments, so an O block that also uses LR_Q is still tallied
        // by its logic part.
        switch (usage & logic) {
        case LR_O: O++; break;
        case LR_A | LR_O: AO++; break;
        case LR_F | LR_O: FO++; break;
        case LR_O | LR_N: ON++; break;
        case LR_A | LR_F | LR_O: AFO++; break;
        case LR_A | LR_O | LR_N: AON++; break;
        case LR_F | LR_O | LR_N: FON++; break;
        // O is set here and the other seven combinations have cases, so this is all four
        // fragments.
        default: AFON++; break;
        }
    }
    {
        lrTempRecordsHeld held;
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrFitOutputNets(b);
    }
    total = (uint16_t)(total + O + AO + FO + ON + AFO + AON + FON);
    // A pairing leaves total alone, since the O cells it fills were added above. With FN=5, AO=2,
    // O=1, the first step leaves 3 and the second 2, and those 2 are added.
    if (!lrFitPair(FN, AO, AFON) && !lrFitPair(FN, O, FON)) total = (uint16_t)(total + FN);
    if (!lrFitPair(N, AFO, AFON) && !lrFitPair(N, AO, AON) && !lrFitPair(N, FO, FON) && !lrFitPair(N, O, ON))
        total = (uint16_t)(total + N);
    uint16_t x = (uint16_t)(A + F);
    // Stops at the first step that places all of x. Order matters because upgraded cells can host
    // again: with x=5 and only AO=2, x drops to 3 and AFO becomes 2, then the AFO step leaves x=1.
    bool done = lrFitPair(x, AON, AFON) || lrFitPair(x, FON, AFON) || lrFitPair(x, AN, AFN) ||
                lrFitPair(x, AO, AFO) || lrFitPair(x, FN, AFN) || lrFitPair(x, FO, AFO) ||
                lrFitPairTwice(x, ON, AFON, AON, FON) || lrFitPair(x, AFO, AFON) || lrFitPair(x, AFN, AFON) ||
                lrFitPairTwice(x, AF, AFON, AFN, AFO);
    if (!done) {
        total = (uint16_t)(total + (A + F + 1) / 2);
        A = 0;
        F = 0;
    }
    return total;
}

// Not a pure query: block marks are cleared and nets added to existing ports remain.
bool lrFitCheck(void) { return lrFitCheckCount() <= lrNumAvailLogicCells(); }
