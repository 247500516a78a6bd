/*
** store_test.cpp -- the record class storage over an unregistered store
** and over a registered module.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbmfixture.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "testsupport.h"

/*
** An unregistered store "ts": Note (32-bit ids, list) with a U16 Val of
** default 7, a character pool Text, and an owner list of Items appended
** at the tail; Item (32-bit, list) with oNote/nNoteItem; Tiny (8-bit ids,
** list); Log (32-bit, no list) with a pool of member ids of Item.
*/
struct TsRoot {
    // Free, First and Last hold ids, with the all-ones value meaning none. Used counts the ids
    // handed out so far and does not fall when a record is released. Allocated is the capacity of
    // the field arrays. The class and pool tables below point at these counters, so the store
    // updates them in place.
    uint32_t noteFree, noteFirst, noteLast, noteUsed, noteAllocated, textUsed, textAllocated;
    uint32_t itemFree, itemFirst, itemLast, itemUsed, itemAllocated;
    // One byte each, to match the class's idSize of 1. The pad byte rounds them up to four, which
    // leaves no hidden padding in the struct, so a whole-struct memcmp compares nothing but real
    // members.
    uint8_t tinyFree, tinyFirst, tinyLast, pad;
    uint32_t tinyUsed, tinyAllocated;
    uint32_t logUsed, logAllocated, refUsed, refAllocated;
};
static TsRoot ts;

// The store sets these pointers through their addresses in the field tables. Growth can move an
// array, so index through the pointer again after a create instead of keeping an element's
// address.
static uint32_t *noteN, *noteP, *noteFx, *noteS, *noteFItem, *noteLItem;
static uint16_t *noteVal;
static char *noteTexts;
static uint32_t *itemN, *itemP, *itemONote, *itemNNoteItem;
static uint8_t *tinyN, *tinyP;
static uint32_t *logFx, *logS, *logRefs;

// Positions in noteFields, in the same order. The class, its pool and the relations name fields by
// index, so a field added or moved in the table has to be moved here too.
enum { N_N, N_P, N_VAL, N_FX, N_S, N_FITEM, N_LITEM };
static ddStoreField noteFields[] = {
    {"nNote_", 4, 0, (void **)&noteN, DD_STORE_NONE_DEFAULT},
    {"pNote_", 4, 0, (void **)&noteP, DD_STORE_NONE_DEFAULT},
    {"Val", 2, 0, (void **)&noteVal, 7},
    {"fxText_", 4, 0, (void **)&noteFx, 0},
    {"sText_", 4, 0, (void **)&noteS, 0},
    {"fItem", 4, 0, (void **)&noteFItem, DD_STORE_NONE_DEFAULT},
    {"lItem", 4, 0, (void **)&noteLItem, DD_STORE_NONE_DEFAULT},
};
// Elements are one byte wide. N_FX and N_S name the record fields that hold a segment's start and
// its length, so record r owns noteTexts[noteFx[r]] up to noteTexts[noteFx[r] + noteS[r] - 1].
static ddStorePool notePools[] = {
    {"Text", 1, 0, N_FX, N_S, (void **)&noteTexts, &ts.textUsed, &ts.textAllocated}};
static ddStoreClass note = {.store = "ts", .storeName = "tsPT_", .name = "Note", .idSize = 4,
                            .hasList = 1, .registered = 0, .extension = 0,
                            .freeHead = &ts.noteFree, .first = &ts.noteFirst, .last = &ts.noteLast,
                            .used = &ts.noteUsed, .allocated = &ts.noteAllocated, .next = N_N,
                            .prev = N_P, .fields = noteFields, .fieldCount = 7, .pools = notePools,
                            .poolCount = 1, .dbmObj = DBM_NONE16};

static ddStoreField itemFields[] = {
    {"nItem_", 4, 0, (void **)&itemN, DD_STORE_NONE_DEFAULT},
    {"pItem_", 4, 0, (void **)&itemP, DD_STORE_NONE_DEFAULT},
    {"oNote", 4, 0, (void **)&itemONote, DD_STORE_NONE_DEFAULT},
    {"nNoteItem", 4, 0, (void **)&itemNNoteItem, DD_STORE_NONE_DEFAULT},
};
static ddStoreClass item = {.store = "ts", .storeName = "tsPT_", .name = "Item", .idSize = 4,
                            .hasList = 1, .registered = 0, .extension = 0,
                            .freeHead = &ts.itemFree, .first = &ts.itemFirst, .last = &ts.itemLast,
                            .used = &ts.itemUsed, .allocated = &ts.itemAllocated, .next = 0,
                            .prev = 1, .fields = itemFields, .fieldCount = 4, .pools = nullptr,
                            .poolCount = 0, .dbmObj = DBM_NONE16};
