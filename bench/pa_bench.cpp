/*
** Cost of the timing code against design size, on the generated designs
** of timingdesign.h (256 to 16,384 logic cells, fourfold steps, then
** 61,440 and 64,512, the largest ring of whole layer pairs whose cells
** keep within the chip database's 16-bit cell ids; BM_FindPaths skips
** 61,440; device and design built in memory, not timed).  Each per-unit
** figure also comes as "<figure>_ratio", against the smallest size's of the
** run (at the largest size: largest / smallest):
**   BM_PathAnalyzerRun    paRun: the trail graph from the fragment netlist;
**                         "ns_per_trail" the run's time per trail built.
**   BM_FindPaths          paFindPaths of the max pass from every start to
**                         every stop end (maxPaths 50 and 1500, kinds 0 and
**                         3); "ns_per_step" the time per step through a
**                         trail (paSearchSteps), "steps" and "paths",
**                         "ns_per_cell" the search's time per logic cell
**                         (the steps follow the halvings of the search
**                         bound, which follow the delays, not the size).
**   BM_OptimizerTimingPass  the logic optimizer's pass over the
**                         arrival/departure graph of the design, built the
**                         optimizer's way: adInitConstraints and
**                         adTimingDrivenCalc; "ns_per_arc" per arc of the
**                         pruned graph.
**   BM_OptimizerFirstTimingPass  the optimizer's first pass over a graph
**                         built afresh (nothing kept from a set-up
**                         before): "setup_ns_per_arc" and
**                         "calc_ns_per_arc", and "kept_ratio" the first
**                         pass's time against the kept re-run after it.
** Each reports its size ("cells", and its trails, arcs or steps) and
** "walk_ratio": the time of one run against one walk over the same arcs
** held in plain arrays (every arc followed once, the largest sum kept),
** timed in the same run: the floor any pass over that graph stands on.
** The program is installed as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/adslack.h"
#include "benchdata.h"
#include "db/dbstart.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pa/pafind.h"
#include "pa/parun.h"
#include "pa/pasearch.h"
#include "timingdesign.h"

namespace {

/* The arcs of a graph in plain arrays: node ids 0 .. n-1, the arcs leaving
   each node from first[node] to first[node + 1]. */
struct BenchGraph {
    std::vector<uint32_t> first, to;
    std::vector<float> delay;
};

BenchGraph benchGraph(uint32_t nodes, std::vector<std::pair<std::pair<uint32_t, uint32_t>, float>> arcs)
{
    std::sort(arcs.begin(), arcs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    BenchGraph g;
    g.first.assign(nodes + 1, 0);
    for (const auto &a : arcs) g.first[a.first.first + 1]++;
    for (uint32_t i = 0; i < nodes; i++) g.first[i + 1] += g.first[i];
    for (const auto &a : arcs) {
        g.to.push_back(a.first.second);
        g.delay.push_back(a.second);
    }
    return g;
}

/* One walk over every arc, the longest sum from each node kept (a node met
   again on the walk adds nothing); the seconds it takes, least of a few. */
double benchWalkSeconds(const BenchGraph &g)
{
    uint32_t nodes = (uint32_t)g.first.size() - 1;
    std::vector<float> longest(nodes);
    std::vector<uint8_t> state(nodes);
    std::vector<std::pair<uint32_t, uint32_t>> stack;
    double best = -1;
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        std::fill(state.begin(), state.end(), 0);
        std::fill(longest.begin(), longest.end(), 0.0f);
        for (uint32_t root = 0; root < nodes; root++) {
            if (state[root]) continue;
            state[root] = 1;
            stack.push_back({root, g.first[root]});
            while (!stack.empty()) {
                auto &[node, next] = stack.back();
                if (next < g.first[node + 1]) {
                    uint32_t a = next++, v = g.to[a];
                    if (state[v] == 0) {
                        state[v] = 1;
                        stack.push_back({v, g.first[v]});
                    } else {
                        longest[node] = std::max(longest[node], longest[v] + g.delay[a]);
                    }
                    continue;
                }
                uint32_t done = node;
                state[done] = 2;
                stack.pop_back();
                if (!stack.empty()) {
                    uint32_t parent = stack.back().first, a = stack.back().second - 1;
                    longest[parent] = std::max(longest[parent], longest[done] + g.delay[a]);
                }
            }
        }
        benchmark::DoNotOptimize(longest.data());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

/* The path analyzer's trails as arcs between nets (the max delay). */
BenchGraph benchTrailGraph(void)
{
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, float>> arcs;
    for (uint32_t t = paPathAnalyzerBlock.TrailFirst; t != PA_NONE; t = panTrail_(t))
        arcs.push_back({{paoPreNetPostTrail(t), paoPostNetPreTrail(t)}, pagTrailMaxRiseRise(t)});
    return benchGraph(dbMainBlock.NetUsed, std::move(arcs));
}

/* The arrival/departure arcs between ports. */
BenchGraph benchArcGraph(void)
{
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, float>> arcs;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t))
        arcs.push_back({{adoPreADPortPostTrail(t), adoPostADPortPreTrail(t)}, adgTrailDelay(t)});
    return benchGraph(adArrivalDepartureBlock.ADPortUsed, std::move(arcs));
}

