/*
** sqcheck.cpp -- consistency checks of the programming architecture (sqcheck.h).
*/
#include "sq/sqcheck.h"

#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "sq/sqarch.h"
#include "sq/sqclassify.h"
#include "sq/sqquery.h"

// SQ_NONE ends the sequencer's lists (passes, programming lines) and the bundle adjacency lists,
// while the database's own channels, bundles and wires end in db0Chan, db0Bund and db0Wire. The
// loops below mix both kinds, so each must be tested against its own end value.
#define SQ_NONE 0xFFFFFFFFu

// The name comes from the master bundle of the wire's bundle, so two wires of one bundle print the
// same text here.
static const char *sqMbundName(uint32_t wire)
{
    return dbSymText(dbgMbundNameSym(dboMbundBund(dboBundWire(wire))));
}
/* The bit driving a pass's programming line, none when it has none. */
static uint32_t sqPassDriver(uint32_t pass)
{
    // The programming line may be missing, and it is tested before its driver bit is asked for.
    // Callers therefore get SQ_NONE and not a lookup on an invalid line.
    uint32_t line = sqoProgLinePass(pass);
    return line == SQ_NONE ? SQ_NONE : sqoDriverSbitProgLine(line);
}

void sqRunArchitectureChecks(void)
{
    // This one bit guards the whole run; most of the checks do not test it themselves when called
    // directly. The order matters because an error unwinds: later checks run on an architecture
    // that has already passed the earlier ones.
    if (!(sqDebug & SQ_DEBUG_CHECKS)) return;
    sqCheckWiresWithoutPasses();
    sqCheckPassCounts();
    sqCheckPassLines();
    sqCheckAdjacentPasses();
    sqCheckCommonGateSbits();
    sqCheckAdjacentBundleLines();
    sqListNonProgPasses();
}

/* Every wire of every bundle of every channel, in list order. */
template <class Visit>
static void sqForEachWire(Visit visit)
{
    // The visitor receives the bundle as well as the wire, so a check can read the bundle's start
    // index without looking it up again.
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan))
        for (uint32_t bund = dbfChanBund(chan); bund != db0Bund; bund = dbnChanBund(bund))
            for (uint32_t wire = dbfBundWire(bund); wire != db0Wire; wire = dbnBundWire(wire)) visit(bund, wire);
}

void sqCheckWiresWithoutPasses(void)
{
    sqForEachWire([](uint32_t, uint32_t wire) {
        // Supply, clock and similar wires may rightly have no pass. isWireWithNoPasses knows them
        // by type and part, and is asked just for wires whose pass list is empty.
        if (sqfWirePass(wire) == SQ_NONE && !isWireWithNoPasses(wire))
            utError("SQ0032: Wire %s has no passes", sqWireName(wire));
    });
}

void sqCheckPassCounts(void)
{
    uint16_t numV = dbgPartNumVChan(dbPart);
    sqForEachWire([numV](uint32_t bund, uint32_t wire) {
        uint32_t count = 0;
        for (uint32_t p = sqfWirePass(wire); p != SQ_NONE; p = sqnWirePass(p)) count++;
        // A wire without passes is left to sqCheckWiresWithoutPasses, which knows the permitted
        // exceptions.
        if (count == 0) return;
        if (sqWireTypeIsQuadExpSck(wire)) {
            uint32_t type = sqWireType(wire);
            uint16_t start = dbgBundStartIndex(bund);
            // HSCK and VSCK wires reach this branch through sqWireTypeIsQuadExpSck but are not in
            // this list, so they return below with any number of passes.
            bool counted = type == DB_WIRE_HQUAD || type == DB_WIRE_VQUAD || type == DB_WIRE_HEXP ||
                           type == DB_WIRE_VEXP;
            // Wires that start at the edge are exempt from the two-pass rule. With numV = 54,
            // starts 1 to 50 are checked, while 0 and 51 upwards are skipped.
            if (!counted || start == 0 || start + 3 >= numV) return;
            if (count == 1) utError("SQ0040: Wire %s has only one pass, needs two", sqWireName(wire));
            if (count > 2) utError("SQ0040: Wire %s has more than two passes", sqWireName(wire));
            return;
        }
        if (count > 1) utError("SQ0040: Wire %s has more than one passes", sqWireName(wire));
    });
}