// The indexes after the two classes are the owner's first and last fields, then the member's next
// (3, nNoteItem) and owner (2, oNote). The closing DD_STORE_NO_FIELD takes the place of a pool
// index, because the members are chained through their own fields.
static ddStoreRel noteItem = {&note, &item, N_FITEM, N_LITEM, 3, 2, DD_STORE_NO_FIELD};

static ddStoreField tinyFields[] = {
    {"nTiny_", 1, 0, (void **)&tinyN, DD_STORE_NONE_DEFAULT},
    {"pTiny_", 1, 0, (void **)&tinyP, DD_STORE_NONE_DEFAULT},
};
// With one-byte ids none is 0xFF, so this class reaches its capacity limit after a few growth
// steps.
static ddStoreClass tiny = {.store = "ts", .storeName = "tsPT_", .name = "Tiny", .idSize = 1,
                            .hasList = 1, .registered = 0, .extension = 0,
                            .freeHead = &ts.tinyFree, .first = &ts.tinyFirst, .last = &ts.tinyLast,
                            .used = &ts.tinyUsed, .allocated = &ts.tinyAllocated, .next = 0,
                            .prev = 1, .fields = tinyFields, .fieldCount = 2, .pools = nullptr,
                            .poolCount = 0, .dbmObj = DBM_NONE16};

static ddStoreField logFields[] = {
    {"fxRefItem_", 4, 0, (void **)&logFx, 0},
    {"sRefItem_", 4, 0, (void **)&logS, 0},
};
// Four-byte elements holding Item ids; fields 0 and 1 of logFields give start and length. Unlike
// in Text, the value after the width is 1, and the slots of this pool start out as none instead of
// undefined.
static ddStorePool logPools[] = {
    {"RefItem", 4, 1, 0, 1, (void **)&logRefs, &ts.refUsed, &ts.refAllocated}};
static ddStoreClass logc = {.store = "ts", .storeName = "tsPT_", .name = "Log", .idSize = 4,
                            .hasList = 0, .registered = 0, .extension = 0, .freeHead = nullptr,
                            .first = nullptr, .last = nullptr, .used = &ts.logUsed,
                            .allocated = &ts.logAllocated, .next = DD_STORE_NO_FIELD,
                            .prev = DD_STORE_NO_FIELD, .fields = logFields, .fieldCount = 2,
                            .pools = logPools, .poolCount = 1, .dbmObj = DBM_NONE16};
// The members sit in pool 0 of the Log record, so there are no first, last or next fields. Field 2
// of Item is oNote, the same owner field that noteItem writes, so an Item's owner may be a Log id
// here.
static ddStoreRel logRef = {&logc, &item, DD_STORE_NO_FIELD, DD_STORE_NO_FIELD,
                            DD_STORE_NO_FIELD, 2, 0};

// Runs each test on the static tables above, which all tests share. SetUp resets the counters but
// not the array pointers, so the arrays must already have been released, by TearDown or by the
// test itself, before SetUp runs again.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(&ts, 0, sizeof ts);
        // Zero is a valid id, so after the memset the list heads still have to be set to none.
        // Otherwise an empty class would seem to have record 0 in both its free list and its
        // record list.
        ts.noteFree = ts.noteFirst = ts.noteLast = 0xFFFFFFFFu;
        ts.itemFree = ts.itemFirst = ts.itemLast = 0xFFFFFFFFu;
        ts.tinyFree = ts.tinyFirst = ts.tinyLast = 0xFF;
    }
    void TearDown() override
    {
        ddStoreFreeAll(&note, UT_HERE);
        ddStoreFreeAll(&item, UT_HERE);
        ddStoreFreeAll(&tiny, UT_HERE);
        ddStoreFreeAll(&logc, UT_HERE);
    }
    // The counts argument is an array with one entry per pool. Note has a single pool, so the
    // address of one number is enough; Item has no pool and passes null.
    uint32_t newNote(uint32_t chars = 0) { return ddStoreCreate(&note, &chars, UT_HERE); }
    uint32_t newItem() { return ddStoreCreate(&item, nullptr, UT_HERE); }
    std::vector<uint32_t> items(uint32_t owner)
    {
        std::vector<uint32_t> v;
        // The size bound ends the walk if a faulty link makes a loop, so the test fails on the
        // comparison instead of hanging.
        for (uint32_t i = noteFItem[owner]; i != 0xFFFFFFFFu && v.size() < 100; i = itemNNoteItem[i])
            v.push_back(i);
        return v;
    }
    std::vector<uint32_t> allNotes()
    {
        std::vector<uint32_t> v;
        for (uint32_t i = ts.noteFirst; i != 0xFFFFFFFFu && v.size() < 1000; i = noteN[i]) v.push_back(i);
        return v;
    }
};

