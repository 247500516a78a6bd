/*
** dcfreemem.cpp -- version values and the release of the design's records
** (dcfreemem.h).
*/
#include "dc/dcfreemem.h"

#include <cstdio>

#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/plversion.h"

// Each call overwrites the same static buffer, so a caller that needs two values must copy the
// first before asking for the second. A value longer than 511 characters is cut to fit.
const char *GetVersionInfoString(const char *key)
{
    static char buffer[DC_VERSION_INFO_SIZE];
    const char *value = plVersionValue(key);
    if (!value) utExit("DCxxxxx:  Could not get version info for the application.");
    snprintf(buffer, sizeof buffer, "%s", value);
    return buffer;
}

/* A registered field of a Main class released, when the dictionary has it. */
static void dcFreeField(const char *cls, const char *field, uint16_t line)
{
    // The lookup goes from module to class to field, and a name that is missing at any level ends
    // it quietly, so a dictionary without the field is no error.
    uint32_t tool = dbmFindTool("Main");
    if (tool == DBM_NONE) return; /* no module Main: nothing registered to release */
    uint16_t obj = dbmFindObj(tool, cls);
    if (obj == DBM_NONE16) return;
    uint32_t f = dbmFindField(obj, field);
    if (f != DBM_NONE) dddbmFreeField_(f, "dc\\dcfreemem", line);
}

// Indexes or pointers to these records kept from before the call must not be used after it.
void dcFreeMemory(void)
{
    utResult("Before freeing memory Max memory %lu bytes, currently using %lu bytes.", (unsigned long)utMemPeak(),
             (unsigned long)utMemTotal());
    dbFreeAllBlocks();
    dbFreeAllBorts();
    dbFreeAllTerms();
    dbFreeAllVmcells();
    dbFreeAllVmports();
    dbFreeAllWaves();
    dbFreeAllBaseClks();
    dbFreeAllClocks();
    dbFreeAllFreqConsts();
    dbFreeAllPortLists();
    dbFreeAllGNets();
    dbFreeAllGroupedNets();
    dbFreeAllPinToPinConsts();
    dbFreeAllNetlists();
    dbFreeAllSignals();
    dbFreeAllNLBlocks();
    dbFreeAllNLNets();
    dbFreeAllMNLPorts();
    dbFreeAllNLInsts();
    dbFreeAllNLPorts();
    dbFreeAllDelays();
    dbFreeAllMgates();
    dbFreeAllGates();
    dbFreeAllMterms();
    dbFreeAllTerms();
    dbFreeAllSuggs();
    // Attr has no release call of its own here, so its records stay and only this field is
    // emptied, after the gates have been released above.
    dcFreeField("Attr", "oGate", (uint16_t)__LINE__);
    dbFreeAllBoxs();
    dbFreeAllVmsegs();
    dbFreeAllVpins();
    dbFreeAllPaths();
    dbFreeAllPanes();
    dbFreeAllVmfrags();
    dbFreeAllVmsegs();
    dbFreeAllLines();
    dbFreeAllArcs();
    dbFreeAllCircles();
    dbFreeAllRects();
    dbFreeAllTexts();
    dbFreeAllArrows();
    dbFreeAllParcoms();
    // The Link records likewise stay. Each field is looked up separately, so one that is not
    // registered does not keep the others from being released.
    dcFreeField("Link", "ClockWire", (uint16_t)__LINE__);
    dcFreeField("Link", "Enabled", (uint16_t)__LINE__);
    dcFreeField("Link", "HasLinkPair", (uint16_t)__LINE__);
    utResult("After freeing memory Max memory %lu bytes, currently using %lu bytes.", (unsigned long)utMemPeak(),
             (unsigned long)utMemTotal());
}
