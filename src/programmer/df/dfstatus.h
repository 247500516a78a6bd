/*
** dfstatus.h -- the socket status words the programmers report after a
** command, the diagnostic block that explains a failing socket, the
** programmers' self-tests with their per-adapter parameter tables, and the
** programmer units the engine converts readings with.
**
** Each programmer reports two 16-bit words per socket (StatusOne,
** StatusTwo); with bit 32 of the programmer tool's "Debug" option it also
** gives an eleven-word block per socket, and a failing socket is explained
** in plain words by the kind of command the read closes.
*/
#ifndef DF_DFSTATUS_H
#define DF_DFSTATUS_H

#include <cstdint>

/* Command bytes of the status read and the self-tests. */
#define DF_CMD_STATUS 0xC8u      /* status words; answered 0xC8 when ready */
#define DF_CMD_SELF_TEST 0xC1u   /* self-test, then its code */
#define DF_CMD_DIAG_BLOCK 0xDCu  /* the diagnostic blocks, clocked */
#define DF_CMD_DIAG_BEGIN 0xDDu  /* before a series of self-tests */
#define DF_CMD_DIAG_END 0xDEu    /* after it */
#define DF_STATUS_FAILED 0x8080u /* StatusOne of a read that failed */

/*
** Status kinds: which texts explain a failing socket (with Debug bit 32).
*/
#define DF_KIND_GENERAL 0u    /* full dump */
#define DF_KIND_SELF_TEST 1u  /* the self-test's failure text */
#define DF_KIND_INSERTION 2u  /* by StatusOne 22, 23, 24 */
#define DF_KIND_IO 3u         /* I/O continuity */
#define DF_KIND_REGISTER 4u   /* shift or control register */
#define DF_KIND_VPP 5u        /* Vpp-line continuity */
#define DF_KIND_BLANK 6u      /* blank check */
#define DF_KIND_ICC 7u        /* plain Icc pass, every socket */
#define DF_KIND_PRE_IPP 8u    /* no text: Diagnostic1 into the first PreIpp sample */
#define DF_DEBUG_TEXTS 32u    /* Debug bit of the explanatory texts */

/*
** Status reads: true when every qualifying programmer answered and no
** socket reported DF_STATUS_FAILED.  Programmers out of use and asleep, and
** failed ones, are skipped.
*/
bool dfReadStatus(uint32_t kind, uint16_t code);
bool dfCheckStatus(uint32_t kind);
/* Whether the last status read took every word of prog and its closing byte: the words stand for its sockets. */
bool dfStatusReadWhole(uint32_t prog);

/*
** The verdict a check's first status word gives a socket: its pass word
** passes, its fail word fails.  Any other word is no verdict of the check
** (a fail word whose byte the line garbled reads as one): untrusted, with
** the warning "DF0272:  Programmer %d-%c, socket %d: the <check>'s status
** word 0x%X is not its verdict; the socket fails".  The words of a
** programmer the last status read did not take whole are an earlier
** command's: not read, no warning (the read warned).  The callers fail
** both with their reasons (DF_REASON_RESULTS_LOST for the untrusted word).
*/
#define DF_PASS_WORD 1u /* the first status word of a socket that passed a check */
#define DF_FAIL_WORD 0u /* and of one that failed it */
enum dfWordVerdict {
    DF_WORD_PASS = 0,      /* the pass word */
    DF_WORD_FAIL = 1,      /* the fail word */
    DF_WORD_UNTRUSTED = 2, /* another word */
    DF_WORD_NOT_READ = 3   /* the last status read did not take the programmer whole */
};
dfWordVerdict dfStatusWordVerdict(uint32_t prog, uint32_t dut, uint16_t passWord, uint16_t failWord,
                                  const char *check);
/*
** dfJudgeStatusWord: the socket's verdict by its word: passReason on the
** pass word (Passed 1), failReason on DF_FAIL_WORD, DF_REASON_RESULTS_LOST
** otherwise (Passed 0 both); the word's verdict.
*/
dfWordVerdict dfJudgeStatusWord(uint32_t prog, uint32_t dut, uint16_t passWord, uint8_t passReason, uint8_t failReason,
                                const char *check);
