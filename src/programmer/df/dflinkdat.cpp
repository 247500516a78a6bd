/*
** dflinkdat.cpp -- the link data file (dflinkdat.h): the table, the read
** and the part name the sections are matched against.
*/
#include "df/dflinkdat.h"

#include <string>

#include "db/dbhash.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dflinkdatscan.h"
#include "df/dfpartnames.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"

uint32_t dfLinkDataTable = DF_NONE;

/* The table is a chip-database hash table: the database's stop releases it,
   and the reset registered with it (dbResetGlobals) forgets the id, so that
   no later read frees a table that is gone. */
static void dfForgetLinkDatTable(void) { dfLinkDataTable = DF_NONE; }

void dfFreeLinkDatTable(void)
{
    if (dfLinkDataTable != DF_NONE) dbHtblFree(dfLinkDataTable);
    dfLinkDataTable = DF_NONE;
}

void dfAddLinkDatEntry(uint32_t table, const char *key, uint8_t value)
{
    dbHtblStartKey();
    dbHtblAddKeyString(key);
    dbHtblAddEntry(table, value);
}

/* A fresh empty table, the previous one released. */
static void dfNewLinkDatTable(void)
{
    dfFreeLinkDatTable();
    dbAddGlobalsReset(dfForgetLinkDatTable);
    dfLinkDataTable = dbHtblCreate();
}

int16_t dfReadLinkDatText(const char *text, uint32_t length)
{
    dfNewLinkDatTable();
    /* read as text: a CR before a LF goes with it, any other CR stays */
    std::string input;
    input.reserve(length);
    for (uint32_t i = 0; i < length; i++)
        if (!(text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')) input += text[i];
    /* the scanner is closed however the parse ends, a fault's exit included */
    struct Closer {
        ~Closer() { dfScanClose(); }
    } closer;
    dfScanOpen(input);
    /* the scanner's refusal of a token past its buffer unwinds to here */
    int result = 1;
    if (!UT_PROTECT([&] { result = dfparse(); })) return 1;
    return result == 0 ? 0 : 1;
}

int16_t dfReadLinkDat(void)
{
    dfNewLinkDatTable();
    char path[DF_LINKDAT_PATH_SIZE];
    utIniFolder(path, sizeof path);
    utSnprintf(path + utStrlen(path), sizeof path - utStrlen(path), "/%s", DF_LINKDAT_FILE);
    uint16_t file = utFopen(path, "rb");
    if (file == UT_NO_FILE) return 0;
    std::string input;
    for (int16_t c; (c = utGetc(file)) != 0;) input += (char)c;
    utFclose(file);
    return dfReadLinkDatText(input.data(), (uint32_t)input.size());
}

int16_t dfGetPartFolderName(char *buffer, uint32_t size)
{
    uint32_t info = dfCurrentInfo();
    uint32_t h = lfCurrentHeader();
    bool lof = h != LF_NONE && (lfLoadInProgress || (info != DF_NONE && dfInfo_LofFile[info]));
    if (lof)
        return (int16_t)utSnprintf(buffer, size, "%s",
                                   lfHeader_QY_FirmZEB[h] ? lfHeaderQK_PartBaseName(h) : lfHeaderQA_PartName(h));
    const char *part = dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
    int16_t n = (int16_t)utSnprintf(buffer, size, "%s", part);
    if (dfExpectedFirmZeb() == 0) return n;
    return lsGetBasePart(part, buffer, size) ? 1 : 0;
}
