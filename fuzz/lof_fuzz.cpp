/*
** lof_fuzz.cpp -- arbitrary bytes as a LOF file read by lfLoadLof and as
** a link data file read by dfReadLinkDat, on FNX6A10's device.
**
** The first byte chooses: even, the rest is the LOF file (beside a link
** data file that gives its links pulses); odd, the rest is the link data
** file and the fixture LOF is read over it.  A program exit is a finding
** (fuzzsupport.h), the link data file's scanner's too: a token past its
** buffer ends that read with a message.  After every reading, whatever
** its outcome: each group's slots hold objects of that group whose
** compressed bytes lie within their data bytes, and no file slot is left
** open.
**
** Seeds: the fixture LOF, the same with CL1 then CL3, and link data files
** with a matching section, a lone CR, a real value, a name past the
** scanner's buffer and a value past 8 bits.
*/
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "df/dflinkdat.h"
#include "df/dfreset.h"
#include "fuzzsupport.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "lofwriter.h"

static std::string fuzzFolder, fuzzLof, fuzzLinkDat, fuzzFixture;
static const std::string fuzzPulses = "part FNX6A10 begin attribute pulse begin \"P/H.2.5.1\" = 9 end end\n";

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    fuzzLof = fuzzFolder + "/input.lof";
    fuzzLinkDat = fuzzFolder + "/link.dat";
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", fuzzFolder.c_str());
    bool ok = UT_PROTECT([&] {
        if (!dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"))) utError("no dictionary");
        if (!dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.dev"), false, false)) utError("no device");
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        testLoadPartsText();
    });
    if (!ok) {
        fprintf(stderr, "lof_fuzz: no device\n");
        exit(1);
    }
    fuzzFixture = testLofFile(testLofBody(testFixtureLof()));
    std::string cl3 = fuzzFixture;
    cl3.replace(cl3.find("QE1*"), 4, "QE2*");
    cl3.insert(cl3.find("\r\nVA1*"), "\r\nCL3*\r\nQX2*\r\nQD4*\r\nB00000000*\r\n");
    TestLof unknown = testFixtureLof();
    testLofSetHeader(unknown, "QK", "FNX9Z99");
    fuzzSeed(fuzzCorpus(*argc, *argv), {{"fixture", std::string(1, '\0') + fuzzFixture},
                                        {"unknown-part", std::string(1, '\0') + testLofFile(testLofBody(unknown))},
                                        {"cl3", std::string(1, '\0') + cl3},
                                        {"pulses", "\x01" + fuzzPulses},
                                        {"cr", "\x01part FNX6A10 begin\r attribute pulse begin a = 3 end end"},
                                        {"real", "\x01part FNX6A10 begin attribute pulse begin a = 3.5 end end"},
                                        {"long-name", "\x01part FNX6A10 begin attribute pulse begin " +
                                                          std::string(1100, 'a') + " = 3 end end"},
                                        {"wide-value", "\x01part FNX6A10 begin attribute pulse begin a = 256 end end"}});
    return 0;
}

/* The groups and objects a reading left, and the file slots. */
static void fuzzCheck(void)
{
    for (uint32_t type = 0; type <= LF_LOF_BLANK; type++) {
        uint32_t g = lfFindLofOfType(type);
        if (g == LF_NONE) continue;
        for (uint32_t i = 0; i < lfLof_TotalObjData[g]; i++) {
            uint32_t obj = lfGetLofObjData(g, i);
            if (obj == LF_NONE) continue;
            if (lfObjData_oLof[obj] != g || lfObjData_QX_TotalCompBytes[obj] > lfObjData_QD_TotalBytes[obj]) abort();
        }
    }
    std::vector<uint16_t> open;
    for (int i = 0; i < MAXOPENFILES; i++) {
        uint16_t f = utFopenRead(fuzzLinkDat.c_str());
        if (f == UT_NO_FILE) abort();
        open.push_back(f);
    }
    for (uint16_t f : open) utFclose(f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    bool asLof = (data[0] & 1) == 0;
    std::string rest((const char *)data + 1, size - 1);
    if (!fuzzWrite(fuzzLinkDat, asLof ? fuzzPulses.data() : rest.data(), asLof ? fuzzPulses.size() : rest.size()) ||
        !fuzzWrite(fuzzLof, asLof ? rest.data() : fuzzFixture.data(), asLof ? rest.size() : fuzzFixture.size()))
        return 0;
    try {
        UT_PROTECT([] { lfLoadLof(fuzzLof.c_str()); });
    } catch (const FuzzExit &) {
    }
    fuzzCheck();
    lfFreeAll();
    return 0;
}
