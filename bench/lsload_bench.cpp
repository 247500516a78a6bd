/*
** Parse time of a large chip file: a generated file (the default part, a
** library of one gate type, then a logical section of unplaced gates and
** a net on each; 2,000 gates, and 60,000 gates, about 3 MB, near the
** 16-bit limit of gate ids) loaded by lsLoadFile, beside `wc -l` reading
** the same file, the floor any reader of the text stands on.  The program is installed as benchdata.h says,
** with the default part mapped to the fixture part FNX6A10, whose logic
** cell has the port A1.
*/
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#include "benchdata.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"

extern char **environ;

/* The generated chip file of the gate count, written once: its path. */
static std::string benchChipFile(unsigned count)
{
    std::string path = benchSettingsFolder() + "/large" + std::to_string(count) + ".chp";
    if (std::filesystem::exists(path)) return path;
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return path;
    fprintf(f, "# generated\nvrix 5\nlibrary bench gates 1 terms 1 ports 1\n"
               "  gate LOGIC cell logic\n    term A1 port A1 end\n  end\nend\n");
    fprintf(f, "logical top gates %u nets %u\n", count, count);
    /* all gates first, then all nets */
    for (unsigned i = 0; i < count; i++) fprintf(f, "  gate g%u master LOGIC end\n", i);
    for (unsigned i = 0; i < count; i++) fprintf(f, "  net n%u\n    gate g%u term A1 end\n  end\n", i, i);
    fprintf(f, "end\n");
    fclose(f);
    return path;
}

/* One installed program for both runs. */
static bool benchInstalled(void)
{
    static bool installed = benchInstallProgram();
    return installed;
}

static void BM_LoadChipFile(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    utIniSetString("database", "file KXA30", "FNX6A10");
    const std::string path = benchChipFile((unsigned)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (dbStart() != 0) state.SkipWithError("start-up failed");
        state.ResumeTiming();
        if (lsLoadFile(path.c_str()) != 5) {
            state.SkipWithError("the generated file did not load");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
    dbStop();
}
static void gateCounts(benchmark::internal::Benchmark *b) { benchSizes(b, {{2000}, {60000}}); }
BENCHMARK(BM_LoadChipFile)->ArgName("gates")->Apply(gateCounts)->Unit(benchmark::kMillisecond);

static void BM_WcLines(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const std::string path = benchChipFile((unsigned)state.range(0));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        char wc[] = "wc", l[] = "-l";
        char *argv[] = {wc, l, const_cast<char *>(path.c_str()), nullptr};
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0)
            state.SkipWithError("wc could not run");
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
}
BENCHMARK(BM_WcLines)->ArgName("gates")->Apply(gateCounts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchDropSettingsFile();
    return 0;
}
