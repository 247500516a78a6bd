/*
** lrconv.cpp -- the equation converter (lrconv.h).
**
** Children are read into a vector before a node is rewritten, so that a
** walk never follows a link it is changing; every child walk stops after as
** many steps as the store has nodes.
*/
#include "lr/lrconv.h"

#include <algorithm>
#include <unordered_map>

#include "dd/ddrutil.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

uint8_t lrBoolDebug = 0;

std::vector<uint32_t> lrOpChildren(uint32_t op)
{
    std::vector<uint32_t> children;
    /* counted first: one allocation for the list */
    children.reserve(lrCountOpChildren(op));
    for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && children.size() < lrPT_.OpUsed; c = lrnOpOp(c))
        children.push_back(c);
    return children;
}

uint32_t lrCountOpList(uint32_t first)
{
    uint32_t n = 0;
    for (uint32_t c = first; lrtOpExists(c) && n < lrPT_.OpUsed; c = lrnOpOp(c)) n++;
    return n;
}

uint32_t lrCountOpChildren(uint32_t op)
{
    return lrCountOpList(lrfOpOp(op));
}

/* Put a node into a work array at position n, growing it by half when full. */
static void lrConvPut(std::vector<uint32_t> &array, uint32_t n, uint32_t id, const char *overflow)
{
    if (n >= array.size()) {
        size_t size = array.size() + array.size() / 2;
        if (size <= array.size()) utExit("%s", overflow);
        array.resize(size);
    }
    array[n] = id;
}

uint32_t fixOpPhase(uint32_t op)
{
    if (!lrtOpExists(lrfOpOp(op))) {
        switch (lrgOpType(op)) {
        case LR_OP_LIT: break;
        case LR_OP_OR:
        case LR_OP_XOR:
            lrsOpType(op, LR_OP_LIT);
            lrsOpoSym(op, lrZeroSym);
            break;
        case LR_OP_AND:
            lrsOpType(op, LR_OP_LIT);
            lrsOpoSym(op, lrOneSym);
            break;
        default: utExit("lr: fixOpPhase: unknown op type");
        }
    }
    if (lrgOpType(op) == LR_OP_LIT && lrgOpInv(op)) {
        if (lroSymOp(op) == lrOneSym) {
            lrsOpoSym(op, lrZeroSym);
            lrsOpInv(op, 0);
        } else if (lroSymOp(op) == lrZeroSym) {
            lrsOpoSym(op, lrOneSym);
            lrsOpInv(op, 0);
        }
    }
    return op;
}

uint32_t stripConstants(uint32_t op)
{
    uint32_t node = lrNewOp(lrgOpType(op), lrgOpInv(op));
    if (lrgOpType(op) == LR_OP_LIT) lrsOpoSym(node, lroSymOp(op));
    for (uint32_t child : lrOpChildren(op)) {
        uint32_t r = stripConstants(child);
        bool one = lrgOpType(r) == LR_OP_LIT && lroSymOp(r) == lrOneSym;
        bool zero = lrgOpType(r) == LR_OP_LIT && lroSymOp(r) == lrZeroSym;
        uint32_t type = lrgOpType(node);
        if (one) {
            if (type == LR_OP_OR) {
                lrsOpInv(r, lrgOpInv(node));
                lrDestroyOp(node);
                return fixOpPhase(r);
            }
            if (type == LR_OP_XOR) lrsOpInv(node, (uint8_t)!lrgOpInv(node));
            else if (type != LR_OP_AND) utExit("lr: stripConstants: unknown op type (1)");
            lrDestroyOp(r);
        } else if (zero) {
            if (type == LR_OP_AND) {
                lrsOpInv(r, lrgOpInv(node));
                lrDestroyOp(node);
                return fixOpPhase(r);
            }
            if (type != LR_OP_OR && type != LR_OP_XOR) utExit("lr: stripConstants: unknown op type (0)");
            lrDestroyOp(r);
        } else {
            lrInsertOpOp(node, r);
        }
    }
    return fixOpPhase(node);
}

