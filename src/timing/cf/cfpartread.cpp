/*
** cfpartread.cpp -- the readers of the part and package sources outside
** the constraint file: data lines, interchange netlists, EDIF files and the
** settings' default part (cfpartpack.h).  They stand on the utility layer
** alone, so the fuzz driver reads through them as the program does.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "cf/cfpartpack.h"
#include "dd/ddrutil.h"

bool cfReadLinePiece(uint16_t file, char *buffer, size_t max, bool *ended)
{
    size_t n = 0;
    *ended = false;
    for (;;) {
        int16_t c = utGetc(file);
        if (c == 0) break;
        if (c == '\n') {
            *ended = true;
            break;
        }
        buffer[n++] = (char)c;
        if (n == max) break;
    }
    buffer[n] = '\0';
    return n > 0 || *ended;
}

bool cfNextDataLine(char *buffer, uint16_t file)
{
    char piece[CF_LINE_PIECE + 1];
    bool ended;
    while (cfReadLinePiece(file, piece, CF_LINE_PIECE, &ended)) {
        const char *p = piece;
        while (*p == ' ' || *p == '\t' || *p == '\r') p++;
        if (!*p || *p == '#') continue;
        utSnprintf(buffer, UT_TEXT_SIZE, "%s", p);
        return true;
    }
    return false;
}

/* The first word of the text (white space ends it), or "". */
static std::string cfFirstWord(const char *text)
{
    char word[UT_TEXT_SIZE] = "";
    if (sscanf(text, "%511s", word) != 1) return std::string();
    return word;
}

/*
** One value of a netlist line: the word after the keyword where the line
** holds it, else the first word of the next data line.  Nothing when the
** line lacks the keyword.
*/
static void cfNetlistValue(const char *line, const char *keyword, uint16_t file, char *out)
{
    const char *at = strstr(line, keyword);
    if (!at) return;
    std::string word = cfFirstWord(at + strlen(keyword));
    if (word.empty()) {
        char next[UT_TEXT_SIZE];
        if (cfNextDataLine(next, file)) word = cfFirstWord(next);
    }
    if (!word.empty()) utSnprintf(out, UT_TEXT_SIZE, "%s", word.c_str());
}

bool cfNetlistPartPackName(const char *fileName, char *part, char *package)
{
    uint16_t file = utFopen(fileName, "r");
    if (file == UT_NO_FILE) return false;
    char line[UT_TEXT_SIZE];
    while ((!*part || !*package) && cfNextDataLine(line, file)) {
        std::string kept = line;
        if (!*part) cfNetlistValue(kept.c_str(), "file", file, part);
        if (!*package) cfNetlistValue(kept.c_str(), "package", file, package);
    }
    utFclose(file);
    return *part && *package;
}

/*
** The string value of the first property named by the keyword: the text
** from the keyword to the end of its line joined with the next three data
** lines; after its first "(" the word "string" and '"%s"' cut at the last
** double quote.  False when the file has no such property or no value.
*/
static bool cfEdifProperty(uint16_t file, const char *keyword, char *out)
{
    char line[UT_TEXT_SIZE];
    while (cfNextDataLine(line, file)) {
        const char *at = strstr(line, keyword);
        if (!at) continue;
        std::string joined = at;
        for (int i = 0; i < 3 && cfNextDataLine(line, file); i++) joined += std::string(" ") + line;
        size_t open = joined.find('(');
        if (open == std::string::npos) return false;
        size_t string = joined.find("string", open);
        if (string == std::string::npos) return false;
        char word[UT_TEXT_SIZE] = "";
        if (sscanf(joined.c_str() + string, "string \"%511s", word) != 1 || !word[0]) return false;
        if (char *quote = strrchr(word, '"')) *quote = '\0';
        if (!word[0]) return false;
        utSnprintf(out, UT_TEXT_SIZE, "%s", word);
        return true;
    }
    return false;
}

bool cfEdifPartPackName(const char *fileName, char *part, char *package)
{
    uint16_t file = utFopen(fileName, "r");
    if (file == UT_NO_FILE) return false;
    bool pack = cfEdifProperty(file, "package_type", package);
    utFseek(file, 0, SEEK_SET);
    bool device = cfEdifProperty(file, "device_type", part);
    utFclose(file);
    return pack && device;
}

void cfSplitPath(char *folder, char *fileName, const char *path)
{
    const char *cut = nullptr;
    for (const char *p = path; *p; p++)
        if (*p == ':' || *p == '\\' || *p == '/') cut = p;
    size_t keep = cut ? (size_t)(cut - path) + 1 : 0;
    utSnprintf(folder, UT_TEXT_SIZE, "%.*s", (int)keep, path);
    utSnprintf(fileName, UT_TEXT_SIZE, "%s", path + keep);
}

void cfCutExtension(char *name)
{
    if (char *dot = strchr(name, '.')) *dot = '\0';
}

void cfDefaultPartName(const char *key, char *part)
{
    char path[UT_TEXT_SIZE], folder[UT_TEXT_SIZE], fileName[UT_TEXT_SIZE];
    utIniGetString(CF_SETTINGS_SECTION, key, "", path, sizeof path);
    cfSplitPath(folder, fileName, path);
    cfCutExtension(fileName);
    utSnprintf(part, UT_TEXT_SIZE, "%s", fileName);
}
