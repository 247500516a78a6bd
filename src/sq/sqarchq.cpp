/*
** sqarchq.cpp -- lookups of the architecture build and checks (sqarchq.h).
*/
#include "sq/sqarchq.h"

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "sqsequencer.h"

// Marks the end of the sequencer's record chains and is the answer when a record is absent; the
// chip database's own classes use their db0 values instead.
#define SQ_NONE 0xFFFFFFFFu

uint32_t sqaOtherOrientation(uint32_t orientation) { return orientation == 2 ? 1 : 2; }

/* Corridor types the numbering leaves out in the channel. */
static bool sqaTrackTypeIsSkipped(uint32_t wireType, uint16_t chan)
{
    // Decides for the whole channel before the type is looked at: HGND counts in horizontal
    // channel 4, but is left out in horizontal channel 3 and in vertical channels.
    if (dbgChanOrientation(chan) == 2 && dbgChanNumber(chan) % 2 == 0) return false;
    switch (wireType) {
    case DB_WIRE_HVCC: case DB_WIRE_HGND: case DB_WIRE_HCLOCK2: case DB_WIRE_VSCK:
    case DB_WIRE_HIOCONTROL: case DB_WIRE_HDCLOCK:
        return true;
    case DB_WIRE_HSCK:
        return dbgPartFamilyType(dbPart) != 1;
    default:
        return false;
    }
}

uint16_t sqaChanNumSeqTracks(uint16_t chan)
{
    uint16_t n = 0;
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr)) {
        // A skipped type drops the corridor with all its tracks, so the count can be lower than
        // dbgChanNumTracks.
        if (sqaTrackTypeIsSkipped(dbgCorrWireType(corr), chan)) continue;
        for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) n++;
    }
    return n;
}

/* The numbered track at an index within the channel, 65535 when none. */
static uint16_t sqaChanTrackAtIndex(uint16_t chan, uint16_t index)
{
    uint16_t count = dbgChanNumTracks(chan);
    for (uint16_t k = 0; k < count; k++) {
        uint16_t track = dbqTrackChanIndex(chan, k);
        if (track == db0Track) continue;
        // The index arrives in the sequencer's numbering and is turned into a ChanIndex on the
        // way, growing by one for each skipped track passed. With tracks 0 and 1 skipped, index 0
        // becomes 1, then 2, and track 2 is returned. This works only because the tracks are
        // visited in ChanIndex order.
        if (sqaTrackTypeIsSkipped(dbgCorrWireType(dboCorrTrack(track)), chan)) index++;
        else if (dbgTrackChanIndex(track) == index) return track;
    }
    return db0Track;
}

/* The channel of the number and orientation through the indexed arrays. */
static uint16_t sqaChanOfNumber(uint16_t number, uint8_t orientation)
{
    uint16_t *chans = orientation == 2 ? dbIndexedHChans : dbIndexedVChans;
    uint16_t count = orientation == 2 ? dbgPartNumHChan(dbPart) : dbgPartNumVChan(dbPart);
    // Missing arrays and numbers past the end give db0Chan, which the callers treat as a channel
    // without tracks.
    return chans && number < count ? chans[number] : db0Chan;
}

uint16_t sqaTrackIndexOrient(uint16_t index, uint8_t orientation)
{
    if (orientation != 1 && orientation != 2) utExit("dbqTrackIndexOrient: No orientation specified");
    uint16_t count = orientation == 2 ? dbgPartNumHChan(dbPart) : dbgPartNumVChan(dbPart);
    uint32_t sum = 0, before = 0;
    uint16_t number = 0, chan = db0Chan;
    // Runs until the count passes the index, with before holding the tracks ahead of the last
    // channel taken. For channels of 10, 0 and 8 tracks, index 12 gives sums 10, 10 and 18; before
    // is 10, so the third channel is asked for its track 2.
    while (sum <= index) {
        if (number >= count) {
            if (orientation == 2) utExit("sqqTrackIndexOrient: Track %d beyond the last horz channel", index);
            // Reached for vertical channels only, since utExit does not return.
            utExit("sqqTrackIndexOrient: Track %d beyond the last vert channel", index);
        }
        chan = sqaChanOfNumber(number++, orientation);
        before = sum;
        if (chan != db0Chan) sum += sqaChanNumSeqTracks(chan);
    }
    return chan == db0Chan ? db0Track : sqaChanTrackAtIndex(chan, (uint16_t)(index - before));
}

uint16_t sqaShiftStartingTrackIndex(uint32_t shift)
{
    uint16_t start = sqgShiftStartChan(shift);
    if (start == db0Chan) utExit("Cannot find Shift start channel");
    uint8_t orientation = (uint8_t)dbgChanOrientation(start);
    if (orientation != 1 && orientation != 2) utExit("sqShiftStartingTrackIndex: Shift reg has no orientation");
    // The reverse of sqaTrackIndexOrient: the position within the start channel plus the numbered
    // tracks of the lower channels. Position 3 in channel 2, after channels of 10 and 8 tracks,
    // gives 21.
    uint32_t sum = sqgShiftStartTrackIndex(shift);
    for (uint16_t n = 0; n < dbgChanNumber(start); n++) {
        uint16_t chan = sqaChanOfNumber(n, orientation);
        if (chan != db0Chan) sum += sqaChanNumSeqTracks(chan);
    }
    return (uint16_t)sum;
}

