/*
** file_test.cpp -- buffered file slots, text functions and program launch.
*/
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

/* n bytes of a pattern that does not repeat at the buffer size. */
static std::string patternBytes(size_t n)
{
    std::string s(n, 0);
    // The period is 251, so byte 251 is 0 again and byte 233 reads back as -23 through a signed
    // char. The pattern holds zero bytes, and utGetc also returns 0 at the end of a file, so loops
    // that read it with utGetc must check the length too.
    for (size_t i = 0; i < n; i++) s[i] = (char)(i % 251);
    return s;
}

// Slots are handed out lowest number first, so file i gets slot i. This holds only if no slot is
// in use when the test begins.
TEST(FileSlots, SeventeenthOpenRaisesWithItsNameAndAFreedSlotIsReused)
{
    std::vector<uint16_t> files;
    for (int i = 0; i < MAXOPENFILES; i++) {
        files.push_back(utFopenWrite(("f" + std::to_string(i)).c_str()));
        EXPECT_EQ(files.back(), i);
    }
    EXPECT_UT_ERROR(utFopenWrite("extra.bin"),
                    "UT0505: utFopen: File extra.bin cannot be opened - exceeded MAXOPENFILES");
    // Slot 5 lies in the middle of the full table. The next open must find that hole and return 5,
    // which shows that the search starts from the bottom.
    EXPECT_EQ(utFclose(files[5]), 0);
    EXPECT_EQ(utFopenWrite("extra.bin"), 5);
    // files[5] still holds 5, which is now the slot of extra.bin, so this loop closes that file as
    // well.
    for (uint16_t f : files) utFclose(f);
}

TEST(FileSlots, MissingFileGivesNoFileAndLogsNothing)
{
    // The log is read before the two failing opens and compared afterwards. A missing file is
    // reported only through UT_NO_FILE, with no message shown and no line logged.
    std::string logBefore = testReadFile(utLogFileName);
    testClearMessages();
    EXPECT_EQ(utFopenRead("absent.bin"), UT_NO_FILE);
    EXPECT_EQ(utFopen("absent.txt", "r"), UT_NO_FILE);
    EXPECT_TRUE(testMessages().empty());
    EXPECT_EQ(testReadFile(utLogFileName), logBefore);
    // Closing UT_NO_FILE returns 0 like a good close, so a caller may close without testing the
    // result of the open.
    EXPECT_EQ(utFclose(UT_NO_FILE), 0);
}

TEST(FileSlots, ReadWriteModesExit)
{
    // The file exists, so the exits below come from the mode text and not from a failed open. A
    // plus is refused both at the end of the mode and before the b.
    testWriteFile("a.bin", "x");
    EXPECT_UT_EXIT(utFopen("a.bin", "r+"), "utFopen: Read - Write mode not supported");
    EXPECT_UT_EXIT(utFopen("a.bin", "w+b"), "utFopen: Read - Write mode not supported");
}

// An open slot owns exactly one tracked block, its buffer. If the close did not free it, the block
// count would stay one too high.
TEST(FileSlots, CloseReleasesTheBuffer)
{
    uint32_t blocks = utMemCount();
    uint16_t f = utFopenWrite("a.bin");
    EXPECT_EQ(utMemCount(), blocks + 1);
    utFclose(f);
    EXPECT_EQ(utMemCount(), blocks);
}

