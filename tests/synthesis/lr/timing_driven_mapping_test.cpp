/*
** timing_driven_mapping_test.cpp -- the network's mirror in the timing
** analysis (its lookups, the rebuild of one tree, the slack ranking and the
** choice of the critical root) and the timing-driven re-covering loop on
** mapped random designs with a user clock: the pass limit with its
** progress, the progress without a limit, the end once every root was
** chosen, a design that no longer fits, and a design with its pads' pins
** whose constraints are all met from the start.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ad/adddr.h"
#include "ad/adinit.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lradnl.h"
#include "lr/lrtech.h"
#include "lr/lrtimdrv.h"
#include "lrdesign.h"
#include "lrgennet.h"
#include "lrnettest.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

std::vector<uint32_t> positions;
void recordPos(uint32_t pos) { positions.push_back(pos); }

class TimingDriven : public LrDesignTest {
protected:
    void SetUp() override
    {
        LrDesignTest::SetUp();
        saved_ = hkHookTable;
        hkHookTable.setProgressPos = recordPos;
        positions.clear();
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        hkHookTable = saved_;
        LrDesignTest::TearDown();
    }
    /* A random design of the size mapped for size, the clock of its flip-flops a user clock of the period
       (with a period of 0 the design has no constraint of its own), the chip database's trails prepared
       as the program does before the verifier.  Without pins the pads have no pad port (IP): no path starts
       at the clock pad or ends at an output pad, and as FNX6A40 has no trail from a flip-flop's data into
       its output, pruning leaves no arc and no root a constrained port.  With pins, every pad's IP is on a
       net of its own, so the clock reaches the flip-flops and the paths from them end at the output pads. */
    void mapped(uint32_t gates, float period, bool pins = false)
    {
        std::string path = testFolder() + "/timed.chp";
        if (pins)
            testWriteFile(path, lrgenNetlistPins(gates, 5));
        else
            ASSERT_TRUE(lrgenWrite(path.c_str(), gates, 5));
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        indexMports();
        dbPrepareTrails();
        lrInit();
        lrBuilBlocksFromGates(1);
        lrBuildNetEqus(1);
        lrTechMap(false);
        uint32_t clock = db0Net;
        for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p))
            if (lrgPortType(p) == LR_PT_QC) clock = lrgNetDbNet(lroNetPort(p));
        ASSERT_TRUE(dbtNetExists(clock));
        if (period > 0.0f) userClock(clock, period);
        testWriteFile(utLogFileName, "");
        positions.clear();
    }
    static void userClock(uint32_t dbnet, float period)
    {
        uint16_t c = dbcClock();
        dbiNetClock(dbnet, c);
        uint16_t base = dbcBaseClk();
        dbsBaseClkPeriod(base, period);
        dbsClockoBaseClk(c, base);
        dbsClockBaseMultiple(c, 1);
        dbsClockUserDefined(c, 1);
    }
    static void loopCount(int32_t n) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "LoopCnt", n); }
    /* The positions the loop itself sets: covering keeps its own at 80 and below. */
    static std::vector<uint32_t> loopPositions(void)
    {
        std::vector<uint32_t> out;
        for (uint32_t p : positions)
            if (p > 80) out.push_back(p);
        return out;
    }
    static bool logged(const std::string &text) { return logText().find(text) != std::string::npos; }
    /* Every net and port has a timing record whose lookup leads back to it. */
    static void expectMirrored(void)
    {
        for (uint32_t net : lrTestLive(lrClassNet)) {
            ASSERT_TRUE(adtADNetExists(lrgNetAdNet(net))) << net;
            EXPECT_EQ(lrqNetAdNet(lrgNetAdNet(net)), net);
        }
        for (uint32_t port : lrTestLive(lrClassPort)) {
            ASSERT_TRUE(adtADPortExists(lrgPortAdPort(port))) << port;
            EXPECT_EQ(lrqPortAdPort(lrgPortAdPort(port)), port);
        }
    }
    /* The network's blocks with their ports and nets, and its nets: what a run that changes nothing
       leaves as it was. */
    static std::vector<std::vector<uint32_t>> networkShape(void)
    {
        std::vector<std::vector<uint32_t>> shape;
        for (uint32_t b : lrTestLive(lrClassBlock)) {
            std::vector<uint32_t> row{b, lrgBlockType(b), lrgBlockUsage(b)};
            for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
                row.insert(row.end(), {1, p, lrgPortType(p), lroNetPort(p)});
            for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p))
                row.insert(row.end(), {2, p, lrgPortType(p), lroNetOutPort(p)});
            shape.push_back(row);
        }
        for (uint32_t n : lrTestLive(lrClassNet))
            shape.push_back({n, lrgNetDbNet(n), lrgNetRoot(n), lrgNetFlags(n) & ~LR_NF_CRITICAL_CHOSEN,
                             lrfNetOutPort(n)});
        return shape;
    }
    hkHooks saved_;
};

} // namespace

