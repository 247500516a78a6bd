/*
** verifier_run_test.cpp -- the verifier run: its result and the marks it
** leaves for a table of small designs, the database check that ends it at
** once, a cancel seen after the data build, the forced test vectors of
** the first Tarrox generation, the build flag, the pending speed grade and
** the progress display's positions.
*/
#include "vrfixture.h"

#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "vr/vrverify.h"

namespace {

/* What the progress display was given. */
struct ProgressLog {
    std::vector<std::string> texts;
    std::vector<uint32_t> ranges;
    std::vector<uint32_t> positions;
    int done = 0;
    uint32_t abortAt = 0xFFFFFFFFu; /* position at which the user cancels */
};
ProgressLog progress;

void onText(const char *text) { progress.texts.push_back(text); }
void onRange(uint32_t range) { progress.ranges.push_back(range); }
void onPos(uint32_t pos)
{
    progress.positions.push_back(pos);
    if (pos == progress.abortAt) utAbortFlag = 1;
}
void onDone(void) { progress.done++; }

class VerifierRun : public VrFixture {
protected:
    void SetUp() override
    {
        VrFixture::SetUp();
        testWriteFile(utLogFileName, "");
        progress = ProgressLog{};
        hkInstallStatusHooks(nullptr, nullptr, onText, onDone, onRange, onPos, nullptr, nullptr);
        fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
        dcBuildingTechFile = 0;
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        fwRequestedSpeedGrade = FW_NO_SPEED_GRADE;
        dcBuildingTechFile = 0;
        utAbortFlag = 0;
        VrFixture::TearDown();
    }
    static uint16_t tool(uint32_t type) { return dbqToolOfType(type); }
    /* Number of log lines that hold the text. */
    static size_t linesWith(const std::string &log, const std::string &text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) n++;
        return n;
    }
};

} // namespace

TEST_F(VerifierRun, APendingSpeedGradeGivesItsNoteOnceUnlessDeviceDataIsBuilt)
{
    dbSetOptStringVal(tool(DB_TOOL_DELAY_MODELER), "SpeedGrade", "STD");
    fwRequestedSpeedGrade = dbBuildSym("F9");
    dcBuildingTechFile = 1;
    vrCheckSpeedGrade();
    EXPECT_EQ(vrNumNote, 0u);
    EXPECT_EQ(dbSymText(fwRequestedSpeedGrade), std::string("F9")) << "kept for a later run";

    dcBuildingTechFile = 0;
    vrCheckSpeedGrade();
    vrCheckSpeedGrade();
    EXPECT_EQ(vrNumNote, 1u);
    EXPECT_EQ(fwRequestedSpeedGrade, FW_NO_SPEED_GRADE);
    EXPECT_EQ(linesWith(logText(), "; NNote: Speed Grade 'F9' not available for this part. Defaulting to Speed "
                                   "Grade 'STD'\n"),
              1u)
        << logText();
}

TEST_F(VerifierRun, TheProgressDisplayOpensAtNoughtAndClosesAtItsRange)
{
    vrBeginProgress();
    vrEndProgress();
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Verifying design..."});
    EXPECT_EQ(progress.ranges, std::vector<uint32_t>{100});
    EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 100}));
    EXPECT_EQ(progress.done, 1);
}

