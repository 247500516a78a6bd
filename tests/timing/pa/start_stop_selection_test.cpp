/*
** start_stop_selection_test.cpp -- module PathAnalyzerUI: the settings
** puInit gives and the net-type pass it runs once per start of the chip
** database, the selection of starts and stops by end-type masks with
** their filters and the clock-type sets, the marks, the ends built from
** the flags, and the binary image.
*/
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "db/cellfixture.h"
#include "db/dbbuilddesign.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dd/dddbm.h"
#include "fp/fputil.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pu/puddr.h"
#include "pu/puselect.h"

namespace {

class StartStopSelection : public CellFixture {
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        if (HasFatalFailure()) return;
        paStart();
        puInit();
    }
    void TearDown() override
    {
        puClose();
        CellFixture::TearDown();
    }
    static uint32_t net(const char *name, uint32_t endType)
    {
        uint32_t n = fxNet(name);
        dbsNetEndType(n, endType);
        return n;
    }
    /* A net inside a firm block. */
    static uint32_t firmNet(const char *name, uint32_t endType)
    {
        uint32_t n = net(name, endType);
        dbsNetFirmZeb(n, 1);
        return n;
    }
    static bool hasStartEnd(uint32_t n) { return paNetHasStart(n); }
    static bool hasStopEnd(uint32_t n) { return paNetHasStop(n); }
    /* A cell of the master cell with a block, its ports on no net. */
    static std::pair<uint16_t, uint16_t> blockOn(uint16_t mcell, const char *name)
    {
        uint16_t cell = fxCell(mcell, name);
        for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) fxPort(cell, m);
        uint16_t block = dbBuildBlock(mcell, 0);
        dbiCellBlock(cell, block);
        return {cell, block};
    }
    static void join(uint16_t cell, uint16_t mport, uint32_t n)
    {
        uint32_t port = dbqCellMportPort(cell, mport);
        if (dboNetPort(port) != db0Net) dbrNetPort(dboNetPort(port), port);
        dbiNetPort(n, port);
    }
    static void bort(uint16_t block, uint16_t mport, uint32_t n) { dbiNetBort(n, dbBuildBort(block, mport)); }
};

} // namespace

TEST_F(StartStopSelection, InitGivesTheRunSettingsEveryTime)
{
    EXPECT_TRUE(puIsOpen());
    EXPECT_EQ(fpNetTypesChecked, 1);
    EXPECT_EQ(pugOptionsFindMax(PU_OPTIONS), 1);
    EXPECT_EQ(pugOptionsMinDelay(PU_OPTIONS), 1.0e6);
    EXPECT_EQ(pugOptionsMaxDelay(PU_OPTIONS), 0.0);
    EXPECT_EQ(pugOptionsShowConstrained(PU_OPTIONS), 1);
    EXPECT_EQ(pugOptionsFileNameSym(PU_OPTIONS), pu0Sym);
    /* a second init keeps the records, resets the settings and the flags */
    uint32_t n = net("n", FW_END_FLIP_FLOP);
    pusNetStartSet(n, 1);
    pusNetStopClockTypesSet(n, 1);
    pusOptionsFindMax(PU_OPTIONS, 0);
    pusOptionsCaseSensitive(PU_OPTIONS, 1);
    puInit();
    EXPECT_EQ(puPathAnalyzerUIBlock.OptionsUsed, 1u);
    EXPECT_EQ(pugOptionsFindMax(PU_OPTIONS), 1);
    EXPECT_EQ(pugOptionsCaseSensitive(PU_OPTIONS), 0);
    EXPECT_EQ(pugNetStartSet(n), 0);
    EXPECT_EQ(pugNetStopClockTypesSet(n), 0);
    /* the end types stay: the pass (which first clears every net's) ran at the first init only */
    EXPECT_EQ(dbgNetEndType(n), (uint32_t)FW_END_FLIP_FLOP);
    /* the option is set when the path analyzer has it */
    dbBuildIntOpt(DB_TOOL_PATH_ANALYZER, "MaxPaths", 1500, 0);
    puInit();
    EXPECT_EQ(dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "MaxPaths"), 50);
}