TEST(FileReplace, FileChangesOnlyAtTheCommit)
{
    uint32_t blocks = utMemCount();
    // Two full buffers and 7 bytes more force output before the commit, while the last 7 bytes are
    // still waiting in the buffer. The old content seen after the write therefore shows that the
    // early output went somewhere other than r.bin.
    std::string bytes = patternBytes(UT_FILE_BUFFER * 2 + 7);
    testWriteFile("r.bin", "old");
    uint16_t f = utFopenReplace("r.bin", "wb");
    ASSERT_NE(f, UT_NO_FILE);
    ASSERT_EQ(utWriteBytes(f, bytes.data(), (uint32_t)bytes.size()), bytes.size());
    EXPECT_EQ(testReadFile("r.bin"), "old");
    EXPECT_TRUE(utFcommit(f));
    EXPECT_EQ(testReadFile("r.bin"), bytes);

    // A discarded replacement drops what was written, and r.bin keeps the bytes of the earlier
    // commit.
    f = utFopenReplace("r.bin", "wb");
    utFputs("dropped", f);
    utFdiscard(f);
    EXPECT_EQ(testReadFile("r.bin"), bytes);

    f = utFopenReplace("r.txt", "w"); /* text: CR LF, committed by the close */
    utFputs("a\nb\n", f);
    EXPECT_EQ(utFclose(f), 0);
    EXPECT_EQ(testReadFile("r.txt"), "a\r\nb\r\n");
    // Commit, discard and plain close each end a replacement, and each must free the slot's
    // buffer. One forgotten block on any of the three paths shows here.
    EXPECT_EQ(utMemCount(), blocks);
    // A leftover working file would have ".r." inside its name. The finished r.bin and r.txt do
    // not match, because no dot stands before their r.
    for (const std::string &name : testFolderEntries("."))
        EXPECT_EQ(name.find(".r."), std::string::npos) << name << " left behind";

    // A replacement starts from an empty new file, so append mode has no meaning here and ends the
    // program.
    EXPECT_UT_EXIT(utFopenReplace("r.bin", "ab"), "utFopenReplace: mode ab does not write a new file");
}

TEST(FileReplace, FailedWritesLeaveTheFileAndFreeTheSlot)
{
    uint32_t blocks = utMemCount();
    std::string old = patternBytes(100);
    std::string bytes = patternBytes(UT_FILE_BUFFER * 3);
    testWriteFile("r.bin", old);
    testWriteFile(utLogFileName, ""); /* the error below is logged */
    // The listing is taken after the log file has been created. Otherwise the log written by the
    // error below would appear as a new entry and the comparison at the end would fail.
    std::vector<std::string> before = testFolderEntries(".");
    {
        // The limit is one buffer: the first buffer written still fits and anything after it
        // fails. The inner braces bound the life of this object, so the checks after them run
        // outside it.
        TestFileSizeLimit limit(UT_FILE_BUFFER);
        /* a buffer written out while writing: the error unwinds, the writer discards */
        uint16_t f = utFopenReplace("r.bin", "wb");
        ASSERT_NE(f, UT_NO_FILE);
        // Three buffers cannot be held back, so the failure comes up inside the write itself. The
        // slot stays open after the error, and the discard that follows has to release it.
        EXPECT_UT_ERROR(utWriteBytes(f, bytes.data(), (uint32_t)bytes.size()),
                        "UT0507: utFlushFile: Could not write to file");
        utFdiscard(f);
        /* the last buffer fails only at the commit */
        f = utFopenReplace("r.bin", "wb");
        // Exactly one buffer fits under the limit, and the single '!' after it is the byte that
        // goes over. It waits in the buffer, so neither call here reports anything.
        utWriteBytes(f, bytes.data(), UT_FILE_BUFFER);
        utFputc('!', f);
        // A failed commit returns false instead of raising, and it frees the slot and removes the
        // working file itself. No discard follows it.
        EXPECT_FALSE(utFcommit(f));
        f = utFopenReplace("r.bin", "wb");
        utWriteBytes(f, bytes.data(), UT_FILE_BUFFER);
        utFputc('!', f);
        // Closing a replacement commits it, so the close can fail in the same way and reports it
        // as -1.
        EXPECT_EQ(utFclose(f), -1);
    }
    EXPECT_EQ(testReadFile("r.bin"), old);
    EXPECT_EQ(testFolderEntries("."), before);
    EXPECT_EQ(utMemCount(), blocks);
    // A plain file stands where the folder should be, so the new file cannot be created. The
    // result is UT_NO_FILE, as for any open that finds no file.
    testWriteFile("plain", "a file, not a folder");
    EXPECT_EQ(utFopenReplace("plain/r.bin", "wb"), UT_NO_FILE);
}

