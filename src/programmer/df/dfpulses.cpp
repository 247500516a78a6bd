/*
** dfpulses.cpp -- pulse parameters, the current-log switch, the supply
** names of a link's pulses and the pulse mode.
*/
#include "df/dfpulses.h"

#include <initializer_list>
#include <vector>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"
#include "lf/lflog.h"
#include "sq/sqbits.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Turns a pulse voltage, width and count into bytes for the programmers, fires the pulses on one
// link and records the verdicts on the sockets. dfRunPulseMode takes the settings from the current
// Info and calls the three stages in the order start, pulses, end. dfApplyLinkPulses builds a
// single dfProgramItem that serves the download and then each pulse, so failures and current logs
// refer to the same link. The supply naming stands apart from this exchange: it assigns supply
// values for one polarity at a time and reads back which link each supply drives.
uint8_t dfPulseDac(double volts)
{
    // The cast drops the fraction before the mask: 5.0 V gives 4.8 x 12.8 = 61.44 and so 61.
    // Voltages must lie from 0.2 to just under 20.2, where the scaled value reaches 256 and no
    // longer fits the byte.
    double scaled = (volts - 0.2) * 12.8;
    return (uint8_t)((int64_t)scaled & 0xFF);
}

uint8_t dfPulseWidthByte(uint32_t width, uint32_t *holdMs)
{
    // A width of 35 goes out as byte 35 with no hold; 36 goes out as byte 1 with a hold of 36 ms.
    // holdMs is written on both paths, so the caller need not initialise it.
    if (width > DF_MAX_PULSE_WIDTH) {
        *holdMs = width;
        return 1;
    }
    *holdMs = 0;
    return (uint8_t)width;
}

void dfSetLogIpp(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    // The request is kept apart from the result, so that the debug line below appears just when a
    // log was asked for and the number of programmers rules it out.
    bool wanted = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_LOG_IPP) != 0;
    uint16_t progs = dfInfo_NumProgsConnected[info];
    dfInfo_LogIpp[info] = wanted && progs == 1 ? 1 : 0;
    if (wanted && progs != 1)
        utLogDebug("Found %d programmers, so programmed the device with\nout logging.  To log you cannot have more "
                   "than one\nprogrammer powered up at a time.",
                   (int)progs);
}

/* The group's links into the table of one pulse, after its supplies were assigned. */
static void dfNamePulseSupplies(uint32_t link, char names[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE])
{
    uint32_t l = link;
    // The bound is inclusive: a link with n further bits is the head of a group of n + 1, and n =
    // 0 still handles the link itself. Reaching db0Link ends the walk early.
    for (uint16_t k = 0, n = dbgLinkNumMultiBit(link); k <= n && l != db0Link; k++, l = dbnDesignProgLink(l)) {
        bool any = false;
        // A link can be reached through either parent, so both routes are tried. A missing route
        // or subshift is skipped here and matters only if neither route gives a supply.
        for (uint32_t route : {dboParent1RouteChild1Link(l), dboParent2RouteChild2Link(l)}) {
            if (route == db0Route) continue;
            uint32_t sub = sqGetWireDriverSubShift(dboWireRoute(route));
            if (sub == sq0SubShift) continue;
            uint32_t supply = sqgSubShiftSupplyValue(sub);
            // Values above 16 end the program, while 0 and 9 to 16 are passed over because the
            // table has slots for 1 to 8 alone. Value 3 lands in slot 2. If two links share a
            // supply, the later one in the walk keeps the slot.
            if (supply > 16) utExit("DF0633:  Unknown supply 0x%X.", (unsigned)supply);
            if (supply < 1 || supply > 8) continue;
            utSnprintf(names[supply - 1], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(l));
            any = true;
        }
        // Each link of the group must have named at least one slot; a link whose routes gave
        // nothing usable ends the program.
        if (!any) utExit("DF0632:  Get subshift failed on link %s", dbgLinkName(l));
    }
}

