/*
** high_fanout_reduction_test.cpp -- first-family nets at their fanout
** limit: loads shared between a net and its copy with terminal partners
** kept together, a flip-flop copied onto its second flip-flop and folded
** back, existing copies merged into a free mux output, the two-way
** terminal that forbids a copy, and the step's options, totals and abort.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "lr/lrandbuf.h"
#include "lr/lrkxr.h"
#include "lrfanouttest.h"

namespace {

class HighFanoutReduction : public LrFanoutTest {
protected:
    /* A flip-flop gate "ff" driving q (limit) with its data on B1 from a
       don't-touch gate, clocked on QC. */
    void flipFlopDesign(uint16_t limit, int numLoads, bool twoWay = false)
    {
        q = dbNet("q", limit);
        uint32_t d = dbNet("d"), clk = dbNet("clk"), a = dbNet("a");
        uint16_t src = logic("src", {{"A1", 1, a}, {"AZ", 2, d}});
        dbsGateDontTouch(src, 1);
        std::vector<Pin> pins = {{"QZ", 2, q}, {"QC", 1, clk}, {"B1", 1, d}};
        if (twoWay) {
            pins.push_back({"QD", 3, db0Net});
            /* C1 tied low where the device ties it: no port, a constant of the gate */
            dbsMportoUNet(mport("LOGIC", "C1", 1), gnd());
            pins.push_back({"C1", 1, gnd()});
        }
        ff = logic("ff", pins);
        loads(q, numLoads, "l");
        build();
    }
    uint32_t q = db0Net;
    uint16_t ff = db0Gate;
};

/* Raises an error when a warning of the fan-out split is shown, so that a
   step in progress unwinds; every message is recorded as before. */
utMessageCallbackFunc recordingCallback = nullptr;
void failOnSplitWarning(const char *text, utMessageType type)
{
    recordingCallback(text, type);
    if (type == utMessageWarning && std::string(text).rfind("splitNetFanOuts", 0) == 0) utError("split failed");
}

} // namespace

TEST_F(HighFanoutReduction, SplitGivesTheShareOfTheDivisorAndMovesPartnersTogether)
{
    struct Case {
        uint16_t divisor;
        bool partner;
        int moved;
    } cases[] = {{2, false, 3}, {1, false, 7}, {2, true, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << (c.partner ? " with partner" : ""));
        restart(1, 24);
        uint32_t n = dbNet("n");
        logic("drv", {{"A1", 1, dbNet("x")}, {"AZ", 2, n}});
        loads(n, 7, "l");
        build();
        uint32_t first = dbfNetTerm(n), partner = db0Term;
        if (c.partner) {
            /* the first load's partner is the load three places on: it counts
               as a copy and goes with it */
            partner = dbnNetTerm(dbnNetTerm(dbnNetTerm(first)));
            uint32_t r = lrCreateLRT();
            lrsLRTOrigTerm(r, first);
            lrsLRTRepTerm(r, partner);
            EXPECT_EQ(lrqTermPartner(partner), first);
            EXPECT_TRUE(lrtTermIsReplica(partner));
            EXPECT_FALSE(lrtTermIsReplica(first));
        }
        uint32_t to = lrNewReplicaNet(opt(n), "X");
        EXPECT_EQ(std::string(dbSymText(dbgNetNameSym(lrgNetDbNet(to)))), "n_X1");
        EXPECT_EQ(lrgNetFlags(to) & 0x800, 0x800u);
        splitNetFanOuts(opt(n), to, c.divisor);
        EXPECT_EQ(lrNetNumLoads(to), c.moved);
        EXPECT_EQ(dbLoads(lrgNetDbNet(to)), c.moved);
        EXPECT_EQ(lrNetNumLoads(opt(n)), 7 - c.moved);
        for (uint32_t p = lrfNetInPort(to); lrtPortExists(p); p = lrnNetInPort(p))
            EXPECT_EQ(dboNetTerm(lrgPortDbTerm(p)), lrgNetDbNet(to));
        if (c.partner) {
            EXPECT_EQ(dboNetTerm(first), lrgNetDbNet(to));
            EXPECT_EQ(dboNetTerm(partner), lrgNetDbNet(to));
        }
    }
}

