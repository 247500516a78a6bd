/*
** Cost of the first family's mapping, re-optimization and packing against
** design size, on FNX7M48 (128 x 128 logic cells): lrgen netlists
** (tools/lrgennet.h, fixed seed) of as many gates as fill about 256, 1,024,
** 4,096 and 16,384 logic cells once packed, and on FNX7M37 (192 x 192) one
** of 19,968 cells' gates (33,146, the most the mapping's memory tables
** take) and one of 36,864 cells' gates (61,194, about the most a design
** holds: gate ids are 16 bits wide, and the part holds no more cells; the
** 61,440 cells of lr_bench's ring, one gate per cell, are out of reach of
** these designs and this part) for BM_Pack alone (see benchSizeList).  Each
** size is loaded from its
** chip file into a fresh chip database and given its pre-packing fragment
** netlist, not timed.  Timed (processor time):
**   BM_TechMap         tmTechMap (the previous mapping undone first, not
**                      timed);
**   BM_Reoptimize      l1Reoptimize on the mapped design at "Level" 1 and
**                      at "Level" 2 with "Vendor" "Halvorn" and "Goal"
**                      "Speed" (the mapping made again first, not timed);
**   BM_Pack            pkMain on the loaded design (the previous packing
**                      undone by pkRestore first, not timed).
** Each reports "cells", the logic cells pkMain uses on the design
** (pkCountUsedLogicCells after packing), "gates", and "ns_per_cell", the
** timed call's processor time per used logic cell.  BM_Reoptimize also reports
** "utilization", the cells the re-optimized design needs ("Utilization"),
** "buffer_nets", the nets the speed pass made (named with "_LRBUF"), and
** "largest_net", the largest net id after the run.  The mapping runs take
** a fixed number of iterations per size, since each re-optimization maps
** the design again first.  A run whose timed call fails (utAbortFlag set,
** pkMain false) is an error of the run.  The program is installed as
** benchdata.h says.
** Each also reports "ns_per_cell_ratio", its ns_per_cell against the
** smallest size's of the run (at the largest size: largest / smallest).
** With FENNIC_BENCH_DIGEST set, BM_Reoptimize and BM_Pack print the digest
** of the design their first call of a size left (benchdigest.h), which
** bench/result_digests.sh compares with the digests taken; with
** FENNIC_BENCH_BLIF set to a folder it writes each size's design there as
** "reopt_<cells>.blif" (bench/lr_abc_compare.sh).
*/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <time.h>

#include "benchdata.h"
#include "benchdigest.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fnprepk.h"
#include "hooks/hooks.h"
#include "l1/l1.h"
#include "l1/l1speed.h"
#include "lrgennet.h"
#include "ls/lsload.h"
#include "pk/pk.h"
#include "tm/tm.h"

