/*
** hooks_test.cpp -- the host hook table and the text and file tests.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "platform/pltime.h"
#include "testsupport.h"

// Checks the hk hook functions and a set of text and file helpers. The stub hooks each append a
// line to the shared list calls, so one comparison covers both order and arguments. A hook test
// fills or empties the slots, clears the list where it will be compared, runs callAll or single hk
// functions, then reads the list. The other tests need no hooks: they pass literals, or write a
// few bytes to a file, and compare the results.
static std::vector<std::string> calls;
// The answer onAbort gives. It starts false, so callAll can ask an installed onAbort without
// raising the abort flag.
static bool abortAnswer;

static void onBegin(void) { calls.push_back("begin"); }
static void onEnd(void) { calls.push_back("end"); }
static void onText(const char *t) { calls.push_back(std::string("text ") + t); }
static void onDone(void) { calls.push_back("done"); }
static void onRange(uint32_t v) { calls.push_back("range " + std::to_string(v)); }
static void onPos(uint32_t v) { calls.push_back("pos " + std::to_string(v)); }
static void onStep(uint16_t v) { calls.push_back("step " + std::to_string(v)); }
// The question is logged before it is answered, so the list also shows when the abort was polled.
static bool onAbort(void)
{
    calls.push_back("abort?");
    return abortAnswer;
}
static void onBeginWait(void) { calls.push_back("wait"); }
static void onEndWait(void) { calls.push_back("unwait"); }
static void onStatus(const char *t) { calls.push_back(std::string("status ") + t); }
static void onMs(uint32_t v) { calls.push_back("ms " + std::to_string(v)); }
static void onUs(uint32_t v) { calls.push_back("us " + std::to_string(v)); }

// Runs through thirteen hk functions once, with a different number for each numeric one (200, 150,
// 5, 3, 7), so a mixed-up slot or argument shows in the list. The expected list in the
// installed-hooks test follows this order; change both together.
static void callAll(void)
{
    hkProgressBegin();
    hkProgressText("loading");
    hkSetProgressRange(200);
    hkSetProgressPos(150);
    hkSetProgressStep(5);
    hkProgressDone();
    hkProgressEnd();
    hkCheckAbort();
    hkBeginWait();
    hkStatusText("ready");
    hkDelayMs(3);
    hkDelayUs(7);
    hkEndWait();
}

TEST(Hooks, EmptyTableDoesNothingButKeepsRangeAndPosition)
{
    hkInstallTimerHooks(nullptr, nullptr, nullptr, nullptr, nullptr); /* the host's delays */
    callAll();
    EXPECT_FALSE(hkCheckAbort());
    EXPECT_EQ(utAbortFlag, 0);
    // With no hook installed to take them, 200 and 150 must have been kept behind the hk functions
    // themselves.
    EXPECT_EQ(hkGetProgressRange(), 200u);
    EXPECT_EQ(hkGetProgressPos(), 150u);
}

