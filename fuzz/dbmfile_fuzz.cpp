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
**   3  a file of module Netlist loaded with its dictionary part (nmLoad);
**   4  the same read by a program that holds the build's dictionary;
**   5  a FragNetlister module file loaded with its dictionary part;
**   6  the same read by a program that holds the dictionary;
**   7  the same registered only (no record read).
** Before each input the program is put back into a known state: on roads 0
** to 2 the toy dictionary (compiled from a small schema, tests/base/dd/
** dbmfixture.h) loaded from its file and the toy module registered and
** empty; on roads 3 and 4 the build's dictionary (dbddr.bin) loaded and
** module Netlist started.  Roads 5 to 7 start the chip database on the
** build's dictionary with a few nets and netlist nets and module
** FragNetlister started, and release their records after the input; the
** dictionary and both registrations are kept for the next input of those
** roads (checked on the second call to give the same results as a fresh start),
** and let go before any other road.
** After a load that passed, records are created, linked and released, so
** that whatever the file put into the record lists is walked; the netlist's
** owner lists are walked too, each of them bound to end within its member
** class's records, and every port's tree of instance ports, which must
** never come back to a port on the way down (what the reader let through
** must hold).
**
** Errors unwind to the protected block around each input; a program exit
** is a finding (fuzzsupport.h), none being allowed.  A reader that is refused must
** leave nothing broken behind: the next input starts from the same state.
**
** When the corpus folder named on the command line is empty, the driver
** writes its seeds there first: the toy dictionary file and a toy module
** file with records, free lists and pools, on each road, a netlist file
** saved as the netlist records' tests save theirs and the same with a port
** among its own instance ports, which the reader refuses (roads 3 and 4), and a
** FragNetlister file as the tests save one (links both ways, a net without
** its netlist net) on roads 5 to 7.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "buildpaths.h"
#include "dbmfixture.h"
#include "fuzzchipdb.h"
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
#include "nmtwocells.h"

static std::string fuzzFolder;
static std::string fuzzInput, fuzzDictionary, fuzzModule, fuzzNetlist, fuzzLoopNetlist, fuzzFnModule;
static const char *const fuzzBuildDictionary = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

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

/* Loads a dictionary file, module Netlist's storage released first. */
static void fuzzLoadDictionary(const char *file)
{
    nmStop();
    uint16_t f = utFopenRead(file);
    if (f == UT_NO_FILE) utError("no dictionary");
    dbmLoadDictionary(f, 0);
    utFclose(f);
}

/* The build's dictionary is in memory as its file gave it (no input since
   read another dictionary part). */
static bool fuzzBuildDictionaryHeld = false;

/* The known state of a road: the toy dictionary loaded from its file and Toy
   registered, or the build's dictionary loaded and module Netlist started
   afresh (the dictionary is read again only when another replaced it). */
static bool fuzzBaseline(bool netlist)
{
    fuzzDropModules();
    bool held = fuzzBuildDictionaryHeld;
    fuzzBuildDictionaryHeld = false;
    bool ok = UT_PROTECT([&] {
        if (!netlist || !held) fuzzLoadDictionary(netlist ? fuzzBuildDictionary : fuzzDictionary.c_str());
        if (netlist) nmStart();
        else fuzzRegisterToy();
    });
    fuzzBuildDictionaryHeld = ok && netlist;
    return ok;
}

