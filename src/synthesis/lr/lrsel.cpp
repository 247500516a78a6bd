/*
** lrsel.cpp -- select terms of an equation (lrsel.h).
*/
#include "lr/lrsel.h"

#include <algorithm>

#include "dd/ddrutil.h"
#include "lr/lrcover.h"
#include "lr/lrequops.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

/* Literal table: one entry per non-constant literal, with the mask of the
   product terms holding its symbol.  Reused by every build. */
struct LrSelEntry {
    uint32_t lit;  /* the equation's Lit */
    uint32_t mask; /* bit j: product term j holds the symbol */
};
static LrSelEntry lrSelTable[LR_SEL_MAX_LITS];

static bool lrtSymConst(uint32_t sym) { return sym == lrZeroSym || sym == lrOneSym; }

/* Calls back with each product term's root: the children of a root XOR, else the root itself. */
template <typename F> static bool lrForEachTerm(uint32_t root, F f)
{
    if (lrgOpType(root) != LR_OP_XOR) return f(root);
    for (uint32_t t = lrfOpOp(root); lrtOpExists(t); t = lrnOpOp(t))
        if (!f(t)) return false;
    return true;
}

/* Calls back with each literal node of a product term. */
template <typename F> static void lrForEachTermLit(uint32_t term, F f)
{
    if (lrgOpType(term) == LR_OP_LIT) {
        f(term);
        return;
    }
    for (uint32_t l = lrfOpOp(term); lrtOpExists(l); l = lrnOpOp(l))
        if (lrgOpType(l) == LR_OP_LIT) f(l);
}

/* Whether the literal joins a select term that already holds count
   literals and the given counts of cover-bound literals per phase class. */
static bool lrSelTakesLit(uint32_t lit, uint16_t count, uint16_t *same, uint16_t *other)
{
    if (count >= LR_SEL_MAX_SIZE) return false;
    uint32_t net = lroNetSym(lroSymLit(lit));
    if (!lrtNetExists(net) || !lrtNetNeedsCover(net)) return true;
    uint16_t *cls = (lrgLitInv(lit) != 0) == lrtNetInverted(net) ? same : other;
    if (*cls >= LR_SEL_MAX_PHASE) return false;
    (*cls)++;
    return true;
}

/* Next table entry after i whose symbol is not marked, or n. */
static uint32_t lrNextFreeEntry(uint32_t i, uint32_t n)
{
    for (i++; i < n && lrgSymVisited(lroSymLit(lrSelTable[i].lit)); i++) {
    }
    return i;
}

bool lrBuildEquSels(uint32_t equ)
{
    utAssertTrue(! (lrEquIsZero(equ) || lrEquIsOne(equ)));
    uint32_t n = 0;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        if (lrtSymConst(sym)) continue;
        if (n == LR_SEL_MAX_LITS) return false;
        lrSelTable[n] = {lit, 0};
        lrsSymNumber(sym, (uint16_t)n);
        n++;
    }
    uint32_t term = 0;
    bool fits = lrForEachTerm(lrfEquOp(equ), [&](uint32_t t) {
        if (term == LR_SEL_MAX_TERMS) return false;
        lrForEachTermLit(t, [&](uint32_t l) {
            uint32_t sym = lroSymOp(l);
            if (!lrtSymConst(sym)) lrSelTable[lrgSymNumber(sym)].mask |= 1u << term;
        });
        term++;
        return true;
    });
    if (!fits) return false;
    std::stable_sort(lrSelTable, lrSelTable + n,
                     [](const LrSelEntry &x, const LrSelEntry &y) { return x.mask < y.mask; });

    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymVisited(lroSymLit(lit), 0);
    uint32_t i = 0;
    while (i < n) {
        uint32_t s = i;
        uint32_t sel = lrCreateSel();
        lrInsertEquSel(equ, sel);
        uint16_t same = 0, other = 0;
        uint32_t mask = lrSelTable[i].mask;
        do {
            uint32_t lit = lrSelTable[i].lit;
            if (lrSelTakesLit(lit, lrgSelNumLits(sel), &same, &other)) {
                lrInsertSelLit(sel, lit);
                lrsSelNumLits(sel, (uint16_t)(lrgSelNumLits(sel) + 1));
                lrsSymVisited(lroSymLit(lit), 1);
            }
            i = lrNextFreeEntry(i, n);
        } while (i < n && lrSelTable[i].mask == mask);
        i = lrNextFreeEntry(s, n);
    }
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymVisited(lroSymLit(lit), 0);
    return true;
}

float lrSelArrival(uint32_t sel)
{
    float arrival = 0.0f;
    for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit)) {
        uint32_t net = lroNetSym(lroSymLit(lit));
        if (!lrtNetExists(net)) continue;
        uint32_t driver = lrfNetOutPort(net);
        float at = (lrtPortExists(driver) ? lrgPortArrival(driver) : 0.0f) + lrgNetDelay(net);
        if (at > arrival) arrival = at;
    }
    lrsSelArrival(sel, arrival);
    return arrival;
}

/* Whether select term a is chosen before b: later arrival, then more literals. */
static bool lrSelBefore(uint32_t a, uint32_t b)
{
    if (!lrtSelExists(b)) return true;
    float x = lrgSelArrival(a), y = lrgSelArrival(b);
    return x > y || (x == y && lrgSelNumLits(a) > lrgSelNumLits(b));
}

void lrChooseSels(uint32_t equ, uint32_t *first, uint32_t *second)
{
    *first = lr0Sel;
    *second = lr0Sel;
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel)) {
        lrSelArrival(sel);
        if (lrSelBefore(sel, *first)) {
            *second = *first;
            *first = sel;
        } else if (lrSelBefore(sel, *second)) {
            *second = sel;
        }
    }
}
