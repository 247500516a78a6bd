/*
** lrbntwk.h -- the block network: a graph over the optimizer's blocks with
** one fanin record per distinct driving block and one fanout record per
** distinct driven block, the classification of every block as a start or
** end of combinational paths, the logic levels computed by waves from the
** primary inputs, the cutting of combinational loops, the level groups
** and the primary-output levels sorted deepest first.
**
** A network lives from lrBuildBNetwork to lrDeleteBNetwork inside one run
** of level minimization; only one is current at a time.  The same wave
** levelizer levels the net network and the mapped network.
*/
#ifndef LR_LRBNTWK_H
#define LR_LRBNTWK_H

#include <cstdint>
#include <vector>

/* Block Features bits. */
#define LR_BF_PI 0x001u          /* primary input: the block starts paths */
#define LR_BF_PO 0x002u          /* primary output: the block ends paths */
#define LR_BF_FF 0x004u          /* holds a register */
#define LR_BF_BB 0x008u          /* black box (Block Flags 0x10) */
#define LR_BF_MO 0x010u          /* more than one output port */
#define LR_BF_SELF_LOOP 0x020u   /* feeds itself */
#define LR_BF_IN_PAD 0x040u      /* input pad, design input net, or no fanins */
#define LR_BF_OUT_PAD 0x080u     /* output pad, design output net, or no fanouts */
#define LR_BF_LOOP_BREAKER 0x100u /* chosen to cut a combinational loop */
#define LR_BF_IN_LOOP 0x200u     /* on a combinational loop */

/* Port Flags bits set by the classification. */
#define LR_PF_START 0x08u /* start point of timing paths */
#define LR_PF_END 0x10u   /* end point of timing paths */

/*
** Module words.
**   lrCurBNetwork: the current block network, none outside its life.
**   lrBLevelMap, lrPoLevelMap: the tracked maps from a level or depth to
**     its record while the levels are grouped; none (65535) otherwise.
**   LrPoLevelArray: the primary-output levels sorted deepest first, with
**     its capacity and count; capacity 0 means not allocated.
*/
extern uint32_t lrCurBNetwork;
extern uint16_t lrBLevelMap;
extern uint16_t lrPoLevelMap;
extern std::vector<uint32_t> LrPoLevelArray;
extern uint32_t LrPoLevelArraySize;
extern uint32_t LrPoLevelArrayCount;

/*
** The network.
**   lrBuildBNetwork: a new current network over every block of the
**     optimizer: blocks reset and classified, fanins and fanouts built, a
**     block without fanins a primary input and input pad, one without
**     fanouts a primary output and output pad (both level 0), the
**     category lists filled, levels by waves, the first levels kept in
**     Dummy1, loops cut, the levels kept in Dummy2, the level groups and
**     the primary-output levels built and sorted; NumLevel the deepest
**     primary-output depth (0 when there is none).
**   lrDeleteBNetwork: levels, fanin and fanout records, the network, the
**     array and the primary-output levels destroyed; every block of the
**     optimizer back to Level -1, no features, no fanins or fanouts.
**   lrClassifyBlocks: the features and levels of every block from its
**     ports (several outputs, black box, pads, registers, RAM ports) and,
**     for a block none of those make a start or end, from the
**     chip-database nets of its outputs (their direction, and register
**     outputs among their terminals).
**   lrBuildBlockEdges: the block's fanins from the literals of its output
**     equations and the drivers of its inputs, and its fanouts from the
**     loads of its outputs, each other block once; a block feeding itself
**     gets the self-loop and in-loop features, level 0, Pi and Po.
**   lrClearNetMarks: Net Flags 0x400 and 0x40 cleared on every net.
*/
uint32_t lrBuildBNetwork(void);
void lrDeleteBNetwork(uint32_t network);
void lrClassifyBlocks(void);
void lrBuildBlockEdges(uint32_t block);
void lrClearNetMarks(void);

/*
** Levels.
**   lrLevelizeBNetwork: the wave levelizer from the primary inputs: a
**     block whose fanins all have levels gets one more than the highest;
**     each wave (a BLevel pushed in front of the network's list, its
**     Depth the highest level in it) holds the blocks made ready while
**     the previous wave was expanded; NumLevel the last wave's depth; the
**     final empty wave destroyed.
**   lrResetBNetworkPiLevels: Level 0 on every block of the Pi list.
**   lrCountUnlevelizedBlocks: the network blocks with a negative level,
**     stored in HasLoop and returned.
**   lrLevelizeBNetworkAll: reset of the Pi levels, the waves and the
**     count, as the build and every relevel do them.
**   lrBreakBNetworkLoops: passes that walk back from the primary outputs
**     of level 0 through unlevelled fanins and cut where the walk meets a
**     block it has already seen that still has no level: that block gets
**     level 0, the loop-breaker and in-loop features and joins the Po and
**     Pi lists, the walked blocks since it the in-loop feature, and the
**     levels propagate from it.  A pass that cuts nothing ends the
**     cutting: the blocks still without a level get level 0 and the
**     in-loop feature.  HasLoop ends 0.
**   lrSaveBlockLevels / lrSaveFirstBlockLevels: Level into Dummy2 /
**     Dummy1 for every network block.
**   lrGroupBNetworkLevels: the BLevel records rebuilt, one per level
**     (NumBlk its blocks), NumLevel raised to the highest level, and the
**     Pi, Po, Ff, Mo and Bb counts taken from the features.
**   lrBuildPoLevels: every block of the Po list with level 0 grouped by
**     its depth (one more than its deepest fanin; -1 when a fanin has no
**     level) into PoLevel records, new ones at the end of their list.
**   lrFreeBNetworkLevels: the network's BLevel records destroyed.
**   lrFreePoLevels: every PoLevel record destroyed.
*/
void lrLevelizeBNetwork(uint32_t network);
void lrResetBNetworkPiLevels(uint32_t network);
uint32_t lrCountUnlevelizedBlocks(uint32_t network);
uint32_t lrLevelizeBNetworkAll(uint32_t network);
void lrBreakBNetworkLoops(uint32_t network);
void lrSaveBlockLevels(uint32_t network);
void lrSaveFirstBlockLevels(uint32_t network);
void lrGroupBNetworkLevels(uint32_t network);
void lrBuildPoLevels(uint32_t network);
void lrFreeBNetworkLevels(uint32_t network);
void lrFreePoLevels(void);

/*
** The primary-output level array.
**   lrInitPoLevelArray: capacity 42, zeroed, count 0; a failed allocation
**     ends the program with "lr: lrInitPoLevelArray: LrPoLevelArray".
**   sortPoLevelArray: every PoLevel stored, the array growing by half its
**     capacity when full ("lr: sortPoLevelArray: addition overflow" when
**     that does not make it larger), then sorted by Depth, deepest first.
**   lrFreePoLevelArray: released; capacity and count 0.
**   lrqPoLevelArrayDepth: the Depth of the deepest PoLevel, 0 when the
**     array is empty.
*/
void lrInitPoLevelArray(void);
void sortPoLevelArray(void);
void lrFreePoLevelArray(void);
int32_t lrqPoLevelArrayDepth(void);

/*
** The node networks, by the same waves from their Pi lists: the net
** network (DbNode, Level records) and the mapped network (MNode, MLevel
** records).  No count per level; the final empty wave stays outside the
** network's level list.
*/
void lrLevelizeDbNetwork(uint32_t network);
void lrLevelizeMNetwork(uint32_t network);

#endif /* LR_LRBNTWK_H */
