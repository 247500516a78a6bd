/*
** devfile_fuzz.cpp -- arbitrary bytes as a device file of module Main, and
** the chip database's walkers over what a load let through.
**
** The first byte chooses the road:
**   0  the rest is a module data block, read by a program that holds the
**      dictionary: the driver puts the dictionary file's bytes before it
**      (the dictionary part skipped by its length in memory), so that
**      every change falls on the data;
**   1  the rest is a whole device file, loaded with its own dictionary
**      part.
** Before each input the database is put back into a known state: the
** build's dictionary (dbddr.bin) loaded and module Main registered, no
** records.  After a load that passed, the current design and part are set and the
** walkers a loaded device meets run: the index arrays, the cell-name
** table, the track numbering of the channels and the bundles' index
** ranges, the name lookups of cells, master cells and packages, and the
** whole dump (written into the driver's scratch folder).  A device file is
** one of the program's own data files, written by the fixture builder or
** by Build Tech File after the technology-file read ran these walkers over
** the same records (a device they cannot walk is refused there).  The
** exits these walkers give for damaged records of their own are this
** driver's allowance, named by their texts: the index builds' unknown and
** duplicate records, the cell grids that overflow and their arrays, a key
** past the hash tables' bound, an unknown unate type of the dump.  An
** assertion is never allowed, nor an exit in the load itself: those are
** findings.
**
** Seeds: the data block of each device file of the build's data folder on
** road 0, the first whole file on road 1, and the dictionary file on road 1.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildpaths.h"
#include "db/dbdump.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/dddbmls.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"

static std::string fuzzFolder, fuzzInput, fuzzDictionaryBytes;
static const char *const fuzzDictionary = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

/*
** The known state: dictionary loaded, Main registered, no records.  The
** dictionary is read again only when the last input may have replaced it.
*/
static bool fuzzDictionaryHeld;

static bool fuzzBaseline(void) { return fuzzChipDbBaseline(fuzzDictionary, &fuzzDictionaryHeld); }

static void fuzzCheckHeld(const std::vector<std::pair<std::string, std::string>> &seeds);

/* The seeds the second call checks before its own run. */
static std::vector<std::pair<std::string, std::string>> fuzzCheckSeeds;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    fuzzAllowExits({"BuildIndexedMcells : Unknown Mcell type ", "More than one mcell of same type ",
                    "BuildIndexedPacks : Unknown Pack type ", "More than one pack of same type ",
                    "BuildIndexedMports : Unknown Mport type ", "More than one mport of same type ",
                    "Mport Indexing failed", "More cells than rows and columns ",
                    "More Ram cells than rows and columns ", "More than one icell with same Pad Number ",
                    "More than one Hchan with same channel Number ", "More than one Vchan with same channel Number ",
                    "dbIndexed", "dbFreeIndexed", "dbHtblAddKeyChar: Key longer than ",
                    "getUnateString: unknown unate type"});
    fuzzInput = fuzzFolder + "/input.dev";
    /* no reader may make more than this allocate */
    dbmMaxLoadBytes = 64u << 20;
    if (!fuzzBaseline()) {
        fprintf(stderr, "devfile_fuzz: cannot load %s\n", fuzzDictionary);
        exit(1);
    }
    fuzzDictionaryBytes = fuzzRead(fuzzDictionary);
    if (fuzzDictionaryBytes.size() != dbmDictionarySize()) {
        fprintf(stderr, "devfile_fuzz: %s is not the dictionary in memory\n", fuzzDictionary);
        exit(1);
    }
    std::vector<std::pair<std::string, std::string>> seeds;
    std::string whole;
    if (DIR *d = opendir(FENNIC_DATA_DIR)) {
        while (struct dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dev") != 0) continue;
            std::string file = fuzzRead(fennicPath(FENNIC_DATA_DIR, "/") + name);
            if (file.size() <= fuzzDictionaryBytes.size()) continue;
            seeds.push_back({"0-" + name, std::string(1, '\0') + file.substr(fuzzDictionaryBytes.size())});
            if (whole.empty()) whole = "\1" + file;
        }
        closedir(d);
    }
    seeds.push_back({"1-device", whole});
    seeds.push_back({"1-dictionary", "\1" + fuzzDictionaryBytes});
    fuzzSeed(fuzzCorpus(*argc, *argv), seeds);
    fuzzCheckSeeds = seeds;
    return 0;
}

