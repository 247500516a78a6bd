/*
** dfprogram.cpp -- the programming loop and the exchange pieces of the
** download runs.
*/
#include "df/dfprogram.h"

#include <cstring>

#include "db/dbregister.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dfheld.h"
#include "df/dflinks.h"
#include "df/dfproglog.h"
#include "df/dfpulses.h"
#include "df/dfsetup.h"
#include "df/dfsigdata.h"
#include "df/dfstatus.h"
#include "lf/lflog.h"

static uint32_t dfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

bool dfRunManyProgs(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_NumProgsConnected[info] > 1;
}

static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

uint8_t dfRunDynCalib(void) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "EnableDynCalib", false) ? 1 : 0; }

uint8_t dfRunLogIpp(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? 0 : dfInfo_LogIpp[info];
}

/* Programmers taking part: in use and not disabled. */
static bool dfLive(uint32_t prog) { return dfProg_InUse[prog] && !dfProg_IsDisabled[prog]; }

/*
** Headers.
*/

bool dfSendProgramHeader(uint32_t count, uint16_t shiftBytes, uint8_t controlBytes, uint8_t mask)
{
    return dfSendExpect(DF_CMD_PROGRAM, DF_ACK, "DF0151:  Communication Error") &&
           dfSendExpect((uint8_t)(count >> 24), DF_ACK, "DF0152:  Communication Error") &&
           dfSendExpect((uint8_t)(count >> 16), DF_ACK, "DF0165:  Communication Error") &&
           dfSendExpect((uint8_t)(count >> 8), DF_ACK, "DF0165:  Communication Error") &&
           dfSendExpect((uint8_t)count, DF_ACK, "DF0153:  Communication Error") &&
           dfSendExpect((uint8_t)(shiftBytes >> 8), DF_ACK, "DF0154:  Communication Error") &&
           dfSendExpect((uint8_t)shiftBytes, DF_ACK, "DF0155:  Communication Error") &&
           dfSendExpect(controlBytes, DF_ACK, "DF0156:  Communication Error") &&
           dfSendExpect(mask, DF_ACK, "DFxxxx:  Communication Error") &&
           dfSendExpect(dfRunLogIpp(), DF_ACK, "DF0157:  Communication Error") &&
           dfSendExpect(dfRunDynCalib(), DF_ACK, "DF0267:  Communication Error");
}

bool dfSendLogProgramHeader(uint32_t count, uint16_t shiftBytes, uint8_t controlBytes, uint8_t mask)
{
    if (!(dfSendExpect(DF_CMD_LOG_PROGRAM, DF_ACK, "DF0252:  Communication Error") &&
          dfSendExpect((uint8_t)(count >> 24), DF_ACK, "DF0253:  Communication Error") &&
          dfSendExpect((uint8_t)(count >> 16), DF_ACK, "DF0254:  Communication Error") &&
          dfSendExpect((uint8_t)(count >> 8), DF_ACK, "DF0255:  Communication Error") &&
          dfSendExpect((uint8_t)count, DF_ACK, "DF0256:  Communication Error") &&
          dfSendExpect((uint8_t)(shiftBytes >> 8), DF_ACK, "DF0257:  Communication Error") &&
          dfSendExpect((uint8_t)shiftBytes, DF_ACK, "DF0258:  Communication Error") &&
          dfSendExpect(controlBytes, DF_ACK, "DF0259:  Communication Error") &&
          dfSendExpect(mask, DF_ACK, "DFxxxx:  Communication Error")))
        return false;
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_LogIpp[info] = 1;
    return dfSendExpect(1, DF_ACK, "DF0260:  Communication Error") &&
           dfSendExpect(dfRunDynCalib(), DF_ACK, "DF0261:  Communication Error");
}

bool dfSendVerifyHeader(uint16_t size, uint8_t a, uint8_t b)
{
    return dfSendExpect(DF_CMD_VERIFY, DF_ACK, "DF0171:  Communication Error") &&
           dfSendExpect((uint8_t)(size >> 8), DF_ACK, "DF0172:  Communication Error") &&
           dfSendExpect((uint8_t)size, DF_ACK, "DF0173:  Communication Error") &&
           dfSendExpect(a, DF_ACK, "DF0174:  Communication Error") &&
           dfSendExpect(b, DF_ACK, "DF0175:  Communication Error") &&
           dfSendExpect(dfRunLogIpp(), DF_ACK, "DF0166:  Communication Error") &&
           dfSendExpect(dfRunDynCalib(), DF_ACK, "DF0167:  Communication Error");
}

