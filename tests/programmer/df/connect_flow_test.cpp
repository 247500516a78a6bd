/*
** connect_flow_test.cpp -- bringing the simulated gang into service
** through the dispatcher: the connect flow with its DUT table (and a
** programmer gone in the middle of it), set-up, calibration and
** self-tests, the self-test verdicts and texts, the
** adapter series of a multi-socket station, the dispatcher's small
** commands and unknown codes, a no to the programmer count, and an
** adapter self-test table whose programmer stops answering.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "df/dfchain.h"
#include "df/dfdo.h"
#include "df/dfflow.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"
#include "gangfixture.h"
#include "lofdesign.h"

class ConnectFlow : public GangFixture {
protected:
    /* The gang behind COM1, the port left closed for the connect flow to open. */
    void gang(const std::vector<gsProgrammer> &programmers)
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        testClearMessages();
    }
    static void setDebug(int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", value); }
};

static const std::vector<uint8_t> basicSeries = {130, 129, 131, 132, 141, 142};

TEST_F(ConnectFlow, OneProgrammerOnALofDesignIsFoundSetUpCalibratedAndSelfTested)
{
    testMakeLofDesign(TestLofHeader{}); /* FNX6A10: family 6, part 10, package 6 */
    gang({gangProgrammer(0x1234)});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    EXPECT_EQ(dfInfo_Command[dfCurrentInfo()], DF_DO_FIND);

    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.setupFamily, 2);
    EXPECT_EQ(p.setupPart, 10);
    EXPECT_EQ(p.setupPack, 6);
    EXPECT_EQ(p.dutTable.size(), 84u * 3);
    EXPECT_TRUE(p.tableChecksumGood);
    EXPECT_EQ(p.calibrations, 1u);
    EXPECT_EQ(p.selfTests, basicSeries) << "adapter 2 takes no adapter tests";
    uint32_t dut = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_Passed[dut], 1);
    EXPECT_EQ(dfDut_Reason[dut], DF_REASON_DIAG_PASSED);
    EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);

    /* no sequencer step for a LOF design; the port, the find, calibration and status steps */
    std::vector<uint32_t> begins;
    for (uint32_t w : gangOperator.words)
        if ((w & 0xF0000000u) == DF_STATUS_BEGIN) begins.push_back(w & 0xFFFF);
    EXPECT_EQ(begins, (std::vector<uint32_t>{0x04, 0x01, 0x02, 0x05}));

    /* the session end byte goes out when the engine closes */
    dfClose();
    /* the byte takes no reply, so the simulator may hear it a moment after the close */
    for (int i = 0; i < 200 && gsGetProgrammer(sim, 0).sessionEnds == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gsGetProgrammer(sim, 0).sessionEnds, 1u);
}

TEST_F(ConnectFlow, TheChipDesignInitialisesTheSequencerFirst)
{
    for (const char *file : {"parts.dat", "FNX6A10.bin"})
        std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/" + file, testFolder() + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
    dfOpenSession(0, gangEvent);
    gang({gangProgrammer(0x1234)});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    ASSERT_FALSE(gangOperator.words.empty());
    EXPECT_EQ(gangOperator.words[0], DF_STATUS_BEGIN | DF_STEP_SEQUENCER);
    EXPECT_EQ(dfInfo_SqInit[dfCurrentInfo()], 1);
    dfClose();
    EXPECT_EQ(dfCurrentInfo(), DF_NONE);
}

