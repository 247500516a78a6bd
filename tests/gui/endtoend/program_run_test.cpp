/*
** program_run_test.cpp -- the program end to end: its main entry runs in
** this process on Qt's offscreen platform, over an installation made in
** the test's folder (win.ini names a copy of the built data folder, whose
** fenx.ini sends COM1 to the simulated gang's pseudo-terminal and saves
** reports), with two simulated programmers of one socket each, the second
** socket empty.  A script on the event loop answers the prompts, opens our
** LOF fixture through File Open, runs Program Device, then File Close and
** Exit; each step waits on a condition of the window, never on a time.
*/
#include "gui/qtframe.h" /* before dccommands.h: the frame names some of the same ids */

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dc/dcapp.h"
#include "dc/dccommands.h"
#include "dc/dchooks.h"
#include "dd/ddrutil.h"
#include "gui/qtapp.h"
#include "gui/qtviews.h"
#include "lofwriter.h"
#include "sim/gangsim.h"
#include "testsupport.h"

/* Qt keeps a few allocations of its platform for the process's life. */
extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libdbus\n";
}

namespace fs = std::filesystem;

namespace {

/* One step of the script: it acts once its condition holds. */
struct ScriptStep {
    const char *what;
    std::function<bool(void)> ready;
    std::function<void(void)> act;
};

/*
** The script on the event loop: a poll every few milliseconds looks at the
** next step's condition.  A step's action may run the event loop itself (an
** operation pumps events); the poll does nothing until it returns.  A step
** that never becomes ready ends the program after many polls, naming it.
*/
class Script {
public:
    std::vector<ScriptStep> steps;
    size_t next = 0;
    bool acting = false;
    int polls = 0;
    std::string stuck; /* the step that never became ready */

    void start(void)
    {
        QTimer *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, timer] { poll(timer); });
        timer->start(20);
    }

private:
    void poll(QTimer *timer)
    {
        if (acting) return;
        if (next == steps.size()) {
            timer->stop();
            return;
        }
        if (++polls > 3000) {
            stuck = steps[next].what;
            timer->stop();
            QCoreApplication::exit(3);
            return;
        }
        if (!steps[next].ready()) return;
        acting = true;
        ScriptStep &step = steps[next++];
        polls = 0;
        step.act();
        acting = false;
    }
};

Script *theScript = nullptr;

/* Runs from the application's constructor, inside the program's main entry. */
void startScript(void)
{
    if (theScript) theScript->start();
}

class ProgramRun : public ::testing::Test {
protected:
    std::string folder, data, lofPath;
    gsSim *sim = nullptr;
    std::vector<std::string> shown;     /* every box and question, in order */
    std::string station = "ST-7", lot = "LOT-42";

    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/data";
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        /* the simulated gang: two programmers of one socket, a device in the first only */
        std::vector<gsProgrammer> gang(2);
        gang[0].hwId = 0x1234;
        gang[1].hwId = 0x0042;
        sim = gsStart(gang);
        ASSERT_NE(sim, nullptr);
        gsInsertDevice(sim, 0, 1);
        /* win.ini (named by $FENNIC_WININI) points at the copy; its fenx.ini at the gang */
        testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", data.c_str());
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetInt("Ports", "ShortTimeoutMs", 50);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utIniSetBool("programmer", "SaveReportFile", true);
        utIniSetString("Paths", "DBM Header", data.c_str());
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        utIniSetString("system", "last_dir", folder.c_str());
        /* our LOF fixture, where File Open finds it */
        fs::create_directories(folder + "/lof");
        lofPath = folder + "/lof/fixture.lof";
        testWriteFile(lofPath, testLofFile(testLofBody(testFixtureLof())));
        answerPrompts();
    }
    void TearDown() override
    {
        gsStop(sim);
        dcHost = {};
        theScript = nullptr;
        testInstallCallbacks();
    }
    /* The prompts: every box recorded; questions answered yes. */
    void answerPrompts(void)
    {
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            return true;
        };
        dcHost.okCancel = dcHost.yesNo;
    }
    bool wasShown(const std::string &text) const
    {
        for (const std::string &s : shown)
            if (s == text) return true;
        return false;
    }
    /* The program as build/app/fennic runs it. */
    int runProgram(Script &script)
    {
        theScript = &script;
        qAddPreRoutine(startScript);
        static char name[] = "fennic";
        static char *argv[] = {name, nullptr};
        int argc = 1;
        return dcRunApplication(argc, argv);
    }
    static CdcFrame *frame(void) { return dcTheApp() ? dcTheApp()->Frame() : nullptr; }
    static bool enabled(int id)
    {
        CdcFrame *f = frame();
        if (!f || !f->menuAction(id)) return false;
        f->UpdateCommandStates();
        return f->menuAction(id)->isEnabled();
    }
    static void choose(int id) { frame()->menuAction(id)->trigger(); }
};

TEST_F(ProgramRun, StartsTheProgramAndExits)
{
    std::string dataDir;
    Script script;
    script.steps = {
        {"the frame is shown", [] { return frame() && frame()->isVisible(); },
         [&] { dataDir = dcTheApp()->State().dcDataDir; }},
        {"Exit", [] { return true; }, [] { choose(DC_ID_APP_EXIT); }},
    };
    int code = runProgram(script);
    EXPECT_EQ(script.stuck, "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dataDir, data);
}

} // namespace
