/*
** sqbits.cpp -- the programming bits of links on the shift-register
** families (sqbits.h).
*/
#include "sq/sqbits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Turns links and wires into values of the sequencer's sbits. A link is reduced to its two route
// wires, a wire to its driving wire, and the passes of that driving wire to enable and driver
// sbits, which are written 1 or 0 while absent sbits are skipped. The same resolution with the
// value -1 writes nothing and serves the queries for a wire's register, sub-shift and sbits. The
// hold code uses both: it asks for a track's register first, then switches the track's wire and
// marks that register.
static void sqSetSbit(uint32_t sbit, uint16_t value)
{
    if (sbit != sq0Sbit) sqsSbitValue(sbit, value);
}

/*
** The walk visits a wire once: non-programming passes that close a ring end
** it as a dead end.  Each walk has its own stamp; sqWalkSeen[w] holds the
** stamp of the last walk that reached wire w.
*/
static std::vector<uint32_t> sqWalkSeen;
// Starts at 0, the value of fresh entries too. A walk raises it before comparing, so an unvisited
// wire cannot look visited.
static uint32_t sqWalkStamp = 0;

// Depth-first search that writes sbits only while returning from a success, so a branch that fails
// leaves its bits as they were. With A, B and C in a row and a pass on C, the call for A reaches C
// through B, then sets the sbit between B and C, then the one between A and B, and returns C.
static uint32_t sqFindDriveWireAt(uint32_t wire, uint32_t cameFrom, int16_t value)
{
    if (sqfWirePass(wire) != sq0Pass) return wire;
    // An index beyond the table counts as a dead end instead of being read.
    if (wire >= sqWalkSeen.size() || sqWalkSeen[wire] == sqWalkStamp) return sq0Wire;
    sqWalkSeen[wire] = sqWalkStamp;
    // This wire is the post side of the front pass, so the walk goes on at that pass's pre wire;
    // the back pass below is the mirror image.
    uint32_t front = sqoPreNonProgPassPostWire(wire);
    if (front != sq0NonProgPass) {
        uint32_t next = sqfNonProgPassPreWire(front);
        // The comparison with cameFrom stops the walk from stepping straight back over the pass it
        // has just crossed.
        if (next != sq0Wire && next != cameFrom) {
            uint32_t found = sqFindDriveWireAt(next, wire, value);
            if (found != sq0Wire) {
                if (value != -1) sqSetSbit(sqoEnableSbitNonProgPass(front), (uint16_t)value);
                return found;
            }
        }
    }
    uint32_t back = sqoPostNonProgPassPreWire(wire);
    if (back != sq0NonProgPass) {
        uint32_t next = sqfNonProgPassPostWire(back);
        if (next != sq0Wire && next != cameFrom) {
            uint32_t found = sqFindDriveWireAt(next, wire, value);
            if (found != sq0Wire) {
                if (value != -1) sqSetSbit(sqoEnableSbitNonProgPass(back), (uint16_t)value);
                return found;
            }
        }
    }
    return sq0Wire;
}

uint32_t sqFindDriveWire(uint32_t wire, uint32_t cameFrom, int16_t value)
{
    // The table only grows, and new entries get 0, which no running walk has as its stamp.
    if (sqWalkSeen.size() < dbMainBlock.WireUsed) sqWalkSeen.resize(dbMainBlock.WireUsed, 0);
    // After stamp 4294967295 the increment gives 0, which would match the entries of unvisited
    // wires and end the walk at once.
    if (++sqWalkStamp == 0) {   /* the stamps wrapped: start them afresh */
        std::fill(sqWalkSeen.begin(), sqWalkSeen.end(), 0);
        sqWalkStamp = 1;
    }
    return sqFindDriveWireAt(wire, cameFrom, value);
}

/* The driving wire: the wire with a pass, its parent, or the walk's find (none). */
static uint32_t sqDrivingWire(uint32_t wire, int16_t value)
{
    if (sqfWirePass(wire) != sq0Pass) return wire;
    // The parent is taken without a look at its passes. If it has none, the loops over passes do
    // nothing and sqWireFirstPass returns none.
    uint32_t parent = sqoParentWireStubWire(wire);
    if (parent != sq0Wire) return parent;
    return sqFindDriveWire(wire, sq0Wire, value);
}

static uint32_t sqPassDriverSbit(uint32_t pass)
{
    uint32_t line = sqoProgLinePass(pass);
    return line != sq0ProgLine ? sqoDriverSbitProgLine(line) : sq0Sbit;
}

