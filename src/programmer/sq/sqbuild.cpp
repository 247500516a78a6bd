/*
** sqbuild.cpp -- the architecture load, reset and build (sqarch.h).
*/
#include <cstdio>
#include <string>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddexits.h"
#include "dd/ddrutil.h"
#include "platform/plpath.h"
#include "sq/sqarch.h"
#include "sq/sqclassify.h"
#include "sq/sqquery.h"
#include "sq/sqnames.h"
#include "sq/sqrecords.h"

// Loads a sequencer architecture, either from a binary file or from register text that is parsed
// into templates and then expanded for the current part. The expansion first makes sbits,
// programming lines and passes from the templates, then attaches the passes to wires, and then
// finds those passes again through the wires to connect their gates. Special wire entries, stub
// wires, sub-shifts and signature bits follow. The steps share the sequencer's record lists and
// read what earlier steps linked, so their order matters. Most inconsistencies raise an error that
// ends the load, but an error in the gate step gives up only the sbit at hand.
#define SQ_NONE 0xFFFFFFFFu
#define SQ_MARK_COUNTERS 8 /* marked-wire counters of a bundle: marks 1 to 8 */


/* The option Debug of the sequencer tool as it stands now. */
static uint32_t sqOptionDebug(void) { return (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug"); }

/*
** While an architecture text is read and built, a program exit that its
** content makes the build or the chip database's queries raise is the
** file's fault: its text has been shown, and it unwinds into the caller's
** frame as an error does, so that the operation is refused and the program
** goes on.  The exit callback of before is put back however the build ends
** (utExitsAsErrors).
*/
uint8_t sqLoadArchitecture(uint8_t readText, const char *path)
{
    // The binary path returns the reader's own result and goes through none of the reset, parse
    // and build calls below.
    if (!readText) return sqReadBinFile(path, false, false) ? 1 : 0;
    // The reset must precede the parse, because it starts the records that the text is read into.
    // Failures on this path leave as errors, so reaching the end means success.
    sqResetArchitecture();
    sqReadRegFile(path);
    sqBuildArchitecture();
    return 1;
}

void sqResetArchitecture(void)
{
    // A snapshot: sqDebug keeps this value until it is set again, while code that calls
    // sqOptionDebug sees a later change of the option.
    sqDebug = sqOptionDebug();
    sqStartRecords();
    sqParseReset();
    sqInitWireExt();
    // The bundle extension is set up before the loop stores into its per-bundle arrays.
    sqInitBundExt();
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) {
        // The bundle keeps the start and length of its own run of 8 counters, and the loop below
        // zeroes indices 0 to 7 of it.
        uint32_t start = sqAllocBundNumMarkedWiress(SQ_MARK_COUNTERS);
        sqBund_fxNumMarkedWires_[bund] = start;
        sqBund_sNumMarkedWires_[bund] = SQ_MARK_COUNTERS;
        for (uint32_t i = 0; i < SQ_MARK_COUNTERS; i++) sqsBundNumMarkedWires(bund, i, 0);
    }
}

void sqReadRegText(const char *text, size_t length)
{
    // Placed before the parse so that an exit raised inside it arrives as an exception, which the
    // catch block below needs in order to close the lexer.
    utExitsAsErrors guard;
    sqLexOpen(reinterpret_cast<const uint8_t *>(text), (uint32_t)length);
    try {
        sqparse();
    } catch (...) {
        sqLexClose(); /* the text goes with the caller: no input may point at it */
        throw;
    }
    sqLexClose();
}

// The whole file is in memory and the handle closed before parsing starts, so a parse error cannot
// leave the file open. The result is true whenever the function returns; failures leave as errors.
bool sqReadRegFile(const char *path)
{
    utLogPrintf("Starting Reg File Reader\n");
    FILE *file = plFopen(path, "rb"); /* either separator, a case-blind name */
    if (!file) utError("SQ0048: File %s could not be opened for reading", path);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    sqReadRegText(text.data(), text.size());
    return true;
}

void sqClearRecords(void) { sqEndRecords(); }

/* Split tracks: a vertical clock or supply track, cut at the middle channel (every channel on family 1). */
static bool sqTrackIsSplit(uint16_t track)
{
    // The first wire's type stands for the whole track. A track without wires is not split.
    uint32_t wire = dbfTrackWire(track);
    if (wire == db0Wire) return false;
    switch (sqWireType(wire)) {
    case DB_WIRE_VCLOCK: case DB_WIRE_VVCC: case DB_WIRE_VGND: case DB_WIRE_VCLOCK2:
        return true;
    default:
        return false;
    }
}

// Tells whether the lower wire of a non-programming pass must be looked up one channel earlier.
// With 10 horizontal channels the middle is channel 5; family 1 answers true for a split track at
// the other channels as well.
bool sqIsSplitTrackPre(uint16_t track, uint16_t hchan)
{
    bool middle = hchan == dbgPartNumHChan(dbPart) / 2;
    return sqTrackIsSplit(track) && (middle || dbgPartFamilyType(dbPart) == 1);
}

// The counterpart for the upper wire, true only at the middle channel and only on family 1.
bool sqIsSplitTrackPost(uint16_t track, uint16_t hchan)
{
    bool middle = hchan == dbgPartNumHChan(dbPart) / 2;
    return sqTrackIsSplit(track) && middle && dbgPartFamilyType(dbPart) == 1;
}

/* Drain passes of a group on the crossing tracks from offset, at the bit's channel. */
static void sqBuildDrainPasses(uint32_t group, uint16_t offset, uint8_t cross, uint32_t line, uint16_t chan)
{
    for (uint32_t x = sqfMpassgroupMpass(group); x != SQ_NONE; x = sqnMpassgroupMpass(x)) {
        // Template indices are relative to the group's offset: offset 12 and index 3 give position
        // 15 among the tracks of the crossing orientation.
        uint16_t t = sqqTrackIndexOrient((uint16_t)(offset + sqgMpassTrackIndex(x)), cross);
        if (t == db0Track) {
            if (sqDebug & SQ_DEBUG_BUILD)
                utLogDebug("start-track = %u, mpass index = %d in mpassgroup %s of msbit %s (chanNum expected = %u)",
                           offset, sqgMpassTrackIndex(x), sqSymName(sqgMpassgroupNameSym(group)),
                           sqSbitName(sqoDriverSbitProgLine(line)), chan);
            utError("Invalid track");
        }
        uint32_t side = sqgMpassSide(x);
        // A two-sided entry on horizontal tracks gives two passes on the same track, one at chan
        // and one at chan + 1. On vertical tracks the second is not built.
        if (side == SQ_SIDE_LEFT || side == SQ_SIDE_BOTH) sqBuildPass(line, t, chan);
        if ((side == SQ_SIDE_RIGHT || side == SQ_SIDE_BOTH) && cross == 2) sqBuildPass(line, t, (uint16_t)(chan + 1));
    }
}

/* Non-programming passes of a group between the wires on both sides of the bit's channel. */
static void sqBuildNonProgPasses(uint32_t group, uint16_t offset, uint8_t cross, uint16_t chan, uint32_t sbit)
{
    for (uint32_t x = sqfMpassgroupMpass(group); x != SQ_NONE; x = sqnMpassgroupMpass(x)) {
        uint16_t t = sqqTrackIndexOrient((uint16_t)(offset + sqgMpassTrackIndex(x)), cross);
        if (t == db0Track) utError("Invalid track");
        // The two split tests choose the crossings. At channel 5 of 10, an unsplit track joins the
        // wires at 5 and 6, a split track those at 4 and 6, and a split track on family 1 those at
        // 4 and 5.
        uint32_t lower = dbqWireTrackIndex(t, sqIsSplitTrackPre(t, chan) ? (uint16_t)(chan - 1) : chan);
        uint32_t upper = dbqWireTrackIndex(t, sqIsSplitTrackPost(t, chan) ? chan : (uint16_t)(chan + 1));
        if (lower == db0Wire || upper == db0Wire)
            utError("Non-programming pass of %s at channel %u lacks a wire on track %u", sqSbitName(sbit), chan, t);
        // One wire covering both crossings leaves nothing for a pass to join, so it is refused.
        if (lower == upper) utError("the wires are equal nWire=pWire=%d", (int)lower);
        sqBuildNonProgPass(lower, upper, sbit);
        if (sqDebug & SQ_DEBUG_PASSES)
            utLogDebug("Pass between wire %s and %s - gate %s", sqWireName(lower), sqWireName(upper),
                       sqSbitName(sbit));
    }
}

/* Step 1: the bits of every register, their lines and drain and non-programming passes. */
static void sqBuildBits(void)
{
    for (uint32_t r = sqSequencerBlock.ShiftFirst; r != SQ_NONE; r = sqnShift_(r)) {
        uint16_t start = (uint16_t)sqShiftStartingTrackIndex(r), width = 0;
        uint16_t startChan = sqgShiftStartChan(r);
        uint8_t orient = (uint8_t)dbgChanOrientation(startChan);
        uint16_t chan = dbgChanNumber(startChan);
        // The register lies along one orientation; its drain and segment passes sit on tracks of
        // the other.
        uint8_t cross = (uint8_t)sqOtherOrientation(orient);
        uint32_t mshift = sqoMshiftShift(r);
        // A register without a template gets no sbits, and the later steps find nothing to do for
        // it.
        if (mshift == SQ_NONE) continue;
        for (uint32_t gi = sqfMshiftMsbitgroupInst(mshift); gi != SQ_NONE; gi = sqnMshiftMsbitgroupInst(gi)) {
            uint32_t group = sqoMsbitgroupMsbitgroupInst(gi);
            for (uint32_t p = sqfMsbitgroupMsbitInst(group); p != SQ_NONE; p = sqnMsbitgroupMsbitInst(p)) {
                uint32_t m = sqoMsbitMsbitInst(p);
                // An empty place builds no bit but moves on to the next channel, the only thing
                // that advances chan. From channel 3, the places bit, bit, empty, bit put two bits
                // at 3 and one at 4. The count runs on across the register's groups.
                if (m == SQ_NONE) {
                    chan++;
                    continue;
                }
                if (sqOptionDebug() & SQ_DEBUG_BUILD) utLogDebug("Msbit %s passes being built...", sqMsbitName(m));
                uint32_t bit = sqBuildSbit(m, r);
                // These two values are kept for sqBuildSubShiftMembers, which forms the sub-shift
                // code from them.
                sqsSbitSubshiftGrpId(bit, sqgMsbitInstSubshiftGrpId(p));
                sqsSbitIsDrainEven(bit, sqgMsbitInstIsDrainEven(p));
                uint32_t line = sqBuildProgLine(bit);
                // A first gate bit opens a new run of tracks behind the previous one, whose widest
                // group set width. With a starting index of 0 and a width of 20, runs start at 0,
                // 20 and 40. On vertical registers a nonzero start moves by twice the width,
                // giving 0, 20 and 60.
                if (sqgMsbitType(m) == SQ_MSBIT_GATE && sqgMsbitFirst(m)) {
                    if (orient == 1 && start != 0) start = (uint16_t)(start + width);
                    start = (uint16_t)(start + width);
                    width = 0;
                }
                // Offsets restart for each bit. Its drain or segment groups lie one after another,
                // so a stop index of 30 in the first group puts the second at offset 30.
                uint16_t offset = 0;
                for (uint32_t pi = sqfMsbitMpassgroupInst(m); pi != SQ_NONE; pi = sqnMsbitMpassgroupInst(pi)) {
                    uint32_t g = sqoMpassgroupMpassgroupInst(pi);
                    switch (sqgMsbitType(m)) {
                    case SQ_MSBIT_DRAIN:
                        sqBuildDrainPasses(g, offset, cross, line, chan);
                        offset = (uint16_t)(offset + sqgMpassgroupStopTrackIndex(g));
                        break;
                    case SQ_MSBIT_SEG_SHORT:
                        sqBuildNonProgPasses(g, offset, cross, chan, bit);
                        offset = (uint16_t)(offset + sqgMpassgroupStopTrackIndex(g));
                        break;
                    case SQ_MSBIT_GATE:
                        // Gate bits build no passes here. They note their start for sqBuildGates,
                        // which can run only when the passes are on their wires.
                        sqsSbitStartTrackIndex(bit, start);
                        // The groups of a gate bit lie over the same tracks at different
                        // crossings, so the widest one counts and not their sum.
                        if (sqgMpassgroupStopTrackIndex(g) > width) width = sqgMpassgroupStopTrackIndex(g);
                        break;
                    default:
                        break;
                    }
                }
            }
        }
    }
}

// Finds the wire that covers the pass's track at its crossing and puts the pass in that wire's
// list, where connectPassGate looks for it.
void connectPassWire(uint32_t pass)
{
    uint32_t line = sqoProgLinePass(pass);
    uint32_t driver = line == SQ_NONE ? SQ_NONE : sqoDriverSbitProgLine(line);
    // The driver is checked first because the messages below name it.
    if (driver == SQ_NONE) utError("connectPassWire: Programming Line has no driver sbit");
    uint16_t track = sqoTrackPass(pass);
    if (track == db0Track) utError("connectPassWire: %s: Invalid track for pass transistor", sqSbitName(driver));
    uint16_t crossing = sqgPassCrossChanNum(pass);
    uint32_t wire = dbqWireTrackIndex(track, crossing);
    if (wire == db0Wire) {
        uint16_t chan = dboChanCorr(dboCorrTrack(track));
        utError("connectPassWire: %s: No wire on track %c-%u-%u crossing %u", sqSbitName(driver),
               dbgChanOrientation(chan) == 2 ? 'H' : 'V', (unsigned)dbgChanNumber(chan),
               (unsigned)dbgTrackChanIndex(track), (unsigned)crossing);
    }
    sqAttachWirePass(wire, pass);
}

// Gives the sbit to the passes of one wire at one crossing. No matching pass and a pass that
// already has an enable sbit are both errors; passes appended before such an error stay connected.
void connectPassGate(uint16_t track, uint16_t cross, uint32_t sbit)
{
    uint32_t wire = dbqWireTrackIndex(track, cross);
    if (wire == db0Wire)
        utError("connectPassGate: Invalid wire: track %d.%d, cross chan %d",
               (int)dbgChanNumber(dboChanCorr(dboCorrTrack(track))), (int)dbgTrackChanIndex(track), (int)cross);
    unsigned connected = 0;
    for (uint32_t p = sqfWirePass(wire); p != SQ_NONE; p = sqnWirePass(p)) {
        // A wire can span several crossings, and its list also holds the passes at the others.
        if (sqgPassCrossChanNum(p) != cross) continue;
        uint32_t gate = sqoEnableSbitPass(p);
        if (gate != SQ_NONE)
            utError("SQ0044: Connecting Sbit %u (%s) to pass on wire %salready on Sbit %u (%s).(CrossChan is %u)",
                    sbit, sqSbitName(sbit), sqWireName(wire), gate, sqSbitName(gate), (unsigned)cross);
        sqAppendSbitPass(sbit, p);
        connected++;
    }
    if (connected == 0)
        utError("SQ0045: Wire %s does not have a single pass on it which can be connected at cross chan %u",
                sqWireName(wire), (unsigned)cross);
}

/* The gates of one group of a gate bit, at its cross channel. */
static void sqConnectGates(uint32_t group, uint16_t start, uint8_t orient, uint16_t cross, uint32_t sbit)
{
    char letter = orient == 2 ? 'H' : 'V';
    for (uint32_t x = sqfMpassgroupMpass(group); x != SQ_NONE; x = sqnMpassgroupMpass(x)) {
        uint32_t side = sqgMpassSide(x);
        // The position is relative to the start track recorded for the sbit in sqBuildBits.
        uint16_t at = (uint16_t)(start + sqgMpassTrackIndex(x));
        if (side == SQ_SIDE_LEFT || side == SQ_SIDE_BOTH) {
            uint16_t t = sqqTrackIndexOrient(at, orient);
            if (t == db0Track) utError("No track at Index %c-%u", letter, (unsigned)at);
            connectPassGate(t, cross, sbit);
        }
        if ((side == SQ_SIDE_RIGHT || side == SQ_SIDE_BOTH) && orient == 1) {
            /* the same position in the following channel */
            uint16_t first = sqqTrackIndexOrient(start, orient);
            if (first == db0Track) utError("No track at Index %c-%u", letter, (unsigned)at);
            // Adds the track count of the channel that holds the start track. With start 0, 40
            // tracks in that channel and index 3, the gate lands at position 43.
            uint16_t next = (uint16_t)(start + sqChanNumSeqTracks(dboChanCorr(dboCorrTrack(first))));
            uint16_t t = sqqTrackIndexOrient((uint16_t)(next + sqgMpassTrackIndex(x)), orient);
            if (t == db0Track) utError("No track at Index %c-%u", letter, (unsigned)at);
            connectPassGate(t, cross, sbit);
        }
    }
}

/* Step 3: every gate bit over its groups, the k-th group at cross channel k. */
static void sqBuildGates(void)
{
    bool debug = (sqOptionDebug() & SQ_DEBUG_BUILD) != 0;
    for (uint32_t r = sqSequencerBlock.ShiftFirst; r != SQ_NONE; r = sqnShift_(r)) {
        uint8_t orient = (uint8_t)dbgChanOrientation(sqgShiftStartChan(r));
        for (uint32_t b = sqfShiftSbit(r); b != SQ_NONE; b = sqnShiftSbit(b)) {
            uint32_t m = sqoMsbitSbit(b);
            if (sqgMsbitType(m) != SQ_MSBIT_GATE) continue;
            // An error inside ends the work on this sbit only: UT_PROTECT gives false, and the
            // loop goes on with the next one. Gates connected before the error remain.
            bool whole = UT_PROTECT([&] {
                uint16_t start = sqgSbitStartTrackIndex(b);
                utLogDebug("Msbit %s gates (start index = %d)", sqMsbitName(m), (int)start);
                // Counts crossings, not groups. With groups A, B with branches B1 and B2, and C, A
                // takes crossing 0, B1 takes 1, B2 takes 2 and C takes 3.
                uint16_t cross = 0;
                for (uint32_t pi = sqfMsbitMpassgroupInst(m); pi != SQ_NONE; pi = sqnMsbitMpassgroupInst(pi)) {
                    uint32_t g = sqoMpassgroupMpassgroupInst(pi);
                    if (sqfMpassgroupBranchMpassgroup(g) == SQ_NONE) {
                        if (debug) utLogDebug("\tMpassgroup %s gates", sqSymName(sqgMpassgroupNameSym(g)));
                        sqConnectGates(g, start, orient, cross++, b);
                        continue;
                    }
                    // A group with branches is represented by them; its own entries are not
                    // connected and take no crossing.
                    for (uint32_t br = sqfMpassgroupBranchMpassgroup(g); br != SQ_NONE;
                         br = sqnMpassgroupBranchMpassgroup(br)) {
                        if (debug) {
                            if (sqgMpassgroupNameSym(g) == SQ_NONE) utLogDebug("\tBranch mpassgroup gates");
                            else utLogDebug("\tMpassgroup %s gates", sqSymName(sqgMpassgroupNameSym(g)));
                        }
                        sqConnectGates(br, start, orient, cross++, b);
                    }
                }
            });
            if (!whole) utLogDebug("Skipping rest of current gate sbit (%s)", sqMsbitName(m));
        }
    }
}

/* Step 4: the wires section, drains first, then gates. */
static void sqBuildWireEntries(void)
{
    uint32_t count = sqSequencerBlock.WSDataUsed;
    // Gate entries connect to passes that drain entries may have put on the same wire, so the
    // drains go first whatever the order of the section.
    for (int round = 0; round < 2; round++) {
        for (uint32_t e = 0; e < count; e++) {
            uint32_t shift = sqgWSDataShift(e), wire = sqgWSDataWire(e);
            uint16_t index = sqgWSDataSbitIndex(e);
            uint32_t b = sqShiftSbitAt(shift, index);
            // Checked in the first round for gate entries too, so a bad index stops the build
            // before any gate entry is connected.
            if (b == SQ_NONE) utError("SQ0046: Invalid sbit in shift ref %u index %u", shift, (unsigned)index);
            uint32_t m = sqoMsbitSbit(b);
            uint32_t type = sqgMsbitType(m);
            const char *shiftName = sqSymName(sqgShiftNameSym(shift));
            if (round == 0) {
                if (type != SQ_MSBIT_DRAIN) continue;
                if (sqDebug & SQ_DEBUG_PASSES) {
                    utLogDebug("Wire %s has type %s", sqWireName(wire), dbgWireTypeName(sqWireType(wire)));
                    utLogDebug("Drain connection to %s in %s", sqMsbitName(m), shiftName);
                    uint32_t port = dbfWirePort(wire);
                    if (port != db0Port)
                        utLogDebug("connected to port: %s.%s", dbSymText(dbgCellNameSym(dboCellPort(port))),
                                   dbSymText(dbgMportNameSym(dboMportPort(port))));
                }
                // The wire is already known here, so the new pass is attached directly. The loop
                // that calls connectPassWire has finished by now and would not pick it up.
                uint32_t pass = sqBuildPass(sqfSbitProgLine(b), dboTrackWire(wire),
                                            dbgBundStartIndex(dboBundWire(wire)));
                sqAttachWirePass(wire, pass);
                continue;
            }
            if (type == SQ_MSBIT_DRAIN) continue;
            // What remains is neither drain nor gate, such as a segment short, and has no meaning
            // for a wire entry.
            if (type != SQ_MSBIT_GATE)
                utError("SQ0047: Special case xtor for %s attached to non-drain/non-gate sbit (bit %u-%u)",
                        sqWireName(wire), (unsigned)sqgShiftId(shift), (unsigned)index);
            if (sqDebug & SQ_DEBUG_PASSES)
                utLogDebug("%s: Gate connection to %s in %s", sqWireName(wire), sqMsbitName(m), shiftName);
            // Unlike connectPassGate, this takes every pass of the wire without comparing
            // crossings, and a wire without passes is passed over without an error.
            for (uint32_t p = sqfWirePass(wire); p != SQ_NONE; p = sqnWirePass(p)) {
                if (sqWireType(wire) == DB_WIRE_VEXP)
                    utError("Express wires cannot be in wire section yet (no compact representation)");
                uint32_t gate = sqoEnableSbitPass(p);
                if (gate != SQ_NONE) /* a pass stands in the list of one gate bit only */
                    utError("SQ0044: Connecting Sbit %u (%s) to pass on wire %salready on Sbit %u (%s).(CrossChan is %u)",
                            b, sqMsbitName(m), sqWireName(wire), gate, sqSbitName(gate),
                            (unsigned)sqgPassCrossChanNum(p));
                sqAppendSbitPass(b, p);
            }
        }
    }
}

/* Step 5: wires without passes hang off the vertical wire that continues them. */
static void sqBuildStubWires(void)
{
    for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
        // The test is meaningful only after the drain entries are in, since one of them can give a
        // wire its first pass.
        if (!isWireWithNoPasses(w)) continue;
        uint32_t parent = dbqHWireVerticalWire(w);
        // sqDrivingWire later follows this link to drive the stub through its parent. A wire
        // without a vertical continuation gets an explicit none, which sends that lookup on to the
        // walk over non-programming passes.
        if (parent != db0Wire) sqAttachWireStubWire(parent, w);
        else sqsWireoParentWire(w, SQ_NONE);
    }
}