TEST_F(TimingDriven, SlacksRankConstrainedPortsFirst)
{
    struct Case {
        uint8_t flagA;
        float slackA;
        uint8_t flagB;
        float slackB;
        int result;
    } cases[] = {
        {0, -1.0f, 1, -5.0f, -1}, {1, -5.0f, 0, -1.0f, 1}, {0, -2.0f, 0, -1.0f, -1}, {1, 3.0f, 1, 3.0f, 0},
        {0, 4.0f, 0, 2.5f, 1},    {1, 2.0f, 1, 7.0f, -1},
    };
    for (const Case &k : cases)
        EXPECT_EQ(lrCompareSlack(k.flagA, k.slackA, k.flagB, k.slackB), k.result)
            << (int)k.flagA << " " << k.slackA << " " << (int)k.flagB << " " << k.slackB;
}

TEST_F(TimingDriven, TheMirrorLeadsBackAndATreeIsRebuiltInPlace)
{
    mapped(120, 1000.0f);
    adInit(0, false);
    lrBuildAdNetlist();
    expectMirrored();
    uint32_t root = lr0Net;
    for (uint32_t net : lrTestLive(lrClassNet))
        if (lrtNetRoot(net) && lrtNetCanTechMap(net) && lrtBlockExists(lrqNetDriverBlock(net))) root = net;
    ASSERT_TRUE(lrtNetExists(root));
    uint32_t rootAdNet = lrgNetAdNet(root);
    lrFreeAdTree(root);
    EXPECT_EQ(lrgNetAdNet(root), rootAdNet) << "the root's timing net stays";
    EXPECT_EQ(lrgPortAdPort(lrfNetOutPort(root)), 0xFFFFFFFFu);
    lrBuildAdTree(root);
    expectMirrored();
    lrFreeAdNetlist();
    for (uint32_t net : lrTestLive(lrClassNet)) EXPECT_EQ(lrgNetAdNet(net), 0xFFFFFFFFu);
    EXPECT_EQ(lrAdNetTable, 0xFFFF);
    adClose();
}

TEST_F(TimingDriven, CriticalRootsAreChosenOnceEachAndThenNoneIsLeft)
{
    mapped(120, 1000.0f);
    adInit(0, false);
    lrBuildAdNetlist();
    size_t candidates = 0;
    for (uint32_t net : lrTestLive(lrClassNet)) candidates += lrtNetRoot(net) && lrtNetCanTechMap(net);
    ASSERT_GT(candidates, 2u);
    std::vector<uint32_t> chosen;
    lrCritSlack crit{7, 7.0f};
    for (uint32_t net = lrFindCriticalRootNet(&crit); lrtNetExists(net); net = lrFindCriticalRootNet(&crit)) {
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), net), 0) << net;
        EXPECT_TRUE(lrgNetFlags(net) & LR_NF_CRITICAL_CHOSEN);
        chosen.push_back(net);
        ASSERT_LE(chosen.size(), candidates);
    }
    EXPECT_GE(chosen.size(), 2u);
    EXPECT_EQ(crit.flag, 0);
    EXPECT_EQ(crit.slack, 0.0f);
    lrFreeAdNetlist();
    adClose();
}

