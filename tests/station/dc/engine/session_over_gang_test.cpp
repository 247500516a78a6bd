/*
** session_over_gang_test.cpp -- the session controller over the real
** engine and the simulated gang on a pseudo-terminal: the programmer
** search of OpenSession with its step texts and answers, the programmer
** check before an operation, and the firmware update questions of the
** search over an old main firmware or boot block.
**
** Message kinds by their numbers: 1001 is the error box.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "dc/dcsession.h"
#include "df/dfquery.h"
#include "gangfixture.h"
#include "lofdesign.h"
#include "sessionfixture.h"

class SessionOverGang : public GangFixture {
protected:
    RecordingView view;
    CdcSession *session = nullptr;
    SocketBlock blocks[DC_SESSION_PANELS];

    void SetUp() override
    {
        GangFixture::SetUp();
        utIniSetBool("programmer", "DisableCriticalLinkCheck", true);
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        testMakeLofDesign(TestLofHeader{});
        session = new CdcSession;
        session->m_pView = &view;
        for (int i = 0; i < DC_SESSION_PANELS; i++) session->m_pSocketBlock[i] = &blocks[i];
    }
    void TearDown() override
    {
        delete session;
        g_pCurrentSession = nullptr;
        GangFixture::TearDown();
    }
    /* The gang behind COM1, the port left closed for the search to open. */
    void gang(const std::vector<gsProgrammer> &programmers) { startGang(programmers, false); }
};

TEST_F(SessionOverGang, OpenSessionFindsTheProgrammersAndReportsThem)
{
    gang({gangProgrammer(0x1234), gangProgrammer(0x0042)});
    view.defaultAnswer = 1;
    ASSERT_TRUE(session->OpenSession(true)) << view.text();
    EXPECT_TRUE(session->m_bSessionOpen);
    EXPECT_FALSE(session->m_bOpenFailed);
    EXPECT_TRUE(session->m_bSessionReady);
    std::string text = view.text();
    EXPECT_NE(text.find("Finding programmers..."), std::string::npos) << text;
    EXPECT_NE(text.find("    2 programmers found\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Hw Id: 4660"), std::string::npos) << text;
    EXPECT_NE(text.find("Hw Id: 66"), std::string::npos) << text;
    EXPECT_NE(text.find("Programmers are ready to program."), std::string::npos) << text;
    bool askedCount = false;
    for (const auto &p : view.prompts) askedCount |= p.text == "2 Programmers found.\n\nIs this correct?";
    EXPECT_TRUE(askedCount);
    /* the device log was tried at the open: its name is the design's, upper case */
    EXPECT_TRUE(session->m_bPrgLog);
    /* the programmers answer the check before an operation */
    EXPECT_TRUE(session->CheckProgrammers());
}

TEST_F(SessionOverGang, OneProgrammerWithTheCountQuestionSwitchedOff)
{
    gang({gangProgrammer(0x1234)});
    utIniSetBool("programmer", "DisableFindProgMessageBox", true);
    ASSERT_TRUE(session->OpenSession(true)) << view.text();
    EXPECT_TRUE(view.prompts.empty()) << view.lastPrompt();
    std::string text = view.text();
    EXPECT_NE(text.find("    1 programmer found\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     COM1 Detected\n"), std::string::npos) << text;
    /* a second open repeats only the version fetch: no new search */
    dcClearScreenLog(view.screen);
    ASSERT_TRUE(session->OpenSession(true));
    EXPECT_EQ(view.text().find("Finding programmers"), std::string::npos);
}

TEST_F(SessionOverGang, FirmwareUpdatePromptsDecideWhetherTheEngineUpdates)
{
    utIniSetString("Paths", "Main Hex File", "EEMC60.HEX");
    utIniSetBool("programmer", "DisableFindProgMessageBox", true);
    static const char *const mainQuestion = "Programmer Firmware Needs Update!.\nDo you want to continue?";
    static const char *const bootQuestion = "Programmer Firmware Boot Block Needs Update!.\nDo you want to continue?";
    struct Case {
        const char *what;
        bool oldBootBlock;    /* else an old main firmware */
        int32_t answer;       /* to the update question */
        const char *question; /* asked at the begin of the update step */
        const char *stepText; /* the step's screen text */
    } cases[] = {
        {"main firmware, yes", false, 1, mainQuestion, "Updating firmware..."},
        {"main firmware, no", false, 0, mainQuestion, "Updating firmware..."},
        {"boot block, yes", true, 1, bootQuestion, "Updating firmware boot block..."},
        {"boot block, no", true, 0, bootQuestion, "Updating firmware boot block..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gsProgrammer old = gangProgrammer(0x1234);
        if (c.oldBootBlock) {
            old.bootRev = 0x0250; /* 2.80, before the file's boot block */
            old.lowBootRev = 0;
        } else {
            old.mainRev = 0x264; /* 2.100, before the file's 2.101 */
        }
        gang({old});
        view.prompts.clear();
        view.defaultAnswer = c.answer;
        dcClearScreenLog(view.screen);
        session->m_bSessionOpen = 0;
        EXPECT_EQ(session->OpenSession(true), c.answer == 1) << view.text();
        ASSERT_EQ(view.prompts.size(), 1u) << view.lastPrompt();
        EXPECT_EQ(view.prompts[0].text, c.question);
        std::string text = view.text();
        EXPECT_NE(text.find(c.stepText), std::string::npos) << text;
        gsProgrammer now = gsGetProgrammer(sim, 0);
        if (c.answer == 1) {
            EXPECT_NE(text.find(std::string(c.stepText) + "    Complete\n"), std::string::npos) << text;
            EXPECT_EQ(c.oldBootBlock ? now.bootRev : now.mainRev, c.oldBootBlock ? 0x25E : 0x265) << "updated";
            EXPECT_NE(text.find("Programmers are ready to program."), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(std::string(c.stepText) + "    User cancelled\n"), std::string::npos) << text;
            EXPECT_EQ(c.oldBootBlock ? now.bootRev : now.mainRev, c.oldBootBlock ? 0x250 : 0x264) << "not updated";
            EXPECT_TRUE(session->m_bOpenFailed);
        }
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(SessionOverGang, AProgrammerThatDoesNotConfirmItsPagesFailsTheUpdate)
{
    utIniSetString("Paths", "Main Hex File", "EEMC60.HEX");
    utIniSetBool("programmer", "DisableFindProgMessageBox", true);
    gsProgrammer old = gangProgrammer(0x1234);
    old.mainRev = 0x264;
    gang({old});
    /* agreed to, the update asks for the pages of an id no programmer answers to: none is confirmed */
    view.onPrompt = [](const std::string &text) {
        if (text.find("Needs Update") != std::string::npos) dfProg_HwId[dfGetProgByIndex(0)] = 0x0777;
    };
    EXPECT_FALSE(session->OpenSession(true));
    EXPECT_TRUE(session->m_bOpenFailed);
    std::string text = view.text();
    EXPECT_NE(text.find("Updating firmware...    Complete\n    Failed\n"), std::string::npos) << text;
    EXPECT_EQ(view.lastPrompt(), "Firmware update for programmer 1911");
    EXPECT_EQ(view.prompts.back().kind, 1001);
}
