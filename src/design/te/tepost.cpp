/*
** tepost.cpp -- the post-processing of a technology file (tepost.h).
*/
#include "te/tepost.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/teread.h"

/* ---- small queries ---- */

static uint32_t teFamily(void) { return dbgPartFamilyType(dbPart); }
static bool teIsHorizontal(uint16_t chan) { return dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL; }
static uint32_t teBundWireType(uint32_t bund) { return dbgMbundWireType(dboMbundBund(bund)); }
static uint32_t teCellType(uint16_t cell) { return dbqCellMcellType(cell); }
// A cell without a master cell is no IO cell; the none test comes first so that dbgMcellIsIO is
// not asked about db0Mcell.
static bool teCellIsIO(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return mcell != db0Mcell && dbgMcellIsIO(mcell);
}
static const char *teCellName(uint16_t cell) { return dbSymText(dbgCellNameSym(cell)); }
static const char *teMbundName(uint32_t bund) { return dbSymText(dbgMbundNameSym(dboMbundBund(bund))); }

/*
** A box of our own beside the chip database's one scratch box, so that
** two boxes can be compared; destroyed when the holder goes.
*/
struct teBoxCopy {
    uint16_t box = dbcBox();
    teBoxCopy() = default;
    ~teBoxCopy()
    {
        // The box may be gone already when the holder dies, so its existence is tested before it
        // is destroyed.
        if (dbtBoxExists(box)) dbdBox(box);
    }
    // Copying is off because two holders of one box number would both try to destroy it.
    teBoxCopy(const teBoxCopy &) = delete;
    teBoxCopy &operator=(const teBoxCopy &) = delete;
};

/* The boxes of two bunds overlap (touching counts). */
static bool teBundsOverlap(uint32_t a, uint32_t b)
{
    teBoxCopy first;
    // The first box must be copied before the second dbgBundBox call refills the scratch box;
    // without the copy, b would be compared with itself.
    dbCopyBox(first.box, dbgBundBox(a));
    return dbtBoxesOverlap(first.box, dbgBundBox(b));
}

/* The bund is a recorded exception adjacency with the other, either way. */
static bool teIsExcpAdj(uint32_t a, uint32_t b)
{
    for (uint16_t i = 0; i < teInfo.ExcpAdjCount; i++) {
        const teAdjEntry &e = teExcpAdjs[i];
        if ((e.bundA == a && e.bundB == b) || (e.bundA == b && e.bundB == a)) return true;
    }
    return false;
}

/* An Adj from a to b and one from b to a; a pair adjacent already is kept once. */
static void teAdjoin(uint32_t a, uint32_t b)
{
    // The two directions are tested apart, so a pair of which one half exists gets just the
    // missing half. A pair named by the file and found again by the graphic pass adds nothing.
    if (!isBund2InAdjListOfBund1(a, b)) dbBuildAdj(a, b);
    if (!isBund2InAdjListOfBund1(b, a)) dbBuildAdj(b, a);
}

/* The bund's wires in list order. */
static std::vector<uint32_t> teBundWires(uint32_t bund)
{
    std::vector<uint32_t> wires;
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) wires.push_back(w);
    return wires;
}

/* ---- routing resources ---- */

void teBuildWires(void)
{
    // Makes a wire for each wire type of each bund and gathers the offset ranges on the way. The
    // minimum starts as none so that the first offset is taken: offsets 12, 5, 9 move it from none
    // to 12 and then to 5, where it stays.
    for (uint16_t m = dbMainBlock.MbundFirst; m != db0Mbund; m = dbnMbund_(m)) dbsMbundMinOffsetVal(m, TE_NONE16);
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
            uint16_t mbund = dboMbundBund(bund);
            for (uint16_t mw = dbfMbundMwire(mbund); mw != db0Mwire; mw = dbnMbundMwire(mw)) {
                uint16_t offset = dbgMwireOffset(mw);
                // teBuildTracks keeps one flag for each offset below TE_MAX_OFFSET, so a larger
                // offset ends the read here. The value none passes this test and gets no track
                // there.
                if (offset != TE_NONE16 && offset >= TE_MAX_OFFSET)
                    utError("Wire offset %u of mbund %s is beyond the largest channel offset %u", (unsigned)offset,
                            dbSymText(dbgMbundNameSym(mbund)), (unsigned)(TE_MAX_OFFSET - 1));
                if (offset > dbgChanMaxOffsetVal(chan)) dbsChanMaxOffsetVal(chan, offset);
                if (offset > dbgMbundMaxOffsetVal(mbund)) dbsMbundMaxOffsetVal(mbund, offset);
                uint16_t min = dbgMbundMinOffsetVal(mbund);
                if (offset == TE_NONE16 || min == TE_NONE16 || offset < min) dbsMbundMinOffsetVal(mbund, offset);
                dbBuildWire(bund, mw);
            }
        }
    }
    // A bundle that no bund uses, or that has no wires, still holds none at this point and is
    // given 0.
    for (uint16_t m = dbMainBlock.MbundFirst; m != db0Mbund; m = dbnMbund_(m))
        if (dbgMbundMinOffsetVal(m) == TE_NONE16) dbsMbundMinOffsetVal(m, 0);
}

void teBuildTechAdjs(void)
{
    for (uint32_t i = 0; i < teInfo.TechAdjCount; i++) teAdjoin(teTechAdjs[i].bundA, teTechAdjs[i].bundB);
}

/* The wire type takes part in a recorded wire-type pair. */
static bool teInMadj(uint32_t type)
{
    for (uint16_t i = 0; i < teInfo.MadjCount; i++)
        if (teMadjs[i].bundA == type || teMadjs[i].bundB == type) return true;
    return false;
}
// The order of the two wire types does not matter: a pair recorded as (a, b) also answers for (b,
// a).
static bool teIsMadj(uint32_t a, uint32_t b)
{
    for (uint16_t i = 0; i < teInfo.MadjCount; i++) {
        const teAdjEntry &e = teMadjs[i];
        if ((e.bundA == a && e.bundB == b) || (e.bundA == b && e.bundB == a)) return true;
    }
    return false;
}

/*
** The graphic pass reads every bund's box once: the box, the wire type and
** whether the type takes part in a wire-type pair, and per channel the hull
** of its bunds' boxes.  A channel whose hull misses a bund's box holds no
** bund that overlaps it, so the pass skips it; the pairs left are tested in
** the order of the all-pairs walk, so the Adj records come in that order.
*/
struct teBoxValue {
    uint16_t x1, y1, x2, y2;
};
// Copies the four coordinates out, since the box behind the number changes with the next
// dbgBundBox call.
static teBoxValue teBoxValueOf(uint16_t box) { return {dbgBoxX1(box), dbgBoxY1(box), dbgBoxX2(box), dbgBoxY2(box)}; }
/* The dbtBoxesOverlap test on copied values (touching counts). */
static bool teBoxValuesOverlap(const teBoxValue &a, const teBoxValue &b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}
struct teGraphicBund {
    uint32_t bund;    /* the bund */
    uint32_t type;    /* its wire type */
    bool paired;      /* the type takes part in a wire-type pair */
    teBoxValue box;   /* its dbgBundBox */
};
struct teGraphicChan {
    uint32_t orientation;              /* DB_CHAN_* */
    bool paired;                       /* some bund of it is paired */
    teBoxValue hull;                   /* of its bunds' boxes */
    std::vector<teGraphicBund> bunds;  /* in list order */
};

