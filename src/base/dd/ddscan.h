/*
** ddscan.h -- support shared by the generated scanners of the text formats.
**
** Every text format with a grammar of its own is read by a scanner that
** flex generates with a prefix of its own ("gdlex", ...).  Each keeps one
** utScanner: the block of memory it reads (a file is read whole first),
** the bytes pushed back in front of what is left of it, the grammar's line
** counter, and the states kept while another input is read.  The generated
** code reaches it through hooks of its definitions section:
**
**   UT_SCAN_FLEX_BUFFERS
**   static utScanner xxScan = UT_SCAN_FLEX_SCANNER("xxlex", UT_SCAN_LONGEST, &xxLineNo);
**   #define YY_INPUT(buf, result, max) ((result) = utScanFill(&xxScan, (buf), (max)))
**   #define YY_USER_ACTION utScanToken(&xxScan, yytext, (uint32_t)yyleng);
**   #define YY_FATAL_ERROR(msg) utScanFatal(&xxScan, (msg))
**
** A fault of the buffers of a scanner of a file the user gives (a chip
** file, a constraint file ...) is a read error of that file: the scanner's
** reader refuses the file in its own form, as it refuses a syntax error,
** and the program goes on.  A fault of a scanner of an installation file
** (the parts file ...) ends the process: "<name>: <text>\n" on standard
** error, then the utility layer's exit path (utExitStatus) with status
** UT_SCAN_EXIT_STATUS, so that the host's exit callback sees the text (a
** windowed host shows it to the user) before the process ends.  Either way
** the scanner may scan again: opening an input starts it afresh.
**
** All state is process-wide, one utScanner per grammar, one thread.
*/
#ifndef DD_DDSCAN_H
#define DD_DDSCAN_H

#include <cstddef>
#include <cstdint>

/*
** Buffers.  A scanner holds a token of at most its `longest` bytes in a
** token buffer of UT_SCAN_BUFFER bytes, and at most UT_SCAN_BUFFER bytes
** pushed back.  Texts of the faults and the status they end the process
** with; the scanner's name is written before the text.
*/
#define UT_SCAN_BUFFER 1024                   /* token and push-back buffers, bytes */
#define UT_SCAN_LONGEST (UT_SCAN_BUFFER - 1)  /* longest token of most scanners */
#define UT_SCAN_MSG_TOKEN "Token buffer overflow"        /* a token past `longest` */
#define UT_SCAN_MSG_PUSHBACK "Push-back buffer overflow" /* a push into a full buffer */
#define UT_SCAN_MSG_MEMORY "out of dynamic memory in utScanSave()" /* no block for a kept state */
#define UT_SCAN_EXIT_STATUS 1                 /* process status after a fault */

/*
** The generated scanner's own stack of input buffers, which state save and
** restore move in step with the utScanner's input.
*/
struct utScanHooks {
    void (*push)(void);    /* a fresh buffer on top: scanning starts on the new input */
    void (*pop)(void);     /* the top buffer freed: the one below goes on where it stopped */
    void (*release)(void); /* every buffer freed: the next scan starts afresh */
};

struct utScanSaved; /* a kept state, on the heap (ddscan.cpp) */

/*
** The refusal of a reader whose scanner reads a user's file: reports the
** fault's text (UT_SCAN_MSG_TOKEN ...) as a read error of the file at the
** line counter, in the reader's own form, and unwinds to the reader's
** error frame.  It does not return.
*/
typedef void (*utScanRefusal)(const char *text);

/*
** One scanner.  The first five fields are its constants, given where it is
** declared (UT_SCAN_FLEX_SCANNER, UT_SCAN_FLEX_READER); the rest starts
** zero and is the state of its current input.
*/
struct utScanner {
    const char *name;              /* name before the fault texts ("gdlex") */
    uint32_t longest;              /* longest token held: UT_SCAN_LONGEST */
    int32_t *lineNo;               /* the grammar's line counter */
    utScanHooks hooks;             /* the generated scanner's buffer routines */
    utScanRefusal refuse;          /* the reader's refusal of a fault; null: a fault ends the process */
    const uint8_t *bytes;          /* memory read; null when no input is open */
    uint32_t length;               /* its size */
    uint32_t position;             /* bytes of it handed to the scanner so far */
    int32_t pendingLines;          /* line feeds of the last token, not yet counted */
    uint32_t pushCount;            /* bytes waiting in pushBack */
    char pushBack[UT_SCAN_BUFFER]; /* pushed-back bytes, the last pushed at the top */
    utScanSaved *saved;            /* kept states, newest first */
};

