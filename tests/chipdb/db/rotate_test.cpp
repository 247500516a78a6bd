/*
** rotate_test.cpp -- rotated and mirrored cell views: point transform,
** fragment extents, segments, justification and the view builder.
*/
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbregister.h"
#include "db/dbrotate.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

// Builds a small master cell in a fresh chip database and checks what the rotation code derives
// from it. SetUp makes one unrotated view, 30 by 10, with a port at (5, 2); tests hang fragments
// and segments on it through the helpers, then call either a single transform or
// dbBuildRotatedVmcell, which runs them together. Records are plain indexes linked through the
// database's global arrays, so expected results are read back by walking lists until the matching
// db0 null index. Fragments must be attached before a rotated view is requested, because an
// orientation already built is returned as it stands.
class Rotate : public ::testing::Test {
protected:
    uint16_t mcell = 0, mport = 0, base = 0, port = 0;

    void SetUp() override
    {
        // The database must be up before any builder runs. A fatal failure here also keeps the
        // test body from running.
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbBuildSym("first");
        mcell = dbcMcell();
        mport = dbcMport();
        /* base view 0 of the master cell: 30 wide, 10 high, one port at (5, 2) */
        base = addView(0, 0, 0, 30, 10);
        port = dbBuildVmport(5, 2, db0Vmport);
        // The port is linked from both sides: as head of the view's port list with the view as its
        // owner, then into the master port's list. The rotated view's ports are checked for the
        // same links.
        dbVmcell_fVmport[base] = port;
        dbsVmportoVmcell(port, base);
        dbiMportVmport(mport, port);
    }
    // The view starts with null port and fragment lists and is linked into mcell's view list,
    // which is where dbBuildRotatedVmcell looks up the base view by its number.
    uint16_t addView(uint8_t num, uint16_t rotate, uint8_t mirror, int16_t w, int16_t h)
    {
        uint16_t view = dbBuildVmcell(num, w, h, rotate, mirror, db0Vmport, db0Vmfrag, db0Vmcell);
        dbaMcellVmcell(mcell, view);
        return view;
    }
    /* A fragment at the offset holding the segments, in order. */
    static uint32_t makeFrag(const char *name, int16_t x, int16_t y, std::initializer_list<uint32_t> segs)
    {
        // Both start at the null segment, so an empty list gives a fragment whose first segment is
        // null, and its extents are then 0.
        uint32_t first = db0Vmseg, last = db0Vmseg;
        for (uint32_t s : segs) {
            // A null last marks the first pass: that segment becomes the list head. Later ones are
            // hooked behind their predecessor, so the list order is the argument order.
            if (last == db0Vmseg)
                first = s;
            else
                dbVmseg_nVmfragVmseg[last] = s;
            last = s;
        }
        // 7 is the colour that FragmentsOfARotatedView expects to find again on the rotated
        // fragment.
        return dbBuildVmfrag(name, x, y, 7, first);
    }
    // The primitive must be an index of the kind that type names, since nothing here checks it.
    // Any type without a case is stored as a line, so tests of unknown types call dbBuildVmseg
    // directly.
    static uint32_t seg(uint32_t type, uint32_t primitive)
    {
        uint32_t s = dbBuildVmseg(type);
        switch (type) {
        case DB_VMSEG_TEXT: dbsVmsegText(s, primitive); break;
        case DB_VMSEG_ARROW: dbsVmsegArrow(s, primitive); break;
        case DB_VMSEG_RECT: dbsVmsegRect(s, primitive); break;
        case DB_VMSEG_CIRCLE: dbsVmsegCircle(s, primitive); break;
        case DB_VMSEG_ARC: dbsVmsegArc(s, primitive); break;
        default: dbsVmsegLine(s, primitive); break;
        }
        return s;
    }
    void addFrag(uint16_t view, uint32_t frag)
    {
        // An empty list takes the fragment as its head; otherwise the walk goes to the tail, so
        // fragments keep the order in which they were added.
        uint32_t last = dbfVmcellVmfrag(view);
        if (last == db0Vmfrag) {
            dbVmcell_fVmfrag[view] = frag;
            return;
        }
        while (dbnVmcellVmfrag(last) != db0Vmfrag) last = dbnVmcellVmfrag(last);
        dbVmfrag_nVmcellVmfrag[last] = frag;
    }
};

