/*
** dcreport.cpp -- the system-information block of the design log and the
** report file of a programming session.
*/
#include "dc/dcreport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/dbchecksum.h"
#include "db/dbclasses.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcreasons.h"
#include "dc/dcsystem.h"
#include "dc/dczebversions.h"
#include "df/dfcodes.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfrecords.h"
#include "platform/plversion.h"

// Writes the system-information block and the session report as text lines, to the design log or
// to a report file. WriteSystemInfo gathers part, package, checksum, date and installation texts
// and, for the full block, calls the processor, memory and drive writers. For a report,
// NextReportFileName must choose the name first, because WriteReportFile writes under the name
// kept in dcReportName; AutoSaveReport runs the two in that order. The report walks the current
// session's programmers and sockets twice, first to add up the totals and then to print them by
// programmer. Machine data and the clock come through dcSystem.
#define DC_RULE "------------------------------------------------------------" /* 60 '-' */

static const char *dcSystemSection(void) { return dbToolTable[DB_TOOL_SYSTEM]; }
static const char *dcProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

std::string dcInstallText(void)
{
    char install[UT_TEXT_SIZE];
    utIniGetString(dcSystemSection(), "install", DC_ZEB_UNKNOWN_INSTALL, install, sizeof install);
    bool advanced = utIniGetBool(dcProgrammerSection(), "AdvancedInstall", false);
    return std::string(install) + (advanced ? " [Advanced]" : " [Compact]");
}

std::string dcSystemText(void)
{
    char os[PL_OS_TEXT_SIZE];
    // The buffer is used only when the call reports a known system; otherwise its content is
    // ignored.
    return GetWindowsVersion(os) == PL_OS_UNKNOWN ? std::string("Unknown") : std::string(os);
}

// A longer line is cut to the size of the buffer, but its line end is added afterwards and so is
// kept. The file gets an explicit carriage return because reports are opened in binary mode.
void WriteReportLine(uint16_t file, const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (file == DC_REPORT_TO_LOG)
        utLogPrintf("%s\n", text);
    else
        utFprintf(file, "%s\r\n", text);
}

// The empty text goes through "%s" so that the format itself is not an empty string.
static void dcEmptyLine(uint16_t file) { WriteReportLine(file, "%s", ""); }

