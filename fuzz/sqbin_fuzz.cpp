/*
** sqbin_fuzz.cpp -- arbitrary bytes as the tool block of an architecture
** file (.bin) of module Sequencer on FNX6A10's device, and the walks over
** what a load let through.
**
** The driver holds the dictionary and FNX6A10's device, loaded once.  Each
** input is put behind the dictionary part of a .bin file and read with
** that part skipped; before it the module is started afresh.  After a load
** that passed, the walks an engine and the sequencer's own code make run:
**   - every register's chain of bits in order, reading each bit's value,
**     template, sub-shift, line and passes, with the positions asked one by
**     one as the register walks of the engine do;
**   - every owner list of the architecture (sub-shifts, passes of lines,
**     gate bits and wires, non-programming passes, stub wires, template
**     lists, signature templates), each bounded by its member class's
**     count: a list the load let through must end within it;
**   - the ids every record and pool slot holds (none or below its class's
**     high-water mark), and every name's text ending with its zero inside
**     its segment.
** A walk that finds what the reader must have refused aborts: the fuzzer
** reports it.
**
** Seeds: the tool blocks of a small architecture built in memory, of an
** empty module and of the build's FNX6A10.bin.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbindex.h"
#include "dd/dddbmls.h"
#include "fuzzsupport.h"
#include "sq/sqnames.h"
#include "sq/sqquery.h"
#include "sq/sqrecords.h"

static std::string fuzzInput, fuzzDictionaryPart;

/* Aborts unless the id is none or a record below the class's high-water mark. */
#define fuzzId(id, none, used) fuzzIdAt(id, none, used, __LINE__)
static void fuzzIdAt(uint32_t id, uint32_t none, uint32_t used, int line)
{
    if (id == none || id < used) return;
    fprintf(stderr, "sqbin_fuzz: id %u of %u let through (line %d)\n", id, used, line);
    abort();
}

/* Walks a list from first along next: it must end within bound steps. */
template <typename Next, typename Visit>
static void fuzzList(uint32_t first, uint32_t none, uint32_t bound, Next next, Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t id = first; id != none; id = next(id)) {
        if (++steps > bound) abort();
        visit(id);
    }
}

static const sqSequencerBlockType &B = sqSequencerBlock;

/* The engine's walk of the registers: every bit, in chain order, as it shifts them in. */
static void fuzzRegisters(void)
{
    fuzzList(B.ShiftFirst, sq0Shift, B.ShiftUsed, sqnShift_, [](uint32_t shift) {
        volatile uint32_t sink = sqgShiftId(shift) + sqgShiftHold(shift) + sqgShiftSupplyValue(shift);
        (void)sink;
        fuzzId(sqoMshiftShift(shift), sq0Mshift, B.MshiftUsed);
        uint16_t position = 0;
        fuzzList(sqfShiftSbit(shift), sq0Sbit, B.SbitUsed, sqnShiftSbit, [&](uint32_t sbit) {
            if (position < 64 && sqShiftSbitAt(shift, position) != sbit) abort();
            position++;
            volatile uint32_t value = sqgSbitValue(sbit);
            (void)value;
            fuzzId(sqoMsbitSbit(sbit), sq0Msbit, B.MsbitUsed);
            uint32_t sub = sqoSubShiftSbit(sbit);
            fuzzId(sub, sq0SubShift, B.SubShiftUsed);
            if (sub != sq0SubShift) value = sqgSubShiftSupplyValue(sub);
            uint32_t line = sqfSbitProgLine(sbit);
            fuzzId(line, sq0ProgLine, B.ProgLineUsed);
            if (line != sq0ProgLine)
                fuzzList(sqfProgLinePass(line), sq0Pass, B.PassUsed, sqnProgLinePass, [&](uint32_t pass) {
                    uint32_t wire = sqoWirePass(pass);
                    fuzzId(wire, sq0Wire, dbMainBlock.WireUsed);
                    fuzzId(sqoEnableSbitPass(pass), sq0Sbit, B.SbitUsed);
                    if (wire != sq0Wire) sqWireName(wire);
                });
            fuzzList(sqfSbitPass(sbit), sq0Pass, B.PassUsed, sqnSbitPass,
                     [](uint32_t pass) { fuzzId(sqoProgLinePass(pass), sq0ProgLine, B.ProgLineUsed); });
            fuzzList(sqfSbitNonProgPass(sbit), sq0NonProgPass, B.NonProgPassUsed, sqnSbitNonProgPass,
                     [](uint32_t npp) {
                         fuzzId(sqfNonProgPassPreWire(npp), sq0Wire, dbMainBlock.WireUsed);
                         fuzzId(sqfNonProgPassPostWire(npp), sq0Wire, dbMainBlock.WireUsed);
                     });
        });
        fuzzList(sqfShiftSubShift(shift), sq0SubShift, B.SubShiftUsed, sqnShiftSubShift,
                 [](uint32_t sub) { fuzzId(sqoMsubshiftSubShift(sub), sq0Msubshift, B.MsubshiftUsed); });
    });
}

