/*
** sqpath.cpp -- the parallel-path check (sqpath.h).
*/
#include "sq/sqpath.h"

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "dbmain.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sq/sqregion.h"
#include "sqsequencer.h"

// Decides whether programming a link would join or crowd networks that must stay apart, by
// flooding from wire to wire through everything that conducts. traverseWire does the walk and
// hands the wires it reaches to a visit function, which marks them, counts foreign marks beside
// them or looks for marks already there. The visits share the statics below, so the current mark
// and the foreign count must be set before a flood starts. Touched wires and bundles are chained
// on two lists, from which clearMarks resets them.
static uint32_t sqVisitedHead = db0Wire;   /* visited-wire list through SavedWire */
static uint32_t sqMarkedBundHead = db0Bund; /* marked-bundle list through fMarkedBund */
static uint16_t sqCurrentMark = 0;
static uint16_t sqForeignMarks = 0;
static uint8_t sqMetMarked = 0;            /* the replay flood reached a marked wire */

static bool sqTrace(void)
{
    return (sqDebug & 0x10u) != 0;
}

/* ---- bundle counters, allocated on first use ---- */

static uint8_t sqMarkCount(uint32_t bund, uint32_t mark)
{
    if (bund == db0Bund || mark < 1 || mark > SQ_NUM_MARKS || sqgBundsNumMarkedWires_(bund) < SQ_NUM_MARKS) return 0;
    return sqgBundNumMarkedWires(bund, mark - 1);
}

static uint32_t sqMarkTotal(uint32_t bund)
{
    uint32_t t = 0;
    for (uint32_t m = 1; m <= SQ_NUM_MARKS; m++) t += sqMarkCount(bund, m);
    return t;
}

static void sqCountMark(uint32_t bund, uint32_t mark)
{
    if (bund == db0Bund || mark < 1 || mark > SQ_NUM_MARKS) return;
    if (sqgBundsNumMarkedWires_(bund) < SQ_NUM_MARKS) {
        uint32_t start = sqAllocBundNumMarkedWiress(SQ_NUM_MARKS);
        sqBund_fxNumMarkedWires_[bund] = start;
        sqBund_sNumMarkedWires_[bund] = SQ_NUM_MARKS;
        for (uint32_t i = 0; i < SQ_NUM_MARKS; i++) sqsBundNumMarkedWires(bund, i, 0);
    }
    sqsBundNumMarkedWires(bund, mark - 1, (uint8_t)(sqgBundNumMarkedWires(bund, mark - 1) + 1));
}

/* ---- flood ---- */

static void sqRecordWire(uint32_t wire)
{
    // A wire pushed twice would corrupt the chain: with C, B, A on the list, pushing A again would
    // point it at C and close a loop.
    if (sqgWireIsInList(wire)) return;
    sqsWireSavedWire(wire, sqVisitedHead);
    sqsWireIsInList(wire, 1);
    sqVisitedHead = wire;
}

static bool sqGateOn(uint32_t sbit)
{
    return sbit != sq0Sbit && sqgSbitValue(sbit) == 1;
}

/* Step to a neighbour not yet traversed; false when its flood refused. */
static bool sqStep(uint32_t from, uint32_t to, sqVisitFunc visit, const char *how, int gate)
{
    if (to == db0Wire || sqgWireTraversed(to)) return true;
    if (sqTrace()) {
        if (gate >= 0)
            utLogDebug(how, sqWireName(from), sqWireName(to), (unsigned)gate);
        else
            utLogDebug(how, sqWireName(from), sqWireName(to));
    }
    return traverseWire(to, visit);
}

