/*
** lrassign.cpp -- literals onto the inputs of a cover (lrassign.h).
*/
#include "lr/lrassign.h"

#include "db/dbpredicates.h"
#include "db/dbnames.h"
#include "dd/ddrutil.h"
#include "lr/lrconv.h"
#include "lr/lrcover.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtimdrv.h"

/* The input checks belong to the cover module and report under its name. */
#define lrCoverAssert(cond) ((cond) ? (void)0 : utAssert("lr\\lrcover", (uint16_t)__LINE__, #cond))

// Turns the literals of an equation into input ports of a cover, choosing for each net whether its
// positive or negative cover is read and so whether the literal lands on a plain or an inverting
// input. The gate, pair and select functions share their state through two net flags: a mark that
// some input already reads the net, and the phase it reads. The first placement on a free net
// settles that phase, and later placements on the same cover follow it or fail. The marks must
// therefore be cleared with lrClearEquUsedMarks before a new cover is started.
static inline bool lrtLitInv(uint32_t lit) { return lrgLitInv(lit) != 0; }
static inline bool lrBoolEq(bool a, bool b) { return a == b; }

/* The net of the literal's symbol, none without a literal or a net. */
static uint32_t lrqLitNet(uint32_t lit)
{
    if (!lrtLitExists(lit)) return lr0Net;
    uint32_t sym = lroSymLit(lit);
    return lrtSymExists(sym) ? lroNetSym(sym) : lr0Net;
}

static bool lrtNetUsed(uint32_t net) { return (lrgNetFlags(net) & LR_NET_USED) != 0; }

/* Marks the net as read by the cover being built, in the phase given. */
static void lrMarkNetUsed(uint32_t net, bool phase)
{
    uint16_t flags = (uint16_t)((lrgNetFlags(net) | LR_NET_USED) & ~LR_NET_INV_OTHER);
    if (phase) flags = (uint16_t)(flags | LR_NET_INV_OTHER);
    lrsNetFlags(net, flags);
}

/* The driver block's covers of the net, none where missing. */
static void lrqNetCovers(uint32_t net, uint32_t *posCover, uint32_t *negCover)
{
    uint32_t block = lrqNetDriverBlock(net);
    *posCover = lrtBlockExists(block) ? lrfBlockPosCover(block) : lr0Cover;
    *negCover = lrtBlockExists(block) ? lrfBlockNegCover(block) : lr0Cover;
}

void lrClearEquUsedMarks(uint32_t equ)
{
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t net = lrqLitNet(lit);
        // The phase bit stays as it was. The code here reads it only after testing the used mark,
        // so a new reader must test the mark as well.
        if (lrtNetExists(net)) lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NET_USED));
    }
}

/* Whether the negative cover is strictly cheaper (< 0), equal (0) or dearer. */
static int lrComparePhases(uint32_t net, bool sizeGoal)
{
    uint32_t posCover, negCover;
    lrqNetCovers(net, &posCover, &negCover);
    // With either cover missing there is nothing to compare, so the phases count as equal and
    // lrCheaperPhase settles on the positive one for a free net.
    if (!lrtCoverExists(posCover) || !lrtCoverExists(negCover)) return 0;
    if (sizeGoal) {
        uint16_t pos = lrgCoverSizeCost(posCover), neg = lrgCoverSizeCost(negCover);
        return neg < pos ? -1 : neg > pos ? 1 : 0;
    }
    float pos = lrgCoverTimeCost(posCover), neg = lrgCoverTimeCost(negCover);
    return neg < pos ? -1 : neg > pos ? 1 : 0;
}

bool lrPhasesDiffer(uint32_t net, bool sizeGoal) { return lrComparePhases(net, sizeGoal) != 0; }

// The tests run from the strongest bond to the weakest: a fixed net, then one already read, and
// only for a free net the cost. With size costs of 5 positive and 4 negative the result is true;
// with 4 and 4 it is false, so a tie reads the positive cover.
bool lrCheaperPhase(uint32_t lit, bool sizeGoal)
{
    uint32_t net = lrqLitNet(lit);
    if (!lrtNetExists(net)) return lrtLitExists(lit) && lrtLitInv(lit);
    if (lrtNetNeedsCover(net)) return lrtNetInverted(net);
    if (lrtNetUsed(net)) return lrtNetInvOnOtherIn(net);
    return lrComparePhases(net, sizeGoal) < 0;
}

/* Inputs of one six-input gate taken so far. */
struct LrGateInputs {
    uint32_t plain[3], inverting[3]; /* port types by order of use */
    uint16_t p = 0, n = 0;           /* plain and inverting inputs used */
};