// Characters come back signed: 0xE9 is 233, and 233 - 256 = -23. The end of the file gives 0
// however often it is asked for, so a zero byte in the data looks the same as the end.
TEST(FileGetc, SignedBytesAndRepeatedEndOfFile)
{
    testWriteFile("a.bin", "A\xE9");
    uint16_t f = utFopenRead("a.bin");
    ASSERT_NE(f, UT_NO_FILE);
    EXPECT_EQ(utGetc(f), 'A');
    EXPECT_EQ(utGetc(f), -23);
    EXPECT_EQ(utGetc(f), 0);
    EXPECT_EQ(utGetc(f), 0);
    EXPECT_EQ(utGetc(f), 0);
    utFclose(f);
}

TEST(FileGetc, UngetcGivesOneCharacterBackAndASecondExits)
{
    testWriteFile("a.bin", "ab");
    uint16_t f = utFopenRead("a.bin");
    EXPECT_EQ(utGetc(f), 'a');
    // The character given back need not be the one that was read: 'z' takes the place of 'a', and
    // the file then goes on with 'b'.
    EXPECT_EQ(utUngetc('z', f), 'z');
    EXPECT_EQ(utGetc(f), 'z');
    EXPECT_EQ(utGetc(f), 'b');
    // There is room for one character. 'x' has not been read again when 'y' arrives, so the second
    // call ends the program.
    utUngetc('x', f);
    EXPECT_UT_EXIT(utUngetc('y', f), "utUngetc");
}

TEST(FileRead, ShortFileAndBufferBoundaries)
{
    std::string bytes = patternBytes(5000);
    testWriteFile("a.bin", bytes);
    uint16_t f = utFopenRead("a.bin");
    std::vector<char> area(6000);
    // More is asked for than the file holds. utRead returns the bytes it got, 5000, and only a
    // later call returns 0.
    EXPECT_EQ(utRead(f, area.data(), 6000), 5000);
    EXPECT_EQ(std::string(area.data(), 5000), bytes);
    EXPECT_EQ(utRead(f, area.data(), 6000), 0);
    EXPECT_EQ(utGetc(f), 0);
    utFclose(f);

    /* characters and blocks mixed across several refills */
    bytes = patternBytes(10000);
    testWriteFile("b.bin", bytes);
    f = utFopenRead("b.bin");
    std::string got;
    got += (char)utGetc(f);
    char block[3000];
    // One character is read between blocks: 1 + 3000 + 1 + 3000 + 1 + 3000 + 1 makes 9004 bytes,
    // and the last block gives the remaining 996. Block starts thus move against the buffer, and a
    // refill falls in the middle of a read.
    for (uint16_t n; (n = utRead(f, block, sizeof block)) > 0;) {
        got.append(block, n);
        int16_t c = utGetc(f);
        // A 0 is the end only when all 10000 bytes are there, since the pattern itself contains
        // zeros.
        if (c == 0 && got.size() == bytes.size()) break;
        got += (char)c;
    }
    EXPECT_EQ(got, bytes);
    utFclose(f);
}