bool dfSendBlankHeader(uint8_t a, uint16_t size, uint8_t b)
{
    return dfSendExpect(DF_CMD_BLANK, DF_ACK, "DF0109:  Communication Error") &&
           dfSendExpect(a, DF_ACK, "DF0110:  Communication Error") &&
           dfSendExpect((uint8_t)(size >> 8), DF_ACK, "DF0111:  Communication Error") &&
           dfSendExpect((uint8_t)size, DF_ACK, "DF0112:  Communication Error") &&
           dfSendExpect(b, DF_ACK, "DF0113:  Communication Error") &&
           dfSendExpect(dfRunDynCalib(), DF_ACK, "DF0168:  Communication Error");
}

/*
** Syncs and downloads.
*/

void dfLinkSync(void)
{
    dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DFxxxx:  Communications error");
    if (dfRunManyProgs()) {
        dfClearTalking();
        for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
            if (!dfLive(p)) continue;
            dfTalk(p);
            dfClearTalking();
        }
        dfTalkFirst();
    }
    dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DFxxxx:  Communications error");
}

void dfLinkSyncSingle(void)
{
    dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DFxxxx:  Communications error");
    dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DFxxxx:  Communications error");
}

/*
** The two forms of a run: the texts of the size words, and whether the
** LOF rules hold (a LOF object goes out as one block, a wrong 0x0F is
** shown with the byte received, the closing byte is taken as it comes and
** the failure lines are the caller's).
*/
struct dfRunForm {
    const char *sizeText[4]; /* n high, n low, T high, T low */
    bool lof;                /* the LOF rules */
};
static const dfRunForm dfChipForm = {{"DF0719:  Communication Error", "DF0720:  Communication Error",
                                      "DF0721:  Communication Error", "DF0158:  Communication Error"},
                                     false};
static const dfRunForm dfLofForm = {{"LF0304:  Communication Error", "LF0305:  Communication Error",
                                     "LF0306:  Communication Error", "LF0307:  Communication Error"},
                                    true};

static bool dfSendItemAs(const dfProgramItem &item, const dfRunForm &form)
{
    uint16_t n = item.compressed;
    uint32_t total = (uint32_t)item.image.size();
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "%s", form.sizeText[0])) return false;
    if (!dfSendExpect((uint8_t)n, DF_ACK, "%s", form.sizeText[1])) return false;
    if (!dfSendExpect((uint8_t)(total >> 8), DF_ACK, "%s", form.sizeText[2])) return false;
    dfSendExpect((uint8_t)total, DF_SIZE_LAST, "%s", form.sizeText[3]);
    if (form.lof) {
        dfSendBlock((uint16_t)total, item.image.data());
        uint8_t done = dfRecvByte();
        if (done != DF_DOWNLOAD_DONE) {
            utWarning("LF0308: Communication Error - Shift Down Load Complete recvData: 0x%X.", done);
            dfCheckCancel();
        }
        return true;
    }
    dfSendBlock(n, item.image.data());
    for (uint32_t i = n; i < total; i++) dfSendByte(item.image[i]);
    dfRecvExpect(DF_DOWNLOAD_DONE, "DF0159: Communication Error");
    return true;
}

bool dfSendItem(const dfProgramItem &item) { return dfSendItemAs(item, dfChipForm); }

/*
** The current log just read, reported for the item it belongs to: the
** voltages of the item just sent in logging mode, otherwise the currents of
** the item before it (pending: there is one). A LOF run reports its objects
** through the LOF log, which names a missing object itself; a chip run
** reports nothing before its first link.
*/
static void dfReportRunLog(const dfRunForm &form, bool vpp, const dfProgramItem &item, bool pending)
{
    if (form.lof) {
        if (vpp) lfLogObjDataVpp(item.lfObject);
        else lfLogObjDataIpp(item.lfObject, false);
        return;
    }
    if (vpp) dfLogLinkVpp(item);
    else if (pending) dfLogLinkCurrent(item, 0);
}

void dfProgramGeometry(uint16_t *shiftBytes, uint8_t *controlBytes)
{
    *shiftBytes = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
    uint8_t w = (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg());
    uint32_t info = dfCurrentInfo();
    bool lof = info != DF_NONE && dfInfo_LofFile[info];
    if (!lof && dbgPartType(dbPart) == 5) w = (uint8_t)(w * 2); /* LOF headers carry their own W */
    *controlBytes = w;
}