/* That warning, for a check of more words than two. */
void dfWarnUntrustedWord(uint32_t prog, uint32_t dut, const char *check);
/* Whether a status read asks prog: not one out of use and asleep, nor one that failed. */
bool dfStatusReadCovers(uint32_t prog);
bool dfCheckDiagStatus(uint16_t test);
bool dfCheckInsertionStatus(void);
bool dfCheckContinuityStatus(void);
bool dfCheckRegisterStatus(void);
bool dfCheckBlankStatus(void);
bool dfCheckIccStatus(void);
bool dfReadPreIppStatus(void);
/* The eleven-word block of one socket from the talking programmer (after 0xDC). */
void dfReadDiagBlock(uint32_t dut);

/*
** Self-tests.  Codes: 129 RAM, 130 first basic test, 131 pin drivers, 132
** programming-pin TTL levels, 137 BI pins, 138 programming pins, 139 mode
** pins, 140 VCCIO, 141 DUT VCC, 142 voltage and current sources, 143 V5V
** relay, 160 P5 FET read.  A failing test gives its sockets the test code
** as reason; a passing one 128.
*/
#define DF_REASON_DIAG_PASSED 128u /* Passed Diagnostics */
bool performDiag(uint8_t test, bool checkInUse, bool extra);
bool dfProgrammerDiagnostics(void);
bool dfAdapterDiagnostics(void);
bool dfRelayDiagnostics(void);
bool dfAdapterHasRelayTest(void);
/* 7 no adapter tests, 6 (adapters 6, 8), 9 (9 to 12), or 41 to 44 themselves. */
uint16_t dfAdapterKind(void);
void dfSetDebugDiagnostic(uint8_t b);
/*
** The extra-diagnostic table of a self-test, each byte acknowledged: a
** wrong acknowledge is warned about and the download goes on; a read that
** got nothing ends it (the programmer stopped answering, and every further
** byte would wait a time-out on it).  False then: the table did not arrive.
*/
bool dfSendExtraDiags(uint16_t kind, uint8_t test);
void dfRecordDiagVerdicts(uint8_t test, bool checkInUse);
/* The station's programmers hold equal counts of devices (kinds 6 and 9 only). */
bool dfCheckMultiSocketFill(void);
/* The BI channel shown for a device pin of a socket. */
uint8_t dfBiChannel(uint32_t dut, uint8_t pin);

/*
** Extra-diagnostic tables by adapter kind and test: row size and count;
** null rows when the kind sends nothing for the test.
*/
struct dfExtraDiagTable {
    const uint8_t *rows; /* row after row */
    uint8_t rowCount;    /* rows, sent ahead of them */
    uint8_t rowSize;     /* bytes a row */
};
dfExtraDiagTable dfExtraDiagsOf(uint16_t kind, uint8_t test);

/*
** Self-test failure texts.  dfExplainSelfTestFailure shows the text of the
** test for the socket.  dfFindSignalRow: index of the first signal row
** whose key matches, else of the end row (key 255).  dfPinDriverGroup:
** 1 to 4 for BI 0 to 191.
*/
void dfExplainSelfTestFailure(uint32_t prog, uint32_t dut, uint16_t test);
uint8_t dfFindSignalRow(uint16_t key);
const char *dfSignalName(uint16_t key);
uint8_t dfPinDriverGroup(uint8_t bi);

/*
** Programmer units: a voltage goes out as one byte; a raw Ipp or
** blank-check current, the pulse generator's raw reading and an Icc count
** come back as numbers to convert.
*/
uint8_t dfVoltsToByte(double volts);      /* trunc((V - 0.2) x 12.8) */
double dfRawCurrentToMa(uint32_t raw);    /* r x 4.99 x 1000 / 194560 */
double dfPulseReading(uint32_t raw);      /* n x 2.5699e-5 */
double dfIccReadingToMa(uint32_t count);  /* count / 109.7728 */
double dfTtlVolts(uint32_t r);            /* r x 3 x 4.99 / 4096 */
double dfDacVolts(uint32_t r);            /* (r + r) x 10 / 256 */
double dfSourceVolts(uint32_t r);         /* the same scale for the sources */
double dfSourceMa(uint32_t r);            /* r x 10 / 12160 x 1000 */

#endif /* DF_DFSTATUS_H */
