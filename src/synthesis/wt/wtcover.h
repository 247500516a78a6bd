/*
** wtcover.h -- the cover search: ways to build a gate's function, and its
** complement, with the resources of one logic cell, chosen by cost.
**
** The cell as the search sees it: the A gate (A1..A6, odd inputs plain,
** even inverted, output AZ) drives OS, the F gate (F1..F6, FZ) drives NS;
** data terms B = B1 B2', C, D, E; NZ = NS ? E : D; OZ = OS ? (NS ? E : D)
** : (NS ? C : B).  An unconnected input reads 1 on a true input and 0 on
** an inverted one.  Covers, tried in this order with their base costs:
** AND (AZ, the A gate alone) 2, N (NZ) 3, O (OZ) 4; a cover's cost adds
** the costs of the non-root gates it reads, each once.  A root gate's
** function is grown by absorbing the single-load gates that feed it (its
** cluster) while the grown function still has a cover; functions over
** WT_MAX_COVER_LITS literals or WT_MAX_COVER_OPS nodes have none.
*/
#ifndef WT_WTCOVER_H
#define WT_WTCOVER_H

#include <cstdint>

#include "wt/wtobj.h"

#define WT_MAX_COVER_LITS 20
#define WT_MAX_COVER_OPS 100
#define WT_COST_AND 2u
#define WT_COST_N 3u
#define WT_COST_O 4u

/* The root procedure of step 13 of wtTechMap. */
void wtCoverRoot(wtGate *gate);
void findOptimalCover(wtGate *gate);
void doClusters(wtGate *gate);

/* The cover comparison: is the new cover better than the current one? */
bool wtCoverIsBetter(const wtCover *fresh, const wtCover *current);
/* The number of packed covers (0, 1 or 2). */
uint32_t wtPackedCount(const wtCover *cover);

/* Covers and their ports. */
wtCover *wtNewCover(void);
wtOPort *wtAddCoverInput(wtCover *cover, wtSym *sym, uint32_t type, uint8_t invert);
wtOPort *wtSetCoverOutput(wtCover *cover, wtSym *sym, uint32_t type);
void wtFreeCover(wtCover *cover);
/* The output type of a cover: WT_AZ, WT_NZ or WT_OZ. */
uint32_t wtCoverType(const wtCover *cover);

#endif /* WT_WTCOVER_H */
