/*
** gdcurpart.cpp -- queries of the parts database for the current part of
** the chip database (gdparts.h).
**
** The current part is the Part record dbPart; its name is the text of its
** NameSym, held with its terminator in the Sym pool of module Main.  The
** module sits with the chip database, whose records it reads.
*/
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "gd/gdparts.h"

#include <cstring>

/* The name of the current part; null when no part is set or it has no name. */
static const char *gdCurrentPartName(void)
{
    if (!dbtPartExists(dbPart)) return nullptr;
    uint32_t sym = dbgPartNameSym(dbPart);
    if (!dbtSymExists(sym) || dbgSymsString_(sym) == 0) return nullptr;
    return dbSymText(sym);
}

GdResult gdGetPartAttr(const char *attributeName)
{
    return gdGetPartGroupAttr(nullptr, nullptr, attributeName);
}

GdResult gdGetPartGroupAttr(const char *objectType, const char *objectName,
                            const char *attributeName)
{
    const char *partName = gdCurrentPartName();
    if (partName == nullptr) {
        GdResult result;
        memset(&result, 0, sizeof result);
        return result;
    }
    return gdQuery(partName, objectType, objectName, attributeName);
}
