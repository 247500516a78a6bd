/*
** device_results_test.cpp -- which socket verdicts reach the device log,
** the log's name and line, the socket lamps, the status and signature
** lines and the part totals.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>

#include "db/dbchecksum.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "df/dfsilsig.h"
#include "lf/lfrecords.h"
#include "sessionfixture.h"

// Feeds socket verdicts to a programming session and checks what reaches the device log, the
// lamps, the status and signature texts and the part totals. MakeGang builds programmers and
// sockets, Fail sets a verdict, and RecordDeviceFailingStatus turns verdicts into log lines and
// lamp state. The log is named after the current LOF header's design, so changing that name
// redirects later lines. Two pieces of state carry over between calls: a socket's logged mark,
// which RefreshSockets clears, and m_bPrgLog, which a failed open or close of the log turns off.
class DeviceResults : public SessionTest {
protected:
    // The header and its design name must exist before OpenPrgFile, which takes the file name from
    // them. Opening and closing once leaves m_bPrgLog true, the state in which recording writes
    // lines.
    void SetUp() override
    {
        SessionTest::SetUp();
        lfReset();
        uint32_t h = lfNewHeader();
        strcpy(lfHeaderDesignName(h), "design");
        lfHeader_QU_DesignCheckSum[h] = 0xBEEF;
        dfInfo_LofFile[dfCurrentInfo()] = 1;
        strcpy(session->m_szVersion, "Fennic test");
        session->m_bPrgLog = session->OpenPrgFile(true);
        session->m_bPrgLog = session->ClosePrgFile();
        ASSERT_TRUE(session->m_bPrgLog);
    }
    /* The device log's lines. */
    std::vector<std::string> PrgLines()
    {
        std::vector<std::string> lines;
        std::string text = testReadFile("DESIGN.PRG");
        // Text after the last CR LF is dropped, so a line counts once its ending has been written.
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
};

TEST_F(DeviceResults, OneLinePerFailureAgainAfterRefresh)
{
    MakeGang(1, 2);
    // The values differ so that a swapped column shows up in the expected line: 7, then 3, then
    // socket number 2, 0x1A2B and 4. IccHigh 2.25 prints as 2.2, because it is an exact tie and
    // one-decimal formatting rounds it to the even digit.
    dfProg_HwId[progs[0]] = 7;
    dfProg_AdapterId[progs[0]] = 3;
    uint32_t d = duts[0][1];
    dfDut_SilSigCheckSum[d] = 0x1A2B;
    dfDut_SilSigStatusCode[d] = 4;
    dfDut_IccHigh[d] = 2.25;
    dfDut_IccLow[d] = 0.5;
    Fail(0, 1, 6);
    session->RecordDeviceFailingStatus(false, true, true);
    session->RecordDeviceFailingStatus(false, true, true); /* the same failure again */
    std::vector<std::string> lines = PrgLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Fri Jul 03 10:20:30 2026,Fennic test,0xBEEF,1,7,A,A,3,2,0x1A2B,4,2.2,0.5,6,Invalid Link");
    EXPECT_EQ(blocks[0].socket[1].bLogged, 1u);
    EXPECT_EQ(blocks[0].socket[1].nFailed, 1u);
    EXPECT_EQ(blocks[0].socket[0].nFailed, 0u);
    // Clearing the logged mark starts a new round: the same code on the same socket now gives a
    // second line, where the repeated call above gave none.
    session->RefreshSockets();
    EXPECT_EQ(blocks[0].socket[1].bLogged, 0u);
    Fail(0, 1, 6);
    session->RecordDeviceFailingStatus(false, true, true);
    EXPECT_EQ(PrgLines().size(), 2u);
}

TEST_F(DeviceResults, RecordingRulesByCodeWorkTypeAndBlankMode)
{
    MakeGang(1, 1);
    // Some codes depend on work type and blank mode together. Code 147 is logged for DC_WORK_TEST
    // in blank mode, but not for the same work outside it, nor for DC_WORK_PROGRAM in blank mode.
    struct Case {
        uint8_t reason;
        int32_t workType;
        bool blankMode;
        bool logged;
    } cases[] = {
        {0, DC_WORK_PROGRAM, false, false},     /* a pass is never logged */
        {7, DC_WORK_VERIFY, false, true},
        {198, DC_WORK_TEST, false, true},
        {22, DC_WORK_PROGRAM, false, true},
        {131, DC_WORK_SYSTEM_TEST, false, true},
        {147, DC_WORK_TEST, true, true},        /* blank device: Test Device and ATVG in blank mode */
        {147, DC_WORK_ATVG, true, true},
        {147, DC_WORK_TEST, false, false},
        {147, DC_WORK_PROGRAM, true, false},
        {196, DC_WORK_ATVG, true, true},
        {146, DC_WORK_LOG_VPP, false, true},    /* non-blank: Log Vpp always, Program Device in blank mode */
        {146, DC_WORK_PROGRAM, true, true},
        {146, DC_WORK_PROGRAM, false, false},
        {146, DC_WORK_TEST, true, false},
        {197, DC_WORK_PROGRAM, true, true},
        {150, DC_WORK_PROGRAM, false, false},   /* a code without a rule */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + " work " + std::to_string(c.workType) + (c.blankMode ? " blank" : ""));
        // Log file, logged mark and previous reason are all reset, so the line count of 0 or 1
        // belongs to this row and not to what an earlier row left behind.
        remove("DESIGN.PRG");
        session->RefreshSockets();
        dfDut_PrevReason[duts[0][0]] = 0;
        session->m_nWorkType = c.workType;
        Fail(0, 0, c.reason);
        session->RecordDeviceFailingStatus(c.blankMode, false, true);
        EXPECT_EQ(PrgLines().size(), c.logged ? 1u : 0u);
    }
}

