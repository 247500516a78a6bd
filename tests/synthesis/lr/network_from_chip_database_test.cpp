/*
** network_from_chip_database_test.cpp -- the optimizer's network made from
** the chip database: a block per used gate and a net per chip-database net
** on our bare designs on FNX6A40, the marks a gate's block takes, the
** blocks of the packing with their positions and merged dual drives, and
** the placement grid.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "lr/lrbuild.h"
#include "lr/lrhtbl.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lrdesign.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

class NetworkFromChipDatabase : public LrDesignTest {
protected:
    /* A bare design of tests/data/lr loaded on its part. */
    void load(const char *file)
    {
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/" + file).c_str()), 5) << testLastMessage();
    }
    /* A chip-database block of the LOGIC cell with one block port per master port, each on its net. */
    static uint16_t dbLogicBlock(uint16_t cell, uint16_t usage, std::vector<std::pair<const char *, uint32_t>> ports)
    {
        uint16_t mcell = dboMcellCell(cell);
        uint16_t block = dbBuildBlock(mcell, usage);
        dbiCellBlock(cell, block);
        for (auto [name, net] : ports) {
            uint32_t bort = dbBuildBort(block, dbqMportMcellName(mcell, name));
            dbiNetBort(net, bort);
        }
        return block;
    }
    static std::vector<uint32_t> blocks(void) { return lrTestLive(lrClassBlock); }
    static std::vector<uint32_t> ports(uint32_t block)
    {
        std::vector<uint32_t> ps;
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) ps.push_back(p);
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) ps.push_back(p);
        return ps;
    }
};

} // namespace

TEST_F(NetworkFromChipDatabase, EachUsedGateGivesABlockAndEachNetAnOptimizerNet)
{
    /* every terminal on a net gives a port per master port it suggests (no port of FNX6A40 has a tie) */
    const char *files[] = {"inverter_chain.chp", "and_tree.chp", "mux.chp",        "xor_parity.chp",
                           "enabled_ff.chp",     "loop.chp",     "frozen_gate.chp"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        restart(6, 9);
        load(file);
        indexMports();
    lrInit();
        lrBuilBlocksFromGates(1);
        std::vector<uint16_t> gates;
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
            if (dbgGateUsed(g)) gates.push_back(g);
        std::vector<uint32_t> bs = blocks();
        ASSERT_EQ(bs.size(), gates.size());
        for (size_t i = 0; i < bs.size(); i++) {
            EXPECT_EQ(lrgBlockType(bs[i]), dbgMcellType(dboMcellMgate(dboMgateGate(gates[i]))));
            size_t expected = 0;
            for (uint32_t t = dbfGateTerm(gates[i]); t != db0Term; t = dbnGateTerm(t))
                for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); dbtNetExists(dboNetTerm(t)) && s != db0Sugg;
                     s = dbnMtermSugg(s))
                    expected++;
            std::vector<uint32_t> ps = ports(bs[i]);
            EXPECT_EQ(ps.size(), expected) << dbSymText(dbgGateNameSym(gates[i]));
            for (uint32_t p : ps) {
                EXPECT_EQ(dboGateTerm(lrgPortDbTerm(p)), gates[i]);
                uint32_t net = lroNetPort(p);
                ASSERT_TRUE(lrtNetExists(net));
                EXPECT_EQ(lrgNetDbNet(net), dboNetTerm(lrgPortDbTerm(p)));
            }
        }
        size_t numDbNets = 0;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
            numDbNets++;
            uint32_t net = lrqNetDbNet(n);
            ASSERT_TRUE(lrtNetExists(net)) << dbSymText(dbgNetNameSym(n));
            EXPECT_EQ(lrgNetDbNet(net), n);
            EXPECT_EQ(lroNetSym(lrfNetSym(net)), net);
        }
        EXPECT_EQ(lrTestLive(lrClassNet).size(), numDbNets);
        EXPECT_EQ(lrqNetDbNet(gnd()), lrGndNet);
        EXPECT_EQ(lrqNetDbNet(vcc()), lrVccNet);
    }
}

