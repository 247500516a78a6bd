/*
** Cost of the sequencer's per-link work as the programming engine asks for
** it on a shift-register part: for every crossing link of the routed design
** on FNX6A10 (tests/chipdb/db/routedfixture.h, with the part's FNX6A10.bin), the
** bits reset and generated, every register's bits read in chain order, and
** the supplies assigned and read for the high and the low pulse.  The time
** per link is set against the time one byte takes on the programmer's
** serial line at 115200 baud (10 bits: 86.8 us), which the engine spends
** many times over for each link it sends.
**
** The data folder (dictionary, parts.dat, FNX6A10.dev, FNX6A10.bin) is
** found as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "benchdata.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"
#include "../tests/chipdb/db/routedfixture.h"

static const double benchByteAt115200Us = 1e6 * 10.0 / 115200.0; /* one byte with its start and stop bits */

/* The engine's calls for one link; the values read are summed so none is optimised away. */
static uint32_t benchProgramLink(uint32_t link)
{
    uint32_t sum = 0;
    sqResetShiftValues();
    sqGenLinkBits(link);
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
        for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b))
            sum += (uint32_t)sqgSbitValue(b) << (sqgShiftId(s) & 7); /* the register's bit of the data byte */
    for (uint8_t direction : {1, 0}) {
        sqResetSupplyValues();
        sum += sqAssignSupplyValues(link, 0, 0, direction);
        for (uint32_t sub = sqSequencerBlock.SubShiftFirst; sub != sq0SubShift; sub = sqnSubShift_(sub))
            sum += sqgSubShiftSupplyValue(sub) + sqgShiftHold(sqoShiftSubShift(sub));
    }
    return sum;
}

static void BM_ProgramEveryLink(benchmark::State &state)
{
    if (!benchInstallProgram()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    std::string data = benchDataFolder();
    std::error_code copied;
    std::filesystem::copy_file(data + "/FNX6A10.bin", benchSettingsFolder() + "/FNX6A10.bin", copied);
    RoutedFixture f;
    std::string why;
    bool built = false;
    bool ok = UT_PROTECT([&] {
        built = routedBuildFixture(&f, data.c_str(), &why);
        if (built) sqInit();
    });
    if (copied || !ok || !built) {
        state.SkipWithError(("routed design or architecture not loaded: " + why).c_str());
        benchDropSettingsFile();
        return;
    }
    const std::vector<uint32_t> links = {f.xD, f.xClk, f.xClkPin, f.xIn1Pin};
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (uint32_t link : links) benchmark::DoNotOptimize(benchProgramLink(link));
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    double perLink = us / ((double)links.size() * (double)state.iterations());
    state.counters["links"] = (double)links.size();
    state.counters["us_per_link"] = perLink;
    state.counters["links_per_byte_time"] = benchByteAt115200Us / perLink;
    state.counters["byte_at_115200_us"] = benchByteAt115200Us;
    sqCleanUp();
    dbStop();
    benchDropSettingsFile();
}
BENCHMARK(BM_ProgramEveryLink)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
