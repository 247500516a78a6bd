/*
** sqdump.cpp -- sequencer debug dumps (sqdump.h).
*/
#include "sq/sqdump.h"

#include "db/dblink.h"
#include "dbmain.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "sq/sqbits.h"
#include "sq/sqclassify.h"
#include "sq/sqinit.h"
#include "sq/sqnames.h"
#include "sq/sqquery.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Prints the loaded programming architecture and the generated bits of links as text. The
// architecture dumps start from the chains in sqSequencerBlock and do nothing until the records
// are started; they follow a shift to its sbits, a drain sbit to its program line and the line to
// its passes. The sequence dumps walk links through dbnDesignProgLink, where a multi-bit link is
// followed directly by its partners. sqDumpLinkBits differs from the rest: it regenerates the
// shared shift and supply values and leaves them changed, so a caller must not count on earlier
// values surviving.
const char *sqSupplyName(uint32_t value)
{
    // The buffer is static, so a second call overwrites the text of the first. Two supplies in one
    // line therefore need two separate print calls, as sqDumpLinkBits makes them.
    static char name[16];
    static const char *const names[] = {"NONE", "VPPA", "VPPB", "VPPC", "VPPD", nullptr, nullptr, nullptr, nullptr,
                                        "GNDA", "GNDB", "GNDC", "GNDD"};
    // Values 5 to 8 hit the empty slots of the table, and values from 13 up fail the bound test
    // before the table is read; both come out as UNKNOWN. Value 9 gives GNDA.
    const char *text = value < sizeof names / sizeof names[0] && names[value] ? names[value] : "UNKNOWN";
    utSnprintf(name, sizeof name, "%s", text);
    return name;
}

static const char *sqMsbitTypeWord(uint32_t type)
{
    switch (type) {
    case 5: return "drain";
    case 4: return "gate";
    case 3: return "test";
    case 2: return "sig_gate";
    // Types not listed, 0 and 1 included, read as col_short.
    default: return "col_short";
    }
}

static char sqMsbitTypeLetter(uint32_t type)
{
    return type == 5 ? 'D' : type == 4 ? 'G' : 'X';
}

static const char *sqSbitMsbitName(uint32_t sbit)
{
    uint32_t m = sbit != sq0Sbit ? sqoMsbitSbit(sbit) : sq0Msbit;
    return m != sq0Msbit ? sqSymText(sqgMsbitNameSym(m)) : "";
}

static uint32_t sqSbitType(uint32_t sbit)
{
    uint32_t m = sqoMsbitSbit(sbit);
    return m != sq0Msbit ? sqgMsbitType(m) : 0;
}

/* ---- sq.log ---- */

static void sqDumpMpassgroupLines(uint16_t f, uint32_t group)
{
    utFprintf(f, "\t\t    Total %u tracks\n", (unsigned)sqgMpassgroupStopTrackIndex(group));
    for (uint32_t p = sqfMpassgroupMpass(group); p != sq0Mpass; p = sqnMpassgroupMpass(p)) {
        uint32_t side = sqgMpassSide(p);
        utFprintf(f, "\t\t    Pass @ index %u on side %c\n", (unsigned)sqgMpassTrackIndex(p),
                  side == 1 ? 'L' : side == 2 ? 'R' : 'B');
    }
}

/* The architecture dumps have nothing to write while the records are not started. */
static bool sqRecordsLive(void)
{
    return sqSequencerBlock.Init != 0;
}

