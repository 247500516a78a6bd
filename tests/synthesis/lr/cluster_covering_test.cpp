/*
** Cluster covering: a block's covers in both phases, grown over its fanin
** tree one front block at a time; rejected steps, retries after a
** successful step, the comparison of two covers, the debug bits 0x80 and
** 0x1000.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "db/dbnames.h"
#include "lr/lrsearch.h"
#include "lrtest.h"
#include "lrtreetest.h"

namespace {

class ClusterCovering : public LrTreeTest {
protected:
    /* The distinct ids, sorted. */
    static std::vector<uint32_t> sorted(std::vector<uint32_t> v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }
    /* The number of times the text occurs in the log. */
    static size_t occurrences(const std::string &log, const std::string &text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) n++;
        return n;
    }
};

/* Inputs on roots only: the one-block cluster, covers of the block's own
   equation in both phases, each linked to the block alone. */
TEST_F(ClusterCovering, BlockWhoseFaninsAreRootsCoversItself)
{
    uint32_t a = leaf(), b = leaf();
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A2, b}});
    uint32_t r = driver(y);
    lrCoverBlockByClust(r, true);
    EXPECT_TRUE(covered(r));
    for (uint32_t cover : {lrfBlockPosCover(r), lrfBlockNegCover(r)}) {
        ASSERT_TRUE(lrtCoverExists(cover));
        EXPECT_EQ(absorbed(cover), std::vector<uint32_t>{r});
        EXPECT_EQ(lrgCoverNumCobls(cover), 1u);
        EXPECT_EQ(sorted(inputNets(cover)), sorted({a, b}));
        EXPECT_EQ(lroNetCPort(lrfCoverOutCPort(cover)), y);
    }
    EXPECT_TRUE(coverComputes(lrfBlockPosCover(r), y, {a, b}, false));
    EXPECT_TRUE(coverComputes(lrfBlockNegCover(r), y, {a, b}, true));
    EXPECT_TRUE(lrTestLive(lrClassClust).empty());
}

/* y = m * c over m = a * /b: the cluster takes m's driver in and the cover
   reads the leaves; debug bit 0x80 keeps the one-block cluster. */
TEST_F(ClusterCovering, GrowthOverTheFaninAndDebugBit0x80)
{
    for (uint32_t debug : {0u, 0x80u}) {
        SCOPED_TRACE(debug);
        uint32_t a = leaf(), b = leaf(), c = leaf();
        uint32_t m = inner(gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A2, b}}));
        uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, c}});
        uint32_t r = driver(y), bm = driver(m);
        lrDebugMask = debug;
        lrCoverBlockByClust(bm, true);
        lrCoverBlockByClust(r, true);
        lrDebugMask = 0;
        uint32_t pos = lrfBlockPosCover(r);
        ASSERT_TRUE(lrtCoverExists(pos));
        if (debug) {
            EXPECT_EQ(absorbed(pos), std::vector<uint32_t>{r});
            EXPECT_EQ(sorted(inputNets(pos)), sorted({m, c}));
        } else {
            EXPECT_EQ(sorted(absorbed(pos)), sorted({r, bm}));
            EXPECT_EQ(sorted(inputNets(pos)), sorted({a, b, c}));
            EXPECT_TRUE(coverComputes(pos, y, {a, b, c}, false));
        }
        EXPECT_EQ(lrgBlockFlags(bm) & 0x08, 0);
    }
}

/* A front block whose collapse brings the equation over 20 literals is
   rejected: the covers stay those of the one-block cluster, reading its
   net. */
TEST_F(ClusterCovering, FrontBlockOverTwentyLiteralsIsRejected)
{
    static const uint32_t types[] = {LR_PT_A1, LR_PT_A2, LR_PT_A3, LR_PT_A4, LR_PT_A5, LR_PT_A6, LR_PT_F1,
                                     LR_PT_F2, LR_PT_F3, LR_PT_F4, LR_PT_F5, LR_PT_F6, LR_PT_B1, LR_PT_B2,
                                     LR_PT_C1, LR_PT_C2, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2};
    std::vector<In> ins;
    for (uint32_t t : types) ins.push_back({t, leaf()});
    uint32_t m = inner(gate(LR_PT_OZ, ins));
    ASSERT_EQ(lrgEquNumLits(lrfNetEqu(m)), 20u);
    uint32_t c = leaf();
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, c}});
    uint32_t r = driver(y), bm = driver(m);
    lrCoverBlockByClust(r, true);
    EXPECT_EQ(lrgBlockFlags(bm) & 0x08, 0x08);
    for (uint32_t cover : {lrfBlockPosCover(r), lrfBlockNegCover(r)}) {
        ASSERT_TRUE(lrtCoverExists(cover));
        EXPECT_EQ(absorbed(cover), std::vector<uint32_t>{r});
        EXPECT_EQ(sorted(inputNets(cover)), sorted({m, c}));
    }
}

