/*
** l1bool.cpp -- the re-optimizer's equation algebra: operator trees over
** symbols, their canonical form (an exclusive-or of products, one polarity
** per symbol, the smallest found by a greedy polarity search), cofactors,
** composition and comparison.  Every rewrite builds new records; the
** callers delete what they no longer need.
*/
#include <algorithm>
#include <vector>

#include "dd/ddrutil.h"
#include "l1/l1.h"

#define L1_HERE "l1/l1bool", __LINE__
#define L1_NONE 0xFFFFFFFFu

// The id handed out by the next l1NewSym. l1CompareProducts and the literal sort of
// l1CleanProducts order by these ids, so the order in which symbols are created decides how
// products are sorted.
uint32_t l1SymCounter = 1;
uint32_t l1VccSym = L1_NONE, l1GndSym = L1_NONE;

/* The work arrays of the product clean-up: products and the literals of one product. */
static std::vector<uint32_t> l1TermArray, l1LitArray;

// The capacity of 42 is just a start; both arrays grow by push_back. l1CleanProducts clears them
// before use, so nothing is carried from one equation to the next.
void l1InitConv(void)
{
    l1TermArray.clear();
    l1LitArray.clear();
    l1TermArray.reserve(42);
    l1LitArray.reserve(42);
}

void l1EndConv(void)
{
    // Swapping with an empty temporary gives the memory back, which clear() alone would not do.
    std::vector<uint32_t>().swap(l1TermArray);
    std::vector<uint32_t>().swap(l1LitArray);
}

/* ------------------------------------------------------------ creation */

uint32_t l1NewOp(uint32_t type, uint8_t inv)
{
    uint32_t op = l1CreateOpFreeFirst();
    l1sOpType(op, type);
    l1sOpInv(op, inv);
    // The previous-sibling link is not kept up by l1PushOperand. It holds only after
    // l1RecordPreOps has run over the tree, and l1Wrap depends on it.
    l1sOpPreOp(op, L1_NONE);
    return op;
}

uint32_t l1NewLitOp(uint32_t sym, uint8_t inv)
{
    uint32_t op = l1NewOp(0, inv);
    l1sOpoSym(op, sym);
    return op;
}

uint32_t l1NewSym(uint32_t net)
{
    uint32_t s = l1CreateSymFreeFirst();
    l1sSymId(s, l1SymCounter++);
    // A symbol without a net is allowed; with one, the links are set both ways, net to symbol and
    // symbol to net.
    if (net != l10Net) {
        l1sSymoNet(s, net);
        l1Net_fSym[net] = s;
    }
    return s;
}

static bool l1IsConstSym(uint32_t sym) { return sym == l1VccSym || sym == l1GndSym; }

/* Preorder walk of a tree, children in list order. */
template <class F>
static void l1Walk(uint32_t op, F &&f)
{
    f(op);
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) l1Walk(c, f);
}

// Rebuilds the literal list and both counts from the tree. Each distinct symbol gets one literal
// record, carrying the inversion of its first occurrence in preorder. The visited flags of the
// symbols must be 0 on entry, since a symbol already marked would get no record.
void l1RebuildLits(uint32_t equ)
{
    while (l1fEquLit(equ) != l10Lit) {
        uint32_t lit = l1fEquLit(equ);
        l1RemoveEquLit(equ, lit);
        l1FreeLit(lit);
    }
    uint16_t ops = 0;
    if (l1fEquOp(equ) != l10Op)
        l1Walk(l1fEquOp(equ), [&](uint32_t op) {
            // Operators and leaves both count, the root included: an exclusive-or of the products
            // A·B and A gives 1 + 3 + 2 = 6 operators and 2 literals. l1PolaritySearch uses this
            // number as its cost.
            ops++;
            if (l1gOpType(op) != 0) return;
            uint32_t sym = l1oSymOp(op);
            if (sym == l10Sym || l1gSymVisited(sym)) return;
            uint32_t lit = l1CreateLitFreeFirst();
            l1sLitoSym(lit, sym);
            l1sLitInv(lit, l1gOpInv(op));
            l1InsertEquLit(equ, lit);
            l1sSymVisited(sym, 1);
        });
    uint16_t lits = 0;
    for (uint32_t lit = l1fEquLit(equ); lit != l10Lit; lit = l1nEquLit(lit)) {
        // The new list names exactly the symbols marked above, so walking it clears the marks
        // again. Constants keep their literal record but are left out of the count.
        l1sSymVisited(l1oSymLit(lit), 0);
        if (!l1IsConstSym(l1oSymLit(lit))) lits++;
    }
    l1sEquNumOps(equ, ops);
    l1sEquNumLits(equ, lits);
}