void dfLinkSupplyNames(uint32_t link, char hiNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE],
                       char loNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE])
{
    // Cleared before the early return, so the caller gets empty strings even for no link.
    for (uint32_t i = 0; i < DF_NUM_VPP; i++) hiNames[i][0] = loNames[i][0] = '\0';
    if (link == DF_NONE || link == db0Link) return;
    // This family returns before any supply is assigned, so the assignment state is left
    // untouched.
    if (dbgPartFamilyType(dbPart) == 7) {
        for (uint32_t i = 0; i < DF_NUM_VPP; i++) {
            utSnprintf(hiNames[i], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(link));
            utSnprintf(loNames[i], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(link));
        }
        return;
    }
    uint8_t hi, lo;
    dfVppPolarity(&hi, &lo);
    uint16_t n = dbgLinkNumMultiBit(link);
    // The supply values are shared state that dfNamePulseSupplies reads back. Each polarity
    // therefore needs its own reset, assignment and naming in that order; naming after both
    // assignments would put the LO supplies into the HI table.
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, hi))
        utExit("DF0634:  Hi pulse sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    dfNamePulseSupplies(link, hiNames);
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, lo))
        utExit("DF0636:  Lo Pulse sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    dfNamePulseSupplies(link, loNames);
}

/*
** The pulse mode.
*/

/* S and W of the pulse mode: never doubled. */
static void dfPulseGeometry(uint16_t *shiftBytes, uint8_t *controlBytes)
{
    *shiftBytes = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
    *controlBytes = (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg());
}

bool dfSendPulseModeHeader(uint16_t shiftBytes, uint8_t controlBytes)
{
    // The && chain stops at the first wrong reply, so no later byte is sent to a programmer that
    // is out of step. The 16-bit size goes high byte first: 0x0123 is sent as 0x01, then 0x23.
    return dfSendExpect(DF_CMD_PULSE_MODE, DF_ACK, "DF0506:  Communication error") &&
           dfSendExpect((uint8_t)(shiftBytes >> 8), DF_ACK, "DF0507:  Communication error") &&
           dfSendExpect((uint8_t)shiftBytes, DF_ACK, "DF0508:  Communication error") &&
           dfSendExpect(controlBytes, DF_ACK, "DF0509:  Communication error") &&
           dfSendExpect(dfRunDynCalib(), DF_ACK, "DF0510:  Communication error") &&
           dfSendExpect(dfRunLogIpp(), DF_ACK, "DF0511:  Communication error");
}

bool dfStartPulseMode(void)
{
    // The log switch is settled before the header goes out, because the header's last byte carries
    // the log setting.
    dfSetLogIpp();
    if (!dfTalkFirst()) return false;
    uint16_t s;
    uint8_t w;
    dfPulseGeometry(&s, &w);
    return dfSendPulseModeHeader(s, w) && dfRecvExpect(DF_ACK, "DF0520:  Communication error") &&
           dfSendExpect(DF_ACK, DF_ACK, "DF0521:  Communication error");
}

bool dfSendPulseParams(uint8_t dacA, uint8_t dacB, uint8_t widthByte, uint32_t count)
{
    // The count travels as four bytes, highest first, each acknowledged: 1000 is sent as 0x00,
    // 0x00, 0x03, 0xE8. As in the header, the first wrong reply ends the sequence.
    return dfSendExpect(DF_CMD_PULSE_PARAMS, DF_ACK, "DF0512:  Communication error") &&
           dfSendExpect(dacA, DF_ACK, "DF0513:  Communication error") &&
           dfSendExpect(dacB, DF_ACK, "DF0514:  Communication error") &&
           dfSendExpect(widthByte, DF_ACK, "DF0515:  Communication error") &&
           dfSendExpect((uint8_t)(count >> 24), DF_ACK, "DF0516:  Communication error") &&
           dfSendExpect((uint8_t)(count >> 16), DF_ACK, "DF0517:  Communication error") &&
           dfSendExpect((uint8_t)(count >> 8), DF_ACK, "DF0518:  Communication error") &&
           dfSendExpect((uint8_t)count, DF_ACK, "DF0519:  Communication error");
}

