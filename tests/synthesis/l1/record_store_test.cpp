/*
 * Tests the store that holds the l1 records: how ids are handed out, how arrays and pools grow
 * when full, and how records hang on each other through lists whose owner and next links are read
 * back. The fixture starts a store before each test and releases it after. The last two tests walk
 * the class table l1DdrClasses to check the counts after a release, including one that is made to
 * fail partway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrelease.h"
#include "l1/l1.h"
#include "testsupport.h"

namespace {

struct L1Store : ::testing::Test {
    void SetUp() override { l1StartRecords(); }
    void TearDown() override { l1FreeAll(); }
};

TEST_F(L1Store, GrowsBy50PercentWithoutTheAddedRecord)
{
    // The arrays start with room for 42 records. Growth adds half, rounded down: 42 becomes 63,
    // then 94, then 141.
    for (uint32_t i = 0; i < 42; i++) EXPECT_EQ(l1CreateNet(), i);
    EXPECT_EQ(l1PT_.NetAllocated, 42u);
    EXPECT_EQ(l1CreateNet(), 42u);
    EXPECT_EQ(l1PT_.NetAllocated, 63u);
    l1ReallocNets();
    EXPECT_EQ(l1PT_.NetAllocated, 94u);
    l1ReallocNets();
    EXPECT_EQ(l1PT_.NetAllocated, 141u);
}

TEST_F(L1Store, CreateReusesAFreedIdOnlyAtCapacity)
{
    for (uint32_t i = 0; i < 10; i++) l1CreateBlock();
    l1FreeBlock(5);
    EXPECT_EQ(l1CreateBlock(), 10u); /* below capacity: the next unused id */
    for (uint32_t i = 11; i < 42; i++) EXPECT_EQ(l1CreateBlock(), i);
    EXPECT_EQ(l1CreateBlock(), 5u); /* at capacity: the freed id, no growth */
    EXPECT_EQ(l1PT_.BlockAllocated, 42u);
    /* the all-records list: 5 was appended last */
    EXPECT_EQ(l1PT_.BlockLast, 5u);
}

TEST_F(L1Store, FreeingTheOnlyRecordEmptiesTheList)
{
    uint32_t c = l1CreateCell();
    l1FreeCell(c);
    EXPECT_EQ(l1PT_.CellFirst, l10Cell);
    EXPECT_EQ(l1PT_.CellLast, l10Cell);
    // Adding to an emptied list has to set both ends; a stale last link would hang the new record
    // behind a freed one.
    uint32_t d = l1CreateCell();
    EXPECT_EQ(l1PT_.CellFirst, d);
    EXPECT_EQ(l1PT_.CellLast, d);
}

TEST_F(L1Store, PoolsStartNoneAndGrowByAQuarterPlusTheRequest)
{
    uint32_t a = l1CreateArray(43);
    // The 42 entries at the start are too few for 43, so the pool grows by a quarter, 10, plus the
    // 43 asked for.
    EXPECT_EQ(l1PT_.ArrayEntrysAllocated, 95u);
    EXPECT_EQ(l1gArraysEntry_(a), 43u);
    for (uint32_t i = 0; i < 43; i++) EXPECT_EQ(l1xArrayEntry(a, i), l10Entry);
    l1FreeAll();
    l1StartRecords();
    // A request for exactly 42 still fits, so nothing grows.
    l1CreateArray(42);
    EXPECT_EQ(l1PT_.ArrayEntrysAllocated, 42u);
}

TEST_F(L1Store, ListsRunInReverseOrderOfInsertion)
{
    uint32_t n = l1CreateNet(), p = l1CreatePort(), q = l1CreatePort(), r = l1CreatePort();
    l1InsertNetInPort(n, p);
    l1InsertNetInPort(n, q);
    l1InsertNetInPort(n, r);
    EXPECT_EQ(l1fNetInPort(n), r);
    EXPECT_EQ(l1nNetInPort(r), q);
    EXPECT_EQ(l1nNetInPort(q), p);
    // q is in the middle, so r must be linked on to p, and q must lose both its next and its owner
    // link.
    l1RemoveNetInPort(n, q);
    EXPECT_EQ(l1nNetInPort(r), p);
    EXPECT_EQ(l1nNetInPort(q), l10Port);
    EXPECT_EQ(l1oNetInPort(q), l10Net);
}