TEST(FileRead, FreadStopsAtTheFirstEmptyItem)
{
    testWriteFile("a.bin", patternBytes(10));
    uint16_t f = utFopenRead("a.bin");
    char area[16] = {};
    // The result counts bytes and not items: four items of 4 bytes are wanted, two whole ones and
    // 2 bytes of a third exist, which gives 10.
    EXPECT_EQ(utFread(area, 4, 4, f), 10u);
    EXPECT_EQ(std::string(area, 10), patternBytes(10));
    utFclose(f);

    /* files past the buffer and past 64 KiB: whole items, then the bytes of a last partial one */
    struct Case {
        uint32_t fileBytes, count;
        uint16_t size;
        uint32_t read;
    };
    // In the third case 9000 * 7 = 63000 bytes are read and 7000 are left over; in the fourth one
    // item of 65535 leaves 4465. The fifth asks for 196605 bytes and stops at the 140000 there
    // are.
    const Case cases[] = {
        {70000, 100000, 1, 70000}, {70000, 20000, 7, 70000}, {70000, 9000, 7, 63000},
        {70000, 1, 65535, 65535},  {140000, 3, 65535, 140000}, {0, 10, 10, 0},
    };
    for (const Case &c : cases) {
        std::string bytes = patternBytes(c.fileBytes);
        testWriteFile("c.bin", bytes);
        f = utFopenRead("c.bin");
        std::vector<char> into((size_t)c.count * c.size);
        EXPECT_EQ(utFread(into.data(), c.count, c.size, f), c.read) << c.fileBytes << " " << c.count;
        EXPECT_EQ(std::string(into.data(), c.read), bytes.substr(0, c.read)) << c.fileBytes << " " << c.count;
        /* what is left is read next; at the end nothing */
        std::string rest;
        // The loop goes on past zero bytes of the pattern and stops at a 0 only when the bytes
        // read so far add up to the file's size.
        for (int16_t ch; (ch = utGetc(f)) != 0 || rest.size() + c.read < c.fileBytes;) rest += (char)ch;
        EXPECT_EQ(rest, bytes.substr(c.read)) << c.fileBytes << " " << c.count;
        EXPECT_EQ(utFread(into.data(), c.count, c.size, f), 0u);
        utFclose(f);
    }
}

TEST(FileSeek, RelativeSeekWhileReadingCountsFromTheNextByte)
{
    std::string bytes = patternBytes(6000);
    testWriteFile("a.bin", bytes);
    uint16_t f = utFopenRead("a.bin");
    for (int i = 0; i < 100; i++) utGetc(f);
    // 100 bytes were read, so 10 back is byte 90. The stream is already further on because a whole
    // buffer was filled, and the seek has to count from what the caller has read.
    EXPECT_EQ(utFseek(f, -10, 1), 0);
    EXPECT_EQ(utGetc(f), (int8_t)bytes[90]);
    /* absolute and end-relative seeks, and refills after a short read */
    EXPECT_EQ(utFseek(f, 4500, 0), 0);
    // Byte 4500 of the pattern is 4500 - 17 * 251 = 233, which utGetc returns as -23. The cast
    // brings the expected byte to the same sign.
    EXPECT_EQ(utGetc(f), (int8_t)bytes[4500]);
    EXPECT_EQ(utFseek(f, -1, 2), 0);
    EXPECT_EQ(utGetc(f), (int8_t)bytes[5999]);
    EXPECT_EQ(utGetc(f), 0);
    // The read before this met the end of the file. The seek must clear that state, or the full
    // read that follows would give nothing.
    EXPECT_EQ(utFseek(f, 0, 0), 0);
    char area[6000];
    EXPECT_EQ(utRead(f, area, 6000), 6000);
    EXPECT_EQ(std::string(area, 6000), bytes);
    utFclose(f);
}

// While writing, utFtell puts the buffer out first and so counts every byte written. While
// reading, it gives the stream's position after the last fill and throws the unread bytes away.
TEST(FileSeek, FtellReportsWrittenBytesAndDropsUnreadOnes)
{
    uint16_t f = utFopenWrite("a.bin");
    std::string bytes = patternBytes(5000);
    EXPECT_EQ(utWriteBytes(f, bytes.data(), 5000), 5000u);
    EXPECT_EQ(utFtell(f), 5000);
    utFclose(f);
    EXPECT_EQ(testReadFile("a.bin"), bytes);

    f = utFopenRead("a.bin");
    utGetc(f);
    // One character was read, yet the position is a whole buffer. The next character is the one at
    // that position, so bytes 1 to UT_FILE_BUFFER - 1 are skipped.
    EXPECT_EQ(utFtell(f), UT_FILE_BUFFER);
    EXPECT_EQ(utGetc(f), (int8_t)bytes[UT_FILE_BUFFER]);
    utFclose(f);
}

