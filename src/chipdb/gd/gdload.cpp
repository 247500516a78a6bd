/*
** gdload.cpp -- the load of parts.dat (gdload.h): deciphered in memory,
** parsed under an error frame, its Parent chains checked.
*/
#include "gd/gdload.h"

#include <cstdio>
#include <cstring>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "gd/gdparts.h"
#include "platform/plpath.h"

/* The whole plain file read by gdOpenFile (tracked memory), else null. */
static uint8_t *gdFileBytes;
static uint32_t gdFileLength;

/* The deciphered text of one load, wiped and released however the load ends. */
namespace {
struct gdPlainText {
    enText text{};
    gdPlainText() = default;
    gdPlainText(const gdPlainText &) = delete;
    gdPlainText &operator=(const gdPlainText &) = delete;
    ~gdPlainText() { enReleaseText(&text); }
};
} // namespace

/* Ends the program with a first line, the support line and an added line. */
[[noreturn]] static void gdFatal(const char *first, const char *added)
{
    char support[GD_SUPPORT_AREA];
    utIniGetString(GD_SUPPORT_SECTION, GD_SUPPORT_KEY, GD_SUPPORT_DEFAULT, support,
                   sizeof support);
    if (!*support) utSnprintf(support, sizeof support, "%s", GD_SUPPORT_DEFAULT);
    if (added && *added) utExit("%s%s%s\n%s", first, GD_MSG_SUPPORT, support, added);
    utExit("%s%s%s", first, GD_MSG_SUPPORT, support);
}

void gdError(const char *text)
{
    (void)text; /* the scanner's and parser's own texts are not shown */
    char line[UT_TEXT_SIZE];
    utSnprintf(line, sizeof line, "At line no %d", (int)gdLineNo);
    gdCloseInput();
    gdFreeAll();
    gdFatal(GD_MSG_CORRUPTED, line);
}

void gdCloseInput(void)
{
    gdLexClose();
    if (gdFileBytes) {
        explicit_bzero(gdFileBytes, gdFileLength);
        utFree(gdFileBytes, UT_HERE);
    }
    gdFileBytes = nullptr;
    gdFileLength = 0;
}

bool gdOpenFile(const char *path)
{
    gdCloseInput();
    FILE *file = path ? plFopen(path, "rb") : nullptr;
    if (!file) return false;
    int32_t size = enFileSize(file);
    bool ok = size >= 0;
    uint8_t *bytes = ok ? (uint8_t *)utMalloc((uint32_t)size, UT_HERE) : nullptr;
    ok = bytes && fread(bytes, 1, (size_t)size, file) == (size_t)size;
    fclose(file);
    if (!ok) {
        if (bytes) utFree(bytes, UT_HERE);
        return false;
    }
    gdOpenText(bytes, (uint32_t)size);
    gdFileBytes = bytes;
    gdFileLength = (uint32_t)size;
    return true;
}

/* Parses the input that open sets up, in a protected block; on an error
   the input is closed and the tables read so far are freed.  The same holds
   when a host's exit callback ends only the operation (a scanner fault):
   nothing of the load stays behind. */
template <class Open>
static bool gdParseInput(Open open)
{
    bool ok = false;
    try {
        ok = UT_PROTECT([&] {
            open();
            gdParseReset();
            if (gdparse() != 0) gdError("parse failed");
            gdCloseInput();
        });
    } catch (...) {
        gdCloseInput();
        gdFreeAll();
        throw;
    }
    if (!ok) {
        gdCloseInput();
        gdFreeAll();
    }
    return ok;
}

bool gdParseText(const uint8_t *bytes, uint32_t length)
{
    return gdParseInput([&] { gdOpenText(bytes, length); });
}

bool gdParseFile(const char *path)
{
    return gdParseInput([&] {
        if (!gdOpenFile(path)) gdFatal(GD_MSG_MISSING, path);
    });
}

uint32_t gdCheckParents(bool *loops)
{
    *loops = false;
    uint32_t groups = gdPT_.GroupDataUsed;
    for (uint32_t g = gdPT_.GroupDataFirst; g != GD_NONE; g = gdGroupData_nGroupData_[g]) {
        /* a chain that ends has at most as many links as there are groups */
        uint32_t at = g;
        for (uint32_t steps = 0; at != GD_NONE; steps++) {
            uint32_t a = gdFindAttr(at, nullptr, nullptr, GD_PARENT_ATTR);
            if (a != GD_NONE && gdOpt_Type[gdAttribute_Value[a]] != GD_OPTSTRING) return at;
            if (steps >= groups) {
                *loops = true;
                return g;
            }
            at = gdParentGroup(at);
        }
    }
    return GD_NONE;
}

void gdLoadPartsFile(void)
{
    gdInitTables();
    char folder[UT_TEXT_SIZE];
    char path[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    utSnprintf(path, sizeof path, "%s/%s", folder, GD_PARTS_FILE);
    if (!plFileExists(path)) gdFatal(GD_MSG_NOT_FOUND, path);
    std::string key;
    if (gdKeepParts) {
        key = std::string(path) + '\0';
        if (FILE *file = plFopen(path, "rb")) {
            char block[4096];
            for (size_t n; (n = fread(block, 1, sizeof block, file)) > 0;) key.append(block, n);
            fclose(file);
        }
        if (gdRestoreTables(key)) return;
    }

    gdPlainText plain;
    if (!enDecryptToMemory(path, &plain.text)) gdFatal(GD_MSG_DECRYPT, path);
    if (!gdParseText(plain.text.bytes, plain.text.length)) {
        char line[UT_TEXT_SIZE];
        utSnprintf(line, sizeof line, "At line no %d", (int)gdLineNo);
        gdFatal(GD_MSG_CORRUPTED, line);
    }
    enReleaseText(&plain.text);

    bool loops = false;
    uint32_t bad = gdCheckParents(&loops);
    if (bad != GD_NONE) {
        char added[UT_TEXT_SIZE];
        const char *name = gdSymText(gdGroupData_NameSym[bad]);
        if (loops) utSnprintf(added, sizeof added, "The Parent chain of %s loops", name);
        else utSnprintf(added, sizeof added, "The Parent of %s is not a string", name);
        gdFreeAll();
        gdFatal(GD_MSG_CORRUPTED, added);
    }
    gdPT_.Loaded = 1;
    if (gdKeepParts) gdKeepTables(key);
}
