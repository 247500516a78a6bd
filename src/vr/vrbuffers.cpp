/*
** vrbuffers.cpp -- buffer and constant flip-flop removal (not yet built:
** each entry raises an error, so a run that reaches it stops at its frame).
*/
#include "vr/vrbuffers.h"

#include "dd/ddrutil.h"

void vrRemoveBuffers(void)
{
    utError("vrRemoveBuffers: buffer removal is not available");
}

void vrRemoveConstFFs(void)
{
    utError("vrRemoveConstFFs: constant flip-flop removal is not available");
}
