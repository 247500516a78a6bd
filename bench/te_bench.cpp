/*
** Cost of reading a technology file: the generated grid device of the
** reader's tests (tegriddevice.h) at grid 16, 32 and 64, read into a
** started chip database.  Each run reports its size ("grid", "lines", what
** wc -l gives), the lines read a second, and "wc_ratio": the time of one
** read against `wc -l` on the same file in the same run.  A reader linear
** in its file keeps its lines a second from grid 16 to 64.
**
** The program is installed as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "benchdata.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "te/teread.h"
#include "tegriddevice.h"

static void BM_ReadTechFile(benchmark::State &state)
{
    utStart();
    if (!benchInstallProgram()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const int grid = (int)state.range(0);
    uint32_t lines = 0;
    std::string text = teGridDevice(grid, &lines);
    std::string path = benchSettingsFolder() + "/grid" + std::to_string(grid) + ".tec";
    FILE *f = fopen(path.c_str(), "wb");
    bool written = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) fclose(f);
    double wc = written ? benchWcSeconds(path) : -1;
    if (!written || wc <= 0) {
        state.SkipWithError("device text not written or wc could not run");
        benchDropSettingsFile();
        return;
    }
    double reading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool started = dbStart() == 0;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        bool read = started && teReadTechFile(path.c_str()) == TE_READ_OK;
        reading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!read) {
            state.SkipWithError("the device was not read");
            break;
        }
        state.PauseTiming();
        dbStop();
        state.ResumeTiming();
    }
    state.counters["grid"] = grid;
    state.counters["lines"] = (double)lines;
    state.counters["lines_per_s"] = benchmark::Counter((double)lines * (double)state.iterations(),
                                                       benchmark::Counter::kIsRate);
    if (state.iterations() > 0) state.counters["wc_ratio"] = reading / (double)state.iterations() / wc;
    benchDropSettingsFile();
}
static void grids(benchmark::internal::Benchmark *b) { benchSizes(b, {{16}, {32}, {64}}); }
BENCHMARK(BM_ReadTechFile)->Apply(grids)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
