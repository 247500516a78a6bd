/*
** dfproglog.cpp -- current log, failure hook and download read-back of the
** programming loop.
*/
#include "df/dfproglog.h"

#include <vector>

#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfregchk.h"
#include "df/dfreset.h"
#include "lf/lflog.h"
#include "lf/lfobjects.h"

static uint32_t dfInfoNow(void) { return dfCurrentInfo(); }

static uint32_t dfFirstOfInfo(void)
{
    uint32_t info = dfInfoNow();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static bool dfOneProg(void)
{
    uint32_t info = dfInfoNow();
    return info != DF_NONE && dfInfo_NumProgsConnected[info] == 1;
}

static bool dfLogging(void)
{
    uint32_t info = dfInfoNow();
    return info != DF_NONE && dfInfo_LogIpp[info];
}

/* A word clocked in: two replies, most significant first; whole is cleared when a byte did not come. */
static uint16_t dfClockWord16(bool &whole)
{
    uint16_t hi = dfSendRecv(DF_ACK);
    whole = whole && !dfRecvGotNothing();
    if (!whole) return 0;
    uint16_t lo = dfSendRecv(DF_ACK);
    whole = !dfRecvGotNothing();
    return (uint16_t)(hi << 8 | lo);
}

/* The last current log read did not arrive whole: its currents are not logged as values. */
static bool dfLogLost;

bool dfCurrentLogLost(void) { return dfLogLost; }

void dfForgetCurrentLog(void) { dfLogLost = false; }

bool dfReadCurrentLog(void)
{
    if (!dfLogging()) return true;
    dfLogLost = true;
    uint32_t prog = dfFirstOfInfo();
    if (prog == DF_NONE) return false;
    uint8_t b = dfSendRecv(DF_CMD_CURRENT_LOG);
    uint32_t waited = 0;
    while (b != DF_ACK) {
        /* a silent line or a programmer that never finishes must not hold the host */
        if (dfRecvGotNothing() || dfComLost() || ++waited >= DF_LOG_WAIT_LIMIT) {
            utWarning("DF0771:  No current log from programmer %d.", (int)dfProg_HwId[prog]);
            return false;
        }
        dfCheckCancel();
        utLogDebug("DFxxxx:  Log current waiting for EEACK");
        b = dfRecvByte();
    }
    /* the log is taken only whole: a byte that did not come ends the read and nothing of it is kept */
    bool whole = true;
    uint8_t hiBits = dfSendRecv(DF_ACK);
    whole = !dfRecvGotNothing();
    uint8_t loBits = whole ? dfSendRecv(DF_ACK) : 0;
    whole = whole && !dfRecvGotNothing();
    std::vector<uint16_t> words;
    for (uint32_t d = dfProg_fDut[prog]; whole && d != DF_NONE; d = dfDut_nProgDut[d])
        for (uint32_t i = 0; whole && i < 4 * DF_NUM_VPP; i++) words.push_back(dfClockWord16(whole));
    if (!whole) {
        utWarning("DF0772:  The current log from programmer %d did not arrive whole; no currents are logged.",
                  (int)dfProg_HwId[prog]);
        return false;
    }
    dfProg_HiProgBits[prog] = hiBits;
    dfProg_LoProgBits[prog] = loBits;
    size_t w = 0;
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
        for (uint32_t i = 0; i < DF_NUM_VPP; i++) {
            dfDutPreIpp(d)[i] = words[w++];
            dfDutProgIpp(d)[i] = words[w++];
            dfDutPostIpp(d)[i] = words[w++];
            dfDutProgVpp(d)[i] = words[w++];
        }
    }
    dfLogLost = false;
    return dfSendExpect(DF_ACK, DF_ACK, "DFxxxx:  Communication error");
}

/* The item's supply-name tables of a chip link; false for a LOF object or no link. */
static bool dfItemChipLink(const dfProgramItem &item) { return item.link != DF_NONE && item.link != db0Link; }

void dfLogLinkCurrent(const dfProgramItem &item, uint8_t flag)
{
    if (!dfLogging()) return;
    if (item.lfObject != DF_NONE) {
        lfLogObjDataIpp(item.lfObject, flag != 0);
        return;
    }
    if (!dfItemChipLink(item)) {
        utLogDebug("DFxxxx:  Link does not exist");
        return;
    }
    static char hi[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE], lo[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE];
    dfLinkSupplyNames(item.link, hi, lo);
    lfLogIpp(hi, lo, item.hiProgBits, item.loProgBits, item.pulses, flag != 0);
}

