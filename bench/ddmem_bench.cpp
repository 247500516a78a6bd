/*
** Cost of a tracked allocation and release while many blocks are live:
** each call tests the guard of every live block and searches the live
** list, so the cost grows with the number of blocks held.  The counts
** include those of a started chip database (about 300 live blocks) and of
** one with a device loaded (about 600), as bench/dbstart_bench.cpp reports.
*/
#include <benchmark/benchmark.h>

#include <vector>

#include "benchdata.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

static void BM_MallocFreeWithLiveBlocks(benchmark::State &state)
{
    utStart();
    std::vector<void *> live;
    for (int64_t i = 0; i < state.range(0); i++) live.push_back(utMalloc(32, UT_HERE));
    for (auto _ : state) {
        void *p = utMalloc(64, UT_HERE);
        benchmark::DoNotOptimize(p);
        utFree(p, UT_HERE);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    for (void *p : live) utFree(p, UT_HERE);
}
static void liveCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{100}, {300}, {600}, {10000}}); }
BENCHMARK(BM_MallocFreeWithLiveBlocks)->ArgName("live")->Apply(liveCounts);

BENCHMARK_MAIN();
