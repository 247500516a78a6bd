/*
** Tracked memory, block heaps and bit scans.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>
#include <string>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "layerclose.h"
#include "testsupport.h"

// Each tracked block takes the next value of a seeded sequence as its guard, stored right behind
// the caller's bytes, here at index 4. A fixed seed makes the sequence predictable.
TEST(Memory, GuardBytesFollowTheGeneratorFromFortyTwo)
{
    const uint8_t expected[5] = {10, 2, 168, 107, 0};
    utSeedPicket(42);
    uint8_t *p[5];
    for (int i = 0; i < 5; i++) {
        p[i] = (uint8_t *)utMalloc(4, UT_HERE);
        ASSERT_NE(p[i], nullptr);
        EXPECT_EQ(p[i][4], expected[i]) << "block " << i;
    }
    for (auto *b : p) utFree(b, UT_HERE);
}

TEST(Memory, StartTakesTheFirstTwoGuardsForItsTables)
{
    // utClose raises an error if a tracked block is still held, so the other modules let go of
    // theirs first.
    testReleaseDictionaryModules();
    utClose();
    // The seed is set before the start, which uses up 10 and 2 for its own two tables. The first
    // block after it therefore gets the third value, 168.
    utSeedPicket(42);
    utStart();
    testInstallCallbacks();
    uint8_t *p = (uint8_t *)utMalloc(1, UT_HERE);
    EXPECT_EQ(p[1], 168);
    utFree(p, UT_HERE);
}

TEST(Memory, BlocksAreZeroedAndTracked)
{
    uint32_t before = utMemTotal();
    uint8_t *a = (uint8_t *)utMalloc(100, UT_HERE);
    uint8_t *b = (uint8_t *)utCalloc(10, 7, UT_HERE);
    for (int i = 0; i < 100; i++) ASSERT_EQ(a[i], 0);
    for (int i = 0; i < 70; i++) ASSERT_EQ(b[i], 0);
    // Every block counts one byte more than asked for: 100 + 1 and 10 * 7 + 1.
    EXPECT_EQ(utMemTotal(), before + 101 + 71);
    memset(a, 0x55, 100);
    // A resize adds a whole extra element for the guard, so 80 elements of 2 bytes take 162. The
    // guard is byte 161, and byte 160 is neither the caller's nor checked by this test.
    uint16_t *c = (uint16_t *)utRealloc(a, 80, 2, UT_HERE); /* (80+1)*2 bytes */
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(((uint8_t *)c)[99], 0x55);
    memset(c, 1, 160); /* the caller's part; the last byte of the extra element is the guard */
    EXPECT_EQ(utMemTotal(), before + 162 + 71);
    EXPECT_EQ(utFree(c, UT_HERE), 1);
    EXPECT_EQ(utFree(b, UT_HERE), 1);
    EXPECT_EQ(utMemTotal(), before);
    EXPECT_GE(utMemPeak(), before + 162 + 71);
}

TEST(Memory, ZeroByteBlockHoldsOnlyItsGuard)
{
    uint8_t *p = (uint8_t *)utMalloc(0, "dd\\zero", 3);
    ASSERT_NE(p, nullptr);
    // With no caller bytes the guard is at index 0. Flipping its bits changes it whatever its
    // value is, and flipping them again restores it, so that the later free passes its check.
    p[0] ^= 0xFF;
    EXPECT_UT_EXIT(utMemCheck("dd\\next", 4),
                   "utMemCheck: Invoked from dd\\next, line 4: Picket hosed for memory allocated "
                   "in dd\\zero, line 3");
    p[0] ^= 0xFF;
    EXPECT_EQ(utFree(p, UT_HERE), 1);
}