void dfLogLinkVpp(const dfProgramItem &item)
{
    if (!dfLogging()) return;
    if (item.lfObject != DF_NONE) {
        lfLogObjDataVpp(item.lfObject);
        return;
    }
    if (!dfItemChipLink(item)) return;
    static char hi[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE], lo[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE];
    dfLinkSupplyNames(item.link, hi, lo);
    lfLogVpp(hi, item.hiProgBits);
}

bool dfHandleLinkFailure(uint8_t reason, uint8_t flag, const dfProgramItem &item)
{
    uint32_t info = dfInfoNow();
    if (info == DF_NONE) return false;
    bool anyFailed = false;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_InUse[d] && !dfDut_Passed[d]) anyFailed = true;
    if (!anyFailed) return false;
    if (dfOneProg()) {
        uint8_t saved = dfInfo_LogIpp[info];
        dfInfo_LogIpp[info] = 1;
        dfSendExpect(DF_CMD_LOG_BRACKET, DF_ACK, "DFxxxx:  Communication error starting current log");
        dfReadCurrentLog();
        if (!saved && (item.lfObject != DF_NONE || dfItemChipLink(item))) dfLogLinkCurrent(item, flag);
        dfInfo_LogIpp[info] = saved;
        dfSendExpect(DF_CMD_LOG_BRACKET, DF_ACK, "DFxxxx:  Communication error ending current log");
    }
    if (!(dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_OVERRIDE) || reason == 0) return true;
    if (!dfInfo_ContProgOnFail[info] && utMessageYesNo("A failurer occured.\nOveride and contiue?"))
        dfInfo_ContProgOnFail[info] = 1;
    if (!dfInfo_ContProgOnFail[info]) return true;
    uint32_t n = ++dfInfo_ContProgOnFailCount[info];
    if (n % DF_OVERRIDE_ASK_EVERY == 0) {
        char question[160];
        utSnprintf(question, sizeof question,
                   "There have been %d failurers so far.\nDo you still want to overide and continue?", (int)n);
        if (!utMessageYesNo(question)) return false;
    }
    dfSendExpect(DF_CMD_RESET_FAILED, DF_ACK, "DFxxxx:  Communication error reset failurers.");
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d] || dfDut_Passed[d] || dfDut_Reason[d] == reason) continue;
            uint32_t link = dfDut_FailedDbLink[d], obj = dfDut_FailedLfObjData[d];
            const char *name = link != DF_NONE && link != db0Link ? dbgLinkName(link)
                               : dfInfo_LofFile[info] && obj != DF_NONE ? lfObjDataName(obj)
                                                                         : "";
            utLogDebug("***** Failurer on prog/dut:  %d-%c/%d, link:  %-26s, reason:  0x%X", (int)dfProg_HwId[p],
                       (char)(dfProg_GangId[p] + 0x40), (int)dfDut_Number[d], name, (unsigned)dfDut_Reason[d]);
            dfDut_Passed[d] = 1;
            dfDut_Reason[d] = reason;
            dfDut_FailedDbLink[d] = DF_NONE;
            dfDut_FailedLfObjData[d] = DF_NONE;
        }
    }
    return true;
}

/* A clocked count of four bytes, most significant first, checked against the expected one. */
/* A read-back count, warned about when it is not the expected one; false when a byte of it did not arrive. */
static bool dfReadBackCount(uint32_t expected)
{
    uint32_t count = 0;
    bool whole = true;
    for (int i = 0; i < 4; i++) {
        count = count << 8 | dfSendRecv(DF_ACK);
        whole = whole && !dfRecvGotNothing();
    }
    if (count != expected)
        utWarning("DFxxxx:  mismatch in total down load size - act: %d expt: %d", (int)count, (int)expected);
    return whole;
}

/* Bytes of width per slice, least significant first, into one word each. */
static std::vector<uint32_t> dfSlices(const std::vector<uint8_t> &bytes, uint8_t width, const char *what)
{
    if (width < 1 || width > 3) utError("DFxxxx:  Bad %s %d", what, (int)width);
    std::vector<uint32_t> words(bytes.size() / width);
    for (size_t k = 0; k < words.size(); k++) words[k] = dfSliceValue(&bytes[k * width], width);
    return words;
}

/* Read-back bytes against the expected ones, each difference a debug line. */
static bool dfSameBytes(const std::vector<uint8_t> &read, const std::vector<uint8_t> &expected, const char *what)
{
    bool same = true;
    for (size_t i = 0; i < read.size(); i++) {
        uint8_t e = i < expected.size() ? expected[i] : 0;
        if (read[i] == e) continue;
        utLogDebug("Read-back %s byte %d: act 0x%X expt 0x%X", what, (int)i, read[i], e);
        same = false;
    }
    return same;
}

