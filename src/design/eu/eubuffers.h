/*
** eubuffers.h -- the boundary buffers of a block's ports.
**
** Every net that crosses the boundary of the block area is a port of the
** block: a ZebNet with its ZebPorts.  A port asks for a buffer through its
** ZebNet's Buffered flag (set by the design's set_zeb_int_net commands);
** the buffer is a gate of type "ZEB_BUFF" in a free fragment of a logic
** cell inside the area, marked ZebIBuffer.  On the input side it is driven
** by the outside and drives the loads inside the area; on the output side
** it is driven by the block and drives the loads outside.  Inserting or
** removing a buffer invalidates routing, so the router's results are
** undone.
**
** Inside the area a cell's BlankZone is clear.  Fragments of a logic cell
** (Cell.Usage bits): 1 the A fragment, 2 the F fragment.
*/
#ifndef EU_EUBUFFERS_H
#define EU_EUBUFFERS_H

#include <cstdint>

#define EU_SIDE_OUTPUT 0 /* the block drives the net: buffer the loads outside */
#define EU_SIDE_INPUT 1  /* the outside drives the net: buffer the loads inside */

#define EU_FRAGMENT_A 1 /* Usage bit of the A fragment */
#define EU_FRAGMENT_F 2 /* Usage bit of the F fragment */

/*
** The flows.
**   euBufferZebPorts: every block port made to agree with its Buffered
**     flag; true.  Clock and pad nets cannot be buffered ("Net %s cannot be
**     buffered!"), an output port with at most one load outside is not
**     ("; No Load driven,Zeb Port \"%s\" not buffered\n" in the log), a
**     port without a free fragment is not ("Cell resources not
**     available,Zeb port \"%s\" not Buffered", a warning the first time,
**     log lines after it); each clears the flag.
**   euUnbufferZebPort: the buffer of the port on the net removed (on the
**     output side when the net's driver is a buffer, else on the input
**     side); the net that remains, none when there was no buffer.  Warns
**     "Removal of Buffer will require\nrouter to be re-run.\n" first when
**     the router has run.
*/
bool euBufferZebPorts(void);
uint32_t euUnbufferZebPort(uint32_t net, uint16_t zebPort);

/*
** Buffers.
**   euInsertZebBuffer: a buffer on the side of the net; the new net the
**     buffer drives, none (nothing changed) when no fragment is free.
**   euRemoveZebPortBuffer: the port's buffer on the side removed; the net
**     that remains, none when the port has no buffer there.
**   euNetHasZebBuffer: a term of the net belongs to a boundary buffer.
*/
uint32_t euInsertZebBuffer(uint32_t net, uint32_t side);
uint32_t euRemoveZebPortBuffer(uint16_t zebPort, uint32_t side);
bool euNetHasZebBuffer(uint32_t net);

/*
** Tests of a block port's net.
**   euNetIsClockNet: Clock 1 or 3 and a cell port on a clock-capable pin.
**   euNetHasPadPort: a cell port on a pad pin.
**   euNetOutsideLoadCount: cell ports, not outputs, on cells outside.
**   euNetHasZebBufferPin: a term of a boundary buffer on a port that has
**     a direction.
**   euqNetZebPortPort: the first port of the net inside the area that is
**     an output or bidirectional; none.
*/
bool euNetIsClockNet(uint32_t net);
bool euNetHasPadPort(uint32_t net);
uint32_t euNetOutsideLoadCount(uint32_t net);
bool euNetHasZebBufferPin(uint32_t net);
uint32_t euqNetZebPortPort(uint32_t net);

#endif /* EU_EUBUFFERS_H */