/* The owner lists outside the registers, the pools' slots and the names. */
static void fuzzArchitecture(void)
{
    uint32_t wires = B.WireAllocated ? dbMainBlock.WireUsed : 0;
    for (uint32_t wire = 0; wire < wires; wire++) {
        fuzzList(sqfWirePass(wire), sq0Pass, B.PassUsed, sqnWirePass,
                 [](uint32_t pass) { fuzzId(sqoTrackPass(pass), sq0Track, dbMainBlock.TrackUsed); });
        fuzzList(sqfWireStubWire(wire), sq0Wire, dbMainBlock.WireUsed, sqnWireStubWire, [](uint32_t) {});
        fuzzId(sqoPreNonProgPassPostWire(wire), sq0NonProgPass, B.NonProgPassUsed);
        fuzzId(sqoPostNonProgPassPreWire(wire), sq0NonProgPass, B.NonProgPassUsed);
    }
    fuzzList(B.MshiftFirst, sq0Mshift, B.MshiftUsed, sqnMshift_, [](uint32_t ms) {
        fuzzList(sqfMshiftMsubshift(ms), sq0Msubshift, B.MsubshiftUsed, sqnMshiftMsubshift, [](uint32_t) {});
        fuzzList(sqfMshiftMsbitgroupInst(ms), sq0MsbitgroupInst, B.MsbitgroupInstUsed, sqnMshiftMsbitgroupInst,
                 [](uint32_t inst) { fuzzId(sqoMsbitgroupMsbitgroupInst(inst), sq0Msbitgroup, B.MsbitgroupUsed); });
    });
    fuzzList(B.MsbitgroupFirst, sq0Msbitgroup, B.MsbitgroupUsed, sqnMsbitgroup_, [](uint32_t g) {
        fuzzList(sqfMsbitgroupMsbitInst(g), sq0MsbitInst, B.MsbitInstUsed, sqnMsbitgroupMsbitInst,
                 [](uint32_t inst) { fuzzId(sqoMsbitMsbitInst(inst), sq0Msbit, B.MsbitUsed); });
    });
    fuzzList(B.MsbitFirst, sq0Msbit, B.MsbitUsed, sqnMsbit_, [](uint32_t m) {
        fuzzList(sqfMsbitMpassgroupInst(m), sq0MpassgroupInst, B.MpassgroupInstUsed, sqnMsbitMpassgroupInst,
                 [](uint32_t inst) { fuzzId(sqoMpassgroupMpassgroupInst(inst), sq0Mpassgroup, B.MpassgroupUsed); });
    });
    fuzzList(B.MpassgroupFirst, sq0Mpassgroup, B.MpassgroupUsed, sqnMpassgroup_, [](uint32_t g) {
        fuzzList(sqfMpassgroupMpass(g), sq0Mpass, B.MpassUsed, sqnMpassgroupMpass, [](uint32_t) {});
        fuzzList(sqfMpassgroupBranchMpassgroup(g), sq0Mpassgroup, B.MpassgroupUsed,
                 sqnMpassgroupBranchMpassgroup, [](uint32_t) {});
    });
    fuzzList(B.ColsigbitFirst, sq0Colsigbit, B.ColsigbitUsed, sqnColsigbit_, [](uint32_t cs) {
        fuzzList(sqfColsigbitMsigbit(cs), sq0Msigbit, B.MsigbitUsed, sqnColsigbitMsigbit, [](uint32_t m) {
            fuzzId(sqgMsigbitGateShift(m), sq0Shift, B.ShiftUsed);
            fuzzId(sqgMsigbitDrainShift(m), sq0Shift, B.ShiftUsed);
        });
    });
    fuzzList(B.ColFirst, sq0Col, B.ColUsed, sqnCol_, [](uint32_t col) {
        for (uint32_t slot = 0; slot < sqgColsSigbit_(col); slot++) {
            uint32_t sig = sqxColSigbit(col, slot);
            fuzzId(sig, sq0Sigbit, B.SigbitUsed);
            if (sig == sq0Sigbit) continue;
            fuzzId(sqoEnableSbitSigbit(sig), sq0Sbit, B.SbitUsed);
            fuzzId(sqoDriverSbitSigbit(sig), sq0Sbit, B.SbitUsed);
        }
    });
    fuzzList(B.ShiftArrayFirst, sq0ShiftArray, B.ShiftArrayUsed, sqnShiftArray_, [](uint32_t a) {
        for (uint32_t k = 0; k < sqgShiftArraysShift_(a); k++) fuzzId(sqgShiftArrayShift(a, k), sq0Shift, B.ShiftUsed);
    });
    for (uint32_t e = 0; e < B.WSDataUsed; e++) {
        fuzzId(sqgWSDataWire(e), sq0Wire, dbMainBlock.WireUsed);
        fuzzId(sqgWSDataShift(e), sq0Shift, B.ShiftUsed);
    }
    fuzzList(B.SymFirst, sq0Sym, B.SymUsed, sqnSym_, [](uint32_t sym) {
        uint32_t n = sqgSymsString_(sym);
        if (n == 0 || sqgSymString(sym, n - 1) != 0) abort();
        fuzzId(sqgSymfLeftSym(sym), sq0Sym, B.SymUsed);
        fuzzId(sqgSymfRightSym(sym), sq0Sym, B.SymUsed);
    });
}

