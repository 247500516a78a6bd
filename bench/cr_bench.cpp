/*
** The clock router's pass (crClockRoute) on a placed design of many clock
** loads.  The device is FNX6R11's model (tools/devfixtures.h), grown by as
** many logic cells "B<n>" as the design has loads, each with its clock port
** QC only, on a wire of a one-wire bundle of its own: the even ones in
** vertical channel 1, the bundle beside the top column-clock bundle of
** that channel, their bank its top bank (a direct load, linked to the bank
** route); the odd ones in vertical channel 2, the bundle beside the
** horizontal clock stub of horizontal channel 0, their bank that channel's
** top bank (a stub load, linked to the stub route).  The net "clk" (clock
** 1) runs from the clock pad CLK0's IZ to every QC, so one net carries all
** the loads and the one clock network of the part.
**
** The run reports its size ("loads"), the routes and links of the design
** after the pass (the pass must have made a route per load and a link per
** load), "ns_per_load", the processor time of one pass per load, and
** "ns_per_load_ratio", that against the smallest size's of the run.  The
** second argument sets the router's "Debug" option, under which the pass
** checks that every load reaches a clock track; then every load is a
** direct one (a stub load reaches no clock track on this part, which has
** no VCLOCK2 spine, so the check would end the program).  With FENNIC_BENCH_DIGEST
** set the first pass of a size prints
**   digest cr_bench loads=<n> debug=<d> <16 hex digits>
** the FNV-1a hash of the routes of "clk" in list order, each with its wire
** and the wires of the routes it is linked to (bench/result_digests.sh).
** BM_ClockRouteFirstFamily does the same on the first family's FNX1E20
** (crbBuildFirstFamilyDesign), always under "Debug", half its loads on one
** stub hanging from a VCLOCK2 spine.  With its second argument ("mux") set
** the clock pad drives the HSCK mux M1, whose output drives the loads: the
** stub loads lie in M2's network, so the pass moves them to a replica net
** "clk_0" driven by M2 (the digest then covers both nets).  Its digest
** lines read
**   digest cr_bench family=1 loads=<n> debug=1[ mux=1] <16 hex digits>
*/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "benchdata.h"
#include "benchdigest.h"
#include "cr/crclock.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dbmports.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "devfixtures.h"

/* The cell's port of the master port with the name (the last such), none when it has none. */
static uint32_t crbCellPort(uint16_t cell, const char *name)
{
    uint32_t found = db0Port;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (strcmp(dbSymText(dbgMportNameSym(dboMportPort(p))), name) == 0) found = p;
    return found;
}

/* Where the loads go: even loads beside vertical channel 1's clock bundle (direct), odd ones beside the stub. */
struct CrbLoads {
    uint32_t loads;
    uint16_t logic, qc;          /* the logic cell and its QC */
    uint16_t vchan1, vchan2, hchan0;
    uint32_t bank1, bank2;       /* the direct loads' bank, the stub loads' */
    uint32_t directBund, stub;   /* the bundles the loads' own bundles lie beside */
    bool allDirect;              /* every load direct */
    bool indexRanges;            /* each new bundle's index range set, as the first family's loader does */
};

