/*
** record_rules_test.cpp -- the rules of the Sequencer's records: ids taken
** never-used first, owner lists (head insertion, appending, removal),
** destroys and what they take along, column slots, the extension of the
** chip database's Link, and pool reservation with its compaction.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "sqfabric.h"

namespace {

/* The id lies on the class's all-records list. */
template <typename Next>
bool sqListed(uint32_t first, Next next, uint32_t id)
{
    // The walk serves several classes, so it tests for the end by the bare value of none. The
    // caller passes the next accessor of its class.
    for (uint32_t k = first; k != 0xFFFFFFFFu; k = next(k))
        if (k == id) return true;
    return false;
}

/* The register's chain, first to last. */
std::vector<uint32_t> chain(uint32_t shift)
{
    // Only the first and next fields are followed, so the result does not depend on the last
    // field, which the rules check separately.
    std::vector<uint32_t> ids;
    for (uint32_t b = sqfShiftSbit(shift); b != sq0Sbit; b = sqnShiftSbit(b)) ids.push_back(b);
    return ids;
}

// A plain function pointer is enough because the lambdas in the table capture nothing.
struct Rule {
    const char *what;
    void (*run)(void);
};

const Rule rules[] = {
    {"released ids come back only once the never-used ones are gone",
     [] {
         // Here a is 0 and the next register 1. Although 0 has been freed, the following request
         // gets 2.
         uint32_t a = sqNewShift();
         sqNewShift();
         sqFreeShift(a);
         EXPECT_EQ(sqNewShift(), 2u);
         while (sqSequencerBlock.ShiftUsed < sqSequencerBlock.ShiftAllocated) sqNewShift();
         EXPECT_EQ(sqNewShift(), a) << "the class is full: the freed id";
         // With no unused and no freed id left this request has to enlarge the class. The id
         // behind the new one must not appear on the list before it is handed out.
         EXPECT_FALSE(sqListed(sqSequencerBlock.ShiftFirst, sqnShift_, sqNewShift() + 1)) << "then it grows";
     }},
    {"appending after head insertions finds the real last member",
     [] {
         uint32_t s = sqNewShift(), a = sqNewSbit(), b = sqNewSbit(), c = sqNewSbit();
         // Two insertions at the head give b, a. As last is still none, appending c has to walk to
         // a to find the end.
         sqAttachShiftSbit(s, a);
         sqAttachShiftSbit(s, b);
         EXPECT_EQ(sqlShiftSbit(s), sq0Sbit) << "insertion at the head leaves last alone";
         sqAppendShiftSbit(s, c);
         EXPECT_EQ(chain(s), (std::vector<uint32_t>{b, a, c}));
         EXPECT_EQ(sqlShiftSbit(s), c);
         EXPECT_EQ(sqoShiftSbit(c), s);
     }},
    {"removal keeps first and last right and ignores a stranger",
     [] {
         uint32_t s = sqNewShift(), a = sqNewSbit(), b = sqNewSbit(), stranger = sqNewSbit();
         sqAppendShiftSbit(s, a);
         sqAppendShiftSbit(s, b);
         // The stranger is on no list, and asking to remove it must leave the chain untouched.
         sqDetachShiftSbit(s, stranger);
         EXPECT_EQ(chain(s), (std::vector<uint32_t>{a, b}));
         sqDetachShiftSbit(s, b);
         EXPECT_EQ(sqlShiftSbit(s), a) << "the predecessor becomes last";
         // A removed bit loses its owner and its next link, so it can go on another list.
         EXPECT_EQ(sqoShiftSbit(b), sq0Shift);
         EXPECT_EQ(sqnShiftSbit(b), sq0Sbit);
         sqDetachShiftSbit(s, a);
         EXPECT_EQ(sqfShiftSbit(s), sq0Sbit);
         EXPECT_EQ(sqlShiftSbit(s), sq0Sbit);
     }},
    {"a master sub-shift takes its placements along, a master register does not",
     [] {
         uint32_t ms = sqNewMshift(), sub = sqNewMsubshift(), kept = sqNewMsubshift();
         uint32_t inst = sqNewMsbitgroupInst(), other = sqNewMsbitgroupInst();
         sqAttachMshiftMsubshift(ms, sub);
         // The placement sits on two lists at once, that of its sub-shift and that of the master
         // register, so destroying it has to unlink it from both.
         sqAppendMsubshiftMsbitgroupInst(sub, inst);
         sqAppendMshiftMsbitgroupInst(ms, inst);
         sqAppendMsubshiftMsbitgroupInst(kept, other);
         sqAppendMshiftMsbitgroupInst(ms, other);
         sqDestroyMsubshift(sub);
         EXPECT_FALSE(sqListed(sqSequencerBlock.MsbitgroupInstFirst, sqnMsbitgroupInst_, inst));
         EXPECT_EQ(sqfMshiftMsbitgroupInst(ms), other) << "the placement left its master register's list";
         EXPECT_EQ(sqfMshiftMsubshift(ms), sq0Msubshift);
         sqDestroyMshift(ms);
         EXPECT_TRUE(sqListed(sqSequencerBlock.MsbitgroupInstFirst, sqnMsbitgroupInst_, other));
         // The placement outlives its master register, but its owner field is cleared so that it
         // does not point at a destroyed record.
         EXPECT_EQ(sqoMshiftMsbitgroupInst(other), sq0Mshift);
         EXPECT_EQ(sqoMshiftMsubshift(kept), sq0Mshift);
     }},
    {"a pass group takes its passes along and leaves its branches",
     [] {
         uint32_t g = sqNewMpassgroup(), branch = sqNewMpassgroup(), p = sqNewMpass(), q = sqNewMpass();
         sqAppendMpassgroupMpass(g, p);
         sqAppendMpassgroupMpass(g, q);
         // The branch hangs on a list separate from the passes, and destroying the group does not
         // follow that list.
         sqAppendMpassgroupBranchMpassgroup(g, branch);
         sqDestroyMpassgroup(g);
         EXPECT_FALSE(sqListed(sqSequencerBlock.MpassFirst, sqnMpass_, p));
         EXPECT_FALSE(sqListed(sqSequencerBlock.MpassFirst, sqnMpass_, q));
         EXPECT_TRUE(sqListed(sqSequencerBlock.MpassgroupFirst, sqnMpassgroup_, branch));
     }},
    {"a released signature bit stays in its slot; an unset slot is none",
     [] {
         uint32_t col = sqNewCol(9), sig = sqNewSigbit();
         sqSetColSigbit(col, 2, sig);
         EXPECT_EQ(sqoColSigbit(sig), col);
         sqFreeSigbit(sig);
         // Freeing the bit does not search the columns, so the slot still gives the old id. An id
         // found in a slot is therefore no proof that the record is live.
         EXPECT_EQ(sqxColSigbit(col, 2), sig);
         EXPECT_EQ(sqxColSigbit(col, 8), sq0Sigbit);
     }},
    {"a new link keeps the extension at the chip database's capacity, through its growth",
     [] {
         while (dbMainBlock.LinkUsed < dbMainBlock.LinkAllocated || dbMainBlock.LinkAllocated == 0) dbcLink();
         uint32_t before = dbMainBlock.LinkAllocated;
         // The class has been filled up, so this one call forces the chip database to grow, and
         // the extension must grow with it before the new link's fields are cleared.
         uint32_t link = sqNewLink();
         EXPECT_GT(dbMainBlock.LinkAllocated, before);
         EXPECT_EQ(sqSequencerBlock.LinkAllocated, dbMainBlock.LinkAllocated);
         EXPECT_EQ(sqgLinkfSequLink(link), sq0Link);
         EXPECT_EQ(sqgLinkIsCross(link), 0);
     }},
    {"the link extension's reset reaches released links",
     [] {
         uint32_t a = dbcLink(), b = dbcLink();
         sqInitLinkExt();
         sqsLinkIsCross(a, 1);
         // The mark is set on b before b is freed. Ids are used again, so a reset that went only
         // through live links would hand the old mark to a later link.
         sqsLinkBlown(b, 1);
         dbFreeLink(b);
         sqInitLinkExt();
         EXPECT_EQ(sqgLinkIsCross(a), 0);
         EXPECT_EQ(sqgLinkBlown(b), 0);
     }},
    {"pool reservations: n + 42 first, compaction, growth by a quarter plus n",
     [] {
         EXPECT_EQ(sqAllocSymStrings(0), 0u);
         EXPECT_EQ(sqSequencerBlock.SymStringsAllocated, 0u) << "reserving nothing changes nothing";
         // The first reservation takes 20 + 42 = 62 places.
         uint32_t dropped = sqNewSym(20);
         EXPECT_EQ(sqSequencerBlock.SymStringsAllocated, 62u);
         uint32_t kept = sqNewSym(10);
         for (uint32_t i = 0; i < 10; i++) sqsSymString(kept, i, (char)('a' + i));
         sqFreeSym(dropped);
         // 30 places are taken and 35 more would need 65. Dropping the freed name leaves 10, and
         // 10 + 35 = 45 stays within three quarters of 62, so the pool is compacted without
         // growing.
         uint32_t third = sqNewSym(35);
         EXPECT_EQ(sqSequencerBlock.SymStringsAllocated, 62u) << "compacted, then three quarters suffice";
         EXPECT_EQ(sqSym_fxString_[kept], 0u) << "the live name moved down";
         EXPECT_EQ(sqSym_fxString_[third], 10u);
         EXPECT_EQ(sqgSymString(kept, 9), 'j');
         // Reserving 0 places gives the next free position, 10 + 35 = 45.
         EXPECT_EQ(sqAllocSymStrings(0), 45u);
         // 45 + 40 = 85 exceeds 62 and no freed name is left to drop, so the pool grows to 62 + 15
         // + 40 = 117.
         sqNewSym(40);
         EXPECT_EQ(sqSequencerBlock.SymStringsAllocated, 62u + 62u / 4 + 40u);
     }},
};

} // namespace

TEST_F(SqFabric, RecordRules)
{
    for (const Rule &r : rules) {
        SCOPED_TRACE(r.what);
        // The rules state exact ids and pool sizes, so none may see the records of the one before.
        sqStartRecords();
        r.run();
    }
}