// The equation takes over the root, which l1DeleteEqu later destroys with it, so a tree must not
// be given to two equations. A null root gives an equation with no operators and no literals.
uint32_t l1NewEqu(uint32_t sym, uint32_t root)
{
    uint32_t e = l1CreateEquFreeFirst();
    l1sEquoSym(e, sym);
    if (root != l10Op) l1InsertEquOp(e, root);
    l1RebuildLits(e);
    return e;
}

void l1DeleteOps(uint32_t op) { l1DestroyOp(op); }

void l1DeleteEqu(uint32_t equ)
{
    if (l1fEquOp(equ) != l10Op) l1DestroyOp(l1fEquOp(equ));
    while (l1fEquLit(equ) != l10Lit) {
        uint32_t lit = l1fEquLit(equ);
        l1RemoveEquLit(equ, lit);
        l1FreeLit(lit);
    }
    while (l1fEquSel(equ) != l10Sel) l1DestroySel(l1fEquSel(equ));
    l1FreeEqu(equ);
}

/* The operand joins the head of the operator's operands, as the store's
   insert puts it there. */
static inline void l1PushOperand(uint32_t op, uint32_t operand)
{
    l1Op_nOpOp[operand] = l1Op_fOp[op];
    l1Op_fOp[op] = operand;
    l1Op_oOp[operand] = op;
}

/* The children of an operator, in list order. */
static std::vector<uint32_t> l1Children(uint32_t op)
{
    std::vector<uint32_t> v;
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) v.push_back(c);
    return v;
}

/* Children attached so that they stand in the order given. */
static void l1AttachInOrder(uint32_t parent, const std::vector<uint32_t> &kids)
{
    // Each push goes to the head, so the list is walked from its end to come out in the order
    // given.
    for (size_t i = kids.size(); i-- > 0;) l1PushOperand(parent, kids[i]);
}

// Type, inversion, symbol and operand order are copied; previous-sibling links are not and must be
// recorded anew before l1Wrap works on the copy.
uint32_t l1CopyOps(uint32_t op)
{
    uint32_t c = l1NewOp(l1gOpType(op), l1gOpInv(op));
    l1sOpoSym(c, l1oSymOp(op));
    std::vector<uint32_t> kids;
    for (uint32_t k = l1fOpOp(op); k != l10Op; k = l1nOpOp(k)) kids.push_back(l1CopyOps(k));
    l1AttachInOrder(c, kids);
    return c;
}

// The copy belongs to the same symbol and has its own tree and literals. Selects attached to the
// source are not carried over.
uint32_t l1CopyEqu(uint32_t equ)
{
    return l1NewEqu(l1oSymEqu(equ), l1fEquOp(equ) == l10Op ? l10Op : l1CopyOps(l1fEquOp(equ)));
}

/* --------------------------------------------------------- strip constants */

static bool l1IsLitOf(uint32_t op, uint32_t sym) { return l1gOpType(op) == 0 && l1oSymOp(op) == sym; }

/* An inverted constant literal becomes the plain other constant. */
static uint32_t l1SettleLit(uint32_t op)
{
    // Constants are thus kept without inversion, which lets l1Strip recognise 1 and 0 by symbol
    // alone, without looking at the inversion.
    if (l1gOpType(op) == 0 && l1gOpInv(op)) {
        if (l1oSymOp(op) == l1VccSym) l1sOpoSym(op, l1GndSym), l1sOpInv(op, 0);
        else if (l1oSymOp(op) == l1GndSym) l1sOpoSym(op, l1VccSym), l1sOpInv(op, 0);
    }
    return op;
}

