/*
** Parse time of a large chip file: a generated file (a library of one
** logic gate, then a logical section of gates and as many nets; 2,000,
** 8,000, 32,000, 60,000 and 65,534 gates, the last about 4.4 MB and, with
** the library's gate, the 65,535 gates a design holds: one more is
** "DBM0250: Exceeded maximum possible size of Gate") loaded by lsLoadFile
** into a started chip database.  The run
** reports its size ("lines", what wc -l gives, and the bytes a second),
** "wc_ratio": the time of one load against `wc -l` reading the same file in
** the same run, the floor any reader of the text stands on, "ns_per_gate",
** the processor time of one load per gate, and "ns_per_gate_ratio", that
** against the smallest size's of the run (at the largest size: largest /
** smallest).  The program is
** installed as benchdata.h says, with the default part mapped to the
** fixture part FNX6A10.
*/
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "benchdata.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"

/* The generated chip file of a gate count (a net of one terminal each), written once; lines gets its lines. */
static std::string benchChipFile(uint32_t gates, uint32_t *lines)
{
    std::string path = benchSettingsFolder() + "/large" + std::to_string(gates) + ".chp";
    *lines = 9 + 4 * gates;
    if (std::filesystem::exists(path)) return path;
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return path;
    fprintf(f, "# generated\nvrix 5\n");
    /* the logic gate the netlist places ("LOGIC" is a keyword, no gate name) */
    fprintf(f, "library bench gates 1 terms 1 ports 1\n  gate LUT cell logic\n    term A port A5 end\n  end\nend\n");
    fprintf(f, "logical top gates 0 nets 0\n");
    /* all gates first, then all nets */
    for (unsigned i = 0; i < gates; i++) fprintf(f, "  gate g%u master LUT end\n", i);
    for (unsigned i = 0; i < gates; i++) fprintf(f, "  net n%u\n    gate g%u term A end\n  end\n", i, i);
    fprintf(f, "end\n");
    fclose(f);
    return path;
}

static void BM_LoadChipFile(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    utIniSetString("database", "file KXA30", "FNX6A10");
    uint32_t lines = 0;
    const std::string path = benchChipFile((uint32_t)state.range(0), &lines);
    double wc = benchWcSeconds(path);
    if (wc <= 0) {
        state.SkipWithError("wc could not run");
        return;
    }
    double loading = 0, processor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (dbStart() != 0) state.SkipWithError("start-up failed");
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        double cpuStart = benchNow();
        bool loaded = lsLoadFile(path.c_str()) == 5;
        processor += benchNow() - cpuStart;
        loading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded) {
            state.SkipWithError("the generated file did not load");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
    state.counters["lines"] = (double)lines;
    if (state.iterations() > 0) {
        state.counters["wc_ratio"] = loading / (double)state.iterations() / wc;
        double perGate = processor / (double)state.iterations() * 1e9 / (double)state.range(0);
        state.counters["ns_per_gate"] = perGate;
        benchPerUnitRatio(state, "BM_LoadChipFile", state.range(0), "ns_per_gate", perGate);
    }
    dbStop();
}
static void gateCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{2000}, {8000}, {32000}, {60000}, {65534}}); }
BENCHMARK(BM_LoadChipFile)->ArgName("gates")->Apply(gateCounts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return benchMain(argc, argv); }