uint32_t benchTrailCount(void)
{
    uint32_t n = 0;
    for (uint32_t t = paPathAnalyzerBlock.TrailFirst; t != PA_NONE; t = panTrail_(t)) n++;
    return n;
}

/* A started chip database holding the design of the size; false, with the
   run skipped, when it cannot be made. */
bool benchDesign(benchmark::State &state, TdDesign *d)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return false;
    }
    if (dbStart() != 0) {
        state.SkipWithError("start-up failed");
        return false;
    }
    std::string why;
    if (!tdBuildDesign(d, (uint32_t)state.range(0), &why)) {
        state.SkipWithError(why.c_str());
        dbStop();
        return false;
    }
    return true;
}

/* The run the path analyzer's figure times (noinline: a callgrind toggle). */
__attribute__((noinline)) void benchPaRun(void) { paRun(); }

void BM_PathAnalyzerRun(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d)) return;
    double running = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchPaRun();
        running += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    uint32_t trails = benchTrailCount();
    if (trails == 0) state.SkipWithError("the run built no trail");
    double perRun = running / (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["cells"] = d.logicCells;
    state.counters["trails"] = trails;
    if (trails > 0) {
        state.counters["ns_per_trail"] = perRun * 1e9 / trails;
        benchPerUnitRatio(state, "BM_PathAnalyzerRun", state.range(0), "ns_per_trail", perRun * 1e9 / trails);
    }
    double walk = benchWalkSeconds(benchTrailGraph());
    if (walk > 0) state.counters["walk_ratio"] = perRun / walk;
    paClose();
    dbStop();
}

void BM_FindPaths(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d)) return;
    const uint32_t maxPaths = (uint32_t)state.range(1), kind = (uint32_t)state.range(2);
    paRun();
    double searching = 0;
    uint64_t steps = 0;
    uint32_t paths = 0;
    for (auto _ : state) {
        state.PauseTiming();
        paResetStartStop();
        paMarkEndsFromFlags();
        state.ResumeTiming();
        uint64_t before = paSearchSteps;
        auto start = std::chrono::steady_clock::now();
        paFindPaths(maxPaths, 0.0f, 1, kind, 0, 0);
        searching += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        steps += paSearchSteps - before;
        paths = pagPathListPaths(paCurrentPathList);
    }
    if (paths == 0) state.SkipWithError("the search found no path");
    double runs = (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["cells"] = d.logicCells;
    state.counters["paths"] = paths;
    state.counters["steps"] = (double)steps / runs;
    if (steps > 0) {
        state.counters["ns_per_step"] = searching * 1e9 / (double)steps;
        benchPerUnitRatio(state, "BM_FindPaths/" + std::to_string(maxPaths) + "/" + std::to_string(kind),
                          state.range(0), "ns_per_step", searching * 1e9 / (double)steps);
    }
    /* the steps a path list takes follow the delays (the search bound's halvings), so per cell too */
    state.counters["ns_per_cell"] = searching / runs * 1e9 / d.logicCells;
    benchPerUnitRatio(state, "BM_FindPaths/" + std::to_string(maxPaths) + "/" + std::to_string(kind) + "/cell",
                      state.range(0), "ns_per_cell", searching / runs * 1e9 / d.logicCells);
    double walk = benchWalkSeconds(benchTrailGraph());
    if (walk > 0) state.counters["walk_ratio"] = searching / runs / walk;
    paClose();
    dbStop();
}

/* The design's arrival/departure graph, built as the logic optimizer
   builds it: a net for every design net, a block per cell with its ports,
   the load ports' net delays. */
