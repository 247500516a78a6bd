/*
** sqarch.h -- the programming architecture of a shift-register part: its
** text file (.reg), the load of a text or binary architecture and the build
** of the pass network from the text's templates.
**
** A .reg text holds, in a fixed order of sections, the templates (pass
** groups, master bits, master bit groups, master sub-shifts, master shift
** registers), the part's sub-shifts and shift registers, the special wire
** connections of the wires section and the signature bits of the columns.
** It is read with the part's device loaded: names resolve against records
** of the same file made earlier and against the chip database.  The scanner
** (sqlex.l, on the shared scanner support of dd/ddscan.h) interns every
** name as it reads it; the parser (sqparse.y) creates the records.  The
** build then makes the bits, programming lines, passes and non-programming
** passes, connects them to wires and gates, hangs the stub wires, sets the
** sub-shift membership and resolves the signature bits.
**
** Errors of the text and of the build are errors of the utility layer (they
** unwind to the innermost frame); structural faults of the device met by the
** build end the program (utExit).  The scanner's buffer faults end the
** process through the exit path with "sqlex: %s\n" on standard error.
*/
#ifndef SQ_SQARCH_H
#define SQ_SQARCH_H

#include <cstddef>
#include <cstdint>

#include "sq/sqinit.h"
#include "sqsequencer.h"

/*
** The sequencer tool's integer option Debug (tool type 17), a bit mask; the
** architecture reset reads it.  Bits used here: SQ_DEBUG_PASSES debug lines
** of the non-programming passes and the wires section, SQ_DEBUG_CHECKS runs
** the consistency checks after a load (sqcheck.h), SQ_DEBUG_BUILD debug
** lines of the pass build and of the checks.  sqDebug itself: sqinit.h.
*/
#define SQ_DEBUG_PASSES 0x1u  /* pass and wires-section lines */
#define SQ_DEBUG_CHECKS 0x200u /* consistency checks after a load */
#define SQ_DEBUG_BUILD 0x1000u /* pass-build and check lines */

/*
** Master-bit kinds (Msbit.Type) and the sides of a master pass (Mpass.Side).
*/
#define SQ_MSBIT_SEG_SHORT 0 /* non-programming passes of segmented tracks */
#define SQ_MSBIT_COL_SHORT 1 /* column short */
#define SQ_MSBIT_SIG_GATE 2  /* signature gate */
#define SQ_MSBIT_TEST 3      /* test bit */
#define SQ_MSBIT_GATE 4      /* gate bit of passes */
#define SQ_MSBIT_DRAIN 5     /* drain bit: a programming line of passes */
#define SQ_SIDE_LEFT 1       /* the channel crossed at the bit's own index */
#define SQ_SIDE_RIGHT 2      /* the one after it */
#define SQ_SIDE_BOTH 5       /* both */

/*
** Names in messages: the text of a Sym, of a master bit and of a bit's
** master bit; "" for none.
*/
inline const char *sqSymName(uint32_t sym)
{
    return sym == 0xFFFFFFFFu ? "" : sqSymStrings + sqgSymfxString_(sym);
}
inline const char *sqMsbitName(uint32_t msbit)
{
    return msbit == 0xFFFFFFFFu ? "" : sqSymName(sqgMsbitNameSym(msbit));
}
inline const char *sqSbitName(uint32_t sbit) { return sbit == 0xFFFFFFFFu ? "" : sqMsbitName(sqoMsbitSbit(sbit)); }

/* Columns get this many signature-bit slots (Msigbit.Index selects one). */
#define SQ_COL_SLOTS 9

/*
** Load and build.
**   sqLoadArchitecture: with readText non-zero, the reset, the read of the
**     .reg file at path and the build, true; otherwise the .bin file at
**     path (its dictionary part skipped), the result of that read.  While
**     the text is read and built, a program exit its content raises (its
**     text shown) unwinds into the caller's frame as an error does.
**   sqResetArchitecture: sqDebug from the option, the module started empty,
**     the parser reset, the wire and bundle extensions at their defaults,
**     eight zeroed marked-wire counters for every bundle.
**   sqReadRegFile: the whole file through the parser ("SQ0048: File %s could
**     not be opened for reading" when it cannot be opened), true.
**   sqReadRegText: the same over text in memory (tests, fuzzing).
**   sqBuildArchitecture: the seven build steps.
**   sqClearRecords: ends the module, releasing every record.
*/
uint8_t sqLoadArchitecture(uint8_t readText, const char *path);
void sqResetArchitecture(void);
bool sqReadRegFile(const char *path);
void sqReadRegText(const char *text, size_t length);
void sqBuildArchitecture(void);
void sqClearRecords(void);

/*
** Pass connections of the build.
**   connectPassWire: the pass joins the wire of its track at its cross
**     channel.
**   connectPassGate: the bit becomes the gate of the still ungated passes at
**     the cross channel of the wire of the track there (SQ0044 for a pass
**     already gated, SQ0045 when none was connected).
**   sqIsSplitTrackPre / Post: a vertical clock or supply track cut at the
**     horizontal channel: the wire below it is taken one channel lower /
**     the wire above it at the channel itself.
*/
void connectPassWire(uint32_t pass);
void connectPassGate(uint16_t track, uint16_t cross, uint32_t sbit);
bool sqIsSplitTrackPre(uint16_t track, uint16_t hchan);
bool sqIsSplitTrackPost(uint16_t track, uint16_t hchan);

/*
** The parser and scanner (sqparse.y, sqlex.l).
**   sqParseReset: no current records, offset and supply mask 0, the scanner
**     without input and the line count 0.
**   sqparse: reads the open input whole, 0 (an error unwinds instead).
**   sqLineNo: lines ended before the current token (the first line is 0).
**   sqArchSyntaxError: "SQ0013: <text> at approximately line <line>", an
**     error; the texts of the parser's own reports are formatted first.
**   sqLexOpen / sqLexClose: the input of the scanner, bytes the caller keeps.
*/
void sqParseReset(void);
int sqparse(void);
extern int32_t sqLineNo;
[[noreturn]] void sqArchSyntaxError(const char *format, ...) __attribute__((format(printf, 1, 2)));
void sqLexOpen(const uint8_t *bytes, uint32_t length);
void sqLexReset(void);
void sqLexClose(void);

#endif /* SQ_SQARCH_H */
