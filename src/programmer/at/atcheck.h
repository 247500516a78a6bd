/*
** atcheck.h -- checking the generator's vectors by simulation.
**
** Every vector is simulated on the gate model as a complete input
** assignment: unassigned inputs take defaults, loops are simulated through
** with at most 10 changes a net, and the fault-free design must produce
** every expected output exactly.  A vector that makes a design net change
** more than 10 times oscillates and is removed.  On request every fault a
** vector claims is injected and must change some expected output.
*/
#ifndef AT_ATCHECK_H
#define AT_ATCHECK_H

#include <cstdint>

/* Changes a net may make before its fanout stops being re-evaluated. */
#define AT_MAX_CHANGES 10
/* Debug bits of the generator's tool read by the check. */
#define AT_DEBUG_CHECK_CLAIMS 1
#define AT_DEBUG_RANDOM_FILL 32

/*
** atSimulateVector: simulates the vector with the current fault port and
** value; 65535 when every expected output matched, else the chip-database
** cell of the first gate that did not.  A host cancel stops it at once
** (65535, nothing changed).
** atCheckVectors: every vector on the fault-free design ("AT0006: vect %u
** fails on good part in cell %s" with a nonzero Debug, else the exit
** "atCheckVectors: vect %u fails on good part in cell %s"), and with Debug
** bit 1 each claimed fault ("AT0004: vect %u fails SA1 for port %u",
** "AT0005: vect %u fails SA0 for port %u").
** atCellDisplayName: an I/O cell's package pin name, else the cell's name.
*/
uint16_t atSimulateVector(uint16_t vect, bool verbose);
void atCheckVectors(void);
const char *atCellDisplayName(uint16_t cell);

#endif /* AT_ATCHECK_H */
