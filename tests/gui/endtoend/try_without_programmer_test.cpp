/*
** try_without_programmer_test.cpp -- the README's "Try it without a
** programmer", step by step, on the shipped files only: the stand-alone
** simulated gang (build/sim/gangsim, a process of its own) on a
** pseudo-terminal with the sample design's factory content, COM1 pointed
** at it in a copy of the built data folder as a fresh build leaves it
** (with the shipped fenx.ini), the program's main entry on Qt's offscreen
** platform, File Open of the shipped sample LOF, the devices put in
** through the simulator's input when the window asks, Program Device,
** File Close and Exit.  Every socket must pass.  The path the README
** types into the Open dialog is read from the README and typed into the
** program's own file dialog, which starts in the folder the program was
** started in.  The window after the run is saved as a PNG
** ($FENNIC_SAMPLE_SCREENSHOT names a copy; docs/ keeps one).  The
** simulator then ends, and the next command says once that the line is
** gone before it offers the retry.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dcapp.h"
#include "dc/dchooks.h"
#include "dc/dcids.h"
#include "gangsimprocess.h"
#include "gui/qtfilecmds.h"
#include "testsupport.h"
#include "windowscript.h"

namespace fs = std::filesystem;

namespace {

/* The README's "Try it without a programmer": the path it opens in the Open dialog, its first between backquotes. */
std::string readmeOpenPath(void)
{
    std::string readme = testReadFile(fennicPath(FENNIC_SOURCE_DATA, "/../README.md"));
    size_t section = readme.find("## Try it without a programmer");
    size_t at = readme.find("In the Open dialog", section);
    at = readme.find('`', at);
    if (section == std::string::npos || at == std::string::npos) return "";
    at++;
    return readme.substr(at, readme.find('`', at) - at);
}

