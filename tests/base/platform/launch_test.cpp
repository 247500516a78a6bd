/*
** launch_test.cpp -- splitting command lines and starting programs.
*/
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/pllaunch.h"
#include "testsupport.h"

// Checks how a command line is cut into words and how programs are started, waited for and left
// running. The splitting test is a plain table; the others start programs, mostly /bin/sh, and
// judge them by exit status, errno or the files they write. What happens after plLaunch returns is
// polled with waitForFile and zombieChildren in bounded loops, so a program that never finishes
// fails the test instead of hanging it.
TEST(Launch, SplitsAsTheCommandLinesMean)
{
    using Words = std::vector<std::string>;
    // Backslashes are special only before a quote. Three and a quote give one backslash and a
    // literal quote, so the word ends at the next blank; four and a quote give two backslashes and
    // open a quoted part, which keeps the blank in b c. Quotes may start inside a word, an empty
    // pair still makes a word, and an open quote runs to the end.
    struct Case {
        const char *line;
        Words words;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"prog a  b\tc", {"prog", "a", "b", "c"}},
        {"  \"c:\\Program Files\\x.exe\" \"two words\" end  ",
         {"c:\\Program Files\\x.exe", "two words", "end"}},
        {"a\"b c\"d", {"ab cd"}},
        {"p \"\" x", {"p", "", "x"}},
        {"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {"x \"open", {"x", "open"}},
    };
    for (const Case &c : cases) EXPECT_EQ(plSplitCommandLine(c.line), c.words) << c.line;
    EXPECT_EQ(plSplitCommandLine(nullptr), Words{});
}

static bool waitForFile(const std::string &path)
{
    // Waits up to 500 * 10 ms = 5 seconds. It looks for the line feed and not just for the file,
    // which exists empty between the shell creating it and echo writing to it.
    for (int i = 0; i < 500; i++) {
        if (testReadFile(path).find('\n') != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

/* Children of this process that have ended and not been waited for. */
static int zombieChildren(void)
{
    int count = 0;
    DIR *proc = opendir("/proc");
    // Without /proc the count is 0, so the check for leftover children passes on such a system.
    if (!proc) return 0;
    while (struct dirent *entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!stat || !std::getline(stat, text)) continue;
        // The program name stands in parentheses and may itself hold blanks or a closing one, so
        // the fields are counted from the last.
        size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && state == 'Z' &&
            parent == (long)getpid())
            count++;
    }
    closedir(proc);
    return count;
}

TEST(Launch, StartsWithoutShellInFolder)
{
    ASSERT_EQ(mkdir("my dir", 0777), 0);
    /* the quoted script and arguments reach the program as single words */
    const char *line = R"(\bin\sh -c "printf '%s|%s\n' \"$1\" \"$2\" > out.txt" sh "a  b" c\"d)";
    EXPECT_EQ(plRunAndWait(line, "my dir"), 0);
    EXPECT_EQ(testReadFile("my dir/out.txt"), "a  b|c\"d\n");

    // The folder is given in another case and must still lead to my dir.
    EXPECT_EQ(plLaunch(R"(/bin/sh -c "echo x > launched.txt")", "MY DIR"), 0);
    ASSERT_TRUE(waitForFile("my dir/launched.txt"));
    EXPECT_EQ(testReadFile("my dir/launched.txt"), "x\n");
    int zombies = 1;
    // The ended program may be collected a little after its file appears, so the count is polled
    // until it reaches 0.
    for (int i = 0; i < 500 && (zombies = zombieChildren()) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies, 0) << "the launched program was not reaped";

    EXPECT_EQ(plRunAndWait("/bin/sh -c \"exit 3\"", nullptr), 3);
    // The shell kills itself with signal 9, reported as 128 + 9 = 137. An empty folder text is
    // accepted like a null one.
    EXPECT_EQ(plRunAndWait("/bin/sh -c \"kill -9 $$\"", ""), 128 + 9);
}

TEST(Launch, ReportsTheErrorOfAFailedStart)
{
    EXPECT_EQ(plLaunch("fennic-no-such-program arg", nullptr), ENOENT);
    EXPECT_EQ(plLaunch("no\\such\\program.exe", nullptr), ENOENT);
    // The program exists here, so the error comes from the folder.
    EXPECT_EQ(plLaunch("/bin/true", "no such folder"), ENOENT);
    EXPECT_EQ(plLaunch("   ", nullptr), EINVAL);
    testWriteFile("plain.txt", "not a program");
    EXPECT_EQ(plLaunch("./plain.txt", nullptr), EACCES);
    errno = 0;
    // plLaunch returns the error itself, but here the return value carries the program's status,
    // so a failed start gives -1 and leaves the reason in errno.
    EXPECT_EQ(plRunAndWait("fennic-no-such-program", nullptr), -1);
    EXPECT_EQ(errno, ENOENT);
}

/* A bounded wait: the status of a program that ends in time, a program past the wait left running. */
TEST(Launch, BoundedWaitGivesTheStatusOrLeavesTheProgramRunning)
{
    // Starts true, so the call has to clear it.
    bool timedOut = true;
    EXPECT_EQ(plRunAndWaitTimeout("/bin/sh -c \"exit 5\"", nullptr, 120000, &timedOut), 5);
    EXPECT_FALSE(timedOut);
    testWriteFile("late.txt", "");
    std::remove("late.txt");
    // The program sleeps 1 second against a wait of 50 ms. Its output goes to /dev/null, so while
    // it outlives the call it does not hold the test's own output open.
    EXPECT_EQ(plRunAndWaitTimeout("/bin/sh -c \"exec >/dev/null 2>&1; sleep 1; echo late > late.txt\"", nullptr, 50,
                                  &timedOut),
              -1);
    EXPECT_TRUE(timedOut);
    /* the program goes on after the wait and ends on its own */
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; i++) {
        ended = testReadFile("late.txt") == "late\n";
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    errno = 0;
    // A failed start and a timeout both return -1; timedOut tells them apart.
    EXPECT_EQ(plRunAndWaitTimeout("fennic-no-such-program", nullptr, 1000, &timedOut), -1);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(errno, ENOENT);
}
