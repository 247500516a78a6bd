/*
** dficc.cpp -- the plain and JTAG Icc tests (dficc.h).
*/
#include "df/dficc.h"

#include <algorithm>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfheld.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfjtag.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsockets.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"

uint32_t dfJtagIccProgress = 0;

static uint32_t dfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

static bool dfProgSetting(const char *key) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], key, false); }

/*
** Limits.
*/

/* Adapters of the multi-socket stations, on which the high pass of the first generations allows less. */
static const uint8_t dfLowHighPassAdapters[] = {9, 10, 11, 12, 32, 34, 35, 36, 39, 40};

/* Limits in mA: mode 1, mode 0, by ranges of part base types. */
static const struct {
    uint8_t firstType, lastType;
    float testing, other;
} dfIccLimits[] = {
    {3, 3, 9.375f, 7.5f}, {5, 11, 9.375f, 7.5f}, {12, 13, 2.5f, 2.0f}, {17, 20, 2.5f, 2.0f}, {22, 25, 1.75f, 1.4f},
    {27, 27, 1.75f, 1.4f},
};
#define DF_ADAPTER_HIGH_TESTING 5.0f /* the first generations' high pass on those adapters, mode 1 */
#define DF_ADAPTER_HIGH_OTHER 4.0f   /* and mode 0 */

static bool dfFirstGenerationType(uint32_t t) { return t == 3 || (t >= 5 && t <= 11); }

float dfIccAdapterLimit(uint8_t mode, uint32_t prog)
{
    uint8_t adapter = prog == DF_NONE ? 0 : dfProg_AdapterId[prog];
    for (uint8_t a : dfLowHighPassAdapters)
        if (a == adapter) return mode == 1 ? DF_ADAPTER_HIGH_TESTING : DF_ADAPTER_HIGH_OTHER;
    return mode == 1 ? 9.375f : 7.5f;
}

float dfIccLimit(bool high, uint8_t mode, uint32_t prog)
{
    uint32_t t = dfPartBaseType();
    if (high && dfFirstGenerationType(t)) return dfIccAdapterLimit(mode, prog);
    for (const auto &row : dfIccLimits)
        if (t >= row.firstType && t <= row.lastType) return mode == 1 ? row.testing : row.other;
    utExit("DF1400: Part type %d not supported.", (int)t);
}

/* A socket's verdict of a pass with its current; the current kept as the pass's (largest when keepMax). */
static void dfJudgeIcc(uint32_t d, double current, bool pass, bool high, bool keepMax)
{
    if (dfDut_Passed[d]) {
        if (!pass) dfDut_Reason[d] = high ? DF_REASON_ICC_HIGH : DF_REASON_ICC_LOW;
        dfDut_Passed[d] = pass;
        if (pass) dfDut_Reason[d] = DF_REASON_ICC_PASSED;
    }
    double &kept = high ? dfDut_IccHigh[d] : dfDut_IccLow[d];
    kept = keepMax ? std::max(kept, current) : current;
}

/* Every socket's currents set to 0. */
static void dfClearIcc(void)
{
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfDut_IccHigh[d] = dfDut_IccLow[d] = 0.0;
}

void dfFailIccPassNotRun(bool high)
{
    /* after Stop the operator's own reason stands for the sockets not judged */
    if (dfStopSeen()) return;
    bool warned = false;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d] || !dfDut_Passed[d]) continue;
            if (!warned)
                utWarning("DF1425:  The Icc %s pass did not complete; the sockets of the pass fail",
                          high ? "high" : "low");
            warned = true;
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_RUN_FAILED;
        }
    }
}

/*
** The plain test.
*/

/*
** The sockets of a programmer whose status words the last status read did
** not take whole (a wrong 0xC8 echo, a lost closing byte, a read that
** broke off before it): their readings are no measurement of this pass, so
** those in use and still passed fail with DF_REASON_RESULTS_LOST, warned
** once for the programmer.  After Stop the operator's reason stands.
*/
static void dfFailIccUnread(bool high)
{
    if (dfStopSeen()) return;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p] || dfStatusReadWhole(p)) continue;
        bool warned = false;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d] || !dfDut_Passed[d]) continue;
            if (!warned)
                utWarning("DF1427:  Programmer %d-%c: the Icc %s pass's status was not read whole; its sockets fail",
                          (int)dfProg_HwId[p], dfLetter(p), high ? "high" : "low");
            warned = true;
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
        }
    }
}

float dfIccVerdicts(uint8_t mode, bool high)
{
    float last = 0.0f;
    dfEachSocketInUse([&](uint32_t p, uint32_t d) {
        if (!dfStatusReadWhole(p)) return; /* its words are not this pass's: failed above */
        double current = dfIccReadingToMa(dfDut_StatusTwo[d]);
        dfJudgeIcc(d, current, (double)dfIccLimit(high, mode, p) >= current, high, false);
        last = (float)current;
    });
    return last;
}

