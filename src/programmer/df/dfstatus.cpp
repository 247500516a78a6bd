/*
** dfstatus.cpp -- status words, diagnostic blocks and self-tests
** (dfstatus.h).
*/
#include "df/dfstatus.h"

#include <cmath>
#include <set>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcodes.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfsetup.h"

#define DF_DIAG_WORDS 11u /* words of a socket's diagnostic block */

// Gang ids count from 1, so id 1 prints as 'A' and id 3 as 'C'.
static char dfLetter(uint32_t prog) { return (char)('A' + dfProg_GangId[prog] - 1); }

// DF_NONE without a session, so the loops over programmers in this file do nothing then.
static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

// Read from the options at each call, so a changed setting counts from the next status read. It
// gates both the diagnostic blocks of dfReadStatus and the commands of dfSetDebugDiagnostic.
static bool dfDebugTexts(void) { return (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_TEXTS) != 0; }

/* Programmer units. */
uint8_t dfVoltsToByte(double volts) { return (uint8_t)std::trunc((volts - 0.2) * 12.8); }
// Multiplying by 4.99 first makes the whole expression floating point, so the division keeps its
// fraction: raw 1000 gives about 25.6 mA.
double dfRawCurrentToMa(uint32_t raw) { return raw * 4.99 * 1000 / 194560; }
double dfPulseReading(uint32_t raw) { return raw * 2.5699e-5; }
// A count of 1098 gives about 10 mA.
double dfIccReadingToMa(uint32_t count) { return count / 109.7728; }
// A reading of 2048 gives 2048 * 3 * 4.99 / 4096 = 7.485.
double dfTtlVolts(uint32_t r) { return r * 3 * 4.99 / 4096; }
// The doubled value is converted before the division, so odd steps are not cut off: 128 gives 10
// V, 1 gives 0.078 V.
double dfDacVolts(uint32_t r) { return (double)(r + r) * 10 / 256; }
double dfSourceVolts(uint32_t r) { return dfDacVolts(r); }
// Without the cast, r * 10 / 12160 would be an integer division and give 0 for every r below 1216;
// with it, 1216 gives 1000 mA and 608 gives 500 mA.
double dfSourceMa(uint32_t r) { return (double)r * 10 / 12160 * 1000; }

// Each DF_ACK sent clocks one byte out of the programmer, high byte first: 0x12 then 0x34 gives
// 0x1234. The two exchanges stand in separate statements because their order decides which byte is
// the high one.
static uint16_t dfClockWord(void)
{
    uint16_t high = dfSendRecv(DF_ACK);
    return (uint16_t)(high << 8 | dfSendRecv(DF_ACK));
}

// Takes eleven words, 22 bytes, in the order the programmer sends them, so the statements must not
// be reordered. DF_CMD_DIAG_BLOCK has to be sent first, and every socket of the programmer read in
// list order, or the later blocks are assigned wrongly.
void dfReadDiagBlock(uint32_t dut)
{
    dfDut_FailReason[dut] = dfClockWord();
    dfDut_Diagnostic1[dut] = dfClockWord();
    dfDut_Diagnostic2[dut] = dfClockWord();
    dfDut_Diagnostic3[dut] = dfClockWord();
    dfDut_Diagnostic4[dut] = dfClockWord();
    dfDut_Diagnostic5[dut] = dfClockWord();
    dfDut_Diagnostic6[dut] = dfClockWord();
    dfDut_Idd0[dut] = dfClockWord();
    dfDut_Idd1[dut] = dfClockWord();
    dfDut_Idd2[dut] = dfClockWord();
    dfDut_Idd3[dut] = dfClockWord();
}

// Uses the status word just stored, so it must run after StatusOne is set. dfReadStatus asks it
// twice: once to decide whether to request the blocks at all, and again for each socket to decide
// whether to explain it.
static bool dfNeedsText(uint32_t dut, uint32_t kind)
{
    uint16_t s = dfDut_StatusOne[dut];
    return s == 0 || s == 22 || s == 23 || s == 24 || dfDut_AtvgResult[dut] == 0 || kind == DF_KIND_ICC;
}

/* The I/O-pin text of the insertion and continuity kinds; head is the check's title. */
static void dfIoPinText(uint32_t prog, uint32_t dut, const char *head)
{
    // For these kinds the fail reason is the pin number itself: it is printed as the pin and its
    // low byte is turned into a BI channel.
    uint16_t fr = dfDut_FailReason[dut];
    utWarning("Prog/Dut %d-%c/%d: 0x%X\n\n%s\n%s ACMode toggle.\nPin: %d, BI[%d]\nRead: %d, Comp: %d",
              (int)dfProg_HwId[prog], dfLetter(prog), (int)dfDut_Number[dut], (unsigned)fr, head,
              (dfDut_Diagnostic4[dut] & 0xFF) != 0 ? "Before" : "After", (int)fr,
              (int)dfBiChannel(dut, (uint8_t)fr), (int)dfDut_Diagnostic1[dut], (int)dfDut_Diagnostic2[dut]);
}

