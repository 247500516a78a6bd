/*
** lost_line_at_every_step_test.cpp -- the line to the programmers goes in
** the middle of an operation (the simulated gang's master closes at a
** reply) or while one of its questions is up, and the window says it the
** one way whatever was cut: one report of the gone line, every lamp red,
** the step that was cut "Broken off", the later steps "Not run", then the
** question "Retry initialization?" (declined here), and no failure reason
** from before the cut stays shown.  Two programmers of one
** socket each, a device in both; our LOF fixture named on the command line.
*/
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dchooks.h"
#include "dc/dcids.h"
#include "dc/dcsession.h"
#include "df/dfchain.h"
#include "dd/ddrutil.h"
#include "gui/qtviews.h"
#include "lofwriter.h"
#include "sim/gangsim.h"
#include "testsupport.h"
#include "windowscript.h"

namespace fs = std::filesystem;

namespace {

const char insertQuestion[] = "Please insert devices into the sockets.";
const char removeQuestion[] = "Please remove all devices from sockets.";

class LostLineAtEveryStep : public ::testing::Test {
protected:
    std::string folder, data, lofPath;
    gsSim *sim = nullptr;
    std::vector<std::string> shown; /* every box and question from the operation's start */
    std::string cutAtQuestion;      /* the line goes while this question is up */

    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/data";
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        fs::copy_file(fennicPath(FENNIC_SOURCE_DATA, "/fenx.ini"), data + "/fenx.ini",
                      fs::copy_options::overwrite_existing);
        std::vector<gsProgrammer> gang(2);
        gang[0].hwId = 0x1234;
        gang[1].hwId = 0x0042;
        gang[0].socketFactory = gang[1].socketFactory = {testLofFactoryMask()};
        dfLastFoundNone = 0;
        dfSetLinearSearchIds(DF_SEARCH_IDS);
        sim = gsStart(gang);
        ASSERT_NE(sim, nullptr);
        gsInsertDevice(sim, 0, 1);
        gsInsertDevice(sim, 1, 1);
        testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", data.c_str());
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        fs::create_directories(folder + "/lof");
        lofPath = folder + "/lof/fixture.lof";
        testWriteFile(lofPath, testLofFile(testLofBody(testFixtureLof())));
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            return std::string(text) != "Retry initialization?";
        };
        /* the operator empties the sockets when asked and puts the devices back when asked */
        dcHost.okCancel = [this](const char *text) {
            shown.push_back(text);
            const std::string t = text;
            for (uint32_t p = 0; p < 2; p++) {
                if (t == removeQuestion) gsRemoveDevice(sim, p, 1);
                if (t == insertQuestion) gsInsertDevice(sim, p, 1);
            }
            if (t == cutAtQuestion) gsDisconnect(sim);
            return true;
        };
        dcHost.promptFile = [](bool, const char *, const char *, const char *) { return std::string(); };
        dcHost.runDialog = [](int) { return false; };
    }
    void TearDown() override
    {
        gsStop(sim);
        dcHost = {};
        testInstallCallbacks();
    }
};

struct Cut {
    const char *what;
    int command;                      /* the window's operation */
    uint8_t exchange;                 /* the reply whose place the line goes at (0: at the question) */
    uint32_t position;
    const char *question;             /* the question the line goes at */
    const char *cutStep;              /* the step the line cut, "" none */
    std::vector<const char *> notRun; /* the steps after it */
};