static std::vector<teGraphicChan> teGraphicChans(void)
{
    std::vector<teGraphicChan> chans;
    for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c)) {
        // The hull starts inside out, low corner at 65535 and high corner at 0, so the first box
        // sets it wherever it lies. Boxes (10,5)-(20,8) and (4,6)-(12,30) then give (4,5)-(20,30).
        teGraphicChan g{dbgChanOrientation(c), false, {0xFFFF, 0xFFFF, 0, 0}, {}};
        for (uint32_t b = dbfChanBund(c); b != db0Bund; b = dbnChanBund(b)) {
            uint32_t type = teBundWireType(b);
            teGraphicBund e{b, type, teInMadj(type), teBoxValueOf(dbgBundBox(b))};
            g.paired = g.paired || e.paired;
            g.hull = {std::min(g.hull.x1, e.box.x1), std::min(g.hull.y1, e.box.y1), std::max(g.hull.x2, e.box.x2),
                      std::max(g.hull.y2, e.box.y2)};
            g.bunds.push_back(e);
        }
        chans.push_back(std::move(g));
    }
    return chans;
}

// Walks the pairs of channels of different orientation once, i below j, and joins two bunds when
// their wire types form a recorded pair, their boxes overlap or touch, and the file has not listed
// them as an exception. teGraphicChans gathers the boxes beforehand, so a rejection by pairing or
// by hull needs no further box reads.
void teBuildGraphicAdjs(void)
{
    utStatus("Adding Graphic adjacencies graphically...");
    teBoxCopy boxA;
    std::vector<teGraphicChan> chans = teGraphicChans();
    size_t last1 = chans.size(), last2 = 0; /* the last pair the walk reads boxes in */
    for (size_t i = 0; i < chans.size(); i++) {
        const teGraphicChan &c1 = chans[i];
        // Skipping on the first channel alone loses nothing: a recorded pair needs a paired type
        // on both sides, so a channel without a paired bund cannot yield one.
        if (!c1.paired) continue;
        for (size_t j = i + 1; j < chans.size(); j++) {
            const teGraphicChan &c2 = chans[j];
            if (c1.orientation == c2.orientation) continue;
            // Noted before the hull test, because the all-pairs walk reads boxes for this pair
            // even when the hulls lie apart.
            last1 = i, last2 = j;
            if (c2.bunds.empty() || !teBoxValuesOverlap(c1.hull, c2.hull)) continue;
            for (const teGraphicBund &a : c1.bunds) {
                if (!a.paired || !teBoxValuesOverlap(a.box, c2.hull)) continue;
                for (const teGraphicBund &b : c2.bunds)
                    if (teIsMadj(a.type, b.type) && teBoxValuesOverlap(a.box, b.box) && !teIsExcpAdj(a.bund, b.bund))
                        teAdjoin(a.bund, b.bund);
            }
        }
    }
    /* the two boxes hold what the all-pairs walk leaves in them: boxA the
       last paired bund of the last pair's first channel, the scratch box
       the last bund of the second that pairs with it, else that bund */
    if (last1 < chans.size()) {
        // A bund is certain to be found: last1 is set for paired channels only, and a channel is
        // paired when one of its bunds is.
        const teGraphicBund *a = nullptr;
        for (const teGraphicBund &e : chans[last1].bunds)
            if (e.paired) a = &e;
        uint32_t lastRead = a->bund;
        for (const teGraphicBund &b : chans[last2].bunds)
            if (teIsMadj(a->type, b.type)) lastRead = b.bund;
        // The copy has to come first. The dbgBundBox call after it is made for what it leaves in
        // the scratch box, so its result is not used.
        dbCopyBox(boxA.box, dbgBundBox(a->bund));
        dbgBundBox(lastRead);
    }
    utStatus("Graphic adjacencies built.");
}

// Joins the wires of each recorded pair of bunds in both directions, position by position, or fans
// a single wire out to the wires of the other bund. A pair whose boxes do not overlap is passed
// over without a message.
void teBuildConnections(void)
{
    for (uint32_t i = 0; i < teInfo.TechConCount; i++) {
        uint32_t a = teTechCons[i].bundA, b = teTechCons[i].bundB;
        if (!teBundsOverlap(a, b)) continue;
        std::vector<uint32_t> wa = teBundWires(a), wb = teBundWires(b);
        // After the swap a lone wire is in wa, whichever side the file named first, so the code
        // below has one fan-out case to handle. When both sides have one wire the swap does no
        // harm, as both directions are built.
        if (wb.size() == 1) {
            std::swap(a, b);
            std::swap(wa, wb);
        }
        uint8_t n = (uint8_t)(wa.size() == 1 ? wb.size() : wa.size());
        std::vector<uint32_t> source;
        // Reverse counts only when both bunds have several wires: of four, wa[3] meets wb[0] and
        // wa[0] meets wb[3].
        if (wa.size() == 1) source.assign(n, wa[0]);
        else if (teTechCons[i].reverse) source.assign(wa.rbegin(), wa.rend());
        else source = wa;
        size_t k = 0;
        for (; k < source.size() && k < wb.size(); k++) {
            if (dbqConnectionWireWire(source[k], wb[k]) == db0Connection) dbBuildConnection(source[k], wb[k]);
            if (dbqConnectionWireWire(wb[k], source[k]) == db0Connection) dbBuildConnection(wb[k], source[k]);
        }
        // The common positions are connected before the counts are compared: bunds of four and
        // three wires get three joined positions and then the error.
        if (k < source.size() || k < wb.size()) utError("Bundles to connect do not have same number of wires.");
    }
}

/* The bunds' extents along the channel overlap strictly. */
static bool teOverlapAlong(uint16_t chan, uint32_t last, uint32_t b)
{
    teBoxCopy first;
    dbCopyBox(first.box, dbgBundBox(last));
    uint16_t box = dbgBundBox(b);
    // The strict comparison lets bunds that meet end to end share a corridor: extents 0-20 and
    // 20-40 do not overlap, 0-20 and 19-40 do.
    if (teIsHorizontal(chan)) return dbgBoxX1(first.box) < dbgBoxX2(box) && dbgBoxX2(first.box) > dbgBoxX1(box);
    return dbgBoxY1(first.box) < dbgBoxY2(box) && dbgBoxY2(first.box) > dbgBoxY1(box);
}

// Groups the bunds of each channel into corridors. The first bund not yet placed opens one, and
// the channel is scanned from its start for unplaced bunds whose bundle matches and whose extent
// along the channel is clear. Each bund of a channel ends up in exactly one corridor, alone if
// nothing matches it.
void teBuildCorridors(void)
{
    std::vector<bool> visited;
    // The flags are indexed by bund number, so bund numbers must lie below BundUsed.
    visited.resize(dbMainBlock.BundUsed, false);
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        for (uint32_t lead = dbfChanBund(chan); lead != db0Bund; lead = dbnChanBund(lead)) {
            if (visited[lead]) continue;
            uint16_t mbund = dboMbundBund(lead);
            uint16_t n = 0;
            for (uint16_t mw = dbfMbundMwire(mbund); mw != db0Mwire; mw = dbnMbundMwire(mw)) n++;
            uint16_t corr = dbBuildCorr(chan, dbgMbundWireType(mbund), n);
            dbiCorrBund(corr, lead);
            visited[lead] = true;
            uint32_t last = lead;
            for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) {
                if (visited[b] || teOverlapAlong(chan, last, b)) continue;
                if (!dbtMbundsMatch(dboMbundBund(last), dboMbundBund(b))) continue;
                dbiCorrBund(corr, b);
                visited[b] = true;
                // The next candidate is measured against the bund just added, not against the one
                // that opened the corridor.
                last = b;
            }
        }
    }
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr)) {
        std::vector<uint32_t> bunds;
        for (uint32_t b = dbfCorrBund(corr); b != db0Bund; b = dbnCorrBund(b)) bunds.push_back(b);
        if (bunds.size() > TE_MAX_CORR_BUNDS)
            utError("Corridor of channel %u has %u bundles, more than %u", (unsigned)dbgChanNumber(dboChanCorr(corr)),
                    (unsigned)bunds.size(), (unsigned)TE_MAX_CORR_BUNDS);
        std::stable_sort(bunds.begin(), bunds.end(),
                         [](uint32_t x, uint32_t y) { return dbgBundOffset(x) < dbgBundOffset(y); });
        // Chains neighbours by ascending bund offset: members at 30, 10 and 20 are linked 10, 20,
        // 30, the first with no predecessor and the last with no successor. The corridor's own
        // list is not reordered by this loop.
        for (size_t i = 0; i < bunds.size(); i++) {
            dbBund_fPreBund[bunds[i]] = i == 0 ? db0Bund : bunds[i - 1];
            dbBund_fPostBund[bunds[i]] = i + 1 < bunds.size() ? bunds[i + 1] : db0Bund;
        }
    }
}

