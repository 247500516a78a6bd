/*
** The IO pin information section and the IO pad timing: pads without
** registers recorded and timed through the core logic, registered pads
** timed by single searches, the family-7 rows, a design without pads, the
** search sizes and the debugging dumps.
*/
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <string>

#include "buildpaths.h"
#include "pa/timingfixture.h"
#include "trtest.h"
#include "pa/timingfixture1e20.h"
#include "db/dbquery.h"
#include "pa/pamarks.h"
#include "db/dbtables.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/triopins.h"

namespace {

class TrIoFamily1Test : public ::testing::Test {
protected:
    Tf1Design f{};
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        testClearMessages();
    }
    /* The analysis started on the design as it stands. */
    void start()
    {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (dbqNLNetNetlistNet(f.netlist, n) == db0NLNet)
                dbBuildNLNet(dbSymText(dbgNetNameSym(n)), f.netlist, dboSignalNet(n));
        BuildIndexedPorts();
        puInit();
        paRun();
        trStart();
    }
    /* A registered input pad on IO2: pad net pin2, register net iq2 read by
       L2, clocked by clka. */
    uint32_t pin2 = db0Net, iq2 = db0Net, oq2 = db0Net;
    void registeredInput()
    {
        pin2 = dbBuildNet("pin2");
        dbsNetDirection(pin2, 1);
        iq2 = dbBuildNet("iq2");
        tf1Join("IO2", "IP", pin2);
        tf1Join("IO2", "IQQ", iq2);
        oq2 = dbBuildNet("oq2");
        tf1Join("IO2", "OQQ", oq2); /* the output register in use: the cell counts a register */
        tf1Join("IO2", "IQC", f.clka);
        tf1Join("L2", "F1", iq2);
        dbsCellUsage(dbqCellName("IO2"), 1);
    }
    void TearDown() override
    {
        trClose();
        puClose();
        paClose();
        dbStop();
    }
};

const char *const trIoTitle = "++++++++++++++++++++++\n"
                "| IO Pin Information |\n"
                "++++++++++++++++++++++\n"
                "\n";
const char *const trIoHeader = "IO Pad     SIGNAL               IOSTANDARD      USAGE of FFs         SETUP_TIME       CLKTOOUT_TIME   \n"
                "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
                "\n\n";

TEST_F(TrIoFamily1Test, DesignWithoutUsedPadsHasNoHeader)
{
    start();
    EXPECT_EQ(trTestWritten(trWriteIoPinInformation), std::string(trIoTitle) + "No IO Pads exist in the design");
}

/* IO2's register: no path reaches it, so both searches give 0 and the
   setup is 0.0000 ns; IO1 (a plain input) gets its IoPin record, no row. */
TEST_F(TrIoFamily1Test, RegisteredPadRowAndUnregisteredPadRecord)
{
    registeredInput();
    dbsCellUsage(dbqCellName("IO1"), 1);
    start();
    EXPECT_EQ(trTestWritten(trWriteIoPinInformation),
              std::string(trIoTitle) + trIoHeader +
                  "P2         pin2                 DEFAULT         USED                  0.0000 ns             N/A             \n");
    const uint32_t pin = trPT_.IoPinFirst;
    ASSERT_NE(pin, tr0IoPin);
    EXPECT_EQ(trnIoPin_(pin), tr0IoPin);
    EXPECT_STREQ(dbSymText(trgIoPinSignal(pin)), "ina");
    EXPECT_STREQ(dbSymText(trgIoPinFfUse(pin)), "NOT USED");
    EXPECT_EQ(trgIoPinCell(pin), dbqCellName("IO1"));
}

} // namespace

