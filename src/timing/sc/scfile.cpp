/*
** scfile.cpp -- the script file's writer and reader (scfile.h).
*/
#include "sc/scfile.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ls/lssave.h"
#include "platform/plpath.h"
#include "sc/scddr.h"

// Writes the scripts of the module to a text file named after the design and reads such text back
// into scripts. Both readers, from the file and from memory, open the scanner on a block of bytes
// and then share scParseOpenInput, which runs the parser and removes what a failed parse has made.
// The bytes must stay in place until scLexClose, and the process-wide state allows one read at a
// time.
uint16_t scFile = UT_NO_FILE;

static std::string scFileBytes;           /* the file being read, whole */
static std::vector<uint32_t> scScriptsMade; /* scripts the running read made */

std::string scScriptFileName(void)
{
    if (!dbtDesignExists(dbDesign)) return "";
    return std::string(dbSymText(dbgDesignNameSym(dbDesign))) + ".jsc";
}

bool scOpenScriptFile(bool forWriting)
{
    std::string name = scScriptFileName();
    if (name.empty()) return false;
    if (forWriting) {
        scFile = utFopenReplace(name.c_str(), "w");
        return scFile != UT_NO_FILE;
    }
    FILE *f = plFopen(name.c_str(), "rb");
    if (!f) return false;
    scFileBytes.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) scFileBytes.append(buf, n);
    // The error state has to be read before fclose, after which the stream may no longer be used.
    bool failed = ferror(f) != 0;
    fclose(f);
    // The scanner takes a 32-bit length, so a larger file is refused instead of being cut by the
    // cast.
    if (failed || scFileBytes.size() > UINT32_MAX) {
        scFileBytes.clear();
        return false;
    }
    scLexOpen(scFileBytes.data(), (uint32_t)scFileBytes.size(), 0);
    return true;
}

bool scCloseScriptFile(void)
{
    // The scanner lets go of the bytes before they are cleared.
    scLexClose();
    scFileBytes.clear();
    if (scFile == UT_NO_FILE) return true;
    uint16_t file = scFile;
    // Reset before the close, so that scFile names no file even when the close fails.
    scFile = UT_NO_FILE;
    return utFclose(file) == 0;
}

/* The header lines of a script: the count written (2, or 3 with a comment). */
static int scHeaderText(uint32_t script, std::string &out)
{
    char line[SC_TEXT_SIZE + 32];
    utSnprintf(line, sizeof line, "Script \"%s\"\n", dbSymText(scgScriptNameSym(script)));
    out += line;
    const char *type = scScriptTypeName(scgScriptType(script));
    if (type) utSnprintf(line, sizeof line, "Type %s\n", type);
    else utSnprintf(line, sizeof line, "Type %d\n", (int)scgScriptType(script));
    out += line;
    uint32_t comment = scgScriptCommentSym(script);
    if (comment == SC_NONE || !*dbSymText(comment)) return 2;
    utSnprintf(line, sizeof line, "Comment \"%s\"\n", dbSymText(comment));
    out += line;
    return 3;
}

void scWriteScriptFile(void)
{
    if (!scOpenScriptFile(true)) return;
    time_t now = time(nullptr);
    char when[64];
    ctime_r(&now, when);
    std::string design = dbSymText(dbgDesignNameSym(dbDesign));
    utFprintf(scFile, "# This is script file %s.jsc\n", design.c_str());
    // ctime_r ends its text with a newline, so the one in the format leaves a blank line after the
    // header.
    utFprintf(scFile, "# Created by %s on %s\n", LS_SAVE_TOOL_VERSION, when);
    uint32_t steps = 0;
    for (uint32_t s = scScriptBlock.ScriptFirst; s != SC_NONE && steps++ < scScriptBlock.ScriptUsed;
         s = scnScript_(s)) {
        std::string text;
        scHeaderText(s, text);
        utFputs(text.c_str(), scFile);
        uint32_t count = 0;
        for (uint32_t c = scfScriptCommand(s); c != SC_NONE && count++ < scScriptBlock.CommandUsed;
             c = scnScriptCommand(c)) {
            char line[SC_TEXT_SIZE];
            utFprintf(scFile, "%s\n", scCommandText(c, line, sizeof line));
        }
        utFputs("\n", scFile);
    }
    scCloseScriptFile();
}

void scNoteScriptMade(uint32_t script)
{
    scScriptsMade.push_back(script);
}

/* The parse of what the scanner was opened on, merging off; on a failure
   the scripts it made are discarded.  False when it failed. */
static bool scParseOpenInput(void)
{
    scScriptsMade.clear();
    scCurrentScript = SC_NONE;
    scMergeCommands = false;
    int result = 1;
    // UT_PROTECT catches errors that unwind out of the parser, such as a syntax error, and then
    // gives false. An abort without unwinding shows only in result, so both are tested below.
    bool ok = UT_PROTECT([&] { result = scparse(); });
    // Cleared again, because an unwound parse may have left merging on.
    scMergeCommands = false;
    if (ok && result == 0) {
        scScriptsMade.clear();
        return true;
    }
    for (uint32_t s : scScriptsMade) scDeleteScript(s);
    scScriptsMade.clear();
    scCurrentScript = SC_NONE;
    return false;
}

bool scReadScriptFile(void)
{
    if (!scOpenScriptFile(false)) return false;
    bool ok = scParseOpenInput();
    scCloseScriptFile();
    return ok;
}

uint32_t scParseScriptText(uint32_t script, const char *text)
{
    if (script == SC_NONE || !sctScriptExists(script)) return SC_NONE;
    std::string bytes;
    int headerLines = scHeaderText(script, bytes);
    bytes += text ? text : "";
    bytes += "\n";
    if (bytes.size() > UINT32_MAX) return SC_NONE;
    scLexOpen(bytes.data(), (uint32_t)bytes.size(), -headerLines);
    bool ok = scParseOpenInput();
    scLexClose();
    return ok ? scCurrentScript : SC_NONE;
}