// The expected points fit a turn followed by a mirror across the width of the turned box. For
// rotate 1 the turn gives (10 - 2, 5) = (8, 5), and the mirror, in a box now 10 wide, gives (2,
// 5). Mirroring first would give (8, 25) instead.
TEST_F(Rotate, PointsOfEveryOrientation)
{
    struct Case {
        uint16_t rotate;
        uint8_t mirror;
        int32_t x, y;
    };
    /* (5, 2) in a 30 by 10 box */
    const Case cases[] = {
        {0, 0, 5, 2}, {1, 0, 8, 5}, {2, 0, 25, 8}, {3, 0, 2, 25},
        {0, 1, 25, 2}, {1, 1, 2, 5}, {2, 1, 5, 8}, {3, 1, 8, 25},
    };
    for (const Case &c : cases) {
        // dbRotatePoint overwrites its arguments, so every case needs a fresh point.
        int32_t x = 5, y = 2;
        dbRotatePoint(&x, &y, 30, 10, c.rotate, c.mirror);
        EXPECT_EQ(x, c.x) << "rotate " << c.rotate << " mirror " << (int)c.mirror;
        EXPECT_EQ(y, c.y) << "rotate " << c.rotate << " mirror " << (int)c.mirror;
    }
}

TEST_F(Rotate, ViewsOfEveryOrientation)
{
    struct Case {
        uint16_t rotate;
        uint8_t mirror;
        int16_t width, height;
        uint16_t x, y;
    };
    // Odd rotations swap width and height, and the port lands where the point table above puts (5,
    // 2). The unrotated, unmirrored case is left out because it returns the base view itself.
    const Case cases[] = {
        {1, 0, 10, 30, 8, 5}, {2, 0, 30, 10, 25, 8}, {3, 0, 10, 30, 2, 25}, {0, 1, 30, 10, 25, 2},
        {1, 1, 10, 30, 2, 5}, {2, 1, 30, 10, 5, 8},  {3, 1, 10, 30, 8, 25},
    };
    // The base is the only view so far and therefore the tail that the first new view must follow.
    uint16_t previous = base;
    for (const Case &c : cases) {
        uint16_t view = dbBuildRotatedVmcell(mcell, 0, c.rotate, c.mirror);
        ASSERT_NE(view, db0Vmcell);
        EXPECT_NE(view, base);
        EXPECT_EQ(dbgVmcellNum(view), 0);
        EXPECT_EQ(dbgVmcellRotate(view), c.rotate);
        EXPECT_EQ(dbgVmcellMirror(view), c.mirror);
        EXPECT_EQ(dbgVmcellWidth(view), c.width);
        EXPECT_EQ(dbgVmcellHeight(view), c.height);
        /* appended after the views built before */
        EXPECT_EQ(dbnMcellVmcell(previous), view);
        EXPECT_EQ(dboMcellVmcell(view), mcell);
        previous = view;
        /* its one port, moved, in the view's list and at the head of the master port's */
        uint16_t p = dbfVmcellVmport(view);
        // Fatal, because the checks below use p as an index into the port records.
        ASSERT_NE(p, db0Vmport);
        EXPECT_EQ(dbnVmcellVmport(p), db0Vmport);
        EXPECT_EQ(dboVmcellVmport(p), view);
        EXPECT_EQ(dboMportVmport(p), mport);
        EXPECT_EQ(dbfMportVmport(mport), p);
        EXPECT_EQ(dbgVmportX(p), c.x);
        EXPECT_EQ(dbgVmportY(p), c.y);
    }
    /* the base port keeps its place */
    EXPECT_EQ(dbgVmportX(port), 5);
    EXPECT_EQ(dbgVmportY(port), 2);
}

TEST_F(Rotate, EachOrientationIsBuiltOnce)
{
    EXPECT_EQ(dbBuildRotatedVmcell(mcell, 0, 0, 0), base);
    // The count of view records shows whether a call built something: the first request raises it
    // by one, the repeated one leaves it alone.
    uint32_t views = dbMainBlock.VmcellUsed;
    uint16_t once = dbBuildRotatedVmcell(mcell, 0, 1, 1);
    EXPECT_EQ(dbMainBlock.VmcellUsed, views + 1);
    EXPECT_EQ(dbBuildRotatedVmcell(mcell, 0, 1, 1), once);
    EXPECT_EQ(dbMainBlock.VmcellUsed, views + 1);
    // The built view is still the tail of the list, so the second request appended nothing.
    EXPECT_EQ(dbnMcellVmcell(once), db0Vmcell);
}

