/*
** fwreport.cpp -- the design report's file, the order and conditions of its
** sections, the design information, the closing line and percent texts.
*/
#include "fwreport/fwreport.h"
#include "fwreport/fwtiming.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <strings.h>

#include "db/dbchecksum.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "eu/eutools.h"
#include "fw/fweditor.h"
#include "fw/fwmisc.h"
#include "fwreport/fwpins.h"
#include "hooks/hooks.h"
#include "ls/lssave.h"
#include "pu/puddr.h"

// Builds the report of the loaded design under a replacing open, so a failed run leaves the
// earlier report in place. fwWriteReport opens the file, settles the ATVG and timing switches, has
// fwWriteSections call the section writers in sequence, closes the file and may start an editor on
// it. The open file is kept in fwReportFile, which the timing writers use instead of an argument,
// so it must be set before the sections run and cleared once the file is handed to the close. The
// block save reaches all this through the slot that fwInstallReports fills.
uint16_t fwReportFile = FW_REPORT_NO_FILE;
uint8_t ShowATVG = 0;
uint8_t fwTimingTitleWritten = 0;
uint8_t fwConstraintHeaderWritten = 0;
uint8_t fwFalsePathTitleWritten = 0;
uint8_t fwMulticycleTitleWritten = 0;
float ClockDomainMatrix[FW_MAX_CLOCK_DOMAINS][FW_MAX_CLOCK_DOMAINS];
uint32_t fwPadPathBudget = FW_PAD_PATH_BUDGET;
uint32_t fwPairPathBudget = FW_PAIR_PATH_BUDGET;

#define FW_REPORT_NAME_CHARS 512 /* the report's file name */

// db0Sym stands for no name and gives an empty text, so callers can print or join the result
// without a test.
static const char *fwSym(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

bool fwToolHasRun(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return tool != db0Tool && dbgToolVersion(tool) > 0;
}

// 1 of 3 gives "33.3". The count becomes a double before it is multiplied by 100, as a 32-bit
// product would wrap above 42949672. Because of the shared buffer, two results cannot be used in
// one print call.
const char *fwPercentText(uint32_t used, uint32_t total)
{
    static char text[32];
    if (total == 0)
        snprintf(text, sizeof text, "0.0");
    else
        snprintf(text, sizeof text, "%.1f", (double)used * 100.0 / (double)total);
    return text;
}

void fwReportEnd(uint16_t file) { utFputs("\n\n++++++++++  The end of report file  ++++++++++\n", file); }

/* The description of the design's package: the first row of its type, else the first row. */
static const char *fwPackageDescription(void)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    // A design without a package is looked up as type 0; the fallback below needs the table to
    // have at least one row.
    uint32_t type = pack == db0Pack ? 0 : dbgPackType(pack);
    for (const dbPackRow &row : dbPackRows)
        if (row.type == type) return row.description;
    return dbPackRows[0].description;
}

/* The part's name, a virtual part's "kxb20v" and "kxb40v" without their "v". */
static std::string fwPartName(void)
{
    std::string name = fwSym(dbgPartNameSym(dbPart));
    // The compare ignores case and the rest of the name keeps its spelling, so "KXB20V" is shown
    // as "KXB20". Other virtual parts keep their full name.
    if (dbgPartIsVirtual(dbPart) && (strcasecmp(name.c_str(), "kxb20v") == 0 || strcasecmp(name.c_str(), "kxb40v") == 0))
        name.pop_back();
    return name;
}

