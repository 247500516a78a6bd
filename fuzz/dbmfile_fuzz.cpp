/*
** dbmfile_fuzz.cpp -- arbitrary bytes for the dictionary-file and
** module-file readers.
**
** The first byte chooses the road, the rest is the file:
**   0  a module file loaded with its dictionary part (dbmLoadDictionary,
**      registration, dbmLoadTool);
**   1  a module file read by a program that holds the dictionary (skip by
**      the length in memory, then the data block);
**   2  a dictionary file alone (dictionary only);
**   3  a FragNetlister module file loaded with its dictionary part;
**   4  the same read by a program that holds the dictionary;
**   5  the same registered only (no record read).
** Before each input of roads 0 to 2 the program is put back into a known
** state: the toy dictionary (compiled from a small schema,
** tests/dd/dbmfixture.h) loaded from its file and the toy module
** registered and empty.  Roads 3 to 5 start the chip database on the
** build's dictionary (dbddr.bin) with a few nets and netlist nets and
** module FragNetlister started, and stop it all after the input.
** After a load that passed, records are created, linked and released, so
** that whatever the file put into the record lists is walked.
**
** Errors unwind to the protected block around each input; utExit is turned
** into an exception by the exit callback.  A reader that is refused must
** leave nothing broken behind: the next input starts from the same state.
**
** When the corpus folder named on the command line is empty, the driver
** writes its seeds there first: the toy dictionary file and a toy module
** file with records, free lists and pools, on each road, and a
** FragNetlister file as the tests save one (links both ways, a net without
** its netlist net) on roads 3 to 5.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dbmfixture.h"
#include "fuzzsupport.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "fn/fnddr.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "dd/edtdraw.h"

static std::string fuzzFolder;
static std::string fuzzInput, fuzzDictionary, fuzzModule, fuzzFnModule;
static const std::string fuzzChipDictionary = std::string(FENNIC_DATA_DIR) + "/dbddr.bin";

/* Releases every array of the toy modules through their own pointers. */
static void fuzzDropModules(void)
{
    ddStoreClass *classes[] = {&toyBox, &toyPin, &extBox};
    for (ddStoreClass *c : classes) {
        for (uint16_t i = 0; i < c->fieldCount; i++)
            if (*c->fields[i].storage) {
                utFree(*c->fields[i].storage, UT_HERE);
                *c->fields[i].storage = nullptr;
            }
        for (uint16_t i = 0; i < c->poolCount; i++)
            if (*c->pools[i].storage) {
                utFree(*c->pools[i].storage, UT_HERE);
                *c->pools[i].storage = nullptr;
            }
        c->dbmObj = DBM_NONE16;
    }
    toyResetHeader();
    memset(&extHeader, 0, sizeof extHeader);
}

static uint32_t fuzzRegisterToy(void) { return registerMain(); }

/* The known state: the toy dictionary loaded from its file, Toy registered. */
static bool fuzzBaseline(void)
{
    fuzzDropModules();
    return UT_PROTECT([] {
        uint16_t f = utFopenRead(fuzzDictionary.c_str());
        if (f == UT_NO_FILE) utError("no dictionary");
        dbmLoadDictionary(f, 0);
        utFclose(f);
        fuzzRegisterToy();
    });
}

/* Builds the toy dictionary and module files once. */
static void fuzzBuildFiles(void)
{
    bool ok = UT_PROTECT([] {
        toySchema();
        uint16_t f = utFopenWrite(fuzzDictionary.c_str());
        dbmSaveDictionary(f);
        utFclose(f);
        uint32_t tool = fuzzRegisterToy();
        uint32_t counts[] = {3};
        for (int i = 0; i < 6; i++) {
            uint32_t box = ddStoreCreate(&toyBox, counts, UT_HERE);
            uint32_t pin = ddStoreCreate(&toyPin, counts, UT_HERE);
            ddStoreAppend(&toyBoxPin, box, pin);
            ddStoreSetSlot(&toyBoxSlotPin, box, 1, pin);
        }
        ddStoreFree(&toyBox, 2);
        ddStoreFree(&toyPin, 4);
        dbmSaveModule(fuzzModule.c_str(), tool);
    });
    if (!ok) {
        fprintf(stderr, "dbmfile_fuzz: cannot build the toy files\n");
        exit(1);
    }
}

/* Seeds: the toy module file and dictionary file on each road. */
static void fuzzSeedToy(const char *corpus)
{
    std::string dict = fuzzRead(fuzzDictionary), module = fuzzRead(fuzzModule), fnModule = fuzzRead(fuzzFnModule);
    struct {
        char road;
        const std::string *bytes;
    } seeds[] = {{0, &module}, {1, &module}, {2, &dict}, {0, &dict}, {3, &fnModule}, {4, &fnModule},
                 {5, &fnModule}};
    std::vector<std::pair<std::string, std::string>> files;
    int n = 0;
    for (auto &s : seeds) files.push_back({"seed" + std::to_string(n++), std::string(1, s.road) + *s.bytes});
    fuzzSeed(corpus, files);
}