TEST_F(Store, FreshClassHandsOutDenseIdsAndReusesReleasedOnesOnlyWhenFull)
{
    // 42 is the first capacity of an unregistered class, so these creates fill it exactly without
    // a growth.
    for (uint32_t i = 0; i < 42; i++) EXPECT_EQ(newNote(), i);
    EXPECT_EQ(ts.noteAllocated, 42u);
    // Used stays at 42 after the release. Because Used equals Allocated, the next create takes id
    // 5 from the free list and no growth is needed.
    ddStoreFree(&note, 5);
    EXPECT_EQ(newNote(), 5u);
    EXPECT_EQ(ts.noteAllocated, 42u);
    // The free list is empty again and the arrays are full, so this create grows them: 42 + 21 + 1
    // = 64.
    EXPECT_EQ(newNote(), 42u);
    EXPECT_EQ(ts.noteAllocated, 64u);
    EXPECT_EQ(ts.noteUsed, 43u);
    /* the list of all records keeps creation order, the reused id at the end */
    std::vector<uint32_t> order = allNotes();
    ASSERT_EQ(order.size(), 43u);
    // Releasing 5 unlinked it, so 6 moved up to position 5 and 41 to position 40. The reused 5 was
    // then linked at the tail, followed by 42.
    EXPECT_EQ(order[5], 6u);
    EXPECT_EQ(order[41], 5u);
    EXPECT_EQ(order[42], 42u);
    EXPECT_EQ(noteP[42], 5u);
}

TEST_F(Store, UsedBelowAllocatedWinsOverTheFreeList)
{
    // Four records leave Used at 4 of 42, so there is room for fresh ids while released ones are
    // waiting.
    for (int i = 0; i < 4; i++) newNote();
    ddStoreFree(&note, 1);
    ddStoreFree(&note, 2);
    // The free list is last in, first out and is chained through the same next field as the record
    // list: 2 is the head and leads to 1.
    EXPECT_EQ(ts.noteFree, 2u);
    EXPECT_EQ(noteN[2], 1u);
    // The fresh id Used is taken first, which leaves the free list as it was.
    EXPECT_EQ(newNote(), 4u);
    EXPECT_EQ(ts.noteFree, 2u);
}

TEST_F(Store, UnregisteredGrowthRunsByHalfPlusOneUpToTheLimit)
{
    std::vector<uint32_t> seen;
    for (int i = 0; i < 220; i++) {
        ddStoreCreate(&tiny, nullptr, UT_HERE);
        // Notes each new capacity once, the first time it shows up after a create.
        if (seen.empty() || seen.back() != ts.tinyAllocated) seen.push_back(ts.tinyAllocated);
    }
    // Each step adds half the capacity, rounded down, plus one: 42+21+1=64, 64+32+1=97,
    // 97+48+1=146, 146+73+1=220.
    EXPECT_EQ(seen, (std::vector<uint32_t>{42, 64, 97, 146, 220}));
    /* the next growth would reach 331, not below the 8-bit none */
    EXPECT_UT_ERROR(ddStoreCreate(&tiny, nullptr, UT_HERE), "Exceeded maximum size of tsTinys");
    EXPECT_EQ(ts.tinyAllocated, 220u);
    EXPECT_EQ(ts.tinyUsed, 220u);
    // At the limit the class can still reuse a released id, since that needs no growth.
    ddStoreFree(&tiny, 7);
    EXPECT_EQ(ddStoreCreate(&tiny, nullptr, UT_HERE), 7u);
}

TEST_F(Store, ReusedIdGetsDefaultsReleasedOneKeepsItsValues)
{
    // Fills the class, so that the create below has to reuse id 3 rather than take a fresh one.
    for (int i = 0; i < 42; i++) newNote();
    noteVal[3] = 99;
    ddStoreFree(&note, 3);
    // Release leaves the field values in place. The defaults are written when the id is handed out
    // again, so code that reads a released record sees its old data.
    EXPECT_EQ(noteVal[3], 99);
    EXPECT_EQ(newNote(), 3u);
    EXPECT_EQ(noteVal[3], 7);
    EXPECT_EQ(noteFItem[3], 0xFFFFFFFFu);
}

/* A range given its defaults at once ends as each record given its own:
   the all-ones and zero fields and the one with another pattern (Val 7);
   records outside the range keep their values, and with zeroed the
   zero-default fields are passed over. */