void benchBuildGraph(const TdDesign &d)
{
    adInit(0, false);
    std::vector<uint32_t> adNet(dbMainBlock.NetUsed, AD_NONE);
    auto net = [&](uint32_t dbnet) {
        if (adNet[dbnet] == AD_NONE) adNet[dbnet] = adBuildNet(dbnet);
        return adNet[dbnet];
    };
    auto port = [&](uint32_t block, uint16_t mport, uint32_t dir, uint32_t dbnet, float netDelay) {
        uint32_t p = adNewADPort(block, mport, dir);
        adAttachADNetADPort(net(dbnet), p);
        if (dir == AD_DIR_IN) adsADPortNetDelay(p, netDelay);
    };
    uint32_t pad = adNewADBlock(d.clockCell, dbgMcellType(dboMcellCell(d.clockCell)));
    port(pad, d.mIP, AD_DIR_OUT, d.clockNet, 0.0f);
    for (uint32_t i = 0; i < d.logicCells; i++) {
        const TdCell &c = d.cells[i];
        uint32_t b = adNewADBlock(c.cell, dbgMcellType(dboMcellCell(c.cell)));
        if (c.reg) {
            port(b, d.mQD, AD_DIR_IN, c.in[0], tdNetDelay(i, 0));
            port(b, d.mQC, AD_DIR_IN, d.clockNet, tdNetDelay(i, 1));
            port(b, d.mQZ, AD_DIR_OUT, c.out, 0.0f);
        } else {
            for (uint32_t k = 0; k < TD_FANIN; k++) port(b, d.mA[k], AD_DIR_IN, c.in[k], tdNetDelay(i, k));
            port(b, d.mAZ, AD_DIR_OUT, c.out, 0.0f);
        }
    }
}

void BM_OptimizerTimingPass(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d)) return;
    benchBuildGraph(d);
    double passing = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        adInitConstraints();
        adTimingDrivenCalc();
        passing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    uint32_t arcs = 0;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) arcs++;
    if (arcs == 0) state.SkipWithError("the graph has no arc");
    double perPass = passing / (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["cells"] = d.logicCells;
    state.counters["arcs"] = arcs;
    if (arcs > 0) {
        state.counters["ns_per_arc"] = perPass * 1e9 / arcs;
        benchPerUnitRatio(state, "BM_OptimizerTimingPass", state.range(0), "ns_per_arc", perPass * 1e9 / arcs);
    }
    double walk = benchWalkSeconds(benchArcGraph());
    if (walk > 0) state.counters["walk_ratio"] = perPass / walk;
    adFreeGraph();
    adClose();
    dbStop();
}

/* The optimizer's first timing pass, each on a graph built afresh (not
   timed): the set-up from nothing kept and the calculation, then the kept
   re-run of the same graph, each timed on its own. */
__attribute__((noinline)) void benchFreshSetup(void) { adInitConstraints(); }
__attribute__((noinline)) void benchKeptSetup(void) { adInitConstraints(); }
__attribute__((noinline)) void benchCalculation(void) { adTimingDrivenCalc(); }

void BM_OptimizerFirstTimingPass(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d)) return;
    double setup = 0, calc = 0, kept = 0;
    auto seconds = [](auto start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        benchBuildGraph(d);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        benchFreshSetup();
        setup += seconds(start);
        start = std::chrono::steady_clock::now();
        benchCalculation();
        calc += seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchKeptSetup();
        benchCalculation();
        kept += seconds(start);
        adFreeGraph();
        adClose();
        state.ResumeTiming();
    }
    benchBuildGraph(d);
    adInitConstraints();
    uint32_t arcs = 0;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) arcs++;
    if (arcs == 0) state.SkipWithError("the graph has no arc");
    double runs = (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["cells"] = d.logicCells;
    state.counters["arcs"] = arcs;
    if (arcs > 0) {
        state.counters["setup_ns_per_arc"] = setup / runs * 1e9 / arcs;
        state.counters["calc_ns_per_arc"] = calc / runs * 1e9 / arcs;
        benchPerUnitRatio(state, "BM_OptimizerFirstTimingPass", state.range(0), "setup_ns_per_arc",
                          setup / runs * 1e9 / arcs);
    }
    if (kept > 0) state.counters["kept_ratio"] = (setup + calc) / kept;
    double walk = benchWalkSeconds(benchArcGraph());
    if (walk > 0) state.counters["walk_ratio"] = (setup + calc) / runs / walk;
    adFreeGraph();
    adClose();
    dbStop();
}

void cellCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{256}, {1024}, {4096}, {16384}, {61440}, {64512}}); }

void searchSizes(benchmark::internal::Benchmark *b)
{
    std::vector<std::vector<int64_t>> sets;
    for (int64_t cells : {256, 1024, 4096, 16384, 64512})
        for (int64_t maxPaths : {50, 1500})
            for (int64_t kind : {PA_KIND_ALL, PA_KIND_PER_PAIR}) sets.push_back({cells, maxPaths, kind});
    benchSizes(b, sets, 4);
}

} // namespace

BENCHMARK(BM_PathAnalyzerRun)->ArgName("cells")->Apply(cellCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPaths)->ArgNames({"cells", "maxPaths", "kind"})->Apply(searchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizerTimingPass)->ArgName("cells")->Apply(cellCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizerFirstTimingPass)->ArgName("cells")->Apply(cellCounts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return benchMain(argc, argv); }
