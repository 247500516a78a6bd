/*
** packer_driver_test.cpp -- pkMain and pkRestore: a cancel, a design
** without logic, a failure after placement, and the function of packed
** designs against the gates they came from.
*/
#include "pkfixture.h"

#include "lr/lrdrive.h"
#include "lr/lrmapslots.h"
#include "tm/tm.h"


/* Input pads a to d, HDDPADs e and r, the clock on a clock pad; AND gates
   x = a b, y = x c', w = d, p = a, m = p r b', u = q e'; the O gate o1 (A1 y,
   F1 w, B1 a, C1 b, D1 c, E1 d) feeding the flip-flop f1 (clock clk,
   output q); output pads on u and m. */
PkDesign pkRichDesign(void)
{
    PkDesign d;
    d.input("pa", "a").input("pb", "b").input("pc", "c").input("pd", "d");
    d.gate("pe", "HDDPAD").net("e", {{"pe", "Q1"}});
    d.gate("pr", "HDDPAD").net("r", {{"pr", "Q1"}});
    d.gate("pclk", "CKTPAD").net("clk", {{"pclk", "Q2"}});
    d.andGate("gx", "x", {{"A1", "a"}, {"A3", "b"}});
    d.andGate("gy", "y", {{"A1", "x"}, {"A2", "c"}});
    d.andGate("gw", "w", {{"A1", "d"}});
    d.andGate("gp", "p", {{"A1", "a"}});
    d.andGate("gm", "m", {{"A1", "p"}, {"A3", "r"}, {"A2", "b"}});
    d.andGate("gu", "u", {{"A1", "q"}, {"A4", "e"}});
    d.gate("o1", "LOGICO");
    d.net("o", {{"o1", "OZ"}});
    d.net("y", {{"o1", "A1"}}).net("w", {{"o1", "F1"}}).net("a", {{"o1", "B1"}});
    d.net("b", {{"o1", "C1"}}).net("c", {{"o1", "D1"}}).net("d", {{"o1", "E1"}});
    d.gate("f1", "LOGICQ");
    d.net("o", {{"f1", "QD"}}).net("clk", {{"f1", "QC"}}).net("q", {{"f1", "QZ"}});
    d.net("VCC", {{"f1", "VCC"}}).net("GND", {{"f1", "GND"}, {"f1", "QS"}, {"f1", "QR"}});
    d.output("pu", "u").output("pm", "m");
    return d;
}


TEST_F(PkTest, PackedCellsComputeWhatTheGatesDid)
{
    for (int design = 0; design < 2; design++) {
        SCOPED_TRACE(design);
        if (design == 0) loadFile("fn/fnx7m04_logic.chp");
        else load(pkRichDesign());
        utAbortFlag = 0;
        expectSameFunction();
        if (design == 1) {
            /* the flip-flop, its O gate and their two AND partners fill one
               cell; the multiplexer gate shares a cell with its partner */
            EXPECT_EQ(pkGateCell(gate("f1")), pkGateCell(gate("o1")));
            EXPECT_EQ(pkGateCell(gate("gy")), pkGateCell(gate("o1")));
            EXPECT_EQ(pkGateCell(gate("gw")), pkGateCell(gate("o1")));
            EXPECT_EQ(pkGateCell(gate("gm")), pkGateCell(gate("gp")));
            EXPECT_EQ(joins(term(gate("f1"), "QD")), cellName(pkGateCell(gate("f1"))) + ".QD");
            EXPECT_EQ(joins(term(gate("gm"), "A1")), cellName(pkGateCell(gate("gm"))) + ".NS");
            EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization"), pkCountUsedLogicCells());
            EXPECT_EQ(pkCountUsedLogicCells(), 3);
        }
        /* the relinked nets carry the joined ports; each used gate sits in its cell */
        for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) EXPECT_EQ(dboCellGate(g), pkGateCell(g));
        pkRestore();
        EXPECT_EQ(countJoins(), 0u);
        EXPECT_EQ(version(), 0);
        dbStop();
        ASSERT_EQ(dbStart(), 0);
    }
}