void dfLinkRecordItem(uint32_t rec, dfProgramItem &item)
{
    uint16_t s;
    uint8_t w;
    dfProgramGeometry(&s, &w);
    dfLinkRecordImage(rec, w, item);
}

void dfLinkRecordImage(uint32_t rec, uint8_t w, dfProgramItem &item)
{
    std::vector<uint8_t> packed(2 * (size_t)dfLink_DataLen[rec] + 2);
    uint16_t n = dfCompressLinkData(rec, packed.data());
    uint32_t total = dfDownloadSize(n, w, rec);
    uint32_t misc = dfLink_fMisc[rec];
    uint8_t m = misc == DF_NONE ? 0 : dfMisc_Head[misc];
    item.image.assign(packed.begin(), packed.begin() + n);
    const uint8_t *hi = dfLinkHiControlWord(rec), *lo = dfLinkLoControlWord(rec);
    uint8_t have = dfLink_ControlWordLen[rec];
    for (uint8_t i = 0; i < w; i++) item.image.push_back(i < have ? hi[i] : 0);
    for (uint8_t i = 0; i < w; i++) item.image.push_back(i < have ? lo[i] : 0);
    item.image.push_back(dfLink_Pulses[rec]);
    item.image.push_back(dfLink_HiProgBits[rec]);
    item.image.push_back(dfLink_LoProgBits[rec]);
    item.image.push_back(m);
    for (uint8_t i = 0; i < m; i++) item.image.push_back(dfMiscHiLinkInfo(misc)[i]);
    for (uint8_t i = 0; i < m; i++) item.image.push_back(dfMiscLoLinkInfo(misc)[i]);
    (void)total;
    item.compressed = n;
    item.link = dfLink_DbLink[rec];
    item.hiProgBits = dfLink_HiProgBits[rec];
    item.loProgBits = dfLink_LoProgBits[rec];
    item.pulses = dfLink_Pulses[rec];
}

/*
** Results.
*/

void dfDisableFailedSockets(void)
{
    bool many = dfRunManyProgs();
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        if (many) dfTalk(p);
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (dfDut_PrevPassed[d] || dfDut_Passed[d]) continue;
            if (dfDut_Reason[d] == DF_REASON_EMPTY || dfDut_Reason[d] == DF_REASON_BAD_INSERTION) continue;
            dfSendExpect(DF_CMD_DISABLE_DUT, DF_ACK, "DFxxxx: ");
            dfSendExpect((uint8_t)(dfDut_Number[d] - 1), DF_ACK, "DFxxxx:  ");
        }
        dfClearTalking();
    }
}

/*
** A socket's verdict byte of an item: 8 passes it, any other byte fails it
** with the item.  A socket that failed earlier keeps its first failure,
** unless passAgain (the pulses of a link, where a later pulse may take);
** even then one failed because an answer could not be trusted is not
** passed again.
*/
void dfTakeVerdict(uint32_t d, uint8_t b, const dfProgramItem &item, bool passAgain)
{
    if (!dfDut_InUse[d]) {
        dfDut_Passed[d] = 0;
        dfDut_Reason[d] = DF_REASON_EMPTY;
        return;
    }
    dfDut_StatusOne[d] = b;
    if (!dfDut_Passed[d] && (!passAgain || dfDut_Reason[d] == DF_REASON_RESULTS_LOST)) return;
    if (b == DF_REASON_PROG_PASSED) {
        dfDut_Passed[d] = 1;
        dfDut_Reason[d] = DF_REASON_PROG_PASSED;
        return;
    }
    dfDut_Passed[d] = 0;
    dfDut_Reason[d] = b;
    dfDut_FailedDbLink[d] = item.link;
    dfDut_FailedLfObjData[d] = item.lfObject;
}

static bool dfHasPassedSocket(uint32_t p)
{
    for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
        if (dfDut_Passed[d]) return true;
    return false;
}

/* A socket in use that had passed fails with reason at the item (an exchange about it could not be trusted). */
static void dfFailUntrusted(uint32_t d, uint8_t reason, const dfProgramItem &item)
{
    if (!dfDut_InUse[d] || !dfDut_Passed[d]) return;
    dfDut_Passed[d] = 0;
    dfDut_Reason[d] = reason;
    dfDut_FailedDbLink[d] = item.link;
    dfDut_FailedLfObjData[d] = item.lfObject;
}