/* The walkers over a loaded device. */
static void fuzzWalk(void)
{
    /* the device's design and its part, as the start-up made them first */
    dbDesign = dbMainBlock.DesignUsed ? 0 : db0Design;
    dbPart = dbtDesignExists(dbDesign) ? dboPartDesign(dbDesign) : db0Part;
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    uint16_t base = 0;
    uint32_t steps = 0;
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan && steps++ <= dbMainBlock.ChanUsed;
         chan = dbnChan_(chan))
        base = dbNumberChanTracks(chan, base);
    steps = 0;
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund && steps++ <= dbMainBlock.BundUsed;
         bund = dbnBund_(bund))
        dbSetBundIndexRange(bund);
    steps = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell && steps++ <= dbMainBlock.CellUsed;
         cell = dbnCell_(cell))
        dbqCellName(dbSymText(dbgCellNameSym(cell)));
    steps = 0;
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell && steps++ <= dbMainBlock.McellUsed;
         mcell = dbnMcell_(mcell))
        dbqMcellName(dbSymText(dbgMcellNameSym(mcell)));
    steps = 0;
    for (uint16_t pack = dbMainBlock.PackFirst; pack != db0Pack && steps++ <= dbMainBlock.PackUsed;
         pack = dbnPack_(pack))
        dbqPackName(dbSymText(dbgPackNameSym(pack)));
    /* the dump goes to the current folder: the scratch folder for it */
    int here = open(".", O_RDONLY | O_DIRECTORY);
    if (here < 0 || chdir(fuzzFolder.c_str()) != 0) abort();
    try {
        dbDumpOpen();
        dbDumpAll();
        dbDumpClose();
    } catch (...) {
        dbDumpClose();
        if (fchdir(here) != 0) abort();
        close(here);
        throw;
    }
    if (fchdir(here) != 0) abort();
    close(here);
}

/*
** One input.  When asked, its outcome goes into *result: whether the load
** and the walkers passed and the dump they wrote, so that two runs of one
** input can be compared.
*/
static void fuzzRunInput(const uint8_t *data, size_t size, std::string *result)
{
    if (size < 1) return;
    if (!fuzzBaseline()) abort();   /* the known state must always come back */
    bool withDictionary = data[0] & 1;
    /* the input behind the build's dictionary part, or on its own */
    size_t headSize = withDictionary ? 0 : fuzzDictionaryBytes.size();
    if (!fuzzWrite(fuzzInput, fuzzDictionaryBytes.data(), headSize, data + 1, size - 1)) return;
    /* a dictionary part of the input replaces the one held, unless it is
       the same bytes: the dictionary read from them is the one dbInit reads */
    if (withDictionary)
        fuzzDictionaryHeld = size - 1 >= fuzzDictionaryBytes.size() &&
                             memcmp(data + 1, fuzzDictionaryBytes.data(), fuzzDictionaryBytes.size()) == 0;
    bool loaded = false, walked = false, exited = false;
    std::string dump = fuzzFolder + "/" + DB_DUMP_FILE;
    if (result) remove(dump.c_str());
    try {
        loaded = UT_PROTECT([&] { dbLoadBinary(fuzzInput.c_str(), withDictionary, false); });
        if (loaded) walked = UT_PROTECT([] { fuzzWalk(); });
    } catch (const FuzzExit &) {
        /* an exit: the next input starts from the baseline again */
        exited = true;
        fuzzDictionaryHeld = false;
    }
    if (utSetjmpDepth != 0) abort();   /* every frame closed */
    if (result) *result = fuzzRead(dump) + std::string{(char)loaded, (char)walked, (char)exited};
    /* the baseline again before the input ends, so that an input frees what
       it allocated: one that keeps more than it frees costs libFuzzer's leak
       check, a second run of it and a scan of the whole heap */
    if (!fuzzBaseline()) abort();
}

/*
** The seeds with a dictionary part, each run after the dictionary was read
** afresh and again over the dictionary the first run left held: both runs
** must come out the same.
*/
static void fuzzCheckHeld(const std::vector<std::pair<std::string, std::string>> &seeds)
{
    for (const auto &seed : seeds) {
        if (seed.second.empty() || !(seed.second[0] & 1)) continue;
        const uint8_t *bytes = (const uint8_t *)seed.second.data();
        std::string fresh, held;
        fuzzDictionaryHeld = false;
        fuzzRunInput(bytes, seed.second.size(), &fresh);
        if (!fuzzDictionaryHeld) continue;
        fuzzRunInput(bytes, seed.second.size(), &held);
        if (fresh != held) {
            fprintf(stderr, "devfile_fuzz: seed %s gives another result over the held dictionary\n",
                    seed.first.c_str());
            abort();
        }
    }
    fuzzDictionaryHeld = false;
    if (!fuzzBaseline()) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* the seeds checked against a fresh start, once */
    if (fuzzSecondCall()) {
        fuzzCheckHeld(fuzzCheckSeeds);
        fuzzCheckSeeds.clear();
    }
    fuzzRunInput(data, size, nullptr);
    return 0;
}
