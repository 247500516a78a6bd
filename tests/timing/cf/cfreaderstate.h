/*
** cfreaderstate.h -- the constraint reader's process-wide state put back as
** a fresh process has it, for the tests that drive the reader's pieces.
**
** Tests that open files for the reader, push includes or count warnings
** without a whole read (which closes its files at its end) leave them
** behind; run in one process, the next test would find the include stack
** not empty, fewer files to open and the counters already past 0.
*/
#ifndef TESTS_CF_CFREADERSTATE_H
#define TESTS_CF_CFREADERSTATE_H

#include "cf/cfblocks.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "dd/ddrutil.h"

inline void cfTestFreshReader(void)
{
    /* the included files, innermost first, then the one the read started on */
    while (cfIncludeDepth() > 0) {
        utFclose(cfFile);
        cfPopInclude(&cfFile, &cfFileName, &cfLineNumber);
    }
    utFclose(cfFile);
    if (cfTopFile != cfFile) utFclose(cfTopFile);
    cfFile = cfTopFile = UT_NO_FILE;
    cfFileName = db0String;
    cfLineNumber = 0;
    cfScrambled = 0;
    cfWarningsLogged = cfWarningsShown = 0;
    cfSetPathSwitch(false);
    cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
    cfNetDuplication = 0;
}

#endif /* TESTS_CF_CFREADERSTATE_H */
