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

/* Master-port types the builder reads, by master cell (LOGIC, BIDIR, INPUT, CLOCK, HSCK). */
enum {
    AT_MP_LOGIC_QZ = 393, AT_MP_LOGIC_QS = 394, AT_MP_LOGIC_OZ = 395, AT_MP_LOGIC_AZ = 396,
    AT_MP_LOGIC_A1 = 397, AT_MP_LOGIC_A2 = 398, AT_MP_LOGIC_A3 = 399, AT_MP_LOGIC_A4 = 400,
    AT_MP_LOGIC_A5 = 401, AT_MP_LOGIC_A6 = 402,
    AT_MP_LOGIC_B1 = 403, AT_MP_LOGIC_B2 = 404, AT_MP_LOGIC_C1 = 405, AT_MP_LOGIC_C2 = 406,
    AT_MP_LOGIC_D1 = 407, AT_MP_LOGIC_D2 = 408, AT_MP_LOGIC_E1 = 409, AT_MP_LOGIC_E2 = 410,
    AT_MP_LOGIC_F1 = 411, AT_MP_LOGIC_F2 = 412, AT_MP_LOGIC_F3 = 413, AT_MP_LOGIC_F4 = 414,
    AT_MP_LOGIC_F5 = 415, AT_MP_LOGIC_F6 = 416,
    AT_MP_LOGIC_FZ = 417, AT_MP_LOGIC_NZ = 418, AT_MP_LOGIC_QC = 419, AT_MP_LOGIC_QR = 420,
    AT_MP_LOGIC_MS = 421, AT_MP_LOGIC_NS = 422, AT_MP_LOGIC_OS = 423,
    AT_MP_LOGIC_MP = 426, AT_MP_LOGIC_NP = 427, AT_MP_LOGIC_OP = 428,
    AT_MP_BIDIR_I1 = 451, AT_MP_BIDIR_I2 = 452, AT_MP_BIDIR_IE = 453, AT_MP_BIDIR_IZ = 455,
    AT_MP_BIDIR_IP = 457, AT_MP_BIDIR_IQE = 459, AT_MP_BIDIR_IR = 462, AT_MP_BIDIR_IQ = 463,
    AT_MP_BIDIR_IC = 465,
    AT_MP_INPUT_IP = 472, AT_MP_INPUT_IZ = 473, AT_MP_INPUT_IN = 475, AT_MP_INPUT_IQE = 476,
    AT_MP_INPUT_IR = 477, AT_MP_INPUT_IQ = 478, AT_MP_INPUT_IC = 480,
    AT_MP_CLOCK_IP = 481, AT_MP_CLOCK_IZ = 482, AT_MP_CLOCK_IN = 484, AT_MP_CLOCK_IC = 485,
    AT_MP_CLOCK_IQE = 486, AT_MP_CLOCK_IR = 487, AT_MP_CLOCK_IQ = 488, AT_MP_CLOCK_IQC = 490,
    AT_MP_HSCK_IZ = 492, AT_MP_HSCK_IC = 493
};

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