/* Explains one socket by the kind of command the read closes. */
static void dfExplain(uint32_t prog, uint32_t dut, uint32_t kind, uint16_t code)
{
    // The locals are read from the socket record, so dfReadStatus has to store the status words
    // and read the diagnostic block before it calls this.
    int id = dfProg_HwId[prog], num = dfDut_Number[dut];
    char g = dfLetter(prog);
    uint16_t s1 = dfDut_StatusOne[dut], fr = dfDut_FailReason[dut];
    bool inUse = dfDut_InUse[dut] != 0;
    switch (kind) {
    // The code argument carries the self-test number and is used by this kind alone; the other
    // kinds get 0.
    case DF_KIND_SELF_TEST: dfExplainSelfTestFailure(prog, dut, code); return;
    case DF_KIND_INSERTION:
        // Status 23 is a supply current failure with its reading in diagnostics 1 and 2. Status 22
        // is an I/O pin failure. Status 24 gives two messages: the current from diagnostics 5 and
        // 6, then the I/O pin text.
        if (s1 == 23) {
            utWarning("Prog/Dut %d-%c/%d: 0x%X\n\nCheck Part In Socket - Icc Reading\nRead: %2.1f mA, Comp: %2.1f mA\n",
                      id, g, num, (unsigned)fr, dfIccReadingToMa(dfDut_Diagnostic1[dut]),
                      dfIccReadingToMa(dfDut_Diagnostic2[dut]));
        } else if (s1 == 24 || s1 == 22) {
            if (s1 == 24)
                utWarning("Prog/Dut %d-%c/%d: 0x%X\n\nCheck Part In Socket - Icc Reading\nBefore ACMode toggle.\n"
                          "Read: %2.1f mA, Comp: %2.1f mA\n",
                          id, g, num, (unsigned)fr, dfIccReadingToMa(dfDut_Diagnostic5[dut]),
                          dfIccReadingToMa(dfDut_Diagnostic6[dut]));
            dfIoPinText(prog, dut, "Check Part In Socket - I/O Pin");
        } else {
            utExit("DFxxxx:  unknown statusOne 0x%X", (unsigned)s1);
        }
        return;
    case DF_KIND_IO:
        // dfNeedsText also lets through sockets with other status words or an ATVG result of 0, so
        // the kind checks again and stays silent unless a device is present and the word is 0.
        if (inUse && s1 == 0) dfIoPinText(prog, dut, "Continuity Check (I/O Pins)");
        return;
    case DF_KIND_REGISTER:
        // The fail reason serves here as the register number, and diagnostic 3 as the bit within
        // it.
        if (inUse && s1 == 0)
            utWarning("Prog/Dut %d-%c/%d: 0x%X\n\nContinuity Check (Shift/Control register check)\n"
                      "Register: D%d, Bit: %d, Read: 0x%X, Comp: 0x%X",
                      id, g, num, (unsigned)fr, (int)fr, (int)dfDut_Diagnostic3[dut],
                      (unsigned)dfDut_Diagnostic1[dut], (unsigned)dfDut_Diagnostic2[dut]);
        return;
    case DF_KIND_VPP:
        if (inUse && s1 == 22) {
            uint16_t two = dfDut_StatusTwo[dut];
            int bit = 255;
            // Finds the lowest set bit of the second status word: 0x0028 names VPP[3] although bit
            // 5 is set too. With no bit set the message shows 255.
            for (int b = 0; b < 16; b++)
                if (two & (1u << b)) {
                    bit = b;
                    break;
                }
            utWarning("Prog/Dut %d-%c/%d\n\nContinuity Vpp Check\nFailed on VPP[%d]", id, g, num, bit);
        }
        return;
    case DF_KIND_BLANK:
        // No further test is made here: each socket dfNeedsText selected gets the text, with the
        // second status word taken as a signal number.
        utWarning("Prog/Dut %d-%c/%d\n\nBlank Check\nRead: %2.2f mA, Comp: %2.2f mA\nChannel: %d, Src: %s", id, g,
                  num, dfRawCurrentToMa(dfDut_Diagnostic1[dut]), dfRawCurrentToMa(dfDut_Diagnostic2[dut]),
                  (int)dfDut_Diagnostic3[dut], dfSignalName(dfDut_StatusTwo[dut]));
        return;
    case DF_KIND_ICC:
        // dfNeedsText is true for every socket in this kind, so with the debug texts on the
        // currents of passing sockets are shown as well.
        utWarning("Prog/Dut %d-%c/%d\n\nIcc Check\nIcc passing: %2.3f mA\nIcc: %2.3f mA\nIccTri: %2.3f mA", id, g, num,
                  dfIccReadingToMa(dfDut_StatusTwo[dut]), dfIccReadingToMa(dfDut_Diagnostic1[dut]),
                  dfIccReadingToMa(dfDut_Diagnostic2[dut]));
        return;
    default:
        // Kinds without a text of their own get the raw block. The first status word appears both
        // in the heading and in the list.
        utWarning("Failure for Prog/Dut %d-%c/%d: 0x%X\nError condition is maintained in hardware\n"
                  "while this window is active.\n\n\nstatusOne: 0x%X\nstatusTwo: 0x%X\nfailReason: 0x%X\n"
                  "diag1: 0x%X\ndiag2: 0x%X\ndiag3: 0x%X\ndiag4: 0x%X\ndiag5: 0x%X\ndiag6: 0x%X\n"
                  "idd0: 0x%X\nidd1: 0x%X\nidd2: 0x%X\nidd3: 0x%X\n",
                  id, g, num, (unsigned)s1, (unsigned)s1, (unsigned)dfDut_StatusTwo[dut], (unsigned)fr,
                  (unsigned)dfDut_Diagnostic1[dut], (unsigned)dfDut_Diagnostic2[dut],
                  (unsigned)dfDut_Diagnostic3[dut], (unsigned)dfDut_Diagnostic4[dut],
                  (unsigned)dfDut_Diagnostic5[dut], (unsigned)dfDut_Diagnostic6[dut], (unsigned)dfDut_Idd0[dut],
                  (unsigned)dfDut_Idd1[dut], (unsigned)dfDut_Idd2[dut], (unsigned)dfDut_Idd3[dut]);
        return;
    }
}

/*
** The status of a programmer that did not answer its status read: its
** sockets read the failed first word (0), so that no verdict taken from
** the words passes them, and those that had passed fail.
*/
static void dfFailUnreadSockets(uint32_t prog)
{
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
        // The words are cleared before the Passed test, so a socket that had failed earlier loses
        // its old words too but keeps its first reason.
        dfDut_StatusOne[dut] = 0;
        dfDut_StatusTwo[dut] = 0;
        if (!dfDut_Passed[dut]) continue;
        dfDut_Passed[dut] = 0;
        dfDut_Reason[dut] = DF_REASON_RESULTS_LOST;
    }
}

/* The programmers of the last status read whose words it did not take whole (those it skipped among them). */
static std::set<uint32_t> dfStatusPartial;

