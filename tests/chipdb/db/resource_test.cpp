/*
** resource_test.cpp -- resource counts, net drivers and loads, corners and
** quadrants, usage targets and the blank-zone check on a small hand-built
** device.
*/
#include <gtest/gtest.h>

#include "cellfixture.h"
#include "db/dbbuilddesign.h"
#include "db/dbresource.h"
#include "db/dbtrails.h"

namespace {

class ResourceCount : public CellFixture {
protected:
    /* A clock network bounded by the channel indexes. */
    static uint32_t fxNetwork(uint16_t top, uint16_t bot, uint16_t left, uint16_t right)
    {
        uint32_t cnd = dbcCNDesc();
        dbsCNDescBoundIndexTop(cnd, top);
        dbsCNDescBoundIndexBot(cnd, bot);
        dbsCNDescBoundIndexLeft(cnd, left);
        dbsCNDescBoundIndexRight(cnd, right);
        return cnd;
    }
    /* A wire alone in a bundle of a new channel, the bundle starting at the crossing index. */
    static uint32_t fxChannelWire(uint32_t orientation, uint16_t number, uint16_t start)
    {
        uint16_t chan = dbcChan();
        dbsChanOrientation(chan, orientation);
        dbsChanNumber(chan, number);
        uint32_t bund = dbcBund();
        dbiChanBund(chan, bund);
        dbsBundStartIndex(bund, start);
        uint32_t wire = dbcWire();
        dbiBundWire(bund, wire);
        return wire;
    }
};

/* One cell of each counted kind, used or not, in and out of the blank zone. */
TEST_F(ResourceCount, CellCountsByKindSkipTheBlankZone)
{
    struct Row {
        uint32_t type;
        const char *name;
        uint16_t usage;  /* 0: unused */
        bool bonded;
        bool blank;
    };
    const Row rows[] = {
        {DB_MCELL_LOGIC, "L1", 1, false, false},    {DB_MCELL_LOGIC, "L2", 0, false, false},
        {DB_MCELL_LOGIC, "L3", 1, false, true},     {DB_MCELL_BIDIR, "B1", 128, true, false},
        {DB_MCELL_BIDIR, "B2", 128, false, false},  {DB_MCELL_BIDIR, "B3", 0, true, false},
        {DB_MCELL_INPUT, "I1", 128, false, false},  {DB_MCELL_CLOCK, "C1", 128, false, false},
        {DB_MCELL_HWCLOCK, "H1", 0, false, false},  {DB_MCELL_CLOCKB, "ZEBCLK", 128, false, false},
        {DB_MCELL_CLOCKB, "zebclk", 0, false, false}, {DB_MCELL_RAM, "R1", 512, false, false},
        {DB_MCELL_MULVANE, "M1", 1024, false, false}, {DB_MCELL_PLL, "P1", 2048, false, false},
        {DB_MCELL_PLL2, "P2", 0, false, false},     {DB_MCELL_IOCONTROL, "IC1", 128, false, false},
        {DB_MCELL_HSCK, "HS1", 0, false, false},    {DB_MCELL_PROG, "PR1", 0, false, false},
    };
    uint16_t pack = dbcPack();
    for (const Row &r : rows) {
        uint16_t cell = fxCell(fxMcell(r.type, r.name), r.name);
        dbsCellUsage(cell, r.usage);
        dbsCellBlankZone(cell, r.blank);
        if (r.bonded)
            fxBond(pack, cell);
    }
    uint16_t c[8];
    dbCountCells(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    /* logic, bonded bidir, input, clock, RAM, arithmetic, PLL, IO control;
       "ZEBCLK" is left out exactly, "zebclk" is not */
    const uint16_t all[8] = {2, 2, 1, 3, 1, 1, 2, 1};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(c[i], all[i]) << "kind " << i;
    dbNumUserUsedCells(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    /* the used "ZEBCLK" clock cell counts among the used ones */
    const uint16_t used[8] = {1, 1, 1, 2, 1, 1, 1, 1};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(c[i], used[i]) << "kind " << i;
}

TEST_F(ResourceCount, UsedCellOfAnUncountableKindEndsTheProgram)
{
    uint16_t cell = fxCell(fxMcell(DB_MCELL_ZEBINPAD, "ZEBINPAD"), "zp");
    uint16_t c[8];
    dbNumUserUsedCells(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    EXPECT_EQ(c[0] + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7], 0);
    dbsCellUsage(cell, 4096);
    EXPECT_UT_EXIT(dbNumUserUsedCells(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]),
                   "dbNumUserUsedCells: unknown mcell");
}

TEST_F(ResourceCount, FragmentUsageOfUsedLogicCells)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    const uint16_t usages[] = {DB_USAGE_A | DB_USAGE_F, DB_USAGE_A | DB_USAGE_Q | DB_USAGE_Q2,
                               DB_USAGE_O | DB_USAGE_N, 0};
    for (uint16_t u : usages)
        dbsCellUsage(fxCell(logic, "L"), u);
    uint16_t blank = fxCell(logic, "LB");
    dbsCellUsage(blank, DB_USAGE_A);
    dbsCellBlankZone(blank, 1);
    dbsCellUsage(fxCell(fxMcell(DB_MCELL_BIDIR, "BIDIR"), "B"), DB_USAGE_A); /* not a logic cell */
    uint16_t a, f, o, n, q, q2;
    dbCountFragUsage(&a, &f, &o, &n, &q, &q2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(q, 1);
    EXPECT_EQ(q2, 1);
}

TEST_F(ResourceCount, DesignUsesRamThroughAGateOnARamMasterCell)
{
    uint16_t ram = fxMcell(DB_MCELL_RAM, "RAM"), logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t mgLogic = dbcMgate(), mgRam = dbcMgate();
    dbsMgateoMcell(mgLogic, logic);
    dbsMgateoMcell(mgRam, ram);
    uint16_t gate = dbcGate();
    dbsGateoMgate(gate, mgLogic);
    EXPECT_FALSE(dbtDesignUsesRam());
    dbsGateoMgate(dbcGate(), mgRam);
    EXPECT_TRUE(dbtDesignUsesRam());
}

TEST_F(ResourceCount, DriversAndFanoutOfANet)
{
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t in = fxMport(mc, "A1", 1), out = fxMport(mc, "AZ", 2), both = fxMport(mc, "A2", 3);
    struct Row {
        int inputs, outputs, bidirs;
        uint16_t drivers, fanout;
    };
    const Row rows[] = {
        {1, 0, 0, 0, 0}, /* one load, no driver: no fanout */
        {2, 0, 0, 0, 2},
        {1, 1, 0, 1, 1},
        {2, 1, 2, 1, 2}, /* bidirectional ports count neither way */
        {0, 2, 1, 2, 0},
    };
    for (const Row &r : rows) {
        uint32_t net = fxNet("n");
        uint16_t cell = fxCell(mc, "c");
        for (int i = 0; i < r.inputs; i++)
            fxPort(cell, in, net);
        for (int i = 0; i < r.outputs; i++)
            fxPort(cell, out, net);
        for (int i = 0; i < r.bidirs; i++)
            fxPort(cell, both, net);
        EXPECT_EQ(dbgNetDriverCount(net), r.drivers);
        EXPECT_EQ(dbgNetFanout(net), r.fanout);
    }
    EXPECT_UT_EXIT(dbgNetFanout(vcc), "dbgNetFanout: Net " + std::to_string(vcc) + " does not exist");
    EXPECT_UT_EXIT(dbgNetDriverCount(gnd), "dbgNetDriverCount: Net " + std::to_string(gnd) + " does not exist");
    EXPECT_UT_EXIT(dbgNetFanout(db0Net), "dbgNetFanout: Net -1 does not exist");
}

TEST_F(ResourceCount, CornerOfAClockNetworkTakesTheFirstRuleThatHolds)
{
    dbsPartNumHChan(dbPart, 10);
    dbsPartNumVChan(dbPart, 12);
    struct Row {
        uint16_t top, bot, left, right;
        int32_t corner;
    };
    const Row rows[] = {
        {0, 4, 0, 11, 3}, /* top left wins over top right */
        {0, 4, 3, 11, 2},
        {2, 9, 0, 5, 1},
        {2, 9, 3, 11, 0},
        {2, 8, 3, 10, -1},
    };
    for (const Row &r : rows) {
        uint32_t cnd = fxNetwork(r.top, r.bot, r.left, r.right);
        EXPECT_EQ(dbgCNDescCorner(cnd), r.corner) << r.top << " " << r.bot << " " << r.left << " " << r.right;
    }
}

TEST_F(ResourceCount, QuadrantFromTheFirstWiredPort)
{
    dbsPartNumHChan(dbPart, 12);
    dbsPartNumVChan(dbPart, 12);
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t a1 = fxMport(mc, "A1", 1), a2 = fxMport(mc, "A2", 1);
    auto cellAt = [&](uint32_t orientation, uint16_t number, uint16_t start) {
        uint32_t wire = fxChannelWire(orientation, number, start);
        uint16_t cell = fxCell(mc, "q");
        fxPort(cell, a1); /* no wire: passed over */
        dbiWirePort(wire, fxPort(cell, a2));
        return cell;
    };
    EXPECT_EQ(dbgCellQuadrant(cellAt(2, 3, 7)), 2);  /* horizontal channel 3 at 7: top right */
    EXPECT_EQ(dbgCellQuadrant(cellAt(2, 3, 5)), 3);  /* top left */
    EXPECT_EQ(dbgCellQuadrant(cellAt(1, 2, 9)), 1);  /* vertical channel 2 low down: bottom left */
    EXPECT_EQ(dbgCellQuadrant(cellAt(1, 8, 9)), 0);  /* bottom right */
    uint16_t bottomLeft = cellAt(1, 2, 9);
    dbsPartType(dbPart, 26); /* a SERDES part: always the top half */
    EXPECT_EQ(dbgCellQuadrant(bottomLeft), 3);
    uint16_t bare = fxCell(mc, "bare");
    fxPort(bare, a1);
    EXPECT_UT_ASSERT_HAS(dbgCellQuadrant(bare), "dbtBundExists(bund)");
}

class UsageTarget : public ResourceCount {
protected:
    void SetUp() override
    {
        ResourceCount::SetUp();
        fxUtilizationOpts();
        dbBuildIntOpt(DB_TOOL_LOGIC_OPTIMIZER, "Level", 1, 0);
        dbBuildStringOpt(DB_TOOL_LOGIC_OPTIMIZER, "Goal", "Area", 0);
        dbBuildBoolOpt(DB_TOOL_AUTO_BUFFER, "Enabled", 1, 0);
    }
    static void setInt(const char *name, int32_t value) { fxSetIntOpt(DB_TOOL_LOGIC_OPTIMIZER, name, value); }
};

TEST_F(UsageTarget, LogicCellTarget)
{
    uint16_t target = 1, automatic = 1;
    /* without automatic buffering the option gives way to the count */
    setInt("Utilization", 500);
    dbgTargetLogicCells(40, &target, &automatic);
    EXPECT_EQ(target, 40);
    EXPECT_EQ(automatic, 0);
    /* automatic buffering has run: the option stands, the count is automatic */
    fxToolVersion(DB_TOOL_AUTO_BUFFER, 1);
    dbgTargetLogicCells(40, &target, &automatic);
    EXPECT_EQ(target, 500);
    EXPECT_EQ(automatic, 40);
    setInt("Utilization", 0);
    dbgTargetLogicCells(40, &target, &automatic);
    EXPECT_EQ(target, 40);
    /* family type 7 goes by the optimizer's level and goal */
    fxFamily(7);
    setInt("Utilization", 500);
    dbgTargetLogicCells(40, &target, &automatic);
    EXPECT_EQ(target, 40);
    EXPECT_EQ(automatic, 0);
    setInt("Level", 2);
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Goal", "SPEED");
    dbgTargetLogicCells(40, &target, &automatic);
    EXPECT_EQ(target, 500);
    EXPECT_EQ(automatic, 40);
}

TEST_F(UsageTarget, FragmentTarget)
{
    uint16_t target = 1, automatic = 1;
    fxFamily(7);
    setInt("FragAUtilization", 7);
    setInt("FragQ2Utilization", 3);
    dbgTargetFragCounts(10, 5, 3, 2, 4, 0, &target, &automatic);
    EXPECT_EQ(target, 10); /* the options' sum, whatever the counts */
    EXPECT_EQ(automatic, 0);
    fxFamily(4);
    dbgTargetFragCounts(10, 5, 3, 2, 4, 0, &target, &automatic);
    EXPECT_EQ(target, 24);
    fxToolVersion(DB_TOOL_AUTO_BUFFER, 2);
    dbgTargetFragCounts(10, 5, 3, 2, 4, 0, &target, &automatic);
    EXPECT_EQ(target, 10);
    EXPECT_EQ(automatic, 24);
}

TEST_F(ResourceCount, BlankZoneRules)
{
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t open = fxCell(mc, "OPEN"), reserved = fxCell(mc, "RESERVED1");
    dbsCellBlankZone(reserved, 1);
    uint16_t block = dbcBlock();
    struct Row {
        uint8_t firmPart, designMode, firmBlock, fixed;
        bool onBlank, allowed;
    };
    const Row rows[] = {
        {0, 0, 0, 0, false, true},
        {0, 0, 0, 0, true, false},  /* a user block on the reserved die */
        {0, 0, 1, 1, true, false},  /* no firm block on this part */
        {1, 1, 0, 1, true, true},   /* designing the firm block: its fixed blocks */
        {1, 1, 0, 0, true, false},
        {1, 1, 1, 0, true, true},
        {1, 0, 1, 0, true, true},   /* a user design on a firm-block part */
        {1, 0, 1, 0, false, false}, /* the firm block's blocks stay inside the zone */
        {1, 0, 0, 1, true, false},
        {1, 0, 0, 0, false, true},
    };
    for (const Row &r : rows) {
        dbsPartIsFirmZeb(dbPart, r.firmPart);
        dbsRootDesignMode(dbRoot, r.designMode);
        dbsBlockFirmZeb(block, r.firmBlock);
        dbsBlockFixed(block, r.fixed);
        uint16_t owner = dboCellBlock(block);
        if (owner != db0Cell)
            dbrCellBlock(owner, block);
        dbiCellBlock(r.onBlank ? reserved : open, block);
        if (r.allowed)
            dbCheckBlankZoneViolation();
        else
            EXPECT_UT_EXIT(dbCheckBlankZoneViolation(), std::string("dbCheckBlankZoneViolation: using a blank zone dbCell ") +
                                                            (r.onBlank ? "RESERVED1" : "OPEN"));
    }
}

TEST_F(ResourceCount, IORegistersAndLogicRegisters)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2), q2z = fxMport(logic, "Q2Z", 2);
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    const char *names[] = {"EQE", "ESEL", "IQ", "IQE", "IQQ", "OQQ", "OSEL"};
    uint16_t m[7];
    for (int i = 0; i < 7; i++)
        m[i] = fxMport(bidir, names[i], i == 2 || i == 4 || i == 5 ? 2 : 1);
    fxIndex();
    uint32_t q = fxNet("q"), d = fxNet("d");
    uint16_t l = fxCell(logic, "L"), unused = fxCell(logic, "L0");
    fxPort(l, qz, q);
    fxPort(l, q2z, d);
    fxPort(unused, qz);
    uint16_t b = fxCell(bidir, "B");
    uint32_t netOf[7] = {vcc, gnd, q, d, d, db0Net, gnd};
    for (int i = 0; i < 7; i++)
        fxPort(b, m[i], netOf[i]);
    uint16_t blank = fxCell(logic, "LB");
    fxPort(blank, qz, q);
    dbsCellBlankZone(blank, 1);

