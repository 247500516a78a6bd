/*
** dbrotate.cpp -- rotated and mirrored views of master-cell symbols
** (dbrotate.h).
*/
#include "db/dbrotate.h"

#include <string>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

/* Orientation code and its three properties. */
static uint32_t dbRotateCode(uint16_t rotate, uint8_t mirror) { return (uint32_t)rotate + (mirror ? 4u : 0u); }
// Odd codes are quarter turns to the side: x and y change places, so the moved box is h wide and w
// high.
static bool dbRotateOdd(uint32_t o) { return (o & 1u) != 0; }
// True for codes 2, 3, 6 and 7; the flip applies to the new y, after any exchange of axes.
static bool dbRotateFlipY(uint32_t o) { return (o & 2u) != 0; }
// These are the codes with an odd number of set bits, so no single mask can test for them as in
// the two properties above.
static bool dbRotateFlipX(uint32_t o) { return o == 1 || o == 2 || o == 4 || o == 7; }

// The axes are exchanged first, then each new axis is flipped within its new length. With w 10, h
// 20 and point (3, 5), code 1 gives px 5 and py 3, flips x only, and ends at (20 - 5, 3) = (15,
// 3); code 7 also flips y and ends at (15, 10 - 3) = (15, 7).
void dbRotatePoint(int32_t *x, int32_t *y, int32_t w, int32_t h, uint16_t rotate, uint8_t mirror)
{
    // w and h describe the box before the move; a caller that passes the turned box gets wrong
    // flips for the odd codes.
    uint32_t o = dbRotateCode(rotate, mirror);
    bool odd = dbRotateOdd(o);
    // Both inputs are read into locals before either result is stored, as each output may depend
    // on the other input.
    int32_t px = odd ? *y : *x;
    int32_t py = odd ? *x : *y;
    int32_t nx = dbRotateFlipX(o) ? (odd ? h : w) - px : px;
    int32_t ny = dbRotateFlipY(o) ? (odd ? w : h) - py : py;
    *x = nx;
    *y = ny;
}

/* The text of a symbol, copied so that later symbols cannot move it; "" for none. */
static std::string dbRotateSymText(uint32_t sym)
{
    if (!dbtSymExists(sym)) return std::string();
    const char *text = dbSymText(sym);
    // A std::string must not be made from a null pointer, so a null text becomes the empty string
    // here.
    return text ? std::string(text) : std::string();
}

/* Segments of a fragment, in order; the walk is bounded by the class size. */
template <typename F>
static void dbRotateEachVmseg(uint32_t vmfrag, F visit)
{
    if (!dbtVmfragExists(vmfrag)) return;
    // The bound is read once, before the first visit, so segments the visitor itself builds cannot
    // extend it. It also ends the walk on a list that loops.
    uint32_t limit = dbMainBlock.VmsegUsed;
    uint32_t seg = dbfVmfragVmseg(vmfrag);
    for (uint32_t n = 0; n < limit && dbtVmsegExists(seg); n++) {
        visit(seg);
        // The link is read after the visit, so a visitor must leave the link of the segment it was
        // given intact; dbRotateVmfrag relinks only its new copies.
        seg = dbnVmfragVmseg(seg);
    }
}

static int32_t dbRotateMax2(int32_t a, int32_t b) { return a > b ? a : b; }

/* The larger of the x pair (axis 0) or of the y pair (axis 1). */
static int32_t dbRotateReach(int axis, int32_t xa, int32_t xb, int32_t ya, int32_t yb)
{
    return axis == 0 ? dbRotateMax2(xa, xb) : dbRotateMax2(ya, yb);
}

/* Largest x (axis 0) or y (axis 1) reached by one segment; 0 when its
   primitive is missing. */
