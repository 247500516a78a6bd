/*
** exit_status_test.cpp -- the program's exit status: its main entry runs
** in this process on Qt's offscreen platform over an installation made in
** the test's folder (win.ini names a copy of the built data folder).  A
** start-up that fails ends with a status that is not 0, and so does a
** fatal exit that ends a command; File > Exit ends with 0
** (program_run_test.cpp).
*/
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dchooks.h"
#include "dc/dcstart.h"
#include "dd/ddrutil.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "lofwriter.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

/*
** Chooses File Open once the frame shows (from the application's
** constructor on), in the runs that ask for it.  Qt keeps a pre-routine for
** every later application of the process, so one registered here would
** choose File Open in the next test's program too.
*/
bool openWhenShown = false;

void openOnceShown(void)
{
    if (!openWhenShown) return;
    QTimer *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        CdcFrame *frame = dcTheApp() ? dcTheApp()->Frame() : nullptr;
        if (!frame || !frame->isVisible()) return;
        timer->stop();
        frame->menuAction(57601)->trigger();
    });
    timer->start(20);
}

class ExitStatus : public ::testing::Test {
protected:
    std::string folder, data, winIni;
    std::vector<std::string> shown;   /* every box and question, in order */
    std::string openAnswer;           /* what the Open dialog chooses after the start-up's; "" Cancel */
    int opens = 0;                    /* Open dialogs asked for */

    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/data";
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        winIni = getenv("FENNIC_WININI");
        testWriteFile(winIni, "[fenx]\r\nini-path=" + data + "\r\n");
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", data.c_str());
        utIniSetString("Paths", "DBM Header", data.c_str());
        for (const char *port : {"COM1", "COM2"}) utIniSetString("Ports", port, (folder + "/no-port").c_str());
    }
    void TearDown() override
    {
        openWhenShown = false;
        dcHost = {};
        testInstallCallbacks();
    }
    /* The prompts: every box recorded, questions answered no (the program's end clears them: set per run). */
    void answerPrompts(void)
    {
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            return false;
        };
        dcHost.okCancel = dcHost.yesNo;
        /* the start-up's Open dialog is cancelled; the next one chooses openAnswer */
        dcHost.promptFile = [this](bool, const char *, const char *, const char *) {
            return ++opens == 1 ? std::string() : openAnswer;
        };
        dcHost.runDialog = [](int) { return false; };
    }
    /* The program as build/app/fennic runs it, with the arguments after its name. */
    int runProgram(const std::vector<std::string> &arguments)
    {
        answerPrompts();
        static std::vector<std::string> words;
        static std::vector<char *> argv;
        words = {"fennic"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        argv.clear();
        for (std::string &w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = (int)words.size();
        return dcRunApplication(argc, argv.data());
    }
    bool wasShown(const std::string &text) const
    {
        for (const std::string &s : shown)
            if (s == text) return true;
        return false;
    }
};

TEST_F(ExitStatus, FailedStartUpEndsWithStatusOne)
{
    EXPECT_EQ(runProgram({folder + "/missing.lof"}), 1) << "a design on the command line that cannot be opened";
    /* a LOF of a part the program does not know is refused, not the program's end */
    TestLof unknown = testFixtureLof();
    testLofSetHeader(unknown, "QK", "FNX9Z99");
    testWriteFile(folder + "/unknown.lof", testLofFile(testLofBody(unknown)));
    shown.clear();
    EXPECT_EQ(runProgram({folder + "/unknown.lof"}), 1) << "a design on the command line of an unknown part";
    EXPECT_TRUE(wasShown("LF0444:  Unknown part FNX9Z99.\n" + folder +
                         "/unknown.lof: the part the file is made for is not in the parts database"))
        << (shown.empty() ? "" : shown.back());
    /* no data folder: win.ini names one that is not there */
    testWriteFile(winIni, "[fenx]\r\nini-path=" + folder + "/gone\r\n");
    shown.clear();
    EXPECT_EQ(runProgram({}), 1) << "no data folder";
    /* the missing file, the system's reason and every folder looked in, the data/ beside the program first */
    const std::string program = fs::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_TRUE(wasShown("Could not open file " + folder + "/gone/dbddr.bin for reading\n" + folder +
                         "/gone/dbddr.bin: No such file or directory; the data folder is looked for in " + program +
                         "/data (it holds no fenx.ini), then in " + dcFixedDataDir() + ", then in " + folder +
                         "/gone, which the key ini-path of [fenx] in " + winIni + " names"))
        << testing::PrintToString(shown);
}

TEST_F(ExitStatus, FatalExitInACommandEndsTheProgramWithItsStatus)
{
    /* the obsolete-feature list names a feature the design's first line has: File Open ends the program */
    fs::create_directories(folder + "/reject");
    testWriteFile(folder + "/reject/torbelsig.ini", "TORBELSIG\nzebold\nEND\n");
    testWriteFile(winIni, "[fenx]\r\nini-path=" + data + "\r\n[SOFTWARE\\Halvorn\\KXDir]\r\nRejectDir=" + folder +
                              "/reject/\r\n");
    openAnswer = folder + "/design.lof";
    testWriteFile(openAnswer, "zebold " + testLofFile(testLofBody(testFixtureLof())));
    static bool registered = false;
    if (!registered) qAddPreRoutine(openOnceShown);
    registered = true;
    openWhenShown = true;
    EXPECT_EQ(runProgram({}), 255);
    EXPECT_EQ(opens, 2) << "File Open chosen from the running window";
    EXPECT_TRUE(wasShown("DCxxxx: Warning on zebold\nAn obsolete feature found in the Chip or LOF file.\n"
                         "Please run the tools on a newer Vesmark before programming!\n"
                         "Update your Vesmark and generate Chip or LOF file again.\n\n"
                         "Press the OK button to exit Fennic!"));
    /* the next run of the program in this process ends with its own status */
    openWhenShown = false;
    EXPECT_EQ(runProgram({folder + "/missing.lof"}), 1) << "a design on the command line that cannot be opened";
    /* a LOF of a part the program does not know is refused, not the program's end */
    TestLof unknown = testFixtureLof();
    testLofSetHeader(unknown, "QK", "FNX9Z99");
    testWriteFile(folder + "/unknown.lof", testLofFile(testLofBody(unknown)));
    shown.clear();
    EXPECT_EQ(runProgram({folder + "/unknown.lof"}), 1) << "a design on the command line of an unknown part";
    EXPECT_TRUE(wasShown("LF0444:  Unknown part FNX9Z99.\n" + folder +
                         "/unknown.lof: the part the file is made for is not in the parts database"))
        << (shown.empty() ? "" : shown.back());
}

TEST_F(ExitStatus, HelpPrintsTheArgumentAndTheStatusesAndEndsWithZero)
{
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        testing::internal::CaptureStdout();
        int code = runProgram({option});
        std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(text, "usage: fennic [DESIGN]\n"
                        "       fennic --help\n"
                        "\n"
                        "Starts the programmer window on the data folder that holds fenx.ini.\n"
                        "DESIGN, a LOF or chip file (.lof, .chp, .vrz), opens in place of the start-up's Open "
                        "dialog\n"
                        "(one that does not open is told, then the Open dialog follows); a relative path is taken "
                        "from\n"
                        "the folder fennic is started in.  Headless (QT_QPA_PLATFORM=offscreen) every box goes to "
                        "the\n"
                        "error output and a question ends the program with status 1 unless "
                        "FENNIC_HEADLESS_ANSWER=yes\n"
                        "or no answers it.\n"
                        "\n"
                        "exit status:\n"
                        "  0    File > Exit\n"
                        "  1    the start failed: no data folder, no folder for the log, headless a design on the\n"
                        "       command line that does not open or a question nobody answers\n"
                        "  2    an unknown option, or a second design\n"
                        "  255  a fatal error\n");
        EXPECT_EQ(opens, 0) << "no window";
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(ExitStatus, AnUnknownOptionIsNamedAndEndsWithTwo)
{
    const struct {
        std::vector<std::string> words;
        std::string refused, why;
    } lines[] = {
        {{"--bogus"}, "--bogus", "unknown option"},
        {{"--version"}, "--version", "unknown option"},
        {{"a.lof", "b.lof"}, "b.lof", "a second design (one design opens at a time)"},
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.refused);
        testing::internal::CaptureStderr();
        int code = runProgram(line.words);
        std::string text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        /* after whatever Qt's platform says of itself */
        const std::string refusal =
            "fennic: " + line.refused + ": " + line.why + "\nusage: fennic [DESIGN]\n(fennic --help tells more)\n";
        ASSERT_GE(text.size(), refusal.size()) << text;
        EXPECT_EQ(text.substr(text.size() - refusal.size()), refusal);
        EXPECT_EQ(opens, 0) << "no window";
        EXPECT_TRUE(shown.empty());
    }
}

} // namespace