/*
** The processor section's texts of the level and the revision, by the
** architecture: one row each, the unknown ones by format.
*/
static std::string dcFormat(const char *format, ...) UT_PRINTF(1, 2);
// Returns a copy of the local buffer, so several results can be held at once, unlike those of
// ReasonText.
static std::string dcFormat(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

struct dcLevelName {
    uint16_t architecture; /* DC_ARCH_* */
    uint16_t level;        /* wProcessorLevel */
    const char *text;      /* its name */
};
// A level has a meaning only together with its architecture: 4 is "Intel 80486", "MIPS R4000" or
// "PPC 604". A pair that is not listed falls through to the formatted texts of dcLevelText.
static const dcLevelName dcLevelNames[] = {
    {DC_ARCH_INTEL, 3, "Intel 80386"}, {DC_ARCH_INTEL, 4, "Intel 80486"}, {DC_ARCH_INTEL, 5, "Pentium"},
    {DC_ARCH_MIPS, 4, "MIPS R4000"},   {DC_ARCH_ALPHA, 21064, "Alpha 21064"},
    {DC_ARCH_ALPHA, 21066, "Alpha 21066"}, {DC_ARCH_ALPHA, 21164, "Alpha 21164"},
    {DC_ARCH_PPC, 1, "PPC 601"},       {DC_ARCH_PPC, 3, "PPC 603"},     {DC_ARCH_PPC, 4, "PPC 604"},
    {DC_ARCH_PPC, 6, "PPC 603+"},      {DC_ARCH_PPC, 9, "PPC 604+"},    {DC_ARCH_PPC, 20, "PPC 620"},
};

static std::string dcArchitectureText(uint16_t arch)
{
    switch (arch) {
    case DC_ARCH_INTEL: return "PROCESSOR_ARCHITECTURE_INTEL";
    case DC_ARCH_MIPS: return "PROCESSOR_ARCHITECTURE_MIPS";
    case DC_ARCH_ALPHA: return "PROCESSOR_ARCHITECTURE_ALPHA";
    case DC_ARCH_PPC: return "PROCESSOR_ARCHITECTURE_PPC";
    case DC_ARCH_IA64: return "PROCESSOR_ARCHITECTURE_IA64";
    case DC_ARCH_UNKNOWN: return "PROCESSOR_ARCHITECTURE_UNKNOWN";
    default: return dcFormat("Unknown wProcessorArchitecture 0x%X", arch);
    }
}

// The table is tried first, then the fallback by architecture: an Intel level 6 has no row and
// gives "Family 6", while a MIPS level 5 gives "Unknown wProcessorLevel 0x5".
static std::string dcLevelText(uint16_t arch, uint16_t level)
{
    for (const dcLevelName &row : dcLevelNames)
        if (row.architecture == arch && row.level == level) return row.text;
    if (arch == DC_ARCH_INTEL) return dcFormat("Family %d", level);
    return dcFormat("Unknown wProcessorLevel 0x%X", level);
}

static std::string dcRevisionText(uint16_t arch, uint16_t level, uint16_t revision)
{
    // The revision holds two bytes whose meaning depends on the architecture; for most of them the
    // high byte is the model or major number and the low byte the stepping, pass or minor number.
    int high = revision >> 8, low = revision & 0xFF;
    switch (arch) {
    case DC_ARCH_INTEL:
        // Levels 3 and 4 use two layouts of their own, told apart by a high byte of 0xFF.
        if (level == 3 || level == 4) {
            // Here the low byte holds both numbers, the model in its upper four bits counted from
            // 10: 0xFFA3 has the low byte 163, which gives model 163 / 16 - 10 = 0 and stepping
            // 163 % 16 = 3.
            if (high == 0xFF) return dcFormat("Model %d Stepping %d", low / 16 - 10, low % 16);
            // The high byte counts letters from A: 0x0102 gives "Stepping Letter B Minor Stepping
            // 2".
            return dcFormat("Stepping Letter %c Minor Stepping %d", 'A' + high, low);
        }
        // Later Intel levels use the bytes as they are: 0x0F02 gives "Model 15 Stepping 2".
        return dcFormat("Model %d Stepping %d", high, low);
    case DC_ARCH_MIPS: return dcFormat("Revision 0x%X", low);
    case DC_ARCH_ALPHA: return dcFormat("Model %c Pass %d", 'A' + high, low);
    case DC_ARCH_PPC: return dcFormat("%d.%d", high, low);
    default: return dcFormat("Unknown wProcessorRevision 0x%X", revision);
    }
}

// The raw numbers are printed beside their texts, so a processor that the tables do not know can
// still be identified from the log. The level needs the architecture to be named, and the revision
// needs both.
void WriteProcessorInfo(uint16_t file)
{
    dcProcessorInfo p;
    dcSystem.processor(&p);
    dcEmptyLine(file);
    dcEmptyLine(file);
    WriteReportLine(file, "SYSTEM:");
    dcEmptyLine(file);
    WriteReportLine(file, "Number of processors      :  %10lu", (unsigned long)p.count);
    WriteReportLine(file, "Processors architecturer  :  %10lu  :  %s", (unsigned long)p.architecture,
                    dcArchitectureText(p.architecture).c_str());
    WriteReportLine(file, "Processor level           :  %10lu  :  %s", (unsigned long)p.level,
                    dcLevelText(p.architecture, p.level).c_str());
    WriteReportLine(file, "Processor revision        :  %10lu  :  %s", (unsigned long)p.revision,
                    dcRevisionText(p.architecture, p.level, p.revision).c_str());
}

void WriteMemoryInfo(uint16_t file)
{
    dcMemoryInfo m;
    dcSystem.memory(&m);
    // The sizes are divided before they are narrowed to unsigned long for printing, so a large
    // byte count is reduced first. The divisions drop the remainder: 1572864 bytes print as 1 Mb.
    const unsigned long kb = 1024, mb = 1048576;
    dcEmptyLine(file);
    dcEmptyLine(file);
    WriteReportLine(file, "MEMORY:");
    dcEmptyLine(file);
    WriteReportLine(file, "Relative memory load [0-100]     :  %10lu%%", (unsigned long)m.load);
    WriteReportLine(file, "Pagesize granularity             :  %10lub", (unsigned long)m.pageSize);
    WriteReportLine(file, "Total physical memory            :  %10luKb", (unsigned long)(m.totalPhysical / kb));
    WriteReportLine(file, "Available physical memory        :  %10luKb", (unsigned long)(m.freePhysical / kb));
    WriteReportLine(file, "Maximum pagefile space           :  %10luMb", (unsigned long)(m.totalPageFile / mb));
    WriteReportLine(file, "Available pagefile space         :  %10luMb", (unsigned long)(m.freePageFile / mb));
    WriteReportLine(file, "Total virtual address space      :  %10luMb", (unsigned long)(m.totalVirtual / mb));
    WriteReportLine(file, "Available virtual address space  :  %10luMb", (unsigned long)(m.freeVirtual / mb));
    WriteReportLine(file, "Minimum virtual address          :    0x%08lX", (unsigned long)m.minAddress);
    WriteReportLine(file, "Maximum virtual address          :    0x%08lX", (unsigned long)m.maxAddress);
}

// Indexed by the drive type, so the order of the texts must follow the numbering of the DC_DRIVE_
// values, with DC_DRIVE_RAMDISK last.
static const char *const dcDriveTypeTexts[] = {"DRIVE_UNKNOWN", "DRIVE_NO_ROOT_DIR", "DRIVE_REMOVABLE",
                                               "DRIVE_FIXED",   "DRIVE_REMOTE",      "DRIVE_CDROM",
                                               "DRIVE_RAMDISK"};

void WriteDriveInfo(uint16_t file)
{
    std::vector<dcDriveInfo> drives = dcSystem.drives();
    dcEmptyLine(file);
    dcEmptyLine(file);
    WriteReportLine(file, "DRIVE:");
    dcEmptyLine(file);
    unsigned long localTotal = 0, localFree = 0;
    for (const dcDriveInfo &d : drives) {
        // This test must stay ahead of the table access below, which has no text for a higher
        // type.
        if (d.type > DC_DRIVE_RAMDISK) utExit("DCxxxx:  Unkonwn value 0x%X for disk %s", d.type, d.root.c_str());
        unsigned long total = (unsigned long)(d.totalBytes / 1048576), avail = (unsigned long)(d.freeBytes / 1048576);
        const char *type = dcDriveTypeTexts[d.type];
        WriteReportLine(file, "%s total disk space    :  %10luMb  :  %s", d.root.c_str(), total, type);
        WriteReportLine(file, "%s free disk space     :  %10luMb  :  %s", d.root.c_str(), avail, type);
        // Only fixed drives count as local; removable, remote and other drives are listed but not
        // summed. The sums add the rounded-down megabytes, so they agree with the printed lines:
        // two fixed drives of 1572864 bytes print 1 Mb each and a total of 2 Mb.
        if (d.type == DC_DRIVE_FIXED) {
            localTotal += total;
            localFree += avail;
        }
    }
    dcEmptyLine(file);
    WriteReportLine(file, "Total local disk space  :  %10luMb", localTotal);
    WriteReportLine(file, "Free local disk space   :  %10luMb", localFree);
}

/* The name's upper-case copy. */
static std::string dcUpper(const char *text)
{
    // A null name becomes an empty text. Only the letters a to z are changed, independent of the
    // locale.
    std::string s = text ? text : "";
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

void WriteSystemInfo(uint16_t file, const char *designFile, bool isLof, bool full)
{
    std::string part, pack;
    uint32_t checksum = 0;
    // The value 0xFFFFFFFF means that there is no header. For a LOF design without one, neither
    // branch below runs, so part and package stay empty and the checksum is 0.
    uint32_t header = isLof ? lfCurrentHeader() : 0xFFFFFFFFu;
    if (isLof && header != 0xFFFFFFFFu) {
        part = dcUpper(lfHeaderQA_PartName(header));
        pack = dcUpper(lfHeaderQD_PackName(header));
        checksum = lfHeader_QU_DesignCheckSum[header];
    } else if (!isLof) {
        if (dbtPartExists(dbPart)) part = dcUpper(dbSymText(dbgPartNameSym(dbPart)));
        // The package comes from the design when there is one; otherwise db0Pack stands for none
        // and the package text stays empty. Each record is tested for existence before its name is
        // read.
        uint16_t p = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
        if (p != db0Pack && dbtPackExists(p)) pack = dcUpper(dbSymText(dbgPackNameSym(p)));
        checksum = dbLinkChecksum();
    }

    /* the standard 24-character date text without its line end */
    time_t now = dcSystem.now();
    char date[64];
    struct tm local;
    localtime_r(&now, &local);
    // When strftime returns 0 the content of the buffer is undefined, so it is made an empty text
    // before it is printed.
    if (strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &local) == 0) date[0] = 0;

    std::string install = dcInstallText(), zeb = dcZebInstallText(), os = dcSystemText();

    WriteReportLine(file, " ");
    WriteReportLine(file, " ");
    WriteReportLine(file, "Date/Time         :  %s", date);
    if (full) {
        // The variable may be missing from the environment, and a null pointer must not reach
        // "%s", hence the empty text in its place.
        const char *root = getenv("SystemRoot");
        WriteReportLine(file, "Operating System  :  %s", os.c_str());
        WriteReportLine(file, "SysemRoot         :  %s", root ? root : "");
        WriteReportLine(file, "COMM port         :  COM%c", (char)('0' + dbqOptIntVal(DB_TOOL_PROGRAMMER, "Comport")));
        WriteProcessorInfo(file);
        WriteMemoryInfo(file);
        WriteDriveInfo(file);
        WriteReportLine(file, " ");
        WriteReportLine(file, " ");
    }
    WriteReportLine(file, "Fennic version  :  %s", GetAppVersionString());
    WriteReportLine(file, "Fennic ZEB ver  :  %s", zeb.c_str());
    if (full) {
        WriteReportLine(file, "Fennic install  :  %s", install.c_str());
        WriteReportLine(file, "Fennic INI      :  %s", utIniFile);
    }
    WriteReportLine(file, "File              :  %s", designFile);
    WriteReportLine(file, "Part type         :  %s-%s", part.c_str(), pack.c_str());
    WriteReportLine(file, "Design checksum   :  0x%X", checksum);
}

/* ---- the report file ---- */

static char dcReportName[UT_TEXT_SIZE];
// Kept apart from the date, so the numbers go on rising over midnight instead of starting again
// for the new day.
static int32_t dcReportCounter = 0; /* process-wide, reset only by dcResetReportFileNames */

const char *dcReportFileName(void) { return dcReportName; }

void dcResetReportFileNames(void)
{
    dcReportCounter = 0;
    dcReportName[0] = '\0';
}

// On 5 March 2024 with the counter at 0, the first candidate is "03-05-2024--0.rpt"; if that file
// exists, "03-05-2024--1.rpt" is tried and the counter ends at 2. The file is not created here,
// only its name is stored in dcReportName.
void NextReportFileName(void)
{
    time_t now = dcSystem.now();
    struct tm local;
    localtime_r(&now, &local);
    for (uint32_t tried = 0;; tried++) {
        // The limit counts the tries of this call, not the value of the counter, so a long-running
        // process is not stopped by its earlier reports.
        if (tried >= 65535) utExit("DCxxxx:  Too many report files exist.  Please delete some of them.");
        utSnprintf(dcReportName, sizeof dcReportName, "%02d-%02d-%04d--%d.rpt", local.tm_mon + 1, local.tm_mday,
                   local.tm_year + 1900, dcReportCounter);
        // Advanced before the test of the file, so a name that has been handed out is not offered
        // again even when no report was written under it.
        dcReportCounter++;
        FILE *f = fopen(dcReportName, "r");
        if (f == nullptr) return;
        fclose(f);
    }
}

bool IsReportAutoSave(void) { return utIniGetBool(dcProgrammerSection(), "SaveReportFile", false); }

// Does nothing unless the setting is on. The name must be chosen before the report is written, and
// the message comes last because WriteReportFile ends the program on failure.
void AutoSaveReport(const char *station, const char *lot, const char *designFile)
{
    if (!IsReportAutoSave()) return;
    NextReportFileName();
    WriteReportFile(station, lot, designFile);
    utWarning("Report file was saved as %s.", dcReportName);
}

/* The session's programmers and their sockets, in list order. */
static std::vector<uint32_t> dcSessionProgs(void)
{
    std::vector<uint32_t> progs;
    uint32_t info = dfCurrentInfo();
    // Without a current session the list is empty, so a report then shows zero totals and no
    // programmer.
    if (info == DF_NONE) return progs;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) progs.push_back(p);
    return progs;
}