/*
** Input.  utScanOpen closes what was open and reads the bytes given (the
** caller keeps them until the input is closed), the line counter at
** firstLine.  utScanReset does the same with no input.  utScanClose drops
** the input, the pushed-back bytes, every kept state and the generated
** scanner's buffers; the line counter stays, for messages after the close.
** utScanFill is the generated scanner's read (YY_INPUT): up to max bytes,
** the pushed-back ones first (the last pushed first), then the memory;
** 0 at the end of the input.
*/
void utScanOpen(utScanner *s, const uint8_t *bytes, uint32_t length, int32_t firstLine);
void utScanReset(utScanner *s, int32_t firstLine);
void utScanClose(utScanner *s);
size_t utScanFill(utScanner *s, char *buf, size_t max);

/*
** Tokens.  utScanToken runs before each rule action (YY_USER_ACTION): the
** line feeds of the previous token are counted in, so the line counter is
** the line at which this token starts; then a token longer than `longest`
** is the fault UT_SCAN_MSG_TOKEN, at that line.
*/
inline void utScanToken(utScanner *s, const char *text, uint32_t length);

/*
** Push-back.  The byte is read again before what is left of the memory, the
** next time the generated scanner fills its buffer (at the start, or once
** what it holds is used up).  A push into a full buffer (UT_SCAN_BUFFER
** bytes waiting) is the fault UT_SCAN_MSG_PUSHBACK.
*/
void utScanUnput(utScanner *s, int c);

/*
** Kept states.  utScanSave keeps the state of the current input (memory,
** position, line counter, pushed-back bytes, the generated scanner's
** buffer) on a heap block and switches to the bytes given, the line
** counter at firstLine; utScanRestore goes back to the newest kept state
** and frees its block (false when none is kept).
*/
void utScanSave(utScanner *s, const uint8_t *bytes, uint32_t length, int32_t firstLine);
bool utScanRestore(utScanner *s);

/*
** Numbers.  utScanDecimal gives in *value the number a token of decimal
** digits spells, when it is at most limit (the largest value of the field
** the number goes to); false, *value the limit, when it is larger, so that
** a reader refuses it at its line with the value and the limit instead of
** keeping it cut to the field's bits.  UT_SCAN_SHOWN_DIGITS digits of such
** a number are shown in its message.
*/
#define UT_SCAN_SHOWN_DIGITS 20
bool utScanDecimal(const char *text, uint32_t length, uint32_t limit, uint32_t *value);

/*
** A fault, also one of the generated scanner's own (YY_FATAL_ERROR; its
** push-back fault is named UT_SCAN_MSG_PUSHBACK): the reader's refusal
** takes the text, and the reader's way out of its error frame closes the
** input; a scanner without a refusal writes "<name>: <text>\n" on standard
** error and ends through utExitStatus.
*/
[[noreturn]] void utScanFatal(const utScanner *s, const char *text);

/* Inline: it runs before every match of a generated scanner, white space too. */
inline void utScanToken(utScanner *s, const char *text, uint32_t length)
{
    *s->lineNo += s->pendingLines;
    s->pendingLines = 0;
    if (length > s->longest) utScanFatal(s, UT_SCAN_MSG_TOKEN);
    /* counted in a local, so that the loop is not held to a store a byte */
    int32_t lines = 0;
    for (uint32_t i = 0; i < length; i++) lines += text[i] == '\n';
    s->pendingLines = lines;
}

/*
** Glue for a flex scanner, written in its definitions section (where the
** yy names are those of its prefix): UT_SCAN_FLEX_BUFFERS defines its
** buffer routines, UT_SCAN_FLEX_SCANNER is the initializer of its
** utScanner with them as hooks.  A scanner not yet run gets a buffer to
** come back to before the push; utScanFlexEnsure gives it one for reading
** or pushing back single characters before its first token.
*/
#define UT_SCAN_FLEX_BUFFERS                                                   \
    int yylex_destroy(void);                                                   \
    [[maybe_unused]] static void utScanFlexEnsure(void)                        \
    {                                                                          \
        if (!YY_CURRENT_BUFFER) yy_switch_to_buffer(yy_create_buffer(nullptr, YY_BUF_SIZE)); \
    }                                                                          \
    static void utScanFlexPush(void)                                           \
    {                                                                          \
        utScanFlexEnsure();                                                    \
        yypush_buffer_state(yy_create_buffer(nullptr, YY_BUF_SIZE));           \
    }                                                                          \
    static void utScanFlexPop(void) { yypop_buffer_state(); }                 \
    static void utScanFlexRelease(void) { yylex_destroy(); }
#define UT_SCAN_FLEX_READER(name, longest, lineNo, refuse)                     \
    {(name), (longest), (lineNo), {utScanFlexPush, utScanFlexPop, utScanFlexRelease}, \
     (refuse), nullptr, 0, 0, 0, 0, {}, nullptr}
#define UT_SCAN_FLEX_SCANNER(name, longest, lineNo) UT_SCAN_FLEX_READER(name, longest, lineNo, nullptr)

#endif /* DD_DDSCAN_H */