TEST_F(ConnectFlow, AMultiSocketStationRunsTheAdapterSeriesWithItsTables)
{
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x0100, 11, 4), gangProgrammer(0x0200, 11, 4), gangProgrammer(0x0300, 11, 4)});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    std::vector<uint8_t> series = basicSeries;
    series.insert(series.end(), {137, 138, 139, 140});
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_EQ(p.selfTests, series);
    EXPECT_EQ(p.extraRows, (std::vector<uint8_t>{1, 7, 8})) << "140 takes no table";
    EXPECT_EQ(p.dutTable.size(), 84u * 3);
    EXPECT_EQ(dfProg_IsMulti[dfGetProgByIndex(0)], 1);
    EXPECT_EQ(dfNumDuts(), 12u);

    /* the devices must fill the station's programmers equally */
    struct FillCase {
        std::vector<uint32_t> inUse; /* sockets in use per programmer */
        bool passes;
    };
    for (const FillCase &c : {FillCase{{4, 0, 4}, true}, FillCase{{4, 2, 0}, false}}) {
        for (uint32_t prog = 0; prog < 3; prog++)
            for (uint32_t d = 0; d < 4; d++) dfDut_InUse[dfGetDutByIndex(prog, d)] = d < c.inUse[prog];
        testClearMessages();
        EXPECT_EQ(dfCheckMultiSocketFill(), c.passes);
        EXPECT_EQ(warnings().size(), c.passes ? 0u : 1u);
    }
}

TEST_F(ConnectFlow, AFailingSelfTestFailsItsSocketsAndTheyKeepItsCode)
{
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x1234)});
    ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);

    gsProgrammer bad;
    bad.failTests = {131};
    bad.diag[0] = 47; /* the failing BI channel */
    gsSetOutcomes(sim, 0, bad);
    setDebug(32);
    testClearMessages();
    EXPECT_EQ(dfStatusCheck(false), 0) << "the operator's answer to the step's end decides";
    EXPECT_EQ(gsGetProgrammer(sim, 0).selfTests.size(), 2 * basicSeries.size())
        << "a failed socket does not stop the series: only a failed read does";
    uint32_t dut = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_Passed[dut], 0);
    EXPECT_EQ(dfDut_Reason[dut], 131);
    EXPECT_EQ(dfProg_HasFailed[dfGetProgByIndex(0)], 0) << "no programmer is retired";
    EXPECT_TRUE(warned("Failure for Prog/Dut 4660-A/1: 0x2F\nError condition is maintained in hardware\nwhile this "
                       "window is active.\n\nPINDRIVERS TEST\nSignal: Pin Driver 1, BI[47]\nDevice: U22\n"
                       "data read: 0x0, data comp: 0x0"));
}

static uint32_t refuseStatusEnd(uint32_t event, uint32_t arg)
{
    uint32_t answer = gangEvent(event, arg);
    if (event == DF_EVENT_STATUS && dfInfo_UpdateCommand[dfCurrentInfo()] == (DF_STATUS_END | DF_STEP_STATUS))
        return 0;
    return answer;
}

TEST_F(ConnectFlow, TheStatusCheckFailsWhenItsStepEndsWithNo)
{
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x1234)});
    ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    dfSetEventCallback(refuseStatusEnd);
    EXPECT_EQ(dfStatusCheck(false), 7);
}

