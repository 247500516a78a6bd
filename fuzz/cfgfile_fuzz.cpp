/*
** cfgfile_fuzz.cpp -- arbitrary bytes as a design's embedded-block
** configuration file.
**
** Before each input the database is put back into a known state (the
** build's dictionary loaded and module Main registered, no records); a
** root, a design and the sequencer tool with two embedded-block options of
** FNX2Z19's block (ZID with four bits, ZMODE with two) are made, and every
** second input runs as a routed design (the router's Version set, no
** routes: every bound wire check fails), so both ways of applying a
** setting are reached.  The bytes are written as the file of the driver's
** scratch folder and read; included files are looked for only there (a
** seed includes a file the driver puts there).  Read errors (the
** scanner's buffer faults among them) end in the reader's result 0; a
** program exit is a finding (fuzzsupport.h): the file is the user's.
**
** Seeds: a file of every statement, comments and ranges, an include, a
** file with a bad character.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "ef/efconfig.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"
#include "te/tebuild.h"
#include "te/teinfo.h"

static std::string fuzzFolder, fuzzInput;
static bool fuzzDictionaryHeld;
static uint32_t fuzzRuns;

static bool fuzzBaseline(void) { return fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld); }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    fuzzInput = fuzzFolder + "/input.cfg";
    /* the scanner echoes bytes above 0x7F to standard output */
    if (!freopen("/dev/null", "w", stdout)) return 1;
    efIncludeFolder = fuzzFolder.c_str();
    std::string part = "ZMODE = \"11\"\n";
    if (!fuzzWrite(fuzzFolder + "/part.cfg", part.data(), part.size())) return 1;
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"all", "# settings of the block\nRADIX = HEX\nzeboption \"ZNEW\" maxlen 8 default \"00000000\"\n"
                      "ZID[3:0] = \"0101\" ; the identification\nzmode[1] = \"1\"\nZNEW = \"0x\"\n"},
              {"include", "ZID = include \"part.cfg\"\n"},
              {"bad", "ZID = \"01\"\n# no line end"},
              {"number", "ZID = -1.5\n"},
              {"declared-twice", "RADIX = BIN\nzeboption \"ZNEW\" maxlen 4 default \"0\"\n"
                                 "zeboption \"ZNEW\" maxlen 2 default \"0\"\n"
                                 "zeboption \"ZMODE\" maxlen 2 default \"0\"\n"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzBaseline()) abort();
    if (!fuzzWrite(fuzzInput, data, size)) abort();
    try {
        fuzzNewDesign();
        uint16_t seq = dbcTool();
        dbsToolType(seq, DB_TOOL_SEQUENCER);
        uint16_t router = dbcTool();
        dbsToolType(router, DB_TOOL_ROUTER);
        dbsToolVersion(router, (fuzzRuns++ & 1) ? 1 : 0);
        teBuildZebOpt("ZID", 4, TE_NONE16, TE_NONE16, "0001", true);
        teBuildZebOpt("ZMODE", 2, TE_NONE16, TE_NONE16, "01", false);
        efReadConfigFile(fuzzInput.c_str());
    } catch (const FuzzExit &) {
        /* an allowed exit: none is allowed here */
    }
    if (utSetjmpDepth != 0) abort();
    return 0;
}