bool traverseWire(uint32_t wire, sqVisitFunc visit)
{
    if (!visit(wire)) return false;
    // Conduction runs both ways, so a neighbour would step straight back here; setting the flag
    // before the steps ends such cycles.
    sqsWireTraversed(wire, 1);
    bool ok = true;
    auto step = [&](uint32_t to, const char *how, int gate) {
        if (ok && !sqStep(wire, to, visit, how, gate)) ok = false;
    };
    uint32_t route = dbfWireRoute(wire);
    if (route != db0Route) {
        for (uint32_t l = dbfRouteChild1Link(route); l != db0Link && ok; l = dbnRouteChild1Link(l))
            if (sqgLinkBlown(l)) step(sqLinkWire2(l), "From Wire %s to Wire %s thru a blown link", -1);
        for (uint32_t l = dbfRouteChild2Link(route); l != db0Link && ok; l = dbnRouteChild2Link(l))
            if (sqgLinkBlown(l)) step(sqLinkWire1(l), "From Wire %s to Wire %s thru a blown link", -1);
    }
    // Two wires join through a programming line when both have a pass on it with its gate on: the
    // outer loop finds this wire's open passes, the inner one the other open passes on the same
    // line.
    for (uint32_t p = sqfWirePass(wire); p != sq0Pass && ok; p = sqnWirePass(p)) {
        uint32_t line = sqoProgLinePass(p);
        if (!sqGateOn(sqoEnableSbitPass(p)) || line == sq0ProgLine) continue;
        for (uint32_t o = sqfProgLinePass(line); o != sq0Pass && ok; o = sqnProgLinePass(o))
            if (o != p && sqGateOn(sqoEnableSbitPass(o)))
                step(sqoWirePass(o), "From Wire %s to Wire %s (via progline) thru pass xtor (gatesbit = %u)",
                     (int)sqoEnableSbitPass(o));
    }
    uint32_t post = sqoPostNonProgPassPreWire(wire);
    if (ok && post != sq0NonProgPass && sqGateOn(sqoEnableSbitNonProgPass(post)))
        step(sqfNonProgPassPostWire(post), "From Wire %s to Wire %s thru post pass xtor (gatesbit = %u)",
             (int)sqoEnableSbitNonProgPass(post));
    uint32_t pre = sqoPreNonProgPassPostWire(wire);
    if (ok && pre != sq0NonProgPass && sqGateOn(sqoEnableSbitNonProgPass(pre)))
        step(sqfNonProgPassPreWire(pre), "From Wire %s to Wire %s thru pre pass xtor (gatesbit = %u)",
             (int)sqoEnableSbitNonProgPass(pre));
    step(sqoParentWireStubWire(wire), "From Wire %s to Wire %s thru hard connection", -1);
    for (uint32_t s = sqfWireStubWire(wire); s != sq0Wire && ok; s = sqnWireStubWire(s))
        step(s, "From Wire %s to Wire %s thru stub wire", -1);
    // The wire is listed even when a later step was refused, because clearMarks finds only listed
    // wires and would otherwise leave its Traversed flag set.
    sqRecordWire(wire);
    return ok;
}

bool markWire(uint32_t wire)
{
    // The low four bits hold the mark. Meeting a marked wire again ends the program, so marks have
    // to be cleared before the same wire is flooded with markWire once more.
    if (sqgWireMark(wire) & 0x0Fu) utExit("markWire: Wire with two marks");
    sqsWireMark(wire, (uint8_t)sqCurrentMark);
    if (sqTrace()) utLogDebug("Marking wire %s", sqWireName(wire));
    uint32_t bund = sqWireBundOf(wire);
    // The total has to be tested before sqCountMark raises it: zero means the bundle is not yet on
    // the marked list, and it must be linked exactly once for clearMarks to reach it.
    if (bund != db0Bund && sqMarkTotal(bund) == 0) {
        sqsBundfMarkedBund(bund, sqMarkedBundHead);
        sqMarkedBundHead = bund;
    }
    sqCountMark(bund, sqCurrentMark);
    return true;
}

void clearMarks(void)
{
    for (uint32_t w = sqVisitedHead, next; w != db0Wire; w = next) {
        next = sqgWireSavedWire(w);
        sqsWireTraversed(w, 0);
        sqsWireIsInList(w, 0);
        sqsWireMark(w, 0);
        sqsWireSavedWire(w, db0Wire);
    }
    for (uint32_t b = sqMarkedBundHead, next; b != db0Bund; b = next) {
        next = sqgBundfMarkedBund(b);
        if (sqgBundsNumMarkedWires_(b) >= SQ_NUM_MARKS)
            for (uint32_t i = 0; i < SQ_NUM_MARKS; i++) sqsBundNumMarkedWires(b, i, 0);
        sqsBundfMarkedBund(b, db0Bund);
    }
    sqVisitedHead = db0Wire;
    sqMarkedBundHead = db0Bund;
}

