/*
** lsload_fuzz.cpp -- arbitrary bytes as a chip file, loaded by lsLoadFile
** with the default part mapped to FNX6A10.
**
** The driver installs the program once in its scratch folder (fenx.ini
** with "file KXA30" = FNX6A10, parts.dat beside it, the dictionary and
** device files of the build's data folder).  Each input is written as a
** chip file and loaded into a freshly started chip database (its dictionary
** read once and held while no input ends in an exit; in the fuzz build the
** device files and parts.dat are read once and put back as read, and
** fenx.ini is held parsed during each input).  Read errors (the scanner's
** buffer overflows among them) end the load; a program exit is a finding
** (fuzzsupport.h).  After
** every load, whatever its result, the loader must have released its
** record module and closed every error frame.
**
** Seeds: a comment-only file, a file with a part, package, tools and a
** small logical section, the same with a syntax error, and the routed
** designs of the loader's tests on FNX6R11 and FNX7R07.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbstart.h"
#include "dbmain.h"
#include "dd/dddbmls.h"
#include "gd/gdparts.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"

static std::string fuzzInput;

/* The device files of the data folder read once, then put back as read
   (dddbmls.h), and the parts database parsed once (gdparts.h); or no
   longer. */
static void fuzzKeepDeviceFiles(bool keep)
{
    dbmKeepLoads(keep ? FENNIC_DATA_DIR : nullptr);
    /* and parts.dat, which no input changes, parsed once */
    gdKeepParts = keep;
    if (!keep) gdKeepTables("");
}

static void fuzzCheckKept(const std::vector<std::pair<std::string, std::string>> &seeds);

/* The seeds the second call checks before its own run. */
static std::vector<std::pair<std::string, std::string>> fuzzCheckSeeds;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    std::string folder = fuzzStart();
    fuzzInput = folder + "/input.chp";
    std::error_code failed;
    std::filesystem::copy_file(fennicPath(FENNIC_DATA_DIR, "/parts.dat"), folder + "/parts.dat", failed);
    if (failed) {
        fprintf(stderr, "lsload_fuzz: no parts.dat in %s\n", FENNIC_DATA_DIR);
        exit(1);
    }
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", folder.c_str());
    utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
    utIniSetString("database", "file KXA30", "FNX6A10");
    std::vector<std::pair<std::string, std::string>> seeds = {
        {"comments", "# a chip file of comments\n"},
        {"design", "vrix 5\nfile FNX6A10\ntools\n  router 9400\n  option effort integer 3\nend\n"
                   "logical top gates 1 nets 1\n  gate g1 master LOGIC end\n  net n1\n    gate g1 term A end\n"
                   "  end\nend\n"},
        {"broken", "vrix 5\nfile FNX6A10\ntools router end\n"},
    };
    /* the routed designs of the loader's tests: netlist, routes and links on FNX6R11 and FNX7R07 */
    for (const char *name : {"fnx6r11_routed.chp", "fnx7r07_routed.chp"}) {
        std::string text;
        if (FILE *f = fopen((std::string(fennicPath(FENNIC_SOURCE_DIR, "/tests/data/ls/")) + name).c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
            fclose(f);
        }
        if (!text.empty()) seeds.emplace_back(name, text);
        /* the routed design's feedback net marked clock 1: a logic cell drives it, no clock network */
        std::string clock1 = text, io2 = text;
        size_t at = clock1.find("net fb clock 2");
        if (at != std::string::npos)
            seeds.emplace_back(std::string("clock1-") + name, clock1.replace(at, 14, "net fb clock 1"));
        /* its pad gate on IO2: the supply router's tie meets a wire the file routed */
        at = io2.find("  cell IO1\n");
        if (at != std::string::npos) seeds.emplace_back(std::string("io2-") + name, io2.replace(at, 11, "  cell IO2\n"));
    }
    /* content FNX6R11's device cannot hold: a gate without the block port's term, a wire routed twice, link
       names the device has no link for */
    const std::string head = "vrix 5\nfile FNX6R11\nlibrary demo gates 2 terms 4 ports 4\n"
                             "  gate LUT cell logic term A6 port A6 end term QZ port QZ end end\n"
                             "  gate BIPAD cell bidir term IZ port IZ end end\nend\n"
                             "logical top gates 2 nets 1\n  gate p1 master BIPAD end\n"
                             "  gate g1 master LUT cell L1_1 end\n"
                             "  net a gate p1 term IZ end gate g1 term A6 end end\nend\n";
    const std::string routed = "route\n  net a wire IO1.IZ wire L1_1.A6 end\nend\n";
    seeds.emplace_back("block-port-without-term",
                       head + "place\n  cell L1_1 block port A6 net a gate p1 end end\nend\n");
    seeds.emplace_back("routed-twice", head + routed.substr(0, routed.size() - 4) + "  net a wire L1_1.A6 end\nend\n");
    seeds.emplace_back("no-cross-link", head + routed + "link\n  X/V.2.9/H.0.3\nend\n");
    seeds.emplace_back("no-port-link", head + routed + "link\n  X/H.0.3/L1_2.A6\nend\n");
    /* the first family's supply router meets a port wire the file routed already */
    seeds.emplace_back("tie-on-a-routed-wire", "VRIX 2\nfile FNX7R07\npackage PF144\ntools\n  router 1\nend\nroute\n"
                                           "  wire IO1.IZ wire L1_1.A6 end\n  wire L1_1.QZ wire IO1.I1 end\nend\n");
    fuzzSeed(fuzzCorpus(*argc, *argv), seeds);
    fuzzCheckSeeds = seeds;
    return 0;
}