// Follows the chain of sockets that starts at the programmer's first one and ends at DF_NONE.
static std::vector<uint32_t> dcProgDuts(uint32_t prog)
{
    std::vector<uint32_t> duts;
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) duts.push_back(d);
    return duts;
}

/* The programming and QA-test counts of a socket must add up. */
static void dcCheckDutCounts(uint32_t dut, const char *progFormat)
{
    if (dfDut_NumPartsPassed[dut] + dfDut_NumPartsFailed[dut] != dfDut_NumParts[dut])
        utExit(progFormat, (int)dfDut_NumPartsPassed[dut], (int)dfDut_NumPartsFailed[dut], (int)dfDut_NumParts[dut]);
    if (dfDut_NumPartsTestPassed[dut] + dfDut_NumPartsTestFailed[dut] != dfDut_NumPartsTest[dut])
        utExit("DCxxxx: Test Device Pass %d + Fail %d does not match Total %d", (int)dfDut_NumPartsTestPassed[dut],
               (int)dfDut_NumPartsTestFailed[dut], (int)dfDut_NumPartsTest[dut]);
}

// Multiplying by 100.0 first makes the whole calculation floating point: 3 of 8 gives 37.5. A
// total of 0 gives 0.0 instead of a division by zero, as in a session without QA tests.
static double dcPercent(uint32_t count, uint32_t total) { return total == 0 ? 0.0 : count * 100.0 / total; }

