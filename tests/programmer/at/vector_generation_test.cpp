/*
** vector_generation_test.cpp -- the stuck-at run on small designs of
** FNX6A30: the vectors and scans it writes, the coverage options and line,
** compaction, the check of claims, loops and oscillation, the designs
** without gates or fault sites, and a cancel.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at/atcheck.h"
#include "at/atgen.h"
#include "at/atjtag.h"
#include "at/atvector.h"
#include "atfixture.h"

namespace {

class AtGenerate : public AtFixture {
protected:
    uint32_t a = 0, b = 0, c = 0, y = 0, z = 0;

    /*
    ** Loop-free: pads IO1 (a), IO2 (b) and IO4 (c) in, L1_1 = a and b out on
    ** IO3, L1_3 = c out on IO5.  Five fault sites: A1 and A3 of L1_1, A1 of
    ** L1_3, and I2 of each output pad.
    */
    void loopFreeDesign(void)
    {
        loadPart("FNX6A30");
        a = net("a");
        b = net("b");
        c = net("c");
        y = net("y");
        z = net("z");
        inputPad("IO1", a);
        inputPad("IO2", b);
        inputPad("IO4", c);
        logicGate("L1_1", {{DB_MPORT_LOGIC_A1, a}, {DB_MPORT_LOGIC_A3, b}}, y);
        logicGate("L1_3", {{DB_MPORT_LOGIC_A1, c}}, z);
        outputPad("IO3", y);
        outputPad("IO5", z);
        // The run needs a Gate record: without one it ends after its opening message and reports
        // no coverage.
        oneGate();
    }

    // Counts the vectors written to the chip database, not those in the generator's own tables,
    // which are already released when a run has ended.
    static unsigned chipVectors(void)
    {
        unsigned n = 0;
        for (uint16_t v = dbMainBlock.VectFirst; v != db0Vect; v = dbnVect_(v)) n++;
        return n;
    }

    /* The written scan of the vector at the cell's port of the type. */
    static uint32_t scanAt(uint16_t vect, const char *cellName, uint32_t type)
    {
        return dbqScanVectPort(vect, port(cell(cellName), type));
    }

    // Only messages whose text begins with start count: rfind from position 0 can match nowhere
    // but at the front. Tests clear the messages just before the run so that those from building
    // the design are left out.
    static unsigned messagesOfType(utMessageType type, const std::string &start)
    {
        unsigned n = 0;
        for (const TestMessage &m : testMessages())
            if (m.type == type && m.text.rfind(start, 0) == 0) n++;
        return n;
    }
};

} // namespace

TEST_F(AtGenerate, LoopFreeDesignGetsFullCoverageInCompactedVectors)
{
    loopFreeDesign();
    testClearMessages();
    ASSERT_EQ(atGenerateVectors(), 0);
    EXPECT_EQ(atvgOption("SA0"), 5);
    EXPECT_EQ(atvgOption("SA1"), 5);
    EXPECT_EQ(atvgOption("TotalPossible"), 10);
    std::string log = logText();
    EXPECT_NE(log.find("Status: Test vector generation begin..."), std::string::npos);
    EXPECT_NE(log.find("Debug: ATVG coverage = 100%"), std::string::npos);
    EXPECT_NE(log.find("Status: Test vector generation complete"), std::string::npos);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_ATVG)), AT_VERSION);
    EXPECT_EQ(messagesOfType(utMessageError, "AT"), 0u);

    /* a, b one and one, zero and one, one and zero never merge; c's two vectors merge into them */
    ASSERT_EQ(chipVectors(), 3u);
    uint16_t first = dbMainBlock.VectFirst;
    // A written vector has a scan for every scan bit, not just for the bits it uses; an unused
    // input, such as IO4 in one of the vectors below, holds X.
    EXPECT_EQ(dbgVectsScan_(first), dbgNumScanBits());
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO1", DB_MPORT_BIDIR_IP)), AT_DB_IN_ONE);
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO2", DB_MPORT_BIDIR_IP)), AT_DB_IN_ONE);
    EXPECT_EQ(dbgScanOutput(scanAt(first, "IO3", DB_MPORT_BIDIR_IP)), AT_DB_OUT_H);
    EXPECT_EQ(dboPortScan(scanAt(first, "IO3", DB_MPORT_BIDIR_IP)), port(cell("IO3"), DB_MPORT_BIDIR_IP));
    /* the input of IO2 is copied to the register bit of its chain neighbour IO1 */
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO1", DB_MPORT_BIDIR_IQ)), AT_DB_IN_ONE);
    // The input c needs a one and a zero, which fit into two of the three vectors; the third
    // leaves IO4 at X.
    unsigned withC = 0;
    for (uint16_t v = first; v != db0Vect; v = dbnVect_(v))
        if (dbgScanInput(scanAt(v, "IO4", DB_MPORT_BIDIR_IP)) != AT_DB_X) withC++;
    EXPECT_EQ(withC, 2u);
}

