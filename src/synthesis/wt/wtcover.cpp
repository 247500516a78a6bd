/*
** wtcover.cpp -- the cover search and the cost of covers.
*/
#include "wt/wtcover.h"

#include <algorithm>
#include <vector>

#include "dd/ddrutil.h"
#include "wt/wtbuild.h"
#include "wt/wtequ.h"
#include "wt/wtprint.h"
#include "wt/wtsteps.h"
#include "wt/wtutil.h"

/* ---- covers ----------------------------------------------------------------------- */

wtCover *wtNewCover(void) { return wtCreateCover(); }

// A type inside the shared Mport table gives the port its Mport and both delays. A type outside
// it, or a table with no array, leaves those fields as wtCreateOPort made them.
static wtOPort *wtNewOPort(wtCover *cover, wtSym *sym, uint32_t type, uint8_t invert)
{
    wtOPort *port = wtCreateOPort();
    port->Type = type;
    port->Sym = sym;
    port->Invert = invert;
    port->oCover = cover;
    if (type < WT_NUM_PORT_TYPES && wtMportsPool.Array && type < wtMportsPool.ArrayCount) {
        port->Mport = wtMportsPool.Array[type];
        port->RiseDelay = port->Mport->RiseDelay;
        port->FallDelay = port->Mport->FallDelay;
    }
    return port;
}

wtOPort *wtAddCoverInput(wtCover *cover, wtSym *sym, uint32_t type, uint8_t invert)
{
    // The F and A gates drive NS and OS inside the cell, so no signal can be wired to either;
    // asking for one is fatal.
    if (type == WT_NS || type == WT_OS)
        utExit("wtBuildCPort: unroutable port");
    wtOPort *port = wtNewOPort(cover, sym, type, invert);
    /* at the tail, so the inputs keep the order they were made in */
    wtOPort **link = &cover->fInPort;
    while (*link)
        link = &(*link)->nCoverOPort;
    *link = port;
    return port;
}

// The output hangs on OutPort and not on the fInPort list, so the cost and input counts never see
// it. Call this once per cover, since an earlier output port would be overwritten without being
// released.
wtOPort *wtSetCoverOutput(wtCover *cover, wtSym *sym, uint32_t type)
{
    cover->OutPort = wtNewOPort(cover, sym, type, 0);
    return cover->OutPort;
}

// Releases the cover with its own input and output ports. PackedCover1 and PackedCover2 are left
// alone: they point at covers that belong to other gates.
void wtFreeCover(wtCover *cover)
{
    for (wtOPort *p = cover->fInPort, *next; p; p = next) {
        next = p->nCoverOPort;
        wtReleaseOPort(p);
    }
    if (cover->OutPort)
        wtReleaseOPort(cover->OutPort);
    wtReleaseCover(cover);
}

uint32_t wtCoverType(const wtCover *cover) { return cover->OutPort ? cover->OutPort->Type : 0; }

uint32_t wtPackedCount(const wtCover *cover)
{
    return (cover->PackedCover1 ? 1u : 0u) + (cover->PackedCover2 ? 1u : 0u);
}

// Inputs tied to GND or VCC need no signal and are left out of the count.
static uint32_t wtVariableInputs(const wtCover *cover)
{
    uint32_t n = 0;
    for (wtOPort *p = cover->fInPort; p; p = p->nCoverOPort)
        if (p->Sym != SymGnd && p->Sym != SymVcc)
            n++;
    return n;
}

// Ranks by lower cost, then by more packed covers, then for a root gate by output type. A full tie
// returns false, so the cover already held stays. Both costs must be filled in before the call.
bool wtCoverIsBetter(const wtCover *fresh, const wtCover *current)
{
    if (!current)
        return true;
    if (fresh->Cost != current->Cost)
        return fresh->Cost < current->Cost;
    if (wtPackedCount(fresh) > wtPackedCount(current))
        return true;
    // For roots of equal cost, any other output beats OZ, and AZ beats any other. The test reads
    // current->Gate, which wtOfferCover sets when it accepts a cover.
    if (current->Gate && current->Gate->Root) {
        if (wtCoverType(current) == WT_OZ && wtCoverType(fresh) != WT_OZ)
            return true;
        if (wtCoverType(fresh) == WT_AZ && wtCoverType(current) != WT_AZ)
            return true;
    }
    return false;
}

/* The candidate comparison within one cover kind. */
static bool wtCandidateIsBetter(const wtCover *candidate, const wtCover *best)
{
    if (!best)
        return true;
    // Cost is not known yet, because wtFindCover computes it for the winning candidate alone.
    // Packing and then the number of variable inputs stand in for it. On a tie the earlier
    // candidate stays, which comes from a larger or equally large group.
    if (wtPackedCount(candidate) > wtPackedCount(best))
        return true;
    return wtVariableInputs(candidate) < wtVariableInputs(best);
}

