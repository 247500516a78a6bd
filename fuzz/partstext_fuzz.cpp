/*
** partstext_fuzz.cpp -- arbitrary bytes as the text of parts.dat.
**
** Each input is parsed from memory (gdParseText) into an empty store; a
** text that parses has its Parent chains checked and every attribute of
** every group read back through the queries; the store is released after
** each input.  A parse that fails ends in the program's own fatal exit,
** the parts database's allowance (partsfuzz.h), or in a refusal under the
** error frame; any other exit is a finding.
**
** Seeds: the project's parts.dat text (data/parts.dat) and pieces of it.
*/
#include <cstdint>
#include <cstdio>
#include <string>

#include "buildpaths.h"
#include "fuzzsupport.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "partsfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzStart();
    fuzzAllowPartsDatabaseExits();
    /* the scanner echoes bytes above 0x7F to standard output */
    if (!freopen("/dev/null", "w", stdout)) return 1;
    std::string text = fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/parts.dat"));
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"parts", text}, {"head", text.substr(0, text.size() / 3)},
              {"tail", text.substr(text.size() / 2)},
              {"small", "family \"F1\" { data int Grade = 3; }\n"
                        "part Xa10 { data Parent = \"F1\"; data bool Fast (tool : Sequencer) = true; "
                        "data double Vcc = 3.3; }\n"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzPartsTextFits(data, size)) return 0;
    try {
        gdInitTables();
        if (gdParseText(data, (uint32_t)size)) {
            bool loops = false;
            if (gdCheckParents(&loops) == GD_NONE) fuzzPartsQueries();
        }
    } catch (const FuzzExit &) {
        /* the program's fatal exit for a corrupted file */
    }
    gdFreeAll();
    if (utSetjmpDepth != 0) abort();
    return 0;
}
