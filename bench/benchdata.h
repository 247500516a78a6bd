/*
** benchdata.h -- where a benchmark program finds the build's data folder
** and how it gets a settings file of its own.
**
** The data folder is ../data beside the program's folder (the build tree's
** data folder), or FENNIC_DATA; the dictionary in it is dbddr.bin, or the
** path given as FENNIC_DICTIONARY.  The settings file fenx.ini lies in a
** temporary folder made by benchUseSettingsFile and removed, with whatever
** the run put there, by benchDropSettingsFile.
**
** Sizes: a benchmark registers its sizes, smallest first, through
** benchSizes.  CI runs every benchmark once at its smallest size, with
** FENNIC_BENCH_SMALLEST set in the environment (to anything but "" or
** "0"): then only the first `smallest` argument sets are registered.
** benchWcSeconds times `wc -l` on a file, the yardstick a reader's time is
** given against.
*/
#ifndef BENCH_BENCHDATA_H
#define BENCH_BENCHDATA_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "dd/ddrutil.h"

extern char **environ;

/* The dictionary file of the build. */
inline std::string benchDictionaryPath(void)
{
    if (const char *env = getenv("FENNIC_DICTIONARY")) return env;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data/dbddr.bin";
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../data/dbddr.bin";
}

/* The data folder of the build: dictionary, parts.dat and device files. */
inline std::string benchDataFolder(void)
{
    if (const char *env = getenv("FENNIC_DATA")) return env;
    std::string dictionary = benchDictionaryPath();
    return dictionary.substr(0, dictionary.rfind('/'));
}

/* Folder of the run's settings file; empty while there is none. */
inline std::string &benchSettingsFolder(void)
{
    static std::string folder;
    return folder;
}

/* Points utIniFile at fenx.ini in a new temporary folder; false when none could be made. */
inline bool benchUseSettingsFile(void)
{
    char folder[] = "/tmp/fennic_benchXXXXXX";
    if (!mkdtemp(folder)) return false;
    benchSettingsFolder() = folder;
    utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", folder);
    return true;
}

/*
** The settings of a started program: parts.dat copied beside the settings
** file (the start-up reads the parts database from there) and "DBM Header"
** naming the data folder for the dictionary and the device files.
*/
inline bool benchInstallProgram(void)
{
    if (!benchUseSettingsFile()) return false;
    std::string data = benchDataFolder();
    utIniSetString("Paths", "DBM Header", data.c_str());
    std::error_code copied;
    std::filesystem::copy_file(data + "/parts.dat", benchSettingsFolder() + "/parts.dat", copied);
    return !copied;
}

/* The program installed once for every run of a benchmark program. */
inline bool benchInstalled(void)
{
    static bool installed = benchInstallProgram();
    return installed;
}

/* The program's processor time in seconds: the figures stay those of the
   run on a machine that other work shares. */
inline double benchNow(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Removes the settings folder and everything in it. */
inline void benchDropSettingsFile(void)
{
    if (benchSettingsFolder().empty()) return;
    std::error_code removed;
    std::filesystem::remove_all(benchSettingsFolder(), removed);
    benchSettingsFolder().clear();
}

/* A benchmark program's main: the runs the arguments ask for, then the
   settings folder removed. */
inline int benchMain(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchDropSettingsFile();
    return 0;
}

/* Whether the run asks for the smallest sizes only. */
inline bool benchSmallestOnly(void)
{
    const char *env = getenv("FENNIC_BENCH_SMALLEST");
    return env && *env && strcmp(env, "0") != 0;
}

/* The argument sets of a benchmark, smallest first; the first `smallest` of them alone in a smallest run. */
inline void benchSizes(benchmark::internal::Benchmark *b, const std::vector<std::vector<int64_t>> &sizes,
                       size_t smallest = 1)
{
    for (size_t i = 0; i < sizes.size() && (!benchSmallestOnly() || i < smallest); i++) b->Args(sizes[i]);
}

/*
** The per-unit figure of a size against the same figure at the run's
** smallest size: under a key (a benchmark and its other arguments) the
** figure of the smallest size given so far is kept, the last one given at
** that size (a benchmark may be called more than once per size, the last
** call being the one reported); sizes run smallest first.  Each size then
** reports "<counter>_ratio", the largest size's being the ratio largest /
** smallest.
*/
inline void benchPerUnitRatio(benchmark::State &state, const std::string &key, int64_t size,
                              const std::string &counter, double perUnit)
{
    static std::map<std::string, std::pair<int64_t, double>> smallest;
    auto it = smallest.find(key);
    if (it == smallest.end() || size <= it->second.first)
        it = smallest.insert_or_assign(key, std::pair{size, perUnit}).first;
    if (it->second.second > 0) state.counters[counter + "_ratio"] = perUnit / it->second.second;
}

/*
** Seconds `wc -l` takes on the file, the least of a few runs (its output
** to /dev/null); negative when wc could not run.
*/
inline double benchWcSeconds(const std::string &path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double best = -1;
    for (int run = 0; run < 5; run++) {
        char wc[] = "wc", l[] = "-l";
        char *argv[] = {wc, l, const_cast<char *>(path.c_str()), nullptr};
        pid_t pid;
        int status = 0;
        auto start = std::chrono::steady_clock::now();
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            best = -1;
            break;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (best < 0 || seconds < best) best = seconds;
    }
    posix_spawn_file_actions_destroy(&actions);
    return best;
}

#endif /* BENCH_BENCHDATA_H */
