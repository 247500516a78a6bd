/*
** atvg_run_test.cpp -- the ATVG vector run on FNX7B08 (part type 3, the
** first family) against the simulated gang: the layout of the vectors the
** engine builds (pins A, scan-in, B, D, scan-out) and the serpentine walk
** of the logic cells, a pin tied to ground, a port without a Scan record,
** the verdicts of sockets that fail a vector, a design without vectors,
** the refusal of a LOF design, and the ATVG operation through the
** dispatcher with its pre-checks.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "at/atjtag.h"
#include "df/dfatvg.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "gangfixture.h"

namespace {

/* The gang on a chip design, and the design's vectors. */
class AtvgGang : public GangFixture {
protected:
    /* The gang connected on the design; every socket holds a device in use that has passed so far. */
    void connect(const std::vector<gsProgrammer> &programmers)
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << testLastMessage();
        for (uint32_t g = 0; g < programmers.size(); g++)
            for (uint8_t k = 1; k <= programmers[g].sockets; k++) gsInsertDevice(sim, g, k);
        dfCheckInsertion();
        dfMarkInUsePassed();
        gsClearTrace(sim);
        testClearMessages();
    }
    /* A vector with a Scan record at every scan position (all X), or with none. */
    static uint16_t vector(bool withScans = true)
    {
        uint32_t n = withScans ? dbgNumScanBits() : 0;
        uint16_t vect = dbcVectFreeFirst(n);
        for (uint32_t b = 0; b < n; b++) {
            uint32_t scan = dbcScanFreeFirst();
            dbsScanoVect(scan, vect);
            dbiVectScan(vect, b, scan);
        }
        return vect;
    }
    static void setScan(uint16_t vect, uint32_t port, uint16_t input, uint16_t output)
    {
        uint32_t scan = dbqScanVectPort(vect, port);
        ASSERT_NE(scan, db0Scan);
        dbsScanInput(scan, input);
        dbsScanOutput(scan, output);
    }
    /* The package-pin index of the pad cell of the pad number, and the cell. */
    static uint32_t pinIndexOfPad(uint16_t pad, uint16_t *cell)
    {
        *cell = dbqICellPadNumber(pad);
        uint32_t i = 0;
        for (uint16_t pin = dbfPackPin(dbgDesignPack(dbDesign)); pin != db0Pin; pin = dbnPackPin(pin), i++)
            if (dbfPinICell(pin) == *cell) return i;
        return 0xFFFFFFFFu;
    }
    static uint32_t lcell(uint32_t row, uint32_t col)
    {
        return dbIndexedLCells[(row - 1) * dbgPartNumLCol(dbPart) + (col - 1)];
    }
    uint32_t dut(uint32_t g, uint32_t d) { return dfGetDutByIndex(g, d); }

    /* A gang of an answer table and the socket whose device fails the first vector. */
    struct AnswerGang {
        const char *what;
        std::vector<gsProgrammer> gang;
        uint32_t hit;   /* programmer */
        uint8_t socket; /* its socket, from 1 */
    };
    /* The answer that socket gives to the first vector (a fail answer, or one the line garbled) and its verdict. */
    struct AnswerRow {
        const char *what;
        uint8_t answer;
        uint8_t reason;       /* the hit socket's final reason; every other socket passes 39 */
        const char *warning;  /* the warning it gives for the first gang's hit, or none */
    };
    /*
    ** Every row on every gang: a run of two vectors, every device passing
    ** except the hit socket's on the first vector; the hit socket ends with
    ** the row's reason and fails, the others pass, and the row's warning
    ** (its programmer and socket those of the gang) is given or none is.
    */
    void answerTable(const std::vector<AnswerGang> &gangs, const std::vector<AnswerRow> &rows)
    {
        vector();
        vector();
        for (const AnswerGang &g : gangs)
            for (const AnswerRow &r : rows) {
                SCOPED_TRACE(std::string(g.what) + ", " + r.what);
                std::vector<gsProgrammer> gang = g.gang;
                gang[g.hit].atvgFailures = {{0, g.socket, r.answer}};
                connect(gang);
                ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
                for (uint32_t p = 0; p < gang.size(); p++)
                    for (uint32_t k = 0; k < gang[p].sockets; k++) {
                        SCOPED_TRACE(testing::Message() << "programmer " << p << " socket " << k + 1);
                        bool hit = p == g.hit && k + 1 == g.socket;
                        EXPECT_EQ(dfDut_Reason[dut(p, k)], hit ? r.reason : DF_REASON_PASSED_ATVG);
                        EXPECT_EQ(dfDut_Passed[dut(p, k)], hit ? 0 : 1);
                    }
                if (r.warning) {
                    char text[200];
                    snprintf(text, sizeof text, r.warning, (int)gang[g.hit].hwId, (char)('A' + g.hit), (int)g.socket);
                    EXPECT_TRUE(warned(text)) << (warnings().empty() ? std::string() : warnings()[0]);
                } else {
                    EXPECT_TRUE(warnings().empty()) << warnings()[0];
                }
                dfCloseComPort();
                gsStop(sim);
                sim = nullptr;
            }
    }
};