static int32_t dbRotateVmsegReach(uint32_t seg, int axis)
{
    uint32_t type = dbgVmsegType(seg);
    switch (type) {
    case DB_VMSEG_TEXT: {
        uint32_t t = dbgVmsegText(seg);
        if (!dbtTextExists(t)) return 0;
        // The text counts half its size to the right of its x (size 9 adds 4) and its full size
        // below its y, whatever its justification or length.
        return axis == 0 ? dbgTextX(t) + dbgTextSize(t) / 2 : dbgTextY(t) + dbgTextSize(t);
    }
    case DB_VMSEG_ARROW: {
        uint32_t a = dbgVmsegArrow(seg);
        if (!dbtArrowExists(a)) return 0;
        return dbRotateReach(axis, dbgArrowX1(a), dbgArrowX2(a), dbgArrowY1(a), dbgArrowY2(a));
    }
    case DB_VMSEG_LINE: {
        uint32_t l = dbgVmsegLine(seg);
        if (!dbtLineExists(l)) return 0;
        return dbRotateReach(axis, dbgLineX1(l), dbgLineX2(l), dbgLineY1(l), dbgLineY2(l));
    }
    case DB_VMSEG_RECT: {
        uint32_t r = dbgVmsegRect(seg);
        if (!dbtRectExists(r)) return 0;
        return dbRotateReach(axis, dbgRectLeft(r), dbgRectRight(r), dbgRectTop(r), dbgRectBottom(r));
    }
    case DB_VMSEG_CIRCLE: {
        uint32_t c = dbgVmsegCircle(seg);
        if (!dbtCircleExists(c)) return 0;
        return dbRotateReach(axis, dbgCircleLeft(c), dbgCircleRight(c), dbgCircleTop(c), dbgCircleBottom(c));
    }
    case DB_VMSEG_ARC: {
        uint32_t a = dbgVmsegArc(seg);
        if (!dbtArcExists(a)) return 0;
        // An arc counts with its start and end points only; the corners of its box, which
        // dbRotateArc moves too, do not enter the extents.
        return dbRotateReach(axis, dbgArcStartX(a), dbgArcEndX(a), dbgArcStartY(a), dbgArcEndY(a));
    }
    default:
        // No value is returned after this call: the function relies on utExit ending the program.
        utExit("Unknown Vmsegment type");
    }
}

static int32_t dbRotateVmfragMax(uint32_t vmfrag, int axis)
{
    // Starting from 0 gives a missing or empty fragment the extent 0, and keeps the result from
    // going negative when all coordinates are.
    int32_t reach = 0;
    dbRotateEachVmseg(vmfrag, [&](uint32_t seg) { reach = dbRotateMax2(reach, dbRotateVmsegReach(seg, axis)); });
    return reach;
}

int32_t dbgVmfragMaxX(uint32_t vmfrag) { return dbRotateVmfragMax(vmfrag, 0); }
int32_t dbgVmfragMaxY(uint32_t vmfrag) { return dbRotateVmfragMax(vmfrag, 1); }

/* A point moved within the fragment's own extents. */
struct dbRotateFrame {
    int32_t w, h;
    uint16_t rotate;
    uint8_t mirror;
    void move(int32_t *x, int32_t *y) const { dbRotatePoint(x, y, w, h, rotate, mirror); }
};

static dbRotateFrame dbRotateFragFrame(uint32_t vmfrag, uint16_t rotate, uint8_t mirror)
{
    // The extents are measured again for each primitive by walking the whole fragment, so the
    // source fragment must stay unchanged while its copy is being built. The work for one fragment
    // grows with the square of its segment count.
    return dbRotateFrame{dbgVmfragMaxX(vmfrag), dbgVmfragMaxY(vmfrag), rotate, mirror};
}

/*
** Lines, arrows, rectangles and circles: both points moved, kept in their
** roles (no reordering), and a new primitive built from them.
*/
template <typename C>
static uint32_t dbRotateTwoPoints(uint32_t vmfrag, uint16_t rotate, uint8_t mirror, int32_t x1, int32_t y1,
                                  int32_t x2, int32_t y2, uint32_t (*build)(C, C, C, C))
{
    dbRotateFrame f = dbRotateFragFrame(vmfrag, rotate, mirror);
    f.move(&x1, &y1);
    f.move(&x2, &y2);
    // C is deduced from the build function's parameters, so the 32-bit results are narrowed to
    // whatever type that function takes.
    return build((C)x1, (C)y1, (C)x2, (C)y2);
}

uint32_t dbRotateLine(uint32_t vmfrag, uint32_t line, uint16_t rotate, uint8_t mirror)
{
    if (!dbtLineExists(line)) return db0Line;
    return dbRotateTwoPoints(vmfrag, rotate, mirror, dbgLineX1(line), dbgLineY1(line), dbgLineX2(line),
                             dbgLineY2(line), dbBuildLine);
}

uint32_t dbRotateArrow(uint32_t vmfrag, uint32_t arrow, uint16_t rotate, uint8_t mirror)
{
    if (!dbtArrowExists(arrow)) return db0Arrow;
    return dbRotateTwoPoints(vmfrag, rotate, mirror, dbgArrowX1(arrow), dbgArrowY1(arrow), dbgArrowX2(arrow),
                             dbgArrowY2(arrow), dbBuildArrow);
}