/*
** Reads until a byte is 0xAA, polling the cancel query after every other
** byte; ends early when a read gets nothing or the line is lost.
*/
static void dfRecvUntilAck(void)
{
    for (uint32_t k = 0;; k++) {
        uint8_t b = dfRecvByte();
        if (b == DF_ACK) return;
        if (dfRecvGotNothing() || dfComLost()) return;
        if (k % 2 == 1) dfCheckCancel();
    }
}

/* The pin dump of every socket of the first programmer: pin values of 0 to 3 shown as 0, 1, Z, -. */
static void dfIccPinDump(void)
{
    static const char dfPinValues[] = "01Z-";
    uint32_t first = dfFirstProgrammer();
    if (first == DF_NONE) return;
    for (uint32_t d = dfProg_fDut[first]; d != DF_NONE; d = dfDut_nProgDut[d]) {
        dfRecvUntilAck();
        dfSendByte(DF_ACK);
        dfRecvByte();
        dfSendByte(DF_ACK);
        uint16_t hi = dfRecvSend(DF_ACK);
        uint16_t count = (uint16_t)(hi << 8 | dfRecvSend(DF_ACK));
        std::vector<uint8_t> pins;
        for (uint32_t i = 0; i < count && !dfComLost(); i++) {
            uint8_t v = dfRecvSend(DF_ACK);
            if (pins.size() < DF_ICC_PIN_ROOM) pins.push_back(v);
            if (dfRecvGotNothing()) break;
        }
        for (size_t i = 0; i < pins.size(); i++)
            utLogDebug("Pin: %d, setvalue: %c", (int)(i + 1), pins[i] < 4 ? dfPinValues[pins[i]] : '?');
    }
}

float dfIccPass(uint8_t mode, bool high)
{
    uint32_t info = dfCurrentInfo();
    bool pinDump = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_TEXTS) && info != DF_NONE &&
                   dfInfo_NumProgsConnected[info] == 1;
    /* a pass refused before its measurement judges nothing: its sockets fail */
    auto refused = [high] {
        dfFailIccPassNotRun(high);
        return DF_ICC_EXCHANGE_FAILED;
    };
    if (!dfTalkFirst() || !dfSendExpect(DF_CMD_ICC, DF_ACK, "DF1402: Communication Error")) return refused();
    dfSendByte(high ? DF_ICC_HIGH_PASS : DF_ICC_LOW_PASS);
    if (!dfRecvExpect(DF_ACK, "DF1403: Communication Error")) return refused();
    if (!dfSendExpect(pinDump ? 1 : 0, DF_ACK, "DF1403: Communication Error")) return refused();
    hkDelayMs(2000);
    hkDelayMs(300);
    if (pinDump) dfIccPinDump();
    dfRecvUntilAck();
    bool status = dfCheckIccStatus();
    dfFailIccUnread(high);
    if (!status) return DF_ICC_STATUS_FAILED;
    return dfIccVerdicts(mode, high);
}

bool dfIccTest(uint8_t mode)
{
    dfClearIcc();
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(2);
    dfSetProgress(0);
    dfIccPass(mode, false);
    dfSetProgress(1);
    dfIccPass(mode, true);
    dfSetProgress(2);
    dfSetProgress(0);
    dfSetProgressRange(0);
    dfSetProgressStep(step);
    return true;
}

/*
** The JTAG test.
*/

uint16_t dfNumJtagIccVectors(void)
{
    uint32_t t = dbgPartType(dbPart);
    uint16_t cells = (uint16_t)(dbgPartNumICell(dbPart) + 1);
    if ((t >= 8 && t <= 13) || t == 17 || t == 18 || t == 20) return dfProgSetting("DisableMoreIccJtagVectors") ? 1 : cells;
    if (t == 19) return dfProgSetting("KXD20EnableMoreIccJtagVectors") ? 241 : 1;
    if ((t >= 22 && t <= 25) || t == 27 || t == 28 || (t >= 30 && t <= 35))
        return dfProgSetting("KXMC60EnableMoreIccJtagVectors") ? cells : 1;
    utExit("DF1411:  Unknown part type.");
}