/* FNX7B08: the first family's vectors. */
class AtvgRun : public AtvgGang {
protected:
    void SetUp() override
    {
        AtvgGang::SetUp();
        load("FNX7B08");
        dbBuildIndexedArrays();
        ASSERT_EQ(dbgPartType(dbPart), 3u);
        p = dfAtvgPinCount();
        q = dfAtvgScanCellCount();
    }
    /*
    ** Every logic cell's Scan record of vect given (input, output) codes of
    ** its own, a bidirectional pin driven one and expected low, the clock pin
    ** driven as input; the compare block the programmers must hear.
    */
    std::vector<uint8_t> walkedVector(uint16_t vect)
    {
        uint32_t cols = dbgPartNumLCol(dbPart), rows = dbgPartNumLRow(dbPart);
        // Logic cells: (input, output) pairs that give each cell its own pair of codes.
        const uint16_t inputs[] = {1, 2, 5, 6, 1, 2, 5, 6};
        const uint16_t outputs[] = {3, 3, 3, 3, 4, 4, 4, 4};
        std::vector<uint8_t> expect(3 * p + 2 * q, 2);
        uint32_t n = 0;
        for (uint32_t col = 1; col <= cols; col++)
            for (uint32_t step = 0; step < rows; step++, n++) {
                uint32_t row = col % 2 ? step + 1 : rows - step;
                uint16_t cell = (uint16_t)lcell(row, col);
                uint32_t k = (uint32_t)((row - 1) * cols + (col - 1)) % 8;
                setScan(vect, dbqCellPortOfType(cell, 393), inputs[k], outputs[k]);
                expect[p + n] = dfAtvgCode(inputs[k], 0);             /* scan-in, in walk order */
                expect[3 * p + q + n] = dfAtvgCode(outputs[k], 0);    /* scan-out */
            }
        // A bidirectional pin driven one (B 1) and expected low (D 0); the clock pin driven as input (A, B 5).
        uint16_t bidir = 0, clock = 0;
        uint32_t bi = pinIndexOfPad(1, &bidir), ci = pinIndexOfPad(4, &clock);
        EXPECT_LT(bi, p);
        EXPECT_LT(ci, p);
        setScan(vect, dbqCellPortOfType(bidir, 457), 2, 4);
        setScan(vect, dbqCellPortOfType(clock, 481), 1, 0);
        expect[p + q + bi] = 1;              /* B of the bidirectional pin */
        expect[2 * p + q + bi] = 0;          /* D: expected low */
        expect[ci] = 0;                      /* A of the clock pin: its input code */
        expect[p + q + ci] = 5;              /* B: 5 */
        expect[2 * p + q + ci] = dfAtvgCode(0, 1);
        return expect;
    }
    uint32_t p = 0, q = 0;
};

/* FNX6A30 (family 6): the JTAG arrays, the Icc answers and the read-back mode. */
class JtagAtvgRun : public AtvgGang {
protected:
    void SetUp() override
    {
        AtvgGang::SetUp();
        // The sequencer's initialisation finds the part's architecture beside the settings file.
        for (const char *name : {"parts.dat", "FNX6A30.bin"})
            std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/" + name, testFolder() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        load("FNX6A30");
        dbBuildIndexedArrays();
        ASSERT_EQ(dbgPartFamilyType(dbPart), 6u);
    }
    void TearDown() override
    {
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 0);
        AtvgGang::TearDown();
    }
};

} // namespace

TEST_F(AtvgRun, VectorLayoutAndTheSerpentineWalkOfTheLogicCells)
{
    ASSERT_EQ(q, 96u);
    ASSERT_GT(p, 0u);
    ASSERT_EQ(dbgPartNumLCol(dbPart) % 2, 1u) << "the walk's last column has no partner";
    connect({gangProgrammer(0x1234, 1, 1)});
    std::vector<uint8_t> expect = walkedVector(vector());

    ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
    gsProgrammer g = gsGetProgrammer(sim, 0);
    ASSERT_EQ(g.atvgCompares.size(), 1u);
    const std::vector<uint8_t> &v = g.atvgCompares[0];
    ASSERT_EQ(v.size(), 3 * p + 2 * q);
    EXPECT_EQ(v, expect);
    EXPECT_EQ(g.atvgRuns, 1u);
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PASSED_ATVG);
    EXPECT_EQ(dfDut_Passed[dut(0, 0)], 1);
}