TEST_F(DeviceResults, MarkedFailuresShowEmptySocketsInTheDisplay)
{
    MakeGang(1, 2);
    // The socket is marked empty and still given a failure: the failure is counted in nFailed,
    // while its lamp value stays 0 through both display updates.
    dfDut_InUse[duts[0][0]] = 0;
    Fail(0, 0, 22);
    session->RecordDeviceFailingStatus(false, true, true);
    /* marked: the whole display follows the recorded pass state */
    EXPECT_EQ(blocks[0].socket[0].nValue, 0u);
    EXPECT_EQ(blocks[0].socket[0].nFailed, 1u);
    EXPECT_EQ(blocks[0].socket[1].nValue, 1u);
    session->UpdateSocketDisplay(true, false, true);
    EXPECT_EQ(blocks[0].socket[0].nValue, 0u) << "not in use";
    EXPECT_EQ(blocks[0].socket[1].nValue, 1u);
}

TEST_F(DeviceResults, DeviceLogFailureStopsFurtherLines)
{
    MakeGang(1, 1);
    // The folder does not exist, so opening the log fails. The whole path is put in upper case,
    // folders included, as the message shows.
    strcpy(lfHeaderDesignName(lfCurrentHeader()), "no/such/folder/design");
    Fail(0, 0, 6);
    testClearMessages();
    session->RecordDeviceFailingStatus(false, false, true);
    EXPECT_EQ(testLastMessage(), "DC0102:  Failed to open prg file NO/SUCH/FOLDER/DESIGN.PRG.");
    EXPECT_FALSE(session->m_bPrgLog);
}

TEST_F(DeviceResults, PartTotalsAndTheirConsistencyExit)
{
    MakeGang(2, 1);
    // With no parts counted the text is a single blank, not " 0/0".
    session->ShowPartTotals();
    EXPECT_STREQ(session->m_szPartTotals, " ");
    // The counts are summed over both programmers: passed 2 + 2 = 4 and failed 1 + 0 = 1, which
    // agree with 3 + 2 = 5 parts.
    dfDut_NumParts[duts[0][0]] = 3;
    dfDut_NumPartsPassed[duts[0][0]] = 2;
    dfDut_NumPartsFailed[duts[0][0]] = 1;
    dfDut_NumParts[duts[1][0]] = 2;
    dfDut_NumPartsPassed[duts[1][0]] = 2;
    session->ShowPartTotals();
    EXPECT_STREQ(session->m_szPartTotals, " 4/1");
    // One more failure without one more part breaks the sum: 4 + 2 is 6, but the total is still 5.
    // FAIL catches the case where the call returns instead of exiting.
    dfDut_NumPartsFailed[duts[1][0]] = 1;
    try {
        session->ShowPartTotals();
        FAIL() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "DCxxxx:  Pass 4 + Fail 2 does not match Total 5");
    }
}

TEST_F(DeviceResults, StatusLinesOnlyWithASelectedSocket)
{
    MakeGang(1, 2);
    session->SetStatusText("Programming");
    EXPECT_STREQ(session->m_szStatus[3], "") << "nothing selected";
    // Programmer and socket are both selected before the lines are filled; with neither set, the
    // call above left the status line empty.
    session->m_nSelProg = progs[0];
    session->m_nSelDut = duts[0][1];
    session->SetStatusText("Programming");
    EXPECT_STREQ(session->m_szStatus[0], "Programmer:    101-A");
    EXPECT_STREQ(session->m_szStatus[2], "Socket:           2");
    EXPECT_STREQ(session->m_szStatus[3], "Status:    Programming");
    Fail(0, 1, 7);
    // A null text asks for the socket's own verdict, here the words for code 7. An empty socket
    // overrides even a text that is given, as the last check shows.
    session->SetStatusText(nullptr);
    EXPECT_STREQ(session->m_szStatus[3], "Status:    Failed post-verify");
    Fail(0, 1, 1);
    session->SetStatusText(nullptr);
    EXPECT_STREQ(session->m_szStatus[3], "Status:    Not Available");
    dfDut_InUse[duts[0][1]] = 0;
    session->SetStatusText("Programming");
    EXPECT_STREQ(session->m_szStatus[3], "Status:    Empty Socket");
}

