/*
** fputil.cpp -- pad test, changed constraint file and Verilog names
** (fputil.h).
*/
#include "fp/fputil.h"

#include <cctype>
#include <cstring>
#include <string>

#include "cf/cfpartpack.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"

// Answers three separate questions: whether a mgate's master cell is a pad, whether the constraint
// file's date differs from the recorded one, and how a name is spelled for Verilog. The functions
// share no state. The name function keeps its result in a static string, so a second call replaces
// the first answer.
bool dbtMgatePad(uint16_t mgate)
{
    switch (dbgMcellType(dboMcellMgate(mgate))) {
    case DB_MCELL_BIDIR:
    case DB_MCELL_INPUT:
    case DB_MCELL_CLOCK:
    case DB_MCELL_CLOCKB:
    case DB_MCELL_IOCONTROL:
    case DB_MCELL_PLLOUTPAD:
    case DB_MCELL_PLLRSTPAD:
    case DB_MCELL_HWCLOCK:
    case DB_MCELL_PLLINPAD: return true;
    case DB_MCELL_LOGIC:
    case DB_MCELL_VCC:
    case DB_MCELL_GND:
    case DB_MCELL_HSCK:
    case DB_MCELL_RAM:
    case DB_MCELL_ZEBXIN:
    case DB_MCELL_ZEBXOUT:
    case DB_MCELL_ZEB:
    // The ZEB pad kinds count as non-pads here, despite their names.
    case DB_MCELL_ZEBINPAD:
    case DB_MCELL_ZEBOUTPAD:
    case DB_MCELL_ZEBBIPAD:
    case DB_MCELL_ZEBVCC:
    case DB_MCELL_ZEBGND:
    case DB_MCELL_ZEBXCLKIN:
    case DB_MCELL_PLL:
    case DB_MCELL_HSCKMUX:
    case DB_MCELL_PLLMUX:
    case DB_MCELL_MULVANE:
    case DB_MCELL_SERDES:
    case DB_MCELL_ZEBXXIN:
    case DB_MCELL_ZEBXXOUT:
    case DB_MCELL_ZEBXCLKXIN:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_PLL2: return false;
    default: utExit("dbtMgatePad: Unknown Mcell type");
    }
}

bool fpConstraintFileChanged(void)
{
    char name[UT_TEXT_SIZE];
    cfDesignConstraintFileName(name, sizeof name);
    // fwFileDate gives an empty string for a file it cannot stat, so a missing file counts as
    // changed unless the recorded date is empty too.
    return strcmp(fwFileDate(name), cfConstraintFileDate) != 0;
}

const char *fpLegalVerilogName(const char *name)
{
    static std::string legal;
    std::string illegal = dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVerilogChars");
    // Square brackets are escaped whatever the option holds, so a[3] becomes a\[3\].
    illegal += "[]";
    std::string kept = name;
    bool escape = isdigit((unsigned char)kept[0]) || kept.find_first_of(illegal) != std::string::npos;
    if (!escape) {
        legal = kept;
        return legal.c_str();
    }
    legal.clear();
    for (char c : kept) {
        // A period stays bare even when the option lists it.
        if (c != '.' && illegal.find(c) != std::string::npos) legal += '\\';
        legal += c;
    }
    return legal.c_str();
}
