/*
** lsplaceholders.cpp -- steps of the load whose modules are not built yet
** (lsplaceholders.h).
*/
#include "ls/lsplaceholders.h"

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

/* PLACEHOLDER: the embedded-block steps owe work as soon as the design has gates. */
static void lsZebStepNotBuilt(void)
{
    if (dbMainBlock.GateFirst == db0Gate) return;
    utError("Embedded-block part %s is not supported yet", dbSymText(dbgPartNameSym(dbPart)));
}

void lsRebuildPllPads(void) { lsZebStepNotBuilt(); }
void lsPlaceSerdesGates(void) { lsZebStepNotBuilt(); }
void lsPlaceMipsGates(void) { lsZebStepNotBuilt(); }
