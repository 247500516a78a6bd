/*
** reoptimizer_driver_test.cpp -- runs of the logic re-optimizer on mapped
** FNX7M04 designs: the passes by "Level", "Vendor" and "Goal", the
** write-back keeping every function, the utilisation check, the pad-input
** absorption, the cell assignment, the checks and the net names.
*/
#include "buildpaths.h"
#include "l1fixture.h"
#include "ls/lsload.h"

namespace {

// These tests build small designs straight into the database, set options such as "Level" and
// "Goal", and run l1Reoptimize, then read back the blocks, the options, the log and the messages.
// Two of the assignment tests stop halfway: they call l1BuildNetlist and then l1AssignCells, and
// look at the netlist in l1PT_ before anything is written back. The naming and check tests call
// single functions on a netlist just built. Tests that loop over cases restart the database with
// dbStop and SetUp, so blocks, options and the abort flag of one case don't reach the next. The
// last test uses no fixture and starts and stops the database itself.
class L1Driver : public L1Fixture {
protected:
    // Filled by smallDesign and handed to tables(), so the functions before and after a run are
    // taken over the same nets in the same order.
    std::vector<std::string> inputs, outputs;
    /* Inputs a, b, c on pads, an AND block, a four-input multiplexer and a
       flip-flop on a single literal, their outputs on output pads. */
    void smallDesign()
    {
        uint32_t a = net("a"), b = net("b"), c = net("c"), clk = net("clk");
        uint32_t z1 = net("z1"), z2 = net("z2"), q = net("q");
        block("INPUT", 128, {{"IZ", a}});
        block("INPUT", 128, {{"IZ", b}});
        block("BIDIR", 128, {{"IZ", c}});
        block("CLOCK", 128, {{"IZ", clk}});
        block("LOGIC", 1, {{"A1", a}, {"A2", b}, {"AZ", z1}});
        // Usage numbers are sums of bits for the parts of a logic cell: 99 is 64 + 32 + 2 + 1, and
        // the flip-flop block below has 107, which is 99 + 8.
        block("LOGIC", 99, {{"A1", a}, {"F1", b}, {"B1", c}, {"C2", a}, {"D1", b}, {"E1", c}, {"OZ", z2}});
        block("LOGIC", 107, {{"E1", c}, {"QC", clk}, {"QZ", q}});
        block("BIDIR", 128, {{"I1", z1}});
        block("BIDIR", 128, {{"I1", z2}});
        block("BIDIR", 128, {{"I1", q}});
        inputs = {"a", "b", "c"};
        outputs = {"z1", "z2", "q"};
    }
    // Static, because l1SpeedPassFn takes a plain function; the count therefore lives in a static
    // member, which each case has to set back to 0.
    static void speedPass() { speedCalls++; }
    static int speedCalls;
};
int L1Driver::speedCalls = 0;

TEST_F(L1Driver, EveryLevelRewritesTheBlocksAndKeepsTheirFunctions)
{
    // The fixture has already started a database when the body begins, so it is stopped and set up
    // again for each level; level 2 then starts from the design as drawn and not from what level 1
    // wrote.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        dbStop();
        SetUp();
        smallDesign();
        setLevel(level);
        setString(2, "Goal", "Area");
        // The tables and the block count must be taken before the run, as l1Reoptimize replaces
        // the blocks they are read from.
        auto before = tables(inputs, outputs);
        size_t blocks = dbMainBlock.BlockUsed;
        l1Reoptimize();
        EXPECT_EQ(utAbortFlag, 0u);
        EXPECT_EQ(tables(inputs, outputs), before);
        // A block written back without a cell would still compute the right function, so the
        // placement is checked apart from the tables.
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            EXPECT_TRUE(dbtCellExists(dboCellBlock(b)));
        std::string log = takeLog();
        // Comparing two truth values checks both directions: the begin and complete lines must
        // appear at level 2 and must be absent at level 1.
        EXPECT_EQ(log.find("Logic Re-optimizer begin...") != std::string::npos, level >= 2);
        EXPECT_EQ(log.find("Logic Re-optimizer complete") != std::string::npos, level >= 2);
        // At level 1 no pass may remove or add a block, so the count stays; at level 2 it may
        // change and is left open.
        if (level == 1) {
            EXPECT_EQ(dbMainBlock.BlockUsed, blocks);
        }
        EXPECT_GE(dbqOptIntVal(2, "Utilization"), 1);
        EXPECT_FALSE(l1PT_.Started);
    }
}