TEST_F(LostLineAtEveryStep, OneReportRedLampsTheCutStepBrokenOffTheRestNotRunThenTheRetryQuestion)
{
    const Cut cuts[] = {
        {"Read Silicon Sig, at the shift register check", DC_ID_READ_SILSIG, 0xB8, 0, "",
         "Performing shift register check...", {"Initializing  device...", "Reading silicon signature..."}},
        {"Read Silicon Sig, at the signature read", DC_ID_READ_SILSIG, 0xCC, 0, "", "Reading silicon signature...",
         {}},
        {"Read Silicon Sig, while the insert question is up", DC_ID_READ_SILSIG, 0, 0, insertQuestion,
         "Checking devices in sockets...", {}},
        {"Program Device, while the insert question is up", DC_ID_PROGRAM, 0, 0, insertQuestion,
         "Checking devices in sockets...", {}},
        {"Test Device, at the device's initialization", DC_ID_TEST, 0xBA, 0, "", "Initializing  device...",
         {"Validating device..."}},
        {"System Test, at the programmer diagnostics", DC_ID_SYSTEM_TEST, 0xC1, 0, "",
         "Performing programmer diagnostics...", {}},
        /* before its first step: no step to break off */
        {"System Test, while the remove question is up", DC_ID_SYSTEM_TEST, 0, 0, removeQuestion, "", {}},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.what);
        if (sim == nullptr) SetUp();
        cutAtQuestion = "";
        size_t logFrom = 0;
        std::string log;
        SocketRecord lamps[2];
        bool reasonShown = true;
        Script script;
        script.steps = {
            {"ready to program", [&] { return scriptProgrammingView() && scriptEnabled(c.command); },
             [&] {
                 shown.clear();
                 cutAtQuestion = c.question;
                 logFrom = scriptProgrammingView()->ScreenLog().lines.size();
                 /* the devices the start's calibration had removed are in again */
                 if (c.question == removeQuestion)
                     for (uint32_t p = 0; p < 2; p++) gsInsertDevice(sim, p, 1);
                 if (c.exchange != 0) {
                     gsFault fault;
                     fault.command = c.exchange;
                     fault.position = c.position;
                     fault.kind = gsFaultDisconnect;
                     gsAddFault(sim, fault);
                 }
                 scriptChoose(c.command);
             }},
            {"the operation is over", [] { return scriptProgrammingView() && scriptEnabled(DC_ID_OPEN); },
             [&] {
                 CdcView *view = scriptProgrammingView();
                 const dcScreenLog &screen = view->ScreenLog();
                 for (size_t i = logFrom; i < screen.lines.size(); i++) log += screen.lines[i] + "\n";
                 for (int k = 0; k < 2; k++)
                     if (SocketBlock *block = view->Session().m_pSocketBlock[k]) lamps[k] = block->socket[0];
                 reasonShown = !view->ReasonBox()->isHidden();
                 scriptChoose(DC_ID_APP_EXIT);
             }},
        };
        EXPECT_EQ(script.runProgram({lofPath}), 0);
        ASSERT_EQ(script.stuck, "") << testing::PrintToString(shown);

        /* one report of the line, then the retry question (the insert question came before the cut) */
        std::vector<std::string> told;
        for (const std::string &s : shown)
            if (s != insertQuestion && s != removeQuestion) told.push_back(s);
        ASSERT_EQ(told.size(), 2u) << testing::PrintToString(shown);
        EXPECT_EQ(told[0].rfind("DF04", 0), 0u) << told[0];
        const std::string gone = " - COM1: Input/output error: the line to the programmers is gone";
        EXPECT_TRUE(told[0].size() > gone.size() && told[0].compare(told[0].size() - gone.size(), gone.size(), gone) == 0)
            << told[0];
        EXPECT_EQ(told[1], "Retry initialization?");

        for (const SocketRecord &lamp : lamps) {
            EXPECT_EQ(lamp.nFailed, 1u) << "red";
            EXPECT_EQ(lamp.nValue, 0u) << "not green";
        }
        EXPECT_FALSE(reasonShown) << "no failure reason from before the line went stays in the window";
        size_t cut = c.cutStep[0] ? log.find(std::string(c.cutStep) + "    Broken off: the line to the programmers went\n")
                                   : 0;
        ASSERT_NE(cut, std::string::npos) << log;
        EXPECT_NE(log.find(told[0]), std::string::npos) << "the screen log says it too:\n" << log;
        for (const char *step : c.notRun)
            EXPECT_NE(log.find(std::string(step) + "    Not run: the line to the programmers is gone\n", cut),
                      std::string::npos)
                << step << " in\n" << log;
        EXPECT_EQ(log.find("    Complete", cut), std::string::npos) << log;
        /* every step that began has its end word (the retry advice's last line ends in dots too) */
        for (size_t at = log.find("...\n"); at != std::string::npos; at = log.find("...\n", at + 1))
            EXPECT_EQ(log.rfind("\nClick on the 'program device' menu option", at), log.rfind('\n', at))
                << "a step without its end word in\n" << log;
        TearDown();
        sim = nullptr;
        fs::remove_all(data);
    }
}

} // namespace
