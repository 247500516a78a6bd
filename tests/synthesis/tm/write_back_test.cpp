/*
** write_back_test.cpp -- library cells written back as placement blocks:
** the blocks and usages of each cell shape, the block ports left out or
** put on the supplies, nets made for internal symbols, fixed pads, the
** don't-touch mark and the inversion marks of negative-phase gates.
*/
#include "tmfixture.h"

#include <set>
#include <utility>
#include <vector>

#include "db/dbquery.h"
#include "wt/wtbuild.h"
#include "wt/wtcover.h"
#include "wt/wtequ.h"

namespace {

class WriteBack : public TmFixture {
protected:
    void SetUp() override
    {
        TmFixture::SetUp();
        loadDevice("FNX7M04.dev");
        netlist = makePrePackNetlist();
        ASSERT_EQ(wtInit("FNX7M04", "PL84", "Halvorn Corporation", netlist), 1);
        tmBuildLogic(netlist); /* the supplies' nets */
    }
    void TearDown() override
    {
        wtEnd();
        TmFixture::TearDown();
    }
    uint16_t netlist = 0xFFFF;

    /* A cell of the type with ports (type, symbol name; "GND", "VCC" the
       constants). */
    static wtCell *cell(uint32_t type, std::vector<std::pair<uint32_t, const char *>> ports, uint8_t dontTouch = 0)
    {
        wtCell *c = wtBuildCell(type);
        for (const auto &[t, s] : ports) {
            std::string n = s;
            wtSym *sym = n == "GND" ? SymGnd : n == "VCC" ? SymVcc : wtBuildSym(s);
            wtBuildCPort(c, sym, t, dontTouch);
        }
        return c;
    }
    /* The blocks a call makes, in creation order. */
    template <class F>
    static std::vector<uint16_t> blocksOf(F call)
    {
        std::set<uint16_t> before;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) before.insert(b);
        call();
        std::vector<uint16_t> made;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b))
            if (!before.count(b)) made.push_back(b);
        return made;
    }
    /* The block's ports as "NAME=net" in list order, sorted. */
    static std::vector<std::string> borts(uint16_t b)
    {
        std::vector<std::string> out;
        for (uint32_t p = dbfBlockBort(b); dbtBortExists(p); p = dbnBlockBort(p))
            out.push_back(std::string(dbSymText(dbgMportNameSym(dboMportBort(p)))) + "=" + netName(dboNetBort(p)));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string mcellOf(uint16_t b) { return dbSymText(dbgMcellNameSym(dboMcellBlock(b))); }
    static uint32_t bortOn(uint16_t b, const char *mcell, const char *port)
    {
        return dbqBortBlockMport(b, mport(mcell, port));
    }
};

} // namespace