TEST_F(Rotate, OtherViewNumbersAndFailures)
{
    uint16_t view3 = addView(3, 0, 0, 4, 6);
    // The base is searched by view number: view 3 is 4 by 6, so the turned one is 6 wide, where
    // view 0 would have given 10.
    uint16_t turned = dbBuildRotatedVmcell(mcell, 3, 3, 0);
    EXPECT_EQ(dbgVmcellNum(turned), 3);
    EXPECT_EQ(dbgVmcellWidth(turned), 6);
    EXPECT_EQ(dbfVmcellVmport(turned), db0Vmport); /* view 3 has no ports */
    EXPECT_NE(turned, view3);
    EXPECT_UT_EXIT(dbBuildRotatedVmcell(mcell, 5, 1, 0), "Unknown vmcell");
    // The assertion text carries a source line number in its middle, so the start of the text and
    // the failed condition are compared separately and the number is left open.
    try {
        dbBuildRotatedVmcell(db0Mcell, 0, 1, 0);
        ADD_FAILURE() << "no exit";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text.rfind("Assertion failed in file db\\dbrotate on line ", 0), 0u) << e.text;
        EXPECT_NE(e.text.find(": dbtMcellExists(mcell)"), std::string::npos) << e.text;
    }
}

TEST_F(Rotate, FragmentExtents)
{
    struct Case {
        const char *what;
        uint32_t seg;
        int32_t maxX, maxY;
    };
    // A text reaches half its size to the right and its full size down, whatever its string: 4 +
    // 10 / 2 = 9 and 3 + 10 = 13. The half is an integer division, so size 7 gives 3. An arc's box
    // is ignored, here 40 by 40 against end points reaching (7, 6). The maximum starts from 0, so
    // wholly negative segments give 0.
    const Case cases[] = {
        {"text of size 10 at (4, 3)", seg(DB_VMSEG_TEXT, dbBuildText("A", 10, 4, 3, 0, 0)), 9, 13},
        {"text of odd size", seg(DB_VMSEG_TEXT, dbBuildText("A", 7, 0, 0, 0, 0)), 3, 7},
        {"arrow", seg(DB_VMSEG_ARROW, dbBuildArrow(6, 1, 2, 8)), 6, 8},
        {"line", seg(DB_VMSEG_LINE, dbBuildLine(3, 9, 11, 4)), 11, 9},
        {"rectangle", seg(DB_VMSEG_RECT, dbBuildRect(2, 5, 12, 1)), 12, 5},
        {"circle", seg(DB_VMSEG_CIRCLE, dbBuildCircle(4, 4, 8, 8)), 8, 8},
        {"arc: the end points only", seg(DB_VMSEG_ARC, dbBuildArc(0, 0, 40, 40, 5, 6, 7, 2)), 7, 6},
        {"negative coordinates", seg(DB_VMSEG_LINE, dbBuildLine(-3, -9, -1, -4)), 0, 0},
    };
    for (const Case &c : cases) {
        // One fragment per segment, so that no other segment can hide a wrong extent.
        uint32_t frag = makeFrag("f", 0, 0, {c.seg});
        EXPECT_EQ(dbgVmfragMaxX(frag), c.maxX) << c.what;
        EXPECT_EQ(dbgVmfragMaxY(frag), c.maxY) << c.what;
    }
    /* the largest over all segments */
    uint32_t frag = makeFrag("g", 0, 0,
                             {seg(DB_VMSEG_LINE, dbBuildLine(1, 20, 2, 3)),
                              seg(DB_VMSEG_RECT, dbBuildRect(0, 0, 15, 2))});
    // The two axes are independent: 15 comes from the rectangle, 20 from the line's first point.
    EXPECT_EQ(dbgVmfragMaxX(frag), 15);
    EXPECT_EQ(dbgVmfragMaxY(frag), 20);
    EXPECT_EQ(dbgVmfragMaxX(makeFrag("empty", 0, 0, {})), 0);

    uint32_t bad = dbBuildVmseg(9);
    EXPECT_UT_EXIT(dbgVmfragMaxX(makeFrag("bad", 0, 0, {bad})), "Unknown Vmsegment type");
    // The bad segment is not in this empty fragment, so measuring the extents has nothing to
    // reject and the exit must come from the segment's own type switch.
    EXPECT_UT_EXIT(dbRotateVmseg(makeFrag("bad2", 0, 0, {}), bad, 1, 0), "Unknown Vmsegment type");
}

