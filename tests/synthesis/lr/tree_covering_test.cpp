/*
** Tree covering: which nets become roots and coverable, loops cut at the
** net closing them, the inverter-pair retry, the mirror cover, the phase
** chosen for a root, the progress, and covers computing their trees'
** functions.
*/
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "db/dbnames.h"
#include "hooks/hooks.h"
#include "lr/lrsearch.h"
#include "lrtreetest.h"

namespace {

std::vector<uint32_t> positions;
void recordPosition(uint32_t pos) { positions.push_back(pos); }

class TreeCovering : public LrTreeTest {
protected:
    void SetUp() override
    {
        LrTreeTest::SetUp();
        positions.clear();
        hkHookTable.setProgressPos = recordPosition;
    }
    void TearDown() override
    {
        hkHookTable.setProgressPos = nullptr;
        LrTreeTest::TearDown();
    }
    /* A net without a driver: the pass makes it a root of forced phase. */
    static uint32_t free(bool inverted = false)
    {
        uint32_t n = net();
        if (inverted) lrsNetFlags(n, 0x08);
        return n;
    }
    static bool coverable(uint32_t n) { return (lrgNetFlags(n) & 0x02) != 0; }
    static bool forced(uint32_t n) { return (lrgNetFlags(n) & 0x100) != 0; }
    static bool inverted(uint32_t n) { return (lrgNetFlags(n) & 0x08) != 0; }
    /* The cover of the root's driver in the phase the root is carried. */
    static uint32_t carriedCover(uint32_t root)
    {
        uint32_t b = driver(root);
        return inverted(root) ? lrfBlockNegCover(b) : lrfBlockPosCover(b);
    }
    /* The equation's literals all in one select term, as the phase vote
       reads it. */
    static void oneSel(uint32_t equ)
    {
        while (lrtSelExists(lrfEquSel(equ))) lrDestroySel(lrfEquSel(equ));
        uint32_t sel = lrCreateSel();
        lrInsertEquSel(equ, sel);
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            lrInsertSelLit(sel, lit);
            lrsSelNumLits(sel, (uint16_t)(lrgSelNumLits(sel) + 1));
        }
    }
};

