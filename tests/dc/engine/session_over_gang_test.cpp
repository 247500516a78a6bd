/*
** session_over_gang_test.cpp -- the session controller over the real
** engine and the simulated gang on a pseudo-terminal: the programmer
** search of OpenSession with its step texts and answers, and the
** programmer check before an operation.
*/
#include <gtest/gtest.h>

#include <string>

#include "dc/dcsession.h"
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
    void gang(const std::vector<gsProgrammer> &programmers)
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        testClearMessages();
    }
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