/* Only Traversed, from the head while the wires are Traversed. */
static void clearTraversed(void)
{
    // A marking flood puts its new wires ahead of the older ones, whose flag is already cleared,
    // so the first wire without Traversed ends the walk. Marks and counters stay for later
    // comparison.
    for (uint32_t w = sqVisitedHead; w != db0Wire && sqgWireTraversed(w); w = sqgWireSavedWire(w))
        sqsWireTraversed(w, 0);
}

static bool sqIsNeighbourInCorr(uint32_t bund, uint32_t other)
{
    return other == dbfBundPreBund(bund) || other == dbfBundPostBund(bund);
}

/* The wire of the neighbouring bundle on the same track. */
static uint32_t sqNeighbourWire(uint32_t other, uint32_t wire)
{
    return dbqWireBundTrack(other, dboTrackWire(wire));
}

static char sqChanLetter(uint16_t chan)
{
    return sqChanOrient(chan) != 2 ? 'V' : 'H';
}

/* The single-link check's visit of the second side. */
static bool sqCheckSingleVisit(uint32_t wire)
{
    // sqForeignMarks adds up over the whole flood: two wires that each pass a crossing bundle with
    // one mark-1 wire bring it to 2, and the flood is refused.
    uint32_t bund = sqWireBundOf(wire);
    for (uint32_t adj = bund != db0Bund ? dbfBundAdj(bund) : db0Adj; adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t b = dboOtherBundAdj(adj);
        uint32_t n = sqMarkCount(b, 1);
        if (n == 0) continue;
        // An adjacent bundle of another corridor counts with all its mark-1 wires; the preceding
        // or following one in the same corridor counts only through the wire on the same track.
        if (dboCorrBund(b) != dboCorrBund(bund)) {
            sqForeignMarks = (uint16_t)(sqForeignMarks + n);
            if (sqTrace()) {
                uint16_t mb = dboMbundBund(b);
                utLogDebug("Found %u marks on crossing bund type %s between %u-%u in chan %c.%u", (unsigned)n,
                           mb != db0Mbund ? dbSymText(dbgMbundNameSym(mb)) : "", (unsigned)dbgBundStartIndex(b),
                           (unsigned)dbgBundStopIndex(b), sqChanLetter(dboChanBund(b)),
                           (unsigned)sqChanNum(dboChanBund(b)));
            }
        } else if (sqIsNeighbourInCorr(bund, b)) {
            uint32_t w = sqNeighbourWire(b, wire);
            if (w != db0Wire && (sqgWireMark(w) & 0x0Fu) == 1) {
                sqForeignMarks++;
                if (sqTrace()) utLogDebug("Found mark on wire %s", sqWireName(w));
            }
        }
        if (sqForeignMarks >= 2) return false;
    }
    return sqForeignMarks < 2;
}

bool sqCheckLinkPath(uint32_t link)
{
    if (sqTrace()) utLogDebug("Checking link %s", dbgLinkName(link));
    clearMarks();
    sqCurrentMark = 1;
    uint32_t w1 = sqLinkWire1(link), w2 = sqLinkWire2(link);
    traverseWire(w1, markWire);
    bool result;
    // Side 1 keeps its Traversed flags after its flood, so finding wire 2 among them means the two
    // sides are already joined.
    if (sqgWireTraversed(w2)) {
        result = false;
    } else {
        sqForeignMarks = 0;
        result = traverseWire(w2, sqCheckSingleVisit);
    }
    clearMarks();
    return result;
}