static uint16_t sqSbitShiftId(uint32_t sbit)
{
    uint32_t shift = sbit != sq0Sbit ? sqoShiftSbit(sbit) : sq0Shift;
    return shift != sq0Shift ? sqgShiftId(shift) : 0;
}

// Any non-programming passes on the way were already switched by sqDrivingWire; the loop adds the
// passes of the driving wire itself.
void sqTurnOnWire(uint32_t wire)
{
    uint32_t drive = sqDrivingWire(wire, 1);
    if (drive == sq0Wire) utExit("sqTurnOnWire: Cannot turn on wire %s!", sqWireName(wire));
    for (uint32_t pass = sqfWirePass(drive); pass != sq0Pass; pass = sqnWirePass(pass)) {
        uint32_t gate = sqoEnableSbitPass(pass), driver = sqPassDriverSbit(pass);
        if (sqDebug & 0x10u)
            utLogDebug("Wire %s: turning on gatesbit = %u (shift %u), driversbit = %u (shift %u)", sqWireName(drive),
                       gate, sqSbitShiftId(gate), driver, sqSbitShiftId(driver));
        sqSetSbit(gate, 1);
        sqSetSbit(driver, 1);
    }
}

// Sbits carry no use count. Clearing one for this wire also clears it for another wire whose
// passes share it.
void sqTurnOffWire(uint32_t wire)
{
    uint32_t drive = sqDrivingWire(wire, 0);
    if (drive == sq0Wire) utExit("sqTurnOnWire: Cannot turn off wire %s!", sqWireName(wire));
    for (uint32_t pass = sqfWirePass(drive); pass != sq0Pass; pass = sqnWirePass(pass)) {
        sqSetSbit(sqoEnableSbitPass(pass), 0);
        sqSetSbit(sqPassDriverSbit(pass), 0);
    }
}

/* The driving wire's first pass, none when it has none; no driving wire ends the program with the message. */
static uint32_t sqWireFirstPass(uint32_t wire, const char *noDrive)
{
    // The value -1 keeps the lookup free of side effects, so queries may run in the middle of
    // building a pattern.
    uint32_t drive = sqDrivingWire(wire, -1);
    if (drive == sq0Wire) utExit(noDrive, sqWireName(wire));
    return sqfWirePass(drive);
}

static const char *const sqNoDriveShift = "sqGetWireDriverShift: No drive wire for wire %s!";

uint32_t sqGetWireDriverShift(uint32_t wire)
{
    uint32_t pass = sqWireFirstPass(wire, sqNoDriveShift);
    uint32_t driver = pass != sq0Pass ? sqPassDriverSbit(pass) : sq0Sbit;
    return driver != sq0Sbit ? sqoShiftSbit(driver) : sq0Shift;
}

uint32_t sqGetWireDriverSubShift(uint32_t wire)
{
    uint32_t pass = sqWireFirstPass(wire, "sqGetWireDriverSubShift: No drive wire for wire %s!");
    uint32_t driver = pass != sq0Pass ? sqPassDriverSbit(pass) : sq0Sbit;
    return driver != sq0Sbit ? sqoSubShiftSbit(driver) : sq0SubShift;
}

uint32_t sqGetWireGateSbit(uint32_t wire)
{
    uint32_t pass = sqWireFirstPass(wire, sqNoDriveShift);
    return pass != sq0Pass ? sqoEnableSbitPass(pass) : sq0Sbit;
}

uint32_t sqGetWireDriverSbit(uint32_t wire)
{
    uint32_t pass = sqWireFirstPass(wire, sqNoDriveShift);
    return pass != sq0Pass ? sqPassDriverSbit(pass) : sq0Sbit;
}

bool sqPartHoldsLines(void)
{
    uint32_t type = dbgCurrentPartValue(dbgPartType);
    return type == 8 || type == 9;
}

void sqSetColumnShortSbit(uint8_t hold)
{
    utAssertTrue(sqtSbitExists(sqColumnShortSbit));
    sqsSbitValue(sqColumnShortSbit, hold ? 1 : 0);
}

