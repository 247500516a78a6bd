/*
** testsupport.h -- the test host of the utility layer.
**
** Every test program runs with this host: each test process works in a
** fresh temporary folder (its current directory, removed at the end), with
** the per-user profile pointed into it, the utility layer started, the
** platform's delays in the hook table (waits of a second and more wait a
** twentieth, since the simulated programmers answer at once; shorter waits,
** which pace the line, really wait), and callbacks that record every
** message and turn utExit into the exception TestExit instead of ending the
** process.
*/
#ifndef TESTS_SUPPORT_TESTSUPPORT_H
#define TESTS_SUPPORT_TESTSUPPORT_H

#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "dd/ddrutil.h"

struct TestMessage {
    std::string text;
    utMessageType type;
};

/* Thrown by the test exit callback; text is the last fatal message. */
struct TestExit {
    std::string text;
};

/* Messages shown since the last clear, in order. */
std::vector<TestMessage> &testMessages(void);
void testClearMessages(void);
/* The text of the last message shown, or "" when none. */
std::string testLastMessage(void);
/* Installs the recording message and exit callbacks again. */
void testInstallCallbacks(void);

/* The folder the test runs in (absolute, no trailing '/'). */
const std::string &testFolder(void);
/* The settings file fenx.ini in the test's folder, the built parts.dat
   copied beside it (and each file of alsoCopy, an architecture dump say)
   and "DBM Header" pointing at the data folder (the installation a
   chip-database start reads). */
void testUseDataFolder(const char *dataDir, const std::vector<std::string> &alsoCopy = {});
/* Whole file as bytes; "" when it cannot be read. */
std::string testReadFile(const std::string &path);
void testWriteFile(const std::string &path, const std::string &bytes);
/* A text file as written, each CR LF read back as LF; "<bare LF>" when a
   line ends without its CR (the program's text files end lines CR LF). */
std::string testReadCrLfText(const std::string &path);
/* What a writer puts into "section.txt" of the test's folder, opened by
   open ("w") as its program opens it, read back as testReadCrLfText reads
   it; the file is removed after.  A writer that throws leaves no file. */
std::string testWrittenThrough(uint16_t (*open)(const char *, const char *),
                               const std::function<void(uint16_t)> &writer);

/* The names in a folder, sorted ("." and ".." left out): a writer's
   temporaries show here. */
std::vector<std::string> testFolderEntries(const std::string &folder);

/*
** While one lives no regular file may grow past the given size: SIGXFSZ is
** ignored, so a write beyond the limit fails with EFBIG, as on a full
** device, for root too.  The limit in force before comes back at the end.
*/
class TestFileSizeLimit {
public:
    explicit TestFileSizeLimit(rlim_t bytes);
    ~TestFileSizeLimit();
    TestFileSizeLimit(const TestFileSizeLimit &) = delete;
    TestFileSizeLimit &operator=(const TestFileSizeLimit &) = delete;

private:
    struct rlimit saved_; /* the limit before */
};

/* Runs the statement, expecting utExit; yields the exit text. */
#define EXPECT_UT_EXIT(stmt, expected)                                            \
    do {                                                                          \
        std::string testExitText_ = "<no exit>";                                  \
        try {                                                                     \
            stmt;                                                                 \
        } catch (const TestExit &e) {                                             \
            testExitText_ = e.text;                                               \
        }                                                                         \
        EXPECT_EQ(testExitText_, std::string(expected));                          \
    } while (0)

/* Runs the statement inside a protected block, expecting utError. */
#define EXPECT_UT_ERROR(stmt, expected)                                           \
    do {                                                                          \
        testClearMessages();                                                      \
        bool testOk_ = UT_PROTECT([&] { stmt; });                                 \
        EXPECT_FALSE(testOk_) << "no error raised";                               \
        EXPECT_EQ(testLastMessage(), std::string(expected));                      \
    } while (0)

#endif /* TESTS_SUPPORT_TESTSUPPORT_H */
