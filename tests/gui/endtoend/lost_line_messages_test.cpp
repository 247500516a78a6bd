/*
** lost_line_messages_test.cpp -- the line to the programmers goes (the
** stand-alone simulator ends, as Ctrl-D ends it in the README) and the
** window says so once, then asks "Retry initialization?": after the line
** went under Read Silicon Sig, and while the "2 Programmers found"
** question was up, where nothing read from the gone line is judged (no
** firmware called illegal).  The station is the README's: the shipped data
** folder, COM1 at the simulator's link, the sample LOF opened from the
** command line.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dchooks.h"
#include "dc/dcids.h"
#include "gangsimprocess.h"
#include "testsupport.h"
#include "windowscript.h"

namespace fs = std::filesystem;

namespace {

class LostLine : public ::testing::Test {
protected:
    std::string folder, data, link;
    Gangsim gangsim;
    std::vector<std::string> shown; /* every box and question, in order */
    /* what a question is answered; "Retry initialization?" is declined, the rest taken */
    std::function<void(const std::string &)> onQuestion = [](const std::string &) {};

    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/build/data";
        link = folder + "/fennic-com1";
        fs::create_directories(folder + "/build");
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        fs::copy_file(fennicPath(FENNIC_SOURCE_DATA, "/fenx.ini"), data + "/fenx.ini",
                      fs::copy_options::overwrite_existing);
        testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
        testWriteFile(data + "/fenx.ini",
                      testReadFile(data + "/fenx.ini") + "[Ports]\nCOM1=" + link + "\nShortTimeoutMs=50\n");
        ASSERT_TRUE(gangsim.start({"--link", link, "--factory", data + "/sample.factory", "0x42", "0x1234"}));
        ASSERT_EQ(gangsim.readLine().rfind("/dev/pts/", 0), 0u);
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            onQuestion(text);
            return std::string(text) != "Retry initialization?";
        };
        dcHost.okCancel = [this](const char *text) {
            shown.push_back(text);
            return true;
        };
        dcHost.promptFile = [](bool, const char *, const char *, const char *) { return std::string(); };
    }
    void TearDown() override
    {
        dcHost = {};
        testInstallCallbacks();
    }
    /* The program with the sample on its command line, the script's steps after the window is up. */
    int run(Script &script) { return script.runProgram({data + "/sample.lof"}); }
    /* The boxes and questions from the index on, one a line. */
    std::vector<std::string> shownFrom(size_t at) const
    {
        return std::vector<std::string>(shown.begin() + (long)std::min(at, shown.size()), shown.end());
    }
};

const char lostHead[] = "DF0413: Could not write to comport - error: 0x5 - COM1: Input/output error";

TEST_F(LostLine, ReadSiliconSigAfterTheLineWentSaysItOnceThenAsksToRetry)
{
    size_t lostFrom = 0;
    Script script;
    script.steps = {
        {"ready to program", [] { return scriptProgrammingView() && scriptEnabled(DC_ID_READ_SILSIG); },
         [&] {
             EXPECT_EQ(gangsim.stop(), 0);
             lostFrom = shown.size();
             scriptChoose(DC_ID_READ_SILSIG);
         }},
        {"the command after the line went", [] { return scriptProgrammingView() != nullptr; },
         [] { scriptChoose(DC_ID_APP_EXIT); }},
    };
    int code = run(script);
    ASSERT_EQ(script.stuck, "") << testing::PrintToString(shown);
    EXPECT_EQ(code, 0);
    std::vector<std::string> after = shownFrom(lostFrom);
    ASSERT_EQ(after.size(), 2u) << testing::PrintToString(after);
    EXPECT_EQ(after[0].rfind(lostHead, 0), 0u) << after[0];
    EXPECT_EQ(after[1], "Retry initialization?");
}

TEST_F(LostLine, TheLineGoneWhileTheCountIsAskedJudgesNoFirmware)
{
    onQuestion = [this](const std::string &text) {
        if (text == "2 Programmers found.\n\nIs this correct?") {
            EXPECT_EQ(gangsim.stop(), 0);
        }
    };
    Script script;
    script.steps = {
        {"the retry declined", [this] { return !shown.empty() && shown.back() == "Retry initialization?"; },
         [] { scriptChoose(DC_ID_APP_EXIT); }},
    };
    run(script);
    ASSERT_EQ(script.stuck, "") << testing::PrintToString(shown);
    ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "2 Programmers found.\n\nIs this correct?");
    EXPECT_EQ(shown[1].rfind(lostHead, 0), 0u) << shown[1];
    EXPECT_EQ(shown[2], "Retry initialization?");
}

} // namespace
