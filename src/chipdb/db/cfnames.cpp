/*
** cfnames.cpp -- part and package of the constraint file (cfnames.h).
*/
#include "db/cfnames.h"

#include <cstdio>
#include <cstring>

#include "dd/ddrutil.h"

void cfConstraintFileName(const char *designFile, char *out, size_t size)
{
    size_t n = strlen(designFile);
    size_t cut = n >= 4 && designFile[n - 4] == '.' ? 4 : 5;
    size_t keep = n >= cut ? n - cut : 0;
    utSnprintf(out, size, "%.*s.zcf", (int)keep, designFile);
}

/* The word after the keyword at the start of the line, into out when it is still empty. */
static void cfTakeWord(const char *line, const char *keyword, char *out)
{
    size_t k = strlen(keyword);
    if (*out || strncmp(line, keyword, k) != 0) return;
    char word[UT_TEXT_SIZE] = "";
    if (sscanf(line + k, " %511s", word) == 1 && word[0]) utSnprintf(out, UT_TEXT_SIZE, "%s", word);
}

bool cfReadPartPackName(const char *designFile, char *part, char *pack)
{
    char name[UT_TEXT_SIZE];
    cfConstraintFileName(designFile, name, sizeof name);
    uint16_t file = utFopen(name, "r");
    if (file != UT_NO_FILE) {
        /* lines in pieces of at most 511 characters */
        char line[UT_TEXT_SIZE];
        size_t n = 0;
        bool end = false;
        while (!end && (!*part || !*pack)) {
            int c = utGetc(file);
            end = c == 0;
            if (!end && c != '\n' && n < sizeof line - 1) {
                line[n++] = (char)c;
                continue;
            }
            if (!end && c != '\n') utUngetc(c, file);
            line[n] = 0;
            cfTakeWord(line, "partname", part);
            cfTakeWord(line, "packname", pack);
            n = 0;
        }
        utFclose(file);
    }
    return *part && *pack;
}
