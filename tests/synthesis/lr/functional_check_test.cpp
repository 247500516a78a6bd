/*
** functional_check_test.cpp -- the functional check on our bare designs on
** FNX6A40 with the chip-database blocks the write-back would leave: passes
** where the functions are kept (the network evaluator agreeing), fails or
** warns where a block port moved, and compares through inner nets,
** duplicated-net pairs and inverted nets; the flip-flop outputs it leaves
** out, the port-list check and the second comparison with its override.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfblocks.h"
#include "db/dbbuilddesign.h"
#include "db/dboptions.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrdrive.h"
#include "lr/lrcollapse.h"
#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrfunc.h"
#include "lr/lrportequ.h"
#include "lr/lrwrite.h"
#include "lrdisagree.h"
#include "lrgennet.h"
#include "lrnettest.h"
#include "lrtest.h"
#include "ls/lsload.h"

namespace {

class FunctionalCheck : public LrDesignTest {
protected:
    void SetUp() override
    {
        LrDesignTest::SetUp();
        utIniSetInt("logic optimizer", "DebugMask", 0);
    }
    void TearDown() override
    {
        utIniSetInt("logic optimizer", "DebugMask", 0);
        LrDesignTest::TearDown();
    }
    void load(const char *file)
    {
        ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/lr/" + file).c_str()), 5) << testLastMessage();
        indexMports();
    }
    /* The bort of the gate's block on the master port of the name. */
    uint32_t bort(const char *gate, const char *mport)
    {
        uint16_t block = blocks_.at(gate);
        for (uint32_t b = dbfBlockBort(block); dbtBortExists(b); b = dbnBlockBort(b))
            if (std::string(dbSymText(dbgMportNameSym(dboMportBort(b)))) == mport) return b;
        ADD_FAILURE() << "no port " << mport << " on " << gate;
        return db0Bort;
    }
    /* A bort of the block on the master port and net: on VCC and GND only the net field is set. */
    static uint32_t addBort(uint16_t block, uint16_t mport, uint32_t net)
    {
        uint32_t b = dbBuildBort(block, mport);
        place(b, net);
        return b;
    }
    static void place(uint32_t b, uint32_t net)
    {
        if (net == vcc() || net == gnd()) dbsBortoNet(b, net);
        else dbiNetBort(net, b);
    }
    /* Moves the block port to another net. */
    static void move(uint32_t b, uint32_t net)
    {
        uint32_t old = dboNetBort(b);
        if (old != vcc() && old != gnd()) dbrNetBort(old, b);
        else dbsBortoNet(b, db0Net);
        place(b, net);
    }
    /* The chip-database blocks of the used logic gates as the write-back leaves them: each gate's in the next
       logic cell from L11 on, with a block port per master port that each connected terminal suggests, on the
       terminal's net and in its list.  The pads get none: no pad port of FNX6A40 lies on a wire, so a pad
       block would have no position in the block network (and a pad's output has no function to compare). */
    void mirror()
    {
        blocks_.clear();
        std::vector<uint16_t> logic;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgMcellType(dboMcellCell(c)) == DB_MCELL_LOGIC) logic.push_back(c);
        size_t next = 0;
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
            if (!dbgGateUsed(g) || dbgMcellType(dboMcellMgate(dboMgateGate(g))) != DB_MCELL_LOGIC) continue;
            uint16_t cell = logic.at(next++);
            dbiCellGate(cell, g);
            uint16_t block = dbBuildBlock(dboMcellCell(cell), 0);
            dbiCellBlock(cell, block);
            uint16_t usage = 0;
            for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
                uint32_t net = dboNetTerm(t);
                if (!dbtNetExists(net)) continue;
                for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
                    uint32_t b = addBort(block, dboMportSugg(s), net);
                    dbiTermBort(t, b);
                    usage |= dbgMportTypeUsage((int32_t)dbgMportType(dboMportSugg(s)));
                }
            }
            dbsBlockUsage(block, usage);
            blocks_[dbSymText(dbgGateNameSym(g))] = block;
        }
    }

    /* The check's outcome: its exit text, else its warnings joined by "|" ("" when it passed quietly). */
    static std::string check()
    {
        testClearMessages();
        /* a difference refuses the flow with its error (the program goes on) */
        if (!UT_PROTECT([] { lrCheckFunction(); })) {
            if (lrPT_.Started) lrClose();
            return testLastMessage();
        }
        std::string warnings;
        for (const TestMessage &m : testMessages())
            if (m.type == 1) warnings += (warnings.empty() ? "" : "|") + m.text;
        EXPECT_FALSE(lrPT_.Started);
        return warnings;
    }
    std::map<std::string, uint16_t> blocks_;
};

} // namespace