TEST_F(Store, DefaultsOfARangeAreEachRecordsOwnAndStayInTheRange)
{
    for (int i = 0; i < 10; i++) newNote();
    // Gives each record its own values, none of them a default, so that a write outside the range
    // or a skipped field shows up: record 6 must still hold 46, 56 and 66.
    auto scribble = [&] {
        for (uint32_t id = 0; id < 10; id++) {
            noteN[id] = noteP[id] = noteFItem[id] = noteLItem[id] = 40 + id;
            noteVal[id] = (uint16_t)(50 + id);
            noteFx[id] = noteS[id] = 60 + id;
        }
    };
    // With zeroed the caller vouches that the memory is already zero. It is not zero here, so the
    // fields with a zero default keep 60 + id, which proves that they were skipped.
    for (bool zeroed : {false, true}) {
        SCOPED_TRACE(zeroed ? "zeroed" : "not zeroed");
        scribble();
        // The range is half open: records 2 to 5 change, 6 does not.
        ddStoreDefaultsRange(&note, 2, 6, zeroed);
        for (uint32_t id = 0; id < 10; id++) {
            bool in = id >= 2 && id < 6;
            EXPECT_EQ(noteN[id], in ? 0xFFFFFFFFu : 40 + id) << id;
            EXPECT_EQ(noteLItem[id], in ? 0xFFFFFFFFu : 40 + id) << id;
            EXPECT_EQ(noteVal[id], in ? 7u : 50 + id) << id;
            EXPECT_EQ(noteFx[id], in && !zeroed ? 0u : 60 + id) << id;
        }
    }
    scribble();
    ddStoreDefaultsRange(&note, 5, 5);
    EXPECT_EQ(noteVal[5], 55u) << "an empty range changes nothing";
}

TEST_F(Store, ReleaseAllStartsAgainAtZero)
{
    for (int i = 0; i < 50; i++) newNote(3);
    // Counted after the creates, because growth has replaced arrays by then; the difference
    // measures the release alone.
    uint32_t blocks = utMemCount();
    ddStoreFreeAll(&note, UT_HERE);
    EXPECT_EQ(utMemCount(), blocks - 8);   /* seven field arrays and the pool */
    EXPECT_EQ(ts.noteUsed, 0u);
    EXPECT_EQ(ts.noteAllocated, 0u);
    EXPECT_EQ(ts.textUsed, 0u);
    EXPECT_EQ(ts.noteFirst, 0xFFFFFFFFu);
    EXPECT_EQ(noteN, nullptr);
    EXPECT_EQ(newNote(), 0u);
    // The capacity starts over at 42 and does not resume from the 64 that the 50 notes had
    // reached.
    EXPECT_EQ(ts.noteAllocated, 42u);
}

TEST_F(Store, TailRelationInsertAppendRemove)
{
    uint32_t n = newNote();
    uint32_t a = newItem(), b = newItem(), c = newItem(), d = newItem();
    ddStoreInsert(&noteItem, n, a);
    EXPECT_EQ(noteLItem[n], 0xFFFFFFFFu);          /* insert leaves last alone */
    ddStoreInsert(&noteItem, n, b);
    ddStoreAppend(&noteItem, n, c);                /* walks to the real tail */
    EXPECT_EQ(items(n), (std::vector<uint32_t>{b, a, c}));
    EXPECT_EQ(noteLItem[n], c);
    EXPECT_EQ(itemONote[c], n);
    // Last is now correct (c), so d is linked directly behind it.
    ddStoreAppend(&noteItem, n, d);
    EXPECT_EQ(items(n), (std::vector<uint32_t>{b, a, c, d}));

    ddStoreRemove(&noteItem, n, d);                /* the last: last moves back */
    EXPECT_EQ(noteLItem[n], c);
    EXPECT_EQ(itemONote[d], 0xFFFFFFFFu);
    EXPECT_EQ(itemNNoteItem[d], 0xFFFFFFFFu);
    ddStoreRemove(&noteItem, n, d);                /* absent: nothing changes */
    EXPECT_EQ(items(n), (std::vector<uint32_t>{b, a, c}));
    // Takes out the middle member, so b has to be linked on to c and last must stay at c.
    ddStoreRemove(&noteItem, n, a);
    EXPECT_EQ(items(n), (std::vector<uint32_t>{b, c}));
    ddStoreRemove(&noteItem, n, b);
    ddStoreRemove(&noteItem, n, c);
    EXPECT_EQ(noteFItem[n], 0xFFFFFFFFu);
    EXPECT_EQ(noteLItem[n], 0xFFFFFFFFu);
    ddStoreAppend(&noteItem, n, a);                /* empty list: first and last */
    EXPECT_EQ(noteFItem[n], a);
    EXPECT_EQ(noteLItem[n], a);
}

TEST_F(Store, OrphaningMembersKeepsTheirNextLinks)
{
    uint32_t n = newNote();
    uint32_t a = newItem(), b = newItem();
    ddStoreAppend(&noteItem, n, a);
    ddStoreAppend(&noteItem, n, b);
    ddStoreOrphanMembers(&noteItem, n);
    EXPECT_EQ(itemONote[a], 0xFFFFFFFFu);
    EXPECT_EQ(itemONote[b], 0xFFFFFFFFu);
    // Only the owner fields are cleared. The chain from a to b survives, so these links must not
    // be read as proof that the items still belong to a list.
    EXPECT_EQ(itemNNoteItem[a], b);
}