/* The loads' cells, each QC on a one-wire bundle of its own, and the part's logic rows for them; their ports. */
static std::vector<uint32_t> crbBuildLoads(const CrbLoads &at)
{
    uint16_t mwire = dbBuildMwire(0, 0.02f, 1.5f, db0Mwire);
    uint16_t mbund = dbBuildMbund("CRLOAD", DB_WIRE_VUP, 5, 0, mwire, 1);
    dbMwire_oMbund[mwire] = mbund;
    uint16_t index[2] = {0, 0};
    for (uint32_t b = dbfChanBund(at.vchan1); b != db0Bund; b = dbnChanBund(b)) index[0]++;
    for (uint32_t b = dbfChanBund(at.vchan2); b != db0Bund; b = dbnChanBund(b)) index[1]++;
    std::vector<uint32_t> ports(at.loads);
    char name[32];
    for (uint32_t i = 0; i < at.loads; i++) {
        bool direct = at.allDirect || i % 2 == 0;
        utSnprintf(name, sizeof name, "B%u", (unsigned)i);
        uint16_t cell = dbBuildCell(name, at.logic, dbfMcellVmcell(at.logic), (uint16_t)(10 + 6 * (i % 128)),
                                    (uint16_t)(40 + 6 * (i / 128)), 0);
        uint32_t port = dbBuildPort(cell, at.qc, db0Vmport);
        dbsCelloChan(cell, at.hchan0);
        dbsCelloBank(cell, direct ? at.bank1 : at.bank2);
        uint16_t chan = direct ? at.vchan1 : at.vchan2;
        uint32_t bund = dbBuildBund(chan, index[direct ? 0 : 1]++, mbund, 0);
        uint32_t wire = dbBuildWire(bund, mwire);
        if (at.indexRanges) dbSetBundIndexRange(bund);
        dbiWirePort(wire, port);
        dbsPortoWire(port, wire);
        uint32_t beside = direct ? at.directBund : at.stub;
        dbBuildAdj(bund, beside);
        dbBuildAdj(beside, bund);
        ports[i] = port;
    }
    uint32_t allLogic = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) allLogic += dboMcellCell(c) == at.logic;
    dbsPartNumLRow(dbPart, (uint16_t)((allLogic + 127) / 128));
    dbsPartNumLCol(dbPart, 128);
    return ports;
}

/* The first bundle of the wire type in the channel, none when it has none. */
static uint32_t crbBundOfType(uint16_t chan, uint32_t wireType)
{
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b))
        if (dbgMbundWireType(dboMbundBund(b)) == wireType) return b;
    return db0Bund;
}

/* The top bank of the vertical channel, none when it has none. */
static uint32_t crbTopBank(uint16_t vchan)
{
    for (uint32_t b = dbMainBlock.BankFirst; b != db0Bank; b = dbnBank_(b))
        if (dboVChanBank(b) == vchan && dbgBankStartIndex(b) == 0) return b;
    return db0Bank;
}

/* Device and design of the loads in the started chip database; false, with the reason, when the model lacks them. */
static bool crbBuildDesign(uint32_t loads, bool allDirect, std::string *why)
{
    if (!devBuildFixturePart("FNX6R11")) {
        *why = "the part's model was not built";
        return false;
    }
    uint16_t logic = dbqMcellName("LOGIC");
    uint16_t qc = logic != db0Mcell ? devMport(logic, "QC") : db0Mport;
    uint16_t clk0 = db0Cell, l11Cell = db0Cell;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        if (strcmp(dbSymText(dbgCellNameSym(c)), "CLK0") == 0) clk0 = c;
        if (strcmp(dbSymText(dbgCellNameSym(c)), "L1_1") == 0) l11Cell = c;
    }
    uint16_t vchan1 = dbqChanNumberOrient(1, DB_CHAN_VERTICAL), vchan2 = dbqChanNumberOrient(2, DB_CHAN_VERTICAL);
    uint16_t hchan0 = dbqChanNumberOrient(0, DB_CHAN_HORIZONTAL);
    uint32_t bank1 = crbTopBank(vchan1), bank2 = crbTopBank(vchan2);
    uint32_t stub = hchan0 != db0Chan ? crbBundOfType(hchan0, DB_WIRE_HCLOCK2) : db0Bund;
    if (qc == db0Mport || clk0 == db0Cell || bank1 == db0Bank || bank2 == db0Bank || stub == db0Bund ||
        dbMainBlock.CNDescUsed == 0) {
        *why = "the part lacks the clock pad, the logic cell's QC, the banks or the clock stub";
        return false;
    }
    /* the column-clock bundle beside L1_1's port wires, the one its bank's route takes */
    uint32_t bankBund1 = db0Bund;
    uint32_t l11 = l11Cell != db0Cell ? dbqCellMportPort(l11Cell, qc) : db0Port;
    uint32_t l11Bund = l11 != db0Port && dboWirePort(l11) != db0Wire ? dboBundWire(dboWirePort(l11)) : db0Bund;
    for (uint32_t a = l11Bund != db0Bund ? dbfBundAdj(l11Bund) : db0Adj; a != db0Adj; a = dbnBundAdj(a))
        if (dbgMbundWireType(dboMbundBund(dboOtherBundAdj(a))) == DB_WIRE_VCLOCK) bankBund1 = dboOtherBundAdj(a);
    if (bankBund1 == db0Bund) {
        *why = "the part lacks the column-clock wire of vertical channel 1";
        return false;
    }

    std::vector<uint32_t> ports = crbBuildLoads({loads, logic, qc, vchan1, vchan2, hchan0, bank1, bank2, bankBund1, stub,
                                                 allDirect, false});
    devIndexDevice();

    /* the clock net from CLK0's IZ to every load */
    uint32_t iz = crbCellPort(clk0, "IZ");
    if (iz == db0Port) {
        *why = "the clock pad lacks IZ";
        return false;
    }
    uint32_t net = dbBuildNet("clk");
    dbsNetClock(net, 1);
    dbiNetPort(net, iz);
    for (uint32_t port : ports) dbiNetPort(net, port);
    return true;
}

