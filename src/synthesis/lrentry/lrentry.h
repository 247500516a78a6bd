/*
** lrentry.h -- what the optimizer's run entries add beside the signatures
** of dmlr/dmlr.h.
**
** lrInstallOptimizer: lrOptimize goes into the block flows' optimizer slot
** (euOptimizeFn of eu/eutools.h).  Only a program linked with these real
** entries installs it; the programmer keeps its stand-ins and the empty
** slot.
*/
#ifndef LRENTRY_LRENTRY_H
#define LRENTRY_LRENTRY_H

void lrInstallOptimizer(void);

#endif /* LRENTRY_LRENTRY_H */
