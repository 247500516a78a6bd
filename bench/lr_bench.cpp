/*
** Cost of the logic optimizer's flow against design size, on the gate
** form of timingdesign.h's ring (TD_GATES: unplaced gates on FNX6A10's
** model grown in memory, its logic cell with FNX6A40's ports, family 6)
** of 256, 1,024, 4,096, 16,384 and 61,440 logic cells (the largest whose
** written-back design stays within the chip database's 16-bit block ids;
** run by hand: CI runs the smallest).  Device and design are
** built afresh for every timed call, not timed.  Timed (processor time):
**   BM_Optimize      lrOptimize with "t2Level" 1 and "Goal" "Size" (goal
**                    0) or "Speed" (goal 1): network, mapping, packing,
**                    write-back and functional check;
**   BM_SimplifyEqu   lrSimplifyEqu over the port equations of the design's
**                    network (lrBuilBlocksFromGates, lrBuildNetEqus
**                    flattened: every net's equation is its driver's
**                    simplified port equation, simplified once more here),
**                    the new equations destroyed after, not timed;
**   BM_InsertBuffers lrInsertBuffers on the design written back by
**                    lrOptimize (size goal) and marked placed (the placer's
**                    version 1), its buffers taken out by
**                    lrInsertBuffersUndo after each call, not timed.
** Each reports its size: "cells" (logic cells of the design), "blocks"
** (the optimizer's blocks built from the gates; for BM_InsertBuffers the
** chip-database blocks of the written-back design) and "equations" (the
** network's net equations), with "ns_per_block" and "ns_per_equation",
** the timed call's time per block and per equation.  "walk_ratio" is the
** timed call against one plain-array walk over the same design's
** connections (every gate and register input followed once, the longest
** chain of gates after a register kept), timed in the same run.
** "ns_per_block_ratio" is ns_per_block against the smallest size's of the
** run (at the largest size: largest / smallest).
** BM_Optimize also reports "written", the chip-database blocks its
** write-back made, and BM_InsertBuffers "buffers", the buffers a call
** inserted.  A timed call that fails (false, utAbortFlag set) is an error
** of the run.  The program is installed as benchdata.h says.
** With FENNIC_BENCH_BLIF set to a folder, BM_Optimize also writes each
** size's design there as "ring_<cells>.blif" (a latch per register, a
** cover of A * /B * C * /D per gate, register 0 of the first layer the
** output), the input of the comparison with another mapper's run
** (bench/lr_abc_compare.sh).
** With FENNIC_BENCH_DIGEST set, BM_Optimize prints the digest of the
** design its first call of a size wrote back (benchdigest.h), which
** bench/result_digests.sh compares with the digests taken.
*/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

#include "benchdata.h"
#include "benchdigest.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrconv.h"
#include "lr/lrdrive.h"
#include "lr/lrstore.h"
#include "timingdesign.h"