namespace {

/* The FNX6A10 fixture with clocks on ck1 and ck2, IO1 and IO2 used as input
   pads (their IZ on the pad net) and the analysis started. */
class TrIoCoreTest : public TimingTest {
protected:
    uint16_t io1 = db0Cell, io2 = db0Cell;
    void SetUp() override
    {
        TimingTest::SetUp();
        if (HasFatalFailure()) return;
        io1 = dbqCellName("IO1");
        io2 = dbqCellName("IO2");
        for (uint32_t net : {t.ck1, t.ck2}) dbiNetClock(net, dbcClock());
        puInit();
        paRun();
        trStart();
    }
    void TearDown() override
    {
        trClose();
        puClose();
        TimingTest::TearDown();
    }
    void useAsInput(uint16_t cell, uint32_t net)
    {
        const uint32_t iz = dbqCellMportPort(cell, dbqMportMcellName(dboMcellCell(cell), "IZ"));
        ASSERT_NE(iz, db0Port);
        dbiNetPort(net, iz);
        dbsCellUsage(cell, 1);
    }
    static uint32_t count(uint32_t first, uint32_t (*next)(uint32_t), uint32_t none)
    {
        uint32_t n = 0;
        for (uint32_t r = first; r != none; r = next(r)) n++;
        return n;
    }
};

TEST_F(TrIoCoreTest, SetupIsTheLargestPadPathLessItsClockPath)
{
    const uint32_t pin = trNewUnusedIoPin(io1, t.a, "N/A", TR_PAD_INPUT);
    struct Pad {
        uint32_t ff;
        double delay;
    };
    /* r1: 2.0 - 0.5 (the clock record attached last wins over 0.1); r2:
       no clock record; x: 0.3 - 0.5 counts for nothing below 0 */
    for (const Pad &p : {Pad{t.r1, 2.0}, Pad{t.r2, 9.0}, Pad{t.x, 0.3}}) {
        const uint32_t r = trCreatePad2FF();
        trsPad2FFIpNet(r, t.a);
        trsPad2FFFfNet(r, p.ff);
        trsPad2FFDelay(r, p.delay);
        trAttachIoPinPad2FF(pin, r);
    }
    struct Clock {
        uint32_t clk, ff;
        double delay;
    };
    for (const Clock &c : {Clock{t.ck1, t.r1, 0.1}, Clock{t.ck1, t.r1, 0.5}, Clock{t.ck1, t.x, 0.5},
                           Clock{t.a, t.r2, 0.0}}) {
        const uint32_t k = trCreateClk2FF();
        trsClk2FFClkNet(k, c.clk);
        trsClk2FFFfNet(k, c.ff);
        trsClk2FFDelay(k, c.delay);
        trAttachIoPinClk2FF(pin, k);
    }
    EXPECT_DOUBLE_EQ(trIoPinSetup(pin), 1.5);
    /* clock-to-out: the clock record plus the register-to-pad path */
    const uint32_t f = trCreateFF2Pad();
    trsFF2PadOutNet(f, t.a);
    trsFF2PadFfNet(f, t.r1);
    trsFF2PadDelay(f, 1.25);
    trAttachIoPinFF2Pad(pin, f);
    EXPECT_DOUBLE_EQ(trIoPinClockToOut(pin), 1.75);
}

/* A time above 0 shows "%7.4g ns ", any other N/A in seven characters;
   other record selectors write nothing. */
TEST_F(TrIoCoreTest, RowTimesByTheirSign)
{
    trNewIoPinRow(TR_PAD_BIDIR, 2.5, 0.0, io1, t.a, "N/A", "NOT USED");
    trNewIoPinRow(TR_PAD_BIDIR, -1.0, 12.345678, io1, t.a, "N/A", "NOT USED");
    EXPECT_EQ(trTestWritten([](uint16_t file) { trWriteIoPinRows(file, TR_ROWS_IOPIN); }),
              "P1         a                    N/A             NOT USED                 2.5 ns             N/A             \n"
              "P1         a                    N/A             NOT USED                 N/A              12.35 ns          \n");
    EXPECT_EQ(trTestWritten([](uint16_t file) { trWriteIoPinRows(file, 2); }), "");
}

TEST_F(TrIoCoreTest, SearchSizeIsCappedAt10000)
{
    struct Case {
        uint32_t starts, stops, count;
    };
    for (const Case &c : {Case{101, 101, 10000}, Case{3, 4, 12}, Case{0, 5, 0}, Case{70000, 70000, 10000},
                          Case{100, 100, 10000}, Case{99, 100, 9900}})
        EXPECT_EQ(trSearchCount(c.starts, c.stops), c.count) << c.starts << " x " << c.stops;
}

TEST_F(TrIoCoreTest, RowsOfPadsWithoutRegistersAndTheirRelease)
{
    useAsInput(io1, t.a);
    useAsInput(io2, t.b);
    trNewUnusedIoPin(io1, t.a, "N/A", TR_PAD_INPUT);
    trNewUnusedIoPin(io2, t.b, "N/A", TR_PAD_OUTPUT);
    /* clock paths of our own: a path ending at a register gives back its
       clock-to-out (0.4 rising), so ck2 -> r2 is 0.5 - 0.4 = 0.10 and
       ck1 -> r1 (0.25) is none.  With the fixture's paths from a to r2
       (1.22) and r1 (0.38) and from b to r2 (0.44) and r1 (0.40) only r2
       has a clock path.  b's kind comes from its cell: an input pad. */
    timingLatticeTrail(t.ck1, t.r1, 0.25f);
    timingLatticeTrail(t.ck2, t.r2, 0.5f);
    EXPECT_EQ(trTestWritten(trWriteUnusedIoPinRows),
              "P1         a                    N/A             NOT USED                1.12 ns             N/A             \n"
              "P2         b                    N/A             NOT USED                0.34 ns             N/A             \n"
              "\n\n");
    EXPECT_EQ(trPT_.IoPinFirst, tr0IoPin);
    EXPECT_EQ(trPT_.IoPinRegFirst, tr0IoPinReg);
    EXPECT_EQ(trPT_.Pad2FFFirst, tr0Pad2FF);
    EXPECT_EQ(trTestWritten(trWriteUnusedIoPinRows), "\n\n");
    /* the searches cut at their budget: the rows say after them that they rest on a cut search */
    trNewUnusedIoPin(io1, t.a, "N/A", TR_PAD_INPUT);
    trNewUnusedIoPin(io2, t.b, "N/A", TR_PAD_OUTPUT);
    trMaxSearchPaths = 1;
    testClearMessages();
    const std::string cut = trTestWritten(trWriteUnusedIoPinRows);
    trMaxSearchPaths = TR_MAX_SEARCH_PATHS;
    EXPECT_NE(cut.find("  (IO pin timing from a path search cut at 2 paths: it may be larger)\n\n\n"), std::string::npos)
        << cut;
    EXPECT_EQ(testLastMessage(), "IO pin timing rests on a path search cut at 2 paths: it may be larger");
}

} // namespace

