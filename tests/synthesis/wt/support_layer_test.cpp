/*
** support_layer_test.cpp -- the mapping library's support layer: log lines,
** messages, the heap and block tables, the buffered file.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "testsupport.h"
#include "wt/wtutil.h"

// Checks the support layer by its visible results: bytes in files, captured messages, table
// entries and the count of tracked allocations. Tests of the log and the buffered file name a
// file, write through the library, then read it back with testReadFile. The heap tests share the
// library's global tables, which the WtHeaps fixture sets up and empties around each test. This
// vector collects what the library callback receives and is not cleared, so the comparison with a
// single entry needs it empty beforehand.
static std::vector<std::string> libraryMessages;
static void recordLibraryMessage(const char *text) { libraryMessages.push_back(text); }

TEST(WtLog, LinesAppendWithCrLfAndAnEmptyDebugLineIsALineEnd)
{
    wtSetLogFile("map.log");
    // The debug call adds a line end to its text and wtLogMessage adds nothing, so two empty texts
    // leave one CR LF.
    wtLogDebug("%s", "");
    wtLogMessage("%s", "");
    EXPECT_EQ(testReadFile("map.log"), "\r\n");
    // The two message pieces join on one line; the \n inside the second becomes CR LF, while
    // "next" gets its line end from wtLogDebug.
    wtLogMessage("a = %d", 1);
    wtLogMessage(" and %s\n", "b");
    wtLogDebug("next");
    EXPECT_EQ(testReadFile("map.log"), "\r\na = 1 and b\r\nnext\r\n");
}

TEST(WtLog, ALongTextIsCutAt255Characters)
{
    wtSetLogFile("map.log");
    std::string longText(400, 'x');
    wtLogDebug("%s", longText.c_str());
    // The line end is added after the cut, so the file holds 257 bytes.
    EXPECT_EQ(testReadFile("map.log"), std::string(255, 'x') + "\r\n");
    char area[WT_TEXT_SIZE];
    // The result is the length stored, not the 400 that snprintf would report.
    EXPECT_EQ(wtSprintf(area, "%s", longText.c_str()), 255);
    EXPECT_EQ(std::string(area), std::string(255, 'x'));
}

TEST(WtLog, ALogThatCannotBeOpenedEndsTheProgram)
{
    // Setting the name does not open the file; the failure appears at the first write, and the
    // exit text names the writing function.
    wtSetLogFile("no-such-folder/map.log");
    EXPECT_UT_EXIT(wtLogDebug("x"), "wtLogDebug: unable to open log file");
    EXPECT_UT_EXIT(wtLogMessage("x"), "wtLogMessage: unable to open log file");
}

TEST(WtMessages, WarningAndErrorGoToTheLibraryCallbackElseToTheUtilityLayer)
{
    testClearMessages();
    wtWarning("careful %d", 1);
    ASSERT_EQ(testMessages().size(), 1u);
    EXPECT_EQ(testMessages()[0].text, "careful 1");
    EXPECT_EQ(testMessages()[0].type, utMessageWarning);

    EXPECT_UT_ERROR(wtError("bad %s", "thing"), "bad thing");
    EXPECT_EQ(testMessages().back().type, utMessageError);

    wtSetLogFile("map.log");
    wtSetMessageCallback(recordLibraryMessage);
    testClearMessages();
    // wtFatal does not return normally: UT_PROTECT yields false when its body raises. The text
    // reaches both the callback and the log, and the utility layer receives nothing.
    bool ok = UT_PROTECT([] { wtFatal("gone %u", 7u); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(libraryMessages, std::vector<std::string>{"gone 7"});
    EXPECT_TRUE(testMessages().empty());
    EXPECT_EQ(testReadFile("map.log"), "gone 7\r\n");
    ok = UT_PROTECT([] { wtError("stop"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(libraryMessages.back(), "stop");
}

TEST(WtStrings, CompareAsSignedBytes)
{
    EXPECT_EQ(wtStrcmp("", ""), 0);
    EXPECT_LT(wtStrcmp("a", "b"), 0);
    EXPECT_GT(wtStrcmp("ab", "a"), 0);
    EXPECT_LT(wtStrcmp("\xC0", "a"), 0); /* 0xC0 is negative as a signed character */
    char area[16];
    wtStrcpy(area, "ab");
    EXPECT_STREQ(wtStrcat(area, "cd"), "abcd");
}

