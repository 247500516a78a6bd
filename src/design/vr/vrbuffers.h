/*
** vrbuffers.h -- removal of buffers and constant flip-flops before the
** verifier's checks, and the terminal classes and clock-network
** compatibility of input ports that the global clock buffer steps share.
**
** A netlist that has not been through the logic optimizer is simplified in
** two passes: logic gates that only pass one net on to another are removed
** and their loads joined to the driving net (verifier options
** "RemoveBuffersOnLoad", "IgnorePackOnBuffers"), and flip-flops whose reset
** (or set) input is tied active are replaced by the constant they always
** hold (verifier option "RemoveConstFFs").  Each pass runs inside an error
** frame of its own: an error ends the pass with its error status line and
** keeps what it changed so far.  Before removal, every gate that feeds a
** clock buffer's input from a net with shared drivers is marked DontTouch
** and ReallyDontTouch, whether or not removal is enabled.
*/
#ifndef VR_VRBUFFERS_H
#define VR_VRBUFFERS_H

#include <cstdint>

/*
** The two passes; their results are not used.
**   vrRemoveBuffers: nothing on a design without gates; the clock-feed
**     protection; then, unless the family type is 7, "RemoveBuffersOnLoad"
**     is false or the logic optimizer has run, every removable buffer is
**     bypassed (DontTouch gates only with "IgnorePackOnBuffers" true; firm
**     gates of a user firm design never).  Status lines "verifier: no buffer
**     removal", "verifier: buffer removal starts", "... ends", "... error".
**   vrRemoveConstFFs: on family types 1 to 6 with "RemoveConstFFs" true and
**     the logic optimizer not run, every constant flip-flop that is neither
**     DontTouch nor a firm gate of a user firm design is tied off.  Status
**     lines "verifier: no const FF removal", "verifier: const FFs removal
**     starts", "... ends", "... error".
*/
void vrRemoveBuffers(void);
void vrRemoveConstFFs(void);

/*
** Terminal classes (getTermType): from its suggested master ports'
** directions; a suggestion of direction 0 ends the program with
** "getTermType: dbMportRef with DIRNONE direction!".
*/
#define VR_TERM_INPUT 0  /* inputs only */
#define VR_TERM_OUTPUT 1 /* outputs only */
#define VR_TERM_BIDIR 2  /* both, or a bidirectional port */
#define VR_TERM_NONE 3   /* no suggestion */
uint8_t getTermType(uint32_t term);

/*
** Clock-network compatibility of input ports.  vrClockNetworkRows is the
** table of the ports a global clock network can drive, by master cell
** type and port name; family 0 a row for every family, else that family
** type only.  Ports of SERDES cells are in the table unless their name is
** an "_hwclk" name; every port of a processor cell (MIPS, MIPS2) is in it.
**   vrIsNonClockInput: the port is not in the table.
**   vrNetHasNonClockLoad: a terminal suggests an input (direction 1) that
**     is not in the table.
**   vrNetHasClockLoad: a terminal suggests an input that is in the table.
**   vrNetDrivenByClockSource: a terminal suggests an output (direction 2)
**     of a CLOCK, HSCK, CLOCKB, ZEBXCLKIN or HWCLOCK cell, a PLL clock
**     output or a processor clock output.
**   vrNetHasManyDrivers: more than one terminal of class output or
**     bidirectional.
*/
struct vrClockPortRow {
    uint32_t mcellType; /* DB_MCELL_* */
    const char *name;   /* port name */
    uint32_t family;    /* family type the row holds on; 0 all */
};
extern const vrClockPortRow vrClockNetworkRows[];
extern const unsigned vrNumClockNetworkRows;
bool vrIsNonClockInput(uint16_t mport);
bool vrNetHasNonClockLoad(uint32_t net);
bool vrNetHasClockLoad(uint32_t net);
bool vrNetDrivenByClockSource(uint32_t net);
bool vrNetHasManyDrivers(uint32_t net);

