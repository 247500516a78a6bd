/*
** ram_arith_pad_clocks_test.cpp -- clock inputs and clock adjustments of
** the registers that are not logic cells, on FNX1E20's timing fixture: the
** RAM's read or write entry by the pass and its read mode, its clocks and
** hard-wired clocks, the sum through an internal RAM port, the arithmetic
** cell's clock by its select decoding, the family-1 pad net whose output is
** disabled (no driver port), SERDES outputs on FNX1S23, and the paths that
** end through an asynchronous set or reset input.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbcellcfg.h"
#include "db/dbmports.h"
#include "db/dbquery.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pafixture.h"
#include "te/teread.h"
#include "testsupport.h"
#include "timingfixture1e20.h"

namespace {

class Family1Clocks : public ::testing::Test {
protected:
    Tf1Design f{};
    const float k = TF1_DELAY_FACTOR;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        paRunMode = PA_MODE_MAX;
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }
    /* The cell's port of the master port, none when it has none. */
    static uint32_t port(const char *cellName, const char *mportName)
    {
        uint16_t cell = dbqCellName(cellName);
        return dbqCellMportPort(cell, dbqMportMcellName(dboMcellCell(cell), mportName));
    }
    /* Joins the port to the net ("-": takes it off its net). */
    void wire(const char *cellName, const char *mportName, uint32_t net)
    {
        if (net != db0Net) {
            tf1Join(cellName, mportName, net);
            BuildIndexedPorts();
            return;
        }
        uint32_t p = port(cellName, mportName);
        if (p != db0Port && dbtNetExists(dboNetPort(p))) dbrNetPort(dboNetPort(p), p);
    }
    uint32_t net(char code) const
    {
        switch (code) {
        case 'a': return f.clka;
        case 'b': return f.clkb;
        case 'g': return f.gnd;
        case 'v': return f.vcc;
        default: return db0Net;
        }
    }
    static uint32_t trail(uint32_t pre, uint32_t post) { return PaRecords::trail(pre, post); }
    static uint32_t onePath(uint32_t pre, uint32_t post) { return PaRecords::path(pre, post, {trail(pre, post)}); }
    static uint32_t ramType(const char *name) { return dbqMportTypeMcellTypeName(DB_MCELL_RAM, name); }
};

} // namespace

TEST_F(Family1Clocks, TheNetTypePassTypesTheFixtureNets)
{
    struct {
        uint32_t net;
        uint32_t endType;
    } want[] = {{f.ina, 0x2}, {f.n1, 0},  {f.clka, 0x1}, {f.clkb, 0x1}, {f.q1, 0x8},
                {f.rd, 0x10}, {f.mv, 0x1000}, {f.rst, 0x2}, {f.q2, 0x8}, {f.fb, 0x4}};
    for (const auto &w : want)
        EXPECT_EQ(dbgNetEndType(w.net), w.endType) << dbSymText(dbgNetNameSym(w.net));
    EXPECT_EQ(dbqNetDriverPort(f.fb), db0Port);
}

TEST_F(Family1Clocks, RamEntryIsTheReadOrWriteSideByThePassAndTheReadMode)
{
    /* q1 reaches the RAM's read data through RA0 and WD0 */
    const uint32_t ra0 = ramType("RA0"), wd0 = ramType("WD0");
    EXPECT_EQ(paTrailInputMportType(f.q1, f.rd), ra0);
    paRunMode = PA_MODE_MIN;
    EXPECT_EQ(paTrailInputMportType(f.q1, f.rd), wd0);
    /* an asynchronous read takes the write side in both passes */
    wire("R1", "ASYNCRD", f.vcc);
    EXPECT_EQ(paTrailInputMportType(f.q1, f.rd), wd0);
    paRunMode = PA_MODE_MAX;
    EXPECT_EQ(paTrailInputMportType(f.q1, f.rd), wd0);
    /* one side alone is the entry in either pass */
    uint32_t ra = dbBuildNet("ra");
    wire("R1", "RA0", ra);
    EXPECT_EQ(paTrailInputMportType(ra, f.rd), ra0);
    EXPECT_EQ(paTrailInputMportType(f.q1, f.rd), wd0);
    paRunMode = PA_MODE_MIN;
    EXPECT_EQ(paTrailInputMportType(ra, f.rd), ra0);
    /* a RAM input without a trail to the read data is no entry */
    uint32_t mode = dbBuildNet("mode");
    wire("R1", "ASYNCRD", mode);
    EXPECT_EQ(paTrailInputMportType(mode, f.rd), 0u);
}

