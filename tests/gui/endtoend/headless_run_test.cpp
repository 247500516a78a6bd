/*
** headless_run_test.cpp -- build/app/fennic run headless as the README
** runs it (QT_QPA_PLATFORM=offscreen), a process of its own over an
** installation in the test's folder: every box's text goes to its error
** output, and a question nobody can answer ends it with status 1 unless
** FENNIC_HEADLESS_ANSWER gives the answer.
*/
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "buildpaths.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

/* The program beside the simulator in the build. */
std::string fennicProgram(void) { return fs::path(GANGSIM_PATH).parent_path().parent_path().string() + "/app/fennic"; }

struct HeadlessOutcome {
    std::string errors; /* its error output, up to its end or the line waited for */
    int status = -1;    /* its exit status; -1 when it was ended by the test */
};

/* The program with the arguments and the extra environment words; its error output until it ends, or until a
   line starting with untilLine came (then it is ended with SIGTERM). */
HeadlessOutcome runHeadless(const std::vector<std::string> &arguments, const std::vector<std::string> &extra,
                const std::string &untilLine = "")
{
    HeadlessOutcome run;
    int err[2];
    if (pipe(err) != 0) return run;
    /* under the leak checker of a sanitizer build, Qt's own allocations for the process's life are not ours (as
       the in-process tests suppress them) */
    const std::string suppressions = testFolder() + "/lsan.supp";
    testWriteFile(suppressions, "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libdbus\n");
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LSAN_OPTIONS=suppressions=" + suppressions};
    for (char **e = environ; *e; e++) {
        std::string word = *e;
        if (word.rfind("QT_QPA_PLATFORM=", 0) != 0 && word.rfind("FENNIC_HEADLESS_ANSWER=", 0) != 0 &&
            word.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(word);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char *> envp, argv;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = fennicProgram();
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);
    pid_t pid;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (rc != 0) {
        close(err[0]);
        return run;
    }
    bool ended = false;
    for (char c;;) {
        struct pollfd p = {err[0], POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0 || read(err[0], &c, 1) != 1) break;
        run.errors += c;
        size_t start = run.errors.rfind('\n', run.errors.size() - 2);
        start = start == std::string::npos ? 0 : start + 1;
        if (c == '\n' && !untilLine.empty() && run.errors.compare(start, untilLine.size(), untilLine) == 0) {
            kill(pid, SIGTERM);
            ended = true;
            break;
        }
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

class HeadlessRun : public ::testing::Test {
protected:
    std::string folder, data;
    void SetUp() override
    {
        folder = testFolder();
        data = folder + "/data";
        fs::copy(FENNIC_DATA_DIR, data, fs::copy_options::recursive);
        fs::copy_file(fennicPath(FENNIC_SOURCE_DATA, "/fenx.ini"), data + "/fenx.ini",
                      fs::copy_options::overwrite_existing);
        testWriteFile(data + "/fenx.ini",
                      testReadFile(data + "/fenx.ini") + "[Ports]\nCOM1=" + folder + "/no-port\nShortTimeoutMs=50\n");
        testWriteFile(getenv("FENNIC_WININI"), "[fenx]\r\nini-path=" + data + "\r\n");
    }
};

TEST_F(HeadlessRun, EveryBoxGoesToTheErrorOutputAndAnUnansweredQuestionEndsWithOne)
{
    const std::string noAnswer = "fennic: headless, nobody can answer this (FENNIC_HEADLESS_ANSWER=yes or no answers "
                                 "it): the program ends with status 1\n";
    /* a design that does not open: its message, then the documented status 1 */
    HeadlessOutcome missing = runHeadless({folder + "/missing.lof"}, {});
    EXPECT_EQ(missing.status, 1) << missing.errors;
    EXPECT_NE(missing.errors.find("fennic: DC0213:  Cannot open file " + folder +
                                  "/missing.lof.\nNo such file or directory\n"),
              std::string::npos)
        << missing.errors;
    /* no design named: the start's Open dialog is a question */
    HeadlessOutcome none = runHeadless({}, {});
    EXPECT_EQ(none.status, 1) << none.errors;
    EXPECT_NE(none.errors.find("fennic: the Open dialog"), std::string::npos) << none.errors;
    EXPECT_NE(none.errors.find(noAnswer), std::string::npos) << none.errors;
    /* the sample on a port that is not there: the line's message, then the retry question ends it */
    HeadlessOutcome sample = runHeadless({data + "/sample.lof"}, {});
    EXPECT_EQ(sample.status, 1) << sample.errors;
    size_t port = sample.errors.find("fennic: DF0400: Could not open COM1\n" + folder + "/no-port: No such file or "
                                     "directory\n");
    EXPECT_NE(port, std::string::npos) << sample.errors;
    EXPECT_NE(sample.errors.find("fennic: Retry initialization?\n" + noAnswer, port), std::string::npos)
        << sample.errors;
    /* with the answer given, the question is answered and the window goes on */
    HeadlessOutcome answered = runHeadless({data + "/sample.lof"}, {"FENNIC_HEADLESS_ANSWER=no"},
                               "fennic: answered no (FENNIC_HEADLESS_ANSWER)");
    EXPECT_EQ(answered.status, -1) << "still running: " << answered.errors;
    EXPECT_NE(answered.errors.find("fennic: Retry initialization?\nfennic: answered no (FENNIC_HEADLESS_ANSWER)\n"),
              std::string::npos)
        << answered.errors;
}

} // namespace