/* The link's download: every size byte answered, then the image and 0x0F. */
static bool dfSendPulseItem(const dfProgramItem &item)
{
    uint16_t n = item.compressed;
    uint32_t total = (uint32_t)item.image.size();
    // Two sizes are announced: the compressed length, then the whole image. The last size byte
    // expects DF_SIZE_LAST instead of the usual acknowledge.
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "DF0526:  Communication error") ||
        !dfSendExpect((uint8_t)n, DF_ACK, "DF0527:  Communication error") ||
        !dfSendExpect((uint8_t)(total >> 8), DF_ACK, "DF0528:  Communication error") ||
        !dfSendExpect((uint8_t)total, DF_SIZE_LAST, "DF0529:  Communication error"))
        return false;
    // The first n bytes go as a block and the remainder byte by byte, so together they cover the
    // image once without overlap. With n equal to the total, the loop sends nothing.
    dfSendBlock(n, item.image.data());
    for (uint32_t i = n; i < total; i++) dfSendByte(item.image[i]);
    return dfRecvExpect(DF_DOWNLOAD_DONE, "DF0530:  Communication error - shift download complete");
}

bool dfApplyLinkPulses(uint32_t link, uint8_t dacA, uint8_t dacB, uint32_t width, uint32_t count, bool pause)
{
    // Returning false for no link makes dfRunPulseMode treat the run as failed.
    if (link == DF_NONE || link == db0Link) return false;
    uint16_t s;
    uint8_t w;
    dfPulseGeometry(&s, &w);
    dfProgramItem item;
    // The link data must be generated before dfLinkRecordImage fills the item that the download
    // and the pulses use.
    dfGenLinkData(1, link, true, false);
    dfLinkRecordImage(0, w, item);
    item.pulses = 0; /* the pulses' triple: HI and LO ProgBits, no pulse count */
    uint32_t holdMs;
    uint8_t widthByte = dfPulseWidthByte(width, &holdMs);
    // The parameters precede the download, and the count sent here is the same one that bounds the
    // pulse loop, so both sides agree on when the closing exchange comes.
    if (!dfSendPulseParams(dacA, dacB, widthByte, count)) return false;
    dfCheckCancel();
    dfLinkSync();
    if (!dfSendPulseItem(item)) return false;
    hkDelayMs(DF_PULSE_SETTLE_MS);
    dfSetProgressRange(count);
    for (uint32_t k = 0; k < count; k++) {
        /* a pulse the programmers did not take leaves them out of step: no further pulse is fired */
        if (!dfApplyOnePulse(item, holdMs, pause)) {
            dfSetProgressRange(0);
            dfSetProgress(0);
            return false;
        }
        dfSetProgress(k);
    }
    // The programmer sends its own acknowledge after the last pulse and expects one back. With a
    // count of 0 the loop is skipped and this exchange follows the settle delay directly.
    bool ok = dfRecvExpect(DF_ACK, "DF0531:  Communication error") &&
              dfSendExpect(DF_ACK, DF_ACK, "DF5032:  Communication error");
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}

