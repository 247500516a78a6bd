/*
** fanout_buffering_test.cpp -- fanout buffers of the write-back: how many
** a net gets and how its loads are shared, the fragment each buffer takes
** and its function, the whole pass with its eligible nets and settings,
** net duplication and the repair of a cell's two flip-flops.
*/
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/dbbuilddesign.h"
#include "lr/lrcheck.h"
#include "lr/lrequops.h"
#include "lr/lrfanout.h"
#include "lr/lrname.h"
#include "lr/lrportequ.h"
#include "lrnettest.h"
#include "lrtest.h"

namespace {

// Fixture for tests that count loads, blocks and cells after a pass. The helpers read the live
// objects of the whole database, so a test that loops over cases has to start each case from a
// cleared one, or leftovers of the case before would be counted.
class FanoutBuffering : public LrNetTest {
protected:
    void SetUp() override
    {
        LrNetTest::SetUp();
        // A buffer or a copied driver can only go into a new cell while the part has logic cells
        // left, so 64 are made usable here. Cases about a shortage set a smaller number
        // themselves.
        dbsPartNumUsableLCells(dbPart, 64);
        // Tests compare whole generated names such as NET_LR0, so numbering has to restart at 0
        // whatever ran before.
        lrUniqueNameCounter = 0;
    }
    /* A net of the chip-database net of the name with n loads, each the A1 input of a block of its own. */
    static uint32_t loaded(const char *name, int n)
    {
        // The load blocks get no output port. The duplication test depends on this to tell them
        // from copies of the driver.
        uint32_t x = net(dbBuildNet(name));
        for (int i = 0; i < n; i++) in(block(1, LR_A), LR_PT_A1, x);
        return x;
    }
    // The blocks come in the order of the live list, and the tests compare loads, fragments and
    // names position by position in that order.
    static std::vector<uint32_t> buffers(void)
    {
        std::vector<uint32_t> bs;
        for (uint32_t b : lrTestLive(lrClassBlock))
            if (lrgBlockLRBuffer(b)) bs.push_back(b);
        return bs;
    }
    static uint32_t outNet(uint32_t b) { return lroNetPort(lrfBlockOutPort(b)); }
    static size_t cells(void) { return lrTestLive(lrClassCell).size(); }
};

} // namespace

TEST_F(FanoutBuffering, BuffersNeededAndTheLoadsEachTakes)
{
    struct Case {
        // limit is passed straight to lrBufferNet, and avail is the number of usable logic cells
        // of the part. left counts the buffers' own inputs as well as the loads that stay: in the
        // first case 25 - 9 - 8 = 8 loads plus 2 buffer inputs make 10.
        int loads, limit, avail;
        // The expected return value: true when buffers were inserted, not when the net is within
        // its limit. The 105-load case returns true with 11 inputs left at a limit of 10.
        bool progress;
        std::vector<int> taken; /* loads of each buffer net, in order */
        int left;               /* input ports left on the net */
        size_t cells;
    } cases[] = {
        /* 2 buffers: ceil((25 - 8) / 2) = 9, then capped at 16 - 8 */
        {25, 10, 64, true, {9, 8}, 10, 1},
        /* 11 buffers, more than the limit: each takes up to 10, each in a new cell on the F fragment */
        {105, 10, 64, true, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5}, 11, 11},
        /* no site: no logic cell and none available */
        {25, 10, 0, false, {}, 25, 0},
        /* a limit of 0 buffers nothing */
        {25, 0, 64, false, {}, 25, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.loads);
        // Empties the netlist, since buffers() and cells() would otherwise include what the
        // previous case built. The part's cell count is set after it, for this case alone.
        lrInit();
        dbsPartNumUsableLCells(dbPart, (uint16_t)k.avail);
        uint32_t x = loaded(("x" + std::to_string(k.loads) + std::to_string(k.avail)).c_str(), k.loads);
        EXPECT_EQ(lrBufferNet(x, (uint16_t)k.limit), k.progress);
        std::vector<int> taken;
        for (uint32_t b : buffers()) taken.push_back(lrNetNumLoads(outNet(b)));
        EXPECT_EQ(taken, k.taken);
        EXPECT_EQ(lrNetNumLoads(x), k.left);
        EXPECT_EQ(cells(), k.cells);
        // The walk covers the buffers' own inputs too, as these now sit on x beside the loads that
        // stayed.
        for (uint32_t p = lrfNetInPort(x); lrtPortExists(p); p = lrnNetInPort(p))
            EXPECT_EQ(lrgPortFlags(p) & 0x01, 0) << "buffer marks cleared";
    }
}

