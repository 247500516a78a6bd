/*
** dfatvg.cpp -- the ATVG vector run (see dfatvg.h).
*/
#include "df/dfatvg.h"

#include <cstring>
#include <vector>

#include "at/atjtag.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"

namespace {

/* Scan cells of the first family's part types. */
struct dfAtvgScanCells {
    uint32_t partType;
    // Length of one scan section. A vector has two of them, so part type 3 contributes 2 * 96 =
    // 192 codes.
    uint32_t cells;
};
const dfAtvgScanCells dfAtvgScanCellTable[] = {{3, 96}, {5, 192}, {6, 384}, {7, 768}};

/* The master-port type a master-cell type is scanned through. */
struct dfAtvgPadPort {
    uint32_t mcellType;
    uint32_t mportType;
};
// A master-cell type that is not listed yields 0, which dfAtvgPinCodes turns into no port and so
// into X values.
const dfAtvgPadPort dfAtvgPadPorts[] = {
    {1, DB_MPORT_LOGIC_QZ}, {2, DB_MPORT_BIDIR_IP}, {3, DB_MPORT_INPUT_IP}, {6, DB_MPORT_CLOCK_IP}};

#define DF_ATVG_TIE_MPORT DB_MPORT_BIDIR_IE /* port of a bidirectional cell whose net ties the pin */
#define DF_ATVG_FAIL_ICC 25u                /* answer: the vector failed on its Icc */
#define DF_ATVG_FAIL_BOTH 32u               /* answer: failed vector and Icc */
#define DF_ATVG_WAIT_MS 20u                 /* pause after each answer byte */
#define DF_ATVG_PASS 1u                     /* answer: the socket passed the vector */

// Decides layout and protocol together: such a design gets one combined block per vector and one
// answer byte per socket, the others get separate input and compare blocks and three answer bytes.
bool dfFirstFamilyDesign(void) { return dbgPartFamilyType(dbPart) == 7; }

// Gang numbers count from 1, so 1 becomes 0x41, the letter A.
char dfGangLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

// With no current info the result is DF_NONE, so the loops over programmers simply do not run.
uint32_t dfFirstProg(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

/* The scan values of a port in a vector; X (0) when the vector has no Scan for it. */
void dfScanValues(uint16_t vect, uint32_t port, uint32_t *input, uint32_t *output)
{
    uint32_t scan = port == db0Port ? db0Scan : dbqScanVectPort(vect, port);
    *input = scan == db0Scan ? 0 : dbgScanInput(scan);
    *output = scan == db0Scan ? 0 : dbgScanOutput(scan);
}

/* Sends n (high, low) for a block; the reply to the low byte; false when a high byte is refused. */
bool dfAtvgBlockSize(uint16_t n, const char *hiFirst, const char *lo, const char *hiAgain, uint8_t *loReply)
{
    // With both optional texts given, the size goes out twice: 0x0123 is sent as 01 23 01 23.
    // Without them it is 01 23. The reply to the final low byte is not judged here, because it may
    // be a stop request that the caller has to handle; it is not set when false is returned.
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "%s", hiFirst)) return false;
    if (lo && !dfSendExpect((uint8_t)n, DF_ACK, "%s", lo)) return false;
    if (hiAgain && !dfSendExpect((uint8_t)(n >> 8), DF_ACK, "%s", hiAgain)) return false;
    *loReply = dfSendRecv((uint8_t)n);
    return true;
}

/* Reads until the programmer's 0xAA, bounded; true when it came. */
bool dfAtvgWaitAck(void)
{
    // Bytes other than the acknowledgement are skipped. Silence or a lost connection ends the wait
    // early, and the read limit ends it when other bytes keep coming.
    for (uint32_t i = 0; i < DF_ATVG_MAX_WAIT_READS; i++) {
        hkCheckAbort();
        uint8_t b = dfRecvByte();
        if (b == DF_ACK) return true;
        if (dfRecvGotNothing() || dfComLost()) return false;
    }
    return false;
}

} // namespace

