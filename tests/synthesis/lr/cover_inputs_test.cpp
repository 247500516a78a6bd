/*
** Cover inputs: which fragment input each literal takes and the phase its
** net is read in, on the six-input gates, the mux AND pairs and the select
** pairs.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbnames.h"
#include "lr/lrassign.h"
#include "lr/lrcover.h"
#include "lr/lrmports.h"
#include "lrcovertest.h"

namespace {

/* How a literal's net stands before the placement. */
enum Kind {
    Tie,      /* free, both covers of equal cost */
    NegCheap, /* free, the negative cover cheaper in size */
    NegFast,  /* free, the negative cover dearer in size but faster */
    FixedPos, /* phase fixed (positive cover only), carried plain */
    FixedNeg, /* the same, carried inverted */
    UsedPos,  /* free, already read in positive phase by the cover */
    UsedNeg,  /* free, already read in negative phase */
    RootPos,  /* a root carried plain */
    RootNeg,  /* a root carried inverted */
};

// Fixture for placing literals on cover inputs. literals() builds a one-term equation over fresh
// nets of the wanted kinds, a test hands the literals to an assign function with a new cover, and
// input() and usedPhase() then read back the port, the Inv and the mark left on the net. The nets
// member links the steps: entry i belongs to variable i of the case, and the next literals() call
// replaces the list, so results must be read before that.
class CoverInputs : public LrCoverTest {
protected:
    // A cover with costs but no ports is enough here, because the choice of a phase looks at the
    // costs of the driver's covers.
    static uint32_t phaseCover(uint16_t size, float time)
    {
        uint32_t c = lrNewCover(LR_A);
        lrsCoverSizeCost(c, size);
        lrsCoverTimeCost(c, time);
        return c;
    }
    static uint32_t kindNet(Kind k)
    {
        uint32_t n = net(), b = block();
        out(b, LR_PT_AZ, n);
        bool fixed = k == FixedPos || k == FixedNeg;
        lrInsertBlockPosCover(b, phaseCover(5, 5.0f));
        // The positive cover costs size 5 and time 5.0. A tie repeats these figures, NegCheap
        // lowers the size to 3, and NegFast has size 7 with time 2.0, so the two goals disagree
        // about it. A fixed net gets no negative cover, and that absence is what fixes its phase.
        if (!fixed) lrInsertBlockNegCover(b, phaseCover(k == NegCheap ? 3 : k == NegFast ? 7 : 5, k == NegFast ? 2.0f : 5.0f));
        uint16_t flags = 0x02;
        if (k == FixedNeg || k == RootNeg) flags |= 0x08;
        if (k == UsedPos) flags |= LR_NET_USED;
        // LR_NET_USED alone means read in positive phase; LR_NET_INV_OTHER added to it means
        // negative. The pair imitates an input that the same cover has already placed.
        if (k == UsedNeg) flags |= LR_NET_USED | LR_NET_INV_OTHER;
        lrsNetFlags(n, flags);
        // Root nets keep both phase covers, so it is the root mark and not a missing cover that
        // settles their phase.
        if (k == RootPos || k == RootNeg) lrsNetRoot(n, 1);
        return n;
    }
    struct V {
        Kind kind;
        uint8_t inv;
    };
    /* Literals of one product term over new nets of the kinds, in the order given. */
    std::vector<uint32_t> literals(const std::vector<V> &vars)
    {
        nets.clear();
        uint32_t op = lrNewOp(LR_OP_AND, 0);
        for (const V &v : vars) {
            nets.push_back(kindNet(v.kind));
            lrAppendOpOp(op, lrNewLitOp(lrfNetSym(nets.back()), v.inv));
        }
        // The equation's own symbol is on lr0Net, since these tests look at its literals and not
        // at a net it drives.
        uint32_t equ = lrNewEqu(lrNewSym(lr0Net), op);
        std::vector<uint32_t> lits;
        // The result is ordered by looking up each net in turn, so it follows the case table
        // whatever the order of the equation's literal list. The nets are all new, which makes the
        // match unique.
        for (uint32_t n : nets)
            for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l))
                if (lroNetSym(lroSymLit(l)) == n) lits.push_back(l);
        return lits;
    }
    static uint32_t sel(const std::vector<uint32_t> &lits)
    {
        uint32_t s = lrCreateSel();
        // Inserted from the last to the first so that the select term lists the literals in the
        // given order. Among equal nets that order decides which one gets the lower input.
        for (auto it = lits.rbegin(); it != lits.rend(); ++it) lrInsertSelLit(s, *it);
        return s;
    }
    /* The cover's input on the net: its type and Inv, or {0, 9} without one. */
    static std::pair<uint32_t, int> input(uint32_t cover, uint32_t n)
    {
        for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c))
            if (lroNetCPort(c) == n) return {lrgCPortType(c), lrgCPortInv(c)};
        // 9 is neither of the Inv values, so a missing input cannot be taken for a match.
        return {0, 9};
    }
    static size_t inputs(uint32_t cover)
    {
        // Counting the ports exposes surplus inputs, which a lookup by net would not notice.
        size_t k = 0;
        for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) k++;
        return k;
    }
    static int usedPhase(uint32_t n)
    {
        // The results 0 and 1 have the meaning of a port's Inv, so a mark can be compared directly
        // with the phase the input was expected to use.
        if (!(lrgNetFlags(n) & LR_NET_USED)) return 9;
        return lrtNetInvOnOtherIn(n) ? 1 : 0;
    }
    static size_t liveEqus()
    {
        size_t k = 0;
        for (uint32_t e = lrPT_.EquFirst; lrtEquExists(e); e = lrnEqu_(e)) k++;
        return k;
    }
    std::vector<uint32_t> nets;
};

