/*
** lrsearch.cpp -- the cover search of one equation (lrsearch.h).
*/
#include "lr/lrsearch.h"

#include <algorithm>
#include <strings.h>
#include <string>
#include <vector>

#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrassign.h"
#include "lr/lrconv.h"
#include "lr/lrcover.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrsel.h"
#include "lr/lrstore.h"

/* The search's checks report under the cover module's name. */
#define lrCoverAssert(cond) ((cond) ? (void)0 : utAssert("lr\\lrcover", (uint16_t)__LINE__, #cond))

// Counts the calls of lrCoverClust, which polls for an abort on every 16th. The counter wraps from
// 65535 to 0, and as 65536 is a multiple of 16 the rhythm survives the wrap.
uint16_t lrCoverClustCalls = 0;

/* The net of the equation's symbol. */
static uint32_t lrqEquNet(uint32_t equ) { return lroNetSym(lroSymEqu(equ)); }

/* Rebuilds the equation's select terms into S, largest first; false when
   they cannot be built or are more than the search holds. */
static bool lrSortedSels(uint32_t equ, std::vector<uint32_t> *S)
{
    S->clear();
    // The old terms are listed before the first is destroyed, because destroying one breaks the
    // chain being walked. Handles kept from an earlier call on the same equation are dead
    // afterwards.
    std::vector<uint32_t> old;
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel)) old.push_back(sel);
    for (uint32_t sel : old) lrDestroySel(sel);
    if (lrEquIsZero(equ) || lrEquIsOne(equ) || !lrBuildEquSels(equ)) return false;
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel)) S->push_back(sel);
    if (S->size() > LR_SEARCH_MAX_SELS) return false;
    // The searches rely on this order: lrFirstSingle and lrSearchOByLit treat the first
    // one-literal term as the end of the larger ones. Terms of equal size come in no fixed order.
    std::sort(S->begin(), S->end(), [](uint32_t a, uint32_t b) { return lrgSelNumLits(a) > lrgSelNumLits(b); });
    return true;
}

/* Candidate equations, destroyed when the candidate is done. */
struct LrTempEqus {
    std::vector<uint32_t> equs;
    uint32_t operator()(uint32_t equ)
    {
        equs.push_back(equ);
        return equ;
    }
    ~LrTempEqus()
    {
        // The winning cover is kept after this runs, so a cover must not hold on to the equations
        // it was built from.
        for (uint32_t e : equs) lrDestroyEqu(e);
    }
};

/* A new candidate of the equation with its used marks cleared. */
static uint32_t lrStartCover(uint32_t equ, uint16_t usage)
{
    // The used marks sit on the equation, not on the cover, so only one candidate of an equation
    // can be under construction at a time.
    lrClearEquUsedMarks(equ);
    return lrNewCover(usage);
}

/* The output port and the costs of a built candidate; a failed one is
   destroyed (none returned). */
static uint32_t lrFinishCover(uint32_t equ, uint32_t cover, bool ok, uint32_t outType, bool sizeGoal)
{
    // A candidate can fail after some of its ports were assigned. Destroying it here lets the
    // searches pass the result straight on to lrKeepBetterCover, with none standing for failure.
    if (!ok) {
        lrDestroyCover(cover);
        return lr0Cover;
    }
    lrNewCPort(cover, lrqEquNet(equ), outType, 0);
    lrsCoverSizeCost(cover, lrCoverSizeCost(cover));
    if (!sizeGoal) lrsCoverTimeCost(cover, lrCoverTimeCost(cover));
    return cover;
}

/* The equation split by the select term onto two AND pairs: the terms
   without it on the first, its cofactor on the second. */
static bool lrSplitBySel(uint32_t cover, uint32_t equ, uint32_t sel, uint32_t p1, uint32_t p2, uint32_t q1, uint32_t q2,
                         bool sizeGoal, LrTempEqus &temp)
{
    // The term drives the mux select, so the first pair is the output while the term is 0 and the
    // second while it is 1. For s*a + b split by s that is b and a + b. If the first pair cannot
    // be assigned, the second is not tried.
    return lrAssignAndPair(cover, temp(lrTermsWithoutSel(equ, sel)), p1, p2, sizeGoal) &&
           lrAssignAndPair(cover, temp(lrCofactorBySel(equ, sel)), q1, q2, sizeGoal);
}