namespace {

/*
** Designs on FNX6A10: input pads on IO1 and IO3 feeding a two-input logic
** gate (no buffer, so the buffer removal leaves it) that drives an output
** pad on IO2 (its enable on VCC), and what a case adds to it.
*/
class VerifiedDesign : public VerifierRun {
public:
    void SetUp() override
    {
        VerifierRun::SetUp();
        loadPart("FNX6A10");
    }
    /* A pad of the pad type (made by the first call) on the cell, its output on a new net of the name: the net. */
    uint32_t inputPad(const char *name, const char *cellName, const char *netName)
    {
        uint16_t p = padType_ == db0Gate ? gate(name, "BIDIR", {{"IZ", 2}, {"I1", 1}, {"IE", 1}})
                                         : gateLike(name, padType_);
        if (padType_ == db0Gate) padType_ = p;
        place(p, cell(cellName));
        dbsTermoNet(term(p, "I1"), gnd());
        dbsTermoNet(term(p, "IE"), gnd());
        uint32_t n = net(netName);
        on(n, p, "IZ");
        return n;
    }
    /* An output pad on the cell driven by the net. */
    uint16_t outputPad(const char *name, const char *cellName, uint32_t n)
    {
        uint16_t p = gateLike(name, padType_);
        place(p, cell(cellName));
        dbsTermoNet(term(p, "IE"), vcc());
        on(n, p, "I1");
        return p;
    }
    /* A logic gate of the design's gate type on the nets given (none: left off every net). */
    uint16_t logicGate(const char *name, uint32_t a1, uint32_t a2, uint32_t az)
    {
        uint16_t g = logicType_ == db0Gate ? gate(name, "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}})
                                           : gateLike(name, logicType_);
        if (logicType_ == db0Gate) logicType_ = g;
        if (a1 != db0Net) on(a1, g, "A1");
        if (a2 != db0Net) on(a2, g, "A2");
        if (az == vcc()) dbsTermoNet(term(g, "AZ"), az);
        else if (az != db0Net) on(az, g, "AZ");
        return g;
    }
    /* The clean design; its logic gate. */
    uint16_t cleanDesign(void)
    {
        din1_ = inputPad("pin1", "IO1", "din1");
        din2_ = inputPad("pin2", "IO3", "din2");
        uint32_t dout = net("dout");
        uint16_t g = logicGate("g1", din1_, din2_, dout);
        outputPad("pout", "IO2", dout);
        indexMports();
        return g;
    }
    /* A gate whose second input has no driver, its output reaching the pad on IO4. */
    void undrivenInput(void)
    {
        uint32_t out = net("d3");
        logicGate("g3", din1_, net("nodrv"), out);
        outputPad("pout3", "IO4", out);
    }
    /* A gate whose output is on VCC; the removal of unused gates is turned off to keep it. */
    void outputOnVcc(void)
    {
        dbSetOptBoolVal(tool(DB_TOOL_VERIFIER), "Strip", 0);
        logicGate("g4", din1_, din2_, vcc());
    }

    uint16_t padType_ = db0Gate;   /* the first pad: its gate type is every pad's */
    uint16_t logicType_ = db0Gate; /* the first logic gate: likewise */
    uint32_t din1_ = db0Net, din2_ = db0Net; /* the input pads' nets */
};

} // namespace

TEST_F(VerifiedDesign, ResultAndMarksFollowTheWorstSeverityCounted)
{
    struct Case {
        const char *name;
        void (*add)(VerifiedDesign &t);
        int result;
        uint16_t version;     /* the verifier tool's Version after the run */
        bool errorMarks;      /* Error, DisableATVG set and ATVG Enabled false */
        const char *verdict;  /* a line the log holds, null for none */
    } cases[] = {
        {"clean", [](VerifiedDesign &) {}, 4, 9400, false, nullptr},
        {"a pending speed grade", [](VerifiedDesign &) { fwRequestedSpeedGrade = dbBuildSym("F9"); }, 5,
         9400, false,
         "; NNote: Speed Grade 'F9' not available for this part. Defaulting to Speed Grade '<Unspecified>'\n"},
        {"a gate whose output reaches nothing",
         [](VerifiedDesign &t) {
             dbSetOptBoolVal(tool(DB_TOOL_VERIFIER), "Strip", 0);
             t.logicGate("g2", t.din1_, t.din2_, t.net("idle"));
         },
         3, 9400, false, "; Warning: VR0003: The design has warnings.\n"},
        {"an input without a driver", [](VerifiedDesign &t) { t.undrivenInput(); }, 2, 9400, true,
         "; Error: VR0002: The design has errors.  The tools can run, but parts cannot be programmed.\n"},
        {"an output on VCC", [](VerifiedDesign &t) { t.outputOnVcc(); }, 1, 0, false,
         "; Warning: VR0001: The design has fatal errors.  The tools cannot run.\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        restart(6, 10);
        padType_ = logicType_ = db0Gate;
        cleanDesign();
        k.add(*this);
        dbsToolVersion(tool(DB_TOOL_VERIFIER), 1);
        EXPECT_EQ(vrVerify(false), k.result) << logText();
        EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_VERIFIER)), k.version);
        EXPECT_EQ(dbgDesignError(dbDesign), k.errorMarks ? 1u : 0u);
        EXPECT_EQ(dbgDesignDisableATVG(dbDesign), k.errorMarks ? 1u : 0u);
        EXPECT_EQ(dbqOptBoolVal(DB_TOOL_ATVG, "Enabled"), k.errorMarks ? 0u : 1u);
        std::string log = logText();
        EXPECT_EQ(linesWith(log, "Status: Verifier begin...\n"), 1u) << log;
        EXPECT_EQ(linesWith(log, "Status: Verifier complete\n"), 1u) << log;
        if (k.verdict) {
            EXPECT_EQ(linesWith(log, k.verdict), 1u) << log;
        }
        if (k.result >= 4) {
            EXPECT_EQ(log.find("VR000"), std::string::npos) << log;
        }
        /* with show false only the fatal verdict reaches the screen */
        EXPECT_EQ(testMessages().size(), k.result == 1 ? 1u : 0u) << testLastMessage();
        EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 5, 10, 20, 50, 70, 90, 100}));
        EXPECT_FALSE(vrStarted()) << "the Verifier module is stopped at the end";
    }
}