/* One results block: totals, percentages and the counts per failure mode. */
static void dcWriteResults(uint16_t f, const char *title, const char *modes, uint32_t total, uint32_t passed,
                           uint32_t failed, const std::vector<uint32_t> &counts)
{
    utFprintf(f, "\r\n\r\n");
    utFprintf(f, "%s results: %d qty\r\n", title, (int)total);
    utFprintf(f, "   qty Pass: %d (%3.2f%%)\r\n", (int)passed, dcPercent(passed, total));
    utFprintf(f, "   qty Fail: %d (%3.2f%%)\r\n", (int)failed, dcPercent(failed, total));
    utFprintf(f, "\r\n\r\n%s\r\n\r\n\r\n", DC_RULE);
    utFprintf(f, "%s mode qty:  \r\n", modes);
    bool any = false;
    // The position in counts is the result code itself, so the modes appear in ascending order of
    // code, and codes with a count of zero are left out.
    for (uint32_t code = 0; code < counts.size(); code++)
        if (counts[code] != 0) {
            // The text is printed before the next call of ReasonText overwrites its buffer. A code
            // that has no row in dcFailReason appears with an empty name and its count.
            utFprintf(f, "   %s: %d qty\r\n", ReasonText((uint16_t)code), (int)counts[code]);
            any = true;
        }
    if (!any) utFprintf(f, "   NOTHING TO REPORT\r\n");
    utFprintf(f, "\r\n\r\n%s\r\n\r\n\r\n", DC_RULE);
}