/* The dictionary is in memory as dbStart read it (a load reads device files
   against it and never replaces it). */
static bool fuzzDictionaryHeld = false;

/*
** One input.  When asked, its outcome goes into *result: how the load
** ended, the records of module Main it left (fuzzchipdb.h) and the parts
** database's counters and texts, so that two runs of one input can be
** compared.
*/
static void fuzzRunInput(const uint8_t *data, size_t size, std::string *result)
{
    if (!fuzzWrite(fuzzInput, data, size)) return;
    fuzzHoldIni(true);
    int16_t loaded = 0;
    bool exited = false;
    try {
        if (!fuzzChipDbStart(&fuzzDictionaryHeld)) abort(); /* the fresh database must always come */
        loaded = lsLoadFile(fuzzInput.c_str());
        if (result) {
            *result = fuzzModuleImage(dbMainTool);
            /* and the parts database it read */
            result->append((const char *)&gdPT_, sizeof gdPT_);
            for (uint32_t sym = 0; sym < gdPT_.SymUsed; sym++) result->append(gdSymText(sym)).push_back('\0');
        }
    } catch (const FuzzExit &) {
        /* an exit: the next input starts afresh, the dictionary read again */
        fuzzDictionaryHeld = false;
        exited = true;
    }
    if (result) result->append({(char)exited, (char)(loaded & 0xFF), (char)(loaded >> 8)});
    if (lsStarted() || utSetjmpDepth != 0) abort();
    /* the records released before the input ends, so that an input frees
       what it allocated: one that keeps more than it frees costs libFuzzer's
       leak check, a second run of it and a scan of the whole heap */
    if (fuzzDictionaryHeld && !UT_PROTECT([] { dbStopRecords(); })) fuzzDictionaryHeld = false;
    fuzzHoldIni(false);
}

/*
** Each seed run from a fresh start (the dictionary read, no device file
** or parts database kept) and again over the held dictionary with its
** device file and the parts database put back as kept: both runs must
** come out the same, or what the fuzz build keeps between inputs would
** change what an input does.
*/
static void fuzzCheckKept(const std::vector<std::pair<std::string, std::string>> &seeds)
{
    for (const auto &seed : seeds) {
        const uint8_t *bytes = (const uint8_t *)seed.second.data();
        std::string fresh, kept;
        fuzzKeepDeviceFiles(false);
        fuzzDictionaryHeld = false;
        fuzzRunInput(bytes, seed.second.size(), &fresh);
        fuzzKeepDeviceFiles(true);
        fuzzRunInput(bytes, seed.second.size(), nullptr);   /* keeps its device file */
        fuzzRunInput(bytes, seed.second.size(), &kept);
        if (fresh != kept) {
            fprintf(stderr, "lsload_fuzz: seed %s gives another result over what the driver keeps\n",
                    seed.first.c_str());
            abort();
        }
    }
    /* the fuzzing starts afresh */
    fuzzKeepDeviceFiles(false);
    fuzzDictionaryHeld = false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* the first call runs with nothing kept; the second checks the seeds,
       then keeps, so that what runs once in the process (the parse of
       parts.dat, the first read of a device file, the scanner's tables)
       counts there */
    if (fuzzSecondCall()) {
        fuzzCheckKept(fuzzCheckSeeds);
        fuzzCheckSeeds.clear();
        fuzzKeepDeviceFiles(true);
    }
    fuzzRunInput(data, size, nullptr);
    return 0;
}