/* Five buffers at limit 5 fill a new cell's A, F, N and O fragments, then a second cell's A; each buffer's
   output is its input, and the new nets are named after the buffered one. */
TEST_F(FanoutBuffering, EachFragmentOfABufferPassesItsInput)
{
    // Every buffer adds an input to the net, so n buffers leave room for 5 - n direct loads. Four
    // would have to take 24 loads but hold only 20; five take all 25 and leave just their 5 inputs
    // on x.
    uint32_t x = loaded("big", 25);
    ASSERT_TRUE(lrBufferNet(x, 5));
    std::vector<uint32_t> bs = buffers();
    ASSERT_EQ(bs.size(), 5u);
    std::vector<uint16_t> frags;
    std::vector<std::string> names;
    for (uint32_t b : bs) {
        frags.push_back(lrgBlockUsage(b));
        names.push_back(lrGetNetName(outNet(b)));
        // The equation is derived from the ports the buffer was given, so a fragment wired to the
        // wrong input or phase shows up here. Being a buffer is not enough: the one literal must
        // also be the symbol of x.
        uint32_t equ = lrBuildOutPortEqu(lrfBlockOutPort(b), true);
        ASSERT_TRUE(lrtEquExists(equ));
        EXPECT_TRUE(lrEquIsBuffer(equ)) << lrgBlockUsage(b);
        EXPECT_EQ(lroSymLit(lrfEquLit(equ)), lrfNetSym(x));
        EXPECT_EQ(lrNetNumLoads(outNet(b)), 5);
    }
    EXPECT_EQ(frags, (std::vector<uint16_t>{LR_A, LR_F, LR_N, LR_O, LR_A}));
    EXPECT_EQ(names, (std::vector<std::string>{"big_LRBUF0", "big_LRBUF1", "big_LRBUF2", "big_LRBUF3", "big_LRBUF4"}));
    // The first cell has all four fragments in use, which is why the fifth buffer has to open
    // another cell.
    EXPECT_EQ(lrgCellUsage(lroCellBlock(bs[0])), LR_A | LR_F | LR_N | LR_O);
    EXPECT_NE(lroCellBlock(bs[4]), lroCellBlock(bs[0]));
    EXPECT_EQ(lrNetNumLoads(x), 5);
}

// A net is revisited while it is over the limit of 10, because buffer inputs are loads too. For
// big the first round leaves 11 inputs; one more buffer takes 2 of them, and 9 + 1 = 10 remain.
// clk2 needs one buffer taking 6 of its 15 loads, again leaving 9 + 1.
TEST_F(FanoutBuffering, WholePassBuffersEligibleNetsUntilNoneIsOverTheLimit)
{
    uint32_t big = loaded("big", 105), clk1 = loaded("clk1", 30), clk2 = loaded("clk2", 15);
    // The two clock classes are treated differently: a class 1 net keeps its 30 loads, while class
    // 2 is buffered like an ordinary net.
    dbsNetClock(lrgNetDbNet(clk1), 1);
    dbsNetClock(lrgNetDbNet(clk2), 2);
    uint32_t kept = loaded("kept", 30);
    dbsNetFlags(lrgNetDbNet(kept), 0x02);
    // The ground net is far over the limit as well, but must keep all its loads.
    for (int i = 0; i < 30; i++) in(block(1, LR_A), LR_PT_A1, lrGndNet);
    lrBufferHighFanoutNets();
    /* big: 11 buffers, then 1 more for its 11 buffer inputs; clk2: 1 */
    EXPECT_EQ(buffers().size(), 13u);
    EXPECT_EQ(lrNetNumLoads(big), 10);
    EXPECT_EQ(lrNetNumLoads(clk2), 10);
    EXPECT_EQ(lrNetNumLoads(clk1), 30);
    EXPECT_EQ(lrNetNumLoads(kept), 30);
    EXPECT_EQ(lrNetNumLoads(lrGndNet), 30);
    // The net's own limit is separate from the limit of 10 used by the pass and has to read 16
    // again afterwards.
    EXPECT_EQ(lrgNetFanoutLimit(big), 16u) << "limit restored";
    EXPECT_NE(logText().find("Total number of buffers = 13\n"), std::string::npos) << logText();
}