TEST_F(TreeCovering, RootsAndCoverableNets)
{
    struct Case {
        const char *name;
        std::function<uint32_t()> build; /* the net looked at */
        uint32_t root;
        bool coverable, forced;
    } cases[] = {
        {"one load block", [] { uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}}); gate(LR_PT_AZ, {{LR_PT_A1, m}}); return m; },
         0, true, false},
        {"two inputs of one block",
         [] {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}});
             gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, m}});
             return m;
         },
         0, true, false},
        {"two load blocks",
         [] {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}});
             gate(LR_PT_AZ, {{LR_PT_A1, m}});
             gate(LR_PT_AZ, {{LR_PT_A3, m}});
             return m;
         },
         1, true, true},
        {"no load", [] { return gate(LR_PT_AZ, {{LR_PT_A1, free()}}); }, 1, true, true},
        {"no driver", [] { uint32_t n = free(); gate(LR_PT_AZ, {{LR_PT_A1, n}}); return n; }, 1, false, true},
        {"flip-flop driver",
         [] {
             uint32_t q = gate(LR_PT_QZ, {{LR_PT_A1, free()}}, lr0Net, LR_A | LR_O | LR_Q);
             gate(LR_PT_AZ, {{LR_PT_A1, q}});
             return q;
         },
         1, false, true},
        {"driver with two outputs",
         [] {
             uint32_t z = gate(LR_PT_AZ, {{LR_PT_A1, free()}, {LR_PT_F1, free()}}, lr0Net, LR_A | LR_F);
             uint32_t f = net();
             out(driver(z), LR_PT_FZ, f);
             gate(LR_PT_AZ, {{LR_PT_A1, z}});
             gate(LR_PT_AZ, {{LR_PT_A1, f}});
             return z;
         },
         1, false, true},
        {"DontTouch driver",
         [] {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}});
             lrsBlockDontTouch(driver(m), 0x40);
             gate(LR_PT_AZ, {{LR_PT_A1, m}});
             return m;
         },
         1, false, true},
        {"driver from an embedded block's input buffer",
         [] {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}});
             lrsBlockZebIBuffer(driver(m), 1);
             gate(LR_PT_AZ, {{LR_PT_A1, m}});
             return m;
         },
         1, false, true},
        {"flip-flop load",
         [] {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, free()}});
             gate(LR_PT_QZ, {{LR_PT_A1, m}}, lr0Net, LR_A | LR_O | LR_Q);
             return m;
         },
         1, true, true},
    };
    std::vector<uint32_t> nets;
    for (const Case &k : cases) nets.push_back(k.build());
    lrTreeCover(true);
    for (size_t i = 0; i < nets.size(); i++) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(lrgNetRoot(nets[i]), cases[i].root);
        EXPECT_EQ(coverable(nets[i]), cases[i].coverable);
        EXPECT_EQ(forced(nets[i]), cases[i].forced);
    }
    /* Every logic block the fixed ones leave changeable is covered, with
       the count of covered blocks and of coverable nets. */
    uint32_t coverableNets = 0, coveredBlocks = 0;
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) coverableNets += coverable(n);
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) coveredBlocks += covered(b);
    EXPECT_EQ(lrNumCoverableNets, coverableNets);
    EXPECT_EQ(lrNumCoveredBlocks, coveredBlocks);
    EXPECT_FALSE(covered(driver(nets[5])));
    EXPECT_TRUE(covered(driver(nets[0])));
    EXPECT_TRUE(lrtCoverExists(lrfBlockPosCover(driver(nets[0]))));
}

/* n1 = n3 * a, n2 = n1 * b, n3 = n2 * c: the walk entering the ring at n1
   (the first of its nets) closes it there.  When n2 also feeds a block
   outside the ring, it is a root and the walk starts there: the ring is
   closed at n2 and n1 stays inside the tree. */
TEST_F(TreeCovering, RingIsCutWhereTheWalkClosesIt)
{
    for (bool n2Root : {false, true}) {
        SCOPED_TRACE(n2Root);
        uint32_t n1 = net(), n2 = net(), n3 = net();
        gate(LR_PT_AZ, {{LR_PT_A1, n3}, {LR_PT_A3, free()}}, n1);
        gate(LR_PT_AZ, {{LR_PT_A1, n1}, {LR_PT_A3, free()}}, n2);
        gate(LR_PT_AZ, {{LR_PT_A1, n2}, {LR_PT_A3, free()}}, n3);
        if (n2Root) gate(LR_PT_AZ, {{LR_PT_A1, n2}});
        lrTreeCover(true);
        uint32_t cut = n2Root ? n2 : n1;
        EXPECT_EQ(lrgNetRoot(cut), 1u);
        EXPECT_TRUE(forced(cut));
        EXPECT_TRUE(coverable(cut));
        for (uint32_t n : {n1, n2, n3}) {
            if (n == cut) continue;
            EXPECT_EQ(lrgNetRoot(n), 0u);
            EXPECT_FALSE(forced(n));
        }
        for (uint32_t n : {n1, n2, n3}) EXPECT_TRUE(covered(driver(n)));
        EXPECT_EQ(lrNumCoveredBlocks, n2Root ? 4u : 3u);
        EXPECT_EQ(findVisitedSym(), lr0Sym);
        lrClose();
        lrInit();
    }
}

TEST_F(TreeCovering, VisitedSymbolIsRefused)
{
    uint32_t n = net();
    lrsSymVisited(lrfNetSym(n), 1);
    EXPECT_EQ(findVisitedSym(), lrfNetSym(n));
    EXPECT_LR_ASSERT(lrTreeCover(true), "!lrtSymExists(findVisitedSym())");
    EXPECT_EQ(exitText([] { lrTreeCover(true); }).rfind("Assertion failed in file lr\\lrtree on line ", 0), 0u);
}