/* Keeps the better of candidate and best; the other is released. */
static void wtKeepBetter(wtCover *&best, wtCover *candidate)
{
    if (!candidate)
        return;
    if (wtCandidateIsBetter(candidate, best)) {
        if (best)
            wtFreeCover(best);
        best = candidate;
    } else {
        wtFreeCover(candidate);
    }
}

/* ---- polarities and port costs ---------------------------------------------------------- */

/* The polarity on a symbol's net: 1 or 0 when fixed, -1 when still free. */
static int wtAvailablePolarity(const wtSym *x)
{
    wtGate *g = wtSymGate(x);
    if (!x->fEqu || !g)
        return 1;
    // A gate's Phase and a net's polarity run opposite ways: Phase 1 means the negative cover is
    // built, so the net carries the complement and the polarity is 0.
    if (g->PhaseFixed)
        return 1 - g->Phase;
    return -1;
}

// Picks the polarity for a symbol that stands alone in a data term. A fixed gate decides first,
// then the lack of a negative cover, then a polarity already set by another term of this
// candidate, and last the lower cost, with a tie going to the positive cover. The driving gate
// must have been covered before this is called.
static uint8_t getMinCostSymPhase(wtSym *x)
{
    wtGate *g = wtSymGate(x);
    if (!x->fEqu || !g)
        return 1;
    if (g->PhaseFixed)
        return (uint8_t)(1 - g->Phase);
    if (!g->PosCover)
        utExit("getMinCostSymPhase: no positive cover");
    if (!g->NegCover)
        return 1;
    if (x->PhaseSet)
        return x->Phase;
    return g->PosCover->Cost > g->NegCover->Cost ? 0 : 1;
}

/* The cost of symbol s occurring with polarity w on an input of polarity
   q; -1 when that placement is unavailable. */
static int16_t wtPortCost(wtSym *s, int w, int q)
{
    // p is the polarity the net must carry. A factor x' (w = 0) on an inverted input (q = 0) gives
    // p = 1, the plain net; the same factor on a true input gives p = 0, the complement.
    int p = q == w ? 1 : 0;
    wtGate *g = wtSymGate(s);
    if (!s->fEqu || !g)
        return p == 1 ? 0 : -1;
    // A root's net exists in one polarity and adds nothing to the reader's cost, so the answer is
    // 0 when that polarity is the needed one and -1 otherwise.
    if (g->Root)
        return g->Phase == p ? -1 : 0;
    if (!g->NegCover)
        return p == 1 && g->PosCover ? (int16_t)g->PosCover->Cost : -1;
    // One net cannot carry both polarities, so a choice made by an earlier data term of the same
    // candidate rules out the other one.
    if (s->PhaseSet && s->Phase != p)
        return -1;
    wtCover *c = p == 1 ? g->PosCover : g->NegCover;
    return c ? (int16_t)c->Cost : -1;
}

/* ---- select groups ------------------------------------------------------------------------ */

static bool wtIsConstSym(const wtSym *s) { return s == SymGnd || s == SymVcc; }

/* The members of a group in list order: positive ones, then negative. */
struct wtMember {
    wtSym *sym;
    int value; /* 1 for the positive list, 0 for the negative one */
};
static std::vector<wtMember> wtMembers(const wtSel *sel)
{
    std::vector<wtMember> members;
    for (wtSym *s = sel->fPosSym; s; s = s->nPosSelSym)
        members.push_back({s, 1});
    for (wtSym *s = sel->fNegSym; s; s = s->nNegSelSym)
        members.push_back({s, 0});
    return members;
}

// Links x into the list for v and keeps the counts that wtAccepts tests. A fixed polarity that
// differs from v goes to InvCount, and wtAssignMembers later puts such a member on a true input;
// an equal one goes to TrueCount and ends on an inverted input. Free symbols raise SymCount alone,
// as their side is still open.
static void wtAddMember(wtSel *sel, wtSym *x, int v)
{
    if (v) {
        x->oPosSel = sel;
        wtAttach(sel->fPosSym, x, &wtSym::nPosSelSym);
    } else {
        x->oNegSel = sel;
        wtAttach(sel->fNegSym, x, &wtSym::nNegSelSym);
    }
    int a = wtAvailablePolarity(x);
    if (a >= 0) {
        if (a != v)
            sel->InvCount++;
        else
            sel->TrueCount++;
    }
    sel->SymCount++;
}