/* Across the nets of one pass each buffer still takes the first cell lacking its fragment, as the cells stand
   at its turn: a cell refused for one fragment is still offered for another. */
TEST_F(FanoutBuffering, WholePassBuffersTakeTheFirstCellLackingEachFragment)
{
    // The two cells lack different fragments. The first buffer of a wants A, which c0 has in use,
    // so it goes to c1; the second wants F, which c1 has in use, so it goes to c0. For b both
    // cells have A and F in use by then, and N is free in c0.
    uint16_t c0 = lrNewCell(DB_MCELL_LOGIC), c1 = lrNewCell(DB_MCELL_LOGIC);
    lrsCellUsage(c0, LR_A);
    lrsCellUsage(c1, LR_F);
    uint32_t a = loaded("a", 25), b = loaded("b", 15);
    lrBufferHighFanoutNets();
    std::vector<std::pair<uint16_t, uint16_t>> sites;
    // Buffers are grouped by the net that feeds them, so the expected list reads as the two of a
    // followed by the one of b.
    for (uint32_t x : {a, b})
        for (uint32_t bf : buffers())
            if (lroNetPort(lrfBlockInPort(bf)) == x) sites.push_back({lroCellBlock(bf), lrgBlockUsage(bf)});
    using Site = std::pair<uint16_t, uint16_t>;
    EXPECT_EQ(sites, (std::vector<Site>{{c1, LR_A}, {c0, LR_F}, {c0, LR_N}}));
    EXPECT_EQ(cells(), 2u) << "no new cell while one lacks a fragment";
    EXPECT_EQ(lrNetNumLoads(a), 10);
    EXPECT_EQ(lrNetNumLoads(b), 10);
}

TEST_F(FanoutBuffering, SettingsSwitchOffLimitAndDebugTheBuffering)
{
    struct Case {
        // The one setting this case changes; the loop gives the others their usual values first.
        const char *key;
        int value;
        size_t buffers;
        const char *logged;  /* in the log, or "" */
        const char *missing; /* not in the log, or "" */
        const char *warning; /* the last message, or "" */
    } cases[] = {
        {"buffer", 0, 0, "", "Total number of buffers", ""},
        {"bufferFanoutLimit", 0, 0, "Total number of buffers = 0\n", "",
         "bufferFanoutLimit 0 is below 1: no fanout buffers inserted"},
        {"bufferFanoutLimit", -3, 0, "", "", "bufferFanoutLimit -3 is below 1: no fanout buffers inserted"},
        {"bufferFanoutLimit", 20, 1, "Total number of buffers = 1\n", "", ""},
        {"lrBufferDebug", 1, 1,
         "fanout of net 2 big = 25 limit = 10\nnet: big_LRBUF0 fanout: 9\nnet: big_LRBUF1 fanout: 8\n"
         "fanout of net big = 10 limit = 10\n\nTotal number of buffers = 2\n",
         "", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.key) + " " + std::to_string(k.value));
        // Each case needs a new start, as the net is called big every time and the expected debug
        // text contains its number, 2, and the names of its buffers.
        restart(6, 9);
        // The log is emptied so that the searches below, above all those for missing text, see
        // this case only.
        testWriteFile(utLogFileName, "");
        // Settings outlast a case. All three are set before the single override, or a limit of 0
        // from one row would still hold in the next.
        utIniSetBool("logic optimizer", "buffer", true);
        utIniSetInt("logic optimizer", "bufferFanoutLimit", 10);
        utIniSetInt("logic optimizer", "lrBufferDebug", 0);
        if (std::string(k.key) == "buffer") utIniSetBool("logic optimizer", "buffer", k.value != 0);
        else utIniSetInt("logic optimizer", k.key, k.value);
        testClearMessages();
        uint32_t big = loaded("big", 25);
        lrBufferHighFanoutNets();
        size_t expected = k.buffers;
        // The debug case runs at the limit of 10, where 25 loads take two buffers of 9 and 8. A
        // limit of 20 needs one buffer: 19 loads stay and it takes 6.
        if (std::string(k.key) == "lrBufferDebug") expected = 2;
        EXPECT_EQ(buffers().size(), expected);
        if (expected == 0) {
            EXPECT_EQ(lrNetNumLoads(big), 25);
        }
        if (*k.logged) {
            EXPECT_NE(logText().find(k.logged), std::string::npos) << logText();
        }
        if (*k.missing) {
            EXPECT_EQ(logText().find(k.missing), std::string::npos) << logText();
        }
        if (*k.warning) {
            EXPECT_EQ(testLastMessage(), k.warning);
        }
    }
    // Puts the settings back for the tests that follow. The checks above are non-fatal, so this is
    // reached even when one of them fails.
    utIniSetBool("logic optimizer", "buffer", true);
    utIniSetInt("logic optimizer", "bufferFanoutLimit", 10);
    utIniSetInt("logic optimizer", "lrBufferDebug", 0);
}

