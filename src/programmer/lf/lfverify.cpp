/*
** lfverify.cpp -- read-back runs of a LOF design (lfverify.h).
*/
#include "lf/lfverify.h"

#include <algorithm>
#include <map>
#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "hooks/hooks.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfheld.h"
#include "df/dficc.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsigdata.h"
#include "df/dfsilsig.h"
#include "df/dfskip.h"
#include "df/dfstatus.h"
#include "lf/lflog.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

/* Group types and object types the reads use. */
#define LF_TYPE_VF 0u   /* LOF programming mark */
#define LF_TYPE_VL 1u   /* LOF check sum */
#define LF_TYPE_VM 4u   /* mask */
#define LF_TYPE_OJ 5u   /* JTAG-disable option link */
#define LF_TYPE_OF 7u   /* flexibility option link */
#define LF_TYPE_VS 11u  /* check sum */
#define LF_TYPE_TT 12u  /* status code */
#define LF_TYPE_TY 13u  /* year */
#define LF_TYPE_TM 14u  /* month */
#define LF_TYPE_TD 15u  /* day */
#define LF_TYPE_TR 16u  /* software revision */
#define LF_TYPE_TP 17u  /* vendor code */
#define LF_TYPE_VA 18u  /* algorithm revision */
#define LF_TYPE_VE 19u  /* firm embedded block */
#define LF_TYPE_VC 20u  /* virtual id */
#define LF_OLD_SOFTWARE_REV 800u /* below it the year leaves out two objects */
#define LF_REV_LOF_FIELDS 1030u  /* from this revision the LOF check sum and mark are read */
#define LF_ALL_PROG_BITS 0xFFu   /* the prog bits handed to the skip request */
#define LF_TYPE_JL 2u   /* low-pass JTAG vector */
#define LF_TYPE_JH 3u   /* high-pass JTAG vector */
#define LF_SIZE_REFUSED 0x0Au    /* the answer to the last size word that ends a JTAG pass */

static uint32_t lfLastSoftwareRev = 0; /* TR of the last socket decoded */
static std::map<uint32_t, uint32_t> lfSocketSoftwareRev; /* TR of each socket decoded in this signature read */

uint32_t lfLastSilSigSoftwareRev(void) { return lfLastSoftwareRev; }

static uint32_t lfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static bool lfLive(uint32_t prog) { return dfProg_InUse[prog] && !dfProg_IsDisabled[prog]; }

