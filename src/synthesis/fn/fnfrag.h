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
** The post-packing reading: while fnPostPackReading is set the element is
** a used Cell, its connection on a master port the net of its port
** (Port.oNet; none without port or net, and then no tie-off stands in but
** in the AND folding), fragments are made by fnBuildFragPostPacking with
** the anchor port of their type (fnqFragAnchorPort) and ports by
** fnBuildNLPortPostPacking; a tied mini-mux select bypasses only when the
** chosen input stands for a constant.
**   fnBuildFragOf, fnBuildPortOf: the instance and port builders of the
**     current reading.
**   fnqFragAnchorPort: the cell's anchor port for a fragment type.
**   getValidMuxPort: the anchor of a logic cell's mini-mux
**     ("getValidMuxPort: Unknown fragment type").
*/
extern bool fnPostPackReading;
uint32_t fnBuildFragOf(uint32_t mfragType, uint16_t element);
uint32_t fnBuildPortOf(uint16_t element, uint32_t mtype, uint32_t inst, uint32_t ntype, uint32_t nlNet);
uint32_t fnqFragAnchorPort(uint16_t cell, uint32_t mfragType);
uint32_t getValidMuxPort(uint16_t cell, uint32_t mfragType);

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

/*
** The later families.  While fnLaterFamilies is set the logic cell always
** splits its A, F and N fragments (the O mux on the split-cell parts and
** on family type 1) and ends in a clock select, a flip-flop on QZ and a
** second one on Q2Z fed through FRAG_LPS; RAMs take the modes 54 to 57,
** their clocks chosen by addRamClkNLPort.
**   fnqElementHasPin: whether the gate has a terminal (the cell a port)
**     for the master port.
**   buildFragClkSel: a buffer from the alternate clock when the select is
**     at the alternate clock's select value, else (the select, when
**     connected, asserted at the normal clock's value) from the normal
**     clock when that is connected off its tie-off; else the GND netlist
**     net and nothing built.
**   buildFragLogicFF (later form): D on dType with the given net, C on QCI
**     with the clock net, S on QS, R on QR with the reset net, Q on qType;
**     built only when qType carries a real net.
**   addRamClkNLPort: joins the cell's normal clock (RCLK, WCLK) or its
**     dedicated clock (HWRCLK, HWWCLK) as the select line's value says;
**     any other value ends the program ("fn: addRamClkNLPort: clock select
**     line not tieHi or tieLo").
*/
extern bool fnLaterFamilies;
bool fnqElementHasPin(uint16_t element, uint32_t mtype);
uint32_t buildFragClkSel(uint16_t gate, uint32_t mfragType, uint32_t normalType, uint32_t altType, uint32_t selType,
                         uint32_t outType);
void buildFragLogicFF(uint16_t gate, uint32_t mfragType, uint32_t dType, uint32_t qType, uint32_t dNLNet,
                      uint32_t clockNLNet, uint32_t resetNLNet);
void addRamClkNLPort(uint16_t gate, uint32_t inst, uint32_t selType, uint32_t normalNType, uint32_t dedicatedNType);

/* The netlist net of a design net: the current netlist's, else a new one. */
uint32_t fnNetlistNetOf(uint32_t net);

/* The ports of a cross buffer on the gate's one or two terminals: the
   terminal whose master port is of outType takes the buffer's output port
   (FN_BUF_Z), the one of inType its input (FN_BUF_A), each on its design
   net's netlist net (a new one for the master port without). A third
   terminal, a terminal whose master term has a second suggestion, or a
   terminal without a net fails an assertion of `file`; a master port of
   any other type ends the program with `wrongType`. */
void fnBuildXinTermPorts(uint16_t gate, uint32_t inst, const char *file, uint32_t inType, uint32_t outType,
                         const char *wrongType);

/* An enabled register: the enable multiplexer (muxMfragType: A from the
   register's output, C from inType on inNLNet, B and D on GND, S on
   enableType, Z on dataType) and the register (regMfragType: D from the
   multiplexer, C on clockType with clockNLNet, S on GND, R on resetType with
   resetNLNet, Q on the output); FN_NONE nets are looked up as the builders
   do. Returns the output's netlist net. */
uint32_t fnBuildEnRegFrags(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType, uint32_t resetType,
                           uint32_t clockType, uint32_t outType, uint32_t regMfragType, uint32_t muxMfragType,
                           uint32_t inNLNet, uint32_t resetNLNet, uint32_t clockNLNet);

/* A top master netlist port of the block for a pad's net: named after the
   net, the direction of the pad type's master port, type 0. */
void fnBuildTopMNLPort(uint16_t block, uint32_t net, uint32_t padType);

/*
** The top block of a run and the netlist nets.
**   fnStartTopBlock: a new block named after the design, type 0, in the
**     netlist and its root; fnTopBlock becomes it.
**   fnBuildDesignNetlistNets: the netlist net of every design net; the
**     design's VCC and GND nets give the netlist its constants.
**   fnTopPortsOfGates: a top port for every used gate that is a pad
**     (padType of its master-cell type not 0) whose pad net is neither
**     none nor a constant.
**   fnTopPortsOfPadCells: the same for the pad cells after packing: the
**     indexed I-cells in pad order up to the part's count, ending at the
**     first that is not an I/O cell; netOf gives a cell's pad net.
**   fnPadMportType: the pad master-port type of the pad cells of the
**     earlier families (bidirectional, input, clock, clock buffer), 0 for
**     any other master-cell type.
*/
using fnPadTypeOf = uint32_t (*)(uint32_t mcellType);
using fnPadNetOf = uint32_t (*)(uint16_t cell, uint32_t padType);
void fnStartTopBlock(void);
void fnBuildDesignNetlistNets(void);
void fnTopPortsOfGates(fnPadTypeOf padType);
void fnTopPortsOfPadCells(fnPadTypeOf padType, fnPadNetOf netOf);
uint32_t fnPadMportType(uint32_t mcellType);

#endif /* FN_FNFRAG_H */
