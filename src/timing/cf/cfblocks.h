/*
** cfblocks.h -- the checks behind the block-placement, flip-flop-into-IO,
** duplication and fanout statements, and the process-wide settings the
** logic optimizer reads.
**
** A block is found from a net it drives: a flip-flop from its output, a
** RAM block from a read-data net, a VMB block from an out-data net.
** Before technology mapping (the logic optimizer has not run) the search
** goes through the net's terms and the master ports their master terminals
** suggest; afterwards through the net's ports and their terms.
*/
#ifndef CF_CFBLOCKS_H
#define CF_CFBLOCKS_H

#include <cstdint>

/* Net.Flags bit of a high-fanout net. */
#define CF_NET_HIGH_FANOUT 0x800u

/*
** Process-wide settings.
**   cfNetDuplication: the optimizer may duplicate nets (it clears it).
**   cfDefaultFanoutLimit: the FanoutLimit a new net gets.
**   cfGlobalFanoutLimit: the fanout limit the optimizer gives its nets.
*/
extern uint8_t cfNetDuplication;
extern uint16_t cfDefaultFanoutLimit;
extern uint16_t cfGlobalFanoutLimit;

/* The net is driven by a flip-flop output (QZ or Q2Z). */
bool cfNetDrivenByFlipFlop(uint32_t net);

/* Flip-flops into IO cells (Net.IOFFflag). */
void cfPullFFIntoIO(uint32_t net);
void cfDontPullFFIntoIO(uint32_t net);
void cfPullAllFFIntoIO(void);

/*
** Placement of the block driving the net into the cell: fixed and
** user-fixed; a flip-flop also on a site (0 any, 1 F1, 2 F2).
*/
void cfPlaceFF(uint32_t net, uint16_t cell, uint16_t site);
void cfPlaceRam(uint32_t net, uint16_t cell);
void cfPlaceVmb(uint32_t net, uint16_t cell);

/*
** Duplication and fanout.  cfSetFanoutLimit: the global limit, and every
** net still at the default limit gets it (a net with a limit of its own
** keeps it).
*/
void cfDupOn(void);
void cfDupOff(void);
void cfDuplicateAll(void);
void cfSetHighFanoutNet(uint32_t net);
void cfSetHighFanoutNetLimit(uint32_t net, uint16_t limit);
void cfSetFanoutLimit(uint16_t limit);

#endif /* CF_CFBLOCKS_H */