/*
** The first family's case: FNX1E20's device file, its clock network of CK1
** (through M1) widened to vertical channels 1 and 2 and horizontal
** channels 0 and 1, and taking the VCLOCK2 track of every vertical
** channel, so that a bank's clock route is the VCLOCK2 spine of its
** channel.  Horizontal channel 0 gains one HCLOCK2 stub, its wire joined
** to the spine wire of vertical channel 2.  The loads are logic cells
** "B<n>" grown as in the case above, their QC on a one-wire bundle of its
** own: the even ones in vertical channel 1 beside its spine, their bank
** the channel's top bank (a direct load); the odd ones in vertical channel
** 2 beside the stub, their bank that channel's top bank (a stub load: all
** of them share the one stub, which the routing check must see hanging
** from the spine).  The net "clk" (clock 3, a clock the family routes
** through its banks) runs from CK1's IC to every QC; through the mux, the
** net "clkin" runs from CK1's IC to M1's IC and "clk" from M1's IZ (placed
** by a block of M1 with both ports), M1's network narrowed to vertical
** channel 1 and M2's set to vertical channel 2.
*/
static bool crbBuildFirstFamilyDesign(uint32_t loads, bool throughMux, std::string *why)
{
    std::string path = benchDataFolder() + "/FNX1E20.dev";
    if (!dbLoadBinary(path.c_str(), false, false)) {
        *why = "cannot load " + path;
        return false;
    }
    dbBuildIndexedArrays();
    dbBuildCellNameTable();
    uint16_t logic = dbqMcellName("LOGIC");
    uint16_t qc = logic != db0Mcell ? devMport(logic, "QC") : db0Mport;
    uint16_t ck1 = dbqCellName("CK1");
    uint16_t vchan1 = dbqChanNumberOrient(1, DB_CHAN_VERTICAL), vchan2 = dbqChanNumberOrient(2, DB_CHAN_VERTICAL);
    uint16_t hchan0 = dbqChanNumberOrient(0, DB_CHAN_HORIZONTAL);
    uint32_t bank1 = crbTopBank(vchan1), bank2 = crbTopBank(vchan2);
    uint32_t spine1 = crbBundOfType(vchan1, DB_WIRE_VCLOCK2), spine2 = crbBundOfType(vchan2, DB_WIRE_VCLOCK2);
    uint32_t cnd = ck1 != db0Cell ? dbfCellCNDesc(ck1) : db0CNDesc;
    if (qc == db0Mport || ck1 == db0Cell || cnd == db0CNDesc || bank1 == db0Bank || bank2 == db0Bank ||
        spine1 == db0Bund || spine2 == db0Bund || dboTrackWire(dbfBundWire(spine2)) == db0Track) {
        *why = "the part lacks the clock pad's network, the logic cell's QC, the banks or the VCLOCK2 spines";
        return false;
    }
    uint16_t spineIndex = dbgTrackChanIndex(dboTrackWire(dbfBundWire(spine2)));
    dbsCNDescBoundIndexTop(cnd, 0);
    dbsCNDescBoundIndexBot(cnd, 1);
    dbsCNDescBoundIndexLeft(cnd, 1);
    dbsCNDescBoundIndexRight(cnd, 2);
    dbsCNDescVCLOCKTrackIndexOdd(cnd, spineIndex);
    dbsCNDescVCLOCKTrackIndexEven(cnd, spineIndex);

    /* the muxes' select inputs default to VCC where the device names no default */
    for (uint32_t c = 0; c < dbMainBlock.CNDescUsed; c++) {
        uint16_t mux = dboMuxCellCNDesc(c);
        for (uint32_t p = mux != db0Cell ? dbfCellPort(mux) : db0Port; p != db0Port; p = dbnCellPort(p)) {
            uint16_t mport = dboMportPort(p);
            uint32_t type = dbgMportType(mport);
            if ((type == DB_MPORT_PLLMUX_IS || type == DB_MPORT_HSCKMUX_IS) && dboUNetMport(mport) == db0Net)
                dbsMportoUNet(mport, dbgDesignNetVcc(dbDesign));
        }
    }

    /* the stub of horizontal channel 0, its wire joined to vertical channel 2's spine wire */
    uint16_t stubMwire = dbBuildMwire(0, 0.02f, 1.5f, db0Mwire);
    uint16_t stubMbund = dbBuildMbund("CRSTUB", DB_WIRE_HCLOCK2, 100, 0, stubMwire, 1);
    dbMwire_oMbund[stubMwire] = stubMbund;
    uint16_t hIndex = 0;
    for (uint32_t b = dbfChanBund(hchan0); b != db0Bund; b = dbnChanBund(b)) hIndex++;
    uint32_t stub = dbBuildBund(hchan0, hIndex, stubMbund, 0);
    uint32_t stubWire = dbBuildWire(stub, stubMwire);
    dbSetBundIndexRange(stub);
    dbBuildConnection(stubWire, dbfBundWire(spine2));
    dbBuildConnection(dbfBundWire(spine2), stubWire);

    std::vector<uint32_t> ports = crbBuildLoads({loads, logic, qc, vchan1, vchan2, hchan0, bank1, bank2, spine1, stub,
                                                 false, true});
    dbBuildIndexedArrays();
    dbBuildCellNameTable();

    /* the clock net from CK1's IC to every load */
    uint32_t ic = crbCellPort(ck1, "IC");
    if (ic == db0Port) {
        *why = "the clock pad lacks IC";
        return false;
    }
    uint32_t net = dbBuildNet("clk");
    dbsNetClock(net, 3);
    if (throughMux) {
        /* CK1 drives M1's IC; M1's IZ, placed by a block, drives the loads */
        uint16_t m1 = dbqCellName("M1"), m2 = dbqCellName("M2");
        uint32_t cnd2 = db0CNDesc;
        for (uint32_t c = 0; c < dbMainBlock.CNDescUsed; c++)
            if (dboMuxCellCNDesc(c) == m2) cnd2 = c;
        uint16_t muxMcell = m1 != db0Cell ? dboMcellCell(m1) : db0Mcell;
        uint16_t muxIc = muxMcell != db0Mcell ? devMport(muxMcell, "IC") : db0Mport;
        uint16_t muxIz = muxMcell != db0Mcell ? devMport(muxMcell, "IZ") : db0Mport;
        uint32_t m1Ic = m1 != db0Cell ? dbqCellMportPort(m1, muxIc) : db0Port;
        uint32_t m1Iz = m1 != db0Cell ? dbqCellMportPort(m1, muxIz) : db0Port;
        if (cnd2 == db0CNDesc || m1Ic == db0Port || m1Iz == db0Port || dboMuxCellCNDesc(cnd) != m1) {
            *why = "the part lacks the HSCK muxes M1, M2 or their networks";
            return false;
        }
        /* M1's network holds the direct loads, M2's the stub loads */
        dbsCNDescBoundIndexRight(cnd, 1);
        dbsCNDescBoundIndexTop(cnd2, 0);
        dbsCNDescBoundIndexBot(cnd2, 1);
        dbsCNDescBoundIndexLeft(cnd2, 2);
        dbsCNDescBoundIndexRight(cnd2, 2);
        dbsCNDescVCLOCKTrackIndexOdd(cnd2, spineIndex);
        dbsCNDescVCLOCKTrackIndexEven(cnd2, spineIndex);
        uint32_t in = dbBuildNet("clkin");
        dbiNetPort(in, ic);
        dbiNetPort(in, m1Ic);
        dbiNetPort(net, m1Iz);
        uint16_t block = dbBuildBlock(muxMcell, 0);
        dbiCellBlock(m1, block);
        dbiNetBort(in, dbBuildBort(block, muxIc));
        dbiNetBort(net, dbBuildBort(block, muxIz));
    } else {
        dbiNetPort(net, ic);
    }
    for (uint32_t port : ports) dbiNetPort(net, port);
    return true;
}