void sqDumpShifts(void)
{
    if (!sqRecordsLive()) return;
    uint16_t f = utFopenReplace("sq.log", "w");
    if (f == UT_NO_FILE) utError("SQ0043: Error opening log file sq.log");
    // An error raised inside the body, such as SQ0042 below, would otherwise jump past the close.
    // utProtect catches it and returns false, so the code after it can drop the half-written file.
    bool written = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
            uint32_t ms = sqoMshiftShift(s);
            utFprintf(f, "Shift: %s Id %d Type %s\n", sqSymText(sqgShiftNameSym(s)), (int)sqgShiftId(s),
                      ms != sq0Mshift ? sqSymText(sqgMshiftNameSym(ms)) : "");
            if (ms == sq0Mshift) continue;
            // Groups, bits and pass groups are reached through instance records that point to a
            // master. A master used by several instances is printed again under each of them, and
            // an instance without a master is passed over.
            for (uint32_t sub = sqfMshiftMsubshift(ms); sub != sq0Msubshift; sub = sqnMshiftMsubshift(sub))
                for (uint32_t gi = sqfMsubshiftMsbitgroupInst(sub); gi != sq0MsbitgroupInst;
                     gi = sqnMsubshiftMsbitgroupInst(gi)) {
                    uint32_t group = sqoMsbitgroupMsbitgroupInst(gi);
                    if (group == sq0Msbitgroup) continue;
                    utFprintf(f, "\tInst of Msbit Group %s\n", sqSymText(sqgMsbitgroupNameSym(group)));
                    for (uint32_t bi = sqfMsbitgroupMsbitInst(group); bi != sq0MsbitInst;
                         bi = sqnMsbitgroupMsbitInst(bi)) {
                        uint32_t msbit = sqoMsbitMsbitInst(bi);
                        if (msbit == sq0Msbit) continue;
                        utFprintf(f, "\t\tInst of Msbit %s (%s)\n", sqSymText(sqgMsbitNameSym(msbit)),
                                  sqMsbitTypeWord(sqgMsbitType(msbit)));
                        for (uint32_t pi = sqfMsbitMpassgroupInst(msbit); pi != sq0MpassgroupInst;
                             pi = sqnMsbitMpassgroupInst(pi)) {
                            uint32_t pg = sqoMpassgroupMpassgroupInst(pi);
                            if (pg == sq0Mpassgroup) continue;
                            utFprintf(f, "\t\t  Inst of Mpassgroup %s:\n", sqSymText(sqgMpassgroupNameSym(pg)));
                            sqDumpMpassgroupLines(f, pg);
                            for (uint32_t br = sqfMpassgroupBranchMpassgroup(pg); br != sq0Mpassgroup;
                                 br = sqnMpassgroupBranchMpassgroup(br)) {
                                utFprintf(f, "\t\t   Branch:\n");
                                sqDumpMpassgroupLines(f, br);
                            }
                        }
                    }
                }
        }
        utFprintf(f, "Signature bit data:\n");
        // The upper bound is included: a NumLCol of 10 gives columns 0 to 10, eleven in all. A
        // column with no record is just noted, while an empty slot in an existing column is an
        // error.
        for (uint32_t col = 0; col <= dbgPartNumLCol(dbPart); col++) {
            uint32_t c = sqFindCol((uint16_t)col);
            if (c == sq0Col) {
                utFprintf(f, "No signature bit in column %d\n", (int)col);
                continue;
            }
            for (uint32_t i = 0; i < sqgColsSigbit_(c); i++) {
                uint32_t sig = sqxColSigbit(c, i);
                if (sig == sq0Sigbit) utError("SQ0042: The signature bit %d in Col %d does not exist", (int)i, (int)col);
                utFprintf(f, "Col: %d, xSigbit %d: drainSbit %s gateSbit %s\n", (int)col, (int)i,
                          sqSbitMsbitName(sqoDriverSbitSigbit(sig)), sqSbitMsbitName(sqoEnableSbitSigbit(sig)));
            }
        }
    });
    // Dropping the file instead of closing it leaves an earlier sq.log in place; utLongjmp then
    // hands the caught error on to the caller's handler.
    if (!written) {
        utFdiscard(f);
        utLongjmp();
    }
    utFclose(f);
}

/* ---- sqdump.log and sqgates.log ---- */

