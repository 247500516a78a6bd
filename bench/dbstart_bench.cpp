/*
** Cost of starting the program's chip database and of loading a device:
** the start-up (the dictionary registered, the parts database read and
** deciphered, the built-in tables and tool options made) followed by the
** stop that releases it all; and the load of a fictional part's device
** file into a started database.  Each run also reports how many tracked
** blocks are live once it is done, the count every tracked allocation
** then walks (bench/ddmem_bench.cpp runs at those counts).
**
** The program is installed as benchdata.h says: a settings file of its
** own with parts.dat beside it, the dictionary and the device files in the
** build's data folder.
*/
#include <benchmark/benchmark.h>

#include <string>

#include "benchdata.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

/* Installs the program; false, with the run marked, when it cannot. */
static bool installProgram(benchmark::State &state)
{
    utStart();
    if (benchInstallProgram()) return true;
    state.SkipWithError("settings folder or parts.dat not made");
    benchDropSettingsFile();
    return false;
}

static void BM_StartAndStop(benchmark::State &state)
{
    if (!installProgram(state)) return;
    uint32_t started = 0;
    for (auto _ : state) {
        if (dbStart() != 0) {
            state.SkipWithError("start-up failed");
            break;
        }
        started = utMemCount();
        dbStop();
    }
    state.counters["live_blocks"] = (double)started;
    benchDropSettingsFile();
}
BENCHMARK(BM_StartAndStop)->Unit(benchmark::kMillisecond);

/* The device file of each fictional part built in code. */
static const char *const deviceFiles[] = {"FNX6A10.dev", "FNX7B08.dev"};

static void BM_LoadDeviceFile(benchmark::State &state)
{
    const char *file = deviceFiles[state.range(0)];
    state.SetLabel(file);
    if (!installProgram(state)) return;
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s%c%s", benchDataFolder().c_str(), '\\', file);
    uint32_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool started = dbStart() == 0;
        state.ResumeTiming();
        if (!started || !dbLoadBinary(path, false, false)) {
            state.SkipWithError(started ? "device file not loaded" : "start-up failed");
            break;
        }
        state.PauseTiming();
        loaded = utMemCount();
        dbStop();
        state.ResumeTiming();
    }
    state.counters["live_blocks"] = (double)loaded;
    dbStop();
    benchDropSettingsFile();
}
BENCHMARK(BM_LoadDeviceFile)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