TEST_F(Rotate, SegmentsMoveWithinTheirFragment)
{
    /* extents 20 by 10, given by the rectangle */
    uint32_t rect = dbBuildRect(0, 10, 20, 0);
    uint32_t line = dbBuildLine(2, 3, 6, 1);
    uint32_t arrow = dbBuildArrow(1, 1, 4, 9);
    uint32_t circle = dbBuildCircle(5, 2, 7, 4);
    uint32_t arc = dbBuildArc(2, 2, 6, 6, 6, 4, 4, 2);
    // The other segments stay inside the rectangle's 20 by 10. One reaching further would enlarge
    // the extents and shift every expected coordinate below.
    uint32_t frag = makeFrag("shape", 0, 0,
                             {seg(DB_VMSEG_RECT, rect), seg(DB_VMSEG_LINE, line), seg(DB_VMSEG_ARROW, arrow),
                              seg(DB_VMSEG_CIRCLE, circle), seg(DB_VMSEG_ARC, arc)});

    /* a quarter turn: (x, y) -> (10 - y, x) */
    uint32_t r = dbRotateRect(frag, rect, 1, 0);
    EXPECT_EQ(dbgRectLeft(r), 0);
    EXPECT_EQ(dbgRectTop(r), 0);
    EXPECT_EQ(dbgRectRight(r), 10); /* corners are not reordered */
    EXPECT_EQ(dbgRectBottom(r), 20);
    uint32_t l = dbRotateLine(frag, line, 1, 0);
    EXPECT_EQ(dbgLineX1(l), 7);
    EXPECT_EQ(dbgLineY1(l), 2);
    EXPECT_EQ(dbgLineX2(l), 9);
    EXPECT_EQ(dbgLineY2(l), 6);
    uint32_t a = dbRotateArrow(frag, arrow, 2, 0); /* half turn: (20 - x, 10 - y) */
    EXPECT_EQ(dbgArrowX1(a), 19);
    EXPECT_EQ(dbgArrowY1(a), 9);
    EXPECT_EQ(dbgArrowX2(a), 16);
    EXPECT_EQ(dbgArrowY2(a), 1);
    uint32_t c = dbRotateCircle(frag, circle, 3, 0); /* (y, 20 - x) */
    // The corners (5, 2) and (7, 4) become (2, 15) and (4, 13), so top ends up greater than
    // bottom; circles are not reordered either.
    EXPECT_EQ(dbgCircleLeft(c), 2);
    EXPECT_EQ(dbgCircleTop(c), 15);
    EXPECT_EQ(dbgCircleRight(c), 4);
    EXPECT_EQ(dbgCircleBottom(c), 13);

    /* arcs: unmirrored keep their direction; mirrored (20 - x, y) run backwards */
    uint32_t turned = dbRotateArc(frag, arc, 2, 0);
    EXPECT_EQ(dbgArcStartX(turned), 14);
    EXPECT_EQ(dbgArcStartY(turned), 6);
    EXPECT_EQ(dbgArcEndX(turned), 16);
    EXPECT_EQ(dbgArcEndY(turned), 8);
    uint32_t mirrored = dbRotateArc(frag, arc, 0, 1);
    EXPECT_EQ(dbgArcLeft(mirrored), 18);
    EXPECT_EQ(dbgArcTop(mirrored), 2);
    EXPECT_EQ(dbgArcRight(mirrored), 14);
    EXPECT_EQ(dbgArcBottom(mirrored), 6);
    // A mirror reverses the sense in which an arc runs, so its ends are exchanged to keep the same
    // piece of the curve: the old end (4, 2) becomes the start at (20 - 4, 2).
    EXPECT_EQ(dbgArcStartX(mirrored), 16); /* the old end */
    EXPECT_EQ(dbgArcStartY(mirrored), 2);
    EXPECT_EQ(dbgArcEndX(mirrored), 14);   /* the old start */
    EXPECT_EQ(dbgArcEndY(mirrored), 4);
}

