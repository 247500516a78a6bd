/*
** The timing report's section of paths crossing clock boundaries on the
** timing fixture: the kinds of crossing, the clock sets of path ends (also
** behind gating logic) and the section.
*/
#include "trsection.h"
#include "pa/pamarks.h"
#include "tr/trclocks.h"
#include "tr/trcrossing.h"

namespace {

/* Clocks on ck1 (R1, output r1) and ck2 (R2, output r2), both clock nets;
   ckz is CLK0's clock output (CLK0's pad is ck1). */
class TrCrossings : public TrSectionTest {
protected:
    uint32_t ckz = db0Net;

    void SetUp() override
    {
        TrSectionTest::SetUp();
        if (HasFatalFailure()) return;
        ckz = dbBuildNet("ckz");
        dbiNetPort(ckz, routedPort("CLK0", "IZ", nullptr));
        dbsNetClock(ckz, 1);
    }
    void clocks()
    {
        clock(t.ck1, {t.r1});
        clock(t.ck2, {t.r2});
        for (uint32_t n : {t.ck1, t.ck2}) dbsNetEndType(n, TR_CLOCK_NET_END);
    }
    /* A placement block on the cell with block ports (master port, net). */
    static void block(const char *cellName, std::initializer_list<std::pair<const char *, uint32_t>> borts)
    {
        const uint16_t cell = dbqCellName(cellName);
        const uint16_t b = dbBuildBlock(dboMcellCell(cell), 0);
        dbsBlockoCell(b, cell);
        for (const auto &p : borts) dbiNetBort(p.second, dbBuildBort(b, dbqMportMcellName(dboMcellCell(cell), p.first)));
    }
    /* The cell's clock input moved to the net. */
    static void clockOn(const char *cellName, uint32_t net)
    {
        const uint32_t port = routedPort(cellName, "QC", nullptr);
        dbrNetPort(dboNetPort(port), port);
        dbiNetPort(net, port);
    }
    static uint32_t set(std::initializer_list<uint32_t> nets)
    {
        const uint32_t p = trCreatePathNet();
        for (uint32_t n : nets) trAddUniqueClkNet(n, p);
        return p;
    }
    static uint32_t size(uint32_t pathNet)
    {
        uint32_t n = 0;
        for (uint32_t c = trfPathNetClkNet(pathNet); c != tr0ClkNet; c = trnPathNetClkNet(c)) n++;
        return n;
    }
};

const std::string title = "\n\n"
                          "+++++++++++++++++++++++++++++++++++++++\n"
                          "| Paths crossing the clock boundaries |\n"
                          "+++++++++++++++++++++++++++++++++++++++\n";
const std::string header = "Path#    Delay      Delay Path" + std::string(62, ' ') + "\n" + std::string(60, '+') + "\n";

TEST_F(TrCrossings, KindsOfCrossing)
{
    struct Case {
        const char *start, *stop;
        int kind;
    };
    const Case cases[] = {{"L1_1", "L1_2", 0}, {"L1_1", "RAM0", 1}, {"RAM0", "RAM0", 6},
                          {"RAM0", "L2_1", 8}, {"CLK0", "L1_1", -1}, {"IO1", "RAM0", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(trCrossingKind(dbqCellName(c.start), dbqCellName(c.stop)), c.kind) << c.start << " " << c.stop;
}

TEST_F(TrCrossings, ClockSets)
{
    /* a net is held once */
    EXPECT_EQ(size(set({t.ck1, t.ck1, t.ck2})), 2u);
    struct Case {
        uint32_t a, b;
        bool differ;
    };
    const uint32_t none = set({}), one = set({t.ck1}), other = set({t.ck2}), same = set({t.ck1});
    for (const Case &c : {Case{none, one, false}, Case{one, same, false}, Case{one, other, true}})
        EXPECT_EQ(trClockSetsDiffer(c.a, c.b), c.differ) << c.a << " " << c.b;
    EXPECT_TRUE(trClockSetDiffersFromEither(other, none, one));
    EXPECT_FALSE(trEitherClockSetDiffers(none, one, same, none));
    trClearPathNets();
    EXPECT_EQ(trPT_.PathNetFirst, tr0PathNet);
    EXPECT_EQ(trPT_.ClkNetFirst, tr0ClkNet);

    /* the RAM's read clock from CLK0 gives CLK0's pad; its write clock unconnected none */
    clocks();
    dbiNetPort(ckz, routedPort("RAM0", "RCLK", nullptr));
    const uint32_t read = trCreatePathNet(), write = trCreatePathNet();
    trAddRamClockNets(dbqCellName("RAM0"), read, write);
    ASSERT_EQ(size(read), 1u);
    EXPECT_EQ(trgClkNetNet(trfPathNetClkNet(read)), t.ck1);
    EXPECT_EQ(size(write), 0u);

    /* a write clock on a net without a driving cell (the pad net ck2) adds nothing */
    dbiNetPort(t.ck2, routedPort("RAM0", "WCLK", nullptr));
    trAddRamClockNets(dbqCellName("RAM0"), read, write);
    EXPECT_EQ(size(write), 0u);
}

TEST_F(TrCrossings, OneClockHasNoCrossings)
{
    clock(t.ck1, {t.r1, t.r2});
    EXPECT_EQ(written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 0); }),
              title + "\nNo such paths exist in the design\n");
}