static void dfFailReadSocket(uint32_t d, const dfProgramItem &item) { dfFailUntrusted(d, DF_REASON_RESULTS_LOST, item); }

/* The warnings of a results read that lost a byte, and of one whose closing byte was wrong. */
static void dfWarnResultLost(uint32_t p)
{
    utWarning("DF0766:  Programmer %d-%c: a socket result did not arrive; the sockets of the read fail",
              (int)dfProg_HwId[p], dfLetter(p));
}
static void dfWarnReadUntrusted(void)
{
    utWarning("DF0767:  The socket results could not be trusted; the sockets of the read fail");
}

void dfFailPassedSockets(uint32_t prog, uint8_t reason, const dfProgramItem &item)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (prog != DF_NONE && p != prog) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfFailUntrusted(d, reason, item);
    }
}

void dfFailSocketsOfRead(uint32_t prog, const dfProgramItem &item)
{
    dfFailPassedSockets(prog, DF_REASON_RESULTS_LOST, item);
}

void dfFailLostRead(uint32_t prog, uint8_t reason, const dfProgramItem &item)
{
    dfWarnResultLost(prog);
    dfFailPassedSockets(prog, reason, item);
}

void dfFailUntrustedRead(const std::vector<uint32_t> &read, uint8_t reason, const dfProgramItem &item)
{
    dfWarnReadUntrusted();
    for (uint32_t p : read) dfFailPassedSockets(p, reason, item);
}

bool dfFailCheckCutShort(void)
{
    std::vector<uint32_t> covered;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p]) covered.push_back(p);
    dfFailUntrustedRead(covered, DF_REASON_RESULTS_LOST, dfProgramItem{});
    return false;
}

bool dfReadSocketBytes(uint32_t prog, uint32_t perSocket, bool clocked, std::vector<uint8_t> &bytes)
{
    bytes.clear();
    bool whole = true;
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d])
        for (uint32_t k = 0; k < perSocket; k++) {
            uint8_t b = dfRecvByte();
            if (dfRecvGotNothing()) whole = false; /* a byte 0xFE that came is a byte */
            if (clocked) dfSendByte(DF_ACK);
            bytes.push_back(b);
        }
    /* the reply has its count of bytes: one more already waiting says a stray byte shifted them */
    if (whole && dfTakeLeftover()) whole = false;
    return whole;
}

/* One programmer's verdict bytes, one per socket record; false when one of them did not arrive. */
static bool dfReadVerdicts(uint32_t p, std::vector<uint8_t> &bytes) { return dfReadSocketBytes(p, 1, false, bytes); }

/*
** The run closed after the operator's Stop, inside a results read: every
** programmer still in it leaves (0xCB and its gang id), then 0xCA; the
** programmers close a run that every programmer has left.  One found
** silent in the run (and taken out of it) cannot be told to leave and may
** still be inside the run, which it would hold against the next
** operation's commands: the operator is told to restart it.
*/
static void dfLeaveRunAfterStop(void)
{
    bool many = dfRunManyProgs();
    uint32_t last = DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p) || dfProg_IsSleep[p] || dfProg_NotAnswering[p]) continue;
        if (many) dfTalk(p);
        dfSendByte(DF_CMD_QUIT);
        dfSendExpect(dfProg_GangId[p], DF_ACK, "DF0161: Communication Error - %d-%c", (int)dfProg_HwId[p], dfLetter(p));
        dfClearTalking();
        last = p;
    }
    if (many && last != DF_NONE) dfTalk(last);
    dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF0222:  Communication Error");
}