/* One byte past the caller's area, for each way of getting a block. */
TEST(Memory, OverrunIsCaughtByTheNextTrackedOperationNamingBothSites)
{
    struct Case {
        const char *how;
        size_t offset;
    };
    // The offsets point at the guard itself: 4 * 4 = 16 for calloc, and byte 17 for the resize,
    // the last of its (8 + 1) * 2 bytes.
    for (Case c : {Case{"malloc", 16}, Case{"calloc", 16}, Case{"realloc", 2 * 8 + 1}}) {
        SCOPED_TRACE(c.how);
        uint8_t *p;
        if (std::string(c.how) == "malloc")
            p = (uint8_t *)utMalloc(16, "dd\\alloc", 11);
        else if (std::string(c.how) == "calloc")
            p = (uint8_t *)utCalloc(4, 4, "dd\\alloc", 11);
        else
            p = (uint8_t *)utRealloc(utMalloc(1, UT_HERE), 8, 2, "dd\\alloc", 11);
        p[c.offset] ^= 0x5A;
        // Even freeing a null pointer checks the guards of the live blocks first. The message
        // names both the call that found the damage and the place where the block was allocated.
        EXPECT_UT_EXIT(utFree(nullptr, "dd\\check", 22),
                       "utMemCheck: Invoked from dd\\check, line 22: Picket hosed for memory "
                       "allocated in dd\\alloc, line 11");
        p[c.offset] ^= 0x5A;
        utFree(p, UT_HERE);
    }
}

TEST(Memory, UntrackedPointersEndTheProgram)
{
    void *p = utMalloc(8, UT_HERE);
    EXPECT_EQ(utFree(p, UT_HERE), 1);
    // The pointer is looked up among the live blocks, so a second free is caught by its address.
    // The same lookup refuses the address of a local variable below.
    EXPECT_UT_EXIT(utFree(p, "dd\\twice", 5), "utFree: Bad memory pointer in dd\\twice, line 5");
    int local = 0;
    EXPECT_UT_EXIT(utRealloc(&local, 2, 4, "dd\\never", 6),
                   "utRealloc: Bad memory pointer in dd\\never, line 6");
}

TEST(Memory, FailedResizeKeepsTheOldBlockTracked)
{
    uint8_t *p = (uint8_t *)utMalloc(8, UT_HERE);
    p[0] = 42;
    uint32_t total = utMemTotal();
    // The extra guard element would make the count wrap to 0 in 32 bits. The resize must fail and
    // leave the old block, its total and its content alone, so the caller still has to free it.
    EXPECT_EQ(utRealloc(p, 0xFFFFFFFFu, 2, UT_HERE), nullptr);
    EXPECT_EQ(utMemTotal(), total);
    EXPECT_EQ(p[0], 42);
    EXPECT_EQ(utFree(p, UT_HERE), 1);
}