TEST_F(DeviceResults, SignatureLinesByRevisionAndStatusCode)
{
    MakeGang(1, 1);
    uint32_t d = duts[0][0];
    session->m_nSelProg = progs[0];
    session->m_nSelDut = d;
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[0], "Design Checksum:") << "labels only";
    session->m_bShowSigInfo = 1;
    // Status code 6 is read together with family and revision: with family 7, revision 610 gives
    // the Iccl wording, while 950 below gives "Failed programming".
    lfHeader_FamilyBaseType[lfCurrentHeader()] = 7;
    dfDut_SilSigCheckSum[d] = 0xABC;
    // The revision is held in hundredths, so 610 is shown as 6.10.
    dfDut_SilSigSoftwareRev[d] = 610;
    dfDut_SilSigStatusCode[d] = 6;
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[0], "Design Checksum:    0xABC");
    EXPECT_STREQ(session->m_szInfo[1], "Software Rev.:            6.10");
    EXPECT_STREQ(session->m_szInfo[2], "Date Programmed:    Not programmed");
    EXPECT_STREQ(session->m_szInfo[3], "File Checksum:          N/A");
    EXPECT_STREQ(session->m_szInfo[4], "Status:    Passed programming but failed Iccl") << "6.10 and family 7";
    dfDut_SilSigSoftwareRev[d] = 950;
    dfDut_SilSigMonth[d] = 4;
    dfDut_SilSigDay[d] = 9;
    // The year counts from 1990: 1990 + 35 = 2025. Before the date fields were set, the same line
    // read "Not programmed".
    dfDut_SilSigYear[d] = 35;
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[2], "Date Programmed:    4/9/2025");
    EXPECT_STREQ(session->m_szInfo[4], "Status:    Failed programming");
    // A code with no wording is shown in hexadecimal rather than left blank.
    dfDut_SilSigStatusCode[d] = 0x1FF;
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[4], "Status:    0x1FF");
    dfDut_SilSigStatusCode[d] = 0;
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[4], "Status:    Not programmed");
    /* a read that was not whole shows no value */
    dfLoseSilSigRead(progs[0]);
    session->ShowSocketInfo();
    EXPECT_STREQ(session->m_szInfo[0], "Design Checksum:    Read failed");
    EXPECT_STREQ(session->m_szInfo[1], "Software Rev.:    Read failed");
    EXPECT_STREQ(session->m_szInfo[2], "Date Programmed:    Read failed");
    EXPECT_STREQ(session->m_szInfo[3], "File Checksum:    Read failed");
    EXPECT_STREQ(session->m_szInfo[4], "Status:    Read failed");
    // The lost-read mark is kept outside the session, so it is cleared here and not left for later
    // tests.
    dfClearSilSigLost();
}

TEST_F(DeviceResults, SocketsBeyondThePanelsAreRecordedWithoutALamp)
{
    MakeGang(1, 1);
    dfDut_Number[duts[0][0]] = 5;  /* a fifth socket: a panel holds four */
    dfProg_GangId[progs[0]] = 11;  /* an eleventh programmer: ten panels */
    Fail(0, 0, 6);
    session->RecordDeviceFailingStatus(false, true, true);
    EXPECT_EQ(PrgLines().size(), 1u);
    // No lamp record exists for this socket, yet its log line was written, and the refresh still
    // sets its pass state back to 1.
    EXPECT_EQ(session->SocketRecordOf(progs[0], duts[0][0]), nullptr);
    session->RefreshSockets();
    EXPECT_EQ(dfDut_Passed[duts[0][0]], 1);
}

TEST_F(DeviceResults, ADeviceLogLineThatCannotBeWrittenFailsTheCloseAndEndsTheLog)
{
    /* the device log of design "full" is a full device: its open succeeds, every write fails */
    ASSERT_EQ(symlink("/dev/full", "FULL.PRG"), 0);
    strcpy(lfHeaderDesignName(lfCurrentHeader()), "full");
    MakeGang(1, 2);
    Fail(0, 0, 6);
    testClearMessages();
    session->RecordDeviceFailingStatus(false, false, true);
    /* one message: the file, the system's reason, what it means */
    ASSERT_EQ(testMessages().size(), 1u) << testLastMessage();
    EXPECT_EQ(testLastMessage(), "DC0103:  Failed to close prg file.\nFULL.PRG: No space left on device: the device log "
                                 "misses this result and the later ones; the results on the screen are complete");
    EXPECT_FALSE(session->m_bPrgLog);
    /* the next failure is not tried: no further message */
    Fail(0, 1, 7);
    testClearMessages();
    // Socket 2 fails for the first time here, so the silence comes from m_bPrgLog being false and
    // not from the rule against repeated lines.
    session->RecordDeviceFailingStatus(false, false, true);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    // Removes the link itself; the device it points to is untouched.
    unlink("FULL.PRG");
}
