/*
** cellcfg_test.cpp -- select-port constants, mode groups, arithmetic-block
** and RAM configuration, clocking through registers and RAMs,
** bidirectional pads and register use, on a small hand-built device.
*/
#include <gtest/gtest.h>

#include <string>

#include "cellfixture.h"
#include "db/dbbuilddesign.h"
#include "db/dbcellcfg.h"
#include "dd/ddmem.h"

namespace {

// Builds small devices from hand-made master cells, wires their ports to VCC, GND or signal nets,
// and checks what the configuration queries report. Most tests start in CellConfig, whose helpers
// give a cell its ports and move a port between nets; the derived fixtures add one master cell and
// one placed cell. Each derived fixture calls fxIndex after adding its master ports and before
// looking up a port by type number. Many tests rewire the same cell step by step, so an
// expectation depends on the connections left by the lines above it.
class CellConfig : public CellFixture {
protected:
    /* A port of the cell for every master port of its master cell, on no net. */
    static void fxAllPorts(uint16_t cell)
    {
        // Walks the master cell's linked list of master ports until the null handle, so master
        // ports must be added before this runs.
        for (uint16_t m = dbfMcellMport(dboMcellCell(cell)); m != db0Mport; m = dbnMcellMport(m))
            fxPort(cell, m);
    }
    static uint32_t portOf(uint16_t cell, uint32_t type) { return dbqCellMportPort(cell, fxMportOfType(type)); }
    // Moves a port to another net, or only disconnects it when net is db0Net. The port is used
    // without a null check, so fxAllPorts must have run on the cell first.
    static void join(uint16_t cell, uint32_t type, uint32_t net)
    {
        uint32_t port = portOf(cell, type);
        // A port already on a net is taken off it before the insert, which lets a test call join
        // repeatedly on one port.
        if (dboNetPort(port) != db0Net)
            dbrNetPort(dboNetPort(port), port);
        if (net != db0Net)
            dbiNetPort(net, port);
    }
};

TEST_F(CellConfig, BidirModeGroupFromItsSelects)
{
    uint16_t bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
    fxMport(bidir, "ISEL", 1);
    fxMport(bidir, "OSEL", 1);
    fxMport(bidir, "ESEL", 1);
    uint16_t slew = fxMport(bidir, "SLEWRATE", 1);
    // The net set on the master port stands in for a cell port left open, so slew reads as GND
    // below without being joined.
    dbsMportoUNet(slew, gnd);
    fxIndex();
    // Two groups exist, with vectors 10 and 2, so the lookup has to match the value and not merely
    // return a group of this master cell.
    uint32_t grp10 = dbBuildModeGrp("G10", "V", 10, bidir);
    dbBuildModeGrp("G2", "V", 2, bidir);
    uint16_t cell = fxCell(bidir, "B");
    fxAllPorts(cell);
    join(cell, 454, vcc);
    join(cell, 468, gnd);
    join(cell, 448, vcc);
    EXPECT_EQ(dbgCellMportConstVal(cell, slew), DB_CONST_GND); /* open, tied to GND */
    EXPECT_EQ(dbqCellModeGrp(cell), grp10);                    /* 0 + 2 + 0 + 8 */
    uint32_t sig = fxNet("sig");
    // Only this select changes, from GND to a signal, and the vector goes from 10 to 18: a signal
    // here counts 8 more than GND.
    join(cell, 468, sig);
    EXPECT_EQ(dbgCellMportConstVal(cell, fxMportOfType(468)), DB_CONST_SIGNAL);
    EXPECT_EQ(dbqCellModeGrp(cell), db0ModeGrp); /* vector 18: no such group */
    EXPECT_EQ(dbqModeGrpMcellVectorVal(bidir, 11), db0ModeGrp);
    EXPECT_EQ(dbqCellModeGrp(fxCell(fxMcell(DB_MCELL_LOGIC, "LOGIC"), "L")), db0ModeGrp);
}

class MulvaneSelect : public CellConfig {
protected:
    uint16_t mcell = 0, cell = 0;
    uint32_t sig = 0;
    void SetUp() override
    {
        CellConfig::SetUp();
        mcell = fxMcell(DB_MCELL_MULVANE, "MULVANE");
        fxMport(mcell, "S1", 1);
        fxMport(mcell, "S2", 1);
        fxMport(mcell, "S3", 1);
        fxMport(mcell, "OUT0", 2);
        fxIndex();
        cell = fxCell(mcell, "M");
        fxAllPorts(cell);
        sig = fxNet("sel");
    }
    /* 'V' VCC, 'G' GND, 's' a signal */
    void selects(const char *s)
    {
        for (int i = 0; i < 3; i++)
            join(cell, 154u + i, s[i] == 'V' ? vcc : s[i] == 'G' ? gnd : sig);
    }
};

TEST_F(MulvaneSelect, ModeGroupAndSelectDecoding)
{
    // Groups are built for vectors 5 and 8 only, so the rows with vectors 0 and 2 must yield the
    // null group.
    for (uint8_t v : {5, 8})
        dbBuildModeGrp("G", "V", v, mcell);
    struct Row {
        const char *sel;
        uint8_t vector;
        bool mode1, mode2;
        uint8_t dynamic;
    };
    // With constant selects the vector is a sum of 1, 2 and 4 for VCC on the first, second and
    // third select: VGV gives 1 + 4 = 5 and GVG gives 2. In the rows with a signal it is 8,
    // whatever the other selects are, as GsV shows.
    const Row rows[] = {
        {"VGV", 5, true, true, 0},
        {"GsG", 8, true, true, 1},
        {"GsV", 8, false, false, 0},
        {"GGG", 0, false, false, 0},
        {"GGs", 8, false, true, 1},
        {"GVG", 2, true, true, 0},
        {"sGG", 8, false, true, 1},
    };
    for (const Row &r : rows) {
        selects(r.sel);
        uint32_t grp = dbqCellModeGrp(cell);
        if (r.vector == 5 || r.vector == 8)
            EXPECT_EQ(dbgModeGrpVectorVal(grp), r.vector) << r.sel;
        else
            EXPECT_EQ(grp, db0ModeGrp) << r.sel;
        EXPECT_EQ(dbtMulvaneCellSelMode1(cell), r.mode1) << r.sel;
        // Starts at a value no row expects, so a query that leaves the output unwritten fails,
        // also where 0 is expected.
        uint8_t dynamic = 9;
        EXPECT_EQ(dbtMulvaneCellSelMode2(cell, &dynamic), r.mode2) << r.sel;
        EXPECT_EQ(dynamic, r.dynamic) << r.sel;
    }
    // An unconnected select without a default net is a broken precondition, not a GND: the decoder
    // asserts that all three nets exist.
    join(cell, 156, db0Net);
    EXPECT_UT_ASSERT_HAS(dbtMulvaneCellSelMode1(cell),
                         "dbtNetExists(s1net) && dbtNetExists(s2net) && dbtNetExists(s3net)");
}

class RamConfig : public CellConfig {
protected:
    uint16_t mcell = 0, cell = 0;
    void SetUp() override
    {
        CellConfig::SetUp();
        mcell = fxMcell(DB_MCELL_RAM, "RAM");
        fxMport(mcell, "RD0", 2);
        fxMport(mcell, "WCLK", 1);
        // HWWCENB and ASYNCRD get GND as their net when open; the two clock ports get no default.
        dbsMportoUNet(fxMport(mcell, "HWWCENB", 1), gnd);
        fxMport(mcell, "HWWCLK", 1);
        dbsMportoUNet(fxMport(mcell, "ASYNCRD", 1), gnd);
        fxIndex();
        cell = fxCell(mcell, "R");
        fxAllPorts(cell);
    }
};

TEST_F(RamConfig, AsyncReadAndWriteClock)
{
    EXPECT_FALSE(dbtRamCellAsyncRead(cell)); /* unconnected: synchronous */
    join(cell, 315, gnd);
    EXPECT_FALSE(dbtRamCellAsyncRead(cell));
    join(cell, 315, vcc);
    EXPECT_TRUE(dbtRamCellAsyncRead(cell));
    EXPECT_FALSE(dbtRamCellAsyncRead(fxCell(fxMcell(DB_MCELL_LOGIC, "LOGIC"), "L")));

    uint32_t port = db0Port;
    fxFamily(1);
    EXPECT_FALSE(dbtRamCellWriteClockConst(cell, &port));
    EXPECT_EQ(port, portOf(cell, 306)); /* HWWCENB open: WCLK */
    // With the enable on VCC the write clock moves to port 314. That port is on GND, so the query
    // now also returns true for a constant clock.
    join(cell, 312, vcc);
    join(cell, 314, gnd);
    EXPECT_TRUE(dbtRamCellWriteClockConst(cell, &port));
    EXPECT_EQ(port, portOf(cell, 314));
    // The connections stay as they were; the family alone sends the choice back to port 306.
    fxFamily(4);
    dbtRamCellWriteClockConst(cell, &port);
    EXPECT_EQ(port, portOf(cell, 306));

    // Asynchronous read must be settled by a constant. A signal on the port trips the assertion
    // instead of returning an answer.
    join(cell, 315, fxNet("sig"));
    EXPECT_UT_ASSERT_HAS(dbtRamCellAsyncRead(cell), "dbtUNetExists(net)");
}

/* Nets driven by block ports: a logic register, a RAM and an arithmetic block. */
TEST_F(CellConfig, NetClockedByNamedNet)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2), qc = fxMport(logic, "QC", 1);
    uint16_t ram = fxMcell(DB_MCELL_RAM, "RAM");
    uint16_t rd0 = fxMport(ram, "RD0", 2), wclk = fxMport(ram, "WCLK", 1);
    fxMport(ram, "ASYNCRD", 1);
    uint16_t mulvane = fxMcell(DB_MCELL_MULVANE, "MULVANE");
    uint16_t out0 = fxMport(mulvane, "OUT0", 2), s1 = fxMport(mulvane, "S1", 1);
    fxIndex();
    uint32_t clk = fxNet("Clk"), clkUpper = fxNet("CLK"), other = fxNet("other");
    // Puts a block port on a net. The clock queries below are given nets, and reach the block
    // through these ports.
    auto bort = [](uint16_t block, uint16_t mport, uint32_t net) {
        uint32_t b = dbBuildBort(block, mport);
        dbiNetBort(net, b);
        return b;
    };
    // Makes a cell and a block of the same master cell and links them, so that a query starting at
    // a block port can also see how the cell's own ports are connected.
    auto blockOn = [&](uint16_t mcell) {
        uint16_t cell = fxCell(mcell, "c");
        fxAllPorts(cell);
        uint16_t block = dbBuildBlock(mcell, 0);
        dbiCellBlock(cell, block);
        return std::make_pair(cell, block);
    };
    auto [lcell, lblock] = blockOn(logic);
    (void)lcell;
    uint32_t q = fxNet("q");
    bort(lblock, qz, q);
    // The register clock is on CLK while the query passes the separate net Clk, so a match can
    // only come from the name.
    bort(lblock, qc, clkUpper);
    EXPECT_TRUE(dbtNetClockedBy(q, clk)); /* names compare without case */
    EXPECT_FALSE(dbtNetClockedBy(q, other));

    auto [rcell, rblock] = blockOn(ram);
    uint32_t rd = fxNet("rd");
    bort(rblock, rd0, rd);
    uint8_t isRam = 0;
    // No write clock is on a net yet, so the answer is false, but isRam still reports that rd is
    // driven by a RAM.
    EXPECT_FALSE(dbtRamNetClockedBy(rd, clk, &isRam));
    EXPECT_EQ(isRam, 1);
    bort(rblock, wclk, clk);
    EXPECT_TRUE(dbtNetClockedBy(rd, clk));
    /* an asynchronous RAM whose write clock is a supply is clocked by nothing */
    join(rcell, 315, vcc);
    // The block port wclk stays on clk; the constant on the cell's port 306 is what turns the
    // answer to false.
    join(rcell, 306, gnd);
    EXPECT_FALSE(dbtNetClockedBy(rd, clk));

    auto [mcell, mblock] = blockOn(mulvane);
    (void)mcell;
    uint32_t sum = fxNet("sum");
    bort(mblock, out0, sum);
    // A clock net on a select input does not clock the output: the arithmetic block has no
    // register clock here.
    bort(mblock, s1, clk);
    EXPECT_FALSE(dbtNetClockedBy(sum, clk));
}