TEST_F(Rotate, TextJustificationFollowsTheOrientation)
{
    struct Case {
        uint16_t rotate;
        uint8_t mirror;
        uint16_t hj, vj;     /* from HJust 1, VJust 3 */
        uint16_t hj2, vj2;   /* from HJust 2, VJust 4 */
    };
    // Codes change only within their pair, 1 with 2 and 3 with 4. Rotate 1 swaps the horizontal
    // code, rotate 3 the vertical, rotate 2 both, and a mirror swaps the horizontal once more.
    // Rotate 3 mirrored takes (1, 3) to (1, 4), then to (2, 4).
    const Case cases[] = {
        {0, 0, 1, 3, 2, 4}, {1, 0, 2, 3, 1, 4}, {2, 0, 2, 4, 1, 3}, {3, 0, 1, 4, 2, 3},
        {0, 1, 2, 3, 1, 4}, {1, 1, 1, 3, 2, 4}, {2, 1, 1, 4, 2, 3}, {3, 1, 2, 4, 1, 3},
    };
    uint32_t t1 = dbBuildText("LBL", 4, 1, 0, 1, 3);
    // The opposite codes of t1, so each swap is tested in both directions.
    uint32_t t2 = dbBuildText("LBL", 4, 1, 0, 2, 4);
    uint32_t centred = dbBuildText("C", 4, 1, 0, 0, 0);
    uint32_t frag =
        makeFrag("txt", 0, 0, {seg(DB_VMSEG_TEXT, t1), seg(DB_VMSEG_TEXT, t2), seg(DB_VMSEG_TEXT, centred)});
    for (const Case &c : cases) {
        uint32_t m1 = dbRotateText(frag, t1, c.rotate, c.mirror);
        uint32_t m2 = dbRotateText(frag, t2, c.rotate, c.mirror);
        uint32_t m0 = dbRotateText(frag, centred, c.rotate, c.mirror);
        std::string at = "rotate " + std::to_string(c.rotate) + " mirror " + std::to_string(c.mirror);
        EXPECT_EQ(dbgTextHJust(m1), c.hj) << at;
        EXPECT_EQ(dbgTextVJust(m1), c.vj) << at;
        EXPECT_EQ(dbgTextHJust(m2), c.hj2) << at;
        EXPECT_EQ(dbgTextVJust(m2), c.vj2) << at;
        // 0 has no opposite and stays 0 in every orientation.
        EXPECT_EQ(dbgTextHJust(m0), 0) << at;
        EXPECT_EQ(dbgTextVJust(m0), 0) << at;
        EXPECT_EQ(dbgTextStringSym(m1), dbgTextStringSym(t1)) << at;
        EXPECT_EQ(dbgTextSize(m1), 4) << at;
    }
    /* the position moves within the fragment's extents (3 by 4): (4 - y, x) */
    uint32_t q = dbRotateText(frag, t1, 1, 0);
    EXPECT_EQ(dbgTextX(q), 4);
    EXPECT_EQ(dbgTextY(q), 1);
}

