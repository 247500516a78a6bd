/*
** device_sections_test.cpp -- the technology section of a chip file
** (constants, grades, master-port timing, mode groups and trails, driver
** tables, link-type parameters), the signature tracks, and the delay and
** test sections, read on the routed FNX6R11 part.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "df/dfpartnames.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "testsupport.h"

// Feeds small chip-file texts to lsLoadFile and reads the resulting records back through the db
// accessors. Each test begins with a started database and an empty message list; load() then
// writes the text to d.chp and hands back the loader's result, 5 for the texts accepted here and
// negative for the refused ones. The database is global, so what a test checks is the state its
// latest load left behind, and lookups such as mport() belong after the load. Warnings and
// refusals are checked through said() and countSaid(), which search the collected messages.
class DeviceSections : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // database that did not start.
        ASSERT_EQ(dbStart(), 0);
        // Messages from the start are dropped here. load() does not clear the list, so a test that
        // loads twice searches the messages of both loads.
        testClearMessages();
    }
    /* Loads the text as a chip file; the load's result. */
    static int load(const std::string &text)
    {
        testWriteFile("d.chp", text);
        return lsLoadFile("d.chp");
    }
    // The master cell index is read at each call, so the name is resolved in the part as it stands
    // at that moment.
    static uint16_t mport(const char *name) { return dbqMportMcellName(dbIndexedMcells[DB_MCELL_LOGIC], name); }
    // Matches any part of a message, so a test can give just the fixed opening of a long text.
    static bool said(const std::string &text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts messages, not occurrences: the comparison adds 0 or 1, so a text found twice in one
    // message still counts once.
    static size_t countSaid(const std::string &text)
    {
        size_t n = 0;
        for (const TestMessage &m : testMessages()) n += m.text.find(text) != std::string::npos;
        return n;
    }
};

// Leaves the technology section open: the caller appends its clauses and must supply the closing
// "end". It gives a kvcc pair but no kvcclp group, which is why the low-power constants are
// expected to be zero in the first test.
static const char *const techHead =
    "vrix 5\nfile FNX6R11\n"
    "technology demo grades 2 kvcc kvmult 1.5 kvexp 0.5 ktemp ktmult 1.25 ktexp 0.75\n"
    "  fanslope rise 0.1 fall 0.2 fancoeff rise 0.3 fall 0.4\n";