bool dfJtagIccResults(uint16_t vector, uint8_t mode, bool high)
{
    bool debug = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_TEXTS) != 0;
    uint32_t t = dfPartBaseType();
    bool fourReadings = (t >= 22 && t <= 25) || t == 27;
    bool echoed = dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DF1409:  Communications error");
    std::vector<uint32_t> read; /* the programmers this read covers */
    std::vector<uint8_t> bytes;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        dfClearTalking();
        dfTalk(p);
        dfSendByte(DF_CMD_IDD);
        read.push_back(p);
        /* the readings are read whole: a byte that did not come shifts the others, so none is judged */
        if (!dfReadSocketBytes(p, 8, true, bytes)) {
            dfFailLostRead(p, DF_REASON_RESULTS_LOST, dfProgramItem{});
            continue;
        }
        size_t k = 0;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            uint16_t words[4];
            for (uint16_t &w : words) {
                w = (uint16_t)(bytes[k] << 8 | bytes[k + 1]);
                k += 2;
            }
            dfDut_Idd0[d] = words[0];
            dfDut_Idd1[d] = words[1];
            dfDut_Idd2[d] = words[2];
            dfDut_Idd3[d] = words[3];
            double idd = dfIccReadingToMa(words[0]), iddio = dfIccReadingToMa(words[1]);
            double iddz = dfIccReadingToMa(words[2]), iddana = dfIccReadingToMa(words[3]);
            double icc = fourReadings ? idd + iddz : idd;
            bool pass = (double)dfIccLimit(high, mode, p) >= icc;
            if (debug) {
                char text[160];
                if (fourReadings)
                    utSnprintf(text, sizeof text, "Idd: %2.5f, Iddio: %2.5f, Iddz: %2.5f, Iddana: %2.5f, icc: %2.5f", idd,
                               iddio, iddz, iddana, icc);
                else utSnprintf(text, sizeof text, "icc: %2.5f", icc);
                utLogDebug("Prog/Dut %d-%c/%d - pass/fail: %d, pad: %d, %s", (int)dfProg_HwId[p], dfLetter(p),
                           (int)dfDut_Number[d], pass ? 1 : 0, (int)vector, text);
            }
            if (dfDut_InUse[d]) {
                dfJudgeIcc(d, icc, pass, high, true);
            } else {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY_SOCKET;
            }
        }
    }
    dfClearTalking();
    dfTalkFirst();
    bool closed = dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF1410:  Communication Error");
    /* readings around a wrong echo or closing byte may have been shifted: none of this read's is trusted */
    if (!echoed || !closed) dfFailUntrustedRead(read, DF_REASON_RESULTS_LOST, dfProgramItem{});
    return closed;
}

void dfJtagIccPass(uint8_t mode, bool high)
{
    uint16_t n = dfNumJtagIccVectors();
    uint16_t length = dfJtagChainLength();
    std::vector<uint8_t> data(2u * length + 2u, 0), packed(2u * length + 2u, 0);
    bool ok = dfTalkFirst() && dfSendExpect(DF_CMD_JTAG_ICC, DF_ACK, "DF1412: Communication Error");
    if (ok) {
        dfSendByte(high ? DF_ICC_HIGH_PASS : DF_ICC_LOW_PASS);
        ok = dfRecvExpect(DF_ACK, "DF1413: Communication Error") &&
             dfSendExpect((uint8_t)(n >> 8), DF_ACK, "DF1414: Communication Error") &&
             dfSendExpect((uint8_t)n, DF_ACK, "DF1415: Communication Error") &&
             dfSendExpect((uint8_t)(length >> 8), DF_ACK, "DF1416: Communication Error") &&
             dfSendExpect((uint8_t)length, DF_ACK, "DF1417: Communication Error");
    }
    /* the settle before the vectors; the operator's Stop ends it, and the vectors still go out, since only the
       pass's last one closes it: what they read on the shortened settle is overruled by the Stop's verdicts */
    if (ok) dfSettleWait(DF_JTAG_ICC_SETTLE_MS);
    for (uint16_t v = 0; ok && v < n; v++) {
        dfCheckCancel();
        dfLinkSync();
        std::fill(data.begin(), data.end(), 0);
        dfFillJtagIccVector(data.data(), high, v);
        uint16_t m = dfCompressBytes(data.data(), length, packed.data());
        ok = dfSendExpect((uint8_t)(m >> 8), DF_ACK, "DF1418: Communication Error") &&
             dfSendExpect((uint8_t)m, DF_ACK, "DF1419: Communication Error") &&
             dfSendExpect((uint8_t)(m >> 8), DF_ACK, "DF1420: Communication Error") &&
             dfSendExpect((uint8_t)m, DF_SIZE_LAST, "DF1421: Communication Error");
        if (!ok) break;
        dfSendBlock(m, packed.data());
        dfRecvExpect(DF_DOWNLOAD_DONE, "DF1423: Communication Error");
        dfJtagIccResults(v, mode, high);
        dfSetProgress(dfJtagIccProgress++);
    }
    /* the pass's last byte is the firmware's own and judges nothing; only its absence is shown */
    if (ok) {
        dfRecvByte();
        if (dfRecvGotNothing()) utWarning("DF1422: Communication Error");
    }
    if (!ok) dfFailIccPassNotRun(high);
    dfFreeJtagChain();
}

bool dfJtagIccTest(uint8_t mode)
{
    dfClearIcc();
    uint32_t range = 2u * dfNumJtagIccVectors();
    if (range == 2) range = 100;
    dfSetProgressRange(range);
    dfJtagIccProgress = 0;
    dfJtagIccPass(mode, false);
    dfSetProgress(range / 2);
    if (!dfStopSeen()) dfJtagIccPass(mode, true);
    /* a pass the operator's Stop ended: a programmer that went silent may still be in it */
    if (dfStopInOperation()) dfNoteSilentAtStop(DF_HELD_JTAG_ICC);
    dfSetProgress(range);
    dfJtagIccProgress = 0;
    dfSetProgressRange(0);
    dfSetProgress(0);
    return true;
}