// dfReadStatus enters every programmer of the session before it reads and removes one only after
// its closing byte is confirmed. Absence from the set therefore means whole, which is also the
// answer before the first status read.
bool dfStatusReadWhole(uint32_t prog) { return dfStatusPartial.count(prog) == 0; }

// Whether the read was whole is asked first, since otherwise words left from an earlier read could
// be judged as this check's result. A programmer not read gives no warning here; a word that is
// neither of the two expected ones does.
dfWordVerdict dfStatusWordVerdict(uint32_t prog, uint32_t dut, uint16_t passWord, uint16_t failWord,
                                  const char *check)
{
    if (!dfStatusReadWhole(prog)) return DF_WORD_NOT_READ;
    uint16_t word = dfDut_StatusOne[dut];
    if (word == passWord) return DF_WORD_PASS;
    if (word == failWord) return DF_WORD_FAIL;
    dfWarnUntrustedWord(prog, dut, check);
    return DF_WORD_UNTRUSTED;
}

// Overwrites Passed and Reason whatever they were, so a caller that wants to keep an earlier
// failure must skip that socket first, as dfRecordDiagVerdicts does. Words not read and words not
// recognised both end as DF_REASON_RESULTS_LOST.
dfWordVerdict dfJudgeStatusWord(uint32_t prog, uint32_t dut, uint16_t passWord, uint8_t passReason, uint8_t failReason,
                                const char *check)
{
    dfWordVerdict v = dfStatusWordVerdict(prog, dut, passWord, DF_FAIL_WORD, check);
    dfDut_Passed[dut] = v == DF_WORD_PASS ? 1 : 0;
    dfDut_Reason[dut] = v == DF_WORD_PASS ? passReason : v == DF_WORD_FAIL ? failReason : (uint8_t)DF_REASON_RESULTS_LOST;
    return v;
}

// check is placed before "'s status word" in the message, so it should be a short noun such as
// "self-test".
void dfWarnUntrustedWord(uint32_t prog, uint32_t dut, const char *check)
{
    utWarning("DF0272:  Programmer %d-%c, socket %d: the %s's status word 0x%X is not its verdict; the socket fails",
              (int)dfProg_HwId[prog], dfLetter(prog), (int)dfDut_Number[dut], check, (unsigned)dfDut_StatusOne[dut]);
}

// A programmer not in use is still read while it is awake; one that has failed is left out in
// either case.
bool dfStatusReadCovers(uint32_t prog) { return (dfProg_InUse[prog] || !dfProg_IsSleep[prog]) && !dfProg_HasFailed[prog]; }

// For each covered programmer: request, four bytes per socket, closing byte, then the diagnostic
// blocks if texts are wanted. False means a socket reported DF_STATUS_FAILED or a programmer did
// not deliver; programmers skipped do not change the result, so callers needing certainty ask
// dfStatusReadWhole.
bool dfReadStatus(uint32_t kind, uint16_t code)
{
    bool result = true;
    dfStatusPartial.clear();
    // All are marked as not read in advance, so an early return below leaves the programmers not
    // yet reached marked correctly.
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) dfStatusPartial.insert(prog);
    dfClearTalking();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfStatusReadCovers(prog)) continue;
        // A failed talk alone does not skip the programmer; it must also be marked as not
        // answering. Otherwise the status request is still tried.
        if (!dfTalk(prog) && dfProg_NotAnswering[prog]) continue;
        uint8_t ready = dfSendRecv(DF_CMD_STATUS);
        if (ready != DF_CMD_STATUS) {
            // Silence and a wrong byte are told apart. On silence the sockets fail at once; on a
            // wrong byte their words stay untouched and the programmer merely stays in
            // dfStatusPartial. Either way the read ends and later programmers are not asked.
            if (dfRecvGotNothing()) {
                utWarning("DF1003: Programmer Not Responding - %d-%c \n ", (int)dfProg_HwId[prog], dfLetter(prog));
                dfFailUnreadSockets(prog);
            } else {
                utWarning("DF1002: Programmer Not Ready - %d-%c", (int)dfProg_HwId[prog], dfLetter(prog));
            }
            return false;
        }
        bool needText = false;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            uint8_t bytes[4];
            bool lost = false;
            for (uint8_t &b : bytes) {
                b = dfSendRecv(DF_ACK);
                lost = lost || dfRecvGotNothing(); /* a word may hold 0xFE itself */
            }
            if (lost) {
                /* a lost byte shifts the words: none of this programmer's can be taken */
                utWarning("DF1003: Programmer Not Responding - %d-%c \n ", (int)dfProg_HwId[prog], dfLetter(prog));
                dfFailUnreadSockets(prog);
                dfClearTalking();
                return false;
            }
            // High bytes come first: 00 16 00 08 gives a first word of 22 and a second word of 8.
            dfDut_StatusOne[dut] = (uint16_t)(bytes[0] << 8 | bytes[1]);
            dfDut_StatusTwo[dut] = (uint16_t)(bytes[2] << 8 | bytes[3]);
            if (dfDut_StatusOne[dut] == DF_STATUS_FAILED) result = false;
            // One socket is enough, because the block command below is answered for all sockets of
            // the programmer.
            if (kind == DF_KIND_PRE_IPP || dfNeedsText(dut, kind)) needText = true;
        }
        // Only a confirmed closing byte makes the words count as whole. A wrong answer does not
        // change the return value; it shows in dfStatusReadWhole, which the verdict routines ask.
        if (dfSendExpect(DF_ACK, DF_CMD_STATUS, "DF1004:  Communication error")) dfStatusPartial.erase(prog);
        if (dfDebugTexts() && needText) {
            dfSendByte(DF_CMD_DIAG_BLOCK);
            for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
                // The block is read for each socket, including those that need no text, because
                // the programmer sends them one after another and a skipped one would shift the
                // rest.
                dfReadDiagBlock(dut);
                if (kind == DF_KIND_PRE_IPP) {
                    // The first entry is written only when the socket has pre-IPP entries at all.
                    if (dfDut_sPreIpp_[dut] > 0) dfDutPreIpp(dut)[0] = dfDut_Diagnostic1[dut];
                } else if (dfNeedsText(dut, kind)) {
                    dfExplain(prog, dut, kind, code);
                }
            }
        }
        dfClearTalking();
    }
    dfClearTalking();
    return result;
}

