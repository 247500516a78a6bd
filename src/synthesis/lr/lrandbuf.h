/*
** lrandbuf.h -- AND_BUFF fanout buffers of the first family.
**
** With the speed goal, a net at or above its fanout limit is split by a
** buffer gate placed in a logic cell: AND_BUFF2 passes its F1 input to FZ
** and NZ, AND_BUFF3 to FZ, NZ and OZ.  The loads are shared out over the
** outputs' nets (copies "ANDB2F", "ANDB2N" or "ANDB3F", "ANDB3N",
** "ANDB3O" of the net) and the AND gate driving the net is drawn into the
** buffer's F gate.  The gate types are made on the logic master cell the
** first time they are needed; the gates are named "<net>_AndB2_<k>" and
** "<net>_AndB3_<k>".
*/
#ifndef LR_LRANDBUF_H
#define LR_LRANDBUF_H

#include <cstdint>

/*
** Gate types.  lrqAndBuffMgate: the master gate of the name, compared
** without regard to case, none when absent.  lrtGateIsAndBuff: the gate's
** master gate is AND_BUFF2 or AND_BUFF3.
*/
uint16_t lrqAndBuffMgate(const char *name);
bool lrtGateIsAndBuff(uint16_t gate);

/*
** Buffers.
**   lrInsertAndBuffers: each net (not VCC, GND, clock-class or special) of
**     L loads, L at least its fanout limit and its driver's block not
**     excluded, gets an AND_BUFF3 when the limit is below L / 2, else an
**     AND_BUFF2, and the buffer draws its driver in.  The number inserted.
**   lrDrawInBufferDriver: the AZ or FZ block of one output driving the
**     buffer block's F1 input moves onto the buffer's F gate (A inputs
**     become F inputs); refused when that net has other loads.
**   lrRemoveAndBuffers: every AND_BUFF gate removed, its loads back on the
**     F1 net (split: terminal by terminal with their partners), a drawn-in
**     driver rebuilt from its gate; the number removed.
*/
uint16_t lrInsertAndBuffers(void);
void lrDrawInBufferDriver(uint32_t block);
uint16_t lrRemoveAndBuffers(bool split);

#endif /* LR_LRANDBUF_H */