    uint16_t qUsed, q2Used, ioRegs, logicCells, capable;
    fxFamily(4); /* the IQ register of each IO cell */
    dbCountIOCells(&qUsed, &q2Used, &ioRegs, &logicCells, &capable);
    EXPECT_EQ(qUsed, 1);
    EXPECT_EQ(q2Used, 0);
    EXPECT_EQ(ioRegs, 1);
    EXPECT_EQ(logicCells, 2);
    EXPECT_EQ(capable, 1);

    fxFamily(1); /* registers counted through the cell's block: input, output, output enable */
    dbCountIOCells(&qUsed, &q2Used, &ioRegs, &logicCells, &capable);
    EXPECT_EQ(q2Used, 1);
    EXPECT_EQ(ioRegs, 0);
    EXPECT_EQ(capable, 1);
    dbiCellBlock(b, dbcBlock());
    dbCountIOCells(&qUsed, &q2Used, &ioRegs, &logicCells, &capable);
    EXPECT_EQ(ioRegs, 3);
    EXPECT_TRUE(dbtCellInRegUsed(b));
    EXPECT_TRUE(dbtCellOutRegUsed(b)); /* OSEL on OUTFFZ's tie-off (GND) */
    EXPECT_TRUE(dbtCellOeRegUsed(b));
    dbrNetPort(vcc, dbqCellMportPort(b, m[0]));
    EXPECT_FALSE(dbtCellOeRegUsed(b)); /* EQE no longer on VCC */
}

