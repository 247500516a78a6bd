/*
** dcdoc.cpp -- the document: opening a design, the checks of a loaded
** chip file, the title and names, the obsolete-feature check and the
** critical-link scan.
*/
#include "dc/dcdoc.h"

#include <cerrno>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcobsolete.h"
#include "dc/dcreport.h"
#include "df/dflinkdat.h"
#include "fw/fwrundc.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"
#include "lf/lfread.h"
#include "platform/plprofile.h"
#include "ls/lsload.h"
#include "ls/lsversion.h"

// Opens a design, decides whether it can be programmed, and supplies the names and title shown for
// it. OnOpenDocument enters the design's folder, picks the LOF or chip path by extension, starts
// the log and hands over to ReadLofFile or LoadDesign. It also sets m_bLof, by which the name
// functions later choose between the LOF records and the chip database, so their answers mean
// something only after an open. LoadDesign runs its checks in a fixed order inside a protected
// block. CheckObsoleteFeatures and DesignHasCriticalLinks stand apart: one compares a file's first
// line with a list, the other walks the loaded links.
static const char *dcProgSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }
static bool dcProgFlag(const char *key) { return utIniGetBool(dcProgSection(), key, false); }

// Gives 0 when the design holds no record of this tool, which LoadDesign reads as a tool that was
// never run.
static uint16_t dcToolVersion(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return tool == db0Tool ? 0 : dbgToolVersion(tool);
}

// Only the letters a to z change, so the result does not depend on the locale; a null text gives
// an empty string.
static std::string dcUpperText(const char *text)
{
    std::string s = text ? text : "";
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return s;
}

/* The last separator of a path: a backslash, or a slash as the platform reads paths. */
static size_t dcLastSeparator(const std::string &path) { return path.find_last_of("\\/"); }

bool CdcDoc::OpenDesignLog(const char *path)
{
    std::string p = path;
    // With /d/top.chp the log becomes /d/top.zpr; a path without a dot simply gets .zpr appended.
    size_t dot = p.rfind('.');
    m_strLogPath = (dot == std::string::npos ? p : p.substr(0, dot)) + ".zpr";
    // The reason is read from errno straight after the failure, before building the message can
    // change it.
    if (!utSetLogFile(m_strLogPath.c_str())) {
        /* the second line gives the system's reason and what it means */
        int why = errno;
        utError("DC0204:  Unable to open log file %s\n%s: the design is not opened: its log is made beside it, so "
                "open it from a folder you can write to",
                m_strLogPath.c_str(), strerror(why));
    }
    utLogTimeStamp(" ");
    return true;
}

// A refusal part way does not undo what came before it: the current folder, m_bLof and the log
// keep their new values even though the result is false.
bool CdcDoc::OnOpenDocument(const char *path)
{
    /* the framework's own open: the file must exist and be readable */
    FILE *f = fopen(path, "rb");
    if (f == nullptr) {
        /* the second line says why: a missing file and an unreadable one differ */
        int why = errno;
        utWarning("DC0213:  Cannot open file %s.\n%s", path, strerror(why));
        return false;
    }
    fclose(f);
    /* the framework hands over full paths: a relative one is made full before the folder changes */
    std::string p = path;
    // With /work as the current folder, a/top.chp becomes /work/a/top.chp. If getcwd fails the
    // path stays relative.
    if (!p.empty() && p[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) p = std::string(cwd) + "/" + p;
    }
    // From here path points into p, so p must stay unchanged for as long as path is in use.
    path = p.c_str();
    size_t sep = dcLastSeparator(p);
    if (sep != std::string::npos) {
        std::string folder = p.substr(0, sep);
        // An empty folder part means the file lies directly under the root: /top.chp gives "" and
        // enters /.
        if (chdir(folder.empty() ? "/" : folder.c_str()) != 0) {
            utWarning("DC0201:  Invalid directory %s.", folder.c_str());
            return false;
        }
    }
    // The dot counts among the four characters, so /d/TOP.CHP yields .chp once lower-cased. A path
    // shorter than four characters is taken whole and can match none of the three kinds.
    std::string ext = p.size() >= 4 ? p.substr(p.size() - 4) : p;
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    if (ext == ".lof")
        m_bLof = 1;
    else if (ext == ".chp" || ext == ".vrz")
        m_bLof = 0;
    else {
        /* the second line names the file and the kinds that open */
        struct stat st;
        bool folder = stat(path, &st) == 0 && S_ISDIR(st.st_mode);
        utWarning("DC0202:  Unknown file type:  %s\n%s: %s; a design is a LOF file (.lof) or a chip file (.chp, "
                  ".vrz)",
                  ext.c_str(), path, folder ? "a folder, not a file" : "not a design file");
        return false;
    }
    // Comes before the load, so that what the load logs lands beside the design.
    OpenDesignLog(path);
    bool ok;
    if (m_bLof) {
        ok = ReadLofFile(path);
    } else {
        // The LOF records are dropped first, even when the setting below then refuses the chip
        // file.
        lfFreeAll();
        if (!dcProgFlag("AdvancedInstall")) {
            utWarning("DC0203:  Compact installation does not support chp files.");
            return false;
        }
        ok = LoadDesign(path);
    }
    if (!ok) return false;
    WriteSystemInfo(DC_REPORT_TO_LOG, path, m_bLof != 0, true);
    return true;
}

