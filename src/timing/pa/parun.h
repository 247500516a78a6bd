/*
** parun.h -- the path-analyzer run: the trail graph built from the
** design's fragment netlist, and the classes of nets.
**
** A run condenses the design into Trail records: one trail for each pair
** of design nets (pre net, post net) that one design cell connects, with
** the earliest and latest delay of the four edge combinations and the net
** delay into the cell.  The trails come from the pre-pack fragment netlist
** (primitives joined by netlist nets, a Delay record per input port),
** walked backward from every design net through internal netlist nets
** until other design nets are met.  The run also marks which nets are
** path-start and path-stop boundaries and which are driven by registers or
** RAM read ports.  Every search needs a run since the last design change.
*/
#ifndef PA_PARUN_H
#define PA_PARUN_H

#include <cstdint>

/*
** The delay calculation of the fragment netlister: fills the netlist's
** Delay records for mode 0 (earliest) or 1 (latest).  The run calls it
** once per pass through this slot; its default, paKeepNetlistDelays,
** leaves the Delay records as they are (the netlist given is the pre-pack
** netlist the run walks).
*/
typedef void (*paNetlistDelaysFnType)(uint16_t netlist, uint8_t mode);
extern paNetlistDelaysFnType paNetlistDelaysFn;
void paKeepNetlistDelays(uint16_t netlist, uint8_t mode);

/*
** Debug bits of the path-analyzer tool's integer option "Debug".
*/
#define PA_DEBUG_DUMP_TRAILS 1   /* the trails written to the debug log */
#define PA_DEBUG_NO_REGISTERS 2  /* register and RAM outputs stop being boundaries */

/*
** Bias of a netlist input (findBias): how a transition on the input
** reaches its primitive's output.
*/
#define PA_BIAS_POSITIVE 0 /* non-inverting: RR and FF */
#define PA_BIAS_NEGATIVE 1 /* inverting: RF and FR */
#define PA_BIAS_BOTH 2     /* either: all four */

/*
** Primitive kinds (NLBlock.PrimType) the sensitization test knows; the
** netlist types of their ports (MNLPort.Type) are those of the fragment
** netlister's primitives.
*/
#define PA_PRIM_GATE 0     /* gate of inputs 1 to 6 */
#define PA_PRIM_LOGIC_MUX 1 /* data 8 to 11, selects 12, 13, 14 */
#define PA_PRIM_MUX 2      /* data 16 to 19, select 20 */

/*
** The run.
**   paRun: closes an open module and starts it afresh (every trail, end,
**     path and list of the earlier run gone, the added fields at their
**     defaults); marks the nets; builds the min trails, then the max
**     trails, each after the slot's delays of that mode; with Debug bit 1
**     dumps the trails; with Debug bit 2 register and RAM outputs stop
**     being boundaries.  Without a pre-pack netlist (a loaded chip file
**     has none) the run builds no trails.  The run mode is left at 1.
**   paBuildIndexedMNLPorts: the master netlist port of each netlist type
**     on a primitive block (65535 for none), indexed by type; allocation
**     failure is the exit "PA1021: utCalloc failed".
**   paFreeIndexedMNLPorts: releases it; failure is the exit "PA1022:
**     could not free indexedMNLPorts.".
**   paMarkNets: net kinds (IsOnRamOrFF) and boundary flags 4 and 8 from
**     the master ports of the nets' ports; each net's oCell the cell of
**     its last output port.
**   paBuildTrails: the trails of the current mode (paRunMode), created or
**     improved.
**   paDumpTrails: six debug-log lines per trail in record order.
*/
void paRun(void);
void paBuildIndexedMNLPorts(void);
void paFreeIndexedMNLPorts(void);
void paMarkNets(void);
void paBuildTrails(void);
void paDumpTrails(void);

/*
** Tests of one netlist input.
**   findBias: PA_BIAS_* by the Unate of its master netlist port (1
**     inverting, 2 non-inverting, 0 from the tie-offs of the primitive's
**     other ports); another Unate is the exit "PA1023: findBias".
**   paIsSensitized: whether a transition on the input can reach the
**     primitive's output (false when the tie-offs make it constant or the
**     selects shut the input out).
**   paIsValidTrail: whether the design cell of the input and of the start
**     driver has a timing arc from the one's master port to the other's;
**     an input and driver on different cells is the exit "PA1026: inPort
**     and outPort from different cells".
*/
uint32_t findBias(uint32_t nlPort);
bool paIsSensitized(uint32_t nlPort);
bool paIsValidTrail(uint32_t inPort, uint32_t outPort);

#endif /* PA_PARUN_H */
