/*
** lrpostopt.h -- post-technology node collapsing: after mapping, a small
** node (one product term of at most three literals, one load) is merged
** into the node it feeds when that node is one product term of at most
** three literals too.  The load's tree is covered again for size with the
** source's block inside it, and the chosen cover is realized as one new
** logic block.
*/
#ifndef LR_LRPOSTOPT_H
#define LR_LRPOSTOPT_H

#include <cstdint>

/* Collapse map: the nets whose Root a collapse changed; none (65535)
   outside a collapse. */
extern uint16_t lrCollapseMap;

/*
** Counts.
**   lrCountEquCubes: the product terms of an equation in normal form: 65535
**     for none, 0 for a constant, else the children of the top operator,
**     each of which must be an AND (assertion report).
**   lrCountNetPhases: the literals of the net's equation by phase: for a
**     net that needs a cover a literal is negative when its inversion
**     differs from the net's inverted flag, otherwise when it is inverted.
*/
uint32_t lrCountEquCubes(uint32_t equ);
void lrCountNetPhases(uint32_t net, uint16_t *positive, uint16_t *negative);

/*
** The pass.
**   lrPostTechOpt: every net (the constant nets excepted) driven by a
**     combinational output of a block that may change, with an equation,
**     not driven by a flip-flop and without Net Flags 4, is collapsed into
**     its target when it has one.  The key NodeDebug of section "logic
**     optimizer" (default 0) at 2 writes the trace lines.
**   lrFindCollapseTarget: the net of the source net's only load block when
**     both are one product term of at most three literals and the load
**     block may change; none otherwise.
**   lrCollapseNodeInto: the target's tree covered again for size with the
**     source's block inside it, the cover realized, the roots put back and
**     every net's equation rebuilt.
**   lrCoverBlockForCollapse: the block's covers by the collapsing variant of
**     the cluster covering (every cover found replaces the stored one), the
**     inverter-pair retry, the mirror cover as the last positive one; a
**     block without a negative cover has its output's phase forced.
**   lrFindNetByDbName: the first net whose chip-database net's name equals
**     the name, case ignored; none when there is none.
*/
void lrPostTechOpt(void);
uint32_t lrFindCollapseTarget(uint32_t srcBlock, uint32_t srcNet);
void lrCollapseNodeInto(uint32_t srcNet, uint32_t dstNet);
void lrCoverBlockForCollapse(uint32_t block);
uint32_t lrFindNetByDbName(const char *name);

#endif /* LR_LRPOSTOPT_H */