/* A net over its limit driven by an AND gate is copied until every copy is within the limit: each copy has the
   driver's inputs and function, and the chip database records each pair. */
TEST_F(FanoutBuffering, DuplicationCopiesTheDriverUntilEachNetIsWithinItsLimit)
{
    uint32_t a = net(dbBuildNet("a")), b = net(dbBuildNet("b"));
    uint32_t g = block(1, LR_A);
    in(g, LR_PT_A1, a);
    in(g, LR_PT_A3, b);
    uint32_t d = loaded("d", 20);
    out(g, LR_PT_AZ, d);
    // With a limit of 8, d keeps 8 of its 20 loads and the first copy gets 12. That is over the
    // limit again, so the copy is itself copied: it keeps 8 and passes 4 on.
    lrsNetFanoutLimit(d, 8);
    // Bit 0x800 is set by hand to put the net up for duplication; the copies are expected to carry
    // it too.
    lrsNetFlags(d, (uint16_t)(lrgNetFlags(d) | 0x800));
    // Built before the pass, so the copies are compared with the function the driver had at the
    // start.
    uint32_t driverEqu = lrBuildOutPortEqu(lrfNetOutPort(d), true);
    lrDuplicateNets();
    EXPECT_EQ(lrNetNumLoads(d), 8);
    std::vector<uint32_t> copies;
    // Apart from the driver g, only copies have an output port, since the load blocks were made
    // without one.
    for (uint32_t b2 : lrTestLive(lrClassBlock))
        if (b2 != g && lrtPortExists(lrfBlockOutPort(b2))) copies.push_back(b2);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<int> loads;
    std::vector<std::string> names;
    for (uint32_t c : copies) {
        uint32_t n = outNet(c);
        loads.push_back(lrNetNumLoads(n));
        names.push_back(lrGetNetName(n));
        EXPECT_EQ(lrgBlockUsage(c), LR_A);
        EXPECT_TRUE(lrtCellExists(lroCellBlock(c)));
        // The copy takes over the limit of the net it came from. Without that the 12 loads of the
        // first copy would not be measured against 8.
        EXPECT_EQ(lrgNetFanoutLimit(n), 8u);
        EXPECT_TRUE(lrgNetFlags(n) & 0x800);
        ASSERT_TRUE(lrtEquExists(lrfNetEqu(n)));
        EXPECT_EQ(lrCompareEqus(lrfNetEqu(n), driverEqu), 0);
    }
    EXPECT_EQ(loads, (std::vector<int>{8, 4}));
    EXPECT_EQ(names, (std::vector<std::string>{"NET_LR0", "NET_LR1"}));
    std::vector<std::pair<std::string, std::string>> pairs;
    // Each record links a net to its direct copy, not to the first original, so NET_LR1 is paired
    // with NET_LR0 rather than with d.
    for (uint32_t p = dbMainBlock.DNPFirst; dbtDNPExists(p); p = dbnDNP_(p))
        pairs.push_back({dbSymText(dbgNetNameSym(dbgDNPOrigNet(p))), dbSymText(dbgNetNameSym(dbgDNPCopyNet(p)))});
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"d", "NET_LR0"}, {"NET_LR0", "NET_LR1"}}));
    EXPECT_NE(logText().find("duplicate net:  d. fanout=20\nduplicate net:  NET_LR0. fanout=12\n"), std::string::npos)
        << logText();
}

