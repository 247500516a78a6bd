/*
** Verifier run time against design size: generated bare chip files of
** 5,000, 20,000, 60,000 and 65,500 gates on FNX6A40 (64 logic cells, 16
** bidirectional pads, 3 clock pads), so that nearly every gate stays
** unplaced; 65,500 (1,310 chains) is the largest, as a design holds 65,535
** gates (the pads and the library's gates among them).  The
** design is chains of 50 combinational gates, each chain fed by one of
** eight pads; the first 64 chains end in a flip-flop (the part has 83), on
** one clock net from the first clock pad, so that the verifier accepts
** the design (result 3, warnings) and every check runs on every gate.
** Each iteration loads the file into a fresh chip database (not timed) and
** runs vrVerify; the counter "per_gate" is the run's time divided by the
** gate count, "ns_per_gate" the same in processor time and
** "ns_per_gate_ratio" that against the smallest size's of the run (at the
** largest size: largest / smallest), "placed" the gates on a cell after
** the run and "result" the run's result.  With FENNIC_BENCH_DIGEST set the
** digest of the design the first run of a size left is printed
** (benchdigest.h, bench/result_digests.sh).  A refused design (result 1) is an error of the run.  The
** removal of unused gates stays off: the design's pad gates have no enable, so no
** gate reaches an output, the removal would take every gate away and the
** verifier would refuse the empty design.
** The program is installed as benchdata.h says.
*/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "benchdata.h"
#include "benchdigest.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "vr/vrverify.h"

/* Gates of one chain, the pads that feed the chains, and the chains that end in a flip-flop. */
#define BENCH_CHAIN 50
#define BENCH_PADS 8
#define BENCH_FLOPS 64

/* Whether gate i is a flip-flop: the last gate of each of the first BENCH_FLOPS chains. */
static bool benchIsFlop(unsigned i) { return i % BENCH_CHAIN == BENCH_CHAIN - 1 && i / BENCH_CHAIN < BENCH_FLOPS; }

/* The generated chip file of the gate count, written once per size: its path. */
static std::string benchDesignFile(unsigned gates)
{
    std::string path = benchSettingsFolder() + "/vr" + std::to_string(gates) + ".chp";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return path;
    fprintf(f, "# generated\nvrix 5\nfile FNX6A40\n");
    fprintf(f, "library bench gates 4 terms 8 ports 8\n"
               "  gate BIPAD cell bidir\n    term IZ port IZ end\n  end\n"
               "  gate CKPAD cell clock\n    term IC port IC end\n  end\n"
               "  gate LUT cell logic\n    term A1 port A1 end\n    term AZ port AZ end\n  end\n"
               "  gate DFF cell logic\n    term A1 port A1 end\n    term QC port QC end\n"
               "    term QZ port QZ end\n  end\nend\n");
    fprintf(f, "logical top gates %u nets %u\n", gates + BENCH_PADS + 1, gates + BENCH_PADS + 1);
    for (unsigned p = 0; p < BENCH_PADS; p++) fprintf(f, "  gate p%u master BIPAD end\n", p);
    fprintf(f, "  gate ck master CKPAD end\n");
    for (unsigned i = 0; i < gates; i++) fprintf(f, "  gate g%u master %s end\n", i, benchIsFlop(i) ? "DFF" : "LUT");
    for (unsigned p = 0; p < BENCH_PADS; p++) {
        fprintf(f, "  net pin%u\n    gate p%u term IZ end\n", p, p);
        for (unsigned i = p * BENCH_CHAIN; i < gates; i += BENCH_PADS * BENCH_CHAIN)
            fprintf(f, "    gate g%u term A1 end\n", i);
        fprintf(f, "  end\n");
    }
    fprintf(f, "  net clk\n    gate ck term IC end\n");
    for (unsigned i = 0; i < gates; i++)
        if (benchIsFlop(i)) fprintf(f, "    gate g%u term QC end\n", i);
    fprintf(f, "  end\n");
    for (unsigned i = 0; i < gates; i++) {
        fprintf(f, "  net n%u\n    gate g%u term %s end\n", i, i, benchIsFlop(i) ? "QZ" : "AZ");
        if ((i + 1) % BENCH_CHAIN != 0 && i + 1 < gates) fprintf(f, "    gate g%u term A1 end\n", i + 1);
        fprintf(f, "  end\n");
    }
    fprintf(f, "end\n");
    fclose(f);
    return path;
}

static void BM_VerifyDesign(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const unsigned gates = (unsigned)state.range(0);
    const std::string path = benchDesignFile(gates);
    utSetLogFile((benchSettingsFolder() + "/vr.log").c_str());
    double verifying = 0;
    bool digested = false;
    for (auto _ : state) {
        state.PauseTiming();
        bool loaded = dbStart() == 0 && lsLoadFile(path.c_str()) == 5;
        if (!loaded) {
            state.SkipWithError("the generated design did not load");
            break;
        }
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_VERIFIER), "Strip", 0);
        state.ResumeTiming();
        int result = 0;
        double start = benchNow();
        bool ran = UT_PROTECT([&] { result = vrVerify(false); });
        verifying += benchNow() - start;
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (ran && !digested) benchPrintDigest("vr_bench gates=" + std::to_string(gates));
        digested = true;
        if (!ran) state.SkipWithError("the verifier run raised an error");
        /* a design the verifier refuses (1: fatal errors) stops the run early: nothing measured */
        else if (result == 1) state.SkipWithError("the verifier refused the generated design");
        unsigned placed = 0;
        for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g))
            if (dboCellGate(g) != db0Cell) placed++;
        state.counters["placed"] = placed;
        state.counters["result"] = result;
        dbStop();
        state.ResumeTiming();
    }
    state.counters["per_gate"] =
        benchmark::Counter((double)gates, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    double perGate = verifying / (double)std::max<int64_t>(state.iterations(), 1) * 1e9 / gates;
    state.counters["ns_per_gate"] = perGate;
    benchPerUnitRatio(state, "BM_VerifyDesign", gates, "ns_per_gate", perGate);
}
static void designSizes(benchmark::internal::Benchmark *b) { benchSizes(b, {{5000}, {20000}, {60000}, {65500}}); }
BENCHMARK(BM_VerifyDesign)
    ->ArgName("gates")
    ->Apply(designSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv) { return benchMain(argc, argv); }