TEST_F(FunctionalCheck, DesignsWhoseBlocksKeepTheFunctionsPass)
{
    const char *files[] = {"inverter_chain.chp", "and_tree.chp", "mux.chp", "xor_parity.chp",
                           "enabled_ff.chp",     "loop.chp",     "frozen_gate.chp"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        restart(6, 9);
        load(file);
        mirror();
        if (std::string(file) != "loop.chp") {
            EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
        }
        EXPECT_EQ(check(), "");
    }
}

TEST_F(FunctionalCheck, ABlockPortOnAnotherNetIsAnIncorrectFunction)
{
    struct Case {
        int mask;
        const char *outcome;
        const char *logged; /* in the log, or "" */
    } cases[] = {
        {0, "lr: checkNet: incorrect function implemented on net x1", "New expanded equ net "},
        {4, "checkNet: incorrect function implemented on net x1", ""},
        {1, "checkNet: incorrect function implemented on net x1", "Old non-expanded equ:\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mask);
        restart(6, 9);
        load("and_tree.chp");
        utIniSetInt("logic optimizer", "DebugMask", k.mask);
        mirror();
        /* t1 = a * b now reads c for a: x1 differs; y, behind the visible x1, does not */
        move(bort("t1", "A1"), dbNet("c"));
        EXPECT_EQ(lrEvaluatorDisagrees(), (std::vector<std::string>{"x1", "y"}));
        testWriteFile(utLogFileName, "");
        EXPECT_EQ(check(), k.outcome);
        std::string log = logText();
        EXPECT_NE(log.find("Old expanded equ:\n"), std::string::npos) << log;
        if (*k.logged) {
            EXPECT_NE(log.find(k.logged), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("Old non-expanded equ:") != std::string::npos, (k.mask & 1) != 0) << log;
    }
}

/* t1's block drives another net: x1, which t3's block still reads, had a driver and has none. */
TEST_F(FunctionalCheck, ANetThatLostItsDriverIsAnIncorrectFunction)
{
    restart(6, 9);
    load("and_tree.chp");
    mirror();
    move(bort("t1", "AZ"), dbBuildNet("elsewhere"));
    std::vector<std::string> differ = lrEvaluatorDisagrees();
    EXPECT_NE(std::find(differ.begin(), differ.end(), "x1"), differ.end());
    EXPECT_EQ(check(), "lr: checkNet: incorrect function implemented on net x1");
    utIniSetInt("logic optimizer", "DebugMask", 4);
    EXPECT_EQ(check(), "checkNet: incorrect function implemented on net x1");
}

/* The inverter chain with the first inverter's block passing a into n1, n1 marked as carrying its complement,
   and the second inverter's block reading it plain: the same functions. */
TEST_F(FunctionalCheck, AnInvertedNetComparesEqualToItsComplement)
{
    struct Case {
        bool inverted;
        const char *outcome;
    } cases[] = {{true, ""}, {false, "lr: checkNet: incorrect function implemented on net n1"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.inverted);
        restart(6, 9);
        load("inverter_chain.chp");
        mirror();
        uint16_t logic = dboMcellCell(dboCellBlock(blocks_.at("i1")));
        for (const char *g : {"i1", "i2"}) {
            uint32_t b = bort(g, "A2");
            uint32_t n = dboNetBort(b);
            dbrNetBort(n, b);
            dbdBort(b);
            addBort(blocks_.at(g), dbqMportMcellName(logic, "A1"), n);
        }
        dbsNetInverted(dbNet("n1"), k.inverted);
        if (k.inverted) {
            EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
        }
        EXPECT_EQ(check(), k.outcome);
    }
}

/* and_tree with y = x1 * /x2 split over two blocks through an inner net m (a block port, no terminal), and with
   x1's loads moved to a copy of x1 made by net duplication. */
TEST_F(FunctionalCheck, InnerNetsAndDuplicatedPairsAreExpandedThrough)
{
    struct Case {
        const char *what;
        bool pair;
        const char *outcome;
    } cases[] = {
        {"inner", false, ""},
        {"copy", true, ""},
        {"copy", false, "lr: checkNet: incorrect function implemented on net y"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.what) + (k.pair ? " paired" : ""));
        restart(6, 9);
        load("and_tree.chp");
        mirror();
        uint16_t logic = dboMcellCell(dboCellBlock(blocks_.at("t1")));
        uint32_t inner = dbBuildNet(std::string(k.what) == "inner" ? "m" : "x1dup");
        uint16_t extra = dbBuildBlock(logic, LR_A);
        dbiCellBlock(cell("L88"), extra);
        if (std::string(k.what) == "inner") {
            /* m = x1 on L88's A gate; t3 reads m in place of x1 */
            addBort(extra, dbqMportMcellName(logic, "A1"), dbNet("x1"));
            addBort(extra, dbqMportMcellName(logic, "AZ"), inner);
        } else {
            /* x1dup = a * b, a copy of t1 */
            addBort(extra, dbqMportMcellName(logic, "A1"), dbNet("a"));
            addBort(extra, dbqMportMcellName(logic, "A3"), dbNet("b"));
            addBort(extra, dbqMportMcellName(logic, "AZ"), inner);
            if (k.pair) {
                uint32_t p = dbcDNP();
                dbsDNPOrigNet(p, dbNet("x1"));
                dbsDNPCopyNet(p, inner);
            }
        }
        move(bort("t3", "F1"), inner);
        EXPECT_EQ(check(), k.outcome);
    }
}

TEST_F(FunctionalCheck, PairsOfTheChipDatabaseNameTheNetsOfTheNetwork)
{
    load("and_tree.chp");
    uint32_t p = dbcDNP();
    dbsDNPOrigNet(p, dbNet("x1"));
    dbsDNPCopyNet(p, dbNet("x2"));
    uint32_t q = dbcDNP();
    dbsDNPOrigNet(q, dbNet("y"));
    dbsDNPCopyNet(q, db0Net);
    lrInit();
    lrBuilBlocksFromGates(1);
    lrBuildNetDnps();
    std::vector<uint32_t> dnps = lrTestLive(lrClassDNP);
    ASSERT_EQ(dnps.size(), 2u);
    EXPECT_EQ(lrgDNPOrigNet(dnps[0]), lrqNetDbNet(dbNet("x1")));
    EXPECT_EQ(lrgDNPCopyNet(dnps[0]), lrqNetDbNet(dbNet("x2")));
    EXPECT_EQ(lrgDNPCopyNet(dnps[1]), lr0Net);
    EXPECT_TRUE(lrtNetIsDnpOrig(lrqNetDbNet(dbNet("x1"))));
    EXPECT_FALSE(lrtNetIsDnpCopy(lrqNetDbNet(dbNet("x1"))));
    EXPECT_TRUE(lrtNetIsDnpCopy(lrqNetDbNet(dbNet("x2"))));
    EXPECT_TRUE(lrtNetIsDnpOrig(lrqNetDbNet(dbNet("y"))));
    EXPECT_FALSE(lrtNetIsDnpOrig(lrqNetDbNet(dbNet("a"))));
}

TEST_F(FunctionalCheck, NetsDrivenByAFlipFlopTerminal)
{
    load("enabled_ff.chp");
    lrInit();
    lrBuilBlocksFromGates(1);
    EXPECT_TRUE(lrtNetDrivenByFf(lrqNetDbNet(dbNet("q"))));
    for (const char *n : {"d", "en", "clk"}) EXPECT_FALSE(lrtNetDrivenByFf(lrqNetDbNet(dbNet(n)))) << n;
    EXPECT_FALSE(lrtNetDrivenByFf(lr0Net));
    EXPECT_FALSE(lrtNetDrivenByFf(lrNewNet(db0Net, lr0Net, 1)));
}

namespace {

class FunctionalCheckNet : public LrNetTest {
protected:
    void SetUp() override
    {
        utIniSetInt("logic optimizer", "DebugMask", 0);
        LrNetTest::SetUp();
    }
};

} // namespace

/* Flip-flops that can never be clocked: their outputs are not checked. */
TEST_F(FunctionalCheckNet, FlipFlopOutputsWithoutAClock)
{
    enum Clock { NONE, CONSTANT, REAL };
    struct Case {
        uint32_t family, driver;
        Clock qc, dclk;
        int select; /* CLKSEL: 0 absent, 1 on VCC, 2 on GND, 3 on a real net */
        bool unclocked;
    } cases[] = {
        {6, LR_PT_QZ, NONE, NONE, 0, true},
        {6, LR_PT_QZ, CONSTANT, NONE, 0, true},
        {6, LR_PT_QZ, REAL, NONE, 0, false},
        {6, LR_PT_AZ, NONE, NONE, 0, false},
        {6, LR_PT_Q2Z, NONE, NONE, 0, false},
        {1, LR_PT_Q2Z, REAL, REAL, 1, true},
        {1, LR_PT_AZ, NONE, NONE, 1, false},
        {1, LR_PT_QZ, REAL, NONE, 1, false},  /* VCC selects QC */
        {1, LR_PT_QZ, NONE, REAL, 1, true},
        {1, LR_PT_QZ, REAL, NONE, 2, true},   /* GND selects DCLK */
        {1, LR_PT_QZ, NONE, REAL, 2, false},
        {1, LR_PT_QZ, REAL, CONSTANT, 2, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.family) + " " + std::to_string(k.driver) + " " + std::to_string(k.qc) +
                     std::to_string(k.dclk) + std::to_string(k.select));
        family(k.family);
        uint32_t b = block(1, LR_Q), q = net();
        out(b, k.driver, q);
        auto clock = [&](uint32_t type, Clock c) {
            if (c != NONE) in(b, type, c == CONSTANT ? lrGndNet : net());
        };
        clock(LR_PT_QC, k.qc);
        clock(LR_PT_DCLK, k.dclk);
        if (k.select) in(b, LR_PT_CLKSEL, k.select == 1 ? lrVccNet : k.select == 2 ? lrGndNet : net());
        EXPECT_EQ(lrtOutOfFfWithUClock(q), k.unclocked);
    }
    EXPECT_FALSE(lrtOutOfFfWithUClock(net()));
    /* family 1: a clock select on a net that ties neither way, or absent without a tie-off */
    family(1);
    for (int select : {3, 0}) {
        uint32_t b = block(1, LR_Q), q = net();
        out(b, LR_PT_QZ, q);
        if (select) in(b, LR_PT_CLKSEL, net(dbBuildNet(("s" + std::to_string(select)).c_str())));
        EXPECT_EQ(exitText([&] { lrtOutOfFfWithUClock(q); }),
                  "lr: isOutOfFfWithUClockOrlo: clock select line not tieHi or tieLo");
    }
}

