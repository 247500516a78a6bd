/*
** lsddr.cpp -- module LoadSave's Strings and the extensions under the
** loader's names (lsddr.h); its life and binary image are generated from
** the schema.
*/
#include "ls/lsddr.h"

#include <cstring>

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

// Bridges the loader's temporary records and the chip database: String helpers, set-up of the
// per-class extensions, and destroys that clean up both sides. A String is an id whose characters
// lie in one shared pool, found through its start index.
void lsDeleteString(uint32_t str)
{
    lsDestroyString(str);
}

uint32_t lsStringFromText(const char *text)
{
    // The length counts the NUL: "abc" takes 4 bytes.
    uint32_t n = (uint32_t)strlen(text) + 1;
    uint32_t str = lsNewString(n);
    // The start index exists only once lsNewString has made the String.
    memcpy(&lsStringTexts[lsgStringfxText_(str)], text, n);
    return str;
}

const char *lsStringText(uint32_t str)
{
    return &lsStringTexts[lsgStringfxText_(str)];
}

void lsExtendMports(void) { lsInitMportExt(); }
void lsExtendMcells(void) { lsInitMcellExt(); }
void lsExtendGates(void) { lsInitGateExt(); }
void lsExtendMgates(void) { lsInitMgateExt(); }
void lsExtendMterms(void) { lsInitMtermExt(); }
void lsExtendNets(void) { lsInitNetExt(); }
void lsExtendSyms(void) { lsInitSymExt(); }
void lsExtendWires(void) { lsInitWireExt(); }
void lsExtendBunds(void) { lsInitBundExt(); }
void lsExtendCorrs(void) { lsInitCorrExt(); }
void lsExtendTracks(void) { lsInitTrackExt(); }
void lsExtendChans(void) { lsInitChanExt(); }

void lsDestroyMport(uint16_t mport)
{
    // Unlinking comes first, while the record still exists.
    lsDestroyGenericMport(mport);
    dbdMport(mport);
}

void lsDestroyMterm(uint16_t mterm)
{
    lsDestroyGenericMterm(mterm);
    dbdMterm(mterm);
}

void lsDestroyNet(uint32_t net)
{
    lsDestroyGenericNet(net);
    dbdNet(net);
}