TEST_F(AtGenerate, DebugBitsKeepVectorsApartAndCheckEveryClaim)
{
    // The same design gives 5 vectors without compaction, three for a and b plus two for c, and 3
    // with it. With writing off the chip database gets none, yet the coverage still comes to 10.
    struct Case {
        int32_t debug;
        unsigned vectors;
    } cases[] = {{AT_DEBUG_NO_COMPACTION, 5}, {AT_DEBUG_CHECK_CLAIMS, 3}, {AT_DEBUG_NO_WRITE, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.debug);
        // Restart the chip database so that no round sees the part or the vectors of the one
        // before.
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        loopFreeDesign();
        setDebug(k.debug);
        testClearMessages();
        ASSERT_EQ(atGenerateVectors(), 0);
        EXPECT_EQ(chipVectors(), k.vectors);
        EXPECT_EQ(atvgOption("SA0") + atvgOption("SA1"), 10);
        EXPECT_EQ(messagesOfType(utMessageError, "AT0004"), 0u);
        EXPECT_EQ(messagesOfType(utMessageError, "AT0005"), 0u);
    }
}

TEST_F(AtGenerate, DesignsWithoutGatesOrFaultSites)
{
    loadPart("FNX6A30");
    // 7 is a marker that neither run would work out for this empty design: it must survive the
    // first run, which stops early, and be set to 0 by the second, which has a Gate record but no
    // fault sites.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_ATVG), "SA1", 7);
    ASSERT_EQ(atGenerateVectors(), 0);
    std::string log = logText();
    EXPECT_NE(log.find("Test vector generation begin..."), std::string::npos);
    EXPECT_EQ(log.find("ATVG coverage"), std::string::npos) << "no Gate record: nothing more";
    EXPECT_EQ(log.find("complete"), std::string::npos);
    EXPECT_EQ(atvgOption("SA1"), 7);

    oneGate();
    ASSERT_EQ(atGenerateVectors(), 0);
    // With no possible fault there is no percentage to work out, so the line has a word in its
    // place.
    EXPECT_NE(logText().find("Debug: ATVG coverage = zippo"), std::string::npos);
    EXPECT_EQ(atvgOption("SA1"), 0);
    EXPECT_EQ(atvgOption("SA0"), 0);
    EXPECT_EQ(atvgOption("TotalPossible"), 0);
    EXPECT_EQ(chipVectors(), 0u);
    EXPECT_FALSE(atTablesSet) << "the run released its tables";
}

TEST_F(AtGenerate, BlockedFaultSiteCountsButIsNeverTried)
{
    loadPart("FNX6A30");
    // Each gate's only input is the other's output. The two A2 inputs count as fault sites, so the
    // total is 2 x 2 = 4, but no pad can set them and the coverage stays at 0%.
    uint32_t n1 = net("ring1"), n2 = net("ring2");
    logicGate("L1_1", {{DB_MPORT_LOGIC_A2, n2}}, n1);
    logicGate("L1_2", {{DB_MPORT_LOGIC_A2, n1}}, n2);
    oneGate();
    ASSERT_EQ(atGenerateVectors(), 0);
    EXPECT_EQ(atvgOption("TotalPossible"), 4);
    EXPECT_EQ(atvgOption("SA0"), 0);
    EXPECT_EQ(atvgOption("SA1"), 0);
    EXPECT_NE(logText().find("Debug: ATVG coverage = 0%"), std::string::npos);
}

