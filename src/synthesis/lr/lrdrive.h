/*
** lrdrive.h -- the optimizer driver's module words that the write-back and
** the cell fit share, and the utilization options of the logic optimizer.
**
** Each word is one process-wide value.  The driver reads the mapping
** level once per flow and hands it to the write-back; it sets duplication
** pending just before the write-back, which runs the constraint-driven net
** duplication only while it is set and clears it afterwards; the fit step
** sets the retry flag to 1 when the design does not fit and a rerun
** without global-clock buffer insertion may help, and to 0 in every other
** outcome.
*/
#ifndef LR_LRDRIVE_H
#define LR_LRDRIVE_H

#include <cstdint>

extern int16_t lrMappingLevel;        /* tool option t2Level of the logic optimizer */
extern bool lrDuplicationPending;     /* the write-back may duplicate nets */
extern uint32_t lrRetryWithoutGclk;   /* 1: rerun without global-clock buffers */

/*
** Utilization options of the logic-optimizer tool: "Utilization" (used
** logic cells) and "FragAUtilization" ... "FragQ2Utilization" (used
** fragments), each written only when the option exists with the integer
** type.  With noOverride false a non-zero value already stored in an
** option takes the place of the counted one.
*/
void lrWriteUtilizationOptions(bool noOverride);

/*
** The entries.  The flow is chosen by the current part's family code.
**   lrOptimize: families 1 to 6 the logic-optimizer flow; family 7 with
**     tool option Level not 0 the technology mapper and the logic
**     re-optimizer of the mapper's library (lrmapslots.h), with Level 0 a
**     packer ("Torbel 2 packer", lrPacker, when tool option Debug has bit
**     0x200, else "Torbel 1 packer", the mapper library's); after a family
**     7 flow that succeeded the utilization options are written, stored
**     values first.  Any other family ends the program with "lr:
**     lrOptimize: unknown family type.".  True when the flow completed;
**     false when it was aborted, failed or asks for a rerun (the abort flag
**     is then set, but for a rerun).  A flow's own check that finds its
**     result wrong, and any end of the program inside a flow, refuses the
**     design with its message and leaves it as it was; so does a pad gate
**     fixed on a cell of another kind ("lr: lrOptimize: pad P is fixed on
**     pin N, whose cell C is not a bidirectional pad").
**   lrLogicOptimizer: builds the network of the design's gates, reduces
**     high fanout, maps it (t2Level 1 or more, for delay when the tool
**     option Goal is "Speed" in any case), packs it into cells, pulls
**     flip-flops into pads, pairs flip-flops with muxes (t2Level 2 or
**     more), writes it back and checks its function, with progress and
**     status lines; "Logic Optimizer complete" or "Logic Optimizer
**     aborted.".
**   lrPacker: the same without mapping: build, pack, write back, check.
**   lrRestore: the result of the flow undone in the chip database.
**   lrInsertBuffers / lrInsertBuffersUndo: automatic buffer insertion on
**     families 1 to 6 and its undo; nothing on family 7.
*/
bool lrOptimize(void);
/* A design whose cells are filled already (a chip file the optimizer, a
   packer or the mapper wrote) is refused by every flow before anything
   changes: utError "lr: lrOptimize: the design is packed already: port P
   of cell C is on net N". */
void lrCheckCellsNotFilled(void);
bool lrLogicOptimizer(void);
bool lrPacker(void);
void lrRestore(void);
bool lrInsertBuffers(void);
void lrInsertBuffersUndo(void);

/* Settings of the flows. */
#define LR_INI_SECTION_LR "logic optimizer" /* ini section of the optimizer */
#define LR_TOOL_DEBUG_TORBEL2 0x200u         /* tool option Debug: lrPacker on family 7 */
#define LR_DEBUG_NO_AND_SWAP 0x100u          /* lrDebugMask: AND-gate swapping off */
#define LR_OPT_EFFORT_ALL 9u                 /* effort OptAll forces */

#endif /* LR_LRDRIVE_H */