namespace {

/* IO1 as a bidirectional pad (output enabled, IE on GND): both sides are
   searched and it gets both times. */
TEST_F(TrIoCoreTest, BidirectionalPadGetsBothTimes)
{
    useAsInput(io1, t.a);
    for (const auto &[mport, net] : {std::pair<const char *, uint32_t>{"IE", t.routed.gnd}, {"I1", t.k}, {"I2", t.p}})
        dbiNetPort(net, dbqCellMportPort(io1, dbqMportMcellName(dboMcellCell(io1), mport)));
    const uint32_t pin = trNewUnusedIoPin(io1, t.a, "N/A", TR_PAD_INPUT);
    timingLatticeTrail(t.ck2, t.r2, 0.5f);
    timingLatticeTrail(t.r2, t.a, 1.0f);
    trComputeIoPinTimes();
    EXPECT_EQ(trgIoPinType(pin), TR_PAD_BIDIR);
    EXPECT_DOUBLE_EQ(trgIoPinSetup(pin), 1.22 - 0.10);
    EXPECT_GT(trgIoPinClk2Out(pin), 1.0);
    EXPECT_NE(trfIoPinFF2Pad(pin), tr0FF2Pad);
}

TEST_F(TrIoCoreTest, DelayBetweenTwoNetsIsItsDelayText)
{
    /* a -> z through a trail of our own: 2.5 ns; in ends mode 1 the text of
       a two-net path holds no "Tco"; no path leads back from z to a */
    timingLatticeTrail(t.a, t.z, 2.5f);
    EXPECT_DOUBLE_EQ(trPathDelayBetween(t.a, t.z, 0), 2.5);
    EXPECT_DOUBLE_EQ(trPathDelayBetween(t.a, t.z, 1), -1.0);
    EXPECT_DOUBLE_EQ(trPathDelayBetween(t.z, t.a, 0), 0.0);
}

/* Pads without registers in the dumps: an empty pads.dat, the header of
   setup.dat, no clk2out.dat; the records are IoPins. */
TEST_F(TrIoCoreTest, DumpsWithoutRegisteredPads)
{
    useAsInput(io1, t.a);
    unlink((testFolder() + "/clk2out.dat").c_str()); /* one an earlier test wrote */
    trWritePadsDat();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/pads.dat"), "");
    EXPECT_NE(trPT_.IoPinFirst, tr0IoPin);
    EXPECT_EQ(trPT_.IoPinRegFirst, tr0IoPinReg);
    trComputeIoPinRegTimes();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/setup.dat"), "\n\nPadToFF\t\tClkToFF\t\tSetupTime\n\n\n\n");
    EXPECT_TRUE(testReadFile("clk2out.dat").empty());
}

/*
** The clock-to-register step: a record of our own for a pad on a with its
** register net r2 clocked by ck2 gets the pad path a -> r2 (1.22) and the
** shortest clock path ck2 -> r2 of the min pass (our trail of 0.5 less the
** register's falling clock-to-out 0.25), so setup.dat shows the setup 0.97.
*/
TEST_F(TrIoCoreTest, SetupDumpShowsTheClockToRegisterDelay)
{
    const uint32_t r = trCreateIoPinReg();
    trsIoPinRegType(r, TR_REG_INPUT);
    trsIoPinRegIpNet(r, t.a);
    trsIoPinRegOutFFNet(r, t.r2);
    trsIoPinRegClkNet(r, t.ck2);
    timingLatticeTrail(t.ck2, t.r2, 0.5f);
    trComputeIoPinRegTimes();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/setup.dat"),
              "\n\nPadToFF\t\tClkToFF\t\tSetupTime\n\n\n1.220000\t\t0.250000\t\t\t0.970000\n\n");
}

