/*
** lrsel.h -- select terms of an equation in normal form: sets of at most
** six literals that occur in exactly the same product terms and can
** therefore drive one AND gate of the logic cell.
**
** Each of the equation's literals ends in exactly one select term; a new
** select term goes to the front of the equation's Sel list.  A select term
** takes at most three literals of nets that need a cover (lrtNetNeedsCover)
** in the phase their net carries and three in the other phase.
*/
#ifndef LR_LRSEL_H
#define LR_LRSEL_H

#include <cstdint>

/*
** Select terms.
**   lrBuildEquSels: builds the select terms; false (nothing built) when the
**     equation has more than LR_SEL_MAX_LITS non-constant literals or more
**     than LR_SEL_MAX_TERMS product terms.  The equation must not be
**     constant (assertion report).
**   lrSelArrival: the latest arrival at the driver port of a literal's net
**     plus the net's Delay, never below 0.0; also stored in Sel Arrival.
**   lrChooseSels: the select terms of the latest arrival (then the most
**     literals, then the first met): the first choice and the second (none
**     with one select term).
*/
#define LR_SEL_MAX_LITS 60  /* entries of the literal table */
#define LR_SEL_MAX_TERMS 32 /* bits of a term mask */
#define LR_SEL_MAX_SIZE 6   /* literals of one select term */
#define LR_SEL_MAX_PHASE 3  /* literals of nets needing a cover, per phase class */
bool lrBuildEquSels(uint32_t equ);
float lrSelArrival(uint32_t sel);
void lrChooseSels(uint32_t equ, uint32_t *first, uint32_t *second);

#endif /* LR_LRSEL_H */
