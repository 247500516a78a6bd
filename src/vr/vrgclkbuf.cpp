/*
** vrgclkbuf.cpp -- global clock buffers (not yet built:
** each entry raises an error, so a run that reaches it stops at its frame).
*/
#include "vr/vrgclkbuf.h"

#include "dd/ddrutil.h"

void vrFixGlobalClockBuffers(void)
{
    utError("vrFixGlobalClockBuffers: global clock buffer fixing is not available");
}

void vrInsertRequestedGclkBuffers(void)
{
    utError("vrInsertRequestedGclkBuffers: clock buffer insertion is not available");
}

void vrMarkSerdesClockNets(void)
{
    utError("vrMarkSerdesClockNets: SERDES clock net marking is not available");
}

void vrInsertFlaggedGclkBuffers(void)
{
    utError("vrInsertFlaggedGclkBuffers: clock buffer insertion is not available");
}

void vrCheckClockNetworkCount(void)
{
    utError("vrCheckClockNetworkCount: the clock network count is not available");
}

void vrInsertSerdesGclkBuffers(void)
{
    utError("vrInsertSerdesGclkBuffers: clock buffer insertion is not available");
}

void vrMarkClockBufferNets(void)
{
    utError("vrMarkClockBufferNets: clock buffer net marking is not available");
}