bool dfCheckStatus(uint32_t kind) { return dfReadStatus(kind, 0); }
// The test number travels as the code, so that a self-test failure can be explained for the test
// that was run.
bool dfCheckDiagStatus(uint16_t test) { return dfReadStatus(DF_KIND_SELF_TEST, test); }
bool dfCheckInsertionStatus(void) { return dfReadStatus(DF_KIND_INSERTION, 0); }
bool dfCheckContinuityStatus(void) { return dfReadStatus(DF_KIND_IO, 0); }
bool dfCheckRegisterStatus(void) { return dfReadStatus(DF_KIND_REGISTER, 0); }
bool dfCheckBlankStatus(void) { return dfReadStatus(DF_KIND_BLANK, 0); }
bool dfCheckIccStatus(void) { return dfReadStatus(DF_KIND_ICC, 0); }
bool dfReadPreIppStatus(void) { return dfReadStatus(DF_KIND_PRE_IPP, 0); }

// Groups adapter ids into the kinds the self-tests work with, judged by the first programmer of
// the list alone. Id 35 gives 7, 8 gives 6, 10 gives 9, and 41 to 44 stand for themselves; ids 13
// to 31 and those above 44 end the program.
uint16_t dfAdapterKind(void)
{
    uint32_t prog = dfProgList();
    if (prog == DF_NONE) utExit("DF1018:  No programmers connected for diags.");
    uint8_t id = dfProg_AdapterId[prog];
    if (id <= 5 || (id >= 32 && id <= 40)) return 7;
    if (id == 6 || id == 8) return 6;
    if (id >= 9 && id <= 12) return 9;
    if (id >= 41 && id <= 44) return id;
    utExit("DF1017:  Invalid adapt ID: 0x%X", (unsigned)id);
}

/*
** Extra-diagnostic parameter tables; the programmer firmware reads their
** meaning.  Kinds 9 to 12 share one set; test 160 has one row for kinds
** 6 and 9.
*/
static const uint8_t dfExtra160[] = {
    0x04, 0x7D, 0x06, 0x10, 0xFF, 0x02, 0x01,
};

// Tables for test 137 are made of 9-byte rows. Their length must stay a multiple of 9, since
// DF_EXTRA derives the row count by division.
static const uint8_t dfExtra9_137[] = {
    0x10, 0xFF, 0x05, 0x01, 0x10, 0xFF, 0x04, 0x01, 0x08,
};

// Test 138 uses 7-byte rows; the seven here make 49 bytes.
static const uint8_t dfExtra9_138[] = {
    0x00, 0x7D, 0x06, 0x10, 0xFF, 0x02, 0x02,
    0x47, 0x7C, 0x0C, 0xE4, 0x5E, 0x3D, 0xB0,
    0x28, 0x76, 0x89, 0x19, 0xA3, 0x5B, 0xDC,
    0x18, 0x0A, 0x87, 0x9F, 0xD7, 0x61, 0x5C,
    0x39, 0x1F, 0xA7, 0xAB, 0x84, 0x5E, 0xC9,
    0x9F, 0x48, 0x8F, 0x8A, 0x5E, 0xDD, 0x19,
    0xAF, 0x10, 0xD6, 0x80, 0x91, 0xD1, 0xCB,
};

// Test 139 uses 6-byte rows; the eight here make 48 bytes.
static const uint8_t dfExtra9_139[] = {
    0x10, 0xFF, 0x03, 0x04, 0x03, 0x01,
    0x5E, 0x9D, 0xBF, 0xCB, 0x0C, 0x98,
    0xDD, 0xDA, 0x2D, 0x2E, 0xE3, 0xB6,
    0x32, 0xDD, 0xCE, 0x1D, 0x64, 0x7A,
    0xCD, 0x03, 0x31, 0xEA, 0x63, 0x57,
    0x0F, 0xC0, 0xB2, 0x5B, 0xA8, 0xB6,
    0x61, 0xE3, 0x12, 0x20, 0x44, 0x67,
    0x33, 0x1A, 0x63, 0xD2, 0x3E, 0x4B,
};

static const uint8_t dfExtra41_137[] = {
    0xEB, 0x16, 0x3D, 0xFF, 0x45, 0x91, 0xF2, 0xF3, 0x21,
    0xB5, 0x38, 0x84, 0x3D, 0x09, 0x5F, 0xB3, 0x20, 0xAE,
    0x31, 0x57, 0xDE, 0x89, 0x5A, 0x15, 0x27, 0x61, 0xB4,
    0x3C, 0x6E, 0x82, 0xF9, 0x22, 0x5C, 0x0B, 0x8D, 0x31,
    0xF0, 0x6A, 0xCE, 0xB0, 0x3C, 0x5C, 0x13, 0x79, 0xC1,
    0x10, 0x69, 0x68, 0xFA, 0xC3, 0x19, 0xD6, 0xED, 0x81,
};

static const uint8_t dfExtra41_138[] = {
    0x7F, 0x76, 0x39, 0x88, 0x21, 0x50, 0x5B,
    0xA3, 0x1D, 0x0F, 0xFF, 0x51, 0x8F, 0x15,
    0xF9, 0x0F, 0x8D, 0x02, 0x6E, 0xE7, 0x77,
    0xE2, 0xDC, 0x47, 0xB5, 0xAF, 0x84, 0x04,
    0xC2, 0x36, 0x59, 0xB9, 0x8E, 0x86, 0x60,
    0x84, 0x8E, 0x51, 0xB2, 0xFD, 0xFF, 0x45,
    0x61, 0xFF, 0xCF, 0xAF, 0x27, 0xC6, 0x63,
    0x52, 0x2B, 0x19, 0xC2, 0xAD, 0x78, 0x1B,
};