TEST_F(HighFanoutReduction, AFlipFlopAtItsLimitIsCopiedOntoItsSecondFlipFlopOnceAndFoldsBack)
{
    flipFlopDesign(4, 4);
    uint32_t b = blockOf(ff);
    ASSERT_EQ(lrReplicateHighFanoutNets(), 1);
    ASSERT_TRUE(gateExists("ff_KXRGate1"));
    uint16_t copy = dbqGateName("ff_KXRGate1");
    uint32_t copyNet = dbqNetName("q_KxrNetQZ1");
    ASSERT_NE(copyNet, db0Net);
    /* the copy reads the source's inputs; its output drives the copy net
       from the flip-flop block's second flip-flop, selected by PP on GND */
    EXPECT_EQ(dboNetTerm(term(copy, "QC")), dbqNetName("clk"));
    EXPECT_EQ(dboNetTerm(term(copy, "B1")), dbqNetName("d"));
    EXPECT_EQ(dboNetTerm(term(copy, "QZ")), copyNet);
    EXPECT_EQ(netOf(b, LR_PT_Q2Z), opt(copyNet));
    EXPECT_EQ(lrgPortDbTerm(lrqPortBlockType(b, LR_PT_Q2Z)), term(copy, "QZ"));
    EXPECT_EQ(netOf(b, LR_PT_PP), lrGndNet);
    EXPECT_TRUE(lrgBlockUsage(b) & LR_Q2);
    EXPECT_EQ(lrNetNumLoads(opt(q)), 2);
    EXPECT_EQ(lrNetNumLoads(opt(copyNet)), 2);
    EXPECT_EQ(dbLoads(copyNet), 2);
    ASSERT_EQ(numRNets(), 1u);
    EXPECT_EQ(dbgRNetOrigNet(dbMainBlock.RNetFirst), q);
    EXPECT_EQ(dbgRNetRepNet(dbMainBlock.RNetFirst), copyNet);
    /* the copy's inputs are paired with the source's */
    EXPECT_EQ(lrqTermPartner(term(ff, "QC")), term(copy, "QC"));
    EXPECT_EQ(lrqTermPartner(term(copy, "B1")), term(ff, "B1"));
    /* the copy net is special: nothing is reduced again */
    EXPECT_EQ(lrReplicateHighFanoutNets(), 0);

    ASSERT_EQ(lrMergeReplicaPairs(), 1);
    EXPECT_FALSE(gateExists("ff_KXRGate1"));
    EXPECT_EQ(dbqNetName("q_KxrNetQZ1"), db0Net);
    EXPECT_EQ(lrNetNumLoads(opt(q)), 4);
    EXPECT_EQ(dbLoads(q), 4);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_Q2Z)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_PP)));
    EXPECT_EQ(numRNets(), 0u);
}

