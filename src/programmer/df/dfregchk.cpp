/*
** dfregchk.cpp -- the socket checks of a device's programming hardware,
** their verdicts and the register read-back reports.
*/
#include "df/dfregchk.h"

#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsetup.h"
#include "df/dfstatus.h"

// Runs the hardware checks made on the sockets before programming and leaves the verdicts in the
// socket records, where Passed and Reason are the shared state. An exchange addresses the
// programmers together through dfTalkFirst, sends a command byte and its lengths one answered byte
// at a time, and then reads the results. Per-socket results are fetched from one programmer at a
// time, between a sync byte and a closing byte that must be sent even after an error. Passed is
// only withdrawn in the code here, so the status reading has to come before the verdicts that look
// at it. The two compare functions stand apart: they work on words already read back and touch no
// socket.
#define DF_DEBUG_REGISTER_BITS 32u /* Debug bit: every compared bit is logged */

bool dfCompareRegisterBits(uint8_t reg, uint16_t length, const uint32_t *read, const uint32_t *expected,
                           uint16_t total)
{
    bool verbose = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_REGISTER_BITS) != 0;
    bool pass = true;
    // A register number of 32 or more gets mask 0, because shifting a 32-bit value that far is
    // undefined; both sides then read as 0 and compare equal.
    uint32_t mask = reg < 32 ? 1u << reg : 0;
    for (uint16_t i = 0; i < length; i++) {
        int got = (read[i] & mask) != 0;
        // The expected words are aligned at their end: with total 10 and length 4, read[0] to
        // read[3] are compared with expected[6] to expected[9]. If the register is longer than the
        // expected words, 0 is expected for each of its bits, which also keeps the index from
        // going below zero.
        int want = total >= length ? (expected[total - length + i] & mask) != 0 : 0;
        if (got != want) pass = false;
        if (got != want || verbose)
            utLogDebug("D%d,  bitNum: %4d  read: %d,  comp: %d,  bitPass: %d", (int)reg, (int)(length - 1 - i), got, want,
                       got == want ? 1 : 0);
    }
    utLogDebug("D%d,  length: %d,  regPass: %d", (int)reg, (int)length, pass ? 1 : 0);
    return pass;
}

bool dfCompareRegisters(bool shift, const uint32_t *read, const uint32_t *expected, uint16_t total,
                        const char *label)
{
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    uint8_t n = dfShiftRegTable(table);
    utLogDebug(" ");
    if (shift) utLogDebug("*****  Shift Reg Check %s *****", label);
    else utLogDebug("*****  Control Reg Check %s ******", label);
    // The caller's progress step is saved here and put back after the loop, since the bar is
    // borrowed for this comparison. It counts down: with three registers it shows 3, 3, 2, 1 and
    // then 0.
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(n);
    dfSetProgress(n);
    bool pass = true;
    for (uint8_t k = 0; k < n; k++) {
        uint16_t length = shift ? table[k].shiftBits : table[k].controlBits;
        // The &= has no short circuit, so the registers after a failing one are still compared and
        // their differences logged.
        pass &= dfCompareRegisterBits(table[k].number, length, read, expected, total);
        dfSetProgress((uint32_t)(n - k));
        dfCheckCancel();
    }
    dfSetProgressStep(step);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return pass;
}

// Turns the Passed flags into reasons, so it must follow the status reading or the failing of a
// lost check. Sockets of programmers not in use keep what they had.
void dfSetRegisterVerdicts(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) {
                // An empty socket loses Passed too, so that later steps looking at that flag alone
                // do not take it for a good device.
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY_SOCKET;
            } else if (!dfDut_Passed[d]) {
                /* one whose word could not be read is not known to fail its registers: that reason stands */
                if (dfDut_Reason[d] != DF_REASON_RESULTS_LOST) dfDut_Reason[d] = DF_REASON_REGS_FAILED;
            } else {
                dfJudgeStatusWord(p, d, DF_PASS_WORD, DF_REASON_REGS_PASSED, DF_REASON_REGS_FAILED, "register check");
            }
        }
    }
}

