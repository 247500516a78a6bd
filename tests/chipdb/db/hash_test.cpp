/*
** hash_test.cpp -- hash tables of the chip database: key building and its
** hash, find / add / delete, growth, release.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbhash.h"
#include "db/dbregister.h"
#include "testsupport.h"

// Tests the hash tables of the chip database on a module opened anew for each test. A key is built
// piece by piece in one global buffer, dbHtblKey, along with its running hash, and adding, finding
// and deleting work on whatever key is current. A test therefore starts a key, appends its parts
// and then calls the table function, and starts over when it wants another key. Some tests also
// walk the bucket array and its chains directly, to check where an entry lies and not just that it
// can be found.
static const char *dictionaryFile = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

class Htbl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once, so the key buffer is not set up; gtest then skips
        // the test body but still runs TearDown.
        ASSERT_TRUE(dbInit(dictionaryFile));
        dbHtblInitKeyBuffer();
    }
    // One test has already released the buffer by the time this runs, so the release must also
    // work when there is nothing left to free.
    void TearDown() override { dbHtblFreeKeyBuffer(); }
};

static std::vector<uint8_t> currentKey(void)
{
    // Returns a copy, so the bytes can still be compared after the next dbHtblStartKey has reused
    // the buffer.
    return std::vector<uint8_t>(dbHtblKey, dbHtblKey + dbHtblKeyLength);
}

static uint32_t buckets(uint32_t htbl)
{
    // The count comes from the bucket array's own record, not from the table's size exponent, so
    // tests can check that the two agree: exponent 8 goes with 256 buckets.
    return dbgArraysEntry_(dbfHtblArray(htbl));
}

static void stringKey(const char *text)
{
    dbHtblStartKey();
    dbHtblAddKeyString(text);
}

TEST_F(Htbl, KeysHashAndCarryTheirBytes)
{
    // The NUL that ends a string belongs to the key, giving four bytes here. With 256 buckets the
    // low eight bits of the hash pick the bucket: 3388902 & 255 is 230.
    stringKey("abc");
    EXPECT_EQ(dbHtblKeyHash, 3388902u);
    EXPECT_EQ(dbHtblKeyHash & 255, 230u);
    EXPECT_EQ(currentKey(), (std::vector<uint8_t>{'a', 'b', 'c', 0}));

    dbHtblStartKey();
    // Adding the letters singly leaves the NUL out, so the hash stops at 102694 until a zero byte
    // is added by hand; after that it equals the string's hash.
    for (char c : std::string("abc")) dbHtblAddKeyChar((uint8_t)c);
    EXPECT_EQ(dbHtblKeyHash, 102694u);
    dbHtblAddKeyChar(0);
    EXPECT_EQ(dbHtblKeyHash, 3388902u);

    /* two strings keep both NULs: not the key of the joined text */
    dbHtblStartKey();
    dbHtblAddKeyString("ab");
    dbHtblAddKeyString("xy");
    // Six bytes (a, b, 0, x, y, 0), against five for "abxy" and its NUL.
    std::vector<uint8_t> twoPieces = currentKey();
    uint32_t twoHash = dbHtblKeyHash;
    stringKey("abxy");
    EXPECT_NE(currentKey(), twoPieces);
    EXPECT_NE(dbHtblKeyHash, twoHash);

    dbHtblStartKey();
    dbHtblAddKeyLong(1);
    // Numbers enter the key low byte first, a long as four bytes and a short as two, so 0x1234
    // becomes 0x34, 0x12.
    dbHtblAddKeyShort(0x1234);
    EXPECT_EQ(currentKey(), (std::vector<uint8_t>{1, 0, 0, 0, 0x34, 0x12}));
}

TEST_F(Htbl, NoCaseKeysLowerOnlyAsciiLetters)
{
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase("Cell");
    std::vector<uint8_t> a = currentKey();
    uint32_t ha = dbHtblKeyHash;
    dbHtblStartKey();
    dbHtblAddKeyStringNoCase("CELL");
    EXPECT_EQ(currentKey(), a);
    EXPECT_EQ(dbHtblKeyHash, ha);
    // A key lowered by the NoCase call equals the plain key of the lower-case text, so both kinds
    // of call can address the same entry.
    stringKey("cell");
    EXPECT_EQ(dbHtblKeyHash, ha);

    /* bytes 128..255 stay as they are and hash as negative values */
    dbHtblStartKey();
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so a letter range one too wide on
    // either side would change them.
    dbHtblAddKeyStringNoCase("\xC9@[");
    EXPECT_EQ(currentKey(), (std::vector<uint8_t>{0xC9, '@', '[', 0}));
    dbHtblStartKey();
    dbHtblAddKeyChar(0xFF);
    EXPECT_EQ(dbHtblKeyHash, 0xFFFFFFFFu); /* 0 ^ (-1 + 0) ^ 0 */
}