/*
** Codes and the first-family layout.
*/

uint8_t dfAtvgCode(uint32_t value, uint8_t mode)
{
    // The mode matters for value 0 alone: X becomes 5 in mode 1, 6 in mode 2 and 2 otherwise.
    // Values 1 and 4 share code 0, and 2 and 3 share code 1.
    switch (value) {
    case 0: return mode == 1 ? 5 : mode == 2 ? 6 : 2;
    case 1:
    case 4: return 0;
    case 2:
    case 3: return 1;
    case 5: return 3;
    case 6: return 4;
    default: return 2;
    }
}

char dfAtvgCodeLetter(uint8_t code)
{
    static const char letters[] = "01XCNYZ";
    // The code is the index into the letters, so 3 gives C and 5 gives Y; codes above 6 give a
    // question mark.
    return code < 7 ? letters[code] : '?';
}

uint32_t dfAtvgPinCount(void)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    return pack == db0Pack ? 0 : dbgPackNumPins(pack);
}

uint32_t dfAtvgScanCellCount(void)
{
    uint32_t type = dbgPartType(dbPart);
    for (const dfAtvgScanCells &row : dfAtvgScanCellTable)
        if (row.partType == type) return row.cells;
    return 0;
}

// For the first family this must equal the total of the five sections that dfGenLegacyAtvgVector
// writes. With 44 pins and part type 3 it is 3 * 44 + 2 * 96 = 324.
uint32_t dfAtvgVectorLength(void)
{
    if (dfFirstFamilyDesign()) return 3 * dfAtvgPinCount() + 2 * dfAtvgScanCellCount();
    return atGetNumJTAGBits();
}

uint32_t dfAtvgPadMportType(uint32_t mcellType)
{
    for (const dfAtvgPadPort &row : dfAtvgPadPorts)
        if (row.mcellType == mcellType) return row.mportType;
    return 0;
}

void dfAtvgPinCodes(uint16_t vect, std::vector<uint8_t> &a, std::vector<uint8_t> &b, std::vector<uint8_t> &d)
{
    uint32_t p = dfAtvgPinCount();
    // Everything starts as X (2), so a pin skipped below still has a defined code in each section.
    a.assign(p, 2);
    b.assign(p, 2);
    d.assign(p, 2);
    uint16_t pack = dbgDesignPack(dbDesign);
    uint32_t i = 0;
    // The index moves on in the loop header, so a skipped pin still uses up its position and the
    // codes stay in line with the package pins.
    for (uint16_t pin = pack == db0Pack ? db0Pin : dbfPackPin(pack); pin != db0Pin && i < p;
         pin = dbnPackPin(pin), i++) {
        uint16_t cell = dbfPinICell(pin);
        if (cell == db0Cell) continue;
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || !dbgMcellIsIO(mcell)) continue;
        uint32_t type = dbgMcellType(mcell);
        if (type == 4 || type == 5) continue;
        uint32_t mportType = dfAtvgPadMportType(type);
        uint32_t port = mportType ? dbqCellPortOfType(cell, mportType) : db0Port;
        uint32_t input = 0, output = 0;
        dfScanValues(vect, port, &input, &output);
        uint8_t mode = 0;
        if (type == 2) {
            // A bidirectional cell whose tie net is ground is handled like an input (mode 1), one
            // tied to supply gets mode 2, and any other net leaves mode 0.
            uint32_t net = dbqNetCellMportType(cell, (int32_t)DF_ATVG_TIE_MPORT);
            if (net != db0Net && net == dbgDesignNetGnd(dbDesign)) mode = 1;
            else if (net != db0Net && net == dbgDesignNetVcc(dbDesign)) mode = 2;
        } else if (type == 3 || type == 6) {
            mode = 1;
        }
        uint8_t code = dfAtvgCode(input, mode);
        // Mode 1 puts the drive code in the first section and 5 in the second; the other modes use
        // the second and leave X in the first. An input cell with scan value 1 thus gives a = 0
        // and b = 5.
        if (mode == 1) {
            a[i] = code;
            b[i] = 5;
        } else {
            b[i] = code;
        }
        // The expected code uses the same mode, so an X output on a mode 1 pin is written as 5,
        // not 2.
        d[i] = dfAtvgCode(output, mode);
    }
}