uint32_t lrStripEquConstants(uint32_t equ)
{
    return lrNewEqu(lroSymEqu(equ), stripConstants(lrfEquOp(equ)));
}

static void lrDeMorgan(uint32_t op)
{
    if (lrgOpType(op) == LR_OP_OR) {
        lrsOpType(op, LR_OP_AND);
        lrsOpInv(op, (uint8_t)!lrgOpInv(op));
        for (uint32_t c : lrOpChildren(op)) lrsOpInv(c, (uint8_t)!lrgOpInv(c));
    }
    for (uint32_t c : lrOpChildren(op)) lrDeMorgan(c);
}

/* Replace node (the first child of parent when prev is none, else prev's
   next; the root of equ when parent is none) by XOR(node complemented, 1);
   returns the XOR node. */
static uint32_t lrSpliceXorOne(uint32_t equ, uint32_t parent, uint32_t prev, uint32_t node)
{
    uint32_t xorOp = lrNewOp(LR_OP_XOR, 0);
    uint32_t one = lrNewLitOp(lrOneSym, 0);
    if (!lrtOpExists(parent)) {
        lrRemoveEquOp(equ, node);
        lrInsertEquOp(equ, xorOp);
        lrOp_nOpOp[xorOp] = lr0Op;
    } else {
        lrOp_nOpOp[xorOp] = lrnOpOp(node);
        if (lrtOpExists(prev)) lrOp_nOpOp[prev] = xorOp;
        else lrOp_fOp[parent] = xorOp;
    }
    lrOp_fOp[xorOp] = node;
    lrOp_nOpOp[node] = one;
    lrOp_nOpOp[one] = lr0Op;
    lrsOpInv(node, (uint8_t)!lrgOpInv(node));
    return xorOp;
}

/* Expansion walk: node before children, children in order.  mode 0: the
   literals against their symbol's phase and inverted operators; 1: inverted
   operators only; 2: the literals of sym only. */
static uint32_t lrExpandWalk(uint32_t equ, uint32_t parent, uint32_t prev, uint32_t node, int mode, uint32_t sym)
{
    bool isLit = lrgOpType(node) == LR_OP_LIT;
    bool expand;
    if (mode == 2) expand = isLit && lroSymOp(node) == sym;
    else if (!isLit) expand = lrgOpInv(node) != 0;
    else expand = mode == 0 && (lrgOpInv(node) != 0) != (lrgSymPhaseCount(lroSymOp(node)) < 0);
    uint32_t standing = expand ? lrSpliceXorOne(equ, parent, prev, node) : node;
    uint32_t p = lr0Op;
    for (uint32_t c : lrOpChildren(node)) p = lrExpandWalk(equ, node, p, c, mode, sym);
    return standing;
}

static void lrPhaseVote(uint32_t op)
{
    if (lrgOpType(op) == LR_OP_LIT) {
        uint32_t sym = lroSymOp(op);
        lrsSymPhaseCount(sym, (int16_t)(lrgSymPhaseCount(sym) + (lrgOpInv(op) ? -1 : 1)));
        if (lrBoolDebug) utLogDebug("%s ~%d", lrGetSymName(sym), lrgSymPhaseCount(sym));
    }
    for (uint32_t c : lrOpChildren(op)) lrPhaseVote(c);
}

static uint32_t lrExpand(uint32_t equ, int mode)
{
    uint32_t root = lrfEquOp(equ);
    lrDeMorgan(root);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymPhaseCount(lroSymLit(lit), 0);
    lrPhaseVote(root);
    lrExpandWalk(equ, lr0Op, lr0Op, root, mode, lr0Sym);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) lrsSymPhaseCount(lroSymLit(lit), 0);
    return lrfEquOp(equ);
}

