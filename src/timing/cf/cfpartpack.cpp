/*
** cfpartpack.cpp -- rewriting the part and package lines and the sources
** of a design's part and package (cfpartpack.h).
*/
#include "cf/cfpartpack.h"

#include <cctype>
#include <cstring>

#include "cf/cfstore.h"
#include "db/cfnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "fw/fwmisc.h"

char cfConstraintFileDate[UT_TEXT_SIZE] = "";

void cfDesignConstraintFileName(char *out, size_t size)
{
    char design[UT_TEXT_SIZE];
    uint32_t name = dbtDesignExists(dbDesign) ? dbgDesignNameSym(dbDesign) : db0Sym;
    utSnprintf(design, sizeof design, "%s.zcf", dbSymText(name));
    cfConstraintFileName(design, out, size);
}

/* The line begins with the eight characters of the keyword. */
static bool cfLineStarts(const char *line, const char *keyword)
{
    return strncmp(line, keyword, strlen(keyword)) == 0;
}

/* Copies the old file's lines into the new one, replacing the first part and package lines. */
static void cfCopyPartPackLines(uint16_t from, uint16_t to, const char *part, const char *package)
{
    char piece[CF_LINE_PIECE + 1];
    bool ended, lineStart = true, partDone = false, packDone = false;
    while (cfReadLinePiece(from, piece, CF_LINE_PIECE, &ended)) {
        if (lineStart && !partDone && cfLineStarts(piece, "partname")) {
            utFprintf(to, CF_PART_LINE, part);
            partDone = true;
        } else if (lineStart && !packDone && cfLineStarts(piece, "packname")) {
            utFprintf(to, CF_PACK_LINE, package);
            packDone = true;
        } else {
            utFputs(piece, to);
            if (ended) utFputs("\n", to);
        }
        lineStart = ended;
    }
    if (!partDone) {
        utFputs(CF_PART_SECTION, to);
        utFprintf(to, CF_PART_LINE, part);
    }
    if (!packDone) {
        utFputs(CF_PACK_SECTION, to);
        utFprintf(to, CF_PACK_LINE, package);
    }
}

int cfWritePartPackName(const char *designFile, const char *part, const char *package)
{
    if (!*part || !*package) return 0;
    char name[UT_TEXT_SIZE];
    cfConstraintFileName(designFile, name, sizeof name);
    uint16_t old = utFopen(name, "r");
    /* the new text goes to a temporary beside the file, which it replaces at the close */
    uint16_t out = utFopenReplace(name, "w");
    if (out == UT_NO_FILE) {
        if (old != UT_NO_FILE) utFclose(old);
        return 0;
    }
    if (old == UT_NO_FILE) {
        cfWriteHeader(out);
        utFputs(CF_PART_SECTION, out);
        utFprintf(out, CF_PART_LINE, part);
        utFputs(CF_PACK_SECTION, out);
        utFprintf(out, CF_PACK_LINE, package);
    } else {
        cfCopyPartPackLines(old, out, part, package);
        utFclose(old);
    }
    if (utFclose(out) != 0) return 0;
    utSnprintf(cfConstraintFileDate, sizeof cfConstraintFileDate, "%s", fwFileDate(name));
    return (int)strlen(cfConstraintFileDate);
}

/* The name's extension at `from` characters before its end starts with a full stop and the two letters. */
static bool cfExtensionIs(const char *name, size_t from, const char *letters)
{
    size_t n = strlen(name);
    if (n < from) return false;
    const char *e = name + n - from;
    return e[0] == '.' && tolower((unsigned char)e[1]) == letters[0] && tolower((unsigned char)e[2]) == letters[1];
}

bool cfGetDesignPartPackName(const char *designFile, char *part, char *package)
{
    if (!cfReadPartPackName(designFile, part, package)) {
        if (cfExtensionIs(designFile, 4, "vr")) cfNetlistPartPackName(designFile, part, package);
        else if (cfExtensionIs(designFile, 4, "ed") || cfExtensionIs(designFile, 5, "ed"))
            cfEdifPartPackName(designFile, part, package);
    }
    if (!*part) {
        char key[UT_TEXT_SIZE];
        utIniGetString(CF_SETTINGS_SECTION, CF_DEFAULT_PART_KEY, CF_DEFAULT_PART_VALUE, key, sizeof key);
        cfDefaultPartName(key, part);
        utIniGetString(CF_SETTINGS_SECTION, CF_DEFAULT_PACKAGE_KEY, "", package, UT_TEXT_SIZE);
    }
    return *part && *package;
}
