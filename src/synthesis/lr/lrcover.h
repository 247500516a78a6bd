/*
** lrcover.h -- covers of optimizer nets: what a cover costs in cell-cost
** units and in delay, which of two covers is the better, whether a net's
** phase is already fixed, and the constant cover and the cover that
** mirrors an existing block.
**
** A cover implements one net in one phase with the fragments of one logic
** cell.  Its input cover ports read nets; Inv 1 means the input consumes
** the negative cover of the net's driver block, 0 the positive one.
*/
#ifndef LR_LRCOVER_H
#define LR_LRCOVER_H

#include <cstdint>

/*
** Level-minimization mode: set while logic levels are being minimized;
** the cover costs then price the cover's own cell only.  0 by default.
*/
extern uint32_t lrMinLevelMode;

/*
** Phase.  lrtNetNeedsCover: true when a cover must read the net in its
** present phase (lrtNetInverted): the net may not be covered, its phase is
** forced, or its driver block lacks one of its two phase covers.
*/
bool lrtNetNeedsCover(uint32_t net);

/*
** Costs.
**   findRootCoverSizeCost: the cost of the cover's own cell, by the part's
**     family type and the output port type (a table of the families).
**   lrCoverSizeCost: own cost plus, once per consumed net (not a root,
**     not constant, with a driver), the size cost of the driver's cover of
**     the phase read; the own cost alone in level-minimization mode.
**   lrCoverTimeCost: the latest arrival at the output over the inputs on
**     non-constant nets: port-to-port delay + the net's estimated delay +
**     the arrival of the net (a root's EquivArr, else the time cost of the
**     driver's cover of the phase read, or of the other phase when that
**     one is missing); -100000.0 without such inputs.
**   portPortDelay: the mean delay of the generic trail between the master
**     ports of the two types, by its unateness.
*/
#define LR_NO_ARRIVAL -100000.0f /* time cost of a cover without inputs */
uint16_t findRootCoverSizeCost(uint32_t cover);
uint16_t lrCoverSizeCost(uint32_t cover);
float lrCoverTimeCost(uint32_t cover);
float portPortDelay(uint32_t inputPortType, uint32_t outputPortType);

/*
** Comparison.
**   lrIsBetterCover: whether the candidate beats the incumbent: no
**     incumbent; else by size (size goal) or by time then size (delay
**     goal); on a tie, strictly fewer inputs on non-constant nets.
**   lrKeepBetterCover: the survivor of the two, the other destroyed; a
**     missing candidate leaves the incumbent.
*/
bool lrIsBetterCover(uint32_t candidate, uint32_t incumbent, bool sizeGoal);
uint32_t lrKeepBetterCover(uint32_t candidate, uint32_t incumbent, bool sizeGoal);

/*
** Special covers.
**   lrCreateConstCover: an A-gate cover with an AZ output on the net; value
**     0 adds an A1 input on the GND net.  Size cost computed; time cost 0
**     under the delay goal, -1.0 under the size goal.
**   lrCreateBlockCover: a cover mirroring the block (one output port): its
**     usage, ports (Inv 0) and a link to the block; NumAnds 1 per A and F
**     gate used; costs left uncomputed.
*/
uint32_t lrCreateConstCover(uint32_t net, uint32_t value, bool sizeGoal);
uint32_t lrCreateBlockCover(uint32_t block);

#endif /* LR_LRCOVER_H */