static void sqDumpPassLine(uint16_t f, uint32_t pass)
{
    // Track, corridor and channel are looked up one from the other, each only when the step before
    // found something, so a pass off a track prints H with zeros for channel and track. A pass on
    // track 12 of vertical channel 3 with cross channel 4 reads V3-12/4.
    uint16_t track = sqoTrackPass(pass);
    uint16_t corr = track != db0Track ? dboCorrTrack(track) : db0Corr;
    uint16_t chan = corr != db0Corr ? dboChanCorr(corr) : db0Chan;
    uint32_t line = sqoProgLinePass(pass);
    uint32_t driver = line != sq0ProgLine ? sqoDriverSbitProgLine(line) : sq0Sbit;
    utFprintf(f, "      pass @ %c%u-%u/%u", chan != db0Chan && dbgChanOrientation(chan) != 2 ? 'V' : 'H',
              chan != db0Chan ? (unsigned)dbgChanNumber(chan) : 0u,
              track != db0Track ? (unsigned)dbgTrackChanIndex(track) : 0u, (unsigned)sqgPassCrossChanNum(pass));
    utFprintf(f, " drain: %u", (unsigned)driver);
    utFprintf(f, " wire: %s", sqWireName(sqoWirePass(pass)));
    uint32_t gate = sqoEnableSbitPass(pass);
    if (gate != sq0Sbit)
        utFprintf(f, " gate: %u (%s)", (unsigned)gate, sqSbitMsbitName(gate));
    else
        utFprintf(f, " gate: none");
    utFprintf(f, "\n");
}

// Takes the first program line of the sbit only, and gives no pass when there is no line, so the
// loops of the callers simply do not run.
static uint32_t sqFirstLinePass(uint32_t sbit)
{
    uint32_t line = sqfSbitProgLine(sbit);
    return line != sq0ProgLine ? sqfProgLinePass(line) : sq0Pass;
}

void sqDumpSbits(void)
{
    if (!sqRecordsLive()) return;
    uint16_t f = utFopenReplace("sqdump.log", "w");
    if (f == UT_NO_FILE) return;
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        utFprintf(f, "****Shift %s:\n", sqSymText(sqgShiftNameSym(s)));
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b)) {
            utFprintf(f, "   Sbit %u - %s (%c)\n", (unsigned)b, sqSbitMsbitName(b), sqMsbitTypeLetter(sqSbitType(b)));
            // Sbits other than drains get no pass list here; the gate of a pass shows at the end
            // of its line under the drain.
            if (sqSbitType(b) != 5) continue;
            for (uint32_t p = sqFirstLinePass(b); p != sq0Pass; p = sqnProgLinePass(p)) sqDumpPassLine(f, p);
        }
    }
    utFclose(f);
}

void sqDumpShiftWires(void)
{
    if (!sqRecordsLive()) return;
    uint16_t f = utFopenReplace("sqdump.log", "w");
    if (f == UT_NO_FILE) return;
    uint32_t n = 0;
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) n++;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t s = sqFindShiftById((uint16_t)i);
        if (s == sq0Shift) continue;
        utFprintf(f, "****Shift %u - %s:", (unsigned)i, sqSymText(sqgShiftNameSym(s)));
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b)) {
            utFprintf(f, "\n Sbit %u - %s (%c)\n", (unsigned)b, sqSbitMsbitName(b), sqMsbitTypeLetter(sqSbitType(b)));
            bool drain = sqSbitType(b) == 5;
            uint32_t k = 0;
            // A drain sbit reaches its passes through its program line, any other sbit through its
            // own pass chain. The step of the loop must pick the same chain as its start, since a
            // pass has a separate next field for each.
            for (uint32_t p = drain ? sqFirstLinePass(b) : sqfSbitPass(b); p != sq0Pass;
                 p = drain ? sqnProgLinePass(p) : sqnSbitPass(p), k++) {
                uint32_t w = sqoWirePass(p);
                // The line break goes in front of wires 4, 8 and so on, counted from 0: six passes
                // give a line of four and a line of two.
                utFprintf(f, k > 0 && k % 4 == 0 ? "\n  %s - %s" : "  %s - %s", sqWireName(w),
                          dbgWireTypeName(sqWireType(w)));
            }
        }
    }
    utFclose(f);
}

void sqDumpGates(void)
{
    if (!sqRecordsLive()) return;
    uint16_t f = utFopenReplace("sqgates.log", "w");
    if (f == UT_NO_FILE) return;
    for (uint32_t p = sqSequencerBlock.PassFirst; p != sq0Pass; p = sqnPass_(p)) sqDumpPassLine(f, p);
    utFclose(f);
}

/* ---- sequence dumps ---- */