/* Step 6: the sub-shift of every bit by its code (every bit to the last sub-shift on families 3 and 6). */
static void sqBuildSubShiftMembers(void)
{
    uint32_t family = dbgPartFamilyType(dbPart);
    bool anyTakes = family == 3 || family == 6;
    for (uint32_t s = sqSequencerBlock.SubShiftFirst; s != SQ_NONE; s = sqnSubShift_(s)) {
        uint32_t shift = sqoShiftSubShift(s);
        if (shift == SQ_NONE) continue;
        uint32_t type = sqgSubShiftType(s);
        for (uint32_t b = sqfShiftSbit(shift); b != SQ_NONE; b = sqnShiftSbit(b)) {
            // Group 0 gives code 1, or 2 when the drain-even flag is set; group 1 gives 3 or 4.
            // The remainder keeps the code within the low byte of the type: group 127 with the
            // flag gives 256, which becomes 0.
            uint32_t code = ((sqgSbitIsDrainEven(b) == 0 ? 1u : 2u) + 2u * sqgSbitSubshiftGrpId(b)) % 256u;
            // A type of 0 matches no code. A later sub-shift that fits replaces the one stored
            // before.
            if ((type != 0 && (type & 0xFF) == code) || anyTakes) sqsSbitoSubShift(b, s);
        }
    }
}