void dfAtvgScanCodes(uint16_t vect, std::vector<uint8_t> &in, std::vector<uint8_t> &out)
{
    uint32_t q = dfAtvgScanCellCount();
    in.assign(q, 2);
    out.assign(q, 2);
    uint32_t cols = dbgPartNumLCol(dbPart), rows = dbgPartNumLRow(dbPart), k = 0;
    uint32_t mportType = dfAtvgPadMportType(1);
    // Without the cell index the loop does not start and both sections stay X.
    for (uint32_t col = 1; col <= cols && dbIndexedLCells; col++) {
        for (uint32_t step = 0; step < rows && k < q; step++) {
            // Columns are walked in alternating directions. With 4 rows, column 1 visits rows 1,
            // 2, 3, 4 and column 2 visits 4, 3, 2, 1.
            uint32_t row = col % 2 ? step + 1 : rows - step;
            uint16_t cell = dbIndexedLCells[(row - 1) * cols + (col - 1)];
            // Unlike the pins, an empty location takes up no position: k advances only after a
            // cell has been written.
            if (cell == db0Cell) continue;
            uint32_t input = 0, output = 0;
            dfScanValues(vect, dbqCellPortOfType(cell, mportType), &input, &output);
            in[k] = dfAtvgCode(input, 0);
            out[k] = dfAtvgCode(output, 0);
            k++;
        }
    }
}

void dfGenLegacyAtvgVector(uint16_t vect, uint8_t *out)
{
    std::vector<uint8_t> a, b, d, in, scanOut;
    dfAtvgPinCodes(vect, a, b, d);
    dfAtvgScanCodes(vect, in, scanOut);
    // The order of the sections is the block's layout: first drive section, scan inputs, second
    // drive section, expected pins, expected scan values. The caller's buffer must hold
    // dfAtvgVectorLength bytes.
    for (const std::vector<uint8_t> *part : {&a, &in, &b, &d, &scanOut}) {
        memcpy(out, part->data(), part->size());
        out += part->size();
    }
}

/*
** Verdicts.
*/

void dfClearAtvgResults(void)
{
    // Each socket starts as passing, and a vector can only take that away; later answers do not
    // restore it.
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfDut_AtvgResult[d] = 1;
}

void dfSetAtvgVerdicts(void)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) {
                // Reached for sockets not in use on a programmer that is in use; programmers that
                // are unused or disabled were skipped whole.
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = 22;
            } else if (dfDut_Passed[d]) {
                // Only a socket still marked passed is judged by the vectors, so one that failed
                // earlier keeps its reason.
                bool passed = dfDut_AtvgResult[d] != 0;
                dfDut_Passed[d] = passed ? 1 : 0;
                dfDut_Reason[d] = passed ? DF_REASON_PASSED_ATVG : DF_REASON_FAILED_ATVG;
            }
        }
    }
}

/*
** The run.
*/

/*
** A socket's answer to a vector: the pass answer passes it, a fail answer
** (0; the JTAG families also 25 and 32) fails it.  Any other byte is no
** verdict (a fail answer the line garbled reads as one): the socket fails
** untrusted (DF_REASON_RESULTS_LOST) with the warning DF0272 naming the
** byte.  A socket that failed an earlier vector takes no later answer.
*/
static void dfTakeAtvgAnswer(uint32_t p, uint32_t d, uint8_t b, bool first)
{
    if (!dfDut_AtvgResult[d]) return;
    // Codes 25 and 32 count as failures for the JTAG families alone; from a first-family part they
    // fall through to the untrusted case.
    bool failed = b == 0 || (!first && (b == DF_ATVG_FAIL_ICC || b == DF_ATVG_FAIL_BOTH));
    if (b == DF_ATVG_PASS || failed) {
        dfDut_AtvgResult[d] = failed ? 0 : 1;
        return;
    }
    dfWarnUntrustedAnswer(p, d, "ATVG run", "answer", b);
    dfDut_AtvgResult[d] = 0;
    // A socket that has already failed keeps its first reason.
    if (!dfDut_Passed[d]) return;
    dfDut_Passed[d] = 0;
    dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
}