/* The same split by a literal: where it is false, then where it is true. */
static bool lrSplitByLit(uint32_t cover, uint32_t equ, uint32_t lit, uint32_t p1, uint32_t p2, uint32_t q1, uint32_t q2,
                         bool sizeGoal, LrTempEqus &temp)
{
    // False and true refer to the literal, not to its symbol: for the inverted literal of x the
    // first pair gets the equation at x = 1.
    return lrAssignAndPair(cover, temp(lrLitFalseCofactor(equ, lit)), p1, p2, sizeGoal) &&
           lrAssignAndPair(cover, temp(lrLitTrueCofactor(equ, lit)), q1, q2, sizeGoal);
}

uint32_t createAzCover(uint32_t equ, uint32_t sel, bool sizeGoal)
{
    uint32_t cover = lrStartCover(equ, LR_A);
    // lrCoverEqu calls this only for an equation of one product term, so a gate that cannot take
    // it ends the run instead of counting as a failed candidate.
    if (!lrAssignSelGate(cover, sel, true, sizeGoal)) utExit("lr: createAzCover: Couldn't implement a single sel");
    return lrFinishCover(equ, cover, true, LR_PT_AZ, sizeGoal);
}

/* N search by select term. */
static uint32_t lrSearchNBySel(uint32_t equ, const std::vector<uint32_t> &S, bool sizeGoal)
{
    uint32_t best = lr0Cover;
    for (uint32_t sel : S) {
        LrTempEqus temp;
        uint32_t cover = lrStartCover(equ, LR_N);
        // The false argument of lrAssignSelGate puts the term on the F gate, which selects between
        // the D and E pairs; true would mean the A gate.
        bool ok = lrSplitBySel(cover, equ, sel, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp) &&
                  lrAssignSelGate(cover, sel, false, sizeGoal);
        best = lrKeepBetterCover(lrFinishCover(equ, cover, ok, LR_PT_NZ, sizeGoal), best, sizeGoal);
    }
    return best;
}

/* N search by literal split: the first inverted and the first plain
   literal of the multi-literal select terms. */
static uint32_t lrSearchNByLit(uint32_t equ, const std::vector<uint32_t> &S, uint32_t best, bool sizeGoal)
{
    // The flags span all terms, so at most two candidates are built here, one per phase.
    bool triedInv = false, triedPlain = false;
    for (uint32_t sel : S) {
        // Splitting by the only literal of a term amounts to the term split already tried in
        // lrSearchNBySel.
        if (lrgSelNumLits(sel) <= 1) continue;
        for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit)) {
            bool inv = lrgLitInv(lit) != 0;
            if (inv ? triedInv : triedPlain) continue;
            (inv ? triedInv : triedPlain) = true;
            LrTempEqus temp;
            uint32_t sym = lroSymLit(lit);
            // For an inverted literal the two cofactors change places. The inverse of x is false
            // at x = 1, so the positive cofactor goes to the D pair.
            uint32_t falseSide = temp(inv ? lrPosCofactor(equ, sym) : lrNegCofactor(equ, sym));
            uint32_t trueSide = temp(inv ? lrNegCofactor(equ, sym) : lrPosCofactor(equ, sym));
            uint32_t cover = lrStartCover(equ, LR_N);
            bool ok = lrAssignAndPair(cover, falseSide, LR_PT_D1, LR_PT_D2, sizeGoal) &&
                      lrAssignAndPair(cover, trueSide, LR_PT_E1, LR_PT_E2, sizeGoal) &&
                      lrAssignLitGate(cover, lit, false, sizeGoal);
            best = lrKeepBetterCover(lrFinishCover(equ, cover, ok, LR_PT_NZ, sizeGoal), best, sizeGoal);
            if (triedInv && triedPlain) return best;
        }
    }
    return best;
}

