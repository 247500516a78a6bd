/*
** lsplaceholders.cpp -- steps of the load whose modules are not built yet
** (lsplaceholders.h).
*/
#include "ls/lsplaceholders.h"

#include "db/dbresource.h"
#include "dd/ddrutil.h"

/* PLACEHOLDER: becomes a call of sqRemoveMultipath once the sequencer has it. */
void lsRemoveMultipath(void)
{
    if (dbgNumLinks() == 0) return;
    utError("lsRemoveMultipath: removal of needless multipath marks is not available yet");
}