uint32_t dbRotateRect(uint32_t vmfrag, uint32_t rect, uint16_t rotate, uint8_t mirror)
{
    if (!dbtRectExists(rect)) return db0Rect;
    // Left may end up greater than right, or top greater than bottom. In extents 10 by 20 with
    // code 1, the corners (2, 3) and (6, 9) become (17, 2) and (11, 6), so the new left is 17 and
    // the new right 11. Code that reads a moved rectangle must not expect ordered edges.
    return dbRotateTwoPoints(vmfrag, rotate, mirror, dbgRectLeft(rect), dbgRectTop(rect), dbgRectRight(rect),
                             dbgRectBottom(rect), dbBuildRect);
}

uint32_t dbRotateCircle(uint32_t vmfrag, uint32_t circle, uint16_t rotate, uint8_t mirror)
{
    if (!dbtCircleExists(circle)) return db0Circle;
    return dbRotateTwoPoints(vmfrag, rotate, mirror, dbgCircleLeft(circle), dbgCircleTop(circle),
                             dbgCircleRight(circle), dbgCircleBottom(circle), dbBuildCircle);
}

/* Arcs: a mirror reverses the direction, so start and end change places. */
uint32_t dbRotateArc(uint32_t vmfrag, uint32_t arc, uint16_t rotate, uint8_t mirror)
{
    if (!dbtArcExists(arc)) return db0Arc;
    dbRotateFrame f = dbRotateFragFrame(vmfrag, rotate, mirror);
    // All four points move in the same frame, so the end points keep their position relative to
    // the box.
    int32_t l = dbgArcLeft(arc), t = dbgArcTop(arc), r = dbgArcRight(arc), b = dbgArcBottom(arc);
    int32_t sx = dbgArcStartX(arc), sy = dbgArcStartY(arc), ex = dbgArcEndX(arc), ey = dbgArcEndY(arc);
    f.move(&l, &t);
    f.move(&r, &b);
    f.move(&sx, &sy);
    f.move(&ex, &ey);
    // The two box corners keep their roles in both cases; only the end points are exchanged.
    if (mirror)
        return dbBuildArc((int16_t)l, (int16_t)t, (int16_t)r, (int16_t)b, (int16_t)ex, (int16_t)ey, (int16_t)sx,
                          (int16_t)sy);
    return dbBuildArc((int16_t)l, (int16_t)t, (int16_t)r, (int16_t)b, (int16_t)sx, (int16_t)sy, (int16_t)ex,
                      (int16_t)ey);
}

// The value may be a code of the other axis: the odd orientations pass a vertical code here and
// get a horizontal one back. Centred text, 0, matches neither code and stays centred.
uint16_t dbRotateHJust(uint16_t value, uint16_t first, uint16_t second)
{
    if (value == first) return 1;
    if (value == second) return 2;
    return 0;
}

// The counterpart for the vertical axis; it takes horizontal codes 1 and 2 in the odd
// orientations.
uint16_t dbRotateVJust(uint16_t value, uint16_t first, uint16_t second)
{
    if (value == first) return 3;
    if (value == second) return 4;
    return 0;
}

uint32_t dbRotateText(uint32_t vmfrag, uint32_t text, uint16_t rotate, uint8_t mirror)
{
    if (!dbtTextExists(text)) return db0Text;
    dbRotateFrame f = dbRotateFragFrame(vmfrag, rotate, mirror);
    int32_t x = dbgTextX(text), y = dbgTextY(text);
    f.move(&x, &y);
    uint16_t hj = dbgTextHJust(text), vj = dbgTextVJust(text);
    uint16_t nh = hj, nv = vj;
    // The justification must turn with the anchor point, or the text would extend to the wrong
    // side of it. Odd codes take each axis from the other one; even codes only exchange the two
    // sides of a flipped axis.
    switch (dbRotateCode(rotate, mirror)) {
    case 0: break;
    // For example, horizontal 1 with vertical 4 becomes horizontal 1 (4 is the first code) and
    // vertical 3 (1 is the first code).
    case 1: nh = dbRotateHJust(vj, 4, 3); nv = dbRotateVJust(hj, 1, 2); break;
    case 2: nh = dbRotateHJust(hj, 2, 1); nv = dbRotateVJust(vj, 4, 3); break;
    case 3: nh = dbRotateHJust(vj, 3, 4); nv = dbRotateVJust(hj, 2, 1); break;
    // Only x is flipped, so the vertical justification is kept; case 6 is the reverse.
    case 4: nh = dbRotateHJust(hj, 2, 1); break;
    case 5: nh = dbRotateHJust(vj, 3, 4); nv = dbRotateVJust(hj, 1, 2); break;
    case 6: nv = dbRotateVJust(vj, 4, 3); break;
    case 7: nh = dbRotateHJust(vj, 4, 3); nv = dbRotateVJust(hj, 2, 1); break;
    // Reached only by a code above 7, which a rotate of 0 to 3 cannot give.
    default: nh = 0; nv = 0; break;
    }
    uint32_t sym = dbgTextStringSym(text);
    std::string s = dbRotateSymText(sym);
    uint32_t moved = dbBuildText(s.c_str(), dbgTextSize(text), (int16_t)x, (int16_t)y, nh, nv);
    if (dbtTextExists(moved)) dbsTextStringSym(moved, sym); /* the very same string */
    return moved;
}