bool dfReadLinkResults(const dfProgramItem &item, bool firstRead, bool closing)
{
    bool many = dfRunManyProgs();
    dfSendRecv(DF_CMD_SYNC);
    dfClearTalking();
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> read; /* the programmers this read covers */
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        if (many && !dfTalk(p) && dfProg_NotAnswering[p]) continue;
        read.push_back(p);
        dfSendByte(DF_CMD_RESULTS);
        if (dfReadVerdicts(p, bytes)) {
            size_t k = 0;
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfTakeVerdict(d, bytes[k++], item, false);
        } else {
            /* a byte that did not arrive shifts the others: none of them is this socket's */
            dfFailLostRead(p, DF_REASON_RESULTS_LOST, item);
        }
        dfClearTalking();
    }
    if (closing) {
        dfLeaveRunAfterStop();
        return false;
    }
    if (firstRead) dfDisableFailedSockets();
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") != 0) dfHandleLinkFailure(DF_REASON_PROG_PASSED, 0, item);

    uint32_t lastRetired = DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p) || dfHasPassedSocket(p)) continue;
        dfProg_IsDisabled[p] = 1;
        lastRetired = p;
    }
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_IsDisabled[p] || dfProg_IsSleep[p] || dfProg_NotAnswering[p]) continue;
        dfTalk(p);
        dfSendByte(DF_CMD_QUIT);
        dfSendExpect(dfProg_GangId[p], DF_ACK, "DF0161: Communication Error - %d-%c", (int)dfProg_HwId[p], dfLetter(p));
        dfClearTalking();
    }
    bool anyPassed = false;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p] && dfHasPassedSocket(p)) anyPassed = true;
    if (!anyPassed) {
        if (lastRetired != DF_NONE) dfTalk(lastRetired);
        dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF0222:  Communication Error");
        return false;
    }
    uint32_t first = DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE && first == DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_IsDisabled[p] && !dfProg_IsSleep[p] && !dfProg_NotAnswering[p]) first = p;
    if (first != DF_NONE) {
        dfTalk(first);
        dfSendExpect(DF_CMD_RETIRE, DF_ACK, "DF0162: Communication Error - %d-%c", (int)dfProg_HwId[first],
                     dfLetter(first));
        dfClearTalking();
        for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
            if (!dfProg_IsDisabled[p] || dfProg_IsSleep[p] || dfProg_NotAnswering[p]) continue;
            dfTalk(p);
            dfSleep(p);
        }
    }
    if (many) dfTalkFirst();
    if (dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF0222:  Communication Error")) return true;
    /* the verdicts before it may have been shifted: none of this read's is trusted */
    dfFailUntrustedRead(read, DF_REASON_RESULTS_LOST, item);
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p] && dfHasPassedSocket(p)) return true;
    return false;
}

bool dfReadSocketResult(uint32_t prog, uint32_t dut, uint32_t lfObject, bool closing)
{
    dfSendRecv(DF_CMD_SYNC);
    dfClearTalking();
    dfTalk(prog);
    dfSendByte(DF_CMD_RESULTS);
    std::vector<uint8_t> bytes;
    bool whole = dfReadVerdicts(prog, bytes);
    dfProgramItem item;
    item.lfObject = lfObject;
    bool success = false;
    size_t k = 0;
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
        uint8_t b = bytes[k++];
        if (d != dut || !dfDut_Passed[d]) continue;
        if (!whole) {
            dfWarnResultLost(prog);
            dfFailReadSocket(d, item);
            continue;
        }
        dfDut_StatusOne[d] = b;
        if (b == DF_REASON_PROG_PASSED) {
            success = true;
            continue;
        }
        dfDut_Passed[d] = 0;
        dfDut_Reason[d] = b;
        dfDut_FailedDbLink[d] = DF_NONE;
        dfDut_FailedLfObjData[d] = lfObject;
    }
    if (!success || closing) {
        dfTalk(prog);
        dfSendByte(DF_CMD_QUIT);
        dfSendRecv(dfProg_GangId[prog]);
    }
    if (!dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF0132: Communication Error - %d-%c", (int)dfProg_HwId[prog],
                      dfLetter(prog)) &&
        success) {
        dfWarnReadUntrusted();
        dfFailReadSocket(dut, item);
        success = false;
    }
    return success && !closing;
}

void dfWakeProgrammers(void)
{
    dfDeselectAll();
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_IsSleep[p] && dfProg_InUse[p] && !dfProg_HasFailed[p]) dfWake(p);
}

/*
** The loop.
*/

/*
** A run refused before its end: no socket it covered can be complete, so
** each of them that had passed fails, at the item being sent.
*/
static bool dfRunRefused(const char *at, uint32_t prog, uint32_t dut, const dfProgramItem &item)
{
    /* what the operator's Stop ended is no failure to report: the Stop's own verdicts follow (a programmer
       that went silent then may still be in the run) */
    if (!dfStopInOperation())
        utWarning("DF0765:  The programming run stopped at its %s; the sockets of the run fail", at);
    else
        dfNoteSilentAtStop(DF_HELD_LINKS);
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (prog != DF_NONE && p != prog) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dut == DF_NONE || d == dut) dfFailUntrusted(d, DF_REASON_RUN_FAILED, item);
    }
    dfNotifyResults();
    return false;
}