// Goes through the rest of the previous track's corr, then through the later corrs of the channel.
// If the first corr of the type holds tracks 1 and 2 and a later one holds 7, successive calls
// give 1, 2, 7 and then db0Track.
uint16_t findNextTypeTrack(uint16_t chan, uint16_t previous, uint32_t wireType)
{
    uint16_t corr;
    if (previous == db0Track) {
        corr = dbfChanCorr(chan);
    } else {
        corr = dboCorrTrack(previous);
        if (corr == db0Corr || dbgCorrWireType(corr) != wireType)
            utExit("findNextTypeTrack: Incorrect start wire for track search");
        if (dbnCorrTrack(previous) != db0Track) return dbnCorrTrack(previous);
        corr = dbnChanCorr(corr);
    }
    // A corr of the right type without tracks is passed over, so it does not end the search early.
    for (; corr != db0Corr; corr = dbnChanCorr(corr))
        if (dbgCorrWireType(corr) == wireType && dbfCorrTrack(corr) != db0Track) return dbfCorrTrack(corr);
    return db0Track;
}

/* One held track: false when its wire is driven by the hold wire's own register (the pass stops). */
static bool sqHoldTrackWire(uint16_t track, uint32_t shift, uint8_t hold, bool secondHalf)
{
    int32_t h = dbgCurrentPartValue(dbgPartNumHChan);
    // With 10 horizontal channels the wire is taken at crossing 4 for the second half and at 6
    // otherwise.
    uint32_t wire = dbqWireTrackIndex(track, (uint16_t)(secondHalf ? h / 2 - 1 : h / 2 + 1));
    utAssertTrue(dbtWireExists(wire));
    // The register is read and compared before anything is switched, so the track that stops the
    // pass keeps its bits. Two absent registers compare equal and stop it too.
    uint32_t s = sqGetWireDriverShift(wire);
    if (s == shift) return false;
    if (hold) sqTurnOnWire(wire);
    else sqTurnOffWire(wire);
    if (s != sq0Shift) sqsShiftHold(s, hold);
    return true;
}

/* The tracks of the wire type in the channel, the hold wire's own left out; false when the pass stopped. */
static bool sqHoldTracksOfType(uint16_t chan, uint16_t own, uint32_t shift, uint8_t hold, bool secondHalf,
                               uint32_t wireType)
{
    for (uint16_t t = findNextTypeTrack(chan, db0Track, wireType); t != db0Track;
         t = findNextTypeTrack(chan, t, wireType)) {
        // The hold wire's own track is skipped, but the search still continues from it.
        if (t == own) continue;
        if (!sqHoldTrackWire(t, shift, hold, secondHalf)) return false;
    }
    return true;
}

static void sqHoldSupplyTracks(uint16_t chan, uint16_t own, uint32_t shift, uint8_t hold, bool secondHalf)
{
    if (chan != db0Chan && sqHoldTracksOfType(chan, own, shift, hold, secondHalf, DB_WIRE_VGND))
        sqHoldTracksOfType(chan, own, shift, hold, secondHalf, DB_WIRE_VVCC);
}

void sqHoldLines(uint32_t wire, uint8_t hold)
{
    uint32_t bund = dboBundWire(wire);
    uint16_t number = dbgChanNumber(dboChanBund(bund));
    uint16_t track = dboTrackWire(wire);
    uint32_t shift = sqGetWireDriverShift(wire);
    int32_t h = dbgCurrentPartValue(dbgPartNumHChan);
    // With 10 horizontal channels, bundles that start at index 4 or higher count as the second
    // half.
    bool secondHalf = (int32_t)dbgBundStartIndex(bund) >= h / 2 - 1;
    // A missing table or a number past its end gives no channel. No tracks are held then, but the
    // column-short sbit is still set below.
    uint16_t chan = dbIndexedVChans != nullptr && number < dbNumIndexedVChans ? dbIndexedVChans[number] : db0Chan;
    sqHoldSupplyTracks(chan, track, shift, hold, secondHalf);
    sqSetColumnShortSbit(hold);
}

/* The hold rule of a link: part types 8 and 9, a default link away from the first and last vertical channel. */
static bool sqLinkHolds(uint32_t link)
{
    return sqPartHoldsLines() && sqgLinkIsDefault(link) && !sqLinkInFirstVChan(link) && !sqLinkInLastVChan(link);
}

/* The hold wire: the first route's when its channel is vertical, else the second's. */
static uint32_t sqHoldWire(uint32_t w1, uint32_t w2)
{
    uint32_t bund = dboBundWire(w1);
    uint16_t chan = bund != db0Bund ? dboChanBund(bund) : db0Chan;
    // The second wire is the fallback and its own orientation is not tested.
    return chan != db0Chan && dbgChanOrientation(chan) == 1 ? w1 : w2;
}