/*
** With moving reallocation every resize gives a new block holding the old
** contents; the old pointer is no longer tracked, the totals and the guard
** follow the new block, and a failed resize still keeps the old one.
*/
TEST(Memory, MovingReallocationTracksTheNewBlockOnly)
{
    // The setting is global, so its old value is kept and put back at the end.
    bool was = utMovingRealloc();
    utSetMovingRealloc(true);
    uint8_t *p = (uint8_t *)utMalloc(100, UT_HERE);
    memset(p, 0x55, 100);
    // The total is taken without this block's 100 + 1 bytes, so each resize can be checked as the
    // rest plus its own size. The block count includes it and must not change.
    uint32_t total = utMemTotal() - 101, count = utMemCount();
    struct Case {
        uint32_t count; /* elements of one byte asked for */
        uint32_t kept;  /* bytes of the old contents that must be there */
    } cases[] = {{200, 100}, {10, 10}};
    // The first resize grows the block and copies all 100 bytes. The second shrinks it to 10 and
    // keeps only those, so both directions have to move.
    for (Case c : cases) {
        SCOPED_TRACE(c.count);
        uint8_t *q = (uint8_t *)utRealloc(p, c.count, 1, "dd\\move", 7);
        ASSERT_NE(q, nullptr);
        EXPECT_NE(q, p);
        for (uint32_t i = 0; i < c.kept; i++) ASSERT_EQ(q[i], 0x55) << i;
        EXPECT_EQ(utMemTotal(), total + c.count + 1);
        EXPECT_EQ(utMemCount(), count);
        EXPECT_UT_EXIT(utFree(p, "dd\\old", 9), "utFree: Bad memory pointer in dd\\old, line 9");
        q[c.count] ^= 0x5A; /* the guard sits at the new block's end */
        EXPECT_UT_EXIT(utMemCheck("dd\\check", 8),
                       "utMemCheck: Invoked from dd\\check, line 8: Picket hosed for memory allocated "
                       "in dd\\move, line 7");
        q[c.count] ^= 0x5A;
        p = q;
    }
    EXPECT_EQ(utRealloc(p, 0xFFFFFFFFu, 2, UT_HERE), nullptr);
    // The last successful resize left 10 bytes and the guard, hence 11.
    EXPECT_EQ(utMemTotal(), total + 11);
    EXPECT_EQ(p[0], 0x55);
    EXPECT_EQ(utFree(p, UT_HERE), 1);
    utSetMovingRealloc(was);
}

TEST(Memory, CloseWithNothingHeldNotesThePeak)
{
    void *p = utMalloc(1000, UT_HERE);
    utFree(p, UT_HERE);
    testReleaseDictionaryModules();
    // The peak is read before the close, because the close ends the tracking it comes from.
    uint32_t peak = utMemPeak();
    utClose();
    std::string log = testReadFile("ddapp.log");
    std::string note = "; Status: utMemClose: Max memory used was " + std::to_string(peak) +
                       " bytes\r\n";
    ASSERT_GE(log.size(), note.size());
    // The note must be the last thing in the log, so the comparison is made at its end and earlier
    // content does not matter.
    EXPECT_EQ(log.substr(log.size() - note.size()), note);
}