using In = std::pair<uint32_t, int>; /* port type, Inv */

TEST_F(CoverInputs, SelectTermGate)
{
    struct Case {
        const char *name;
        uint32_t family;
        bool isA, sizeGoal;
        std::vector<V> vars;
        bool ok;
        // Odd inputs take a literal whose inversion equals the port's Inv, even inputs one where
        // they differ. Fixed nets go first, then nets whose phases differ in cost, then ties. In
        // the case with five literals the fixed nets take A1 and A3, the cheaper negative phase
        // takes A2, the first tie takes A5, and the second tie finds the odd inputs full and goes
        // to A4 inverted.
        std::vector<In> ins; /* per literal, in the term's order */
        // Terms of several literals count one AND. For a single literal it depends on the family:
        // KX_TARROX_2 and KX_ZEB count 0, KX_ORLEND1 and KX_TARROX_1 count 1.
        uint16_t ands;
    } cases[] = {
        {"four plain literals on tied free nets", KX_TARROX_2, true, true,
         {{Tie, 0}, {Tie, 0}, {Tie, 0}, {Tie, 0}}, true,
         {{LR_PT_A1, 0}, {LR_PT_A3, 0}, {LR_PT_A5, 0}, {LR_PT_A2, 1}}, 1},
        {"four plain literals on nets fixed positive", KX_TARROX_2, true, true,
         {{FixedPos, 0}, {FixedPos, 0}, {FixedPos, 0}, {FixedPos, 0}}, false, {}, 0},
        {"seven literals", KX_TARROX_2, true, true,
         {{Tie, 0}, {Tie, 1}, {Tie, 0}, {Tie, 1}, {Tie, 0}, {Tie, 1}, {Tie, 0}}, false, {}, 0},
        {"fixed nets first", KX_TARROX_2, true, true,
         {{Tie, 0}, {FixedPos, 0}, {FixedPos, 0}, {FixedPos, 0}}, true,
         {{LR_PT_A2, 1}, {LR_PT_A1, 0}, {LR_PT_A3, 0}, {LR_PT_A5, 0}}, 1},
        {"phases differing in cost before the rest", KX_TARROX_2, true, true,
         {{Tie, 0}, {Tie, 0}, {NegCheap, 0}, {FixedPos, 0}, {FixedPos, 0}}, true,
         {{LR_PT_A5, 0}, {LR_PT_A4, 1}, {LR_PT_A2, 1}, {LR_PT_A1, 0}, {LR_PT_A3, 0}}, 1},
        {"used net keeps its phase", KX_TARROX_2, true, true, {{Tie, 1}, {UsedNeg, 0}}, true,
         {{LR_PT_A4, 0}, {LR_PT_A2, 1}}, 1},
        {"fixed negative net", KX_TARROX_2, true, true, {{FixedNeg, 0}, {Tie, 0}}, true,
         {{LR_PT_A2, 1}, {LR_PT_A1, 0}}, 1},
        {"size goal ignores time", KX_TARROX_2, true, true, {{NegFast, 0}, {Tie, 0}}, true,
         {{LR_PT_A1, 0}, {LR_PT_A3, 0}}, 1},
        {"delay goal takes the faster phase", KX_TARROX_2, true, false, {{NegFast, 0}, {Tie, 0}}, true,
         {{LR_PT_A2, 1}, {LR_PT_A1, 0}}, 1},
        {"F gate, four inverted literals", KX_TARROX_2, false, true,
         {{Tie, 1}, {Tie, 1}, {Tie, 1}, {Tie, 1}}, true,
         {{LR_PT_F2, 0}, {LR_PT_F4, 0}, {LR_PT_F6, 0}, {LR_PT_F1, 1}}, 1},
        {"one literal, family 6", KX_TARROX_2, true, true, {{Tie, 0}}, true, {{LR_PT_A1, 0}}, 0},
        {"one literal, family 2", KX_ZEB, true, true, {{Tie, 0}}, true, {{LR_PT_A1, 0}}, 0},
        {"one literal, family 1", KX_ORLEND1, true, true, {{Tie, 0}}, true, {{LR_PT_A1, 0}}, 1},
        {"one literal, family 7", KX_TARROX_1, false, true, {{Tie, 0}}, true, {{LR_PT_F1, 0}}, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        family(k.family);
        std::vector<uint32_t> lits = literals(k.vars);
        uint32_t cover = lrNewCover(LR_O);
        EXPECT_EQ(lrAssignSelGate(cover, sel(lits), k.isA, k.sizeGoal), k.ok);
        // The visited marks must be back at 0 whether the gate was placed or refused, or a later
        // walk over the same symbols would start from stale marks.
        for (uint32_t l : lits) EXPECT_EQ(lrgSymVisited(lroSymLit(l)), 0u);
        if (!k.ok) {
            // A refused term, such as four plain literals on fixed nets with three odd inputs to
            // share, must not leave LR_A or LR_F in the usage.
            EXPECT_EQ(lrgCoverUsage(cover), LR_O);
            continue;
        }
        EXPECT_EQ(lrgCoverUsage(cover), LR_O | (k.isA ? LR_A : LR_F));
        EXPECT_EQ(lrgCoverNumAnds(cover), k.ands);
        EXPECT_EQ(inputs(cover), k.ins.size());
        for (size_t i = 0; i < k.ins.size(); i++) {
            EXPECT_EQ(input(cover, nets[i]), k.ins[i]) << "literal " << i;
            // Placing a literal also records its phase on the net, and it must be the phase of the
            // port just made, since later literals of the cover have to follow it.
            EXPECT_EQ(usedPhase(nets[i]), k.ins[i].second) << "literal " << i;
        }
    }
}

/* Marks of one cover do not reach the next: clearing the equation's nets
   frees them, and a net then takes its cheaper phase again. */
TEST_F(CoverInputs, UsedMarksClearedPerCover)
{
    std::vector<uint32_t> lits = literals({{Tie, 0}, {NegCheap, 0}});
    uint32_t first = lrNewCover(LR_A), second = lrNewCover(LR_A);
    // The select drive has to take the literal's own phase, so the net is marked positive although
    // its negative cover is cheaper (size 3 against 5).
    EXPECT_TRUE(lrAssignSelectDrive(first, lits[1], LR_PT_MS, LR_PT_MP, true));
    EXPECT_EQ(usedPhase(nets[1]), 0);
    // Starting from the other literal's equation shows that the clearing covers the whole equation
    // and not just the net of the literal at hand.
    lrClearEquUsedMarks(lroEquLit(lits[0]));
    EXPECT_EQ(usedPhase(nets[0]), 9);
    EXPECT_EQ(usedPhase(nets[1]), 9);
    // With the mark gone the cost decides again and the plain literal goes to A2 inverted. A mark
    // left over from the first cover would have held it in positive phase, on an odd input.
    EXPECT_TRUE(lrAssignLitGate(second, lits[1], true, true));
    EXPECT_EQ(input(second, nets[1]), In(LR_PT_A2, 1));
}

TEST_F(CoverInputs, SingleLiteralGate)
{
    struct Case {
        uint32_t family;
        // The counted variant sets the AND count by family, 1 for KX_TARROX_1 and KX_ORLEND1 and 0
        // for KX_TARROX_2. The plain variant leaves it at 0, even on KX_TARROX_1.
        bool counted, isA;
        V var;
        // In the last case the literal is inverted and the net is already used in negative phase;
        // the two inversions cancel, so the literal takes the odd input A1 with Inv 1.
        In in;
        uint16_t ands;
    } cases[] = {
        {KX_TARROX_1, true, true, {Tie, 0}, {LR_PT_A1, 0}, 1},
        {KX_ORLEND1, true, false, {Tie, 1}, {LR_PT_F2, 0}, 1},
        {KX_TARROX_2, true, true, {NegCheap, 0}, {LR_PT_A2, 1}, 0},
        {KX_TARROX_1, false, true, {UsedNeg, 1}, {LR_PT_A1, 1}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "family " << k.family << " counted " << k.counted);
        family(k.family);
        uint32_t lit = literals({k.var})[0], cover = lrNewCover(LR_O);
        EXPECT_TRUE(k.counted ? lrAssignLitGateCounted(cover, lit, k.isA, true)
                              : lrAssignLitGate(cover, lit, k.isA, true));
        EXPECT_EQ(lrgCoverUsage(cover), LR_O | (k.isA ? LR_A : LR_F));
        EXPECT_EQ(lrgCoverNumAnds(cover), k.ands);
        EXPECT_EQ(input(cover, nets[0]), k.in);
    }
}

TEST_F(CoverInputs, AndPairOfADataEquation)
{
    struct T {
        int var; /* -1 the constant 0, -2 the constant 1 */
        uint8_t inv;
    };
    struct Case {
        const char *name;
        std::vector<Kind> kinds;
        // The inner lists are ANDed and the results XORed, so the non-minimal form is 1 XOR a. It
        // must be reduced to the inverted literal before it is placed, which is why B2 is expected
        // there.
        std::vector<std::vector<T>> terms;
        bool ok;
        // The pair has one plain port, B1, and one inverting port, B2, so two literals must end up
        // on opposite ports. If the first net prefers its negative phase, it takes B2 with Inv 1
        // and leaves B1 to the other. Two plain literals on nets fixed positive would both need
        // B1, so the pair is refused.
        std::vector<In> ins; /* per variable */
        // A constant 0 is made by grounding the plain port, a constant 1 by leaving both ports
        // out.
        bool gnd;            /* the plain port on GND */
    } cases[] = {
        {"constant 1", {}, {{{-2, 0}}}, true, {}, false},
        {"constant 0", {}, {{{-1, 0}}}, true, {}, true},
        {"plain literal", {Tie}, {{{0, 0}}}, true, {{LR_PT_B1, 0}}, false},
        {"inverted literal", {Tie}, {{{0, 1}}}, true, {{LR_PT_B2, 0}}, false},
        {"inverted literal, negative cheaper", {NegCheap}, {{{0, 1}}}, true, {{LR_PT_B1, 1}}, false},
        {"literal on a used net", {UsedNeg}, {{{0, 0}}}, true, {{LR_PT_B2, 1}}, false},
        {"literal in a non-minimal form", {Tie}, {{{-2, 0}}, {{0, 0}}}, true, {{LR_PT_B2, 0}}, false},
        {"a and not b", {Tie, Tie}, {{{0, 0}, {1, 1}}}, true, {{LR_PT_B1, 0}, {LR_PT_B2, 0}}, false},
        {"the net whose phases differ chooses", {NegCheap, Tie}, {{{0, 0}, {1, 0}}}, true,
         {{LR_PT_B2, 1}, {LR_PT_B1, 0}}, false},
        {"a fixed net sets the other's phase", {FixedPos, Tie}, {{{0, 0}, {1, 0}}}, true,
         {{LR_PT_B1, 0}, {LR_PT_B2, 1}}, false},
        {"two plain literals on fixed nets", {FixedPos, FixedPos}, {{{0, 0}, {1, 0}}}, false, {}, false},
        {"two used nets in the same phase", {UsedNeg, UsedNeg}, {{{0, 0}, {1, 0}}}, false, {}, false},
        {"a used net in the phase it needs", {UsedNeg, Tie}, {{{0, 0}, {1, 0}}}, true,
         {{LR_PT_B2, 1}, {LR_PT_B1, 0}}, false},
        {"exclusive or", {Tie, Tie}, {{{0, 0}}, {{1, 0}}}, false, {}, false},
        {"three literals", {Tie, Tie, Tie}, {{{0, 0}, {1, 0}, {2, 0}}}, false, {}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        nets.clear();
        for (Kind kind : k.kinds) nets.push_back(kindNet(kind));
        uint32_t root = lrNewOp(LR_OP_XOR, 0);
        for (const auto &t : k.terms) {
            uint32_t term = lrNewOp(LR_OP_AND, 0);
            for (const T &l : t) {
                uint32_t sym = l.var == -1 ? lrZeroSym : l.var == -2 ? lrOneSym : lrfNetSym(nets[l.var]);
                lrAppendOpOp(term, lrNewLitOp(sym, l.inv));
            }
            lrAppendOpOp(root, term);
        }
        uint32_t equ = lrNewEqu(lrNewSym(lr0Net), root), cover = lrNewCover(LR_O);
        size_t equs = liveEqus();
        EXPECT_EQ(lrAssignAndPair(cover, equ, LR_PT_B1, LR_PT_B2, true), k.ok);
        // Equations built along the way have to be released again. This is checked before refused
        // cases are skipped, because an early return could leak them as well.
        EXPECT_EQ(liveEqus(), equs);
        if (!k.ok) continue;
        EXPECT_EQ(inputs(cover), k.ins.size() + (k.gnd ? 1 : 0));
        if (k.gnd) {
            EXPECT_EQ(input(cover, lrGndNet), In(LR_PT_B1, 0));
        }
        for (size_t i = 0; i < k.ins.size(); i++) {
            EXPECT_EQ(input(cover, nets[i]), k.ins[i]) << "variable " << i;
            EXPECT_EQ(usedPhase(nets[i]), k.ins[i].second) << "variable " << i;
        }
    }
}

TEST_F(CoverInputs, SelectPairs)
{
    struct Case {
        const char *name;
        V var;
        uint32_t minLevel;
        // Eligibility and placement are separate answers: a fixed net read inverted under level
        // minimization passes the first and is still refused by the second.
        bool eligible, ok;
        // A select pair has no inverting twin for the net, so a free net supplies the literal's
        // inversion through its phase: an inverted literal gives Inv 1. Roots and fixed nets are
        // read as they are carried, with Inv 0.
        int inv;  /* Inv of the select input */
        // Free nets get a mark for the phase taken, while roots and fixed nets stay unmarked
        // because there is no choice to remember.
        int used; /* the phase the net is marked used in, 9 unmarked */
    } cases[] = {
        {"root in its phase", {RootNeg, 1}, 0, true, true, 0, 9},
        {"fixed net, plain literal", {FixedPos, 0}, 0, true, true, 0, 9},
        {"fixed net, inverted literal, level minimization", {FixedPos, 1}, 1, true, false, 0, 9},
        {"free net, inverted literal", {Tie, 1}, 0, true, true, 1, 1},
        {"free net, level minimization", {Tie, 0}, 1, true, true, 0, 0},
        {"used net in the literal's phase", {UsedNeg, 1}, 0, true, true, 1, 1},
        {"used net in the other phase", {UsedNeg, 0}, 0, false, false, 0, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        lrMinLevelMode = k.minLevel;
        uint32_t lit = literals({k.var})[0], cover = lrNewCover(LR_O);
        // Asked before the placement, since the placement may mark the net and a marked net is
        // eligible only in the phase of its mark.
        EXPECT_EQ(lrLitCanSelect(lit), k.eligible);
        EXPECT_EQ(lrAssignSelectDrive(cover, lit, LR_PT_MS, LR_PT_MP, true), k.ok);
        // Checked for refused cases too: a refusal must neither add a mark nor alter the one
        // already there.
        EXPECT_EQ(usedPhase(nets[0]), k.used);
        if (!k.ok) continue;
        EXPECT_EQ(inputs(cover), 2u);
        EXPECT_EQ(input(cover, nets[0]), In(LR_PT_MS, k.inv));
        EXPECT_EQ(input(cover, lrGndNet), In(LR_PT_MP, 0));
    }
    // A missing literal is an ordinary refusal and not an assertion, so a caller may pass lr0Lit.
    EXPECT_FALSE(lrAssignSelectDrive(lrNewCover(LR_N), lr0Lit, LR_PT_NS, LR_PT_NP, true));
    // The calls below rely on the normal mode: the inverted literal on a fixed net, eligible in
    // the table under level minimization, is not eligible here.
    lrMinLevelMode = 0;
    uint32_t invFixed = literals({{FixedPos, 1}})[0];
    EXPECT_FALSE(lrLitCanSelect(invFixed));
    // Placing a literal that the eligibility test turned down trips an assertion in this mode, so
    // that test has to be asked first.
    EXPECT_LR_ASSERT(lrAssignSelectDrive(lrNewCover(LR_N), invFixed, LR_PT_NS, LR_PT_NP, true), "!lrtLitInv(lit)");
    uint32_t fixedNeg = literals({{FixedNeg, 0}})[0];
    EXPECT_FALSE(lrAssignSelectDrive(lrNewCover(LR_N), fixedNeg, LR_PT_NS, LR_PT_NP, true));
    // For a fixed net carried inverted it is the eligibility test that asserts, while the
    // placement above just returns false. The inverted literal on such a net asserts as well, on
    // the opposite condition.
    EXPECT_LR_ASSERT(lrLitCanSelect(fixedNeg), "lrBoolEq(lrtNetInverted(net), lrtLitInv(lit))");
    uint32_t fixedNegInv = literals({{FixedNeg, 1}})[0];
    EXPECT_LR_ASSERT(lrLitCanSelect(fixedNegInv), "!lrBoolEq(lrtNetInverted(net), lrtLitInv(lit))");
    uint32_t rootOther = literals({{RootPos, 1}})[0];
    EXPECT_FALSE(lrLitCanSelect(rootOther));
    // The root is carried plain but the literal wants it inverted. A root's phase cannot be
    // switched, so carried phase and literal must agree, as in the RootNeg case of the table.
    EXPECT_LR_ASSERT(lrAssignSelectDrive(lrNewCover(LR_N), rootOther, LR_PT_NS, LR_PT_NP, true),
                     "lrBoolEq(lrtNetInverted(net), lrtLitInv(lit))");
    uint32_t forced = literals({{Tie, 0}})[0];
    // 0x100 forces the phase although both covers exist. The eligibility test expects a fixed net
    // to have the positive cover alone, so this combination must stop it.
    lrsNetFlags(nets[0], 0x102);
    EXPECT_LR_ASSERT(lrLitCanSelect(forced), "lrtCoverExists(posCover) && !lrtCoverExists(negCover)");
    EXPECT_UT_ASSERT_HAS(lrLitCanSelect(forced), "Assertion failed in file lr\\lrcover");
}

} // namespace
