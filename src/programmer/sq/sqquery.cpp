/*
** sqquery.cpp -- lookups over the Sequencer records and the chip database
** (sqquery.h).
*/
#include "sq/sqquery.h"

#include <cctype>
#include <cstring>

#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Answers name, numbering and lookup questions over the chip database and the sequencer's records.
// The track functions share one numbering: tracks that sqTrackTypeIsSkipped picks out get no
// number, and the rest are counted on from channel to channel within an orientation.
// sqqTrackIndexOrient turns such a number into a track, and sqShiftStartingTrackIndex computes the
// number at which a shift register starts. The record lookups are linear walks that return the
// none value when nothing matches.
static char sqWireNames[SQ_WIRE_NAME_RING][SQ_WIRE_NAME_SIZE];
static unsigned sqWireNameAt = 0;

// The text lives in a ring of static buffers, so several names can stand in one log call; a name
// is overwritten once SQ_WIRE_NAME_RING further calls have been made.
const char *sqWireName(uint32_t wire)
{
    sqWireNameAt = (sqWireNameAt + 1) % SQ_WIRE_NAME_RING;
    char *name = sqWireNames[sqWireNameAt];
    uint32_t port = dbfWirePort(wire);
    uint16_t cell = port != db0Port ? dboCellPort(port) : db0Cell;
    uint16_t mcell = cell != db0Cell ? dboMcellCell(cell) : db0Mcell;
    if (mcell != db0Mcell && dbgMcellIsLogic(mcell)) {
        uint16_t mport = dboMportPort(port);
        utSnprintf(name, SQ_WIRE_NAME_SIZE, "%s.%s", dbSymText(dbgCellNameSym(cell)),
                   mport != db0Mport ? dbSymText(dbgMportNameSym(mport)) : "");
        return name;
    }
    /* a wire off the fabric (no track, corridor or bundle) names zeros */
    uint16_t track = dboTrackWire(wire);
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    uint16_t chan = corr != db0Corr ? dboChanCorr(corr) : db0Chan;
    uint32_t bund = dboBundWire(wire);
    // A wire on track index 12 of horizontal channel 3, in a bundle starting at 5, is named
    // H3.12.5.
    utSnprintf(name, SQ_WIRE_NAME_SIZE, "%c%u.%u.%u",
               chan != db0Chan && dbgChanOrientation(chan) == 2 ? 'H' : 'V',
               chan != db0Chan ? (unsigned)dbgChanNumber(chan) : 0u,
               track != db0Track ? (unsigned)dbgTrackChanIndex(track) : 0u,
               bund != db0Bund ? (unsigned)dbgBundStartIndex(bund) : 0u);
    return name;
}

uint32_t sqOtherOrientation(uint32_t orientation)
{
    return orientation == 2 ? 1 : 2;
}

bool sqTrackTypeIsSkipped(uint32_t wireType, uint16_t chan)
{
    // Even-numbered horizontal channels skip nothing: H4 numbers its HVCC tracks, while H3 and the
    // vertical channels leave them out.
    if (dbgChanOrientation(chan) == 2 && dbgChanNumber(chan) % 2 == 0) return false;
    switch (wireType) {
    case DB_WIRE_HVCC:
    case DB_WIRE_HGND:
    case DB_WIRE_HCLOCK2:
    case DB_WIRE_VSCK:
    case DB_WIRE_HIOCONTROL:
    case DB_WIRE_HDCLOCK:
        return true;
    case DB_WIRE_HSCK:
        return dbgCurrentFamilyType() != KX_ORLEND1;
    default:
        return false;
    }
}

uint16_t sqChanNumSeqTracks(uint16_t chan)
{
    uint16_t n = 0;
    for (uint16_t corr = dbfChanCorr(chan); corr != db0Corr; corr = dbnChanCorr(corr)) {
        if (sqTrackTypeIsSkipped(dbgCorrWireType(corr), chan)) continue;
        for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t)) n++;
    }
    return n;
}

uint16_t sqChanTrackAtIndex(uint16_t chan, uint16_t index)
{
    // Each skipped track met raises the wanted channel index by one. With index 1 and only track 0
    // skipped, wanted becomes 2 at k = 0, track 1 does not match and track 2 is returned.
    uint32_t wanted = index;
    uint16_t count = dbgChanNumTracks(chan);
    for (uint16_t k = 0; k < count; k++) {
        uint16_t track = dbqTrackChanIndex(chan, k);
        if (track == db0Track) continue;
        if (sqTrackTypeIsSkipped(dbgCorrWireType(dboCorrTrack(track)), chan))
            wanted++;
        else if (dbgTrackChanIndex(track) == wanted)
            return track;
    }
    return db0Track;
}

/* Tracks the sequencer numbers in the channels of the orientation numbered below n. */
static uint32_t sqTracksBefore(const uint16_t *chans, uint32_t numChans, uint32_t size, uint32_t n)
{
    uint32_t sum = 0;
    for (uint32_t k = 0; k < n && k < numChans && k < size; k++)
        if (chans[k] != db0Chan) sum += sqChanNumSeqTracks(chans[k]);
    return sum;
}

