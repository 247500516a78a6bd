/*
** lrequops.cpp -- operations on equations (lrequops.h).
*/
#include "lr/lrequops.h"

#include <vector>

#include "lr/lrconv.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

/* Copy of e's tree with a copy of f's tree (its root complemented under an
   inverted literal) for each literal of f's symbol. */
static uint32_t lrSubstOps(uint32_t op, uint32_t f)
{
    // The phases combine as an exclusive or: an inverted literal over an inverted root gives a
    // plain root, and a plain literal leaves the root as it is. Every occurrence gets its own copy
    // of f's tree, so no node ends up with two parents and the result can be destroyed without
    // touching f.
    if (lrgOpType(op) == LR_OP_LIT && lroSymOp(op) == lroSymEqu(f)) {
        uint32_t copy = lrCopyOps(lrfEquOp(f));
        if (lrgOpInv(op)) lrsOpInv(copy, (uint8_t)!lrgOpInv(copy));
        return copy;
    }
    uint32_t copy = lrNewOp(lrgOpType(op), lrgOpInv(op));
    if (lrgOpType(op) == LR_OP_LIT) lrsOpoSym(copy, lroSymOp(op));
    for (uint32_t c : lrOpChildren(op)) lrAppendOpOp(copy, lrSubstOps(c, f));
    return copy;
}

/* Flatten, simplify and minimise an equation in AND/XOR form with the phase
   vote done; the input is destroyed. */
static uint32_t lrFinishEqu(uint32_t equ)
{
    uint32_t flat = lrFlattenToTerms(equ);
    // When flattening gives no equation, an equation without terms stands in for it. It takes its
    // symbol from equ, which is why equ is destroyed only afterwards.
    uint32_t simple = lrtEquExists(flat) ? lrSimplifyTerms(flat) : lrNewTermsEqu(equ, {});
    lrDestroyEqu(equ);
    if (lrtEquExists(flat)) lrDestroyEqu(flat);
    uint32_t result = lrMinimizeEqu(simple);
    lrDestroyEqu(simple);
    return result;
}

/* A term holding a 0 factor or a symbol in both phases. */
static bool lrTermIsVoid(uint32_t term)
{
    std::vector<uint32_t> kids = lrOpChildren(term);
    for (size_t i = 0; i < kids.size(); i++) {
        uint32_t s = lroSymOp(kids[i]);
        // The constants count in either spelling: a plain 0 and an inverted 1 both make the
        // product 0.
        if ((s == lrZeroSym && !lrgOpInv(kids[i])) || (s == lrOneSym && lrgOpInv(kids[i]))) return true;
        for (size_t j = i + 1; j < kids.size(); j++)
            if (lroSymOp(kids[j]) == s && lrgOpInv(kids[j]) != lrgOpInv(kids[i])) return true;
    }
    return false;
}

// The tree is flattened twice: once here, to find and drop the void terms, and again in
// lrFinishEqu after lrExpandInversions. A void term such as a & !a has to go while both phases are
// still visible in it.
uint32_t lrExpandEqu(uint32_t e, uint32_t f)
{
    uint32_t subst = lrNewEqu(lroSymEqu(e), lrSubstOps(lrfEquOp(e), f));
    lrExpandInvertedOperators(subst);
    uint32_t flat = lrFlattenToTerms(subst);
    lrDestroyEqu(subst);
    std::vector<uint32_t> kept;
    if (lrtEquExists(flat))
        for (uint32_t t : lrOpChildren(lrfEquOp(flat)))
            if (!lrTermIsVoid(t)) kept.push_back(simplifyTerm(t));
    // The kept terms come out of flat, so flat is released only once the new equation is built.
    uint32_t rebuilt = lrNewTermsEqu(e, kept);
    if (lrtEquExists(flat)) lrDestroyEqu(flat);
    lrExpandInversions(rebuilt);
    return lrFinishEqu(rebuilt);
}

// Goes straight from substitution to the phase vote, so a product with a symbol in both phases is
// left to the later simplification.
uint32_t lrCollapseEqu(uint32_t e, uint32_t f)
{
    uint32_t subst = lrNewEqu(lroSymEqu(e), lrSubstOps(lrfEquOp(e), f));
    lrExpandInversions(subst);
    return lrFinishEqu(subst);
}

static void lrReplaceSym(uint32_t op, uint32_t sym, uint32_t by)
{
    // Only the symbol changes and the inversion stays, so an inverted literal replaced by constant
    // 1 reads as 0.
    if (lrgOpType(op) == LR_OP_LIT && lroSymOp(op) == sym) lrsOpoSym(op, by);
    for (uint32_t c : lrOpChildren(op)) lrReplaceSym(c, sym, by);
}

