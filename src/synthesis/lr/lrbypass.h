/*
** lrbypass.h -- repair of a logic cell's bypass muxes and the exchange of
** its two AND gates, worked on the chip database's cells, ports, nets,
** panes and paths (no optimizer records).
**
** A mux whose second select (OP, NP or MP) is tied to the design's GND net
** while its first select (OS, NS or MS) is driven by an AND output of the
** same cell only passes that AND output on.  The repair ties the second
** select to the design's VCC net, returns the first to its unconnected
** default and takes the AND output's net out of the timing paths through
** the cell.  Exchanging the A and F gates lets a mux be repaired that could
** not be otherwise.  The removed path steps can be put back after the
** inserted buffers are taken out again.
**
** Cell Flags written here: 1 the M select repaired, 2 the N select, 4 the
** O select, 8 the A and F gates exchanged; cleared at each cell's repair
** and read by the restore.
*/
#ifndef LR_LRBYPASS_H
#define LR_LRBYPASS_H

#include <cstdint>

#define LR_BYP_M 1u    /* Cell Flags: M select repaired */
#define LR_BYP_N 2u    /* Cell Flags: N select repaired */
#define LR_BYP_O 4u    /* Cell Flags: O select repaired */
#define LR_BYP_SWAP 8u /* Cell Flags: A and F gates exchanged */

/*
** The pass.
**   lrFixBypassMuxes: nothing when the "auto buffer" tool's option
**     "BypassMux" is false; else lrFixAllBypassMuxes inside an error frame,
**     reporting the counts, or the failure (abort flag set, false).
**   lrFixAllBypassMuxes: every logic cell outside the blank zone: flags
**     cleared, the AND swap tried (its 0 or 1 added to *swaps), then the
**     triples (OS, OP, AZ), (NS, NP, FZ), (MS, MP, FZ); returns the number
**     of repaired muxes.
**   lrRestoreBypassMuxPaths: puts the path steps back for the repaired
**     cells (by their flags).
**   removeNetFromPaths: takes the net's panes out of the paths whose next
**     pane lies on the net of the cell's output after the select (OZ for MS
**     and OS, NZ then OZ for NS).
*/
bool lrFixBypassMuxes(void);
uint32_t lrFixAllBypassMuxes(uint32_t *swaps);
void lrRestoreBypassMuxPaths(void);
void removeNetFromPaths(uint16_t dbCell, uint32_t dbNet, uint32_t selType);

/*
** The steps.
**   lrFixBypassMux: the repair of one triple (select, second select, AND
**     output) of the cell; true when made.
**   lrSwapAndGates: the exchange of the cell's A and F gates when it lets a
**     mux be repaired; 1 when made, else 0.
**   lrExchangeAfPair: the ports of the A and F master ports exchange their
**     nets and terminal maps.
**   afCorrespondingMport: the master-port type of the other AND gate at the
**     same position (AZ <-> FZ, Ai <-> Fi); another type ends the program
**     with "lr: afCorrespondingMport: wrong input Mport".
**   lrRestoreBypassMuxPath: the restore of one select type of the cell.
**   lrMoveDbPortNet / lrDisconnectDbPort: a cell port from one net to
**     another (head of a signal net's list) and off its net.
**   lrqCellTypeBlock: the first block of the cell whose Usage meets the
**     fragment usage of the master-port type, or none.
*/
bool lrFixBypassMux(uint16_t dbCell, uint32_t selType, uint32_t ctrlType, uint32_t outType);
uint32_t lrSwapAndGates(uint16_t dbCell);
void lrExchangeAfPair(uint16_t dbCell, uint32_t aType, uint32_t fType);
uint32_t afCorrespondingMport(uint32_t type);
void lrRestoreBypassMuxPath(uint16_t dbCell, uint32_t selType);
void lrMoveDbPortNet(uint32_t dbPort, uint32_t fromNet, uint32_t toNet);
void lrDisconnectDbPort(uint32_t dbPort, uint32_t dbNet);
uint16_t lrqCellTypeBlock(uint16_t dbCell, uint32_t type);

#endif /* LR_LRBYPASS_H */
