/*
** cfread.cpp -- reader position, read errors, warnings, include files and
** the character source (cfread.h).
*/
#include "cf/cfread.h"

#include <cstdarg>
#include <filesystem>
#include <system_error>
#include <string>

#include "cf/cfexpand.h"
#include "db/dbbuild.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "platform/plpath.h"

uint16_t cfFile = UT_NO_FILE;
uint16_t cfTopFile = UT_NO_FILE;
uint32_t cfFileName = db0String;
int32_t cfLineNumber = 0;
uint8_t cfScrambled = 0;
uint16_t cfWarningsLogged = 0;
uint16_t cfWarningsShown = 0;

/* The end of the last reduction since the last token was scanned (below 0:
   none), the position a warning of a statement's action names.  Line 0 is
   a line of its own: the first of an included file. */
static int32_t cfReductionLine = -1;
static uint32_t cfReductionFile = db0String;

void cfNoteReductionEnd(int line, uint32_t file)
{
    cfReductionLine = line;
    cfReductionFile = file;
}

/* One entry per open including file: where its reading resumes. */
struct cfIncludeEntry {
    uint16_t stream;   /* its stream */
    uint32_t fileName; /* its name (String) */
    int32_t line;      /* its line at the include statement */
};

static cfIncludeEntry cfIncludeStack[CF_INCLUDE_DEPTH];
static uint16_t cfIncludeTop = 0;

/* The text of a String record. */
static std::string cfStringText(uint32_t string)
{
    std::string text;
    if (string == db0String || !dbtStringExists(string)) return text;
    uint32_t n = dbgStringsVal_(string);
    for (uint32_t i = 0; i < n; i++) {
        char c = dbgStringVal(string, i);
        if (!c) break;
        text += c;
    }
    return text;
}

const char *cfFileNameText(void)
{
    static std::string name;
    name = cfStringText(cfFileName);
    return name.c_str();
}

void cfReadError(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    utError("CF0000: Error reading file %s, line %d: %s", cfFileNameText(), cfLineNumber, text);
}

void cfWarning(int level, const char *format, ...)
{
    char text[UT_TEXT_SIZE], message[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    /* in a statement's action the look-ahead after it is read already: the
       statement's own end is named, in the file it was read from */
    const bool inAction = cfReductionLine >= 0;
    const uint32_t shownFile = cfFileName;
    if (inAction) cfFileName = cfReductionFile;
    utSnprintf(message, sizeof message, "File %s, approximately at line %d:%s", cfFileNameText(),
               inAction ? cfReductionLine : cfLineNumber, text);
    cfFileName = shownFile;
    if (cfWarningsLogged == 0 && cfWarningsShown == 0) utStatus("*** Constraint File Warnings *** ");
    /* the message ends with its newline; the utility warning gives its line its own */
    switch (level) {
    case 0: utWarning("%s", message); break;
    case 1:
        cfWarningsLogged++;
        utLogMessage("%s\n", message);
        break;
    case 2:
        cfWarningsShown++;
        utWarning("%s", message);
        utLogMessage("%s\n", message);
        break;
    default: break;
    }
}

void cfPushInclude(uint16_t stream, uint32_t fileName, int32_t line)
{
    if (cfIncludeTop >= CF_INCLUDE_DEPTH) cfReadError("Include files nested too deeply");
    cfIncludeStack[cfIncludeTop++] = {stream, fileName, line};
}

void cfPopInclude(uint16_t *stream, uint32_t *fileName, int32_t *line)
{
    if (cfIncludeTop == 0) utError("File stack empty");
    const cfIncludeEntry &e = cfIncludeStack[--cfIncludeTop];
    *stream = e.stream;
    *fileName = e.fileName;
    *line = e.line;
}

uint16_t cfIncludeDepth(void) { return cfIncludeTop; }

/* The file is one the read is in already: the current one or one that
   includes it (the top file at the bottom of the stack). */
static bool cfFileBeingRead(const char *file)
{
    if (plSameFile(file, cfFileNameText())) return true;
    for (uint16_t i = 0; i < cfIncludeTop; i++)
        if (plSameFile(file, cfStringText(cfIncludeStack[i].fileName).c_str())) return true;
    return false;
}

void cfIncludeFile(uint32_t name)
{
    std::string quoted = cfStringText(name);
    std::string file = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
    /*
    ** Refused before the open: a file the read is in would include itself
    ** again without end, and the top file and the included ones must leave
    ** a buffered file free for this one.
    */
    if (cfIncludeTop >= CF_INCLUDE_DEPTH || cfIncludeTop + 1 >= MAXOPENFILES || cfFileBeingRead(file.c_str()))
        cfReadError("Include files nested too deeply");
    /* a folder opens, but its first read fails: refused here as a read
       error of the statement, at the including file and line */
    std::error_code fault;
    if (std::filesystem::is_directory(file, fault)) cfReadError("File %s can not be read", file.c_str());
    uint16_t stream = utFopen(file.c_str(), "r");
    if (stream == UT_NO_FILE) {
        cfWarning(0, "File %s can not be opened for reading", file.c_str());
        return;
    }
    cfPushInclude(cfFile, cfFileName, cfLineNumber);
    cfFile = stream;
    cfFileName = dbBuildString(file.c_str());
    cfLineNumber = 0;
}

bool cfEndOfInput(void)
{
    if (cfFile == cfTopFile) return true;
    utFclose(cfFile);
    utStatus("file included ");
    cfPopInclude(&cfFile, &cfFileName, &cfLineNumber);
    return false;
}

int cfInputChar(void)
{
    int16_t c = utGetc(cfFile);
    if (c == 0) return CF_END_OF_INPUT;
    if (c == '\r') {
        int16_t after = utGetc(cfFile);
        if (after == '\n') c = after;
        else if (after != 0) utUngetc(after, cfFile);
    }
    int ch = (unsigned char)(char)c;
    return cfScrambled ? cfDecodeChar(ch) : ch;
}
