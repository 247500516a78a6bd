/*
** dcreasons.h -- the two device result code tables and their lookups.
**
** Every socket ends an engine step with a one-byte verdict (Reason of the
** engine's socket record) and the first device family reports a summary
** signature status; these tables give each code its text.  A row with code
** 0 ends each table; codes are unique within a table (TestStaticArrays
** checks it) and a lookup takes the first row with the code.
*/
#ifndef DC_DCREASONS_H
#define DC_DCREASONS_H

#include <cstdint>

/*
** One row: the code and its text.  The codes are the engine's socket
** verdicts and the programmer's signature status codes: they must stay in
** step with the engine and the firmware.
*/
struct dcReasonRow {
    uint16_t code;    /* result code; 0 ends the table */
    const char *text; /* what the operator reads */
};

extern const dcReasonRow dcFailReason[];          /* 104 socket verdicts and status codes */
extern const dcReasonRow dcFailReason_Designer[]; /* 8 summary codes of the first family */

/*
** Lookups.
**   FindReasonIndex: index of the first row with the code; 255 when the
**     table has none (the terminating row ends the walk).
**   ReasonText: the dcFailReason text of the code, or "" when absent; the
**     text lives in one buffer that the next call overwrites.
**   TestStaticArrays: false, after a warning naming both rows, when a table
**     holds a code twice; with "LogFailureReasons" of section programmer
**     set, every code 0 to 254 of both tables is listed as debug lines.
*/
#define DC_REASON_NONE 255 /* FindReasonIndex: no row has the code */
uint8_t FindReasonIndex(uint16_t code, const dcReasonRow *table);
const char *ReasonText(uint16_t code);
bool TestStaticArrays(void);
/* The same test over the two given tables, in that order. */
bool dcTestReasonTables(const dcReasonRow *designer, const dcReasonRow *reasons);

#endif /* DC_DCREASONS_H */