/* O search by pairs of select terms. */
static uint32_t lrSearchOBySels(uint32_t equ, const std::vector<uint32_t> &S, bool sizeGoal)
{
    uint32_t best = lr0Cover;
    for (size_t i = 0; i < S.size(); i++) {
        LrTempEqus outer;
        // These two halves depend on S[i] alone and are shared by all its partners, hence their
        // own holder outside the inner loop.
        uint32_t bc = outer(lrTermsWithoutSel(equ, S[i])), de = outer(lrCofactorBySel(equ, S[i]));
        for (size_t j = i + 1; j < S.size(); j++) {
            LrTempEqus temp;
            uint32_t cover = lrStartCover(equ, LR_N | LR_O);
            // S[i] steers the O mux from the A gate. Both inner muxes share the one F gate, so
            // both halves must be split by the same S[j]. Three terms give the pairs 0/1, 0/2 and
            // 1/2; a single term gives no candidate.
            bool ok = lrSplitBySel(cover, bc, S[j], LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2, sizeGoal, temp) &&
                      lrSplitBySel(cover, de, S[j], LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp) &&
                      lrAssignSelGate(cover, S[i], true, sizeGoal) && lrAssignSelGate(cover, S[j], false, sizeGoal);
            best = lrKeepBetterCover(lrFinishCover(equ, cover, ok, LR_PT_OZ, sizeGoal), best, sizeGoal);
        }
    }
    return best;
}

/* O search by literal split: a literal on the A gate, a term on the F gate. */
static uint32_t lrSearchOByLit(uint32_t equ, const std::vector<uint32_t> &S, uint32_t best, bool sizeGoal)
{
    for (size_t i = 0; i < S.size() && lrgSelNumLits(S[i]) >= 2; i++) {
        for (size_t j = i + 1; j < S.size(); j++) {
            bool jMulti = lrgSelNumLits(S[j]) > 1;
            // The literal comes from S[j] if that has several, else from S[i], which the outer
            // loop guarantees has at least two. For a*b and c*d, with c listed first, the literal
            // is c and the term a*b; for a*b and a lone c, the literal is a and the term c.
            uint32_t lit = lrfSelLit(jMulti ? S[j] : S[i]), term = jMulti ? S[i] : S[j];
            LrTempEqus temp;
            uint32_t x = temp(lrLitFalseCofactor(equ, lit)), y = temp(lrLitTrueCofactor(equ, lit));
            uint32_t cover = lrStartCover(equ, LR_N | LR_O);
            bool ok = lrSplitBySel(cover, x, term, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2, sizeGoal, temp) &&
                      lrSplitBySel(cover, y, term, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp) &&
                      lrAssignLitGate(cover, lit, true, sizeGoal) && lrAssignSelGate(cover, term, false, sizeGoal);
            best = lrKeepBetterCover(lrFinishCover(equ, cover, ok, LR_PT_OZ, sizeGoal), best, sizeGoal);
        }
    }
    return best;
}

/* One-sided T2 search: one side of the O mux tied to the constant, the
   other the equation q split by each of its select terms. */
static uint32_t lrSearchT2OneSided(uint32_t equ, uint32_t term, bool constOnBC, bool constIsZero, uint32_t q,
                                   bool sizeGoal)
{
    std::vector<uint32_t> R;
    if (!lrSortedSels(q, &R)) return lr0Cover;
    uint32_t best = lr0Cover;
    for (uint32_t r : R) {
        LrTempEqus temp;
        uint32_t cover = lrStartCover(equ, LR_N | LR_O);
        uint32_t lit = lrfSelLit(r);
        // A lone literal that can drive the mux select needs no gate, which leaves the F gate
        // unused.
        bool direct = lrgSelNumLits(r) == 1 && lrLitCanSelect(lit);
        // One input at GND makes an AND pair 0, so both pairs of the constant side get one. For
        // the constant 1 no port is made, and the pairs are left open.
        if (constIsZero) {
            lrNewCPort(cover, lrGndNet, constOnBC ? LR_PT_B1 : LR_PT_D1, 0);
            lrNewCPort(cover, lrGndNet, constOnBC ? LR_PT_C1 : LR_PT_E1, 0);
        }
        lrNewCPort(cover, lrGndNet, constOnBC ? LR_PT_MP : LR_PT_NP, 0);
        bool ok = constOnBC ? lrSplitBySel(cover, q, r, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp)
                            : lrSplitBySel(cover, q, r, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2, sizeGoal, temp);
        ok = ok && lrAssignSelGate(cover, term, true, sizeGoal);
        if (ok && !direct) ok = lrAssignSelGate(cover, r, false, sizeGoal);
        if (ok && direct)
            ok = constOnBC ? lrAssignSelectDrive(cover, lit, LR_PT_NS, LR_PT_NP, sizeGoal)
                           : lrAssignSelectDrive(cover, lit, LR_PT_MS, LR_PT_MP, sizeGoal);
        best = lrKeepBetterCover(lrFinishCover(equ, cover, ok, LR_PT_OZ, sizeGoal), best, sizeGoal);
    }
    return best;
}