/* One write sequence of mixed items, run in any mode. */
static void writeSequence(uint16_t file, utReadWriteMode mode, int32_t *words, char *text,
                          uint16_t *shorts)
{
    // The arguments after the area are count and size. All modes run through this one sequence,
    // which keeps the counted size, the written order and the read order the same.
    utReadWrite(words, 3, 4, file, mode);
    utReadWrite(text, 1, 5000, file, mode);
    utReadWrite(shorts, 700, 2, file, mode);
}

TEST(FileReadWrite, SizePassMatchesWrittenBytesAndReadBack)
{
    int32_t words[3] = {1, -2, 300000};
    std::string textBytes = patternBytes(5000);
    std::vector<char> text(textBytes.begin(), textBytes.end());
    std::vector<uint16_t> shorts(700);
    // The values use both bytes of an item and wrap near the end: 699 * 97 = 67803 is stored as
    // 2267.
    for (int i = 0; i < 700; i++) shorts[i] = (uint16_t)(i * 97);

    // The byte count is shared state that size passes add to, so it is cleared before the pass.
    // The pass needs no file, hence UT_NO_FILE.
    utSetByteCount(0);
    writeSequence(UT_NO_FILE, UT_RW_SIZE, words, text.data(), shorts.data());
    uint32_t size = utGetByteCount();
    EXPECT_EQ(size, 12u + 5000u + 1400u);

    uint16_t f = utFopenWrite("a.bin");
    writeSequence(f, UT_RW_WRITE, words, text.data(), shorts.data());
    utFclose(f);
    EXPECT_EQ(testReadFile("a.bin").size(), size);

    int32_t words2[3] = {};
    std::vector<char> text2(5000);
    std::vector<uint16_t> shorts2(700);
    f = utFopenRead("a.bin");
    writeSequence(f, UT_RW_READ, words2, text2.data(), shorts2.data());
    EXPECT_EQ(0, memcmp(words, words2, sizeof words));
    EXPECT_EQ(text2, text);
    EXPECT_EQ(shorts2, shorts);
    // All 6412 bytes have been read. Unlike utRead and utFread, which return a short count,
    // utReadWrite raises an error when an item cannot be filled.
    EXPECT_UT_ERROR(utReadWrite(words2, 1, 4, f, UT_RW_READ), "UT0510: Error on read");
    utFclose(f);
}

TEST(FileErrors, StreamFailuresRaise)
{
    /* a folder opens as a stream but cannot be read */
    mkdir("folder", 0755);
    uint16_t f = utFopenRead("folder");
    if (f == UT_NO_FILE) GTEST_SKIP() << "folders do not open as streams here";
    EXPECT_UT_ERROR(utGetc(f), "UT0502: utGetc: Could not read from file");
    char area[8];
    EXPECT_UT_ERROR(utRead(f, area, 8), "UT0508: utRead: Could not read from file");

    // On Linux /dev/full opens normally and fails each write for lack of space, so the error must
    // come from putting the buffer out.
    uint16_t full = utFopenWrite("/dev/full");
    ASSERT_NE(full, UT_NO_FILE);
    // One byte more than the buffer makes the write put the buffer out before it returns.
    std::string bytes = patternBytes(UT_FILE_BUFFER + 1);
    EXPECT_UT_ERROR(utWriteBytes(full, bytes.data(), (uint32_t)bytes.size()),
                    "UT0507: utFlushFile: Could not write to file");
    // utFtell has to empty the buffer to know the position, so it meets the same write error.
    EXPECT_UT_ERROR(utFtell(full), "UT0507: utFlushFile: Could not write to file");
}

