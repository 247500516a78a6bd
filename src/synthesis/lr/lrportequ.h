/*
** lrportequ.h -- equations of a logic block's output ports, derived from
** the fixed structure of the logic cell and the nets on the block's
** inputs; the nets' equations and delay estimates; positions in the
** placement grid.
**
** The logic cell's fragments: the A and F gates (AND of inputs 1 to 6, the
** even ones inverted, over the constant 1), the N mux choosing between the
** D and E pairs, the O mux choosing between the B/C mux and the N part,
** the flip-flop (QZ, the O part) and the second flip-flop (Q2Z, Q2D: PP
** selects PS or the N part).  An absent select input stands for the VCC
** net, an absent PS input for the GND net.  With flatten false a part whose
** fragment has its own output port on a net is the literal of that net;
** with flatten true every part is its fragment's equation.
*/
#ifndef LR_LRPORTEQU_H
#define LR_LRPORTEQU_H

#include <cstdint>

/*
** Port equations.
**   lrBuildPortEqu: the simplified equation of the symbol for the output
**     port type of the block (Q2Z, Q2D, QZ, OZ, AZ, FZ, NZ); none for any
**     other type.
**   lrBuildOutPortEqu: lrBuildPortEqu of the port's block, the symbol of
**     the port's net and the port's type.
**   lrResetNetEqu: the net's equation destroyed; the net given a symbol
**     when it has none; then, when the net has a driver, the equation of
**     its first driver.
**   lrNetLitOp: the literal operator of a net (not inverted), the net given
**     a symbol when it has none.
**   lrForgetPortEqus: the kept simplified equations dropped (a run starts
**     or ends).  lrBuildPortEqu keeps each tree it simplifies, by the shape
**     of the block's ports and nets it was built from, and makes the same
**     tree again for a block of that shape (lrportequ.cpp gives the rule).
*/
uint32_t lrBuildPortEqu(uint32_t block, uint32_t sym, uint32_t portType, bool flatten);
uint32_t lrBuildOutPortEqu(uint32_t port, bool flatten);
void lrResetNetEqu(uint32_t net, bool flatten);
uint32_t lrNetLitOp(uint32_t net);
void lrForgetPortEqus(void);

/*
** Net delays.  lrEstimateNetDelays sets the Delay of every net from its
** fanout: slope = (rise + fall fanout slope) x 1.5 / 2 (x 0.3 once the
** placer has run), base = the mean fanout coefficient; a net whose first
** driver's master port is routable gets loads x slope + base, or
** slope x 0.2 x loads / drivers + base when a pad drives it (loads: the
** distinct load blocks), plus 0.28 per unit of the net's half-perimeter
** once placed; any other net, and the GND and VCC nets, 0.
** lrEstimateOneNetDelay: the estimate of one net from its distinct load
** blocks, slope and base (without the length term).
*/
void lrEstimateNetDelays(void);
float lrEstimateOneNetDelay(uint32_t net);

/*
** Placement grid.  lrqGridPosition: true with the column and row of the
** first grid position (row by row) holding the id, else false.
*/
bool lrqGridPosition(uint16_t id, uint16_t *col, uint16_t *row);

#endif /* LR_LRPORTEQU_H */
