/*
** lfmaster.cpp -- the master LOF set (see lfmaster.h).
*/
#include "lf/lfmaster.h"

#include <cstring>

#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dflinknames.h"
#include "platform/plpath.h"
#include "df/dflinks.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "hooks/hooks.h"
#include "lf/lfwrite.h"

namespace {

const char *lfSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

/* Undoes the set's own sequencer initialisation on every way out. */
struct lfMasterGuard {
    bool initialised = false;
    ~lfMasterGuard()
    {
        UT_PROTECT([] { dfEndLinkWalk(); }); /* an aborted or failed set leaves no made-up link behind */
        lfEmptyBatch();
        dfFreeCols();
        lfEndSave(initialised);
    }
};

/* The record of one link alone in an emptied batch; its batch entry, none when none was made. */
uint32_t lfGenOneLink(uint32_t link)
{
    lfEmptyBatch();
    if (link == DF_NONE) return DF_NONE;
    dfGenSingleLinkData(link);
    return dfPT_.LinkUsed ? 0 : DF_NONE;
}

} // namespace

bool lfMasterLofFileName(const char *fileName, std::string &partFileName, uint32_t number)
{
    if (strlen(fileName) >= LF_MASTER_NAME_LIMIT) {
        utWarning("LFxxxx: Unable to create new LOF file! File name is too long!\n");
        return false;
    }
    std::string name(fileName);
    /* the cut is in the file's own name: a ".lof" in a folder's name would send the part files elsewhere */
    size_t at = name.find(".lof", plBaseNameOffset(fileName));
    if (at != std::string::npos) name.resize(at);
    partFileName = name + "_" + std::to_string(number) + ".lof";
    return true;
}

bool lfWriteMasterLofHead(uint16_t file, uint32_t linkCount)
{
    lfWriteComments(file);
    lfWriteHeader(file, linkCount);
    lfWriteBlankCheck(file);
    lfWriteSignatureObjects(file);
    lfWriteCheckSumObjects(file);
    return true;
}

uint32_t lfWriteMasterLinkObjects(uint16_t file, uint32_t previousLink, uint32_t fileIndex, uint32_t count,
                                  bool *aborted)
{
    *aborted = false;
    bool existed = false;
    uint32_t link = fileIndex == 0 ? dfNextLink(DF_NONE, &existed) : previousLink;
    uint32_t entry = lfGenOneLink(link);
    for (uint32_t written = 0; link != DF_NONE && written < count; written++) {
        if (hkCheckAbort()) {
            lfEmptyBatch();
            *aborted = true;
            return link;
        }
        lfWriteLinkComment(file, link);
        lfWriteObjectId(file, "LK", written + 1);
        lfWriteLinkRecord(file, entry);
        link = dfNextLink(link, &existed);
        entry = lfGenOneLink(link);
    }
    lfEmptyBatch();
    return link;
}

bool lfSaveMasterLof(const char *fileName)
{
    lfMasterGuard guard;
    guard.initialised = lfBeginSave(false);
    lfRefuseUnheldSignature();
    hkEndWait();
    int32_t perFile = utIniGetInt(lfSection(), LF_INI_MASTER_LINKS, LF_MASTER_LINKS_DEFAULT);
    uint32_t l = perFile > 0 ? (uint32_t)perFile : (uint32_t)LF_MASTER_LINKS_DEFAULT;
    uint32_t t = fwCountAllLinks();
    uint32_t files = t / l + 1;
    hkSetProgressRange(t / l);

    bool result = false, allWritten = true;
    uint32_t handled = 0;
    uint32_t link = DF_NONE;
    for (uint32_t i = 0; i < files; i++) {
        std::string name;
        if (!lfMasterLofFileName(fileName, name, i + 1)) {
            result = false;
            break;
        }
        uint16_t file = lfOpenLof(name.c_str(), true);
        if (file == UT_NO_FILE) {
            result = false;
            break;
        }
        uint32_t count = i + 1 < files ? l : t % l;
        bool aborted = false;
        bool ok = UT_PROTECT([&] {
            lfWriteMasterLofHead(file, count);
            link = lfWriteMasterLinkObjects(file, link, i, count, &aborted);
            if (aborted) return;
            lfWriteOptionLinkObjects(file);
            lfWriteJtagSection(file);
        });
        if (!ok || aborted) {
            lfDiscardLof(file);
            result = false;
            if (!ok) utLongjmp(); /* the error was shown; the save's own frame ends it */
            break;
        }
        handled++;
        result = lfAppendCheckSum(file, name.c_str());
        /* a part file that was not written fails the set, whatever the later ones do */
        if (!result) allWritten = false;
        hkSetProgressPos(i);
    }
    utWarning("Total %d LOF file(s) of %s saved!\n", (int)handled, fileName);
    return result && allWritten;
}
