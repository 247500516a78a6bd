/*
** lrntwk.h -- the two node networks: graphs of the design's signals that
** the optimizer builds, levelizes and checks for combinational loops on
** request.  The net network has one DbNode per optimizer net standing for
** a chip-database net (the design's VCC and GND nets excepted), its edges
** through the chip-database gates; the mapped network has one MNode per
** output port of an optimizer block on such a net, its edges through the
** optimizer's blocks.  Both are levelized by the wave levelizer from their
** start points (lrbntwk.h); nodes left without a level are counted and
** logged as a loop.  Nothing destroys them: they stay in the store until
** it is released, and a net's (and a block's) node link names the newest.
**
** A network lists all its nodes and, apart, its start points, outputs and
** flip-flop outputs: Network fDbNode, fPiDbNode, fPoDbNode, fFfDbNode and
** MNetwork fMNode, fPiMNode, fPoMNode, fFfMNode, each with its count.
*/
#ifndef LR_LRNTWK_H
#define LR_LRNTWK_H

#include <cstdint>

/* The newest net network and mapped network the driver built. */
extern uint32_t lrCurrentDbNetwork;
extern uint32_t lrCurrentMNetwork;

/*
** lrBuildDbNetwork / lrBuildMNetwork: build and levelize the network and
** return it.  A network with nodes left at Level -1 has HasLoop 1 and logs
** "============ Network contains loop\n" and "\tUnresolve nodes: %d\n".
*/
uint32_t lrBuildDbNetwork(void);
uint32_t lrBuildMNetwork(void);

#endif /* LR_LRNTWK_H */
