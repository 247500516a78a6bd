/*
** fuzzsupport.h -- what every libFuzzer driver of the project shares: a
** scratch folder of its own, whole files written and read, and seeds put
** into an empty corpus folder.
**
** Errors of the code under test unwind to the protected block around each
** input, and messages go nowhere.  A program exit (utExit, and utAssert
** through it) on a file a user opens is a finding: its text is printed and
** the run aborts, so libFuzzer saves the input as it saves a crash.  The
** exits the program gives for its own data files (the dictionary, the parts
** database, device and architecture dumps) are a driver's allowance, named
** by their texts' starts (fuzzAllowExits); those become an exception
** (FuzzExit) the driver catches.  An assertion's exit is never allowed.
*/
#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/plprofile.h"

struct FuzzExit {};

/*
** AddressSanitizer's defaults for every driver (ASAN_OPTIONS still wins).
** The quarantine that keeps released blocks poisoned holds 64 MB instead of
** 256 MB: the deep drivers allocate and release their chip database's
** arrays on every input, and with the larger quarantine each of them came
** from fresh pages, which took a third of an input's time.  A block is still
** caught when used after its release while the next 64 MB are released,
** several inputs' worth.
*/
extern "C" const char *__asan_default_options(void) { return "quarantine_size_mb=64"; }

/* The text of the last exit shown, and the starts of the exit texts the driver allows. */
inline std::string fuzzExitText;
inline std::vector<std::string> fuzzAllowedExits;

/* Names the exits the driver allows, by the start of their texts. */
inline void fuzzAllowExits(std::initializer_list<const char *> starts)
{
    fuzzAllowedExits.assign(starts.begin(), starts.end());
}

/* The start of an assertion's exit text (utAssert): never allowed. */
#define FUZZ_ASSERTION_TEXT "Assertion failed"

inline bool fuzzExitAllowed(const std::string &text)
{
    if (text.compare(0, sizeof FUZZ_ASSERTION_TEXT - 1, FUZZ_ASSERTION_TEXT) == 0) return false;
    for (const std::string &start : fuzzAllowedExits)
        if (text.compare(0, start.size(), start) == 0) return true;
    return false;
}

inline void fuzzExit(void)
{
    if (fuzzExitAllowed(fuzzExitText)) throw FuzzExit{};
    fprintf(stderr, "fuzz: the program ended on this input: %s\n", fuzzExitText.c_str());
    abort();
}

inline void fuzzMessage(const char *text, utMessageType type)
{
    if (type == utMessageFatal) fuzzExitText = text;
}

/* Writes a whole file of the given bytes, then the tail's, if any. */
inline bool fuzzWrite(const std::string &path, const void *data, size_t size, const void *tail = nullptr,
                      size_t tailSize = 0)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size && (tailSize == 0 || fwrite(tail, 1, tailSize, f) == tailSize);
    return fclose(f) == 0 && ok;
}

inline std::string fuzzRead(const std::string &path)
{
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

/* The scratch folder, removed with its files when the process ends. */
inline std::string fuzzScratch;

inline void fuzzRemoveScratch(void)
{
    std::error_code failed;
    if (!fuzzScratch.empty()) std::filesystem::remove_all(fuzzScratch, failed);
}

/*
** A scratch folder for the files a driver writes, and the utility layer
** started with its log, messages and exits turned away.  Returns the
** folder.  The folder is made in memory (/dev/shm) where the system has
** it: most drivers write each input as a file, and on a disk file system
** a rewritten file is flushed when it is closed, and the program's atomic
** writes sync theirs, which took most of an input's time.  Elsewhere it
** is made under /tmp.
*/
inline std::string fuzzStart(void)
{
    char memory[] = "/dev/shm/fennic-fuzz-XXXXXX";
    char disk[] = "/tmp/fennic-fuzz-XXXXXX";
    const char *folder = mkdtemp(memory);
    if (!folder) folder = mkdtemp(disk);
    if (!folder) {
        fprintf(stderr, "fuzz: no scratch folder\n");
        exit(1);
    }
    fuzzScratch = folder;
    atexit(fuzzRemoveScratch);
    utStart();
    utSetLogFileName("/dev/null");
    utSetMessageCallback(fuzzMessage);
    utSetExitCallback(fuzzExit);
    /* the guard scan of every live block at every 64th tracked call only */
    utSetMemCheckEvery(64);
    return fuzzScratch;
}

/*
** The driver's fenx.ini held parsed for one input (plprofile.h), then let
** go: inputs that read settings do so hundreds of times each, and no input
** writes the file but through the profile writer.  The first read of each
** input still finds the file and checks its copy, as every read does
** outside the fuzz build.
*/
inline void fuzzHoldIni(bool hold)
{
    plProfileHold(hold ? utIniFile : nullptr);
}

/* The first corpus folder of the command line (an argument not starting with '-'). */
inline const char *fuzzCorpus(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        if (argv[i][0] != '-') return argv[i];
    return nullptr;
}

/* Writes the seeds (file name, bytes) into the corpus folder when it is empty. */
inline void fuzzSeed(const char *corpus, const std::vector<std::pair<std::string, std::string>> &seeds)
{
    if (!corpus) return;
    DIR *d = opendir(corpus);
    if (!d) return;
    bool empty = true;
    while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.') empty = false;
    closedir(d);
    if (!empty) return;
    for (const auto &s : seeds)
        if (!s.second.empty()) fuzzWrite(std::string(corpus) + "/" + s.first, s.second.data(), s.second.size());
}

/* True at the driver's second call only.  libFuzzer's first call (an empty
   input) counts no coverage, so a driver's one-time checks run at the
   second, where what runs once in the process counts. */
inline bool fuzzSecondCall(void)
{
    static int calls = 0;
    return ++calls == 2;
}

#endif /* FUZZ_FUZZSUPPORT_H */
