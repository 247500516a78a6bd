/*
** scread_fuzz.cpp -- arbitrary bytes as a script file <design>.jsc and as
** the command text of a script.
**
** Before each input the database is put back into a known state (the
** build's dictionary loaded, module Main registered, no records), a
** design is made whose name leads into the driver's scratch folder, and
** module Script is started afresh.  Inputs are kept shorter than the
** scanner's token buffer, so no token can overflow it.  Each read runs in
** an error frame: a refusal is an "SC0200" error, never an exit, and must
** leave no script of the read behind.  What a read accepts must turn into
** command texts without an exit, and the file written from it must read
** back to as many scripts.
*/
#include <cstdint>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"
#include "sc/scddr.h"
#include "sc/scfile.h"

static std::string fuzzFolder;
static bool fuzzDictionaryHeld;

/* The scripts in creation order, their command lists walked to their ends
   within the records made, every command turned into its text. */
static uint32_t fuzzWalkScripts(void)
{
    uint32_t scripts = 0;
    for (uint32_t s = scScriptBlock.ScriptFirst; s != SC_NONE; s = scnScript_(s)) {
        if (++scripts > scScriptBlock.ScriptUsed) abort();
        uint32_t commands = 0;
        for (uint32_t c = scfScriptCommand(s); c != SC_NONE; c = scnScriptCommand(c)) {
            if (++commands > scScriptBlock.CommandUsed) abort();
            char text[SC_TEXT_SIZE];
            scCommandText(c, text, sizeof text);
        }
    }
    return scripts;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    std::string file = "# This is script file fz.jsc\n# Created by Torbel 9.4 Release Build1 on now\n\n"
                       "Script \"defaults\"\nType PathAnalyzerDef\nComment \"by hand\"\nMaxPaths 10 50\n"
                       "Delay 12.3\nFindMax TRUE\nAddStartType Clocks RAMs Zeb Pads\nSubStopType VMBs ZEBs\n\n"
                       "Script run\nType PathAnalyzer\nAddStartNet \"a/b.c\" clk* x1\nAddStopNet 1.5e3\n"
                       "ClockConstraint 0\nSavePaths out.pth\nRun\n";
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"file", file},
              {"commands", "MaxPaths 5\nAddClockStartNet c1 c2\nSubClockStopNet \"d\"\nRun\n"},
              {"unterminated", "Script \"a\nType PathAnalyzer\n"},
              {"head", file.substr(0, file.size() / 2)}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= SC_TOKEN_BUFFER) return 0;
    if (!fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld)) abort();
    std::string bytes(reinterpret_cast<const char *>(data), size);
    bool ok = UT_PROTECT([&] {
        fuzzNewDesign();
        std::string design = fuzzFolder + "/fz";
        dbDesign_NameSym[dbDesign] = dbBuildSym(design.c_str());
        scStart();
        try {
            /* the bytes as the commands of a script */
            uint32_t head = scCreateScript(SC_SCRIPT_PATH_ANALYZER, "head", "");
            uint32_t before = fuzzWalkScripts();
            uint32_t made = scParseScriptText(head, bytes.c_str());
            uint32_t after = fuzzWalkScripts();
            if (made == SC_NONE ? after != before : after <= before) abort();

            /* the bytes as a whole file, then the file written from what was read */
            scStart();
            if (!fuzzWrite(design + ".jsc", data, size)) abort();
            bool read = scReadScriptFile();
            uint32_t scripts = fuzzWalkScripts();
            if (!read && scripts != 0) abort();
            scWriteScriptFile();
            scStart();
            if (!scReadScriptFile() || fuzzWalkScripts() != scripts) abort();
        } catch (const FuzzExit &) {
            /* an exit of the module on what its own reader made is a fault */
            abort();
        }
        scClose();
    });
    (void)ok;
    if (utSetjmpDepth != 0) abort();
    return 0;
}