TEST_F(StartStopSelection, NetTypePassRunsAgainOnceTheMarkIsCleared)
{
    /* the supply nets are the design's only nets, which the pass clears and then passes over */
    dbsNetEndType(vcc, FW_END_FLIP_FLOP);
    puInit();
    EXPECT_EQ(dbgNetEndType(vcc), (uint32_t)FW_END_FLIP_FLOP);
    fpClearNetTypesChecked();
    puInit();
    EXPECT_EQ(fpNetTypesChecked, 1);
    EXPECT_EQ(dbgNetEndType(vcc), 0u);
}

/* The mark is true of the database's nets: the reset of its globals, which
   its stop and its opening run, forgets it through the reset the settings
   start registered. */
TEST_F(StartStopSelection, TheChipDatabaseForgetsTheMarkWithItsNets)
{
    ASSERT_EQ(fpNetTypesChecked, 1);
    puClose();
    dbStop();
    EXPECT_EQ(fpNetTypesChecked, 0);
    fpNetTypesChecked = 1;
    dbResetGlobals();
    EXPECT_EQ(fpNetTypesChecked, 0);
}

TEST_F(StartStopSelection, MasksAndTheirFilters)
{
    uint32_t ff = net("ff", FW_END_FLIP_FLOP);
    uint32_t ffPad = net("ffpad", FW_END_FLIP_FLOP | FW_END_OUTPUT_PAD);
    uint32_t pad = net("pad", FW_END_INPUT_PAD);
    uint32_t inside = firmNet("inside", FW_END_FLIP_FLOP);
    puSelectStartNets(FW_END_FLIP_FLOP, 1);
    EXPECT_EQ(pugNetStartSet(ff), 1);
    EXPECT_EQ(pugNetStartSet(ffPad), 0); /* a flip-flop driving an output pad is no start */
    EXPECT_EQ(pugNetStartSet(pad), 0);
    EXPECT_EQ(pugNetStartSet(inside), 0);
    puSelectStopNets(FW_END_FLIP_FLOP, 1);
    EXPECT_EQ(pugNetStopSet(ff), 1);
    EXPECT_EQ(pugNetStopSet(ffPad), 1); /* but it may be a stop */
    EXPECT_EQ(pugNetStopSet(inside), 0);
    /* value 0 takes back; nets the filters skip keep their flag */
    pusNetStartSet(ffPad, 1);
    puSelectStartNets(FW_END_FLIP_FLOP, 0);
    EXPECT_EQ(pugNetStartSet(ff), 0);
    EXPECT_EQ(pugNetStartSet(ffPad), 1);
}

TEST_F(StartStopSelection, AsynchronousRamWithATiedWriteClockIsNeitherStartNorStop)
{
    uint16_t ram = fxMcell(DB_MCELL_RAM, "RAM");
    uint16_t rd0 = fxMport(ram, "RD0", 2), wclk = fxMport(ram, "WCLK", 1), async = fxMport(ram, "ASYNCRD", 1);
    fxIndex();
    uint16_t cell = blockOn(ram, "r").first;
    uint32_t rd = net("rd", FW_END_RAM_READ);
    uint32_t undriven = net("undriven", FW_END_RAM_READ);
    join(cell, rd0, rd);
    join(cell, async, vcc);
    join(cell, wclk, gnd);
    puSelectStartNets(FW_END_RAM_READ, 1);
    puSelectStopNets(FW_END_RAM_READ, 1);
    EXPECT_EQ(pugNetStartSet(rd), 0);
    EXPECT_EQ(pugNetStopSet(rd), 0);
    EXPECT_EQ(pugNetStartSet(undriven), 0);
    /* a write clock on a signal: the RAM output is both */
    join(cell, wclk, fxNet("wclk"));
    puSelectStartNets(FW_END_RAM_READ, 1);
    puSelectStopNets(FW_END_RAM_READ, 1);
    EXPECT_EQ(pugNetStartSet(rd), 1);
    EXPECT_EQ(pugNetStopSet(rd), 1);
}