void dfReadAtvgResult(uint16_t vect, uint32_t n, const uint8_t *data, uint8_t *compare, uint32_t k)
{
    bool first = dfFirstFamilyDesign();
    // Read-back replaces the programmer's own verdict with a comparison made here. It needs part
    // family 6 and the debug bit.
    bool readBack = dbgPartFamilyType(dbPart) == 6 &&
                    (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & (int32_t)DF_DEBUG_ATVG_READBACK);
    /* the reply to 0x15 is the firmware's own; a byte waiting before it goes out is left over */
    dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC);
    std::vector<uint32_t> read; /* the programmers the read covers */
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        // One programmer at a time is addressed, so the bytes that follow belong to its sockets.
        dfClearTalking();
        dfTalk(p);
        // Kept so that a stray byte found at the end can void the answers of each programmer read
        // in this pass.
        read.push_back(p);
        /* the answers are read whole: one that did not arrive shifts the others, so none of them is taken */
        bool whole = true;
        auto lost = [p] {
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfDut_AtvgResult[d] = 0;
            dfFailLostRead(p, DF_REASON_RESULTS_LOST, dfProgramItem{});
        };
        if (readBack) {
            dfSendByte(DF_CMD_ATVG_READBACK);
            for (uint32_t i = 0; i < n; i++) {
                compare[i] = dfRecvByte();
                if (dfRecvGotNothing()) whole = false;
                // The last byte is left for the closing acknowledgement after the loop: with n =
                // 3, bytes 0 and 1 are answered here and byte 2 there.
                if (i + 1 < n) dfSendByte(DF_ACK);
            }
            if (!whole) {
                dfSendExpect(DF_ACK, DF_ACK, "DF0224: Communication Error - %d-%c", dfProg_HwId[p], dfGangLetter(p));
                lost();
                continue;
            }
            dfSendExpect(DF_ACK, DF_ACK, "DF0224: Communication Error - %d-%c", dfProg_HwId[p], dfGangLetter(p));
            // One comparison serves all sockets of the programmer; a socket that failed before
            // stays failed even if this vector matches.
            bool ok = atCheckJTAGResult(vect, compare, true);
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
                if (dfDut_AtvgResult[d]) dfDut_AtvgResult[d] = ok ? 1 : 0;
                if (ok) continue;
                utLogDebug("Programmer: %d-%c, socket: %d, Failed Vector: %d", dfProg_HwId[p], dfGangLetter(p),
                           dfDut_Number[d], (int)k);
                for (uint32_t i = 0; i < n; i++)
                    utLogDebug("bitNum: %d, ShiftIn: %d, ShiftOut: %d", (int)i, data[i], compare[i]);
            }
            continue;
        }
        dfSendByte(first ? DF_CMD_RESULTS : DF_CMD_SYNC);
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            uint8_t b = dfRecvByte();
            if (dfRecvGotNothing()) whole = false;
            hkDelayMs(DF_ATVG_WAIT_MS);
            // Once an answer is missing, the flag stays false for the remaining sockets of this
            // programmer.
            if (!whole) {
                /* the rest of the answers are still clocked out, none of them taken */
                if (!first) {
                    dfSendRecv(DF_ACK);
                    dfSendRecv(DF_ACK);
                }
                continue;
            }
            if (first) {
                dfTakeAtvgAnswer(p, d, b, true);
                if (b == 0)
                    utLogDebug("Programmer: %d-%c, socket: %d, Failed Vector: %d", dfProg_HwId[p], dfGangLetter(p),
                               dfDut_Number[d], (int)k);
                continue;
            }
            uint8_t hi = dfSendRecv(DF_ACK);
            // Must be taken before the low byte is requested, because the next receive replaces
            // what dfRecvGotNothing reports.
            bool gotHi = !dfRecvGotNothing();
            hkDelayMs(DF_ATVG_WAIT_MS);
            uint8_t lo = dfSendRecv(DF_ACK);
            hkDelayMs(DF_ATVG_WAIT_MS);
            if (!gotHi || dfRecvGotNothing()) {
                whole = false;
                continue;
            }
            // The high byte arrives first: 0x01 and 0x2C give 0x012C, or 300, which
            // dfIccReadingToMa converts for the log lines below.
            dfDut_StatusTwo[d] = (uint16_t)(hi << 8 | lo);
            dfTakeAtvgAnswer(p, d, b, false);
            double icc = dfIccReadingToMa(dfDut_StatusTwo[d]);
            if (b == 0)
                utLogDebug("Prog/Dut %d-%c/%d,\tFailed Vector %d\n", dfProg_HwId[p], dfGangLetter(p), dfDut_Number[d],
                           (int)k);
            else if (b == DF_ATVG_FAIL_ICC)
                utLogDebug("Prog/Dut %d-%c/%d,\tVector %d Failed Icc: %2.3f mA\n", dfProg_HwId[p], dfGangLetter(p),
                           dfDut_Number[d], (int)k, icc);
            else if (b == DF_ATVG_FAIL_BOTH)
                utLogDebug("Programmer: %d-%c, socket: %d, Failed Vector: %d, Failed Icc: %2.3f mA\n", dfProg_HwId[p],
                           dfGangLetter(p), dfDut_Number[d], (int)k, icc);
        }
        // Waits for the end of the socket loop so that all answers are clocked out first. It then
        // fails every socket of this programmer, including those answered before the gap.
        if (!whole) lost();
    }
    dfClearTalking();
    dfTalkFirst();
    /* the reply to the closing 0xCA is the firmware's own; a byte waiting before it came after the answers */
    bool leftOver = dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC_END);
    if (!leftOver) return;
    /* answers followed by a byte nobody asked for may have been shifted: none of them passes a socket */
    for (uint32_t p : read)
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) dfDut_AtvgResult[d] = 0;
    dfFailUntrustedRead(read, DF_REASON_RESULTS_LOST, dfProgramItem{});
}