/* Signature positions every socket can hold: its SilSigRead entries less position 0. */
static uint32_t lfSilSigPositions(void)
{
    uint32_t n = DF_NONE;
    for (uint32_t p = lfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            n = std::min(n, dfDut_sSilSigRead_[d] ? dfDut_sSilSigRead_[d] - 1 : 0u);
    return n == DF_NONE ? 0 : n;
}

/*
** Object runs.
*/

/*
** A skip walk's sockets when the walk cannot vouch for the object: each in
** use that had passed fails at it, as a socket whose answer was wrong does.
*/
static void lfFailSkipSockets(uint32_t obj)
{
    dfProgramItem item;
    item.lfObject = obj;
    dfFailPassedSockets(DF_NONE, DF_REASON_SKIP_FAILED, item);
    dfNotifyResults();
}

bool lfRunObjects(uint32_t group, uint32_t first, uint32_t count, uint8_t mode, uint8_t verifyByte,
                  uint32_t checkMode, bool *refused)
{
    if (refused) *refused = false;
    uint32_t header = lfCurrentHeader();
    if (header == LF_NONE || group == LF_NONE || count == 0) return true;
    if (mode == LF_RUN_SILSIG && count > lfSilSigPositions()) {
        utWarning("LF0709:  %u objects of one signature field; only the first %u are read.", (unsigned)count,
                  (unsigned)lfSilSigPositions());
        count = lfSilSigPositions();
        if (count == 0) return true;
    }
    uint16_t shiftBytes = (uint16_t)(lfHeader_QB_ShiftByteSize[header] * lfHeader_QS_NumBitsLongestShiftReg[header]);
    uint8_t controlBytes = (uint8_t)(lfHeader_QW_CWByteSize[header] * lfHeader_QT_NumBitsLongestCWReg[header]);
    size_t room = 2u * shiftBytes;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t obj = lfGetLofObjData(group, first + i);
        if (obj != LF_NONE) room = std::max(room, 2u * (size_t)lfObjData_QD_TotalBytes[obj]);
    }
    std::vector<uint8_t> buffer(room, 0);
    uint32_t position = dfGetProgress();

    bool skip = mode == LF_RUN_SKIP;
    /* a skip walk refused before its end leaves no socket known to hold the objects not walked */
    auto refuse = [&](uint32_t at) {
        if (refused) *refused = true;
        if (skip) {
            utWarning("LF0710:  The skip walk stopped at object %s; its sockets fail",
                      at == LF_NONE ? "(none)" : lfObjDataName(at));
            lfFailSkipSockets(at);
        }
        return false;
    };
    uint32_t firstObj = lfGetLofObjData(group, first);
    if (!dfTalkFirst()) return refuse(firstObj);
    dfSetLogIpp();
    if (!dfSendVerifyHeader(shiftBytes, controlBytes, verifyByte)) return refuse(firstObj);
    uint32_t info = dfCurrentInfo();
    bool closing = false;
    uint32_t obj = lfStartLofWalk(group, first, count);
    while (lfLofWalkValid(group) && obj != LF_NONE) {
        dfLinkSync();
        uint16_t total = lfCopyObjDataBytes(buffer.data(), obj);
        uint16_t compressed = lfObjData_QX_TotalCompBytes[obj];
        if (!dfSendExpect((uint8_t)(compressed >> 8), DF_ACK, "LF0700:  Communication Error") ||
            !dfSendExpect((uint8_t)compressed, DF_ACK, "LF0701:  Communication Error") ||
            !dfSendExpect((uint8_t)(total >> 8), DF_ACK, "LF0702:  Communication Error"))
            return refuse(obj);
        bool sized = dfSendExpect((uint8_t)total, DF_SIZE_LAST, "LF0703:  Communication Error");
        dfSendBlock(total, buffer.data());
        bool done = dfRecvExpect(DF_DOWNLOAD_DONE, "LF0704:  Communication Error");
        if (skip && !(sized && done)) {
            /* the answers about a download the programmer did not confirm do not count */
            utWarning("LF0711:  The download of object %s was not confirmed; the sockets of the walk fail",
                      lfObjDataName(obj));
            lfFailSkipSockets(obj);
        }
        hkCheckAbort();
        if (info != DF_NONE && dfInfo_LogIpp[info]) {
            /* a read-back fires no pulses: only the currents before them are reported */
            dfReadCurrentLog();
            lfLogObjDataIpp(obj, true);
        }
        dfSetProgress(position++);
        uint32_t current = obj;
        obj = lfNextLofObjData(group);
        if (mode == LF_RUN_SILSIG) {
            /* the operator's Stop: this object's request closes the read, as the last object's does */
            closing = dfCheckCancel() || dfStopInOperation();
            uint16_t at = (uint16_t)lfLof_Count[group];
            dfReadSilSigBit(at, closing ? at : (uint16_t)lfLof_Total[group]);
            if (closing) break;
        } else if (!dfCheckSkipResult((uint8_t)checkMode, DF_NONE, DF_NONE, lfLofWalkValid(group) ? obj : LF_NONE,
                                      current, LF_ALL_PROG_BITS)) {
            break;
        }
    }
    dfRecvExpect(DF_ACK, "LF0705:  Communication error");
    if (closing) {
        /* a read the Stop closed is no read, and nothing further goes out */
        dfNoteSilentAtStop(DF_HELD_SIGNATURE);
        dfStopNewExchanges();
        dfLoseSilSigRead(DF_NONE);
        return false;
    }
    return dfCheckStatus(DF_KIND_GENERAL);
}

uint32_t lfSilSigFieldValue(uint32_t dut, uint32_t n)
{
    const uint16_t *read = dfDutSilSigRead(dut);
    uint32_t entries = dfDut_sSilSigRead_[dut], v = 0;
    for (uint32_t p = std::min(n, entries ? entries - 1 : 0u); p >= 1; p--) v = (v | read[p]) * 2u;
    return v >> 1;
}

/*
** Field reads.
*/