TEST_F(L1Driver, TheSpeedPassRunsOnlyForTheVendorAndGoal)
{
    // The vendor and the goal must both match, in upper or lower case: "halvorn" with "speed"
    // gives one call, while a match of just one of them gives none.
    struct Case {
        const char *vendor, *goal;
        int calls;
    } cases[] = {{"Halvorn", "Speed", 1}, {"halvorn", "speed", 1}, {"Other", "Speed", 0}, {"Halvorn", "Area", 0}};
    for (const Case &c : cases) {
        dbStop();
        SetUp();
        uint32_t n0 = net("n0");
        // A2 inverts, so VCC on it makes n0 a constant 0. The pad can absorb this block at level
        // 2, which makes its disappearance the sign that the other passes ran even where the speed
        // pass did not.
        block("LOGIC", 1, {{"A2", vcc()}, {"AZ", n0}});
        block("BIDIR", 128, {{"I2", n0}});
        setLevel(2);
        setString(15, "Vendor", c.vendor);
        setString(2, "Goal", c.goal);
        speedCalls = 0;
        l1SpeedPassFn = speedPass;
        l1Reoptimize();
        EXPECT_EQ(speedCalls, c.calls) << c.vendor << " " << c.goal;
        EXPECT_TRUE(blocksOfType(1).empty()) << "the other passes still run";
    }
}

TEST_F(L1Driver, BelowLevel2NoPassRunsAndDebugDumpsTheSelects)
{
    uint32_t n0 = net("n0"), a = net("a"), z = net("z");
    // The same constant block that level 2 absorbs into the pad; here it has to survive, next to
    // the block for z.
    block("LOGIC", 1, {{"A2", vcc()}, {"AZ", n0}});
    block("BIDIR", 128, {{"I2", n0}});
    block("INPUT", 128, {{"IZ", a}});
    block("LOGIC", 1, {{"A1", a}, {"AZ", z}});
    setLevel(1);
    dbSetOptIntVal(dbqToolOfType(2), "Debug", 1);
    l1Reoptimize();
    EXPECT_EQ(utAbortFlag, 0u);
    EXPECT_EQ(blocksOfType(1).size(), 2u); /* the constant block is not absorbed */
    // With "Debug" set the dump gives the equation of a net on one line and its selects in braces
    // on the next; z is a plain copy of a, so its one select holds a alone.
    std::string log = takeLog();
    EXPECT_NE(log.find("z = a\n{a}\n"), std::string::npos) << log;
}

TEST_F(L1Driver, UtilisationCheckAtTheCellCount)
{
    // The two counts stand on either side of the limit: 16 cells are available, so 16 blocks pass
    // with a utilization of 16 and the 17th makes the call fail.
    for (int count : {16, 17}) {
        dbStop();
        SetUp();
        for (int i = 0; i < count; i++) {
            std::string o = "o" + std::to_string(i);
            // Blocks of this usage can't share a cell, so the number of blocks is also the number
            // of cells required.
            block("LOGIC", 99, {{"A1", vcc()}, {"B1", vcc()}, {"OZ", net(o.c_str())}});
        }
        setLevel(1);
        l1Reoptimize();
        if (count == 16) {
            EXPECT_EQ(utAbortFlag, 0u);
            EXPECT_EQ(dbqOptIntVal(2, "Utilization"), 16);
        } else {
            // The check comes before the write-back: the abort flag is set and the netlist is
            // closed, yet the 17 blocks are still in the database.
            EXPECT_EQ(utAbortFlag, 1u);
            EXPECT_EQ(testLastMessage(), "TM0005: Reqd. number of logic cells: 17 Available: 16");
            EXPECT_EQ(dbMainBlock.BlockUsed, 17u) << "the design keeps its blocks";
            EXPECT_NE(takeLog().find("Error during logic reoptimization."), std::string::npos);
            EXPECT_FALSE(l1PT_.Started);
        }
    }
}