bool dfApplyOnePulse(const dfProgramItem &item, uint32_t holdMs, bool pause)
{
    // The programmer echoes the sync byte itself rather than answering with DF_ACK.
    if (!dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DF0500:  Communications error")) return false;
    bool many = dfRunManyProgs();
    uint32_t info = dfCurrentInfo();
    dfClearTalking();
    std::vector<uint8_t> bytes;
    // Programmers not in use or disabled are skipped. With several connected, each is addressed
    // alone before its results are requested, which keeps their answers apart.
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        if (many) dfTalk(p);
        dfSendByte(DF_CMD_RESULTS);
        if (dfReadSocketBytes(p, 1, false, bytes)) {
            size_t k = 0;
            // Bytes are matched to sockets by position: the first belongs to fDut, the next to its
            // successor. k advances for each socket in the list, so the order of that list must
            // not change.
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfTakeVerdict(d, bytes[k++], item, true);
        } else {
            /* a byte that did not arrive shifts the others: none of them is this socket's */
            dfFailLostRead(p, DF_REASON_RESULTS_LOST, item);
        }
        dfClearTalking();
    }
    // dfHandleLinkFailure comes first in the test, so it runs after each pulse whether or not
    // currents are logged. The results of the two bracket sends are not used: a wrong reply there
    // does not end the run.
    if (!dfHandleLinkFailure(0, 0, item) && dfRunLogIpp()) {
        dfSendExpect(DF_CMD_LOG_BRACKET, DF_ACK, "DF0501:  Communication error starting current log");
        dfReadCurrentLog();
        if (dfInfo_LofFile[info]) lfLogObjDataIpp(item.lfObject, false);
        else if (item.link != DF_NONE && item.link != db0Link) dfLogLinkCurrent(item, 0);
        else utLogDebug("DF0502:  No dbLinkRef to log current");
        dfSendExpect(DF_CMD_LOG_BRACKET, DF_ACK, "DF0503:  Communication error ending current log");
    }
    // The host's own timing for wide pulses: the voltages stay on until DF_CMD_SYNC_END, so this
    // delay must come before it. A width of 40 waits 40 ms here and another 40 ms after the
    // acknowledge.
    if (holdMs > 0) hkDelayMs(holdMs);
    if (pause) utWarning("Apply pulse is currently paused (holding voltages).\nHit enter to continue.");
    // The results loop left no group of programmers addressed, so talking is set up again before
    // the end byte.
    if (many) dfTalkFirst();
    if (!dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF0504:  Communication error")) return false;
    if (holdMs > 0) hkDelayMs(holdMs);
    return true;
}

bool dfEndPulseMode(uint32_t link, bool lo)
{
    bool ok = dfSendExpect(DF_CMD_PULSE_END, DF_ACK, "DF0522:  Communication error") &&
              dfRecvExpect(DF_ACK, "DF0523:  Communication error") &&
              dfSendExpect(DF_ACK, DF_ACK, "DF0524:  Communication error");
    // The read-back and status reading need a programmer that answered the whole end exchange. The
    // records are freed and the progress reset in either case.
    if (ok) {
        dfProgramItem item;
        item.link = link;
        // Exactly one of the two flags is true, so either the HI or the LO side is compared.
        dfReadBackCompare(item, !lo, lo);
        dfSendExpect(DF_ACK, DF_ACK, "DF0525:  Communication error");
        dfWakeProgrammers();
        dfCheckStatus(DF_KIND_GENERAL);
    }
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}

/* One entry point: the context's HI pulse settings on the link. */
static bool dfRunPulseMode(uint32_t link, bool pause)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return true;
    // The DAC byte is passed below as dacB, with dacA at 0.
    uint8_t dac = dfPulseDac(dfInfo_HiPulseVolt[info]);
    // The mask keeps the width at 255 or less, which also bounds the host's hold to 255 ms per
    // pulse.
    uint32_t width = dfInfo_HiPulseWidth[info] & 0xFF;
    uint32_t count = dfInfo_TotalPulses[info];
    // Three separate variables instead of an && chain, so the end stage still runs and frees the
    // records after a failed start or pulse.
    bool started = dfStartPulseMode();
    bool pulsed = dfApplyLinkPulses(link, 0, dac, width, count, pause);
    bool ended = dfEndPulseMode(link, false);
    if (!started || !pulsed || !ended) {
        /* a pulse run that did not complete vouches for no socket it covered */
        utWarning("DF0533:  The pulse run did not complete; the sockets of the run fail");
        dfProgramItem item;
        item.link = link;
        dfFailPassedSockets(DF_NONE, DF_REASON_RUN_FAILED, item);
        dfNotifyResults();
    }
    return true;
}

bool dfGenPulses(uint32_t link) { return dfRunPulseMode(link, false); }
bool dfGenLinkPulses(uint32_t link) { return dfRunPulseMode(link, false); }
bool dfGenLinkPausedPulses(uint32_t link) { return dfRunPulseMode(link, true); }
