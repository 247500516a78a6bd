/*
** l1speed.h -- the re-optimizer's speed pass: the timing graph on its ports
** (l1path), the scoring of high-fanout nets and their fanout trees, and the
** buffering of a net along its tree (l1insbuf), with the pass around them
** (l1speed).
**
** Delays, arrivals, departures and slacks are integers in tenths of the
** chip database's delay unit.  Arrivals and departures are compared and
** added as unsigned 32-bit numbers; slacks are signed.
**
** A fanout tree is made of Node records: its root stands for the net's
** driver, a node with children for one buffer (a new AND block, or a
** single-input select gate named by its BufferPort), a node without
** children for one load block, holding that block's input ports on the net.
*/
#ifndef L1_L1SPEED_H
#define L1_L1SPEED_H

#include <cstdint>

/* ------------------------------------------------------------ timing graph */
/* The longest start-to-stop delay found by the full analysis. */
extern uint32_t l1MaxPathDelay;

/* The chip database's trail from master port a to master port b: the first
   of a's start trails that stops at b, or none. */
uint32_t l1FindDbTrail(uint16_t a, uint16_t b);
/* The delay in tenths of the chip database's trail between two port types. */
uint16_t l1TrailDelay(uint32_t fromType, uint32_t toType);
void l1MarkPathPoints(void);
void l1BuildNetTrails(uint32_t net);
/* Whether the block's input reaches its output through the cell. */
bool l1PathExists(uint32_t out, uint32_t in);
void l1BuildBlockTrails(uint32_t block);
void l1BuildAllTrails(void);
void l1CutLoops(void);
void l1PruneTrails(void);
void l1AnalyzePaths(void);
/* Incremental updates after a net was rebuilt; the nets whose drivers change
   are scored again in the candidate heap with the branching factor. */
void l1UpdateForward(uint32_t heap, uint16_t k, uint32_t port);
void l1UpdateBackward(uint32_t heap, uint16_t k, uint32_t port);

/* ------------------------------------------------- net scores, fanout trees */
double l1BranchFactor(void);
/* The rounded branching factor; false (k unchanged) when the delay model
   gives none that a 16-bit count holds (a fanout slope of 0). */
bool l1RoundedBranchFactor(uint16_t *k);
namespace l1 { void EvalNet(uint32_t heap, uint16_t b, uint32_t net); }
void l1ReEvalNet(uint32_t heap, uint16_t b, uint32_t net);
uint16_t l1BufferNet(uint32_t heap, uint32_t net, uint16_t b, uint16_t freeCells);
uint32_t l1BuildFanoutTree(uint32_t net, uint16_t b, uint16_t freeCells);
uint32_t l1MakeSinkNodes(uint32_t net);
uint32_t l1CombineFanoutTree(uint32_t heap, uint16_t b);
void l1PruneFanoutTree(uint32_t node, int32_t required);
bool l1CanCollapseNode(int32_t required, uint32_t node, uint32_t child, int32_t *outSlack);
void l1CollapseNode(uint32_t node, uint32_t child);
void l1DestroyFanoutTree(uint32_t node);
uint16_t l1CountLoadBlocks(uint32_t net);

/* ------------------------------------------------ speed pass and buffering */
void l1SpeedPass(void);
/* Makes l1SpeedPass the re-optimizer's speed pass. */
void l1InstallSpeedPass(void);
void l1CombineSiblings(uint32_t heap, uint16_t k, uint16_t levelDelay);
void l1MakeSiblingSets(uint32_t heap, uint16_t numSets, uint16_t setSize, uint16_t remainder);
uint16_t l1CountTreeBuffers(uint32_t node);
void l1DetachNetLoads(uint32_t net);
void l1ReuseSelectBuffers(uint32_t root);
uint16_t l1BuildTreeBuffers(uint32_t net, uint32_t node);
void l1UpdateTreeDepartures(uint32_t heap, uint16_t k, uint32_t node);
void l1UpdateNetArrivals(uint32_t heap, uint16_t k, uint32_t net);
/* Whether the chip-database net asks not to be buffered (Flags bit 2). */
bool l1DontBufferNet(uint32_t dbNet);

#endif /* L1_L1SPEED_H */