TEST_F(AtGenerate, OscillatingVectorsAreRemovedWithOneWarning)
{
    loadPart("FNX6A30");
    uint32_t r1 = net("osc1"), r2 = net("osc2"), r3 = net("osc3");
    logicGate("L1_1", {{DB_MPORT_LOGIC_A2, r3}}, r1);
    logicGate("L1_2", {{DB_MPORT_LOGIC_A2, r1}}, r2);
    logicGate("L1_3", {{DB_MPORT_LOGIC_A2, r2}}, r3);
    // A separate path from IO1 to IO3, apart from the ring, gives the run faults to make vectors
    // for; the ring then oscillates in each of them.
    uint32_t in = net("in"), out = net("out");
    inputPad("IO1", in);
    logicGate("L2_1", {{DB_MPORT_LOGIC_A1, in}}, out);
    outputPad("IO3", out);
    oneGate();
    testClearMessages();
    ASSERT_EQ(atGenerateVectors(), 0);
    EXPECT_EQ(messagesOfType(utMessageWarning, "AT0001: Net \"osc"), 1u);
    std::string log = logText();
    size_t warning = log.find("; Warning: AT0001: Net \"osc");
    ASSERT_NE(warning, std::string::npos);
    EXPECT_NE(log.find("oscillates in vector 0.  Vector removed."), std::string::npos);
    EXPECT_NE(log.find("Debug: AT0001: Net \"osc", warning), std::string::npos) << "later ones are debug lines";
    EXPECT_EQ(chipVectors(), 0u) << "every vector oscillated";
    EXPECT_GT(atvgOption("SA0"), 0);
}

TEST_F(AtGenerate, CancelStopsTheRunWithoutWritingVectors)
{
    loopFreeDesign();
    // The hook asks for a cancel as soon as it is called. A cancel is no error: the run returns 0,
    // but it leaves no vectors, no completion message and no tool version.
    hkHookTable.checkAbort = [] { return true; };
    ASSERT_EQ(atGenerateVectors(), 0);
    EXPECT_TRUE(utAbortFlag);
    EXPECT_EQ(chipVectors(), 0u);
    EXPECT_EQ(logText().find("Test vector generation complete"), std::string::npos);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_ATVG)), 0);
    EXPECT_FALSE(atTablesSet);
}

TEST_F(AtGenerate, ClearingRemovesTheWrittenVectors)
{
    loopFreeDesign();
    ASSERT_EQ(atGenerateVectors(), 0);
    ASSERT_EQ(chipVectors(), 3u);
    // Clearing also puts the tool version back to 0, the same value that a cancelled run leaves.
    atClearVectors();
    EXPECT_EQ(chipVectors(), 0u);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_ATVG)), 0);
}

/* Family 7 captures on a clock pulse: a flip-flop clocked from a pad, observed and loaded. */
TEST_F(AtGenerate, FamilySevenPulsesTheClockOfObservedFlipFlops)
{
    loadPart("FNX7B08");
    uint32_t in = net("in"), clk = net("clk"), q = net("q");
    inputPad("IO1", in);
    inputPad("IO2", clk);
    // The logic cell's plain output goes unused; the output pad sees the input only through the
    // flip-flop, so a vector must pulse IO2 to bring a value to q.
    logicGate("L1_1", {{DB_MPORT_LOGIC_A1, in}}, db0Net);
    join(cell("L1_1"), DB_MPORT_LOGIC_QC, clk);
    join(cell("L1_1"), DB_MPORT_LOGIC_QZ, q);
    outputPad("IO3", q);
    oneGate();
    ASSERT_EQ(atGenerateVectors(), 0);
    // Two fault sites, A1 of L1_1 and I2 of the output pad IO3, make 4 faults; the clock pin is
    // not counted. One vector with the input at one and another with it at zero cover all four.
    EXPECT_EQ(atvgOption("TotalPossible"), 4);
    EXPECT_NE(logText().find("Debug: ATVG coverage = 100%"), std::string::npos);
    ASSERT_EQ(chipVectors(), 2u);
    EXPECT_EQ(dbgNumScanBits(), 13u) << "no register bits of I/O cells on family 7";
    uint16_t first = dbMainBlock.VectFirst, second = dbnVect_(first);
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO2", DB_MPORT_BIDIR_IP)), AT_DB_C);
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO1", DB_MPORT_BIDIR_IP)), AT_DB_IN_ONE);
    EXPECT_EQ(dbgScanOutput(scanAt(first, "L1_1", DB_MPORT_LOGIC_QZ)), AT_DB_OUT_H);
    EXPECT_EQ(dbgScanInput(scanAt(second, "IO1", DB_MPORT_BIDIR_IP)), AT_DB_IN_ZERO);
    EXPECT_EQ(dbgScanOutput(scanAt(second, "L1_1", DB_MPORT_LOGIC_QZ)), AT_DB_OUT_L);
    EXPECT_EQ(dbMainBlock.JbitFirst, db0Jbit);
}

