/*
** lrassign.h -- placing the literals of an equation on the inputs of one
** cover's fragments: the A and F gates (three plain and three inverting
** inputs each), the B, C, D and E pairs (one plain, one inverting input)
** and the MS/MP and NS/NP select pairs.
**
** Each placed input reads its net in one phase: Inv 0 the net's positive
** cover, 1 its negative cover.  A net is fixed when lrtNetNeedsCover holds
** (read in the phase lrtNetInverted gives), used when an input of the
** cover under construction already reads it (Net Flags 0x400, the phase in
** lrtNetInvOnOtherIn), free otherwise.  Within one cover every input on a
** net reads it in one phase.  A failed placement leaves the ports already
** added on the cover; the caller destroys the cover.
*/
#ifndef LR_LRASSIGN_H
#define LR_LRASSIGN_H

#include <cstdint>

/*
** Phases and marks.
**   lrClearEquUsedMarks: clears the used mark on the nets of the
**     equation's literals (before each cover is built).
**   lrCheaperPhase: the phase a literal's net is read in: a fixed net's
**     lrtNetInverted, a used net's lrtNetInvOnOtherIn, else negative
**     exactly when the driver's negative cover is strictly cheaper (size
**     under the size goal, time under the delay goal).
**   lrPhasesDiffer: whether the net's two covers differ in that cost.
*/
#define LR_NET_USED 0x400u /* Net Flags: read by an input of the cover being built */
#define LR_NET_INV_OTHER 0x10u /* Net Flags: the phase that input reads */
void lrClearEquUsedMarks(uint32_t equ);
bool lrCheaperPhase(uint32_t lit, bool sizeGoal);
bool lrPhasesDiffer(uint32_t net, bool sizeGoal);

/*
** Six-input gates (isA: the A gate, else the F gate).
**   lrAssignSelGate: all literals of the select term, the fixed nets
**     first, then used nets, then nets whose phases differ in cost, then
**     the rest; false when one cannot be placed.  Success sets LR_A or
**     LR_F in the cover's Usage and counts one AND, except a term of fewer
**     than two literals in the families that give such a gate for free.
**   lrAssignLitGate: one literal; sets LR_A or LR_F, NumAnds untouched.
**   lrAssignLitGateCounted: the same, counting the AND in the families
**     KX_TARROX_1 and KX_ORLEND1.
*/
bool lrAssignSelGate(uint32_t cover, uint32_t sel, bool isA, bool sizeGoal);
bool lrAssignLitGate(uint32_t cover, uint32_t lit, bool isA, bool sizeGoal);
bool lrAssignLitGateCounted(uint32_t cover, uint32_t lit, bool isA, bool sizeGoal);

/*
** Multiplexer inputs.
**   lrAssignAndPair: an equation of at most two literals onto one AND
**     pair: constant 1 adds nothing, constant 0 ties the plain port to
**     GND; one literal or one product term of two literals, with exactly
**     one literal on the inverting port.
**   lrLitCanSelect: whether the literal can drive a select pair directly.
**   lrAssignSelectDrive: the literal on the select port and the pair port
**     tied to GND.
*/
bool lrAssignAndPair(uint32_t cover, uint32_t equ, uint32_t plainPort, uint32_t invertingPort, bool sizeGoal);
bool lrLitCanSelect(uint32_t lit);
bool lrAssignSelectDrive(uint32_t cover, uint32_t lit, uint32_t selectPort, uint32_t pairPort, bool sizeGoal);

#endif /* LR_LRASSIGN_H */