TEST_F(Htbl, KeyBufferDoublesAndLongKeysStillMatch)
{
    EXPECT_EQ(dbHtblKeyCapacity, 64);
    std::string text(200, 'q');
    stringKey(text.c_str());
    // 200 letters and the NUL. The capacity doubles from 64 over 128 to 256, the first size that
    // holds 201 bytes.
    EXPECT_EQ(dbHtblKeyLength, 201);
    EXPECT_EQ(dbHtblKeyCapacity, 256);
    uint32_t t = dbHtblCreate();
    dbHtblAddEntry(t, 5);
    // The two keys have equal length and differ just in their last letter, well past the first 64
    // bytes.
    text.back() = 'r';
    stringKey(text.c_str());
    EXPECT_EQ(dbHtblFindEntry(t), db0Entry);
    text.back() = 'q';
    stringKey(text.c_str());
    EXPECT_EQ(dbHtblFindData(t), 5u);

    dbHtblFreeKeyBuffer();
    EXPECT_EQ(dbHtblKeyLength, 0);
    EXPECT_EQ(dbHtblKey, nullptr);
}

TEST_F(Htbl, KeyBeyondTheSixteenBitLengthEndsTheProgram)
{
    dbHtblStartKey();
    // Single bytes reach the limit exactly: 32768 of them are accepted and the next one ends the
    // program.
    for (uint32_t i = 0; i < 32768; i++) dbHtblAddKeyChar('k');
    EXPECT_EQ(dbHtblKeyLength, 32768);
    EXPECT_UT_EXIT(dbHtblAddKeyChar('k'), "dbHtblAddKeyChar: Key longer than 32768 bytes");
}

TEST_F(Htbl, FindAddAndDelete)
{
    uint32_t t = dbHtblCreate();
    EXPECT_EQ(dbgHtblSizeExp(t), 8);
    EXPECT_EQ(buckets(t), 256u);
    stringKey("abc");
    EXPECT_EQ(dbHtblFindEntry(t), db0Entry);
    // FindData reports a missing key as 4294967295, so a caller cannot tell that result from an
    // entry that stores this value.
    EXPECT_EQ(dbHtblFindData(t), 4294967295u);

    uint32_t older = dbHtblAddEntry(t, 10);
    // The entry keeps the full hash, not just the bucket number 230 derived from it.
    EXPECT_EQ(dbgEntryHashValue(older), 3388902u);
    EXPECT_EQ(dbxArrayEntry(dbfHtblArray(t), 230), older);
    /* an equal key is added again: the newer entry is found first */
    uint32_t newer = dbHtblAddEntry(t, 11);
    EXPECT_EQ(dbgHtblNumEntries(t), 2u);
    EXPECT_EQ(dbHtblFindEntry(t), newer);
    /* a different key in another table is independent */
    dbHtblStartKey();
    dbHtblAddKeyLong(3);
    dbHtblAddKeyStringNoCase("NetA");
    // This entry goes into t as well: the count is three here and one once both "abc" entries are
    // gone.
    uint32_t other = dbHtblAddEntry(t, 12);

    // Deletion searches the chain of the current key, so the key has to be "abc" again before
    // either of its entries can be removed.
    stringKey("abc");
    dbHtblDeleteEntry(t, newer);
    EXPECT_EQ(dbHtblFindEntry(t), older);
    EXPECT_EQ(dbHtblFindData(t), 10u);
    dbHtblDeleteEntry(t, older);
    EXPECT_EQ(dbHtblFindData(t), 4294967295u);
    EXPECT_EQ(dbgHtblNumEntries(t), 1u);

    dbHtblStartKey();
    dbHtblAddKeyLong(3);
    dbHtblAddKeyStringNoCase("neta");
    EXPECT_EQ(dbHtblFindEntry(t), other);
    dbHtblStartKey();
    dbHtblAddKeyLong(4);
    dbHtblAddKeyStringNoCase("neta");
    EXPECT_EQ(dbHtblFindEntry(t), db0Entry);

    /* a released entry id is taken again by the next addition */
    stringKey("again");
    // older was released after newer, so the id released last is the first one taken again.
    EXPECT_EQ(dbHtblAddEntry(t, 13), older);
    EXPECT_EQ(dbHtblFindData(t), 13u);
}

