/*
** sqseams.h -- the first family's sequencing, restore and sequence-test
** steps that the entry points call before their own code exists.  Each
** body here is a placeholder that a later change replaces in place; none
** reports work it did not do: the sequencer answers that it sequenced
** nothing (1), the restore does nothing (nothing was sequenced), the
** sequence test fails.
*/
#ifndef SQ_SQSEAMS_H
#define SQ_SQSEAMS_H

#include <cstdint>

/* First family: the same three. */
int16_t sqGenLegacyLinkSequence(uint16_t option);  /* 1 */
void sqRestoreLegacy(void);                        /* nothing */
uint8_t testLegacySequence(void);                  /* 0 */

#endif /* SQ_SQSEAMS_H */
