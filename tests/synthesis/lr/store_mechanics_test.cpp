/*
** The record store's mechanics over classes of both id widths, with and
** without a pool: ids, growth, the free list, the list of all records, the
** 16-bit limit, pool compaction, the relation forms, start and release.
*/
#include <functional>
#include <string>

#include "lr/lrnetwork.h"
#include "lrtest.h"
#include "testsupport.h"

namespace {

// Puts record classes through create, release, growth and restart, and checks the ids handed out
// and the counters in lrPT_. Table-driven tests reach a class through its ddStoreClass and a pair
// of closures, which widen 16-bit ids to 32 bits so that one loop serves both widths. The expected
// ids count from 0, so a test needs a started store whose classes are still empty. Each class
// numbers its own records, which lets the cases of a loop share one store without a reset.
struct LrClassCase {
    const char *name;
    ddStoreClass *cls;
    std::function<uint32_t()> create;
    std::function<void(uint32_t)> release;
};

// The pool classes are created with a fixed slice size, 3 or 5 slots, because these cases look
// only at record ids, not at the pool.
std::vector<LrClassCase> lrClassCases()
{
    return {
        {"Cell, 16-bit", &lrClassCell, [] { return (uint32_t)lrCreateCell(); },
         [](uint32_t id) { lrFreeCell((uint16_t)id); }},
        {"Net, 32-bit", &lrClassNet, [] { return lrCreateNet(); }, [](uint32_t id) { lrFreeNet(id); }},
        {"Array, 16-bit with a pool", &lrClassArray, [] { return (uint32_t)lrCreateArray(3); },
         [](uint32_t id) { lrFreeArray((uint16_t)id); }},
        {"Entry, 32-bit with a pool", &lrClassEntry, [] { return lrCreateEntry(5); },
         [](uint32_t id) { lrFreeEntry(id); }},
        {"Sym, 32-bit, created as lrZizuvaZad", &lrClassSym, [] { return lrZizuvaZad(); },
         [](uint32_t id) { lrFreeSym(id); }},
    };
}

TEST_F(LrStoreTest, GrowthTakesFirstSizeThenItsPercentagePlusOne)
{
    struct Step {
        uint32_t creates;   /* live records after the creates */
        uint32_t allocated; /* the class's capacity then */
    };
    struct Case {
        const char *name;
        ddStoreClass *cls;
        std::function<void()> create;
        std::vector<Step> steps;
    };
    // For Cell, Net and Array a full table grows by half plus one: 42 + 21 + 1 = 64, then 64 + 32
    // + 1 = 97. Scheme and Graph start at 2 and 3 and grow by one record at a time here, as their
    // percentage of so few records rounds down to 0.
    const Case cases[] = {
        {"Cell", &lrClassCell, [] { lrCreateCell(); }, {{1, 42}, {42, 42}, {43, 64}, {65, 97}}},
        {"Net", &lrClassNet, [] { lrCreateNet(); }, {{1, 42}, {42, 42}, {43, 64}, {65, 97}}},
        {"Array", &lrClassArray, [] { lrCreateArray(1); }, {{1, 42}, {43, 64}}},
        {"Scheme", &lrClassScheme, [] { lrCreateScheme(); }, {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"Graph", &lrClassGraph, [] { lrCreateGraph(); }, {{1, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A class owns no capacity until its first create.
        EXPECT_EQ(*c.cls->allocated, 0u);
        // The count runs on across the steps, so {42, 42} after {1, 42} makes 41 more records, not
        // 42.
        uint32_t made = 0;
        for (const Step &s : c.steps) {
            while (made < s.creates) {
                c.create();
                made++;
            }
            EXPECT_EQ(*c.cls->allocated, s.allocated) << "after " << s.creates << " creates";
        }
    }
}

TEST_F(LrStoreTest, FirstCreateGivesIdZeroAndTheFortyThirdGrowsTheClass)
{
    for (const LrClassCase &c : lrClassCases()) {
        SCOPED_TRACE(c.name);
        // Id 0 is a real record; none is the value with all bits set, so a test against 0 would
        // lose the first record.
        EXPECT_EQ(c.create(), 0u);
        EXPECT_EQ(*c.cls->allocated, 42u);
        for (uint32_t i = 1; i < 42; i++) EXPECT_EQ(c.create(), i);
        EXPECT_EQ(*c.cls->allocated, 42u);
        // Ids 0 to 41 fill the first 42 places, so the record with id 42 is the one that forces
        // growth.
        EXPECT_EQ(c.create(), 42u);
        EXPECT_EQ(*c.cls->allocated, 64u);
    }
}

TEST_F(LrStoreTest, CreatesTakeTheLastReleasedIdFirstThenFreshOnes)
{
    for (const LrClassCase &c : lrClassCases()) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(c.create(), i);
        c.release(1);
        c.release(0);
        // Released records leave the list of all records at once, although their ids wait for
        // reuse.
        EXPECT_EQ(lrTestLive(*c.cls), (std::vector<uint32_t>{2}));
        // The free list works as a stack: 1 then 0 were released, so 0 comes back before 1, and
        // only then the fresh id 3.
        EXPECT_EQ(c.create(), 0u);
        EXPECT_EQ(c.create(), 1u);
        EXPECT_EQ(c.create(), 3u);
    }
}

TEST_F(LrStoreTest, AReusedIdGoesToTheEndOfTheListOfAllRecords)
{
    for (const LrClassCase &c : lrClassCases()) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 3; i++) c.create();
        c.release(1);
        EXPECT_EQ(c.create(), 1u);
        // The list follows the order of creation, not of ids, so code that walks it must not
        // expect rising ids.
        EXPECT_EQ(lrTestLive(*c.cls), (std::vector<uint32_t>{0, 2, 1}));
    }
}

TEST_F(LrStoreTest, SixteenBitClassHoldsAtMost64678Records)
{
    // An ASSERT stops at the first wrong id instead of reporting thousands of them.
    for (uint32_t i = 0; i < 64678; i++) ASSERT_EQ(lrCreateCell(), i);
    // The growth rule lands on this size by itself: 43118 + 21559 + 1 = 64678. The next step would
    // be 97018, more than 16-bit ids can number.
    EXPECT_EQ(lrPT_.CellAllocated, 64678u);
    EXPECT_UT_ERROR(lrCreateCell(), "Exceeded maximum size of lrCells");
    EXPECT_EQ(lrPT_.CellAllocated, 64678u);
    EXPECT_EQ(lrPT_.CellUsed, 64678u);
    /* the class stays usable for the records it holds */
    lrsCellUsage(64677, 99);
    EXPECT_EQ(lrgCellUsage(64677), 99u);
    // A full class can still create once a record is released, since a freed id needs no growth.
    lrFreeCell(17);
    EXPECT_EQ(lrCreateCell(), 17u);
    EXPECT_EQ(lrTestLive(lrClassCell).size(), 64678u);
}

TEST_F(LrStoreTest, APoolReservationThatDoesNotFitCompactsFirst)
{
    uint16_t first = lrCreateArray(10);
    uint16_t second = lrCreateArray(20);
    EXPECT_EQ(lrgArrayfxEntry_(first), 0u);
    EXPECT_EQ(lrgArrayfxEntry_(second), 10u);
    EXPECT_EQ(lrPT_.ArrayEntrysAllocated, 42u);
    // Recognisable values in the second slice show later whether compaction moved its contents
    // along with its start.
    for (uint32_t i = 0; i < 20; i++) lrSetArrayEntry(second, i, 1000 + i);
    lrDestroyArray(first);
    EXPECT_EQ(lrPT_.ArrayEntrysUsed, 30u); /* the released slice stays until a compaction */
    uint16_t third = lrCreateArray(20);    /* 30 + 20 exceeds the 42 allocated */
    // The record id is reused even though the old slice is not: ids and pool slices are recycled
    // separately.
    EXPECT_EQ(third, first);
    // Compaction closes the gap of 10 left by the first array, so the start of a slice can change
    // on a create and must be read again afterwards.
    EXPECT_EQ(lrgArrayfxEntry_(second), 0u);
    EXPECT_EQ(lrgArraysEntry_(second), 20u);
    for (uint32_t i = 0; i < 20; i++) EXPECT_EQ(lrxArrayEntry(second, i), 1000 + i) << "slot " << i;
    EXPECT_EQ(lrgArrayfxEntry_(third), 20u);
    EXPECT_EQ(lrPT_.ArrayEntrysUsed, 40u);
    // The pool also grows, by a quarter plus the request: 42 + 10 + 20 = 72, although the 40 slots
    // now used would fit in 42.
    EXPECT_EQ(lrPT_.ArrayEntrysAllocated, 42u + 42u / 4 + 20u);
}

TEST_F(LrStoreTest, FreshIdPoolSlotsAreNone)
{
    uint16_t storage = lrCreateHarray(42);
    // Nothing has been stored yet, so the create itself must have filled the slots with none.
    for (uint32_t i = 0; i < 42; i++) EXPECT_EQ(lrxHarrayHentry(storage, i), lr0Hentry);
}

/* One owner and its candidate members in a relation form. */
struct LrRelationCase {
    const char *form;
    std::function<uint32_t()> makeOwner, makeMember;
    // Both take the owner first, then the member.
    std::function<void(uint32_t, uint32_t)> insert, remove;
    std::function<uint32_t(uint32_t)> first;
    std::function<uint32_t(uint32_t)> next;    /* null: a single member keeps no link */
    std::function<uint32_t(uint32_t)> ownerOf; /* null: the member keeps no owner field */
    uint32_t ownerNone;                        /* none of the owner field's width */
};

TEST_F(LrStoreTest, InsertAndRemoveInEachRelationForm)
{
    // Ends a member list in every form; only the owner field of the 16-bit form differs, since its
    // none widens to 0xFFFF.
    const uint32_t none = 0xFFFFFFFFu;
    const LrRelationCase cases[] = {
        {"list with owner field (Net InPort)", [] { return lrCreateNet(); }, [] { return lrCreatePort(); },
         lrInsertNetInPort, lrRemoveNetInPort, lrfNetInPort, lrnNetInPort, lroNetInPort, none},
        {"list without owner field (Sel Lit)", [] { return lrCreateSel(); }, [] { return lrCreateLit(); },
         lrInsertSelLit, lrRemoveSelLit, lrfSelLit, lrnSelLit, nullptr, none},
        {"16-bit owner, list with owner field (Bin Port)", [] { return (uint32_t)lrCreateBin(); },
         [] { return lrCreatePort(); }, [](uint32_t o, uint32_t m) { lrInsertBinPort((uint16_t)o, m); },
         [](uint32_t o, uint32_t m) { lrRemoveBinPort((uint16_t)o, m); },
         [](uint32_t o) { return lrfBinPort((uint16_t)o); }, lrnBinPort,
         [](uint32_t m) { return (uint32_t)lroBinPort(m); }, 0xFFFFu},
        {"single member (Net Sym)", [] { return lrCreateNet(); }, [] { return lrCreateSym(); }, lrInsertNetSym,
         lrRemoveNetSym, lrfNetSym, nullptr, lroNetSym, none},
    };
    for (const LrRelationCase &c : cases) {
        SCOPED_TRACE(c.form);
        uint32_t owner = c.makeOwner();
        // The stranger is never inserted, so removing it tests a search that finds nothing.
        uint32_t a = c.makeMember(), b = c.makeMember(), stranger = c.makeMember();
        c.insert(owner, a);
        EXPECT_EQ(c.first(owner), a);
        if (c.ownerOf) {
            EXPECT_EQ(c.ownerOf(a), owner);
        }
        if (c.next) {
            c.insert(owner, b); /* members go in front: newest first */
            EXPECT_EQ(c.first(owner), b);
            EXPECT_EQ(c.next(b), a);
            EXPECT_EQ(c.next(a), none);
        }
        /* removing a member that is not there changes nothing */
        c.remove(owner, stranger);
        // The list forms have b in front by now; the single-member form still holds a.
        EXPECT_EQ(c.first(owner), c.next ? b : a);
        if (c.next) {
            EXPECT_EQ(c.next(b), a);
        }
        if (c.ownerOf) {
            EXPECT_EQ(c.ownerOf(a), owner);
            EXPECT_EQ(c.ownerOf(stranger), c.ownerNone);
        }
        /* a member found is unlinked, its link and owner field none */
        c.remove(owner, a);
        // In the list forms a is the tail, so its removal must end the list at b; in the single
        // form the owner is left empty.
        EXPECT_EQ(c.first(owner), c.next ? b : none);
        if (c.next) {
            EXPECT_EQ(c.next(b), none);
            EXPECT_EQ(c.next(a), none);
        }
        if (c.ownerOf) {
            EXPECT_EQ(c.ownerOf(a), c.ownerNone);
        }
    }
}

TEST_F(LrStoreTest, StartOnAStartedStoreReleasesEveryTable)
{
    // Fifty nets pass the first capacity of 42, so the restart has a grown table to release.
    for (int i = 0; i < 50; i++) lrCreateNet();
    lrCreateArray(7);
    lrFreeNet(3);
    lrStartRecords();
    EXPECT_EQ(lrPT_.Started, 1u);
    EXPECT_EQ(lrPT_.NetAllocated, 0u);
    EXPECT_EQ(lrNet_Flags, nullptr);
    EXPECT_EQ(lrArrayEntrys, nullptr);
    EXPECT_TRUE(lrTestLive(lrClassNet).empty());
    // The answer is 0 and not 3, so the free list was dropped with the tables.
    EXPECT_EQ(lrCreateNet(), 0u);
    EXPECT_EQ(lrCreateArray(7), 0u);
}

TEST_F(LrStoreTest, CreateOutsideAStartedStoreEndsTheProgram)
{
    lrFreeAll();
    EXPECT_EQ(lrPT_.Started, 0u);
    EXPECT_UT_EXIT(lrCreateNet(), "lr: lrCreateNet: record store not started");
    EXPECT_UT_EXIT(lrCreateDbNode(4), "lr: lrCreateDbNode: record store not started");
    // Starts the store again, so that the test leaves it in the state it found.
    lrStartRecords();
}

TEST_F(LrStoreTest, ChainDestroysReleaseInTheRecursiveOrder)
{
    struct Case {
        const char *chain;
        std::function<void()> buildAndDestroy;
        std::function<uint32_t()> create;
        std::vector<uint32_t> order; /* the ids the next creates give */
    };
    // Freed ids come back last released first, so the creates reveal the release order in reverse.
    // The last id of each list is a fresh one, which proves that no further record was released.
    const Case cases[] = {
        {"three entries of a bucket chain",
         [] {
             uint32_t e0 = lrCreateEntry(1), e1 = lrCreateEntry(1), e2 = lrCreateEntry(1);
             lrInsertEntryEntry(e0, e1);
             lrInsertEntryEntry(e1, e2);
             lrDestroyEntry(e0); /* e2 released first, then e1, then e0 */
         },
         [] { return lrCreateEntry(1); }, {0, 1, 2, 3}},
        {"an operator tree",
         [] {
             /* root 0 with children 1 (child 3 below it) and 2; the list is newest first */
             uint32_t root = lrCreateOp(), c1 = lrCreateOp(), c2 = lrCreateOp(), g = lrCreateOp();
             // Inserting c2 before c1 puts c1 at the head, so the destroy goes down into c1 and
             // its child before it reaches c2.
             lrInsertOpOp(root, c2);
             lrInsertOpOp(root, c1);
             lrInsertOpOp(c1, g);
             // The equation owns the root, which shows that destroying an operator also unlinks it
             // from its owner.
             uint32_t equ = lrCreateEqu();
             lrInsertEquOp(equ, root);
             lrDestroyOp(root); /* released 3, 1, 2, 0 */
             EXPECT_EQ(lrfEquOp(equ), lr0Op);
         },
         [] { return lrCreateOp(); }, {0, 2, 1, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chain);
        c.buildAndDestroy();
        for (uint32_t id : c.order) EXPECT_EQ(c.create(), id);
    }
}

} // namespace