TEST_F(VerifiedDesign, FatalErrorsAloneLeaveTheErrorMarksAloneAndWithErrorsSetThem)
{
    for (bool withError : {false, true}) {
        SCOPED_TRACE(withError ? "with an error" : "fatal only");
        restart(6, 10);
        padType_ = logicType_ = db0Gate;
        cleanDesign();
        outputOnVcc();
        if (withError) undrivenInput();
        EXPECT_EQ(vrVerify(false), 1) << logText();
        EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_VERIFIER)), 0u);
        EXPECT_EQ(dbgDesignError(dbDesign), withError ? 1u : 0u);
        EXPECT_EQ(dbgDesignDisableATVG(dbDesign), withError ? 1u : 0u);
        EXPECT_EQ(linesWith(logText(), "VR0002"), 0u) << "only the first verdict";
    }
}

TEST_F(VerifiedDesign, AFailedDatabaseCheckEndsTheRunAfterItsTwoFatalMessages)
{
    /* the logic gate's input terminal stands on a second net's list too */
    uint32_t t = term(cleanDesign(), "A1");
    uint32_t second = net("second");
    dbiNetTerm(second, t);
    dbsTermoNet(t, din1_);
    dbsToolVersion(tool(DB_TOOL_VERIFIER), 9400);
    EXPECT_EQ(vrVerify(true), 1);
    EXPECT_EQ(vrNumFatal, 2u);
    std::string log = logText();
    EXPECT_EQ(linesWith(log, "; NFatal Error: Terms on net .second ill-defined\n"), 1u) << log;
    EXPECT_EQ(linesWith(log, "; NFatal Error: The design does not pass the database check!\n"), 1u) << log;
    EXPECT_EQ(linesWith(log, "Verifier complete"), 0u) << log;
    EXPECT_EQ(linesWith(log, "VR000"), 0u) << log;
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    /* the design is marked as not verified and the display is closed */
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_VERIFIER)), 0u);
    EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 100}));
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(dbgDesignError(dbDesign), 0u);
}