/* The multi-link check's visit of phase 2. */
static bool sqCheckMultiVisit(uint32_t wire)
{
    uint32_t bund = sqWireBundOf(wire);
    for (uint32_t adj = bund != db0Bund ? dbfBundAdj(bund) : db0Adj; adj != db0Adj; adj = dbnBundAdj(adj)) {
        uint32_t b = dboOtherBundAdj(adj);
        if (dboCorrBund(b) != dboCorrBund(bund)) {
            // Only marks of other routes count: with two wires of mark 1, one of mark 3 and
            // current mark 3, the total is 3, the own count 1, and 2 are added.
            uint32_t t = sqMarkTotal(b), o = sqMarkCount(b, sqCurrentMark);
            sqForeignMarks = (uint16_t)(sqForeignMarks + (t - o));
            if (t != o && sqTrace())
                utLogDebug("Found %d other marks on bundle containing wire %s", (int)(t - o),
                           sqWireName(dbfBundWire(b)));
        } else if (sqIsNeighbourInCorr(bund, b)) {
            uint32_t w = sqNeighbourWire(b, wire);
            uint32_t m = w != db0Wire ? (sqgWireMark(w) & 0x0Fu) : 0;
            if (m != 0 && m != sqCurrentMark) {
                sqForeignMarks++;
                if (sqTrace()) utLogDebug("Found mark %u on wire %s", (unsigned)m, sqWireName(w));
            }
        }
        if (sqForeignMarks >= 2) {
            if (sqTrace()) utLogDebug("*** More than 1 mark on adjacent bundles - failed!");
            return false;
        }
    }
    return sqForeignMarks < 2;
}

static uint32_t sqRouteWireOf(uint32_t route)
{
    return route != db0Route ? dboWireRoute(route) : db0Wire;
}

bool sqCheckMultiLinkPath(uint32_t link, const uint32_t *partners, uint16_t n)
{
    clearMarks();
    if (link == db0Link) utExit("Link %s does not exist", "none");
    if (sqTrace()) utLogDebug("Checking multibit link %s paired with:", dbgLinkName(link));
    // Room for the link and three partners with two routes each, which is why the loop below stops
    // at 3 partners. A missing route keeps its place, so the marks of the others do not shift.
    uint32_t routes[2 * 4];
    uint16_t count = 0;
    routes[count++] = dboParent1RouteChild1Link(link);
    routes[count++] = dboParent2RouteChild2Link(link);
    for (uint16_t i = 0; i < n && i < 3; i++) {
        if (partners[i] == db0Link) utExit("Link %s does not exist", "none");
        if (sqTrace()) utLogDebug("link %s", dbgLinkName(partners[i]));
        routes[count++] = dboParent1RouteChild1Link(partners[i]);
        routes[count++] = dboParent2RouteChild2Link(partners[i]);
    }
    bool ok = true;
    // First phase: each network gets its own mark, and the check fails as soon as a flood has
    // reached another route's start wire. That test also keeps a later flood from entering marked
    // wires, which would end the program in markWire.
    for (uint16_t i = 0; i < count && ok; i++) {
        sqCurrentMark = (uint16_t)(i + 1);
        if (routes[i] == db0Route) continue;
        uint32_t w = sqRouteWireOf(routes[i]);
        if (sqTrace()) utLogDebug("** Start marking (mark %u) from wire %s", (unsigned)sqCurrentMark, sqWireName(w));
        traverseWire(w, markWire);
        for (uint16_t j = 0; j < count && ok; j++) {
            if (j == i || routes[j] == db0Route) continue;
            uint32_t other = sqRouteWireOf(routes[j]);
            if (sqgWireTraversed(other)) {
                if (sqTrace())
                    utLogDebug("Wire %s traversed while marking (mark %u)-failed", sqWireName(other),
                               (unsigned)sqCurrentMark);
                ok = false;
            }
        }
        clearTraversed();
    }
    // The second phase needs all marks in place, since a route is compared with those after it as
    // well as those before it. The foreign count starts at 0 for each route.
    for (uint16_t i = 0; i < count && ok; i++) {
        if (routes[i] == db0Route) continue;
        sqCurrentMark = (uint16_t)(i + 1);
        sqForeignMarks = 0;
        uint32_t w = sqRouteWireOf(routes[i]);
        if (sqTrace()) utLogDebug("** Start checking (mark = %u) from wire %s", (unsigned)sqCurrentMark, sqWireName(w));
        if (!traverseWire(w, sqCheckMultiVisit)) ok = false;
        clearTraversed();
    }
    clearMarks();
    return ok;
}

/* ---- replay ---- */

/* Marks route 1 and route 2 of the link with the two marks, then clears Traversed. */
static void sqMarkLinkRoutes(uint32_t link, uint16_t mark1, uint16_t mark2)
{
    uint32_t w1 = sqLinkWire1(link), w2 = sqLinkWire2(link);
    sqCurrentMark = mark1;
    traverseWire(w1, markWire);
    sqCurrentMark = mark2;
    traverseWire(w2, markWire);
    clearTraversed();
}

