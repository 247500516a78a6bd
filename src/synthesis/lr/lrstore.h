/*
** lrstore.h -- the logic optimizer's record store: the generated classes
** (lrddr.h, from data/schema/lr.schema) and what is written by hand.
**
** The store holds every record of one optimizer run in 55 column-wise
** classes (prefix lr, state block lrPT_).  It is transient: not in the
** dictionary, never saved.  lrStartRecords starts it (every class empty),
** lrFreeAll releases every table; a create while it is not started ends
** the program with "lr: lrCreate<Class>: record store not started".
** Creates take the last released id first; a class grows 42, then by half
** plus one (Scheme 2 and Graph 3, then by 5 % plus one); a 16-bit class
** holds at most 64,678 records, and a create beyond raises the recoverable
** "Exceeded maximum size of lr<Class>s".
**
** Written by hand here: the destroys whose rule is not the generic one
** (marked hand-written in lrddr.h), the queue append of a PortQueue, the
** unlink of a load from a long load list and the module words naming the
** constant nets and symbols.
*/
#ifndef LR_LRSTORE_H
#define LR_LRSTORE_H

#include <cstdint>

#include "lrddr.h"

/*
** Constant nets and symbols: the nets carrying logic 0 and 1 and the
** symbols standing for the constants in every equation.  None until the
** optimizer's initialisation sets them.
*/
extern uint32_t lrGndNet;   /* net of logic 0 */
extern uint32_t lrVccNet;   /* net of logic 1 */
extern uint32_t lrZeroSym;  /* symbol of constant 0, named "0" */
extern uint32_t lrOneSym;   /* symbol of constant 1, named "1" */

/*
** Fragment usage bits of ports, blocks, cells and covers (Block Usage):
** the four logic fragments together are 99; 128 and 256 are pad and pad
** register, 512 RAM, 1024 MULVANE, 2048 PLL, 4096 other special cells.
*/
#define LR_A 1   /* A fragment (the A gate) */
#define LR_F 2   /* F fragment */
#define LR_Q 8   /* flip-flop */
#define LR_Q2 16 /* second flip-flop */
#define LR_O 32  /* O fragment */
#define LR_N 64  /* N fragment */

/* Root kinds of a net (Net Root): 1 a root, 2 made while a tree is taken
   apart, 4 made by covering; any of them makes the net a tree boundary. */
#define LR_ROOT_NONE 0u /* not a root */
#define LR_ROOT_ANY 7u  /* any root kind */

/*
** Flag predicates.  Net Flags: 0x02 may be covered and re-mapped, 0x08
** carried in negative phase, 0x10 the phase another input of the cover
** being built takes the net in, 0x100 phase forced.  Port Flags: 0x02
** input, 0x04 output (a port may be both).  Block Flags: 0x02 fixed,
** 0x10 part of a firm embedded block; Block DontTouch: 0x08 the F1 input
** is on a clock net, 0x80 frozen.
*/
inline bool lrtNetCanTechMap(uint32_t net) { return (lrgNetFlags(net) & 0x02) != 0; }
inline bool lrtNetInverted(uint32_t net) { return (lrgNetFlags(net) & 0x08) != 0; }
inline bool lrtNetInvOnOtherIn(uint32_t net) { return (lrgNetFlags(net) & 0x10) != 0; }
inline bool lrtNetPhaseForced(uint32_t net) { return (lrgNetFlags(net) & 0x100) != 0; }
inline bool lrtPortIsInput(uint32_t port) { return (lrgPortFlags(port) & 0x02) != 0; }
inline bool lrtPortIsOutput(uint32_t port) { return (lrgPortFlags(port) & 0x04) != 0; }
inline bool lrtBlockFixed(uint32_t block) { return (lrgBlockFlags(block) & 0x02) != 0; }
inline bool lrtBlockFirmZeb(uint32_t block) { return (lrgBlockFlags(block) & 0x10) != 0; }
inline bool lrtBlockDontTouchF1(uint32_t block) { return (lrgBlockDontTouch(block) & 0x08) != 0; }
inline bool lrtBlockDontTouchFrozen(uint32_t block) { return (lrgBlockDontTouch(block) & 0x80) != 0; }

/*
** Port queue (first in, first out).  lrInsertPortQueuePort puts a port at
** the head and leaves the tail alone; lrAppendPortQueuePort puts it at the
** tail, finding the tail by walking from the head when lPort is none (as
** after an insert into an empty queue); the appended port's own link must
** be none already.  lrRemovePortQueuePort takes a port out wherever it is;
** removing the tail makes its predecessor the tail.
*/
void lrAppendPortQueuePort(uint16_t queue, uint32_t port);

/*
** lrUnlinkNetInPort takes the port out of the net's load list, as
** lrRemoveNetInPort does (the list keeps its order, the port's net becomes
** none; a port not in the list is left alone), without walking from the
** head each time: a walk notes each load's predecessor, and an unlink
** notes the new predecessor of the load after the port.  A noted
** predecessor is used only while it is still a load of the same net
** directly before the port, so a stale note costs one walk, never a wrong
** unlink.  Meant for the long load lists of the constant nets, where
** ports leave in any order.
*/
void lrUnlinkNetInPort(uint32_t net, uint32_t port);

/* lrUnlinkLoad: the port taken out of its net's load list through
   lrUnlinkNetInPort before it is destroyed (a port that also drives its
   net, or is on none, is left for the destroy to take off).
   lrUnlinkBlockLoads: the same for each input port of the block. */
void lrUnlinkLoad(uint32_t port);
void lrUnlinkBlockLoads(uint32_t block);

#endif /* LR_LRSTORE_H */
