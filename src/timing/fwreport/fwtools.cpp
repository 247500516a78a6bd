/*
** fwtools.cpp -- the "Tools run on design" section of the design report.
*/
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

#define FW_OPTION_TEXT 512 /* value text of an option */

// Turns the null symbol into an empty string, so the result can go to %s and the string compares
// below.
static const char *fwSym(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

// Compares the whole name without regard to case.
static bool fwNameIs(uint16_t option, const char *name) { return utStricmp(fwSym(dbgOptNameSym(option)), name) == 0; }

// The buffer must hold FW_OPTION_TEXT bytes, the limit given to snprintf; longer string values are
// cut to fit. For the null option the buffer comes back untouched, so the caller has to set it
// beforehand. Floats get two decimals, so 30 becomes "30.00".
char *getOptAsStringValue(uint16_t option, char *buffer)
{
    if (option == db0Opt) return buffer;
    switch (dbgOptType(option)) {
    case DB_OPT_INT: snprintf(buffer, FW_OPTION_TEXT, "%d", (int)dbgOptIntVal(option)); break;
    case DB_OPT_STRING: snprintf(buffer, FW_OPTION_TEXT, "%s", fwSym(dbgOptStringValSym(option))); break;
    case DB_OPT_BOOL: strcpy(buffer, dbgOptBoolVal(option) ? "TRUE" : "FALSE"); break;
    case DB_OPT_FLOAT: snprintf(buffer, FW_OPTION_TEXT, "%.2f", dbgOptFloatVal(option)); break;
    default: utExit("FW0010: getOptAsStringValue");
    }
    return buffer;
}

/* The logic optimizer's options: "Level" on family type 7 only, "t2Level"
   on family types 1 to 6, never the utilization targets. */
static bool fwListOptimizerOption(uint16_t option)
{
    static const char *const hidden[] = {"Utilization",      "FragAUtilization", "FragFUtilization",
                                         "FragOUtilization", "FragNUtilization", "FragQUtilization",
                                         "FragQ2Utilization"};
    uint32_t family = dbgCurrentFamilyType();
    if (fwNameIs(option, "Level")) return family == KX_TARROX_1;
    if (fwNameIs(option, "t2Level")) return family >= KX_ORLEND1 && family <= KX_TARROX_2;
    for (const char *name : hidden)
        if (fwNameIs(option, name)) return false;
    // Options are listed unless ruled out above, so a new one shows up in the report unless its
    // full name is added to the hidden table.
    return true;
}

// Leaves out an OutPadCap of exactly 30.0, and the options whose names begin with "Custom" unless
// the tool's own Mode option is the string "Custom". Anything else is listed.
static bool fwListDelayModelerOption(uint16_t tool, uint16_t option)
{
    if (fwNameIs(option, "OutPadCap") && dbgOptType(option) == DB_OPT_FLOAT && dbgOptFloatVal(option) == 30.0)
        return false;
    if (strncasecmp(fwSym(dbgOptNameSym(option)), "Custom", 6) == 0) {
        // The Mode value is compared with case, unlike the option names: "custom" doesn't bring
        // the Custom options into the list. A missing or non-string Mode hides them too.
        uint16_t mode = dbqOptToolName(tool, "Mode");
        return mode != db0Opt && dbgOptType(mode) == DB_OPT_STRING &&
               strcmp(fwSym(dbgOptStringValSym(mode)), "Custom") == 0;
    }
    return true;
}

// Each tool type has its own rule for what is worth printing, and a type without a case prints no
// options. The text goes on the tool's current line, without a newline.
void fwReportToolOption(uint16_t file, uint16_t tool, uint16_t option)
{
    bool listed = false;
    switch (dbgToolType(tool)) {
    case DB_TOOL_LOGIC_OPTIMIZER: listed = fwListOptimizerOption(option); break;
    case DB_TOOL_PLACER: listed = fwNameIs(option, "Seed") || fwNameIs(option, "Mode"); break;
    case DB_TOOL_ROUTER: listed = fwNameIs(option, "Seed"); break;
    case DB_TOOL_ATVG: listed = ShowATVG && !fwNameIs(option, "ForceRun"); break;
    case DB_TOOL_DELAY_MODELER: listed = fwListDelayModelerOption(tool, option); break;
    // These two switches appear only when they are on, so the printed value is always TRUE.
    case DB_TOOL_VERIFIER:
        listed = (fwNameIs(option, "Strip") || fwNameIs(option, "RemoveBuffersOnLoad")) &&
                 dbgOptType(option) == DB_OPT_BOOL && dbgOptBoolVal(option);
        break;
    default: break;
    }
    if (!listed) return;
    // Starts empty because getOptAsStringValue may return the buffer unwritten.
    char value[FW_OPTION_TEXT] = "";
    utFprintf(file, " %s = %s", fwSym(dbgOptNameSym(option)), getOptAsStringValue(option, value));
}

// Prints h:mm:ss and drops fractions of a second. For 3725.9, s is 3725, which splits into 62
// minutes and 5 seconds, then 1 hour and 2 minutes: "1:02:05". Zero or negative times print
// nothing.
void fwReportRunTime(uint16_t file, double seconds)
{
    if (seconds <= 0) return;
    int s = (int)seconds, m = 0, h = 0;
    if (seconds >= 60.0) {
        m = s / 60;
        s = s % 60;
    }
    if (m >= 60) {
        h = m / 60;
        m = m % 60;
    }
    utFprintf(file, " Run Time %d:%s%d:%s%d", h, m < 10 ? "0" : "", m, s < 10 ? "0" : "", s);
}

// Writes one line per tool: name, version, listed options, run time. The helpers add to that line,
// so the newline comes only after fwReportRunTime.
void fwReportToolsRun(uint16_t file)
{
    fwReportLine(file, true, true, "Tools run on design %s", fwSym(dbgDesignNameSym(dbDesign)));
    for (uint16_t tool = dbMainBlock.ToolFirst; tool != db0Tool; tool = dbnTool_(tool)) {
        uint16_t v = dbgToolVersion(tool);
        // Version 0 marks a tool that hasn't run on the design, the same reading as in the
        // utilization section.
        if (v == 0) continue;
        // The version is packed in decimal, with the last digit as a letter suffix. 2140 splits
        // into 2, 1, 4 and 0 and prints as 2.14; 2100 prints as 2.1; 2141 prints as 2.14B, since
        // the letter is 'A' plus the digit.
        int d0 = v % 10, d1 = (v / 10) % 10, d2 = (v / 100) % 10, d3 = v / 1000;
        const char *name = fwSym(dbgToolNameSym(tool));
        // Version 1 is a special mark and has to be caught before the digit tests, which would
        // otherwise print it as 0.00B.
        if (v == 1)
            utFprintf(file, "%-15s Pre 2.1   ", name);
        else if (d0 != 0)
            utFprintf(file, "%-15s %d.%d%d%c  ", name, d3, d2, d1, 'A' + d0);
        else if (d1 != 0)
            utFprintf(file, "%-15s %d.%d%d   ", name, d3, d2, d1);
        else
            utFprintf(file, "%-15s %d.%d    ", name, d3, d2);
        // Only options flagged as design data are considered; fwReportToolOption then applies the
        // rule of the tool's type.
        for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o))
            if (dbgOptIsDesignData(o)) fwReportToolOption(file, tool, o);
        fwReportRunTime(file, dbgToolRunTime(tool));
        utFputs("\n", file);
    }
    utFputs("\n\n", file);
}