uint16_t sqqTrackIndexOrient(uint16_t index, uint8_t orientation)
{
    const uint16_t *chans;
    uint32_t numChans, size;
    const char *beyond;
    if (orientation == 2) {
        chans = dbIndexedHChans;
        size = dbNumIndexedHChans;
        numChans = dbgCurrentPartValue(dbgPartNumHChan);
        beyond = "sqqTrackIndexOrient: Track %d beyond the last horz channel";
    } else if (orientation == 1) {
        chans = dbIndexedVChans;
        size = dbNumIndexedVChans;
        numChans = dbgCurrentPartValue(dbgPartNumVChan);
        beyond = "sqqTrackIndexOrient: Track %d beyond the last vert channel";
    } else {
        utError("dbqTrackIndexOrient: No orientation specified");
    }
    uint32_t sum = 0, before = 0, n = 0;
    uint16_t chan = db0Chan;
    // With channels of 10 and 12 numbered tracks, index 10 leaves sum at 10 after the first, so
    // the loop takes the second; before is then 10 and the index within that channel 0.
    while (sum <= index) {
        if (n >= numChans || n >= size || chans == nullptr) utError(beyond, (int)index);
        chan = chans[n++];
        before = sum;
        if (chan != db0Chan) sum += sqChanNumSeqTracks(chan);
    }
    if (chan == db0Chan) return db0Track;
    return sqChanTrackAtIndex(chan, (uint16_t)(index - before));
}

int16_t sqShiftStartingTrackIndex(uint32_t shift)
{
    uint16_t chan = sqgShiftStartChan(shift);
    if (!dbtChanExists(chan)) utError("Cannot find Shift start channel");
    // The number serves as the count of leading channel slots to add up, so the shift's own
    // channel is left out and the start index within it is added at the end.
    uint16_t number = dbgChanNumber(chan);
    uint32_t sum;
    switch (dbgChanOrientation(chan)) {
    case 1:
        sum = sqTracksBefore(dbIndexedVChans, dbgCurrentPartValue(dbgPartNumVChan), dbNumIndexedVChans, number);
        break;
    case 2:
        sum = sqTracksBefore(dbIndexedHChans, dbgCurrentPartValue(dbgPartNumHChan), dbNumIndexedHChans, number);
        break;
    default:
        utError("sqShiftStartingTrackIndex: Shift reg has no orientation");
    }
    return (int16_t)(sum + sqgShiftStartTrackIndex(shift));
}

uint32_t sqShiftSbitAt(uint32_t shift, uint16_t position)
{
    // Position 0 is the first sbit; a chain that ends earlier gives none.
    uint32_t sbit = sqfShiftSbit(shift);
    /* a chain is never longer than its class: the bound keeps a damaged one finite */
    for (uint32_t k = 0; sbit != sq0Sbit && k < position && k < sqSequencerBlock.SbitUsed; k++)
        sbit = sqnShiftSbit(sbit);
    return sbit;
}

uint32_t sqFindShiftById(uint16_t id)
{
    for (uint32_t shift = sqSequencerBlock.ShiftFirst; shift != sq0Shift; shift = sqnShift_(shift))
        if (sqgShiftId(shift) == id) return shift;
    return sq0Shift;
}

uint32_t sqFindCol(uint16_t column)
{
    for (uint32_t col = sqSequencerBlock.ColFirst; col != sq0Col; col = sqnCol_(col))
        if (sqgColColumn(col) == column) return col;
    return sq0Col;
}

uint32_t sqFindLinkByName(char *text)
{
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) {
        // The comparison rewrites both its arguments in upper case, so the link's name is copied
        // into a local buffer first; the caller's text stays changed.
        char name[DB_LINK_NAME_SIZE];
        utSnprintf(name, sizeof name, "%s", dbgLinkName(link));
        if (sqLinkNameCompare(text, name) == 0) return link;
    }
    return db0Link;
}

// 0 means equal and 1 different, with no order between texts. Case and blanks do not count, so r1
// c2 equals R1C2, except that a blank as the last character is compared.
int sqLinkNameCompare(char *text1, char *text2)
{
    utStrupr(text1);
    utStrupr(text2);
    const char *a = text1, *b = text2;
    for (;;) {
        while (*a == ' ' && a[1] != '\0') a++;
        while (*b == ' ' && b[1] != '\0') b++;
        if (*a != *b) return 1;
        if (*a == '\0') return 0;
        a++;
        b++;
    }
}

bool sqLineHasGateSbit(uint32_t sbit, uint32_t line)
{
    for (uint32_t pass = sqfProgLinePass(line); pass != sq0Pass; pass = sqnProgLinePass(pass))
        if (sqoEnableSbitPass(pass) == sbit) return true;
    return false;
}