void teSortCorridors(void)
{
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr)) dbSortCorrBunds(corr);
}

// The width of a channel is the largest wire offset found in its bunds, and 0 when it has no
// wires.
void teSetChanWidths(void)
{
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        uint16_t width = 0;
        for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
            for (uint16_t mw = dbfMbundMwire(dboMbundBund(b)); mw != db0Mwire; mw = dbnMbundMwire(mw))
                width = std::max(width, dbgMwireOffset(mw));
        dbsChanWidth(chan, width);
    }
}

void teSetBundIndexRanges(void)
{
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) dbSetBundIndexRange(bund);
}

/* The bund's wire whose wire type has the offset. */
static uint32_t teWireAtOffset(uint32_t bund, uint16_t offset)
{
    for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w))
        if (dbgMwireOffset(dboMwireWire(w)) == offset) return w;
    return db0Wire;
}

// Makes one track for each distinct wire offset of a channel, in the corridor of the first bund
// that has it, and puts the channel's wires at that offset on it. Corridors must exist by now, and
// the indexed channel lists are needed for the numbering at the end.
void teBuildTracks(void)
{
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        std::vector<bool> done(TE_MAX_OFFSET, false);
        for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
            for (uint16_t mw = dbfMbundMwire(dboMbundBund(bund)); mw != db0Mwire; mw = dbnMbundMwire(mw)) {
                uint16_t o = dbgMwireOffset(mw);
                if (o >= TE_MAX_OFFSET || done[o]) continue;
                uint16_t track = dbBuildTrack(dboCorrBund(bund), o);
                std::vector<uint32_t> wires;
                // Starting at the current bund is enough: had an earlier bund of the channel held
                // this offset, its track would be done already.
                for (uint32_t b = bund; b != db0Bund; b = dbnChanBund(b)) {
                    if (!dbtMbundHasOffset(dboMbundBund(b), o)) continue;
                    uint32_t w = teWireAtOffset(b, o);
                    if (w == db0Wire) {
                        utLogDebug("No wire exists in bund %u in channel %u offset %u", (unsigned)dbgBundChanIndex(b),
                                   (unsigned)dbgChanNumber(chan), (unsigned)o);
                        continue;
                    }
                    wires.push_back(w);
                }
                /* ascending bund offsets, equal ones in insertion order */
                std::stable_sort(wires.begin(), wires.end(), [](uint32_t x, uint32_t y) {
                    return dbgBundOffset(dboBundWire(x)) < dbgBundOffset(dboBundWire(y));
                });
                // The wires go in from the highest bund offset down to the lowest; the test before
                // the decrement also copes with an empty list.
                for (size_t i = wires.size(); i-- > 0;) dbiTrackWire(track, wires[i]);
                done[o] = true;
            }
        }
    }
    // One running number covers the device, horizontal channels first. If it stands at 120 after
    // them and at 200 in the end, the part has 120 horizontal and 80 vertical tracks, and the
    // vertical numbers carry on from the horizontal ones.
    uint16_t counter = 0;
    for (uint32_t i = 0; i < dbNumIndexedHChans; i++)
        if (dbIndexedHChans[i] != db0Chan) counter = dbNumberChanTracks(dbIndexedHChans[i], counter);
    uint16_t horizontal = counter;
    for (uint32_t i = 0; i < dbNumIndexedVChans; i++)
        if (dbIndexedVChans[i] != db0Chan) counter = dbNumberChanTracks(dbIndexedVChans[i], counter);
    dbsPartNumHTrack(dbPart, horizontal);
    dbsPartNumVTrack(dbPart, (uint16_t)(counter - horizontal));
}

/* ---- cells in the channel grid ---- */

/* The view's port for the master port, none without one. */
static uint16_t teVmportOf(uint16_t view, uint16_t mport)
{
    for (uint16_t v = dbfVmcellVmport(view); v != db0Vmport; v = dbnVmcellVmport(v))
        if (dboMportVmport(v) == mport) return v;
    return db0Vmport;
}

// Builds the ports of each cell from its master ports and ties each to the matching symbol port of
// the cell's view. That symbol port may be none: teSetIOCellChan and teLinkPortWire pass such
// ports over.
void teBuildPorts(void)
{
    bool family7 = teFamily() == KX_TARROX_1;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t view = dboVmcellCell(cell);
        if (view == db0Vmcell) utError("No view for cell %s", teCellName(cell));
        uint16_t mcell = dboMcellCell(cell);
        bool logic = dbgMcellType(mcell) == DB_MCELL_LOGIC;
        for (uint16_t mp = dbfMcellMport(mcell); mp != db0Mport; mp = dbnMcellMport(mp)) {
            // Unroutable master ports of logic cells get no port, except in KX_TARROX_1, where
            // they are built as well.
            if (logic && !family7 && !dbgMportRoutable(mp)) continue;
            dbBuildPort(cell, mp, teVmportOf(view, mp));
        }
    }
}

// Raises the root's maximum corner until it encloses the boxes of the IO cells, and does not lower
// it. This must run before teSetCellChans, which measures the distance to the right and top edges
// from that corner.
void teSetDieSize(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!teCellIsIO(cell)) continue;
        uint16_t box = dbgCellBox(cell);
        if (dbgBoxX2(box) > dbgRootMaxX(dbRoot)) dbsRootMaxX(dbRoot, dbgBoxX2(box));
        if (dbgBoxY2(box) > dbgRootMaxY(dbRoot)) dbsRootMaxY(dbRoot, dbgBoxY2(box));
    }
}

/* Whether the channel may own the IO cell, by family and die side. */
static bool isRelevantChan(uint16_t cell, uint16_t chan)
{
    // Die sides are 1 left, 2 right, 3 bottom and 4 top; for 0 no channel qualifies. In
    // KX_TARROX_1 a left or right cell needs a horizontal channel and a bottom or top cell a
    // vertical one, while the five families after it turn this round. KX_ORLEND1 follows the first
    // rule for IOCONTROL cells and the second for the others.
    uint32_t side = dbgCellPartSide(cell);
    if (side == 0) return false;
    bool leftRight = side == 1 || side == 2;
    bool horizontal = teIsHorizontal(chan);
    switch (teFamily()) {
    case KX_TARROX_1: return leftRight ? horizontal : !horizontal;
    case KX_ZEB:
    case KX_TARROX_3L:
    case KX_TARROX_4:
    case KX_TARROX_3H:
    case KX_TARROX_2: return leftRight ? !horizontal : horizontal;
    case KX_ORLEND1:
        if (teCellType(cell) == DB_MCELL_IOCONTROL) return leftRight ? horizontal : !horizontal;
        return leftRight ? !horizontal : horizontal;
    default: utError("isRelevantChan: Unknown part family encountered");
    }
    return false;
}