/* Where each object type's value goes, with its dump label and base. */
static const struct {
    uint32_t type;
    const char *label;
    bool hex;
} lfSilSigFields[] = {
    {LF_TYPE_VF, "LOF Programming", true}, {LF_TYPE_VL, "LOF Check Sum", true}, {LF_TYPE_VM, "Mask", true},
    {LF_TYPE_VS, "Check Sum", true},       {LF_TYPE_TT, "Status Code", true},   {LF_TYPE_TY, "Year", false},
    {LF_TYPE_TM, "Month", false},          {LF_TYPE_TD, "Day", false},          {LF_TYPE_TR, "Software Rev", true},
    {LF_TYPE_TP, "Prog Vender Code", true}, {LF_TYPE_VA, "Algo Rev", true},     {LF_TYPE_VE, "Firm ZEB", true},
    {LF_TYPE_VC, "Virtual ID", true},
};

/* The value into the socket field of the type; false for a type without one. */
static bool lfStoreSilSigField(uint32_t dut, uint32_t type, uint32_t value, uint32_t n)
{
    switch (type) {
    case LF_TYPE_VF: dfDut_SilSigChpFlag[dut] = (uint8_t)value; break;
    case LF_TYPE_VL: dfDut_SilSigLofCheckSum[dut] = value; break;
    case LF_TYPE_VM: {
        uint32_t all = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
        dfDut_SilSigMask[dut] = ((value ^ all) & all) / 100u;
        break;
    }
    case LF_TYPE_VS: dfDut_SilSigCheckSum[dut] = value; break;
    case LF_TYPE_TT: dfDut_SilSigStatusCode[dut] = value; break;
    case LF_TYPE_TY: dfDut_SilSigYear[dut] = value; break;
    case LF_TYPE_TM: dfDut_SilSigMonth[dut] = value; break;
    case LF_TYPE_TD: dfDut_SilSigDay[dut] = value; break;
    case LF_TYPE_TR:
        dfDut_SilSigSoftwareRev[dut] = value;
        lfLastSoftwareRev = value;
        lfSocketSoftwareRev[dut] = value;
        break;
    case LF_TYPE_TP: dfDut_SilSigProgVenderCode[dut] = value; break;
    case LF_TYPE_VA: dfDut_SilSigAlgoRev[dut] = value; break;
    case LF_TYPE_VE: dfDut_SilSigFirmZEB[dut] = value; break;
    case LF_TYPE_VC: dfDut_SilSigVirtualID[dut] = value; break;
    default: return false;
    }
    return true;
}

/* Whether the socket's device holds the older year: by its own software revision where this read took one. */
static bool lfOlderYear(uint32_t dut)
{
    auto it = lfSocketSoftwareRev.find(dut);
    return (it != lfSocketSoftwareRev.end() ? it->second : lfLastSoftwareRev) < LF_OLD_SOFTWARE_REV;
}

/* Positions from to from + n - 1 of the socket's SilSigRead as a value, as lfSilSigFieldValue reads 1 to n. */
static uint32_t lfSilSigFieldSpan(uint32_t dut, uint32_t from, uint32_t n)
{
    const uint16_t *read = dfDutSilSigRead(dut);
    uint32_t entries = dfDut_sSilSigRead_[dut], v = 0;
    if (n == 0 || from == 0) return 0;
    for (uint32_t p = std::min(from + n - 1, entries ? entries - 1 : 0u); p >= from; p--) v = (v | read[p]) * 2u;
    return v >> 1;
}