TEST_F(VerifiedDesign, ACancelSeenAfterTheDataBuildSkipsTheChecksAndTheVerdict)
{
    cleanDesign();
    undrivenInput();
    progress.abortAt = 5;
    dbsToolVersion(tool(DB_TOOL_VERIFIER), 1);
    EXPECT_EQ(vrVerify(false), 4) << logText();
    std::string log = logText();
    EXPECT_EQ(linesWith(log, "Status: Verifier begin...\n"), 1u) << log;
    EXPECT_EQ(linesWith(log, "Verifier complete"), 0u) << log;
    EXPECT_EQ(linesWith(log, "has no driver"), 0u) << "no net was checked";
    EXPECT_EQ(dbgToolVersion(tool(DB_TOOL_VERIFIER)), 1u) << "no version written";
    EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 5, 100}));
    EXPECT_EQ(progress.done, 1);
    EXPECT_FALSE(vrStarted());
    EXPECT_EQ(utAbortFlag, 1u) << "left for the caller";
}

TEST_F(VerifiedDesign, WithoutGatesTheRunIsFatalUnlessDeviceDataIsBuilt)
{
    for (uint8_t building : {0, 1}) {
        SCOPED_TRACE(building ? "building device data" : "a design");
        restart(6, 10);
        dcBuildingTechFile = building;
        int result = vrVerify(false);
        std::string log = logText();
        EXPECT_EQ(linesWith(log, "; IFatal Error: The design has no gates!\n"), building ? 0u : 1u) << log;
        EXPECT_EQ(result == 1, !building) << log;
        EXPECT_EQ(vrNumFatal, building ? 0u : 1u) << log;
    }
}

namespace {

/*
** A design on FNX7B08 whose input pad stands on the test-vector loner pad
** 16 with an input driven by two parallel logic gates: the pad check turns
** test vectors off with a warning.  Pads 5 to 15 are added, so that the
** check's walk from pad 1 reaches pad 16, and pad 16 becomes an input pad
** cell of its own with a package pin.
*/
class ForcedTestVectors : public VerifierRun {
public:
    void SetUp() override
    {
        VerifierRun::SetUp();
        loadPart("FNX7B08");
    }
    void design(void)
    {
        uint16_t bidir = dboMcellCell(cell("IO1"));
        for (uint16_t pad = 5; pad <= 15; pad++)
            dbBuildCell(("P" + std::to_string(pad)).c_str(), bidir, db0Vmcell, 2, (uint16_t)(4 * pad), pad);
        dbsCellIndex(cell("IO16"), 99);
        dbsMcellIsIO(mcell("INPUT"), 1);
        uint16_t loner = dbBuildCell("IN16", mcell("INPUT"), db0Vmcell, 2, 64, 16);
        dbsCellPartSide(loner, 3);
        dbiPinICell(dbBuildPin("P_16X", db0Pin), loner);
        BuildIndexedICells();
        dbsPartNumICell(dbPart, 99);

        uint16_t pin = gate("pin", "BIDIR", {{"IZ", 2}, {"I1", 1}, {"IE", 1}});
        place(pin, cell("IO1"));
        dbsTermoNet(term(pin, "I1"), gnd());
        dbsTermoNet(term(pin, "IE"), gnd());
        pout = gateLike("pout", pin);
        place(pout, cell("IO2"));
        dbsTermoNet(term(pout, "IE"), vcc());
        uint16_t in = gate("tin", "INPUT", {{"IZ", 2}, {"IQE", 1}});
        place(in, loner);
        uint16_t a = gate("ga", "LOGIC", {{"A1", 1}, {"AZ", 2}});
        uint16_t b = gateLike("gb", a);
        dd = net("dd");
        uint32_t par = net("par"), dout = net("dout");
        on(dd, pin, "IZ");
        on(dd, a, "A1");
        on(dd, b, "A1");
        on(par, a, "AZ");
        on(par, b, "AZ");
        on(par, in, "IQE");
        on(dout, in, "IZ");
        on(dout, pout, "I1");
        indexMports();
    }

    uint16_t pout = db0Gate; /* the output pad, whose gate type other output pads take */
    uint32_t dd = db0Net;    /* the input pad's net */
};

} // namespace

