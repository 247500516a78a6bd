/*
** testmain.cpp -- main of every test program: see testsupport.h.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "platform/plprofile.h"
#include "testsupport.h"

static std::vector<TestMessage> messages;
static std::string folder;

std::vector<TestMessage> &testMessages(void) { return messages; }
void testClearMessages(void) { messages.clear(); }
std::string testLastMessage(void) { return messages.empty() ? "" : messages.back().text; }
const std::string &testFolder(void) { return folder; }

static void recordMessage(const char *text, utMessageType type)
{
    messages.push_back({text ? text : "", type});
}

static void throwExit(void)
{
    std::string text;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->type == utMessageFatal) {
            text = it->text;
            break;
        }
    throw TestExit{text};
}

void testInstallCallbacks(void)
{
    utSetMessageCallback(recordMessage);
    utSetExitCallback(throwExit);
}

std::string testReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string testReadCrLfText(const std::string &path)
{
    std::string bytes = testReadFile(path), text;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return "<bare LF>";
        text += bytes[i];
    }
    return text;
}

std::string testWrittenThrough(uint16_t (*open)(const char *, const char *),
                               const std::function<void(uint16_t)> &writer)
{
    const char *name = "section.txt";
    const uint16_t file = open(name, "w");
    EXPECT_NE(file, UT_NO_FILE);
    try {
        writer(file);
    } catch (...) {
        utFdiscard(file);
        throw;
    }
    utFclose(file);
    std::string text = testReadCrLfText(name);
    std::remove(name);
    return text;
}

void testWriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> testFolderEntries(const std::string &path)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(path, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TestFileSizeLimit::TestFileSizeLimit(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TestFileSizeLimit::~TestFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

/*
** The host's waits.  Short ones (they pace the line, up to the 300 ms a
** current measurement's second half takes) really wait; the programmers'
** measuring and settling times of a second and more wait a twentieth: the
** simulated gang answers at once, and those waits alone took most of the
** device-operation tests' time.  The same measure is the host's length of
** a wait (hkWaitLength), which the engine's waits made of short pieces
** (the JTAG Icc settle, the programmers' restart) ask for their whole
** length, so they are cut as one delay of theirs would be.
*/
#define TEST_LONG_WAIT_MS 1000u /* a wait this long or longer is cut */
#define TEST_LONG_WAIT_CUT 20u  /* to this part of it */
static hkU32Func hostDelayMs;
static hkHooks hostHooks; /* the table as main installed it, before the first test */

static uint32_t testWaitLength(uint32_t ms) { return ms >= TEST_LONG_WAIT_MS ? ms / TEST_LONG_WAIT_CUT : ms; }

static void testDelayMs(uint32_t ms) { hostDelayMs(testWaitLength(ms)); }

/*
** Each test gets what a process of its own would have: a fresh folder as its
** current directory (the per-user profile inside it), no settings file
** chosen, the utility layer's log at its start name, the recording
** callbacks installed, the hook table as the host installed it and no stop
** asked for.  Run whole, one program's tests share the process,
** and files an earlier test left (a log it appended to, a copied parts.dat)
** or settings it changed would otherwise reach the next.  A test that
** closed the utility layer (as a program's end does) leaves it started
** again for the next, as main started it.  The folder is removed when the
** test ends, and the file slots the test left open are let go, as the
** end of its process would.
*/
static bool testEnterFreshFolder(void)
{
    char templ[] = "/tmp/fennic-test-XXXXXX";
    if (!mkdtemp(templ)) return false;
    folder = templ;
    if (chdir(templ) != 0) return false;
    if (!utStarted) utStart();
    setenv("FENNIC_WININI", (folder + "/win.ini").c_str(), 1);
    plProfileFlushCache();
    utIniFile[0] = '\0';
    utSetLogFileName("ddapp.log");
    testInstallCallbacks();
    testClearMessages();
    if (hostHooks.delayMs != nullptr) hkHookTable = hostHooks;
    utAbortFlag = 0;
    return true;
}

static void testLeaveFolder(void)
{
    for (uint16_t slot = 0; slot < MAXOPENFILES; slot++) utFdiscard(slot);
    if (folder.empty() || chdir("/") != 0) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

class TestFreshFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        if (!testEnterFreshFolder()) {
            std::perror("fennic test folder");
            std::exit(2);
        }
    }
    void OnTestEnd(const ::testing::TestInfo &) override { testLeaveFolder(); }
};

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!testEnterFreshFolder()) return 2;
    utStart();
    hkInstallHostDelays();
    hostDelayMs = hkHookTable.delayMs;
    hkInstallTimerHooks(hkHookTable.beginWait, hkHookTable.endWait, hkHookTable.statusText, testDelayMs,
                        hkHookTable.delayUs);
    hkInstallWaitLength(testWaitLength);
    hostHooks = hkHookTable;
    testInstallCallbacks();
    /* the folder made here holds only what runs before the first test */
    testLeaveFolder();
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestFreshFolder);
    return RUN_ALL_TESTS();
}

void testUseDataFolder(const char *dataDir, const std::vector<std::string> &alsoCopy)
{
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
    std::filesystem::copy_file(std::string(dataDir) + "/parts.dat", testFolder() + "/parts.dat",
                               std::filesystem::copy_options::overwrite_existing);
    for (const std::string &name : alsoCopy)
        std::filesystem::copy_file(std::string(dataDir) + "/" + name, testFolder() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    utIniSetString("Paths", "DBM Header", dataDir);
}