void sqDumpLinkBits(uint16_t f, uint32_t link)
{
    if (link == db0Link) return;
    // Clears what an earlier link left, so that the bits found set below belong to this set.
    sqResetShiftValues();
    utFprintf(f, "Link %s (%u)", dbgLinkName(link), (unsigned)link);
    // The count covers the partners and not the link itself: with a value of 1 the set is the link
    // and one follower, printed as 2-bit.
    uint16_t n = dbgLinkNumMultiBit(link);
    sqGenMultipleBits(link, n);
    uint32_t follower = dbnDesignProgLink(link);
    for (uint16_t i = 0; i < n && follower != db0Link; i++, follower = dbnDesignProgLink(follower))
        utFprintf(f, " and %s (%u)", dbgLinkName(follower), (unsigned)follower);
    utFprintf(f, " (%u-bit)\n", (unsigned)(n + 1));
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
        // A shift with no set bit is left out altogether. Otherwise its first set bit picks the
        // sub-shift whose supply is shown for the whole shift.
        uint32_t firstOn = sq0Sbit;
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit && firstOn == sq0Sbit; b = sqnShiftSbit(b))
            if (sqgSbitValue(b)) firstOn = b;
        if (firstOn == sq0Sbit) continue;
        uint32_t sub = sqoSubShiftSbit(firstOn);
        // Supplies are worked out twice, with last argument 1 for BU and 0 for TD. The reset
        // before each round keeps the first result out of the second, so each result has to be
        // printed before the next reset.
        sqResetSupplyValues();
        if (!sqAssignSupplyValues(link, n, 0, 1))
            utAssert(UT_FILE, (uint16_t)__LINE__, "sqAssignSupplyValues(mainLink, sMulti, DDFALSE, DDTRUE)");
        utFprintf(f, "Shift %s (Id %u): Supply %s %s (BU), ", sqSymText(sqgShiftNameSym(s)), (unsigned)sqgShiftId(s),
                  sqSupplyName(sub != sq0SubShift ? sqgSubShiftSupplyValue(sub) : 0), sqgShiftHold(s) ? "Hold" : "");
        sqResetSupplyValues();
        if (!sqAssignSupplyValues(link, n, 0, 0))
            utAssert(UT_FILE, (uint16_t)__LINE__, "sqAssignSupplyValues(mainLink, sMulti, DDFALSE, DDFALSE)");
        utFprintf(f, "%s %s (TD)\n", sqSupplyName(sub != sq0SubShift ? sqgSubShiftSupplyValue(sub) : 0),
                  sqgShiftHold(s) ? "Hold" : "");
        uint32_t index = 0;
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b), index++)
            if (sqgSbitValue(b)) utFprintf(f, "\tSbit Index %u = 1 (%s)\n", (unsigned)index, sqSbitMsbitName(b));
    }
}

void sqDumpLinkBitsFile(const char *fileName, uint32_t link, bool append)
{
    uint16_t f = append ? utFopen(fileName, "a") : utFopenReplace(fileName, "w");
    if (f == UT_NO_FILE) return;
    sqDumpLinkBits(f, link);
    utFclose(f);
}

void sqDumpSequencedLinks(const SqLinkList &list)
{
    uint16_t f = utFopenReplace("sqlinks.log", "w");
    if (f == UT_NO_FILE) return;
    bool detail = (sqDebug & 0x40u) != 0;
    utFprintf(f, "Sequenced links: \n");
    for (uint32_t link = list.first; link != db0Link;) {
        utFprintf(f, "Link %s is paired with: \n", dbgLinkName(link));
        if (detail) sqDumpLinkBits(f, link);
        uint16_t n = dbgLinkNumMultiBit(link);
        uint32_t next = dbnDesignProgLink(link);
        // When the loop ends, next is the first link after the set, so partners are not taken for
        // sets of their own. With four links in the list and a count of 2 on the first, the next
        // heading is for the fourth.
        for (uint16_t i = 1; i <= n && next != db0Link; i++, next = dbnDesignProgLink(next)) {
            utFprintf(f, "(%d) %s \n", (int)i, dbgLinkName(next));
            if (detail) sqDumpLinkBits(f, next);
        }
        if (n == 0) utFprintf(f, "None \n");
        link = next;
    }
    utFclose(f);
}