static uint32_t lrCofactor(uint32_t equ, uint32_t sym, uint32_t by)
{
    uint32_t copy = lrCopyEqu(equ);
    // With a set to 1, a & b ^ !a & c becomes 1 & b ^ !1 & c, which lrSimplifyTerms reduces to b.
    // The replacement is made in a copy, because it overwrites literals in place.
    for (uint32_t c : lrOpChildren(lrfEquOp(copy))) lrReplaceSym(c, sym, by);
    uint32_t result = lrSimplifyTerms(copy);
    lrDestroyEqu(copy);
    return result;
}

uint32_t lrPosCofactor(uint32_t equ, uint32_t sym)
{
    return lrCofactor(equ, sym, lrOneSym);
}

uint32_t lrNegCofactor(uint32_t equ, uint32_t sym)
{
    return lrCofactor(equ, sym, lrZeroSym);
}

uint32_t lrLitTrueCofactor(uint32_t equ, uint32_t lit)
{
    // An inverted literal is true when its symbol is 0, hence the crossed choice of cofactor;
    // lrLitFalseCofactor is the mirror image.
    return lrgLitInv(lit) ? lrNegCofactor(equ, lroSymLit(lit)) : lrPosCofactor(equ, lroSymLit(lit));
}

uint32_t lrLitFalseCofactor(uint32_t equ, uint32_t lit)
{
    return lrgLitInv(lit) ? lrPosCofactor(equ, lroSymLit(lit)) : lrNegCofactor(equ, lroSymLit(lit));
}

static void lrMarkSel(uint32_t sel, uint8_t mark)
{
    for (uint32_t l = lrfSelLit(sel); lrtLitExists(l); l = lrnSelLit(l)) lrsSymVisited(lroSymLit(l), mark);
}

/* Terms of e with the select term's symbols taken out (drop 0) or the
   terms without them (drop 1), sorted and cancelled. */
static uint32_t lrSelTerms(uint32_t equ, uint32_t sel, bool withoutOnly)
{
    // The visited marks sit on the symbols themselves and are shared state, so they are set just
    // for this walk and cleared again below, before anything else can read them.
    lrMarkSel(sel, 1);
    std::vector<uint32_t> list;
    for (uint32_t t : lrOpChildren(lrfEquOp(equ))) {
        bool holds = false;
        for (uint32_t l : lrOpChildren(t)) holds = holds || lrgSymVisited(lroSymOp(l));
        // For the select symbol s and s & a ^ b, lrCofactorBySel gives a ^ b, while
        // lrTermsWithoutSel skips the first term and gives b.
        if (withoutOnly && holds) continue;
        uint32_t term = lrNewOp(LR_OP_AND, 0);
        for (uint32_t l : lrOpChildren(t))
            if (!lrgSymVisited(lroSymOp(l))) lrInsertOpOp(term, lrNewLitOp(lroSymOp(l), lrgOpInv(l)));
        // A term made up of select symbols alone has no literal left; its value is then 1, so the
        // constant is written out instead of leaving an empty AND.
        if (!lrtOpExists(lrfOpOp(term))) lrInsertOpOp(term, lrNewLitOp(lrOneSym, 0));
        list.insert(list.begin(), term);
    }
    lrMarkSel(sel, 0);
    // The terms in list are destroyed right after sorting, so the sorted terms must be copies that
    // share no nodes with them.
    std::vector<uint32_t> sorted = sortTerms(list);
    for (uint32_t t : list) lrDestroyOp(t);
    return lrNewTermsEqu(equ, sorted);
}

uint32_t lrCofactorBySel(uint32_t equ, uint32_t sel)
{
    return lrSelTerms(equ, sel, false);
}

uint32_t lrTermsWithoutSel(uint32_t equ, uint32_t sel)
{
    return lrSelTerms(equ, sel, true);
}

uint32_t lrComplementEqu(uint32_t equ)
{
    uint32_t copy = lrCopyEqu(equ);
    // The terms are joined by exclusive or, so one more constant 1 inverts the function. If a 1 is
    // already there the two cancel: 1 ^ a becomes a.
    uint32_t one = lrNewOp(LR_OP_AND, 0);
    lrInsertOpOp(one, lrNewLitOp(lrOneSym, 0));
    lrInsertOpOp(lrfEquOp(copy), one);
    uint32_t result = lrSimplifyTerms(copy);
    lrDestroyEqu(copy);
    return result;
}

uint32_t lrAlignLiteralPhases(uint32_t r, uint32_t e)
{
    uint32_t current = lrCopyEqu(e);
    // The walk follows e's own Lit list, since current is replaced and its predecessor destroyed
    // at each flip. Symbols missing from r keep the phase they have in e.
    for (uint32_t l = lrfEquLit(e); lrtLitExists(l); l = lrnEquLit(l)) {
        uint32_t sym = lroSymLit(l);
        if (sym == lrZeroSym || sym == lrOneSym) continue;
        uint32_t rl = lrqLitEquSym(r, sym);
        if (!lrtLitExists(rl) || lrgLitInv(rl) == lrgLitInv(l)) continue;
        uint32_t flipped = lrFlipSymPolarity(current, sym);
        lrDestroyEqu(current);
        current = flipped;
    }
    uint32_t result = lrSimplifyTerms(current);
    lrDestroyEqu(current);
    return result;
}