TEST_F(ConnectFlow, TheDutTableOfTheSmallPartAndItsRefusals)
{
    TestLofHeader small;
    small.partBaseType = 3;
    small.familyBaseType = 7;
    small.packType = 1;
    testMakeLofDesign(small);
    startGang({gangProgrammer(0x1234, 4)});
    ASSERT_EQ(dfCountProgrammers(true), 1);
    ASSERT_TRUE(dfDownloadDutTable());
    gsProgrammer p = gsGetProgrammer(sim, 0);
    EXPECT_TRUE(p.tableChecksumGood);
    ASSERT_EQ(p.dutTable.size(), 132u);
    EXPECT_EQ(std::vector<uint8_t>(p.dutTable.begin(), p.dutTable.begin() + 9),
              (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x15, 0x10, 0x01, 0x13, 0x10, 0x00}));
    std::string trace = gsTraceText(sim);
    EXPECT_NE(trace.find("dut-table DF <AA AA <AA 00 <AA 2C <AA 01 <AA 00 <AA 84 <AA 00 <AA 01 <AA"),
              std::string::npos);

    /* a '9' for the checksum, then a socket that refuses the table */
    gsFault checksum;
    checksum.command = 0xDF;
    checksum.position = 7 + 132 + 2;
    checksum.kind = gsFaultWrongByte;
    checksum.value = 0x39;
    gsAddFault(sim, checksum);
    testClearMessages();
    EXPECT_FALSE(dfDownloadDutTable());
    EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 'R');
    ASSERT_FALSE(warnings().empty());
    EXPECT_EQ(warnings().back().rfind("DF0700: DUT Checksum error - checksum 0x", 0), 0u);

    gsProgrammer refusing;
    refusing.refuseTable = true;
    gsSetOutcomes(sim, 0, refusing);
    testClearMessages();
    EXPECT_FALSE(dfDownloadDutTable());
    EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 'S');
    EXPECT_TRUE(warned("DF0702: DUT download error, Programmer: 4660-A, socket: 1"));

    /* the programmer pulled from the line in the middle of the table: the table ends at the byte that got
       nothing, instead of each further byte waiting its time-out */
    gsSetOutcomes(sim, 0, gsProgrammer{});
    gsFault pulled;
    pulled.command = 0xDF;
    pulled.position = 20;
    pulled.kind = gsFaultPulled;
    gsAddFault(sim, pulled);
    uint32_t silent = dfSilentReadTotal();
    EXPECT_FALSE(dfDownloadDutTable());
    EXPECT_EQ(dfInfo_DfErrKeyword[dfCurrentInfo()], 'U');
    EXPECT_EQ(dfSilentReadTotal() - silent, 1u);
}