/* Part types 5 to 7 on more than 84 pins observe nothing through pads unless Debug bit 4 lifts it. */
TEST_F(AtGenerate, LargePackagesKeepPadsFromObserving)
{
    // The limit is tried from both sides. The package starts with 7 pins, so 78 more make 85 and
    // the pads stop observing, while 77 more make 84 and all 4 faults are found. Type 3 is not
    // held back even at 85 pins.
    struct Case {
        uint32_t partType;
        uint16_t extraPins;
        int32_t debug;
        int32_t detected;
    } cases[] = {{5, 78, 0, 0}, {5, 78, AT_DEBUG_LARGE_PACKAGE, 4}, {5, 77, 0, 4}, {3, 78, 0, 4}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.partType) + "/" + std::to_string(k.extraPins) + "/" + std::to_string(k.debug));
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        loadPart("FNX7B08");
        uint16_t pack = dbMainBlock.PackFirst;
        dbsDesignPack(dbDesign, pack);
        // New pins are chained after the last one, so find the end of the package's list first and
        // then carry last along.
        uint16_t last = dbfPackPin(pack);
        while (dbnPackPin(last) != db0Pin) last = dbnPackPin(last);
        char name[16];
        for (uint16_t i = 0; i < k.extraPins; i++) {
            utSnprintf(name, sizeof name, "X%u", (unsigned)i);
            last = dbBuildPin(name, last);
            dbsPinoPack(last, pack);
        }
        // Only the type changes; cells and pads stay those of FNX7B08, so the rounds differ in
        // nothing but type, pin count and option.
        dbsPartType(dbPart, k.partType);
        uint32_t in = net("in"), out = net("out");
        inputPad("IO1", in);
        logicGate("L1_1", {{DB_MPORT_LOGIC_A1, in}}, out);
        outputPad("IO3", out);
        oneGate();
        setDebug(k.debug);
        ASSERT_EQ(atGenerateVectors(), 0);
        EXPECT_EQ(atvgOption("TotalPossible"), 4);
        EXPECT_EQ(atvgOption("SA0") + atvgOption("SA1"), k.detected);
    }
}

/* An error inside the run unwinds to its own frame: result 1, tables released. */
TEST_F(AtGenerate, ErrorUnwindsToTheRunsFrame)
{
    loopFreeDesign();
    // The lambda needs no return statement: utError does not come back but jumps to the innermost
    // frame.
    hkHookTable.checkAbort = [] () -> bool { utError("host gone"); };
    // The depth must be the same after the run; a frame left behind would send the next error into
    // a function that has already returned.
    uint16_t depth = utSetjmpDepth;
    EXPECT_EQ(atGenerateVectors(), 1);
    EXPECT_EQ(utSetjmpDepth, depth);
    EXPECT_FALSE(atTablesSet);
    EXPECT_EQ(chipVectors(), 0u);
}

/* On the families with a chain a flip-flop captures while its clock is zero. */
TEST_F(AtGenerate, FamilySixObservesFlipFlopsWithTheClockLow)
{
    loadPart("FNX6A30");
    uint32_t in = net("in"), clk = net("clk"), q = net("q");
    inputPad("IO1", in);
    inputPad("IO11", clk);  /* pad 12: its chain neighbour IO10 lies across the programming pad */
    logicGate("L1_1", {{DB_MPORT_LOGIC_A1, in}}, db0Net);
    join(cell("L1_1"), DB_MPORT_LOGIC_QC, clk);
    join(cell("L1_1"), DB_MPORT_LOGIC_QZ, q);
    oneGate();
    ASSERT_EQ(atGenerateVectors(), 0);
    // With no output pad, A1 of L1_1 is the only fault site, hence 2 faults; both are observed at
    // the flip-flop output QZ.
    EXPECT_EQ(atvgOption("TotalPossible"), 2);
    EXPECT_EQ(atvgOption("SA0") + atvgOption("SA1"), 2);
    ASSERT_EQ(chipVectors(), 2u);
    uint16_t first = dbMainBlock.VectFirst;
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO11", DB_MPORT_BIDIR_IP)), AT_DB_IN_ZERO);
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO1", DB_MPORT_BIDIR_IP)), AT_DB_IN_ONE);
    EXPECT_EQ(dbgScanOutput(scanAt(first, "L1_1", DB_MPORT_LOGIC_QZ)), AT_DB_OUT_H);
    /* the clock pad's zero also goes to its neighbour's register bit */
    EXPECT_EQ(dbgScanInput(scanAt(first, "IO10", DB_MPORT_BIDIR_IQ)), AT_DB_IN_ZERO);
}