/* x is read inverted by two ports of the block, w by one, the GND net by
   one: each port on x and w gets its own pair of inverters, x becomes a
   root of kind 4, the block computes what it did. */
TEST_F(TreeCovering, InverterPairsForInvertedInputs)
{
    uint32_t a = leaf(), bx = leaf(), bw = leaf();
    uint32_t x = inner(gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, bx}}));
    uint32_t w = inner(gate(LR_PT_AZ, {{LR_PT_A2, a}, {LR_PT_A3, bw}}));
    lrsNetFlags(x, (uint16_t)(lrgNetFlags(x) | 0x08));
    lrsNetFlags(w, (uint16_t)(lrgNetFlags(w) | 0x08));
    lrsNetFlags(lrGndNet, (uint16_t)(lrgNetFlags(lrGndNet) | 0x08));
    uint32_t y = gate(LR_PT_OZ, {{LR_PT_A1, x}, {LR_PT_B1, x}, {LR_PT_F1, w}, {LR_PT_C1, lrGndNet}});
    uint32_t r = driver(y);
    std::vector<bool> before;
    for (uint32_t v = 0; v < 8; v++) {
        LrEvaluator ev(1);
        ev.set(a, v & 1), ev.set(bx, v & 2), ev.set(bw, v & 4);
        before.push_back(ev.value(y));
    }
    uint32_t oldEqu = lrfNetEqu(y);
    lrNumCoverableNets = 10;
    lrSplitInvertedInputs(r);
    EXPECT_NE(lrfNetEqu(y), oldEqu);
    EXPECT_EQ(lrNumCoverableNets, 16u);
    EXPECT_EQ(lrgNetRoot(x), 4u);
    EXPECT_TRUE(forced(x));
    EXPECT_EQ(lrgNetRoot(w), 0u);
    EXPECT_FALSE(forced(w));
    std::set<uint32_t> pairNets;
    for (uint32_t p = lrfBlockInPort(r); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t n = lroNetPort(p);
        if (lrgPortType(p) == LR_PT_C1) {
            EXPECT_EQ(n, lrGndNet);
            continue;
        }
        SCOPED_TRACE(lrgPortType(p));
        pairNets.insert(n);
        EXPECT_EQ(lrgNetFlags(n) & 0x442, 0x442);
        uint32_t inv2 = driver(n);
        ASSERT_TRUE(lrtBlockExists(inv2));
        EXPECT_EQ(lrgBlockType(inv2), 1u);
        EXPECT_EQ(lrgBlockUsage(inv2), LR_A);
        uint32_t in2 = lrfBlockInPort(inv2);
        EXPECT_EQ(lrgPortType(in2), LR_PT_A2);
        EXPECT_EQ(lrgPortType(lrfBlockOutPort(inv2)), LR_PT_AZ);
        uint32_t mid = lroNetPort(in2);
        EXPECT_TRUE(coverable(mid));
        uint32_t inv1 = driver(mid);
        uint32_t src = lroNetPort(lrfBlockInPort(inv1));
        EXPECT_EQ(src, lrgPortType(p) == LR_PT_F1 ? w : x);
        EXPECT_EQ(lrgNetBasisNet(mid), lrgNetBasisNet(src));
    }
    EXPECT_EQ(pairNets.size(), 3u);
    for (uint32_t v = 0; v < 8; v++) {
        LrEvaluator ev(1);
        ev.set(a, v & 1), ev.set(bx, v & 2), ev.set(bw, v & 4);
        EXPECT_EQ(ev.value(y), before[v]) << v;
    }
    /* The pairs are covered, each inverter counted once. */
    lrNumCoveredBlocks = 0;
    lrCoverInverterPairs(r, true);
    EXPECT_EQ(lrNumCoveredBlocks, 6u);
    for (uint32_t n : pairNets) {
        EXPECT_TRUE(covered(driver(n)));
        EXPECT_TRUE(lrtCoverExists(lrfBlockPosCover(driver(n))));
    }
    EXPECT_TRUE(positions.empty());
}

