/*
** obsolete_fuzz.cpp -- arbitrary bytes as a design's first line and the
** obsolete-feature list after it.
**
** The input up to its first line feed is the design's first line (cut to
** the 511 characters a line is read with), the rest is the list.  The
** match must never read past either text, must stop at a line holding
** END, and whatever entry it names must be one of the list's lines, of two
** characters at least, that occurs in the first line.
**
** Seeds: a list with a matching entry, one without the TORBELSIG line, one
** whose END line comes before the match, and a list without a line end.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dc/dcobsolete.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzStart();
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"match", "VRIX 5 zebold\n[list]\nTORBELSIG\nzebold\nEND\n"},
              {"nostart", "VRIX 5 zebold\nzebold\nEND\n"},
              {"endfirst", "VRIX 5 zebold\nTORBELSIG\nx\nOLD_END\nzebold\n"},
              {"noend", "LOF 1030 kx\r\nTORBELSIG\r\nkx"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t lf = input.find('\n');
    std::string first = input.substr(0, lf == std::string::npos ? input.size() : lf + 1);
    first = first.substr(0, strnlen(first.c_str(), DC_OBSOLETE_LINE - 1));
    std::string list = lf == std::string::npos ? "" : input.substr(lf + 1);
    FILE *f = fmemopen(list.empty() ? (void *)"" : (void *)list.data(), list.size(), "r");
    if (!f) return 0;
    char entry[DC_OBSOLETE_LINE];
    bool found = dcFindObsoleteFeature(f, first.c_str(), entry);
    fclose(f);
    if (found) {
        size_t n = strlen(entry);
        if (n < 2 || strstr(first.c_str(), entry) == nullptr || list.find(entry) == std::string::npos ||
            strstr(entry, "END") != nullptr)
            abort();
    }
    return 0;
}