TEST_F(AtvgRun, GroundTiesAndMissingScansInThePinCodes)
{
    uint16_t bidir = 0;
    uint32_t bi = pinIndexOfPad(2, &bidir);
    ASSERT_LT(bi, p);
    uint32_t gnd = dbBuildNet("gnd");
    dbsDesignNetGnd(dbDesign, gnd);
    uint32_t tie = dbqCellPortOfType(bidir, 453);
    ASSERT_NE(tie, db0Port);
    dbsPortoNet(tie, gnd);
    uint16_t vect = vector();
    setScan(vect, dbqCellPortOfType(bidir, 457), 2, 3);
    std::vector<uint8_t> a, b, d;
    dfAtvgPinCodes(vect, a, b, d);
    EXPECT_EQ(a[bi], 1) << "a pin tied to ground carries its input code in A";
    EXPECT_EQ(b[bi], 5);
    EXPECT_EQ(d[bi], 1);
    // The same pin in a vector without Scan records counts as X; so does every logic cell.
    uint16_t bare = vector(false);
    dfAtvgPinCodes(bare, a, b, d);
    EXPECT_EQ(a[bi], dfAtvgCode(0, 1));
    EXPECT_EQ(b[bi], 5);
    std::vector<uint8_t> in, out;
    dfAtvgScanCodes(bare, in, out);
    EXPECT_EQ(in, std::vector<uint8_t>(q, 2));
    EXPECT_EQ(out, std::vector<uint8_t>(q, 2));
    struct Code {
        uint32_t value;
        uint8_t mode, code;
    };
    const Code codes[] = {{0, 0, 2}, {0, 1, 5}, {0, 2, 6}, {1, 0, 0}, {4, 2, 0}, {2, 1, 1},
                          {3, 0, 1}, {5, 0, 3}, {6, 1, 4}, {7, 0, 2}, {9, 2, 2}};
    for (const Code &c : codes) EXPECT_EQ(dfAtvgCode(c.value, c.mode), c.code) << c.value << " " << (int)c.mode;
}

TEST_F(AtvgRun, ASocketFailingAVectorStaysFailed)
{
    // Three programmers of one socket each (the part's package takes single-socket adapters):
    // the first fails vector 0 only, the second vector 1 only, the third none.
    std::vector<gsProgrammer> gang = {gangProgrammer(0x1234, 1, 1), gangProgrammer(0x1240, 1, 1),
                                      gangProgrammer(0x1250, 1, 1)};
    gang[0].atvgFailures = {{0, 1, 0}};
    gang[1].atvgFailures = {{1, 1, 0}};
    connect(gang);
    vector();
    vector();
    ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
    const uint8_t reasons[] = {DF_REASON_FAILED_ATVG, DF_REASON_FAILED_ATVG, DF_REASON_PASSED_ATVG};
    for (uint32_t g = 0; g < 3; g++) {
        EXPECT_EQ(dfDut_Reason[dut(g, 0)], reasons[g]) << g;
        EXPECT_EQ(dfDut_Passed[dut(g, 0)], reasons[g] == DF_REASON_PASSED_ATVG ? 1 : 0) << g;
        EXPECT_EQ(gsGetProgrammer(sim, g).atvgCompares.size(), 2u) << "every programmer hears both vectors";
    }
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(AtvgRun, NoVectorsSendsACountOfZeroAndCloses)
{
    connect({gangProgrammer(0x1234, 1, 1)});
    ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
    std::string trace = gsTraceText(sim);
    uint32_t n = 3 * p + 2 * q;
    char header[64];
    snprintf(header, sizeof header, "atvg C0 <AA 00 <AA 00 <AA %02X <AA %02X <AA <AA", n >> 8, n & 0xFF);
    EXPECT_NE(trace.find(header), std::string::npos) << trace;
    EXPECT_EQ(trace.find("sync"), std::string::npos) << trace;
    EXPECT_EQ(gsGetProgrammer(sim, 0).atvgRuns, 1u);
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_PASSED_ATVG);
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(AtvgRun, ALofDesignIsRefusedBeforeAnythingIsSent)
{
    connect({gangProgrammer(0x1234, 1, 1)});
    dfInfo_LofFile[dfCurrentInfo()] = 1;
    EXPECT_UT_ERROR(dfAtvgStep(), "DF0903:  ATVG is not supported with LOF files.");
    dfInfo_LofFile[dfCurrentInfo()] = 0;
    EXPECT_EQ(gsTraceText(sim), "");
}

TEST_F(JtagAtvgRun, JtagVectorsTheirIccAnswersAndAFailedVector)
{
    gsProgrammer g = gangProgrammer(0x1234);
    g.atvgFailures = {{1, 1, 25}};
    connect({g});
    uint16_t first = vector(), second = vector();
    uint32_t n = atGetNumJTAGBits();
    ASSERT_GT(n, 0u);
    ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
    gsProgrammer after = gsGetProgrammer(sim, 0);
    ASSERT_EQ(after.atvgData.size(), 2u);
    ASSERT_EQ(after.atvgCompares.size(), 2u);
    uint16_t vects[2] = {first, second};
    for (int k = 0; k < 2; k++) {
        std::vector<uint8_t> data(n), compare(n);
        atFillArrayWithJTAGData(vects[k], data.data());
        atFillArrayWithJTAGCompData(vects[k], compare.data());
        EXPECT_EQ(after.atvgData[k], data) << k;
        EXPECT_EQ(after.atvgCompares[k], compare) << k;
    }
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], DF_REASON_FAILED_ATVG) << "the Icc failure of the second vector";
    EXPECT_TRUE(warnings().empty()) << warnings()[0];
}