static bool lrSymNetInverted(uint32_t sym)
{
    uint32_t net = lroNetSym(sym);
    return lrtNetExists(net) && lrtNetInverted(net);
}

uint32_t lrApplyNetInversions(uint32_t equ)
{
    // The output is complemented first and the inputs are flipped in that result. Unlike
    // lrAlignLiteralPhases this changes the function: with only a's net inverted, a & b becomes !a
    // & b.
    uint32_t result = lrSymNetInverted(lroSymEqu(equ)) ? lrComplementEqu(equ) : lrCopyEqu(equ);
    for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l)) {
        if (!lrSymNetInverted(lroSymLit(l))) continue;
        // The Lit is looked up again because the loop walks equ while the flip must land in
        // result; a symbol that result no longer holds is skipped.
        uint32_t nl = lrqLitEquSym(result, lroSymLit(l));
        if (lrtLitExists(nl)) lrInvertLit(nl);
    }
    return result;
}

static void lrFlipSymLits(uint32_t op, uint32_t sym)
{
    if (lrgOpType(op) == LR_OP_LIT && lroSymOp(op) == sym) lrsOpInv(op, (uint8_t)!lrgOpInv(op));
    for (uint32_t c : lrOpChildren(op)) lrFlipSymLits(c, sym);
}

void lrInvertLit(uint32_t lit)
{
    // The Lit and the tree both record the phase and must agree, so they are flipped together. An
    // equation without a tree has just its Lit changed.
    lrsLitInv(lit, (uint8_t)!lrgLitInv(lit));
    uint32_t equ = lroEquLit(lit);
    if (lrtEquExists(equ) && lrtOpExists(lrfEquOp(equ))) lrFlipSymLits(lrfEquOp(equ), lroSymLit(lit));
}

int lrCompareEqus(uint32_t a, uint32_t b)
{
    // The first pair of terms that differs decides. When one list is a prefix of the other the
    // shorter one comes first, so a against a ^ b gives -1.
    std::vector<uint32_t> ta = lrOpChildren(lrfEquOp(a)), tb = lrOpChildren(lrfEquOp(b));
    for (size_t i = 0; i < ta.size() && i < tb.size(); i++) {
        int c = lrCompareTerms(ta[i], tb[i]);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return ta.size() < tb.size() ? -1 : ta.size() > tb.size() ? 1 : 0;
}

static bool lrSameOps(uint32_t a, uint32_t b)
{
    if (lrgOpType(a) != lrgOpType(b) || lrgOpInv(a) != lrgOpInv(b)) return false;
    if (lrgOpType(a) == LR_OP_LIT && lroSymOp(a) != lroSymOp(b)) return false;
    std::vector<uint32_t> ka = lrOpChildren(a), kb = lrOpChildren(b);
    if (ka.size() != kb.size()) return false;
    // Children are compared by position, so a & b and b & a count as different; equal functions
    // match only when their terms and literals stand in the same order.
    for (size_t i = 0; i < ka.size(); i++)
        if (!lrSameOps(ka[i], kb[i])) return false;
    return true;
}

bool lrSameEqu(uint32_t a, uint32_t b)
{
    uint32_t ra = lrfEquOp(a), rb = lrfEquOp(b);
    // Two equations without trees are the same, one with and one without are not. The equations'
    // own symbols are not compared.
    if (!lrtOpExists(ra) || !lrtOpExists(rb)) return lrtOpExists(ra) == lrtOpExists(rb);
    return lrSameOps(ra, rb);
}

/* The only Lit of the equation, or none when it has none or several. */
static uint32_t lrSoleLit(uint32_t equ)
{
    uint32_t lit = lrfEquLit(equ);
    // With no Lit or several this gives lr0Lit, and all four predicates below then answer false.
    return lrtLitExists(lit) && !lrtLitExists(lrnEquLit(lit)) ? lit : lr0Lit;
}

bool lrEquIsZero(uint32_t equ)
{
    uint32_t lit = lrSoleLit(equ);
    return lrtLitExists(lit) && lroSymLit(lit) == lrZeroSym;
}

bool lrEquIsOne(uint32_t equ)
{
    uint32_t lit = lrSoleLit(equ);
    return lrtLitExists(lit) && lroSymLit(lit) == lrOneSym;
}

bool lrEquIsBuffer(uint32_t equ)
{
    uint32_t lit = lrSoleLit(equ);
    // The constants are ruled out first, so a constant equation is neither a buffer nor an
    // inverter.
    return lrtLitExists(lit) && !lrEquIsZero(equ) && !lrEquIsOne(equ) && !lrgLitInv(lit);
}

bool lrEquIsInverter(uint32_t equ)
{
    uint32_t lit = lrSoleLit(equ);
    return lrtLitExists(lit) && !lrEquIsZero(equ) && !lrEquIsOne(equ) && lrgLitInv(lit);
}