/* A registered input pad on FNX1E20: its line in pads.dat, its setup.dat
   line without paths; with the current folder gone no dump is written. */
TEST_F(TrIoFamily1Test, DumpsOfARegisteredPad)
{
    registeredInput();
    start();
    trWritePadsDat();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/pads.dat"), "\nINPAD - pin2");
    const uint32_t r = trPT_.IoPinRegFirst;
    ASSERT_NE(r, tr0IoPinReg);
    EXPECT_EQ(trgIoPinRegType(r), TR_REG_INPUT);
    EXPECT_EQ(trgIoPinRegOutFFNet(r), iq2);
    EXPECT_EQ(trgIoPinRegClkNet(r), f.clka);
    trComputeIoPinRegTimes();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/setup.dat"),
              "\n\nPadToFF\t\tClkToFF\t\tSetupTime\n\n\n0.000000\t\t0.000000\t\t\t0.000000\n\n");
    EXPECT_EQ(trTestWritten([](uint16_t file) { trWriteIoPinRows(file, TR_ROWS_IOPINREG); }),
              "P2         pin2                 DEFAULT         USED                     N/A                N/A             \n");
}

/*
** Registered pads timed by the analysis.  The fixture's fragment netlist
** has no primitive blocks, so the run records no trails of its own: the
** two paths into IO2's register net iq2 are trails of our own, and a path
** ending at the register gives back its clock-to-out IQC -> IQQ (max 1.0
** rising, times the delay factor 2: 2.0; min falling 1.125).  Pad path
** 4.5 - 2.0 = 2.50, clock path 3.3125 - 2.0 = 1.31: setup 1.19.  In
** setup.dat the clock path is the min pass's 3.3125 - 1.125 = 2.19.  IO4's
** output register drives the pad fb (output disabled, so no driver port):
** its one-cell path "Tco to fb" is the IQC -> IP clock-to-out, 2.5 falling
** times 2, both in the row and in clk2out.dat.
*/
TEST_F(TrIoFamily1Test, RegisteredPadsTimedBySearches)
{
    registeredInput();
    dbsCellUsage(dbqCellName("IO4"), 1);
    start();
    timingLatticeTrail(pin2, iq2, 4.5f);
    timingLatticeTrail(f.clka, iq2, 3.3125f);
    EXPECT_EQ(trTestWritten(trWriteIoPinInformation),
              std::string(trIoTitle) + trIoHeader +
                  "P2         pin2                 DEFAULT         USED                    1.19 ns             N/A             \n"
                  "P4         fb                   DEFAULT         USED                     N/A                  5 ns          \n");
    trWritePadsDat();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/pads.dat"), "\nINPAD - pin2\nOUTPAD - fb");
    trComputeIoPinRegTimes();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/setup.dat"),
              "\n\nPadToFF\t\tClkToFF\t\tSetupTime\n\n\n2.500000\t\t2.190000\t\t\t0.310000\n\n");
    EXPECT_EQ(testReadCrLfText(testFolder() + "/clk2out.dat"), "\n\nClk2Out Time\n\n\n 5.00 \n\n");
}