TEST_F(JtagAtvgRun, ReadBackModeComparesTheAnswerWithTheVector)
{
    struct Case {
        bool fail;      /* the device changes a bit of its answer */
        uint8_t reason; /* the socket's verdict */
    };
    const Case cases[] = {{false, DF_REASON_PASSED_ATVG}, {true, DF_REASON_FAILED_ATVG}};
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", DF_DEBUG_ATVG_READBACK);
    uint16_t vect = vector();
    // An output expected high on the first output bit of the chain, so the answer has a bit to change.
    ASSERT_GT(atGetNumJTAGBits(), 0u);
    bool set = false;
    for (uint16_t j = dbMainBlock.JbitFirst; j != db0Jbit && !set; j = dbnJbit_(j))
        if (dbgJbitType(j) == AT_JBIT_OUT && dbqScanVectPort(vect, dboPortJbit(j)) != db0Scan) {
            setScan(vect, dboPortJbit(j), 0, 3);
            set = true;
        }
    ASSERT_TRUE(set);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        gsProgrammer g = gangProgrammer(0x1234);
        if (c.fail) g.atvgFailures = {{0, 1, 0}};
        connect({g});
        ASSERT_TRUE(dfRunAtvgVectors()) << testLastMessage();
        EXPECT_EQ(dfDut_Reason[dut(0, 0)], c.reason);
        EXPECT_NE(gsTraceText(sim).find("atvg-read-back CD"), std::string::npos);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(AtvgRun, TheAtvgOperationRunsTheVectorsAfterItsPreChecks)
{
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "TRUE");
    /* the gang's devices are blank, which the test mode's blank check fails for the rest of the operation */
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableBlankCheck", "TRUE");
    uint32_t n = 3 * p + 2 * q;
    char emptyHeader[64]; /* the run's header announcing no vector */
    snprintf(emptyHeader, sizeof emptyHeader, "atvg C0 <AA 00 <AA 00 <AA %02X <AA %02X <AA <AA", n >> 8, n & 0xFF);
    struct Case {
        const char *what;
        uint32_t vectors;     /* 0: none; 1: the walked vector; 2: it and a bare one */
        bool firstFails;      /* the first programmer's socket fails vector 0 */
        uint8_t reasons[2];   /* the two programmers' sockets */
    } cases[] = {
        /* in this order: each case adds the design's further vectors */
        {"no vectors", 0, false, {DF_REASON_PASSED_ATVG, DF_REASON_PASSED_ATVG}},
        {"the walked vector", 1, false, {DF_REASON_PASSED_ATVG, DF_REASON_PASSED_ATVG}},
        {"a socket failing the first of two vectors", 2, true, {DF_REASON_FAILED_ATVG, DF_REASON_PASSED_ATVG}},
    };
    uint32_t made = 0;
    std::vector<uint8_t> expect;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gsProgrammer> gang = {gangProgrammer(0x1234, 1, 1), gangProgrammer(0x1240, 1, 1)};
        if (c.firstFails) gang[0].atvgFailures = {{0, 1, 0}};
        connect(gang);
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        for (; made < c.vectors; made++) {
            if (made == 0) expect = walkedVector(vector());
            else vector();
        }
        EXPECT_EQ(dfDoCommand(DF_DO_ATVG, 0, 0, 0), 0) << testLastMessage();
        std::string trace = gsTraceText(sim);
        for (uint32_t g = 0; g < 2; g++) {
            SCOPED_TRACE(g);
            gsProgrammer prog = gsGetProgrammer(sim, g);
            EXPECT_EQ(dfDut_Reason[dut(g, 0)], c.reasons[g]);
            EXPECT_EQ(dfDut_Passed[dut(g, 0)], c.reasons[g] == DF_REASON_PASSED_ATVG ? 1 : 0);
            EXPECT_EQ(prog.atvgCompares.size(), c.vectors) << "every programmer hears every vector";
            EXPECT_EQ(prog.atvgRuns, g == 0 ? 1u : 0u) << "the run is closed with the programmer it began with";
            if (c.vectors > 0) {
                EXPECT_EQ(prog.atvgCompares[0], expect);
            }
            uint32_t rec = dfGetProgByIndex(g);
            EXPECT_EQ(dfProg_InUse[rec], 1) << "restored after the operation";
            EXPECT_EQ(dfProg_IsSleep[rec], 0);
        }
        EXPECT_EQ(trace.find(emptyHeader) != std::string::npos, c.vectors == 0) << trace;
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }

    /* with the blank check, a blank device fails it; the operator goes on (the step's end answered 1),
       the vectors still run on it, and it ends failed as the blank check left it */
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableBlankCheck", "FALSE");
    connect({gangProgrammer(0x1234, 1, 1)});
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    EXPECT_EQ(dfDoCommand(DF_DO_ATVG, 0, 0, 0), 0) << testLastMessage();
    EXPECT_EQ(gsGetProgrammer(sim, 0).atvgCompares.size(), made);
    EXPECT_EQ(dfDut_Reason[dut(0, 0)], 147);
    EXPECT_EQ(dfDut_Passed[dut(0, 0)], 0);
}