TEST_F(HighFanoutReduction, NoCopyBelowTheLimitOrOfAGateWithATwoWayTerminal)
{
    struct Case {
        const char *name;
        uint16_t limit;
        bool twoWay;
    } cases[] = {{"below the limit", 5, false}, {"two-way terminal", 4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart(1, 24);
        flipFlopDesign(c.limit, 4, c.twoWay);
        EXPECT_EQ(lrReplicateHighFanoutNets(), 0);
        EXPECT_FALSE(gateExists("ff_KXRGate1"));
        EXPECT_EQ(lrNetNumLoads(opt(q)), 4);
        /* the test of the free O mux moved it onto the N mux, and that
           stays although no copy followed */
        uint32_t b = blockOf(ff);
        EXPECT_EQ(lrtPortExists(lrqPortBlockType(b, LR_PT_D1)), c.twoWay);
        EXPECT_EQ(lrtPortExists(lrqPortBlockType(b, LR_PT_B1)), !c.twoWay);
        if (c.twoWay) {
            EXPECT_EQ(netOf(b, LR_PT_D1), opt("d"));
            EXPECT_EQ(netOf(b, LR_PT_OS), lrVccNet);
            EXPECT_EQ(netOf(b, LR_PT_OP), lrGndNet);
            /* the gate's constant C1 becomes the N mux's E1 */
            EXPECT_EQ(netOf(b, LR_PT_E1), lrGndNet);
            EXPECT_EQ(lrgPortDbTerm(lrqPortBlockType(b, LR_PT_E1)), term(ff, "C1"));
        }
    }
}

TEST_F(HighFanoutReduction, AnExistingCopyIsMergedIntoTheFreeMuxOutputAndFoldsBack)
{
    dbBuildMgate("first_type", mcell("LOGIC")); /* id 0: a gate of it has no copy */
    uint32_t o = dbNet("o"), dup = dbNet("o_dup"), s = dbNet("s"), x = dbNet("x"), y = dbNet("y");
    uint16_t m = logic("m", {{"NZ", 2, o}, {"D1", 1, x}, {"E1", 1, y}, {"NS", 1, s}});
    uint16_t copy = gateLike("m_KXRGate1", m);
    on(dup, copy, "NZ");
    on(x, copy, "D1");
    on(y, copy, "E1");
    on(s, copy, "NS");
    loads(o, 2, "l");
    loads(dup, 3, "k");
    logic("lone", {{"A1", 1, x}, {"AZ", 2, db0Net}}); /* its block has no output: no copy to look for */
    build();
    uint32_t b = blockOf(m), r = blockOf(copy);
    EXPECT_EQ(lrqReplicaPort(b), lrfBlockOutPort(r));
    uint16_t folds = 0;
    ASSERT_EQ(exitText([&] { folds = lrMergeReplicas(); }), "<no exit>");
    ASSERT_EQ(folds, 1);
    /* the copy now drives its net from the block's O mux, which passes the
       N mux */
    EXPECT_FALSE(lrTestIsLive(lrClassBlock, r));
    EXPECT_EQ(netOf(b, LR_PT_OZ), opt(dup));
    EXPECT_EQ(lrgPortDbTerm(lrqPortBlockType(b, LR_PT_OZ)), term(copy, "NZ"));
    EXPECT_EQ(netOf(b, LR_PT_OS), lrVccNet);
    EXPECT_EQ(netOf(b, LR_PT_OP), lrGndNet);
    EXPECT_TRUE(lrgBlockUsage(b) & LR_O);
    EXPECT_EQ(numRNets(), 1u);
    EXPECT_EQ(lrqTermPartner(term(m, "D1")), term(copy, "D1"));
    EXPECT_EQ(lrTestLive(lrClassLRT).size(), 3u);

    ASSERT_EQ(lrMergeReplicaPairs(), 1);
    EXPECT_FALSE(gateExists("m_KXRGate1"));
    EXPECT_EQ(lrNetNumLoads(opt(o)), 5);
    EXPECT_EQ(dbLoads(o), 5);
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_OZ)));
    EXPECT_FALSE(lrtPortExists(lrqPortBlockType(b, LR_PT_OS)));
    EXPECT_TRUE(lrTestLive(lrClassLRT).empty());
}

TEST_F(HighFanoutReduction, ACopyWithoutBlockIsNoCopyAndASecondOneIsWarnedAbout)
{
    dbBuildMgate("first_type", mcell("LOGIC")); /* id 0: a gate of it has no copy */
    uint32_t o = dbNet("o"), x = dbNet("x"), y = dbNet("y");
    uint16_t m = logic("m", {{"NZ", 2, o}, {"D1", 1, x}, {"E1", 1, y}});
    /* the first copy matches terminal by terminal but has no block */
    uint16_t copy = gateLike("m_KXRGate1", m);
    on(dbNet("o_dup"), copy, "NZ");
    on(x, copy, "D1");
    on(y, copy, "E1");
    dbsGateUsed(copy, 0);
    loads(o, 1, "l");
    build();
    testClearMessages();
    EXPECT_FALSE(lrtPortExists(lrqReplicaPort(blockOf(m))));
    EXPECT_TRUE(testMessages().empty());
    gateLike("m_KXRGate2", m);
    EXPECT_FALSE(lrtPortExists(lrqReplicaPort(blockOf(m))));
    EXPECT_EQ(testLastMessage(), "More than one Logic replication with Gate m");
}