TEST_F(PkTest, ACancelBeforeTheFirstStepUnpacksAndFails)
{
    load(pkRichDesign());
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptIntVal(tool, "Utilization", 77);
    dbsToolVersion(tool, 9400);
    hkHookTable.checkAbort = [] { return true; };
    testWriteFile(utLogFileName, "");
    EXPECT_FALSE(pkMain());
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("Packer begin..."), std::string::npos) << log;
    EXPECT_NE(log.find("Error during packing."), std::string::npos) << log;
    EXPECT_EQ(log.find("Packer complete"), std::string::npos) << log;
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization"), 77);
    EXPECT_EQ(countJoins(), 0u);
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(pkGroups, nullptr);
}

TEST_F(PkTest, ADesignWithoutLogicGatesStillSucceeds)
{
    PkDesign d;
    d.input("pa", "a").output("po", "a");
    load(d);
    EXPECT_TRUE(pkMain());
    EXPECT_EQ(version(), 9400);
    EXPECT_EQ(pkCountUsedLogicCells(), 0);
    EXPECT_EQ(joins(term(gate("pa"), "Q")), "IO1.IZ");
    EXPECT_EQ(joins(term(gate("po"), "A1")), "IO2.I1");
    /* the relinked net holds both pads' ports */
    uint32_t a = dbqNetName("a");
    std::set<std::string> ports;
    for (uint32_t p = dbfNetPort(a); p != db0Port; p = dbnNetPort(p))
        ports.insert(cellName(dboCellPort(p)) + "." + text(dbgMportNameSym(dboMportPort(p))));
    EXPECT_EQ(ports, (std::set<std::string>{"IO1.IZ", "IO2.I1"}));
}

TEST_F(PkTest, AFailureAfterPlacementLeavesNoJoinAndKeepsFixedGates)
{
    /* seven unfixed bidirectional pads for six bonded cells, after the
       logic was placed; one pad fixed by the user */
    PkDesign d = pkRichDesign();
    d.input("pf", "f", "P6").output("pg", "f");
    load(d);
    ASSERT_EQ(dboCellGate(gate("pf")), cell("IO6"));
    ASSERT_EQ(dbgGateFixed(gate("pf")), 1);
    EXPECT_FALSE(pkMain());
    EXPECT_EQ(lastError(), "PK0002: Too many I/O pads used");
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_EQ(countJoins(), 0u);
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(dboCellGate(gate("pf")), cell("IO6"));
    EXPECT_EQ(dboCellGate(gate("gx")), db0Cell);
    /* a second run starts from fresh tables: the same groups, the same end */
    uint16_t groups = pkGroupCount;
    utAbortFlag = 0;
    EXPECT_FALSE(pkMain());
    EXPECT_EQ(lastError(), "PK0002: Too many I/O pads used");
    EXPECT_EQ(pkGroupCount, groups);
    EXPECT_EQ(countJoins(), 0u);
}

/* A design packed already (a placed chip file carries its joins) is not
   packed over them: the call fails with its message and the joins stay. */
TEST_F(PkTest, APackedDesignIsRefusedWithItsJoinsKept)
{
    load(pkRichDesign());
    ASSERT_TRUE(pkMain());
    size_t joined = countJoins();
    ASSERT_GT(joined, 0u);
    utAbortFlag = 0;
    bool ok = true;
    try {
        ok = pkMain();
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the packer ended the program: " << e.text;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(lastError().rfind("pkMain: the design is placed already: term ", 0), 0u) << lastError();
    EXPECT_EQ(utAbortFlag, 1);
    EXPECT_EQ(countJoins(), joined);
}

TEST_F(PkTest, TheOptimizerRunsThePackerThroughTheInstalledSlots)
{
    load(pkRichDesign());
    lrResetMapperSlots();
    tmInstallMapper();
    EXPECT_EQ(lrMapperSlots.pkMain, &pkMain);
    EXPECT_EQ(lrMapperSlots.pkRestore, &pkRestore);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Level", 0);
    testWriteFile(utLogFileName, "");
    EXPECT_TRUE(lrOptimize());
    std::string log = testReadFile(utLogFileName);
    EXPECT_NE(log.find("Torbel 1 packer"), std::string::npos) << log;
    EXPECT_NE(log.find("Packer complete"), std::string::npos) << log;
    EXPECT_EQ(version(), 9400);
    EXPECT_GT(countJoins(), 0u);
    lrRestore();
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(countJoins(), 0u);
    lrResetMapperSlots();
    EXPECT_EQ(pkVersion(), 9400);
    EXPECT_EQ(pkReadVersion(), 5950);
}
