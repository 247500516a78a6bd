/*
** dcobsolete.cpp -- the obsolete-feature list's match.
*/
#include "dc/dcobsolete.h"

#include <cstring>

bool dcFindObsoleteFeature(FILE *list, const char *firstLine, char *entry)
{
    bool started = false;
    while (fgets(entry, DC_OBSOLETE_LINE, list) != nullptr) {
        if (!started) {
            started = strstr(entry, "TORBELSIG") != nullptr;
            continue;
        }
        entry[strcspn(entry, "\n")] = 0;
        if (strstr(entry, "END") != nullptr) break;
        /* a CR LF list leaves its carriage return on the entry */
        size_t n = strlen(entry);
        if (n > 0 && entry[n - 1] == '\r') entry[--n] = 0;
        if (n > 1 && strstr(firstLine, entry) != nullptr) return true;
    }
    entry[0] = 0;
    return false;
}
