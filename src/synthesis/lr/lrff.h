/*
** lrff.h -- moving flip-flops out of logic blocks into the registers of
** the I/O cells.
**
** Two register models.  On the first family (Orlend, family type 1) a
** bidirectional cell holds an input, an output and an output-enable
** register sharing one clock and one reset; each register's clock is the
** hard-wired clock (HWCLK) or the array clock (IQC), chosen by the select
** HWCSE, which must be tied to a constant: the design's GND net selects
** HWCLK (and DCLK on a logic cell), its VCC net IQC (QC).  Every other
** family has an input register only, with clock, reset, output and clock
** enable pins whose types depend on the pad's master cell.
**
** A flip-flop moves when its data is a single wire (or, on the later
** families, a wire loaded under an enable) from a pad input, or, on the
** first family, when it feeds a pad's output or enable input.  A
** flip-flop that does not fit the design's logic cells may also move into
** a bidirectional cell that has no package pin.
**
** Refusals are logged as they are formatted (no prefix) and counted in
** lrFfRefusalCount; the pass that offers the flip-flops reports and
** resets it.
*/
#ifndef LR_LRFF_H
#define LR_LRFF_H

#include <cstdint>

#include "db/dbmports.h"

/* Refusals counted since the last report (16-bit). */
extern uint16_t lrFfRefusalCount;

/*
** Ports.
**   addPort: the block's port of the type joins the net (the port made
**     when the block has none): its master port's direction makes it a
**     load (1), a driver (2) or both (3); direction 0, or no master port,
**     ends the program with "lr: addPort: wrong port direction".  A none
**     net does nothing; a port already on the net stays; a port on another
**     net leaves it first.
**   lrqNetBlockType: the net of the block's port of the type, none
**     without such a port.
**   lrqDbNetBlockType: the chip-database net of that port's net, or, when
**     the block has no port of the type, the net an unconnected input of
**     that type is tied to.
**   getIQEPortType, getICPortType, getIRPortType, getIQPortType: the
**     register pins of a pad block (clock enable, clock, reset, output) by
**     its master-cell type; a block of another type ends the program with
**     "lr: <name>: Non pad block passed".
**   lrtPortIsPadInput: an IZ output of a BIDIR, INPUT or CLOCK pad.
*/
void addPort(uint32_t block, uint32_t net, uint32_t type);
uint32_t lrqNetBlockType(uint32_t block, uint32_t type);
uint32_t lrqDbNetBlockType(uint32_t block, uint32_t type);
uint32_t getIQEPortType(uint32_t block);
uint32_t getICPortType(uint32_t block);
uint32_t getIRPortType(uint32_t block);
uint32_t getIQPortType(uint32_t block);
bool lrtPortIsPadInput(uint32_t port);

/*
** Data tests of a flip-flop block (using LR_Q; an assertion guards it).
**   lrtFfDataIsWire: the outputs other than QZ drive no load and the QZ
**     net's equation is one literal: outNet its net, outPolarity 1 plain,
**     0 inverted.  An inverted literal fails on the first family, and
**     elsewhere when a pad input register is wanted.
**   lrtFfDataIsEnableMux (later families): QZ = enable ? data : QZ, the
**     enable and data nets found by cofactoring on each literal.
*/
bool lrtFfDataIsWire(uint32_t block, uint32_t *outNet, bool wantPadInput, uint8_t *outPolarity);
bool lrtFfDataIsEnableMux(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                          uint8_t *outPolarity);

/*
** Classifications: 1 cannot move, 2 can move; lrClassifyPadFf gives 0 for
** a flip-flop that could move but is clocked by an array clock.  Only QZ
** may be an output, the set input unused, F1 and A2 on no clock; the
** first family's classification sets the QZ net's IOFFflag (when it is 1,
** a move asked for) to 2 for an input register, 3 for an output register
** (QZ feeds an OQI) and 4 for an enable register (QZ feeds an IE).
**   drivenByArrayClk: an input of the block is driven by the IC output of
**     a clock pad whose clock network has no dedicated clock wire.
*/
int lrClassifyOrloPadFf(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                        uint8_t *outPolarity);
int lrClassifyPadFf(uint32_t block, uint32_t *outData, uint32_t *outEnable, bool wantPadInput,
                    uint8_t *outPolarity);
bool drivenByArrayClk(uint32_t block);

/*
** Moves into the input register of the pad driving the data net (nothing
** when the pad's register is taken, Usage 0x100, which the move sets); the
** flip-flop block is destroyed.  A clock select of the first family tied
** to neither constant ends the program with "lr: moveLogicToOrloPadPorts:
** clock select line not tieHi or tieLo".
*/
void lrPullInputFfIntoOrloPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet);
void lrPullInputFfIntoPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet);

/*
** Output and enable registers of the first family.
**   lrAssignOrloPadOutputFf / lrAssignOrloPadEnableFf: record the
**     flip-flop of the output port as the FFOUTBlock of the pad its QZ net
**     feeds on OQI (the last such load) / as the FFOEBlock of the pad its
**     single load belongs to; a taken register or a QZ net of several loads
**     is refused.
**   lrCheckOrloPadFfs: the recorded flip-flops may be pulled in (their
**     selects free, clocks and resets matching the pad and each other);
**     the ones refused are forgotten.
**   lrPullFfsIntoOrloPad: pulls them in; the number pulled.
*/
void lrAssignOrloPadOutputFf(uint32_t port, uint32_t ff);
void lrAssignOrloPadEnableFf(uint32_t port, uint32_t ff);
bool lrCheckOrloPadFfs(uint32_t pad);
int lrPullFfsIntoOrloPad(uint32_t pad);

/*
** lrMoveFfToUnbondedPad: the flip-flop becomes the register of a new pad
** block in the first free bidirectional cell without a pin (of as many as
** the part has usable ones); false, changing nothing, when there is none.
*/
bool lrMoveFfToUnbondedPad(uint32_t ff, uint32_t dataNet, uint32_t enableNet, uint8_t dataPolarity);

/*
** lrMarkDbIoFfNets: for the unplaced flip-flops' output nets whose move
** was asked for, the chip-database IOFFflag 2 on the nets of their data
** literals driven by a pad input, and 3 on the output net when it feeds a
** pad's data input.
*/
void lrMarkDbIoFfNets(void);

#endif /* LR_LRFF_H */
