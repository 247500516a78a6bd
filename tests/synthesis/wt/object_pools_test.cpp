/*
** object_pools_test.cpp -- the pools of the mapping library's objects:
** blocks, the reclaim rule, the reclaiming iteration, index arrays and the
** string pools of names and placements.
*/
#include <set>

#include "wtfixture.h"

using WtPools = WtLibrary;

static uint16_t gateBlocks(void) { return wtHeaps[wtGatesPool.Heap].BlockCount; }

TEST_F(WtPools, ADeletedCountOfOneBlockTakesANewBlockOneMoreReclaims)
{
    std::vector<wtGate *> gates;
    for (int i = 0; i < 32; i++)
        gates.push_back(wtCreateGate());
    EXPECT_EQ(gateBlocks(), 1);
    for (wtGate *g : gates)
        wtReleaseGate(g);
    wtCreateGate(); /* 32 deleted, not more than a block holds */
    EXPECT_EQ(gateBlocks(), 2);
    wtGate *last = nullptr;
    for (int i = 0; i < 31; i++)
        last = wtCreateGate();
    EXPECT_EQ(gateBlocks(), 2);

    wtReleaseGate(last); /* 33 deleted, the free list empty */
    std::set<wtGate *> deleted(gates.begin(), gates.end());
    deleted.insert(last);
    wtGate *reused = wtCreateGate();
    EXPECT_EQ(gateBlocks(), 2);
    EXPECT_TRUE(deleted.count(reused));
    EXPECT_EQ(wtGatesPool.Deleted, 0u);
}

TEST_F(WtPools, FewerDeletedThanHalfTheListTakeANewBlockAndKeepTheOrder)
{
    /* 8 full blocks of 28 operators, 100 of them deleted: more than a block
       holds but fewer than half of the 224 listed */
    std::vector<wtOp *> ops;
    for (int i = 0; i < 8 * 28; i++)
        ops.push_back(wtCreateOp());
    for (int i = 0; i < 100; i++)
        wtReleaseOp(ops[(size_t)i * 2]);
    std::set<wtOp *> deleted;
    for (int i = 0; i < 100; i++)
        deleted.insert(ops[(size_t)i * 2]);
    wtOp *fresh = wtCreateOp();
    EXPECT_EQ(wtHeaps[wtOpsPool.Heap].BlockCount, 9);
    EXPECT_FALSE(deleted.count(fresh));
    EXPECT_EQ(wtOpsPool.Deleted, 100u);

    /* 26 more deleted, and the rest of the new block taken: 126 of the 252
       listed, half of the list, swept by the next create */
    std::vector<wtOp *> live;
    for (int i = 0; i < 8 * 28; i++)
        if (i % 2 == 1 || i >= 200) live.push_back(ops[(size_t)i]);
    live.push_back(fresh);
    for (int i = 0; i < 26; i++) {
        wtReleaseOp(live[(size_t)i]);
        deleted.insert(live[(size_t)i]);
    }
    live.erase(live.begin(), live.begin() + 26);
    for (int i = 0; i < 27; i++)
        live.push_back(wtCreateOp());
    EXPECT_EQ(wtHeaps[wtOpsPool.Heap].BlockCount, 9);
    wtOp *reused = wtCreateOp();
    EXPECT_EQ(wtHeaps[wtOpsPool.Heap].BlockCount, 9);
    EXPECT_TRUE(deleted.count(reused));
    live.push_back(reused);
    std::vector<wtOp *> listed;
    for (wtOp *o = wtFirstOp(); o; o = wtNextOp(o))
        listed.push_back(o);
    EXPECT_EQ(listed, live); /* creation order, the deleted left out */
}

