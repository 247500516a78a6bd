/*
** teread.cpp -- the technology-file reader (teread.h).
*/
#include "te/teread.h"

#include <cstring>
#include <ctime>
#include <string>

#include "db/dbbuild.h"
#include "db/dbdump.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddexits.h"
#include "dd/ddrutil.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lspart.h"
#include "platform/pltime.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/telex.h"
#include "te/teparser.h"
#include "te/teprog.h"

/* The dump of each flag bit, in the order they are written. */
struct teDumpRow {
    uint32_t bit;         /* TE_DUMP_* */
    void (*write)(void);  /* the chip database's dump of it */
};
static const teDumpRow teDumpRows[] = {
    {TE_DUMP_CORRS, dbDumpCorrs},   {TE_DUMP_BUNDADJS, dbDumpBundAdjs}, {TE_DUMP_MBUNDS, dbDumpMbunds},
    {TE_DUMP_WIRES, dbDumpWires},   {TE_DUMP_MPORTS, dbDumpMports},     {TE_DUMP_CELLS, dbDumpCells},
    {TE_DUMP_MWIRES, dbDumpMwires}, {TE_DUMP_PORTS, dbDumpPorts},
};

void teFreeAll(void)
{
    teFreeProgram();
    teFreeBuilders();
    teFreeChars();
}

void teInitReader(void)
{
    teResetScanner();
    teRestartMainInput();
    teFreeAll();
    teInfo = teInfoRecord{};
    teAllocChars();
    teClearVrefSlots();
    teResetParserRegs();
}

void teStampPartDate(void)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm t;
    plStampTime(&t);
    char text[64];
    utSnprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[t.tm_wday % 7], months[t.tm_mon % 12],
               t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    dbsPartDateStamp(dbPart, dbBuildString(text));
}

/* Writes the dumps the flags select. */
static void teWriteDumps(uint32_t flags)
{
    utStatus("Dumping database data ...");
    dbDumpOpen();
    if (flags == TE_DUMP_ALL) {
        dbDumpAll();
    } else {
        for (const teDumpRow &row : teDumpRows)
            if (flags & row.bit) row.write();
    }
    dbDumpClose();
    utStatus("Dumping complete");
}

/*
** The walkers a load of the device runs over its records (laLoad): the
** index builds (again: the post-processing changed the records after its
** own run of them), the cell-name table and the routing indexes.  They run
** inside the read's guard, so that a device they cannot walk is refused at
** its read with their text and never saved as a device file.
*/
static void teWalkAsLoaded(void)
{
    dbBuildIndexedArrays();
    /* the name tables are the chip-file loader's (it keeps the gate table
       filled): the ones of before the read are put back */
    const uint32_t cellNames = dbCellNameHtbl, gateNames = dbGateNameHtbl;
    dbBuildCellNameTable();
    dbHtblFree(dbCellNameHtbl);
    dbHtblFree(dbGateNameHtbl);
    dbCellNameHtbl = cellNames;
    dbGateNameHtbl = gateNames;
    /* the routing indexes live in the LoadSave module: started for the walk
       when no load has started it, and ended again however the walk ends */
    struct LoadSaveForWalk {
        bool started = !lsStarted();
        LoadSaveForWalk()
        {
            if (started) lsStartRecords();
        }
        ~LoadSaveForWalk()
        {
            if (started) lsEndRecords();
        }
    } loadSave;
    laBuildRoutingIndexes();
}

/*
** While a technology file is read, a program exit that its content makes
** the builders or the chip database's own builders raise is the file's
** fault: its text has been shown, and it unwinds into the read's frame as
** an error does, so that the read is refused and the program goes on.  The
** exit callback of before the read is put back however the read ends
** (utExitsAsErrors).
*/
int32_t teReadTechFile(const char *name)
{
    uint32_t techDump = (uint32_t)utIniGetInt("Debug", "TechDump", 0);
    teSkipPostProcess = 0;
    std::string fileName = name;
    bool ok = UT_PROTECT([&] {
        utExitsAsErrors guard;
        utLogPrintf("; Starting Tech File Reader\n");
        if (!teOpenTechFile(fileName.c_str())) utError("TE0006: Could not open technology file %s", fileName.c_str());
        teInitReader();
        teCurFileName = tiNewString(fileName.c_str());
        bool parsed = UT_PROTECT([&] {
            while (!teMainAtEnd && teErrorCount < TE_ERROR_LIMIT) teParse();
        });
        teCloseInputs();
        if (!parsed) utLongjmp();
        if (teErrorCount >= TE_ERROR_LIMIT) utError(TE_MSG_GIVING_UP, TE_ERROR_LIMIT);
        if (teErrorCount == 0) {
            if (!teSkipPostProcess) {
                utStatus("Performing post-process builds ...");
                tePostProcess();
            }
            /* the device form always, the block form where its records become a device file */
            if (!teSkipPostProcess || dcBuildingTechFile) teWalkAsLoaded();
            uint16_t tool = dbqToolOfType(DB_TOOL_PARTDEF);
            if (tool != db0Tool) dbsToolVersion(tool, teInfo.Version);
            utStatus("Post-processing complete");
        } else {
            utError("TE0005: Load of technology file %s did not succeed", fileName.c_str());
        }
        teFreeAll();
        uint32_t flags = techDump | teInfo.DumpFlags;
        if (flags) teWriteDumps(flags);
        teStampPartDate();
    });
    if (!ok) {
        teCloseInputs();
        teFreeAll();
        return TE_READ_FAILED;
    }
    return TE_READ_OK;
}

/* The chip-file loader's reader of a firm-block part's technology file: a
   failed read ends the load, so that no design is loaded onto a block read
   in part. */
static void teLoaderReadTechFile(const char *path)
{
    if (teReadTechFile(path) != TE_READ_OK) utError("laLoad: technology file %s was not read", path);
}

void teInstallLoaderHooks(void)
{
    laReadTechFileFn = teLoaderReadTechFile;
}