// Keeps a group within one gate's six inputs, three true and three inverted. Members of fixed
// polarity are limited to three on each side, while free ones can fill whichever side has room.
static bool wtAccepts(const wtSel *sel, wtSym *x, int v)
{
    if (sel->SymCount >= 6)
        return false;
    int a = wtAvailablePolarity(x);
    if (a >= 0 && a != v && sel->InvCount >= 3)
        return false;
    if (a >= 0 && a == v && sel->TrueCount >= 3)
        return false;
    return true;
}

// Takes ownership of q: it is either kept as Equ1 of a new group or deleted when a group with an
// equal cofactor accepts x. Members share a group because setting any one of them to its value v
// leaves the same function. For h = x AND y, x = 0 and y = 0 both leave 0, so both become negative
// members of one group.
static void wtAddCofactor(std::vector<wtSel *> &groups, wtEqu *q, wtSym *x, int v)
{
    for (wtSel *sel : groups)
        if (wtCompareEqus(sel->Equ1, q) == 0 && wtAccepts(sel, x, v)) {
            wtAddMember(sel, x, v);
            wtDeleteEqu(q);
            return;
        }
    wtSel *sel = wtCreateSel();
    sel->Equ1 = q;
    wtAddMember(sel, x, v);
    groups.push_back(sel);
}

/* Equ with the members set: positive ones to GND, negative ones to VCC. */
static wtEqu *wtSetMembers(wtEqu *equ, const wtSel *sel)
{
    wtEqu *copy = wtCopyEqu(equ);
    for (const wtMember &m : wtMembers(sel))
        wtReplaceSym(copy->Op, m.sym, m.value ? SymGnd : SymVcc);
    wtEqu *result = wtCanonEqu(copy);
    wtDeleteEqu(copy);
    return result;
}

/* The candidate table of h, largest groups first; the last group made has
   no members and stands for h itself. */
static std::vector<wtSel *> wtMakeGroups(wtEqu *h)
{
    std::vector<wtSel *> groups;
    for (wtLit *l = h->fLit; l; l = l->nEquLit) {
        if (wtIsConstSym(l->oSym))
            continue;
        wtAddCofactor(groups, wtCofactorVcc(h, l->oSym), l->oSym, 1);
        wtAddCofactor(groups, wtCofactorGnd(h, l->oSym), l->oSym, 0);
    }
    // This has to wait until the groups are complete, since Equ0 is h with all the members of the
    // group switched the other way at once.
    for (wtSel *sel : groups)
        sel->Equ0 = wtSetMembers(h, sel);
    // The empty group borrows h for both equations. With no inputs its gate reads 1, which selects
    // the Equ0 side, so a small h can be built from data terms alone.
    wtSel *empty = wtCreateSel();
    empty->Equ0 = empty->Equ1 = h;
    groups.push_back(empty);
    // The stable sort puts large groups first, keeps literal order among equal sizes and leaves
    // the empty group last. wtOCover relies on this when it pairs each group with the later ones.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const wtSel *a, const wtSel *b) { return a->SymCount > b->SymCount; });
    return groups;
}

static void wtFreeGroups(std::vector<wtSel *> &groups)
{
    for (wtSel *sel : groups) {
        for (const wtMember &m : wtMembers(sel)) {
            m.sym->oPosSel = m.sym->oNegSel = nullptr;
            m.sym->nPosSelSym = m.sym->nNegSelSym = nullptr;
        }
        // The empty group's equations are the caller's h and must not be deleted here.
        if (sel->SymCount > 0) {
            wtDeleteEqu(sel->Equ0);
            wtDeleteEqu(sel->Equ1);
        }
        wtReleaseSel(sel);
    }
    groups.clear();
}

// Compares symbols without their values, so a symbol that is positive in one group and negative in
// the other also counts as shared.
static bool wtShareMember(const wtSel *a, const wtSel *b)
{
    for (const wtMember &x : wtMembers(a))
        for (const wtMember &y : wtMembers(b))
            if (x.sym == y.sym)
                return true;
    return false;
}

/* ---- member assignment ------------------------------------------------------------------- */

struct wtAndGate {
    bool fGate;          /* the F gate (NS) rather than the A gate (OS) */
    int trueUsed = 0;    /* A1, A3, A5 or F1, F3, F5 taken */
    int invUsed = 0;     /* A2, A4, A6 or F2, F4, F6 taken */
};