bool dfRunAtvgVectors(void)
{
    bool first = dfFirstFamilyDesign();
    uint32_t n = dfAtvgVectorLength();
    uint32_t v = 0;
    // Counted in advance because the programmer is told the number of vectors before the first one
    // is sent.
    for (uint16_t vect = dbMainBlock.VectFirst; vect != db0Vect; vect = dbnVect_(vect)) v++;
    // work serves both compressed blocks in turn, so the input block has to be sent before the
    // compare block is built.
    std::vector<uint8_t> vector(n + 1, 0), compare(n + 1, 0), work(2 * n + 2, 0);
    dfClearAtvgResults();
    hkSetProgressRange(v);
    hkSetProgressPos(0);
    // The destructor resets the progress display on each way out of the function, the refusals
    // included.
    struct ProgressReset {
        ~ProgressReset()
        {
            hkSetProgressRange(0);
            hkSetProgressPos(0);
        }
    } progressReset;

    /* a run refused before its end judges no socket passed: every one it covered fails */
    auto refused = [] {
        dfFailPassedSockets(DF_NONE, DF_REASON_RUN_FAILED, dfProgramItem{});
        return false;
    };
    if (!dfTalkFirst()) return refused();
    // The opening is the command, then the vector count and the vector length, each high byte
    // first and each byte acknowledged. 300 vectors go out as 0x01 0x2C.
    if (!dfSendExpect(DF_CMD_ATVG, DF_ACK, "DF0183:  Communication Error")) return refused();
    if (!dfSendExpect((uint8_t)(v >> 8), DF_ACK, "DF0184:  Communication Error")) return refused();
    if (!dfSendExpect((uint8_t)v, DF_ACK, "DF0185:  Communication Error")) return refused();
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "DF0186:  Communication Error")) return refused();
    if (!dfSendExpect((uint8_t)n, DF_ACK, "DF0187:  Communication Error")) return refused();

    uint32_t k = 0;
    for (uint16_t vect = dbMainBlock.VectFirst; vect != db0Vect; vect = dbnVect_(vect), k++) {
        // The first family's block already holds the expected codes; the other families need a
        // second array for them.
        if (first) {
            dfGenLegacyAtvgVector(vect, vector.data());
        } else {
            atFillArrayWithJTAGData(vect, vector.data());
            atFillArrayWithJTAGCompData(vect, compare.data());
        }
        hkCheckAbort();
        dfLinkSync();
        uint8_t loReply = 0;
        if (!first) {
            uint16_t c = dfCompressBytes(vector.data(), n, work.data());
            if (!dfAtvgBlockSize(c, "DF0759:  Communication Error", "DF0760:  Communication Error",
                                 "DF0761:  Communication Error", &loReply))
                return refused();
            // A stop is no refusal: the loop ends, and the status and verdicts below are still
            // handled, based on the vectors answered so far.
            if (loReply == DF_ATVG_STOP) break;
            // A reply other than the go-ahead is only warned about, and the block is sent all the
            // same.
            if (loReply != 0xB4) utWarning("DF0762: Communication Error");
            dfSendBlock(c, work.data());
            dfRecvExpect(0x0F, "DF0189: Communication Error");
            hkCheckAbort();
        }
        // For the first family this is the vector's only block, since the input block above was
        // skipped.
        uint16_t m = dfCompressChanges(first ? vector.data() : compare.data(), n, work.data());
        dfRecvExpect(DF_ATVG_COMPARE, "DF0225: Communication Error");
        // The size goes out once here, while the input block sends it twice.
        if (!dfAtvgBlockSize(m, "DF0763:  Communication Error", nullptr, nullptr, &loReply)) {
            utWarning("DF0763: Communication Error");
            return refused();
        }
        if (loReply == DF_ATVG_STOP) break;
        if (loReply != 0xB4) utWarning("DF0764: Communication Error");
        dfSendBlock(m, work.data());
        dfRecvExpect(DF_ATVG_COMPARED, "DF0226: Communication Error");
        hkCheckAbort();
        // A missing acknowledgement only warns; the results of the vector are read in any case.
        if (!first && !dfAtvgWaitAck()) utWarning("DF0192:  Communication Error - no 0xAA after vector %u", k);
        // Read-back overwrites compare, which does no harm because its block has been sent and the
        // next vector fills it again.
        dfReadAtvgResult(vect, n, vector.data(), compare.data(), k);
        hkSetProgressPos(k + 1);
    }
    dfRecvExpect(DF_ACK, "DFxxxx:  Communication Error");
    // The status is read before the verdicts are set, so a socket failed by then keeps its reason.
    // The return value is this status alone: sockets that failed a vector do not make it false by
    // themselves.
    bool result = dfReadStatus(DF_KIND_GENERAL, 0);
    dfSetAtvgVerdicts();
    return result;
}

bool dfAtvgStep(void)
{
    uint32_t info = dfCurrentInfo();
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_ATVG);
    if (info != DF_NONE && dfInfo_LofFile[info]) utError("DF0903:  ATVG is not supported with LOF files.");
    // A refused run returns false instead of leaving the step, so the end report below still
    // matches the begin report above.
    bool result = dfRunAtvgVectors();
    dfReportStatus(DF_STATUS_END | DF_STEP_ATVG);
    return result;
}