TEST_F(FunctionalCheckNet, PortsMustNameTheNetWhoseListHoldsThem)
{
    uint32_t a = net(), b = net(), g = block(1, LR_A);
    uint32_t i = in(g, LR_PT_A1, a), o = out(g, LR_PT_AZ, b);
    checkPorts();
    lrPort_oNet[i] = b;
    EXPECT_EQ(exitText([] { checkPorts(); }), "lr: checkPorts: bad input port");
    lrPort_oNet[i] = a;
    lrPort_oNet[o] = a;
    EXPECT_EQ(exitText([] { checkPorts(); }), "lr: checkPorts: bad output port");
    lrPort_oNet[o] = b;
}

/* n1 = a * n2 and n2 = /n1 on inner nets: the expansion leaves the net being expanded as a variable. */
TEST_F(FunctionalCheckNet, ExpansionOfALoopEndsAtTheNetBeingExpanded)
{
    uint32_t a = net(), n1 = net(), n2 = net();
    uint32_t g1 = block(1, LR_A), g2 = block(1, LR_A);
    in(g1, LR_PT_A1, a);
    in(g1, LR_PT_A3, n2);
    out(g1, LR_PT_AZ, n1);
    in(g2, LR_PT_A2, n1);
    out(g2, LR_PT_AZ, n2);
    lrBuildNetEqus(0);
    uint32_t e = lrExpandNetEqu(lrfNetEqu(n1), false);
    /* n2 = /n1 expands through n1 = a * n2 while n2 is being expanded: n1 = a * /(a * n2) = a * /n2 */
    ASSERT_EQ(lrgEquNumLits(e), 2u);
    uint32_t la = lrqLitEquSym(e, lrfNetSym(a)), l1 = lrqLitEquSym(e, lrfNetSym(n2));
    ASSERT_TRUE(lrtLitExists(la) && lrtLitExists(l1));
    EXPECT_EQ(lrgLitInv(la), 0);
    EXPECT_EQ(lrgLitInv(l1), 1);
    EXPECT_TRUE(lrEquIsInverter(lrPosCofactor(e, lrfNetSym(a))));
    EXPECT_TRUE(lrEquIsZero(lrNegCofactor(e, lrfNetSym(a))));
    EXPECT_EQ(lrgNetFlags(n1) & 0x40, 0);
    EXPECT_EQ(lrgNetFlags(n2) & 0x40, 0);
}

