/*
** lrequblk.h -- logic-cell blocks built from an equation in normal form,
** and block compression.
**
** The builder expands the equation on its two latest-arriving select terms
** (lrsel.h): one select term gives an A block (the term on the A gate);
** when both cofactors on the first term are single literals, an N block
** (the term on the F gate, the cofactors on the D and E pairs); otherwise
** an O block (the first term on the A gate, the second on the F gate, the
** four cofactors on the B, C, D and E pairs).  A cofactor of two or more
** non-constant literals is built as a sub-block on a net of its own;
** sub-blocks are shared through a table of equations keyed by their
** structure, so that an equal cofactor, or one equal to the complement of
** a cofactor built before, reads the earlier sub-block's net (through the
** pair's inverting input for a complement).
**
** Every block built here is a new logic block with Block Flags 8 set; its
** output goes on the net of the equation's symbol, and the net's equation
** becomes the one derived from the block.
*/
#ifndef LR_LREQUBLK_H
#define LR_LREQUBLK_H

#include <cstdint>

#define LR_BF_FROM_EQU 0x08u /* Block Flags: built from an equation, or left by compression */

/* A port of a logic block (Type 1) whose type is neither QZ nor Q2Z. */
bool lrtCombOutPort(uint32_t port);

/*
** Sub-block table: a hash table whose data are equations, each stored under
** the tag byte 0 and its own structure key and under the tag byte 1 and the
** structure key of its complement.  The structure key of a tree is, node
** before children: the node's type byte, its inversion byte, for a literal
** the symbol's Id (four bytes, low byte first), the children's keys, four
** zero bytes.
**   lrNewEquBlockTable / lrFreeEquBlockTable: a new, empty table; its
**     release with the equations it stores.
*/
uint16_t lrNewEquBlockTable(void);
void lrFreeEquBlockTable(uint16_t table);

/*
** Building.
**   lrBuildEquBlocks: the blocks implementing the equation on the net of its
**     symbol.  The equation itself is left to the caller.  An equation (or a
**     cofactor met on the way) beyond the limits of lrBuildEquSels raises
**     "lr: lrBuildEquSels: cofactor beyond limits".
**   buildAPorts / buildFPorts: an input port on the net of each literal of
**     the select term: plain literals on A1, A3, A5 (F1, F3, F5), inverted
**     ones on A2, A4, A6 (F2, F4, F6); a fourth of one kind ends the program
**     with "lr: buildAPorts: too many non-inverting lits" (inverting,
**     buildFPorts likewise).
*/
void lrBuildEquBlocks(uint32_t equ, uint16_t table);
void buildAPorts(uint32_t block, uint32_t sel);
void buildFPorts(uint32_t block, uint32_t sel);

/*
** Compression.  lrCompressBlock: the block's latest-arriving combinational
** fanin block (one driver, not fixed, a logic block, the greatest arrival
** at the block's input above 0.0) is merged into it: a fanin that also
** feeds another block is copied for it first; the two equations are
** collapsed and minimised, and when the result has select terms both
** blocks are replaced by the blocks built from it; otherwise the block is
** marked (Block Flags 8).  Without such a fanin nothing happens.
*/
void lrCompressBlock(uint32_t block);

#endif /* LR_LREQUBLK_H */