TEST_F(TrCrossings, RegistersOnDifferentClockNetsCross)
{
    clocks();
    EXPECT_EQ(written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 0); }),
              title + "\n" + header +
                  "-1-       0.87      r1 -- r2            \n"
                  "\t\t\t    0.66FF (FO=2) r1 -- y (Incl.Tco)\n"
                  "\t\t\t    0.21FF (FO=1) y -- r2 (Incl.Tsu)\n"
                  "\n\n");
    /* a search cut at its budget says so after the paths, and in the log */
    trCrossingPaths = 0;
    testClearMessages();
    const std::string cut = written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 0); });
    trCrossingPaths = TR_CROSSING_PATHS;
    EXPECT_NE(cut.find("\n\n  (Paths crossing the clock boundaries from a path search cut at 1 paths: it may be "
                       "larger)\n\n\n"),
              std::string::npos)
        << cut;
    EXPECT_EQ(testLastMessage(),
              "Paths crossing the clock boundaries rests on a path search cut at 1 paths: it may be larger");
    /* a section that shows all the rows it may, none shorter than a path
       the cut left out, is the whole search's: no word of the cut */
    const std::string one = written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 1); });
    trCrossingPaths = 0;
    testClearMessages();
    const std::string full = written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 1); });
    trCrossingPaths = TR_CROSSING_PATHS;
    EXPECT_EQ(full, one);
    EXPECT_EQ(full.find("path search cut"), std::string::npos) << full;
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(TrCrossings, GatedFromTheSameClockNetDoNotCross)
{
    /* g1 = L2_1(ckz, a) clocks R1, g2 = L2_2(ckz, b) clocks R2: behind
       both gates lies ck1 */
    clocks();
    const uint32_t g1 = dbBuildNet("g1"), g2 = dbBuildNet("g2");
    block("L2_1", {{"A1", ckz}, {"A2", t.a}, {"AZ", g1}});
    block("L2_2", {{"A1", ckz}, {"A2", t.b}, {"AZ", g2}});
    clockOn("L1_1", g1);
    clockOn("L1_2", g2);
    const uint32_t behind = trAddCellClockNets(dbqCellName("L1_1"), trCreatePathNet());
    ASSERT_EQ(size(behind), 1u);
    EXPECT_EQ(trgClkNetNet(trfPathNetClkNet(behind)), t.ck1);
    trClearPathNets();
    EXPECT_EQ(written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 0); }),
              title + "\n" + "\nNo such paths exist in the design\n" + "\n\n");
    EXPECT_EQ(trPT_.PathNetFirst, tr0PathNet) << "the sets go with each path";
    /* a cut search that met no crossing path says only that it found none,
       in the section and in the log: a crossing path may be among those it
       left out */
    trCrossingPaths = 0;
    testClearMessages();
    const std::string cut = written([](uint16_t f) { trWritePathsCrossingBoundaries(f, 0); });
    trCrossingPaths = TR_CROSSING_PATHS;
    EXPECT_EQ(cut, title + "\n" + "\nNo such paths found by a path search cut at 1 paths: some may exist\n" + "\n\n");
    EXPECT_EQ(testLastMessage(),
              "Paths crossing the clock boundaries: none found by a path search cut at 1 paths: some may exist");
}

} // namespace
