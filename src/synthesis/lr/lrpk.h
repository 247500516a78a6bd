/*
** lrpk.h -- block merging into cells: small blocks are merged into their
** neighbours so that two blocks share one logic cell.
**
** A one-gate block (usage exactly LR_A or LR_F) becomes the A or the F
** gate of a block whose gate only buffers its net, or one of the two
** selects of a multiplexer rebuilt from the block it feeds; a logic block
** that only feeds a flip-flop moves into the flip-flop's cell.  Candidate
** merges are first recorded as Map records (From block into To block,
** through From's output port and To's input port on one net), then carried
** out: the flip-flops first, then net by net in order of the nets' timing
** keys (arrival plus departure of the first driver, truncated), pass 3
** (two merges or a mux rebuild) before pass 2 (one merge).  A block that
** absorbed another is marked merged (Block Flags 0x04) and neither packed
** again nor absorbed in the same run; an absorbed block is destroyed at
** once, with every map into and out of it, and its nets are driven by the
** absorbing block.
*/
#ifndef LR_LRPK_H
#define LR_LRPK_H

#include <cstdint>

/* Map types. */
#define LR_MAP_SELECT 0 /* From becomes a select of To's rebuilt multiplexer */
#define LR_MAP_FF 1     /* From's logic moves into the flip-flop block To */
#define LR_MAP_FGATE 3  /* From becomes To's F gate */
#define LR_MAP_AGATE 4  /* From becomes To's A gate */

/* The packing passes. */
#define LR_PACK_PASS2 2 /* one gate merged */
#define LR_PACK_PASS3 3 /* two gates merged, or the mux rebuilt */

/* The logic optimizer's option t2Level, read at the start of lrPack:
   non-zero for the second-generation select mode. */
extern int32_t lrPackT2Level;

/*
** The pass.  lrPack: t2Level read; the candidates of every block with an
** output port; the optimizer timing; the flip-flop pass; the ordered
** passes 3 and 2 (asking the host between nets whether the user
** cancelled, and leaving through the innermost error frame if so); all
** maps destroyed; with t2Level the select split of every touchable logic
** block; the timing arcs destroyed; the net equations rebuilt.
*/
void lrPack(void);

/*
** Block-port operations.
**   lrDestroyBlockPorts: every input and output port destroyed.
**   lrRemoveInPortsByUsageMask: each input port whose master-port type's
**     fragment usage meets the mask destroyed.
**   routeOutputToOz: the output port (which must exist; the block not
**     frozen) replaced by an OZ output on its net, the O mux (and the N mux
**     for AZ, and for FZ on families 1 and 7) tied so that OZ carries what
**     the port carried; an AZ, FZ or NZ port only, else the program ends
**     with "lr: routeOutputToOz: unknown port type".
*/
void lrDestroyBlockPorts(uint32_t block);
void lrRemoveInPortsByUsageMask(uint32_t block, uint16_t mask);
void routeOutputToOz(uint32_t block, uint32_t port);

/*
** The maps into a block by type, skipping maps from merged blocks and
** maps other than type 3 from a block whose F1 input is on a clock: the
** first type-0 map in list order in select[0], the last of the others in
** select[1]; the last of each other type.  Another type ends the program
** with "lr: findBlockInMaps: unknown map type".
*/
struct lrBlockInMaps {
    uint32_t select[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t ff = 0xFFFFFFFFu;
    uint32_t fGate = 0xFFFFFFFFu;
    uint32_t aGate = 0xFFFFFFFFu;
};
lrBlockInMaps findBlockInMaps(uint32_t block);

/*
** Candidates.
**   lrtBlankZoneBlock: in a firm embedded-block design in design mode, a
**     fixed logic block placed in a cell whose chip-database cell lies in
**     the blank zone.
**   lrqBlockMainOutPort: the block's only output port, else the first
**     present of OZ, NZ, AZ, FZ; none.
**   lrtOutputMayFeedFf: whether the block's output of the type may feed a
**     flip-flop (the outputs routeOutputToOz accepts for its usage).
**   lrFindPackCandidates: the maps from a qualifying logic block into the
**     loads of its main output: type 1 into a flip-flop storing exactly
**     its net (an N or N|F block moved onto the O mux first); for a
**     one-gate block, type 0 into a block that can take two selects and
**     type 4 (or else 3) into a block whose A (F) gate only buffers its
**     net.  With t2Level set, one-gate blocks are offered only to loads
**     carrying do-not-touch bits.
*/
bool lrtBlankZoneBlock(uint32_t block);
uint32_t lrqBlockMainOutPort(uint32_t block);
bool lrtOutputMayFeedFf(uint32_t block, uint32_t type);
void lrFindPackCandidates(uint32_t block);

/*
** Merging.
**   lrMergeByMap: From (turned to the gate the map names when it is the
**     other one) into To: To takes From's usage, don't-touch bits and
**     ports, loses the map's destination port (when still set) and is
**     marked merged; From is destroyed.
**   lrMergeIntoFf: a type-1 map: From packed itself first (pass 3, else
**     pass 2), its output routed onto OZ when it has none, the flip-flop's
**     logic inputs removed, then merged by the map.
**   lrRebuildAsMux: the block rebuilt from its output equation as the O
**     multiplexer of its four data pairs, selected by the nets of the two
**     type-0 maps, whose blocks become its A gate (the first) and its F
**     gate (the second).
**   lrPackBlock: one block packed for a pass (2 or 3); true when something
**     was merged.  A flip-flop block takes its type-1, then type-4, then
**     type-3 map (each while it is still there); pass 3 takes a type-4
**     and a type-3 map of two blocks, or else rebuilds the block as a mux
**     from two type-0 maps of two blocks; pass 2 takes the type-4, or else
**     the type-3 map.
**   lrPackFlipFlops: lrPackBlock of every flip-flop block.
**   lrPackOrdered: the ordered pass (see above).
**   lrSplitSelects: the second-generation select split of a block: its A
**     gate (no OS or OP input) and then its F gate (no NS, NP, MS or MP
**     input), when each shares the block with other fragments, split into
**     a block of its own whose output drives the selects of the muxes
**     that read the gate (OS with OP on GND; NS with NP, MS with MP on
**     GND), or the VCC net when the gate has no input.  Not on family 7,
**     whose muxes are switched by the cell's own A and F gates.
*/
void lrMergeByMap(uint32_t map);
void lrMergeIntoFf(uint32_t map);
void lrRebuildAsMux(uint32_t block, uint32_t mapA, uint32_t mapF);
bool lrPackBlock(uint32_t block, int pass);
void lrPackFlipFlops(void);
void lrPackOrdered(int pass);
void lrSplitSelects(uint32_t block);

#endif /* LR_LRPK_H */