/* y = /(m :+: c :+: d) with m = p :+: q and c = r * s * t.  m brings fewer
   new literals and is tried first: four exclusive-ors have no cover, m is
   rejected and the cluster goes on from its own equation with c.  After
   that success m is tried again (and rejected again). */
TEST_F(ClusterCovering, RejectedBlockIsRetriedAfterASuccessfulStep)
{
    uint32_t p = leaf(), q = leaf(), rr = leaf(), s = leaf(), t = leaf(), d = leaf();
    uint32_t m = inner(gate(LR_PT_NZ, {{LR_PT_F1, p}, {LR_PT_D1, q}, {LR_PT_E2, q}}));
    uint32_t c = inner(gate(LR_PT_AZ, {{LR_PT_A1, rr}, {LR_PT_A3, s}, {LR_PT_A5, t}}));
    /* A ? (F ? /z : z) : (F ? z : /z) with A = x, F = w: /(x :+: w :+: z) */
    uint32_t y = gate(LR_PT_OZ, {{LR_PT_A1, m}, {LR_PT_F1, c}, {LR_PT_D1, d}, {LR_PT_E2, d}, {LR_PT_B2, d}, {LR_PT_C1, d}});
    uint32_t r = driver(y), bm = driver(m), bc = driver(c);
    lrCoverBlockByClust(bm, true);
    lrCoverBlockByClust(bc, true);
    lrDebugMask = 0x1000;
    lrCoverBlockByClust(r, true);
    lrDebugMask = 0;
    std::string log = logText();
    log = log.substr(log.rfind("=============================================\n"));
    EXPECT_EQ(occurrences(log, "Debug: Adding block driving " + name(m) + " to cluster\n"), 2u);
    EXPECT_EQ(occurrences(log, "Debug: Adding block driving " + name(c) + " to cluster\n"), 1u);
    EXPECT_LT(log.find("driving " + name(m)), log.find("driving " + name(c)));
    uint32_t pos = lrfBlockPosCover(r);
    ASSERT_TRUE(lrtCoverExists(pos));
    EXPECT_EQ(sorted(absorbed(pos)), sorted({r, bc}));
    EXPECT_EQ(sorted(inputNets(pos)), sorted({m, rr, s, t, d}));
    EXPECT_TRUE(coverComputes(pos, y, {p, q, rr, s, t, d}, false));
    EXPECT_EQ(lrgBlockFlags(bm) & 0x08, 0x08);
}

/* With level minimization a cover costs its own cell only: absorbing the
   fanin gives a cover of the same size, which replaces the stored one by
   absorbing more blocks; covering again with equal counts keeps it. */
TEST_F(ClusterCovering, EqualSizeCoversDecidedByAbsorbedBlocks)
{
    lrMinLevelMode = 1;
    uint32_t a = leaf(), b = leaf(), c = leaf();
    uint32_t m = inner(gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}}));
    uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A3, c}});
    uint32_t r = driver(y), bm = driver(m);
    lrCoverBlockByClust(bm, true);
    lrCoverBlockByClust(r, true);
    uint32_t pos = lrfBlockPosCover(r);
    ASSERT_TRUE(lrtCoverExists(pos));
    EXPECT_EQ(lrgCoverNumCobls(pos), 2u);
    EXPECT_EQ(sorted(absorbed(pos)), sorted({r, bm}));
    lrCoverBlockByClust(r, true);
    EXPECT_EQ(lrfBlockPosCover(r), pos);
}

