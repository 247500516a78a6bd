/*
** vrterms.h -- terminal creation and reconnection for the verifier's
** design transforms.
**
** A transform gives a gate a terminal its gate type did not have yet, or
** moves a terminal to another net.  On a design the logic optimizer has
** packed, a terminal is mirrored by its cell's ports (through term-port
** maps) and by its placement block's ports, which move with it.  The gate
** type of a firm embedded block is never changed: a copy takes its place
** for the gates outside the block.  A gate-type terminal tied to VCC or
** GND is known by that net's name, any other by its own.
*/
#ifndef VR_VRTERMS_H
#define VR_VRTERMS_H

#include <cstdint>

/*
** vrFindMgateMtermByMport: the gate type's first terminal (in list order)
**   with a suggested master port of that exact name; none.
** vrGetGateTerm: the gate's terminal on the master port of that name,
**   made when missing (on no net): the gate-type terminal found by the
**   port's name, else built (tied to the net of that name when there is
**   one) with the port as its one suggestion; a firm gate type of a user
**   firm design is first copied (vrCloneFirmMgate) and every non-firm gate
**   of that type moves to the copy.
** vrCloneFirmMgate: a gate type on the same master cell, named
**   uniqueMgateName of the old name, with the old terminals (names, ties,
**   suggestions in order).
** vrConnectTermToNet: the terminal leaves its net for the head of the new
**   one; once the logic optimizer has run, its cell's ports (made into
**   term-port maps for a placed gate's unmapped terminal) and its block's
**   ports (made for a given block when it has none) go with it.  The gate
**   must be used (assertion "dbtGateUsed(gate)").
*/
uint16_t vrFindMgateMtermByMport(uint16_t mgate, const char *mportName);
uint32_t vrGetGateTerm(uint16_t gate, const char *mportName);
uint16_t vrCloneFirmMgate(uint16_t mgate);
void vrConnectTermToNet(uint32_t term, uint32_t net, uint16_t block);

/* Name of a gate-type terminal by the rule above ("" without one). */
const char *vrMtermName(uint16_t mterm);
/* The logic optimizer has run (its tool's Version above 0). */
bool vrOptimizerHasRun(void);

#endif /* VR_VRTERMS_H */
