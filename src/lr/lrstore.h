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
** (marked hand-written in lrddr.h), the queue append of a PortQueue and the
** module words naming the constant nets and symbols.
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
** Port queue (first in, first out).  lrInsertPortQueuePort puts a port at
** the head and leaves the tail alone; lrAppendPortQueuePort puts it at the
** tail, finding the tail by walking from the head when lPort is none (as
** after an insert into an empty queue); the appended port's own link must
** be none already.  lrRemovePortQueuePort takes a port out wherever it is;
** removing the tail makes its predecessor the tail.
*/
void lrAppendPortQueuePort(uint16_t queue, uint32_t port);

#endif /* LR_LRSTORE_H */
