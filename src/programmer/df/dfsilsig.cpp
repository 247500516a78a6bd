/*
** dfsilsig.cpp -- silicon-signature read and security-bit verify on a
** chip design (dfsilsig.h).
*/
#include "df/dfsilsig.h"

#include <set>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfheld.h"
#include "df/dflegacy.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsigdata.h"
#include "df/dfsiglayout.h"
#include "df/dfstatus.h"

static uint32_t dfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

static bool dfLive(uint32_t prog) { return dfProg_InUse[prog] && !dfProg_IsDisabled[prog]; }

static int32_t dfDebugOption(void) { return dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug"); }

/*
** Positions and fields.
*/

void dfSetSilSigRead(uint8_t value)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            uint16_t *read = dfDutSilSigRead(d);
            for (uint32_t k = 0; k < dfDut_sSilSigRead_[d]; k++) read[k] = value;
        }
}

uint32_t dfGetSilSigField(uint32_t dut, uint8_t field)
{
    uint16_t start = dfSilSigFieldStart(field), width = dfSilSigFieldWidth(field);
    if (width == 0) return 0;
    uint8_t map[DF_SIG_POSITIONS];
    bool mapped = dfSigFieldBitMap(field, map);
    const uint16_t *read = dfDutSilSigRead(dut);
    uint32_t entries = dfDut_sSilSigRead_[dut], value = 0;
    for (uint16_t j = 0; j < width && j < 32; j++) {
        uint32_t position = (uint32_t)start + j;
        if (mapped && position < DF_SIG_POSITIONS && map[position] != 255) position = map[position];
        uint32_t bit = position < entries ? read[position] & 1u : 0;
        value |= bit << j;
    }
    return value;
}

/* The socket fields each layout field fills (field 7 and 17 fill two). */
static uint32_t **const dfSigFieldTargets[DF_SIG_NUM_FIELDS][2] = {
    {nullptr, nullptr}, /* 0: the mask, stored decoded */
    {&dfDut_SilSigCheckSum, nullptr},
    {&dfDut_SilSigStatusCode, nullptr},
    {&dfDut_SilSigProgVenderCode, nullptr},
    {&dfDut_SilSigSoftwareRev, nullptr},
    {&dfDut_SilSigVirtualID, nullptr},
    {&dfDut_SilSigFirmZEB, nullptr},
    {&dfDut_SilSigUnused1, &dfDut_SilSigLegacyBits},
    {&dfDut_SilSigAlgoRev, nullptr},
    {&dfDut_SilSigWaferNumber, nullptr},
    {&dfDut_SilSigMonth, nullptr},
    {&dfDut_SilSigDay, nullptr},
    {&dfDut_SilSigYear, nullptr},
    {&dfDut_SilSigWSProgVoltStep, nullptr},
    {&dfDut_SilSigFTProgVoltStep, nullptr},
    {&dfDut_SilSigProgVoltStep, nullptr},
    {nullptr, nullptr}, /* 16: the 8-bit chip flag */
    {&dfDut_SilSigOldT2Year, &dfDut_SilSigOldT1_1k2kYear},
    {&dfDut_SilSigOldT1_4k8kYear, nullptr},
    {&dfDut_SilSigLofCheckSum, nullptr},
};

void dfDecodeSilSigFields(uint32_t dut)
{
    for (uint8_t field = 0; field < DF_SIG_NUM_FIELDS; field++) {
        uint32_t value = dfGetSilSigField(dut, field);
        if (field == 0) {
            uint16_t width = dfSilSigFieldWidth(0);
            uint32_t all = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
            dfDut_SilSigMask[dut] = (~value & all) / 100u;
        } else if (field == 16) {
            dfDut_SilSigChpFlag[dut] = (uint8_t)value;
        } else {
            for (uint32_t **target : dfSigFieldTargets[field])
                if (target) (*target)[dut] = value;
        }
    }
}

/*
** Trust of the last read.
*/

static std::set<uint32_t> dfSigLostDuts; /* sockets whose last read was not whole */

void dfClearSilSigLost(void) { dfSigLostDuts.clear(); }

void dfLoseSilSigRead(uint32_t prog)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (prog != DF_NONE ? p != prog : !dfLive(p)) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfSigLostDuts.insert(d);
    }
}

bool dfSilSigLost(uint32_t dut) { return dfSigLostDuts.count(dut) != 0; }

/* Every lost socket in use fails; tell: each is named in a warning. */
static void dfFailLostSockets(bool tell)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d] || !dfSilSigLost(d)) continue;
            /* a read the operator's Stop ended did not fail: the Stop's verdicts follow */
            if (tell && !dfStopInOperation())
                utWarning("DF1109:  Programmer %d-%c, socket %d: the signature read failed; the socket fails",
                          (int)dfProg_HwId[p], dfLetter(p), (int)dfDut_Number[d]);
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
        }
}

