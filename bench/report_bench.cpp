/*
** Cost of the design report's timing part (fwReportTiming) on the
** generated rings of timingdesign.h (1,024 to 16,384 logic cells, half of
** them registers q<layer>_<j> of the clock clk, and 32,704, the largest
** whose 65,408 register pairs keep within the 65,535 point-to-point records
** a design holds; device and design built in memory, not timed):
**   BM_DesignReportPointToPointGroup  the report with the constraint
**                         "set_point_to_point_delay 0.5 -from q* -to q*"
**                         over every register pair; "seconds" the report
**                         with it, "seconds_without" (the yardstick) the
**                         same report of the same design before the
**                         constraint was read, "group_ratio" the two against
**                         each other, "pairs" the register pairs the group
**                         holds that a path joins, "seconds_read" the read
**                         of the constraint file (the group's expansion
**                         into those pairs); per unit "ns_per_cell" (the
**                         report) and "ns_per_pair_read" (the read), each
**                         with its "_ratio" against the smallest size's of
**                         the run (at the largest size: largest /
**                         smallest).
** Times are processor seconds of the run (benchNow).  With
** FENNIC_BENCH_DIGEST set, the digest of each size's report with the
** constraint is printed ("digest report_bench cells=<n> <16 hex digits>",
** the FNV-1a hash of the report's text), then that of its point-to-point
** records as the expansion left them ("digest report_bench cells=<n>
** constraints <16 hex digits>"; bench/result_digests.sh).  The
** program is installed as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "benchdata.h"
#include "benchdigest.h"
#include "cf/cfreader.h"
#include "db/dbstart.h"
#include "fp/fputil.h"
#include "fwreport/fwreport.h"
#include "fwreport/fwtiming.h"
#include "pa/paddr.h"
#include "timingdesign.h"

namespace {

/* The timing part of the report written once, the clock figures of an
   earlier report forgotten; its seconds of processor time. */
double benchReportSeconds(const std::string &name)
{
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock && steps++ < dbMainBlock.ClockUsed; c = dbnClock_(c)) {
        dbsClockMaxPeriod(c, 0.0f);
        dbsClockMaxSetup(c, 0.0f);
        dbsClockMaxClkToOut(c, 0.0f);
    }
    const double start = benchNow();
    fwReportFile = utFopen(name.c_str(), "w");
    fwReportTiming(fwReportFile);
    utFclose(fwReportFile);
    fwReportFile = FW_REPORT_NO_FILE;
    return benchNow() - start;
}

/* Every point-to-point record in list order: its nets, groups, value,
   flags and parent, one line each (the expansion's whole result). */
std::string benchPinToPinRecords(void)
{
    std::string text;
    char line[160];
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.PinToPinConstFirst; c != db0PinToPinConst && steps++ < dbMainBlock.PinToPinConstUsed;
         c = dbnPinToPinConst_(c)) {
        std::snprintf(line, sizeof line, "%u %u %u %u %u %a %u %u %u\n", (unsigned)c,
                      (unsigned)dboSourceNetPinToPinConst(c), (unsigned)dboDestNetPinToPinConst(c),
                      (unsigned)dboSourceGroupedNetPinToPinConst(c), (unsigned)dboDestGroupedNetPinToPinConst(c),
                      (double)dbgPinToPinConstValue(c), (unsigned)dbgPinToPinConstInferred(c),
                      (unsigned)dbgPinToPinConstReadOnly(c), (unsigned)dboPinToPinConstPinToPinConst(c));
        text += line;
    }
    return text;
}

void BM_DesignReportPointToPointGroup(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    if (dbStart() != 0) {
        state.SkipWithError("start-up failed");
        return;
    }
    TdDesign d;
    std::string why;
    if (!tdBuildDesign(&d, (uint32_t)state.range(0), &why, TD_MAPPED)) {
        state.SkipWithError(why.c_str());
        dbStop();
        return;
    }
    /* the end types as the design was built; the registers of clk as the optimizer lists them */
    fpNetTypesChecked = 1;
    tdListClockedRegisters(d);
    const std::string report = benchSettingsFolder() + "/report.txt", constraints = benchSettingsFolder() + "/p2p.zcf";
    const double without = benchReportSeconds(report);
    std::FILE *f = std::fopen(constraints.c_str(), "w");
    const bool written = f != nullptr && std::fputs("set_point_to_point_delay 0.5 -from q* -to q*\n", f) >= 0;
    if (f) std::fclose(f);
    const double reading = benchNow();
    if (!written || !cfReadConstraintFile(constraints.c_str())) {
        state.SkipWithError("the constraint file was not read");
        paClose();
        dbStop();
        return;
    }
    const double read = benchNow() - reading;
    uint32_t pairs = 0, steps = 0;
    for (uint16_t c = dbMainBlock.PinToPinConstFirst; c != db0PinToPinConst && steps++ < dbMainBlock.PinToPinConstUsed;
         c = dbnPinToPinConst_(c))
        pairs += dbgPinToPinConstInferred(c);
    double with = 0;
    for (auto _ : state) with += benchReportSeconds(report);
    with /= (double)std::max<int64_t>(state.iterations(), 1);
    if (benchDigestsWanted()) {
        std::string text;
        if (std::FILE *r = std::fopen(report.c_str(), "rb")) {
            char area[65536];
            for (size_t n; (n = std::fread(area, 1, sizeof area, r)) > 0;) text.append(area, n);
            std::fclose(r);
        }
        std::printf("digest report_bench cells=%u %016llx\n", d.logicCells, (unsigned long long)benchFnv1a(text));
        std::printf("digest report_bench cells=%u constraints %016llx\n", d.logicCells,
                    (unsigned long long)benchFnv1a(benchPinToPinRecords()));
        std::fflush(stdout);
    }
    state.counters["cells"] = d.logicCells;
    state.counters["pairs"] = pairs;
    state.counters["seconds"] = with;
    state.counters["ns_per_cell"] = with * 1e9 / d.logicCells;
    benchPerUnitRatio(state, "BM_DesignReportPointToPointGroup", state.range(0), "ns_per_cell",
                      with * 1e9 / d.logicCells);
    state.counters["ns_per_pair_read"] = pairs > 0 ? read * 1e9 / pairs : 0;
    if (pairs > 0)
        benchPerUnitRatio(state, "BM_DesignReportPointToPointGroup/read", state.range(0), "ns_per_pair_read",
                          read * 1e9 / pairs);
    state.counters["seconds_without"] = without;
    state.counters["seconds_read"] = read;
    if (without > 0) state.counters["group_ratio"] = with / without;
    paClose();
    dbStop();
}

void cellCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{1024}, {4096}, {16384}, {32704}}); }

} // namespace

BENCHMARK(BM_DesignReportPointToPointGroup)
    ->ArgName("cells")
    ->Apply(cellCounts)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return benchMain(argc, argv); }