TEST_F(WriteBack, EachCellShapeGivesItsBlocks)
{
    struct Case {
        const char *what;
        uint32_t type;
        std::vector<std::pair<uint32_t, const char *>> ports;
        const char *mcell;
        std::vector<uint16_t> usages;
    } cases[] = {
        {"the A gate alone", WT_CELL_LOGIC, {{WT_AZ, "az1"}, {WT_A1, "x"}}, "LOGIC", {1}},
        {"the A gate and the N stage", WT_CELL_LOGIC, {{WT_AZ, "az2"}, {WT_A1, "x"}, {WT_NZ, "nz2"}, {WT_D1, "y"}, {WT_F1, "s"}},
         "LOGIC", {1, 66}},
        {"the F gate alone", WT_CELL_LOGIC, {{WT_FZ, "fz3"}, {WT_F1, "x"}}, "LOGIC", {2}},
        {"AZ and FZ on one symbol", WT_CELL_LOGIC, {{WT_AZ, "dd"}, {WT_FZ, "dd"}, {WT_A1, "x"}, {WT_F1, "y"}}, "LOGIC", {107}},
        {"a flip-flop", WT_CELL_LOGIC, {{WT_QZ, "q"}, {WT_QC, "clk"}, {WT_OZ, "qd"}}, "LOGIC", {107}},
        {"an O cover", WT_CELL_LOGIC, {{WT_OZ, "o5"}, {WT_B1, "x"}, {WT_A1, "y"}}, "LOGIC", {99}},
        {"an input pad", WT_CELL_HDPAD, {{WT_HD_P, "hp"}, {WT_HD_Q1, "hq"}}, "INPUT", {128}},
        {"a clock pad", WT_CELL_CKPAD, {{WT_CK_P, "cp"}, {WT_CK_Q1, "cq"}}, "CLOCK", {128}},
        {"a bidirectional pad", WT_CELL_BIPAD, {{WT_BI_P, "bp"}, {WT_BI_Q, "bq"}}, "BIDIR", {128}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        wtCell *c = cell(k.type, k.ports);
        std::vector<uint16_t> made = blocksOf([&] { tmWriteCell(c, 0xFFFF); });
        ASSERT_EQ(made.size(), k.usages.size());
        for (size_t i = 0; i < made.size(); i++) {
            EXPECT_EQ(dbgBlockUsage(made[i]), k.usages[i]);
            EXPECT_EQ(mcellOf(made[i]), k.mcell);
            EXPECT_FALSE(dbgBlockFixed(made[i]));
            EXPECT_EQ(dboCellBlock(made[i]), db0Cell);
        }
    }
    /* the A block and the F-with-N block of one cell share nothing */
    wtCell *c = cell(WT_CELL_LOGIC, {{WT_AZ, "az9"}, {WT_A1, "x"}, {WT_NZ, "nz9"}, {WT_D1, "y"}, {WT_F1, "s"}});
    std::vector<uint16_t> made = blocksOf([&] { tmWriteCell(c, 0xFFFF); });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(borts(made[0]), (std::vector<std::string>{"A1=x", "AZ=az9"}));
    EXPECT_EQ(borts(made[1]), (std::vector<std::string>{"D1=y", "F1=s", "NZ=nz9"}));
}

TEST_F(WriteBack, BlockPortsLeaveOutTiedConstantsAndMakeNetsForInternalSymbols)
{
    uint32_t a = dbBuildNet("a");
    wtBuildSym("a")->DbNet = a;
    /* A2 is tied to GND: SymGnd there is left out, SymVcc on A4 (tied to GND too) is kept on VCC */
    wtCell *c = cell(WT_CELL_LOGIC, {{WT_AZ, "inner"}, {WT_A1, "a"}, {WT_A2, "GND"}, {WT_A4, "VCC"}, {WT_A3, "VCC"}}, 1);
    std::vector<uint16_t> made = blocksOf([&] { tmWriteCell(c, 0xFFFF); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(borts(made[0]), (std::vector<std::string>{"A1=a", "A4=VCC", "AZ=inner"}));
    EXPECT_TRUE(dbgBlockDontTouch(made[0]));
    uint32_t onVcc = bortOn(made[0], "LOGIC", "A4");
    for (uint32_t p = dbfNetBort(vcc()); dbtBortExists(p); p = dbnNetBort(p)) EXPECT_NE(p, onVcc);
    EXPECT_EQ(dbfNetBort(a), bortOn(made[0], "LOGIC", "A1"));
    /* the internal symbol got a net of its name; a second user joins it */
    uint32_t inner = dbqNetName("inner");
    ASSERT_NE(inner, db0Net);
    EXPECT_EQ(wtFindSym("inner")->DbNet, inner);
    wtCell *user = cell(WT_CELL_LOGIC, {{WT_AZ, "out"}, {WT_A1, "inner"}});
    std::vector<uint16_t> second = blocksOf([&] { tmWriteCell(user, 0xFFFF); });
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(dboNetBort(bortOn(second[0], "LOGIC", "A1")), inner);
    uint32_t count = 0;
    for (uint32_t p = dbfNetBort(inner); dbtBortExists(p); p = dbnNetBort(p)) count++;
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(dbgBlockDontTouch(second[0]));
}

TEST_F(WriteBack, AFixedPadSitsInItsGatesCellOnItsTerminal)
{
    uint16_t mgate = dbBuildMgate("pad_type", dbqMcellName("BIDIR"));
    dbBuildSugg(dbBuildMterm("P", mgate, db0Net), mport("BIDIR", "IP"));
    dbBuildSugg(dbBuildMterm("Q", mgate, db0Net), mport("BIDIR", "IZ"));
    uint16_t g = dbBuildGate("pad", mgate);
    dbsGateUsed(g, 1);
    dbsGateFixed(g, 1);
    uint16_t io3 = dbqCellName("IO3");
    dbiCellGate(io3, g);
    uint32_t pin = dbBuildNet("pin");
    dbiNetTerm(pin, dbqTermGateMport(g, mport("BIDIR", "IP")));
    wtBuildSym("pin")->DbNet = pin;
    wtFrag *fixed = wtBuildBiCell(SymVcc, SymGnd, SymGnd, wtBuildSym("q"), wtFindSym("pin"), nullptr, 0, g);
    fixed->Placed = 1;
    wtCell *pc = cell(WT_CELL_BIPAD, {{WT_BI_P, "pin"}, {WT_BI_Q, "q"}});
    pc->Frag = fixed;
    wtFrag *loose = wtBuildBiCell(SymVcc, SymGnd, SymGnd, wtBuildSym("q2"), wtBuildSym("pin2"), nullptr, 0, 0xFFFF);
    wtCell *lc = cell(WT_CELL_BIPAD, {{WT_BI_P, "pin2"}, {WT_BI_Q, "q2"}});
    lc->Frag = loose;
    std::vector<uint16_t> made = blocksOf([] { EXPECT_TRUE(tmWriteBack()); });
    ASSERT_EQ(made.size(), 2u);
    uint16_t placed = dboCellBlock(made[0]) == io3 ? made[0] : made[1];
    uint16_t other = placed == made[0] ? made[1] : made[0];
    EXPECT_EQ(dboCellBlock(placed), io3);
    EXPECT_TRUE(dbgBlockFixed(placed));
    uint32_t ip = bortOn(placed, "BIDIR", "IP");
    ASSERT_NE(ip, db0Bort);
    EXPECT_EQ(dboTermBort(ip), dbqTermGateMport(g, mport("BIDIR", "IP")));
    EXPECT_EQ(dboCellBlock(other), db0Cell);
    EXPECT_FALSE(dbgBlockFixed(other));
    EXPECT_EQ(dboTermBort(bortOn(other, "BIDIR", "IP")), db0Term);
}

TEST_F(WriteBack, ALogicGateStaysJoinedOnlyThroughItsRegisterOutput)
{
    /* a fixed logic gate of two terminals, one on AZ and one on A1 */
    uint16_t andType = dbBuildMgate("and_type", dbqMcellName("LOGIC"));
    dbBuildSugg(dbBuildMterm("Z", andType, db0Net), mport("LOGIC", "AZ"));
    dbBuildSugg(dbBuildMterm("A", andType, db0Net), mport("LOGIC", "A1"));
    uint16_t andGate = dbBuildGate("and1", andType);
    dbsGateUsed(andGate, 1);
    dbsGateFixed(andGate, 1);
    /* a register gate with its output on QZ */
    uint16_t ffType = dbBuildMgate("ff_type", dbqMcellName("LOGIC"));
    dbBuildSugg(dbBuildMterm("Q", ffType, db0Net), mport("LOGIC", "QZ"));
    dbBuildSugg(dbBuildMterm("D", ffType, db0Net), mport("LOGIC", "QD"));
    uint16_t ffGate = dbBuildGate("ff1", ffType);
    dbsGateUsed(ffGate, 1);

    wtCell *gate = cell(WT_CELL_LOGIC, {{WT_AZ, "az"}, {WT_A1, "x"}});
    gate->Frag = wtBuildFragA(wtFindSym("x"), SymVcc, SymVcc, SymVcc, SymVcc, SymVcc, wtFindSym("az"), 0, andGate);
    wtCell *ff = cell(WT_CELL_LOGIC, {{WT_QZ, "q"}, {WT_QD, "d"}, {WT_QC, "clk"}});
    ff->Frag = wtBuildFF(wtFindSym("d"), wtFindSym("clk"), SymGnd, SymGnd, wtFindSym("q"), nullptr, 0, ffGate);
    std::vector<uint16_t> made = blocksOf([] { EXPECT_TRUE(tmWriteBack()); });
    ASSERT_EQ(made.size(), 2u);
    uint16_t andBlock = dbgBlockUsage(made[0]) == 1 ? made[0] : made[1];
    uint16_t ffBlock = andBlock == made[0] ? made[1] : made[0];
    ASSERT_EQ(dbgBlockUsage(ffBlock), 107);

    /* the register's block holds its gate's output terminal */
    EXPECT_EQ(dboTermBort(bortOn(ffBlock, "LOGIC", "QZ")), dbqTermGateMport(ffGate, mport("LOGIC", "QZ")));
    /* the combinational block holds none of its gate's terminals: were one
       joined, fixing the blocks of fixed gates would fix a block that sits
       in no cell */
    EXPECT_EQ(dboTermBort(bortOn(andBlock, "LOGIC", "AZ")), db0Term);
    EXPECT_EQ(dboTermBort(bortOn(andBlock, "LOGIC", "A1")), db0Term);
    dbFixBlocksOfFixedGates();
    EXPECT_EQ(dboCellBlock(andBlock), db0Cell);
    EXPECT_FALSE(dbgBlockFixed(andBlock));
}

TEST_F(WriteBack, NegativePhaseGatesMarkTheirNetsInverted)
{
    auto cover = [](const char *name, uint8_t phase) {
        wtSym *s = wtBuildSym(name);
        wtCover *c = wtNewCover();
        wtSetCoverOutput(c, s, WT_AZ);
        wtGate *g = wtCreateGate();
        g->Phase = phase;
        g->Equ = wtAddCirEqu(s, wtBuildOp(wtBuildSym("in"), 0));
        c->Gate = g;
        return s;
    };
    uint32_t neg = dbBuildNet("neg"), pos = dbBuildNet("pos");
    cover("neg", 1)->DbNet = neg;
    cover("pos", 0)->DbNet = pos;
    writeNetInversions();
    EXPECT_TRUE(dbgNetInverted(neg));
    EXPECT_FALSE(dbgNetInverted(pos));
    /* a negative-phase gate without a net of its own is an inconsistency */
    cover("loose", 1);
    try {
        writeNetInversions();
        ADD_FAILURE() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "writeNetInversions");
    }
}
