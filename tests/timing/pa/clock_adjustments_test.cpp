/*
** clock_adjustments_test.cpp -- the clock-to-out a path adds at a register
** start and takes back at a register end: entry ports of trails, clock
** inputs of registers (the dedicated clock when the clock select is tied on
** family type 1), the pass's min or max values scaled by DelayFactor, the
** edges carried along a path and the delays of path elements.
*/
#include "buildpaths.h"
#include "pafixture.h"

#include <string>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "pa/padelay.h"

namespace {

/* Chip-database trail values (min and max of RR, RF, FF). */
struct ChipTrail {
    float rrMin, rfMin, ffMin, rrMax, rfMax, ffMax;
};

class ClockAdjust : public PaRecords {
protected:
    float factor = 2.0f;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        paRunMode = PA_MODE_MAX;
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }
    /* The chip database started on the part's device, indexed, module open. */
    void load(const char *device)
    {
        dbStart();
        std::string path = std::string(FENNIC_DATA_DIR) + "/" + device;
        ASSERT_TRUE(dbLoadBinary(path.c_str(), false, false)) << path;
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        dbsRootDelayFactor(dbRoot, factor);
        paStart();
        testClearMessages();
    }
    static uint16_t mport(const char *mcell, const char *name)
    {
        uint16_t m = dbqMportMcellName(dbqMcellName(mcell), name);
        EXPECT_NE(m, db0Mport) << mcell << "." << name;
        return m;
    }
    /* The cell's port of the master port joined to the net (moved from its
       net when it has one). */
    static void join(const char *cellName, const char *mportName, uint32_t net)
    {
        uint16_t cell = dbqCellName(cellName);
        ASSERT_NE(cell, db0Cell) << cellName;
        uint16_t m = dbqMportMcellName(dboMcellCell(cell), mportName);
        ASSERT_NE(m, db0Mport) << cellName << "." << mportName;
        uint32_t port = dbqCellMportPort(cell, m);
        /* the technology-file devices give a cell its ports as a design uses them */
        if (port == db0Port) port = dbBuildPort(cell, m, db0Vmport);
        if (dbtNetExists(dboNetPort(port))) dbrNetPort(dboNetPort(port), port);
        dbiNetPort(net, port);
    }
    /* The chip database's generic trail between the master ports, with values. */
    static void chipTrail(uint16_t from, uint16_t to, ChipTrail v)
    {
        uint32_t t = dbqTrailStartStop(from, to);
        if (t == db0Trail) t = dbBuildTrail(from, to, 2, 0.0f, 0.0f);
        dbsTrailRRmin(t, v.rrMin);
        dbsTrailRFmin(t, v.rfMin);
        dbsTrailFFmin(t, v.ffMin);
        dbsTrailRRmax(t, v.rrMax);
        dbsTrailRFmax(t, v.rfMax);
        dbsTrailFFmax(t, v.ffMax);
    }
};

/* A register L1_2 of FNX6A10 (family type 6): clk on QC, d on QD, q on QZ. */
class RegisterDesign : public ClockAdjust {
protected:
    uint32_t clk = db0Net, d = db0Net, q = db0Net;

    void SetUp() override
    {
        ClockAdjust::SetUp();
        load("FNX6A10.dev");
        if (HasFatalFailure()) return;
        clk = dbBuildNet("clk");
        d = dbBuildNet("d");
        q = dbBuildNet("q");
        join("L1_2", "QC", clk);
        join("L1_2", "QD", d);
        join("L1_2", "QZ", q);
        chipTrail(mport("LOGIC", "QC"), mport("LOGIC", "QZ"), {0.2f, 0.3f, 0.0f, 0.5f, 0.6f, 0.0f});
        chipTrail(mport("LOGIC", "QD"), mport("LOGIC", "QZ"), {0.1f, 0.1f, 0.1f, 0.4f, 0.4f, 0.4f});
        pasNetIsOnRamOrFF(q, PA_KIND_FF);
    }
    /* A one-element path pre -> post over a path-analyzer trail. */
    uint32_t elem(uint32_t pre, uint32_t post, uint32_t combo, uint8_t flags, float value)
    {
        uint32_t t = trail(pre, post);
        pasTrailMaxRiseRise(t, value);
        pasTrailMaxRiseFall(t, value);
        pasTrailMaxFallRise(t, value);
        pasTrailMaxFallFall(t, PAUNDEF);
        uint32_t p = path(pre, post, {t});
        uint32_t e = pafPathElem(p);
        pasElemCombo(e, (uint16_t)combo);
        pasElemFlags(e, flags);
        return e;
    }
};

} // namespace