uint32_t createOzT2Cover(uint32_t equ, uint32_t term, uint32_t bcEqu, uint32_t deEqu, uint32_t bcSel, uint32_t deSel,
                         uint16_t mode, bool sizeGoal)
{
    uint32_t bcLit = lrfSelLit(bcSel), deLit = lrfSelLit(deSel);
    bool bcDirect = false, deDirect = false;
    uint32_t gated = lr0Sel;
    // The F gate can serve only one term, so at least one side must drive its mux select directly
    // with a single literal. Here that is the B/C side, and the larger D/E term takes the gate.
    if (mode == 0) {
        lrCoverAssert(1 < lrgSelNumLits(deSel));
        if (!lrLitCanSelect(bcLit)) return lr0Cover;
        bcDirect = true;
        gated = deSel;
    } else if (mode == 1) {
        lrCoverAssert(1 < lrgSelNumLits(bcSel));
        if (!lrLitCanSelect(deLit)) return lr0Cover;
        deDirect = true;
        gated = bcSel;
    } else if (mode == 2) {
        lrCoverAssert((1==lrgSelNumLits(bcSel) && 1== lrgSelNumLits(deSel)));
        // Both terms are single here. If both literals can select, gated stays none and the F gate
        // is free; if only one can, the other side is gated; if neither can, there is no cover.
        if (lrLitCanSelect(bcLit)) {
            bcDirect = true;
            if (lrLitCanSelect(deLit)) deDirect = true;
            else gated = deSel;
        } else if (lrLitCanSelect(deLit)) {
            deDirect = true;
            gated = bcSel;
        } else {
            return lr0Cover;
        }
    } else {
        utExit("lr: createOzT2Cover: at least one sel-set must be single");
    }
    LrTempEqus temp;
    uint32_t cover = lrStartCover(equ, LR_N | LR_O);
    bool ok = lrSplitBySel(cover, bcEqu, bcSel, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2, sizeGoal, temp) &&
              lrSplitBySel(cover, deEqu, deSel, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp) &&
              lrAssignSelGate(cover, term, true, sizeGoal);
    if (ok && lrtSelExists(gated)) ok = lrAssignSelGate(cover, gated, false, sizeGoal);
    if (ok && bcDirect) ok = lrAssignSelectDrive(cover, bcLit, LR_PT_MS, LR_PT_MP, sizeGoal);
    if (ok && deDirect) ok = lrAssignSelectDrive(cover, deLit, LR_PT_NS, LR_PT_NP, sizeGoal);
    return lrFinishCover(equ, cover, ok, LR_PT_OZ, sizeGoal);
}

/* Literal-pair T2 cover: x splits the B/C side, y the D/E side; at least
   one drives its mux select directly, the other goes through the F gate. */