static const uint8_t dfExtra41_139[] = {
    0x4E, 0x64, 0xB9, 0x00, 0xA4, 0x0B,
    0x3A, 0x1A, 0x21, 0x32, 0x22, 0x5B,
    0x83, 0x9B, 0xA0, 0xD2, 0xAA, 0xA4,
    0x1A, 0x77, 0xA4, 0x90, 0x01, 0x7A,
};

static const uint8_t dfExtra42_137[] = {
    0x7C, 0x1D, 0x3C, 0xA1, 0x98, 0x0C, 0xA1, 0x39, 0x34,
    0xE3, 0xAA, 0x59, 0x51, 0xF4, 0x91, 0xD4, 0xC9, 0xB5,
    0x47, 0xCE, 0x9D, 0x78, 0x74, 0xBF, 0x14, 0xED, 0x8F,
    0x6F, 0x2F, 0x41, 0x7A, 0x9E, 0x47, 0xE3, 0x19, 0x83,
    0x7C, 0x4E, 0x3A, 0xF6, 0xA7, 0x55, 0xC0, 0x23, 0xAD,
    0x69, 0xC2, 0x43, 0xEA, 0xDE, 0x18, 0xCA, 0xEA, 0xE1,
    0xB8, 0x6A, 0x92, 0x05, 0x29, 0x3B, 0x4F, 0xE8, 0x28,
    0x6F, 0xF1, 0x88, 0x40, 0x0A, 0x52, 0x9B, 0x7A, 0x65,
    0xAC, 0xCB, 0xE5, 0x59, 0xCF, 0xE7, 0xD9, 0x86, 0x6A,
    0x7D, 0x73, 0x8A, 0x95, 0x17, 0x7A, 0x7B, 0xB5, 0xEB,
    0xBE, 0x3F, 0x74, 0xB2, 0xD4, 0xBF, 0x41, 0x46, 0x17,
};

static const uint8_t dfExtra42_138[] = {
    0x9D, 0x37, 0x40, 0x77, 0xCA, 0x42, 0x34,
    0xBE, 0x85, 0x06, 0x04, 0x54, 0xE2, 0xAB,
    0x50, 0xF7, 0x53, 0x52, 0x33, 0x85, 0xBD,
    0x3D, 0xF3, 0x57, 0x59, 0x2B, 0x82, 0xE3,
    0xE6, 0xA6, 0xA4, 0x74, 0x5C, 0x19, 0x3F,
    0xB9, 0x23, 0x05, 0xD3, 0xAB, 0xDC, 0x30,
    0x76, 0xD0, 0x87, 0x15, 0xAF, 0x8B, 0x4B,
    0xA7, 0xCC, 0x31, 0x0F, 0xB3, 0x25, 0x50,
    0xE2, 0x06, 0xE7, 0xC5, 0xD9, 0x25, 0xB8,
    0x0E, 0xF6, 0xC7, 0x6C, 0x93, 0x38, 0x56,
    0x90, 0x38, 0x15, 0xED, 0x67, 0xA1, 0xCE,
    0x5D, 0xE8, 0x79, 0x54, 0x20, 0x09, 0x3A,
    0x62, 0x85, 0xD7, 0xF9, 0x8F, 0x9D, 0xB7,
    0x8A, 0xBC, 0x9E, 0x29, 0xF0, 0x71, 0x48,
    0x60, 0xD8, 0xC7, 0x4D, 0x26, 0x8F, 0xB9,
};

static const uint8_t dfExtra42_139[] = {
    0x05, 0xEB, 0xF4, 0x61, 0x0C, 0x6C,
    0x4C, 0x9F, 0x16, 0x0E, 0xFC, 0x3C,
    0xB3, 0x71, 0x39, 0x74, 0xB4, 0xD4,
    0x57, 0x4C, 0x84, 0x7B, 0xF6, 0xDB,
};

static const uint8_t dfExtra43_137[] = {
    0x3A, 0xB0, 0x45, 0x83, 0x44, 0x3E, 0x96, 0x78, 0xB5,
    0xB2, 0x8D, 0x23, 0x9C, 0xC9, 0x72, 0x66, 0x6C, 0x44,
    0x4F, 0xA3, 0x81, 0x43, 0x23, 0x74, 0x19, 0xF9, 0x96,
    0x39, 0x3D, 0xD6, 0x2F, 0x00, 0x0A, 0xF9, 0xED, 0xD3,
    0x45, 0x7A, 0x59, 0xA4, 0x87, 0x16, 0xA3, 0x51, 0x2B,
    0x1C, 0xE2, 0x78, 0xBA, 0x77, 0x41, 0x8C, 0xA4, 0x17,
    0x20, 0x0C, 0x0F, 0x9C, 0xC1, 0xC5, 0x35, 0xB5, 0xD7,
    0x32, 0xBB, 0x39, 0xFF, 0xB6, 0xC7, 0x6C, 0x7E, 0x46,
    0x30, 0x97, 0x1C, 0xC4, 0xA6, 0x88, 0xBA, 0x3E, 0x8B,
    0xAD, 0xBB, 0x8A, 0x25, 0x8F, 0xB1, 0xA0, 0x93, 0xD3,
    0x58, 0x32, 0xFC, 0x50, 0x79, 0x58, 0x78, 0xDC, 0x2D,
    0xBF, 0xEF, 0xF8, 0xE4, 0xE7, 0x2C, 0xB5, 0xF7, 0x39,
    0xFC, 0x98, 0x8E, 0x48, 0xE1, 0x9B, 0xE2, 0xCA, 0xCF,
    0xD6, 0x7C, 0xF3, 0xBE, 0xFE, 0x3F, 0xF7, 0x9D, 0x37,
};