TEST_F(ForcedTestVectors, ForceRunEnablesTestVectorsAgainOnlyWhenWarningsAloneWereCounted)
{
    struct Case {
        const char *name;
        bool forceRun;
        bool withError;
        int result;
        uint8_t disableAtvg; /* after the run */
        bool forced;         /* "Forcing ATVG enabled" shown */
    } cases[] = {
        {"forced", true, false, 3, 0, true},
        {"not asked for", false, false, 3, 1, false},
        {"with an error", true, true, 2, 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        restart(7, 3);
        design();
        if (k.withError) {
            uint16_t g = gate("gc", "LOGIC", {{"A1", 1}, {"A2", 1}, {"AZ", 2}});
            on(dd, g, "A1");
            on(net("nodrv"), g, "A2");
            uint32_t out = net("dout2");
            on(out, g, "AZ");
            uint16_t pad = gateLike("pout2", pout);
            place(pad, cell("IO3"));
            dbsTermoNet(term(pad, "IE"), vcc());
            on(out, pad, "I1");
        }
        dbSetOptBoolVal(tool(DB_TOOL_ATVG), "ForceRun", k.forceRun ? 1 : 0);
        EXPECT_EQ(vrVerify(false), k.result) << logText();
        std::string log = logText();
        EXPECT_EQ(linesWith(log, "; IWarning: Gate .tin (Pin \"16X\") paralleled, disabling ATVG\n"), 1u) << log;
        EXPECT_EQ(dbgDesignDisableATVG(dbDesign), k.disableAtvg);
        bool shown = false;
        for (const TestMessage &m : testMessages()) shown = shown || m.text == "Forcing ATVG enabled";
        EXPECT_EQ(shown, k.forced) << testLastMessage();
        EXPECT_EQ(linesWith(log, "; Warning: Forcing ATVG enabled\n"), k.forced ? 1u : 0u) << log;
        EXPECT_EQ(vrNumWarning, 1u) << "the forcing is not counted";
    }
}

TEST_F(VerifiedDesign, AnErrorThatUnwindsThroughTheRunClosesTheDisplayAndStopsTheRecords)
{
    cleanDesign();
    /* a first-generation Tarrox part type without test pads ends the program in the data build */
    setPart(7, 99);
    EXPECT_UT_EXIT(vrVerify(false), "vrInitTestCells: unknown part");
    EXPECT_EQ(progress.positions, (std::vector<uint32_t>{0, 100}));
    EXPECT_EQ(progress.done, 1);
    EXPECT_FALSE(vrStarted());
    EXPECT_EQ(linesWith(logText(), "Verifier complete"), 0u);
}

TEST_F(VerifiedDesign, ASerdesPartAfterTheOptimizerSkipsThePadAssignmentAndOnOrlendTheClockSelects)
{
    struct Case {
        uint32_t family;
        bool optimized;
        bool skipped;      /* the pad assignment's skip line */
        bool clockSkipped; /* the clock-select skip lines */
    } cases[] = {
        {6, true, true, false},
        {6, false, false, false},
        {1, true, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "family " << k.family << (k.optimized ? " optimized" : ""));
        restart(k.family, 23);
        padType_ = logicType_ = db0Gate;
        cleanDesign();
        setPart(k.family, 23);
        dbsToolVersion(tool(DB_TOOL_LOGIC_OPTIMIZER), k.optimized ? 9400 : 0);
        vrVerify(false);
        std::string log = logText();
        EXPECT_EQ(linesWith(log, "Skip re-assign pins for serdes chip file \n"), k.skipped ? 1u : 0u) << log;
        EXPECT_EQ(linesWith(log, "Skip re-check clock Selets for serdes chip file \n"), k.clockSkipped ? 1u : 0u);
        EXPECT_EQ(linesWith(log, "Skip Make DClock for serdes chip file \n"), k.clockSkipped ? 1u : 0u);
        EXPECT_EQ(linesWith(log, "Verifier complete"), 1u) << log;
    }
}