uint32_t lrExpandInversions(uint32_t equ)
{
    return lrExpand(equ, 0);
}

uint32_t lrExpandInvertedOperators(uint32_t equ)
{
    return lrExpand(equ, 1);
}

/* A new AND term of copies of the literals of the given terms, in order. */
static uint32_t lrProductTerm(std::initializer_list<uint32_t> terms)
{
    uint32_t term = lrNewOp(LR_OP_AND, 0);
    for (uint32_t t : terms)
        for (uint32_t l : lrOpChildren(t)) lrAppendOpOp(term, lrNewLitOp(lroSymOp(l), lrgOpInv(l)));
    return term;
}

std::vector<uint32_t> flattenEqu(uint32_t op)
{
    std::vector<uint32_t> terms;
    switch (lrgOpType(op)) {
    case LR_OP_LIT: {
        utAssertTrue(lrtSymExists(lroSymOp(op)));
        uint32_t term = lrNewOp(LR_OP_AND, 0);
        lrAppendOpOp(term, lrNewLitOp(lroSymOp(op), lrgOpInv(op)));
        terms.push_back(term);
        break;
    }
    case LR_OP_XOR:
        for (uint32_t c : lrOpChildren(op)) {
            std::vector<uint32_t> part = flattenEqu(c);
            terms.insert(terms.end(), part.begin(), part.end());
            if (lrBoolDebug) utLogDebug("num xor of term %d", (int)terms.size());
        }
        break;
    case LR_OP_AND: {
        bool started = false;
        for (uint32_t c : lrOpChildren(op)) {
            std::vector<uint32_t> part = flattenEqu(c);
            if (lrBoolDebug) {
                lrDumpTermList(part);
                utLogDebug("# of AND term %d", (int)part.size());
            }
            if (part.empty()) continue;
            if (!started) {
                terms = std::move(part);
                started = true;
            } else {
                std::vector<uint32_t> product;
                product.reserve(terms.size() * part.size());
                for (uint32_t p : terms)
                    for (uint32_t l : part) product.push_back(lrProductTerm({p, l}));
                for (uint32_t t : terms) lrDestroyOp(t);
                for (uint32_t t : part) lrDestroyOp(t);
                terms = std::move(product);
            }
            if (lrBoolDebug) utLogDebug("number of combined term %d", (int)terms.size());
        }
        break;
    }
    default: utExit("lr: flattenEqu: operator is not and/xor.");
    }
    return terms;
}

uint32_t lrNewTermsEqu(uint32_t equ, const std::vector<uint32_t> &terms)
{
    uint32_t root = lrNewOp(LR_OP_XOR, 0);
    for (uint32_t t : terms) lrAppendOpOp(root, t);
    if (terms.empty()) {
        uint32_t zero = lrNewOp(LR_OP_AND, 0);
        lrAppendOpOp(zero, lrNewLitOp(lrZeroSym, 0));
        lrAppendOpOp(root, zero);
    }
    return lrNewEqu(lroSymEqu(equ), root);
}

uint32_t lrFlattenToTerms(uint32_t equ)
{
    std::vector<uint32_t> terms = flattenEqu(lrfEquOp(equ));
    if (terms.empty()) return lr0Equ;
    if (lrBoolDebug) {
        lrDumpTermList(terms);
        utLogDebug("Flattened terms # of term %d", (int)terms.size());
    }
    return lrNewTermsEqu(equ, terms);
}

/* Literal order: inverted before plain; within a phase the larger Id first,
   the Ids compared on their low 16 bits as signed numbers. */
static bool lrLitBefore(uint32_t a, uint32_t b)
{
    if (lrgOpInv(a) != lrgOpInv(b)) return lrgOpInv(a) != 0;
    return (int16_t)lrgSymId(lroSymOp(a)) > (int16_t)lrgSymId(lroSymOp(b));
}