/* A small architecture over FNX6A10's wires: the seed's records. */
static void fuzzBuildSeed(void)
{
    char names[][8] = {"R0", "R4", "sub", "gate"};
    uint32_t ms = sqNewMshift(), sub = sqNewMsubshift(), msbit = sqNewMsbit();
    sqAttachMshiftMsubshift(ms, sub);
    sqsMsbitNameSym(msbit, sqInternSym(names[3]));
    uint32_t g = sqNewMpassgroup(), mp = sqNewMpass();
    sqAppendMpassgroupMpass(g, mp);
    for (int r = 0; r < 2; r++) {
        uint32_t shift = sqNewShift();
        sqsShiftId(shift, (uint16_t)(r * 4));
        sqsShiftNameSym(shift, sqInternSym(names[r]));
        sqsShiftoMshift(shift, ms);
        uint32_t ss = sqNewSubShift();
        sqAttachShiftSubShift(shift, ss);
        for (uint32_t k = 0; k < 3; k++) {
            uint32_t sbit = sqBuildSbit(msbit, shift);
            sqsSbitoSubShift(sbit, ss);
            uint32_t line = sqBuildProgLine(sbit);
            uint32_t pass = sqBuildPass(line, 0, (uint16_t)k);
            sqAttachWirePass(k + 4 * (uint32_t)r, pass);
            sqAppendSbitPass(sbit, pass);
        }
    }
    sqBuildNonProgPass(1, 2, sqfShiftSbit(B.ShiftFirst));
    uint32_t col = sqNewCol(9), sig = sqNewSigbit();
    sqSetColSigbit(col, 1, sig);
    uint32_t cs = sqNewColsigbit(), msig = sqNewMsigbit();
    sqsColsigbitNameSym(cs, sqInternSym(names[2]));
    sqAppendColsigbitMsigbit(cs, msig);
    sqsMsigbitGateShift(msig, B.ShiftFirst);
    uint32_t ws = sqNewWSData();
    sqsWSDataWire(ws, 3);
    sqsWSDataShift(ws, B.ShiftFirst);
    uint32_t arr = sqNewShiftArray(2);
    sqsShiftArrayNumShift(arr, 1);
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    std::string folder = fuzzStart();
    fuzzInput = folder + "/input.bin";
    dbmMaxLoadBytes = 64u << 20;
    std::vector<std::pair<std::string, std::string>> seeds;
    bool ok = UT_PROTECT([&] {
        if (!dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"))) utError("no dictionary");
        if (!dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.dev"), false, false)) utError("no device");
        dbDesign = 0;
        dbPart = dboPartDesign(dbDesign);
        dbBuildIndexedArrays();
        sqStartRecords();
        sqInitWireExt();
        sqInitBundExt();
        std::string path = folder + "/seed.bin";
        if (!sqWriteBinFile(path.c_str())) utError("no seed");
        std::string empty = fuzzRead(path);
        fuzzDictionaryPart = empty.substr(0, dbmDictionarySize());
        seeds.push_back({"empty", empty.substr(dbmDictionarySize())});
        fuzzBuildSeed();
        if (!sqWriteBinFile(path.c_str())) utError("no seed");
        seeds.push_back({"architecture", fuzzRead(path).substr(dbmDictionarySize())});
        /* the part's own architecture file, when the build has written it */
        std::string built = fuzzRead(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.bin"));
        if (built.size() > fuzzDictionaryPart.size() && built.compare(0, fuzzDictionaryPart.size(), fuzzDictionaryPart) == 0)
            seeds.push_back({"FNX6A10", built.substr(fuzzDictionaryPart.size())});
    });
    if (!ok) {
        fprintf(stderr, "sqbin_fuzz: cannot load %s or write the seeds\n", FENNIC_DATA_DIR);
        exit(1);
    }
    fuzzSeed(fuzzCorpus(*argc, *argv), seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzWrite(fuzzInput, fuzzDictionaryPart.data(), fuzzDictionaryPart.size(), data, size)) return 0;
    try {
        if (!UT_PROTECT([] { sqStartRecords(); })) abort();   /* the fresh module must always come */
        bool loaded = false;
        UT_PROTECT([&] { loaded = sqReadBinFile(fuzzInput.c_str(), false, false); });
        if (loaded) {
            /* a file that passed keeps its block's counters within the chip database's */
            if (B.WireAllocated && B.WireAllocated != dbMainBlock.WireAllocated) abort();
            UT_PROTECT([] {
                fuzzRegisters();
                fuzzArchitecture();
            });
        }
    } catch (const FuzzExit &) {
        /* an exit: the next input starts the module afresh */
    }
    if (utSetjmpDepth != 0) abort();
    return 0;
}
