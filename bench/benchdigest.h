/*
** benchdigest.h -- a digest of the design a benchmark's timed call left in
** the chip database, so that a change meant to keep a pass's results can
** show it kept them on the benchmark's own designs (bench/result_digests.sh
** holds the digests expected).
**
** With FENNIC_BENCH_DIGEST set (to anything but "" or "0") a program calls
** benchPrintDigest after its first timed call of a size: the design is
** saved as a chip file (every section lsSaveFile writes with LS_SAVE_ALL)
** into the settings folder, the header lines naming the time of the save
** and the build's stamp left out, and the line
**   digest <what> <16 hex digits>
** (the FNV-1a hash of the rest, 64 bits) goes to standard output.
*/
#ifndef BENCH_BENCHDIGEST_H
#define BENCH_BENCHDIGEST_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchdata.h"
#include "ls/lssave.h"

/* Digests are asked for. */
inline bool benchDigestsWanted(void)
{
    const char *env = getenv("FENNIC_BENCH_DIGEST");
    return env && *env && strcmp(env, "0") != 0;
}

/* FNV-1a, 64 bits. */
inline uint64_t benchFnv1a(const std::string &text)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

/* The design saved and read back, its header lines of time and build left
   out; "save failed" when it could not be saved. */
inline std::string benchSavedDesign(void)
{
    std::string path = benchSettingsFolder() + "/digest.chp";
    if (lsSaveFile(path.c_str(), LS_SAVE_ALL) != LS_SAVE_OK) return "save failed";
    std::string text;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        char area[65536];
        for (size_t n; (n = fread(area, 1, sizeof area, f)) > 0;) text.append(area, n);
        fclose(f);
    }
    remove(path.c_str());
    for (const char *header : {"# Created by T", "# Torbel built "})
        if (text.compare(0, strlen(header), header) == 0) text.erase(0, text.find('\n') + 1);
    return text;
}

/* The digest line of the design as it stands, when digests are asked for. */
inline void benchPrintDigest(const std::string &what)
{
    if (!benchDigestsWanted()) return;
    printf("digest %s %016llx\n", what.c_str(), (unsigned long long)benchFnv1a(benchSavedDesign()));
    fflush(stdout);
}

#endif