// Builds a constant-free copy from the leaves up and leaves the source as it is. Types are 0
// literal, 1 or, 2 exclusive-or, 3 and. Operands come out in reverse order, which does not change
// the value; an operator left with one operand stays an operator.
static uint32_t l1Strip(uint32_t o)
{
    uint32_t type = l1gOpType(o);
    if (type == 0) return l1SettleLit(l1NewLitOp(l1oSymOp(o), l1gOpInv(o)));
    uint32_t c = l1NewOp(type, l1gOpInv(o));
    for (uint32_t child = l1fOpOp(o); child != l10Op; child = l1nOpOp(child)) {
        uint32_t s = l1Strip(child);
        if (l1IsLitOf(s, l1VccSym)) {
            // A 1 decides an or: what was built so far is dropped and the constant takes on the
            // operator's inversion. The inverse of (A or VCC) becomes inverted VCC, settled to
            // GND.
            if (type == 1) {
                l1DestroyOp(c);
                l1sOpInv(s, l1gOpInv(o));
                return l1SettleLit(s);
            }
            if (type == 2) {
                l1DestroyOp(s);
                // Exclusive-or with 1 inverts, so the 1 moves into the operator's own inversion;
                // two of them cancel out.
                l1sOpInv(c, (uint8_t)!l1gOpInv(c));
            } else if (type == 3) {
                l1DestroyOp(s);
            } else {
                utExit("stripConstants: unknown op type");
            }
        } else if (l1IsLitOf(s, l1GndSym)) {
            if (type == 1 || type == 2) {
                l1DestroyOp(s);
            } else if (type == 3) {
                l1DestroyOp(c);
                l1sOpInv(s, l1gOpInv(o));
                return l1SettleLit(s);
            } else {
                utExit("stripConstants: unknown op type");
            }
        } else {
            l1PushOperand(c, s);
        }
    }
    // With no operand left, an or and an exclusive-or are 0 and an and is 1. The node becomes that
    // literal and keeps its inversion: an exclusive-or of VCC alone was flipped once, so it turns
    // into inverted GND, settled to VCC.
    if (l1fOpOp(c) == l10Op) {
        if (type == 1 || type == 2) l1sOpoSym(c, l1GndSym);
        else if (type == 3) l1sOpoSym(c, l1VccSym);
        else utExit("stripConstants: unknown op type");
        l1sOpType(c, 0);
        return l1SettleLit(c);
    }
    return c;
}

namespace l1 {
uint32_t stripConstants(uint32_t equ)
{
    return l1NewEqu(l1oSymEqu(equ), l1Strip(l1fEquOp(equ)));
}
} // namespace l1

/* ------------------------------------------------------- phase assignment */

static void l1RecordPreOps(uint32_t op)
{
    // The root itself is not set here; callers give it L1_NONE first.
    uint32_t prev = L1_NONE;
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) {
        l1sOpPreOp(c, prev);
        prev = c;
        l1RecordPreOps(c);
    }
}

/* N's place among its siblings (or as the root) goes to a new exclusive-or
   of N and a plain literal of the VCC symbol; N's inversion is flipped. */
static void l1Wrap(uint32_t n)
{
    // The value stays the same, since the flipped N exclusive-or 1 is N again. The
    // previous-sibling links must be right on entry and are kept right here, so that siblings can
    // be wrapped afterwards.
    l1sOpInv(n, (uint8_t)!l1gOpInv(n));
    uint32_t x = l1NewOp(2, 0);
    uint32_t parent = l1oOpOp(n), equ = l1oEquOp(n), prev = l1gOpPreOp(n), next = l1nOpOp(n);
    if (equ != l10Equ) {
        l1RemoveEquOp(equ, n);
        l1InsertEquOp(equ, x);
    } else if (parent != l10Op) {
        l1Op_oOp[x] = parent;
        l1Op_nOpOp[x] = next;
        if (prev == L1_NONE) l1Op_fOp[parent] = x;
        else l1Op_nOpOp[prev] = x;
        if (next != l10Op) l1sOpPreOp(next, x);
    }
    l1sOpPreOp(x, prev);
    uint32_t one = l1NewLitOp(l1VccSym, 0);
    l1Op_oOp[n] = x;
    l1Op_nOpOp[n] = one;
    l1sOpPreOp(n, L1_NONE);
    l1Op_oOp[one] = x;
    l1Op_nOpOp[one] = l10Op;
    l1sOpPreOp(one, n);
    l1Op_fOp[x] = n;
}