namespace {

/* The seed of every design. */
constexpr uint32_t benchSeed = 7;

/* Gates of the design that fills about that many logic cells. */
uint32_t benchGates(int64_t cells) { return (uint32_t)(cells * 166 / 100); }

/* The sizes past FNX7M48's 16,384 logic cells run on FNX7M37 (36,864). */
constexpr uint32_t benchLargeGates = 16384 * 166 / 100;

/* The design of that many gates as lrgen draws it for the part of its size. */
std::string benchNetlist(uint32_t gates)
{
    return gates > benchLargeGates ? lrgenNetlist37(gates, benchSeed) : lrgenNetlist48(gates, benchSeed);
}

/* The chip file of the design of that many gates, written once per size: its path. */
std::string benchDesignFile(uint32_t gates)
{
    std::string path = benchSettingsFolder() + "/tm" + std::to_string(gates) + ".chp";
    if (FILE *known = fopen(path.c_str(), "r")) {
        fclose(known);
        return path;
    }
    std::string text = benchNetlist(gates);
    if (FILE *f = fopen(path.c_str(), "w")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}

/* The design's gates as BLIF, from the chip-file text lrgen wrote: a
   latch per flip-flop (its next state EN ? D : Q), a cover per logic gate,
   the input pads' nets (the clock's too) as inputs, the output pads' as
   outputs. */
std::string benchBlif(const std::string &chip, uint32_t gates)
{
    static const std::map<std::string, std::pair<std::vector<std::string>, std::string>> covers = {
        {"LRG_AND2", {{"A", "B"}, "11 1\n"}},
        {"LRG_ANDN", {{"A", "B"}, "10 1\n"}},
        {"LRG_INV", {{"A"}, "0 1\n"}},
        {"LRG_AND3F", {{"A", "B", "C"}, "111 1\n"}},
        {"LRG_OR2", {{"A", "B"}, "1- 1\n-1 1\n"}},
        {"LRG_XOR2", {{"A", "B"}, "10 1\n01 1\n"}},
        {"LRG_MUX2", {{"S", "A", "B"}, "01- 1\n1-1 1\n"}},
        {"LRG_DFFE", {{"EN", "D", "Q"}, "11- 1\n0-1 1\n"}},
    };
    std::map<std::string, std::string> master;                   /* gate -> master */
    std::map<std::string, std::map<std::string, std::string>> on; /* gate -> term -> net */
    std::vector<std::string> order;
    std::string net;
    size_t at = chip.find("\nlogical top ");
    for (size_t end; at != std::string::npos && at < chip.size(); at = end + 1) {
        end = chip.find('\n', at + 1);
        if (end == std::string::npos) end = chip.size();
        char a[128], b[128];
        std::string text = chip.substr(at + 1, end - at - 1);
        if (sscanf(text.c_str(), " gate %127s master %127s", a, b) == 2) {
            master[a] = b;
            order.push_back(a);
        } else if (sscanf(text.c_str(), " net %127s", a) == 1) {
            net = a;
        } else if (sscanf(text.c_str(), " gate %127s term %127s", a, b) == 2) {
            on[a][b] = net;
        }
    }
    std::string ins, outs, body;
    for (const std::string &g : order) {
        const std::string &m = master[g];
        if (m == "LRG_IPAD") ins += " " + on[g]["IZ"];
        if (m == "LRG_OPAD") outs += " " + on[g]["I1"];
        auto cover = covers.find(m);
        if (cover == covers.end()) continue;
        bool flop = m == "LRG_DFFE";
        std::string out = flop ? on[g]["Q"] + "_next" : on[g]["Z"];
        body += ".names";
        for (const std::string &t : cover->second.first) body += " " + on[g][t];
        body += " " + out + "\n" + cover->second.second;
        if (flop) body += ".latch " + out + " " + on[g]["Q"] + " 0\n";
    }
    return ".model reopt_" + std::to_string(gates) + "\n.inputs" + ins + "\n.outputs" + outs + "\n" + body + ".end\n";
}

/* With FENNIC_BENCH_BLIF set to a folder, the design of the size there as
   "reopt_<cells>.blif". */
void benchWriteBlif(uint32_t gates, int64_t cells)
{
    const char *folder = getenv("FENNIC_BENCH_BLIF");
    if (!folder || !*folder) return;
    std::string path = std::string(folder) + "/reopt_" + std::to_string(cells) + ".blif";
    std::string text = benchBlif(benchNetlist(gates), gates);
    if (FILE *f = fopen(path.c_str(), "w")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

/* The chip database closed with the run's netlist. */
void benchStop(void)
{
    fnCloseNetlist();
    dbStop();
    utAbortFlag = 0;
}

/* A fresh chip database with the design loaded and its pre-packing
   fragment netlist made current; false (the run's error given) otherwise. */
bool benchLoad(benchmark::State &state, uint32_t gates)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return false;
    }
    std::string path = benchDesignFile(gates);
    utSetLogFile((benchSettingsFolder() + "/tm.log").c_str());
    if (dbStart() != 0) {
        state.SkipWithError("start-up failed");
        return false;
    }
    if (lsLoadFile(path.c_str()) < 0) {
        state.SkipWithError("the generated design did not load");
        dbStop();
        return false;
    }
    utAbortFlag = 0;
    uint16_t netlist = dbcNetlist();
    fnSetNetlist(netlist);
    fnSetMakeNames(true);
    fnInitNetlist(netlist);
    if (fnRunPrePackNetlister(false) != 0) {
        state.SkipWithError("the pre-packing netlist was not made");
        benchStop();
        return false;
    }
    dbFragPrePackNetlist = netlist;
    tmInstallMapper();
    l1InstallSpeedPass();
    return true;
}

/* The logic cells pkMain uses on the loaded design, its packing undone
   after; 0 when it fails. */
uint16_t benchUsedCells(void)
{
    utAbortFlag = 0;
    uint16_t used = pkMain() ? pkCountUsedLogicCells() : 0;
    pkRestore();
    utAbortFlag = 0;
    return used;
}

/* The size and the time per used cell, with its ratio to the smallest
   size's under the key (the benchmark and its other arguments). */
void benchReport(benchmark::State &state, const std::string &key, uint32_t gates, uint16_t cells, double seconds)
{
    state.counters["gates"] = gates;
    state.counters["cells"] = cells;
    double runs = (double)std::max<int64_t>(state.iterations(), 1);
    if (cells == 0) return;
    double perCell = seconds / runs * 1e9 / cells;
    state.counters["ns_per_cell"] = perCell;
    benchPerUnitRatio(state, key, state.range(0), "ns_per_cell", perCell);
}

void BM_TechMap(benchmark::State &state)
{
    const uint32_t gates = benchGates(state.range(0));
    if (!benchLoad(state, gates)) return;
    uint16_t cells = benchUsedCells();
    double mapping = 0;
    bool mapped = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (mapped) tmRestore();
        utAbortFlag = 0;
        state.ResumeTiming();
        double start = benchNow();
        tmTechMap();
        mapping += benchNow() - start;
        mapped = true;
        if (utAbortFlag) {
            state.SkipWithError("tmTechMap failed");
            break;
        }
    }
    if (cells == 0) state.SkipWithError("pkMain packed nothing");
    benchReport(state, "BM_TechMap", gates, cells, mapping);
    benchStop();
}

void BM_Reoptimize(benchmark::State &state)
{
    const uint32_t gates = benchGates(state.range(0));
    const int level = (int)state.range(1);
    if (level == 1) benchWriteBlif(gates, state.range(0));
    if (!benchLoad(state, gates)) return;
    uint16_t cells = benchUsedCells();
    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptIntVal(optimizer, "Level", level);
    dbSetOptStringVal(optimizer, "Goal", "Speed");
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_SYSTEM), "Vendor", "Halvorn");
    double reoptimizing = 0;
    bool mapped = false, digested = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (mapped) tmRestore();
        utAbortFlag = 0;
        tmTechMap();
        mapped = true;
        if (utAbortFlag) {
            state.SkipWithError("tmTechMap failed");
            break;
        }
        state.ResumeTiming();
        double start = benchNow();
        l1Reoptimize();
        reoptimizing += benchNow() - start;
        if (utAbortFlag) {
            state.SkipWithError("l1Reoptimize failed");
            break;
        }
        if (!digested)
            benchPrintDigest("tm_bench gates=" + std::to_string(gates) + " level=" + std::to_string(level));
        digested = true;
    }
    if (cells == 0) state.SkipWithError("pkMain packed nothing");
    state.counters["utilization"] = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Utilization");
    uint32_t largestNet = 0, bufferNets = 0;
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n)) {
        largestNet = std::max(largestNet, n);
        if (strstr(dbSymText(dbgNetNameSym(n)), "_LRBUF")) bufferNets++;
    }
    state.counters["largest_net"] = largestNet;
    state.counters["buffer_nets"] = bufferNets;
    benchReport(state, "BM_Reoptimize/level:" + std::to_string(level), gates, cells, reoptimizing);
    benchStop();
}

