/*
** gangsim_program_test.cpp -- build/sim/gangsim as a user drives it: its
** help, its refusal of a command line it cannot read, the link it removes
** when a signal ends it, and a fresh device put into a socket.  (A fresh
** device programmed again to a pass is part of the README's walk-through,
** try_without_programmer_test.cpp.)
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "gangsimprocess.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

// The output is read to its end before stop(), because stop() closes the pipe it comes through.
// Only standard output is captured here, so the help has to be printed there and not on the error
// output. stop() hands back the raw wait status, which is why WIFEXITED is checked before the exit
// code is taken from it.
TEST(GangsimProgram, HelpPrintsTheUsageTheOptionsAndTheCommandsAndEndsWithZero)
{
    Gangsim gangsim;
    ASSERT_TRUE(gangsim.start({"--help"}));
    std::string text = gangsim.readAll();
    int status = gangsim.stop();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test: the usage
    // must come before all other output.
    EXPECT_EQ(text.rfind("usage: gangsim [--link PATH] [--control SOCKET] [--factory FILE] [--firmware SPEC] "
                         "ID[:ADAPTER[:SOCKETS]] ...\n",
                         0),
              0u)
        << text;
    // Each entry is looked for with a line feed in front and a space behind it, so a mention
    // inside another line, or a longer option beginning with the same letters, does not count.
    for (const char *line : {"  --link PATH ", "  --control SOCKET ", "  --factory FILE ", "  --firmware SPEC ", "  --help ",
                             "  insert P S ", "  remove P S ", "  fresh P S [FILE] ", "  factory P S FILE ",
                             "  restart P ", "  fault CMD POS KIND [VALUE] ", "  firmware SPEC ", "  trace ", "  quit "})
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(text.find("/dev/pts/"), std::string::npos) << "no programmer is started";
}

TEST(GangsimProgram, ACommandLineItCannotReadIsNamedAndEndsWithTwo)
{
    // Each case is one command line and the exact first line of its refusal. The two ids of the
    // duplicate case are spelled differently on purpose: 66 is 4 * 16 + 2, the same number as
    // 0x42, so ids have to be compared by value and not as text.
    const struct Case {
        std::vector<std::string> args;
        const char *first; /* the first line of the refusal */
    } cases[] = {
        {{"--bogus", "0x42"}, "gangsim: --bogus: unknown option"},
        {{"0x42", "--bogus"}, "gangsim: --bogus: unknown option"},
        {{"0x42", "--version"}, "gangsim: --version: unknown option"},
        {{"0x42", "--link"}, "gangsim: --link: a value is missing"},
        {{"0x42", "--factory"}, "gangsim: --factory: a value is missing"},
        {{"0x42", "--firmware", "select=0x1AA"},
         "gangsim: firmware select=0x1AA: \"select=0x1AA\" is not KEY=BYTE (keys: select socket-state range-second "
         "wake-first power-on-first results-sync read-back-sync no-current atvg-sync atvg-close icc-end pin-dump)"},
        {{"0x42", "--firmware", "varied:x"}, "gangsim: firmware varied:x: the seed must be a number"},
        {{"0x42", "--firmware", "varied,reply-us=200000"},
         "gangsim: firmware varied,reply-us=200000: reply-us must be a number of microseconds up to 100000"},
        {{"forty-two"}, "gangsim: forty-two: not ID[:ADAPTER[:SOCKETS]]"},
        {{}, "gangsim: 1 to 8 programmer ids are needed"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "gangsim: 1 to 8 programmer ids are needed"},
        /* lines of the right form the simulator still cannot run */
        {{"--link", "nofolder/com1", "0x42"}, "gangsim: --link nofolder/com1: the folder nofolder does not exist"},
        {{"--control", "nofolder/ctl", "0x42"}, "gangsim: --control nofolder/ctl: the folder nofolder does not exist"},
        {{"0x42", "66"}, "gangsim: 66: two programmers with the id 0x42"},
        {{"0x42:2:0"}, "gangsim: 0x42:2:0: 0 sockets, where adapter 2 has 1"},
        {{"0x42:6:5"}, "gangsim: 0x42:6:5: 5 sockets, where adapter 6 has 4"},
        {{"0x10000"}, "gangsim: 0x10000: the id is past 16 bits (at most 0xFFFF)"},
        {{"--factory", "empty.factory", "0x42"}, "gangsim: --factory empty.factory: the file holds no factory item"},
    };
    // A comment line and an empty line make a file that can be read but holds no item. Its name is
    // relative, which works because the spawned process inherits the test's current folder.
    testWriteFile("empty.factory", "; no items\n\n");
    for (const Case &c : cases) {
        Gangsim gangsim;
        // The error output joins the standard output, so the exact comparison below covers both: a
        // pseudo-terminal name or an extra message on either one fails the case.
        ASSERT_TRUE(gangsim.start(c.args, true));
        std::string out = gangsim.readAll();
        int status = gangsim.stop();
        ASSERT_TRUE(WIFEXITED(status)) << testFolder();
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.first;
        EXPECT_EQ(out, std::string(c.first) +
                           "\nusage: gangsim [--link PATH] [--control SOCKET] [--factory FILE] [--firmware SPEC] "
                           "ID[:ADAPTER[:SOCKETS]] ...\n(gangsim --help tells more)\n")
            << "the refusal alone: no programmer started";
    }
}