/* The routes of the net in list order, each with its wire and the wires of the routes linked to it. */
static std::string crbRoutedText(uint32_t net)
{
    std::string text;
    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) {
        text += "r " + std::to_string(dboWireRoute(r));
        for (uint32_t l = dbfRouteLink(r); l != db0Link; l = dbnRouteLink(r, l)) {
            uint32_t p1 = dboParent1RouteChild1Link(l);
            uint32_t other = p1 == r ? dboParent2RouteChild2Link(l) : p1;
            text += " " + std::to_string(other != db0Route ? dboWireRoute(other) : 0u);
        }
        text += "\n";
    }
    return text;
}

/* A routing run's size and its time per load, as its own row name gives it. */
static void crbReport(benchmark::State &state, const std::string &row, uint32_t loads, uint32_t routes, uint32_t links,
                      double routing)
{
    state.counters["loads"] = loads;
    state.counters["routes"] = routes;
    state.counters["links"] = links;
    if (state.iterations() > 0) {
        double perLoad = routing / (double)state.iterations() * 1e9 / (double)loads;
        state.counters["ns_per_load"] = perLoad;
        benchPerUnitRatio(state, row, loads, "ns_per_load", perLoad);
    }
}

static void BM_ClockRoute(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const uint32_t loads = (uint32_t)state.range(0);
    const int debug = (int)state.range(1);
    double routing = 0;
    uint32_t routes = 0, links = 0;
    static std::set<std::pair<uint32_t, int>> digested; /* one digest line per size */
    for (auto _ : state) {
        state.PauseTiming();
        std::string why;
        if (dbStart() != 0 || !crbBuildDesign(loads, debug != 0, &why)) {
            state.SkipWithError(why.empty() ? "start-up failed" : why.c_str());
            dbStop();
            return;
        }
        if (debug) dbSetOptIntVal(dbqToolOfType(DB_TOOL_ROUTER), "Debug", 1);
        state.ResumeTiming();
        double start = benchNow();
        int16_t result = crClockRoute();
        routing += benchNow() - start;
        state.PauseTiming();
        uint32_t net = dbqNetName("clk");
        routes = links = 0;
        for (uint32_t r = dbMainBlock.RouteFirst; r != db0Route; r = dbnRoute_(r)) routes++;
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) links++;
        if (result != 0 || routes < loads || links < loads) {
            state.SkipWithError("the pass did not route every load");
            dbStop();
            return;
        }
        if (benchDigestsWanted() && digested.insert({loads, debug}).second) {
            std::printf("digest cr_bench loads=%u debug=%d %016llx\n", loads, debug,
                        (unsigned long long)benchFnv1a(crbRoutedText(net)));
            std::fflush(stdout);
        }
        dbStop();
        state.ResumeTiming();
    }
    crbReport(state, "BM_ClockRoute/debug:" + std::to_string(debug), loads, routes, links, routing);
}
/* loads four times apart up to 61,440, the cells the part's cell ids leave beside its own */
static void loadCounts(benchmark::internal::Benchmark *b)
{
    benchSizes(b, {{960, 0}, {960, 1}, {3840, 0}, {3840, 1}, {15360, 0}, {15360, 1}, {61440, 0}, {61440, 1}},
               2);
}
BENCHMARK(BM_ClockRoute)->ArgNames({"loads", "debug"})->Apply(loadCounts)->Unit(benchmark::kMillisecond);