TEST(Hooks, InstalledHooksGetTheirArgumentsAndEmptyArgumentsEmptySlots)
{
    hkInstallStatusHooks(onBegin, onEnd, onText, onDone, onRange, onPos, onStep, onAbort);
    hkInstallTimerHooks(onBeginWait, onEndWait, onStatus, onMs, onUs);
    // Cleared after installing and before the run, so the comparison sees this run alone.
    calls.clear();
    callAll();
    std::vector<std::string> expected = {"begin", "text loading", "range 200", "pos 150",
                                         "step 5", "done", "end", "abort?", "wait",
                                         "status ready", "ms 3", "us 7", "unwait"};
    EXPECT_EQ(calls, expected);

    calls.clear();
    hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    hkInstallTimerHooks(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The largest uint32_t value must also pass through an empty slot quietly; callAll then sets
    // the position back to 150.
    hkSetProgressPos(4294967295u);
    callAll();
    EXPECT_TRUE(calls.empty());
}

TEST(Hooks, HostDelaysWaitAtLeastTheTimeAskedAndKeepTheOtherSlots)
{
    /* the test host installed them at its start, as every host without a
       user interface does */
    ASSERT_NE(hkHookTable.delayMs, nullptr);
    ASSERT_NE(hkHookTable.delayUs, nullptr);
    int64_t start = plCounter();
    hkDelayMs(20);
    // plCounter counts in nanoseconds, so 20 ms is 20 * 1000000. Only the lower bound is tested,
    // because a busy machine may sleep longer.
    EXPECT_GE(plCounter() - start, 20 * 1000000LL);
    start = plCounter();
    hkDelayUs(300);
    EXPECT_GE(plCounter() - start, 300 * 1000LL);

    // The stubs fill all five timer slots first. hkInstallHostDelays must then replace the two
    // delays alone, so the list below holds wait, status and unwait but no "ms 5".
    hkInstallTimerHooks(onBeginWait, onEndWait, onStatus, onMs, onUs);
    hkInstallHostDelays();
    // Dropping earlier messages makes the empty check at the end speak for the delays alone.
    testClearMessages();
    calls.clear();
    hkBeginWait();
    hkStatusText("ready");
    hkEndWait();
    start = plCounter();
    hkDelayMs(5);
    EXPECT_GE(plCounter() - start, 5 * 1000000LL);
    EXPECT_EQ(calls, (std::vector<std::string>{"wait", "status ready", "unwait"}));
    EXPECT_TRUE(testMessages().empty()); /* the counter is there: no warning */
}

TEST(Hooks, AbortFlagStaysSetOnceRaised)
{
    hkInstallStatusHooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, onAbort);
    abortAnswer = false;
    EXPECT_FALSE(hkCheckAbort());
    EXPECT_EQ(utAbortFlag, 0);
    abortAnswer = true;
    EXPECT_TRUE(hkCheckAbort());
    EXPECT_EQ(utAbortFlag, 1);
    // The return value is the hook's present answer and goes back to false, while utAbortFlag
    // remembers that an abort was once asked for.
    abortAnswer = false;
    EXPECT_FALSE(hkCheckAbort());
    EXPECT_FALSE(hkCheckAbort());
    EXPECT_EQ(utAbortFlag, 1);
}

// The harder rows make the star give back what it took. In a.lof.lof it must not settle for the
// first .lof. In wwxyxaz the first x is followed by y and x, not by one character and z, so the
// match has to move on to the second x, giving xaz.
TEST(TextTests, WildcardMatch)
{
    struct Case {
        const char *pattern;
        const char *text;
        bool ignoreCase;
        bool match;
    } cases[] = {
        {"*.lof", "abc.lof", false, true},   {"*.lof", ".lof", false, true},
        {"*.lof", "abc.lofx", false, false}, {"*.lof", "a.lof.lof", false, true},
        {"a?c", "abc", false, true},         {"a?c", "ac", false, false},
        {"a?c", "abcd", false, false},       {"", "", false, true},
        {"", "a", false, false},             {"*", "", false, true},
        {"*", "anything.at.all", false, true},
        {"*.LOF", "abc.lof", true, true},    {"*.LOF", "abc.lof", false, false},
        {"a*b*c", "aXXbYYc", false, true},   {"a*b*c", "aXXbYY", false, false},
        {"ab*", "abcdef", false, true},      {"ab*", "xabc", false, false},
        {"*x?z", "wwxyxaz", false, true},    {"?", "", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.text, c.ignoreCase), c.match)
            << "'" << c.pattern << "' vs '" << c.text << "' ignore case " << c.ignoreCase;
}

// Zero means the first text is a prefix of the second. Otherwise the result is not a plain
// difference: abx against aby gives 'x', not 'x' - 'y', so callers can test for zero but not read
// an order from it.
TEST(TextTests, PrefixCmp)
{
    EXPECT_EQ(prefixCmp("abc", "abcdef"), 0);
    EXPECT_EQ(prefixCmp("abc", "abc"), 0);
    EXPECT_EQ(prefixCmp("", "x"), 0);
    EXPECT_EQ(prefixCmp("abcdef", "abc"), 'd');
    EXPECT_EQ(prefixCmp("abx", "aby"), 'x');
    // The character counts as signed: 0xE9 is 233, and 233 - 256 = -23.
    EXPECT_EQ(prefixCmp("a\xE9", "a"), -23);
}

// A number may hold one point and an integer none, with a minus only in front. A lone "." passes
// as a number though it has no digit, while a lone "-" does not.
TEST(TextTests, IntegerAndNumberTexts)
{
    struct Case {
        const char *text;
        bool integer;
        bool number;
    } cases[] = {
        {"-12", true, true},  {"-", false, false},  {"1.5", false, true},
        {"", false, false},   {"-1.5", false, true}, {"1.2.3", false, false},
        {".", false, true},   {"007", true, true},  {"12a", false, false},
        {"--1", false, false}, {" 1", false, false}, {"1-", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isIntegerText(c.text), c.integer) << "'" << c.text << "'";
        EXPECT_EQ(isNumberText(c.text), c.number) << "'" << c.text << "'";
    }
}