TEST_F(DeviceSections, TechnologySectionFillsTheDevice)
{
    // The numbers within a clause differ from one another, so a value stored in a neighbouring
    // field shows up: the link parameters run from 11 to 22, and the res1, ramp and shift values
    // of QC from 1 to 6.
    std::string text = std::string(techHead) +
                       "  grade FAST desc Fast min 0.5 nom 0.6 max 0.7 end\n"
                       "  grade SLOW min 0.8 nom 0.9 max 1.0 end\n"
                       "  cell logic\n"
                       "    port A5 cap 0.25 threshold 0.5 slew rise 0.125 fall 0.375 end\n"
                       "    port QZ driver DRV1 end\n"
                       "    port QC res1 rise 1.0 fall 2.0 ramp rise 3.0 fall 4.0 shift rise 5.0 fall 6.0 end\n"
                       "    group G1 SEL 1\n"
                       "      trail port A5 port QZ inv rise 0.25 fall 0.5 end\n"
                       "    end\n"
                       "    trail port A6 port QZ noninv rise 0.75 fall 1.0 end\n"
                       "    trail port A6 port QC clock setupdef rise 0.5 fall 0.25 setupzero rise 0.125 fall 0.0625"
                       " hold 2.0 end\n"
                       "  end\n"
                       "  table DTBL1 { 1.0, 2.0 }, { 3.0 } end\n"
                       "  table DTBL1 { 5.0 } end\n"
                       "  link wire horizontal short wire vertical up pres 11.0 guard 12.0 volt 13.0 fitb1 14.0"
                       " fitm1 15.0 loc 16.0 fitm2 17.0 xsnum 18.0 xsabs 19.0 xlnum 20.0 ysnum 21.0 ysabs 22.0 end\n"
                       "end\n";
    ASSERT_EQ(load(text), 5) << testLastMessage();

    EXPECT_STREQ(dbSymText(dbgPartTechNameSym(dbPart)), "demo");
    // The accessors run while this array is being filled, so it has to follow the load. Several
    // rows check values the text never gives: DelayFactor falls back to 1.0, and RiseSRamp and
    // ExtraFall of QC stay 0. Others check where a keyword lands: "shift" of QC fills its Break
    // fields, and "setupzero rise 0.125" on the clock trail is stored on the trail's start port
    // A6.
    struct Case {
        const char *what;
        float value, expected;
    } cases[] = {
        {"KVHPmult", dbgRootKVHPmult(dbRoot), 1.5f},          {"KVHPexp", dbgRootKVHPexp(dbRoot), 0.5f},
        {"KVLPmult1", dbgRootKVLPmult1(dbRoot), 0.0f},        {"KVLPexp2", dbgRootKVLPexp2(dbRoot), 0.0f},
        {"KTmult", dbgRootKTmult(dbRoot), 1.25f},             {"KTexp", dbgRootKTexp(dbRoot), 0.75f},
        {"FanoutRiseSlope", dbgRootFanoutRiseSlope(dbRoot), 0.1f},
        {"FanoutFallCoeff", dbgRootFanoutFallCoeff(dbRoot), 0.4f},
        {"DelayFactor", dbgRootDelayFactor(dbRoot), 1.0f},    {"A5 Cap", dbgMportCap(mport("A5")), 0.25f},
        {"A5 Threshold", dbgMportThreshold(mport("A5")), 0.5f},
        {"A5 FallSlew", dbgMportFallSlew(mport("A5")), 0.375f},
        {"QC FallRes1", dbgMportFallRes1(mport("QC")), 2.0f}, {"QC RiseRamp", dbgMportRiseRamp(mport("QC")), 3.0f},
        {"QC FallBreak", dbgMportFallBreak(mport("QC")), 6.0f},
        {"QC RiseSRamp", dbgMportRiseSRamp(mport("QC")), 0.0f},
        {"QC ExtraFall", dbgMportExtraFall(mport("QC")), 0.0f},
        {"A6 RiseBreak (setup zero)", dbgMportRiseBreak(mport("A6")), 0.125f},
    };
    // EXPECT rather than ASSERT, so one run reports each wrong constant under its label.
    for (const Case &c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.what;

    uint16_t slow = dbqGradeName("SLOW"), fast = dbqGradeName("FAST");
    ASSERT_NE(slow, db0Grade);
    ASSERT_NE(fast, db0Grade);
    // SLOW has no desc clause and reads back "Quick"; FAST keeps the description it was given.
    EXPECT_STREQ(dbSymText(dbgGradeDescSym(slow)), "Quick");
    EXPECT_STREQ(dbSymText(dbgGradeDescSym(fast)), "Fast");
    EXPECT_FLOAT_EQ(dbgGradeNom(fast), 0.6f);

    EXPECT_EQ(dbfMportDriver(mport("QZ")), dbqDriverName("DRV1"));

    /* the grouped trail is the group's too; the other stands alone */
    uint32_t grouped = dbqTrailStartStop(mport("A5"), mport("QZ"));
    uint32_t alone = dbqTrailStartStop(mport("A6"), mport("QZ"));
    ASSERT_NE(grouped, db0Trail);
    ASSERT_NE(alone, db0Trail);
    // The trail's keyword decides this value: inv gives 1, noninv 2 and clock 3.
    EXPECT_EQ(dbgTrailUnate(grouped), 1u);
    EXPECT_EQ(dbgTrailUnate(alone), 2u);
    EXPECT_FLOAT_EQ(dbgTrailFall(alone), 1.0f);
    uint32_t group = dbfMcellModeGrp(dbIndexedMcells[DB_MCELL_LOGIC]);
    ASSERT_NE(group, db0ModeGrp);
    EXPECT_STREQ(dbSymText(dbgModeGrpGrpNameSym(group)), "G1");
    // The group's first trail and the trail found by its two ports must be the same record, not a
    // second copy with equal values.
    EXPECT_EQ(dbfModeGrpTrail(group), grouped);
    uint32_t check = dbqTrailStartStop(mport("A6"), mport("QC"));
    ASSERT_NE(check, db0Trail);
    EXPECT_EQ(dbgTrailUnate(check), 3u);
    EXPECT_FLOAT_EQ(dbgTrailHold(check), 2.0f);

    /* the repeated table warned and started again from zeros */
    uint32_t table = dbqDriverTableName("DTBL1");
    // The index takes the table, the row and the column. The first definition put 2.0 at (0, 1)
    // and 3.0 at (1, 0); the second gives only { 5.0 }, so those two read 0.0 only if the old data
    // was cleared before the refill.
    ASSERT_NE(table, db0DriverTable);
    EXPECT_TRUE(said("Duplicate driver table \"DTBL1\"definition."));
    EXPECT_EQ(dbDriverTableDatas[dbDriverTableIndex(table, 0, 0)], 5.0);
    EXPECT_EQ(dbDriverTableDatas[dbDriverTableIndex(table, 0, 1)], 0.0);
    EXPECT_EQ(dbDriverTableDatas[dbDriverTableIndex(table, 1, 0)], 0.0);
    /* DRV1's other table is missing: one warning, and the load goes on */
    EXPECT_EQ(countSaid("Data for table \"PTBL1\" of driver \"DRV1\" is not specified. Delay modeler is going to "
                        "fail."),
              1u);
    EXPECT_FALSE(said("Data for table \"DTBL1\""));

    // The link is looked up by its pair of wire types, "horizontal short" and "vertical up" in the
    // text.
    uint16_t mlink = dbqMlinkWireTypeWireType(DB_WIRE_HSHORT, DB_WIRE_VUP);
    ASSERT_NE(mlink, db0Mlink);
    EXPECT_EQ(dbgMlinkPres(mlink), 11u);
    EXPECT_EQ(dbgMlinkXsnum(mlink), 18u);
    EXPECT_EQ(dbgMlinkYsabs(mlink), 22u);
}

TEST_F(DeviceSections, LowPowerGroupAndDelayFactorAreStored)
{
    // Written out in full because the kvcclp group belongs between the kvcc and ktemp clauses,
    // inside what techHead already fixes. Its two pairs are told apart by order alone: 2.5 and 3.5
    // go to mult1 and exp1, 4.5 and 5.5 to mult2 and exp2.
    std::string text = "vrix 5\nfile FNX6R11\n"
                       "technology demo grades 1 kvcc kvmult 1.5 kvexp 0.5 kvcclp kvmult 2.5 kvexp 3.5 kvmult 4.5"
                       " kvexp 5.5 ktemp ktmult 1.25 ktexp 0.75 fanslope rise 0.1 fall 0.2 fancoeff rise 0.3 fall 0.4\n"
                       "  delayfactor 1.5 end\n"
                       "end\n";
    ASSERT_EQ(load(text), 5) << testLastMessage();
    EXPECT_FLOAT_EQ(dbgRootKVLPmult1(dbRoot), 2.5f);
    EXPECT_FLOAT_EQ(dbgRootKVLPexp1(dbRoot), 3.5f);
    EXPECT_FLOAT_EQ(dbgRootKVLPmult2(dbRoot), 4.5f);
    EXPECT_FLOAT_EQ(dbgRootKVLPexp2(dbRoot), 5.5f);
    EXPECT_FLOAT_EQ(dbgRootDelayFactor(dbRoot), 1.5f);
    EXPECT_FALSE(said("Delay modeler is going to fail")) << "no driver tables, no warning";
}

TEST_F(DeviceSections, TableRowPastTwentyIsRefused)
{
    std::string rows;
    // Builds 22 one-value rows with a comma before each but the first. Rows count from 0, so the
    // last is row 21, the one named in the expected message.
    for (int r = 0; r < 22; r++) rows += std::string(r ? ", " : "") + "{ 1.0 }";
    ASSERT_LT(load(std::string(techHead) + "  table BIG " + rows + " end\nend\n"), 0);
    EXPECT_TRUE(said("Fill Entry[21][0] : More rows of data in the table (\"BIG\") than allowed 20."))
        << testLastMessage();
}

TEST_F(DeviceSections, DelayTestAndSignatureSections)
{
    std::string text = "vrix 5\nfile FNX6R11\n"
                       "signature L1_1.A6 end\n"
                       "delay\n"
                       "  port L1_1.QZ delay rise 1.5 fall 2.5 slew rise 0.25 fall 0.75 end\n"
                       "  port L1_1.A6 delay rise 3.5 fall 4.5 end\n"
                       "end\n"
                       "test vectors 1\n"
                       "  vector 0 scanin 1 0 X H ; scanout L C N Z ; end\n"
                       "end\n";
    ASSERT_EQ(load(text), 5) << testLastMessage();
    uint16_t cell = dbqCellName("L1_1");
    // A port is reached in two steps: the name gives the master port of the cell's type, and that
    // gives the port of this one cell.
    uint32_t qz = lsCellPortOfMport(cell, lsCellMportByName(cell, "QZ"));
    uint32_t a6 = lsCellPortOfMport(cell, lsCellMportByName(cell, "A6"));
    EXPECT_FLOAT_EQ(dbPort_RiseDelay[qz], 1.5f);
    EXPECT_FLOAT_EQ(dbPort_FallDelay[qz], 2.5f);
    EXPECT_FLOAT_EQ(dbgPortFallSlew(qz), 0.75f);
    EXPECT_FLOAT_EQ(dbPort_FallDelay[a6], 4.5f);
    EXPECT_GT(dbgToolVersion(dbqToolOfType(DB_TOOL_DELAY_MODELER)), 0u) << "a slew records the modeler's run";
    EXPECT_GT(dbgToolVersion(dbqToolOfType(DB_TOOL_ATVG)), 0u);

    // The signature line names a port, but the mark sits on a track, reached from port to wire to
    // track. The assertion stops the test before a null wire is followed.
    ASSERT_NE(dboWirePort(a6), db0Wire);
    EXPECT_EQ(dbgTrackSignature(dboTrackWire(dboWirePort(a6))), 1u);

    /* one position runs through both clauses: the scanout values follow the scanin ones */
    uint16_t vect = 0;
    ASSERT_TRUE(dbtVectExists(vect));
    // Four scanin and four scanout values need eight positions; the reads below go up to position
    // 7.
    ASSERT_GE(dbgVectsScan_(vect), 8u);
    // Codes for the letters in the order of the text: scanin 1 0 X H reads as 2 1 0 3, scanout L C
    // N Z as 4 5 6 7.
    const uint16_t in[] = {2, 1, 0, 3}, out[] = {4, 5, 6, 7};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(dbgScanInput(dbxVectScan(vect, i)), in[i]) << i;
        // A scanin position has no output value. For i = 1, position 1 holds input 1 for "0" and
        // output 0, while position 5 holds output 5 for "C".
        EXPECT_EQ(dbgScanOutput(dbxVectScan(vect, i)), 0u) << i;
        EXPECT_EQ(dbgScanOutput(dbxVectScan(vect, 4 + i)), out[i]) << i;
    }
}

