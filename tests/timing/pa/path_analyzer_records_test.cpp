/*
** path_analyzer_records_test.cpp -- module PathAnalyzer: its life and
** registration, the defaults of the fields it adds to the chip database's
** nets, path lists and their slots, the destroys of paths and runs, and the
** binary image.
*/
#include "pafixture.h"

#include <string>

#include "dd/dddbm.h"

namespace {

// Drives the path analyzer's record store directly: records are created, linked to nets of the
// chip database and then read back through the accessors and the counters in paPathAnalyzerBlock.
// Nets belong to the chip database and outlive a restart of the module, while trails, paths,
// elements, runs, ends and path lists live in that one shared block. The tests therefore judge a
// restart, a destroy or a reload by what it leaves both in the block and in the fields added to
// the nets. The first test expects the module to be open already, so the base fixture has to start
// it.
class PathAnalyzerRecords : public PaRecords {};

} // namespace

TEST_F(PathAnalyzerRecords, StateBlockStartsFromItsImageAndAnotherStampIsRefused)
{
    // The block is viewed as an array of 32-bit words, so the indices below are word offsets.
    // Moving, adding or resizing a field ahead of them breaks this test even when the accessors
    // still work.
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&paPathAnalyzerBlock);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0x6cecb42fu);
    EXPECT_TRUE(paIsOpen());
    /* free-list head, first and last of End, Trail, Path, Elem, ZebElem, PathList */
    for (int w : {7, 8, 9, 12, 13, 14, 17, 18, 19, 22, 23, 24, 27, 28, 29, 32, 33, 34})
        EXPECT_EQ(words[w], 0xFFFFFFFFu) << w;
    uint32_t tool = paPathAnalyzerTool;
    // The index must lie inside the tool table before it is used on Tools, hence an assert that
    // stops the test.
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // Flipping the lowest bit gives a stamp that differs from the real one whatever its value is.
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(paRegisterClasses(), "Initialization of pa failed - version mismatch");
    // The true stamp has to be back before the next call, which then finds the existing entry and
    // returns the same index instead of adding a second tool.
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(paRegisterClasses(), tool);
}

TEST_F(PathAnalyzerRecords, StartingAgainFreesTheEarlierRunAndCloseTwiceDoesNothing)
{
    uint32_t a = dbcNet(), b = dbcNet();
    uint32_t t = pacTrail();
    // Net a is the net before the trail and b the net after it, so the trail hangs on a's
    // PostTrail chain and on b's PreTrail chain.
    paiNetPostTrail(a, t);
    paiNetPreTrail(b, t);
    pasNetFlags(a, PA_NET_LOOP);
    pasNetoCell(a, 3);
    pasNetRise(a, 2.5f);
    uint32_t e = pacEnd();
    paiNetEnd(b, e);
    pacPathList(4);
    // Starting an open module must drop its records by itself; no paClose comes before it.
    paStart();
    EXPECT_TRUE(paIsOpen());
    EXPECT_EQ(paPathAnalyzerBlock.TrailUsed, 0u);
    EXPECT_EQ(paPathAnalyzerBlock.EndUsed, 0u);
    EXPECT_EQ(paPathAnalyzerBlock.PathListUsed, 0u);
    EXPECT_EQ(paPathAnalyzerBlock.PathListFirst, PA_NONE);
    /* the added net fields are back at their defaults */
    for (uint32_t n : {a, b}) {
        // Ids a and b are still valid here because the restart does not touch the nets, only the
        // values the module keeps for them.
        EXPECT_EQ(pafNetPostTrail(n), PA_NONE);
        EXPECT_EQ(pafNetPreTrail(n), PA_NONE);
        EXPECT_EQ(pafNetEnd(n), PA_NONE);
        EXPECT_EQ(pafNetPrePath(n), PA_NONE);
        EXPECT_EQ(pafNetPostPath(n), PA_NONE);
        // The cell field has its own empty mark, PA_NO_CELL, while the link fields use PA_NONE.
        EXPECT_EQ(pagNetoCell(n), PA_NO_CELL);
        EXPECT_EQ(pagNetFlags(n), 0u);
        EXPECT_EQ(pagNetRise(n), 0.0f);
        EXPECT_EQ(pagNetSavedTrail(n), PA_NONE);
        EXPECT_EQ(pagNetNextAssignedNet(n), PA_NONE);
        EXPECT_EQ(pagNetNextVisitedNet(n), PA_NONE);
    }
    /* a net made while the module is open gets the defaults too */
    uint32_t c = dbcNet();
    EXPECT_EQ(pagNetoCell(c), PA_NO_CELL);
    EXPECT_EQ(pafNetPreTrail(c), PA_NONE);
    paClose();
    EXPECT_FALSE(paIsOpen());
    // Closing gives back the storage as well: the allocated count falls to 0, where the restart
    // above was checked on the used count.
    EXPECT_EQ(paPathAnalyzerBlock.TrailAllocated, 0u);
    paClose();
    EXPECT_FALSE(paIsOpen());
}