void fwReportDesignInfo(uint16_t file)
{
    std::string design = fwSym(dbgDesignNameSym(dbDesign));
    fwReportLine(file, true, true, "Design Information");
    // Labels are padded to 18 characters. "CHIP Last Updated:" fills them exactly, while the 22
    // characters of "ZEB Design & Version :" push their value 4 columns to the right.
    utFprintf(file, "%-18s %s\n", "Design:", design.c_str());
    utFprintf(file, "%-18s %s\n", "Torbel Version:", LS_SAVE_TOOL_VERSION);
    time_t now = time(nullptr);
    char nowText[64];
    struct tm local;
    localtime_r(&now, &local);
    // The newline is part of the time text, so the row that prints it has none of its own.
    strftime(nowText, sizeof nowText, "%a %b %e %H:%M:%S %Y\n", &local);
    utFprintf(file, "%-18s %s", "Report Generated:", nowText);
    std::string date = fwFileDate((design + ".chp").c_str());
    // The upper-case extension is tried only when the lower-case file gives no date, which matters
    // where file names are case-sensitive.
    if (date.empty()) date = fwFileDate((design + ".CHP").c_str());
    // The fallback brings its own newline because the row's format does not add one.
    if (date.empty()) date = "N/A\n";
    utFprintf(file, "%-18s %s", "CHIP Last Updated:", date.c_str());
    utFprintf(file, "%-18s %s\n", "Part Type:", fwPartName().c_str());
    uint16_t grade = dbqGradeName(dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade"));
    // A speed grade the database does not know falls back to grade "0"; if that is missing too,
    // the row stays blank.
    if (grade == db0Grade) grade = dbqGradeName("0");
    utFprintf(file, "%-18s %s\n", "Speed Grade:", grade == db0Grade ? "" : fwSym(dbgGradeStrSym(grade)));
    utFprintf(file, "%-18s %s\n", "Operating Range:", dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Mode"));
    utFprintf(file, "%-18s %s\n", "Package Type:", fwPackageDescription());
    if (dbgPartIsFirmZeb(dbPart)) {
        if (dbIsDesignFirmZeb()) {
            /* the loader keeps no embedded-block module name: the design's own, else the design name */
            std::string module = fwSym(dbgDesignModuleNameSym(dbDesign));
            if (module.empty()) module = design;
            // The row appears only for a design that records a block version.
            if (dbgDesignZebVerSym(dbDesign) != db0Sym)
                utFprintf(file, "%-18s %s %s\n", "ZEB Design & Version :", module.c_str(),
                          fwSym(dbgDesignZebVerSym(dbDesign)));
        } else {
            utFprintf(file, "%-18s %s %s\n", "ZEB Version :", fwSym(dbgPartZebName(dbPart)),
                      fwSym(dbgPartZebVer(dbPart)));
        }
    }
    // The checksum is shown in hexadecimal, and only once the sequencer has run; before that the
    // row says it is undetermined.
    if (fwToolHasRun(DB_TOOL_SEQUENCER))
        utFprintf(file, "%-18s %lx\n", "Link Check Sum:", (unsigned long)dbLinkChecksum());
    else
        utFputs("Link Check Sum: Undetermined: sequencer has not yet been run", file);
    utFputs("\n\n", file);
}

/* The sections in their order, each under its condition. */
static void fwWriteSections(uint16_t file, bool timing)
{
    fwReportDesignInfo(file);
    fwReportUtilization(file);
    // All three conditions are needed: the path analyzer was closed at the start, the delay
    // modeler has run and the option is on.
    if (timing && fwToolHasRun(DB_TOOL_DELAY_MODELER) && dbqOptBoolVal(DB_TOOL_SYSTEM, "TimingReport"))
        fwReportTiming(file);
    fwReportToolsRun(file);
    if (dbqOptBoolVal(DB_TOOL_SYSTEM, "ReportPinInfo")) {
        fwReportPinTable(file);
    } else {
        // The heading is written even when the option is off, so a reader can tell a disabled
        // section from an empty one.
        fwReportLine(file, true, true, "Pin Table");
        utFputs("Display Pin Info option is FALSE.\nPin information will not be displayed.\n\n", file);
    }
    fwReportFixedFFs(file);
    fwReportFixedRams(file);
    fwReportFixedVmbs(file);
    if (ShowATVG) fwReportATVG(file);
    if (dbqOptBoolVal(DB_TOOL_SYSTEM, "ReportDeletedNets")) {
        if (fwToolHasRun(DB_TOOL_LOGIC_OPTIMIZER)) fwReportRemovedNets(file);
        // This section depends on ReportDeletedNets as well, but not on the logic optimizer having
        // run.
        if (dbgCurrentFamilyType() == KX_ZEB) fwReportZebConfigBits(file);
    } else {
        fwReportLine(file, true, true, "Nets Removed by Technology Mapper");
        utFputs("Removed Nets option is FALSE.\nRemoved Nets information will not be displayed.\n\n", file);
    }
    fwReportEnd(file);
}

/* Ends a report on every way out: a file still open is dropped (the old
   report stays whole), the busy period begun is ended. */
struct fwReportGuard {
    bool waiting = false;
    ~fwReportGuard()
    {
        // A file number still present here means that the normal close was not reached.
        if (fwReportFile != FW_REPORT_NO_FILE) utFdiscard(fwReportFile);
        fwReportFile = FW_REPORT_NO_FILE;
        // The wait is ended only if it was begun, so a failed open does not end one that was never
        // started.
        if (waiting) hkEndWait();
    }
};

void fwWriteReport(bool openEditor)
{
    if (!dbtDesignExists(dbDesign)) return;
    char name[FW_REPORT_NAME_CHARS];
    snprintf(name, sizeof name, "%s.rpt", fwSym(dbgDesignNameSym(dbDesign)));
    // The guard stands outside the protected block, so its cleanup comes after that block on
    // success and on failure.
    fwReportGuard guard;
    UT_PROTECT([&] {
        fwReportFile = utFopenReplace(name, "w");
        if (fwReportFile == UT_NO_FILE) utError("FW0022: Error opening report file %s.", name);
        hkBeginWait();
        guard.waiting = true;
        // The switch is read anew for each report and must be set before the sections run, since
        // they test it.
        ShowATVG = utIniGetBool("Debug", "ShowATVG", false) ? 1 : 0;
        // An open path analyzer costs the report its timing part and a warning; the other sections
        // are still written.
        bool timing = !puIsOpen();
        if (!timing) utWarning("Report file does not contain timing information since\nthe path analyzer is still open.");
        fwWriteSections(fwReportFile, timing);
        uint16_t file = fwReportFile;
        // The number is cleared before the close, so the guard cannot discard a file that has
        // already been handed to utFclose.
        fwReportFile = FW_REPORT_NO_FILE;
        utFclose(file);
        utStatus("Report file %s created.", name);
        // The editor starts after the close, so it opens the finished report.
        if (openEditor) {
            char command[FW_TEXT_EDITOR_CHARS];
            utIniGetString(FW_TOOLS_SECTION, FW_TEXT_EDITOR_KEY, FW_TEXT_EDITOR_DEFAULT, command, sizeof command);
            std::string line = std::string(command) + " " + name;
            utLaunch(line.c_str(), nullptr);
        }
    });
}

// Adapts the slot's byte flag: a value other than 0 opens the editor.
static void fwWriteReportOfFlag(uint8_t flag) { fwWriteReport(flag != 0); }

void fwInstallReports(void) { euWriteReportFn = fwWriteReportOfFlag; }