void sqCheckPassLines(void)
{
    for (uint32_t p = sqSequencerBlock.PassFirst; p != SQ_NONE; p = sqnPass_(p)) {
        uint32_t driver = sqPassDriver(p), gate = sqoEnableSbitPass(p), wire = sqoWirePass(p);
        // utError does not return, so the messages further down can name the driver bit without
        // testing it again. The gate and the wire are still open at that point and get placeholder
        // texts.
        if (driver == SQ_NONE) utError("SQ0033: Pass %u does not have drain line", p);
        if (gate == SQ_NONE)
            utError("SQ0034: Pass on Drain Sbit %s on wire %s does not have gate line", sqSbitName(driver),
                    wire == SQ_NONE ? "NULL wire" : sqWireName(wire));
        if (wire == SQ_NONE)
            utError("SQ0036: Pass on Drain Sbit %s, gate %s not connected to any wire", sqSbitName(driver),
                    gate == SQ_NONE ? "NULL gate sbit" : sqSbitName(gate));
    }
}

/*
** Two drains in one sub-shift: the passes could not be told apart by supply.
** Bits of no sub-shift (a typed sub-shift of another code on families 1, 2,
** 4 and 5) share none.
*/
static void sqSameSubShiftTest(uint32_t x, uint32_t y)
{
    uint32_t dx = sqPassDriver(x), dy = sqPassDriver(y);
    // A pass without a driver bit has no sub-shift. Keeping SQ_NONE here lets the single test
    // below drop both that case and bits that belong to no sub-shift.
    uint32_t s1 = dx == SQ_NONE ? SQ_NONE : sqoSubShiftSbit(dx);
    uint32_t s2 = dy == SQ_NONE ? SQ_NONE : sqoSubShiftSbit(dy);
    // Two missing sub-shifts would compare equal, so the second half of the test is needed to keep
    // them from being reported as a clash.
    if (s1 != s2 || s1 == SQ_NONE) return;
    uint32_t wx = sqoWirePass(x), wy = sqoWirePass(y);
    utError("SQ0037: Pass @ Wire %s (%s) & %s (%s) have same drainSubShift  Sbits are %u (%s) & %u (%s) "
            "respectively with subshifts: %s and %s",
            sqWireName(wx), sqMbundName(wx), sqWireName(wy), sqMbundName(wy), dx, sqSbitName(dx), dy,
            sqSbitName(dy), s1 == SQ_NONE ? "" : sqSymName(sqgSubShiftNameSym(s1)),
            s2 == SQ_NONE ? "" : sqSymName(sqgSubShiftNameSym(s2)));
}

void sq2Check(uint32_t pass1, uint32_t pass2)
{
    uint32_t family = dbgPartFamilyType(dbPart);
    // Family 7 is accepted but has no pair test. Family 0, or one above 7, ends the program,
    // though just when a pair is actually compared.
    if (family >= 1 && family <= 6) sqSameSubShiftTest(pass1, pass2);
    else if (family != 7) utExit("sq2Check: Unknown family");
}

static bool sqHorizontal(uint32_t bund) { return dbgChanOrientation(dboChanBund(bund)) == 2; }

void sqCheckAdjacentPasses(void)
{
    // Bundles are taken from the part-wide list, and each neighbour is reached through its
    // adjacency record. A pair recorded on both sides is tested twice, which gives the same answer
    // because the sub-shift test is symmetric.
    for (uint32_t b = dbMainBlock.BundFirst; b != db0Bund; b = dbnBund_(b)) {
        for (uint32_t adj = dbfBundAdj(b); adj != SQ_NONE; adj = dbnBundAdj(adj)) {
            uint32_t o = dboOtherBundAdj(adj);
            if (o == db0Bund) continue;
            bool crossing = sqHorizontal(b) != sqHorizontal(o);
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) {
                for (uint32_t x = sqfWirePass(w); x != SQ_NONE; x = sqnWirePass(x)) {
                    // Perpendicular bundles have no tracks in common, so each pass of this wire is
                    // compared with the passes of all wires in the neighbour. Parallel bundles are
                    // compared track by track below.
                    if (crossing) {
                        for (uint32_t w2 = dbfBundWire(o); w2 != db0Wire; w2 = dbnBundWire(w2))
                            for (uint32_t y = sqfWirePass(w2); y != SQ_NONE; y = sqnWirePass(y)) sq2Check(x, y);
                        continue;
                    }
                    // In parallel bundles the matching wire is the one on the same track. If the
                    // search ends at db0Wire, the track does not continue in the neighbour and
                    // there is nothing to compare.
                    uint32_t w2 = dbfBundWire(o);
                    while (w2 != db0Wire && dboTrackWire(w2) != dboTrackWire(w)) w2 = dbnBundWire(w2);
                    if (w2 == w)
                        utError("SQ0038: Same wire in two bundles bund1 %s and bund2 %s",
                                dbSymText(dbgMbundNameSym(dboMbundBund(b))), dbSymText(dbgMbundNameSym(dboMbundBund(o))));
                    if (w2 == db0Wire) continue;
                    for (uint32_t y = sqfWirePass(w2); y != SQ_NONE; y = sqnWirePass(y)) sq2Check(x, y);
                }
            }
        }
    }
}