static const uint8_t dfExtra43_138[] = {
    0xBB, 0x09, 0xB1, 0x12, 0xF7, 0x8F, 0xC6,
    0x05, 0x7F, 0xCF, 0xB1, 0xEF, 0x6D, 0x19,
    0xC3, 0x5C, 0x6B, 0xB6, 0x6E, 0x1A, 0x86,
    0x18, 0xB8, 0x2D, 0x0D, 0x2C, 0xD7, 0x42,
    0x42, 0x27, 0x3D, 0x9F, 0x13, 0xC8, 0xAA,
    0x61, 0x2F, 0x17, 0x2A, 0x64, 0x59, 0x75,
    0x31, 0x53, 0x91, 0x90, 0x5E, 0x8A, 0xE6,
    0xAC, 0x19, 0xD1, 0xB5, 0xC3, 0x73, 0x97,
    0xB7, 0xCC, 0x8B, 0x7F, 0x9F, 0x74, 0x18,
    0x96, 0x93, 0x27, 0x4F, 0x42, 0xCE, 0xB2,
    0x98, 0x2F, 0xF3, 0x40, 0xE4, 0x6D, 0x95,
    0x11, 0x51, 0x08, 0x38, 0x76, 0x82, 0x2F,
    0x0B, 0xC8, 0x9C, 0x89, 0xD6, 0x37, 0x53,
    0x8B, 0xE1, 0x98, 0x20, 0xAB, 0x4F, 0x82,
    0x14, 0xC1, 0x99, 0xCC, 0x16, 0x33, 0xFF,
};

static const uint8_t dfExtra43_139[] = {
    0x2E, 0xA9, 0x9B, 0x5D, 0x45, 0x64,
    0x6B, 0xF5, 0x17, 0xF9, 0xD4, 0x36,
    0xDA, 0xDB, 0x57, 0xA3, 0x3E, 0x72,
    0xFA, 0xCD, 0x99, 0xE4, 0x7F, 0x9C,
};

static const uint8_t dfExtra44_137[] = {
    0x76, 0xD2, 0x54, 0xF7, 0x3C, 0xDE, 0xCA, 0x77, 0xFD,
    0xF7, 0x0F, 0x81, 0xD3, 0x34, 0x7A, 0x2D, 0x7F, 0xA7,
    0xDE, 0xCE, 0x4C, 0xDB, 0x6B, 0xAE, 0xE4, 0x1F, 0x94,
    0x7E, 0xF4, 0x61, 0xA8, 0x14, 0x55, 0x52, 0x16, 0x74,
    0xC1, 0x29, 0x2E, 0xC3, 0x85, 0x09, 0xDE, 0xB2, 0xF5,
    0xBB, 0xC9, 0x90, 0x16, 0xD4, 0x51, 0x5A, 0x83, 0xA4,
};

static const uint8_t dfExtra44_138[] = {
    0xB9, 0x44, 0xE3, 0x04, 0x3F, 0xE4, 0xC6,
    0x8F, 0xFD, 0x33, 0x61, 0xFE, 0x69, 0x18,
    0x42, 0x55, 0x50, 0x08, 0x86, 0xBF, 0x0A,
    0xBA, 0x0D, 0xBE, 0x3C, 0x19, 0x7D, 0xEF,
    0x68, 0xCD, 0x21, 0x4F, 0x83, 0x34, 0x95,
    0x00, 0x32, 0x22, 0x79, 0x7C, 0xCD, 0x22,
    0x5B, 0x4F, 0xA5, 0xF3, 0x33, 0x2F, 0x04,
    0x0A, 0x0F, 0xFF, 0x9F, 0x4B, 0x02, 0x44,
    0x88, 0x1A, 0xB7, 0x09, 0x87, 0x95, 0xE7,
    0xEC, 0x17, 0x10, 0x66, 0x0A, 0xDB, 0xF8,
    0xA6, 0xB2, 0x7C, 0xE5, 0x1A, 0x50, 0x42,
    0x9F, 0x22, 0xB2, 0x54, 0xE2, 0xF7, 0xFB,
    0x86, 0xAC, 0x6E, 0x70, 0x52, 0xC4, 0x0B,
    0x16, 0xA5, 0x89, 0x77, 0x46, 0x19, 0x61,
    0x05, 0xCA, 0x98, 0x03, 0x1B, 0xF8, 0x66,
    0xC0, 0x3F, 0x4F, 0x84, 0x04, 0x83, 0xE6,
    0xBC, 0xE2, 0x6D, 0x30, 0x0B, 0x1A, 0xA7,
    0xDD, 0x8B, 0x4E, 0x7E, 0x46, 0x24, 0x51,
    0x3C, 0xB4, 0x97, 0xA8, 0x8A, 0x4B, 0x28,
    0x12, 0x0B, 0x40, 0xAE, 0x56, 0x04, 0x29,
};

static const uint8_t dfExtra44_139[] = {
    0x23, 0x59, 0x27, 0xFC, 0xF9, 0x45,
    0x98, 0x88, 0xF3, 0x7E, 0x65, 0xFB,
    0x51, 0xFA, 0xBF, 0x3A, 0x4E, 0x0A,
    0x28, 0x97, 0x3A, 0x94, 0x08, 0x6A,
};

