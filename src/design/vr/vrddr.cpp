/*
** vrddr.cpp -- module Verifier's hand-written destroys and field set-ups
** (vrddr.h); its life and binary image are generated from the schema.
*/
#include "vr/vrddr.h"

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

void vrFreeAllGroups(void) { vrFreeAllGroup(); }
void vrFreeAllRoots(void) { vrFreeAllRoot(); }
void vrFreeAllDriveGates(void) { vrFreeAllDriveGate(); }
void vrFreeAllSdChans(void) { vrFreeAllSdChan(); }
void vrFreeAllSdPorts(void) { vrFreeAllSdPort(); }

void vrInitGateFields(void) { vrInitGateExt(); }
void vrInitCellFields(void) { vrInitCellExt(); }
void vrInitMgateFields(void) { vrInitMgateExt(); }
void vrInitNetFields(void) { vrInitNetExt(); }
void vrInitCNDescFields(void) { vrInitCNDescExt(); }

void vrDestroyGate(uint16_t id)
{
    // The module's part goes first, while id still names a live gate; the same order holds in the
    // other destroys below.
    vrDestroyGenericGate(id);
    dbdGate(id);
}

void vrDestroyCell(uint16_t id)
{
    vrDestroyGenericCell(id);
    dbdCell(id);
}

void vrDestroyMgate(uint16_t id)
{
    vrDestroyGenericMgate(id);
    dbdMgate(id);
}

// A caller walking the net list must fetch the next net before this call, as vrUnlinkUnusedTerms
// does, because the record's links end with it.
void vrDestroyNet(uint32_t id)
{
    vrDestroyGenericNet(id);
    dbdNet(id);
}