// Takes the next unused input on the requested side, in the order 1, 3, 5 or 2, 4, 6, and marks
// the symbol as placed so that later passes skip it. A fourth input on one side is fatal, so
// callers check for room first.
static void assignAndPort(wtCover *cover, wtAndGate &gate, wtSym *x, bool trueInput, uint8_t invert)
{
    static const uint32_t aTrue[3] = {WT_A1, WT_A3, WT_A5}, aInv[3] = {WT_A2, WT_A4, WT_A6};
    static const uint32_t fTrue[3] = {WT_F1, WT_F3, WT_F5}, fInv[3] = {WT_F2, WT_F4, WT_F6};
    if (trueInput) {
        if (gate.trueUsed >= 3)
            utExit("WT: assignAndPort: Invalid posCount");
        wtAddCoverInput(cover, x, (gate.fGate ? fTrue : aTrue)[gate.trueUsed++], invert);
    } else {
        if (gate.invUsed >= 3)
            utExit("WT: assignAndPort: Invalid negCount");
        wtAddCoverInput(cover, x, (gate.fGate ? fInv : aInv)[gate.invUsed++], invert);
    }
    x->Mark = 1;
}

/* Member x of value v placed with polarity a. */
static void wtPlaceMember(wtCover *cover, wtAndGate &gate, const wtMember &m, int a)
{
    // The select must be 0 as soon as one member has its value. A positive member on a plain net
    // (value 1, a = 1) therefore goes on an inverted input, and a complemented net (a = 0) goes on
    // a true input.
    assignAndPort(cover, gate, m.sym, a != m.value, a == 0 ? 1 : 0);
}

// Places members whose polarity is still free. The pass with all false takes those whose two
// covers differ in cost and uses the cheaper polarity; the pass with all true places whatever is
// left.
static void createDiffCostAssignments(wtCover *cover, wtAndGate &gate,
                                      const std::vector<wtMember> &members, bool all)
{
    for (const wtMember &m : members) {
        if (m.sym->Mark)
            continue;
        // With one side full the cheaper polarity might not fit, so the remaining members wait for
        // the second pass.
        if (!all && (gate.trueUsed >= 3 || gate.invUsed >= 3))
            return;
        int a = 1;
        if (!all) {
            wtGate *g = wtSymGate(m.sym);
            if (!g || !g->PosCover || !g->NegCover || g->PosCover->Cost == g->NegCover->Cost)
                continue;
            a = g->NegCover->Cost > g->PosCover->Cost ? 1 : 0;
        } else {
            // The plain polarity is the default here. A negative member would then need a true
            // input; when those three are taken it switches to the complement, which moves it to
            // an inverted input. The next test does the same for positive members.
            if (gate.trueUsed >= 3 && m.value == 0)
                a = 0;
            if (gate.invUsed >= 3 && m.value == 1)
                a = 0;
        }
        bool trueInput = a != m.value;
        if ((trueInput && gate.trueUsed >= 3) || (!trueInput && gate.invUsed >= 3))
            utExit(m.value ? "createDiffCostAssignments: pos sel" : "createDiffCostAssignments: neg sel");
        wtPlaceMember(cover, gate, m, a);
    }
}

/* The members of the group on the A or the F gate; false when they do not fit. */
static bool wtAssignMembers(wtCover *cover, const wtSel *sel, bool fGate)
{
    wtAndGate gate;
    gate.fGate = fGate;
    std::vector<wtMember> members = wtMembers(sel);
    bool ok = true;
    // Fixed members go first because they have no choice of side. Free ones then work around the
    // inputs already taken.
    for (const wtMember &m : members) {
        int a = wtAvailablePolarity(m.sym);
        if (a < 0 || m.sym->Mark)
            continue;
        bool trueInput = a != m.value;
        if ((trueInput && gate.trueUsed >= 3) || (!trueInput && gate.invUsed >= 3)) {
            ok = false;
            break;
        }
        wtPlaceMember(cover, gate, m, a);
    }
    if (ok) {
        createDiffCostAssignments(cover, gate, members, false);
        createDiffCostAssignments(cover, gate, members, true);
    }
    // Mark is scratch state also used by the cost, literal count and equation code, so it is
    // cleared on failure too.
    for (const wtMember &m : members)
        m.sym->Mark = 0;
    return ok;
}

/* ---- data terms ------------------------------------------------------------------------- */

/* The polarity in which x occurs in d: 1, 0, or -1 when d is no product in x. */
static int wtOccurrence(wtEqu *d, wtSym *x)
{
    wtEqu *low = wtCofactorGnd(d, x);
    bool lowZero = wtEquIsConst0(low);
    wtDeleteEqu(low);
    if (lowZero)
        return 1;
    wtEqu *high = wtCofactorVcc(d, x);
    bool highZero = wtEquIsConst0(high);
    wtDeleteEqu(high);
    return highZero ? 0 : -1;
}

/* Connects x on t or i for its needed polarity p. */
static void wtConnectTerm(wtCover *cover, wtSym *x, bool onTrue, uint32_t t, uint32_t i, int p)
{
    // Recording the polarity on the symbol makes the other data terms of this candidate use the
    // same one, until wtClearPhaseSet drops it.
    wtAddCoverInput(cover, x, onTrue ? t : i, p == 0 ? 1 : 0);
    x->Phase = (uint8_t)p;
    x->PhaseSet = 1;
}