/*
** Buffers.
**   vrBufferShape: every terminal on a net (a constant net counts), with a
**     gate-type terminal and existing suggestions; one output terminal of a
**     single output suggestion (its net neither VCC nor GND, the last such
**     terminal wins), input terminals all on one net other than VCC and
**     GND (or on those), and an output net with one driver.  The nets, the
**     output master port and the output terminal are given back (none when
**     absent).
**   vrIsRemovableBuffer: a LOGIC gate of buffer shape between two distinct
**     nets other than VCC and GND, with its output master port; not one
**     that carries a clock source's net to a load a clock network cannot
**     drive; no firm net on a user firm design; and the design tool's
**     lrIsDbNetDrivenByBuffer for the output net.
**   vrBypassBuffer: when the nets differ the gate is destroyed, the output
**     net's terminals go to the head of the input net's list in their
**     order, and the output net is destroyed.
*/
bool vrBufferShape(uint16_t gate, uint32_t *inNet, uint32_t *outNet, uint16_t *outMport, uint32_t *outTerm);
bool vrIsRemovableBuffer(uint16_t gate);
void vrBypassBuffer(uint16_t gate, uint32_t inNet, uint32_t outNet);

/*
** Clock-feed protection.
**   vrProtectClockFeedGates: a gate with a terminal on a shared-driver net
**     and another on a clock-input net (the first of each, two different
**     nets) gets ReallyDontTouch and DontTouch.
**   vrTermOnSharedDriverNet: walking the net's terminals and suggestions:
**     IC of CLOCK, HSCK or ZEBXCLKIN ends it with false; a pad input output
**     (IZ, IN, IQ of INPUT and CLOCK) ends it with vrNetLoadsOtherGate; the
**     second driver (QZ, OZ, AZ, FZ, NZ of LOGIC, IZ, IQ of BIDIR, RAM read
**     data) ends it with vrNetLoadsOtherGate; else false.
**   vrNetLoadsOtherGate: a terminal of another gate suggests an input or
**     bidirectional port.
**   vrTermOnClockInputNet: a terminal of the net suggests IC of HSCK or IC
**     of ZEBXCLKIN.
*/
void vrProtectClockFeedGates(void);
bool vrTermOnSharedDriverNet(uint16_t gate, uint32_t net);
bool vrNetLoadsOtherGate(uint16_t gate, uint32_t net);
bool vrTermOnClockInputNet(uint32_t net);

/*
** Constant flip-flops.
**   vrFindFlipFlop: of a LOGIC gate (assertion), the QZ terminal, the set
**     (QS) and reset (QR) nets (missing ones the master port's
**     unconnected-input net) and the number of terminals that suggest an
**     output QZ, OZ, AZ, FZ or NZ.
**   vrRemoveConstFF: reset on VCC ties the output to GND; reset on GND and
**     set on VCC ties it to VCC; anything else leaves the gate.  True when
**     tied.
**   vrTieFlipFlopOutput: the purely-input loads of the QZ terminal's net
**     leave it and hold the constant net (without joining its list); the
**     QZ terminal alone is destroyed when the gate has other outputs, else
**     the gate; the net is destroyed when QZ was its only driver.
**   vrIsInputTerm: every suggestion of the terminal is an input.
*/
void vrFindFlipFlop(uint16_t gate, uint32_t *qzTerm, uint32_t *setNet, uint32_t *resetNet, uint16_t *numOut);
bool vrRemoveConstFF(uint16_t gate);
void vrTieFlipFlopOutput(uint16_t gate, uint32_t qzTerm, uint32_t constNet, uint16_t numOut);
bool vrIsInputTerm(uint32_t term);

/* A firm gate, or a firm net, of a firm embedded-block design outside design mode. */
bool vrIsUserFirmGate(uint16_t gate);
bool vrIsUserFirmNet(uint32_t net);

#endif /* VR_VRBUFFERS_H */