static void sqMarkSet(uint32_t first, uint16_t n, bool trace)
{
    if (trace) utLogDebug("*** Link %s", dbgLinkName(first));
    sqMarkLinkRoutes(first, 1, 2);
    uint32_t f = dbnDesignProgLink(first);
    for (uint16_t k = 0; k < n && f != db0Link; k++, f = dbnDesignProgLink(f)) {
        if (trace) utLogDebug("--- Paired Link %s", dbgLinkName(f));
        // Partner k = 0 gets marks 3 and 4 and k = 2 gets 7 and 8, following 1 and 2 of the first
        // link.
        sqMarkLinkRoutes(f, (uint16_t)(2 * k + 3), (uint16_t)(2 * k + 4));
    }
}

static bool sqReplayVisit(uint32_t wire)
{
    // Meeting a mark is noted without stopping the flood, and bit 0x10 is added beside the mark,
    // so the caller can tell afterwards whether the far wire was reached.
    if (sqgWireMark(wire) & 0x0Fu) sqMetMarked = 1;
    sqsWireMark(wire, (uint8_t)(sqgWireMark(wire) | 0x10u));
    sqRecordWire(wire);
    return true;
}

/* The set after first: its last link and the first link after it. */
static uint32_t sqSetEnd(uint32_t first, uint32_t *last)
{
    uint32_t l = first;
    for (uint16_t k = dbgLinkNumMultiBit(first); k > 0 && dbnDesignProgLink(l) != db0Link; k--) l = dbnDesignProgLink(l);
    *last = l;
    return dbnDesignProgLink(l);
}

bool sqCheckParallelPath(uint32_t link)
{
    bool ran = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        if (link == db0Link) utError("SQ0050: Invalid link passed to sqCheckParallelPath");
        sqResetShiftValues();
        sqResetSupplyValues();
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) sqsLinkBlown(l, 0);
        clearMarks();
        uint32_t set = dbfDesignProgLink(dbDesign), after = db0Link;
        bool found = false;
        // found is tested between sets only, so the link's whole set is blown before the checks
        // begin with the set after it.
        while (set != db0Link && !found) {
            uint32_t last;
            after = sqSetEnd(set, &last);
            for (uint32_t l = set;; l = dbnDesignProgLink(l)) {
                sqsLinkBlown(l, 1);
                if (l == link) found = true;
                if (l == last) break;
            }
            set = after;
        }
        if (!found) utError("SQ0049: Link %s does not exist in the sequenced list", dbgLinkName(link));
        for (set = after; set != db0Link;) {
            uint32_t last;
            uint32_t next = sqSetEnd(set, &last);
            clearMarks();
            sqMarkSet(set, dbgLinkNumMultiBit(set), false);
            // The link is opened for the flood: left blown, it would itself carry the flood to
            // wire 2, and reaching that wire would say nothing about another way round.
            sqsLinkBlown(link, 0);
            sqMetMarked = 0;
            traverseWire(sqLinkWire1(link), sqReplayVisit);
            // Both must hold: the far side was reached without the link, and the flood met a wire
            // of the networks marked for this set.
            bool parallel = (sqgWireMark(sqLinkWire2(link)) & 0x10u) && sqMetMarked;
            sqsLinkBlown(link, 1);
            if (parallel) {
                utWarning("Link %s programming creates parallel path", dbgLinkName(last));
                // The marks must go before the same set is marked again, this time with sqDebug
                // forced to the trace bit so that its networks are logged whatever the setting
                // was.
                clearMarks();
                uint32_t saved = sqDebug;
                sqDebug = 0x10u;
                sqMarkSet(set, dbgLinkNumMultiBit(set), true);
                sqDebug = saved;
            }
            // The set is blown only after its check, so it is judged in the state left by the sets
            // before it.
            for (uint32_t l = set;; l = dbnDesignProgLink(l)) {
                sqsLinkBlown(l, 1);
                if (l == last) break;
            }
            set = next;
        }
        clearMarks();
    });
    if (!ran) clearMarks();
    return !ran;
}
