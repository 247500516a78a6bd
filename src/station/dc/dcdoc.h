/*
** dcdoc.h -- the document: opening and closing designs, the checks that
** decide whether a loaded chip file may be programmed, the multi-link
** check and the link-group report, the obsolete-feature check and the
** critical-link scan.
**
** The document keeps no design data: a LOF file goes into the engine's
** LOF records and a chip file (.chp, or a bare netlist .vrz) into the chip
** database.  A design counts as open only when OnOpenDocument returns
** true.  The design log, the path up to its last "." and ".zpr", becomes
** the program's log as soon as the extension is accepted.
**
** Settings: booleans of section "programmer" (default false):
** "AdvancedInstall" (chip files may be opened), "Disable fwVerifyLoad",
** "DisableToolsVersionCheck", "EnableKXC50_CG256",
** "DisableTorbelRejectCheck", and those of the multi-link check:
** "Disable MultiLinkCheck", "Disable SameLinkTypeCheck", "Disable
** MultiGroupCheck", "Disable SingleExpressLinkCheck", "Log
** linkCheckError", "Disable ReportLinkCounts".  The obsolete-feature list
** torbelsig.ini lies in the folder named by "RejectDir" of the win.ini
** section "SOFTWARE\\Halvorn\\KXDir".
*/
#ifndef DC_DCDOC_H
#define DC_DCDOC_H

#include <cstdint>
#include <string>

#include "dd/ddrutil.h"

#define DC_NAME_SIZE 512 /* bytes of the part-type and package name buffers */

class CdcDoc {
public:
    virtual ~CdcDoc() = default;

    /*
    ** The document's slots.  Serialize does nothing; IsModified and
    ** SetModifiedFlag keep the modified flag; DeleteContents does nothing;
    ** OnNewDocument is true.  SetTitle: an empty request empties the title,
    ** else "-%s.lof-%s-%s" or "-%s.chp-%s-%s" of the design, part type and
    ** package names (empty for a chip file the design tool never saved).
    */
    virtual void Serialize(void) {}
    virtual void SetTitle(const char *title);
    virtual bool IsModified(void) { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    virtual void DeleteContents(void) {}
    virtual bool OnNewDocument(void) { return true; }
    virtual bool OnOpenDocument(const char *path);

    /*
    ** Opening.  LoadDesign: a chip file loaded and passed every check;
    ** ReadLofFile: the LOF file was read; OpenDesignLog: true, or the error
    ** DC0204 when the log cannot be created.
    */
    bool LoadDesign(const char *path);
    bool ReadLofFile(const char *path);
    bool OpenDesignLog(const char *path);
    /* The error DC0209 when the part type matches, the package type matches (0: any) and "Enable<label>" is off. */
    void CheckPartEnabled(uint32_t partType, uint32_t requiredPartType, uint32_t packType,
                          uint32_t requiredPackType, const char *label);

    /* Upper-case part type and package names in a buffer of DC_NAME_SIZE, valid until the next call. */
    const char *GetPartTypeName(void);
    std::string GetPartName(void); /* the part the design names (LOF QA, else the design's part), upper case */
    const char *GetPackageName(void);

    /*
    ** The multi-link check (family type 1 only): false when a group is
    ** inconsistent, the user cancelled, or an error ended it; the link-group
    ** report (with the programmer's Debug option set): debug lines of the
    ** runs of each link class; "No links in the design." for an empty list.
    */
    bool CheckMultiLinks(void);
    void ReportLinkGroupCounts(void);
    uint32_t CountLinkGroups(void);
    bool CheckMultiLinkTypes(uint32_t head, const uint8_t *flags);
    void ReportLinkCheckError(const char *format, ...) UT_PRINTF(2, 3);

    uint32_t m_bLof = 0;      /* 1 when the open design is a LOF file */
    std::string m_strLogPath; /* path of the design log */
    std::string m_strTitle;   /* the title SetTitle made */

private:
    bool m_bModified = false; /* the framework's modified flag */
};

/*
** Services around opening.  CheckObsoleteFeatures returns only when the
** design's first line holds no entry of torbelsig.ini (or no check is
** made); otherwise the program ends naming the entry.  DesignHasCriticalLinks:
** any link record of the chip database has its Critical byte set.
*/
void CheckObsoleteFeatures(const char *path);
bool DesignHasCriticalLinks(void);

/*
** The run-counter of the link-group report: a run of links of one class
** ends when a link of another class follows; Step logs "%s:  %lu" of the
** run that just ended and adds it to the total.
*/
class LinkRunCounter {
public:
    const std::string &GetName(void) const { return m_name; }
    void SetName(const std::string &name) { m_name = name; }
    uint32_t GetRunCount(void) const { return m_runCount; }
    void SetRunCount(uint32_t count) { m_runCount = count; }
    uint32_t GetTotal(void) const { return m_total; }
    void SetTotal(uint32_t total) { m_total = total; }
    uint8_t GetCurrent(void) const { return m_current; }
    void SetCurrent(uint8_t current) { m_current = current; }
    uint8_t GetPrevious(void) const { return m_previous; }
    void SetPrevious(uint8_t previous) { m_previous = previous; }
    void Step(void);

private:
    std::string m_name = "UNKNOWN"; /* the class's name */
    uint32_t m_runCount = 0;        /* links of the current run */
    uint32_t m_total = 0;           /* links of every finished run */
    uint8_t m_current = 0;          /* the link just classified is of this class */
    uint8_t m_previous = 0;         /* the link before it was */
};

#endif /* DC_DCDOC_H */