uint32_t dbRotateVmseg(uint32_t vmfrag, uint32_t vmseg, uint16_t rotate, uint8_t mirror)
{
    uint32_t type = dbgVmsegType(vmseg);
    // Checked before anything is built, so an unknown type leaves no half-made segment. It also
    // leaves the default case below to lines alone.
    if (type > DB_VMSEG_LINE) utExit("Unknown Vmsegment type");
    uint32_t seg = dbBuildVmseg(type);
    switch (type) {
    // When the primitive is missing, its rotator returns the none value and the segment is still
    // built, so the copy keeps as many segments as the walk visited.
    case DB_VMSEG_TEXT: dbsVmsegText(seg, dbRotateText(vmfrag, dbgVmsegText(vmseg), rotate, mirror)); break;
    case DB_VMSEG_ARROW: dbsVmsegArrow(seg, dbRotateArrow(vmfrag, dbgVmsegArrow(vmseg), rotate, mirror)); break;
    case DB_VMSEG_RECT: dbsVmsegRect(seg, dbRotateRect(vmfrag, dbgVmsegRect(vmseg), rotate, mirror)); break;
    case DB_VMSEG_CIRCLE:
        dbsVmsegCircle(seg, dbRotateCircle(vmfrag, dbgVmsegCircle(vmseg), rotate, mirror));
        break;
    case DB_VMSEG_ARC: dbsVmsegArc(seg, dbRotateArc(vmfrag, dbgVmsegArc(vmseg), rotate, mirror)); break;
    default: dbsVmsegLine(seg, dbRotateLine(vmfrag, dbgVmsegLine(vmseg), rotate, mirror)); break;
    }
    return seg;
}

/* The smaller of two coordinates compared as unsigned 16-bit values. */
static int16_t dbRotateMinU16(int32_t a, int32_t b)
{
    // A negative value counts as large: of -1 and 5 the result is 5, as -1 compares as 65535. The
    // chosen value keeps its 16 bits, so 40000 is returned as -25536.
    return (uint16_t)a < (uint16_t)b ? (int16_t)a : (int16_t)b;
}

// Segments move within the fragment's own extents and the offset within the view's box, and the
// two add up to the move of the whole. In a view 100 by 50 with code 1, a fragment at (10, 5) with
// extents 20 by 8 has corners moving to (45, 10) and (37, 30), so its new offset is (37, 10). Its
// point (0, 0) moves to (8, 0), and (37 + 8, 10 + 0) is the moved corner (45, 10).
uint32_t dbRotateVmfrag(uint32_t vmfrag, int32_t w, int32_t h, uint16_t rotate, uint8_t mirror)
{
    if (!dbtVmfragExists(vmfrag)) return db0Vmfrag;
    uint32_t first = db0Vmseg, last = db0Vmseg;
    dbRotateEachVmseg(vmfrag, [&](uint32_t seg) {
        uint32_t moved = dbRotateVmseg(vmfrag, seg, rotate, mirror);
        // No last segment yet means this is the head, which is handed to dbBuildVmfrag below;
        // later ones are hung on the previous copy, which keeps the drawing order.
        if (last == db0Vmseg)
            first = moved;
        else
            dbVmseg_nVmfragVmseg[last] = moved;
        last = moved;
    });
    /* the fragment's place: the nearer of its two moved corners, per axis */
    int32_t x1 = dbgVmfragXOffset(vmfrag), y1 = dbgVmfragYOffset(vmfrag);
    int32_t x2 = x1 + dbgVmfragMaxX(vmfrag), y2 = y1 + dbgVmfragMaxY(vmfrag);
    dbRotatePoint(&x1, &y1, w, h, rotate, mirror);
    dbRotatePoint(&x2, &y2, w, h, rotate, mirror);
    uint32_t nameSym = dbgVmfragNameSym(vmfrag);
    std::string name = dbRotateSymText(nameSym);
    uint32_t moved = dbBuildVmfrag(name.c_str(), dbRotateMinU16(x1, x2), dbRotateMinU16(y1, y2),
                                   dbgVmfragColor(vmfrag), first);
    dbsVmfragNameSym(moved, nameSym); /* the very same name, none included */
    return moved;
}

