/*
** lrdrive.cpp -- the driver's module words and the utilization options
** (lrdrive.h).
*/
#include "lr/lrdrive.h"

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"

// Takes the cell and fragment counts from the database and stores seven of them as options of the
// logic-optimizer tool. The words defined here are shared state that the function neither reads
// nor changes.
int16_t lrMappingLevel = 0;
bool lrDuplicationPending = false;
uint32_t lrRetryWithoutGclk = 0;

void lrWriteUtilizationOptions(bool noOverride)
{
    uint16_t usedInput, usedBidir, usedClock, usedLogic, availInput, availBidir, availClock, usedIOControl,
        availIOControl;
    // The call fills nine counts together, but only usedLogic is stored below. Both counting calls
    // receive noOverride, so the counts arrive with that choice already applied.
    dbGetCellCounts(&usedInput, &usedBidir, &usedClock, &usedLogic, &availInput, &availBidir, &availClock,
                    &usedIOControl, &availIOControl, noOverride);
    uint16_t a, f, o, n, q, q2;
    dbGetFragCounts(&a, &f, &o, &n, &q, &q2, noOverride);
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptIntVal(tool, "Utilization", usedLogic);
    dbSetOptIntVal(tool, "FragAUtilization", a);
    dbSetOptIntVal(tool, "FragFUtilization", f);
    dbSetOptIntVal(tool, "FragOUtilization", o);
    dbSetOptIntVal(tool, "FragNUtilization", n);
    dbSetOptIntVal(tool, "FragQUtilization", q);
    dbSetOptIntVal(tool, "FragQ2Utilization", q2);
}