TEST_F(WtPools, ReclaimsByIterationAndByCreateKeepTheListWhole)
{
    /* operators made and deleted at random, the list walked part way now
       and then: every create gives an object not live, and the list holds
       the live ones in creation order, linked both ways */
    std::vector<wtOp *> live;
    for (wtOp *o = wtFirstOp(); o; o = wtNextOp(o))
        live.push_back(o);
    std::set<wtOp *> alive(live.begin(), live.end());
    uint32_t state = 12345;
    for (int step = 0; step < 20000; step++) {
        state = state * 1103515245u + 12345u;
        uint32_t roll = (state >> 16) % 16;
        if (roll < 9 || live.empty()) {
            wtOp *o = wtCreateOp();
            ASSERT_FALSE(alive.count(o)) << step;
            live.push_back(o);
            alive.insert(o);
        } else if (roll < 15) {
            size_t i = (state >> 4) % live.size();
            wtReleaseOp(live[i]);
            alive.erase(live[i]);
            live.erase(live.begin() + (std::ptrdiff_t)i);
        } else {
            wtOp *o = wtFirstOp();
            for (uint32_t n = (state >> 4) % 40; o && n > 0; n--)
                o = wtNextOp(o);
        }
    }
    std::vector<wtOp *> listed;
    for (wtOp *o = wtFirstOp(); o; o = wtNextOp(o))
        listed.push_back(o);
    EXPECT_EQ(listed, live);
    EXPECT_EQ(wtOpsPool.Deleted, 0u);
    EXPECT_EQ(wtOpsPool.Listed, live.size());
    wtOp *prev = nullptr;
    for (wtOp *o = wtOpsPool.First; o; o = o->pPoolNext) {
        ASSERT_EQ(o->pPoolPrev, prev);
        prev = o;
    }
    EXPECT_EQ(wtOpsPool.Last, prev);
    /* about 11 000 made, under 4 000 live at the end: without the deleted
       reused they would fill some 400 blocks of 28 */
    EXPECT_LT(wtHeaps[wtOpsPool.Heap].BlockCount, 300);
}

TEST_F(WtPools, ScratchModeReusesASmallAreaOffTheListOfAllObjects)
{
    /* a design's worth of operators live in the pool, then trees of ten
       made and deleted a thousand times in scratch mode */
    std::vector<wtOp *> design;
    for (wtOp *o = wtFirstOp(); o; o = wtNextOp(o))
        design.push_back(o);
    for (int i = 0; i < 2000; i++)
        design.push_back(wtCreateOp());
    uint16_t designBlocks = wtHeaps[wtOpsPool.Heap].BlockCount;
    wtBeginScratch();
    for (int round = 0; round < 1000; round++) {
        std::vector<wtOp *> tree;
        for (int i = 0; i < 10; i++) {
            tree.push_back(wtCreateOp());
            ASSERT_EQ(tree.back()->Scratch, 1) << round;
        }
        for (wtOp *o : tree)
            wtReleaseOp(o);
    }
    wtOp *kept = wtCreateOp();
    wtOp *again = wtCreateOp();
    wtReleaseOp(again);
    EXPECT_EQ(wtCreateOp(), again); /* the one deleted last comes back first */
    wtLit *lit = wtCreateLit();
    wtEqu *equ = wtCreateEqu();
    wtGate *gate = wtCreateGate(); /* a kind without a scratch pool */
    wtEndScratch();
    EXPECT_EQ(lit->Scratch, 1);
    EXPECT_EQ(equ->Scratch, 1);
    EXPECT_EQ(gate->Scratch, 0);

    /* ten thousand made in one block of 28 reused over and over, the
       design's pool as it was */
    EXPECT_EQ(wtHeaps[wtScratchOpsPool.Heap].BlockCount, 1);
    EXPECT_EQ(wtHeaps[wtOpsPool.Heap].BlockCount, designBlocks);
    EXPECT_EQ(wtOpsPool.Deleted, 0u);
    std::vector<wtOp *> listed;
    for (wtOp *o = wtFirstOp(); o; o = wtNextOp(o))
        listed.push_back(o);
    EXPECT_EQ(listed, design); /* the scratch ones are on no list of all objects */

    /* a scratch object is deleted into its own pool; after the mode the
       creates are the pool's again */
    wtReleaseOp(kept);
    wtReleaseOp(again);
    EXPECT_EQ(wtOpsPool.Deleted, 0u);
    EXPECT_EQ(wtScratchOpsPool.Listed, 0u);
    EXPECT_EQ(wtScratchOpsPool.Deleted, 0u);
    wtOp *after = wtCreateOp();
    EXPECT_EQ(after->Scratch, 0);
    EXPECT_EQ(wtOpsPool.Last, after);
}