/* A control client that asks for the trace and closes before the reply: the next client is served. */
TEST(GangsimProgram, AControlClientThatClosesAtOnceIsLeftBehind)
{
    const std::string control = testFolder() + "/control";
    Gangsim gangsim;
    ASSERT_TRUE(gangsim.start({"--control", control, "0x42"}));
    ASSERT_EQ(gangsim.readLine().rfind("/dev/pts/", 0), 0u);
    // Tries to connect for up to 500 * 10 ms, about 5 seconds, so the test does not depend on the
    // socket listening already. The descriptor is returned even when no try succeeded; the length
    // check on the caller's first write then fails. The caller closes it.
    auto connectTo = [&control] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", control.c_str());
        for (int i = 0; i < 500 && connect(fd, (struct sockaddr *)&addr, sizeof addr) != 0; i++) usleep(10000);
        return fd;
    };
    // Closing without reading leaves the simulator to answer a peer that may be gone, where a
    // write can raise SIGPIPE. Three rounds give that timing several chances to occur.
    for (int round = 0; round < 3; round++) {
        int fd = connectTo();
        ASSERT_EQ(write(fd, "trace\n", 6), 6);
        close(fd);
    }
    int fd = connectTo();
    ASSERT_EQ(write(fd, "state 0\n", 8), 8);
    std::string reply;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') reply += c;
    EXPECT_EQ(reply, "gang 0 asleep 0 codes -1 -1 -1") << "the simulator still serves";
    // The reply to quit is not awaited; stop() waits for the process to end.
    ASSERT_EQ(write(fd, "quit\n", 5), 5);
    close(fd);
    int status = gangsim.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(control))) << "the control socket is removed";
}

/* A second simulator on the link of a live one is refused and leaves the first reachable through it. */
TEST(GangsimProgram, ALinkALiveSimulatorHoldsIsNotTaken)
{
    const std::string link = testFolder() + "/com1";
    Gangsim first, second;
    ASSERT_TRUE(first.start({"--link", link, "0x42"}));
    const std::string pty = first.readLine();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u);
    // The second id differs from the first, so the link is the only thing the two simulators can
    // clash over.
    ASSERT_TRUE(second.start({"--link", link, "0x43"}, true));
    const std::string out = second.readAll();
    int status = second.stop();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // The pid changes from run to run, so the text before it and the text after it are checked
    // separately.
    EXPECT_EQ(out.rfind("gangsim: --link " + link + ": another simulator (pid ", 0), 0u) << out;
    EXPECT_NE(out.find(") holds the link and still runs: end it, or give another link\n"), std::string::npos) << out;
    EXPECT_EQ(fs::read_symlink(link).string(), pty) << "the first keeps its link";
    EXPECT_EQ(first.command("state 0"), "gang 0 asleep 0 codes -1 -1 -1");
    EXPECT_EQ(first.stop(), 0);
    // symlink_status looks at the link itself. A plain exists() follows it and would also report
    // false for a link left behind whose pseudo-terminal is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    /* the link is free again once the first has ended */
    Gangsim third;
    ASSERT_TRUE(third.start({"--link", link, "0x43"}));
    EXPECT_EQ(third.readLine().rfind("/dev/pts/", 0), 0u);
}

TEST(GangsimProgram, SigtermAndSigintRemoveTheLink)
{
    for (int sig : {SIGTERM, SIGINT}) {
        // The signal number in the name gives each round its own link, com-15 for SIGTERM and
        // com-2 for SIGINT on Linux, so a leftover of the first cannot affect the second.
        const std::string link = testFolder() + "/com-" + std::to_string(sig);
        Gangsim gangsim;
        ASSERT_TRUE(gangsim.start({"--link", link, "0x42"}));
        ASSERT_EQ(gangsim.readLine().rfind("/dev/pts/", 0), 0u);
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(gangsim.command("state 0"), "gang 0 asleep 0 codes -1 -1 -1");
        gangsim.signal(sig);
        // Waits for the output to end, which happens when the process dies. It must come before
        // stop(): that closes the input, which also ends the simulator, and the status could then
        // show a normal exit instead of the signal.
        EXPECT_EQ(gangsim.readAll(), "");
        int status = gangsim.stop();
        // The process has to die of the signal itself; removing the link and then exiting with a
        // code would not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << sig;
    }
}

TEST(GangsimProgram, FreshPutsANewDeviceIntoASocket)
{
    testWriteFile("sample.factory", "113 0=01\n");
    // Differs from the sample only in its value: 1FF needs nine bits, and the line is refused.
    testWriteFile("wrong.factory", "113 0=1FF\n");
    Gangsim gangsim;
    ASSERT_TRUE(gangsim.start({"--factory", "sample.factory", "0x42", "0x1234:11:2"}));
    // One line is read although two programmers are started, so the next line of output must
    // already be the reply to the first command.
    ASSERT_EQ(gangsim.readLine().rfind("/dev/pts/", 0), 0u);
    // Programmers count from 0 and sockets from 1. Programmer 1 is given two sockets, so "fresh 1
    // 2" reaches its last one, while socket 3, socket 0 and any socket of programmer 2 are
    // refused.
    struct Case {
        const char *line, *reply;
    } cases[] = {
        {"fresh 0 1", "ok"},
        {"fresh 1 2 sample.factory", "ok"},
        {"fresh 1 3", "? no socket 3 of programmer 1"},
        {"fresh 2 1", "? no socket 1 of programmer 2"},
        {"fresh 0 0", "? no socket 0 of programmer 0"},
        {"fresh 0", "? fresh P S [FILE]"},
        {"fresh 0 1 wrong.factory", "? wrong.factory: line 1 is not LENGTH OFFSET=VALUE ..."},
        {"fresh 0 1 missing.factory", "? missing.factory: No such file or directory"},
    };
    // All the commands go to the same process, so a refused one must still leave it answering the
    // next.
    for (const Case &c : cases) EXPECT_EQ(gangsim.command(c.line), c.reply) << c.line;
    EXPECT_EQ(gangsim.stop(), 0);
}

} // namespace