TEST_F(PathAnalyzerRecords, PathListStartsEmptyWithEverySlotNone)
{
    uint32_t small = pacPathList(3);
    // Two lists are made so that a write into a slot of the first can be shown to leave the slots
    // of the second alone.
    uint32_t list = pacPathList(10);
    pasPathListSize(list, 10);
    // The number of paths held and the number of slots are separate values: a new list of 10 slots
    // holds 0 paths.
    EXPECT_EQ(pagPathListPaths(list), 0u);
    EXPECT_EQ(pagPathListsPath_(list), 10u);
    for (uint32_t i = 0; i < 10; i++) EXPECT_EQ(paxPathListPath(list, i), PA_NONE) << i;
    uint32_t p = pacPath();
    paiPathListPath(small, 1, p);
    EXPECT_EQ(paxPathListPath(small, 1), p);
    EXPECT_EQ(paxPathListPath(list, 0), PA_NONE);
}

TEST_F(PathAnalyzerRecords, DeletedPathTakesItsElementsAndLeavesNetsAndBlockNetsClear)
{
    uint32_t a = dbcNet(), b = dbcNet(), c = dbcNet();
    uint32_t t1 = pacTrail(), t2 = pacTrail();
    uint32_t p = path(a, c, {t1, t2});
    // This path shares its start net a and trail t1 with p, so the destroy of p has to unlink p
    // from chains that stay in use.
    uint32_t other = path(a, b, {t1});
    uint32_t z = dbcZebNet();
    pasZebNetoPath(z, p);
    EXPECT_EQ(pagPathLastElem(p), panPathElem(pafPathElem(p)));
    EXPECT_EQ(paoTrailElem(pafPathElem(p)), t1);
    // The element ids are noted now because p cannot be asked for them once it is destroyed.
    uint32_t e1 = pafPathElem(p), e2 = pagPathLastElem(p);

    padPath(p);
    EXPECT_EQ(pagZebNetoPath(z), PA_NONE);
    // Paths that end at a net hang on its PrePath chain and those that start there on its PostPath
    // chain. c loses its one path, while a keeps the other one as the whole chain.
    EXPECT_EQ(pafNetPrePath(c), PA_NONE);
    EXPECT_EQ(pafNetPostPath(a), other);
    EXPECT_EQ(panNetPostPath(other), PA_NONE);
    /* the freed element ids are handed out again before new ones */
    uint32_t next1 = pacElemFreeFirst(), next2 = pacElemFreeFirst();
    // Either order is accepted, so the test does not fix the order in which the elements are
    // freed.
    EXPECT_TRUE((next1 == e1 && next2 == e2) || (next1 == e2 && next2 == e1));
    /* the trails stay */
    EXPECT_EQ(paPathAnalyzerBlock.TrailFirst, t1);
}