static LrGateInputs lrGateInputs(bool isA)
{
    if (isA) return {{LR_PT_A1, LR_PT_A3, LR_PT_A5}, {LR_PT_A2, LR_PT_A4, LR_PT_A6}};
    return {{LR_PT_F1, LR_PT_F3, LR_PT_F5}, {LR_PT_F2, LR_PT_F4, LR_PT_F6}};
}

/* One literal onto the next input of the gate its phase calls for. */
static bool lrPlaceGateLit(uint32_t cover, uint32_t lit, LrGateInputs *gate, bool sizeGoal)
{
    uint32_t net = lrqLitNet(lit);
    if (!lrtNetExists(net)) return false;
    bool inv = lrtLitInv(lit), phase;
    // The phase of a fixed or used net is settled, even if that sends the literal to a side that
    // is full and the placement fails. A free net goes to the side that still has room, and only
    // with room on both does the cost decide.
    if (lrtNetNeedsCover(net)) phase = lrtNetInverted(net);
    else if (lrtNetUsed(net)) phase = lrtNetInvOnOtherIn(net);
    else if (gate->p == 3) phase = !inv;
    else if (gate->n == 3) phase = inv;
    else phase = lrCheaperPhase(lit, sizeGoal);
    uint32_t type;
    // Phase and literal inversion cancel when equal: an inverted literal read from the negative
    // cover takes a plain input, but read from the positive cover it needs an inverting one. With
    // three plain inputs taken, an uninverted literal on a free net gets phase 1 and so lands on
    // an inverting input.
    if (phase != inv) {
        if (gate->n >= 3) return false;
        type = gate->inverting[gate->n++];
    } else {
        if (gate->p >= 3) return false;
        type = gate->plain[gate->p++];
    }
    lrNewCPort(cover, net, type, phase ? 1 : 0);
    lrMarkNetUsed(net, phase);
    return true;
}

/* Whether the literal's net belongs to the given walk of the select-term gate. */
static bool lrInGateWalk(uint32_t lit, int walk, bool sizeGoal)
{
    uint32_t net = lrqLitNet(lit);
    if (!lrtNetExists(net)) return walk == 3;
    switch (walk) {
    case 0:
        return lrtNetNeedsCover(net);
    case 1:
        return lrtNetUsed(net);
    case 2:
        return lrPhasesDiffer(net, sizeGoal);
    default:
        return true;
    }
}

/* The families in which a gate of one literal counts no AND. */
static bool lrFreeSingleGate(uint32_t family)
{
    return family == KX_TARROX_2 || family == KX_TARROX_3L || family == KX_TARROX_4 || family == KX_TARROX_3H ||
           family == KX_ZEB;
}

// Four walks over the term place the literals with the least freedom first, so that free nets can
// fill whichever side is left. The visited mark on the symbol keeps a later walk from placing it
// again, and a symbol that occurs twice in the term takes one input. The marks have to be clear on
// entry.
bool lrAssignSelGate(uint32_t cover, uint32_t sel, bool isA, bool sizeGoal)
{
    LrGateInputs gate = lrGateInputs(isA);
    bool ok = true;
    uint32_t lits = 0;
    for (int walk = 0; walk < 4; walk++) {
        for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit)) {
            uint32_t sym = lroSymLit(lit);
            if (lrgSymVisited(sym) || !lrInGateWalk(lit, walk, sizeGoal)) continue;
            lrsSymVisited(sym, 1);
            if (!lrPlaceGateLit(cover, lit, &gate, sizeGoal)) ok = false;
        }
    }
    // This loop runs on failure too, because visited marks left behind would make a later
    // placement skip those symbols. It also counts the literals, repeated symbols included.
    for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit), lits++)
        lrsSymVisited(lroSymLit(lit), 0);
    if (!ok) return false;
    if (lits >= 2 || !lrFreeSingleGate(dbgCurrentFamilyType()))
        lrsCoverNumAnds(cover, (uint16_t)(lrgCoverNumAnds(cover) + 1));
    lrsCoverUsage(cover, (uint16_t)(lrgCoverUsage(cover) | (isA ? LR_A : LR_F)));
    return true;
}

// Each call starts from an empty gate, so the literal takes the first plain or the first inverting
// input (A1 or A2, F1 or F2). A second call for the same gate would choose between the same two
// inputs again.
bool lrAssignLitGate(uint32_t cover, uint32_t lit, bool isA, bool sizeGoal)
{
    LrGateInputs gate = lrGateInputs(isA);
    if (!lrPlaceGateLit(cover, lit, &gate, sizeGoal)) return false;
    lrsCoverUsage(cover, (uint16_t)(lrgCoverUsage(cover) | (isA ? LR_A : LR_F)));
    return true;
}

bool lrAssignLitGateCounted(uint32_t cover, uint32_t lit, bool isA, bool sizeGoal)
{
    if (!lrAssignLitGate(cover, lit, isA, sizeGoal)) return false;
    uint32_t family = dbgCurrentFamilyType();
    if (family == KX_TARROX_1 || family == KX_ORLEND1)
        lrsCoverNumAnds(cover, (uint16_t)(lrgCoverNumAnds(cover) + 1));
    return true;
}

