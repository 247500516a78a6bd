/*
** cfreader.cpp -- the read entry of the constraint file and the path
** switch (cfreader.h).
*/
#include "cf/cfreader.h"

#include <string>

#include "cf/cfexpand.h"
#include "cf/cfread.h"
#include "db/dbbuild.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"

static_assert(CF_NO_LIST == db0PortList, "a port list of none");
static_assert(CF_NO_SYM == db0Sym, "a Sym of none");

static bool cfPathsEnabled = false;

void cfSetPathSwitch(bool on) { cfPathsEnabled = on; }
bool cfPathSwitch(void) { return cfPathsEnabled; }

/* Statement state the actions keep between rules (cftimingread.cpp). */
void cfResetStatementState(void);

/* Closes the files a read left open (an error may stop it inside includes). */
static void cfEndRead(uint16_t top)
{
    while (cfIncludeDepth() > 0) {
        utFclose(cfFile);
        cfPopInclude(&cfFile, &cfFileName, &cfLineNumber);
    }
    utFclose(top);
    cfFile = cfTopFile = UT_NO_FILE;
    cfScrambled = 0;
    cfNoteReductionEnd(-1, db0String);
    cfReleaseScan();
}

bool cfReadConstraintFile(const char *fileName)
{
    std::string name = fileName;
    uint16_t file = utFopen(name.c_str(), "r");
    if (file == UT_NO_FILE) return false;
    cfReleaseScan();
    cfResetStatementState();
    cfFile = cfTopFile = file;
    cfFileName = dbBuildString(name.c_str());
    cfLineNumber = 1;
    cfScrambled = 0;
    bool accepted = false;
    try {
        accepted = UT_PROTECT([] { cfparse(); });
    } catch (...) {
        /* an exit that a host turned into an exception */
        cfEndRead(file);
        throw;
    }
    cfEndRead(file);
    if (!accepted) return false;
    cfExpandConstraints(true);
    cfMarkIOTimingNets();
    return true;
}