// Works out the row count from the array size, so adding a row needs no other change: 24 bytes in
// rows of 6 give 4. An incomplete row would be cut off, the count must fit 8 bits, and t has to be
// the array itself, since sizeof a pointer would give a wrong count.
#define DF_EXTRA(t, size) {t, (uint8_t)(sizeof t / (size)), size}
struct dfExtraRow {
    uint16_t kind;         /* adapter kind */
    dfExtraDiagTable t137; /* BI pins, 9-byte rows */
    dfExtraDiagTable t138; /* programming pins, 7-byte rows */
    dfExtraDiagTable t139; /* mode pins, 6-byte rows */
    dfExtraDiagTable t160; /* P5 FET read, 7-byte rows; null: nothing */
    int other;             /* any other test: 0 nothing sent, else the DF message number ending the program */
};
// The null rows pointer is the sign that nothing is to be sent; dfSendExtraDiags then returns true
// without waiting for the programmer.
static const dfExtraDiagTable dfNoExtra = {nullptr, 0, 0};
// One row per kind; dfExtraDiagsOf searches by the kind field, so the order does not matter. Kind
// 7 has no row, and asking for its tables ends the program.
static const dfExtraRow dfExtraRows[] = {
    {6, dfNoExtra, dfNoExtra, dfNoExtra, DF_EXTRA(dfExtra160, 7), 0},
    {9, DF_EXTRA(dfExtra9_137, 9), DF_EXTRA(dfExtra9_138, 7), DF_EXTRA(dfExtra9_139, 6), DF_EXTRA(dfExtra160, 7),
     1005},
    {41, DF_EXTRA(dfExtra41_137, 9), DF_EXTRA(dfExtra41_138, 7), DF_EXTRA(dfExtra41_139, 6), dfNoExtra, 0},
    {42, DF_EXTRA(dfExtra42_137, 9), DF_EXTRA(dfExtra42_138, 7), DF_EXTRA(dfExtra42_139, 6), dfNoExtra, 1006},
    {43, DF_EXTRA(dfExtra43_137, 9), DF_EXTRA(dfExtra43_138, 7), DF_EXTRA(dfExtra43_139, 6), dfNoExtra, 1007},
    {44, DF_EXTRA(dfExtra44_137, 9), DF_EXTRA(dfExtra44_138, 7), DF_EXTRA(dfExtra44_139, 6), dfNoExtra, 0},
};

// Kind 8 shares the row of 6, and 10 to 12 that of 9. So kind 11 with test 138 gives the seven
// rows of dfExtra9_138, kind 41 with test 160 gives an empty table, and kind 42 with test 160 ends
// the program with DF1006.
dfExtraDiagTable dfExtraDiagsOf(uint16_t kind, uint8_t test)
{
    uint16_t k = kind == 8 ? 6 : (kind >= 9 && kind <= 12 ? 9 : kind);
    for (const dfExtraRow &row : dfExtraRows) {
        if (row.kind != k) continue;
        switch (test) {
        // Tests 137 to 139 return their entry as it is, even when empty, so for kind 6 they mean
        // that nothing is sent.
        case 137: return row.t137;
        case 138: return row.t138;
        case 139: return row.t139;
        case 160:
            // An empty table is accepted here only if the row has no message number; otherwise the
            // break leads to the utExit below.
            if (row.t160.rows || row.other == 0) return row.t160;
            break;
        default:
            if (row.other == 0) return dfNoExtra;
            break;
        }
        // The row's number becomes part of the message, so 1005 prints as DF1005. The kind shown
        // is the one passed in, before it was mapped to a row.
        utExit("DF%04d:  Invalid extra diags 0x%X for adapter 0x%X", row.other, (unsigned)test, (unsigned)kind);
    }
    utExit("DF1008:  Extra diags does not exist for adapter");
}

// The programmer opens with an acknowledge, then takes the row count and the bytes, each
// acknowledged; the row size is not sent. A wrong answer does not stop the transfer, but silence
// does, and false then tells performDiag not to wait for the end of the test.
bool dfSendExtraDiags(uint16_t kind, uint8_t test)
{
    dfExtraDiagTable t = dfExtraDiagsOf(kind, test);
    if (!t.rows) return true;
    dfRecvExpect(DF_ACK, "DF1009:  Comm Error");
    if (dfRecvGotNothing()) return false;
    dfSendExpect(t.rowCount, DF_ACK, "DF1010:  Comm Error");
    if (dfRecvGotNothing()) return false;
    // The rows are sent as one run of bytes: 11 rows of 9 make 99 exchanges.
    for (uint32_t i = 0; i < (uint32_t)t.rowCount * t.rowSize; i++) {
        dfSendExpect(t.rows[i], DF_ACK, "DF1011:  Comm Error");
        if (dfRecvGotNothing()) return false;
    }
    return true;
}

void dfRecordDiagVerdicts(uint8_t test, bool checkInUse)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            // Sockets that have already failed are skipped, so in a series of tests the reason
            // stays that of the first one failed. A socket that passes keeps Passed at 1 and is
            // judged again by the next test.
            if (dfDut_Passed[dut] != 1) continue;
            // Without checkInUse an empty socket is judged by its status word like any other,
            // which lets programmer and adapter tests run with no device inserted.
            if (checkInUse && !dfDut_InUse[dut]) {
                dfDut_Passed[dut] = 0;
                dfDut_Reason[dut] = DF_REASON_EMPTY;
                continue;
            }
            // The test number itself is the failure reason, so a socket failing test 137 gets
            // reason 137.
            dfJudgeStatusWord(prog, dut, DF_PASS_WORD, DF_REASON_DIAG_PASSED, test, "self-test");
        }
    }
}

// Sends the self-test command and the test number, then any parameter table, waits for the
// acknowledge that ends the test, and reads the status. The verdicts are recorded even when that
// read returns false, because sockets that failed still need their reasons.
bool performDiag(uint8_t test, bool checkInUse, bool extra)
{
    // Asked before anything is sent, since an unknown adapter ends the program here and should not
    // do so halfway through a command.
    uint16_t kind = dfAdapterKind();
    if (!dfTalkFirst()) return false;
    if (dfSendRecv(DF_CMD_SELF_TEST) != DF_ACK) {
        utWarning("DF1012: Communication Error - performDiag");
        return false;
    }
    dfSendByte(test);
    /* a table that did not arrive leaves the self-test unrun: no closing byte is waited for */
    if ((extra && !dfSendExtraDiags(kind, test)) || dfRecvByte() != DF_ACK) {
        utWarning("DF1013: Communication Error - performDiag");
        return false;
    }
    bool status = dfCheckDiagStatus(test);
    dfRecordDiagVerdicts(test, checkInUse);
    return status;
}