// Turns each or into an and by A + B = !(!A · !B). Operands are flipped before the descent, so a
// nested or sees its new inversion. Afterwards only types 0, 2 and 3 remain, the ones l1FlattenOp
// accepts.
static void l1DeMorgan(uint32_t op)
{
    if (l1gOpType(op) == 1) {
        l1sOpType(op, 3);
        l1sOpInv(op, (uint8_t)!l1gOpInv(op));
        for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) l1sOpInv(c, (uint8_t)!l1gOpInv(c));
    }
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) l1DeMorgan(c);
}

static void l1WrapPhases(uint32_t op)
{
    bool wrap;
    // A literal is wrapped when its inversion differs from its symbol's prevailing one; a tie
    // counts as plain. With A once plain and twice inverted the count is -1, so the plain A
    // becomes !A exclusive-or 1. An inverted operator is wrapped too, because l1FlattenOp does not
    // read operator inversions.
    if (l1gOpType(op) == 0) wrap = (l1gOpInv(op) != 0) != (l1gSymPhaseCount(l1oSymOp(op)) < 0);
    else wrap = l1gOpInv(op) != 0;
    // Taken before any wrapping: once a child is wrapped, its next link leads to the new VCC
    // literal and no longer to its sibling.
    std::vector<uint32_t> kids = l1Children(op);
    if (wrap) l1Wrap(op);
    for (uint32_t c : kids) l1WrapPhases(c);
}

// Changes the tree in place so that each symbol occurs in one polarity and no operator is
// inverted. The literal list and counts are not rebuilt; l1Flatten makes a fresh equation from the
// result.
void l1PhaseAssign(uint32_t equ)
{
    uint32_t root = l1fEquOp(equ);
    l1sOpPreOp(root, L1_NONE);
    l1RecordPreOps(root);
    l1DeMorgan(root);
    // Counting comes after the De Morgan step because that step flips literals. It brings in no
    // new symbols, so the existing literal list still reaches each counter to be zeroed.
    for (uint32_t lit = l1fEquLit(equ); lit != l10Lit; lit = l1nEquLit(lit)) l1sSymPhaseCount(l1oSymLit(lit), 0);
    l1Walk(root, [](uint32_t op) {
        if (l1gOpType(op) != 0) return;
        uint32_t s = l1oSymOp(op);
        l1sSymPhaseCount(s, (int16_t)(l1gSymPhaseCount(s) + (l1gOpInv(op) ? -1 : 1)));
    });
    l1WrapPhases(root);
}

/* ------------------------------------------------------------- flattening */

static uint32_t l1NewProductOf(const std::vector<uint32_t> &lits)
{
    uint32_t p = l1NewOp(3, 0);
    for (uint32_t l : lits) l1PushOperand(p, l1NewLitOp(l1oSymOp(l), l1gOpInv(l)));
    return p;
}

// Returns new products whose exclusive-or equals the operator; the caller owns them and the source
// tree is untouched. Operator inversions are ignored, so they must have been wrapped away
// beforehand.
static std::vector<uint32_t> l1FlattenOp(uint32_t op)
{
    std::vector<uint32_t> out;
    switch (l1gOpType(op)) {
    case 0: out.push_back(l1NewProductOf({op})); break;
    case 2:
        for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) {
            std::vector<uint32_t> l = l1FlattenOp(c);
            out.insert(out.end(), l.begin(), l.end());
        }
        break;
    case 3: {
        bool first = true;
        for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) {
            std::vector<uint32_t> q = l1FlattenOp(c);
            if (first) {
                out = q;
                first = false;
                continue;
            }
            // Multiplies out what was gathered so far with the next operand: (a ^ b)(c ^ d) gives
            // ac, ad, bc and bd. The number of products is the product of the operands' counts, so
            // it can grow fast. Repeated literals and equal products stay for l1CleanProducts.
            std::vector<uint32_t> prod;
            for (uint32_t p : out)
                for (uint32_t r : q) {
                    std::vector<uint32_t> lits = l1Children(p), more = l1Children(r);
                    lits.insert(lits.end(), more.begin(), more.end());
                    prod.push_back(l1NewProductOf(lits));
                }
            for (uint32_t p : out) l1DestroyOp(p);
            for (uint32_t r : q) l1DestroyOp(r);
            out = prod;
        }
        break;
    }
    default: utExit("flattenEqu");
    }
    return out;
}