// Finds the die side nearest to the IO cell, then the first suitable channel whose box holds the
// cell's reference point. Without such a channel the owner stays db0Chan, which teLinkPortWire has
// to deal with.
static void teSetIOCellChan(uint16_t cell)
{
    uint16_t box = dbgCellBox(cell);
    uint16_t x2 = dbgBoxX2(box), y2 = dbgBoxY2(box);
    uint16_t left = dbgCellX(cell), bottom = dbgCellY(cell);
    // teSetDieSize has enclosed every IO cell, so these differences cannot fall below zero and
    // wrap.
    uint16_t right = (uint16_t)(dbgRootMaxX(dbRoot) - x2), top = (uint16_t)(dbgRootMaxY(dbRoot) - y2);
    uint16_t m = top <= bottom ? top : bottom;
    if (!(m < right)) m = right;
    uint16_t d = m < left ? m : left;
    // The nearest edge wins, and ties are settled in the order bottom, top, left, right. On a 100
    // by 80 die, a cell at (0, 30) with its upper corner at (5, 35) is 0 from the left, 30 from
    // the bottom, 95 from the right and 45 from the top, so it gets side 1.
    uint32_t side = d == bottom ? 3 : d == top ? 4 : d == left ? 1 : 2;
    // Stored before the channel walk, because isRelevantChan reads the side back from the cell.
    dbsCellPartSide(cell, side);
    uint32_t type = teCellType(cell);
    uint16_t px = dbgCellX(cell), py = dbgCellY(cell);
    // Apart from the three PLL pad types, the reference point is that of the first port with
    // direction 1 and a symbol port; without such a port the cell's own position serves.
    if (type != DB_MCELL_PLLRSTPAD && type != DB_MCELL_PLLOUTPAD && type != DB_MCELL_PLLINPAD) {
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
            if (dbgMportDirection(dboMportPort(p)) != 1 || dboVmportPort(p) == db0Vmport) continue;
            uint16_t point = dbgPortPoint(p);
            px = dbgPointX(point);
            py = dbgPointY(point);
            break;
        }
    }
    dbsCelloChan(cell, db0Chan);
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        if (!isRelevantChan(cell, chan)) continue;
        uint16_t cb = dbgChanBox(chan);
        if (dbgBoxX1(cb) <= px && px <= dbgBoxX2(cb) && dbgBoxY1(cb) <= py && py <= dbgBoxY2(cb)) {
            dbsCelloChan(cell, chan);
            return;
        }
    }
}

/* Master types whose cells are owned by a horizontal channel. */
static bool teIsHChanCoreType(uint16_t mcell)
{
    static const uint32_t types[] = {DB_MCELL_RAM,      DB_MCELL_LOGIC,   DB_MCELL_ZEBXOUT,   DB_MCELL_ZEBXIN,
                                     DB_MCELL_HSCK,     DB_MCELL_ZEB,     DB_MCELL_ZEBXCLKIN, DB_MCELL_HSCKMUX,
                                     DB_MCELL_PLLMUX,   DB_MCELL_MULVANE, DB_MCELL_SERDES,    DB_MCELL_ZEBXXIN,
                                     DB_MCELL_ZEBXXOUT, DB_MCELL_ZEBXCLKXIN};
    uint32_t type = dbgMcellType(mcell);
    return std::find(std::begin(types), std::end(types), type) != std::end(types) || dbtMcellIsPLL(mcell);
}

// The master type decides the orientation, and the first channel of that orientation whose box
// holds the cell's point becomes the owner. A type without a rule ends the read, while a cell
// outside all those boxes is left with db0Chan.
static void teSetCoreCellChan(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    bool horizontal;
    if (teIsHChanCoreType(mcell)) horizontal = true;
    else if (dbtMcellIsMips(mcell)) horizontal = false;
    else
        utError("Cell %s of master cell type %u has no owning-channel rule", teCellName(cell),
                (unsigned)dbgMcellType(mcell));
    uint16_t point = dbgCellPoint(cell);
    dbsCelloChan(cell, db0Chan);
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        if (teIsHorizontal(chan) != horizontal) continue;
        if (dbtPointInBox(point, dbgChanBox(chan))) {
            dbsCelloChan(cell, chan);
            return;
        }
    }
}

// Tells apart the IO cells that share a channel. In a horizontal channel the lower one gets side 3
// and the upper 4, in a vertical one the left gets 1 and the right 2. Left and bottom cells of the
// die are handled in the first pass, right and top cells in the second, so cells from opposite
// ends of a channel are not compared.
static void teSetIOChanSides(void)
{
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan)) {
        bool horizontal = teIsHorizontal(chan);
        for (int pass = 1; pass <= 2; pass++) {
            uint16_t first = db0Cell;
            int16_t d = 0;
            for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
                if (!teCellIsIO(cell) || dboChanCell(cell) != chan) continue;
                uint32_t type = teCellType(cell), side = dbgCellPartSide(cell);
                if (type == DB_MCELL_VCC || type == DB_MCELL_GND) continue;
                if (pass == 1 ? side != 1 && side != 3 : side != 2 && side != 4) continue;
                int16_t e = horizontal ? (int16_t)(dbgCellY(cell) - dbgChanY(chan))
                                       : (int16_t)(dbgCellX(cell) - dbgChanX(chan));
                // The first cell of a pass has nothing to be compared with and is placed by
                // distance: in a horizontal channel against TE_NEAR_CHAN_SIDE, in a vertical one
                // by whether it lies nearer to the channel's origin or to its right edge.
                if (first == db0Cell) {
                    first = cell;
                    d = e;
                    if (horizontal) {
                        dbsCellChanSide(cell, d < TE_NEAR_CHAN_SIDE ? 3 : 4);
                    } else {
                        int16_t rest = (int16_t)(dbgBoxX2(dbgChanBox(chan)) - dbgCellX(cell));
                        dbsCellChanSide(cell, d < rest ? 1 : 2);
                    }
                    continue;
                }
                // Later cells are compared with the first one, whose side is written again each
                // time. In a vertical channel with the first cell at distance 2 and this one at 6,
                // this one gets side 2 and the first side 1. At equal distances this one gets the
                // lower side number.
                bool later = d < e;
                if (horizontal) {
                    dbsCellChanSide(cell, later ? 4 : 3);
                    dbsCellChanSide(first, later ? 3 : 4);
                } else {
                    dbsCellChanSide(cell, later ? 2 : 1);
                    dbsCellChanSide(first, later ? 1 : 2);
                }
            }
        }
    }
}

// The sides within a channel come last, since they are worked out from the owning channels and die
// sides set in the loop.
void teSetCellChans(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (teCellIsIO(cell)) teSetIOCellChan(cell);
        else teSetCoreCellChan(cell);
    }
    teSetIOChanSides();
}

// Picks out the cells whose ports are left without wires. teLinkPortWire and markRoutableMports
// both ask here and must agree: a routable port passed over by the first would otherwise be
// reported as unwired by the second.
bool teIsUnwiredCell(uint16_t cell)
{
    uint32_t partType = dbgPartType(dbPart), type = teCellType(cell);
    if (partType == 21 && type == DB_MCELL_CLOCKB && dbgCellPartSide(cell) == 4) return true;
    if ((dbtPartTypeIsSerdes(partType) || dbtPartTypeIsMips(partType)) && type == DB_MCELL_ZEBXBIPAD) return true;
    return false;
}

