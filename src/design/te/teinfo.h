/*
** teinfo.h -- the state one technology-file read shares.
**
** The scanner, the parser, the file's program, the builders and the
** post-processing of one read of a technology file (.tec) share the
** reader's control record teInfo (counts and capacities of every work
** array, the declared version, the dump flags, the preliminary flag), the
** error count, the input files with their include stack, the string pool
** and the error reporter teParseError.  Every work array grows by one
** rule (teGrowArray).
**
** All state is process-wide; reads do not nest; one thread.
*/
#ifndef TE_TEINFO_H
#define TE_TEINFO_H

#include <cstdint>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"

/*
** None values.  Entries of 16-bit work arrays are numbered 0..65534; the
** string pool is addressed by 32-bit offsets.
*/
#define TE_NONE16 0xFFFFu          /* no entry of a 16-bit work array */
#define TE_NONE32 0xFFFFFFFFu      /* no string, no entry of a 32-bit array */
#define TE_INVALID_STRING "Invalid String" /* text shown for a string of none */

/*
** The reader's control record, zeroed before every read.
*/
struct teInfoRecord {
    uint16_t Version;            /* version the file declares */
    uint32_t TechAdjCount, TechAdjCapacity;   /* adjacencies */
    uint32_t TechConCount, TechConCapacity;   /* connections */
    uint16_t ExcpAdjCount, ExcpAdjCapacity;   /* exception adjacencies */
    uint16_t MadjCount, MadjCapacity;         /* wire-type adjacencies */
    uint16_t PinCount, PinCapacity;           /* package pins */
    uint16_t VmportCount, VmportCapacity;     /* symbol ports */
    uint16_t CNDescCount, CNDescCapacity;     /* clock networks */
    uint32_t CharsCapacity, CharsUsed;        /* string pool bytes */
    uint16_t SetCount, SetCapacity;           /* value sets */
    uint16_t VarCount, VarCapacity;           /* variables */
    uint16_t StateCount, StateCapacity;       /* statements */
    uint16_t LoopCount, LoopCapacity;         /* For loops */
    uint16_t RangeCount, RangeCapacity;       /* loop ranges */
    uint16_t LoopStackDepth, LoopStackCapacity; /* open For loops */
    uint32_t DumpFlags;          /* dumps the file asks for */
    uint8_t Preliminary;         /* the file declared itself preliminary */
};
extern teInfoRecord teInfo;

/*
** Other reader state: the error count of the read, the flag that skips
** post-processing, the scanner's line counter and the current file name
** (a string-pool offset).
*/
extern int32_t teErrorCount;
extern uint8_t teSkipPostProcess;
extern int32_t teLineNo;
extern uint32_t teCurFileName;

/*
** Dump flag bits (the settings value ORed with the file's own).  The exact
** value TE_DUMP_ALL writes only the whole-database dump.
*/
#define TE_DUMP_ALL 0xFFFFu      /* whole database, nothing else */
#define TE_DUMP_CORRS 0x1u       /* corridors */
#define TE_DUMP_BUNDADJS 0x2u    /* bund adjacencies */
#define TE_DUMP_MBUNDS 0x4u      /* wire-type bundles */
#define TE_DUMP_WIRES 0x10u      /* wires */
#define TE_DUMP_MPORTS 0x20u     /* master ports */
#define TE_DUMP_CELLS 0x40u      /* cells */
#define TE_DUMP_MWIRES 0x80u     /* wire types */
#define TE_DUMP_PORTS 0x100u     /* ports */

