/*
** Cost of programming a LOF design against the simulated gang: every link
** object of a generated LOF file of 200, 800 or 10,000 links on FNX6A10 (our own writer,
** tests/programmer/df/lofwriter.h) goes through the link-programming loop to one
** simulated programmer on a pseudo-terminal, which answers at once.  The
** host time per link is set against the time the link's bytes (both ways,
** as the byte trace counts them) take on the programmer's serial line at
** 115200 baud, 10 bits a byte; there is no target.  The engine thread's
** CPU time per link is set against the same wire time: the share the host
** spends of each link's time on the line (host_cpu_share_of_wire).  The
** CPU time per link also comes against the smallest size's of the run
** (host_cpu_us_per_link_ratio; at the largest size: largest / smallest).
**
** The data folder (dictionary, parts.dat, FNX6A10.dev) is found as
** benchdata.h says; the firmware files for the connect come from the
** source data folder.
*/
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "benchdata.h"
#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "hooks/hooks.h"
#include "lf/lfprogram.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "sim/gangsim.h"
#include "sq/sqrecords.h"
#include "../tests/programmer/df/lofwriter.h"

static const double benchByteAt115200Us = 1e6 * 10.0 / 115200.0; /* one byte with its start and stop bits */

/* CPU time of the calling thread, in microseconds. */
static double benchThreadCpuUs()
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* The connect's question (is the count of programmers right) answered yes; other events want nothing. */
static uint32_t benchEvent(uint32_t event, uint32_t) { return event == DF_EVENT_STATUS ? 1 : 0; }

/* The part's device, the generated file read as the design; false with why set when any step fails. */
static bool benchLoadDesign(uint32_t links, std::string *why)
{
    std::string data = benchDataFolder();
    if (!dbInit(benchDictionaryPath().c_str()) || !dbLoadBinary((data + "/FNX6A10.dev").c_str(), false, false)) {
        *why = "FNX6A10.dev not loaded";
        return false;
    }
    dbDesign = 0;
    dbPart = dboPartDesign(dbDesign);
    dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
    sqStartRecords();
    lfReset();
    dfReset();
    testLoadPartsText();
    std::string path = benchSettingsFolder() + "/links.lof";
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        *why = "links.lof not written";
        return false;
    }
    std::string bytes = testLofFile(testLofBody(testManyLinkLof(links)));
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    if (!lfLoadLof(path.c_str())) {
        *why = "links.lof not read";
        return false;
    }
    dfInfo_LofFile[dfCurrentInfo()] = 1;
    return true;
}

static void BM_ProgramEveryLinkObject(benchmark::State &state)
{
    if (!benchUseSettingsFile()) {
        state.SkipWithError("settings folder not made");
        return;
    }
    std::string why;
    const uint32_t count = (uint32_t)state.range(0);
    if (!benchLoadDesign(count, &why)) {
        state.SkipWithError(why.c_str());
        benchDropSettingsFile();
        return;
    }
    utAbortFlag = 0;
    gsSim *sim = gsStart({gsProgrammer{}});
    dfSetEventCallback(benchEvent);
    utIniSetString("Ports", "COM1", gsSlaveName(sim));
    utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
    utIniSetInt("Ports", "ShortTimeoutMs", 50); /* a loaded machine still answers in time */
    if (dfDoCommand(DF_DO_FIND, 0, 0, 0) != 0) {
        state.SkipWithError("the simulated programmer was not found");
    } else {
        gsInsertDevice(sim, 0, 1);
        dfCheckInsertion();
        gsClearTrace(sim);
        double hostUs = 0, hostCpuUs = 0, wireBytes = 0;
        uint32_t runs = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            double cpuStart = benchThreadCpuUs();
            bool ok = lfProgramAllLinks(false);
            hostCpuUs += benchThreadCpuUs() - cpuStart;
            hostUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            if (!ok) state.SkipWithError("a link failed or the run was refused");
            wireBytes += (double)gsTrace(sim).size(); /* read and cleared */
            runs++;
            state.ResumeTiming();
        }
        double links = (double)count * runs;
        state.counters["host_us_per_link"] = hostUs / links;
        state.counters["wire_bytes_per_link"] = wireBytes / links;
        state.counters["wire_us_per_link"] = wireBytes / links * benchByteAt115200Us;
        state.counters["host_cpu_us_per_link"] = hostCpuUs / links;
        benchPerUnitRatio(state, "BM_ProgramEveryLinkObject", count, "host_cpu_us_per_link", hostCpuUs / links);
        state.counters["host_cpu_share_of_wire"] = wireBytes > 0 ? hostCpuUs / (wireBytes * benchByteAt115200Us) : 0;
    }
    dfCloseComPort();
    gsStop(sim);
    dfClearCallbacks();
    dfFreeAllSessionRecords();
    lfFreeAll();
    sqEndRecords();
    dbStop();
    benchDropSettingsFile();
}
static void linkCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{200}, {800}, {10000}}); }
BENCHMARK(BM_ProgramEveryLinkObject)->ArgName("links")->Apply(linkCounts)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
