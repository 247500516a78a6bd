/*
** path_ends_writeback_test.cpp -- path ends on nets and their queries,
** the embedded-block start mark, elements appended to paths and runs, and
** the write-back of constrained paths as the chip database's paths and
** panes with its limit.
*/
#include "pafixture.h"

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "pa/paends.h"
#include "pa/pamarks.h"

namespace {

// Builds small paths over three nets and follows them from marked ends to the paths and panes
// stored in the chip database. Ends hang on nets and can also be walked across the whole module,
// and elements are appended to paths and runs in signal order. The write-back then turns each
// constrained path into a stored path with one pane per net. Its limit comes from the ini setting
// PathConstraints and its scale from the delay factor of the database root, so both must be set
// before it is called.
class PathEnds : public PaRecords {
protected:
    uint32_t a = 0, b = 0, c = 0;

    void SetUp() override
    {
        PaRecords::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it is asked for
        // here before nets are built on a module that may not be open.
        if (HasFatalFailure()) return;
        // This is a global that outlasts a test; an id left from an earlier one would point into
        // records that are gone.
        paCurrentPathList = PA_NONE;
        a = dbBuildNet("a");
        b = dbBuildNet("b");
        c = dbBuildNet("c");
        dbBuildTools();
        // The limit test sets this to 0, so the default is put back before each test.
        utIniSetInt("path analyzer", "PathConstraints", PA_PATH_CONSTRAINTS_DEFAULT);
    }
    /* A constrained path a -> b -> c: rise, then fall at c. */
    uint32_t constrainedPath(float delay, float constraint)
    {
        uint32_t p = pacPath();
        paiNetPostPath(a, p);
        paiNetPrePath(c, p);
        uint32_t ab = trail(a, b), bc = trail(b, c);
        // Just the delay of the edge pair in use is filled in: rise to rise on the first trail,
        // rise to fall on the second. With 1.0 and 3.0 they add up to the 4.0 that the callers
        // pass as the path's delay.
        pasTrailMaxRiseRise(ab, 1.0f);
        pasTrailMaxRiseFall(bc, 3.0f);
        paAppendElem(p, ab, true, true);
        paAppendElem(p, bc, true, false);
        pasPathDelay(p, delay);
        pasPathConstraint(p, constraint);
        pasPathConstrained(p, 1);
        return p;
    }
};

} // namespace

TEST_F(PathEnds, EndsAreFoundByTypeOnNetsAndInCreationOrder)
{
    EXPECT_FALSE(paNetHasStart(a));
    EXPECT_EQ(paFirstStartEnd(), PA_NONE);
    uint32_t s1 = paMarkPathStart(a);
    uint32_t t1 = paMarkPathStop(c), t2 = paMarkPathStop(c);
    uint32_t s2 = paMarkPathStart(b);
    EXPECT_TRUE(paNetHasStart(a));
    EXPECT_FALSE(paNetHasStop(a));
    EXPECT_FALSE(paNetHasStart(c));
    // A net may carry two stop ends. The search on the net meets the later one first, while the
    // walk over the module below goes in creation order.
    EXPECT_EQ(paNetEnd(c, PA_END_STOP), t2);
    EXPECT_EQ(paFirstStartEnd(), s1);
    // The two stop ends made between s1 and s2 are stepped over.
    EXPECT_EQ(paNextStartEnd(s1), s2);
    EXPECT_EQ(paNextStartEnd(s2), PA_NONE);
    EXPECT_EQ(paFirstStopEnd(), t1);
    EXPECT_EQ(paNextStopEnd(t1), t2);
    paResetStartStop();
    EXPECT_EQ(paFirstStartEnd(), PA_NONE);
    EXPECT_EQ(pafNetEnd(c), PA_NONE);
}

TEST_F(PathEnds, BoundaryFlagsBecomeEndsAndBlockNetsNeedTheirEndType)
{
    pasNetFlags(a, PA_NET_START_BOUND);
    pasNetFlags(b, PA_NET_START_BOUND | PA_NET_STOP_BOUND);
    paMarkEndsFromFlags();
    EXPECT_TRUE(paNetHasStart(a));
    EXPECT_FALSE(paNetHasStop(a));
    EXPECT_TRUE(paNetHasStart(b));
    EXPECT_TRUE(paNetHasStop(b));
    EXPECT_FALSE(paNetHasStart(c));

    uint32_t z = dbBuildZebNet(c, "zc");
    // On a net flagged this way the block net gets its own start mark at once, but the net
    // receives an end only when its end type allows it, as the two calls below show.
    pasNetFlags(c, PA_NET_BLANK_ZONE);
    paMarkZebNetStart(z);
    EXPECT_EQ(pagZebNetStart(z), 1u);
    EXPECT_FALSE(paNetHasStart(c));
    dbsNetEndType(c, 0x10);
    paMarkZebNetStart(z);
    EXPECT_TRUE(paNetHasStart(c));
    paMarkZebNetStart(z); /* no second start end */
    // One end in the chain proves that marking the same start again added nothing.
    EXPECT_EQ(panNetEnd(pafNetEnd(c)), PA_NONE);
    paMarkZebNetStop(z);
    EXPECT_EQ(pagZebNetStop(z), 1u);
    paResetStartStop();
    EXPECT_EQ(pagZebNetStart(z), 0u);
    EXPECT_EQ(pagZebNetStop(z), 0u);
}