TEST_F(Family1Clocks, RamClockIsChosenByTheEntrySideAndTheReadMode)
{
    /* RAM wiring (a clka, b clkb, g GND, - open), entry, expected clock */
    struct Case {
        const char *wiring; /* ASYNCRD RCLK HWRCLK WCLK HWWCLK */
        const char *entry;  /* RAM port of the entry, "" for a path start */
        const char *clock;  /* "" for none */
    } cases[] = {
        {"gaaa-", "", "RCLK"},     {"vaaa-", "", "WCLK"},     {"gg-a-", "", ""},
        {"ggba-", "", "HWRCLK"},   {"vaagb", "", "HWWCLK"},   {"v-a--", "", ""},
        {"gaaa-", "WD0", "WCLK"},  {"gaaa-", "WA0", "WCLK"},  {"gaaa-", "WE", "WCLK"},
        {"gaagb", "WD0", "HWWCLK"}, {"gaaa-", "RA0", "RCLK"}, {"gaaa-", "RE", "RCLK"},
        {"ggba-", "RA0", "HWRCLK"}, {"vaaa-", "RA0", ""},     {"gaaa-", "ASYNCRD", ""},
    };
    const char *ports[] = {"ASYNCRD", "RCLK", "HWRCLK", "WCLK", "HWWCLK"};
    for (const Case &c : cases) {
        for (int i = 0; i < 5; i++) wire("R1", ports[i], net(c.wiring[i]));
        uint32_t entry = *c.entry ? ramType(c.entry) : 0;
        uint32_t want = *c.clock ? ramType(c.clock) : 0;
        EXPECT_EQ(paClockMportType(port("R1", "RD0"), entry, dbqCellName("R1")), want) << c.wiring << " " << c.entry;
    }
}

TEST_F(Family1Clocks, RamAdjustmentsTakeTheClockTrailOfTheReadModeOrTheInternalPortSum)
{
    const uint32_t ra0 = ramType("RA0"), wd0 = ramType("WD0");
    /* synchronous read: RCLK -> RD0 of the mode group SYNC (rise 2.5, fall 2.75) */
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, 0), 2.5f * k);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_FALL, 0), 2.75f * k);
    /* through WD0: WCLK -> WDI0 (1.0, 1.25) then WDI0 -> RD0 (1.5, 1.75); a
       falling edge adds RF of the first and FF (fall + 1/16) of the second */
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, wd0), (1.0f + 1.5f) * k);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_FALL, wd0), (1.25f + 1.8125f) * k);
    /* through RA0: RCLK -> RARI0 (0.75) then RARI0 -> RD0 (1.25) */
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, ra0), (0.75f + 1.25f) * k);
    paRunMode = PA_MODE_MIN;
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, 0), 1.25f * k);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, wd0), (0.5f + 0.75f) * k);
    /* asynchronous read: WCLK -> RD0 of the group ASYNC (3.5); no clock on the read side */
    paRunMode = PA_MODE_MAX;
    wire("R1", "ASYNCRD", f.vcc);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, 0), 3.5f * k);
    EXPECT_EQ(paNetClockAdjust(f.rd, PA_EDGE_RISE, ra0), 0.0f);
}

TEST_F(Family1Clocks, RamPathEndsTakeTheEntryOfThePass)
{
    /* q1 -> rd: a register start on clka (QC -> Q2Z, rise 0.875) and a RAM end */
    uint32_t t = trail(f.q1, f.rd);
    pasNetSavedTrail(f.q1, t);
    float start = -1, end = -1;
    uint32_t last = db0Net;
    paPathEndAdjust(f.q1, f.rd, PA_EDGE_RISE, &start, &end, &last);
    EXPECT_EQ(last, f.q1);
    EXPECT_FLOAT_EQ(start, 0.875f * k);
    EXPECT_FLOAT_EQ(end, (0.75f + 1.25f) * k); /* the read entry RA0 */
    paRunMode = PA_MODE_MIN;
    paPathEndAdjust(f.q1, f.rd, PA_EDGE_RISE, &start, &end, &last);
    EXPECT_FLOAT_EQ(start, 0.4375f * k);
    EXPECT_FLOAT_EQ(end, (0.5f + 0.75f) * k); /* the write entry WD0 */
    /* a RAM start adds its clock-to-out */
    pasNetSavedTrail(f.rd, trail(f.rd, f.mv));
    paPathEndAdjust(f.rd, f.mv, PA_EDGE_RISE, &start, &end, &last);
    EXPECT_FLOAT_EQ(start, 1.25f * k);
}