void dfSetDebugDiagnostic(uint8_t b)
{
    if (!dfTalkFirst()) {
        utWarning("DF1013:  First gang not talking.");
        return;
    }
    uint32_t info = dfCurrentInfo();
    // The command goes out only with the debug texts on and exactly one programmer connected; in
    // other cases the callers' begin and end calls do no more than talk to the first programmer.
    if (!dfDebugTexts() || dfInfo_NumProgsConnected[info] != 1) return;
    if (dfSendRecv(b) != DF_ACK) utWarning("DF1015: Set debug diagnostic.");
}

// Runs the tests in table order and stops testing at the first failure, though the loop goes on so
// that the progress still advances. The progress step is set to 0 for the run and restored at the
// end.
bool dfProgrammerDiagnostics(void)
{
    static const uint8_t tests[] = {130, 129, 131, 132, 141, 142};
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(6);
    dfSetProgress(0);
    dfSetDebugDiagnostic(DF_CMD_DIAG_BEGIN);
    bool ok = true;
    // sizeof gives the number of tests only because the entries are single bytes.
    for (uint32_t i = 0; i < sizeof tests; i++) {
        if (ok) ok = performDiag(tests[i], false, false);
        dfSetProgress(i);
    }
    dfSetProgress(6);
    // Sent after a failed test too, so that each begin command has its end.
    dfSetDebugDiagnostic(DF_CMD_DIAG_END);
    dfSetProgressRange(0);
    dfSetProgress(0);
    dfSetProgressStep(step);
    return ok;
}

// Kind 6 has the single test 160; other kinds run 137 to 139 with their tables, and kind 9 adds
// 140, which takes none. Unlike dfProgrammerDiagnostics it goes on after a failure, so one run
// exercises each test.
bool dfAdapterDiagnostics(void)
{
    uint16_t kind = dfAdapterKind();
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(5);
    dfSetProgress(0);
    if (!dfTalkFirst()) return false;
    dfSetDebugDiagnostic(DF_CMD_DIAG_BEGIN);
    bool ok = true;
    if (kind == 6) {
        ok = performDiag(160, false, true);
        dfSetProgress(0);
    } else {
        static const uint8_t tests[] = {137, 138, 139};
        for (uint32_t i = 0; i < sizeof tests; i++) {
            // The test is called before ok is touched; writing ok = ok && performDiag(...) would
            // skip the remaining tests after the first failure.
            if (!performDiag(tests[i], false, true)) ok = false;
            dfSetProgress(i);
        }
        if (kind == 9) {
            if (!performDiag(140, false, false)) ok = false;
            dfSetProgress(3);
        }
    }
    dfSetProgress(5);
    dfSetDebugDiagnostic(DF_CMD_DIAG_END);
    dfSetProgress(0);
    dfSetProgressRange(0);
    dfSetProgressStep(step);
    return ok;
}

bool dfRelayDiagnostics(void)
{
    dfSetProgressRange(1);
    if (!dfTalkFirst()) return false;
    dfSetDebugDiagnostic(DF_CMD_DIAG_BEGIN);
    // The one self-test here that checks for devices: an empty socket fails with DF_REASON_EMPTY
    // instead of being judged by its status word.
    bool ok = performDiag(143, true, false);
    dfSetProgress(0);
    dfSetDebugDiagnostic(DF_CMD_DIAG_END);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}

// One programmer with a suitable adapter is enough for true, but the loop visits them all so that
// an unknown id is noticed: 10 answers yes, 33 no, and 20 ends the program.
bool dfAdapterHasRelayTest(void)
{
    bool answer = false;
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        uint8_t id = dfProg_AdapterId[prog];
        if ((id >= 9 && id <= 12) || id == 32 || id == 34 || id == 36 || id == 39 || id == 40)
            answer = true;
        else if (!(id <= 6 || id == 8 || id == 33 || id == 35 || id == 37 || id == 38 || (id >= 41 && id <= 44)))
            utExit("DF1016:  Invalid adapt ID: %d", (int)id);
    }
    // The package and part types overrule the adapter, but only after the loop, so the ids are
    // checked in any case.
    if (dfPackType() == 2 || dfPartBaseType() == 3) return false;
    return answer;
}

// Applies to kinds 6 and 9; others return true at once. The first programmer with sockets in use
// sets the number the rest must match, and those with none are passed over: 4, 0, 4 is accepted,
// 4, 3 is refused. With no socket in use anywhere the answer is true.
bool dfCheckMultiSocketFill(void)
{
    uint16_t kind = dfAdapterKind();
    if (kind != 6 && kind != 9) return true;
    uint16_t reference = 0;
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        uint16_t n = dfNumProgDutsInUse(prog);
        if (n == 0) continue;
        if (reference == 0) {
            reference = n;
        } else if (n != reference) {
            utWarning("Unable to continue process because of device insertion failure!\n1, Please fill up the number "
                      "of device(s) equaly on the Moldrin!\n2, Please check the orientation of device(s)!\n");
            return false;
        }
    }
    return true;
}

/*
** The BI channel of a device pin: the driver channel of its DUT table
** entry; sockets above the first add 48 channels a socket, kept to 8 bits
** as the programmer shows them.
*/
uint8_t dfBiChannel(uint32_t dut, uint8_t pin)
{
    const uint8_t *pins = nullptr, *levels = nullptr;
    uint16_t n = dfAssignDuts(&pins, &levels);
    // Pins count from 1 and the table from 0, so pin 0 is refused before the subtraction below
    // could wrap around.
    if (!pins || pin == 0 || pin > n) return DF_NO_CHANNEL;
    uint8_t channel = dfDutPinChannel(pins, (uint16_t)(pin - 1));
    // The no-channel mark is returned before the socket offset is added, which would otherwise
    // turn it into an ordinary channel number.
    if (channel == DF_NO_CHANNEL || dfDut_Number[dut] <= 1) return channel;
    // Channel 20 on socket 3 gives 20 + 2 * 48 = 116; on socket 6 the sum is 260, which the 8-bit
    // result shows as 4.
    return (uint8_t)(channel + (dfDut_Number[dut] - 1) * 48);
}