TEST_F(NetworkFromChipDatabase, FrozenIsTheMarkOrTheAttributeTrueOrOne)
{
    load("frozen_gate.chp");
    indexMports();
    lrInit();
    EXPECT_EQ(lrgBlockDontTouch(lrBuildBlockFromGate(dbGate("f1"))) & LR_DT_FROZEN, 0x80u);
    EXPECT_EQ(lrgBlockDontTouch(lrBuildBlockFromGate(dbGate("f2"))) & LR_DT_FROZEN, 0u);
    dbsGateFrozen(dbGate("f2"), 1);
    EXPECT_EQ(lrgBlockDontTouch(lrBuildBlockFromGate(dbGate("f2"))) & LR_DT_FROZEN, 0x80u);
}

TEST_F(NetworkFromChipDatabase, IgnorePackDropsTheDontTouchMarkButNotTheReallyDontTouchMark)
{
    struct Case {
        uint8_t ignorePack, dontTouch, reallyDontTouch;
        uint16_t bits; /* DontTouch 0x40 | 0x02 of the block */
    } cases[] = {
        {0, 1, 0, 0x40}, {1, 1, 0, 0x00}, {1, 1, 1, 0x02}, {0, 1, 1, 0x42}, {0, 0, 0, 0x00},
    };
    load("inverter_chain.chp");
    indexMports();
    lrInit();
    uint16_t gate = dbGate("i2");
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "IgnorePack " << int(k.ignorePack) << " DontTouch " << int(k.dontTouch)
                                        << " ReallyDontTouch " << int(k.reallyDontTouch));
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "IgnorePack", k.ignorePack);
        dbsGateDontTouch(gate, k.dontTouch);
        dbsGateReallyDontTouch(gate, k.reallyDontTouch);
        EXPECT_EQ(lrgBlockDontTouch(lrBuildBlockFromGate(gate)) & 0x42u, k.bits);
    }
}

/* A terminal on its master port's unconnected net, and a LOGIC port that is not routable, make no port. */
TEST_F(NetworkFromChipDatabase, GatePortsOnlyForConnectedRoutableMasterPorts)
{
    uint16_t g = gate("g", "LOGIC", {{"A1", 1}, {"A3", 1}, {"A5", 1}, {"AZ", 2}});
    uint32_t a = net("a"), y = net("y");
    on(a, g, "A1");
    on(a, g, "A5");
    on(y, g, "AZ");
    dbsMportRoutable(mport("LOGIC", "A5", 1), 0);
    indexMports();
    lrInit();
    lrBuilBlocksFromGates(1);
    std::vector<uint32_t> bs = blocks();
    ASSERT_EQ(bs.size(), 1u);
    std::vector<uint32_t> ps = ports(bs[0]);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(lrgPortType(ps[0]), 396u);
    EXPECT_EQ(lrfNetOutPort(lrqNetDbNet(y)), ps[0]);
    EXPECT_EQ(lrgPortType(ps[1]), 397u);
    EXPECT_EQ(lrfNetInPort(lrqNetDbNet(a)), ps[1]);
    EXPECT_EQ(lrgBlockUsage(bs[0]), LR_A);
}

TEST_F(NetworkFromChipDatabase, PlacedBlocksTakeTheirCellsPositionAndDualDrivesMerge)
{
    load("inverter_chain.chp");
    uint32_t n1 = dbNet("n1"), n2 = dbNet("n2"), a = dbNet("a");
    uint16_t l35 = dbCell("L35"), l36 = dbCell("L36");
    /* both on the A gate; the net's first driver (the last one put on it, L36's) keeps it */
    dbLogicBlock(l35, LR_A, {{"A1", a}, {"AZ", n1}});
    dbLogicBlock(l36, LR_A, {{"A2", n2}, {"AZ", n1}});
    indexMports();
    lrInit();
    lrBuildFromDbBlocks();
    std::vector<uint32_t> bs = blocks();
    ASSERT_EQ(bs.size(), 1u);
    uint32_t merged = bs[0];
    EXPECT_EQ(lrgBlockUsage(merged), LR_A | LR_F);
    EXPECT_EQ(lrgBlockDontTouch(merged) & LR_DT_MERGED, 0x04u);
    EXPECT_EQ(lrgBlockFlags(merged) & LR_BF_MERGED, 0x04u);
    /* L36: column 6, row 3 halved on this family */
    EXPECT_EQ(lrgBlockCol(merged), 6u);
    EXPECT_EQ(lrgBlockRow(merged), 1u);
    std::vector<uint32_t> types;
    for (uint32_t p : ports(merged)) {
        types.push_back(lrgPortType(p));
        EXPECT_EQ(lroBlockOutPort(p), merged);
    }
    /* the second block's ports (L35's A1 and AZ) moved to the F gate (F1, FZ) of the first */
    EXPECT_EQ(types, (std::vector<uint32_t>{417, 396, 411, 398}));
    uint32_t net = lrqNetDbNet(n1);
    EXPECT_EQ(lrgPortType(lrfNetOutPort(net)), 396u);
    EXPECT_EQ(lrgPortType(lrnNetOutPort(lrfNetOutPort(net))), 417u);
}