/* The first family's case, under the "Debug" option: the routing check walks every stub load. */
static void BM_ClockRouteFirstFamily(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const uint32_t loads = (uint32_t)state.range(0);
    const bool throughMux = state.range(1) != 0;
    double routing = 0;
    uint32_t routes = 0, links = 0;
    static std::set<std::pair<uint32_t, bool>> digested; /* one digest line per size */
    for (auto _ : state) {
        state.PauseTiming();
        std::string why;
        if (dbStart() != 0 || !crbBuildFirstFamilyDesign(loads, throughMux, &why)) {
            state.SkipWithError(why.empty() ? "start-up failed" : why.c_str());
            dbStop();
            return;
        }
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_ROUTER), "Debug", 1);
        state.ResumeTiming();
        double start = benchNow();
        int16_t result = crClockRoute();
        routing += benchNow() - start;
        state.PauseTiming();
        uint32_t net = dbqNetName("clk");
        routes = links = 0;
        for (uint32_t r = dbMainBlock.RouteFirst; r != db0Route; r = dbnRoute_(r)) routes++;
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) links++;
        /* a route per load, the stub and the two spines; a link per load */
        if (result != 0 || routes < loads + 3 || links < loads) {
            state.SkipWithError("the pass did not route every load");
            dbStop();
            return;
        }
        if (throughMux && (dbqNetName("clk_0") == db0Net || dbfNetPort(dbqNetName("clk_0")) == db0Port)) {
            state.SkipWithError("the pass made no replica of the mux");
            dbStop();
            return;
        }
        if (benchDigestsWanted() && digested.insert({loads, throughMux}).second) {
            std::string text = crbRoutedText(net);
            if (throughMux) text += "replica\n" + crbRoutedText(dbqNetName("clk_0"));
            std::printf("digest cr_bench family=1 loads=%u debug=1%s %016llx\n", loads, throughMux ? " mux=1" : "",
                        (unsigned long long)benchFnv1a(text));
            std::fflush(stdout);
        }
        dbStop();
        state.ResumeTiming();
    }
    crbReport(state, "BM_ClockRouteFirstFamily/mux:" + std::to_string(throughMux), loads, routes, links, routing);
}
BENCHMARK(BM_ClockRouteFirstFamily)
    ->ArgNames({"loads", "mux"})
    ->Apply([](benchmark::internal::Benchmark *b) {
        benchSizes(b, {{960, 0}, {960, 1}, {3840, 0}, {3840, 1}, {15360, 0}, {15360, 1}, {61440, 0}, {61440, 1}}, 2);
    })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return benchMain(argc, argv); }