/* A netlist file saved as the netlist records' tests save theirs. */
static void fuzzBuildNetlist(void)
{
    bool ok = fuzzBaseline(true) && UT_PROTECT([] {
        NmTwoCells net;
        uint32_t s = nmNewSym(4);
        nmsCellSym(net.top, s);
        nmsSymIdent(s, nmNewIdent(2));
        nmsSymfAlias(s, nmNewAlias(1));
        nmNewPropList(3, 2, 1);
        nmNewString(5);
        nmFreeSym(nmNewSym(3));
        nmFreePort(nmNewPort());
        if (!nmSave(fuzzNetlist.c_str())) utError("no netlist file");
        /* the same with a port among its own instance ports: every list
           ends, but the tree of instance ports comes back to the port */
        nmPort_fInstPort[net.in] = net.in;
        if (!nmSave(fuzzLoopNetlist.c_str())) utError("no netlist file");
        nmStop();
    });
    if (!ok) {
        fprintf(stderr, "dbmfile_fuzz: cannot build the netlist file\n");
        exit(1);
    }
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
    std::string dict = fuzzRead(fuzzDictionary), module = fuzzRead(fuzzModule), netlist = fuzzRead(fuzzNetlist);
    std::string fnModule = fuzzRead(fuzzFnModule), loopNetlist = fuzzRead(fuzzLoopNetlist);
    struct {
        char road;
        const std::string *bytes;
    } seeds[] = {{0, &module}, {1, &module}, {2, &dict},     {0, &dict},     {3, &netlist},
                 {4, &netlist}, {5, &fnModule}, {6, &fnModule}, {7, &fnModule}, {3, &loopNetlist},
                 {4, &loopNetlist}};
    std::vector<std::pair<std::string, std::string>> files;
    int n = 0;
    for (auto &s : seeds) files.push_back({"seed" + std::to_string(n++), std::string(1, s.road) + *s.bytes});
    fuzzSeed(corpus, files);
}

/*
** The chip database and module FragNetlister are held between two inputs
** of roads 5 to 7: the build's dictionary read, both modules registered
** (Main first) and their records released.  That is what a fresh start
** (every module released, the dictionary read, Main registered, then
** FragNetlister) leaves before its records, so the next such input only
** registers both again.  Any other road, an exit, or an input that read a
** dictionary part lets it go.
*/
static bool fuzzFnHeld = false;

/* Everything the chip database and the modules hold released. */
static void fuzzFnRelease(void)
{
    UT_PROTECT([] { fnStop(); });
    UT_PROTECT([] { dbStop(); });
    fuzzFnHeld = false;
}

/* The chip database on the build's dictionary with module FragNetlister
   started: three nets, two netlist nets, links both ways but for one net. */
