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

#endif /* LR_LRDRIVE_H */