TEST_F(TreeCovering, InverterPairChecks)
{
    uint32_t a = leaf();
    uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, leaf()}});
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, m}});
    lrsNetFlags(m, (uint16_t)(lrgNetFlags(m) | 0x40));
    EXPECT_LR_ASSERT(lrCoverInverterPairs(driver(y), true), "!lrtPortExists(lrnBlockInPort(inv2InPort))");
    lrsBlockType(driver(m), 2);
    EXPECT_LR_ASSERT(lrCoverInverterPairs(driver(y), true), "MCLOGIC == lrgBlockType(inv2)");
}

/* A block whose cover needs its inputs in the phases opposite to those
   the leaves are carried in: no cover at first, one after the retry,
   reading the inverter pairs. */
TEST_F(TreeCovering, RetryWithInverterPairsFindsACover)
{
    std::vector<uint32_t> l = {free(true), free(true), free(), free(true)};
    uint32_t y = gate(LR_PT_OZ, {{LR_PT_A2, l[2]}, {LR_PT_F1, l[1]}, {LR_PT_F2, l[0]}, {LR_PT_B1, l[1]},
                                 {LR_PT_B2, l[3]}, {LR_PT_C1, l[3]}});
    uint32_t r = driver(y);
    lrTreeCover(true);
    uint32_t pos = lrfBlockPosCover(r);
    ASSERT_TRUE(lrtCoverExists(pos));
    EXPECT_GT(lrgCoverNumCobls(pos), 1u); /* not the mirror */
    EXPECT_GT(lrNumCoverableNets, 1u);
    EXPECT_TRUE(coverComputes(carriedCover(y), y, l, inverted(y)));
    size_t inverters = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) inverters += b != r;
    EXPECT_GT(inverters, 0u);
    EXPECT_EQ(inverters % 2, 0u);
}

/* a ? (e ? g : h) : (b ? c : d) with each mux on its own select needs the
   search the debug bit 0x40000 leaves out: the block keeps its mirror
   cover and, with no negative cover, its output stays positive. */
TEST_F(TreeCovering, BlockKeepsItsMirrorCover)
{
    std::vector<uint32_t> l;
    for (int i = 0; i < 7; i++) l.push_back(free());
    uint32_t y = gate(LR_PT_OZ, {{LR_PT_OS, l[0]}, {LR_PT_OP, lrGndNet}, {LR_PT_MS, l[1]}, {LR_PT_MP, lrGndNet},
                                 {LR_PT_C1, l[2]}, {LR_PT_B1, l[3]}, {LR_PT_NS, l[4]}, {LR_PT_NP, lrGndNet},
                                 {LR_PT_E1, l[5]}, {LR_PT_D1, l[6]}});
    uint32_t r = driver(y);
    lrsNetFlags(y, 0x08);
    lrDebugMask = LR_DEBUG_NO_T2;
    lrTreeCover(true);
    lrDebugMask = 0;
    uint32_t pos = lrfBlockPosCover(r);
    ASSERT_TRUE(lrtCoverExists(pos));
    EXPECT_FALSE(lrtCoverExists(lrfBlockNegCover(r)));
    EXPECT_EQ(absorbed(pos), std::vector<uint32_t>{r});
    EXPECT_EQ(lrgCPortType(lrfCoverOutCPort(pos)), LR_PT_OZ);
    EXPECT_EQ(lrgCoverUsage(pos), lrgBlockUsage(r));
    EXPECT_EQ(inputNets(pos).size(), 10u);
    EXPECT_TRUE(forced(y));
    EXPECT_FALSE(inverted(y));
    EXPECT_TRUE(coverComputes(pos, y, l, false));
    EXPECT_EQ(lrgBlockUsage(r), 99u);
    /* No inverted input: the retry made no inverter. */
    size_t blocks = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) blocks++;
    EXPECT_EQ(blocks, 1u);
}