TEST_F(ConnectFlow, ASetUpStatusNotReadWholeFailsTheSetUpWithoutAnAlgorithmUpdate)
{
    /* the status read after the set-up codes broken at its first reply: no refusal was read, so the set-up
       fails (2) and the program does not go on to the algorithm of the programmer's code, nor end */
    for (gsFaultKind kind : {gsFaultNoReply, gsFaultWrongByte}) {
        SCOPED_TRACE((int)kind);
        testMakeLofDesign(TestLofHeader{});
        gang({gangProgrammer(0x1234)});
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        gsFault broken;
        broken.command = 0xC8;
        broken.position = 0;
        broken.kind = kind;
        broken.value = 0x11;
        gsAddFault(sim, broken);
        testClearMessages();
        EXPECT_EQ(dfSetupProgrammer(), 2);
        EXPECT_TRUE(warned("DF0114:  The set-up status of programmer 4660-A was not read whole"));
        EXPECT_EQ(gsGetProgrammer(sim, 0).algorithmWrites, 0u);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ConnectFlow, ARevisionByteThatDoesNotComeFailsTheConnect)
{
    /* the hardware revision, the boot block's low byte: a value not read is not taken as one */
    for (uint8_t position : {0, 2}) {
        SCOPED_TRACE(position);
        testMakeLofDesign(TestLofHeader{});
        gang({gangProgrammer(0x1234)});
        gsFault lost;
        lost.command = 0xC6;
        lost.position = position;
        lost.kind = gsFaultNoReply;
        gsAddFault(sim, lost);
        EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 2);
        EXPECT_TRUE(warned("DF0323:  Programmer 4660-A - no reply within the revision read; it is taken as not answering"));
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ConnectFlow, AdaptersFitTheDesignByTheirTable)
{
    struct FitCase {
        uint8_t adapter, board;
        uint32_t pack, family, part;
        bool fits, multi;
    };
    const FitCase cases[] = {
        {6, 0, 16, 6, 10, true, true},   {6, 0, 16, 7, 10, false, false}, {2, 0, 6, 6, 10, true, false},
        {2, 0, 2, 6, 10, false, false},  {40, 0, 2, 6, 12, true, false},  {43, 4, 16, 1, 23, true, false},
        {43, 7, 16, 1, 23, true, false}, {43, 12, 16, 1, 27, false, false}, {11, 0, 6, 3, 3, true, true},
        {7, 0, 6, 6, 10, false, false},
    };
    for (const FitCase &c : cases) {
        bool multi = true;
        EXPECT_EQ(dfAdapterFits(c.adapter, c.board, c.pack, c.family, c.part, &multi), c.fits)
            << "adapter " << (int)c.adapter << " board " << (int)c.board << " package " << c.pack;
        EXPECT_EQ(multi, c.multi) << "adapter " << (int)c.adapter;
    }
}

TEST_F(ConnectFlow, DispatcherCommandsAndUnknownCodes)
{
    testMakeLofDesign(TestLofHeader{});
    for (uint32_t code = 1; code <= 27; code++) {
        bool unassigned = code == 6 || code == 12 || code == 16 || code == 26;
        EXPECT_EQ(dfIsCommand(code), !unassigned) << code;
    }
    for (uint32_t code : {0u, 6u, 12u, 16u, 26u, 28u}) {
        testClearMessages();
        EXPECT_EQ(dfDoCommand(code, 0, 0, 0), 7);
        char text[64];
        utSnprintf(text, sizeof text, "DF0902: Unknown command 0x%X", code);
        EXPECT_EQ(testLastMessage(), text);
    }
    setDebug(0x12345);
    EXPECT_EQ(dfDoCommand(DF_DO_DEBUG, 0, 0, 0), 0x2345);
    EXPECT_EQ(dfDoCommand(DF_DO_SAVE_LOG, 0, 0, 0), 0);
    utIniSetBool("programmer", "SaveLog", true);
    EXPECT_EQ(dfDoCommand(DF_DO_SAVE_LOG, 0, 0, 0), 1);
    EXPECT_EQ(dfDoCommand(DF_DO_PING, 0, 0, 0), 0) << "no programmers, none failed to answer";
    char name[256] = "";
    EXPECT_EQ(dfDoCommand(DF_DO_DESIGN_NAME, (uintptr_t)name, 0, 0), 0);
    EXPECT_STREQ(name, lfHeaderDesignName(lfCurrentHeader()));
}

TEST_F(ConnectFlow, NoSessionForAPartWithoutLogicCells)
{
    /* the part's count of logic cells decides, not its rows and columns */
    uint16_t cells = dbPart_NumUsableLCells[dbPart];
    EXPECT_EQ(cells, dbPart_NumLRow[dbPart] * dbPart_NumLCol[dbPart]) << "the device file gives the count";
    dbPart_NumUsableLCells[dbPart] = 0;
    EXPECT_EQ(dfOpenSession(0, refuseStatusEnd), 1);
    EXPECT_EQ(dfCurrentInfo(), DF_NONE);
    dbPart_NumUsableLCells[dbPart] = cells;
    dfSetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dfOpenSession(0, refuseStatusEnd), 1);
    EXPECT_NE(dfCurrentInfo(), DF_NONE);
}