uint32_t sqaShiftSbitAt(uint32_t shift, uint16_t position)
{
    if (shift == SQ_NONE) return SQ_NONE;
    uint32_t sbit = sqfShiftSbit(shift);
    // Position 0 is the first bit; a position past the end stops at SQ_NONE instead of following
    // it.
    for (uint16_t i = 0; i < position && sbit != SQ_NONE; i++) sbit = sqnShiftSbit(sbit);
    return sbit;
}

uint32_t sqaFindCol(uint16_t column)
{
    for (uint32_t c = sqSequencerBlock.ColFirst; c != SQ_NONE; c = sqnCol_(c))
        if (sqgColColumn(c) == column) return c;
    return SQ_NONE;
}

const char *sqaWireName(uint32_t wire)
{
    // The buffers are used in turn, so the fifth call overwrites the first name. Callers that keep
    // a name longer must copy it.
    static char names[4][512];
    static unsigned next;
    char *name = names[next++ % 4];
    uint32_t port = dbfWirePort(wire);
    uint16_t cell = port == db0Port ? db0Cell : dboCellPort(port);
    // Only the wire's first port is considered. Other wires get the position form, where absent
    // parts print as 0 and an absent channel as V.
    if (cell != db0Cell && dbgMcellIsLogic(dboMcellCell(cell))) {
        utSnprintf(name, 512, "%s.%s", dbSymText(dbgCellNameSym(cell)),
                   dbSymText(dbgMportNameSym(dboMportPort(port))));
        return name;
    }
    uint16_t track = dboTrackWire(wire);
    uint16_t chan = track == db0Track ? db0Chan : dboChanCorr(dboCorrTrack(track));
    uint32_t bund = dboBundWire(wire);
    utSnprintf(name, 512, "%c%u.%u.%u", chan != db0Chan && dbgChanOrientation(chan) == 2 ? 'H' : 'V',
               chan == db0Chan ? 0u : (unsigned)dbgChanNumber(chan),
               track == db0Track ? 0u : (unsigned)dbgTrackChanIndex(track),
               bund == db0Bund ? 0u : (unsigned)dbgBundStartIndex(bund));
    return name;
}

uint32_t sqaWireType(uint32_t wire)
{
    uint32_t bund = dboBundWire(wire);
    return bund == db0Bund ? 0 : dbgMbundWireType(dboMbundBund(bund));
}

bool sqaWireTypeIsQuadExpSck(uint32_t wire)
{
    switch (sqaWireType(wire)) {
    case DB_WIRE_HQUAD: case DB_WIRE_HEXP: case DB_WIRE_VQUAD: case DB_WIRE_VEXP:
    case DB_WIRE_HSCK: case DB_WIRE_VSCK:
        return true;
    default:
        return false;
    }
}

bool sqaWireWithNoPasses(uint32_t wire)
{
    uint16_t mbund = dboMbundMwire(dboMwireWire(wire));
    uint32_t type = dbgMbundWireType(mbund);
    // These types are settled before the part is looked at, so an unknown part type does not end
    // the program for them.
    switch (type) {
    case DB_WIRE_HVCC: case DB_WIRE_HGND: case DB_WIRE_HCLOCK2: case DB_WIRE_HDCLOCK:
    case DB_WIRE_HIOCONTROL: case DB_WIRE_HIOCSIDE: case DB_WIRE_VDCLOCK: case DB_WIRE_HLOCKD:
        return true;
    default:
        break;
    }
    uint32_t port = dbfWirePort(wire);
    if (type == DB_WIRE_VIOCONTROL && port != db0Port && dbgMportType(dboMportPort(port)) == 238) return true;
    uint32_t partType = dbgPartType(dbPart);
    uint32_t bund = dboBundWire(wire);
    uint16_t h = dbgPartNumHChan(dbPart);
    bool supply = type == DB_WIRE_VVCC || type == DB_WIRE_VGND;
    // Supply wires must keep clear of both ends here: with h = 20 the start must be at least 2 and
    // the stop at most 17. This test precedes the part types, so they play no role for such a
    // device.
    if (dbgPartFamilyType(dbPart) == 1 && dbqPartNumQuads(dbPart) == 4)
        return supply && dbgBundStartIndex(bund) >= 2 && dbgBundStopIndex(bund) + 2 < h;
    switch (partType) {
    case 10: case 11: case 12: case 13: case 17: case 18: case 20: case 22: case 24: case 25:
        return supply && dbgBundStartIndex(bund) >= 2 && dbgBundStopIndex(bund) + 2 < h;
    case 19: case 21: case 23: case 27: case 28:
        // The upper limit is looser for these parts: with h = 20 a stop of 19 still qualifies.
        if (supply) return dbgBundStartIndex(bund) >= 2 && dbgBundStopIndex(bund) < h;
        return type == DB_WIRE_VSCK && utStricmp(dbSymText(dbgMbundNameSym(mbund)), "VHSCK4") == 0;
    default:
        break;
    }
    // For these parts only the types and the port test above count; their VVCC and VGND wires do
    // carry passes.
    if (partType >= 1 && partType <= 9) return false;
    utExit("sq2obj: isWireWithNoPasses: Unknown Part");
}