/*
** The first family's answers to a result request (0xC9): 1 passes, 0
** fails (38), any other byte is no verdict.  A failing device's 0 garbled
** on the line to another non-zero byte passed the socket (39) before; it
** fails it now with "Failed programming (results not read)" (206) and a
** warning naming programmer, socket and byte.
*/
TEST_F(AtvgRun, AnAnswerThatIsNoVerdictFailsItsSocket)
{
    answerTable({{"one programmer", {gangProgrammer(0x1234, 1, 1)}, 0, 1},
                 {"two programmers, the second hit",
                  {gangProgrammer(0x1234, 1, 1), gangProgrammer(0x1240, 1, 1)},
                  1,
                  1}},
                {{"the fail answer 0", 0, DF_REASON_FAILED_ATVG, nullptr},
                 {"0 read as 0x10", 0x10, DF_REASON_RESULTS_LOST,
                  "DF0272:  Programmer %d-%c, socket %d: the ATVG run's answer 0x10 is not its verdict; "
                  "the socket fails"},
                 {"0 read as 0x80", 0x80, DF_REASON_RESULTS_LOST,
                  "DF0272:  Programmer %d-%c, socket %d: the ATVG run's answer 0x80 is not its verdict; "
                  "the socket fails"}});
}

/*
** The JTAG families' answers to a result request (0x15): 1 passes; 0, 25
** (Icc) and 32 (vector and Icc) fail (38); any other byte is no verdict
** (before: it passed the socket, 39); on one programmer, two and the
** four-socket adapter.
*/
TEST_F(JtagAtvgRun, AnAnswerThatIsNoVerdictFailsItsSocket)
{
    answerTable({{"one programmer", {gangProgrammer(0x1234)}, 0, 1},
                 {"two programmers, the second hit", {gangProgrammer(0x1234), gangProgrammer(0x1240)}, 1, 1},
                 {"four-socket adapter, socket 3 hit", {gangProgrammer(0x1234, 11, 4)}, 0, 3}},
                {{"the fail answer 0", 0, DF_REASON_FAILED_ATVG, nullptr},
                 {"the Icc fail answer 25", 25, DF_REASON_FAILED_ATVG, nullptr},
                 {"the fail answer 32", 32, DF_REASON_FAILED_ATVG, nullptr},
                 {"0 read as 0x55", 0x55, DF_REASON_RESULTS_LOST,
                  "DF0272:  Programmer %d-%c, socket %d: the ATVG run's answer 0x55 is not its verdict; "
                  "the socket fails"},
                 {"25 read as 0x19 | 0x80", 0x99, DF_REASON_RESULTS_LOST,
                  "DF0272:  Programmer %d-%c, socket %d: the ATVG run's answer 0x99 is not its verdict; "
                  "the socket fails"}});
}