static uint32_t lrCreateLitPairT2Cover(uint32_t equ, uint32_t term, uint32_t bcEqu, uint32_t deEqu, uint32_t x,
                                       uint32_t y, bool sizeGoal)
{
    bool xDirect = lrLitCanSelect(x), yDirect = lrLitCanSelect(y);
    // With a single F gate, two literals that both need it cannot be placed.
    if (!xDirect && !yDirect) return lr0Cover;
    LrTempEqus temp;
    uint32_t cover = lrStartCover(equ, LR_N | LR_O);
    bool ok = lrSplitByLit(cover, bcEqu, x, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2, sizeGoal, temp) &&
              lrSplitByLit(cover, deEqu, y, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2, sizeGoal, temp) &&
              lrAssignSelGate(cover, term, true, sizeGoal);
    if (ok && xDirect) {
        ok = lrAssignSelectDrive(cover, x, LR_PT_MS, LR_PT_MP, sizeGoal);
        if (ok) ok = yDirect ? lrAssignSelectDrive(cover, y, LR_PT_NS, LR_PT_NP, sizeGoal)
                             : lrAssignLitGateCounted(cover, y, false, sizeGoal);
    } else if (ok) {
        ok = lrAssignSelectDrive(cover, y, LR_PT_NS, LR_PT_NP, sizeGoal) &&
             lrAssignLitGateCounted(cover, x, false, sizeGoal);
    }
    return lrFinishCover(equ, cover, ok, LR_PT_OZ, sizeGoal);
}

/* The first position of a one-literal term in a sorted array. */
static size_t lrFirstSingle(const std::vector<uint32_t> &A)
{
    // Needs the order made by lrSortedSels. Sizes 3, 2, 1, 1 give 2. Without a one-literal term
    // the result is the array's size, which makes the caller's range of single terms empty.
    size_t k = 0;
    while (k < A.size() && lrgSelNumLits(A[k]) > 1) k++;
    return k;
}

/* Two-sided T2 search: the first cover built. */
static uint32_t lrSearchT2TwoSided(uint32_t equ, uint32_t term, uint32_t bcEqu, uint32_t deEqu, bool sizeGoal)
{
    std::vector<uint32_t> P, Q;
    if (!lrSortedSels(bcEqu, &P) || !lrSortedSels(deEqu, &Q)) return lr0Cover;
    // Terms before b1 or d1 have several literals, those from there on have one. With P of sizes
    // 2, 1, 1, b1 is 1 and p is 3, so the single B/C terms are at 1 and 2.
    size_t p = P.size(), q = Q.size(), b1 = lrFirstSingle(P), d1 = lrFirstSingle(Q);
    uint32_t cover;
    static const struct {
        bool bcSingle, deSingle;
        uint16_t mode;
    } modes[] = {{true, false, 0}, {false, true, 1}, {true, true, 2}};
    // Each mode walks only index ranges that satisfy its assertion in createOzT2Cover. The first
    // cover that works is returned without comparing costs; lrSearchT2 compares only the results
    // for different outer terms.
    for (const auto &m : modes)
        for (size_t i = m.bcSingle ? b1 : 0; i < (m.bcSingle ? p : b1); i++)
            for (size_t j = m.deSingle ? d1 : 0; j < (m.deSingle ? q : d1); j++)
                if ((cover = createOzT2Cover(equ, term, bcEqu, deEqu, P[i], Q[j], m.mode, sizeGoal)) != lr0Cover)
                    return cover;
    // Whole terms gave nothing, so their literals are tried one by one: here D/E terms of several
    // literals against all B/C terms, below the larger B/C terms against single D/E ones. Pairs of
    // two single terms are left out, since mode 2 has already tried them.
    for (size_t j = 0; j < d1; j++)
        for (size_t i = 0; i < p; i++)
            for (uint32_t y = lrfSelLit(Q[j]); lrtLitExists(y); y = lrnSelLit(y))
                for (uint32_t x = lrfSelLit(P[i]); lrtLitExists(x); x = lrnSelLit(x))
                    if ((cover = lrCreateLitPairT2Cover(equ, term, bcEqu, deEqu, x, y, sizeGoal)) != lr0Cover)
                        return cover;
    for (size_t i = 0; i < b1; i++)
        for (size_t j = d1; j < q; j++)
            for (uint32_t x = lrfSelLit(P[i]); lrtLitExists(x); x = lrnSelLit(x))
                for (uint32_t y = lrfSelLit(Q[j]); lrtLitExists(y); y = lrnSelLit(y))
                    if ((cover = lrCreateLitPairT2Cover(equ, term, bcEqu, deEqu, x, y, sizeGoal)) != lr0Cover)
                        return cover;
    return lr0Cover;
}

