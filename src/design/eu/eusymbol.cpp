/*
** eusymbol.cpp -- the schematic symbol of a saved block (euwrap.h).
*/
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "eu/euddr.h"
#include "eu/euinfo.h"
#include "eu/euwrap.h"
#include "platform/platomic.h"
#include "platform/plpath.h"

#define EU_INI_PATH_SIZE 80 /* characters of "ini-path" read */
#define EU_INI_PATH_CUT 10  /* characters removed from its end */

// The folder is the "ini-path" entry of the "torbel" section without its last ten characters, so a
// value of 25 characters gives its first 15. A missing entry, or a value of ten characters or
// fewer, gives an empty text, and the paths built on it then begin with a backslash.
std::string euInstallFolder(void)
{
    char value[EU_INI_PATH_SIZE];
    utGetProfileString("torbel", "ini-path", "", value, sizeof value);
    size_t n = strlen(value);
    return n < EU_INI_PATH_CUT ? std::string() : std::string(value, n - EU_INI_PATH_CUT);
}

// Ports are chosen by their Verilog direction word, outputs and inouts for the right side and
// inputs for the left. A port whose direction reads "none" appears in no section.
void euWriteSymbolPins(std::string &out, const char *)
{
    char word[EU_DIRECTION_TEXT];
    /* the pins of one section: every port whose Verilog word is the given one */
    auto pins = [&](uint32_t entity, const char *direction, const char *key) {
        uint32_t steps = 0;
        // The step count ends the walk after PortsUsed + 1 ports, so a list linked into a ring
        // cannot loop forever.
        for (uint32_t p = eufEntityPListPorts(entity); p != eu0Ports && steps <= euZebUIBlock.PortsUsed;
             p = eunEntityPListPorts(p), steps++)
            if (strcasecmp(euPortDirectionText(p, word, EU_LANG_VERILOG), direction) == 0)
                out += std::string(key) + " = " + dbSymText(eugPortsNameSym(p)) + "\n";
    };
    uint32_t steps = 0;
    for (uint32_t e = euZebUIBlock.EntityFirst; e != eu0Entity && steps <= euZebUIBlock.EntityUsed;
         e = eunEntity_(e), steps++) {
        // Pins come from the Verilog entities alone; records that hold just VHDL entities add no
        // pin section.
        if (eugEntityIsVhdl(e)) continue;
        out += "\n[RightPins]\n";
        pins(e, "output", "o");
        out += "\n";
        pins(e, "inout", "B");
        out += "\n[LeftPins]\n";
        pins(e, "input", "i");
    }
}

bool euWriteSymbolIni(void)
{
    std::string folder = euInstallFolder();
    std::string path = folder + "\\kvt\\config\\" + "ZebSym.ini";
    std::string config = folder + "\\kvt\\config";
    std::string out = "[Options]\n"
                      "DoubleSpaceBusPins = 1\n"
                      "AttributeWindowsInside = 1\n"
                      "WideRectangle = 1\n"
                      "InstanceNameWindow = 1\n"
                      "PinNameOffset = 36\n"
                      "AttributeWindowFont=5\n"
                      "TextFont=3\n\n";
    euWriteSymbolPins(out, config.c_str());
    out += "\n[Output]\n";
    out += std::string("Symbol Name = ") + ZebBlockInfo.SymbolName + "\n\n";
    out += "\n[Text]\n\n";
    plAtomicFile file;
    // The order matters: the commit is reached only after the whole text has been written, and a
    // failure at any of the three steps ends in the same two warnings.
    bool ok = plAtomicOpen(file, path.c_str()) && plWriteCrLf(file.stream, out.data(), out.size()) &&
              plAtomicCommit(file);
    if (!ok) {
        plAtomicDiscard(file);
        utWarning("Could not open file %s for writing", path.c_str());
        utWarning("The ZEB Symbol will not be created");
        return false;
    }
    return true;
}

bool euZizuvaZadbol(void)
{
    euWriteSymbolIni();
    std::string folder = euInstallFolder();
    std::string generator = folder + "\\kvt\\ZizuvaZad.exe";
    std::string description = folder + "\\kvt\\config\\" + "ZebSym.ini";
    /* both paths quoted: the launcher splits the line at blanks */
    std::string command = "\"" + plNativePath(generator.c_str()) + "\" \"" + plNativePath(description.c_str()) + "\"";
    char cwd[EU_INFO_TEXT];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    std::string symbolFile = std::string(cwd) + "\\" + ZebBlockInfo.SymbolName + ".sym";
    // Opening for writing creates the symbol file or empties an existing one, so a folder that
    // refuses the file is noticed before the generator is launched.
    FILE *sym = plFopen(symbolFile.c_str(), "w");
    if (!sym) {
        utWarning("Could not open file %s for writing\nZEB symbol is not saved", symbolFile.c_str());
        return false;
    }
    fclose(sym);
    bool started = UT_PROTECT([&] { utLaunch(command.c_str(), nullptr); });
    if (!started) {
        utWarning("Please install ZizuvaZad.exe from Vesmark CD\nZEB symbol is not saved");
        return false;
    }
    // euGenerateWrappers leaves the records open when ZizuvaZadbol is set, because the pin
    // sections are read from them. They must not be stopped before euWriteSymbolIni has run.
    euStopRecords();
    return true;
}