// The result is that of lfLoadLof alone; the revision test only adds a warning to a read that has
// already failed.
bool CdcDoc::ReadLofFile(const char *path)
{
    lfNewHeader();
    hkProgressBegin();
    bool ok = lfLoadLof(path);
    hkProgressEnd();
    /* the read starts the LOF records anew: its own header holds the revision */
    uint32_t header = lfCurrentHeader();
    // Revision 1031 brings the warning, 1030 does not. The test against 0xFFFFFFFF must stay ahead
    // of the array access, because that value means there is no header and would index far outside
    // the records.
    if (!ok && header != 0xFFFFFFFFu && lfHeader_QR_LofRev[header] > 1030)
        utWarning("DC0200:  Programming has been disabled due to incompatible LOF file version.");
    return ok;
}

// As LoadDesign calls it, part type 17 in package type 23 is refused unless EnableKXC50_CG256 is
// on. The same part in another package passes without the setting being read, since the condition
// stops at the first part that is false.
void CdcDoc::CheckPartEnabled(uint32_t partType, uint32_t requiredPartType, uint32_t packType,
                              uint32_t requiredPackType, const char *label)
{
    char key[UT_TEXT_SIZE];
    utSnprintf(key, sizeof key, "Enable%s", label);
    if (partType == requiredPartType && (requiredPackType == 0 || requiredPackType == packType) &&
        !dcProgFlag(key))
        utError("DC0209:  Programming of %s devices\nis not supported in current release.", label);
}

static const char *const dcVerifierText = "Programming has been disabled due to Verifier Errors.\n"
                                          "Use the View | Verifier Messages menu command in\n"
                                          "Torbel for more information.";