/* Step 7: the driver and gate bits of every signature bit. */
static void sqBuildSigbits(void)
{
    uint16_t columns = dbgPartNumLCol(dbPart);
    // Both ends are included, so with 10 columns the numbers 0 to 10 are tried, and numbers
    // without a column record are skipped.
    for (uint32_t n = 0; n <= columns; n++) {
        uint32_t col = sqFindCol((uint16_t)n);
        if (col == SQ_NONE) continue;
        // A slot within the count may still be empty.
        for (uint32_t slot = 0; slot < sqgColsSigbit_(col); slot++) {
            uint32_t y = sqxColSigbit(col, slot);
            if (y == SQ_NONE) continue;
            uint32_t m = sqoMsigbitSigbit(y);
            // The registers come from the signature template, while the positions within them come
            // from the single signature bit.
            uint32_t drainShift = sqgMsigbitDrainShift(m), gateShift = sqgMsigbitGateShift(m);
            uint32_t driver = sqShiftSbitAt(drainShift, sqgSigbitDrainSbitIndex(y));
            // The register may itself be missing, so it is tested before its name is read for the
            // message.
            if (driver == SQ_NONE)
                utError("Sbit %d in shift %s does not exist.", (int)sqgSigbitDrainSbitIndex(y),
                       sqSymName(drainShift == SQ_NONE ? SQ_NONE : sqgShiftNameSym(drainShift)));
            uint32_t gate = sqShiftSbitAt(gateShift, sqgSigbitGateSbitIndex(y));
            if (gate == SQ_NONE)
                utError("Sbit %d in shift %s does not exist.", (int)sqgSigbitGateSbitIndex(y),
                       sqSymName(gateShift == SQ_NONE ? SQ_NONE : sqgShiftNameSym(gateShift)));
            // Stored only once both sbits are found, so an error leaves this signature bit with
            // neither link changed.
            sqsSigbitoDriverSbit(y, driver);
            sqsSigbitoEnableSbit(y, gate);
        }
    }
}

void sqBuildArchitecture(void)
{
    // Covers all the steps, including their database queries, until the function is left.
    utExitsAsErrors guard;
    sqBuildBits();
    utLogDebug("Pass Drains built");
    // Has to run between the two neighbouring steps: it needs the passes from sqBuildBits, and
    // sqBuildGates finds passes only through the wires they are attached to here.
    for (uint32_t p = sqSequencerBlock.PassFirst; p != SQ_NONE; p = sqnPass_(p)) connectPassWire(p);
    utLogDebug("Pass wires (source) connected");
    sqBuildGates();
    utLogDebug("Pass gates connected");
    sqBuildWireEntries();
    utLogDebug("Wire data processed");
    // Follows the last step that attaches passes, because a wire that gained a pass must not
    // become a stub.
    sqBuildStubWires();
    sqBuildSubShiftMembers();
    sqBuildSigbits();
}