static uint32_t l1GndProduct(void)
{
    uint32_t p = l1NewOp(3, 0);
    l1PushOperand(p, l1NewLitOp(l1GndSym, 0));
    return p;
}

static uint32_t l1XorOf(const std::vector<uint32_t> &products)
{
    // An empty list stands for 0 and gets one GND product, so that the result has both the
    // exclusive-or and the product level that later walks expect.
    uint32_t x = l1NewOp(2, 0);
    if (products.empty()) l1PushOperand(x, l1GndProduct());
    else l1AttachInOrder(x, products);
    return x;
}

uint32_t l1Flatten(uint32_t equ)
{
    return l1NewEqu(l1oSymEqu(equ), l1XorOf(l1FlattenOp(l1fEquOp(equ))));
}

/* ------------------------------------------------------ product clean-up */

static int16_t l1Low16(uint32_t sym) { return (int16_t)(uint16_t)l1gSymId(sym); }

// Orders by symbol id, then inverted before plain, then the shorter product when one is the start
// of the other. Literals are compared by position, so products of the same literals in different
// orders do not compare equal.
int l1CompareProducts(uint32_t a, uint32_t b)
{
    uint32_t x = l1fOpOp(a), y = l1fOpOp(b);
    for (; x != l10Op && y != l10Op; x = l1nOpOp(x), y = l1nOpOp(y)) {
        uint32_t sx = l1oSymOp(x), sy = l1oSymOp(y);
        if (sx != sy) return l1gSymId(sx) < l1gSymId(sy) ? -1 : 1;
        if (l1gOpInv(x) != l1gOpInv(y)) return l1gOpInv(x) ? -1 : 1;
    }
    if (x == l10Op && y == l10Op) return 0;
    return x == l10Op ? -1 : 1;
}

/* Sorted products, runs of equal ones kept once when odd, dropped when even. */
static std::vector<uint32_t> l1OddRuns(std::vector<uint32_t> &terms)
{
    // Sorting brings equal products together. Since x ^ x = 0, a run of three leaves one and a run
    // of two leaves none; the surplus records are destroyed here.
    std::sort(terms.begin(), terms.end(), [](uint32_t a, uint32_t b) { return l1CompareProducts(a, b) < 0; });
    std::vector<uint32_t> kept;
    for (size_t i = 0; i < terms.size();) {
        size_t j = i + 1;
        while (j < terms.size() && l1CompareProducts(terms[i], terms[j]) == 0) j++;
        if ((j - i) % 2 == 1) kept.push_back(terms[i]);
        for (size_t k = i + ((j - i) % 2 == 1 ? 1 : 0); k < j; k++) l1DestroyOp(terms[k]);
        i = j;
    }
    return kept;
}