TEST_F(TimingDriven, APassLimitEndsTheLoopWithoutSuccess)
{
    mapped(120, 0.5f);
    loopCount(3);
    EXPECT_FALSE(lrTimingDrivenMapping());
    EXPECT_EQ(loopPositions(), (std::vector<uint32_t>{83, 86, 90}));
    EXPECT_FALSE(logged("all constraints satisfied"));
    EXPECT_FALSE(logged("No more logic to reoptimize."));
    EXPECT_FALSE(adIsOpen());
}

TEST_F(TimingDriven, WithoutALimitTheProgressMovesEverySixteenPassesUntilNoRootIsLeft)
{
    mapped(200, 0.5f);
    loopCount(0);
    EXPECT_FALSE(lrTimingDrivenMapping());
    EXPECT_TRUE(logged("Status: No more logic to reoptimize."));
    std::vector<uint32_t> moves = loopPositions();
    ASSERT_GE(moves.size(), 2u) << "fewer than 32 passes";
    EXPECT_EQ(moves[0], 85u);
    EXPECT_EQ(moves[1], 82u);
    for (uint32_t net : lrTestLive(lrClassNet)) {
        if (lrtNetRoot(net) && lrtNetCanTechMap(net)) {
            EXPECT_TRUE(lrgNetFlags(net) & LR_NF_CRITICAL_CHOSEN) << net;
        }
    }
}

TEST_F(TimingDriven, ATreeThatNoLongerFitsEndsTheLoop)
{
    mapped(120, 0.5f);
    loopCount(3);
    dbsPartNumUsableLCells(dbPart, 0);
    bool passed = UT_PROTECT([] { lrTimingDrivenMapping(); });
    EXPECT_TRUE(passed) << "a tree that no longer fits ends the loop without an error";
    EXPECT_TRUE(logged("Status: Timing driven tech-mapper: cannot fit"));
    EXPECT_FALSE(adIsOpen());
}

/* After a tree is covered again the mirror holds a timing block for each block and no timing port of a
   block that covering destroyed. */
TEST_F(TimingDriven, ARecoveredTreeLeavesNoTimingRecordOfADestroyedBlock)
{
    mapped(120, 0.5f);
    lrSetNetDelayCoefficients();
    adInit(0, false);
    lrBuildAdNetlist();
    lrCritSlack crit;
    for (int pass = 0; pass < 3; pass++) {
        SCOPED_TRACE(pass);
        uint32_t root = lrFindCriticalRootNet(&crit);
        ASSERT_TRUE(lrtNetExists(root));
        lrRecoverCriticalTree(root, false);
        uint32_t adBlocks = 0;
        for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) adBlocks++;
        EXPECT_EQ(adBlocks, lrTestLive(lrClassBlock).size());
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            uint32_t port = lrqPortAdPort(p);
            ASSERT_TRUE(lrtPortExists(port)) << "timing port " << p << " of no port";
            EXPECT_TRUE(lrTestIsLive(lrClassPort, port));
        }
        expectMirrored();
    }
    lrFreeAdNetlist();
    adClose();
}