/* The phase of a root: the cheaper cover (in size, or in time for the
   delay goal, with the A gate slower than the rest), else the loads' select terms
   (more than three phase-fixed literals read against their nets' phase
   decide for positive, more than three read in it for negative, the first
   load that decides wins), else positive. */
TEST_F(TreeCovering, RootPhaseChoice)
{
    enum Load { NONE, UNDECIDED, SAME, DIFFERENT };
    enum Fn { AND, OR, XOR };
    struct Case {
        const char *name;
        Fn fn;
        std::vector<Load> loads; /* in the root's load order */
        bool negative;
        bool sizeGoal = true;
    } cases[] = {
        {"and: positive is smaller", AND, {}, false},
        {"or: negative is smaller", OR, {}, true},
        {"and, delay: negative is earlier", AND, {}, true, false},
        {"or, delay: positive is earlier", OR, {}, false, false},
        {"delay tie, four read in phase", XOR, {SAME}, true, false},
        {"tie, no load", XOR, {}, false},
        {"tie, load without a select term", XOR, {NONE}, false},
        {"tie, three read in phase", XOR, {UNDECIDED}, false},
        {"tie, four read in phase", XOR, {SAME}, true},
        {"tie, four read against", XOR, {DIFFERENT}, false},
        {"tie, undecided then in phase", XOR, {UNDECIDED, SAME}, true},
        {"tie, against then in phase", XOR, {DIFFERENT, SAME}, false},
    };
    trails(9.0f, 1.0f);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        uint32_t a = leaf(), b = leaf();
        uint32_t y;
        if (k.fn == XOR) y = gate(LR_PT_NZ, {{LR_PT_F1, a}, {LR_PT_D1, b}, {LR_PT_E2, b}});
        else if (k.fn == OR) y = gate(LR_PT_NZ, {{LR_PT_F1, a}, {LR_PT_D1, b}});
        else y = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
        lrsNetRoot(y, 1);
        lrsNetFlags(y, 0x02);
        /* Loads built last first: the net's load list puts the newest first. */
        for (auto it = k.loads.rbegin(); it != k.loads.rend(); ++it) {
            /* y * p1 * p2 * /p3 * /p4, or y * p1 * p2 for UNDECIDED */
            std::vector<uint32_t> p = {leaf(), leaf(), leaf(), leaf()};
            std::vector<In> ins = {{LR_PT_A1, y}, {LR_PT_A3, p[0]}, {LR_PT_A5, p[1]}};
            if (*it != UNDECIDED) ins.insert(ins.end(), {{LR_PT_A2, p[2]}, {LR_PT_A4, p[3]}});
            uint32_t z = gate(LR_PT_AZ, ins);
            lrsNetRoot(z, 1);
            if (*it == NONE) continue;
            /* y is read plain and forced positive once chosen, so it counts
               as read in its phase, as p1 and p2 do (UNDECIDED: three);
               SAME has p3 and p4 carried inverted (five); DIFFERENT has p1
               and p2 carried inverted and p3, p4 not (four against). */
            bool flip = *it == DIFFERENT;
            for (int i = 0; i < 4; i++) {
                bool readInverted = i >= 2;
                if (*it == UNDECIDED || readInverted == flip) continue;
                lrsNetFlags(p[i], (uint16_t)(lrgNetFlags(p[i]) | 0x08));
            }
            oneSel(lrfNetEqu(z));
        }
        uint32_t r = driver(y);
        lrCoverRootTree(r, k.sizeGoal, true);
        ASSERT_TRUE(lrtCoverExists(lrfBlockNegCover(r)));
        uint32_t pc = lrfBlockPosCover(r), nc = lrfBlockNegCover(r);
        uint16_t ps = lrgCoverSizeCost(pc), ns = lrgCoverSizeCost(nc);
        float pt = lrgCoverTimeCost(pc), nt = lrgCoverTimeCost(nc);
        if (k.fn == XOR) {
            ASSERT_EQ(ps, ns);
            if (!k.sizeGoal) {
                ASSERT_EQ(pt, nt);
            }
        } else if (k.sizeGoal) {
            ASSERT_EQ(ps < ns, !k.negative);
        } else {
            ASSERT_EQ(pt < nt, !k.negative);
            ASSERT_EQ(ps < ns, k.negative); /* the size alone would choose the other phase */
        }
        EXPECT_TRUE(forced(y));
        EXPECT_EQ(inverted(y), k.negative);
        EXPECT_TRUE(coverComputes(carriedCover(y), y, {a, b}, k.negative));
    }
}