/* T2 search by select term. */
static uint32_t lrSearchT2(uint32_t equ, const std::vector<uint32_t> &S, bool sizeGoal)
{
    uint32_t best = lr0Cover;
    for (uint32_t sel : S) {
        LrTempEqus temp;
        uint32_t bcEqu = temp(lrTermsWithoutSel(equ, sel)), deEqu = temp(lrCofactorBySel(equ, sel));
        bool bcConst = lrEquIsZero(bcEqu) || lrEquIsOne(bcEqu), deConst = lrEquIsZero(deEqu) || lrEquIsOne(deEqu);
        // Two constant sides would mean that the equation is just the outer term, its complement
        // or a constant, which leaves nothing for the inner muxes to split.
        lrCoverAssert(!( (lrEquIsZero(bcEqu) || lrEquIsOne(bcEqu)) && (lrEquIsZero(deEqu) || lrEquIsOne(deEqu)) ));
        uint32_t cover;
        // lrSortedSels refuses constants, so a constant side needs the one-sided search, which
        // ties it off and splits the other side.
        if (bcConst) cover = lrSearchT2OneSided(equ, sel, true, lrEquIsZero(bcEqu), deEqu, sizeGoal);
        else if (deConst) cover = lrSearchT2OneSided(equ, sel, false, lrEquIsZero(deEqu), bcEqu, sizeGoal);
        else cover = lrSearchT2TwoSided(equ, sel, bcEqu, deEqu, sizeGoal);
        best = lrKeepBetterCover(cover, best, sizeGoal);
    }
    return best;
}

/* The number of children of the equation's root operator. */
static size_t lrRootChildren(uint32_t equ)
{
    size_t n = 0;
    for (uint32_t op = lrfOpOp(lrfEquOp(equ)); lrtOpExists(op); op = lrnOpOp(op)) n++;
    return n;
}

uint32_t lrCoverEqu(uint32_t equ, bool sizeGoal)
{
    std::vector<uint32_t> S;
    if (!lrSortedSels(equ, &S) || S.empty()) return lr0Cover;
    bool marked = (lrgNetFlags(lrqEquNet(equ)) & 0x04) != 0;
    // With flag 4 on the net even a lone product term is not put on the A gate's own output.
    if (!marked && S.size() == 1 && lrRootChildren(equ) == 1) return createAzCover(equ, S[0], sizeGoal);
    uint32_t cover = lr0Cover;
    if (!(dbgCurrentFamilyType() == KX_TARROX_1 && marked)) {
        if (strcasecmp(lrGetSymName(lroSymEqu(equ)), "I_31_QO_9_") == 0) utLogPrintf("Starting...\n");
        cover = lrSearchNBySel(equ, S, sizeGoal);
        // The literal splits only try to better a cover that exists; when no term split fits, the
        // search moves on to the O mux.
        if (cover != lr0Cover) return lrSearchNByLit(equ, S, cover, sizeGoal);
    }
    cover = lrSearchOBySels(equ, S, sizeGoal);
    if (cover != lr0Cover) cover = lrSearchOByLit(equ, S, cover, sizeGoal);
    if (lrMinLevelMode || cover != lr0Cover) return cover;
    if (lrDebugMask & LR_DEBUG_NO_T2) return lr0Cover;
    return lrSearchT2(equ, S, sizeGoal);
}

