/*
** constraintsources_fuzz.cpp -- arbitrary bytes as the outside files the
** constraint module reads for a design's part and package and for its
** VHDL entity: a constraint file's part and package lines, an interchange
** netlist (.vrz), an EDIF file and a Verilog port header (.vh).
**
** Before each input the database is put back into a known state (the
** build's dictionary loaded, module Main registered, a design named after
** the scratch file and nothing else); the bytes are written as each of the
** four files and every reader runs over its file.  The part and package
** buffers must stay terminated within their size, and the entity file must
** be written whole when the header could be read.
**
** Seeds: small files of each kind, and pieces of them.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "buildpaths.h"
#include "cf/cfpartpack.h"
#include "db/cfnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "fp/fputil.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"

static std::string fuzzBase;
static bool fuzzDictionaryHeld;

/* The buffer ends within its size. */
static void fuzzCheckText(const char *text)
{
    if (memchr(text, '\0', UT_TEXT_SIZE) == nullptr) abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzBase = fuzzStart() + "/input";
    std::string zcf = "#Halvorn Constraint file\n# user\npartname FNX6A10\n  partname no\npackname PQ208\n"
                      "define_clock c -period 10.0\n";
    std::string vrz = "# netlist\ndesign top file FNX1E20\npackage\n  PQ208 rest\n";
    std::string edif = "(edif top\n (property package_type\n  (string \"TQ144\"))\n"
                       " (property device_type (string \"FNX6A10\") )\n)\n";
    std::string vh = "module top(d, q, e);\ninput [7:0] d;\noutput [0:3] q;\ninout e ;\nendmodule\n";
    fuzzSeed(fuzzCorpus(*argc, *argv), {{"zcf", zcf},
                                        {"vrz", vrz},
                                        {"edif", edif},
                                        {"vh", vh},
                                        {"edif-head", edif.substr(0, edif.size() / 2)},
                                        {"vh-head", vh.substr(0, vh.size() / 2)}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld)) abort();
    for (const char *ext : {".zcf", ".vrz", ".edif", ".vh"})
        if (!fuzzWrite(fuzzBase + ext, data, size)) abort();
    remove((fuzzBase + ".vhh").c_str());
    char part[UT_TEXT_SIZE];
    char pack[UT_TEXT_SIZE];
    bool ok = UT_PROTECT([&] {
        fuzzNewDesign();
        dbsDesignNameSym(dbDesign, dbBuildSym(fuzzBase.c_str()));
        try {
            part[0] = pack[0] = 0;
            cfReadPartPackName((fuzzBase + ".chp").c_str(), part, pack);
            fuzzCheckText(part);
            fuzzCheckText(pack);
            part[0] = pack[0] = 0;
            cfNetlistPartPackName((fuzzBase + ".vrz").c_str(), part, pack);
            fuzzCheckText(part);
            fuzzCheckText(pack);
            part[0] = pack[0] = 0;
            cfEdifPartPackName((fuzzBase + ".edif").c_str(), part, pack);
            fuzzCheckText(part);
            fuzzCheckText(pack);
            if (fpWriteVhdlEntity()) {
                std::string entity = fuzzRead(fuzzBase + ".vhh");
                if (entity.rfind("entity ", 0) != 0) abort();
            }
        } catch (const FuzzExit &) {
        }
    });
    (void)ok;
    return 0;
}
