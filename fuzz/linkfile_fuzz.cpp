/*
** linkfile_fuzz.cpp -- arbitrary bytes as the link file of Program From
** Link.
**
** Every name must be a non-empty run of the input without CR or LF, the
** names with one line end after each must spell the input's beginning
** (the list stops only at an empty line or the end), and reading the
** bytes from a file must give the same names.
**
** Seeds: CR LF lines with an empty one before a last name, LF lines, CR
** lines, and a file without a last line end.
*/
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dc/dclinkfile.h"
#include "fuzzsupport.h"

static std::string fuzzLinks;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzLinks = fuzzStart() + "/file.txt";
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"crlf", "R1C1/R1C2\r\nR2C1/R2C2\r\n\r\nR3C1/R3C2\r\n"},
              {"lf", "A\nB\nC\n"},
              {"cr", "A\rB\r\rC"},
              {"open", "A\r\nB"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    std::vector<std::string> names = dcParseLinkNames(text, size);
    size_t at = 0;
    for (const std::string &name : names) {
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos) abort();
        if (size - at < name.size() || std::string(text + at, name.size()) != name) abort();
        at += name.size();
        if (at == size) continue;
        if (text[at] == '\r') {
            at++;
            if (at < size && text[at] == '\n') at++;
        } else if (text[at] == '\n') {
            at++;
        } else {
            abort(); /* a name that stops short of its line end */
        }
    }
    /* what follows the last name is the end, or an empty line */
    if (at < size && text[at] != '\r' && text[at] != '\n') abort();
    if (!fuzzWrite(fuzzLinks, data, size)) return 0;
    std::vector<std::string> read;
    if (!dcReadLinkFile(fuzzLinks, read) || read != names) abort();
    return 0;
}