// Needs an equation of the form exclusive-or of products, and reads the root's operands as such.
// It returns a new equation with sorted literals and products and leaves the source alone.
uint32_t l1CleanProducts(uint32_t equ)
{
    l1TermArray.clear();
    bool any = false;
    for (uint32_t p = l1fOpOp(l1fEquOp(equ)); p != l10Op; p = l1nOpOp(p)) {
        bool zero = false;
        for (uint32_t l = l1fOpOp(p); l != l10Op; l = l1nOpOp(l))
            if ((l1oSymOp(l) == l1VccSym && l1gOpInv(l)) || (l1oSymOp(l) == l1GndSym && !l1gOpInv(l))) zero = true;
        // A product holding a constant 0 adds nothing to an exclusive-or.
        if (zero) continue;
        any = true;
        l1LitArray.clear();
        for (uint32_t l = l1fOpOp(p); l != l10Op; l = l1nOpOp(l)) {
            uint32_t s = l1oSymOp(l);
            // A constant that gets this far is 1 and can go. Of a repeated symbol the first
            // literal stands for the rest, which holds because a symbol has one polarity within
            // the product.
            if (l1IsConstSym(s) || l1gSymVisited(s)) continue;
            l1sSymVisited(s, 1);
            l1LitArray.push_back(l);
        }
        for (uint32_t l : l1LitArray) l1sSymVisited(l1oSymOp(l), 0);
        // Sorted backwards because l1PushOperand reverses: the product ends up with plain literals
        // first, then inverted ones, each by rising id. With ids A=1, B=2, C=3, !A·B·C sorts as
        // !A, C, B and is stored as B, C, !A. Ids are compared by their low 16 bits, signed.
        std::sort(l1LitArray.begin(), l1LitArray.end(), [](uint32_t a, uint32_t b) {
            if (l1gOpInv(a) != l1gOpInv(b)) return l1gOpInv(a) > l1gOpInv(b);
            return l1Low16(l1oSymOp(a)) > l1Low16(l1oSymOp(b));
        });
        uint32_t q = l1NewOp(3, 0);
        for (uint32_t l : l1LitArray) l1PushOperand(q, l1NewLitOp(l1oSymOp(l), l1gOpInv(l)));
        // A product that lost all its literals is 1, written as a VCC literal.
        if (l1fOpOp(q) == l10Op) l1PushOperand(q, l1NewLitOp(l1VccSym, 0));
        l1TermArray.push_back(q);
    }
    if (!any) l1TermArray.push_back(l1GndProduct());
    std::vector<uint32_t> kept = l1OddRuns(l1TermArray);
    l1TermArray.clear();
    return l1NewEqu(l1oSymEqu(equ), l1XorOf(kept));
}

/* ------------------------------------------------------- polarity search */

static void l1WrapLeavesOf(uint32_t op, uint32_t sym)
{
    // Collected first, since wrapping a child redirects its next link.
    std::vector<uint32_t> kids = l1Children(op);
    if (l1IsLitOf(op, sym)) l1Wrap(op);
    for (uint32_t c : kids) l1WrapLeavesOf(c, sym);
}

// Tries the other polarity of one symbol at a time and keeps it if the operator count falls; a tie
// keeps the earlier form. Each symbol is tried once, on top of the flips already taken, so the
// result need not be the smallest possible. The source is kept and the caller owns the result.
uint32_t l1PolaritySearch(uint32_t equ)
{
    uint32_t best = l1CopyEqu(equ);
    for (uint32_t lit = l1fEquLit(equ); lit != l10Lit; lit = l1nEquLit(lit)) {
        uint32_t sym = l1oSymLit(lit);
        if (l1IsConstSym(sym)) continue;
        uint32_t v = l1CopyEqu(best);
        uint32_t root = l1fEquOp(v);
        l1sOpPreOp(root, L1_NONE);
        l1RecordPreOps(root);
        // Flipping A in !A·B ^ B gives (A ^ 1)·B ^ B. After flattening and clean-up the two B
        // products cancel and A·B remains, 4 operators in place of 6.
        l1WrapLeavesOf(root, sym);
        uint32_t f = l1Flatten(v);
        uint32_t c = l1CleanProducts(f);
        l1DeleteEqu(v);
        l1DeleteEqu(f);
        if (l1gEquNumOps(c) < l1gEquNumOps(best)) {
            l1DeleteEqu(best);
            best = c;
        } else {
            l1DeleteEqu(c);
        }
    }
    return best;
}

/* Phase assignment, flattening, clean-up and polarity search of an equation
   that is deleted on the way. */
static uint32_t l1Normalise(uint32_t e)
{
    // The order matters: flattening needs the inversions wrapped away, and the clean-up needs one
    // polarity per symbol and the flat form.
    l1PhaseAssign(e);
    uint32_t f = l1Flatten(e);
    l1DeleteEqu(e);
    uint32_t c = l1CleanProducts(f);
    l1DeleteEqu(f);
    uint32_t r = l1PolaritySearch(c);
    l1DeleteEqu(c);
    return r;
}