/* The first channel of the orientation whose box holds the point. */
static uint16_t teChanHolding(uint16_t point, bool horizontal)
{
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan))
        if (teIsHorizontal(chan) == horizontal && dbtPointInBox(point, dbgChanBox(chan))) return chan;
    return db0Chan;
}

/* Gives the wire the port and the port the wire. */
static void teJoinPortWire(uint32_t port, uint32_t wire)
{
    // Ports and wires are joined one to one, so a second port on a wire, or a second wire on a
    // port, ends the read.
    if (dbfWirePort(wire) != db0Port) {
        uint16_t ends = dbgWireEndPoints(wire);
        utError("port for the wire %s wire end points are %d %d %d %d", dbgWireName(wire), (int)dbgEndPointsX1(ends),
               (int)dbgEndPointsY1(ends), (int)dbgEndPointsX2(ends), (int)dbgEndPointsY2(ends));
    }
    if (dboWirePort(port) != db0Wire)
        utError("port %s.%s has a second wire %s", teCellName(dboCellPort(port)),
                dbSymText(dbgMportNameSym(dboMportPort(port))), dbgWireName(wire));
    dbiWirePort(wire, port);
    dbsPortoWire(port, wire);
}

// Looks through the bunds of the cell's owning channel for a wire that ends at the port's point
// and joins the two. When no wire meets the point nothing is said here; markRoutableMports reports
// it afterwards if the master port is routable.
static void teLinkPortWire(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    /* a port without a port view has no point to meet a wire at */
    if (teIsUnwiredCell(cell) || dboVmportPort(port) == db0Vmport) return;
    uint16_t chan = dboChanCell(cell);
    uint16_t point = dbgPortPoint(port);
    uint16_t px = dbgPointX(point), py = dbgPointY(point);
    // For an IOCONTROL cell on the bottom or top, the select port is looked up in the horizontal
    // channel around the port itself, because isRelevantChan allows such a cell a vertical owner
    // only. On the other sides the cell's own channel is kept and must exist.
    if (teFamily() == KX_ORLEND1 && teCellType(cell) == DB_MCELL_IOCONTROL &&
        dbgMportType(dboMportPort(port)) == TE_MPORT_IS) {
        uint32_t side = dbgCellPartSide(cell);
        if (side == 3 || side == 4) {
            chan = teChanHolding(dbgPortPoint(port), true);
            if (chan == db0Chan) utError("Could not find owning channel for select port of cell %s", teCellName(cell));
        } else {
            utAssertTrue(chan != db0Chan);
        }
    }
    if (chan == db0Chan) {
        if (teInfo.Preliminary) {
            utWarning("Could not find owning channel for cell %s", teCellName(cell));
            return;
        }
        utError("Could not find owning channel for cell %s", teCellName(cell));
    }
    for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund)) {
        uint16_t bb = dbgBundBox(bund);
        // A bund whose box misses the point is skipped before its wires are read.
        if (!(dbgBoxX1(bb) <= px && px <= dbgBoxX2(bb) && dbgBoxY1(bb) <= py && py <= dbgBoxY2(bb))) continue;
        bool hsck = teBundWireType(bund) == DB_WIRE_HSCK;
        for (uint32_t w = dbfBundWire(bund); w != db0Wire; w = dbnBundWire(w)) {
            uint16_t ends = dbgWireEndPoints(w);
            uint16_t x1 = dbgEndPointsX1(ends), y1 = dbgEndPointsY1(ends);
            uint16_t x2 = dbgEndPointsX2(ends), y2 = dbgEndPointsY2(ends);
            if ((x1 == px && y1 == py) || (x2 == px && y2 == py)) {
                teJoinPortWire(port, w);
                return;
            }
            // A port may sit anywhere along a horizontal HSCK wire, not just at its ends: a wire
            // (40,7)-(10,7) is put in ascending order and meets a port at (25,7). The walk goes on
            // after such a join, so a further wire that meets the port raises the second-wire
            // error.
            if (hsck) {
                if (x1 > x2) std::swap(x1, x2);
                if (y1 > y2) std::swap(y1, y2);
                if (x1 <= px && px <= x2 && y1 == py && y2 == py) teJoinPortWire(port, w);
            }
        }
    }
}

void teLinkPortWires(void)
{
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) teLinkPortWire(port);
}

/* Horizontal index of a cell for its bank. */
static uint16_t teCellHIndex(uint16_t cell)
{
    // Gives the index that teBuildBanks compares with the middle. With 24 logic columns, logic
    // cell 50 yields 50 / 24 * 2 + 2 = 6. Bottom and top IO cells take the first and the last
    // channel, left and right ones the start index of the bund at their first wired port, so ports
    // must be linked to wires before this is called.
    uint16_t mcell = dboMcellCell(cell);
    if (mcell == db0Mcell) return 0;
    if (dbgMcellIsLogic(mcell)) return (uint16_t)(dbgCellIndex(cell) / dbgPartNumLCol(dbPart) * 2 + 2);
    if (!dbgMcellIsIO(mcell)) return 0;
    uint32_t side = dbgCellPartSide(cell);
    if (side == 3) return 0;
    if (side == 4) return (uint16_t)(dbgPartNumHChan(dbPart) - 1);
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dboWirePort(p) != db0Wire) return dbgBundStartIndex(dboBundWire(dboWirePort(p)));
    return 0;
}

/* The vertical channel at an index of the channel index, none past it. */
static uint16_t teVChanAt(uint32_t index)
{
    return index < dbNumIndexedVChans ? dbIndexedVChans[index] : db0Chan;
}

// Counterpart of teCellHIndex for the vertical channel: with 24 logic columns, logic cell 50 falls
// at index 50 % 24 + 1 = 3. Here the bottom and top IO cells are the ones that need a wired port,
// and without one they get db0Chan.
static uint16_t teCellVChan(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    if (mcell == db0Mcell) return db0Chan;
    if (dbgMcellIsLogic(mcell)) return teVChanAt(dbgCellIndex(cell) % dbgPartNumLCol(dbPart) + 1u);
    if (!dbgMcellIsIO(mcell)) return db0Chan;
    uint32_t side = dbgCellPartSide(cell);
    if (side == 1) return teVChanAt(0);
    if (side == 2) return teVChanAt(dbgPartNumVChan(dbPart) - 1u);
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dboWirePort(p) != db0Wire) return teVChanAt(dbgBundStartIndex(dboBundWire(dboWirePort(p))));
    return db0Chan;
}

// A bank is identified by its vertical channel together with its start index. A missing or
// horizontal channel ends the read; db0Bank means that no bank has the pair.
static uint32_t teFindBank(uint16_t vchan, uint16_t start)
{
    if (vchan == db0Chan || teIsHorizontal(vchan)) utError("Bad VChan");
    for (uint32_t bank = dbMainBlock.BankFirst; bank != db0Bank; bank = dbnBank_(bank))
        if (dboVChanBank(bank) == vchan && dbgBankStartIndex(bank) == start) return bank;
    return db0Bank;
}

/* The vertical channel has a corridor of the second clock wire type. */
static bool teHasVClock2Corr(uint16_t chan)
{
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr))
        if (dbgCorrWireType(corr) == DB_WIRE_VCLOCK2) return true;
    return false;
}

static uint32_t teNewBank(uint16_t chan, uint16_t start)
{
    uint32_t bank = dbcBank();
    dbsBankoVChan(bank, chan);
    dbsBankStartIndex(bank, start);
    return bank;
}

/* The logic cells of column k in rows first..last get the bank (a grid
   place without a cell is left out). */