static bool dfRunItems(const dfRunForm &form, uint32_t count, bool logMode, uint8_t socketMask, uint32_t prog,
                       uint32_t dut, const dfItemSource &source, dfRunResult *result)
{
    bool perSocket = prog != DF_NONE;
    uint16_t s;
    uint8_t w;
    dfProgramGeometry(&s, &w);
    if (!perSocket && !dfTalkFirst()) return dfRunRefused("programmer selection", prog, dut, dfProgramItem{});
    bool header = logMode ? dfSendLogProgramHeader(count, s, w, socketMask)
                          : dfSendProgramHeader(count, s, w, socketMask);
    if (!header) return dfRunRefused("header", prog, dut, dfProgramItem{});

    dfProgramItem before, current;
    bool failed = false, firstRead = true, sentAny = false;
    /* the operator's Stop: the next results read closes the run (the item in hand goes out first, since the
       programmers answer an item only once the one after it came or the run's last did) */
    bool closing = false;
    auto results = [&](const dfProgramItem &item) {
        bool ok = perSocket ? dfReadSocketResult(prog, dut, item.lfObject, closing)
                            : dfReadLinkResults(item, firstRead, closing);
        firstRead = false;
        dfNotifyResults();
        if (!ok && result && !closing) result->failedAt = item;
        return ok;
    };
    for (uint32_t k = 0; k < count; k++) {
        closing = dfCheckCancel() || dfStopInOperation() || closing;
        if (perSocket) dfLinkSyncSingle();
        else dfLinkSync();
        source(k, current);
        if (!dfSendItemAs(current, form)) return dfRunRefused("size words", prog, dut, current);
        sentAny = true;
        if (dfRunLogIpp()) {
            dfReadCurrentLog();
            dfReportRunLog(form, logMode, logMode ? current : before, k > 0);
        }
        dfSetProgress(dfGetProgress() + 1);
        bool pending = k > 0;
        std::swap(before, current);
        if (logMode) {
            if (!results(before)) {
                failed = true;
                break;
            }
        } else if (pending && !results(current)) {
            failed = true;
            break;
        }
    }
    if (!logMode && !failed && sentAny) {
        closing = closing || dfStopInOperation();
        if (dfRunLogIpp()) {
            dfReadCurrentLog();
            dfReportRunLog(form, false, before, true);
        }
        if (!results(before)) failed = true;
    }
    if (form.lof) dfRecvByte();
    else dfRecvExpect(DF_ACK, "DFxxxx:  Communication Error");
    dfNotifyResults();
    if (closing) {
        /* the run is closed: after the Stop nothing further goes out (its read-back neither) */
        dfNoteSilentAtStop(DF_HELD_LINKS);
        dfStopNewExchanges();
        failed = false;
    }
    if (failed && !form.lof) {
        utLogDebug(" ");
        utLogDebug("Failed at:  %d%%", (int)dfGetProgressPercent());
    }
    if (result) {
        result->last = before;
        result->failed = failed;
    }
    return true;
}

bool dfRunProgramItems(uint32_t count, bool logMode, uint8_t socketMask, uint32_t prog, uint32_t dut,
                       const dfItemSource &source, dfProgramItem *last)
{
    dfRunResult result;
    bool ok = dfRunItems(dfChipForm, count, logMode, socketMask, prog, dut, source, &result);
    if (last) *last = result.last;
    return ok;
}

bool dfRunLofItems(uint32_t count, bool logMode, uint8_t socketMask, uint32_t prog, uint32_t dut,
                   const dfItemSource &source, dfRunResult *result)
{
    return dfRunItems(dfLofForm, count, logMode, socketMask, prog, dut, source, result);
}

void dfEndProgramRun(const dfProgramItem &last, bool perSocket)
{
    dfReadBackCompare(last, false, false);
    if (perSocket) return;
    dfWakeProgrammers();
    dfCheckStatus(DF_KIND_GENERAL);
}