TEST(FileText, TextModesWriteCrLfAndReadItBack)
{
    uint16_t f = utFopen("t.txt", "w");
    // The result counts the characters passed in, 8, although the two line ends make 10 bytes in
    // the file.
    EXPECT_EQ(utFputs("one\ntwo\n", f), 8);
    utFprintf(f, "%d|%s\n", 3, "x");
    EXPECT_EQ(utFputc('\n', f), '\n');
    utFclose(f);
    EXPECT_EQ(testReadFile("t.txt"), "one\r\ntwo\r\n3|x\r\n\r\n");

    f = utFopen("t.txt", "a");
    utFputs("end\n", f);
    utFclose(f);
    EXPECT_EQ(testReadFile("t.txt"), "one\r\ntwo\r\n3|x\r\n\r\nend\r\n");

    f = utFopen("t.txt", "r");
    std::string got;
    for (int16_t c; (c = utGetc(f)) != 0;) got += (char)c;
    EXPECT_EQ(got, "one\ntwo\n3|x\n\nend\n");
    utFclose(f);

    // Binary mode leaves the CR bytes in, so the characters read equal the raw file. A loop that
    // stops at 0 is enough here because the text has no zero bytes.
    f = utFopen("t.txt", "rb");
    got.clear();
    for (int16_t c; (c = utGetc(f)) != 0;) got += (char)c;
    EXPECT_EQ(got, testReadFile("t.txt"));
    utFclose(f);
}

TEST(FileText, TranslationAcrossBufferBoundaries)
{
    /* many lines: the translated buffer is larger than the slot's buffer */
    std::string lines;
    // Each line has 4 characters, so 12000 go in and 15000 bytes reach the file, one CR more for
    // each of the 3000 lines.
    for (int i = 0; i < 3000; i++) lines += std::to_string(i % 10) + "ab\n";
    uint16_t f = utFopen("t.txt", "w");
    utFputs(lines.c_str(), f);
    utFclose(f);
    std::string raw = testReadFile("t.txt");
    EXPECT_EQ(raw.size(), lines.size() + 3000);

    f = utFopen("t.txt", "r");
    std::vector<char> area(lines.size() + 10);
    // Ten more characters than exist are asked for. The count returned is the one after
    // translation, 12000, not the 15000 bytes taken from the file.
    EXPECT_EQ(utRead(f, area.data(), (uint32_t)area.size()), lines.size());
    EXPECT_EQ(std::string(area.data(), lines.size()), lines);
    utFclose(f);

    /* a CR LF split by the end of a chunk, and a lone CR that stays */
    std::string split(UT_FILE_BUFFER - 1, 'x');
    // The CR is the last byte of the first buffer and the LF the first byte of the next, so the
    // reader must look past the refill before it decides about the CR. The CR after A and the one
    // at the very end have no LF and are kept.
    split += "\r\nA\rB\r";
    testWriteFile("s.txt", split);
    f = utFopen("s.txt", "r");
    std::string got;
    for (int16_t c; (c = utGetc(f)) != 0;) got += (char)c;
    EXPECT_EQ(got, std::string(UT_FILE_BUFFER - 1, 'x') + "\nA\rB\r");
    utFclose(f);
}

TEST(FileTemplate, WrtempReplacesNumberedTexts)
{
    uint16_t f = utFopenWrite("t.bin");
    // Numbers count the texts from 0, in any order. A doubled percent sign gives one, a percent
    // sign before another character gives that character, and a single one at the end gives
    // nothing.
    utWrtemp(f, "%1 and %0: 100%% %x%", "first", "second");
    utWrtemp(f, "|none");
    utFclose(f);
    EXPECT_EQ(testReadFile("t.bin"), "second and first: 100% x|none");
}

TEST(TextFunctions, StrncatRoom)
{
    // n is the room for the appended part including its terminator: with n = 2 only "x" is added,
    // with n = 4 all of "xyz". With n = 0 or 1 the text stays as it is.
    struct Case {
        const char *dest;
        const char *src;
        uint32_t n;
        const char *result;
    } cases[] = {
        {"ab", "xyz", 0, "ab"},    {"ab", "xyz", 1, "ab"},     {"ab", "xyz", 2, "abx"},
        {"ab", "xyz", 3, "abxy"},  {"ab", "xyz", 4, "abxyz"},  {"ab", "xyz", 500, "abxyz"},
        {"", "", 1, ""},
    };
    for (const Case &c : cases) {
        char area[16];
        memset(area, '#', sizeof area);
        strcpy(area, c.dest);
        EXPECT_EQ(utStrncat(area, c.src, c.n), area);
        EXPECT_STREQ(area, c.result) << c.dest << "+" << c.src << " n=" << c.n;
        /* nothing written past the terminator */
        for (size_t i = strlen(c.result) + 1; i < sizeof area; i++)
            EXPECT_EQ(area[i], '#') << "n=" << c.n << " byte " << i;
    }
}