namespace {

/* The design's connections in plain arrays: cell i's inputs are the cells
   from[first[i]] .. from[first[i + 1] - 1]. */
struct BenchRing {
    std::vector<uint32_t> first, from;
    std::vector<uint8_t> reg;
};

BenchRing benchRing(const TdDesign &d)
{
    std::vector<uint32_t> driver;
    for (uint32_t i = 0; i < d.logicCells; i++) {
        uint32_t out = d.cells[i].out;
        if (driver.size() <= out) driver.resize(out + 1u, UINT32_MAX);
        driver[out] = i;
    }
    BenchRing r;
    r.first.push_back(0);
    for (const TdCell &c : d.cells) {
        r.reg.push_back(c.reg);
        for (uint32_t k = 0; k < (c.reg ? 1u : (uint32_t)TD_FANIN); k++)
            if (c.in[k] < driver.size() && driver[c.in[k]] != UINT32_MAX) r.from.push_back(driver[c.in[k]]);
        r.first.push_back((uint32_t)r.from.size());
    }
    return r;
}

/* Seconds of one walk over the connections, layer after layer (a
   register's chain starts again at 0): the least of a few runs of many
   walks each. */
double benchWalkSeconds(const BenchRing &r)
{
    size_t n = r.reg.size();
    std::vector<uint32_t> depth(n, 0);
    const int walks = 50;
    double best = -1;
    for (int run = 0; run < 5; run++) {
        double start = benchNow();
        for (int w = 0; w < walks; w++) {
            uint32_t longest = 0;
            for (size_t i = 0; i < n; i++) {
                uint32_t deepest = 0;
                for (uint32_t a = r.first[i]; a < r.first[i + 1]; a++) deepest = std::max(deepest, depth[r.from[a]]);
                depth[i] = r.reg[i] ? 0 : deepest + 1;
                longest = std::max(longest, depth[i]);
            }
            benchmark::DoNotOptimize(longest);
        }
        double seconds = (benchNow() - start) / walks;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

/* The chip database closed, the abort flag cleared. */
void benchStop(void)
{
    if (lrPT_.Started) lrClose();
    dbStop();
    utAbortFlag = 0;
}

/* A started chip database holding the gate form of the size, the
   optimizer's options set (goal 1 speed, else size); false, with the run's
   error given, when it cannot be made. */
bool benchDesign(benchmark::State &state, TdDesign *d, int goal)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return false;
    }
    utSetLogFile((benchSettingsFolder() + "/lr.log").c_str());
    if (dbStart() != 0) {
        state.SkipWithError("start-up failed");
        return false;
    }
    std::string why;
    if (!tdBuildDesign(d, (uint32_t)state.range(0), &why, TD_GATES)) {
        state.SkipWithError(why.c_str());
        benchStop();
        return false;
    }
    uint16_t tool = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    dbSetOptStringVal(tool, "Goal", goal == 1 ? "Speed" : "Size");
    dbSetOptIntVal(tool, "t2Level", 1);
    utAbortFlag = 0;
    return true;
}

/* The optimizer's network of the loaded design's gates with its net
   equations (the optimizer started; lrClose ends it). */
void benchNetwork(void)
{
    lrInit();
    lrBuilBlocksFromGates(1);
    lrBuildNetEqus(1);
}

/* The network's blocks and the equations of its nets. */
uint32_t benchBlocks(void)
{
    uint32_t n = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) n++;
    return n;
}

std::vector<uint32_t> benchEquations(void)
{
    std::vector<uint32_t> equs;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrtEquExists(lrfNetEqu(net))) equs.push_back(lrfNetEqu(net));
    return equs;
}

/* The chip database's blocks, and those of them that are inserted buffers. */
uint32_t benchDbBlocks(bool buffersOnly)
{
    uint32_t n = 0;
    for (uint16_t b = dbMainBlock.BlockFirst; b != db0Block; b = dbnBlock_(b))
        n += !buffersOnly || dbgBlockLRBuffer(b);
    return n;
}

/* The design as BLIF: nets "n<net>", registers as latches of initial 0. */
void benchWriteBlif(const TdDesign &d)
{
    const char *folder = getenv("FENNIC_BENCH_BLIF");
    if (!folder || !*folder || d.cells.empty()) return;
    std::string path = std::string(folder) + "/ring_" + std::to_string(d.logicCells) + ".blif";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return;
    fprintf(f, ".model ring_%u\n.inputs\n.outputs n%u\n", d.logicCells, d.cells[0].out);
    for (const TdCell &c : d.cells) {
        if (c.reg) {
            fprintf(f, ".latch n%u n%u 0\n", c.in[0], c.out);
            continue;
        }
        fprintf(f, ".names n%u n%u n%u n%u n%u\n1010 1\n", c.in[0], c.in[1], c.in[2], c.in[3], c.out);
    }
    fprintf(f, ".end\n");
    fclose(f);
}

void benchReport(benchmark::State &state, const std::string &key, const TdDesign &d, uint32_t blocks,
                 size_t equations, double seconds, double walk)
{
    double perCall = seconds / (double)std::max<int64_t>(state.iterations(), 1);
    state.counters["cells"] = d.logicCells;
    state.counters["blocks"] = blocks;
    state.counters["equations"] = (double)equations;
    if (blocks > 0) {
        state.counters["ns_per_block"] = perCall * 1e9 / blocks;
        benchPerUnitRatio(state, key, state.range(0), "ns_per_block", perCall * 1e9 / blocks);
    }
    if (equations > 0) state.counters["ns_per_equation"] = perCall * 1e9 / (double)equations;
    if (walk > 0) state.counters["walk_ratio"] = perCall / walk;
}