TEST_F(Family1Clocks, RamEndElementsTakeBackTheClockOfTheirEntry)
{
    /* a last element q1 -> rd through RA0, and clka -> rd through RCLK */
    struct {
        uint32_t pre;
        float clock;   /* the adjustment taken back, max pass, rising */
        bool viaClock; /* flag 16 */
    } cases[] = {{f.q1, (0.75f + 1.25f) * k, false}, {f.clka, 2.5f * k, true}};
    for (const auto &c : cases) {
        uint32_t t = trail(c.pre, f.rd);
        pasTrailMaxRiseRise(t, 10.0f);
        uint32_t e = pafPathElem(PaRecords::path(c.pre, f.rd, {t}));
        pasElemFlags(e, c.viaClock ? PA_ELEM_ENDS_AT_RAM : PA_ELEM_ENDS_AT_RAM | PA_ELEM_CLOCK_ENTRY);
        EXPECT_FLOAT_EQ(pagElemDelay(e), 10.0f - c.clock);
        EXPECT_EQ((pagElemFlags(e) & PA_ELEM_CLOCK_ENTRY) != 0, c.viaClock);
    }
}

TEST_F(Family1Clocks, ArithmeticOutputClockCountsOnlyInModeOneForAnEntry)
{
    const uint32_t a0 = dbqMportTypeMcellTypeName(DB_MCELL_MULVANE, "A0");
    uint32_t out = port("MV1", "OUT0");
    EXPECT_EQ(paClockMportType(out, 0, dbqCellName("MV1")), (uint32_t)DB_MPORT_MULVANE_CLK);
    /* CLK -> OUT0: rise 1.5, fall 1.75 */
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.mv, PA_EDGE_RISE, 0), 1.5f * k);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.mv, PA_EDGE_FALL, a0), 1.75f * k);
    /* a path ending at the output through A0 takes the clock back */
    pasNetSavedTrail(f.q1, trail(f.q1, f.mv));
    float start = -1, end = -1;
    uint32_t last = db0Net;
    paPathEndAdjust(f.q1, f.mv, PA_EDGE_RISE, &start, &end, &last);
    EXPECT_FLOAT_EQ(end, 1.5f * k);
    /* S1 on GND with S2 on GND: not mode 1; a start still takes the clock */
    wire("MV1", "S1", f.gnd);
    paPathEndAdjust(f.q1, f.mv, PA_EDGE_RISE, &start, &end, &last);
    EXPECT_EQ(end, 0.0f);
    ASSERT_FALSE(dbtMulvaneCellSelMode1(dbqCellName("MV1")));
    EXPECT_EQ(paNetClockAdjust(f.mv, PA_EDGE_RISE, a0), 0.0f);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.mv, PA_EDGE_RISE, 0), 1.5f * k);
    /* a clock on GND is no clock */
    wire("MV1", "CLK", f.gnd);
    EXPECT_EQ(paClockMportType(out, 0, dbqCellName("MV1")), 0u);
    EXPECT_EQ(paNetClockAdjust(f.mv, PA_EDGE_RISE, 0), 0.0f);
    /* one-cell paths name their cell */
    uint32_t p = pacPath();
    pasPathoCell(p, dbqCellName("MV1"));
    EXPECT_TRUE(paPathAtMulvaneCell(p));
    EXPECT_FALSE(paPathAtBidirCell(p));
}

TEST_F(Family1Clocks, DisabledPadNetWithoutDriverTakesItsRegisterClockToPad)
{
    /* fb: IO4.IP alone, OSEL on GND; IQC on clkb (IQC -> IP: rise 2.25, fall 2.5) */
    EXPECT_EQ(paClockMportType(port("IO4", "IP"), 0, dbqCellName("IO4")), (uint32_t)DB_MPORT_BIDIR_IQC);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.fb, PA_EDGE_RISE, 0), 2.25f * k);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.fb, PA_EDGE_FALL, 0), 2.5f * k);
    EXPECT_FLOAT_EQ(paPadInputDelay(f.fb), 2.5f * k);
    paRunMode = PA_MODE_MIN;
    EXPECT_FLOAT_EQ(paPadInputDelay(f.fb), 1.125f * k);
    /* IQC tied: the hard-wired clock (HWCLK -> IP: rise 2.0) */
    paRunMode = PA_MODE_MAX;
    wire("IO4", "IQC", f.gnd);
    wire("IO4", "HWCLK", f.clkb);
    EXPECT_EQ(paClockMportType(port("IO4", "IP"), 0, dbqCellName("IO4")), (uint32_t)DB_MPORT_BIDIR_HWCLK);
    EXPECT_FLOAT_EQ(paNetClockAdjust(f.fb, PA_EDGE_RISE, 0), 2.0f * k);
    /* the output register's output types take the same clock */
    for (const char *out : {"OUTFF", "ENABLEFF", "OQQ", "IQQ"})
        EXPECT_EQ(paClockMportType(tf1Join("IO4", out, dbBuildNet(out)), 0, dbqCellName("IO4")),
                  (uint32_t)DB_MPORT_BIDIR_HWCLK)
            << out;
    /* without end-type bit 4, or with the output enabled: nothing */
    dbsNetEndType(f.fb, 0);
    EXPECT_EQ(paNetClockAdjust(f.fb, PA_EDGE_RISE, 0), 0.0f);
    dbsNetEndType(f.fb, 0x4);
    wire("IO4", "OSEL", f.vcc);
    EXPECT_EQ(paNetClockAdjust(f.fb, PA_EDGE_RISE, 0), 0.0f);
}