TEST_F(PathEnds, ElementsAndRunsGrowAtTheirEnd)
{
    uint32_t ab = trail(a, b), bc = trail(b, c);
    uint32_t p = pacPath();
    // The two flags tell whether the signal rises before and after the trail: false, true is
    // stored as FR and true, true as RR.
    uint32_t e1 = paAppendElem(p, ab, false, true), e2 = paAppendElem(p, bc, true, true);
    EXPECT_EQ(pafPathElem(p), e1);
    EXPECT_EQ(panPathElem(e1), e2);
    EXPECT_EQ(pagPathLastElem(p), e2);
    EXPECT_EQ(pagElemCombo(e1), (uint32_t)PA_COMBO_FR);
    EXPECT_EQ(pagElemCombo(e2), (uint32_t)PA_COMBO_RR);
    // The run is born with e1 as its first element; the append then links e2 behind it and makes
    // it the last.
    uint32_t run = paNewZebElem(e1);
    paAppendZebElem(run, e2);
    EXPECT_EQ(pafZebElemElem(run), e1);
    EXPECT_EQ(panZebElemElem(e1), e2);
    EXPECT_EQ(paoZebElemElem(e2), run);
    EXPECT_EQ(pagZebElemLastElem(run), e2);
    EXPECT_EQ(paNetTrailFrom(a, b), ab);
    // Trails have a direction, so asking from b to a does not find the one from a to b.
    EXPECT_EQ(paNetTrailFrom(b, a), PA_NONE);
    uint32_t q = pacPath();
    // A second path over the same trail lets the walk over the trail's elements cross from one
    // path to another.
    uint32_t e3 = paAppendElem(q, ab, true, true);
    EXPECT_EQ(paFirstElemOfTrail(ab), e1);
    EXPECT_EQ(paNextElemOfTrail(e1), e3);
    EXPECT_EQ(paNextElemOfTrail(e3), PA_NONE);
}

TEST_F(PathEnds, WriteBackMakesChipDatabasePathsWithAPanePerNet)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_PATH_ANALYZER);
    ASSERT_NE(tool, 65535u);
    const float factor = 2.0f;
    // A factor other than 1 shows which values are scaled: delays are divided by it, so 4.0 is
    // stored as 2.0, while the constraint stays 5.0.
    dbsRootDelayFactor(dbRoot, factor);
    // A path stored earlier, with a pane on b, must be gone after the write-back.
    uint16_t old = dbcPath();
    dbBuildPane(b, old, 1, 0.0f);
    constrainedPath(4.0f, 5.0f);
    pacPath(); /* an unconstrained path is not written */
    paWriteBackPathConstraints();
    EXPECT_EQ(dbgToolVersion(tool), 9400u);
    // First and last being the same leaves room for one stored path: the old one was removed and
    // the unconstrained one skipped.
    ASSERT_EQ(dbMainBlock.PathFirst, dbMainBlock.PathLast);
    uint16_t stored = dbMainBlock.PathFirst;
    EXPECT_FLOAT_EQ(dbgPathConstraint(stored), 5.0f);
    EXPECT_FLOAT_EQ(dbgPathDelay(stored), 4.0f / factor);
    // A pane holds the delay of the trail that leaves its net: 1.0 / 2 = 0.5 at a and 3.0 / 2 =
    // 1.5 at b. No trail leaves c, so its delay is 0, and it is marked as falling.
    struct Pane {
        uint32_t net;
        uint8_t rising;
        float delay;
    } want[] = {{a, 1, 1.0f / factor}, {b, 1, 3.0f / factor}, {c, 0, 0.0f}};
    uint16_t pane = dbfPathPane(stored);
    for (const Pane &w : want) {
        ASSERT_NE(pane, db0Pane);
        EXPECT_EQ(dboNetPane(pane), w.net);
        EXPECT_EQ(dbgPaneRising(pane), w.rising);
        EXPECT_FLOAT_EQ(dbgPaneDelay(pane), w.delay);
        EXPECT_EQ(dbfNetPane(w.net), pane);
        pane = dbnPathPane(pane);
    }
    EXPECT_EQ(pane, db0Pane);
}

TEST_F(PathEnds, WriteBackLimitZeroWarnsAndLeavesNoStoredPath)
{
    ASSERT_TRUE(utIniSetInt("path analyzer", "PathConstraints", 0));
    // Even with nothing admitted, the stored paths are cleared first; this old path and its pane
    // on b make that visible.
    uint16_t old = dbcPath();
    dbBuildPane(b, old, 1, 0.0f);
    constrainedPath(4.0f, 5.0f);
    testClearMessages();
    paWriteBackPathConstraints();
    EXPECT_EQ(testLastMessage(), "No more than 0 path constraints allowed, only the first 0 constraints are admitted");
    EXPECT_EQ(dbMainBlock.PathFirst, 0xFFFFu);
    EXPECT_EQ(dbfNetPane(b), db0Pane);
}

TEST_F(PathEnds, WriteBackOfATrailFromASupplyNetEnds)
{
    // The first trail leaves the design's supply net. The write-back ends the program on such a
    // path instead of storing it.
    uint32_t vcc = dbgDesignNetVcc(dbDesign);
    uint32_t p = pacPath();
    paAppendElem(p, trail(vcc, a), true, true);
    pasPathConstrained(p, 1);
    EXPECT_UT_EXIT(paWriteBackPathConstraints(), "writeBackPath");
}