// The caller's array needs room for eight masks, the longest list. A mask has one bit set, so that
// one supply line is exercised per exchange; types 23 and 27 start at mask 2 and leave out the
// line of bit 0.
uint8_t dfContinuityVppLines(uint32_t partType, uint8_t *lines)
{
    static const uint8_t four[] = {1, 2, 4, 8}, eight[] = {1, 2, 4, 8, 16, 32, 64, 128}, seven[] = {2, 4, 8, 16, 32, 64, 128};
    const uint8_t *from;
    uint8_t n;
    switch (partType) {
    case 3: case 5: case 6: case 7:
        utExit("DFxxxx:  File %s line %u\nTarrox 1 devices don't have this feature avaiable.\nYou should not have "
               "gotten this far in the code .",
               UT_FILE, (unsigned)__LINE__);
    case 8: case 9: case 10: case 11: case 12: case 13: case 17: case 18: case 19: case 20:
        utWarning("Continuity VPP needs to be checked out for Tarrox 2/3/4 devices.\nThe limited testing that I've done "
                  "shows that this will always pass\neven if there is no device in the socket!!!!");
        from = four, n = 4;
        break;
    case 22: case 24: case 25: from = eight, n = 8; break;
    case 23: case 27: from = seven, n = 7; break;
    default: utExit("DFxxxx:  File %s line %u\nUnknwon part type", UT_FILE, (unsigned)__LINE__);
    }
    for (uint8_t k = 0; k < n; k++) lines[k] = from[k];
    return n;
}

/*
** The checks' exchanges.
*/