/* The name of a cover port's master port. */
static const char *lrCPortTypeName(uint32_t type)
{
    static const struct {
        uint32_t type;
        const char *name;
    } names[] = {{LR_PT_AZ, "AZ"}, {LR_PT_NZ, "NZ"}, {LR_PT_OZ, "OZ"}, {LR_PT_A1, "A1"}, {LR_PT_A2, "A2"},
                 {LR_PT_A3, "A3"}, {LR_PT_A4, "A4"}, {LR_PT_A5, "A5"}, {LR_PT_A6, "A6"}, {LR_PT_F1, "F1"},
                 {LR_PT_F2, "F2"}, {LR_PT_F3, "F3"}, {LR_PT_F4, "F4"}, {LR_PT_F5, "F5"}, {LR_PT_F6, "F6"},
                 {LR_PT_B1, "B1"}, {LR_PT_B2, "B2"}, {LR_PT_C1, "C1"}, {LR_PT_C2, "C2"}, {LR_PT_D1, "D1"},
                 {LR_PT_D2, "D2"}, {LR_PT_E1, "E1"}, {LR_PT_E2, "E2"}, {LR_PT_MS, "MS"}, {LR_PT_MP, "MP"},
                 {LR_PT_NS, "NS"}, {LR_PT_NP, "NP"}, {LR_PT_OS, "OS"}, {LR_PT_OP, "OP"}};
    for (const auto &n : names)
        if (n.type == type) return n.name;
    return "?";
}

/* One cover port as "<master port><phase> <symbol>,". */
static std::string lrCPortTrace(uint32_t cport)
{
    uint32_t net = lroNetCPort(cport);
    // An inverted A1 port on symbol n prints as "A1- n,"; a port without a net leaves the name
    // blank.
    std::string s = lrCPortTypeName(lrgCPortType(cport));
    s += lrgCPortInv(cport) ? '-' : '+';
    s += ' ';
    s += lrtNetExists(net) ? lrGetSymName(lrfNetSym(net)) : "";
    return s + ",";
}

/* The trace line of one cluster cover. */
static void lrTraceClustCover(uint32_t net, uint32_t cover, bool positive, bool sizeGoal)
{
    const char *phase = positive ? "Pos." : "Neg.";
    const char *kind = lrgNetRoot(net) ? "r-cover" : "cover";
    if (cover == lr0Cover) {
        utLogPrintf("No %s %s.\n", phase, kind);
        return;
    }
    std::string line;
    for (uint32_t c = lrfCoverOutCPort(cover); lrtCPortExists(c); c = lr0CPort) line += lrCPortTrace(c);
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) line += lrCPortTrace(c);
    if (sizeGoal)
        utLogPrintf("%s%s %s %lu, size=%u\n", line.c_str(), phase, kind, (unsigned long)cover,
                   (unsigned)lrgCoverSizeCost(cover));
    else
        utLogPrintf("%s%s %s %lu, size=%u, time=%e\n", line.c_str(), phase, kind, (unsigned long)cover,
                   (unsigned)lrgCoverSizeCost(cover), (double)lrgCoverTimeCost(cover));
}

uint32_t lrCoverClust(uint16_t clust, bool positive, bool sizeGoal)
{
    lrCoverClustCalls++;
    // Polled before this call makes an equation or a cover, so stopping here leaves nothing of its
    // own behind.
    if (lrCoverClustCalls % 16 == 0 && hkCheckAbort()) utLongjmp();
    uint32_t equ = lrfClustEqu(clust);
    if (lrgEquNumLits(equ) > LR_CLUST_MAX_LITS || lrgEquNumOps(equ) > LR_CLUST_MAX_OPS) return lr0Cover;
    uint32_t net = lrqEquNet(equ), covered = equ;
    if (!positive) {
        // The negative cover is the cover of the complement. The raw complement is freed once its
        // minimized form exists; that form belongs to this call and is freed at the end, while the
        // cluster keeps its own equation.
        uint32_t complement = lrComplementEqu(equ);
        covered = lrMinimizeEqu(complement);
        lrDestroyEqu(complement);
    }
    uint32_t cover;
    // A constant must be caught here, since lrCoverEqu would report it as no cover. The test is on
    // the covered equation: a cluster of constant 1 asked for its negative cover gets constant 0.
    if (lrEquIsOne(covered) || lrEquIsZero(covered)) cover = lrCreateConstCover(net, lrEquIsOne(covered) ? 1 : 0, sizeGoal);
    else cover = lrCoverEqu(covered, sizeGoal);
    if (lrDebugMask & LR_DEBUG_CLUST_COVER) {
        lrWriteEqu(covered);
        lrTraceClustCover(net, cover, positive, sizeGoal);
    }
    if (covered != equ) lrDestroyEqu(covered);
    return cover;
}