class BidirPad : public CellConfig {
protected:
    uint16_t mcell = 0, pad = 0;
    void SetUp() override
    {
        CellConfig::SetUp();
        fxFamily(1);
        mcell = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
        const char *ports[] = {"ENABLEFF", "OUTFF", "ESEL", "HWCLK", "IE", "IP", "IQC", "OQI", "OSEL"};
        for (const char *p : ports)
            fxMport(mcell, p, strcmp(p, "OUTFF") == 0 || strcmp(p, "ENABLEFF") == 0 ? 2 : 1);
        fxIndex();
        // Gives an open OSEL the value GND, which the first test relies on before it connects the
        // port.
        dbsMportoUNet(fxMportOfType(468), gnd);
        pad = fxCell(mcell, "PAD1");
        fxAllPorts(pad);
    }
};

TEST_F(BidirPad, OutputDisabledAndFeedback)
{
    EXPECT_TRUE(dbtBidirOselIsGnd(pad)); /* open, tied to GND */
    EXPECT_FALSE(dbtBidirEselIsGnd(pad));
    uint32_t reg = fxNet("reg"), ipNet = fxNet("ip");
    join(pad, 436, reg);
    join(pad, 457, ipNet);
    // Both outputs start at 7, so the checks prove that the query writes them, including the reset
    // to 0 and db0Net when there is no feedback.
    uint32_t fb = 7;
    uint8_t flag = 7;
    // Follows reg from port 436 into the pad and returns the net on port 457 of the same pad. It
    // needs OSEL on GND; moving OSEL to VCC below ends the feedback.
    dbqBidirFeedbackNet(reg, &fb, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(fb, ipNet);
    join(pad, 468, vcc);
    EXPECT_FALSE(dbtBidirOutputDisabled(pad));
    dbqBidirFeedbackNet(reg, &fb, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(fb, db0Net);
    join(pad, 448, gnd);
    EXPECT_TRUE(dbtBidirOutputDisabled(pad));
    fxFamily(4);
    dbqBidirFeedbackNet(reg, &fb, &flag);
    EXPECT_EQ(flag, 0);
}

TEST_F(BidirPad, NetPassesThroughThePadAfterPlacement)
{
    // From the placer stage on, the path is traced through cell ports, so this test connects the
    // pad with join.
    fxToolVersion(DB_TOOL_PLACER, 1);
    uint32_t a = fxNet("a"), b = fxNet("b");
    join(pad, 457, b);
    join(pad, 448, vcc);
    join(pad, 468, gnd);
    join(pad, 453, a);
    EXPECT_FALSE(dbtNetPassesThroughBidir(a, b)); /* enable path shut by ESEL on VCC */
    // OSEL is on GND, so the path from port 466 is open and a reaches b although the enable path
    // is still shut.
    join(pad, 466, a);
    EXPECT_TRUE(dbtNetPassesThroughBidir(a, b));
    join(pad, 466, db0Net);
    join(pad, 453, db0Net);
    join(pad, 458, a); /* a register clock: through an open path only */
    EXPECT_FALSE(dbtNetPassesThroughBidir(a, b));
    // The clock alone led nowhere with ports 466 and 453 disconnected. A net on 466 gives an open
    // output path, and the clock on a then counts as passing through to b.
    join(pad, 466, fxNet("d"));
    EXPECT_TRUE(dbtNetPassesThroughBidir(a, b));
    EXPECT_FALSE(dbtNetPassesThroughBidir(b, a)); /* a's first port is no pad IP */
    fxFamily(4);
    EXPECT_FALSE(dbtNetPassesThroughBidir(a, b));
}

TEST_F(BidirPad, NetPassesThroughThePadBeforePlacement)
{
    // Before placement the connections are gate terminals, so the path is built with fxTerm and
    // the pad's cell ports stay unconnected.
    uint16_t gate = fxGate(mcell);
    auto term = [&](uint32_t type, uint32_t net) { return fxTerm(gate, fxMportOfType(type), net); };
    uint32_t a = fxNet("a"), b = fxNet("b");
    term(457, b);
    term(453, a);
    term(448, vcc);
    EXPECT_FALSE(dbtNetPassesThroughBidir(a, b));
    term(466, a); /* output path with no OSEL terminal: open */
    EXPECT_TRUE(dbtNetPassesThroughBidir(a, b));
    // An OSEL terminal on VCC shuts the output path, and ESEL on VCC already shuts the enable
    // path, so no way from a to b is left.
    term(468, vcc);
    EXPECT_FALSE(dbtNetPassesThroughBidir(a, b));
}

TEST_F(CellConfig, RegisterInUseBeforeAndAfterRouting)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    fxMport(logic, "QZ", 2);
    fxIndex();
    uint16_t cell = fxCell(logic, "L");
    fxAllPorts(cell);
    EXPECT_FALSE(dbtCellRegUsed(cell, 393));
    join(cell, 393, vcc);
    EXPECT_FALSE(dbtCellRegUsed(cell, 393)); /* a constant */
    uint32_t q = fxNet("q");
    join(cell, 393, q);
    EXPECT_TRUE(dbtCellRegUsed(cell, 393));
    fxToolVersion(DB_TOOL_ROUTER, 1);
    EXPECT_FALSE(dbtCellRegUsed(cell, 393)); /* routed designs go by the wire's route */
    // A wire on the port is not enough: the register counts as used only once the wire has a
    // route, even though q is still connected.
    uint32_t wire = dbcWire();
    dbiWirePort(wire, portOf(cell, 393));
    EXPECT_FALSE(dbtCellRegUsed(cell, 393));
    dbiWireRoute(wire, dbcRoute());
    EXPECT_TRUE(dbtCellRegUsed(cell, 393));
}

TEST_F(CellConfig, ClockMarksTurnBackOnlyWhenBuffersAreInserted)
{
    uint32_t n4 = fxNet("n4"), n5 = fxNet("n5"), n1 = fxNet("n1");
    dbsNetClock(n4, 4);
    dbsNetClock(n5, 5);
    dbsNetClock(n1, 1);
    // Without the ini setting the call changes nothing and returns false.
    EXPECT_FALSE(dbResetNetClockMarks());
    EXPECT_EQ(dbgNetClock(n4), 4);
    // utIniSetInt takes no path, so the global utIniFile is pointed at the test folder before the
    // setting is written.
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
    utIniSetInt("verifier", "InsertGClkBuffers", 1);
    // Mark 4 goes back to 0 and 5 to 2, while 1 is kept. The result tells whether a mark changed,
    // so a second call returns false.
    EXPECT_TRUE(dbResetNetClockMarks());
    EXPECT_EQ(dbgNetClock(n4), 0);
    EXPECT_EQ(dbgNetClock(n5), 2);
    EXPECT_EQ(dbgNetClock(n1), 1);
    EXPECT_FALSE(dbResetNetClockMarks());
}

TEST(PrefixedName, PiecesBehindThePrefix)
{
    const char *name = "data_bus[3]";
    // Letters are raised to upper case and the underscore and brackets dropped. The result is a
    // separate allocation that the caller releases with mtFree, and the source name stays as it
    // was.
    char *result = dbgMpsrdName(name);
    EXPECT_STREQ(result, "MPSRDDATABUS3");
    EXPECT_STREQ(name, "data_bus[3]");
    mtFree(result);
    std::string longName(200, 'a');
    result = dbgMpsrdName(longName.c_str());
    // The 5 prefix characters and 94 letters make 99, which with the terminating null fill 100
    // bytes; the other 106 letters are dropped.
    EXPECT_EQ(std::string(result), "MPSRD" + std::string(94, 'A')); /* cut at the buffer */
    mtFree(result);
}

} /* namespace */