uint32_t simplifyTerm(uint32_t term)
{
    uint32_t n = 0;
    for (uint32_t l : lrOpChildren(term)) {
        uint32_t sym = lroSymOp(l);
        if (sym == lrZeroSym || sym == lrOneSym || lrgSymVisited(sym)) continue;
        lrConvPut(lrConvLits, n++, l, "lr: simplifyTerm: addition overflow");
        lrsSymVisited(sym, 1);
    }
    std::sort(lrConvLits.begin(), lrConvLits.begin() + n, lrLitBefore);
    uint32_t result = lrNewOp(LR_OP_AND, 0);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t l = lrConvLits[i];
        lrsSymVisited(lroSymOp(l), 0);
        lrInsertOpOp(result, lrNewLitOp(lroSymOp(l), lrgOpInv(l)));
    }
    if (n == 0) lrInsertOpOp(result, lrNewLitOp(lrOneSym, 0));
    return result;
}

int lrCompareTerms(uint32_t a, uint32_t b)
{
    uint32_t la = lrfOpOp(a), lb = lrfOpOp(b);
    for (uint32_t steps = 0; steps <= lrPT_.OpUsed; steps++) {
        bool ea = !lrtOpExists(la), eb = !lrtOpExists(lb);
        if (ea || eb) return ea && eb ? 0 : ea ? -1 : 1;
        uint32_t ia = lrgSymId(lroSymOp(la)), ib = lrgSymId(lroSymOp(lb));
        if (lroSymOp(la) != lroSymOp(lb)) return ia < ib ? -1 : ia > ib ? 1 : (lroSymOp(la) < lroSymOp(lb) ? -1 : 1);
        if (lrgOpInv(la) != lrgOpInv(lb)) return lrgOpInv(la) ? -1 : 1;
        la = lrnOpOp(la);
        lb = lrnOpOp(lb);
    }
    return 0;
}

std::vector<uint32_t> sortTerms(const std::vector<uint32_t> &terms)
{
    uint32_t n = 0;
    for (uint32_t t : terms) lrConvPut(lrConvTerms, n++, t, "lr: sortTerms: addition overflow");
    std::sort(lrConvTerms.begin(), lrConvTerms.begin() + n,
              [](uint32_t a, uint32_t b) { return lrCompareTerms(a, b) < 0; });
    std::vector<uint32_t> sorted;
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i + 1;
        while (j < n && lrCompareTerms(lrConvTerms[i], lrConvTerms[j]) == 0) j++;
        if ((j - i) % 2 == 1) sorted.push_back(lrCopyOps(lrConvTerms[i]));
        i = j;
    }
    return sorted;
}

static bool lrTermHasZero(uint32_t term)
{
    for (uint32_t l : lrOpChildren(term)) {
        if (lrgOpType(l) != LR_OP_LIT) continue;
        if ((lroSymOp(l) == lrZeroSym && !lrgOpInv(l)) || (lroSymOp(l) == lrOneSym && lrgOpInv(l))) return true;
    }
    return false;
}

uint32_t lrSimplifyTerms(uint32_t equ)
{
    std::vector<uint32_t> simple;
    for (uint32_t t : lrOpChildren(lrfEquOp(equ)))
        if (!lrTermHasZero(t)) simple.push_back(simplifyTerm(t));
    if (simple.empty()) {
        uint32_t zero = lrNewOp(LR_OP_AND, 0);
        lrAppendOpOp(zero, lrNewLitOp(lrZeroSym, 0));
        simple.push_back(zero);
    }
    std::vector<uint32_t> sorted = sortTerms(simple);
    for (uint32_t t : simple) lrDestroyOp(t);
    return lrNewTermsEqu(equ, sorted);
}

uint32_t lrFlipSymPolarity(uint32_t equ, uint32_t sym)
{
    uint32_t copy = lrCopyEqu(equ);
    lrExpandWalk(copy, lr0Op, lr0Op, lrfEquOp(copy), 2, sym);
    uint32_t flat = lrFlattenToTerms(copy);
    lrDestroyEqu(copy);
    if (!lrtEquExists(flat)) return lrNewTermsEqu(equ, {});
    uint32_t result = lrSimplifyTerms(flat);
    lrDestroyEqu(flat);
    return result;
}