TEST_F(ClusterCovering, BetterTreeCover)
{
    struct Cover {
        uint16_t size;
        float time;
        uint16_t cobls;
    };
    struct Case {
        const char *name;
        bool sizeGoal;
        Cover n, o;
        bool better;
    } cases[] = {
        {"size: smaller", true, {3, 9, 1}, {4, 1, 3}, true},
        {"size: larger", true, {5, 1, 3}, {4, 9, 1}, false},
        {"size: equal, more blocks", true, {4, 9, 2}, {4, 1, 1}, true},
        {"size: equal, as many blocks", true, {4, 1, 2}, {4, 9, 2}, false},
        {"size: equal, fewer blocks", true, {4, 1, 1}, {4, 9, 2}, false},
        {"delay: earlier", false, {9, 1, 1}, {3, 2, 3}, true},
        {"delay: later", false, {3, 3, 3}, {9, 2, 1}, false},
        {"delay: same time, smaller", false, {3, 2, 1}, {4, 2, 3}, true},
        {"delay: same time, larger", false, {5, 2, 3}, {4, 2, 1}, false},
        {"delay: same time and size, more blocks", false, {4, 0, 3}, {4, 0, 2}, true},
        {"delay: same time and size, as many", false, {4, 2, 2}, {4, 2, 2}, false},
    };
    auto make = [](const Cover &c) {
        uint32_t cover = lrNewCover(LR_A);
        lrsCoverSizeCost(cover, c.size);
        lrsCoverTimeCost(cover, c.time);
        lrsCoverNumCobls(cover, c.cobls);
        return cover;
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(lrtBetterTreeCover(make(k.n), make(k.o), k.sizeGoal), k.better);
    }
    EXPECT_TRUE(lrtBetterTreeCover(make({9, 9, 0}), lr0Cover, true));
    EXPECT_TRUE(lrtBetterTreeCover(make({9, -1, 0}), lr0Cover, false));
    EXPECT_LR_ASSERT(lrtBetterTreeCover(make({3, -1, 1}), make({4, 2, 1}), false),
                     "oldTimeCost >= 0.0f && newTimeCost >= 0.0f");
    EXPECT_LR_ASSERT(lrtBetterTreeCover(make({3, 2, 1}), make({4, -1, 1}), false),
                     "oldTimeCost >= 0.0f && newTimeCost >= 0.0f");
    EXPECT_NO_FATAL_FAILURE(lrtBetterTreeCover(make({3, -1, 1}), make({4, -1, 1}), true));
}

/* Debug bit 0x1000: the separator before the first step, a blank line
   after each step, the block taken in, then the block's best covers. */
TEST_F(ClusterCovering, Trace)
{
    trails();
    for (bool sizeGoal : {true, false}) {
        SCOPED_TRACE(sizeGoal);
        uint32_t a = leaf(), b = leaf(), c = leaf();
        uint32_t m = inner(gate(LR_PT_AZ, {{LR_PT_A1, a}, {LR_PT_A3, b}}));
        uint32_t y = gate(LR_PT_AZ, {{LR_PT_A1, m}, {LR_PT_A2, c}});
        uint32_t r = driver(y), bm = driver(m);
        lrsNetRoot(y, 1);
        lrCoverBlockByClust(bm, sizeGoal);
        lrDebugMask = 0x1000;
        lrCoverBlockByClust(r, sizeGoal);
        lrDebugMask = 0;
        std::string log = logText();
        size_t start = log.rfind("=============================================\n");
        ASSERT_NE(start, std::string::npos);
        log = log.substr(start);
        size_t adding = log.find("\n\nDebug: Adding block driving " + name(m) + " to cluster\n");
        EXPECT_NE(adding, std::string::npos) << log;
        std::string best;
        char line[200];
        uint32_t pos = lrfBlockPosCover(r), neg = lrfBlockNegCover(r);
        ASSERT_TRUE(lrtCoverExists(pos) && lrtCoverExists(neg));
        if (sizeGoal) {
            snprintf(line, sizeof line, "Best positive r-cover %lu, size=%u\n", (unsigned long)pos,
                     (unsigned)lrgCoverSizeCost(pos));
            best = line;
            snprintf(line, sizeof line, "Best negative r-cover %lu, size=%u\n", (unsigned long)neg,
                     (unsigned)lrgCoverSizeCost(neg));
        } else {
            snprintf(line, sizeof line, "Best positive r-cover %lu, size=%u, time=%e\n", (unsigned long)pos,
                     (unsigned)lrgCoverSizeCost(pos), (double)lrgCoverTimeCost(pos));
            best = line;
            snprintf(line, sizeof line, "Best negative r-cover %lu, size=%u, time=%e\n", (unsigned long)neg,
                     (unsigned)lrgCoverSizeCost(neg), (double)lrgCoverTimeCost(neg));
        }
        best += line;
        ASSERT_GE(log.size(), best.size() + 2);
        EXPECT_EQ(log.substr(log.size() - best.size() - 2), "\n\n" + best) << log;
        EXPECT_LT(adding, log.size() - best.size());
    }
}

} // namespace