/* Data term of function d on true input t and inverted input i. */
static bool wtBuildDataTerm(wtCover *cover, wtEqu *d, uint32_t t, uint32_t i)
{
    // A GND on the true input forces the term to 0. A constant 1 needs no connection at all, as an
    // open true input reads 1 and an open inverted one reads 0.
    if (wtEquIsConst0(d)) {
        wtAddCoverInput(cover, SymGnd, t, 0);
        return true;
    }
    if (wtEquIsConst1(d))
        return true;
    if (d->LitCount > 2)
        return false;
    std::vector<wtSym *> syms;
    for (wtLit *l = d->fLit; l; l = l->nEquLit)
        if (!wtIsConstSym(l->oSym))
            syms.push_back(l->oSym);
    if (syms.empty())
        return false;
    wtSym *x = syms[0];
    // A data term can only be a product, so a function such as x XOR y gives -1 and is refused.
    int wx = wtOccurrence(d, x);
    if (wx < 0)
        return false;
    if (syms.size() == 1) {
        // For d = x' (wx = 0), a plain net (p = 1) goes on the inverted input and a complemented
        // net (p = 0) on the true one; both give x'.
        int p = getMinCostSymPhase(x);
        wtConnectTerm(cover, x, p == wx, t, i, p);
        return true;
    }
    wtSym *y = syms[1];
    wtEqu *high = wtCofactorVcc(d, y);
    int wy = wtEquIsConst0(high) ? 0 : 1;
    wtDeleteEqu(high);
    // One symbol must take the true input and the other the inverted one, so both arrangements are
    // priced. With plain signals that have no equation, x AND y' fits as x on true and y on
    // inverted. x AND y fails, because either way one of them would have to arrive complemented.
    int16_t xt = wtPortCost(x, wx, 1), xi = wtPortCost(x, wx, 0);
    int16_t yt = wtPortCost(y, wy, 1), yi = wtPortCost(y, wy, 0);
    bool aOk = xt >= 0 && yi >= 0, bOk = yt >= 0 && xi >= 0;
    if (!aOk && !bOk)
        return false;
    // Equal costs keep x on the true input.
    bool useB = !aOk || (bOk && xt + yi > yt + xi);
    if (!useB) {
        wtConnectTerm(cover, x, true, t, i, wx == 1 ? 1 : 0);
        wtConnectTerm(cover, y, false, t, i, wy == 0 ? 1 : 0);
    } else {
        wtConnectTerm(cover, y, true, t, i, wy == 1 ? 1 : 0);
        wtConnectTerm(cover, x, false, t, i, wx == 0 ? 1 : 0);
    }
    return true;
}

/* ---- packable covers and cost --------------------------------------------------------------- */

static wtCover *findPackableCover(const wtSel *sel)
{
    if (sel->SymCount != 1)
        return nullptr;
    bool positive = sel->fPosSym != nullptr;
    wtSym *x = positive ? sel->fPosSym : sel->fNegSym;
    wtGate *g = wtSymGate(x);
    if (!g || !g->Root || !g->Covered)
        return nullptr;
    wtCover *selected = g->Phase ? g->NegCover : g->PosCover;
    if (!selected)
        utExit("findPackableCover");
    wtFrag *frag = g->Equ ? g->Equ->Frag : nullptr;
    if (frag && (frag->DualDrive || frag->Partner))
        return nullptr;
    if (wtCoverType(selected) != WT_AZ)
        return nullptr;
    // Under this condition the member's net enters on a true input, so the select equals the net
    // itself and the AND cover that makes the net can take the place of the gate.
    if (g->Phase != (positive ? 1 : 0))
        return nullptr;
    return selected;
}

// Starts from the base cost of the output type and adds the cover cost of each non-root driver
// once, however many ports read it. An NZ cover that reads two such gates of cost 2 costs 3 + 2 +
// 2 = 7. Roots add nothing.
static uint32_t wtCoverCost(wtCover *cover)
{
    uint32_t type = wtCoverType(cover);
    uint32_t cost = type == WT_AZ ? WT_COST_AND : type == WT_NZ ? WT_COST_N : WT_COST_O;
    std::vector<wtSym *> marked;
    for (wtOPort *p = cover->fInPort; p; p = p->nCoverOPort) {
        wtSym *s = p->Sym;
        if (!s || !s->fEqu || s->Mark)
            continue;
        s->Mark = 1;
        marked.push_back(s);
        wtGate *g = wtSymGate(s);
        if (!g || g->Root)
            continue;
        wtCover *c = p->Invert ? g->NegCover : g->PosCover;
        if (c)
            cost += c->Cost;
    }
    for (wtSym *s : marked)
        s->Mark = 0;
    return cost;
}