TEST_F(L1Driver, PadInputAbsorption)
{
    uint32_t n0 = net("n0"), n1 = net("n1"), n2 = net("n2"), a = net("a"), b = net("b"), n3 = net("n3");
    block("LOGIC", 1, {{"A2", vcc()}, {"AZ", n0}}); /* constant 0 driving only I2 */
    uint16_t pad0 = block("BIDIR", 128, {{"I2", n0}});
    block("LOGIC", 1, {{"AZ", n1}}); /* constant 1 */
    block("BIDIR", 128, {{"I2", n1}});
    block("LOGIC", 1, {{"A2", vcc()}, {"AZ", n2}}); /* I2 on one pad, I1 on another */
    block("BIDIR", 128, {{"I2", n2}});
    block("BIDIR", 128, {{"I1", n2}});
    /* a and not b on I1, its inputs from logic: I1 takes a, I2 takes b */
    block("LOGIC", 1, {{"A1", vcc()}, {"AZ", a}});
    block("LOGIC", 1, {{"A3", vcc()}, {"AZ", b}});
    block("LOGIC", 1, {{"A1", a}, {"A2", b}, {"AZ", n3}});
    uint16_t pad3 = block("BIDIR", 128, {{"I1", n3}});
    setLevel(2);
    setString(2, "Goal", "Area");
    // Read before the run, since the block number of pad0 need not mean the same block after the
    // write-back.
    uint16_t padMc = dboMcellBlock(pad0);
    (void)pad3;
    l1Reoptimize();
    ASSERT_EQ(utAbortFlag, 0u);
    /* the blocks left: constant 1, the two-pad driver, the drivers of a and b */
    size_t logic = blocksOfType(1).size();
    // Six logic blocks went in. The drivers of n0 and n3 are absorbed, which leaves four; n2 stays
    // because it feeds two pads.
    EXPECT_EQ(logic, 4u);
    int absorbed = 0, withA = 0;
    // The pads are told apart by the nets on I1 and I2, not by block number. VCC with GND marks
    // the absorbed constant 0 and a with b the absorbed AND, and each must occur exactly once.
    for (uint16_t p : blocksOfType(2)) {
        ASSERT_EQ(dboMcellBlock(p), padMc);
        if (bortNet(p, "I1") == vcc() && bortNet(p, "I2") == gnd()) absorbed++;
        if (bortNet(p, "I1") == dbqNetName("a") && bortNet(p, "I2") == dbqNetName("b")) withA++;
    }
    EXPECT_EQ(absorbed, 1);
    EXPECT_EQ(withA, 1);
}

/* The pad drives I2 + /I1: a constant 0 that feeds only a pad's I1 (its
   I2 open) drives the pad's output to 1, and the absorbed pad must still
   drive 1 (I1 and I2 on GND); on I2 (I1 open) it drives 0 (I1 on VCC,
   I2 on GND). */