TEST_F(DeviceSections, VectorsComeInOrder)
{
    // The only vector is numbered 1, but numbering starts at 0, as in the text the previous test
    // loads.
    ASSERT_LT(load("vrix 5\nfile FNX6R11\ntest vectors 1\n  vector 1 scanin 1 ; scanout 0 ; end\nend\n"), 0);
    EXPECT_TRUE(said("bad vector sequence")) << testLastMessage();
}

/* The s-bits of a shift register: one per letter, the hyphen skipped, wire bits on the crossing channel's tracks. */
TEST_F(DeviceSections, ShiftPatternBuildsRegisterAndBits)
{
    std::string text = "vrix 5\nfile FNX6A30\n"
                       "shift\n"
                       "  pattern horizontal 0 cell IO1 cell IO2 cell IO3\n"
                       "    1 0 \"AB-d\"\n"
                       "  end\n"
                       "end\n";
    ASSERT_EQ(load(text), 5) << testLastMessage();
    // ShiftUsed counts the records in use, so the register just built is the last one, at
    // ShiftUsed - 1.
    uint16_t shift = (uint16_t)(dbMainBlock.ShiftUsed - 1);
    EXPECT_EQ(dbgShiftInCell(shift), dbqCellName("IO1"));
    EXPECT_EQ(dbgShiftControlCell(shift), dbqCellName("IO3"));
    EXPECT_EQ(dbShift_oChan[shift], dbIndexedHChans[0]);
    std::vector<uint16_t> bits;
    // Walks the register's chain of s-bits up to the null record. The order is kept, so bits[k]
    // belongs to letters[k].
    for (uint16_t b = dbfShiftSbit(shift); b != db0Sbit; b = dbnShiftSbit(b)) bits.push_back(b);
    // Must be an ASSERT: the checks below index bits up to 2.
    ASSERT_EQ(bits.size(), 3u);
    const char letters[] = {'A', 'B', 'd'};
    for (size_t k = 0; k < bits.size(); k++)
        EXPECT_EQ(dbgSbitType(bits[k]), dbqSbitTypeLetter((int8_t)letters[k])) << letters[k];
    /* A and B control wires: the first two tracks of vertical channel 1 (a first channel skips no corridor) */
    uint16_t v1 = dbIndexedVChans[1];
    for (size_t k = 0; k < 2; k++) {
        ASSERT_NE(dbfSbitWire(bits[k]), db0Wire) << letters[k];
        // From the wire to its track, then through the track's corridor to the channel. Bit A is
        // expected on track 0 and bit B on track 1.
        uint16_t track = dboTrackWire(dbfSbitWire(bits[k]));
        EXPECT_EQ(dboChanCorr(dboCorrTrack(track)), v1) << letters[k];
        EXPECT_EQ(dbgTrackChanIndex(track), k) << letters[k];
    }
    // The bit for "d" is created like the others but gets no wire.
    EXPECT_EQ(dbfSbitWire(bits[2]), db0Wire);

    // L1_1 takes the place IO2 had in the accepted text, and the load is refused by the register
    // builder. No dbStart() comes between the two loads, so this one begins with the first part
    // still in the database.
    ASSERT_LT(load("vrix 5\nfile FNX6A30\nshift\n  pattern horizontal 0 cell IO1 cell L1_1 cell IO3\n  end\nend\n"), 0);
    EXPECT_TRUE(said("lsBuildShift: bad cell name")) << testLastMessage();
}