/* y's reference a * b and its current m * b: with m a visible buffer of a, only the second comparison, which
   expands visible buffers, finds them equal; the override makes every net unchanged. */
TEST_F(FunctionalCheckNet, SecondComparisonExpandsVisibleBuffersAndHasAnOverride)
{
    uint32_t a = net(), b = net(), m = net(), y = net();
    uint32_t buf = block(1, LR_A), g = block(1, LR_A);
    uint32_t bufIn = in(buf, LR_PT_A1, a);
    out(buf, LR_PT_AZ, m);
    uint32_t gIn = in(g, LR_PT_A1, a);
    in(g, LR_PT_A3, b);
    out(g, LR_PT_AZ, y);
    lrBuildNetEqus(0);
    uint32_t ref = lrfNetEqu(y);
    lrRemoveNetEqu(y, ref);
    lrInsertNetOriginalEqu(y, ref);
    lrRemoveNetInPort(a, gIn);
    lrInsertNetInPort(m, gIn);
    lrBuildNetEqus(0);
    lrsNetFlags(m, 0x400);
    EXPECT_TRUE(lrtNetEquUnchanged(y));
    lrsNetFlags(m, 0);
    EXPECT_TRUE(lrtNetEquUnchanged(y));
    /* m an inverter of a: a difference, which the override hides */
    lrsPortType(bufIn, LR_PT_A2);
    lrBuildNetEqus(0);
    lrsNetFlags(m, 0x400);
    EXPECT_FALSE(lrtNetEquUnchanged(y));
    lrDebugMask = 1;
    testClearMessages();
    checkNet(y);
    EXPECT_EQ(testLastMessage(), "checkNet: incorrect function implemented on net <unnamed net>");
    lrEquUnchangedOverride = 1;
    EXPECT_TRUE(lrtNetEquUnchanged(y));
    testClearMessages();
    checkNet(y);
    EXPECT_EQ(testLastMessage(), "");
    lrEquUnchangedOverride = 0;
    lrDebugMask = 0;
}

