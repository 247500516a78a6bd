/*
** dclinkfile.cpp -- the link file of Program From Link (dclinkfile.h).
*/
#include "dc/dclinkfile.h"

#include <cstdio>

std::vector<std::string> dcParseLinkNames(const char *text, size_t size)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < size) {
        size_t start = i;
        while (i < size && text[i] != '\r' && text[i] != '\n') i++;
        if (i == start) break; /* an empty line ends the list */
        names.emplace_back(text + start, i - start);
        if (i < size && text[i] == '\r') {
            i++;
            if (i < size && text[i] == '\n') i++; /* CR LF is one line end */
        } else if (i < size) {
            i++;
        }
    }
    return names;
}

bool dcReadLinkFile(const std::string &path, std::vector<std::string> &names)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    bool ok = !ferror(f);
    fclose(f);
    if (ok) names = dcParseLinkNames(text.data(), text.size());
    return ok;
}