/* The pad port of a bidirectional pad block gets one timing port, its direction from the lists it is on. */
TEST_F(TimingDriven, APadPortGetsOneTimingPortOfItsDirection)
{
    mapped(120, 0.0f);
    adInit(0, false);
    lrBuildAdNetlist();
    struct Case {
        bool in, out;
        uint32_t direction;
    } cases[] = {{true, false, AD_DIR_IN}, {false, true, AD_DIR_OUT}, {true, true, AD_DIR_BOTH}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.direction);
        uint32_t b = lrNewBlock(2, 0);
        uint32_t ip = lrNewPort(b, DB_MPORT_BIDIR_IP, 0xFFFFFFFFu);
        if (lrtPortIsInput(ip)) lrRemoveBlockInPort(b, ip);
        if (lrtPortIsOutput(ip)) lrRemoveBlockOutPort(b, ip);
        lrsPortFlags(ip, (uint8_t)((lrgPortFlags(ip) & ~0x06u) | (k.in ? 0x02u : 0u) | (k.out ? 0x04u : 0u)));
        if (k.in) lrInsertBlockInPort(b, ip);
        if (k.out) lrInsertBlockOutPort(b, ip);
        uint32_t adBlock = lrBuildAdBlock(b);
        std::vector<uint32_t> ports;
        for (uint32_t p = adfADBlockADPort(adBlock); p != AD_NONE; p = adnADBlockADPort(p)) ports.push_back(p);
        ASSERT_EQ(ports.size(), 1u);
        EXPECT_EQ(adgADPortDirection(ports[0]), k.direction);
        EXPECT_EQ(lrqPortAdPort(ports[0]), ip);
    }
    lrFreeAdNetlist();
    adClose();
}

/* With the pads' pins the flip-flops' paths to the output pads are constrained by the user clock: a period
   far above them stops on the first pass, every constraint met and nothing re-covered; a period below
   them re-covers the most critical tree although its port is constrained. */
TEST_F(TimingDriven, MetConstraintsStopTheLoopAtOnceAndChangeNothing)
{
    struct Case {
        float period;
        bool satisfied;
    } cases[] = {{1000.0f, true}, {1.0f, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.period);
        restart(6, 9);
        mapped(120, k.period, true);
        loopCount(1);
        lrDebugMask = LR_DEBUG_TIMING_DRIVEN;
        std::vector<std::vector<uint32_t>> before = networkShape();
        bool result = lrTimingDrivenMapping();
        lrDebugMask = 0;
        EXPECT_EQ(result, k.satisfied);
        EXPECT_EQ(logged("Status: Timing driven tech-mapper: all constraints satisfied"), k.satisfied);
        EXPECT_EQ(loopPositions(), (std::vector<uint32_t>{90}));
        std::string log = logText();
        size_t worst = log.find("Debug: Worst slack on net ");
        ASSERT_NE(worst, std::string::npos) << log;
        std::string line = log.substr(worst, log.find('\n', worst) - worst);
        EXPECT_EQ(line.find(" is *"), std::string::npos) << "the worst port is constrained: " << line;
        EXPECT_EQ(line.find(" is  -") == std::string::npos, k.satisfied) << line;
        EXPECT_EQ(logged("Debug: re-covering tree rooted at "), !k.satisfied);
        if (k.satisfied) {
            EXPECT_EQ(networkShape(), before);
        }
        EXPECT_FALSE(adIsOpen());
    }
}

/* With the pads' pins and a period below the paths, every pass re-covers a timed tree: each pass's
   set-ups bring the one before up to date from the mirror's change notes, and each is what the
   record-by-record build gives (check mode makes it again and compares, and checks that every change
   the mirror made was noted). */
TEST_F(TimingDriven, EachPassSetUpIsTheWholeBuildFromTheMirrorsNotes)
{
    mapped(200, 0.5f, true);
    lrSetNetDelayCoefficients();
    adInit(0, false);
    adTrackChanges(true);
    lrBuildAdNetlist();
    adCheckSetup = true;
    adSetupMismatches = 0;
    uint32_t kept = adKeptSetups, passes = 0, timed = 0;
    for (; passes < 20 && lrTimingDrivenStep() == LR_TD_RECOVERED; passes++)
        timed += adArrivalDepartureBlock.TrailFirst != AD_NONE;
    adCheckSetup = false;
    EXPECT_EQ(adSetupMismatches, 0u);
    EXPECT_EQ(passes, 20u);
    EXPECT_EQ(timed, passes) << "a pass without timed paths";
    EXPECT_GE(adKeptSetups - kept, 2 * passes - 1);
    lrFreeAdNetlist();
    adClose();
}
