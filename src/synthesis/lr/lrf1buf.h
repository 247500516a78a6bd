/*
** lrf1buf.h -- clock buffers absorbed into the logic cells on the first
** family.
**
** The logic cell of the first family takes a clock net directly on A2 and
** on F1.  A clock that leaves a clock pad (master cell CLOCK or HSCKMUX)
** through one gate of type "F1BUFF" costs a cell and a level of delay: each
** load of the buffer's output whose block uses a single AND gate (one
** output, AZ or FZ) is rewired to take the clock itself on the clock-capable
** input, the gates exchanged or the inputs of one polarity exchanged where
** that keeps the function; when every load moved, the buffer goes.
*/
#ifndef LR_LRF1BUF_H
#define LR_LRF1BUF_H

#include <cstdint>

/*
** The pass and its steps.
**   lrAbsorbF1Buffers: for each clock-pad net with exactly one F1BUFF load,
**     the loads of the buffer's output moved onto the clock; the buffer's
**     block destroyed and its output net released when none is left.
**   lrMoveClockToAzBlock / lrMoveClockToFzBlock (clock net, buffered net,
**     block, its port on the buffered net): one load of an AZ / FZ block.
**   lrSwapGates: every port's type exchanged with its twin on the other
**     AND gate (AZ with FZ, A1 with F1 ... A6 with F6), then the port
**     usages set again; any other type ends the program with
**     "lr: lrSwapGates: wrong port type".
*/
void lrAbsorbF1Buffers(void);
void lrMoveClockToAzBlock(uint32_t clockNet, uint32_t bufNet, uint32_t block, uint32_t port);
void lrMoveClockToFzBlock(uint32_t clockNet, uint32_t bufNet, uint32_t block, uint32_t port);
void lrSwapGates(uint32_t block);

#endif /* LR_LRF1BUF_H */
