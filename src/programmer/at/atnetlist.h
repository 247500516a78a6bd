/*
** atnetlist.h -- the gate model of the loaded design that the test vector
** generator works on.
**
** Every cell of the design becomes and-gates, inverters, flip-flops and
** pad gates (atrecords.h) that compute the cell's function for its
** configuration; the input ports of gates made for a chip-database port
** are the fault sites of the stuck-at model.  The builder then cuts
** combinational loops, builds the boundary-scan chain on the families that
** have one, marks which flip-flops can be loaded and observed, and on
** request dumps the model to the log.
**
** A port the builder reads as an input that has no net (or that the
** device lacks) counts as on the GND net; the logic-cell inputs A1-A6 and
** F1-F6 are left out of their and gate instead, and an output port without
** a net gets a new net where the model needs one.
*/
#ifndef AT_ATNETLIST_H
#define AT_ATNETLIST_H

#include <cstdint>

#include "db/dbmports.h"

/* Debug bit of the generator's tool that dumps the model. */
#define AT_DEBUG_DUMP 64

/*
** The whole model: the constant nets (atVccNet driven by a vcc gate,
** atGndNet by a gnd gate), every cell in list order by its master cell's
** type (a type the builder does not know ends the program with
** "buildNetList: unknown Mcell %u"), loop cutting, the chain on family
** types 6, 3 and 5 when the design has none, the flip-flop marks, the dump.
*/
void buildNetList(void);

/*
** Nets.  atNetOfDbNet: VCC and GND give the constant nets, none gives
** none, any other net its generator net (made on first use).
** atDbPortNet: the chip-database net of a port, none without one.
*/
uint16_t atNetOfDbNet(uint32_t dbNet);
uint32_t atDbPortNet(uint32_t dbPort);

/*
** Logic builders: the result net.  out may be none (a new net, or an
** input itself where folding allows); a given chip-database port makes
** its input a fault site; mark sets the enable-path flag of the input the
** builder names (b's port or inverter, the select in atMux).
*/
uint16_t atBuf(uint16_t out, uint16_t in, uint32_t port, bool mark);
uint16_t atInv(uint16_t out, uint16_t in, uint32_t port, bool mark);
uint16_t atAnd(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark);
uint16_t atOr(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark);
uint16_t atAndNot(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark);
uint16_t atOrNot(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark);
uint16_t atMux(uint16_t out, uint16_t sel, uint16_t a, uint16_t b, bool mark);

/*
** Loops and flip-flops.  atCutLoops marks one input of every combinational
** loop ignored, its gate blocked and its net a loop net.  atMarkFlipFlops
** keeps a flip-flop loadable and observable only when each clock and reset
** traces back through buffers and inverters to a pad that may drive it.
** atFreeChainNeighbour: the FF chain bit of the I/O cell that follows the
** cell's own FF bit, when that cell is an unused I/O cell and no cell with
** ports lies between the two by index; none otherwise.
** gateIsBadPad: an input pad that may not drive a clock (1) or reset (2)
** input on this part type.
*/
void atCutLoops(void);
void atMarkFlipFlops(void);
uint16_t atFreeChainNeighbour(uint16_t cell);
bool gateIsBadPad(uint32_t gate, uint32_t portType);

/* Log lines of every gate and net ("Gate %u type %s, cell %u", "Net %u", ports). */
void atDumpNetList(void);

/* Family types with a boundary-scan chain and register bits (6, 3, 5). */
bool atFamilyHasChain(void);

#endif /* AT_ATNETLIST_H */
