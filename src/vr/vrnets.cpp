/*
** vrnets.cpp -- the net checks (not yet built:
** each entry raises an error, so a run that reaches it stops at its frame).
*/
#include "vr/vrnets.h"

#include "dd/ddrutil.h"

void vrCheckNets(void)
{
    utError("vrCheckNets: the net check is not available");
}

bool vrAutoBufferingOff(void)
{
    utError("vrAutoBufferingOff: the buffering option check is not available");
    return false;
}