TEST(Memory, CloseWithABlockHeldNamesItsSite)
{
    testReleaseDictionaryModules();
    void *leak = utMalloc(5, "dd\\leak", 77);
    // The error raised for the held block is caught here and gives false, so the test can go on
    // and look at the message.
    bool ok = UT_PROTECT([] { utClose(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(testLastMessage(), "UT0001: utdStack: Failed to free memory allocated in dd\\leak on line 77");
    /* the tracking is still there: with the block let go it closes */
    EXPECT_EQ(utFree(leak, UT_HERE), 1);
    EXPECT_TRUE(UT_PROTECT([] { utCloseMem(); })) << testLastMessage();
}

TEST(Memory, SiteNamesAreFoundOnlyOnceAnAllocationNamedThem)
{
    /* names that hang on both sides of the tree, and one that shares a prefix */
    const char *named[] = {"m\\middle", "a\\first", "z\\last", "m\\middle2"};
    EXPECT_EQ(utFindSym("m\\middle"), UT_NO_SYM) << "a lookup adds nothing";
    std::vector<void *> blocks;
    // The first name becomes the root, the next two go to either side of it, and the fourth
    // differs from the first only by a longer end.
    for (const char *n : named) blocks.push_back(utMalloc(1, n, 1));
    std::vector<uint32_t> records;
    for (const char *n : named) {
        SCOPED_TRACE(n);
        uint32_t sym = utFindSym(n);
        EXPECT_NE(sym, UT_NO_SYM);
        records.push_back(sym);
    }
    EXPECT_EQ(std::set<uint32_t>(records.begin(), records.end()).size(), records.size()) << "one record a name";
    // The line differs but the file name is the same, and records are kept by name alone.
    blocks.push_back(utMalloc(1, "a\\first", 2));
    EXPECT_EQ(utFindSym("a\\first"), records[1]) << "a second allocation reuses its file's record";
    // The search needs the whole name in the same case: a shorter prefix and a capitalised
    // spelling both find nothing.
    for (const char *missing : {"m\\midd", "b\\between", "", "A\\FIRST"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(utFindSym(missing), UT_NO_SYM);
    }
    for (void *b : blocks) utFree(b, UT_HERE);
}

TEST(Memory, ManyLiveBlocks)
{
    /* the start's heap and block tables, and what earlier tests left */
    uint32_t live = utMemCount();
    std::vector<void *> blocks;
    // The sizes run from 0 to 16 bytes, so blocks that hold only a guard are among them.
    for (int i = 0; i < 3000; i++) blocks.push_back(utMalloc(i % 17, UT_HERE));
    EXPECT_EQ(utMemCount(), live + 3000);
    // Freeing every second block first leaves gaps all through the table, and the remaining blocks
    // must still be found.
    for (size_t i = 0; i < blocks.size(); i += 2) utFree(blocks[i], UT_HERE);
    for (size_t i = 1; i < blocks.size(); i += 2) utFree(blocks[i], UT_HERE);
    EXPECT_EQ(utMemCount(), live);
}

// 255 means no bit. Passed as the previous position it starts the scan at bit 0, so 5 gives 0,
// then 2, then 255. Positions of 15 and above, such as 200, have nothing after them.
TEST(Memory, BitScans)
{
    EXPECT_EQ(utLowestBit(5), 0);
    EXPECT_EQ(utLowestBit(0x8000), 15);
    EXPECT_EQ(utLowestBit(0), 255);
    EXPECT_EQ(utNextBit(5, 255), 0);
    EXPECT_EQ(utNextBit(5, 0), 2);
    EXPECT_EQ(utNextBit(5, 2), 255);
    EXPECT_EQ(utNextBit(0xFFFF, 15), 255);
    EXPECT_EQ(utNextBit(0xFFFF, 200), 255);
}

TEST(BlockHeaps, HeapsOwnTheirBlocks)
{
    uint32_t live = utMemCount();
    uint16_t h1 = utcHeap();
    uint16_t h2 = utcHeap();
    std::vector<uint16_t> blocks;
    for (int i = 0; i < 60; i++) { /* past the first 42 records */
        uint16_t b = utcBlock();
        uint8_t *area = (uint8_t *)utBlockArea(b);
        EXPECT_EQ(area[0], 0);
        EXPECT_EQ(area[UT_BLOCK_SIZE - 1], 0);
        // Odd blocks go to h2 and even ones to h1, 30 each, so each list has to skip the other
        // heap's blocks.
        utAttachHeapBlock(i % 2 ? h2 : h1, b);
        blocks.push_back(b);
    }
    // This holds only if no heap was left over from before the test.
    EXPECT_EQ(utFirstHeap(), h1);
    EXPECT_EQ(utNextHeap(h1), h2);
    EXPECT_EQ(utNextHeap(h2), UT_NONE16);
    EXPECT_EQ(utHeapFirstBlock(h1), blocks[58]); /* attach pushes at the front */
    utDetachHeapBlock(h1, blocks[58]);
    EXPECT_EQ(utBlockHeap(blocks[58]), UT_NONE16);
    EXPECT_EQ(utHeapFirstBlock(h1), blocks[56]);
    // A detached block belongs to no heap, so freeing h1 would not release it and it needs its own
    // call.
    utdBlock(blocks[58]);
    // Freeing a heap also frees the 29 blocks still attached to it. The checks for no first block
    // and an unchanged block count at the end rest on this.
    utdHeap(h1);
    EXPECT_EQ(utFirstHeap(), h2);
    EXPECT_EQ(utcHeap(), h1); /* released records come back first */
    utdHeap(h1);
    utdHeap(h2);
    EXPECT_EQ(utFirstBlock(), UT_NONE16);
    EXPECT_EQ(utMemCount(), live);
}