// The source survives, because stripConstants hands l1Normalise a copy to consume. For A or B the
// result is !A·!B ^ 1 with 6 operators; flipping A would give A·!B ^ !B ^ 1 with 8 and is turned
// down.
uint32_t l1Canonical(uint32_t equ) { return l1Normalise(l1::stripConstants(equ)); }

static uint32_t l1CopyReplacing(uint32_t op, uint32_t sym, uint32_t g)
{
    if (l1IsLitOf(op, sym)) {
        uint32_t c = l1CopyOps(l1fEquOp(g));
        // The inversion of the replaced literal moves onto the root of the inserted tree.
        if (l1gOpInv(op)) l1sOpInv(c, (uint8_t)!l1gOpInv(c));
        return c;
    }
    uint32_t c = l1NewOp(l1gOpType(op), l1gOpInv(op));
    l1sOpoSym(c, l1oSymOp(op));
    std::vector<uint32_t> kids;
    for (uint32_t k : l1Children(op)) kids.push_back(l1CopyReplacing(k, sym, g));
    l1AttachInOrder(c, kids);
    return c;
}

// Puts g's tree in place of each literal of the symbol g belongs to, then normalises. Both inputs
// are kept; the result belongs to e's symbol.
uint32_t l1Compose(uint32_t e, uint32_t g)
{
    return l1Normalise(l1NewEqu(l1oSymEqu(e), l1CopyReplacing(l1fEquOp(e), l1oSymEqu(g), g)));
}

/* ------------------------------------------------------------- cofactors */

uint32_t l1CofactorSel(uint32_t equ, uint32_t sel, bool value)
{
    // The select's symbols are marked, and one marked literal is enough to affect a product. For
    // the select S and S·A ^ B, false drops the first product and leaves B, while true removes S
    // and leaves A ^ B. The literals' inversions are not looked at.
    for (uint32_t l = l1fSelLit(sel); l != l10Lit; l = l1nSelLit(l)) l1sSymVisited(l1oSymLit(l), 1);
    std::vector<uint32_t> terms;
    for (uint32_t p : l1Children(l1fEquOp(equ))) {
        bool marked = false;
        for (uint32_t l = l1fOpOp(p); l != l10Op; l = l1nOpOp(l))
            if (l1gSymVisited(l1oSymOp(l))) marked = true;
        if (!value && marked) continue;
        uint32_t q = l1NewOp(3, 0);
        // Pushing reverses the literals, but in the same way for each product, so products that
        // become equal still meet in l1OddRuns.
        for (uint32_t l = l1fOpOp(p); l != l10Op; l = l1nOpOp(l))
            if (!value || !l1gSymVisited(l1oSymOp(l))) l1PushOperand(q, l1NewLitOp(l1oSymOp(l), l1gOpInv(l)));
        if (l1fOpOp(q) == l10Op) l1PushOperand(q, l1NewLitOp(l1VccSym, 0));
        terms.insert(terms.begin(), q);
    }
    for (uint32_t l = l1fEquLit(equ); l != l10Lit; l = l1nEquLit(l)) l1sSymVisited(l1oSymLit(l), 0);
    // The marks must be gone before l1NewEqu, whose literal rebuild skips symbols that are marked.
    for (uint32_t l = l1fSelLit(sel); l != l10Lit; l = l1nSelLit(l)) l1sSymVisited(l1oSymLit(l), 0);
    std::vector<uint32_t> kept = l1OddRuns(terms);
    return l1NewEqu(l1oSymEqu(equ), l1XorOf(kept));
}

static void l1ReplaceLeaves(uint32_t op, uint32_t sym, uint32_t by)
{
    if (l1IsLitOf(op, sym)) l1sOpoSym(op, by);
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) l1ReplaceLeaves(c, sym, by);
}