/* A net to which the gates gave no function has none to compare against: a difference, not a crash. */
TEST_F(FunctionalCheckNet, ANetWithoutReferenceEquationDiffers)
{
    uint32_t a = net(), y = net(), g = block(1, LR_A);
    in(g, LR_PT_A1, a);
    out(g, LR_PT_AZ, y);
    lrBuildNetEqus(0);
    lrDebugMask = 0;
    EXPECT_EQ(errorText([&] { checkNet(y); }), "lr: checkNet: incorrect function implemented on net <unnamed net>");
    EXPECT_FALSE(lrtNetEquUnchanged(y));
}

/* The enabled flip-flop's block reading its data from en: q is wrong, unless its block's clock is on GND. */
TEST_F(FunctionalCheck, AnUnclockedFlipFlopsOutputIsNotChecked)
{
    for (bool clocked : {true, false}) {
        SCOPED_TRACE(clocked);
        restart(6, 9);
        load("enabled_ff.chp");
        mirror();
        move(bort("f1", "C1"), dbNet("en"));
        if (!clocked) move(bort("f1", "QC"), gnd());
        EXPECT_EQ(check(), clocked ? "lr: checkNet: incorrect function implemented on net q" : "");
    }
}

namespace {

/* The check after a real write-back of the gates' network (no mapping). */
class FunctionalCheckWrittenBack : public FunctionalCheck {
protected:
    void SetUp() override
    {
        FunctionalCheck::SetUp();
        lrUniqueNameCounter = 0;
        cfNetDuplication = 0;
        lrDuplicationPending = false;
    }
    void TearDown() override
    {
        utIniSetInt("logic optimizer", "bufferFanoutLimit", 10);
        cfNetDuplication = 0;
        lrDuplicationPending = false;
        FunctionalCheck::TearDown();
    }
    static void writeBack()
    {
        lrInit();
        lrBuilBlocksFromGates(1);
        lrBuildNetEqus(1);
        try {
            EXPECT_TRUE(UT_PROTECT([] { lrWriteBack(0, false); })) << testLastMessage();
        } catch (const TestExit &e) {
            ADD_FAILURE() << e.text;
        }
        EXPECT_EQ(dbgToolVersion(dbqToolOfType(2)), 9400);
        lrClose();
        /* no pad port of FNX6A40 lies on a wire, so a pad block has no position for the block network: the
           pads' blocks go (their nets' functions do not change, a pad's output having none) */
        std::vector<uint16_t> pads;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            if (dbgMcellType(dboMcellBlock(b)) != DB_MCELL_LOGIC) pads.push_back(b);
        for (uint16_t b : pads) dbdBlock(b);
    }
    void loadDesign(const std::string &file)
    {
        if (file.rfind("lrgen", 0) == 0) {
            std::string path = testFolder() + "/" + file + ".chp";
            ASSERT_TRUE(lrgenWrite(path.c_str(), 30, (uint32_t)std::stoul(file.substr(5))));
            ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
            indexMports();
        } else {
            load(file.c_str());
        }
    }
    /* The net of a logic gate's output with the most loads. */
    static uint32_t busiestLogicNet()
    {
        uint32_t best = db0Net;
        int most = 0;
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
            if (n == vcc() || n == gnd()) continue;
            int loads = 0;
            bool logic = false;
            for (uint32_t t = dbfNetTerm(n); dbtTermExists(t); t = dbnNetTerm(t)) {
                bool out = dbgTermDirection(t) == 2;
                if (out && dbgMcellType(dboMcellMgate(dboMgateGate(dboGateTerm(t)))) == DB_MCELL_LOGIC) {
                    for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
                        if (dbgMportType(dboMportSugg(s)) == LR_PT_AZ || dbgMportType(dboMportSugg(s)) == LR_PT_FZ ||
                            dbgMportType(dboMportSugg(s)) == LR_PT_NZ)
                            logic = true;
                }
                if (!out) loads++;
            }
            if (logic && loads > most) {
                most = loads;
                best = n;
            }
        }
        return best;
    }
};

} // namespace