static bool fuzzFnBaseline(void)
{
    fuzzDropModules();
    if (!fuzzFnHeld) UT_PROTECT([] { dbStop(); });  /* no module of the last road registered */
    bool held = fuzzFnHeld;
    fuzzFnHeld = false;
    return UT_PROTECT([&] {
        if (held) {
            dbMainBlock = dbMainDefaultBlock;
            dbMainBlock.Init = 1;
            dbRegisterClasses();
        } else if (!dbInit(fuzzBuildDictionary)) {
            utError("no dictionary");
        }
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

/* The records of both modules released, the dictionary and the
   registrations kept for the next input of roads 5 to 7. */
static void fuzzFnHold(void)
{
    fuzzFnHeld = UT_PROTECT([] { fnStop(); }) && UT_PROTECT([] { dbClose(); });
    if (!fuzzFnHeld) fuzzFnRelease();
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

static void fuzzCheckHeldFn(const std::string &fnModule);

/* The FragNetlister seed the second call checks before its own run. */
static std::string fuzzCheckModule;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const char *corpus = fuzzCorpus(*argc, *argv);
    fuzzFolder = fuzzStart();
    fuzzInput = fuzzFolder + "/input.bin";
    fuzzDictionary = fuzzFolder + "/toy.bin";
    fuzzModule = fuzzFolder + "/toy.dev";
    fuzzNetlist = fuzzFolder + "/netlist.nm";
    fuzzLoopNetlist = fuzzFolder + "/loop.nm";
    fuzzFnModule = fuzzFolder + "/links.fn";
    /* no reader may make more than this allocate */
    dbmMaxLoadBytes = 64u << 20;
    fuzzBuildNetlist();
    fuzzBuildFiles();
    fuzzBuildFnFile();
    fuzzSeedToy(corpus);
    fuzzCheckModule = fuzzRead(fuzzFnModule);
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

/* Aborts unless the id is none or below the class's Used. */
static void fuzzNetlistId(uint32_t id, uint32_t used)
{
    if (id != NM_NONE && id >= used) {
        fprintf(stderr, "dbmfile_fuzz: netlist id %u of %u let through\n", id, used);
        abort();
    }
}

/* Walks an owner list from first along next: it must end within its member class's records. */
static void fuzzNetlistList(uint32_t first, uint32_t (*next)(uint32_t), uint32_t used)
{
    uint32_t steps = 0;
    for (uint32_t m = first; m != NM_NONE; m = next(m)) {
        fuzzNetlistId(m, used);
        if (++steps > used) abort();
    }
}

/* Walks down a port's tree of instance ports as its destroy does: a tree
   deeper than there are ports comes back to a port on the way down. */
static void fuzzNetlistPortTree(uint32_t port, uint32_t used, uint32_t depth)
{
    fuzzNetlistId(port, used);
    if (depth > used) abort();
    uint32_t steps = 0;
    for (uint32_t m = nmfPortInstPort(port); m != NM_NONE && steps++ <= used; m = nmnPortInstPort(m))
        fuzzNetlistPortTree(m, used, depth + 1);
}

/* Walks the netlist's owner lists and texts, then creates, links, frees and compacts. */
static void fuzzExerciseNetlist(void)
{
    const nmNetlistBlockType &b = nmNetlistBlock;
    uint32_t steps = 0;
    for (uint32_t c = b.CellFirst; c != NM_NONE && steps++ <= b.CellUsed; c = nmnCell_(c)) {
        fuzzNetlistId(c, b.CellUsed);
        fuzzNetlistList(nmfCellInst(c), nmnCellInst, b.InstUsed);
        fuzzNetlistList(nmfCellDefInst(c), nmnCellDefInst, b.InstUsed);
        fuzzNetlistList(nmfCellNet(c), nmnCellNet, b.NetUsed);
        fuzzNetlistList(nmfCellPort(c), nmnCellPort, b.PortUsed);
        fuzzNetlistList(nmfCellProp(c), nmnCellProp, b.PropUsed);
        fuzzNetlistList(nmfCellHeaderProp(c), nmnCellHeaderProp, b.PropUsed);
        fuzzNetlistId(nmgCellSym(c), b.SymUsed);
    }
    steps = 0;
    for (uint32_t p = b.PortFirst; p != NM_NONE && steps++ <= b.PortUsed; p = nmnPort_(p)) {
        fuzzNetlistList(nmfPortInstPort(p), nmnPortInstPort, b.PortUsed);
        fuzzNetlistPortTree(p, b.PortUsed, 0);
        fuzzNetlistList(nmfPortProp(p), nmnPortProp, b.PropUsed);
        fuzzNetlistId(nmoNetPort(p), b.NetUsed);
    }
    steps = 0;
    for (uint32_t s = b.SymFirst; s != NM_NONE && steps++ <= b.SymUsed; s = nmnSym_(s)) {
        volatile char sink = 0;
        for (uint32_t i = 0; i < nmgSymsName_(s); i++) sink = sink + nmgSymName(s, i);
        fuzzNetlistId(nmgSymfAlias(s), b.AliasUsed);
    }
    /* new records over the loaded ones: appends walk the loaded lists, creates compact the pools */
    uint32_t cell = b.CellFirst != NM_NONE ? b.CellFirst : nmNewCell();
    uint32_t inst = nmNewInst(), port = nmNewPort();
    nmAppendCellInst(cell, inst);
    nmAppendInstPort(inst, port);
    nmAttachCellPort(cell, nmNewPort());
    nmDestroyInst(inst);
    for (int i = 0; i < 3; i++) nmFreeSym(nmNewSym(40));
    nmNewPropList(30, 20, 10);
    nmAllocStringValues(50);
}

/*
** One input of roads 5 to 7.  When asked, the outcome is put into *result:
** whether the load and the use after it passed, and the records of
** modules Main and FragNetlister after them (fuzzchipdb.h), so that two
** runs of one input can be compared.
*/
static void fuzzRunFn(int road, const uint8_t *data, size_t size, std::string *result)
{
    /* the chip database's start replaces whatever dictionary was held */
    fuzzBuildDictionaryHeld = false;
    if (!fuzzFnBaseline()) abort();
    bool exited = false, loaded = false, used = false;
    try {
        if (fuzzWrite(fuzzInput, data + 1, size - 1)) {
            loaded = UT_PROTECT([&] {
                fnLoad(fuzzInput.c_str(), road == 5, road == 7);
            });
            if (loaded) used = UT_PROTECT([] { fuzzExerciseFn(); });
            if (result && loaded) *result = fuzzModuleImage(dbMainTool) + fuzzModuleImage(fnFragNetlisterTool);
        }
    } catch (const FuzzExit &) {
        /* an exit: the chip database is released below all the same */
        exited = true;
    }
    if (result) result->append({(char)exited, (char)loaded, (char)used});
    /* road 5 read the input's dictionary part in place of the build's */
    if (exited || road == 5) fuzzFnRelease();
    else fuzzFnHold();
    if (utSetjmpDepth != 0) abort();
}

/*
** The seeds of roads 5 to 7 and a few of their changes, each run from a
** fresh start and again over the held chip database: both runs must come
** out the same, or holding it would change what an input does.
*/
static void fuzzCheckHeldFn(const std::string &fnModule)
{
    std::vector<std::string> inputs;
    for (char road : {5, 6, 7}) {
        inputs.push_back(std::string(1, road) + fnModule);
        for (size_t at : {fnModule.size() / 3, fnModule.size() / 2, fnModule.size() - 5}) {
            std::string changed = std::string(1, road) + fnModule;
            changed[1 + at] ^= 0x5a;
            inputs.push_back(changed);
        }
    }
    for (const std::string &input : inputs) {
        int road = input[0];
        const uint8_t *bytes = (const uint8_t *)input.data();
        std::string fresh, held;
        fuzzFnRelease();
        fuzzRunFn(road, bytes, input.size(), &fresh);
        fuzzRunFn(6, (const uint8_t *)("\6" + fnModule).data(), fnModule.size() + 1, nullptr); /* leaves it held */
        if (!fuzzFnHeld) continue;
        fuzzRunFn(road, bytes, input.size(), &held);
        if (fresh != held) {
            fprintf(stderr, "dbmfile_fuzz: road %d gives another result over the held chip database\n", road);
            abort();
        }
    }
    fuzzFnRelease();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* the seeds checked against a fresh start, once */
    if (fuzzSecondCall()) {
        fuzzCheckHeldFn(fuzzCheckModule);
        fuzzCheckModule.clear();
    }
    if (size < 1) return 0;
    int road = data[0] % 8;
    if (road >= 5) {
        fuzzRunFn(road, data, size, nullptr);
        return 0;
    }
    /* the toy and netlist roads start with no module of the chip database */
    if (fuzzFnHeld) fuzzFnRelease();
    bool netlist = road >= 3;
    if (!fuzzBaseline(netlist)) abort();   /* the known state must always come back */
    if (!fuzzWrite(fuzzInput, data + 1, size - 1)) return 0;
    try {
        if (netlist) {
            /* a dictionary part read from the input replaces the build's */
            if (road == 3) fuzzBuildDictionaryHeld = false;
            bool loaded = UT_PROTECT([&] { nmLoad(fuzzInput.c_str(), road == 3, false); });
            if (loaded) UT_PROTECT([] { fuzzExerciseNetlist(); });
            if (utSetjmpDepth != 0) abort();
            return 0;
        }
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