/* ---- the three kinds of cover ------------------------------------------------------------------ */

/* Ends a candidate: released when it did not come together, else given
   its output on h's symbol. */
static bool wtCompleteCandidate(wtCover *cover, bool ok, wtEqu *h, uint32_t type)
{
    if (!ok) {
        wtFreeCover(cover);
        return false;
    }
    wtSetCoverOutput(cover, h->oSym, type);
    return true;
}

// Polarities chosen for data terms hold for one candidate. Callers clear them before they test for
// failure, so a rejected candidate does not restrict the next one.
static void wtClearPhaseSet(wtEqu *h)
{
    for (wtLit *l = h->fLit; l; l = l->nEquLit)
        l->oSym->PhaseSet = 0;
}

// A group fits when h is 0 as soon as one member has its value and 1 when none has, which is
// exactly the A gate's output. For h = x AND y, the group of x = 0 and y = 0 has Equ1 = 0 and Equ0
// = 1, and plain nets land on A1 and A3.
static wtCover *wtAndCover(wtEqu *h, const std::vector<wtSel *> &groups)
{
    wtCover *best = nullptr;
    for (wtSel *sel : groups) {
        if (!wtEquIsConst0(sel->Equ1) || !wtEquIsConst1(sel->Equ0))
            continue;
        wtCover *cover = wtNewCover();
        if (wtCompleteCandidate(cover, wtAssignMembers(cover, sel, false), h, WT_AZ))
            wtKeepBetter(best, cover);
    }
    return best;
}

// The F gate reads 0 when a member has its value, which selects D, so D gets Equ1 and E gets Equ0.
// For h = s ? a : b with s as a positive member, s goes on an inverted input, D carries a and E
// carries b.
static wtCover *wtNCover(wtEqu *h, const std::vector<wtSel *> &groups)
{
    wtCover *best = nullptr;
    for (wtSel *sel : groups) {
        wtCover *cover = wtNewCover();
        bool ok = wtBuildDataTerm(cover, sel->Equ1, WT_D1, WT_D2) &&
                  wtBuildDataTerm(cover, sel->Equ0, WT_E1, WT_E2) && wtAssignMembers(cover, sel, true);
        wtClearPhaseSet(h);
        if (!wtCompleteCandidate(cover, ok, h, WT_NZ))
            continue;
        cover->PackedCover1 = findPackableCover(sel);
        wtKeepBetter(best, cover);
    }
    return best;
}

/* X restricted by sj (the first member set to its select-off value) and X
   set by sj (every member to its select-on value). */
static wtEqu *wtRestrictBy(wtEqu *x, const wtSel *sj)
{
    // One member is enough: the group was formed because each member at its value leaves the same
    // function of h, and that still holds after the other group's members are set.
    if (sj->fPosSym)
        return wtCofactorVcc(x, sj->fPosSym);
    if (sj->fNegSym)
        return wtCofactorGnd(x, sj->fNegSym);
    return wtCopyEqu(x);
}

static wtCover *wtOCover(wtEqu *h, const std::vector<wtSel *> &groups, bool initial)
{
    wtCover *best = nullptr;
    bool preliminary = wtModeIs("PRELIMINARY");
    for (size_t i = 0; i < groups.size(); i++) {
        // In PRELIMINARY mode only the first group is tried on the A gate. The exception is the
        // initial search, which goes on until some cover is found, because doClusters treats
        // finding none as fatal.
        if (preliminary && i > 0 && !(initial && !best))
            break;
        for (size_t j = i + 1; j < groups.size(); j++) {
            const wtSel *si = groups[i], *sj = groups[j];
            // A symbol in both groups would tie the two selects together, while the four terms
            // below assume that each can switch on its own.
            if (wtShareMember(si, sj))
                continue;
            // The terms are in port order B, C, D, E. Group si on the A gate chooses Equ1 (B, C)
            // or Equ0 (D, E); group sj on the F gate then chooses the restricted form (B, D) or
            // the one with its members set the other way (C, E).
            wtEqu *terms[4] = {wtRestrictBy(si->Equ1, sj), wtSetMembers(si->Equ1, sj),
                               wtRestrictBy(si->Equ0, sj), wtSetMembers(si->Equ0, sj)};
            static const uint32_t ports[4][2] = {{WT_B1, WT_B2}, {WT_C1, WT_C2}, {WT_D1, WT_D2}, {WT_E1, WT_E2}};
            wtCover *cover = wtNewCover();
            bool ok = true;
            for (int k = 0; k < 4 && ok; k++)
                ok = wtBuildDataTerm(cover, terms[k], ports[k][0], ports[k][1]);
            ok = ok && wtAssignMembers(cover, si, false) && wtAssignMembers(cover, sj, true);
            wtClearPhaseSet(h);
            for (wtEqu *t : terms)
                wtDeleteEqu(t);
            if (!wtCompleteCandidate(cover, ok, h, WT_OZ))
                continue;
            // The F gate's packable cover has the first claim on PackedCover1, and the A gate's
            // moves up when there is none. PackedCover2 is thus never set while PackedCover1 is
            // null.
            cover->PackedCover1 = findPackableCover(sj);
            wtCover *packed = findPackableCover(si);
            if (cover->PackedCover1)
                cover->PackedCover2 = packed;
            else
                cover->PackedCover1 = packed;
            wtKeepBetter(best, cover);
        }
    }
    return best;
}