// The file is read outside the protected block, so a failed read or a user's abort unwinds to the
// caller. Inside the block, result stays false until the last check has passed, so every early
// return that does not set it refuses the design.
bool CdcDoc::LoadDesign(const char *path)
{
    hkProgressBegin();
    char text[UT_TEXT_SIZE];
    utSnprintf(text, sizeof text, "Loading design %s...", path);
    hkProgressText(text);
    hkSetProgressRange(100);
    hkSetProgressPos(0);
    if (lsLoadFile(path) < 0) utLongjmp();
    if (hkCheckAbort()) utLongjmp();

    bool aborted = false, result = false;
    bool completed = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        int32_t verdict = FW_VERIFY_CLEAN;
        // With the setting on, the verdict stays clean and neither the abort nor the fatal branch
        // is taken; the design's own error mark is still tested further down.
        if (!dcProgFlag("Disable fwVerifyLoad")) verdict = fwVerifyLoad(0, 1);
        hkProgressDone();
        hkProgressEnd();
        // A technology-file build opens its netlist through this same function. That load succeeds
        // here, whatever the verdict, and skips the tool, part and link checks meant for designs
        // to be programmed.
        if (dcBuildingTechFile) {
            result = true;
            return;
        }
        /* a run the user stopped refuses the open as a cancel does; a fatal run as verifier errors do */
        if (verdict == FW_VERIFY_ABORTED) {
            aborted = true;
            return;
        }
        if (verdict == FW_VERIFY_FATAL) utError("%s", dcVerifierText);
        // Refuses a tool version above the supported one. A tool that never ran has version 0 and
        // gets past this loop; the tests for 0 below deal with it.
        if (!dcProgFlag("DisableToolsVersionCheck"))
            for (uint32_t tool : {DB_TOOL_PLACER, DB_TOOL_ROUTER, DB_TOOL_DELAY_MODELER, DB_TOOL_SEQUENCER})
                if (dcToolVersion(tool) > lsSupportedToolVersion((uint16_t)tool))
                    utError("Your .chp file was created with more recent version of Vesmark.\n"
                            "Please open your .chp file in Torbel, and go to File -> Save as LOF file.\n"
                            "This will create a LOF file that is compatible with this version of Fennic.\n"
                            "Load the LOF file to program the Halvorn device.");
        if (dbgDesignError(dbDesign)) utError("%s", dcVerifierText);
        if (dcToolVersion(DB_TOOL_PLACER) == 0) utError("Torbel placer must be run before programming a device.");
        if (dcToolVersion(DB_TOOL_ROUTER) == 0) utError("Torbel router must be run before programming a device.");
        uint16_t sequencer = dcToolVersion(DB_TOOL_SEQUENCER);
        if (sequencer == 0) utError("Torbel sequencer must be run before programming a device.");
        // For part type 13 the limit is exclusive: sequencer version 7010 is refused and 7011
        // passes.
        if (dbgPartType(dbPart) == 13 && sequencer <= 7010)
            utError("Torbel sequencer must be re-run before programming a device.");
        std::string partName = dbSymText(dbgPartNameSym(dbPart));
        // The same sequencer limit applies to these two parts, told here by part name instead of
        // part type.
        if ((partName == "kxb20" || partName == "kxb40") && sequencer <= 7010)
            utError("Due to minor changes in the device architecture,all tools must be re-run on this chip file.");
        if (dcToolVersion(DB_TOOL_DELAY_MODELER) == 0)
            utError("Torbel delay modeler must be run before programming a device.");
        dfReadLinkDat();
        uint16_t pack = dbgDesignPack(dbDesign);
        // A design without a package passes 0 as its package type, which cannot equal 23, so this
        // check never applies to it.
        CheckPartEnabled(dbgPartType(dbPart), 17, pack == db0Pack ? 0 : dbgPackType(pack), 23, "KXC50_CG256");
        // Returning here leaves result false, so an inconsistent design is refused and gets no
        // link-group report.
        if (!CheckMultiLinks()) return;
        ReportLinkGroupCounts();
        result = true;
    });
    // Raised only after the block has ended, so that the unwinding reaches the caller. Inside, the
    // block itself would take it and a cancel would look like an ordinary refusal.
    if (aborted) utLongjmp();
    return completed && result;
}

// The argument is only tested for being empty; its text never enters the title, which is made from
// the design's records.
void CdcDoc::SetTitle(const char *title)
{
    if (title == nullptr || title[0] == 0) {
        m_strTitle.clear();
        return;
    }
    char text[3 * DC_NAME_SIZE];
    /* the title names the part the file names, not the name of its part type's family */
    std::string part = GetPartName(), pack = GetPackageName();
    if (m_bLof) {
        uint32_t header = lfCurrentHeader();
        // Without a LOF header the three names are all empty and the title comes out as -.lof--.
        const char *design = header == 0xFFFFFFFFu ? "" : lfHeaderDesignName(header);
        utSnprintf(text, sizeof text, "-%s.lof-%s-%s", design, part.c_str(), pack.c_str());
    } else if (dcToolVersion(DB_TOOL_DESIGN) > 0) {
        utSnprintf(text, sizeof text, "-%s.chp-%s-%s", dbSymText(dbgDesignNameSym(dbDesign)), part.c_str(),
                   pack.c_str());
    } else {
        text[0] = 0;
    }
    m_strTitle = text;
}

std::string CdcDoc::GetPartName(void)
{
    if (m_bLof) {
        uint32_t header = lfCurrentHeader();
        return header == 0xFFFFFFFFu ? "" : dcUpperText(lfHeaderQA_PartName(header));
    }
    // The test keeps the name lookup away from a database that holds no part; the name is then
    // empty.
    return dbtPartExists(dbPart) ? dcUpperText(dbSymText(dbgPartNameSym(dbPart))) : "";
}

const char *CdcDoc::GetPartTypeName(void)
{
    static char name[DC_NAME_SIZE];
    // The order is fixed by the base type numbers, since the entry is picked by type - 1.
    static const char *const baseNames[] = {"KX8X12", "KX8X12A", "KX8X12B", "KX12X16", "KX12X16B", "KX16X24B", "KX24X32B"};
    uint32_t header = m_bLof ? lfCurrentHeader() : 0xFFFFFFFFu;
    uint32_t type;
    std::string partName;
    if (m_bLof) {
        type = header == 0xFFFFFFFFu ? 0 : lfHeader_PartBaseType[header];
        partName = header == 0xFFFFFFFFu ? "" : lfHeaderQA_PartName(header);
    } else {
        type = dbtPartExists(dbPart) ? dbgPartType(dbPart) : 0;
        partName = dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
    }
    // Type 1 gives KX8X12 and type 7 gives KX24X32B. Any other type, including the 0 used when
    // there is no part, falls back to the upper-cased part name, which may be empty.
    if (type >= 1 && type <= 7)
        utSnprintf(name, sizeof name, "%s", baseNames[type - 1]);
    else
        utSnprintf(name, sizeof name, "%s", dcUpperText(partName.c_str()).c_str());
    return name;
}