// Counts along the chain from 0 until the sbit turns up. With no shift the chain is empty, so the
// call ends the program just as it does for an sbit of another shift.
uint16_t getSbitIndex(uint32_t sbit, uint32_t shift)
{
    uint16_t index = 0;
    for (uint32_t b = shift != sq0Shift ? sqfShiftSbit(shift) : sq0Sbit; b != sq0Sbit; b = sqnShiftSbit(b), index++)
        if (b == sbit) return index;
    utExit("getSbitIndex: Unexpected end of loop");
}

static void sqDumpWireSbits(uint32_t wire)
{
    for (uint32_t p = sqfWirePass(wire); p != sq0Pass; p = sqnWirePass(p)) {
        uint32_t gate = sqoEnableSbitPass(p);
        uint32_t gateShift = gate != sq0Sbit ? sqoShiftSbit(gate) : sq0Shift;
        utLogDebug("...(1)gateSbit in Shift %s : bit index %u", sqSymText(sqgShiftNameSym(gateShift)),
                   (unsigned)getSbitIndex(gate, gateShift));
        uint32_t line = sqoProgLinePass(p);
        uint32_t drain = line != sq0ProgLine ? sqoDriverSbitProgLine(line) : sq0Sbit;
        uint32_t drainShift = drain != sq0Sbit ? sqoShiftSbit(drain) : sq0Shift;
        utLogDebug("...(1)drainSbit in Shift %s : bit index %u", sqSymText(sqgShiftNameSym(drainShift)),
                   (unsigned)getSbitIndex(drain, drainShift));
    }
}

void sqDumpLinkSbit(uint32_t link)
{
    utLogDebug("Dumping Sbits for link %s:", dbgLinkName(link));
    uint32_t wires[2] = {sqLinkWire1(link), sqLinkWire2(link)};
    // A wire without passes of its own is swapped for its parent wire, whose passes are logged in
    // its place. The loop variable is a reference so that the swap reaches the array.
    for (uint32_t &w : wires)
        if (sqfWirePass(w) == sq0Pass) {
            uint32_t parent = sqoParentWireStubWire(w);
            if (parent == sq0Wire) utExit("sqDumpLinkSbit: No parent wire for wire.");
            w = parent;
        }
    utLogDebug("(1)");
    sqDumpWireSbits(wires[0]);
    utLogDebug("(2)");
    sqDumpWireSbits(wires[1]);
}

void dumpRegions(bool crossOnly, bool nonCrossOnly)
{
    static const char *const quadrants[] = {"Left-Top Quadrant", "Left-Bot Quadrant", "Right-Top Quadrant",
                                            "Right-Bot Quadrant"};
    uint16_t f = utFopenReplace("regions.txt", "w");
    if (f == UT_NO_FILE) utError("SQ0043: Cannot open file regions.txt");
    for (uint32_t index = 0; index < SQ_NUM_REGIONS; index++) {
        uint32_t r = sqRegionRecords[index];
        uint32_t q = sqgRegionId(r), j = sqgRegionIsCrossBot(r), k = sqgRegionIsCrossRight(r);
        utFprintf(f, "Region %s (%u), driven from %s-%s\n\n", q < 4 ? quadrants[q] : "Unknown region", (unsigned)q,
                  j == 0 ? "Top" : j == 1 ? "Bot" : "Unknown side", k == 0 ? "Left" : k == 1 ? "Right" : "Unknown side");
        // The two flags are filters that add up: both set list every link of the region, both
        // clear leave only the headings.
        for (uint32_t l = sqRegionLists[index].first; l != db0Link; l = dbnDesignProgLink(l))
            if ((crossOnly && sqgLinkIsCross(l)) || (nonCrossOnly && !sqgLinkIsCross(l)))
                utFprintf(f, "%s\n", dbgLinkName(l));
    }
    utFclose(f);
}

// Appending lets the lists of several calls build up in one file, told apart by their titles. The
// walk runs to the end of the chain and takes no notice of multi-bit sets.
void sqDumpLinkList(const char *title, const SqLinkList &list)
{
    uint16_t f = utFopen("dipita.txt", "a");
    if (f == UT_NO_FILE) utError("sq2list: Cannot open file dipita.txt");
    utFprintf(f, "\n\n%s\n", title);
    for (uint32_t l = list.first; l != db0Link; l = dbnDesignProgLink(l)) utFprintf(f, "%s\n", dbgLinkName(l));
    utFclose(f);
}