// Searches for a cover of the cluster's function, or of its complement when negative is set. The
// caller owns the result, which refers to symbols and not to h, so the complement can be deleted
// here. Null means that the function is too large or fits no kind of cover.
static wtCover *wtFindCover(wtClust *clust, bool negative, bool initial)
{
    wtEqu *h = clust->Equ;
    if (h->LitCount > WT_MAX_COVER_LITS || h->OpCount > WT_MAX_COVER_OPS)
        return nullptr;
    wtEqu *complement = negative ? wtComplementEqu(h) : nullptr;
    if (complement)
        h = complement;
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtPrintEqu(h);
    std::vector<wtSel *> groups = wtMakeGroups(h);
    wtGate *g = clust->Gate;
    wtCover *cover = nullptr;
    // A root that drives QD goes straight to the O cover. For other gates the kinds are tried from
    // cheapest base cost upward, and the first kind with a candidate ends the search.
    if (!(g->Root && g->DrivesQD)) {
        cover = wtAndCover(h, groups);
        if (!cover)
            cover = wtNCover(h, groups);
    }
    if (!cover)
        cover = wtOCover(h, groups, initial);
    wtFreeGroups(groups);
    if (complement)
        wtDeleteEqu(complement);
    if (!cover)
        return nullptr;
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtPrintCover(cover);
    cover->Cost = wtCoverCost(cover);
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogMessage(g->Root ? "Root cover cost = %u\n" : "Cover cost = %u\n", cover->Cost);
    return cover;
}

/* ---- clusters and the root procedure ---------------------------------------------------------- */

static void wtReportProgress(void)
{
    if (!wtProgressCallback || wtGatesToCover == 0)
        return;
    uint16_t scaled = (uint16_t)(wtGatesCovered * 100u);
    wtProgressCallback((uint16_t)(scaled / wtGatesToCover));
}

// Takes ownership of found, which either replaces the current cover or is freed at once. The Gate
// link is set on acceptance because wtCoverIsBetter reads it from the cover being held.
static void wtOfferCover(wtGate *gate, wtCover *&current, wtCover *found)
{
    if (!found)
        return;
    if (wtCoverIsBetter(found, current)) {
        if (current)
            wtFreeCover(current);
        current = found;
        found->Gate = gate;
    } else {
        wtFreeCover(found);
    }
}

// Tries both polarities and returns true when either has a cover, even if neither beats what the
// gate already holds. Cluster growth can therefore pass through a function that brings no gain on
// the way to one that does.
static bool tryCovers(wtGate *gate, wtClust *clust, bool initial)
{
    wtCover *p = wtFindCover(clust, false, initial);
    wtCover *n = wtFindCover(clust, true, initial);
    bool found = p || n;
    wtOfferCover(gate, gate->PosCover, p);
    wtOfferCover(gate, gate->NegCover, n);
    wtReportProgress();
    return found;
}

/* The non-root gates of the equation's literals, in literal order. */
static void wtDriverGates(wtEqu *equ, const wtGate *self, std::vector<wtGate *> &out)
{
    for (wtLit *l = equ->fLit; l; l = l->nEquLit) {
        wtGate *g = wtSymGate(l->oSym);
        if (g && !g->Root && g != self)
            out.push_back(g);
    }
}

/* Literals of equ whose symbols are not among f's. */
static uint32_t wtNewLiterals(wtEqu *equ, wtEqu *f)
{
    for (wtLit *l = f->fLit; l; l = l->nEquLit)
        l->oSym->Mark = 1;
    uint32_t n = 0;
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        if (!l->oSym->Mark)
            n++;
    for (wtLit *l = f->fLit; l; l = l->nEquLit)
        l->oSym->Mark = 0;
    return n;
}