TEST_F(TrIoFamily1Test, UnwritableFolderGivesWarningsAndNoDump)
{
    registeredInput();
    start();
    const std::string gone = testFolder() + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    trWritePadsDat();
    trComputeIoPinRegTimes();
    ASSERT_EQ(chdir(testFolder().c_str()), 0);
    std::vector<std::string> texts;
    for (const TestMessage &m : testMessages())
        if (m.text.rfind("Error opening", 0) == 0) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Error opening dump file pads.dat.", "Error opening dump file setup.dat."}));
    EXPECT_NE(trPT_.IoPinRegFirst, tr0IoPinReg);
}

/* Family 7: every used pad with a pad net reads NOT AVAILABLE, no records;
   the dump makes none either. */
TEST(TrIoFamily7Test, RowsReadNotAvailable)
{
    testUseDataFolder(FENNIC_DATA_DIR);
    std::string why;
    ASSERT_TRUE(routedLoadDevice(FENNIC_DATA_DIR, "FNX7B08.dev", &why)) << why;
    for (const char *name : {"IO1", "IO2"}) {
        const uint16_t cell = dbqCellName(name);
        const uint32_t net = dbBuildNet(name[2] == '1' ? "p1" : "p2");
        dbiNetPort(net, dbqCellMportPort(cell, dbqMportMcellName(dboMcellCell(cell), "IP")));
        dbsCellUsage(cell, 1);
    }
    trStart();
    EXPECT_EQ(trTestWritten(trWriteIoPinInformation),
              std::string(trIoTitle) + trIoHeader +
                  "P1         p1                   N/A             NOT AVAILABLE          N/A                N/A               \n"
                  "P2         p2                   N/A             NOT AVAILABLE          N/A                N/A               \n");
    trWritePadsDat();
    EXPECT_EQ(testReadCrLfText(testFolder() + "/pads.dat"), "");
    EXPECT_EQ(trPT_.IoPinFirst, tr0IoPin);
    EXPECT_EQ(trPT_.IoPinRegFirst, tr0IoPinReg);
    trClose();
    dbStop();
}

} // namespace
