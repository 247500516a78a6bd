/*
** sqseams.h -- the first family's sequence-test step that the entry points
** call before its own code exists.  The body is a placeholder that a later
** change replaces in place; it reports no work it did not do: the sequence
** test fails.
*/
#ifndef SQ_SQSEAMS_H
#define SQ_SQSEAMS_H

#include <cstdint>

uint8_t testLegacySequence(void);  /* 0 */

#endif /* SQ_SQSEAMS_H */