/* The self-test texts: one socket of one programmer with the block's words. */
TEST_F(ConnectFlow, SelfTestTextsNameTheFailingSignal)
{
    testMakeLofDesign(TestLofHeader{});
    dfBuildProgs(1);
    uint32_t prog = dfGetProgByIndex(0);
    dfProg_HwId[prog] = 0x1234;
    dfProg_GangId[prog] = 1;
    dfBuildDuts(prog, 4);
    struct TextCase {
        uint16_t test, fr, d1, d4;
        uint8_t socket;
        const char *part; /* a piece of the text */
    };
    const TextCase cases[] = {
        {131, 47, 0, 0, 1, "Signal: Pin Driver 1, BI[47]\nDevice: U22"},
        {131, 48, 0, 0, 1, "Signal: Pin Driver 2, BI[48]\nDevice: U23"},
        {138, 4, 0, 0, 3, "Signal: HV1[2]"},
        {140, 14, 0, 0, 1, "Signal: ADPTRVCC0DAC,"},
        {140, 4, 0, 0, 1, "Signal: HV1,"},
        {140, 20, 0, 0, 1, "Signal: No Prog Pin,"},
        {142, 0, 0, 0x0100, 1, "Measuring voltage in fuseMode"},
        {142, 0, 0, 0x0001, 1, "Measuring current in linkMode"},
        {143, 0, 0, 0, 1, "Relay set for P3 mode.\nSet V5V and measured VCC."},
        {130, 0, 0, 0, 1, "Unknown Test\n\ndiags: 0x82\n"},
        {141, 0, 64, 0, 1, "read: 5.00 V"},
    };
    for (const TextCase &c : cases) {
        uint32_t dut = dfGetDutByIndex(0, c.socket - 1);
        dfDut_FailReason[dut] = c.fr;
        dfDut_Diagnostic1[dut] = c.d1;
        dfDut_Diagnostic4[dut] = c.d4;
        testClearMessages();
        dfExplainSelfTestFailure(prog, dut, c.test);
        std::string text = testLastMessage();
        EXPECT_NE(text.find(c.part), std::string::npos) << "test " << c.test << ": " << text;
        char head[64];
        utSnprintf(head, sizeof head, "Failure for Prog/Dut 4660-A/%d: 0x%X\n", (int)c.socket, (unsigned)c.fr);
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    }
    EXPECT_UT_EXIT(dfPinDriverGroup(192), "DFxxxx:  Unknown bipin 0xC0");
}

TEST_F(ConnectFlow, ARefusedSetUpEndsTheConnectAndEveryProgrammerIsStillRead)
{
    testMakeLofDesign(TestLofHeader{});
    gsProgrammer refusing = gangProgrammer(0x0100, 11, 4);
    refusing.refuseSetup = true;
    refusing.algorithm = 0x98; /* its file is not in the data folder: the update fails */
    gsProgrammer second = refusing;
    second.hwId = 0x0200;
    gang({refusing, second});
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 2);
    EXPECT_EQ(testLastMessage().rfind("DF0007: Unable to open file ", 0), 0u) << testLastMessage();
    /* the failed read went on to the second programmer's sockets */
    EXPECT_FALSE(dfCheckStatus(DF_KIND_GENERAL));
    EXPECT_EQ(dfDut_StatusOne[dfGetDutByIndex(1, 3)], DF_STATUS_FAILED);

    /* with no programmer to read, the read passes and sends nothing */
    for (uint32_t p = 0; p < 2; p++) dfProg_HasFailed[dfGetProgByIndex(p)] = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(dfCheckStatus(DF_KIND_GENERAL));
    EXPECT_EQ(gsTraceText(sim), "");
}

TEST_F(ConnectFlow, InsertionAndContinuityVerdictsFollowTheSockets)
{
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x0100, 11, 4)});
    ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    gsInsertDevice(sim, 0, 1);
    gsInsertDevice(sim, 0, 2);
    gsInsertDevice(sim, 0, 3);
    gsProgrammer faults;
    faults.badInsertion = 1u << 2; /* socket 3 */
    faults.noContinuity = 1u << 1; /* socket 2 */
    gsSetOutcomes(sim, 0, faults);
    EXPECT_TRUE(dfCheckInsertion());
    struct Verdict {
        uint8_t inUse, passed, reason;
        bool operator==(const Verdict &) const = default;
    };
    auto verdicts = [] {
        std::vector<Verdict> v;
        for (uint32_t d = 0; d < 4; d++) {
            uint32_t dut = dfGetDutByIndex(0, d);
            v.push_back({dfDut_InUse[dut], dfDut_Passed[dut], dfDut_Reason[dut]});
        }
        return v;
    };
    EXPECT_TRUE(verdicts() == (std::vector<Verdict>{{1, 1, 24}, {1, 1, 24}, {1, 0, 23}, {0, 0, 22}}));
    EXPECT_TRUE(dfCheckACMode());
    EXPECT_TRUE(verdicts() == (std::vector<Verdict>{{1, 1, 145}, {1, 0, 144}, {1, 1, 145}, {0, 0, 22}}))
        << "a badly inserted device may still conduct";
    EXPECT_TRUE(dfCheckMultiSocketFill()) << "one programmer always fills equally";
}