TEST(TryWithoutAProgrammer, TheSampleProgramsEverySocketOfTheSimulatedGang)
{
    /* the station: the built data folder as it is, COM1 pointed at the simulator's link, the search's
       wait long enough for a simulator in a process of its own on a loaded machine; the program is
       started in the folder that holds build/, as the README starts it */
    const std::string folder = testFolder(), data = folder + "/build/data", link = folder + "/fennic-com1";
    const std::string typed = readmeOpenPath();
    ASSERT_EQ(typed, "build/data/sample.lof");
    ASSERT_EQ(fs::current_path().string(), fs::path(folder).string());
    fs::create_directories(folder + "/build");
    fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
    /* the settings as a fresh build writes them (a station's build/data/fenx.ini keeps what it was given) */
    fs::copy_file(fennicPath(FENNIC_SOURCE_DATA, "/fenx.ini"), data + "/fenx.ini", fs::copy_options::overwrite_existing);
    testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
    std::string ini = testReadFile(data + "/fenx.ini");
    ASSERT_EQ(ini.find("[Ports]"), std::string::npos) << "the shipped fenx.ini names no port";
    testWriteFile(data + "/fenx.ini", ini + "[Ports]\nCOM1=" + link + "\nShortTimeoutMs=50\n");

    /* the simulator: two programmers whose devices hold the sample's factory content */
    Gangsim gangsim;
    ASSERT_TRUE(gangsim.start({"--link", link, "--factory", data + "/sample.factory", "0x42", "0x1234"}));
    std::string slave = gangsim.readLine();
    ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;
    ASSERT_EQ(fs::read_symlink(link).string(), slave);
    /* the command that gives one socket's device a factory content: the same content again, and refusals */
    testWriteFile("wrong.factory", "; a comment\n\n113 0=01 7=2A\n113 0=1FF\n");
    EXPECT_EQ(gangsim.command("factory 1 1 " + data + "/sample.factory"), "ok");
    EXPECT_EQ(gangsim.command("factory 2 1 " + data + "/sample.factory"), "? no socket 1 of programmer 2");
    EXPECT_EQ(gangsim.command("factory 0 1 wrong.factory"),
              "? wrong.factory: line 4 is not LENGTH OFFSET=VALUE ...");
    EXPECT_EQ(gangsim.command("factory 0 1 missing.factory"), "? missing.factory: No such file or directory");

    std::vector<std::string> shown, replies;
    bool openSample = false;
    int opens = 0;
    dcHost.messageBox = [&](const char *text, utMessageType) { shown.push_back(text); };
    /* the retry after the line went is declined: the station has no other line */
    dcHost.yesNo = [&](const char *text) {
        shown.push_back(text);
        return std::string(text) != "Retry initialization?";
    };
    /* asked for devices, the user types the README's two insert commands into the simulator */
    dcHost.okCancel = [&](const char *text) {
        shown.push_back(text);
        if (std::string(text) == "Please insert devices into the sockets.")
            for (const char *line : {"insert 0 1", "insert 1 1"}) replies.push_back(gangsim.command(line));
        return true;
    };
    /* the program's own Open dialog, the README's text typed into its name field */
    std::vector<std::string> dialogFolders;
    dcHost.promptFile = [&](bool open, const char *filter, const char *name, const char *suffix) -> std::string {
        opens += open;
        bool take = open && openSample;
        openSample = false;
        std::unique_ptr<QFileDialog> dlg(qtNewFileDialog(nullptr, open, filter, name, suffix));
        dialogFolders.push_back(dlg->directory().absolutePath().toStdString());
        if (!take) return std::string();
        dlg->setOption(QFileDialog::DontUseNativeDialog);
        QLineEdit *field = dlg->findChild<QLineEdit *>("fileNameEdit");
        if (!field) return std::string();
        field->setText(QString::fromStdString(typed));
        /* a name the dialog cannot find would stop it with "File not found": the test fails instead */
        if (!QFileInfo(dlg->directory(), QString::fromStdString(typed)).isFile()) return std::string();
        QMetaObject::invokeMethod(dlg.get(), "accept");
        return dlg->selectedFiles().isEmpty() ? std::string() : dlg->selectedFiles().first().toStdString();
    };

    std::string screenLog, screenshot = folder + "/try-without-programmer.png";
    int simulatorStatus = -1;
    size_t lostFrom = 0, secondFrom = 0;
    std::vector<unsigned> failed;
    Script script;
    script.steps = {
        {"the start view", [] { return scriptFrame() && scriptFrame()->isVisible(); },
         [&] {
             openSample = true;
             scriptChoose(DC_ID_OPEN);
         }},
        {"ready to program", [] { return scriptProgrammingView() && scriptEnabled(DC_ID_PROGRAM); },
         [] { scriptChoose(DC_ID_PROGRAM); }},
        {"the run is over", [] { return scriptProgrammingView() && scriptEnabled(DC_ID_PROGRAM); },
         [&] {
             CdcView *view = scriptProgrammingView();
             for (const std::string &line : view->ScreenLog().lines) screenLog += line + "\n";
             for (int k = 0; k < 2; k++) {
                 SocketBlock *block = view->Session().m_pSocketBlock[k];
                 failed.push_back(block ? block->socket[0].nFailed : 99);
             }
             scriptFrame()->grab().save(QString::fromStdString(screenshot));
             if (const char *copy = getenv("FENNIC_SAMPLE_SCREENSHOT"))
                 scriptFrame()->grab().save(QString::fromLocal8Bit(copy));
             /* the programmed parts out, fresh blank ones in: a second try without a restart */
             for (const char *line : {"fresh 0 1", "fresh 1 1"}) replies.push_back(gangsim.command(line));
             secondFrom = shown.size();
             scriptChoose(DC_ID_PROGRAM);
         }},
        {"the second run is over", [] { return scriptProgrammingView() && scriptEnabled(DC_ID_PROGRAM); },
         [&] {
             CdcView *view = scriptProgrammingView();
             for (int k = 0; k < 2; k++) {
                 SocketBlock *block = view->Session().m_pSocketBlock[k];
                 failed.push_back(block ? block->socket[0].nFailed : 99);
             }
             /* the simulator ends with its input and takes its link away; the next command finds the line gone */
             simulatorStatus = gangsim.stop();
             lostFrom = shown.size();
             scriptChoose(DC_ID_PROGRAM);
         }},
        {"the command after the line went", [] { return scriptProgrammingView() != nullptr; },
         [] { scriptChoose(DC_ID_CLOSE); }},
        {"the start view after File Close", [] { return scriptFrame() && !scriptProgrammingView(); },
         [] { scriptChoose(DC_ID_APP_EXIT); }},
    };
    int code = script.runProgram();
    dcHost = {};
    testInstallCallbacks();

    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back()) << "\n" << screenLog;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opens, 3); /* at start (cancelled), File Open, after File Close (cancelled) */
    /* the Open dialog starts where the program was started, then in the folder of the file chosen */
    EXPECT_EQ(dialogFolders, (std::vector<std::string>{folder, folder, data}));
    EXPECT_EQ(replies, (std::vector<std::string>{"ok", "ok", "ok", "ok"}));
    const std::vector<std::string> expected = {"2 Programmers found.\n\nIs this correct?",
                                               "Please insert devices into the sockets.",
                                               "2 of 2 devices passed. Please see Programmer\nwindow for more information."};
    size_t at = 0;
    for (const std::string &text : expected) {
        while (at < shown.size() && shown[at] != text) at++;
        EXPECT_LT(at, shown.size()) << "not shown in order: " << text;
    }
    for (const std::string &text : shown) {
        EXPECT_EQ(text.find("DF0005"), std::string::npos) << text;
        EXPECT_EQ(text.find("DF0751"), std::string::npos) << text;
    }
    for (const char *line : {"    Programmer A, socket 1: Passed", "    Programmer B, socket 1: Passed"})
        EXPECT_NE(screenLog.find(std::string("\n") + line + "\n"), std::string::npos) << line << " in\n" << screenLog;
    EXPECT_EQ(failed, (std::vector<unsigned>{0, 0, 0, 0})) << "both runs pass every socket";
    const std::vector<std::string> second(shown.begin() + (long)std::min(secondFrom, shown.size()),
                                          shown.begin() + (long)std::min(lostFrom, shown.size()));
    EXPECT_EQ(second, (std::vector<std::string>{"2 of 2 devices passed. Please see Programmer\nwindow for more "
                                                "information."}));
    EXPECT_TRUE(fs::exists(screenshot));

    EXPECT_EQ(simulatorStatus, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    /* one message for the line that went, naming the port and the system's reason, then the retry */
    const std::vector<std::string> afterLoss(shown.begin() + (long)std::min(lostFrom, shown.size()), shown.end());
    std::string all;
    for (const std::string &text : afterLoss) all += text + "\n--\n";
    ASSERT_EQ(afterLoss.size(), 2u) << all;
    EXPECT_EQ(afterLoss[0].rfind("DF0413: Could not write to comport - error: 0x5 - COM1: Input/output error", 0), 0u)
        << afterLoss[0];
    EXPECT_EQ(afterLoss[1], "Retry initialization?");
}

} // namespace