// Covers the gate's own function first, then absorbs driver gates one at a time while the grown
// function still has a cover. Growth works on a copy, so gate->Equ is unchanged, and the best
// cover of each polarity found along the way stays on the gate.
void doClusters(wtGate *gate)
{
    wtClust *clust = wtCreateClust();
    clust->Gate = gate;
    clust->Equ = wtCopyEqu(gate->Equ);
    if (!tryCovers(gate, clust, true))
        utExit("doClusters: gate driving net %s must be packed", wtSymName(gate->Equ->oSym));
    std::vector<wtGate *> work;
    wtDriverGates(clust->Equ, gate, work);
    while (!(wtDebugFlags & WT_DEBUG_NO_CLUSTERS)) {
        wtGate *chosen = nullptr;
        uint32_t fewest = 0;
        for (wtGate *g : work) {
            if (g->Visited)
                continue;
            // The driver that adds the fewest new symbols is tried first. If the cluster reads a,
            // b and g, and g reads a and c, absorbing g adds one symbol, c.
            uint32_t n = wtNewLiterals(g->Equ, clust->Equ);
            if (!chosen || n < fewest) {
                chosen = g;
                fewest = n;
            }
        }
        if (!chosen)
            break;
        wtEqu *previous = clust->Equ;
        clust->Equ = wtSubstituteEqu(previous, chosen->Equ);
        std::vector<wtGate *> next;
        wtDriverGates(chosen->Equ, gate, next);
        for (wtGate *g : work)
            if (g != chosen)
                next.push_back(g);
        if (tryCovers(gate, clust, false)) {
            wtDeleteEqu(previous);
            // The function has changed, so drivers refused earlier are given another chance.
            work = next;
            for (wtGate *g : work)
                g->Visited = 0;
        } else {
            // A refused driver is undone by restoring the previous equation. Visited keeps it from
            // being picked again until another absorption succeeds, so the loop ends.
            wtDeleteEqu(clust->Equ);
            clust->Equ = previous;
            chosen->Visited = 1;
        }
    }
    for (wtGate *g : work)
        g->Visited = 0;
    gate->Covered = 1;
    /* the covers are the gate's now: the working set goes */
    wtDeleteEqu(clust->Equ);
    wtReleaseClust(clust);
}

void findOptimalCover(wtGate *gate)
{
    doClusters(gate);
    if (!gate->PosCover)
        utExit("findOptimalCover: gate driving net '%s' must be packed", wtSymName(gate->Equ->oSym));
    // Without a negative cover the net can only be plain. Fixing Phase at 0 makes
    // wtAvailablePolarity return 1 to the gates that read it.
    if (!gate->NegCover) {
        gate->PhaseFixed = 1;
        gate->Phase = 0;
    }
}

/* Step 2 of the root procedure: the cone of non-root gates, then the gate. */
static void wtCoverCone(wtGate *gate)
{
    gate->OnStack = 1;
    // Drivers are covered before the gate itself, because choosing polarities and adding up costs
    // read their finished covers. OnStack stops the recursion on a feedback path.
    for (wtLit *l = gate->Equ->fLit; l && !wtAbortFlag; l = l->nEquLit) {
        wtGate *g2 = wtSymGate(l->oSym);
        if (g2 && !g2->Root && !g2->Covered && !g2->OnStack)
            wtCoverCone(g2);
    }
    if (!wtAbortFlag && !gate->Covered) {
        findOptimalCover(gate);
        wtGatesCovered++;
    }
    gate->OnStack = 0;
}

/* Step 1: the roots upstream first, through the non-root gates. */
static void wtCoverUpstream(wtGate *gate)
{
    gate->OnStack = 1;
    for (wtLit *l = gate->Equ->fLit; l && !wtAbortFlag; l = l->nEquLit) {
        wtGate *g2 = wtSymGate(l->oSym);
        if (!g2 || g2->Loop || g2->Covered || g2->OnStack)
            continue;
        // Upstream roots must have their phase settled before this gate's search, since packing
        // and input polarity depend on it. Non-root gates are only walked through here and are
        // covered later by wtCoverCone.
        if (g2->Root)
            wtCoverRoot(g2);
        else
            wtCoverUpstream(g2);
    }
    // wtCoverCone tests the same flag, so it has to be cleared before the second walk starts.
    gate->OnStack = 0;
}

void wtCoverRoot(wtGate *gate)
{
    wtCoverUpstream(gate);
    if (wtAbortFlag || gate->Covered)
        return;
    wtCoverCone(gate);
    if (wtAbortFlag)
        return;
    if (!gate->PhaseFixed) {
        gate->PhaseFixed = 1;
        // Phase 1 selects the negative cover, and it must be strictly better. With costs of 7
        // positive and 5 negative the phase is 1 and the net carries the complement; on a full tie
        // the positive cover is used.
        gate->Phase = gate->NegCover && wtCoverIsBetter(gate->NegCover, gate->PosCover) ? 1 : 0;
    }
}
