/*
** lrmapslots.cpp -- the defaults of the first family's flow slots.
*/
#include "lr/lrmapslots.h"

#include "dd/ddrutil.h"

// Fills the flow slot table at start-up and again on reset. Both restore slots share one empty
// function. The initializer and lrResetMapperSlots list the same defaults in field order and must
// change together.
static void lrNoTechMap(void) { utError("lr: tmTechMap: not in this program"); }

static bool lrNoReoptimize(void)
{
    utError("lr: l1Reoptimize: not in this program");
    return false;
}

static bool lrNoPacker(void)
{
    utLogPrintf("lr: pkMain: not in this program\n");
    return false;
}

static void lrNoRestore(void) {}

lrMapperSlotTable lrMapperSlots = {lrNoTechMap, lrNoRestore, lrNoReoptimize, lrNoPacker, lrNoRestore};

void lrResetMapperSlots(void) { lrMapperSlots = {lrNoTechMap, lrNoRestore, lrNoReoptimize, lrNoPacker, lrNoRestore}; }