bool lfVerifySilSig(uint8_t verifyByte, uint32_t groupType, uint32_t type)
{
    dfSetSilSigRead(DF_SIG_NOT_READ);
    uint32_t group = lfFindLofOfType(groupType);
    uint32_t first = group == LF_NONE ? LF_NONE : lfObjDataIndexOfType(group, type);
    uint32_t n = first == LF_NONE ? 0 : lfCountObjDataOfType(group, type);
    /*
    ** The older year leaves out two objects (with fewer than two there is
    ** none): the first two of part base types 3 and 5, else the last two.
    ** Each socket's device decides by its own software revision: when the
    ** sockets differ (a blank or an older device beside newer ones) every
    ** object is read and each socket takes its own objects of them.
    */
    uint32_t t = dfPartBaseType();
    uint32_t olderFrom = t == 3 || t == 5 ? 3 : 1, olderCount = n < 2 ? 0 : n - 2;
    bool anyOlder = false, anyNewer = false;
    if (type == LF_TYPE_TY)
        for (uint32_t p = lfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
            if (!lfLive(p)) continue;
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
                if (dfDut_InUse[d]) (lfOlderYear(d) ? anyOlder : anyNewer) = true;
        }
    bool perSocket = anyOlder && anyNewer;
    if (type == LF_TYPE_TY && !perSocket && (anyOlder || lfLastSoftwareRev < LF_OLD_SOFTWARE_REV) && !anyNewer) {
        if (n < 2) n = 0;
        else {
            first += olderFrom - 1;
            n -= 2;
        }
    }
    if (n > lfSilSigPositions()) {
        utWarning("LF0709:  %u objects of one signature field; only the first %u are read.", (unsigned)n,
                  (unsigned)lfSilSigPositions());
        n = lfSilSigPositions();
    }
    bool refused = false;
    bool result = lfRunObjects(group, first, n, LF_RUN_SILSIG, verifyByte, 0, &refused);
    /* a walk that stopped before its end leaves no socket it covered read */
    if (refused) dfLoseSilSigRead(DF_NONE);
    const char *label = nullptr;
    bool hex = true;
    for (const auto &row : lfSilSigFields)
        if (row.type == type) label = row.label, hex = row.hex;
    bool dump = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "debug") & DF_DEBUG_TEXTS) != 0;
    bool warned = false;
    for (uint32_t p = lfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!lfLive(p)) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) continue;
            bool older = perSocket && lfOlderYear(d);
            uint32_t value = older ? lfSilSigFieldSpan(d, olderFrom, olderCount) : lfSilSigFieldValue(d, n);
            if (!lfStoreSilSigField(d, type, value, n)) {
                if (!warned) utWarning("LF0706:  Unknown objDataType 0x%X.", (unsigned)type);
                warned = true;
                continue;
            }
            if (dump) lfDumpSilSigField(p, d, label, value, hex, n);
        }
    }
    return result;
}

void lfDumpSilSigField(uint32_t prog, uint32_t dut, const char *label, uint32_t value, bool hex, uint32_t n)
{
    utLogDebug("Programmer: %4d-%c, Socket: %d", (int)dfProg_HwId[prog], (char)('A' + dfProg_GangId[prog] - 1),
               (int)dfDut_Number[dut]);
    if (hex) utLogDebug("   %s:  0x%X", label, (unsigned)value);
    else utLogDebug("   %s:  %d", label, (int)value);
    uint32_t entries = dfDut_sSilSigRead_[dut];
    for (uint32_t p = 1; p <= n && p < entries; p++)
        utLogDebug("      Bit: %3d, Value: %d", (int)p, (int)dfDutSilSigRead(dut)[p]);
    utLogDebug(" ");
}

/* The field reads of the signature, in their order: group type and object type. */
static const struct {
    uint32_t group, type;
} lfSilSigReads[] = {
    {LF_LOF_VALIDATE, LF_TYPE_VM}, {LF_LOF_VALIDATE, LF_TYPE_VS}, {LF_LOF_VALIDATE, LF_TYPE_VL},
    {LF_LOF_VALIDATE, LF_TYPE_VF}, {LF_LOF_VALIDATE, LF_TYPE_VC}, {LF_LOF_VALIDATE, LF_TYPE_VE},
    {LF_LOF_VALIDATE, LF_TYPE_VA}, {LF_LOF_SILSIG, LF_TYPE_TP},   {LF_LOF_SILSIG, LF_TYPE_TR},
    {LF_LOF_SILSIG, LF_TYPE_TD},   {LF_LOF_SILSIG, LF_TYPE_TM},   {LF_LOF_SILSIG, LF_TYPE_TY},
    {LF_LOF_SILSIG, LF_TYPE_TT},
};

/* Whether a field read is part of this file's signature read. */
static bool lfReadsField(uint32_t group, uint32_t type)
{
    if (type == LF_TYPE_VL || type == LF_TYPE_VF)
        return lfHeader_QR_LofRev[lfCurrentHeader()] >= LF_REV_LOF_FIELDS && dfSilSigType() == 4;
    if (type == LF_TYPE_VC || type == LF_TYPE_VE) {
        uint32_t g = lfFindLofOfType(group);
        return g != LF_NONE && lfCountObjDataOfType(g, type) > 0;
    }
    return true;
}

/* Whether every socket in use of the programmers in use has lost this signature read (false when there is none). */
static bool lfEverySilSigLost(void)
{
    bool any = false;
    for (uint32_t p = lfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!lfLive(p)) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) continue;
            if (!dfSilSigLost(d)) return false;
            any = true;
        }
    }
    return any;
}

