/*
** sqseams.h -- the sequencing, restore, sequence-test and dump steps the
** entry points call before their own code exists.  Each body here is a
** placeholder that a later change replaces in place; none reports work it
** did not do: the first family's arrays end the program, the sequencers answer that they sequenced nothing (-1 for
** the shift-register families, 1 for the first family), the restores do
** nothing (nothing was sequenced), the sequence tests fail, the dumps
** write nothing.
*/
#ifndef SQ_SQSEAMS_H
#define SQ_SQSEAMS_H

#include <cstdint>

/* Shift-register families: link sequencing, its restore, its sequence test. */
int16_t sq2GenLinkSequence(uint16_t option);  /* -1 */
void sq2Restore(void);                        /* nothing */
bool sq2TestSequence(void);                   /* false */

/* First family: the same three. */
int16_t sqGenLegacyLinkSequence(uint16_t option);  /* 1 */
void sqRestoreLegacy(void);                        /* nothing */
uint8_t testLegacySequence(void);                  /* 0 */

/* First family: its arrays and link records, and their release; until they
   exist both end the program ("sqLegacyArrays: ...", "sqLegacyCleanUp: ..."). */
void sqLegacyArrays(void);
void sqLegacyCleanUp(void);

/* Debug dumps of a loaded architecture (Debug bits 0x2, 0x4, 0x40): nothing yet. */
void sqDumpShifts(void);      /* the shift list, "sq.log" */
void sqDumpSbits(void);       /* per-shift dump, first form, "sqdump.log" */
void sqDumpShiftWires(void);  /* per-shift dump, second form, "sqdump.log" */

#endif /* SQ_SQSEAMS_H */
