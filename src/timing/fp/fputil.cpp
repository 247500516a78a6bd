/*
** fputil.cpp -- pad test, changed constraint file, Verilog names and the
** net-types mark (fputil.h).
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

// Holds the small tests and text services that back-annotation calls, together with a mark kept
// for the path analyzer. The pad test and the name escaping work from tables and an option, and
// the constraint-file test compares file dates. The mark is plain global state, cleared through a
// function that can be registered with the database resets.
uint8_t fpNetTypesChecked = 0;

void fpClearNetTypesChecked(void) { fpNetTypesChecked = 0; }

void fpRegisterNetTypesReset(void) { dbAddGlobalsReset(fpClearNetTypesChecked); }

/* Master-cell types: pads, and the types that are known not to be. */
static const uint32_t fpPadTypes[] = {DB_MCELL_BIDIR,     DB_MCELL_INPUT,     DB_MCELL_CLOCK,
                                      DB_MCELL_CLOCKB,    DB_MCELL_IOCONTROL, DB_MCELL_PLLOUTPAD,
                                      DB_MCELL_PLLRSTPAD, DB_MCELL_HWCLOCK,   DB_MCELL_PLLINPAD};
static const uint32_t fpNonPadTypes[] = {
    DB_MCELL_LOGIC,    DB_MCELL_VCC,       DB_MCELL_GND,       DB_MCELL_HSCK,      DB_MCELL_RAM,
    DB_MCELL_ZEBXIN,   DB_MCELL_ZEBXOUT,   DB_MCELL_ZEB,       DB_MCELL_ZEBINPAD,  DB_MCELL_ZEBOUTPAD,
    DB_MCELL_ZEBBIPAD, DB_MCELL_ZEBVCC,    DB_MCELL_ZEBGND,    DB_MCELL_ZEBXCLKIN, DB_MCELL_PLL,
    DB_MCELL_HSCKMUX,  DB_MCELL_PLLMUX,    DB_MCELL_MULVANE,   DB_MCELL_SERDES,    DB_MCELL_ZEBXXIN,
    DB_MCELL_ZEBXXOUT, DB_MCELL_ZEBXCLKXIN, DB_MCELL_MIPS,     DB_MCELL_MIPS2,     DB_MCELL_PLL2};

bool dbtMgatePad(uint16_t mgate)
{
    // The type is looked for in both lists, so a new master-cell type must be added to one of them
    // or the program ends here.
    uint32_t type = dbgMcellType(dboMcellMgate(mgate));
    for (uint32_t t : fpPadTypes)
        if (t == type) return true;
    for (uint32_t t : fpNonPadTypes)
        if (t == type) return false;
    utExit("dbtMgatePad: Unknown Mcell type");
}

bool fpConstraintFileChanged(void)
{
    char name[UT_TEXT_SIZE];
    cfDesignConstraintFileName(name, sizeof name);
    // The dates are compared as text for equality, so an older file counts as changed just like a
    // newer one.
    return strcmp(fwFileDate(name), cfConstraintFileDate) != 0;
}

const char *fpLegalVerilogName(const char *name)
{
    static std::string legal;
    std::string illegal = dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVerilogChars");
    illegal += "[]";
    std::string kept = name;
    // For an empty name kept[0] is the terminating null character, so nothing is escaped.
    bool escape = isdigit((unsigned char)kept[0]) || kept.find_first_of(illegal) != std::string::npos;
    if (!escape) {
        legal = kept;
        return legal.c_str();
    }
    legal.clear();
    for (char c : kept) {
        // With the added brackets, "a[3].q" becomes "a\[3\].q"; the dot stays bare even when the
        // option lists it.
        if (c != '.' && illegal.find(c) != std::string::npos) legal += '\\';
        legal += c;
    }
    return legal.c_str();
}