void sqCheckCommonGateSbits(void)
{
    for (uint32_t line = sqSequencerBlock.ProgLineFirst; line != SQ_NONE; line = sqnProgLine_(line)) {
        for (uint32_t x = sqfProgLinePass(line); x != SQ_NONE; x = sqnProgLinePass(x)) {
            // Starting y after x visits each unordered pair once and keeps a pass from being
            // compared with itself. Three passes on a line give three pairs.
            for (uint32_t y = sqnProgLinePass(x); y != SQ_NONE; y = sqnProgLinePass(y)) {
                /* passes without a gate share none */
                if (sqoEnableSbitPass(y) != sqoEnableSbitPass(x) || sqoEnableSbitPass(x) == SQ_NONE ||
                    !(sqDebug & SQ_DEBUG_BUILD))
                    continue;
                uint32_t wx = sqoWirePass(x), wy = sqoWirePass(y);
                utLogDebug("SQ0039: Common gate sbit (%s) for 2 passes (%s & %s) on same prog line (%s)",
                           sqSbitName(sqoEnableSbitPass(x)), wx == SQ_NONE ? "" : sqWireName(wx),
                           wy == SQ_NONE ? "" : sqWireName(wy), sqSbitName(sqoDriverSbitProgLine(line)));
            }
        }
    }
}

/* A pass elsewhere on the programming line of one of V's passes shares a gate of U's. */
static void sqSharedLineTest(uint32_t u, uint32_t v)
{
    // The test is one-way: gates come from u and programming lines from v. The caller therefore
    // runs it a second time with the wires exchanged.
    for (uint32_t x = sqfWirePass(u); x != SQ_NONE; x = sqnWirePass(x)) {
        uint32_t g = sqoEnableSbitPass(x);
        for (uint32_t y = sqfWirePass(v); y != SQ_NONE; y = sqnWirePass(y)) {
            uint32_t line = sqoProgLinePass(y);
            if (line == SQ_NONE) continue;
            for (uint32_t z = sqfProgLinePass(line); z != SQ_NONE; z = sqnProgLinePass(z)) {
                // Leaving out passes on y's own wire also drops y itself, which is on this line
                // too. What remains are passes of other wires that hang on both v's programming
                // line and u's gate.
                if (sqoWirePass(z) == sqoWirePass(y) || sqoEnableSbitPass(z) != g) continue;
                if (sqDebug & SQ_DEBUG_BUILD)
                    utLogDebug("Prog line of %s and gate line of %s shared on wire %s", sqWireName(v),
                               sqWireName(u), sqoWirePass(z) == SQ_NONE ? "" : sqWireName(sqoWirePass(z)));
            }
        }
    }
}

void sqCheckAdjacentBundleLines(void)
{
    for (uint32_t b = dbMainBlock.BundFirst; b != db0Bund; b = dbnBund_(b)) {
        for (uint32_t adj = dbfBundAdj(b); adj != SQ_NONE; adj = dbnBundAdj(adj)) {
            uint32_t o = dboOtherBundAdj(adj);
            // Handling the pair just from its lower-numbered bundle avoids duplicate debug lines;
            // both directions are covered by the two calls below.
            if (o == db0Bund || o <= b) continue;
            if (sqHorizontal(b) != sqHorizontal(o)) {
                for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w))
                    for (uint32_t w2 = dbfBundWire(o); w2 != db0Wire; w2 = dbnBundWire(w2)) {
                        sqSharedLineTest(w, w2);
                        sqSharedLineTest(w2, w);
                    }
                continue;
            }
            // Unlike sqCheckAdjacentPasses, parallel bundles are paired here by position in their
            // wire lists and not by track. w2 advances in step with w.
            uint32_t w2 = dbfBundWire(o);
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w)) {
                if (w2 == db0Wire) {
                    // The warning is given for each wire of b left over once o's list has run out,
                    // and the loop then goes on without a partner.
                    utWarning("Mismatched pass adj bundles");
                    continue;
                }
                sqSharedLineTest(w, w2);
                sqSharedLineTest(w2, w);
                w2 = dbnBundWire(w2);
            }
        }
    }
}

void sqListNonProgPasses(void)
{
    if (!(sqDebug & SQ_DEBUG_BUILD)) return;
    for (uint32_t p = sqSequencerBlock.NonProgPassFirst; p != SQ_NONE; p = sqnNonProgPass_(p)) {
        // Either side of a non-programming pass may have no wire. It then prints as an empty name
        // and the pass is still listed.
        uint32_t pre = sqfNonProgPassPreWire(p), post = sqfNonProgPassPostWire(p);
        utLogDebug("NonProgpass exists between wire %s and %s", pre == SQ_NONE ? "" : sqWireName(pre),
                   post == SQ_NONE ? "" : sqWireName(post));
    }
}