TEST_F(Htbl, DeleteInsideAChainRelinksThePredecessor)
{
    uint32_t t = dbHtblCreate();
    /* keys of one bucket: a zero hash never changes for a key of NULs */
    std::vector<uint32_t> e;
    // Keys of one, two and three NULs share hash 0 and differ in length alone, so finding the
    // right one depends on comparing the length.
    for (uint32_t n = 1; n <= 3; n++) {
        dbHtblStartKey();
        for (uint32_t i = 0; i < n; i++) dbHtblAddKeyChar(0);
        e.push_back(dbHtblAddEntry(t, n));
    }
    // New entries go to the head of the chain, which now reads e[2], e[1], e[0].
    ASSERT_EQ(dbxArrayEntry(dbfHtblArray(t), 0), e[2]);
    dbHtblStartKey();
    dbHtblAddKeyChar(0);
    dbHtblAddKeyChar(0);
    dbHtblDeleteEntry(t, e[1]);
    EXPECT_EQ(dbfEntryEntry(e[2]), e[0]);
    EXPECT_EQ(dbHtblFindEntry(t), db0Entry);
    for (uint32_t n : {1u, 3u}) {
        dbHtblStartKey();
        for (uint32_t i = 0; i < n; i++) dbHtblAddKeyChar(0);
        EXPECT_EQ(dbHtblFindData(t), n);
    }
    /* an entry outside the current key's chain is refused */
    stringKey("abc");
    // Stays in place if no exit is raised, so both searches below fail and print it. The message
    // is checked in two pieces because the text between them is not fixed here.
    std::string text = "<no exit>";
    try {
        dbHtblDeleteEntry(t, e[0]);
    } catch (const TestExit &x) {
        text = x.text;
    }
    EXPECT_NE(text.find("Assertion failed in file db\\dbhash"), std::string::npos) << text;
    EXPECT_NE(text.find(": prev != db0Entry"), std::string::npos) << text;
}

TEST_F(Htbl, The130thAdditionDoublesTheBucketsAndKeepsEveryKey)
{
    uint32_t t = dbHtblCreate();
    // The 129th addition starts with 128 entries, half the bucket count, and does not grow the
    // table; the next one starts with 129 and does.
    for (uint32_t i = 0; i < 129; i++) {
        stringKey(("net" + std::to_string(i)).c_str());
        dbHtblAddEntry(t, i);
    }
    EXPECT_EQ(buckets(t), 256u);
    EXPECT_EQ(dbgHtblSizeExp(t), 8);
    uint32_t oldArray = dbfHtblArray(t);
    // Growth happens during this addition, so the new entry must still end up ahead of the older
    // "net0" with data 0.
    stringKey("net0"); /* a duplicate of an early key */
    uint32_t dup = dbHtblAddEntry(t, 999);
    EXPECT_EQ(dbgHtblSizeExp(t), 9);
    EXPECT_EQ(buckets(t), 512u);
    EXPECT_EQ(dbgHtblNumEntries(t), 130u);
    EXPECT_NE(dbfHtblArray(t), oldArray);
    EXPECT_EQ(dbHtblFindEntry(t), dup);
    // Starts at 1 because "net0" now finds the duplicate with data 999.
    for (uint32_t i = 1; i < 129; i++) {
        stringKey(("net" + std::to_string(i)).c_str());
        EXPECT_EQ(dbHtblFindData(t), i) << i;
    }
    /* every entry lies in the bucket of its hash under the new mask */
    for (uint32_t b = 0; b < 512; b++)
        for (uint32_t e = dbxArrayEntry(dbfHtblArray(t), b); e != db0Entry; e = dbfEntryEntry(e))
            EXPECT_EQ(dbgEntryHashValue(e) & 511, b);
}

TEST_F(Htbl, GrowKeepsTheNewestOfEqualKeysFirst)
{
    uint32_t t = dbHtblCreate();
    for (uint32_t d = 1; d <= 3; d++) {
        stringKey("same");
        dbHtblAddEntry(t, d);
    }
    // Two doublings, 256 to 512 to 1024, move the equal keys twice; the loop below then takes them
    // off as 3, 2, 1.
    dbHtblGrow(t);
    dbHtblGrow(t);
    EXPECT_EQ(buckets(t), 1024u);
    stringKey("same");
    for (uint32_t d = 3; d >= 1; d--) {
        uint32_t e = dbHtblFindEntry(t);
        ASSERT_EQ(dbgEntryData(e), d);
        dbHtblDeleteEntry(t, e);
    }
    EXPECT_EQ(dbHtblFindEntry(t), db0Entry);
}

TEST_F(Htbl, FreeReleasesTheTableItsBucketsAndEveryEntry)
{
    uint32_t t = dbHtblCreate();
    uint32_t arraysBefore = 0;
    // Counted after the table is created, so its bucket array is included and exactly one array
    // must be gone after the release. Five entries are too few to make the table grow and replace
    // that array.
    for (uint32_t a = dbMainBlock.ArrayFirst; a != db0Array; a = dbnArray_(a)) arraysBefore++;
    for (uint32_t n = 1; n <= 4; n++) { /* one chain of four */
        dbHtblStartKey();
        for (uint32_t i = 0; i < n; i++) dbHtblAddKeyChar(0);
        dbHtblAddEntry(t, n);
    }
    stringKey("abc");
    dbHtblAddEntry(t, 5);
    dbHtblFree(t);
    // The module held no other table or entry, so both lists must be empty, including the entries
    // deeper in the chain of four.
    EXPECT_EQ(dbMainBlock.EntryFirst, db0Entry);
    EXPECT_EQ(dbMainBlock.HtblFirst, db0Htbl);
    uint32_t arraysAfter = 0;
    for (uint32_t a = dbMainBlock.ArrayFirst; a != db0Array; a = dbnArray_(a)) arraysAfter++;
    EXPECT_EQ(arraysAfter, arraysBefore - 1);
}
