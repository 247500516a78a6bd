/*
** sqseams.h -- the first family's sequencing, restore and sequence-test
** steps and arrays that the entry points call before their own code
** exists.  Each body here is a placeholder that a later change replaces in place; none reports work it
** did not do: the first family's arrays end the program, its sequencer
** answers that it sequenced nothing (1), its restore does nothing
** (nothing was sequenced), its sequence test fails.
*/
#ifndef SQ_SQSEAMS_H
#define SQ_SQSEAMS_H

#include <cstdint>

/* First family: the same three. */
int16_t sqGenLegacyLinkSequence(uint16_t option);  /* 1 */
void sqRestoreLegacy(void);                        /* nothing */
uint8_t testLegacySequence(void);                  /* 0 */

/* First family: its arrays and link records, and their release; until they
   exist both end the program ("sqLegacyArrays: ...", "sqLegacyCleanUp: ..."). */
void sqLegacyArrays(void);
void sqLegacyCleanUp(void);

#endif /* SQ_SQSEAMS_H */
