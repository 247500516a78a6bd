/*
** teinfo.cpp -- reader state, input files, string pool, error reporter
** and the growth rule of the work arrays (teinfo.h).
*/
#include "te/teinfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plpath.h"
#include "te/telex.h"

// Holds the state that one technology-file read shares and the services that work on it: the input
// stack under the scanner, the string pool, error reporting and the growth rule of the work
// arrays. teOpenTechFile puts the main file at the bottom of teInputs, tePushFile and tePopFile
// move the scanner between it and the included files, and teCloseInputs drops them. Texts are
// passed round as pool offsets, because a growing pool may move. The scanner is handed the bytes
// held in teInputs, so it must be switched away from an entry before that entry goes.
teInfoRecord teInfo;
int32_t teErrorCount;
uint8_t teSkipPostProcess;
int32_t teLineNo;
uint32_t teCurFileName = TE_NONE32;
bool teMainAtEnd;

static char *teChars; /* the string pool */

/* One open input: its text (CR LF read as LF) and, for an included file,
   what the including one had when the include came. */
struct teInput {
    std::vector<uint8_t> bytes; /* whole file */
    uint32_t savedName;         /* file-name offset of the including file */
    int32_t savedLine;          /* its line counter */
};
static std::vector<teInput> teInputs; /* [0] the main file, then the include stack */

/* The file read whole in text mode; false when it does not open. */
static bool teReadWhole(const char *name, std::vector<uint8_t> &out)
{
    std::string path = plFindExisting(name);
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    int c;
    while ((c = fgetc(f)) != EOF) {
        // A line feed after a carriage return overwrites it, so the bytes a, CR, LF are stored as
        // a, LF; a carriage return with no line feed behind it stays.
        if (c == '\n' && !out.empty() && out.back() == '\r') out.back() = '\n';
        else out.push_back((uint8_t)c);
    }
    fclose(f);
    return true;
}

bool teOpenTechFile(const char *name)
{
    // The old inputs go first, since teInputs[0] must be the main file; they are gone even when
    // the new file then fails to open.
    teCloseInputs();
    teInput in;
    if (!teReadWhole(name, in.bytes)) return false;
    in.savedName = TE_NONE32;
    in.savedLine = 0;
    teInputs.push_back(std::move(in));
    teMainAtEnd = false;
    teLexOpen(teInputs[0].bytes.data(), (uint32_t)teInputs[0].bytes.size());
    return true;
}

const char *teIncludeFolder = nullptr;

void tePushFile(const char *name)
{
    teInput in;
    std::string path = plPathInFolder(teIncludeFolder, name);
    if (path.empty() || !teReadWhole(path.c_str(), in.bytes)) {
        utLogDebug("File %s can not be open for read\n", name);
        return;
    }
    // With the main file at [0], a size of 17 means 16 files are included already, so one more is
    // refused; the stack and the scanner stay as they were.
    if (teInputs.size() > TE_INCLUDE_DEPTH) {
        teParseError("Include of %s nested deeper than %u files", name, TE_INCLUDE_DEPTH);
        return;
    }
    // Saved before teCurFileName changes, so that tePopFile can put back the place that error
    // messages report.
    in.savedName = teCurFileName;
    in.savedLine = teLineNo;
    teInputs.push_back(std::move(in));
    teCurFileName = tiNewString(name);
    teLexSwitch(teInputs.back().bytes.data(), (uint32_t)teInputs.back().bytes.size());
}

int tePopFile(void)
{
    // At the main file nothing is popped: its bytes stay in teInputs, which lets
    // teRestartMainInput scan them again.
    if (teInputs.size() <= 1) {
        if (teInputs.empty()) utError("TE0000: File stack empty");
        teMainAtEnd = true;
        return 1;
    }
    // The scanner goes back to the including file before pop_back frees the included bytes; the
    // saved line is copied out of the entry for the same reason.
    teLexRestore();
    teInput &top = teInputs.back();
    teCurFileName = top.savedName;
    int32_t line = top.savedLine;
    teInputs.pop_back();
    teLineNo = line;
    utStatus("file included ");
    return 0;
}

void teCloseInputs(void)
{
    teLexClose();
    teInputs.clear();
}

void teRestartMainInput(void)
{
    if (!teInputs.empty()) teLexOpen(teInputs[0].bytes.data(), (uint32_t)teInputs[0].bytes.size());
}

uint16_t teIncludeDepth(void)
{
    return teInputs.empty() ? 0 : (uint16_t)(teInputs.size() - 1);
}