// Code 0 flips no axis, so the box of 0 by 0 does not affect the result.
uint32_t dbCopyVmfrag(uint32_t vmfrag) { return dbRotateVmfrag(vmfrag, 0, 0, 0, 0); }

uint16_t dbRotateVmport(uint16_t baseVmcell, uint16_t vmport, uint16_t rotate, uint8_t mirror)
{
    int32_t x = dbgVmportX(vmport), y = dbgVmportY(vmport);
    // The box is that of the base view, before the turn, not that of the view being built.
    dbRotatePoint(&x, &y, dbgVmcellWidth(baseVmcell), dbgVmcellHeight(baseVmcell), rotate, mirror);
    return dbBuildVmport((uint16_t)x, (uint16_t)y, db0Vmport);
}

uint16_t dbBuildRotatedVmcell(uint16_t mcell, uint16_t viewNum, uint16_t rotate, uint8_t mirror)
{
    utAssertTrue(dbtMcellExists(mcell));
    // This lookup makes repeated calls return the same view instead of building another. A request
    // for orientation 0 also ends here when the base exists, so the code below builds only other
    // orientations.
    uint16_t view = dbqVmcellMcellOrient(mcell, viewNum, rotate, (int8_t)mirror);
    if (view != db0Vmcell) return view;
    uint16_t base = dbqVmcellMcellOrient(mcell, viewNum, 0, 0);
    if (base == db0Vmcell) utExit("Unknown vmcell");

    int16_t w = dbgVmcellWidth(base), h = dbgVmcellHeight(base);
    bool odd = dbRotateOdd(dbRotateCode(rotate, mirror));
    // The view starts without ports and fragments, which are linked in below. For an odd code a
    // base of 100 by 50 gives a view of 50 by 100.
    view = dbBuildVmcell(dbgVmcellNum(base), odd ? h : w, odd ? w : h, rotate, mirror, db0Vmport, db0Vmfrag,
                         db0Vmcell);

    uint16_t lastPort = db0Vmport;
    // Taken before the loop, because each pass adds a port to the same class.
    uint32_t limit = dbMainBlock.VmportUsed;
    uint16_t p = dbfVmcellVmport(base);
    for (uint32_t n = 0; n < limit && dbtVmportExists(p); n++, p = dbnVmcellVmport(p)) {
        uint16_t moved = dbRotateVmport(base, p, rotate, mirror);
        // The first port becomes the head of the view's list and each later one follows its
        // predecessor, so the view's ports stand in the order of the base's.
        if (lastPort == db0Vmport)
            dbVmcell_fVmport[view] = moved;
        else
            dbVmport_nVmcellVmport[lastPort] = moved;
        lastPort = moved;
        // dbRotateVmport returns an unchained port, so its owner is set here.
        dbsVmportoVmcell(moved, view);
        uint16_t mport = dboMportVmport(p);
        // The moved port is tied to the same Mport as its base port, when there is one, so the pin
        // is reachable in this orientation too.
        if (dbtMportExists(mport)) dbiMportVmport(mport, moved);
    }

    uint32_t lastFrag = db0Vmfrag;
    uint32_t fragLimit = dbMainBlock.VmfragUsed;
    uint32_t f = dbfVmcellVmfrag(base);
    for (uint32_t n = 0; n < fragLimit && dbtVmfragExists(f); n++, f = dbnVmcellVmfrag(f)) {
        // w and h are still the base's size, even for odd codes, as dbRotatePoint expects the box
        // before the turn.
        uint32_t moved = dbRotateVmfrag(f, w, h, rotate, mirror);
        if (lastFrag == db0Vmfrag)
            dbVmcell_fVmfrag[view] = moved;
        else
            dbVmfrag_nVmcellVmfrag[lastFrag] = moved;
        lastFrag = moved;
    }

    // The view joins the master cell once its ports and fragments are complete; from then on the
    // first lookup finds it.
    dbaMcellVmcell(mcell, view);
    return view;
}