static uint32_t dfProgsOfInfo(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

// Gang 1 gives 0x41, the letter A, gang 2 gives B, and so on.
static char dfGangLetterOf(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

/* Shift bytes of the whole data and control bytes (never doubled here). */
static uint16_t dfDataLength(void) { return (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg()); }
// The product must not exceed 255, because the commands using it send it as a single byte, whereas
// the data length goes out as two.
static uint8_t dfControlLength(void) { return (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg()); }

// Runs one full exchange per register of the part. The bar is moved on by dfCheckRegister, and
// only when its exchange reaches the end, so a register cut short does not advance it.
bool dfCheckRegisters(bool shift)
{
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    uint8_t n = dfShiftRegTable(table);
    if (n == 0) utExit("DF1604:  No shiftregs counted.");
    /* the table closes with its end entry; one without is no table of the part */
    if (table[n].number != DF_SHIFT_REG_END) utExit("DF1605:  shiftRegPtr is unassigned.");
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(n);
    dfSetProgress(0);
    bool result = true;
    // A failed register does not stop the loop: &= still calls dfCheckRegister for the rest, and
    // the result stays false once one has failed.
    for (uint8_t k = 0; k < n; k++)
        result &= dfCheckRegister(shift, table[k].number, shift ? table[k].shiftBits : table[k].controlBits);
    dfSetProgress(0);
    dfSetProgressRange(0);
    dfSetProgressStep(step);
    return result;
}

void dfSendShiftWord(uint32_t word)
{
    // Three bytes is the room here, so the part's shift bytes per bit must not exceed 3.
    uint8_t bytes[3];
    uint8_t n = dfShiftBytesPerBit();
    dfShiftWordBytes(word, n, bytes);
    for (uint8_t k = 0; k < n; k++) dfSendByte(bytes[k]);
}

/* A register check cut short: no verdict read, the empty sockets and the failed ones still get theirs. */
static bool dfRegisterCheckLost(void)
{
    // Has to come before the verdicts: it fails the sockets that still pass, which
    // dfSetRegisterVerdicts would otherwise judge by a status word this check did not read.
    dfFailCheckCutShort();
    dfSetRegisterVerdicts();
    return false;
}

// The replies are taken in a fixed order: header, sync, byte count, pattern, done byte, Idd
// report, closing byte, status. The first wrong one ends the exchange through dfRegisterCheckLost,
// because the bytes after it could no longer be matched to their meaning.
bool dfCheckRegister(bool shift, uint8_t reg, uint16_t length)
{
    if (length == 0) utExit("DFxxxx:  register %d has invalid size of 0", (int)reg);
    uint8_t s = dfShiftBytesPerBit();
    // The header carries the length in bits, the size block the length in bytes. For 300 bits at 2
    // bytes per bit these are 0x012C and 600, sent as 0x02 and 0x58.
    uint16_t bytes = (uint16_t)(length * s);
    if (!dfTalkFirst()) return dfRegisterCheckLost();
    if (!dfSendExpect(shift ? DF_CMD_SHIFT_CHECK : DF_CMD_CONTROL_CHECK, DF_ACK, "DF0117:  Communication Error") ||
        !dfSendExpect((uint8_t)(length >> 8), DF_ACK, "DF0118:  Communication Error") ||
        !dfSendExpect((uint8_t)length, DF_ACK, "DF0119:  Communication Error") ||
        !dfSendExpect(reg, DF_ACK, "DF0120:  Communication Error") ||
        !dfSendExpect(s, DF_ACK, "DF0123:  Communication Error"))
        return dfRegisterCheckLost();
    dfLinkSync();
    // The byte count goes out twice, high byte first, and the last byte of the second copy is
    // answered by DF_SIZE_LAST instead of the usual acknowledge.
    if (!dfSendExpect((uint8_t)(bytes >> 8), DF_ACK, "DF0707:  Communication Error") ||
        !dfSendExpect((uint8_t)bytes, DF_ACK, "DF0708:  Communication Error") ||
        !dfSendExpect((uint8_t)(bytes >> 8), DF_ACK, "DF0816:  Communication Error") ||
        !dfSendExpect((uint8_t)bytes, DF_SIZE_LAST, "DF08xx:  Communication Error"))
        return dfRegisterCheckLost();
    std::vector<uint32_t> words;
    dfRegisterPattern(reg, length, words);
    // The pattern bytes are not answered singly; the one reply to them is the done byte awaited
    // next. Their number must match the byte count announced above.
    for (uint32_t word : words) dfSendShiftWord(word);
    if (!dfRecvExpect(DF_DOWNLOAD_DONE, "DF0121: Communication Error")) return dfRegisterCheckLost();
    /* a report that went wrong leaves the register failed, but the closing byte is still taken */
    bool idd = dfReadRegisterIdd(shift ? "shift_l" : "control");
    if (!dfRecvExpect(DF_ACK, "DF0122: Communication Error")) return dfRegisterCheckLost();
    // The status reading updates the sockets' Passed flags, and the verdicts are then derived from
    // them, so these two calls cannot change places.
    bool result = dfCheckRegisterStatus();
    dfSetRegisterVerdicts();
    dfSetProgress(dfGetProgress() + 1);
    return result && idd;
}

/* A reading of two answered bytes, most significant first. */
static uint16_t dfAnsweredWord(void)
{
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the two sides of | are evaluated. Bytes 0x01 and 0x2C give 300.
    uint16_t hi = dfRecvSend(DF_ACK);
    return (uint16_t)(hi << 8 | dfRecvSend(DF_ACK));
}

// Fetches four 16-bit readings per socket, eight answered bytes, from each programmer that is not
// disabled. The readings are stored and logged but not judged; the return value tells only whether
// the sync and closing bytes were right.
bool dfReadRegisterIdd(const char *kind)
{
    // A wrong echo is remembered rather than returned at once, so that the report is still drained
    // and the closing byte sent.
    bool ok = dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DFxxxx:  Communications error");
    bool text = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_IDD_TEXT) != 0;
    uint32_t type = dfPartBaseType();
    for (uint32_t p = dfProgsOfInfo(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        // One programmer alone may talk while its bytes come in, otherwise several would answer
        // the same request.
        dfClearTalking();
        dfTalk(p);
        dfSendByte(DF_CMD_IDD_REPORT);
        // Empty sockets are read as well, since the report has bytes for each socket in the chain;
        // skipping one would shift the readings of those after it.
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            dfDut_Idd0[d] = dfAnsweredWord();
            dfDut_Idd1[d] = dfAnsweredWord();
            dfDut_Idd2[d] = dfAnsweredWord();
            dfDut_Idd3[d] = dfAnsweredWord();
            if (!text) continue;
            char line[160];
            if (type == 22 || type == 23)
                utSnprintf(line, sizeof line, "Idd: %2.5f, Iddio: %2.5f, Iddz: %2.5f, Iddana: %2.5f",
                           dfIccReadingToMa(dfDut_Idd0[d]), dfIccReadingToMa(dfDut_Idd1[d]),
                           dfIccReadingToMa(dfDut_Idd2[d]), dfIccReadingToMa(dfDut_Idd3[d]));
            else
                utSnprintf(line, sizeof line, "Icc: %2.5f", dfIccReadingToMa(dfDut_StatusTwo[d]));
            utLogDebug("Prog/Dut %d-%c/%d - %s, %s", (int)dfProg_HwId[p], dfGangLetterOf(p), (int)dfDut_Number[d], kind,
                       line);
        }
    }
    // The joint addressing is restored before the closing byte, which is meant for the programmers
    // together.
    dfClearTalking();
    dfTalkFirst();
    // The send stands left of && so that it takes place even when the opening echo was wrong.
    return dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DFxxxx:  Communication error") && ok;
}

bool dfInitDevice(void)
{
    if (!dfTalkFirst()) return false;
    uint16_t s = dfDataLength();
    dfSetLongTimeouts(); /* the programmer may take long to initialise */
    // The outcome is held in ok instead of being returned directly, so that the normal time-outs
    // come back on failure as well as on success.
    bool ok = dfSendExpect(DF_CMD_INIT_DEVICE, DF_ACK, "DF0190:  Communication Error") &&
              dfSendExpect((uint8_t)(s >> 8), DF_ACK, "DF0xxx:  Communication Error") &&
              dfSendExpect((uint8_t)s, DF_ACK, "DF0xxx:  Communication Error") &&
              dfSendExpect(dfControlLength(), DF_ACK, "DF0xxx:  Communication Error") &&
              dfSendExpect(DF_ACK, DF_ACK, "DF0191: Communication Error");
    dfSetNormalTimeouts();
    if (!ok) return false;
    return dfCheckStatus(DF_KIND_GENERAL);
}

bool dfCheckContinuityVpp(void)
{
    uint8_t lines[8];
    uint8_t n = dfContinuityVppLines(dfPartBaseType(), lines);
    // A line whose exchange fails does not end the walk. A socket must answer correctly on each
    // line to stay passed, because the result reading does not set Passed again once a line has
    // cleared it.
    for (uint8_t k = 0; k < n; k++) dfCheckContinuityVppLines(lines[k]);
    return true;
}

bool dfCheckContinuityVppLines(uint8_t mask)
{
    dfSetLogIpp();
    if (!dfTalkFirst()) return false;
    uint16_t s = dfDataLength();
    // The same flag is sent to the programmer and decides below whether the current log is read.
    // Both sides must agree, or log bytes would be taken for the continuity results that follow.
    uint8_t logIpp = dfRunLogIpp();
    if (!dfSendExpect(DF_CMD_CONTINUITY_VPP, DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect((uint8_t)(s >> 8), DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect((uint8_t)s, DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect(dfControlLength(), DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect(mask, DF_ACK, "DF01xx:  Communication error") ||
        !dfSendExpect(logIpp, DF_ACK, "DF01xx:  Communication error"))
        return false;
    if (logIpp) dfReadCurrentLog();
    dfReadContinuityVppResult();
    if (!dfRecvExpect(DF_ACK, "DFxxxx:  Communicaiton error")) return false;
    dfCheckStatus(DF_KIND_VPP);
    return true;
}

bool dfReadContinuityVppResult(void)
{
    bool echoed = dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DFxxxx:  Communications error");
    std::vector<uint32_t> read;
    std::vector<uint8_t> bytes;
    for (uint32_t p = dfProgsOfInfo(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        dfClearTalking();
        dfTalk(p);
        dfSendByte(DF_CMD_RESULTS);
        // Noted before the read, so that the list covers each programmer asked, should the closing
        // byte show later that the answers cannot be relied on.
        read.push_back(p);
        /* read whole: a byte that did not arrive shifts the others, so none of this programmer's is taken */
        if (!dfReadSocketBytes(p, 1, false, bytes)) {
            dfFailLostRead(p, DF_REASON_RESULTS_LOST, dfProgramItem{});
            // Runs after the lost read has been recorded, so that empty sockets end with the empty
            // reason rather than the one for lost results.
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
                if (!dfDut_InUse[d]) {
                    dfDut_Passed[d] = 0;
                    dfDut_Reason[d] = DF_REASON_EMPTY;
                }
            continue;
        }
        size_t k = 0;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            // The index moves on for each socket, used or not, because the answers come in chain
            // order with one byte per socket.
            uint8_t b = bytes[k++];
            // A good answer alone is not enough: a socket failed by an earlier line stays failed,
            // and an unused one is marked empty whatever its byte says.
            if (dfDut_InUse[d] && dfDut_Passed[d] && b == DF_VPP_DEVICE_OK) {
                dfDut_Reason[d] = DF_REASON_IN_SOCKET;
            } else {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY;
            }
        }
    }
    dfClearTalking();
    dfTalkFirst();
    bool closed = dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DFxxxx:  Communication error");
    /* answers around a wrong echo or closing byte may have been shifted: none of them keeps a socket */
    if (!echoed || !closed) dfFailUntrustedRead(read, DF_REASON_RESULTS_LOST, dfProgramItem{});
    return closed;
}

// Logs the two pin values without judging them; false means a wrong reply, not a bad pin.
bool dfMiscTest(void)
{
    utWarning("Start misc test.");
    if (!dfTalkFirst()) return false;
    if (!dfSendExpect(DF_CMD_MISC_TEST, DF_ACK, "DF0196:  Communication error")) return false;
    // The acknowledge sent here also requests the next byte, so the two calls must stay in this
    // order for the pins to be named correctly.
    utLogDebug("pin1:  %d", (int)dfSendRecv(DF_ACK));
    utLogDebug("pin2:  %d", (int)dfSendRecv(DF_ACK));
    if (!dfSendExpect(DF_ACK, DF_ACK, "DFxxxx:  Communicaiton error")) return false;
    dfCheckStatus(DF_KIND_GENERAL);
    return true;
}