void BM_Optimize(benchmark::State &state)
{
    const int goal = (int)state.range(1);
    TdDesign d;
    /* the size, from the network of a design of its own */
    if (!benchDesign(state, &d, goal)) return;
    benchNetwork();
    uint32_t blocks = benchBlocks();
    size_t equations = benchEquations().size();
    double walk = benchWalkSeconds(benchRing(d));
    benchWriteBlif(d);
    benchStop();
    double optimizing = 0;
    uint32_t written = 0;
    bool digested = false;
    for (auto _ : state) {
        if (!benchDesign(state, &d, goal)) break;
        double start = benchNow();
        bool done = lrOptimize();
        double seconds = benchNow() - start;
        state.SetIterationTime(seconds);
        optimizing += seconds;
        written = benchDbBlocks(false);
        if (done && !digested)
            benchPrintDigest("lr_bench cells=" + std::to_string(d.logicCells) + " goal=" + std::to_string(goal));
        digested = true;
        benchStop();
        if (!done) {
            state.SkipWithError("lrOptimize failed");
            break;
        }
    }
    benchReport(state, "BM_Optimize/goal:" + std::to_string(goal), d, blocks, equations, optimizing, walk);
    state.counters["written"] = written;
}

void BM_SimplifyEqu(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d, 0)) return;
    benchNetwork();
    std::vector<uint32_t> equs = benchEquations(), made(equs.size());
    uint32_t blocks = benchBlocks();
    double walk = benchWalkSeconds(benchRing(d));
    double simplifying = 0;
    for (auto _ : state) {
        double start = benchNow();
        for (size_t i = 0; i < equs.size(); i++) made[i] = lrSimplifyEqu(equs[i]);
        double seconds = benchNow() - start;
        state.SetIterationTime(seconds);
        simplifying += seconds;
        for (uint32_t e : made) lrDestroyEqu(e);
    }
    if (equs.empty()) state.SkipWithError("the network has no equation");
    benchReport(state, "BM_SimplifyEqu", d, blocks, equs.size(), simplifying, walk);
    benchStop();
}

void BM_InsertBuffers(benchmark::State &state)
{
    TdDesign d;
    if (!benchDesign(state, &d, 0)) return;
    benchNetwork();
    size_t equations = benchEquations().size();
    lrClose();
    double walk = benchWalkSeconds(benchRing(d));
    if (!lrOptimize()) {
        state.SkipWithError("lrOptimize failed");
        benchStop();
        return;
    }
    dbsToolVersion(dbqToolOfType(DB_TOOL_PLACER), 1);
    dbsToolVersion(dbqToolOfType(DB_TOOL_AUTO_BUFFER), 0);
    uint32_t blocks = benchDbBlocks(false), buffers = 0;
    double buffering = 0;
    for (auto _ : state) {
        double start = benchNow();
        bool done = lrInsertBuffers();
        double seconds = benchNow() - start;
        state.SetIterationTime(seconds);
        buffering += seconds;
        if (!done || utAbortFlag) {
            state.SkipWithError("lrInsertBuffers failed");
            break;
        }
        buffers = benchDbBlocks(true);
        lrInsertBuffersUndo();
    }
    benchReport(state, "BM_InsertBuffers", d, blocks, equations, buffering, walk);
    state.counters["buffers"] = buffers;
    benchStop();
}

/* The sizes, smallest first, with the iterations of each (a design is
   built afresh for every call of lrOptimize). */
struct BenchSize {
    int64_t cells, iterations;
};
const BenchSize benchSizeList[] = {{256, 2}, {1024, 1}, {4096, 1}, {16384, 1}, {61440, 1}};

void benchRegister(void)
{
    for (size_t i = 0; i < sizeof benchSizeList / sizeof benchSizeList[0] && (!benchSmallestOnly() || i == 0); i++) {
        const BenchSize &s = benchSizeList[i];
        for (int64_t goal : {0, 1})
            benchmark::RegisterBenchmark("BM_Optimize", BM_Optimize)
                ->ArgNames({"cells", "goal"})
                ->Args({s.cells, goal})
                ->Iterations(s.iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_SimplifyEqu", BM_SimplifyEqu)
            ->ArgName("cells")
            ->Arg(s.cells)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_InsertBuffers", BM_InsertBuffers)
            ->ArgName("cells")
            ->Arg(s.cells)
            ->Iterations(s.iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchRegister();
    return benchMain(argc, argv);
}
