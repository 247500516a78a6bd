/*
** atgen.h -- stuck-at test vector generation.
**
** A path-sensitisation search on the seven-valued logic (atrecords.h):
** the fault site gets the value that excites the fault, the fault effect
** (D or D-bar) is driven forward through gates to an enabled output pad or
** an observable flip-flop, and every value this needed is justified
** backward to input pads, disabled bidirectional pads and loadable
** flip-flops.  Values are implied forward after every assignment; a stack
** of assignments undoes failed attempts.  Each vector found is fault-
** simulated to confirm the faults it claims, merged into an earlier one
** where it can be, and at the end all vectors are checked (atcheck.h) and
** written into the chip database (atvector.h).  The coverage is stored as
** the options "SA1", "SA0" and "TotalPossible" of the generator's tool.
*/
#ifndef AT_ATGEN_H
#define AT_ATGEN_H

#include <cstdint>

/* Bounds of the search. */
#define AT_MAX_FAILURES 1000   /* failed steps a fault may cost */
#define AT_ABORT_POLL 64       /* assertions between two polls of the host */

/* Debug bits of the generator's tool read here (the others: atnetlist.h, atvector.h, atcheck.h). */
#define AT_DEBUG_LARGE_PACKAGE 4   /* observe through pads on large packages too */
#define AT_DEBUG_NO_WRITE 8        /* keep the vectors out of the chip database */

#define AT_VERSION 9400
#define AT_OLD_VERSION 5950

/*
** The whole run, inside its own error frame: 0 when it ended (also when
** the user cancelled), 1 when an error unwound to it.  Nothing is made
** when the design has no Gate record.
*/
uint16_t atGenerateVectors(void);

/* A vector for one fault: stuck-at-zero (fault value D) or stuck-at-one (D-bar). */
bool findSA0Fault(uint32_t port);
bool findSA1Fault(uint32_t port);

/* Unless Debug bit 8: the tool's Version back to 0 and every chip-database Vect and Scan freed. */
void atClearVectors(void);

uint16_t atVersion(void);
uint16_t atOldVersion(void);

#endif /* AT_ATGEN_H */