TEST_F(WtPools, IterationSkipsAndReclaimsDeletedObjects)
{
    wtCell *a = wtBuildCell(0), *b = wtBuildCell(1), *c = wtBuildCell(2);
    wtReleaseCell(a);
    EXPECT_EQ(wtFirstCell(), b);
    EXPECT_EQ(wtCellsPool.Deleted, 0u);
    EXPECT_EQ(wtBuildCell(3), a); /* the memory of the reclaimed cell */

    wtReleaseCell(c);
    std::vector<wtCell *> live;
    for (wtCell *x = wtFirstCell(); x; x = wtNextCell(x))
        live.push_back(x);
    EXPECT_EQ(live, (std::vector<wtCell *>{b, a}));
    EXPECT_EQ(wtCellsPool.Last, a);
    wtCell *d = wtBuildCell(0);
    EXPECT_EQ(d, c);
    EXPECT_EQ(a->pPoolNext, d);

    EXPECT_EQ(wtBuildCellArray(), 3u);
    EXPECT_EQ(wtCellsPool.Array[0], b);
    EXPECT_EQ(a->Index, 1u);
    EXPECT_EQ(d->Index, 2u);
}

TEST_F(WtPools, NamesAndPlacementsSurviveTheGrowthOfTheirPools)
{
    std::vector<wtSym *> syms;
    for (int i = 0; i < 40; i++)
        syms.push_back(wtBuildSym(("signal-number-" + std::to_string(i)).c_str()));
    for (int i = 0; i < 40; i++) {
        EXPECT_EQ(std::string(wtSymName(syms[i])), "signal-number-" + std::to_string(i));
        EXPECT_EQ(wtFindSym(wtSymName(syms[i])), syms[i]);
    }
    wtFixSym(syms[3], "IO123456");
    EXPECT_STREQ(wtSymPlacement(syms[3]), "IO123");
    EXPECT_TRUE(syms[3]->Fixed);
    EXPECT_GE(wtSymNames.Size, wtSymNames.Used);
}

TEST_F(WtPools, DeletedPlacementsAreCompactedAwayBeforeThePoolGrows)
{
    std::vector<wtFrag *> frags;
    for (int i = 0; i < 6; i++)
        frags.push_back(wtBuildFrag(nullptr, WT_FRAG_FF, ("TL" + std::to_string(i)).c_str(), 0, 65535));
    EXPECT_EQ(wtFragPlacements.Used, 24u);
    wtFrag *none = wtBuildFrag(nullptr, WT_FRAG_FF, nullptr, 0, 65535);
    EXPECT_EQ(wtFragPlacements.Used, 24u); /* no placement reserves nothing */
    EXPECT_STREQ(wtFragPlacement(none), "");
    EXPECT_FALSE(none->Placed);
    for (int i = 0; i < 5; i++)
        wtDeleteFrag(frags[i]);
    uint32_t size = wtFragPlacements.Size;
    wtFrag *late = wtBuildFrag(nullptr, WT_FRAG_FF, "A-LONG-PLACEMENT-NAME", 0, 65535);
    EXPECT_EQ(wtFragPlacements.Size, size); /* compaction made the room */
    EXPECT_STREQ(wtFragPlacement(frags[5]), "TL5");
    EXPECT_STREQ(wtFragPlacement(late), "A-LONG-PLACEMENT-NAME");
    EXPECT_EQ(wtFragPlacements.Used, 4u + 22u);
}

TEST_F(WtPools, TheLibraryStartsWithTheSupplySymbolsAndOneMasterPortPerType)
{
    EXPECT_STREQ(wtSymName(SymGnd), "GND");
    EXPECT_STREQ(wtSymName(SymVcc), "VCC");
    EXPECT_EQ(SymVcc->Id, SymGnd->Id + 1);
    ASSERT_EQ(wtMportsPool.ArrayCount, 43u);
    for (uint32_t t = 0; t < 43; t++) {
        EXPECT_EQ(wtMportsPool.Array[t]->Type, t);
        EXPECT_EQ(wtMportsPool.Array[t]->RiseDelay, 1.0f);
    }
    EXPECT_STREQ(wtGetVersion(), "Rel 4.0");
}