TEST_F(ResourceCount, ClockMultiplexersPerCorner)
{
    dbsPartNumHChan(dbPart, 10);
    dbsPartNumVChan(dbPart, 10);
    uint16_t clock = fxMcell(DB_MCELL_CLOCK, "CLOCK", 1);
    uint16_t ic = fxMport(clock, "IC", 2);
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qc = fxMport(logic, "QC", 1);
    uint16_t hsckmux = fxMcell(DB_MCELL_HSCKMUX, "HSCKMUX");
    fxIndex();
    uint16_t ck = fxCell(clock, "CK");
    uint32_t clk = fxNet("clk");
    fxPort(ck, ic, clk);
    dbiCellGate(ck, dbcGate());
    /* a load of the clock in the top left quadrant */
    uint32_t wire = fxChannelWire(2, 1, 1);
    uint16_t load = fxCell(logic, "LD");
    dbiWirePort(wire, fxPort(load, qc, clk));
    /* networks at corners 3 and 0, and one at no corner */
    struct Net {
        uint16_t top, bot, left, right;
    };
    const Net nets[] = {{0, 5, 0, 5}, {4, 9, 4, 9}, {2, 5, 2, 5}};
    uint16_t muxes[3];
    for (int i = 0; i < 3; i++) {
        uint32_t cnd = fxNetwork(nets[i].top, nets[i].bot, nets[i].left, nets[i].right);
        muxes[i] = fxCell(hsckmux, "MUX");
        dbsCNDescoMuxCell(cnd, muxes[i]);
        dbiCellCNDesc(ck, cnd);
    }
    uint16_t c[8];
    dbCountClockResources(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    const uint16_t want[8] = {1, 0, 0, 1, 0, 0, 0, 1}; /* corner 3 busy, corner 0 free */
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(c[i], want[i]) << "output " << i;
    /* a user design on a firm-block part: a used mux in the zone is reserved */
    dbsPartIsFirmZeb(dbPart, 1);
    dbsCellUsage(muxes[1], 1);
    dbsCellBlankZone(muxes[1], 1);
    dbCountClockResources(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(c[7], 0);
    EXPECT_EQ(c[0], 1);
}

TEST_F(ResourceCount, RoutedWiresByKind)
{
    uint16_t mc = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t az = fxMport(mc, "AZ", 2), a1 = fxMport(mc, "A1", 1);
    auto wireOfType = [](const char *type) {
        uint16_t mbund = dbcMbund(0);
        dbsMbundWireType(mbund, dbqWireTypeName(type));
        uint32_t bund = dbcBund();
        dbsBundoMbund(bund, mbund);
        uint32_t wire = dbcWire();
        dbiBundWire(bund, wire);
        return wire;
    };
    /* one net routed over an express, a plain and a clock wire, its two ends on cells */
    uint32_t net = fxNet("n");
    uint32_t w1 = wireOfType("HEXP"), w2 = wireOfType("HSHIFT"), w3 = wireOfType("VCLOCK");
    uint32_t r1 = dbBuildRoute(net, w1), r2 = dbBuildRoute(net, w2), r3 = dbBuildRoute(net, w3);
    dbBuildLink(r1, r2);
    dbBuildLink(r3, r2);
    dbiWirePort(w1, fxPort(fxCell(mc, "drv"), az, net));
    dbiWirePort(w3, fxPort(fxCell(mc, "ld"), a1, net));
    /* a supply net's route is not counted */
    uint32_t w4 = wireOfType("VEXL");
    dbBuildRoute(vcc, w4);
    dbiWirePort(w4, fxPort(fxCell(mc, "tie"), a1, vcc));
    uint16_t express = 9, clock = 9, other = 9;
    duAllocPorts(&express, &clock, &other);
    EXPECT_EQ(express, 1);
    EXPECT_EQ(clock, 1);
    EXPECT_EQ(other, 1);
}

} /* namespace */