TEST_F(Family1Clocks, PadPortDrivesAPostNetOnlyWhenItsKindIsOne)
{
    /* q2 enters IO4 through OQI; the pad port is not an output */
    EXPECT_EQ(paTrailInputMportType(f.q2, f.fb), 0u);
    pasNetIsOnRamOrFF(f.fb, PA_KIND_FF);
    EXPECT_EQ(paTrailInputMportType(f.q2, f.fb), (uint32_t)DB_MPORT_BIDIR_OQI);
}

TEST_F(Family1Clocks, PathsEndingThroughSetOrResetInputs)
{
    uint32_t iqr = dbBuildNet("iqr"), iqq = dbBuildNet("iqq");
    tf1Join("IO4", "IQR", iqr);
    tf1Join("IO4", "IQQ", iqq);
    BuildIndexedPorts();
    struct {
        uint32_t pre, post;
        bool setReset;
    } cases[] = {
        {f.rst, f.q2, true},   /* QR */
        {f.mv, f.q2, true},    /* QS */
        {f.clkb, f.q2, false}, /* DCLK */
        {iqr, iqq, true},      /* IQR */
        {f.n1, f.q1, false},   /* Q2D */
    };
    for (const auto &c : cases)
        EXPECT_EQ(paPathEndsAtSetReset(onePath(c.pre, c.post)), c.setReset) << dbSymText(dbgNetNameSym(c.pre));
    EXPECT_FALSE(paPathEndsAtSetReset(pacPath()));
    /* a trail without a post net */
    uint32_t open = pacTrail();
    paiNetPostTrail(f.rst, open);
    uint32_t p = pacPath();
    paAppendElem(p, open, true, true);
    EXPECT_FALSE(paPathEndsAtSetReset(p));
}

namespace {

/* FNX1S23's device read from its technology file, DelayFactor 2, the path
   analyzer's module open. */
class SerdesClocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        dbStart();
        ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1S23.tec")), TE_READ_OK) << testLastMessage();
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        dbsRootDelayFactor(dbRoot, 2.0f);
        paStart();
        paRunMode = PA_MODE_MAX;
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }
};

} // namespace

TEST_F(SerdesClocks, SerdesOutputTakesTheTrailFromItsClockingPort)
{
    uint16_t sd = dbqCellName("SD");
    ASSERT_NE(sd, db0Cell);
    uint16_t rxd = dbqMportMcellName(dboMcellCell(sd), "Ch0_rxd"), txclk = dbqMportMcellName(dboMcellCell(sd), "Ch0_txclk");
    uint32_t rx = dbBuildNet("rx");
    uint32_t out = dbBuildPort(sd, rxd, db0Vmport);
    dbiNetPort(rx, out);
    EXPECT_EQ(paClockMportType(out, 0, sd), (uint32_t)DB_MPORT_SERDES_ZEBXXCLKIN);
    /* no clocking port: no trail, no adjustment */
    EXPECT_EQ(paNetClockAdjust(rx, PA_EDGE_RISE, 0), 0.0f);
    dbsMportClockingMport(rxd, txclk);
    tf1SetTrail(dbBuildTrail(txclk, rxd, 0, 0.0f, 0.0f), {1.5f, 1.75f, 0, 0, 0.5f, 0.75f, 0, 0});
    /* the clocking trail whatever the entry */
    EXPECT_FLOAT_EQ(paNetClockAdjust(rx, PA_EDGE_RISE, 0), 3.0f);
    EXPECT_FLOAT_EQ(paNetClockAdjust(rx, PA_EDGE_FALL, DB_MPORT_SERDES_ZEBXXDATAIN), 3.5f);
    EXPECT_FLOAT_EQ(paNetClockToOut(rx), 3.5f);
    paRunMode = PA_MODE_MIN;
    EXPECT_FLOAT_EQ(paNetClockToOut(rx), 1.0f);
    uint32_t p = pacPath();
    pasPathoCell(p, sd);
    EXPECT_TRUE(paPathAtSerdesCell(p));
}
