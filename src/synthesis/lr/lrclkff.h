/*
** lrclkff.h -- the chip database's lists of register outputs driven by each
** clock, rebuilt from the optimizer's network: from each clock's source pad
** the clock is followed through combinational logic to the clock inputs of
** flip-flops, pad registers, RAM, the multiplier and the hard blocks, and
** one DrivenFF record is made for each register output reached.
*/
#ifndef LR_LRCLKFF_H
#define LR_LRCLKFF_H

#include <cstdint>

/* The clock whose list the records go to, during the walk. */
extern uint16_t lrCurrentClock;

/*
** lrBuildClockDrivenFfs: the records for every clock, put in front of the
** clock's existing list; Block Chosen is the walk's visited mark, cleared
** before and after.  A record's Output is the chip-database net of the
** register output's optimizer net, none when the output is on no net.
** lrTraceClockNet: follows the clock from the net's loads.
*/
void lrBuildClockDrivenFfs(void);
void lrTraceClockNet(uint32_t net);

#endif /* LR_LRCLKFF_H */
