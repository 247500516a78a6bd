/*
** Cost of naming links: every link of a small routed grid is named once per
** iteration (crossings, parallel links along the tracks, links at logic
** cells and clock-enable links).  On the shift-register families each name
** at a cell asks the settings file whether only logic cells are port-named;
** on family 7 it does not, so the two runs show what that lookup costs.
** A second benchmark names every link of the routed design on the
** fictional part FNX6A10 (tests/chipdb/db/routedfixture.h): the device loaded
** from its device file, the design made by the builders.
**
** The dictionary and the data folder (dictionary, parts.dat and
** FNX6A10.dev, for the routed design) are found as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchdata.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "../tests/chipdb/db/routedfixture.h"

/* Settings file of the run, with the port-naming key present. */
static bool useSettingsFile(void)
{
    if (!benchUseSettingsFile()) return false;
    utIniSetBool("system", "PortNamesInLogicLinksOnly", false);
    return true;
}

struct Grid {
    std::vector<uint16_t> hChans, vChans;
    std::vector<uint32_t> links;
};

static uint32_t makeWire(uint16_t chan, uint16_t track, uint16_t start, uint16_t stop)
{
    uint32_t bund = dbcBund();
    dbsBundStartIndex(bund, start);
    dbsBundStopIndex(bund, stop);
    dbiChanBund(chan, bund);
    uint32_t wire = dbcWire();
    dbiBundWire(bund, wire);
    dbiTrackWire(track, wire);
    uint32_t route = dbcRoute();
    dbiWireRoute(wire, route);
    return wire;
}

static uint32_t makeLink(uint32_t wire1, uint32_t wire2)
{
    uint32_t link = dbcLink();
    dbiRouteChild1Link(dbfWireRoute(wire1), link);
    dbiRouteChild2Link(dbfWireRoute(wire2), link);
    return link;
}

/*
** n horizontal and n vertical channels of t tracks; every track is cut into
** one wire per crossing channel.  Each horizontal wire is linked to the
** vertical wire of the same indexes, to the next wire along its track, and
** every fourth one to a logic cell's pin; one clock-enable link per channel.
*/
static Grid buildGrid(uint16_t n, uint16_t t)
{
    Grid g;
    uint16_t mcell = dbcMcell();
    dbsMcellType(mcell, DB_MCELL_LOGIC);
    dbsMcellIsLogic(mcell, 1);
    uint16_t mport = dbcMport();
    dbsMportNameSym(mport, dbBuildSym("QZ"));
    dbiMcellMport(mcell, mport);
    std::vector<std::vector<std::vector<uint32_t>>> hWires(n), vWires(n);
    for (uint32_t orientation : {2u, 1u}) {
        for (uint16_t number = 0; number < n; number++) {
            uint16_t chan = dbcChan();
            dbsChanOrientation(chan, orientation);
            dbsChanNumber(chan, number);
            uint16_t corr = dbcCorr();
            dbiChanCorr(chan, corr);
            auto &wires = orientation == 2 ? hWires[number] : vWires[number];
            wires.resize(t);
            for (uint16_t k = 0; k < t; k++) {
                uint16_t track = dbcTrack();
                dbsTrackChanIndex(track, k);
                dbiCorrTrack(corr, track);
                for (uint16_t s = 0; s < n; s++) wires[k].push_back(makeWire(chan, track, s, s));
            }
            (orientation == 2 ? g.hChans : g.vChans).push_back(chan);
        }
    }
    for (uint16_t h = 0; h < n; h++)
        for (uint16_t k = 0; k < t; k++)
            for (uint16_t s = 0; s < n; s++) {
                uint32_t hw = hWires[h][k][s];
                g.links.push_back(makeLink(vWires[s][k][h], hw));
                if (s + 1 < n) g.links.push_back(makeLink(hw, hWires[h][k][s + 1]));
                if (s % 4 == 0) {
                    uint16_t cell = dbcCell();
                    char name[32];
                    snprintf(name, sizeof name, "L%u_%u_%u", (unsigned)h, (unsigned)k, (unsigned)s);
                    dbsCellNameSym(cell, dbBuildSym(name));
                    dbsCelloMcell(cell, mcell);
                    uint32_t port = dbcPort();
                    dbiCellPort(cell, port);
                    dbsPortoMport(port, mport);
                    uint32_t pin = dbcWire();
                    dbiWirePort(pin, port);
                    uint32_t route = dbcRoute();
                    dbiWireRoute(pin, route);
                    g.links.push_back(makeLink(pin, vWires[s][k][h]));
                }
            }
    for (uint16_t h = 0; h < n; h++) {
        uint32_t link = dbcLink();
        dbsLinkIsClockEnable(link, 1);
        dbsLinkEnabled(link, h & 1);
        dbsLinkClockWire(link, hWires[h][0][0]);
        g.links.push_back(link);
    }
    return g;
}

static void BM_NameEveryLink(benchmark::State &state)
{
    utStart();
    useSettingsFile();
    if (!dbInit(benchDictionaryPath().c_str())) {
        state.SkipWithError("dictionary file not found");
        benchDropSettingsFile();
        return;
    }
    dbPart = dbcPart();
    dbsPartFamilyType(dbPart, (uint32_t)state.range(0));
    Grid g = buildGrid(16, 4);
    size_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t link : g.links) {
            const char *name = dbgLinkName(link);
            benchmark::DoNotOptimize(name);
            bytes += name[0] != '\0';
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["links"] = (double)g.links.size();
    state.counters["links_per_s"] =
        benchmark::Counter((double)g.links.size(), benchmark::Counter::kIsIterationInvariantRate);
    dbClose();
    benchDropSettingsFile();
}
BENCHMARK(BM_NameEveryLink)->ArgName("family")->Arg(3)->Arg(7);

/*
** The routed design of the fictional part: every link named once per
** iteration.  The run has a settings file of its own, in a temporary folder
** that also holds a copy of parts.dat (the start-up reads the parts
** database beside the settings file) and that names the data folder for
** the dictionary; its port-naming key is FALSE, as by default.
*/
static void BM_NameRoutedFixtureLinks(benchmark::State &state)
{
    utStart();
    std::string data = benchDataFolder();
    if (!benchInstallProgram()) {
        state.SkipWithError("settings folder or parts.dat not made");
        benchDropSettingsFile();
        return;
    }
    utIniSetBool("system", "PortNamesInLogicLinksOnly", false);
    RoutedFixture f{};
    std::string why;
    bool built = false;
    bool ok = UT_PROTECT([&] { built = routedBuildFixture(&f, data.c_str(), &why); });
    if (!ok || !built) {
        state.SkipWithError(("routed fixture not built: " + why).c_str());
        UT_PROTECT([] { dbStop(); });
        benchDropSettingsFile();
        return;
    }
    std::vector<uint32_t> links;
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) links.push_back(link);
    size_t named = 0;
    for (auto _ : state) {
        for (uint32_t link : links) {
            const char *name = dbgLinkName(link);
            benchmark::DoNotOptimize(name);
            named += name[0] != '\0';
        }
    }
    benchmark::DoNotOptimize(named);
    state.counters["links"] = (double)links.size();
    state.counters["links_per_s"] =
        benchmark::Counter((double)links.size(), benchmark::Counter::kIsIterationInvariantRate);
    dbStop();
    benchDropSettingsFile();
}
BENCHMARK(BM_NameRoutedFixtureLinks);

BENCHMARK_MAIN();
