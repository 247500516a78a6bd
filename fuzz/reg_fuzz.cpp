/*
** reg_fuzz.cpp -- arbitrary bytes as the architecture text of a part.
**
** The device of FNX6A10 is loaded once (the chip database started on the
** build's data folder).  Each input goes through the architecture reset and
** the text reader; a text that reads is built and checked (the debug bit of
** the checks set) when what it asks for stays small: the build makes a bit
** per placement and a pass per master pass of each, and the checks compare
** the passes of neighbouring wires pairwise, so a text of a few thousand
** bytes could otherwise ask for more records or steps than a run can give.
** Errors unwind to the protected block around each input; the program's
** exits, the scanner's buffer faults among them, reach the exit callback,
** which throws.  The records are released after each input.
**
** The reader itself is kept small the same way: inputs with a number from
** 257 to 65535 (counts and repeats multiply what the read makes) or more
** than six copying items ("subgroup", "branch": each may double a group)
** are skipped; numbers above 65535 are read, they are refused at once.
**
** Seeds: the architecture texts of data/arch and small texts.
*/
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "fuzzsupport.h"
#include "sq/sqarch.h"
#include "sq/sqcheck.h"
#include "sq/sqrecords.h"

#define FUZZ_NONE 0xFFFFFFFFu

/* Numbers and copying items that keep the read small. */
static bool fuzzRegTextSmall(const uint8_t *text, size_t size)
{
    unsigned copies = 0;
    for (size_t i = 0; i < size;) {
        if (text[i] >= '0' && text[i] <= '9') {
            uint64_t v = 0;
            size_t j = i;
            while (j < size && text[j] >= '0' && text[j] <= '9') {
                if (v <= 65535) v = v * 10 + (text[j] - '0');
                j++;
            }
            if (v > 256 && v <= 65535) return false;
            i = j;
            continue;
        }
        if ((size - i >= 8 && memcmp(text + i, "subgroup", 8) == 0) || (size - i >= 6 && memcmp(text + i, "branch", 6) == 0))
            if (++copies > 6) return false;
        i++;
    }
    return true;
}

/* Bits and passes the build would make of what was read. */
static bool fuzzBuildSmall(void)
{
    uint64_t bits = 0, passes = 0;
    for (uint32_t r = sqSequencerBlock.ShiftFirst; r != FUZZ_NONE; r = sqnShift_(r)) {
        uint32_t mshift = sqoMshiftShift(r);
        if (mshift == FUZZ_NONE) continue;
        for (uint32_t gi = sqfMshiftMsbitgroupInst(mshift); gi != FUZZ_NONE; gi = sqnMshiftMsbitgroupInst(gi))
            for (uint32_t p = sqfMsbitgroupMsbitInst(sqoMsbitgroupMsbitgroupInst(gi)); p != FUZZ_NONE;
                 p = sqnMsbitgroupMsbitInst(p)) {
                uint32_t m = sqoMsbitMsbitInst(p);
                if (m == FUZZ_NONE) continue;
                if (++bits > 5000) return false;
                for (uint32_t pi = sqfMsbitMpassgroupInst(m); pi != FUZZ_NONE; pi = sqnMsbitMpassgroupInst(pi)) {
                    uint32_t g = sqoMpassgroupMpassgroupInst(pi);
                    for (uint32_t x = sqfMpassgroupMpass(g); x != FUZZ_NONE; x = sqnMpassgroupMpass(x))
                        passes += 2;
                    if (passes > 300) return false;
                }
            }
    }
    return sqSequencerBlock.WSDataUsed <= 100;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzStart();
    /* the scanner passes bytes that start no token to standard output */
    if (!freopen("/dev/null", "w", stdout)) return 1;
    utSnprintf(utIniFile, sizeof utIniFile, "%s/%s", FENNIC_DATA_DIR, "regfuzz.ini");
    bool loaded = UT_PROTECT([] {
        dbStart();
        if (!dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.dev"), false, false)) utError("no device");
        dbBuildIndexedArrays();
    });
    if (!loaded) {
        fprintf(stderr, "reg_fuzz: cannot load the device of FNX6A10 from %s\n", FENNIC_DATA_DIR);
        exit(1);
    }
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"fnx6a10", fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/arch/FNX6A10.reg"))},
              {"fnx6a30", fuzzRead(fennicPath(FENNIC_SOURCE_DIR, "/data/arch/FNX6A30.reg"))},
              {"small", "mpassgroups mpassgroup \"g\" stop 0 mpass L.0 B.1 end mpassgroup \"c\" subgroup \"g\" end\n"
                        "mpassgroup \"b\" branch \"g\" end end msbits msbit \"d\" drain mpassgroup \"g\" end\n"
                        "msbit \"t\" first gate 2 mpassgroup \"c\" end end msbitgroups msbitgroup \"bg\" msbit \"d\" "
                        "even 3 chan msbit \"t\" end end mshifts mshift \"m\" msbitgroup \"bg\" end end\n"
                        "shifts shift \"s\" vert id 0 chainid 0 mshift \"m\" chan 0 vert track 0 shiftin \"IO1\" "
                        "shiftout \"IO2\" vpp vppa vppb_2 end end\n"
                        "wires wire H 0 0 d 0 0 0 1 end shift \"s\" sbit 0 wire V.1.0.0 end end\n"},
              {"far-channel", "msbits msbit \"tb\" test end end msbitgroups msbitgroup \"r\" msbit \"tb\" end end\n"
                              "mshifts mshift \"m\" msbitgroup \"r\" end end\nshifts shift \"s\" vert id 0 chainid 0 "
                              "mshift \"m\" chan 9 vert track 0 shiftin \"IO1\" shiftout \"IO2\" vpp vppa end end\n"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzRegTextSmall(data, size)) return 0;
    try {
        UT_PROTECT([&] {
            sqResetArchitecture();
            sqReadRegText(reinterpret_cast<const char *>(data), size);
            if (!fuzzBuildSmall()) return;
            sqBuildArchitecture();
            sqDebug |= SQ_DEBUG_CHECKS;
            sqRunArchitectureChecks();
        });
    } catch (const FuzzExit &) {
        /* the program's exit: a structural fault of the device met, or a scanner buffer fault */
    }
    sqClearRecords();
    if (utSetjmpDepth != 0) abort();
    return 0;
}