TEST_F(L1Store, DestroysDetachWhatTheyOwn)
{
    /* an operator tree root: the equation loses it and every operator is freed */
    uint32_t e = l1CreateEqu(), root = l1CreateOp(), a = l1CreateOp(), b = l1CreateOp();
    l1InsertEquOp(e, root);
    l1InsertOpOp(root, a);
    l1InsertOpOp(a, b);
    // Frees a tree of three levels from its root; e itself lives on and takes the select further
    // down.
    l1DestroyOp(root);
    EXPECT_EQ(l1fEquOp(e), l10Op);
    EXPECT_EQ(l1PT_.OpFirst, l10Op);
    /* a net with three drivers and two loads */
    uint32_t n = l1CreateNet(), s = l1CreateSym();
    l1InsertNetSym(n, s);
    std::vector<uint32_t> ports;
    for (int i = 0; i < 5; i++) {
        ports.push_back(l1CreatePort());
        if (i < 3) l1InsertNetOutPort(n, ports.back());
        else l1InsertNetInPort(n, ports.back());
    }
    // The ports and the symbol outlive their net, so their owner links must be cleared or they
    // would name a freed record.
    l1DestroyNet(n);
    for (uint32_t p : ports) EXPECT_EQ(l1oNetInPort(p), l10Net);
    EXPECT_EQ(l1oNetSym(s), l10Net);
    /* a trail leaves both its ports */
    uint32_t from = l1CreatePort(), to = l1CreatePort(), t = l1CreateTrail();
    l1InsertPortPostTrail(from, t);
    l1InsertPortPreTrail(to, t);
    l1DestroyTrail(t);
    EXPECT_EQ(l1fPortPostTrail(from), l10Trail);
    EXPECT_EQ(l1fPortPreTrail(to), l10Trail);
    /* a cell's blocks lose their cell; a select leaves its equation */
    uint32_t c = l1CreateCell(), blk = l1CreateBlock();
    l1InsertCellBlock(c, blk);
    l1DestroyCell(c);
    EXPECT_EQ(l1oCellBlock(blk), l10Cell);
    uint32_t sel = l1CreateSel();
    l1InsertEquSel(e, sel);
    l1DestroySel(sel);
    EXPECT_EQ(l1fEquSel(e), l10Sel);
    /* a node goes with its children */
    uint32_t top = l1CreateNode(), kid = l1CreateNode();
    l1InsertNodeNode(top, kid);
    l1DestroyNode(top);
    EXPECT_EQ(l1PT_.NodeFirst, l10Node);
}

TEST_F(L1Store, StartReleasesAStartedStoreAndFreeAllZeroesTheCounts)
{
    l1CreateNet();
    l1StartRecords();
    EXPECT_EQ(l1PT_.NetUsed, 0u);
    EXPECT_EQ(l1CreateNet(), 0u);
    l1FreeAll();
    for (uint16_t i = 0; i < l1DdrClassCount; i++) {
        EXPECT_EQ(*l1DdrClasses[i]->used, 0u);
        EXPECT_EQ(*l1DdrClasses[i]->allocated, 0u);
    }
    l1StartRecords();
}

/* A release the utility layer refuses is an error the caller's frame
   receives: the classes released before it stay released, the class of the
   refused array and every later one keep their arrays and counts, and the
   next release takes all that is left. */
TEST_F(L1Store, RefusedReleaseRaisesToTheCallersFrameWithTheStoreIntact)
{
    struct Case {
        const char *cls, *array;
        bool pool;
        const char *message;
    } cases[] = {
        {"Net", "fSym", false, "Free l1PT_.Net_fSym"},
        {"Entry", "Key", true, "Free l1PT_.EntryKeys"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        l1FreeAll();
        // Counted with the store released, so the same count after the last release shows that no
        // block is left over.
        uint32_t blocks = utMemCount();
        l1StartRecords();
        l1CreateArray(4);
        l1CreateEntry(3);
        l1CreateNet();
        l1CreatePort();
        l1CreateTrail();
        uint16_t at = l1DdrClassCount;
        // Address of the store's own pointer, not a copy of it, so reading it again after the
        // failed release shows whether it was cleared.
        void **refused = nullptr;
        std::vector<uint32_t> used;
        for (uint16_t i = 0; i < l1DdrClassCount; i++) {
            const ddStoreClass *cls = l1DdrClasses[i];
            used.push_back(*cls->used);
            if (std::string(cls->name) != c.cls) continue;
            at = i;
            if (c.pool)
                for (uint16_t k = 0; k < cls->poolCount; k++)
                    if (std::string(cls->pools[k].name) == c.array) refused = cls->pools[k].storage;
            if (!c.pool)
                for (uint16_t k = 0; k < cls->fieldCount; k++)
                    if (std::string(cls->fields[k].name) == c.array) refused = cls->fields[k].storage;
        }
        ASSERT_NE(refused, nullptr);
        void *held = *refused;
        ASSERT_NE(held, nullptr);
        // The refusal is spent on one free of this array, which is why the second l1FreeAll below
        // goes through.
        utRefuseNextFree(held);
        EXPECT_UT_ERROR(l1FreeAll(), c.message);
        EXPECT_EQ(*refused, held);
        // The index splits the table: classes before it were released and count 0, those from it
        // on still have the counts noted earlier.
        for (uint16_t i = 0; i < l1DdrClassCount; i++)
            EXPECT_EQ(*l1DdrClasses[i]->used, i < at ? 0u : used[i]) << l1DdrClasses[i]->name;
        EXPECT_GT(utMemCount(), blocks);
        l1FreeAll();
        EXPECT_EQ(utMemCount(), blocks);
    }
    l1StartRecords();
}

} // namespace