TEST_F(L1Driver, AbsorbedConstantZeroKeepsThePadsValue)
{
    struct Case {
        const char *input;
        bool i1OnVcc;
    } cases[] = {{"I1", false}, {"I2", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        dbStop();
        SetUp();
        uint32_t n0 = net("n0");
        block("LOGIC", 1, {{"A2", vcc()}, {"AZ", n0}});
        // Only one of the two inputs is connected, so the value the pad drives depends on how the
        // open one counts; absorption has to write both inputs explicitly to keep it.
        uint16_t pad = block("BIDIR", 128, {{c.input, n0}});
        setLevel(2);
        setString(2, "Goal", "Area");
        uint16_t padMc = dboMcellBlock(pad);
        l1Reoptimize();
        ASSERT_EQ(utAbortFlag, 0u);
        EXPECT_TRUE(blocksOfType(1).empty()) << "the constant block is absorbed";
        ASSERT_EQ(blocksOfType(2).size(), 1u);
        uint16_t written = blocksOfType(2).front();
        ASSERT_EQ(dboMcellBlock(written), padMc);
        EXPECT_EQ(bortNet(written, "I1"), c.i1OnVcc ? vcc() : gnd());
        EXPECT_EQ(bortNet(written, "I2"), gnd());
    }
}

TEST_F(L1Driver, LoneAndBlockMovesToTheFreeFragment)
{
    uint32_t x = net("x"), y = net("y");
    block("LOGIC", 1, {{"A1", vcc()}, {"AZ", x}});
    block("LOGIC", 1, {{"A3", vcc()}, {"A2", gnd()}, {"AZ", y}});
    // Assignment works on the netlist and not on the database, so the build has to come first;
    // what follows is read from l1PT_ without a write-back.
    l1BuildNetlist();
    l1AssignCells();
    uint32_t first = l1PT_.BlockFirst, second = l1nBlock_(first);
    EXPECT_EQ(l1oCellBlock(first), l1oCellBlock(second));
    // The first block keeps the A part (1) and the second is turned into an F block (2), so both
    // fit one cell, whose usage is the union 1 + 2 = 3.
    EXPECT_EQ(l1gBlockUsage(first), 1u);
    EXPECT_EQ(l1gBlockUsage(second), 2u);
    EXPECT_EQ(l1gCellUsage(l1oCellBlock(first)), 3u);
    // Moving a block also renames its ports: A2, A3 and AZ become F2, F3 and FZ. They are sorted
    // because the order within the port lists doesn't matter here.
    std::vector<uint32_t> types;
    for (uint32_t p = l1fBlockInPort(second); p != l10Port; p = l1nBlockInPort(p)) types.push_back(l1gPortType(p));
    for (uint32_t p = l1fBlockOutPort(second); p != l10Port; p = l1nBlockOutPort(p)) types.push_back(l1gPortType(p));
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<uint32_t>{L1_F2, L1_F3, L1_FZ}));
}

/* Each block takes the first cell that suits it as the cells stand at its
   turn: a cell refused for one kind of block still takes another. */
TEST_F(L1Driver, EachBlockTakesTheFirstCellThatSuitsItThen)
{
    uint32_t d = net("d"), clk = net("clk"), a = net("a");
    block("LOGIC", 8, {{"QD", d}, {"QC", clk}, {"QZ", net("q1")}});
    block("LOGIC", 8, {{"QD", d}, {"QC", clk}, {"QZ", net("q2")}});
    block("LOGIC", 64, {{"D1", a}, {"NZ", net("n1")}});
    for (const char *z : {"a1", "a2", "a3"}) block("LOGIC", 1, {{"A1", a}, {"AZ", net(z)}});
    l1BuildNetlist();
    l1AssignCells();
    // The indexes below rely on the block list keeping the order of creation: b[0] and b[1] are
    // the flip-flops, b[2] the N mux, b[3] to b[5] the AND blocks.
    std::vector<uint32_t> b;
    for (uint32_t k = l1PT_.BlockFirst; k != l10Block; k = l1nBlock_(k)) b.push_back(k);
    ASSERT_EQ(b.size(), 6u);
    // The second flip-flop finds the Q part of c1 taken and opens c2. The mux and the first AND
    // block still fit c1, the second AND block fits as an F block, and the third finds both A and
    // F used and goes to c2.
    uint32_t c1 = l1oCellBlock(b[0]), c2 = l1oCellBlock(b[1]);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(l1oCellBlock(b[2]), c1) << "the first flip-flop's cell has its N mux free";
    EXPECT_EQ(l1oCellBlock(b[3]), c1);
    EXPECT_EQ(l1oCellBlock(b[4]), c1);
    EXPECT_EQ(l1gBlockUsage(b[4]), L1_UF);
    EXPECT_EQ(l1oCellBlock(b[5]), c2);
    EXPECT_EQ(l1gCellUsage(c1), L1_UQ | L1_UN | L1_UA | L1_UF);
}

