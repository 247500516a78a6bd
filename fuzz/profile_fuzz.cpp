/*
** profile_fuzz.cpp -- arbitrary bytes as a profile (ini) file.
**
** Each input is written as the file, its parsed copy forgotten, and then
** read the ways the modules read profiles: the list of sections, the keys
** of each section, every value as text (into a small and a large area) and
** as an integer; then a key is written into a section of the file and read
** back, and a section removed, so that the writer works over whatever the
** reader made of the file.
**
** Seeds: a small ini of our own (sections, comments, quotes, blanks, CR LF
** and LF lines, a duplicate key), the same cut short, and an empty file.
*/
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "platform/plprofile.h"

static std::string fuzzIni;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzIni = fuzzStart() + "/fuzz.ini";
    const std::string ini = "; installation settings\r\n"
                            "[System]\r\n"
                            "CipherKey = lumen63\r\n"
                            "SupportEmail=\"help@example.test\"\r\n"
                            "[Paths]\n"
                            "DBM Header=  data\\dict  \n"
                            "count=-42x\n"
                            "count=7\n"
                            "[empty]\n"
                            "novalue\n"
                            "[system]\n"
                            "Late=1\n";
    fuzzSeed(fuzzCorpus(*argc, *argv), {{"ini", ini}, {"cut", ini.substr(0, 40)}, {"blank", "\n"}});
    return 0;
}

/* Splits a NUL-separated list ending in two NULs. */
static std::vector<std::string> fuzzList(const char *area, uint32_t count)
{
    std::vector<std::string> names;
    for (uint32_t at = 0; at < count && area[at];) {
        names.emplace_back(area + at);
        at += (uint32_t)names.back().size() + 1;
    }
    return names;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzWrite(fuzzIni, data, size)) return 0;
    plProfileFlushCache();
    const char *file = fuzzIni.c_str();
    static char area[8192];
    char small[8];
    uint32_t n = plGetPrivateProfileString(nullptr, nullptr, "", area, sizeof area, file);
    if (n >= sizeof area) abort();
    std::vector<std::string> sections = fuzzList(area, n);
    for (const std::string &section : sections) {
        n = plGetPrivateProfileString(section.c_str(), nullptr, "", area, sizeof area, file);
        if (n >= sizeof area) abort();
        std::vector<std::string> keys = fuzzList(area, n);
        for (const std::string &key : keys) {
            uint32_t got = plGetPrivateProfileString(section.c_str(), key.c_str(), "none", area,
                                                     sizeof area, file);
            /* a value may hold a NUL of the file: the count is what was placed */
            if (got >= sizeof area || area[got] != 0) abort();
            got = plGetPrivateProfileString(section.c_str(), key.c_str(), "none", small, sizeof small, file);
            if (got >= sizeof small || small[got] != 0) abort();
            plGetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
        }
        n = plGetPrivateProfileString(section.c_str(), nullptr, "", small, sizeof small, file);
        if (n >= sizeof small) abort();
    }
    /* a write over what was read, read back */
    const char *section = sections.empty() ? "Fuzz" : sections[0].c_str();
    if (plWritePrivateProfileString(section, "FuzzKey", "value 1", file)) {
        plGetPrivateProfileString(section, "FuzzKey", "", area, sizeof area, file);
        if (strcmp(area, "value 1") != 0 && sections.empty()) abort();
    }
    if (sections.size() > 1) plWritePrivateProfileString(sections[1].c_str(), nullptr, nullptr, file);
    plGetPrivateProfileString(nullptr, nullptr, "", area, sizeof area, file);
    return 0;
}