TEST_F(PathAnalyzerRecords, DeletedRunLeavesItsElementsInTheirPath)
{
    uint32_t a = dbcNet(), b = dbcNet();
    uint32_t t = pacTrail();
    // The same trail may occur twice in a path; it gives two separate elements.
    uint32_t p = path(a, b, {t, t});
    uint32_t run = pacZebElem();
    uint32_t e1 = pafPathElem(p), e2 = pagPathLastElem(p);
    paiZebElemElem(run, e2);
    paiZebElemElem(run, e1);
    // The plain insert calls are used here, so the run's last element is set by hand;
    // paAppendZebElem keeps it up to date itself.
    pasZebElemLastElem(run, e2);
    EXPECT_EQ(paoZebElemElem(e1), run);
    padZebElem(run);
    EXPECT_EQ(paoZebElemElem(e1), PA_NONE);
    EXPECT_EQ(paoZebElemElem(e2), PA_NONE);
    // An element sits in two chains at once, its path's and its run's. Destroying the run clears
    // the second and must leave the first in order.
    EXPECT_EQ(pafPathElem(p), e1);
    EXPECT_EQ(panPathElem(e1), e2);
    /* an element destroyed on its own leaves its path */
    padElem(e1);
    EXPECT_EQ(pafPathElem(p), e2);
}

TEST_F(PathAnalyzerRecords, SavedRecordsLoadBack)
{
    /* the values the module adds to the chip database's Net come back whether the file's dictionary is read or not */
    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without the dictionary");
        // The restart at the top of each round removes the records of the round before, so the
        // second load cannot pass on leftovers.
        paStart();
        uint32_t a = dbcNet(), b = dbcNet();
        uint32_t t = pacTrail();
        paiNetPostTrail(a, t);
        paiNetPreTrail(b, t);
        pasTrailMinRiseRise(t, 0.25f);
        // The undefined mark must survive the file unchanged and not come back as an ordinary
        // delay or as 0.
        pasTrailMaxFallFall(t, PAUNDEF);
        pasTrailNetRise(t, 0.5f);
        pasNetDepth(a, 4);
        pasNetIsOnRamOrFF(a, PA_KIND_FF);
        uint32_t p = path(a, b, {t});
        pasPathDelay(p, 1.75f);
        pasElemCombo(pafPathElem(p), PA_COMBO_FR);
        uint32_t list = pacPathList(2);
        paiPathListPath(list, 0, p);
        pasPathListPaths(list, 1);
        uint32_t e = pacEnd();
        pasEndType(e, PA_END_START);
        paiNetEnd(a, e);

        std::string file = testFolder() + "/pa.rec";
        ASSERT_TRUE(paSaveFile(file.c_str()));
        // Emptying the module between save and load resets the net values too, so what is read
        // below can come from the file alone.
        paStart();
        EXPECT_EQ(paPathAnalyzerBlock.TrailUsed, 0u);
        ASSERT_TRUE(paLoadFile(file.c_str(), withDictionary, false));
        EXPECT_TRUE(paIsOpen());
        EXPECT_EQ(pafNetPostTrail(a), t);
        EXPECT_EQ(paoPreNetPostTrail(t), a);
        EXPECT_EQ(paoPostNetPreTrail(t), b);
        EXPECT_EQ(pagTrailMinRiseRise(t), 0.25f);
        EXPECT_EQ(pagTrailMaxFallFall(t), PAUNDEF);
        EXPECT_EQ(pagTrailNetRise(t), 0.5f);
        EXPECT_EQ(pagNetDepth(a), 4u);
        // The plain numbers here and for the end type pin the stored values of PA_KIND_FF (1) and
        // PA_END_START (3), which saved files depend on.
        EXPECT_EQ(pagNetIsOnRamOrFF(a), 1u);
        EXPECT_EQ(pagPathDelay(p), 1.75f);
        EXPECT_EQ(pagElemCombo(pafPathElem(p)), PA_COMBO_FR);
        EXPECT_EQ(pagPathListPaths(list), 1u);
        EXPECT_EQ(paxPathListPath(list, 0), p);
        // The list has two slots and one path, so the unused slot must load as PA_NONE.
        EXPECT_EQ(paxPathListPath(list, 1), PA_NONE);
        EXPECT_EQ(pafNetEnd(a), e);
        EXPECT_EQ(pagEndType(e), 3u);
    }
    std::string missing = testFolder() + "/absent.rec";
    EXPECT_UT_ERROR(paLoadFile(missing.c_str(), true, false), "Could not open file " + missing + " for reading");
}