TEST_F(RegisterDesign, TrailsEnterTheRegisterThroughTheirInputPort)
{
    EXPECT_EQ(paTrailInputMportType(d, q), (uint32_t)DB_MPORT_LOGIC_QD);
    EXPECT_EQ(paTrailInputMportType(clk, q), (uint32_t)DB_MPORT_LOGIC_QC);
    EXPECT_EQ(paTrailInputMportType(q, d), 0u);
    EXPECT_EQ(paClockMportType(dbqNetDriverPort(q), 0, dbqCellName("L1_2")), (uint32_t)DB_MPORT_LOGIC_QC);
}

TEST_F(RegisterDesign, ClockToOutTakesThePassFieldOfTheEdgeTimesDelayFactor)
{
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, 0), 0.5f * factor);
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_FALL, 0), 0.6f * factor);
    EXPECT_FLOAT_EQ(paNetClockToOut(q), 0.6f * factor);
    /* a path entering through the data input takes the same clock trail */
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, DB_MPORT_LOGIC_QD), 0.5f * factor);
    paRunMode = PA_MODE_MIN;
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, 0), 0.2f * factor);
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_FALL, 0), 0.3f * factor);
    EXPECT_FLOAT_EQ(paNetClockToOut(q), 0.2f * factor);
    /* asynchronous set and reset inputs, nets without a driver */
    EXPECT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, dbqMportTypeMcellTypeName(DB_MCELL_LOGIC, "QR")), 0.0f);
    EXPECT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, dbqMportTypeMcellTypeName(DB_MCELL_LOGIC, "QS")), 0.0f);
    EXPECT_EQ(paNetClockAdjust(d, PA_EDGE_RISE, 0), 0.0f);
    EXPECT_UT_EXIT(paNetClockAdjust(q, 2, 0), "Wrong Combo");
    EXPECT_UT_EXIT(paNetClockAdjust(q, 3, 0), "Wrong Combo");
    EXPECT_UT_EXIT(paNetClockAdjust(q, 4, 0), "No other Combos");
}

TEST_F(RegisterDesign, TiedClockGivesNoClockToOutOffFamilyOne)
{
    join("L1_2", "QC", dbgDesignNetVcc(dbDesign));
    EXPECT_EQ(paClockMportType(dbqNetDriverPort(q), 0, dbqCellName("L1_2")), 0u);
    EXPECT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, 0), 0.0f);
}

TEST_F(RegisterDesign, ElementsAddTheStartAndTakeBackTheEndAdjustment)
{
    float clockToOutRise = 0.5f * factor, clockToOutFall = 0.6f * factor;
    uint32_t out = dbBuildNet("out");
    /* a middle element is its trail's value */
    EXPECT_FLOAT_EQ(pagElemDelay(elem(d, out, PA_COMBO_RF, 0, 1.0f)), 1.0f);
    /* ending at the register through its data input */
    uint32_t end = elem(d, q, PA_COMBO_RF, PA_ELEM_ENDS_AT_FF | PA_ELEM_CLOCK_ENTRY, 3.0f);
    EXPECT_FLOAT_EQ(pagElemDelay(end), 3.0f - clockToOutFall);
    EXPECT_EQ(pagElemFlags(end) & PA_ELEM_CLOCK_ENTRY, 0u);
    /* ending through the clock input sets flag 16 */
    uint32_t viaClock = elem(clk, q, PA_COMBO_RR, PA_ELEM_ENDS_AT_FF, 3.0f);
    EXPECT_FLOAT_EQ(pagElemDelay(viaClock), 3.0f - clockToOutRise);
    EXPECT_EQ(pagElemFlags(viaClock) & PA_ELEM_CLOCK_ENTRY, (uint32_t)PA_ELEM_CLOCK_ENTRY);
    /* starting at the register output adds the pre edge's clock-to-out */
    EXPECT_FLOAT_EQ(pagElemDelay(elem(q, out, PA_COMBO_FR, PA_ELEM_STARTS_AT_FF, 1.0f)), 1.0f + clockToOutFall);
    /* an undefined combination stays undefined, whatever the flags */
    EXPECT_EQ(pagElemDelay(elem(q, out, PA_COMBO_FF, PA_ELEM_STARTS_AT_FF, 1.0f)), PAUNDEF);
    /* values within a millionth of 0 are 0 */
    EXPECT_EQ(pagElemDelay(elem(d, q, PA_COMBO_RR, PA_ELEM_ENDS_AT_FF, clockToOutRise + 0.0000001f)), 0.0f);
    uint32_t bad = elem(d, out, PA_COMBO_RR, 0, 1.0f);
    pasElemCombo(bad, 4);
    EXPECT_UT_EXIT(pagElemDelay(bad), "pagElemDelay: Unknown combo");
}