void dfFailSilSigLost(void) { dfFailLostSockets(true); }

/*
** Result requests.
*/

/*
** One answer byte per socket of every programmer not disabled, read
** whole: store(dut, conducts) takes each answer of a programmer whose
** answers all came (5 conducts, every other byte does not); lost(dut)
** each socket of one whose answers did not all come.  The replies to the
** opening 0x15 and the closing 0xCA or 0xCC are the firmware's own and
** not judged; a byte already waiting before either goes out, or before a
** talk, is left over after the answers read last, and loses them.
*/
template <typename Store, typename Lost>
static uint8_t dfReadPositionAnswers(uint16_t position, uint16_t count, Store store, Lost lost)
{
    dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC);
    std::vector<uint32_t> read; /* the programmers the request covers */
    std::vector<uint8_t> bytes;
    uint32_t finds = 0;
    auto leftover = [&] {
        if (read.empty() || dfLeftoverFinds() == finds) return;
        for (uint32_t d = dfProg_fDut[read.back()]; d != DF_NONE; d = dfDut_nProgDut[d]) lost(d);
    };
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        dfClearTalking();
        dfTalk(p);
        leftover();
        finds = dfLeftoverFinds();
        dfSendByte(DF_CMD_RESULTS);
        read.push_back(p);
        /* a byte that did not come shifts the others: none is taken */
        bool whole = dfReadSocketBytes(p, 1, false, bytes);
        size_t k = 0;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], k++) {
            if (whole) store(d, bytes[k] == DF_SIG_CONDUCTS);
            else lost(d);
        }
    }
    dfClearTalking();
    dfTalkFirst();
    dfTakeLeftover();
    leftover();
    return dfSendRecv(position < count ? DF_CMD_SYNC_END : DF_CMD_SIG_END);
}

uint8_t dfReadSilSigBit(uint16_t position, uint16_t count)
{
    return dfReadPositionAnswers(
        position, count,
        [position](uint32_t d, bool conducts) {
            if (position < dfDut_sSilSigRead_[d]) dfDutSilSigRead(d)[position] = conducts ? 1 : 0;
        },
        [position](uint32_t d) {
            if (position < dfDut_sSilSigRead_[d]) dfDutSilSigRead(d)[position] = DF_SIG_NOT_READ;
            dfSigLostDuts.insert(d);
        });
}

uint8_t dfReadSecurityBit(uint16_t position, uint16_t count)
{
    return dfReadPositionAnswers(
        position, count, [](uint32_t d, bool conducts) { dfDut_Passed[d] = conducts ? 1 : 0; },
        [](uint32_t d) {
            dfDut_Passed[d] = 0;
            dfSigLostDuts.insert(d);
        });
}

/*
** Verdicts.
*/

static void dfRecordOptionVerdicts(uint8_t reason)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY_SOCKET;
            } else if (!dfDut_Passed[d]) {
                dfDut_Reason[d] = dfSilSigLost(d) ? DF_REASON_RESULTS_LOST : reason;
            }
        }
    }
}

void recordSecurityBitVerifyResult(uint16_t flag)
{
    if (flag != DF_SIG_JTAG_SECURITY) utError("recordSecurityBitVerifyResult: Bad flag 0x%X", (unsigned)flag);
    dfRecordOptionVerdicts(DF_REASON_JTAG_VERIFY);
}

void recordFlexibilityBitVerifyResult(uint16_t flag)
{
    if (flag == DF_SIG_FLEX_PROM) dfRecordOptionVerdicts(DF_REASON_FLEX_PROM);
    else if (flag == DF_SIG_FLEX_JTAG) dfRecordOptionVerdicts(DF_REASON_FLEX_JTAG);
    else utError("recordFlexibilityBitVerifyResult: Bad flag 0x%X", (unsigned)flag);
}

void dfDumpSilSigBits(void)
{
    uint32_t shown = 103;
    if (dfFamilyBaseType() != 7) {
        uint8_t type = dfSilSigType();
        shown = type == 1 ? 103 : type == 4 ? 161 : 129;
    }
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) continue;
            utLogDebug("Programmer: %d-%c, socket: %d", (int)dfProg_HwId[p], dfLetter(p), (int)dfDut_Number[d]);
            for (uint32_t k = 0; k < shown && k < dfDut_sSilSigRead_[d]; k++)
                utLogDebug("Bit Number - %d, Value - %d", (int)k, (int)dfDutSilSigRead(d)[k]);
        }
    }
}

/*
** The run.
*/

/* The end of a read: progress cleared, the batches released. */
static void dfEndSilSigRun(void)
{
    dfFailSilSigLost();
    dfSetProgressRange(0);
    dfSetProgress(0);
    dfFreeAllLinks();
    dfFreeAllMiscs();
}