TEST_F(Rotate, FragmentsOfARotatedView)
{
    /* fragment at (4, 1) reaching (6, 3): corners (4, 1) and (10, 4) */
    uint32_t line = dbBuildLine(0, 0, 6, 3);
    // This text reaches only (1 + 2 / 2, 1 + 2) = (2, 3), so the line alone sets the extents of 6
    // by 3.
    uint32_t text = dbBuildText("Q", 2, 1, 1, 1, 3);
    uint32_t frag = makeFrag("body", 4, 1, {seg(DB_VMSEG_LINE, line), seg(DB_VMSEG_TEXT, text)});
    addFrag(base, frag);
    uint32_t empty = makeFrag("mark", 2, 2, {});
    addFrag(base, empty);

    uint16_t view = dbBuildRotatedVmcell(mcell, 0, 2, 0); /* (30 - x, 10 - y) */
    uint32_t f = dbfVmcellVmfrag(view);
    ASSERT_NE(f, db0Vmfrag);
    EXPECT_NE(f, frag);
    EXPECT_STREQ(dbSymText(dbgVmfragNameSym(f)), "body");
    EXPECT_EQ(dbgVmfragColor(f), 7);
    EXPECT_EQ(dbgVmfragXOffset(f), 20); /* min (26, 20) */
    EXPECT_EQ(dbgVmfragYOffset(f), 6);  /* min (9, 6) */
    uint32_t s1 = dbfVmfragVmseg(f);
    ASSERT_NE(s1, db0Vmseg);
    EXPECT_EQ(dbgVmsegType(s1), (uint32_t)DB_VMSEG_LINE);
    uint32_t l = dbgVmsegLine(s1);
    // Segments turn within the fragment's own extents, not the view's: (0, 0) becomes (6, 3).
    // Adding the new offset (20, 6) gives (26, 9), which is the old point (4, 1) turned within the
    // 30 by 10 view.
    EXPECT_EQ(dbgLineX1(l), 6);
    EXPECT_EQ(dbgLineY1(l), 3);
    EXPECT_EQ(dbgLineX2(l), 0);
    EXPECT_EQ(dbgLineY2(l), 0);
    uint32_t s2 = dbnVmfragVmseg(s1);
    ASSERT_NE(s2, db0Vmseg);
    EXPECT_EQ(dbgVmsegType(s2), (uint32_t)DB_VMSEG_TEXT);
    EXPECT_EQ(dbnVmfragVmseg(s2), db0Vmseg);

    /* a fragment without segments keeps its place in the list, empty */
    uint32_t f2 = dbnVmcellVmfrag(f);
    ASSERT_NE(f2, db0Vmfrag);
    EXPECT_STREQ(dbSymText(dbgVmfragNameSym(f2)), "mark");
    EXPECT_EQ(dbfVmfragVmseg(f2), db0Vmseg);
    // Without extents both corners coincide, so the offset is simply the turned point (30 - 2, 10
    // - 2).
    EXPECT_EQ(dbgVmfragXOffset(f2), 28);
    EXPECT_EQ(dbgVmfragYOffset(f2), 8);
    EXPECT_EQ(dbnVmcellVmfrag(f2), db0Vmfrag);

    /* the base fragments are untouched */
    EXPECT_EQ(dbgLineX2(line), 6);
    EXPECT_EQ(dbfVmcellVmfrag(base), frag);
}

TEST_F(Rotate, OffsetsCompareAsUnsigned)
{
    /* fragment at (-2, 0) reaching (5, 1): its corners' x are -2 (0xFFFE as
       unsigned) and 3 unrotated, 32 and 27 mirrored in a 30 by 10 view */
    uint32_t frag = makeFrag("neg", -2, 0, {seg(DB_VMSEG_LINE, dbBuildLine(0, 0, 5, 1))});
    uint32_t copy = dbCopyVmfrag(frag);
    // The copy also takes the smaller corner, and 3 is less than 65534, so the offset of a
    // fragment that straddles zero is not preserved.
    EXPECT_EQ(dbgVmfragXOffset(copy), 3);
    EXPECT_EQ(dbgVmfragYOffset(copy), 0);
    uint32_t mirrored = dbRotateVmfrag(frag, 30, 10, 0, 1);
    EXPECT_EQ(dbgVmfragXOffset(mirrored), 27);
}

TEST_F(Rotate, CopyKeepsEverySegment)
{
    uint32_t arc = dbBuildArc(1, 2, 3, 4, 5, 6, 7, 8);
    uint32_t frag =
        makeFrag("copy", 3, 4, {seg(DB_VMSEG_ARC, arc), seg(DB_VMSEG_CIRCLE, dbBuildCircle(1, 1, 2, 2))});
    uint32_t copy = dbCopyVmfrag(frag);
    ASSERT_NE(copy, frag);
    EXPECT_EQ(dbgVmfragNameSym(copy), dbgVmfragNameSym(frag));
    // Here both corners, (3, 4) and (10, 12), are positive, so the smaller one is the original
    // offset.
    EXPECT_EQ(dbgVmfragXOffset(copy), 3);
    EXPECT_EQ(dbgVmfragYOffset(copy), 4);
    uint32_t s = dbfVmfragVmseg(copy);
    ASSERT_NE(s, db0Vmseg);
    EXPECT_NE(s, dbfVmfragVmseg(frag));
    uint32_t a = dbgVmsegArc(s);
    // The primitive is duplicated along with its segment, and without a mirror the arc keeps its
    // start and end in place.
    EXPECT_NE(a, arc);
    EXPECT_EQ(dbgArcLeft(a), 1);
    EXPECT_EQ(dbgArcStartX(a), 5);
    EXPECT_EQ(dbgArcEndY(a), 8);
    EXPECT_EQ(dbgVmsegType(dbnVmfragVmseg(s)), (uint32_t)DB_VMSEG_CIRCLE);
}