static void teSetColumnBank(uint32_t k, uint16_t first, uint16_t last, uint32_t bank)
{
    // Columns and rows count from 1, while dbIndexedLCells runs row by row from 0: with 24
    // columns, column 3 of row 2 is entry 1 * 24 + 3 - 1 = 26. A range whose first row is above
    // its last sets nothing.
    uint16_t cols = dbgPartNumLCol(dbPart);
    for (uint32_t r = first; r <= last; r++) {
        uint16_t cell = dbIndexedLCells[(r - 1) * cols + k - 1];
        if (cell != db0Cell) dbsCelloBank(cell, bank);
    }
}

// Builds one or two clock banks for each clock column, then gives the logic cells and the indexed
// IO cells their bank. Lower banks start at index 0 and serve the rows up to the middle row, upper
// ones start at m and serve the rows after it. The middle must have been set by teSetMidRowChan,
// and the IO part relies on the wires joined by teLinkPortWires.
void teBuildBanks(void)
{
    bool family1 = teFamily() == KX_ORLEND1;
    uint16_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart), mid = dbgPartMidLRow(dbPart);
    uint16_t midChan = dbgPartMidHChan(dbPart);
    uint16_t m = (uint16_t)((midChan == db0Chan ? 0 : dbgChanNumber(midChan)) + (family1 ? 2 : 0));
    bool upper = !dbtPartSupportsFirmZeb(dbPart);
    // k counts clock columns and v vertical channels. Columns 0 and cols + 1 are the edges and
    // hold no logic cells, so 24 logic columns need 26 channels. In KX_ORLEND1 a channel without a
    // VCLOCK2 corridor is skipped without moving k, which lets v run ahead.
    for (uint32_t k = 0, v = 0; k <= cols + 1u; v++) {
        uint16_t chan = teVChanAt(v);
        if (chan == db0Chan)
            utError("Clock banks need %u vertical channels, the device has %u", (unsigned)(cols + 2),
                    (unsigned)dbgPartNumVChan(dbPart));
        if (family1 && !teHasVClock2Corr(chan)) continue;
        uint32_t lower = teNewBank(chan, 0);
        bool inner = k > 0 && k < cols + 1u;
        if (inner) teSetColumnBank(k, 1, mid, lower);
        // Without an upper bank, a logic cell in a row after the middle one stays bankless and is
        // caught by the check that follows this loop.
        if (upper) {
            uint32_t high = teNewBank(chan, m);
            if (inner) teSetColumnBank(k, (uint16_t)(mid + 1), rows, high);
        }
        k++;
    }
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell != db0Mcell && dbgMcellIsLogic(mcell) && dboBankCell(cell) == db0Bank)
            utError("Logic cell %s has no clock bank", teCellName(cell));
    }
    uint32_t family = teFamily();
    if (family == KX_TARROX_1) return;
    for (uint32_t i = 0; i < dbNumIndexedICells; i++) {
        uint16_t cell = dbIndexedICells[i];
        if (cell == db0Cell) continue;
        uint16_t h = teCellHIndex(cell), ch = teCellVChan(cell);
        if (ch == db0Chan || teIsHorizontal(ch)) {
            dbsCelloBank(cell, db0Bank);
            continue;
        }
        // The middle index itself belongs to the lower bank, except in KX_ORLEND1. With m at 12,
        // an h of 12 is low and 13 is high in the other families, while in KX_ORLEND1 12 is high
        // already.
        bool high = h > m || (family1 && h == m);
        dbsCelloBank(cell, teFindBank(ch, high ? m : 0));
        if (family1 && teCellType(cell) == DB_MCELL_BIDIR && dboBankCell(cell) == db0Bank)
            utError("IO cell %s has no clock bank", teCellName(cell));
    }
}

/* ---- indexes, middle row and channel, marks, counts ---- */

void teNumberICells(void)
{
    // The indexes from the file are kept if they all lie in 1 to NumICell. A single one outside
    // that range makes the whole set be numbered again from 1 in list order, so old and new
    // numbers are not mixed.
    uint16_t numICell = dbgPartNumICell(dbPart);
    bool keep = true;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell && keep; cell = dbnCell_(cell))
        if (teCellIsIO(cell) && (dbgCellIndex(cell) == 0 || dbgCellIndex(cell) > numICell)) keep = false;
    if (keep) return;
    uint16_t n = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        if (teCellIsIO(cell)) dbsCellIndex(cell, ++n);
    /* the cell check states the same; a preliminary file is not checked */
    if (n != numICell && !teInfo.Preliminary) utError("TE0012: Inconsistent number of I/O cells");
}

// teNumberICells comes before BuildIndexedCells, so that the cell index is built after the IO
// numbers are final.
void teBuildIndexes(void)
{
    BuildIndexedMcells();
    BuildIndexedMports();
    BuildIndexedPacks();
    teNumberICells();
    BuildIndexedCells();
    BuildIndexedPorts();
    BuildIndexedChans();
}

// Picks the horizontal channel and logic row at which teBuildBanks splits lower from upper banks.
// With 20 horizontal channels and 30 rows, the general case takes the channel at index 10 and row
// 15, and plain KX_ORLEND1 the channel numbered one above that one. KX_ZEB and the serdes and mips
// parts of KX_ORLEND1 use row 30, which puts all logic rows in the lower bank.
void teSetMidRowChan(void)
{
    uint16_t numH = dbgPartNumHChan(dbPart), rows = dbgPartNumLRow(dbPart);
    uint32_t family = teFamily(), type = dbgPartType(dbPart);
    // An index past the list yields no channel. This also covers a numH of 0, where numH - 1u
    // wraps to a huge value.
    auto hchanAt = [](uint32_t i) { return i < dbNumIndexedHChans ? dbIndexedHChans[i] : (uint16_t)db0Chan; };
    auto byNumber = [](uint16_t chan, int delta) {
        return chan == db0Chan ? (uint16_t)db0Chan : dbqChanNumberOrient((uint16_t)(dbgChanNumber(chan) + delta), DB_CHAN_HORIZONTAL);
    };
    uint16_t chan;
    uint16_t row;
    if (family == KX_ZEB) {
        chan = byNumber(hchanAt(numH - 1u), -1);
        row = rows;
    } else if (family == KX_ORLEND1 && (dbtPartTypeIsSerdes(type) || dbtPartTypeIsMips(type))) {
        chan = hchanAt(numH - 1u);
        row = rows;
    } else if (family == KX_ORLEND1) {
        chan = byNumber(hchanAt(numH / 2u), 1);
        row = (uint16_t)(rows / 2);
    } else {
        chan = hchanAt(numH / 2u);
        row = (uint16_t)(rows / 2);
    }
    dbsPartMidHChan(dbPart, chan);
    dbsPartMidLRow(dbPart, row);
}

// Sets the defaults for all clock descriptions and then the exceptions for two clock cells of
// KX_ZEB. It follows teLinkCNDescs, which supplies the HSCK wires that the link flag is taken
// from. Descriptions must be numbered without gaps, as both loops stop at the first number that
// does not exist.
void teMarkCNDescs(void)
{
    for (uint32_t cnd = 0; dbtCNDescExists(cnd); cnd++) {
        dbsCNDescAutoAssigned(cnd, 1);
        dbsCNDescHasHSCKLink(cnd, dbfCNDescHSCKWire(cnd) != db0Wire ? 1 : 0);
    }
    if (teFamily() != KX_ZEB) return;
    uint16_t fpga = dbqCellName("FPGACLK"), zeb = dbqCellName("ZEBCLK");
    for (uint32_t cnd = 0; dbtCNDescExists(cnd); cnd++) {
        uint16_t cell = dboICellCNDesc(cnd);
        // Passed over before the comparisons, so that a description without a cell cannot match a
        // name lookup that found none.
        if (cell == db0Cell) continue;
        if (cell == fpga) dbsCNDescAutoAssigned(cnd, 0);
        if (cell == zeb) {
            dbsCNDescAutoAssigned(cnd, 0);
            dbsCNDescHasHSCKLink(cnd, 0);
        }
    }
}