TEST_F(HighFanoutReduction, TheStepRunsByFamilyAndOptionsAndLogsItsTotals)
{
    struct Case {
        const char *name;
        uint32_t family;
        int replication;
        bool runs, copies;
    } cases[] = {
        {"replication on", 1, 1, true, true},
        {"replication 2", 1, 2, true, false},
        {"another family", 6, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart(1, 24);
        flipFlopDesign(4, 4);
        family(c.family);
        utIniSetInt("logic optimizer", "LogicReplication", c.replication);
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Goal", "Area");
        testWriteFile(utLogFileName, "");
        lrReduceHighFanout();
        std::string log = logText();
        EXPECT_EQ(log.find("Status: High FanOut Reduction Started....minimize Area.\n") != std::string::npos, c.runs)
            << log;
        EXPECT_EQ(log.find("Status: High FanOut Reduction completed") != std::string::npos, c.runs);
        EXPECT_EQ(gateExists("ff_KXRGate1"), c.copies);
        if (!c.runs) continue;
        std::string n = c.copies ? "1" : "0";
        EXPECT_NE(log.find("\nTotal merge operations due to reconvergent logic are :0"
                           "\nTotal Logic replication operations(REG,MUX_REP) are :" + n +
                           "\nTotal LR Buffering operations(AND_BUFF2,BUFF3) are :0"
                           "\nTotal " + n + " High Fan Out Nets are divided into two/three fanOuts.\n\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("Fennic in fwRunPrePackFN") != std::string::npos, c.copies);
    }
}

TEST_F(HighFanoutReduction, AnErrorInTheStepFoldsTheCopiesBackAndRemovesTheBuffers)
{
    /* n carries a buffer already; the step copies the flip-flop of q, then
       fails in the split of the flip-flop of m on a load terminal without
       port */
    q = dbNet("q");
    uint32_t clk = dbNet("clk"), d = dbNet("d");
    ff = logic("ff", {{"QZ", 2, q}, {"QC", 1, clk}, {"B1", 1, d}});
    loads(q, 4, "l");
    uint32_t m = dbNet("m");
    logic("fm", {{"QZ", 2, m}, {"QC", 1, clk}, {"B1", 1, d}});
    loads(m, 4, "j");
    uint16_t unused = logic("unused", {{"A1", 1, m}});
    dbsGateUsed(unused, 0);
    uint32_t n = dbNet("n", 4);
    logic("dn", {{"A1", 1, dbNet("x")}, {"A3", 1, dbNet("y")}, {"AZ", 2, n}});
    loads(n, 4, "k");
    build();
    ASSERT_EQ(lrInsertAndBuffers(), 1);
    ASSERT_TRUE(gateExists("n_AndB2_1"));
    lrsNetFanoutLimit(opt(q), 4);
    lrsNetFanoutLimit(opt(m), 4);
    utIniSetInt("logic optimizer", "LogicReplication", 1);
    testWriteFile(utLogFileName, "");
    recordingCallback = utMessageCallback;
    utSetMessageCallback(failOnSplitWarning);
    std::string text = exitText(lrReduceHighFanout);
    utSetMessageCallback(recordingCallback);
    ASSERT_EQ(text, "<no exit>");

    std::string log = logText();
    EXPECT_NE(log.find("Status: High FanOut Reduction aborted...."), std::string::npos) << log;
    EXPECT_EQ(log.find("Total"), std::string::npos);
    EXPECT_EQ(log.find("High FanOut Reduction completed"), std::string::npos);
    /* no copy, no buffer, every load back on its net */
    EXPECT_FALSE(gateExists("ff_KXRGate1"));
    EXPECT_FALSE(gateExists("fm_KXRGate1"));
    EXPECT_FALSE(gateExists("n_AndB2_1"));
    EXPECT_EQ(numRNets(), 0u);
    EXPECT_EQ(dbqNetName("q_KxrNetQZ1"), db0Net);
    EXPECT_EQ(dbqNetName("n_ANDB2F1"), db0Net);
    for (uint32_t net : {q, m, n}) {
        EXPECT_EQ(lrNetNumLoads(opt(net)), 4);
        EXPECT_EQ(dbLoads(net), net == m ? 5 : 4);
    }
    /* the buffer's driver is a block of its gate again */
    EXPECT_TRUE(lrtBlockExists(blockOf(dbqGateName("dn"))));
    EXPECT_EQ(lrfNetOutPort(opt(n)), lrfBlockOutPort(blockOf(dbqGateName("dn"))));
}

TEST_F(HighFanoutReduction, TheNetDumpAndTheSuggestionLookup)
{
    uint32_t a = dbNet("a"), z = dbNet("z");
    uint16_t g = logic("g", {{"A1", 1, a}, {"AZ", 2, z}});
    build();
    uint32_t zNet = opt(z);
    lrInsertNetEqu(zNet, lrNewEqu(lrfNetSym(zNet), lrNewLitOp(lrfNetSym(opt(a)), 0)));
    testWriteFile(utLogFileName, "");
    lrDumpNetEqus();
    std::string expected = "Net " + std::to_string(zNet) + " ::Block " + std::to_string(blockOf(g)) + "\nz = a\n";
    EXPECT_EQ(logText(), expected);

    uint16_t mterm = dboMtermTerm(term(g, "AZ"));
    EXPECT_EQ(lrqMtermSuggMportName(mterm, "AZ"), mport("LOGIC", "AZ", 2));
    EXPECT_EQ(lrqMtermSuggMportName(mterm, "FZ"), db0Mport);
}