/* The Link records built for a kind: their count (type 1: the first batch). */
static uint32_t dfBuildKind(uint32_t progtype, uint32_t firstLink, bool single, uint32_t prog, uint32_t dut,
                            uint16_t flag, uint32_t *nextBatch)
{
    *nextBatch = DF_NONE;
    switch (progtype) {
    case DF_PROG_SIGNATURE: return dfGenSilSigLinkData();
    case DF_PROG_LINKS: {
        uint32_t after = dfGenLinkData(DF_LINK_BATCH, firstLink, true, false);
        if (!single) *nextBatch = after;
        return dfPT_.LinkUsed;
    }
    case DF_PROG_OPTION: return dfGenSecurityBitData(flag);
    case DF_PROG_STATUS: return dfGenErrorCodeLinkData(prog, dut);
    default: utExit("DFxxxx:  Unknown progtype 0x%X", (unsigned)progtype);
    }
}

bool dfProgramLinkLoop(uint32_t firstLink, uint32_t count, bool single, bool logMode, uint32_t progtype,
                       uint8_t socketMask, uint32_t prog, uint32_t dut, uint16_t flag)
{
    dfSetLogIpp();
    /* signature and status data need every signature position on a column:
       a part that cannot hold them is refused before anything is sent */
    if ((progtype == DF_PROG_SIGNATURE || progtype == DF_PROG_STATUS) && !dfPartHoldsSignature()) return false;
    uint32_t nextBatch = DF_NONE;
    uint32_t built = dfBuildKind(progtype, firstLink, single, prog, dut, flag, &nextBatch);
    if (progtype != DF_PROG_LINKS) {
        count = built;
        dfSetProgressRange(count);
        dfSetProgress(0);
        uint32_t info = dfCurrentInfo();
        if (info != DF_NONE) dfInfo_LogIpp[info] = 0;
    }
    /* a socket whose status code has no bit set gets no run: the programmer cannot close a run of none */
    if (progtype == DF_PROG_STATUS && count == 0) {
        dfFreeAllLinks();
        dfFreeAllMiscs();
        return true;
    }
    /* type 1 walks the batches of 200 groups; the records of a batch are copied into the items */
    uint32_t base = 0;
    auto source = [&](uint32_t k, dfProgramItem &item) {
        if (progtype == DF_PROG_LINKS && k - base >= DF_LINK_BATCH) {
            dfFreeAllLinks();
            dfFreeAllMiscs();
            uint32_t after = dfGenLinkData(DF_LINK_BATCH, nextBatch, false, false);
            nextBatch = after;
            base = k;
        }
        item = dfProgramItem{};
        dfLinkRecordItem(k - base, item);
    };
    dfProgramItem last;
    bool perSocket = progtype == DF_PROG_STATUS;
    bool ok = dfRunProgramItems(count, logMode, socketMask, perSocket ? prog : DF_NONE, perSocket ? dut : DF_NONE,
                                source, &last);
    /* the signature, option and status records carry no link: their read-back is not compared */
    /* a run the operator's Stop closed is not read back */
    if (ok && !dfStopInOperation()) dfEndProgramRun(progtype == DF_PROG_LINKS ? last : dfProgramItem{}, perSocket);
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}

bool dfProgramDesignLinks(bool logMode)
{
    uint32_t groups = dfNumLinkGroups();
    dfSetProgressRange(groups);
    dfSetProgress(0);
    uint32_t first = dbfDesignProgLink(dbDesign);
    return dfProgramLinkLoop(first == db0Link ? DF_NONE : first, groups, false, logMode, DF_PROG_LINKS,
                             DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, 0);
}

bool dfProgramLinksFrom(uint32_t link, bool single, bool logMode)
{
    if (link == DF_NONE) return false;
    uint32_t count = single ? 1 : dfNumLinkGroupsFrom(link);
    uint32_t range = dfNumLinkGroups();
    dfSetProgressRange(range);
    dfSetProgress(range - count);
    utLogDebug("Program from Link %s", dbgLinkName(link));
    return dfProgramLinkLoop(link, count, single, logMode, DF_PROG_LINKS, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, 0);
}

bool dfProgramSilSigBits(void)
{
    return dfProgramLinkLoop(DF_NONE, 0, false, false, DF_PROG_SIGNATURE, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, 0);
}

bool dfProgramOptionBits(uint16_t flag)
{
    return dfProgramLinkLoop(DF_NONE, 0, false, false, DF_PROG_OPTION, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE, flag);
}