// Needs a name from NextReportFileName beforehand. Every failure ends the program through utExit,
// so a return means that the file was written and closed.
void WriteReportFile(const char *station, const char *lot, const char *designFile)
{
    uint16_t f = utFopenReplace(dcReportName, "wb");
    if (f == UT_NO_FILE) utExit("DCxxxx: Could not open file %s.", dcReportName);
    uint32_t info = dfCurrentInfo();
    // The session decides whether part and checksum come from the LOF header; without a session
    // the chip database is used. The last argument leaves out the station's own system data.
    WriteSystemInfo(f, designFile, info != DF_NONE && dfInfo_LofFile[info] == 1, false);
    utFprintf(f, "Station Number :  %s\r\n", station);
    utFprintf(f, "Lot Number     :  %s\r\n", lot);
    utFprintf(f, "\r\n");

    std::vector<uint32_t> progs = dcSessionProgs();
    uint32_t total = 0, passed = 0, failed = 0, tests = 0, testsPassed = 0, testsFailed = 0;
    // One counter for each code, all starting at 0, to which the counts of every socket are added.
    std::vector<uint32_t> reasons(DF_REASON_COUNTS, 0), testReasons(DF_REASON_COUNTS, 0);
    for (uint32_t prog : progs)
        for (uint32_t dut : dcProgDuts(prog)) {
            // Checked before adding, so that a socket whose counts disagree does not enter the
            // totals.
            dcCheckDutCounts(dut, "DCxxxx: Programming Pass %d + Fail %d does not match Total %d");
            total += dfDut_NumParts[dut];
            passed += dfDut_NumPartsPassed[dut];
            failed += dfDut_NumPartsFailed[dut];
            tests += dfDut_NumPartsTest[dut];
            testsPassed += dfDut_NumPartsTestPassed[dut];
            testsFailed += dfDut_NumPartsTestFailed[dut];
            // A socket's own array may be shorter or longer than the sums. Taking the smaller
            // length keeps both accesses in range; codes beyond DF_REASON_COUNTS are not summed.
            uint32_t room = dfDut_sNumPartsReason_[dut] < DF_REASON_COUNTS ? dfDut_sNumPartsReason_[dut] : DF_REASON_COUNTS;
            for (uint32_t c = 0; c < room; c++) reasons[c] += dfDutNumPartsReason(dut)[c];
            // The test counts have a length of their own, so the limit is worked out again.
            room = dfDut_sNumPartsTestReason_[dut] < DF_REASON_COUNTS ? dfDut_sNumPartsTestReason_[dut] : DF_REASON_COUNTS;
            for (uint32_t c = 0; c < room; c++) testReasons[c] += dfDutNumPartsTestReason(dut)[c];
        }
    dcWriteResults(f, "Programming", "Failurer", total, passed, failed, reasons);
    dcWriteResults(f, "QA Test", "QA Test Failurer", tests, testsPassed, testsFailed, testReasons);

    utFprintf(f, "Totals by programmer:\r\n\r\n\r\n");
    for (uint32_t prog : progs) {
        char text[UT_TEXT_SIZE];
        // Gang and hardware revision numbers are shown as letters counted from 1, so 64 + 1 prints
        // "A". The firmware revisions hold the major number in the high byte and the minor number
        // in the low byte: 0x0102 prints as "1.2".
        utSnprintf(text, sizeof text, "Programmer:  %d-%c Rev %c Fw BB Rev: %d.%d Fw Rev: %d.%d", dfProg_HwId[prog],
                   (char)(64 + dfProg_GangId[prog]), (char)(64 + dfProg_HwRevNo[prog]), dfProg_EeHiBBRevNo[prog] >> 8,
                   dfProg_EeHiBBRevNo[prog] & 0xFF, dfProg_EeRevNo[prog] >> 8, dfProg_EeRevNo[prog] & 0xFF);
        utFprintf(f, "   %s\r\n", text);
        utFprintf(f, "   Adapter:  %s\r\n", dfAdapterName(dfProg_AdapterId[prog], dfProg_DaughterboardId[prog]));
        utFprintf(f, "                  Programming        QA Test       \r\n");
        utFprintf(f, "                ----------------   ----------------\r\n");
        for (uint32_t dut : dcProgDuts(prog)) {
            dcCheckDutCounts(dut, "DCxxxx:  Pass %d + Fail %d does not match Total %d");
            utFprintf(f, "      Socket %d:  pass %d  fail %d     ", dfDut_Number[dut], (int)dfDut_NumPartsPassed[dut],
                      (int)dfDut_NumPartsFailed[dut]);
            utFprintf(f, "pass %d  fail %d\r\n", (int)dfDut_NumPartsTestPassed[dut], (int)dfDut_NumPartsTestFailed[dut]);
        }
        utFprintf(f, "\r\n\r\n");
    }
    utFprintf(f, "\r\n\r\n%s\r\n\r\n\r\n", DC_RULE);
    // Output is buffered, so a write error may show only at the close; testing the result here
    // keeps an incomplete report from passing as saved.
    if (utFclose(f) != 0) utExit("DC0104: Could not write file %s.", dcReportName);
}