void teAllocChars(void)
{
    if (teChars) return;
    teChars = (char *)utCalloc(TE_CHARS_FIRST, 1, UT_HERE);
    if (!teChars) utExit("teAllocChars");
    teInfo.CharsCapacity = TE_CHARS_FIRST;
    teInfo.CharsUsed = 0;
}

void teFreeChars(void)
{
    if (teChars) teFreeArray(teChars);
    teChars = nullptr;
    teInfo.CharsCapacity = 0;
    teInfo.CharsUsed = 0;
}

/* Appends count bytes of text and a zero. */
static uint32_t teStoreChars(const char *text, uint32_t count)
{
    if (!teChars) teAllocChars();
    uint32_t offset = teInfo.CharsUsed;
    uint32_t used = offset + count + 1;
    if (used > teInfo.CharsCapacity) {
        // Half as much again as needed, worked out in 64 bits so that the product does not wrap:
        // 5001 bytes needed gives 5002 * 3 / 2 = 7503. Offsets handed out earlier stay good,
        // pointers from teStr may not.
        uint32_t capacity = (uint32_t)(((uint64_t)used + 1) * 3 / 2);
        char *grown = (char *)utRealloc(teChars, capacity, 1, UT_HERE);
        if (!grown) utExit("tiNewString");
        teChars = grown;
        teInfo.CharsCapacity = capacity;
    }
    memcpy(teChars + offset, text, count);
    teChars[offset + count] = '\0';
    teInfo.CharsUsed = used;
    return offset;
}

uint32_t tiNewString(const char *text)
{
    std::string copy(text); /* the text may lie in the pool itself */
    return teStoreChars(copy.c_str(), (uint32_t)copy.size());
}

uint32_t teNewQuotedString(const char *token)
{
    std::string text(token);
    // Each quote is tested on what is left of the text, so a token of one lone quote becomes the
    // empty string.
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    return teStoreChars(text.c_str(), (uint32_t)text.size());
}

const char *teStr(uint32_t offset)
{
    if (offset == TE_NONE32 || !teChars || offset >= teInfo.CharsUsed) return TE_INVALID_STRING;
    return teChars + offset;
}

void teParseError(const char *format, ...)
{
    char text[TE_MSG_BUFFER];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Counted before the mode is looked at; in a preliminary file the tenth error is still warned
    // about and then ends the read.
    teErrorCount++;
    std::string name = teStr(teCurFileName);
    if (teInfo.Preliminary) {
        utWarning("Forgiven Error: %s at approximately line %i in %s", text, (int)teLineNo, name.c_str());
        if (teErrorCount >= TE_ERROR_LIMIT) utError(TE_MSG_GIVING_UP, TE_ERROR_LIMIT);
        return;
    }
    utError("TE0201: %s at approximately line %i in %s", text, (int)teLineNo, name.c_str());
}

void *teAllocArray(uint32_t capacity, uint16_t entrySize, const char *allocName)
{
    // A capacity of zero still asks for one entry, so a null result can be read as a failure.
    void *p = utCalloc(capacity ? capacity : 1, entrySize, UT_HERE);
    if (!p) utExit("%s", allocName);
    return p;
}

void *teGrowArray(void *array, uint32_t count, uint32_t *capacity, uint32_t first, uint32_t limit,
                  uint16_t entrySize, const char *allocName, const char *growError)
{
    if (!array) {
        *capacity = first;
        return teAllocArray(first, entrySize, allocName);
    }
    if (count < *capacity) return array;
    // Growth by half: 5 entries become 7, while 1 would stay 1 and is stepped up to 2. An array
    // already full at the limit cannot get past count, which raises growError.
    uint64_t grown = (uint64_t)*capacity + *capacity / 2;
    if (grown <= *capacity) grown = (uint64_t)*capacity + 1;
    if (grown > limit) grown = limit;
    if (grown <= count) utError("%s", growError);
    void *p = utRealloc(array, (uint32_t)grown, entrySize, UT_HERE);
    if (!p) utError("%s", growError);
    // Clears the new tail, so that entries taken after a growth start as zero like those of the
    // first allocation.
    memset((char *)p + (size_t)*capacity * entrySize, 0, (size_t)(grown - *capacity) * entrySize);
    *capacity = (uint32_t)grown;
    return p;
}

void teFreeArray(void *array)
{
    if (array) utFree(array, "teFreeAll", 0);
}

const char *teOrientText(uint32_t orientation)
{
    return orientation == 2 ? "horz" : "vert";
}