TEST_F(RegisterDesign, PathEndsFollowTheSavedTrailsWithTheirEdges)
{
    uint32_t in = dbBuildNet("in");
    uint32_t tin = trail(in, d), tdq = trail(d, q);
    pasNetSavedTrail(in, tin);
    pasNetSavedTrail(d, tdq);
    /* the rising start continues falling through d -> q */
    pasTrailPreRiseUsedPostFall(tdq, 1);
    float startAdjust = -1.0f, endAdjust = -1.0f;
    uint32_t last = db0Net;
    paPathEndAdjust(in, q, PA_EDGE_RISE, &startAdjust, &endAdjust, &last);
    EXPECT_EQ(startAdjust, 0.0f);
    EXPECT_FLOAT_EQ(endAdjust, 0.6f * factor);
    EXPECT_EQ(last, d);
    /* a register start, unless its end type is both pad input and output */
    uint32_t out = dbBuildNet("out");
    pasNetSavedTrail(q, trail(q, out));
    paPathEndAdjust(q, out, PA_EDGE_FALL, &startAdjust, &endAdjust, &last);
    EXPECT_FLOAT_EQ(startAdjust, 0.6f * factor);
    EXPECT_EQ(endAdjust, 0.0f);
    EXPECT_EQ(last, q);
    dbsNetEndType(q, 0x4 | 0x8);
    paPathEndAdjust(q, out, PA_EDGE_FALL, &startAdjust, &endAdjust, &last);
    EXPECT_EQ(startAdjust, 0.0f);
    /* a walk that comes back to its start */
    uint32_t a = dbBuildNet("a"), b = dbBuildNet("b");
    pasNetSavedTrail(a, trail(a, b));
    pasNetSavedTrail(b, trail(b, a));
    EXPECT_UT_EXIT(paPathEndAdjust(a, out, PA_EDGE_RISE, &startAdjust, &endAdjust, &last), "addPath: Going in loops");
}

TEST_F(ClockAdjust, TiedClockSelectTakesTheDedicatedClockOnFamilyOne)
{
    load("FNX1E20.dev");
    ASSERT_EQ(dbgPartFamilyType(dbPart), 1u);
    uint32_t dclk = dbBuildNet("dclk"), q = dbBuildNet("q");
    join("L1", "QC", dbgDesignNetGnd(dbDesign));
    join("L1", "DCLK", dclk);
    join("L1", "QZ", q);
    BuildIndexedPorts(); /* the ports just made */
    pasNetIsOnRamOrFF(q, PA_KIND_FF);
    chipTrail(mport("LOGIC", "QC"), mport("LOGIC", "QZ"), {0.2f, 0.3f, 0.0f, 0.5f, 0.6f, 0.0f});
    chipTrail(mport("LOGIC", "DCLK"), mport("LOGIC", "QZ"), {0.25f, 0.35f, 0.0f, 0.75f, 0.85f, 0.0f});
    EXPECT_EQ(paClockMportType(dbqNetDriverPort(q), 0, dbqCellName("L1")), (uint32_t)DB_MPORT_LOGIC_DCLK);
    EXPECT_FLOAT_EQ(paNetClockAdjust(q, PA_EDGE_RISE, 0), 0.75f * factor);
    EXPECT_FLOAT_EQ(paNetClockToOut(q), 0.85f * factor);
    paRunMode = PA_MODE_MIN;
    EXPECT_FLOAT_EQ(paNetClockToOut(q), 0.25f * factor);
}