/* One position's download: the size words, then every byte alone; false when a size word is refused. */
static bool dfSendSilSigItem(const dfProgramItem &item)
{
    uint16_t n = item.compressed;
    uint32_t total = (uint32_t)item.image.size();
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "DF1102:  Communication Error")) return false;
    if (!dfSendExpect((uint8_t)n, DF_ACK, "DF1103:  Communication Error")) return false;
    if (!dfSendExpect((uint8_t)(total >> 8), DF_ACK, "DF1104:  Communication Error")) return false;
    dfSendExpect((uint8_t)total, DF_SIZE_LAST, "DF1105:  Communication Error");
    for (uint8_t b : item.image) dfSendByte(b);
    if (dfRecvByte() != DF_DOWNLOAD_DONE) utWarning("DF1106: Communication Error");
    return true;
}

/* A read refused before anything was sent (its message says why): no socket's fields come from this device now. */
static bool dfRefuseSilSigRead(void)
{
    dfLoseSilSigRead(DF_NONE);
    dfFailLostSockets(false);
    return false;
}

bool dfReadSilSig(uint8_t verifyByte, uint8_t flag)
{
    uint16_t dataLength;
    uint8_t controlBytes;
    dfProgramGeometry(&dataLength, &controlBytes);
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_LogIpp[info] = 0;

    bool firstFamily = dbgPartFamilyType(dbPart) == 7;
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfClearSilSigLost();
    uint16_t count = 0;
    if (firstFamily) {
        dfSetSilSigRead(DF_SIG_NOT_READ);
        /* a part whose signature tracks cannot hold its signature is refused before anything is sent */
        if (!dfPartHoldsSignature()) return dfRefuseSilSigRead();
        count = dfGenLegacySigBitsAll();
    } else if (flag == DF_SIG_READ_ALL) {
        dfSetSilSigRead(DF_SIG_NOT_READ);
        /* a part whose columns cannot hold its signature is refused before anything is sent */
        if (!dfPartHoldsSignature()) return dfRefuseSilSigRead();
        count = dfGenSilSigAllOnesData();
    } else if (flag == DF_SIG_ARRAY_SECURITY) {
        utError("DF1100:  Cannot verify array security.");
    } else if (flag > DF_SIG_FLEX_JTAG) {
        utError("DF1101:  Unknown flag 0x%X.", (unsigned)flag);
    } else {
        count = dfGenSecurityBitData(flag);
    }
    dfSetProgressRange(count);

    /* a run that stops before its end leaves no socket it covered read */
    if (!dfTalkFirst() || !dfSendVerifyHeader(dataLength, controlBytes, verifyByte)) {
        dfLoseSilSigRead(DF_NONE);
        dfEndSilSigRun();
        return false;
    }
    bool closing = false;
    for (uint16_t k = 1; k <= count; k++) {
        dfLinkSync();
        dfProgramItem item;
        dfLinkRecordItem((uint32_t)(k - 1), item);
        if (!dfSendSilSigItem(item)) {
            dfLoseSilSigRead(DF_NONE);
            dfEndSilSigRun();
            return false;
        }
        closing = dfCheckCancel() || dfStopInOperation();
        dfSetProgress((uint32_t)(k - 1));
        /* the operator's Stop: this position's request closes the read, as the last position's does */
        uint16_t last = closing ? k : count;
        if (flag == DF_SIG_READ_ALL) dfReadSilSigBit(k, last);
        else dfReadSecurityBit(k, last);
        if (firstFamily && k == 1) {
            if (flag == DF_SIG_ARRAY_SECURITY) utError("DF1107:  Cannot verify array security.");
            if (flag > DF_SIG_FLEX_JTAG) utError("DF1108:  Unknown flag 0x%X.", (unsigned)flag);
        }
        if (closing) break;
    }
    dfSetProgress(count);
    dfRecvExpect(DF_ACK, "DFxxxx:  Communication Error");
    if (closing) {
        /* a read the Stop closed is no read: nothing further goes out, no socket's fields come from it */
        dfNoteSilentAtStop(DF_HELD_SIGNATURE);
        dfStopNewExchanges();
        dfLoseSilSigRead(DF_NONE);
        dfEndSilSigRun();
        return false;
    }
    bool result = dfCheckStatus(DF_KIND_GENERAL);

    if (flag == DF_SIG_READ_ALL) {
        for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
            if (!dfLive(p)) continue;
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
                if (dfDut_InUse[d]) dfDecodeSilSigFields(d);
        }
        if (dfDebugOption() & DF_DEBUG_TEXTS) dfDumpSilSigBits();
    } else if (flag == DF_SIG_JTAG_SECURITY) {
        recordSecurityBitVerifyResult(flag);
    } else {
        recordFlexibilityBitVerifyResult(flag);
    }
    dfEndSilSigRun();
    return result;
}