/*
** Input files.  A file is read whole, its CR LF line ends made single
** newlines (text mode); the scanner reads it from memory.  The include
** stack holds TE_INCLUDE_DEPTH files beneath the current one; a deeper
** include is a technology-file error.  teOpenTechFile makes the file both
** the main file and the current input; tePushFile switches to an included
** file (a missing one only writes a debug line); tePopFile returns 1 at
** the end of the main file, else goes back to the including file.
** teCloseInputs drops every open input.  teMainAtEnd is set once the end
** of the main file was read.
*/
#define TE_INCLUDE_DEPTH 16
extern bool teMainAtEnd;
/* When set, an included file is looked for only in this folder, under the
   last component of the name written (none for "." or ".."); a host that
   reads files it does not trust keeps the reads inside its own folder.
   Null (the program's use): the name as written. */
extern const char *teIncludeFolder;
bool teOpenTechFile(const char *name);
void tePushFile(const char *name);
int tePopFile(void);
void teCloseInputs(void);
/* Starts the scanner again at the start of the main file (when open). */
void teRestartMainInput(void);
uint16_t teIncludeDepth(void);

/*
** String pool.  tiNewString appends the text with its zero and returns
** its offset; teNewQuotedString drops one leading and one trailing double
** quote first.  teStr gives the text of an offset (TE_INVALID_STRING for
** none); the pointer is good until the next string is stored.
** teAllocChars gives the pool its first TE_CHARS_FIRST zeroed bytes when
** it has none; teFreeChars releases it.
*/
#define TE_CHARS_FIRST 5000u
uint32_t tiNewString(const char *text);
uint32_t teNewQuotedString(const char *token);
const char *teStr(uint32_t offset);
void teAllocChars(void);
void teFreeChars(void);

/*
** Errors.  teParseError counts the error; in a preliminary file it warns
** "Forgiven Error: %s at approximately line %i in %s" and returns, else it
** raises "TE0201: %s at approximately line %i in %s" (the read ends).
*/
void teParseError(const char *format, ...) UT_PRINTF(1, 2);
/* Errors after which a read gives up ("TE0004: Giving up!! Crossed error
   limit of %d\n"), also in a preliminary file. */
#define TE_ERROR_LIMIT 10
#define TE_MSG_GIVING_UP "TE0004: Giving up!! Crossed error limit of %d\n"
#define TE_MSG_BUFFER 512        /* bytes of a formatted message */

/*
** Growth of the work arrays.  An entry is taken at the end; a full array
** grows by half its capacity (at least one entry, never past `limit`
** entries), a missing one is allocated with `first` entries.  A failed
** first allocation ends the program with allocName, a failed growth raises
** growError.  The count stays the caller's.
*/
void *teGrowArray(void *array, uint32_t count, uint32_t *capacity, uint32_t first, uint32_t limit,
                  uint16_t entrySize, const char *allocName, const char *growError);
/*
** Takes the next entry of a work array whose count and capacity are the
** teInfo fields given and returns its number.  A 16-bit array holds at
** most 65535 entries (the number 65535 is none): one more is the
** technology-file error "Work array %s is full" (fullName), after which
** the read ends even in a preliminary file, since the statement has no
** entry to work on.
*/
template <class T, class N>
uint32_t teTakeEntry(T *&array, N &count, N &capacity, uint32_t first, const char *allocName,
                     const char *growError, const char *fullName)
{
    constexpr uint32_t limit = sizeof(N) == 2 ? 0xFFFFu : 0xFFFFFFFEu;
    if ((uint32_t)count >= limit) {
        teParseError("Work array %s is full", fullName);
        utLongjmp();
    }
    uint32_t cap = capacity;
    array = (T *)teGrowArray(array, count, &cap, first, limit, (uint16_t)sizeof(T), allocName, growError);
    capacity = (N)cap;
    return count++;
}

/* Allocates an array of `capacity` entries (exit allocName on failure). */
void *teAllocArray(uint32_t capacity, uint16_t entrySize, const char *allocName);
/* Releases a work array; a block the memory layer does not know ends the
   program with "teFreeAll". */
void teFreeArray(void *array);

/* Name of an orientation in messages: "horz" for 2, else "vert". */
const char *teOrientText(uint32_t orientation);

#endif /* TE_TEINFO_H */