TEST_F(L1Driver, MorePadsThanThePartOffersFailTheCallWithThePlacementKept)
{
    std::vector<uint16_t> pads;
    // The block numbers are kept because a refused write must leave these very blocks in place,
    // each with its own net on IZ.
    for (int i = 0; i < 7; i++) pads.push_back(block("BIDIR", 128, {{"IZ", net(("p" + std::to_string(i)).c_str())}}));
    setLevel(1);
    testClearMessages();
    EXPECT_FALSE(l1Reoptimize()); /* six bonded pads */
    EXPECT_EQ(testLastMessage(), "writeCell: no more BIDIR cells: needed 7, available 6");
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages().back().type, utMessageError);
    EXPECT_EQ(utAbortFlag, 1u);
    EXPECT_NE(takeLog().find("Error during logic reoptimization."), std::string::npos);
    EXPECT_FALSE(l1PT_.Started);
    EXPECT_EQ(dbMainBlock.BlockUsed, 7u);
    for (int i = 0; i < 7; i++) EXPECT_EQ(bortNet(pads[i], "IZ"), dbqNetName(("p" + std::to_string(i)).c_str()));
    // The flag was raised on purpose and is cleared so that it doesn't outlast the test.
    utAbortFlag = 0;
}

TEST_F(L1Driver, AWriteOfAnUnknownCellTypeEndsTheProgram)
{
    l1BuildNetlist();
    // writeCell is called directly with a cell and block of type 5, which it doesn't know; it must
    // end the program with its message instead of returning.
    uint32_t c = l1NewCell(5);
    l1InsertCellBlock(c, l1NewBlock(5, 0));
    EXPECT_UT_EXIT(l1::writeCell(c), "writeCell: unknown cell type");
}

TEST_F(L1Driver, NetNamesFromTheBasisNet)
{
    uint32_t clk = net("CLK");
    // Takes a name that the counter will reach, so that the search has to step over it.
    net("CLK_LRBUF2");
    l1BuildNetlist();
    l1NetNameCounter = 0;
    std::vector<std::string> names;
    // The counter goes on from net to net and skips a used name: 0, 1, then 2 is taken, so 3. It
    // is shared by the suffix types, which is why the next names end in 4 and 5.
    for (int i = 0; i < 3; i++) {
        uint32_t n = l1NewNet(l10Net, clk, 3);
        names.push_back(l1::findUniqueNetName(n));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"CLK_LRBUF0", "CLK_LRBUF1", "CLK_LRBUF3"}));
    // A net without a basis net gets the base "NET"; suffix type 1 adds "_LROPT", type 0 adds
    // "_LR", and type 2 has no suffix and ends the program.
    EXPECT_STREQ(l1::findUniqueNetName(l1NewNet(l10Net, l10Net, 1)), "NET_LROPT4");
    EXPECT_STREQ(l1::findUniqueNetName(l1NewNet(l10Net, clk, 0)), "CLK_LR5");
    EXPECT_UT_EXIT(l1::findUniqueNetName(l1NewNet(l10Net, clk, 2)), "findUniqueNetName: unknown net suffix type");
}

TEST_F(L1Driver, ALongBaseNameIsBuiltWhole)
{
    std::string base(502, 'n');
    uint32_t basis = net(base.c_str());
    // With the numbers 0 to 999 taken, the first free one is 1000, which makes the suffix one
    // digit longer.
    for (int i = 0; i < 1000; i++) net((base + "_LRBUF" + std::to_string(i)).c_str());
    l1BuildNetlist();
    l1NetNameCounter = 0;
    std::string name = l1::findUniqueNetName(l1NewNet(l10Net, basis, 3));
    EXPECT_EQ(name, base + "_LRBUF1000");
    // 502 characters of base and 10 of "_LRBUF1000" make 512, and the closing zero makes 513; a
    // buffer of 512 would be too short.
    EXPECT_EQ(name.size() + 1, 513u);
}