// The length counts bytes, not words: 5 gives the pairs 1,2 and 3,4 to swap, and the 5 left over
// stays in place.
TEST(TextTests, SwapWordsLeavesAnOddLastByte)
{
    uint8_t bytes[] = {1, 2, 3, 4, 5};
    swapWords(bytes, 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
}

TEST(FileMagic, KindsAndPositionKept)
{
    struct Case {
        // Built with an explicit length, since a zero byte would otherwise end the text early.
        std::string bytes;
        int16_t kind;
        uint16_t result;
    } cases[] = {
        {std::string("\x3C\xC3\x01\x02", 4), 0, 0},   /* the magic word */
        {std::string("\xC3\x3C", 2), 1, 0},           /* swapped */
        {std::string("\x05", 1), -2, 0},              /* one byte only */
        {std::string("\x05\x00\x09", 3), 2, 5},       /* 16-bit count */
        {std::string("\x00\x05\x09", 3), 3, 5},       /* swapped 16-bit count */
        {std::string("\x00\x00\x00\x00", 4), 4, 0},   /* 32-bit zero */
        {std::string("\x00\x00\x00\x07", 4), 5, 7},   /* swapped 32-bit count */
        {std::string("\x00\x00\x07\x07", 4), 2, 0},   /* neither: low word */
        {std::string("\xFF\xFF", 2), 32767, 0},       /* nothing known */
    };
    // The count limit passed is 100, which decides the byte order. Bytes 00 05 read low byte first
    // give 1280, too large, so the swapped reading 5 is taken. Bytes 00 00 07 07 give a swapped
    // 32-bit count of 1799, also too large, so the row falls back to the low word, 0.
    for (const Case &c : cases) {
        testWriteFile("m.bin", c.bytes);
        uint16_t f = utFopenRead("m.bin");
        ASSERT_NE(f, UT_NO_FILE);
        // No row expects 99, so a result left unwritten fails the check.
        uint16_t result = 99;
        EXPECT_EQ(readFileMagic(f, 100, &result), c.kind) << "first byte " << (int)(uint8_t)c.bytes[0];
        EXPECT_EQ(result, c.result) << "first byte " << (int)(uint8_t)c.bytes[0];
        EXPECT_EQ(utFtell(f), 0);
        // utGetc gives a signed byte, so 0xC3 arrives as -61 and the expected byte needs the same
        // cast.
        EXPECT_EQ(utGetc(f), (int8_t)c.bytes[0]);
        utFclose(f);
    }

    /* a file read from the middle is left where it was */
    testWriteFile("m.bin", std::string("\x00\x00\x00\x07" "abcdef", 10));
    uint16_t f = utFopenRead("m.bin");
    // The kind still comes from the first four bytes, although reading starts at offset 6, the c
    // of abcdef.
    utFseek(f, 6, 0);
    uint16_t result;
    EXPECT_EQ(readFileMagic(f, 100, &result), 5);
    EXPECT_EQ(utFtell(f), 6);
    EXPECT_EQ(utGetc(f), 'c');
    utFclose(f);
}

TEST(FileMagic, FirstLongWord)
{
    testWriteFile("m.bin", std::string("\x01\x02\x03\x04\x05", 5));
    uint16_t f = utFopenRead("m.bin");
    // Moves off the start, to show that the long word is read from offset 0 and not from the
    // current position. Low byte first, 01 02 03 04 makes 0x04030201.
    utGetc(f);
    EXPECT_EQ(readFirstLongWord(f), 0x04030201u);
    utFclose(f);

    // The first two bytes are zero, so the 16-bit word settles nothing and the long word is
    // needed, but three bytes cannot fill it. The three-byte rows above pass because their first
    // word already gives 5.
    testWriteFile("s.bin", std::string("\x00\x00\x01", 3));
    f = utFopenRead("s.bin");
    uint16_t result;
    EXPECT_UT_EXIT(readFileMagic(f, 100, &result),
                   "readFirstLongWord: Could not read first long word");
}