void BM_Pack(benchmark::State &state)
{
    const uint32_t gates = benchGates(state.range(0));
    if (!benchLoad(state, gates)) return;
    double packing = 0;
    uint16_t cells = 0;
    /* the benchmark may be called more than once per size: one digest a size */
    static std::set<uint32_t> digestedSizes;
    for (auto _ : state) {
        state.PauseTiming();
        pkRestore();
        utAbortFlag = 0;
        state.ResumeTiming();
        double start = benchNow();
        bool packed = pkMain();
        packing += benchNow() - start;
        if (!packed) {
            state.SkipWithError("pkMain failed");
            break;
        }
        cells = pkCountUsedLogicCells();
        if (digestedSizes.insert(gates).second)
            benchPrintDigest("tm_bench gates=" + std::to_string(gates) + " pack");
    }
    if (cells == 0) state.SkipWithError("pkMain packed nothing");
    benchReport(state, "BM_Pack", gates, cells, packing);
    benchStop();
}

/* The sizes, smallest first, with the iterations of the mapping runs (the
   re-optimization maps again before each of its runs, not timed), and
   whether the mapping runs at all: past 19,968 cells (33,146 gates, on
   FNX7M37; 20,096 cells' 33,359 gates fail) the mapper's design takes more
   than the 65,535 blocks of memory its library's tables hold ("WT0101: Out
   of memory"), so the largest size is the packer's alone. */
struct BenchSize {
    int64_t cells, iterations;
    bool mapping;
};
const BenchSize benchSizeList[] = {{256, 8, true}, {1024, 3, true}, {4096, 1, true}, {16384, 1, true},
                                   {19968, 1, true}, {36864, 1, false}};

void benchRegister(void)
{
    for (size_t i = 0; i < sizeof benchSizeList / sizeof benchSizeList[0] && (!benchSmallestOnly() || i == 0); i++) {
        const BenchSize &s = benchSizeList[i];
        benchmark::RegisterBenchmark("BM_Pack", BM_Pack)->ArgName("cells")->Arg(s.cells)->Unit(benchmark::kMillisecond);
        if (!s.mapping) continue;
        benchmark::RegisterBenchmark("BM_TechMap", BM_TechMap)
            ->ArgName("cells")
            ->Arg(s.cells)
            ->Iterations(s.iterations)
            ->Unit(benchmark::kMillisecond);
        for (int64_t level : {1, 2})
            benchmark::RegisterBenchmark("BM_Reoptimize", BM_Reoptimize)
                ->ArgNames({"cells", "level"})
                ->Args({s.cells, level})
                ->Iterations(s.iterations)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchRegister();
    return benchMain(argc, argv);
}