class WtHeaps : public ::testing::Test {
protected:
    void SetUp() override { wtInitHeaps(); }
    void TearDown() override
    {
        // The index is a signed 32-bit value because a negative result ends the scan while block
        // indices use 16 unsigned bits. Each step continues from a block just freed, so
        // wtNextBlock has to work from an index no longer in use.
        for (int32_t b = wtFirstBlock(); b >= 0; b = wtNextBlock((uint16_t)b))
            wtFreeBlock((uint16_t)b);
        wtFreeHeaps();
    }
};

TEST_F(WtHeaps, IndicesComeBackLastReleasedFirst)
{
    uint16_t h0 = wtNewHeap(), h1 = wtNewHeap(), h2 = wtNewHeap();
    EXPECT_EQ(h0, 0);
    EXPECT_EQ(h2, 2);
    wtReleaseHeap(h0);
    wtReleaseHeap(h2);
    // Released indices are reused as a stack: 0 then 2 went in, so 2 then 0 come out, and only
    // then is the fresh index 3 taken.
    EXPECT_EQ(wtNewHeap(), h2);
    EXPECT_EQ(wtNewHeap(), h0);
    EXPECT_EQ(wtNewHeap(), 3);

    uint16_t b0 = wtNewBlock(), b1 = wtNewBlock();
    void *memory0 = wtBlocks[b0].Memory;
    wtFreeBlock(b1);
    wtFreeBlock(b0);
    EXPECT_EQ(wtNewBlock(), b0);
    EXPECT_EQ(wtNewBlock(), b1);
    (void)memory0;
    const unsigned char *bytes = (const unsigned char *)wtBlocks[b0].Memory;
    for (uint32_t i = 0; i < WT_BLOCK_SIZE; i++)
        ASSERT_EQ(bytes[i], 0) << i;

    /* scans in index order over the entries in use */
    wtReleaseHeap(h1);
    std::vector<int32_t> heaps;
    for (int32_t h = wtFirstHeap(); h >= 0; h = wtNextHeap((uint16_t)h))
        heaps.push_back(h);
    EXPECT_EQ(heaps, (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(WtHeaps, TablesGrowByHalfPlusOne)
{
    std::vector<uint16_t> capacities{wtHeapTable.Capacity};
    for (int i = 0; i < 70; i++) {
        wtNewHeap();
        wtNewBlock();
        if (wtHeapTable.Capacity != capacities.back())
            capacities.push_back(wtHeapTable.Capacity);
    }
    // Growth happens when a table is full: 42 + 21 + 1 = 64, then 64 + 32 + 1 = 97, which is
    // enough for 70 entries.
    EXPECT_EQ(capacities, (std::vector<uint16_t>{42, 64, 97}));
    EXPECT_EQ(wtBlockTable.Capacity, 97);
    EXPECT_EQ(wtHeapTable.Count, 70);
}

TEST_F(WtHeaps, AHeapListsItsBlocksNewestFirstAndFreesThemAll)
{
    uint16_t heap = wtNewHeap();
    uint16_t a = wtNewBlock(), b = wtNewBlock(), c = wtNewBlock();
    wtAddBlockToHeap(heap, a);
    wtAddBlockToHeap(heap, b);
    wtAddBlockToHeap(heap, c);
    EXPECT_EQ(wtHeaps[heap].FirstBlock, c);
    EXPECT_EQ(wtBlocks[c].NextBlock, b);
    EXPECT_EQ(wtHeaps[heap].BlockCount, 3);
    // Taking b from the middle must relink c to a. Block b stays in use without a heap, so
    // wtFreeHeap below leaves it alone and TearDown frees it.
    wtRemoveBlockFromHeap(heap, b);
    EXPECT_EQ(wtBlocks[c].NextBlock, a);
    EXPECT_EQ(wtBlocks[b].Heap, WT_NONE16);
    EXPECT_EQ(wtHeaps[heap].BlockCount, 2);
    wtFreeHeap(heap);
    EXPECT_FALSE(wtHeaps[heap].InUse);
    EXPECT_FALSE(wtBlocks[a].InUse);
    EXPECT_FALSE(wtBlocks[c].InUse);
    EXPECT_TRUE(wtBlocks[b].InUse);
}

TEST_F(WtHeaps, BlocksShareAFewTrackedAreasThatGoBackWithTheirLastBlock)
{
    uint32_t before = utMemCount();
    std::vector<uint16_t> blocks;
    for (int i = 0; i < 300; i++)
        blocks.push_back(i % 3 == 2 ? wtNewBlockOfSize(3000) : wtNewBlock());
    /* one tracked allocation per block made every tracked operation test
       the guards of all of them */
    EXPECT_LT(utMemCount() - before, 12u);
    auto size = [](size_t i) { return i % 3 == 2 ? 3000u : WT_BLOCK_SIZE; };
    for (size_t i = 0; i < blocks.size(); i++) {
        const unsigned char *bytes = (const unsigned char *)wtBlocks[blocks[i]].Memory;
        ASSERT_EQ((uintptr_t)bytes % 16, 0u);
        for (uint32_t k = 0; k < size(i); k++)
            ASSERT_EQ(bytes[k], 0) << i << " " << k;
    }
    /* no two blocks share a byte */
    for (size_t i = 0; i < blocks.size(); i++)
        memset(wtBlocks[blocks[i]].Memory, (int)(i % 251) + 1, size(i));
    // Checking waits until all blocks are filled, so an overlap shows as another block's value.
    // The values run from 1 to 251, which fit a byte and differ from fresh zeros.
    for (size_t i = 0; i < blocks.size(); i++) {
        const unsigned char *bytes = (const unsigned char *)wtBlocks[blocks[i]].Memory;
        for (uint32_t k = 0; k < size(i); k++)
            ASSERT_EQ(bytes[k], i % 251 + 1) << i << " " << k;
    }
    /* a block freed and one made again: fresh zeroed bytes */
    wtFreeBlock(blocks[7]);
    // Block 7 has the standard size, as 7 % 3 is 1, and was filled with 8, so any memory reused
    // from it must be cleared again.
    uint16_t again = wtNewBlock();
    const unsigned char *bytes = (const unsigned char *)wtBlocks[again].Memory;
    for (uint32_t k = 0; k < WT_BLOCK_SIZE; k++)
        ASSERT_EQ(bytes[k], 0) << k;
    blocks[7] = again;
    for (uint16_t b : blocks)
        wtFreeBlock(b);
    EXPECT_EQ(utMemCount(), before);
}

TEST_F(WtHeaps, ATableAtItsLastIndexRaisesOutOfMemory)
{
    // A full table has to grow for the next entry, and 65535 is already the largest 16-bit
    // capacity.
    wtHeapTable.Capacity = wtHeapTable.Count = 65535;
    wtHeapEntry *grown = (wtHeapEntry *)wtRealloc(wtHeaps, 65535u * sizeof(wtHeapEntry));
    ASSERT_NE(grown, nullptr);
    wtHeaps = grown;
    EXPECT_UT_ERROR(wtNewHeap(), "WT0100: Out of memory");
    wtBlockTable.Capacity = wtBlockTable.Count = 65535;
    wtBlockEntry *blocks = (wtBlockEntry *)wtRealloc(wtBlocks, 65535u * sizeof(wtBlockEntry));
    ASSERT_NE(blocks, nullptr);
    // wtRealloc need not clear the added entries; zeroed ones read as not in use, so TearDown's
    // scan finds nothing to free.
    memset(blocks, 0, 65535u * sizeof(wtBlockEntry));
    wtBlocks = blocks;
    EXPECT_UT_ERROR(wtNewBlock(), "WT0101: Out of memory");
}

TEST(WtFile, TextWritersEndLinesCrLfAndRawWritersPassBytes)
{
    ASSERT_TRUE(wtOpenWriteFile("out.txt"));
    wtPuts("one\ntwo");
    wtPrintf(" %d\n", 3);
    wtWriteBytes("x\ny", 3);
    // Four line feed bytes would grow to eight if record writing translated line ends.
    int32_t records[2] = {0x0A0A0A0A, 7};
    const void *after = wtWriteRecords(records, 2, sizeof records[0]);
    EXPECT_EQ(after, (const void *)(records + 2));
    EXPECT_EQ(testReadFile("out.txt"), ""); /* nothing replaces the file before the close */
    wtCloseFile();
    std::string expected = "one\r\ntwo 3\r\nx\ny";
    expected.append((const char *)records, sizeof records);
    EXPECT_EQ(testReadFile("out.txt"), expected);
}

TEST(WtFile, TemplatesTakeAsManyArgumentsAsTheHighestDigitAsks)
{
    ASSERT_TRUE(wtOpenWriteFile("t.txt"));
    // The highest digit is 1, so two arguments are read: %0 is "all" and %1 is "half". The next
    // template has no digit and takes none; its %x loses just the percent sign.
    wtWrtemp("%1 of %0 is 100%%\n", "all", "half");
    wtWrtemp("100%x\n");
    wtCloseFile();
    EXPECT_EQ(testReadFile("t.txt"), "half of all is 100%\r\n100x\r\n");
}

TEST(WtFile, ReadsAcrossFullBuffersAndGivesZeroAtTheEnd)
{
    std::string bytes;
    // Two full buffers and five bytes force refills and a short last read.
    for (uint32_t i = 0; i < 2 * WT_FILE_BUFFER + 5; i++)
        bytes.push_back((char)('a' + i % 23));
    testWriteFile("in.bin", bytes);

    ASSERT_TRUE(wtOpenReadFile("in.bin"));
    std::string read;
    for (size_t i = 0; i < bytes.size(); i++)
        read.push_back(wtGetc());
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(wtGetc(), 0);
    EXPECT_EQ(wtGetc(), 0);
    wtCloseFile();

    ASSERT_TRUE(wtOpenReadFile("in.bin"));
    // Reading one character first makes the record read start inside a buffer.
    EXPECT_EQ(wtGetc(), 'a');
    std::vector<char> records(3 * WT_FILE_BUFFER);
    // The result counts bytes, not records, and stops at the end of the file.
    uint32_t n = wtReadRecords(records.data(), 7, 10000);
    EXPECT_EQ(n, bytes.size() - 1);
    EXPECT_EQ(std::string(records.data(), n), bytes.substr(1));
    wtCloseFile();
}

TEST(WtFile, OnePushBackComesFirstAndASecondEndsTheProgram)
{
    testWriteFile("in.txt", "ab");
    ASSERT_TRUE(wtOpenReadFile("in.txt"));
    EXPECT_EQ(wtGetc(), 'a');
    // The pushed-back character need not be the one read; the file position is unaffected, so 'b'
    // still follows.
    wtUngetc('z');
    EXPECT_EQ(wtGetc(), 'z');
    EXPECT_EQ(wtGetc(), 'b');
    wtUngetc('y');
    // 'y' is still waiting, whereas 'z' had been read before 'y' was pushed.
    EXPECT_UT_EXIT(wtUngetc('x'), "wtUngetc");
    wtCloseFile();
}

TEST(WtFile, FilesThatCannotBeOpenedRaiseTheirCodes)
{
    EXPECT_UT_ERROR(wtOpenReadFile("missing.txt"), "WT0401: Could not open file 'missing.txt'");
    EXPECT_UT_ERROR(wtOpenWriteFile("no-such-folder/x.txt"),
                    "WT0400: Could not open file 'no-such-folder/x.txt'");
}

TEST(WtFile, AWriteThatCannotBeCommittedRaisesWT0500AndKeepsTheOldFile)
{
    testWriteFile("keep.txt", "old");
    ASSERT_TRUE(wtOpenWriteFile("keep.txt"));
    wtPuts("new text");
    {
        // The limit covers just the close, where the buffered eight characters are written out,
        // and ends before the old file is read back.
        TestFileSizeLimit limit(4);
        EXPECT_UT_ERROR(wtCloseFile(), "WT0500: Could not close file");
    }
    EXPECT_EQ(testReadFile("keep.txt"), "old");
}