TEST_F(L1Driver, ChecksStopOnABadNetlist)
{
    uint32_t open = net("open");
    // The net has a reader but no driver, which is what checkNets refuses.
    block("LOGIC", 1, {{"A1", open}, {"AZ", net("o")}});
    l1BuildNetlist();
    EXPECT_UT_EXIT(l1::checkNets(), "checkNets: net open has no driver");
    // Inserting the block doesn't add its usage to the cell, so cell and block disagree and the
    // first usage check stops.
    uint32_t c = l1NewCell(L1_LOGIC);
    l1InsertCellBlock(c, l1PT_.BlockFirst);
    EXPECT_UT_EXIT(l1::checkCellUsage(), "checkCellUsage: cell usage different from block usage");
    l1sCellUsage(c, 1);
    // 129 is the pad bit 128 plus the A bit 1. Cell and block both get it, so that they agree and
    // the check goes on to the pad bit inside a logic cell.
    l1sBlockUsage(l1PT_.BlockFirst, 129);
    l1sCellUsage(c, 129);
    EXPECT_UT_EXIT(l1::checkCellUsage(), "checkCellUsage: logic cell contains pad block");
    uint32_t p = l1NewCell(L1_BIDIR), pb = l1NewBlock(L1_BIDIR, 129);
    // The bad logic cell must be gone before the next check, or its message would come first; then
    // a pad cell holding the same 129 fails for its logic bit.
    l1RemoveCellBlock(c, l1PT_.BlockFirst);
    l1DestroyCell(c);
    l1InsertCellBlock(p, pb);
    l1sCellUsage(p, 129);
    EXPECT_UT_EXIT(l1::checkCellUsage(), "checkCellUsage: pad contains logic");
}

} // namespace

/* Called where no caller holds a recovery point (as the mapping benchmark
   calls it), an error of the netlist build fails the call with its message
   rather than ending the program: the trail from OS to AZ of the logic
   cell, which the buffer delay reads, is taken out of FNX7B08's timing
   model. */
TEST(L1DriverWithoutACaller, AnErrorOfTheNetlistBuildFailsTheCall)
{
    testUseDataFolder(FENNIC_DATA_DIR);
    // No fixture runs here, so the start of the database, the abort flag and the messages are
    // handled by the test itself.
    ASSERT_EQ(dbStart(), 0);
    utAbortFlag = 0;
    testClearMessages();
    ASSERT_GE(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/vr/fnx7b08_bare.chp").c_str()), 0) << testLastMessage();
    uint16_t os = dbIndexedMports[L1_OS], az = dbIndexedMports[L1_AZ];
    // db0Trail stands for "none", both as the end of the list and as "not found"; the assertion
    // below makes sure that a trail is really deleted, since the build would otherwise have
    // nothing to report.
    uint32_t trail = db0Trail;
    for (uint32_t t = dbfMportStartTrail(os); t != db0Trail; t = dbnMportStartTrail(t))
        if (dboStopMportStopTrail(t) == az) trail = t;
    ASSERT_NE(trail, db0Trail);
    dbdTrail(trail);
    testClearMessages();
    bool ok = true;
    // An exit would arrive as TestExit; catching it turns it into a failure that shows its text,
    // and the cleanup at the end still runs.
    try {
        ok = l1Reoptimize();
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the call ended the program: " << e.text;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(utAbortFlag, 1u);
    // The build's message need not be the last one reported, so the whole list is searched.
    bool said = false;
    for (const TestMessage &m : testMessages()) said |= m.text == "l1BuildNetlist: no trail from OS to AZ";
    EXPECT_TRUE(said) << testLastMessage();
    EXPECT_FALSE(l1PT_.Started);
    utAbortFlag = 0;
    dbStop();
}