TEST_F(FunctionalCheckWrittenBack, WrittenBackDesignsPassAndTheEvaluatorAgrees)
{
    const char *files[] = {"inverter_chain.chp", "and_tree.chp", "mux.chp",  "xor_parity.chp", "enabled_ff.chp",
                           "loop.chp",           "frozen_gate.chp", "lrgen1", "lrgen2"};
    int bufferNets = 0;
    for (int limit : {10, 2}) {
        for (const char *file : files) {
            SCOPED_TRACE(std::string(file) + " limit " + std::to_string(limit));
            restart(6, 9);
            utIniSetInt("logic optimizer", "bufferFanoutLimit", limit);
            loadDesign(file);
            writeBack();
            for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
                if (std::string(dbSymText(dbgNetNameSym(n))).find("_LRBUF") != std::string::npos) bufferNets++;
            if (std::string(file) != "loop.chp") {
                EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
            }
            EXPECT_EQ(check(), "");
        }
    }
    EXPECT_GT(bufferNets, 0) << "no fanout buffer at limit 2";
}

/* The constraint file asks to duplicate the busiest net of a random design: its copies take loads, and the
   pairs the write-back records let the check compare their loads against the original logic. */
TEST_F(FunctionalCheckWrittenBack, DuplicatedNetsPassThroughTheirPairs)
{
    for (const char *file : {"lrgen1", "lrgen2"}) {
        SCOPED_TRACE(file);
        restart(6, 9);
        loadDesign(file);
        uint32_t busy = busiestLogicNet();
        ASSERT_TRUE(dbtNetExists(busy));
        dbsNetFlags(busy, (uint16_t)(dbgNetFlags(busy) | 0x800));
        dbsNetFanoutLimit(busy, 1);
        cfNetDuplication = 1;
        lrDuplicationPending = true;
        writeBack();
        ASSERT_TRUE(dbtDNPExists(dbMainBlock.DNPFirst)) << "no duplicate made";
        EXPECT_EQ(lrEvaluatorDisagrees(), std::vector<std::string>{});
        EXPECT_EQ(check(), "");
    }
}