TEST(TextFunctions, StrncpyPadsWithTerminators)
{
    // A short text is filled up with zeros to n bytes: "abc" with n = 8 gets five of them. A text
    // of n or more characters is cut without a terminator, so the caller has to add one.
    char area[10];
    memset(area, '#', sizeof area);
    utStrncpy(area, "abc", 8);
    EXPECT_EQ(std::string(area, 10), std::string("abc\0\0\0\0\0##", 10));
    memset(area, '#', sizeof area);
    utStrncpy(area, "abcdef", 4);
    EXPECT_EQ(std::string(area, 10), "abcd######");
}

TEST(TextFunctions, ComparisonsAreSigned)
{
    // The result is the difference of the first two characters that differ, taken as signed: 0xE9
    // against 'a' gives -23 - 97 = -120, where unsigned bytes would give 136. The comparison
    // without case folds to lower case, so a missing 'c' counts 99 and not the 67 of 'C'.
    struct Case {
        const char *a;
        const char *b;
        int cmp;
        int icmp;
    } cases[] = {
        {"Hello", "hello", 'H' - 'h', 0},
        {"abc", "abd", 'c' - 'd', 'c' - 'd'},
        {"ab", "abc", -'c', -'c'},
        {"abc", "ab", 'c', 'c'},
        {"", "", 0, 0},
        {"\xE9", "a", -23 - 'a', -23 - 'a'},
        {"FILE.LOF", "file.lof", 'F' - 'f', 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(utStrcmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(utStricmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
    }
}

TEST(TextFunctions, CaseAndBackslashes)
{
    // Only the ASCII letters change; the digit and the byte 0xE9 pass through both functions
    // untouched.
    char text[] = "MiXed 1\xE9";
    utStrupr(text);
    EXPECT_STREQ(text, "MIXED 1\xE9");
    utStrlwr(text);
    EXPECT_STREQ(text, "mixed 1\xE9");

    // The result is a new tracked block that belongs to the caller and must be released with
    // utFree.
    char *copy = utDoubleBackslashes("c:\\dir\\x.lof");
    EXPECT_STREQ(copy, "c:\\\\dir\\\\x.lof");
    utFree(copy, UT_HERE);
    // Doubling would need 2000 characters. The copy stops at 1022, which is 511 whole pairs, so no
    // backslash is left without its partner.
    std::string many(1000, '\\');
    copy = utDoubleBackslashes(many.c_str());
    EXPECT_EQ(std::string(copy), std::string(1022, '\\'));
    utFree(copy, UT_HERE);
}

TEST(Launch, QuotedProgramPathWithBlankRunsInTheFolder)
{
    std::filesystem::create_directory("dir with blank");
    std::string script = testFolder() + "/dir with blank/mark.sh";
    // The script writes under one name and then renames, so marker.txt appears only with its
    // content complete. Its names are relative, so the file lands in the expected folder only if
    // the program was started there.
    testWriteFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > marker.tmp && mv marker.tmp marker.txt\n");
    chmod(script.c_str(), 0755);
    std::string line = "\"" + script + "\" \"two words\"";
    EXPECT_TRUE(utLaunch(line.c_str(), (testFolder() + "/dir with blank").c_str()));
    std::string marker = testFolder() + "/dir with blank/marker.txt";
    // The launch does not wait for the program to finish, so the test polls for the marker every
    // 20 ms and gives up after 20 seconds.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testReadFile(marker), "two words");
}

TEST(Launch, MissingProgramRaisesUT1000)
{
    // Error 2 is ENOENT, no such file. The message quotes the whole command line with its
    // argument, and no start folder is given.
    EXPECT_UT_ERROR(utLaunch("/no/such/program arg", nullptr),
                    "UT1000: Failed to launch program /no/such/program arg - Error 2");
}