/* The greedy search itself. */
static uint32_t lrMinimizeEquAfresh(uint32_t equ)
{
    uint32_t best = lrCopyEqu(equ);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        if (sym == lrZeroSym || sym == lrOneSym) continue;
        uint32_t candidate = lrFlipSymPolarity(best, sym);
        if (lrgEquNumOps(candidate) < lrgEquNumOps(best)) {
            lrDestroyEqu(best);
            best = candidate;
        } else {
            lrDestroyEqu(candidate);
        }
    }
    return best;
}

uint32_t lrShapeSymPlace(std::vector<uint32_t> &syms, uint32_t sym)
{
    for (uint32_t i = 0; i < syms.size(); i++)
        if (syms[i] == sym) return i;
    syms.push_back(sym);
    return (uint32_t)syms.size() - 1u;
}

void lrPushShapeSymOrders(std::vector<uint32_t> &key, const std::vector<uint32_t> &syms)
{
    size_t n = syms.size();
    for (size_t i = 0; i < n; i++) {
        uint32_t below = 0, belowLow = 0;
        for (size_t j = 0; j < n; j++) {
            below += lrgSymId(syms[j]) < lrgSymId(syms[i]);
            belowLow += (int16_t)lrgSymId(syms[j]) < (int16_t)lrgSymId(syms[i]);
        }
        key.push_back(below);
        key.push_back(belowLow);
    }
}

bool lrSaveShapeTree(uint32_t op, std::vector<uint32_t> &syms, bool addSyms, std::vector<uint32_t> &tree)
{
    tree.push_back(lrgOpType(op) | (uint32_t)lrgOpInv(op) << 8);
    uint32_t place = 0;
    if (lrgOpType(op) == LR_OP_LIT) {
        if (addSyms) {
            place = lrShapeSymPlace(syms, lroSymOp(op));
        } else {
            while (place < syms.size() && syms[place] != lroSymOp(op)) place++;
            if (place == syms.size()) return false;
        }
    }
    tree.push_back(place);
    size_t count = tree.size();
    tree.push_back(0);
    uint32_t children = 0;
    for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && children < lrPT_.OpUsed; c = lrnOpOp(c), children++)
        if (!lrSaveShapeTree(c, syms, addSyms, tree)) return false;
    tree[count] = children;
    return true;
}

uint32_t lrMakeShapeTree(const std::vector<uint32_t> &tree, const std::vector<uint32_t> &syms, size_t *at)
{
    uint32_t word = tree[*at], place = tree[*at + 1], children = tree[*at + 2];
    *at += 3;
    uint32_t op = lrNewOp(word & 0xFFu, (uint8_t)(word >> 8));
    if ((word & 0xFFu) == LR_OP_LIT) lrsOpoSym(op, syms[place]);
    uint32_t last = lr0Op;
    for (uint32_t i = 0; i < children; i++) {
        uint32_t child = lrMakeShapeTree(tree, syms, at);
        if (!lrtOpExists(last)) {
            lrInsertOpOp(op, child);
        } else {
            lrOp_nOpOp[last] = child;
            lrOp_nOpOp[child] = lr0Op;
        }
        last = child;
    }
    return op;
}

size_t LrShapeKeyHash::operator()(const std::vector<uint32_t> &key) const
{
    uint64_t h = 14695981039346656037ull;
    for (uint32_t w : key) {
        h ^= w;
        h *= 1099511628211ull;
    }
    return (size_t)(h ^ (h >> 29));
}