/* Without recursion (re-covering one tree) the root's phase is forced but
   not chosen; a root already forced keeps its phase. */
TEST_F(TreeCovering, RootPhaseLeftAloneWithoutRecursion)
{
    for (bool recurse : {false, true}) {
        SCOPED_TRACE(recurse);
        uint32_t a = leaf(), b = leaf();
        uint32_t y = gate(LR_PT_NZ, {{LR_PT_F1, a}, {LR_PT_D1, b}}); /* a + b: cheaper negative */
        lrsNetRoot(y, 1);
        lrsNetFlags(y, 0x02);
        lrCoverRootTree(driver(y), true, recurse);
        EXPECT_TRUE(forced(y));
        EXPECT_EQ(inverted(y), recurse);
        uint32_t z = gate(LR_PT_NZ, {{LR_PT_F1, a}, {LR_PT_D1, b}});
        lrsNetRoot(z, 1);
        lrsNetFlags(z, 0x102);
        lrCoverRootTree(driver(z), true, recurse);
        EXPECT_FALSE(inverted(z));
    }
}

/* The trees feeding a root are covered first, through the nets inside
   the tree, whatever the order of the roots; the progress moves from 5 by
   75 x covered / coverable. */
TEST_F(TreeCovering, FeedingTreesFirstAndProgress)
{
    uint32_t y = net(); /* first in the list of nets */
    uint32_t a = free(), b = free(), c = free(), d = free();
    /* f feeds two blocks of the tree below y: a root of its own. */
    uint32_t f = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, f}, {LR_PT_A3, c}});
    uint32_t k = gate(LR_PT_AZ, {{LR_PT_A2, f}, {LR_PT_A3, d}});
    gate(LR_PT_NZ, {{LR_PT_F1, m}, {LR_PT_D1, k}, {LR_PT_E1, c}}, y);
    size_t logStart = logText().size();
    lrDebugMask = 0x1000;
    lrTreeCover(true);
    lrDebugMask = 0;
    EXPECT_EQ(lrgNetRoot(f), 1u);
    EXPECT_EQ(lrgNetRoot(m), 0u);
    EXPECT_EQ(lrgNetRoot(k), 0u);
    EXPECT_EQ(lrNumCoverableNets, 4u);
    EXPECT_EQ(positions, (std::vector<uint32_t>{23, 42, 61, 80}));
    std::string log = logText().substr(logStart);
    auto at = [&](uint32_t n, const char *kind) {
        return log.find("Best positive " + std::string(kind) + " " + std::to_string(lrfBlockPosCover(driver(n))) + ",");
    };
    ASSERT_NE(at(f, "r-cover"), std::string::npos) << log;
    EXPECT_LT(at(f, "r-cover"), at(m, "cover"));
    EXPECT_LT(at(f, "r-cover"), at(k, "cover"));
    EXPECT_LT(at(m, "cover"), at(y, "r-cover"));
    EXPECT_LT(at(k, "cover"), at(y, "r-cover"));
    EXPECT_NE(at(y, "r-cover"), std::string::npos);
}