bool lfReadSilSig(uint8_t verifyByte)
{
    lfLastSoftwareRev = 0;
    lfSocketSoftwareRev.clear();
    dfClearSilSigLost();
    if (lfCurrentHeader() == LF_NONE) return true;
    uint32_t range = 0;
    for (const auto &read : lfSilSigReads) {
        uint32_t g = lfFindLofOfType(read.group);
        bool counted = read.type == LF_TYPE_VL || read.type == LF_TYPE_VF ? lfReadsField(read.group, read.type) : true;
        if (g != LF_NONE && counted) range += lfCountObjDataOfType(g, read.type);
    }
    dfSetProgressRange(range);
    dfSetProgress(0);
    for (const auto &read : lfSilSigReads) {
        if (!lfReadsField(read.group, read.type)) continue;
        lfVerifySilSig(verifyByte, read.group, read.type);
        /* once no socket's read can be whole the further fields are not asked for: each would wait on a
           programmer that lost the exchange, and no socket would take their values */
        if (lfEverySilSigLost() || dfStopInOperation()) break;
    }
    dfFailSilSigLost();
    dfSetProgress(range);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return true;
}

/*
** Skip-to and the option links.
*/

/* One run of the skip request over count objects from first, with the progress of the walk; false when refused. */
static bool lfSkipRun(uint32_t group, uint32_t first, uint32_t count, uint32_t range, uint32_t checkMode)
{
    dfSetProgressRange(range);
    dfSetProgress(0);
    bool refused = false;
    lfRunObjects(group, first, count, LF_RUN_SKIP, 1, checkMode, &refused);
    dfSetProgress(range);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return !refused;
}

bool lfSkipTo(uint32_t object, uint32_t checkMode, bool single)
{
    uint32_t group = lfFindLofOfType(LF_LOF_LINK);
    if (group == LF_NONE) return true;
    uint32_t total = lfLof_TotalObjData[group], first = 0, count = total;
    if (object != LF_NONE) {
        first = lfObjDataIndex(group, object);
        if (first == LF_NONE) return true;
        count = single ? 1 : total - first;
    }
    return lfSkipRun(group, first, count, total, checkMode);
}

bool lfSkipToOpenFrom(uint32_t object) { return lfSkipTo(object, DF_SKIP_TO_OPEN, false); }
bool lfSkipToProgramFrom(uint32_t object) { return lfSkipTo(object, DF_SKIP_TO_PROGRAM, false); }
bool lfSkipToOpenSingle(uint32_t object) { return lfSkipTo(object, DF_SKIP_TO_OPEN, true); }
bool lfSkipToProgramSingle(uint32_t object) { return lfSkipTo(object, DF_SKIP_TO_PROGRAM, true); }

bool lfVerifyArraySecurity(uint8_t form)
{
    uint32_t type;
    if (form == DF_SIG_ARRAY_SECURITY) utError("LF0707:  Cannot verify array security.");
    else if (form == DF_SIG_JTAG_SECURITY) type = LF_TYPE_OJ;
    else if (form == DF_SIG_FLEX_PROM || form == DF_SIG_FLEX_JTAG) type = LF_TYPE_OF;
    else utError("LF0708:  Unknown option 0x%X.", (unsigned)form);
    uint32_t group = lfFindLofOfType(LF_LOF_OPTION);
    uint32_t first = group == LF_NONE ? LF_NONE : lfObjDataIndexOfType(group, type);
    uint32_t count = first == LF_NONE ? 0 : lfCountObjDataOfType(group, type);
    lfSkipRun(group, first, count, count, DF_SKIP_TO_OPEN);
    return true;
}

/*
** The JTAG Icc test.  The programmer settles the device for
** DF_JTAG_ICC_SETTLE_MS before the vectors; the operator's Stop ends that
** wait, and the pass still runs its vectors to its closing byte (the
** programmers take no other end of a pass), its readings overruled by the
** Stop's verdicts.
*/