TEST_F(Store, PoolReservationOfZeroChangesNothing)
{
    newNote(10);
    uint32_t used = ts.textUsed, alloc = ts.textAllocated;
    // A request for nothing returns the current end of the pool as its start, without reserving or
    // growing.
    EXPECT_EQ(ddStoreAllocPool(&note, 0, 0, UT_HERE), used);
    EXPECT_EQ(ts.textUsed, used);
    EXPECT_EQ(ts.textAllocated, alloc);
}

TEST_F(Store, CompactionDropsReleasedSegmentsAndKeepsLiveValuesInListOrder)
{
    /* first arrays bring 42 characters; 4 notes of 10 take 40 */
    uint32_t id[4];
    for (int i = 0; i < 4; i++) {
        id[i] = newNote(10);
        // Fills each segment with its own letter, so that the bytes found after a move tell which
        // note they came from.
        memset(noteTexts + noteFx[id[i]], 'a' + i, 10);
    }
    EXPECT_EQ(ts.textAllocated, 42u);
    // Leaves a gap at 10..19. The pool's Used remains 40, because a release by itself moves no
    // text.
    ddStoreFree(&note, id[1]);
    /* 40 + 5 does not fit: compaction leaves 30 of 42; 35 is over three
       quarters, so the pool grows by 42/4 + 5 */
    uint32_t e = newNote(5);
    EXPECT_EQ(ts.textAllocated, 42u + 10 + 5);
    // The live notes are packed in list order 0, 2, 3, and their start fields are rewritten along
    // with the bytes. The new note follows at 30.
    EXPECT_EQ(noteFx[id[0]], 0u);
    EXPECT_EQ(noteFx[id[2]], 10u);
    EXPECT_EQ(noteFx[id[3]], 20u);
    EXPECT_EQ(noteFx[e], 30u);
    EXPECT_EQ(ts.textUsed, 35u);
    EXPECT_EQ(std::string(noteTexts + 10, 10), std::string(10, 'c'));
    EXPECT_EQ(std::string(noteTexts + 20, 10), std::string(10, 'd'));
}

TEST_F(Store, CompactionOfOverlappingSegmentsStaysInsideThePool)
{
    /* segments a damaged file can bring: three notes claiming 0..29 of a
       pool that used 30 as one, then two more over the same bytes */
    uint32_t id[3];
    for (int i = 0; i < 3; i++) id[i] = newNote(10);
    memset(noteTexts, 'x', 30);
    noteFx[id[0]] = 0;
    noteFx[id[1]] = 0;
    noteFx[id[2]] = 5;
    noteS[id[0]] = noteS[id[1]] = noteS[id[2]] = 25;
    // The three claims add up to 75 bytes, more than the 42 allocated. Compaction must therefore
    // bound what it writes by the old Used of 30 and not trust the lengths.
    ddStoreCompactPool(&note, 0);
    EXPECT_LE(ts.textUsed, 30u);
    // The first 25 bytes fit below 30 and are kept. Another 25 would end at 50, so the later
    // claims get length 0.
    EXPECT_EQ(noteS[id[0]], 25u);
    EXPECT_EQ(noteS[id[1]], 0u);   /* would end past the old 30: dropped */
    EXPECT_EQ(noteS[id[2]], 0u);
}

TEST_F(Store, PoolGrowsOnlyWhenStillOverThreeQuartersFull)
{
    struct Case {
        uint32_t freed;      /* notes of 10 released before the request */
        uint32_t request;
        uint32_t allocated;  /* the pool afterwards */
    } cases[] = {
        {2, 10, 42},           /* 20 left + 10 = 30 of 42: only compacts */
        {1, 10, 42 + 10 + 10}, /* 30 + 10 = 40 of 42: grows */
        {0, 3, 42 + 10 + 3},   /* 40 + 3 does not fit: grows */
    };
    for (const Case &c : cases) {
        // A fresh start for each case. The arrays are gone by now: on the first pass none exist
        // yet, and later ones follow the ddStoreFreeAll at the end of the loop.
        SetUp();
        for (int i = 0; i < 4; i++) newNote(10);
        for (uint32_t i = 0; i < c.freed; i++) ddStoreFree(&note, i);
        ddStoreAllocPool(&note, 0, c.request, UT_HERE);
        // Three quarters of 42 is 31.5. The first case needs 30 after compaction and stays at 42;
        // the second needs 40 and goes to 42 + 42/4 + 10 = 62; the third needs 43 and goes to 55.
        EXPECT_EQ(ts.textAllocated, c.allocated) << "freed " << c.freed << " request " << c.request;
        ddStoreFreeAll(&note, UT_HERE);
    }
}