/*
** An item without a chip link (a LOF object, a signature record) is
** compared with its own image: the shift data decompressed, the control
** bytes it carried.
*/
static bool dfCompareImage(const dfProgramItem &item, const std::vector<uint8_t> &data,
                           const std::vector<uint8_t> &control, bool hi, bool lo)
{
    std::vector<uint8_t> shift(data.size(), 0);
    size_t p = 0;
    for (uint32_t k = 0; k + 1 < item.compressed; k += 2) {
        p += item.image[k];
        if (p < shift.size()) shift[p] = item.image[k + 1];
    }
    size_t w = control.size(), n = item.compressed;
    uint16_t sBytes;
    uint8_t width; /* W of the download, doubled where the run doubles it */
    dfProgramGeometry(&sBytes, &width);
    if (item.image.size() < n + 2 * (size_t)width || w > width) return false;
    bool useHi = hi ? true : lo ? false : item.pulses == 0;
    auto at = item.image.begin() + (long)(n + (useHi ? 0 : width));
    std::vector<uint8_t> expected(at, at + (long)w);
    bool shiftOk = dfSameBytes(data, shift, "shift");
    bool controlOk = dfSameBytes(control, expected, useHi ? "HI Pulse" : "LO Pulse");
    return shiftOk && controlOk;
}

bool dfReadBackCompare(const dfProgramItem &item, bool hi, bool lo)
{
    if (!dfOneProg() || !dfLogging()) return false;
    if (!dfSendExpect(DF_CMD_READ_BACK, DF_ACK, "DFxxxx:  Communications error")) return false;
    uint8_t sw = dfShiftBytesPerBit(), cw = dfControlBytesPerBit();
    uint16_t slices = dfLongestShiftReg(), controls = dfLongestControlReg();
    uint32_t s = (uint32_t)sw * slices, w = (uint32_t)cw * controls;

    bool haveLink = item.link != DF_NONE && item.link != db0Link;
    bool haveImage = !haveLink && item.image.size() >= (size_t)item.compressed + 2 * w;
    std::vector<uint32_t> shift(slices), hiControl(controls), loControl(controls);
    uint8_t pulses = 0;
    utLogDebug(" ");
    utLogDebug(" ");
    if (haveLink) {
        /* the batch is reset first: record 0 must be the link's own, not the batch's first */
        dfFreeAllLinks();
        dfFreeAllMiscs();
        dfGenLinkData(1, item.link, true, false);
        dfUnpackLinkData(0, shift.data(), hiControl.data(), loControl.data(), &pulses);
        utLogDebug("Link name:  %s", dbgLinkName(item.link));
    } else if (!haveImage) {
        utLogDebug("DFxxxx:  No link for compare - skipping compare.");
    }
    utLogDebug(" ");

    std::vector<uint8_t> control(w), data(s);
    bool lost = false; /* a byte did not arrive (a data byte may be 0xFE itself) */
    lost = !dfReadBackCount(w) || lost;
    for (uint32_t i = 0; i < w; i++) {
        control[i] = dfSendRecv(DF_ACK);
        lost = lost || dfRecvGotNothing();
    }
    lost = !dfReadBackCount(s) || lost;
    for (uint32_t i = 0; i < s; i++) {
        data[i] = dfSendRecv(DF_ACK);
        lost = lost || dfRecvGotNothing();
    }
    bool closed = dfSendExpect(DF_ACK, DF_CMD_READ_BACK, "DFxxxx:  Communication error");
    if (lost || !closed) {
        /* the programmer's side of the run is in doubt: the sockets it covered fail */
        utWarning("DF0768:  The read-back of the last download was not whole; the sockets of the run fail");
        dfFailSocketsOfRead(DF_NONE, item);
        return false;
    }
    std::vector<uint32_t> readShift = dfSlices(data, sw, "numBytesShift");
    std::vector<uint32_t> readControl = dfSlices(control, cw, "numBytesControl");
    if (haveImage) return dfCompareImage(item, data, control, hi, lo);
    if (!haveLink) return false;

    bool shiftOk = dfCompareRegisters(true, readShift.data(), shift.data(), slices, "");
    bool useHi = hi ? true : lo ? false : pulses == 0;
    bool controlOk = dfCompareRegisters(false, readControl.data(), useHi ? hiControl.data() : loControl.data(),
                                        controls, useHi ? "HI Pulse" : "LO Pulse");
    return shiftOk && controlOk;
}
