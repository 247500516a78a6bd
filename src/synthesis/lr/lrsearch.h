/*
** lrsearch.h -- the search for the best cover of one equation by one logic
** cell: an A gate alone, the N multiplexer by a select term or a literal,
** the O multiplexer by pairs of select terms or a literal and a term, and
** the O multiplexer with its inner multiplexers driven by their own
** selects (the T2 covers).  Each candidate is placed with lrassign.h and
** priced with lrcover.h; the better of two covers survives.
*/
#ifndef LR_LRSEARCH_H
#define LR_LRSEARCH_H

#include <cstdint>

/*
** Limits and debug bits.
*/
#define LR_SEARCH_MAX_SELS 20      /* select terms of one searched equation */
#define LR_CLUST_MAX_LITS 20       /* literals of a coverable cluster equation */
#define LR_CLUST_MAX_OPS 100       /* operators of a coverable cluster equation */
#define LR_DEBUG_NO_T2 0x40000u    /* lrDebugMask: leave out the T2 search */
#define LR_DEBUG_CLUST_COVER 0x1000u /* lrDebugMask: trace each cluster cover */

/*
** Calls of lrCoverClust so far; the host's cancel is asked on every 16th.
*/
extern uint16_t lrCoverClustCalls;

/*
** Searches.
**   lrCoverClust: the cover of the cluster's equation in the phase (the
**     minimized complement for the negative one); a constant gets the
**     constant cover; none over 20 literals or 100 operators.
**   lrCoverEqu: the best cover of the equation by one cell, or none (also
**     none when its select terms cannot be built or are more than 20).
**   createAzCover: the select term on the A gate, an AZ output.
**   createOzT2Cover: an O cover whose B/C and D/E sides are split by the
**     two select terms, at least one of one literal driving its mux
**     select directly (mode 0: bcSel direct, 1: deSel direct, 2: both of
**     one literal); none when the direct literal cannot select.
*/
uint32_t lrCoverClust(uint16_t clust, bool positive, bool sizeGoal);
uint32_t lrCoverEqu(uint32_t equ, bool sizeGoal);
uint32_t createAzCover(uint32_t equ, uint32_t sel, bool sizeGoal);
uint32_t createOzT2Cover(uint32_t equ, uint32_t term, uint32_t bcEqu, uint32_t deEqu, uint32_t bcSel, uint32_t deSel,
                         uint16_t mode, bool sizeGoal);

#endif /* LR_LRSEARCH_H */