/*
** The minimised forms already found, by the shape of the equation given.
**
** The search reads the equation's tree, its Lit list (the order in which
** the symbols are flipped) and the symbols only as these things: which
** literals are on one symbol, which symbol is the constant 1 or 0, and how
** two symbols' numbers compare (as unsigned numbers, and on their low 16
** bits as signed ones, the orders the terms and their literals are sorted
** in).  The key is that shape: the tree in preorder with each literal by
** the place of its symbol in the list of symbols met (the constants
** first), the Lit list by places, then the symbols' two orders as ranks.
** The entry holds the minimised tree by places.  The rule: an entry holds
** for every equation of its shape, each over its own symbols, so nothing
** is ever stale; all are dropped when a run starts or ends
** (lrForgetMinimized), and no entry is added once the kept trees reach
** LR_MINIMIZED_WORDS words.  A hit makes the tree's records as lrCopyOps
** makes them, the shape the search's result has, under the given
** equation's symbol.  With lrBoolDebug set the search runs, so that its
** trace stays whole.
*/
#define LR_MINIMIZED_WORDS (16u << 20)

static std::unordered_map<std::vector<uint32_t>, std::vector<uint32_t>, LrShapeKeyHash> lrMinimized;
static size_t lrMinimizedWords = 0;

void lrForgetMinimized(void)
{
    decltype(lrMinimized)().swap(lrMinimized);
    lrMinimizedWords = 0;
}

uint32_t lrMinimizeEqu(uint32_t equ)
{
    if (lrBoolDebug || !lrtOpExists(lrfEquOp(equ)) || !lrtSymExists(lrOneSym) || !lrtSymExists(lrZeroSym))
        return lrMinimizeEquAfresh(equ);
    static std::vector<uint32_t> key, syms;
    key.clear();
    syms.clear();
    lrShapeSymPlace(syms, lrOneSym);
    lrShapeSymPlace(syms, lrZeroSym);
    lrSaveShapeTree(lrfEquOp(equ), syms, true, key);
    key.push_back(0xFFFFFFFFu);
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit))
        key.push_back(lrShapeSymPlace(syms, lroSymLit(lit)));
    key.push_back(0xFFFFFFFFu);
    lrPushShapeSymOrders(key, syms);
    auto found = lrMinimized.find(key);
    if (found != lrMinimized.end()) {
        size_t at = 0;
        return lrNewEqu(lroSymEqu(equ), lrMakeShapeTree(found->second, syms, &at));
    }
    uint32_t best = lrMinimizeEquAfresh(equ);
    if (lrMinimizedWords < LR_MINIMIZED_WORDS && lrtOpExists(lrfEquOp(best))) {
        std::vector<uint32_t> tree;
        if (lrSaveShapeTree(lrfEquOp(best), syms, false, tree)) {
            lrMinimizedWords += key.size() + tree.size();
            lrMinimized.emplace(key, std::move(tree));
        }
    }
    return best;
}

uint32_t lrSimplifyEqu(uint32_t equ)
{
    uint32_t stripped = lrStripEquConstants(equ);
    lrExpandInversions(stripped);
    uint32_t flat = lrFlattenToTerms(stripped);
    lrDestroyEqu(stripped);
    if (!lrtEquExists(flat)) return lrNewTermsEqu(equ, {});
    uint32_t simple = lrSimplifyTerms(flat);
    lrDestroyEqu(flat);
    uint32_t result = lrMinimizeEqu(simple);
    lrDestroyEqu(simple);
    return result;
}

uint32_t lrCopyOps(uint32_t op)
{
    uint32_t copy = lrNewOp(lrgOpType(op), lrgOpInv(op));
    if (lrgOpType(op) == LR_OP_LIT) lrsOpoSym(copy, lroSymOp(op));
    for (uint32_t c : lrOpChildren(op)) lrAppendOpOp(copy, lrCopyOps(c));
    return copy;
}

uint32_t lrCopyEqu(uint32_t equ)
{
    return lrNewEqu(lroSymEqu(equ), lrCopyOps(lrfEquOp(equ)));
}