TEST_F(StartStopSelection, ClockTypesConstraintAddsOnlyNetsOfFlaggedClocks)
{
    uint16_t logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
    uint16_t qz = fxMport(logic, "QZ", 2), qc = fxMport(logic, "QC", 1);
    fxIndex();
    uint32_t clk = net("clk", FW_END_CLOCK), other = net("other", FW_END_CLOCK);
    uint32_t q1 = net("q1", FW_END_FLIP_FLOP), q2 = net("q2", FW_END_FLIP_FLOP);
    uint16_t b1 = blockOn(logic, "l1").second, b2 = blockOn(logic, "l2").second;
    bort(b1, qz, q1);
    bort(b1, qc, clk);
    bort(b2, qz, q2);
    bort(b2, qc, other);
    pusOptionsClockTypesConstraint(PU_OPTIONS, 1);
    pusNetStartClockTypesSet(clk, 1);
    pusNetStopClockTypesSet(other, 1);
    puSelectStartNets(FW_END_FLIP_FLOP, 1);
    EXPECT_EQ(pugNetStartSet(q1), 1);
    EXPECT_EQ(pugNetStartSet(q2), 0);
    puSelectStopNets(FW_END_FLIP_FLOP, 1);
    EXPECT_EQ(pugNetStopSet(q1), 0);
    EXPECT_EQ(pugNetStopSet(q2), 1);
    /* value 0 clears every matching net, flagged clock or not */
    pusNetStartSet(q2, 1);
    puSelectStartNets(FW_END_FLIP_FLOP, 0);
    EXPECT_EQ(pugNetStartSet(q1), 0);
    EXPECT_EQ(pugNetStartSet(q2), 0);
}

TEST_F(StartStopSelection, MarksMakeEndsAtOnceAndAStopMarkClearsTheStartFlags)
{
    uint32_t in = net("in", FW_END_INPUT_PAD);
    uint32_t out = net("out", FW_END_OUTPUT_PAD);
    uint32_t inside = firmNet("inside", FW_END_INPUT_PAD);
    puMarkStartNets(FW_END_INPUT_PAD, 0);
    EXPECT_EQ(pugNetStartSet(in), 1);
    EXPECT_TRUE(hasStartEnd(in));
    EXPECT_FALSE(hasStartEnd(inside));
    puMarkStopNets(FW_END_OUTPUT_PAD, 1);
    EXPECT_EQ(pugNetStartSet(in), 0);
    EXPECT_TRUE(hasStartEnd(in)); /* the start end stays */
    EXPECT_EQ(pugNetStopSet(out), 1);
    EXPECT_TRUE(hasStopEnd(out));
    /* include-firm takes the nets inside the block too */
    puMarkStartNets(FW_END_INPUT_PAD, 1);
    EXPECT_TRUE(hasStartEnd(inside));
}