/* The chip database on the build's dictionary with module FragNetlister
   started: three nets, two netlist nets, links both ways but for one net. */
static bool fuzzFnBaseline(void)
{
    fuzzDropModules();
    return UT_PROTECT([] {
        if (!dbInit(fuzzChipDictionary.c_str())) utError("no dictionary");
        fnStart();
        uint32_t a = fnNewNet();
        uint32_t b = fnNewNet();
        fnNewNet();
        uint32_t x = fnNewNLNet();
        uint32_t y = fnNewNLNet();
        fnsNetfNLNet(a, y);
        fnsNLNetoNet(y, a);
        fnsNetfNLNet(b, x);
        fnsNLNetoNet(x, b);
    });
}

/* Everything the chip database and the module hold released, so that the
   toy roads start from their own dictionary again. */
static void fuzzFnRelease(void)
{
    UT_PROTECT([] { fnStop(); });
    UT_PROTECT([] { dbStop(); });
}

/* The FragNetlister file of the seeds, saved as the tests save one. */
static void fuzzBuildFnFile(void)
{
    bool ok = fuzzFnBaseline() && UT_PROTECT([] {
        if (!fnSave(fuzzFnModule.c_str())) utError("cannot save");
    });
    fuzzFnRelease();
    if (!ok) {
        fprintf(stderr, "dbmfile_fuzz: cannot build the FragNetlister file\n");
        exit(1);
    }
}

/* Uses the links a load left: new records, resets, destroys. */
static void fuzzExerciseFn(void)
{
    uint32_t net = fnNewNet();
    uint32_t nl = fnNewNLNet();
    fnsNetfNLNet(net, nl);
    fnsNLNetoNet(nl, net);
    fnDestroyNLNet(nl);
    fnDestroyNet(0);
    fnResetNetLinks();
    fnResetNLNetLinks();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const char *corpus = fuzzCorpus(*argc, *argv);
    fuzzFolder = fuzzStart();
    fuzzInput = fuzzFolder + "/input.bin";
    fuzzDictionary = fuzzFolder + "/toy.bin";
    fuzzModule = fuzzFolder + "/toy.dev";
    fuzzFnModule = fuzzFolder + "/links.fn";
    /* no reader may make more than this allocate */
    dbmMaxLoadBytes = 64u << 20;
    fuzzBuildFiles();
    fuzzBuildFnFile();
    fuzzSeedToy(corpus);
    return 0;
}

/* Uses whatever a load left: creates, links, releases, compacts. */
static void fuzzExercise(void)
{
    uint32_t counts[] = {5};
    uint32_t box = ddStoreCreate(&toyBox, counts, UT_HERE);
    uint32_t pin = ddStoreCreate(&toyPin, counts, UT_HERE);
    ddStoreAppend(&toyBoxPin, box, pin);
    ddStoreSetSlot(&toyBoxSlotPin, box, 4, pin);
    ddStoreRemove(&toyBoxPin, box, pin);
    ddStoreFree(&toyPin, pin);
    for (int i = 0; i < 3; i++) ddStoreCreate(&toyPin, counts, UT_HERE);
    ddStoreCompactPool(&toyPin, 0);
    ddStoreCompactPool(&toyBox, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    int road = data[0] % 6;
    if (road >= 3) {
        if (!fuzzFnBaseline()) abort();
        try {
            if (fuzzWrite(fuzzInput, data + 1, size - 1)) {
                bool loaded = UT_PROTECT([&] {
                    fnLoad(fuzzInput.c_str(), road == 3, road == 5);
                });
                if (loaded) UT_PROTECT([] { fuzzExerciseFn(); });
            }
        } catch (const FuzzExit &) {
            /* an exit: the chip database is released below all the same */
        }
        fuzzFnRelease();
        if (utSetjmpDepth != 0) abort();
        return 0;
    }
    if (!fuzzBaseline()) abort();   /* the known state must always come back */
    if (!fuzzWrite(fuzzInput, data + 1, size - 1)) return 0;
    try {
        bool loaded = UT_PROTECT([&] {
            dbmLoadModule(fuzzInput.c_str(), fuzzRegisterToy, road != 1, road == 2);
        });
        if (loaded && road != 2) UT_PROTECT([] { fuzzExercise(); });
    } catch (const FuzzExit &) {
        /* an exit: the next input starts from the baseline again */
    }
    if (utSetjmpDepth != 0) abort();   /* every frame closed */
    return 0;
}