/* The phase that sends the partner of a literal read in phase p to the
   other input of a pair. */
static bool lrPartnerPhase(uint32_t lit, bool phase, uint32_t partner)
{
    // A literal whose phase differs from its inversion sits on the inverting input, so the
    // partner's phase must equal its own inversion to reach the plain one. For two uninverted
    // literals with the first read in phase 0, the partner gets phase 1 and the inverting input.
    return phase != lrtLitInv(lit) ? lrtLitInv(partner) : !lrtLitInv(partner);
}

/* The phase a used or fixed net must be read in. */
static bool lrBoundPhase(uint32_t net)
{
    // The used mark wins here over the fixed phase; if a net is both and the two disagree,
    // lrPhaseAllowed turns the pair down.
    return lrtNetUsed(net) ? lrtNetInvOnOtherIn(net) : lrtNetInverted(net);
}

static bool lrtNetBound(uint32_t net) { return lrtNetUsed(net) || lrtNetNeedsCover(net); }

/* Whether the phase is one a fixed or used net can be read in. */
static bool lrPhaseAllowed(uint32_t net, bool phase)
{
    if (lrtNetNeedsCover(net) && phase != lrtNetInverted(net)) return false;
    if (lrtNetUsed(net) && phase != lrtNetInvOnOtherIn(net)) return false;
    return true;
}

/* Phases of two literals sharing a pair's plain and inverting input. */
static bool lrPairPhases(uint32_t l1, uint32_t l2, bool sizeGoal, bool *phase1, bool *phase2)
{
    uint32_t n1 = lrqLitNet(l1), n2 = lrqLitNet(l2);
    // One literal's phase decides the other's, so a bound net leads, the first before the second.
    // If both are bound, the second phase is still derived and may clash, which the check further
    // down catches.
    if (lrtNetBound(n1)) {
        *phase1 = lrBoundPhase(n1);
        *phase2 = lrPartnerPhase(l1, *phase1, l2);
    } else if (!lrtNetBound(n2)) {
        if (!lrPhasesDiffer(n1, sizeGoal) && lrPhasesDiffer(n2, sizeGoal)) {
            *phase2 = lrCheaperPhase(l2, sizeGoal);
            *phase1 = lrPartnerPhase(l2, *phase2, l1);
        } else {
            *phase1 = lrCheaperPhase(l1, sizeGoal);
            *phase2 = lrPartnerPhase(l1, *phase1, l2);
        }
    } else {
        *phase2 = lrBoundPhase(n2);
        *phase1 = lrPartnerPhase(l2, *phase2, l1);
    }
    // Both phases are checked before either net is marked, so a refused pair leaves the marks
    // untouched.
    if (!lrPhaseAllowed(n1, *phase1) || !lrPhaseAllowed(n2, *phase2)) return false;
    lrMarkNetUsed(n1, *phase1);
    lrMarkNetUsed(n2, *phase2);
    return true;
}

/* The literals of the equation on symbols other than the constants. */
static uint32_t lrNextVarLit(uint32_t lit)
{
    while (lrtLitExists(lit) && (lroSymLit(lit) == lrZeroSym || lroSymLit(lit) == lrOneSym)) lit = lrnEquLit(lit);
    return lit;
}

/* The pair's inputs from the minimized equation of one or two literals. */
static bool lrPlacePairLits(uint32_t cover, uint32_t min, uint32_t plainPort, uint32_t invertingPort, bool sizeGoal)
{
    uint32_t l1 = lrNextVarLit(lrfEquLit(min));
    if (!lrtLitExists(l1) || !lrtNetExists(lrqLitNet(l1))) return false;
    uint32_t l2 = lrNextVarLit(lrnEquLit(l1));
    if (!lrtLitExists(l2)) {
        uint32_t net = lrqLitNet(l1);
        bool phase = lrtNetUsed(net) ? lrtNetInvOnOtherIn(net) : lrCheaperPhase(l1, sizeGoal);
        lrMarkNetUsed(net, phase);
        lrNewCPort(cover, net, phase != lrtLitInv(l1) ? invertingPort : plainPort, phase ? 1 : 0);
        return true;
    }
    // Two literals fit only as one product term; a sum such as a + b gives the top operator two
    // children and is refused.
    if (lrCountOpChildren(lrfEquOp(min)) != 1 || !lrtNetExists(lrqLitNet(l2))) return false;
    bool phase1, phase2;
    if (!lrPairPhases(l1, l2, sizeGoal, &phase1, &phase2)) return false;
    lrNewCPort(cover, lrqLitNet(l1), phase1 == lrtLitInv(l1) ? plainPort : invertingPort, phase1 ? 1 : 0);
    lrNewCPort(cover, lrqLitNet(l2), phase2 == lrtLitInv(l2) ? plainPort : invertingPort, phase2 ? 1 : 0);
    return true;
}

