/*
** cipher_fuzz.cpp -- arbitrary bytes as an enciphered container, and as the
** parts database read through it.
**
** Each input is a file image: enIsEnciphered says what it is and
** enDecryptBytes gives its plain text, which must be the image itself for
** a plain file and never longer than the image's stored length for a
** container.  When the plain text keeps within the scanner's limits
** (partsfuzz.h), the image is installed as parts.dat beside the driver's
** fenx.ini and loaded as the program loads it at start-up
** (gdLoadPartsFile), then queried.
**
** Seeds: the enciphered parts.dat of the build's data folder, pieces of
** it, and its plain text.
*/
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "buildpaths.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "fuzzsupport.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "partsfuzz.h"

static std::string fuzzParts;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    std::string folder = fuzzStart();
    fuzzAllowPartsDatabaseExits();
    if (!freopen("/dev/null", "w", stdout)) return 1;
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", folder.c_str());
    fuzzParts = folder + "/" + GD_PARTS_FILE;
    std::string container = fuzzRead(fennicPath(FENNIC_DATA_DIR, "/parts.dat"));
    std::string text = fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/parts.dat"));
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"container", container},
              {"head", container.substr(0, 4 + 8 * 5)},
              {"odd", container.substr(0, container.size() - 3)},
              {"plain", text}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool enciphered = enIsEnciphered(data, (uint32_t)size);
    enText plain{};
    bool ok = enDecryptBytes(data, (uint32_t)size, &plain);
    if (ok != (size >= EN_HEADER_SIZE)) abort();
    if (ok && !enciphered && (plain.length != size || memcmp(plain.bytes, data, size) != 0)) abort();
    if (ok && enciphered && plain.length > size) abort();
    bool fits = ok && fuzzPartsTextFits(plain.bytes, plain.length);
    enReleaseText(&plain);
    if (!fits || !fuzzWrite(fuzzParts, data, size)) return 0;
    try {
        gdLoadPartsFile();
        fuzzPartsQueries();
    } catch (const FuzzExit &) {
        /* the load's fatal exit: a missing, undecipherable or corrupted file */
    }
    gdFreeAll();
    if (utSetjmpDepth != 0) abort();
    return 0;
}
