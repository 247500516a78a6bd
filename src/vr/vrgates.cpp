/*
** vrgates.cpp -- database, gate-type and gate checks (not yet built:
** each entry raises an error, so a run that reaches it stops at its frame).
*/
#include "vr/vrgates.h"

#include "dd/ddrutil.h"

bool checkTerms(void)
{
    utError("checkTerms: the database check is not available");
    return false;
}

void vrCheckGateTypes(void)
{
    utError("vrCheckGateTypes: the gate-type check is not available");
}

bool vrCheckGates(void)
{
    utError("vrCheckGates: the gate check is not available");
    return false;
}

void vrCheckFixedFlipFlops(void)
{
    utError("vrCheckFixedFlipFlops: the fixed flip-flop check is not available");
}

void vrCheckExternalPads(void)
{
    utError("vrCheckExternalPads: the external pad check is not available");
}

void vrCheckAsyncReadRams(void)
{
    utError("vrCheckAsyncReadRams: the asynchronous-read RAM check is not available");
}