bool lrAssignAndPair(uint32_t cover, uint32_t equ, uint32_t plainPort, uint32_t invertingPort, bool sizeGoal)
{
    uint16_t lits = lrgEquNumLits(equ);
    // The limit applies to the equation as given, before minimization, so three literals that
    // would shrink to two are refused here.
    if (lits > 2) return false;
    if (lits == 0) {
        if (lrEquIsOne(equ)) return true;
        lrCoverAssert(lrEquIsZero(equ));
        lrNewCPort(cover, lrGndNet, plainPort, 0);
        return true;
    }
    uint32_t min = lrMinimizeEqu(equ);
    bool ok = lrPlacePairLits(cover, min, plainPort, invertingPort, sizeGoal);
    lrDestroyEqu(min);
    return ok;
}

// The select port has no inverting twin to fall back on, since lrAssignSelectDrive ties the pair
// port to GND, so the net itself must deliver the literal in its own sense. A root net is judged
// first, by its inversion. In lrMinLevelMode the other nets are accepted without a look at their
// covers, and lrAssignSelectDrive may still refuse them.
bool lrLitCanSelect(uint32_t lit)
{
    uint32_t net = lrqLitNet(lit);
    if (!lrtNetExists(net)) return false;
    if (lrtNetRoot(net)) return lrtNetInverted(net) == lrtLitInv(lit);
    if (lrMinLevelMode) return true;
    uint32_t posCover, negCover;
    lrqNetCovers(net, &posCover, &negCover);
    if (lrtNetNeedsCover(net)) {
        lrCoverAssert(lrtCoverExists(posCover) && !lrtCoverExists(negCover));
        if (!lrtLitInv(lit)) {
            lrCoverAssert(lrBoolEq(lrtNetInverted(net), lrtLitInv(lit)));
            return true;
        }
        lrCoverAssert(!lrBoolEq(lrtNetInverted(net), lrtLitInv(lit)));
        return false;
    }
    if (lrtNetUsed(net)) return lrtLitInv(lit) == lrtNetInvOnOtherIn(net);
    lrCoverAssert(lrtCoverExists(posCover) && lrtCoverExists(negCover));
    return true;
}

// The net is handled as root, fixed, used or free, in that order. In lrMinLevelMode missing covers
// make the result false, because lrLitCanSelect lets such nets through unchecked; otherwise the
// same conditions are asserted.
bool lrAssignSelectDrive(uint32_t cover, uint32_t lit, uint32_t selectPort, uint32_t pairPort, bool sizeGoal)
{
    (void)sizeGoal;
    uint32_t net = lrqLitNet(lit);
    if (!lrtNetExists(net)) return false;
    uint32_t block = lrqNetDriverBlock(net);
    bool inv;
    if (lrtNetRoot(net)) {
        lrCoverAssert(lrBoolEq(lrtNetInverted(net), lrtLitInv(lit)));
        inv = false;
    } else if (lrtNetNeedsCover(net)) {
        bool pos = lrtBlockExists(block) && lrtCoverExists(lrfBlockPosCover(block));
        bool neg = lrtBlockExists(block) && lrtCoverExists(lrfBlockNegCover(block));
        if (lrMinLevelMode) {
            if (!pos || neg || lrtLitInv(lit)) return false;
        } else {
            lrCoverAssert(lrtBlockExists(block));
            lrCoverAssert(lrtCoverExists(lrfBlockPosCover(block)));
            lrCoverAssert(!lrtCoverExists(lrfBlockNegCover(block)));
            lrCoverAssert(!lrtLitInv(lit));
        }
        if (lrtNetInverted(net) != lrtLitInv(lit)) return false;
        inv = false;
    } else if (lrtNetUsed(net)) {
        if (lrtNetInvOnOtherIn(net) != lrtLitInv(lit)) return false;
        inv = lrtLitInv(lit);
    } else {
        if (lrMinLevelMode) {
            if (!lrtCoverExists(lrfBlockPosCover(block)) || !lrtCoverExists(lrfBlockNegCover(block))) return false;
        } else {
            lrCoverAssert(lrtCoverExists(lrfBlockPosCover(block)));
            lrCoverAssert(lrtCoverExists(lrfBlockNegCover(block)));
        }
        inv = lrtLitInv(lit);
        // Of the four cases only this one settles a phase that was open, so only here is the net
        // marked for later inputs.
        lrMarkNetUsed(net, inv);
    }
    lrNewCPort(cover, net, selectPort, inv ? 1 : 0);
    lrNewCPort(cover, lrGndNet, pairPort, 0);
    return true;
}