TEST_F(NetworkFromChipDatabase, ThreeLogicDriversOfOneNetEndTheProgram)
{
    load("inverter_chain.chp");
    uint32_t n1 = dbNet("n1");
    for (const char *c : {"L11", "L12", "L13"}) dbLogicBlock(dbCell(c), LR_A, {{"AZ", n1}});
    indexMports();
    lrInit();
    EXPECT_UT_EXIT(lrBuildFromDbBlocks(), "lr: packDualDrives: three drivers on net n1 detected");
}

TEST_F(NetworkFromChipDatabase, StartFindsTheStoreConstantNetsAndTheGridOfLogicCells)
{
    load("inverter_chain.chp");
    indexMports();
    lrInit();
    EXPECT_EQ(lrPT_.Started, 1u);
    ASSERT_TRUE(lrtNetExists(lrGndNet));
    EXPECT_EQ(lrgNetDbNet(lrGndNet), gnd());
    EXPECT_EQ(lrgNetDbNet(lrVccNet), vcc());
    /* eight columns; rows 1 to 8 halved give 0 to 4, the lower row of a pair first */
    EXPECT_EQ(lrGridLastCol, 8u);
    EXPECT_EQ(lrGridLastRow, 4u);
    ASSERT_EQ(lrGrid.size(), 5u * 9u);
    auto at = [](uint16_t col, uint16_t row) { return lrGrid[row * (lrGridLastCol + 1u) + col]; };
    EXPECT_EQ(at(0, 0), LR_GRID_NONE);
    EXPECT_EQ(at(3, 0), dbCell("L13"));
    EXPECT_EQ(at(5, 1), dbCell("L25"));
    EXPECT_EQ(at(8, 4), dbCell("L88"));
    lrClose();
    EXPECT_EQ(lrPT_.Started, 0u);
}

TEST_F(NetworkFromChipDatabase, HalfPerimeterOfTheBlocksOfANet)
{
    gate("g", "LOGIC", {{"A1", 1}, {"AZ", 2}});
    indexMports();
    lrInit();
    uint32_t net = lrNewNet(db0Net, lr0Net, 1);
    EXPECT_EQ(lrNetHalfPerimeter(net), 0u);
    struct Spot {
        uint16_t col, row;
        bool driver;
    } spots[] = {{2, 3, true}, {5, 1, false}, {4, 4, false}};
    for (const Spot &s : spots) {
        uint32_t block = lrNewBlock(DB_MCELL_LOGIC, LR_A);
        lrsBlockCol(block, s.col);
        lrsBlockRow(block, s.row);
        uint32_t port = lrNewPort(block, s.driver ? 396 : 397, db0Term);
        if (s.driver) lrInsertNetOutPort(net, port);
        else lrInsertNetInPort(net, port);
    }
    EXPECT_EQ(lrNetHalfPerimeter(net), (5u - 2u) + (4u - 1u));
}