TEST_F(TreeCovering, ProgressWithoutCoverableNetsStaysAtFive)
{
    uint32_t a = leaf(), b = leaf();
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}});
    lrsNetRoot(y, 1);
    lrsNetFlags(y, 0x02);
    lrNumCoverableNets = 0;
    lrNumCoveredBlocks = 0;
    lrCoverRootTree(driver(y), true, false);
    EXPECT_EQ(positions, std::vector<uint32_t>{5});
}

/* Covers found for trees compute the trees' functions, in the phase each
   root is carried. */
TEST_F(TreeCovering, CoversComputeTheirTrees)
{
    struct Case {
        const char *name;
        int frees;
        std::function<uint32_t(const std::vector<uint32_t> &)> build; /* the root */
    } cases[] = {
        {"and of ands", 3,
         [](const std::vector<uint32_t> &l) {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, l[0]}, {LR_PT_A2, l[1]}});
             return gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, l[2]}});
         }},
        {"mux of ands", 5,
         [](const std::vector<uint32_t> &l) {
             uint32_t m1 = gate(LR_PT_AZ, {{LR_PT_A1, l[0]}, {LR_PT_A2, l[1]}});
             uint32_t m2 = gate(LR_PT_AZ, {{LR_PT_A3, l[2]}, {LR_PT_A4, l[3]}});
             return gate(LR_PT_NZ, {{LR_PT_F1, l[4]}, {LR_PT_D1, m1}, {LR_PT_E1, m2}});
         }},
        {"exclusive-or under a nand", 3,
         [](const std::vector<uint32_t> &l) {
             uint32_t x = gate(LR_PT_NZ, {{LR_PT_F1, l[0]}, {LR_PT_D1, l[1]}, {LR_PT_E2, l[1]}});
             return gate(LR_PT_AZ, {{LR_PT_A2, x}, {LR_PT_A4, l[2]}});
         }},
        {"three levels", 5,
         [](const std::vector<uint32_t> &l) {
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, l[0]}, {LR_PT_A3, l[1]}});
             uint32_t n = gate(LR_PT_NZ, {{LR_PT_F2, m}, {LR_PT_D1, l[2]}, {LR_PT_E1, l[3]}});
             return gate(LR_PT_AZ, {{LR_PT_A1, n}, {LR_PT_A4, l[4]}});
         }},
        {"two trees", 4,
         [](const std::vector<uint32_t> &l) {
             uint32_t f = gate(LR_PT_AZ, {{LR_PT_A1, l[0]}, {LR_PT_A2, l[1]}});
             gate(LR_PT_AZ, {{LR_PT_A3, f}, {LR_PT_A1, l[2]}});
             uint32_t m = gate(LR_PT_AZ, {{LR_PT_A1, f}, {LR_PT_A4, l[3]}});
             return gate(LR_PT_NZ, {{LR_PT_F1, l[2]}, {LR_PT_D1, m}, {LR_PT_E2, l[3]}});
         }},
    };
    for (bool sizeGoal : {true, false}) {
        if (!sizeGoal) trails();
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.name) + (sizeGoal ? ", size" : ", delay"));
            std::vector<uint32_t> l;
            for (int i = 0; i < k.frees; i++) l.push_back(free());
            uint32_t y = k.build(l);
            lrTreeCover(sizeGoal);
            for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
                if (!lrtNetRoot(n) || !coverable(n) || !lrtBlockExists(driver(n))) continue;
                uint32_t cover = carriedCover(n);
                ASSERT_TRUE(lrtCoverExists(cover));
                EXPECT_TRUE(forced(n));
                EXPECT_TRUE(coverComputes(cover, n, l, inverted(n))) << name(n);
            }
            uint32_t cover = carriedCover(y);
            ASSERT_TRUE(lrtCoverExists(cover));
            EXPECT_TRUE(positions.empty() || positions.back() <= 80u);
            /* The next case starts on a network of its own. */
            lrClose();
            lrInit();
            positions.clear();
        }
    }
}

} // namespace