TEST_F(ConnectFlow, ANoToTheProgrammerCountSearchesIdByIdAndStopEndsThatSearch)
{
    testMakeLofDesign(TestLofHeader{});
    struct Case {
        const char *what;
        bool stop;          /* Stop pressed right after the no */
        uint16_t result;
        bool lastIdProbed;  /* the one-by-one search reached the last id of its range */
    } cases[] = {
        {"the count is wrong: every id is probed, then the connect goes on", false, 0, true},
        {"Stop pressed: the search ends at once, nothing found, the connect gives up", true, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gangOperator = GangOperator{};
        gangOperator.questionAnswer = 0;
        gangOperator.stopAfterQuestion = c.stop;
        gang({gangProgrammer(0x1234)});
        dfSetLinearSearchIds(0x1240); /* the one-by-one search over ids 0 to 0x123F */
        EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), c.result);
        std::string trace = gsTraceText(sim);
        EXPECT_EQ(trace.find("probe C5 12 3F <00\n") != std::string::npos, c.lastIdProbed);
        EXPECT_EQ(trace.find("probe C5 00 00") != std::string::npos, !c.stop) << "the one-by-one search from id 0";
        if (!c.stop) {
            ASSERT_EQ(dfInfo_NumProgsConnected[dfCurrentInfo()], 1);
            EXPECT_EQ(dfProg_HwId[dfGetProgByIndex(0)], 0x1234);
        }
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ConnectFlow, AProbeReplyThatComesLateIsAskedAgainAndCountsForItsOwnId)
{
    /*
    ** 0x1234's answer to its probe comes only with the next probe's low
    ** byte, so that it reads as 0x1235's answer: asked again, 0x1235 is
    ** silent and 0x1234 answers in its place
    */
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x1234)});
    ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
    gsFault late;
    late.command = 0xC5;
    late.position = 2;
    late.kind = gsFaultLateByte;
    late.lateBytes = 3;
    gsAddFault(sim, late);
    dfSetLinearSearchIds(0x1240);
    EXPECT_EQ(dfSearch(false), 1u);
    EXPECT_EQ(dfProg_HwId[dfGetProgByIndex(0)], 0x1234);
    EXPECT_EQ(dfProg_GangId[dfGetProgByIndex(0)], 1);
    EXPECT_FALSE(warned("DF0300: Communication error.  Please check your comport settings - 4661-@"));
}