/* A reservation that needs room compacts after anything that may have left
   a gap (a release, a segment reserved again, a module-file load) and
   moves nothing when the pool is packed already. */
TEST_F(Store, ReservationCompactsAfterEveryGapAndOnlyThen)
{
    struct Case {
        const char *what;
        // Picks how the gap arises. In the loaded case note 1 keeps a start but has length 0, so
        // notes 1 and 2 both end up at 10.
        int gap;                     /* 0 none, 1 release, 2 re-reservation, 3 load */
        std::vector<uint32_t> starts;   /* notes 0..3 (a released one left out: ~0u), then the new one */
    } cases[] = {
        {"packed pool", 0, {0, 10, 20, 30, 40}},
        {"note 1 released", 1, {0, ~0u, 10, 20, 30}},
        {"note 3 moved to a new segment of 2", 2, {0, 10, 20, 30, 32}},
        {"loaded block where note 1 holds no text", 3, {0, 10, 10, 20, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        uint32_t id[4];
        for (int i = 0; i < 4; i++) id[i] = newNote(10);
        ASSERT_EQ(ts.textUsed, 40u);
        ddStoreCompactPool(&note, 0);   /* nothing counted from here on */
        if (c.gap == 1) ddStoreFree(&note, id[1]);
        if (c.gap == 2) {
            // Two more characters just fit (40 + 2 = 42), so this reservation does not compact by
            // itself. It returns the start only; the caller stores start and length, and the old
            // segment at 30..39 becomes the gap.
            noteFx[id[3]] = ddStoreAllocPool(&note, 0, 2, UT_HERE);
            noteS[id[3]] = 2;
        }
        if (c.gap == 3) {
            noteS[id[1]] = 0;
            // The length was changed directly in the array, which the store cannot notice. This
            // call tells it that the contents came from elsewhere and may have gaps.
            ddStoreLoaded(&note, UT_HERE);
        }
        /* 10 more do not fit in the 42 of the pool */
        uint32_t added = newNote(10);
        for (int i = 0; i < 4; i++) {
            if (c.starts[i] == ~0u) continue;
            EXPECT_EQ(noteFx[id[i]], c.starts[i]) << "note " << i;
        }
        // For the re-reserved case: note 3 moves from 40 to 30 with its 2 characters, so the new
        // segment starts at 32.
        EXPECT_EQ(noteFx[added], c.starts[4]);
        ddStoreFreeAll(&note, UT_HERE);
    }
}

TEST_F(Store, MemberIdPoolSlotsAreFreshlyNoneAndSlotsSetOwners)
{
    uint32_t it = newItem();
    uint32_t counts[] = {3};
    uint32_t l0 = ddStoreCreate(&logc, counts, UT_HERE);
    EXPECT_EQ(ts.refAllocated, 42u);
    // The spare slots are none as well, not just the three reserved ones.
    for (uint32_t i = 0; i < 42; i++) EXPECT_EQ(logRefs[i], 0xFFFFFFFFu) << i;
    // Writes both sides: the slot in the pool and the owner field of the item.
    ddStoreSetSlot(&logRef, l0, 1, it);
    EXPECT_EQ(ddStoreGetSlot(&logRef, l0, 1), it);
    EXPECT_EQ(itemONote[it], l0);
    // The bound is the record's own length of 3, so slots 0 to 2 are valid even though the pool
    // has 42.
    EXPECT_UT_ERROR(ddStoreSetSlot(&logRef, l0, 3, it), "DBM0261: Slot 3 out of range for LogRefItem");
    /* a growth: every slot from Used on is none */
    counts[0] = 60;
    uint32_t l1 = ddStoreCreate(&logc, counts, UT_HERE);
    EXPECT_EQ(logFx[l1], 3u);
    for (uint32_t i = 3; i < ts.refAllocated; i++) ASSERT_EQ(logRefs[i], 0xFFFFFFFFu) << i;
    /* a class without a list: ids in order, compaction over ids 0..Used-1 */
    EXPECT_EQ(l1, 1u);
    // For a relation kept in a pool, the members are found through the record's slots instead of a
    // next chain.
    ddStoreOrphanMembers(&logRef, l0);
    EXPECT_EQ(itemONote[it], 0xFFFFFFFFu);
}

TEST_F(Store, DamagedListsAreRefusedNotFollowed)
{
    for (int i = 0; i < 42; i++) newNote();
    ddStoreFree(&note, 4);
    // Used is 42, so any link of 42 or more cannot be a record.
    noteN[4] = 1000;   /* a free list pointing past Used */
    /* taking 4 from the head checks its next */
    EXPECT_UT_ERROR(newNote(), "DBM0260: Corrupt record list of Note");
    // The check comes before the head is moved on, so the refused create leaves the free list
    // unchanged.
    EXPECT_EQ(ts.noteFree, 4u);
}

TEST_F(Store, RemoveRefusesAMemberListLeadingPastUsedOrRoundInALoop)
{
    uint32_t n = newNote();
    uint32_t a = newItem(), b = newItem(), c = newItem();
    for (uint32_t m : {a, b, c}) ddStoreInsert(&noteItem, n, m); /* c, b, a */
    // The walk starts at c and reads b's link before it gets to a, so the bad id must be caught on
    // the way.
    itemNNoteItem[b] = 1000;
    EXPECT_UT_ERROR(ddStoreRemove(&noteItem, n, a), "DBM0260: Corrupt record list of Item");
    // Now the chain runs c, b, c and so on without reaching a. All ids are valid, so only a bound
    // on the walk can end it.
    itemNNoteItem[b] = c;
    EXPECT_UT_ERROR(ddStoreRemove(&noteItem, n, a), "DBM0260: Corrupt record list of Item");
    /* mended, the walk reaches the tail */
    itemNNoteItem[b] = a;
    ddStoreRemove(&noteItem, n, a);
    EXPECT_EQ(items(n), (std::vector<uint32_t>{c, b}));
    // The inserts had left last at none; removing the tail sets it to the member before it.
    EXPECT_EQ(noteLItem[n], b);
}

TEST_F(Store, DamagedStateIsRefusedByBothCreateFormsBeforeAnythingChanges)
{
    struct Case {
        const char *what;
        void (*damage)(void);
    } cases[] = {
        {"Used past Allocated", [] { ts.noteUsed = ts.noteAllocated + 1; }},
        {"a field array missing", [] { noteVal = nullptr; }},
        {"the last record past Used", [] { ts.noteLast = 50; }},
    };
    for (const Case &c : cases)
        for (bool freeFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (freeFirst ? ", free first" : ""));
            for (int i = 0; i < 42; i++) newNote(3);
            ddStoreFree(&note, 7);
            // The state is saved so that the damage can be undone before ddStoreFreeAll. The array
            // pointers are not part of ts and are kept separately; with noteVal left null, its
            // array could not be released.
            TsRoot before = ts;
            uint16_t *val = noteVal;
            char *texts = noteTexts;
            c.damage();
            // Taken after the damage, so that the comparison shows only what the refused create
            // changed.
            TsRoot damaged = ts;
            uint32_t chars = 2;
            if (freeFirst) {
                EXPECT_UT_ERROR(ddStoreCreateFreeFirst(&note, &chars, UT_HERE), "DBM0260: Corrupt record list of Note");
            } else {
                EXPECT_UT_ERROR(ddStoreCreate(&note, &chars, UT_HERE), "DBM0260: Corrupt record list of Note");
            }
            EXPECT_EQ(memcmp(&ts, &damaged, sizeof ts), 0) << "nothing taken, grown or linked";
            ts = before;
            noteVal = val;
            noteTexts = texts;
            ddStoreFreeAll(&note, UT_HERE);
        }
}

/*
** Registered classes: the toy module over a registry filled by hand.
*/
class StoreRegistered : public ToyRegistryTest {};

TEST_F(StoreRegistered, FirstCreateTakesInitialSizeAndGrowthFollowsThePercentage)
{
    toyBuildRegistry(100, 50);
    toyRegister();
    // The first create allocates the initial size from the registry, 100, where an unregistered
    // class starts at 42.
    EXPECT_EQ(ddStoreCreate(&toyBox, nullptr, UT_HERE), 0u);
    EXPECT_EQ(toyHeader.boxAllocated, 100u);
    std::vector<uint32_t> seen{100};
    for (int i = 1; i < 300; i++) {
        ddStoreCreate(&toyBox, nullptr, UT_HERE);
        if (seen.back() != toyHeader.boxAllocated) seen.push_back(toyHeader.boxAllocated);
    }
    // Half the capacity plus one each time: 100+50+1=151, 151+75+1=227, 227+113+1=341.
    EXPECT_EQ(seen, (std::vector<uint32_t>{100, 151, 227, 341}));
    EXPECT_EQ(tyBox_Weight[299], 0u);
    EXPECT_EQ(tyBox_fPin[299], 0xFFFFFFFFu);
}

TEST_F(StoreRegistered, GrowthZeroAddsOneAndACountSetsTheCapacity)
{
    toyBuildRegistry(2, 0);
    toyRegister();
    for (int i = 0; i < 4; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    // Two at first, then one more for each of the last two creates. The added one is what keeps a
    // class with 0% growth from getting stuck.
    EXPECT_EQ(toyHeader.boxAllocated, 4u);
    // The number is the new capacity itself, not an amount to add.
    dddbmReallocObj_(toyBox.dbmObj, 1000, UT_HERE);
    EXPECT_EQ(toyHeader.boxAllocated, 1000u);
}

TEST_F(StoreRegistered, SixteenBitClassAtItsLimitIsRefusedAndUnchanged)
{
    toyBuildRegistry(65534, 50);
    toyRegister();
    for (int i = 0; i < 3; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    // Setting the counter stands in for creating 65,534 records. No box was released, so there is
    // no free id to fall back on.
    toyHeader.boxUsed = 65534;   /* as if full */
    uint16_t *before = tyBox_n;
    EXPECT_UT_ERROR(ddStoreCreate(&toyBox, nullptr, UT_HERE),
                    "DBM0250: Exceeded maximum possible size of Box");
    EXPECT_EQ(toyHeader.boxAllocated, 65534u);
    EXPECT_EQ(toyHeader.boxUsed, 65534u);
    // The array was not moved either, so the refusal comes before any reallocation.
    EXPECT_EQ(tyBox_n, before);
    // 65535 is the 16-bit none, so the capacity has to stay below it.
    EXPECT_UT_ERROR(dddbmReallocObj_(toyBox.dbmObj, 65535, UT_HERE),
                    "DBM0250: Exceeded maximum possible size of Box");
}

TEST_F(StoreRegistered, GrowthPastTheIdLimitTakesTheIdsLeft)
{
    // 44,426 records with 50% growth would step to 66,640, past the 16-bit
    // none: the class takes the ids below it instead of refusing the record.
    toyBuildRegistry(44426, 50);
    toyRegister();
    ddStoreCreate(&toyBox, nullptr, UT_HERE);
    toyHeader.boxUsed = 44426;   /* as if full */
    EXPECT_EQ(ddStoreCreate(&toyBox, nullptr, UT_HERE), 44426u);
    // An unregistered class in the same position refuses the record, as Tiny does at 220.
    EXPECT_EQ(toyHeader.boxAllocated, 65534u);
    EXPECT_EQ(tyBox_n[65533], 0u) << "the grown part reads as zero";
}

TEST_F(StoreRegistered, ReleaseAllGoesThroughTheDictionary)
{
    toyBuildRegistry();
    toyRegister();
    uint32_t counts[] = {4};
    ddStoreCreate(&toyBox, counts, UT_HERE);
    // Box and Pin are separate classes; the release below is asked for Box alone and takes its
    // slot pool along.
    ddStoreCreate(&toyPin, counts, UT_HERE);
    EXPECT_EQ(toyHeader.slotUsed, 4u);
    EXPECT_EQ(toyHeader.slotAllocated, 46u);   /* a first pool: n + 42 */
    ddStoreFreeAll(&toyBox, UT_HERE);
    EXPECT_EQ(tyBox_n, nullptr);
    EXPECT_EQ(tyBoxSlotPins, nullptr);
    EXPECT_EQ(toyHeader.boxAllocated, 0u);
    EXPECT_EQ(toyHeader.slotAllocated, 0u);
    EXPECT_EQ(toyHeader.boxFirst, 0xFFFF);
    EXPECT_EQ(ddStoreCreate(&toyBox, counts, UT_HERE), 0u);
    EXPECT_EQ(toyHeader.boxAllocated, 100u);
}

TEST_F(StoreRegistered, CreateBeforeRegistrationIsAnError)
{
    // Builds the registry but leaves out toyRegister, so the class is not yet tied to a module.
    toyBuildRegistry();
    EXPECT_UT_ERROR(ddStoreCreate(&toyBox, nullptr, UT_HERE),
                    "DBM0262: Record class Box used before its module registered");
}

TEST_F(Store, OutOfMemoryExitsNameTheRecords)
{
    newNote();
    // 2^30 records need 4 GiB for a single four-byte field. Running out of memory ends the program
    // instead of raising an error, hence the exit form of the check.
    EXPECT_UT_EXIT(ddStoreReserve(&note, 0x40000000u, UT_HERE), "Out of memory for Notes");
    uint32_t counts[] = {1};
    ddStoreCreate(&logc, counts, UT_HERE);
    EXPECT_UT_EXIT(ddStoreAllocPool(&logc, 0, 0x40000000u, UT_HERE), "Out of memory for LogRefItems");
}

TEST_F(StoreRegistered, OutOfMemoryExitsNameClassAndField)
{
    toyBuildRegistry();
    toyRegister();
    // Here the message also names the field whose array could not be had, because the dictionary
    // allocates field by field.
    EXPECT_UT_EXIT(dddbmReallocObj_(toyPin.dbmObj, 0x40000000u, UT_HERE),
                   "dddbmCallocField_: Out of memory for Pin nPin_");
}