// Counts the usable cells of the part by kind, and for each package the pins that lead to a usable
// BIDIR cell. Cells in a blank zone count nowhere. The package counts look at the first cell of a
// pin, so teBindPinCells must have run.
void teSetPartPackInfo(void)
{
    uint16_t bidirs = 0, lcells = 0, rcells = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (dbgCellBlankZone(cell)) continue;
        uint32_t type = teCellType(cell);
        bool io = teCellIsIO(cell);
        if (io && type == DB_MCELL_BIDIR) bidirs++;
        if (!io && type == DB_MCELL_LOGIC) lcells++;
        if (!io && type == DB_MCELL_RAM) rcells++;
    }
    dbsPartNumUsableBidirs(dbPart, bidirs);
    dbsPartNumUsableLCells(dbPart, lcells);
    dbsPartNumUsableRCells(dbPart, rcells);
    for (uint16_t pack = dbMainBlock.PackFirst; pack != db0Pack; pack = dbnPack_(pack)) {
        uint16_t bonded = 0;
        for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin)) {
            uint16_t cell = dbfPinICell(pin);
            if (cell != db0Cell && teCellIsIO(cell) && teCellType(cell) == DB_MCELL_BIDIR && !dbgCellBlankZone(cell))
                bonded++;
        }
        dbsPackNumUsableBondedBidirs(pack, bonded);
    }
}

// Deletes the head of the list until none is left, which relies on dbdVmpiece unlinking the piece
// it destroys. The views keep their own fragments, since teCopyVmpiece copied them.
void teFreeVmpieces(void)
{
    while (dbMainBlock.VmpieceFirst != db0Vmpiece) dbdVmpiece(dbMainBlock.VmpieceFirst);
}

// Adds up the parasitics of a bundle and stores the same totals in each of its wire types. Two
// parcoms with resistances 1.5 and 2.0 give 3.5; with capL 0.10 and capN 0.05 on both, the
// capacitance is 2 * (0.10 + 0.6 * 0.05) = 0.26. A file without any parcoms is left alone, but
// once one exists a bundle without them is an error.
void teSetMwireTotals(void)
{
    if (dbMainBlock.ParcomUsed == 0) return;
    for (uint16_t mbund = dbMainBlock.MbundFirst; mbund != db0Mbund; mbund = dbnMbund_(mbund)) {
        uint16_t n = dbgMbundNumParcoms(mbund);
        const char *name = dbSymText(dbgMbundNameSym(mbund));
        double res = 0, cap = 0;
        if (n == 0) utError("getTotalMbundRes: no parcoms found on mbund %s", name);
        for (uint16_t i = 0; i < n; i++) res += dbgParcomRes(dbxMbundParcom(mbund, i));
        for (uint16_t i = 0; i < n; i++) {
            uint32_t p = dbxMbundParcom(mbund, i);
            cap += dbgParcomCapL(p) + 0.6 * dbgParcomCapN(p);
        }
        for (uint16_t mw = dbfMbundMwire(mbund); mw != db0Mwire; mw = dbnMbundMwire(mw)) {
            dbsMwireRes(mw, (float)res);
            dbsMwireCap(mw, (float)cap);
        }
    }
}

/* ---- checks ---- */

void markRoutableMports(void)
{
    // Marks nothing: it compares the routable flag of each master port with the wire its port got.
    // Either mismatch, a wire on an unroutable port or a routable port without one, ends the read,
    // so teLinkPortWires must have run before.
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint16_t cell = dboCellPort(port);
        if (teIsUnwiredCell(cell)) continue;
        uint16_t mport = dboMportPort(port);
        bool wired = dboWirePort(port) != db0Wire, routable = dbgMportRoutable(mport) != 0;
        const char *mportName = dbSymText(dbgMportNameSym(mport));
        if (wired && !routable) utError("markRoutableMports: unroutable port %s.%s has wire", teCellName(cell), mportName);
        if (!wired && routable)
            utError("markRoutableMports: routable port %s.%s has no wire", teCellName(cell), mportName);
    }
}

/* The port at the bund's first wire is the select port of a PLLMUX,
   HSCKMUX or IOCONTROL cell. */
static bool teFirstWireAtSelectPort(uint32_t bund)
{
    uint32_t wire = dbfBundWire(bund);
    uint32_t port = wire == db0Wire ? db0Port : dbfWirePort(wire);
    // A bund without wires, or whose first wire has no port, is not at a select port.
    if (port == db0Port) return false;
    uint32_t type = teCellType(dboCellPort(port));
    if (type != DB_MCELL_PLLMUX && type != DB_MCELL_HSCKMUX && type != DB_MCELL_IOCONTROL) return false;
    return strcmp(dbSymText(dbgMportNameSym(dboMportPort(port))), "IS") == 0;
}

// Lists the adjacencies that may stand although the boxes do not overlap. The rules are one-sided,
// with a in the role of the signal bund and b mostly that of a power bund, so the caller has to
// try both orders. The index ranges must be set, and the HTIE rule needs the wires' ports.
static bool teIsAdjException(uint32_t a, uint32_t b)
{
    uint32_t typeA = teBundWireType(a), typeB = teBundWireType(b);
    uint16_t numH = dbgPartNumHChan(dbPart), numV = dbgPartNumVChan(dbPart);
    uint16_t chanA = dboChanBund(a), numB = dbgChanNumber(dboChanBund(b));
    bool single = dbgBundStartIndex(a) == dbgBundStopIndex(a);
    uint16_t index = dbgBundStartIndex(a);
    // A bund covering a single index at either end of a vertical channel may be adjacent to HVCC
    // or HGND in the first or last horizontal channel. With 20 horizontal channels, that means
    // index 0 or 19 and channel number 0 or 19.
    if (single && !teIsHorizontal(chanA) && (index == 0 || index == numH - 1) && (numB == 0 || numB == numH - 1) &&
        (typeB == DB_WIRE_HVCC || typeB == DB_WIRE_HGND))
        return true;
    if (single && teIsHorizontal(chanA) && index == numV - 1 && numB == numV - 1 &&
        (typeB == DB_WIRE_VVCC || typeB == DB_WIRE_VGND))
        return true;
    if (typeA == DB_WIRE_HSHIFT && (typeB == DB_WIRE_VVCC || typeB == DB_WIRE_VGND)) return true;
    if (typeA == DB_WIRE_HSCK && (typeB == DB_WIRE_VVCC || typeB == DB_WIRE_VGND || typeB == DB_WIRE_VSCK))
        return true;
    return typeA == DB_WIRE_HTIE && teFirstWireAtSelectPort(a);
}

// Goes over the built Adj records, so it covers pairs taken from the file, which teBuildTechAdjs
// joins without looking at their boxes. The first pair that neither overlaps nor falls under an
// exception ends the read.
void teCheckGraphicAdjs(void)
{
    utStatus("Checking adjacencies graphically...");
    for (uint32_t a = dbMainBlock.BundFirst; a != db0Bund; a = dbnBund_(a)) {
        for (uint32_t adj = dbfBundAdj(a); adj != db0Adj; adj = dbnBundAdj(adj)) {
            uint32_t b = dboOtherBundAdj(adj);
            if (teBundsOverlap(a, b) || teIsAdjException(a, b) || teIsAdjException(b, a)) continue;
            // The first name is copied before the second is looked up, so the message does not
            // depend on the first pointer staying good.
            std::string first = teMbundName(a);
            utError("TE0001: Bundles not graphically adjacent: chan %u %s bund %u-%u / chan %u %s bund %u-%u",
                    (unsigned)dbgChanNumber(dboChanBund(a)), first.c_str(), (unsigned)dbgBundStartIndex(a),
                    (unsigned)dbgBundStopIndex(a), (unsigned)dbgChanNumber(dboChanBund(b)), teMbundName(b),
                    (unsigned)dbgBundStartIndex(b), (unsigned)dbgBundStopIndex(b));
        }
    }
    utStatus("Adjacency check done.");
}