void lfIccPass(uint8_t mode, bool high)
{
    uint32_t header = lfCurrentHeader();
    uint32_t group = lfFindLofOfType(LF_LOF_JTAG);
    if (header == LF_NONE || group == LF_NONE) return;
    uint32_t type = high ? LF_TYPE_JH : LF_TYPE_JL;
    uint32_t first = lfObjDataIndexOfType(group, type);
    uint16_t n = first == LF_NONE ? 0 : (uint16_t)lfCountObjDataOfType(group, type);
    uint16_t length = (uint16_t)lfHeader_QI_NumBitsJtagVector[header];
    size_t room = 5u * (size_t)lfHeader_QI_NumBitsJtagVector[header];
    for (uint32_t i = 0; i < n; i++) {
        uint32_t obj = lfGetLofObjData(group, first + i);
        if (obj != LF_NONE) room = std::max(room, 2u * (size_t)lfObjData_QD_TotalBytes[obj]);
    }
    std::vector<uint8_t> buffer(room, 0);
    /* a pass that does not run to its end judges nothing: its sockets fail */
    auto refused = [high] { dfFailIccPassNotRun(high); };
    if (!dfTalkFirst()) return refused();
    if (!dfSendExpect(DF_CMD_JTAG_ICC, DF_ACK, "LF0800: Communication Error")) return refused();
    dfSendByte(high ? DF_ICC_HIGH_PASS : DF_ICC_LOW_PASS);
    if (!dfRecvExpect(DF_ACK, "LF0801: Communication Error") ||
        !dfSendExpect((uint8_t)(n >> 8), DF_ACK, "LF0802: Communication Error") ||
        !dfSendExpect((uint8_t)n, DF_ACK, "LF0803: Communication Error") ||
        !dfSendExpect((uint8_t)(length >> 8), DF_ACK, "LF0804: Communication Error") ||
        !dfSendExpect((uint8_t)length, DF_ACK, "LF0805: Communication Error"))
        return refused();
    /* the operator's Stop ends the settle; the vectors still go out, since only the pass's last one closes
       it, and what they read is no verdict: the Stop's follow */
    dfSettleWait(DF_JTAG_ICC_SETTLE_MS);
    uint32_t obj = first == LF_NONE ? LF_NONE : lfStartLofWalk(group, first, n);
    while (obj != LF_NONE && lfLofWalkValid(group)) {
        dfCheckCancel();
        dfLinkSync();
        lfCopyObjDataBytes(buffer.data(), obj);
        uint16_t m = lfObjData_QX_TotalCompBytes[obj];
        if (!dfSendExpect((uint8_t)(m >> 8), DF_ACK, "LF0806: Communication Error") ||
            !dfSendExpect((uint8_t)m, DF_ACK, "LF0807: Communication Error") ||
            !dfSendExpect((uint8_t)(m >> 8), DF_ACK, "LF0808: Communication Error"))
            return refused();
        dfSendByte((uint8_t)m);
        uint8_t reply = dfRecvByte();
        if (reply != DF_SIZE_LAST) utWarning("LF0809: Communication Error");
        if (reply == LF_SIZE_REFUSED) {
            utWarning("LF0810:  Communication Error");
            return refused();
        }
        dfSendBlock(std::min<size_t>(m, buffer.size()), buffer.data());
        dfRecvExpect(DF_DOWNLOAD_DONE, "LF0811: Communication Error");
        dfJtagIccResults((uint16_t)(lfObjData_Number[obj] - 1), mode, high);
        dfSetProgress(dfJtagIccProgress++);
        obj = lfNextLofObjData(group);
    }
    /* the pass's last byte is the firmware's own and judges nothing; only its absence is shown */
    dfRecvByte();
    if (dfRecvGotNothing()) utWarning("LF0812: Communication Error");
}

bool lfIccTest(uint8_t mode)
{
    for (uint32_t p = lfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfDut_IccHigh[d] = dfDut_IccLow[d] = 0.0;
    uint32_t header = lfCurrentHeader();
    uint32_t range = header == LF_NONE ? 0 : lfHeader_QL_TotalJtagVectors[header];
    if (range == 2) range = 100;
    dfSetProgressRange(range);
    dfJtagIccProgress = 0;
    lfIccPass(mode, false);
    dfSetProgress(range / 2);
    if (!dfStopSeen()) lfIccPass(mode, true);
    /* a pass the operator's Stop ended: a programmer that went silent may still be in it */
    if (dfStopInOperation()) dfNoteSilentAtStop(DF_HELD_JTAG_ICC);
    dfSetProgress(range);
    dfJtagIccProgress = 0;
    dfSetProgressRange(0);
    dfSetProgress(0);
    return true;
}
