/*
** lrports.h -- re-expressing logic blocks on other fragments of the cell:
** moving ports between blocks and port types, pairing single-wire
** flip-flops with free mux or AND blocks, merging two N-mux blocks that
** share an F function, and choosing the fastest free AND input of the
** right polarity.
*/
#ifndef LR_LRPORTS_H
#define LR_LRPORTS_H

#include <cstdint>

/* Block DontTouch bits that keep a block out of pairing and merging. */
#define LR_PORTS_DT_MASK 0x1ffu /* any of these bits: left alone */

/*
** Port moves.
**   lrRemoveNonFfInPorts: destroy every input port but CLKSEL, DCLK, QS,
**     QC and QR.
**   moveInPortToBlock: the input port leaves its block for the block and
**     takes the type; a block that already has a port of the type ends the
**     program with "lr: moveInPortToBlock: input port already exists".
**   moveOutPortToBlock: the driver port leaves its block for the block and
**     takes the type; when the block already has a port of the type, the
**     moved port is destroyed, the routable loads of its net move onto the
**     net of the existing port and the old net is destroyed (an existing
**     port on no net takes the old net over instead).  A port that
**     is no driver ends the program with "lr: moveOutPortToBlock: port is
**     not a driver".
*/
void lrRemoveNonFfInPorts(uint32_t block);
void moveInPortToBlock(uint32_t port, uint32_t block, uint32_t type);
void moveOutPortToBlock(uint32_t port, uint32_t block, uint32_t type);

/*
** Packing steps.
**   lrPairFfsWithMuxes: each single-wire flip-flop (QZ its only output, on
**     a net whose equation has one literal) takes a free N|F block (usage
**     66) into its cell while the free A/F blocks (usage 1 or 2) are no
**     more than those, else up to two A/F blocks as the A and the F gate.
**     A flip-flop whose data is a constant is left alone.
**   lrMergeMuxPairs: each free N|F block takes the mux of a free N|F
**     partner with the same F function (mergeTwoMuxes).
**   mergeTwoMuxes: src's D and E inputs become dst's B and C inputs, its
**     FZ and NZ outputs dst's FZ and OZ; src destroyed, dst given A1 on the
**     GND net and LR_O | LR_A.  Another input type ends the program with
**     "lr: mergeTwoMuxes: bad NZ port type (1)", another output type with
**     "lr: mergeTwoMuxes: bad NZ port type (2)".
*/
void lrPairFfsWithMuxes(void);
void lrMergeMuxPairs(void);
void mergeTwoMuxes(uint32_t src, uint32_t dst);

/*
** Fast AND inputs.
**   findFastPortType: the candidate type when the block has no port of it
**     and the candidate's trail is strictly faster than the current type's
**     (rise + fall, each times the delay factor), else the current type.
**     Trails stopping at different master ports end the program with
**     "lr: findFastPortType: bad trails".
**   lrSwapAndInputPolarity: the AND input to the other polarity, the mux
**     inputs of its block remapped to match.
**   lrAssignFastAndInputs: every AND input checked for polarity, then moved
**     to the fastest free input of its polarity.
*/
uint32_t findFastPortType(uint32_t block, uint32_t current, uint32_t candidate);
void lrSwapAndInputPolarity(uint32_t port);
void lrAssignFastAndInputs(void);

#endif /* LR_LRPORTS_H */
