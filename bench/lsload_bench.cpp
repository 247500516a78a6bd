/*
** Parse time of a large chip file: a generated file of about 10 MB (the
** default part, then a logical section of many gates and nets) loaded by
** lsLoadFile, beside `wc -l` reading the same file, the floor any reader
** of the text stands on.  The program is installed as benchdata.h says,
** with the default part mapped to the fixture part FNX6A10.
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

/* The generated chip file, written once: its path. */
static const std::string &benchChipFile(void)
{
    static std::string path;
    if (!path.empty()) return path;
    path = benchSettingsFolder() + "/large.chp";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return path;
    fprintf(f, "# generated\nvrix 5\nlogical top gates 0 nets 0\n");
    /* all gates first, then all nets, about 5 MB each */
    const unsigned count = 150000;
    for (unsigned i = 0; i < count; i++) fprintf(f, "  gate g%u master LOGIC cell C%u end\n", i, i % 97);
    for (unsigned i = 0; i < count; i++) fprintf(f, "  net n%u\n    gate g%u term A end\n  end\n", i, i);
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
    const std::string &path = benchChipFile();
    for (auto _ : state) {
        state.PauseTiming();
        if (dbStart() != 0) state.SkipWithError("start-up failed");
        state.ResumeTiming();
        if (lsLoadFile(path.c_str()) != 5) state.SkipWithError("the generated file did not load");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(path));
    dbStop();
}
BENCHMARK(BM_LoadChipFile)->Unit(benchmark::kMillisecond);

static void BM_WcLines(benchmark::State &state)
{
    utStart();
    if (!benchInstalled()) {
        state.SkipWithError("settings folder or parts.dat not made");
        return;
    }
    const std::string &path = benchChipFile();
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
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchDropSettingsFile();
    return 0;
}