/* A timing model read through "tfile": scaled pin timing, hold and setup, trails kept at their larger values. */
TEST_F(DeviceSections, TimingModelFileSetsPinTiming)
{
    // The model has to exist before the load, which reads it on reaching the "tfile" line; that
    // line names it without the .lib ending.
    testWriteFile("model.lib",
                  "zeb cell logic kfactor 2.0 freqexp 1.0 freq 2.0\n"
                  "port delay {\n"
                  "  pin (A5) {\n"
                  "    direction : input ;\n"
                  "    cap : 0.5 ;\n"
                  "    timing () { related_pin : \"QC\" ; timing_type : hold_rising ; fall : 0.5 ; rise : 0.3 ; }\n"
                  "    timing () { related_pin : \"QC\" ; timing_type : setup_falling ; fall : 9.0 ; rise : 9.0 ; }\n"
                  "    timing () { related_pin : \"QC\" ; timing_type : setup_rising ; fall : 0.25 ; rise : 0.75 ; }\n"
                  "  }\n"
                  "  pin (QZ) {\n"
                  "    direction : output ;\n"
                  "    timing () { timing_type : combinational ; related_pin : \"A6\" ; rise : 0.25 ;"
                  " rise_resistance : 1.0 ; fall : 0.75 ; fall_resistance : 1.0 ; }\n"
                  "    timing () { timing_type : combinational ; related_pin : \"A6\" ; rise : 0.5 ;"
                  " rise_resistance : 1.0 ; fall : 0.25 ; fall_resistance : 1.0 ; }\n"
                  "  }\n"
                  "}\n");
    ASSERT_EQ(load("vrix 5\nfile FNX6R11\ntfile model\n"), 5) << testLastMessage();
    /* scale 2 x 1 / 2 = 1, delay factor of the device */
    float factor = dbgRootDelayFactor(dbRoot) > 0 ? dbgRootDelayFactor(dbRoot) : 1.0f;
    uint16_t a5 = mport("A5"), qc = mport("QC"), qz = mport("QZ"), a6 = mport("A6");
    // The capacitance is compared as written, while the times below are divided by the delay
    // factor.
    EXPECT_FLOAT_EQ(dbgMportCap(a5), 0.5f);
    // The clocking port comes from related_pin in A5's timing groups.
    EXPECT_EQ(dbgMportClockingMport(a5), qc);
    EXPECT_FLOAT_EQ(dbgMportHold(a5), 0.5f / factor) << "the larger of rise and fall";
    EXPECT_FLOAT_EQ(dbgMportSetupRise(a5), 0.75f / factor) << "setup_falling changed nothing";
    EXPECT_FLOAT_EQ(dbgMportSetupFall(a5), 0.25f / factor);
    // The trail runs from the related pin A6 to QZ, the pin that holds the timing groups.
    uint32_t trail = dbqTrailStartStop(a6, qz);
    ASSERT_NE(trail, db0Trail);
    EXPECT_EQ(dbgTrailUnate(trail), 2u);
    // The larger value is kept for each edge separately, not for a whole timing group: rise is the
    // larger of 0.25 and 0.5, from the second group, and fall the larger of 0.75 and 0.25, from
    // the first.
    EXPECT_FLOAT_EQ(dbgTrailRise(trail), 0.5f / factor);
    EXPECT_FLOAT_EQ(dbgTrailFall(trail), 0.75f / factor);
}
