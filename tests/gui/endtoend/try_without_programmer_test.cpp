/*
** try_without_programmer_test.cpp -- the README's "Try it without a
** programmer", step by step, on the shipped files only: the stand-alone
** simulated gang (build/sim/gangsim, a process of its own) on a
** pseudo-terminal with the sample design's factory content, COM1 pointed
** at it in a copy of the built data folder as a fresh build leaves it
** (with the shipped fenx.ini), the program's main entry on Qt's offscreen
** platform, File Open of the shipped sample LOF, the devices put in
** through the simulator's input when the window asks, Program Device,
** File Close and Exit.  Every socket must pass.  The window after the run
** is saved as a PNG ($FENNIC_SAMPLE_SCREENSHOT names a copy; docs/ keeps
** one).
*/
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dc/dcapp.h"
#include "dc/dchooks.h"
#include "dc/dcids.h"
#include "testsupport.h"
#include "windowscript.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

/*
** build/sim/gangsim run as the README runs it, its input and output on
** pipes: the first output line is the pseudo-terminal's name, each command
** line written gets one reply line.  The process ends with its input (or,
** should it not, is killed) when the object goes, so no simulator is left.
*/
class Gangsim {
public:
    bool start(const std::vector<std::string> &args)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char *> argv;
        std::string program = GANGSIM_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copy(args);
        for (std::string &a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }
    /* One line of its output without the line end; "" when none came within the wait. */
    std::string readLine(int waitMs = 20000)
    {
        std::string line;
        char c;
        for (;;) {
            struct pollfd p = {output_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0 || read(output_, &c, 1) != 1) return line;
            if (c == '\n') return line;
            line += c;
        }
    }
    /* A command line as the README's user types it; its reply. */
    std::string command(const std::string &line)
    {
        std::string text = line + "\n";
        if (write(input_, text.data(), text.size()) != (ssize_t)text.size()) return "";
        return readLine();
    }
    /* Its input closed: it stops and removes its link; killed when it does not end. */
    int stop(void)
    {
        if (input_ >= 0) close(input_);
        input_ = -1;
        int status = -1;
        for (int i = 0; pid_ > 0 && i < 500; i++) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            status = -1;
        }
        if (output_ >= 0) close(output_);
        output_ = -1;
        return status;
    }
    ~Gangsim() { stop(); }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
};

TEST(TryWithoutAProgrammer, TheSampleProgramsEverySocketOfTheSimulatedGang)
{
    /* the station: the built data folder as it is, COM1 pointed at the simulator's link, the search's
       wait long enough for a simulator in a process of its own on a loaded machine */
    const std::string folder = testFolder(), data = folder + "/data", link = folder + "/fennic-com1";
    fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
    /* the settings as a fresh build writes them (a station's build/data/fenx.ini keeps what it was given) */
    fs::copy_file(FENNIC_SOURCE_DATA "/fenx.ini", data + "/fenx.ini", fs::copy_options::overwrite_existing);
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
    dcHost.yesNo = [&](const char *text) {
        shown.push_back(text);
        return true;
    };
    /* asked for devices, the user types the README's two insert commands into the simulator */
    dcHost.okCancel = [&](const char *text) {
        shown.push_back(text);
        if (std::string(text) == "Please insert devices into the sockets.")
            for (const char *line : {"insert 0 1", "insert 1 1"}) replies.push_back(gangsim.command(line));
        return true;
    };
    dcHost.promptFile = [&](bool open, const char *, const char *, const char *) -> std::string {
        opens += open;
        bool take = open && openSample;
        openSample = false;
        return take ? data + "/sample.lof" : std::string();
    };

    std::string screenLog, screenshot = folder + "/try-without-programmer.png";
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
             scriptChoose(DC_ID_CLOSE);
         }},
        {"the start view after File Close", [] { return scriptFrame() && !scriptProgrammingView(); },
         [] { scriptChoose(DC_ID_APP_EXIT); }},
    };
    int code = script.runProgram();
    dcHost = {};
    testInstallCallbacks();

    ASSERT_EQ(script.stuck, "") << "last box: " << (shown.empty() ? "" : shown.back()) << "\n" << screenLog;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opens, 3); /* at start (cancelled), File Open, after File Close (cancelled) */
    EXPECT_EQ(replies, (std::vector<std::string>{"ok", "ok"}));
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
    EXPECT_EQ(failed, (std::vector<unsigned>{0, 0}));
    EXPECT_TRUE(fs::exists(screenshot));

    /* the simulator ends with its input and takes its link away */
    EXPECT_EQ(gangsim.stop(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

} // namespace