// The two refusals differ in what they leave behind. A flip-flop driver is reported in the log and
// the net keeps its 0x800 mark; a lack of cells is reported as a message and the mark is cleared.
// In both the netlist stays as it was.
TEST_F(FanoutBuffering, FlipFlopOutputsAndNetsWithoutRoomAreNotDuplicated)
{
    struct Case {
        uint32_t driverType;
        uint16_t avail;
        const char *logged;
        const char *warning;
        bool flagKept;
    } cases[] = {
        {LR_PT_QZ, 64, "duplicate net: Can't duplicate net d from Flip-Flop. fanout=20\n", "", true},
        {LR_PT_AZ, 0, "", "duplicate net: No enough space to duplicate net d. fanout=20\n", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.driverType);
        restart(6, 9);
        dbsPartNumUsableLCells(dbPart, k.avail);
        testClearMessages();
        // The block's usage and its input and output port types must agree, so all three follow
        // from the driver type of the case.
        uint32_t g = block(1, k.driverType == LR_PT_QZ ? LR_Q : LR_A);
        in(g, k.driverType == LR_PT_QZ ? LR_PT_QD : LR_PT_A1, net(dbBuildNet("a")));
        uint32_t d = loaded("d", 20);
        out(g, k.driverType, d);
        lrsNetFanoutLimit(d, 8);
        lrsNetFlags(d, (uint16_t)(lrgNetFlags(d) | 0x800));
        // Counted after the driver and the 20 loads exist, so any difference later is a block made
        // by the pass.
        size_t blocks = lrTestLive(lrClassBlock).size();
        lrDuplicateNets();
        EXPECT_EQ(lrTestLive(lrClassBlock).size(), blocks);
        EXPECT_EQ(lrNetNumLoads(d), 20);
        EXPECT_EQ((lrgNetFlags(d) & 0x800) != 0, k.flagKept);
        EXPECT_FALSE(dbtDNPExists(dbMainBlock.DNPFirst));
        if (*k.logged) {
            EXPECT_NE(logText().find(k.logged), std::string::npos) << logText();
        }
        EXPECT_EQ(testLastMessage(), k.warning);
    }
}

/* A cell whose two flip-flops differ in their clock and reset nets. */
TEST_F(FanoutBuffering, FlipFlopsOfACellOnDifferentControlsAreSeparatedOrAligned)
{
    // Two flip-flops in one cell must agree on clock and reset. The pass first tries to move one
    // out, Q2 by preference and Q when Q2 is fixed. If both are fixed or no cell is left, it keeps
    // them together and puts the controls of Q2 on the nets of Q.
    struct Case {
        bool qFixed, q2Fixed;
        // A value of 1 is used up by the cell holding the two blocks, so there is none to move to.
        uint16_t avail;
        const char *moved; /* "Q2", "Q" or "" */
        bool aligned;      /* the Q2 block's controls on the Q block's nets */
    } cases[] = {
        {false, false, 64, "Q2", false},
        {false, false, 1, "", true},
        {false, true, 64, "Q", false},
        {true, true, 64, "", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.qFixed) + std::to_string(k.q2Fixed) + " " + std::to_string(k.avail));
        restart(6, 9);
        dbsPartNumUsableLCells(dbPart, k.avail);
        uint32_t c1 = net(), c2 = net(), r1 = net(), r2 = net();
        uint32_t q = block(1, LR_Q), q2 = block(1, LR_Q2);
        uint32_t qc = in(q, LR_PT_QC, c1), qr = in(q, LR_PT_QR, r1);
        uint32_t q2c = in(q2, LR_PT_QC, c2), q2r = in(q2, LR_PT_QR, r2);
        // Bit 0x02 of the block flags is what ties a flip-flop to its cell here.
        if (k.qFixed) lrsBlockFlags(q, 0x02);
        if (k.q2Fixed) lrsBlockFlags(q2, 0x02);
        uint16_t cell = lrNewCell(1);
        lrInsertCellBlock(cell, q);
        lrInsertCellBlock(cell, q2);
        // The usage must name both fragments, as the move is checked by what it takes away from
        // this value.
        lrsCellUsage(cell, LR_Q | LR_Q2);
        lrRepairFfControls();
        std::string moved = lroCellBlock(q) != cell ? "Q" : lroCellBlock(q2) != cell ? "Q2" : "";
        EXPECT_EQ(moved, k.moved);
        if (!moved.empty()) {
            uint32_t b = moved == "Q" ? q : q2;
            // The block that moved is alone in its new cell, and the old cell gives up exactly
            // that fragment: after Q2 leaves, only LR_Q is left in use.
            EXPECT_EQ(lrgCellUsage(lroCellBlock(b)), lrgBlockUsage(b));
            EXPECT_EQ(lrgCellUsage(cell), moved == "Q" ? LR_Q2 : LR_Q);
        }
        // Both controls have to match to count as aligned; sharing only the clock or only the
        // reset gives false.
        EXPECT_EQ(lroNetPort(q2c) == lroNetPort(qc) && lroNetPort(q2r) == lroNetPort(qr), k.aligned);
        // The clock of Q stays on c1 in every case, so aligning changes the Q2 side.
        EXPECT_EQ(lroNetPort(qc), c1);
    }
}