TEST_F(NetworkFromChipDatabase, BlockListingNamesTheMasterCellThenEachPortsNetAndMasterPort)
{
    load("inverter_chain.chp");
    if (!utStarted) utStart();
    std::string log = testFolder() + "/lrblock.log";
    utSetLogFileName(log.c_str());
    indexMports();
    lrInit();
    lrBuilBlocksFromGates(1);
    std::remove(log.c_str());
    lrWriteBlock(lrBuildBlockFromGate(dbGate("i1")));
    uint32_t bare = lrNewBlock(DB_MCELL_BIDIR, 0);
    lrNewPort(bare, 455, db0Term);
    lrWriteBlock(bare);
    EXPECT_EQ(testReadFile(log), "Debug: Block LOGIC\r\nDebug:    output n1 on AZ\r\nDebug:    input a on A2\r\n"
                                 "Debug: Block BIDIR\r\nDebug:    output <unnamed net> on IZ\r\n");
}

/* L35 sits in column 5 of row 3: its OZ wire's bundle starts at vertical channel 5 in horizontal channel 3. */
TEST_F(NetworkFromChipDatabase, RowOfACellIsHalvedOnFamiliesOneToSix)
{
    load("inverter_chain.chp");
    struct Case {
        uint32_t family;
        uint16_t row;
    } cases[] = {{1, 1}, {3, 1}, {6, 1}, {7, 3}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.family);
        family(k.family);
        uint16_t col = 0, row = 0;
        ASSERT_TRUE(lrqDbCellColRow(dbCell("L35"), &col, &row));
        EXPECT_EQ(col, 5u);
        EXPECT_EQ(row, k.row);
    }
    /* A pad takes its place from its port wires as a logic cell does: the
       second pad between two vertical channels from the channel right of it. */
    uint16_t col = 7, row = 7;
    ASSERT_TRUE(lrqDbCellColRow(dbCell("IO4"), &col, &row));
    EXPECT_EQ(col, 3u);
    EXPECT_EQ(row, 0u);
    ASSERT_TRUE(lrqDbCellColRow(dbCell("IO9"), &col, &row));
    EXPECT_EQ(col, 0u);
    EXPECT_EQ(row, 9u);
}

/* Gates in a cell holding a fixed gate share one fixed optimizer cell; blocks of the packing get one each. */
TEST_F(NetworkFromChipDatabase, FixedCellsOfGatesAreSharedAndOfBlocksAreOwn)
{
    load("inverter_chain.chp");
    uint16_t l35 = dbCell("L35");
    for (const char *name : {"i1", "i2"}) {
        dbiCellGate(l35, dbGate(name));
        dbsGateFixed(dbGate(name), 1);
    }
    indexMports();
    lrInit();
    uint32_t b1 = lrBuildBlockFromGate(dbGate("i1")), b2 = lrBuildBlockFromGate(dbGate("i2"));
    uint32_t b3 = lrBuildBlockFromGate(dbGate("i3"));
    ASSERT_TRUE(lrtCellExists(lroCellBlock(b1)));
    EXPECT_EQ(lroCellBlock(b2), lroCellBlock(b1));
    EXPECT_EQ(lrgCellDbCell(lroCellBlock(b1)), l35);
    EXPECT_EQ(lrgCellFixed(lroCellBlock(b1)), 1u);
    EXPECT_EQ(lrgBlockFlags(b1) & LR_BF_FIXED, 0x02u);
    EXPECT_EQ(lrgCellUsage(lroCellBlock(b1)), LR_A);
    EXPECT_FALSE(lrtCellExists(lroCellBlock(b3)));
    lrClose();

    dbLogicBlock(l35, LR_A, {{"A2", dbNet("a")}, {"AZ", dbNet("n1")}});
    dbLogicBlock(l35, LR_F, {{"F2", dbNet("n1")}, {"FZ", dbNet("n2")}});
    lrInit();
    lrBuildFromDbBlocks();
    std::vector<uint32_t> bs = blocks();
    ASSERT_EQ(bs.size(), 2u);
    EXPECT_NE(lroCellBlock(bs[0]), lroCellBlock(bs[1]));
    for (uint32_t b : bs) {
        EXPECT_EQ(lrgCellDbCell(lroCellBlock(b)), l35);
        EXPECT_EQ(lrgCellUsage(lroCellBlock(b)), lrgBlockUsage(b));
    }
}