/*
** Each name is counted once in lower case (the equality utStricmp tests);
** the first cell in list order whose name occurs more than once is the
** first that a later cell repeats.
*/
static void teCheckCellNames(void)
{
    std::vector<std::string> keys;
    std::unordered_map<std::string, uint32_t> counts;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        std::string key = teCellName(cell);
        for (char &ch : key) ch = (char)tolower((unsigned char)ch);
        counts[key]++;
        keys.push_back(std::move(key));
    }
    size_t i = 0;
    // i moves in step with the list, which works because both loops walk the cells in the same
    // order and nothing is added between them.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell), i++)
        if (counts[keys[i]] > 1) utError("TE0008: Cell %s is defined more than once.", teCellName(cell));
}

// Compares what the lists hold with what the file declared for the part. A cell without a master
// cell counts towards the total but towards no kind. The first mismatch ends the read.
void teCheckCells(void)
{
    teCheckCellNames();
    uint32_t all = 0, logic = 0, io = 0, ram = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        all++;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell) continue;
        if (dbgMcellIsLogic(mcell)) logic++;
        else if (dbgMcellIsIO(mcell)) io++;
        else if (dbgMcellIsRam(mcell)) ram++;
    }
    uint16_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    if (all != dbMainBlock.CellUsed) utError("TE0009: Inconsistent number of cells");
    // The logic cells must fill the grid: 20 rows of 24 columns need 480. The cast keeps the
    // product in unsigned 32 bits, where two 16-bit factors cannot overflow.
    if (logic != (uint32_t)rows * cols) utError("TE0010: Inconsistent number of Logic cells");
    if (ram != (uint32_t)dbgPartNumRCol(dbPart) * (dbgPartNumBotRRow(dbPart) + dbgPartNumTopRRow(dbPart)))
        utError("TE0011: Inconsistent number of Ram cells");
    if (io != dbgPartNumICell(dbPart)) utError("TE0012: Inconsistent number of I/O cells");
    utStatus("Cells check done.");
}

// Takes the first wire of each track as the reference and warns about later wires of another type,
// unless they have a port. The ports must be linked first, or wires at ports would be reported
// too.
void teCheckTrackWireTypes(void)
{
    for (uint16_t track = dbMainBlock.TrackFirst; track != db0Track; track = dbnTrack_(track)) {
        uint32_t first = dbfTrackWire(track);
        if (first == db0Wire) continue;
        uint32_t reference = teBundWireType(dboBundWire(first));
        uint16_t chan = dboChanCorr(dboCorrTrack(track));
        for (uint32_t w = dbnTrackWire(first); w != db0Wire; w = dbnTrackWire(w)) {
            uint32_t type = teBundWireType(dboBundWire(w));
            if (type == reference || dbfWirePort(w) != db0Port) continue;
            // Copied to a string so that the second dbgWireTypeName call in the message cannot
            // disturb the first name.
            std::string refName = dbgWireTypeName(reference);
            utWarning("Chan %d %c track %d has wires of different types: %s %s", (int)dbgChanNumber(chan),
                      teIsHorizontal(chan) ? 'H' : 'V', (int)dbgTrackChanIndex(track), refName.c_str(),
                      dbgWireTypeName(type));
        }
    }
}

// Expects one parcom for each index a bund spans and exactly one for a bund of a single index: a
// bund from 3 to 6 spans 4 and needs 4. Power and ground bunds are not looked at, and a mismatch
// only warns.
void teCheckMbundParcoms(void)
{
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) {
        uint32_t type = teBundWireType(bund);
        if (type == DB_WIRE_VVCC || type == DB_WIRE_VGND || type == DB_WIRE_HVCC || type == DB_WIRE_HGND) continue;
        uint16_t start = dbgBundStartIndex(bund), stop = dbgBundStopIndex(bund);
        // An HTIE bund with start none and stop 0 has no range to count; the formula below would
        // make it 0 - 65535 + 1 = -65534.
        if (type == DB_WIRE_HTIE && start == TE_NONE16 && stop == 0) continue;
        int n = stop - start + 1;
        uint16_t parcoms = dbgMbundNumParcoms(dboMbundBund(bund));
        if ((n < 2 && parcoms != 1) || (n >= 2 && parcoms != n)) {
            uint16_t chan = dboChanBund(bund);
            utWarning("Mismatched number of parcoms in mbund %s for bundle: chan %d %c %d", teMbundName(bund),
                      (int)dbgChanNumber(chan), teIsHorizontal(chan) ? 'H' : 'V', (int)dbgBundChanIndex(bund));
        }
    }
}

/* ---- the whole post-processing ---- */

void tePostProcess(void)
{
    // Runs the steps in the order of their needs: ports before cell channels, corridors before
    // tracks, and indexes before the middle, the tracks and the banks, which read the indexed
    // lists. A new step must come after whatever fills the records it reads.
    bool preliminary = teInfo.Preliminary != 0;
    uint32_t family = teFamily(), partType = dbgPartType(dbPart);
    /* the indexes are those of the design's part: the part read is it */
    if (dbtDesignExists(dbDesign)) dbDesign_oPart[dbDesign] = dbPart;
    if (preliminary) utWarning("This is a preliminary version of the tech file.\nSome checks & processing will not be performed");
    teBindPinCells();
    teBuildWires();
    teBuildPorts();
    utStatus("Building DataBase Adjs ...");
    teBuildTechAdjs();
    // KX_TARROX_1 gets graphic adjacencies for part types 3 and 6 only; its other parts rely on
    // the adjacencies the file lists.
    if (family != KX_TARROX_1 || partType == 3 || partType == 6) teBuildGraphicAdjs();
    teBuildConnections();
    teSetIOBankVrefs();
    // The die size comes first, because the side of an IO cell is found from its distance to the
    // die edges.
    teSetDieSize();
    teSetCellChans();
    utStatus("Building corridors ...");
    teBuildCorridors();
    teSortCorridors();
    utStatus("Building fast index query mechanisms ...");
    teBuildIndexes();
    teSetChanWidths();
    teSetBundIndexRanges();
    teSetMidRowChan();
    utStatus("Building Tracks ...");
    teBuildTracks();
    utStatus("Building Banks ...");
    // A preliminary file stops short of port wires, banks, clock links and checks, so its database
    // lacks these relations, while the package info and wire totals below are still made.
    if (!preliminary) {
        utStatus("Building Port Wire relations ...");
        teLinkPortWires();
        markRoutableMports();
        // The banks follow the port links, since teCellHIndex and teCellVChan find some IO cells
        // through their wires.
        teBuildBanks();
        teLinkCNDescs();
        teMarkCNDescs();
        teCheckGraphicAdjs();
        teCheckCells();
        if (family == KX_ORLEND1) {
            teCheckTrackWireTypes();
            teCheckMbundParcoms();
        }
    }
    utStatus("Building Part/Package Info ...");
    teSetPartPackInfo();
    teFreeVmpieces();
    teSetMwireTotals();
}
