/*
** hex_fuzz.cpp -- arbitrary bytes as a firmware HEX file, read the three
** ways the engine reads one: into an image with the revision lines
** skipped, as an algorithm file (revision lines and records, no image),
** and as the main firmware file with the check of its revision cells.
**
** Record faults refuse the file; a program exit is a finding
** (fuzzsupport.h).  After every reading, whatever its outcome: a reading that
** returned has released its lines, an image exists exactly when the image
** load said so and reaches past every record it was built from, and no
** file slot is left open (all of them can be opened again).
**
** Seeds: the main firmware file of the data folder, the same with lower-
** case digits and CR LF lines, a record whose bytes sum to 0 before its
** checksum, and a file with a bad revision line.
*/
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfhex.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "fuzzsupport.h"

static std::string fuzzHex;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzHex = fuzzStart() + "/EEMC60.HEX";
    dfStartStore();
    std::string main = fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/EEMC60.HEX"));
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"main", main},
              {"lower", "version 606\r\nversion 613\r\n:0219fe00025e87\r\n\r\n:02fb9e000265fe\r\n:02fefb00025ea5\r\n"},
              {"sum0", "version 606\nversion 613\n:0100FF000055\n:00000001FF\n"},
              {"badline", "Version 606\nversion 613\n:00000001FF\n"},
              {"checksum", "version 606\nversion 613\n:0219FE00025E88\n"},
              {"high", "version 606\nversion 613\n:02 19FE00025E87\n"},
              {"low", "version 606\nversion 613\n:0219FE00025E8\n"},
              {"colon", "version 606\nversion 613\nx0219FE00025E87\n"},
              {"revision-cell", "version 606\nversion 613\n:0219FE00025E87\n:02FB9E000266FD\n:02FEFB00025EA5\n"}});
    return 0;
}

/* Every file slot can be opened, so none was left open. */
static void fuzzCheckSlots(void)
{
    std::vector<uint16_t> open;
    for (int i = 0; i < MAXOPENFILES; i++) {
        uint16_t f = utFopenRead(fuzzHex.c_str());
        if (f == UT_NO_FILE) abort();
        open.push_back(f);
    }
    for (uint16_t f : open) utFclose(f);
}

static void fuzzRelease(void)
{
    dfFreeAllEELines();
    dfFreeEEProms();
    fuzzCheckSlots();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzWrite(fuzzHex, data, size)) return 0;
    try {
        bool ok = dfLoadHexImage(fuzzHex.c_str());
        if (dfPT_.EELineUsed != 0 || ok != (dfPT_.EEPromFirst != DF_NONE)) abort();
    } catch (const FuzzExit &) {
    }
    fuzzRelease();
    try {
        uint16_t bootRev = 0, mainRev = 0;
        uint16_t status = dfLoadAlgorithmHexFile(fuzzHex.c_str(), &bootRev, &mainRev);
        if (status != 10 && status != 7) abort();
        if (status == 7 && dfPT_.EELineUsed != 0) abort();
        /* the image of the lines read covers each of them */
        uint32_t lines = dfPT_.EELineUsed;
        std::vector<uint32_t> ends;
        for (uint32_t line = 0; line < lines; line++) ends.push_back(dfEELine_Address[line] + dfEELine_sData_[line]);
        if (status == 10) {
            uint32_t image = dfBuildEEPromImage();
            for (uint32_t end : ends)
                if (end > dfEEProm_Length[image]) abort();
        }
    } catch (const FuzzExit &) {
    }
    fuzzRelease();
    try {
        uint16_t status = dfLoadMainHexFile(fuzzHex.c_str());
        if (status != 0 && status != 12 && status != 13 && status != 7) abort();
    } catch (const FuzzExit &) {
    }
    fuzzRelease();
    return 0;
}
