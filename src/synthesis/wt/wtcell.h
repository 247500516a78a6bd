/*
** wtcell.h -- packed covers of don't-touch fragments, and the logic and
** pad cells of the mapped result.
**
** wtPack (before the cover search) turns every don't-touch fragment into a
** packed cover of cost 0 that no searched cover replaces, absorbing the
** don't-touch AND fragments that drive its select lines.  wtBuildCells
** (after it) retains the covers the chosen roots need, releases the rest,
** places every retained cover, flip-flop and pad into cells and counts the
** cells: flip-flop, OZ and NZ cells one each, an NZ cell taking one AND
** cover on its A gate, the other AND covers two to a cell.
*/
#ifndef WT_WTCELL_H
#define WT_WTCELL_H

#include <cstdint>

#include "wt/wtobj.h"

/* Kinds of wtCellUtilization. */
#define WT_UTIL_LOGIC 0
#define WT_UTIL_HDPADS 1
#define WT_UTIL_CKPADS 2
#define WT_UTIL_BIPADS 3

/* Cell counts of the last cell step. */
struct wtCellCounts {
    uint16_t FlipFlops, OzCells, NzCells, AzCovers, BiPads, HdPads, CkPads, LeftoverAz, LogicCells;
};
extern wtCellCounts wtCounts;

void wtPack(void);
void wtBuildCells(void);
uint16_t wtCellUtilization(uint32_t kind);
void wtAssignCoverPackedCover(wtCover *cover, wtCover *packed);
wtCover *wtFindPackedNzCover(wtCover *cover);

#endif /* WT_WTCELL_H */