// Every call writes the same static buffer, so a caller that keeps the name must copy it, as
// SetTitle does into a string.
const char *CdcDoc::GetPackageName(void)
{
    static char name[DC_NAME_SIZE];
    std::string pack;
    if (m_bLof) {
        uint32_t header = lfCurrentHeader();
        if (header != 0xFFFFFFFFu) pack = lfHeaderQD_PackName(header);
    } else if (dbtDesignExists(dbDesign)) {
        uint16_t p = dbgDesignPack(dbDesign);
        if (p != db0Pack) pack = dbSymText(dbgPackNameSym(p));
    }
    utSnprintf(name, sizeof name, "%s", dcUpperText(pack.c_str()).c_str());
    return name;
}

/* ---- obsolete features and critical links ---- */

#define DC_REJECT_KEY "SOFTWARE\\Halvorn\\KXDir" /* the registry key as the win.ini section names it */
#define DC_LINE_SIZE 512                             /* a line is read with at most 511 characters */

/* One line of at most DC_LINE_SIZE - 1 characters, line end included; false at the end of the file. */
static bool dcReadLine(FILE *f, char *line)
{
    // A longer line comes back in pieces over successive calls.
    return fgets(line, DC_LINE_SIZE, f) != nullptr;
}

// No key, no list file or an unreadable design ends the check silently; a key without RejectDir
// gives a warning.
void CheckObsoleteFeatures(const char *path)
{
    if (dcProgFlag("DisableTorbelRejectCheck")) return;
    /* the key exists when its section holds any value; the value read is at most 300 bytes */
    char keys[DC_LINE_SIZE];
    // The null value name asks for the names of all values in the section, so a length of 0 means
    // it is absent or empty.
    if (plGetProfileString(DC_REJECT_KEY, nullptr, "", keys, sizeof keys) == 0) return;
    char folder[300];
    // A default that no real folder would equal, so a missing RejectDir can be told from one that
    // is present but empty.
    const char *missing = "\x01";
    utGetProfileString(DC_REJECT_KEY, "RejectDir", missing, folder, sizeof folder);
    if (strcmp(folder, missing) == 0) {
        utWarning("DCxxxx: Corrupted Registry Entry in MS-Windows for Halvorn\\KXDir.");
        return;
    }
    char listName[DC_LINE_SIZE];
    /* the folder ends with its separator; the name goes after it in an area of its own */
    utSnprintf(listName, sizeof listName, "%s%s", folder, "torbelsig.ini");
    FILE *list = fopen(listName, "r");
    if (list == nullptr) return;
    FILE *design = fopen(path, "r");
    if (design == nullptr) {
        fclose(list);
        return;
    }
    char first[DC_LINE_SIZE] = "", entry[DC_OBSOLETE_LINE];
    // After a read error the buffer's contents are not defined, so it is emptied again before the
    // comparison.
    if (!dcReadLine(design, first)) first[0] = 0;
    fclose(design);
    bool found = dcFindObsoleteFeature(list, first, entry);
    // Closed before the result is acted on, because utExit ends the program.
    fclose(list);
    if (found)
        utExit("DCxxxx: Warning on %s\nAn obsolete feature found in the Chip or LOF file.\n"
               "Please run the tools on a newer Vesmark before programming!\n"
               "Update your Vesmark and generate Chip or LOF file again.\n\nPress the OK button to exit Fennic!",
               entry);
}

bool DesignHasCriticalLinks(void)
{
    hkProgressBegin();
    hkProgressText("Verifying Info in CHP file...");
    hkSetProgressRange(100);
    hkSetProgressPos(0);
    bool found = false;
    uint32_t position = 0;
    // Stops at the first critical link, so the whole list is walked only when none is critical or
    // the last one is. An empty list gives false.
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link && !found; link = dbnLink_(link)) {
        found = dbgLinkCritical(link) != 0;
        hkSetProgressPos(position++);
    }
    hkSetProgressPos(100);
    hkProgressDone();
    hkProgressEnd();
    return found;
}