// Expects the flat form, as l1CleanProducts does. Putting the constant in place of the symbol
// keeps the literal's inversion: with value true, !S becomes inverted VCC, and its product is
// dropped as 0.
uint32_t l1CofactorSym(uint32_t equ, uint32_t sym, bool value)
{
    uint32_t c = l1CopyEqu(equ);
    l1ReplaceLeaves(l1fEquOp(c), sym, value ? l1VccSym : l1GndSym);
    uint32_t r = l1CleanProducts(c);
    l1DeleteEqu(c);
    return r;
}

// Adds the product 1 to the exclusive-or of a flat equation. Complementing twice cancels the two,
// and a constant 1 cancels to the GND product.
uint32_t l1Complement(uint32_t equ)
{
    uint32_t c = l1CopyEqu(equ);
    uint32_t p = l1NewOp(3, 0);
    l1PushOperand(p, l1NewLitOp(l1VccSym, 0));
    l1PushOperand(l1fEquOp(c), p);
    uint32_t r = l1CleanProducts(c);
    l1DeleteEqu(c);
    return r;
}

/* ------------------------------------------------------------ comparison */

int l1CompareEqus(uint32_t a, uint32_t b)
{
    // Products are compared in list order, so 0 means the same products in the same places. Two
    // equations have to be sorted alike, as l1CleanProducts leaves them, for this to be useful.
    uint32_t x = l1fOpOp(l1fEquOp(a)), y = l1fOpOp(l1fEquOp(b));
    for (; x != l10Op && y != l10Op; x = l1nOpOp(x), y = l1nOpOp(y)) {
        int c = l1CompareProducts(x, y);
        if (c) return c;
    }
    if (x == l10Op && y == l10Op) return 0;
    return x == l10Op ? -1 : 1;
}

// Compares types, inversions and operand counts by position and leaves symbols out.
static bool l1ShapeOps(uint32_t a, uint32_t b)
{
    if (l1gOpType(a) != l1gOpType(b) || l1gOpInv(a) != l1gOpInv(b)) return false;
    uint32_t x = l1fOpOp(a), y = l1fOpOp(b);
    for (; x != l10Op && y != l10Op; x = l1nOpOp(x), y = l1nOpOp(y))
        if (!l1ShapeOps(x, y)) return false;
    return x == l10Op && y == l10Op;
}

bool l1SameShape(uint32_t a, uint32_t b) { return l1ShapeOps(l1fEquOp(a), l1fEquOp(b)); }

static bool l1MatchOps(uint32_t a, uint32_t b, std::vector<uint32_t> &seen)
{
    if (l1gOpType(a) == 0) {
        uint32_t sa = l1oSymOp(a), sb = l1oSymOp(b);
        // A symbol of b met before must stand for the same symbol of a again; a new one is bound
        // to it and noted in seen so that its mark can be cleared.
        if (l1gSymVisited(sb)) return l1gSymMatchedSym(sb) == sa;
        l1sSymVisited(sb, 1);
        l1sSymMatchedSym(sb, sa);
        seen.push_back(sb);
        return true;
    }
    uint32_t x = l1fOpOp(a), y = l1fOpOp(b);
    for (; x != l10Op && y != l10Op; x = l1nOpOp(x), y = l1nOpOp(y))
        if (!l1MatchOps(x, y, seen)) return false;
    return true;
}

// Pairs symbols by position, without trying other orders. A·B ^ A and C·D ^ C match with C to A
// and D to B; A·B ^ A and C·D ^ E do not, as C and E would both stand for A. After a true result,
// each symbol of b still holds its partner in its matched-symbol field.
bool l1MatchSyms(uint32_t a, uint32_t b)
{
    // Must come first: l1MatchOps looks at the type of a's node alone and takes b's to be the
    // same.
    if (!l1SameShape(a, b)) return false;
    std::vector<uint32_t> seen;
    bool ok = l1MatchOps(l1fEquOp(a), l1fEquOp(b), seen);
    /* one-to-one: no symbol of the first matched twice */
    for (size_t i = 0; ok && i < seen.size(); i++)
        for (size_t j = i + 1; j < seen.size(); j++)
            if (l1gSymMatchedSym(seen[i]) == l1gSymMatchedSym(seen[j])) ok = false;
    for (uint32_t s : seen) l1sSymVisited(s, 0);
    return ok;
}