TEST_F(ConnectFlow, ARevisionReadThatIsNotWholeTakesItsProgrammerAsNotAnswering)
{
    /*
    ** exchange (the revision read is one 0xC6 exchange of nine replies, the
    ** second 0xC6 at position 3), fault: the connect ends as for a
    ** programmer that never answered its talk, with no revision of it kept
    */
    struct Case {
        const char *what;
        uint8_t command, position;
        gsFaultKind kind;
    } cases[] = {
        {"hardware revision, no reply", 0xC6, 0, gsFaultNoReply},
        {"boot-block low byte, late", 0xC6, 2, gsFaultLateByte},
        {"firmware revision high byte, pulled", 0xC6, 5, gsFaultPulled},
        {"adapter id, no reply", 0xC6, 8, gsFaultNoReply},
        {"daughterboard id, no reply", 0xE6, 2, gsFaultNoReply},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testMakeLofDesign(TestLofHeader{});
        gang({gangProgrammer(0x1234)});
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        gsFault f;
        f.command = c.command;
        f.position = c.position;
        f.kind = c.kind;
        gsAddFault(sim, f);
        EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 2);
        uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
        ASSERT_NE(prog, DF_NONE);
        EXPECT_EQ(dfProg_RevisionsLost[prog], 1);
        EXPECT_EQ(dfProg_EeRevNo[prog], 0u);
        EXPECT_EQ(dfProg_AdapterId[prog], 7u);
        EXPECT_EQ(dfProg_fDut[prog], DF_NONE) << "no sockets";
        std::string what = c.command == 0xE6 ? "power-on status" : "revision read";
        std::vector<std::string> w = warnings();
        EXPECT_NE(std::find(w.begin(), w.end(),
                            "DF0323:  Programmer 4660-A - no reply within the " + what +
                                "; it is taken as not answering"),
                  w.end());
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(ConnectFlow, APowerOnDebugWordThatIsNotWholeIsNotShownAndTheConnectGoesOn)
{
    testMakeLofDesign(TestLofHeader{});
    gang({gangProgrammer(0x1234)});
    utIniSetFloat("Ports", "TimeoutScale", 0.1);
    gsFault f;
    f.command = 0xE6;
    f.position = 7; /* the boot-block debug word's low byte */
    f.kind = gsFaultNoReply;
    gsAddFault(sim, f);
    EXPECT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << testLastMessage();
    uint32_t prog = dfInfo_fProg[dfCurrentInfo()];
    EXPECT_EQ(dfProg_DebugRevsLost[prog], 1);
    EXPECT_EQ(dfProg_EeBBDebugRevNo[prog], 0u);
    EXPECT_EQ(dfProg_EeDebugRevNo[prog], 0u);
    EXPECT_EQ(dfProgEeMainDateTimeStamp(prog)[0], 0);
    EXPECT_EQ(dfProg_RevisionsLost[prog], 0) << "the revisions stand";
    std::vector<std::string> w = warnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "DF0321:  Programmer 4660-A - no reply within the power-on status"),
              w.end());
}

TEST_F(ConnectFlow, AnAdapterSelfTestTableWhoseProgrammerStopsAnsweringEndsAtItsFirstSilentRead)
{
    /*
    ** exchange: the acknowledge of a byte of the BI-pin test's table (self-test 137 of the
    ** four-socket adapter, position 13 of its 0xC1, 39 table bytes before its end); a wrong
    ** acknowledge is warned about and the table goes on, one that does not come ends the table
    ** and the test is not run (DF1013)
    */
    struct Case {
        const char *what;
        gsFaultKind kind;
        uint32_t silentReads; /* at most, over the whole connect */
    } cases[] = {
        {"programmer pulled", gsFaultPulled, 8}, /* the table, the closing byte, then one talk per later test */
        {"no reply", gsFaultNoReply, 2},
        {"late byte", gsFaultLateByte, 2},
        {"wrong byte", gsFaultWrongByte, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testMakeLofDesign(TestLofHeader{});
        gang({gangProgrammer(0x1234, 11, 4)});
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        gsFault f;
        f.command = 0xC1;
        f.position = 13;
        f.kind = c.kind;
        f.value = 0x33;
        gsAddFault(sim, f);
        dfDoCommand(DF_DO_FIND, 0, 0, 0);
        std::vector<std::string> w = warnings();
        bool wrong = c.kind == gsFaultWrongByte;
        /* the silent reads count from the connect's port open; before, the pulled programmer's table
           waited on each of its 39 further bytes */
        EXPECT_LE(dfSilentReadTotal(), c.silentReads);
        EXPECT_EQ(std::count(w.begin(), w.end(), "DF1011:  Comm Error - expt 0xAA  recv 0x33"), wrong ? 1 : 0);
        EXPECT_EQ(std::count(w.begin(), w.end(), "DF1013: Communication Error - performDiag") > 0, !wrong);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}
