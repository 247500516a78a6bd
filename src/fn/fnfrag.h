/*
** fnfrag.h -- the fragment builders: the steps every netlister shares
** (buffers, mini-muxes, constant folding, build-or-skip) and the fragments
** of logic cells and RAM blocks of the first device families.
**
** The element being netlisted is a gate.  Its connections are read in one
** place (fnqConnection): the net on a master port is the net of the gate's
** terminal that suggests it.  On top of that reading:
**   effective net: the terminal's net, or the master port's tie-off
**     (Mport.oUNet) when the gate has no terminal for it;
**   real net: neither none nor the design's VCC or GND;
**   netlist constants: Netlist.NetVcc and NetGnd of fnNetlist, the netlist
**     nets of design VCC and GND, made with the netlist nets of all design
**     nets before any block is netlisted.
** Every fragment instance is a sub-instance of fnTopBlock.
**
** Fragment netlists model the first family's logic cell so:
**   AZ = A1 A2' A3 A4' A5 A6', FZ likewise, NZ = F ? E : D,
**   OZ = A ? (F ? E : D) : (F ? C : B) with B = B1 B2' (C, D, E alike),
**   QZ a flip-flop of OZ; P_MUX2 Z = S ? C D' : A B',
**   P_MUX3 Z = T ? E : (S ? C D' : A B').
** On the parts with the split cell (family type 6, the third family, parts
** with a firm embedded block) each fragment drives a cell-internal master
** port, buffered to the cell output only when that output is used, and
** the selects come through mini-muxes that a tied select bypasses.
*/
#ifndef FN_FNFRAG_H
#define FN_FNFRAG_H

#include <cstdint>

/* The netlister's top block: the parent of every fragment instance. */
extern uint16_t fnTopBlock;

/* The connection of an element on a master port. */
struct fnConn {
    bool present;   /* the element has a terminal for the master port */
    uint32_t net;   /* its net (none when it has none or is absent) */
};
fnConn fnqConnection(uint16_t gate, uint32_t mtype);

/*
** Reading and joining, shared by the builders.
**   fnTieOff: the design net an unconnected input of the master-port type
**     is tied to, none when the type has no indexed master port.
**   fnEffectiveNet: the terminal's net, the tie-off when the gate has no
**     terminal.
**   fnIsRealNet: a net that is neither none nor the design's VCC or GND.
**   fnFrag: a new pre-packing fragment instance of the gate in the top
**     block.
**   fnPort: the instance's port of the netlist type joined to the gate's
**     net on the master-port type (or to the netlist net given).
*/
uint32_t fnTieOff(uint32_t mtype);
uint32_t fnEffectiveNet(uint16_t gate, uint32_t mtype);
bool fnIsRealNet(uint32_t net);
uint32_t fnFrag(uint32_t mfragType, uint16_t gate);
uint32_t fnPort(uint16_t gate, uint32_t mtype, uint32_t inst, uint32_t ntype,
                uint32_t nlNet = 0xFFFFFFFFu /* FN_NONE */);

/* Results of the folding rules. */
enum fnFold : uint8_t {
    FN_FOLD_OPEN = 0, /* not constant */
    FN_FOLD_VCC = 1,  /* always 1 */
    FN_FOLD_GND = 2,  /* always 0 */
};

/*
** Shared steps.
**   getMportNLNet: the netlist net of the net of the gate's terminal on
**     the master port; none without terminal or net (the tie-off is not
**     consulted).
**   buildBufFrag: a P_BUF fragment from the input master port (on the
**     given netlist net, or its own connection when none) to the output
**     master port; returns the output's netlist net.
**   getMfragSelMportType: the select master-port type of a mini-mux kind;
**     any other type ends the program ("getMfragSelMportType: Unknown mini
**     mux fragment").
**   miniMuxByPassed: true when the gate's select terminal sits on design
**     VCC or GND (stored in selNet); false without a terminal.  A device
**     without the select master port ends the program ("miniMuxByPassed:
**     Unknown sel mport").
**   buildMiniMuxFrag: the high or low net itself when a tied select
**     bypasses the mini-mux (kinds with the bypass test), else the output
**     net of a new P_MUX2 instance (A low, B GND, C high, D GND, S select,
**     Z output).  "buildMiniMuxFrag: Unknown mini mux fragment".
**   foldAndFrag, foldMux2Frag, foldMux3Frag: the constant a fragment's
**     output takes whatever its free inputs do, or FN_FOLD_OPEN.
** Build-or-skip: a folding fragment is built when its output terminal
** carries a real net or its fold is open; otherwise its users join the
** netlist net of the folded constant.
*/
uint32_t getMportNLNet(uint16_t gate, uint32_t mtype);
uint32_t buildBufFrag(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType, uint32_t inNLNet);
uint32_t getMfragSelMportType(uint32_t mfragType);
bool miniMuxByPassed(uint16_t gate, uint32_t selType, uint32_t *selNet);
uint32_t buildMiniMuxFrag(uint16_t gate, uint32_t mfragType, uint32_t highNLNet, uint32_t lowNLNet);
fnFold foldAndFrag(uint16_t gate, const uint32_t inTypes[6], uint32_t outType);
fnFold foldMux2Frag(uint16_t gate, const uint32_t inTypes[4], uint32_t selNLNet);
fnFold foldMux3Frag(uint16_t gate, const uint32_t inTypes[4], uint32_t sNLNet, uint32_t tNLNet, uint32_t eNLNet);

/*
** Logic cells (master-cell type 1), first families.
**   buildFragLogic: A and F ANDs, the N mux (select F, or through
**     FRAG_LNS), the O mux (through FRAG_LMS and FRAG_LOS on the split
**     cell), the flip-flop; instances in that order.
**   buildFragAnd: one AND fragment; returns its output's netlist net
**     (the internal one on the split cell) or the folded constant's.
**   buildFragNMux, buildFragOMux: the muxes; return their output nets.
**   buildFragLogicFF: the flip-flop (D from the O net, C, S, R, Q on QC,
**     QS, QR, QZ), built only when QZ carries a real net.
**   fnSplitLogicCell: whether the current part uses the split wiring.
*/
bool fnSplitLogicCell(void);
void buildFragLogic(uint16_t gate);
uint32_t buildFragAnd(uint16_t gate, uint32_t mfragType, const uint32_t inTypes[6], uint32_t outType,
                      uint32_t internalType, uint32_t bufMfragType);
uint32_t buildFragNMux(uint16_t gate, uint32_t nselNLNet);
uint32_t buildFragOMux(uint16_t gate, uint32_t tNLNet, uint32_t sNLNet, uint32_t eNLNet);
void buildFragLogicFF(uint16_t gate, uint32_t mfragType, uint32_t dNLNet);

/*
** RAM blocks (master-cell type 10), first families: buildFragRam makes the
** one instance of the RAM primitive of the gate's mode (types 21 to 24;
** other modes and unused gates build nothing) and joins, each on the pin's
** own connection, the read data bits of the mode's pin map, ASYNCRD, the
** write data bits, the read and the write address bits, RCLK, WCLK, RE
** and WE.
*/
void buildFragRam(uint16_t gate);

#endif /* FN_FNFRAG_H */
