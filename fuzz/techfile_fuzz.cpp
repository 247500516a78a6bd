/*
** techfile_fuzz.cpp -- arbitrary bytes as a technology file.
**
** Before each input the database is put back into a known state (the
** build's dictionary loaded and module Main registered, no records) and a
** root and a design on a fresh part are made, as the chip database's
** start makes them; the bytes are written as the technology file of the
** driver's scratch folder and read, post-processing and all.  The parts
** database is parsed once from its text source, so that the device
** statement finds part types.  Included files are looked for only in the
** scratch folder (a seed includes a file the driver puts there).  The
** reader's refusals (the scanner's buffer faults among them) end in its
** result -3, or in the program's own exits (turned into an exception here).
**
** Seeds: the reader tests' small and side devices, pieces of them, the
** device of FNX2Z19 and its embedded block, a file that includes the
** side device, and runs of more values than a set holds.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dbblock.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dbmain.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"
#include "gd/gdload.h"
#include "te/teinfo.h"
#include "te/teread.h"

static std::string fuzzFolder, fuzzInput;
static bool fuzzDictionaryHeld;

/* The known state: dictionary loaded, Main registered, no records. */
static bool fuzzBaseline(void) { return fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld); }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    fuzzInput = fuzzFolder + "/input.tec";
    /* the scanner echoes bytes above 0x7F to standard output */
    if (!freopen("/dev/null", "w", stdout)) return 1;
    if (!gdParseFile(fennicPath(FENNIC_SOURCE_DIR, "/data/parts.dat"))) return 1;
    teIncludeFolder = fuzzFolder.c_str();
    std::string text = fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/tests/data/te/small.tec"));
    std::string sides = fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/tests/data/te/sides.tec"));
    if (!fuzzWrite(fuzzFolder + "/sides.tec", sides.data(), sides.size())) return 1;
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"small", text},
              {"sides", sides},
              {"fnx2z19", fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/FNX2Z19.tec"))},
              {"zeb", fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/FNX2Z19zeb.tec"))},
              {"include", "include \"sides.tec\"\n"},
              {"preliminary", "version 1 preliminary\ndevice \"FNX6A10\"\nrows 1 cols 2 ios 2\n" +
                                  text.substr(text.find("packages"))},
              {"head", text.substr(0, text.size() / 2)},
              /* a run past the set limit, from an undefined variable and written out */
              {"run-undefined", "version 1 preliminary\nrows 1 cols 2 ios 2\nbundles\nchannel[0-$2]\n"},
              {"run-long", "version 1 preliminary\nrows 1 cols 2 ios 2\nbundles\nchannel [0 - 65535]\n"},
              {"unknown-part",
               "version 1\ndevice \"FNX9Z99\"\nrows 1 cols 2 ios 2\n" + text.substr(text.find("packages"))}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzBaseline()) abort();
    if (!fuzzWrite(fuzzInput, data, size)) abort();
    try {
        fuzzNewDesign();
        teReadTechFile(fuzzInput.c_str());
    } catch (const FuzzExit &) {
        /* the program's own exit for a file it cannot take */
    }
    if (utSetjmpDepth != 0) abort();
    return 0;
}