TEST_F(FanoutBuffering, EligibleNetsForBuffering)
{
    struct Case {
        const char *what;
        // The values go unchanged into the chip-database net. A firm net is refused only when
        // three things meet: firm is set, the part is a firm one, and the net does not connect the
        // firm block. The last two rows each remove one of these conditions.
        uint8_t clock, flags, firm, connects;
        bool firmPart, eligible;
    } cases[] = {
        {"plain", 0, 0, 0, 0, false, true},
        {"class 2", 2, 0, 0, 0, false, true},
        {"class 1", 1, 0, 0, 0, false, false},
        {"class 3", 3, 0, 0, 0, false, false},
        {"class 4", 4, 0, 0, 0, false, false},
        {"not to buffer", 0, 0x02, 0, 0, false, false},
        {"duplicate mark", 0, 0x04, 0, 0, false, true},
        {"firm", 0, 0, 1, 0, true, false},
        {"firm connecting the firm block", 0, 0, 1, 1, true, true},
        {"firm without a firm part", 0, 0, 1, 0, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Set for each row, since the part is shared and a firm row would otherwise affect the
        // rows after it.
        dbsPartIsFirmZeb(dbPart, k.firmPart ? 1 : 0);
        uint32_t dbn = dbBuildNet(k.what);
        dbsNetClock(dbn, k.clock);
        dbsNetFlags(dbn, k.flags);
        dbsNetFirmZeb(dbn, k.firm);
        dbsNetConnectsFirm(dbn, k.connects);
        EXPECT_EQ(lrtNetBufferable(net(dbn)), k.eligible);
    }
    // Clears the part's setting so that the checks below depend on the net alone. The ground and
    // supply nets are refused in any case.
    dbsPartIsFirmZeb(dbPart, 0);
    EXPECT_TRUE(lrtNetBufferable(net()));
    EXPECT_FALSE(lrtNetBufferable(lrGndNet));
    EXPECT_FALSE(lrtNetBufferable(lrVccNet));
}

TEST_F(FanoutBuffering, ReportNamesTheNetsOverTheirOwnLimit)
{
    uint32_t over = loaded("over", 12), at = loaded("at", 12);
    // Both nets have 12 loads and differ only in their limits. Equal is still within the limit, so
    // just the net with 11 is reported.
    lrsNetFanoutLimit(over, 11);
    lrsNetFanoutLimit(at, 12);
    // The whole log is compared, not searched, so it must be empty before the report.
    testWriteFile(utLogFileName, "");
    lrReportHighFanoutNets();
    EXPECT_EQ(logText(), "fanout of net over = 12 limit = 11\n");
}