TEST_F(StartStopSelection, AppliedFlagsBecomeEndsAndFirmRegistersComeInThroughBlockNets)
{
    uint32_t a = net("a", FW_END_INPUT_PAD), b = net("b", FW_END_OUTPUT_PAD);
    uint32_t reg = firmNet("reg", FW_END_FLIP_FLOP);
    uint32_t ram = firmNet("ram", FW_END_RAM_READ);
    uint32_t comb = firmNet("comb", FW_END_ZEB_IN);
    /* no flag: no end */
    puApplyStartStop();
    EXPECT_EQ(paFirstStartEnd(), PA_NONE);
    EXPECT_EQ(paFirstStopEnd(), PA_NONE);

    puSelectStartNets(FW_END_INPUT_PAD, 1);
    puSelectStopNets(FW_END_OUTPUT_PAD, 1);
    pusNetStartSet(vcc, 1);
    puSelectStartNets(FW_END_FLIP_FLOP, 1); /* the firm register is not selected by a mask */
    puApplyStartStop();
    EXPECT_TRUE(hasStartEnd(a));
    EXPECT_TRUE(hasStopEnd(b));
    EXPECT_FALSE(hasStartEnd(vcc));
    EXPECT_FALSE(hasStartEnd(reg));

    /* a selected block net brings the registers and RAM outputs inside the block in */
    uint32_t z = dbBuildZebNet(fxNet("zn"), "zn");
    pusZebNetStartSet(z, 1);
    puApplyStartStop();
    EXPECT_TRUE(hasStartEnd(reg));
    EXPECT_TRUE(hasStartEnd(ram));
    EXPECT_FALSE(hasStopEnd(reg));
    EXPECT_FALSE(hasStartEnd(comb));
    EXPECT_TRUE(hasStartEnd(a));
    pusZebNetStartSet(z, 0);
    pusZebNetStopSet(z, 1);
    puApplyStartStop();
    EXPECT_FALSE(hasStartEnd(reg));
    EXPECT_TRUE(hasStopEnd(reg));
    /* the block-net selections need a user firm-block design: this one is none */
    puSelectZebNetStarts(1);
    EXPECT_EQ(pugZebNetStartSet(z), 0);
    puClearNetStartStop();
    EXPECT_EQ(pugNetStartSet(a), 0);
    puClearZebNetStartStop();
    EXPECT_EQ(pugZebNetStopSet(z), 0);
}

TEST_F(StartStopSelection, SavedSettingsLoadBackAndAnotherStampIsRefused)
{
    uint32_t n = net("n", FW_END_FLIP_FLOP);
    uint32_t z = dbBuildZebNet(fxNet("zn"), "zn");
    pusNetStartSet(n, 1);
    pusNetStopClockTypesSet(n, 1);
    pusZebNetStopSet(z, 1);
    pusOptionsMaxDelay(PU_OPTIONS, 7.5);
    pusOptionsClockTypesConstraint(PU_OPTIONS, 1);
    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without the dictionary");
        std::string file = testFolder() + "/pu.rec";
        ASSERT_TRUE(puSaveFile(file.c_str()));
        puStart();
        EXPECT_EQ(puPathAnalyzerUIBlock.OptionsUsed, 0u);
        ASSERT_TRUE(puLoadFile(file.c_str(), withDictionary, false));
        EXPECT_TRUE(puIsOpen());
        EXPECT_EQ(puPathAnalyzerUIBlock.OptionsUsed, 1u);
        EXPECT_EQ(pugOptionsMaxDelay(PU_OPTIONS), 7.5);
        EXPECT_EQ(pugOptionsMinDelay(PU_OPTIONS), 1.0e6);
        EXPECT_EQ(pugOptionsClockTypesConstraint(PU_OPTIONS), 1);
        EXPECT_EQ(pugNetStartSet(n), 1);
        EXPECT_EQ(pugNetStopClockTypesSet(n), 1);
        EXPECT_EQ(pugNetStopSet(n), 0);
        EXPECT_EQ(pugZebNetStopSet(z), 1);
    }
    std::string missing = testFolder() + "/absent.rec";
    EXPECT_UT_ERROR(puLoadFile(missing.c_str(), true, false), "Could not open file " + missing + " for reading");

    uint32_t tool = puPathAnalyzerUITool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    EXPECT_EQ(dbmRoot_.Tools[tool].Signature, 0xe49bdb39u);
    dbmRoot_.Tools[tool].Signature ^= 1;
    EXPECT_UT_ERROR(puRegisterClasses(), "Initialization of pu failed - version mismatch");
    dbmRoot_.Tools[tool].Signature ^= 1;
    EXPECT_EQ(puRegisterClasses(), tool);
}