static void sqLinkWires(uint32_t link, uint32_t *w1, uint32_t *w2)
{
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    // Both routes are checked before either output is written.
    if (r1 == db0Route || r2 == db0Route) utExit("Link %s does not have 2 routes", dbgLinkName(link));
    *w1 = dboWireRoute(r1);
    *w2 = dboWireRoute(r2);
}

void sqGenLinkBits(uint32_t link)
{
    uint32_t w1, w2;
    sqLinkWires(link, &w1, &w2);
    if (sqDebug & 0x10u) utLogDebug("Bits for Link %s", dbgLinkName(link));
    sqTurnOnWire(w1);
    sqTurnOnWire(w2);
    if (sqLinkHolds(link)) {
        if (sqDebug) utLogDebug("Holding lines at 1/2 VPP for link %s", dbgLinkName(link));
        sqHoldLines(sqHoldWire(w1, w2), 1);
    }
}

// Mirrors sqGenLinkBits only while sqLinkHolds gives the same answer, so the part type and the
// link's default flag must not change between the two calls.
void sqClearLinkBits(uint32_t link)
{
    uint32_t w1, w2;
    sqLinkWires(link, &w1, &w2);
    sqTurnOffWire(w1);
    sqTurnOffWire(w2);
    if (sqLinkHolds(link)) sqHoldLines(sqHoldWire(w1, w2), 0);
}

/* n + 1 links from the first along next; a set that runs out ends the program with the message. */
static void sqEachOfSet(uint32_t link, uint16_t n, uint32_t (*next)(uint32_t), void (*each)(uint32_t),
                        const char *shortSet)
{
    // With n = 0 one link is handled. The counter is wider than n, so n = 65535 still ends.
    for (uint32_t k = 0; k <= n; k++) {
        // Links handled before the set ran out have already changed their bits.
        if (link == db0Link) utExit("%s", shortSet);
        each(link);
        link = next(link);
    }
}

void sqGenMultipleBits(uint32_t link, uint16_t n)
{
    sqEachOfSet(link, n, dbnDesignProgLink, sqGenLinkBits, "sqGenMultipleBits: Not enough links in the set");
}

void sqGenLocalMultipleBits(uint32_t link, uint16_t n)
{
    sqEachOfSet(link, n, sqgLinkfSequLink, sqGenLinkBits, "sqGenLocalMultipleBits: Not enough links in the set");
}

void sqClearMultipleBits(uint32_t link, uint16_t n)
{
    sqEachOfSet(link, n, dbnDesignProgLink, sqClearLinkBits, "sqClearMultipleBits: Not enough links in the set");
}

// Supply values are zeroed in both modes; bits decides whether holds and sbits are cleared as
// well.
static void sqResetSupplies(bool bits)
{
    for (uint32_t shift = sqSequencerBlock.ShiftFirst; shift != sq0Shift; shift = sqnShift_(shift)) {
        sqsShiftSupplyValue(shift, 0);
        if (!bits) continue;
        sqsShiftHold(shift, 0);
        for (uint32_t b = sqfShiftSbit(shift); b != sq0Sbit; b = sqnShiftSbit(b)) sqsSbitValue(b, 0);
    }
    for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub))
        sqsSubShiftSupplyValue(sub, 0);
    sqInitSupplyFlags();
}

void sqResetShiftValues(void)
{
    sqResetSupplies(true);
}

void sqResetSupplyValues(void)
{
    sqResetSupplies(false);
}

void sqClearBlownLinks(void)
{
    // Without a design there is no programmable list to walk.
    if (!dbtDesignExists(dbDesign)) return;
    for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link; link = dbnDesignProgLink(link))
        sqsLinkBlown(link, 0);
}

bool sqCheckAllSequenced(void)
{
    bool all = true;
    // Clears the result but does not stop, so one run logs the unsequenced links together. A link
    // found on both lists is logged twice.
    auto check = [&](uint32_t link) {
        if (sqgLinkBlown(link)) return;
        utLogDebug("Error: Link %s was not sequenced", dbgLinkName(link));
        all = false;
    };
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) check(link);
    if (dbtDesignExists(dbDesign))
        for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link; link = dbnDesignProgLink(link)) check(link);
    return all;
}

void sqRestoreAndCleanUp(void)
{
    sqRestore();
    sqCleanUp();
}
