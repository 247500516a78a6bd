/*
** wtbuild.h -- the building interface of the mapping library ("RORER").
**
** A caller starts the library for a part, package and vendor (wtInit),
** describes its netlist as symbols, equations and fragments, runs the
** mapping (wtTechMap, wtsteps.h) and ends the library (wtEnd), which
** releases everything made in between; symbol ids keep counting across
** runs.  An operator tree handed to a builder belongs to the library from
** then on: the builders convert it to the canonical form (wtequ.h) and
** release it.
**
** Missing objects are fatal (wtFatal) with the call's name in the text;
** where the text is also logged first, the builder says so.
*/
#ifndef WT_WTBUILD_H
#define WT_WTBUILD_H

#include <cstdint>
#include <string>

#include "wt/wtobj.h"

#define WT_VERSION "Rel 4.0"

/*
** Debug mask, the integer option "Debug" of the logic optimizer tool:
** WT_DEBUG_TRACE traces symbol and operator calls and prints the large
** equations and covers; WT_DEBUG_FRAGS traces fragment building and the
** clean-up, prints equations and checks wtBuildCPort for duplicates;
** WT_DEBUG_CHECK runs checkFrags after every clean-up change;
** WT_DEBUG_NO_CLUSTERS covers every gate alone.  4 and 256 belong to the
** mapper driver.
*/
#define WT_DEBUG_TRACE 1u
#define WT_DEBUG_FRAGS 2u
#define WT_DEBUG_CHECK 16u
#define WT_DEBUG_NO_CLUSTERS 128u

extern std::string wtPartName, wtPackageName, wtVendorName; /* as given to wtInit */
extern uint16_t wtDebugFlags;
extern bool wtAbortFlag;
/* Delay-driven mapping; the mapper driver clears it before a run. */
extern bool wtDelayDriven;

/* Start and end.  wtInit raises WT0001 and WT0002 (utError) and WT0003
   (wtFatal) before it starts anything; wtEnd releases only what started. */
int wtInit(const char *partName, const char *packageName, const char *vendorName,
           uint16_t netlist);
void wtEnd(void);
const char *wtGetVersion(void);
void wtAbort(void);

/* Symbols. */
wtSym *wtFindSym(const char *name);
wtSym *wtBuildSym(const char *name);
void wtFixSym(wtSym *sym, const char *placement);
void wtSetPrimaryIn(wtSym *sym);
void wtSetPrimaryOut(wtSym *sym);
wtSym *wtBuildDerivedSym(wtSym *sym, const char *suffix);

/* Operators and equations. */
wtOp *wtBuildOp(wtSym *sym, uint8_t invert);
wtOp *wtAndOps(wtOp *a, wtOp *b);
wtOp *wtOrOps(wtOp *a, wtOp *b);
wtOp *wtXorOps(wtOp *a, wtOp *b);
wtOp *wtNegateOp(wtOp *op);
wtEqu *wtBuildEqu(wtSym *sym, wtOp *op);
/* The literal list, OpCount and LitCount of an equation from its tree. */
void wtMakeEquLits(wtEqu *equ);
wtEqu *wtAddCirEqu(wtSym *sym, wtOp *op);
wtEqu *wtBuildLargeEqu(wtSym *sym, wtOp *op);
wtSym *reduceLargeEqu(wtSym *sym, wtOp *parent, wtOp *node);

/* Fragments, pads and cells. */
wtFrag *wtBuildFrag(wtEqu *equ, uint32_t type, const char *placement, uint8_t dontTouch,
                    uint16_t gate);
wtFPort *wtBuildFPort(wtFrag *frag, wtSym *sym, uint32_t type);
wtFrag *wtBuildFragA(wtSym *s1, wtSym *s2, wtSym *s3, wtSym *s4, wtSym *s5, wtSym *s6,
                     wtSym *out, uint8_t dontTouch, uint16_t gate);
wtFrag *wtBuildFragF(wtSym *s1, wtSym *s2, wtSym *s3, wtSym *s4, wtSym *s5, wtSym *s6,
                     wtSym *out, uint8_t dontTouch, uint16_t gate);
wtFrag *wtBuildFragN(wtSym *d1, wtSym *d2, wtSym *e1, wtSym *e2, wtSym *ns, wtSym *out,
                     uint8_t dontTouch, uint16_t gate);
wtFrag *wtBuildFragO(wtSym *b1, wtSym *b2, wtSym *c1, wtSym *c2, wtSym *d1, wtSym *d2,
                     wtSym *e1, wtSym *e2, wtSym *ns, wtSym *os, wtSym *nzOut, wtSym *ozOut,
                     uint8_t dontTouch, uint16_t gate);
wtFrag *wtBuildFF(wtSym *qd, wtSym *qc, wtSym *qs, wtSym *qr, wtSym *qz, const char *placement,
                  int ignored, uint16_t gate);
wtFrag *wtBuildHdCell(wtSym *p, wtSym *q1, wtSym *q0, const char *placement, int ignored,
                      uint16_t gate);
wtFrag *wtBuildCkCell(wtSym *p, wtSym *q1, wtSym *q2, wtSym *q0, const char *placement,
                      int ignored, uint16_t gate);
wtFrag *wtBuildBiCell(wtSym *a1, wtSym *a2, wtSym *en, wtSym *q, wtSym *p,
                      const char *placement, int ignored, uint16_t gate);
wtCell *wtBuildCell(uint32_t type);
wtCPort *wtBuildCPort(wtCell *cell, wtSym *sym, uint32_t type, uint8_t dontTouch);

/* Queries and deleting operations of the mapping steps. */
wtFPort *wtFindFragPort(wtFrag *frag, uint32_t type);
bool wtIsDrivingPortType(uint32_t type);
void wtDeleteOpTree(wtOp *op);
void wtDeleteEqu(wtEqu *equ);
void wtDeleteFrag(wtFrag *frag);
void wtDeleteGate(wtGate *gate);
/* Takes an equation out of the circuit's list (nothing when absent). */
void wtRemoveCirEqu(wtEqu *equ);

/* The automatic bidirectional pads of primary inputs and outputs. */
void wtBuildAutoPads(void);

#endif /* WT_WTBUILD_H */
