/*
** fuzzchipdb.h -- the known state of the chip database between two fuzz
** inputs, for the drivers that link the chip database.
**
** The state is the build's dictionary loaded, module Main registered and
** no records.  The dictionary file is read only the first time and after
** an input that may have replaced it (the caller clears *held then); the
** other times Main's block is simply put back, which is what dbInit
** would leave after reading the same file.
*/
#ifndef FENNIC_FUZZCHIPDB_H
#define FENNIC_FUZZCHIPDB_H

#include "db/dbblock.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "fuzzsupport.h"

inline bool fuzzChipDbBaseline(const char *dictionary, bool *held)
{
    return UT_PROTECT([&] {
        dbFreeAll();
        if (*held) {
            dbClose();
            dbMainBlock = dbMainDefaultBlock;
            dbMainBlock.Init = 1;
            /* the current records and the name tables of the last input
               (an embedded-block read builds the cell-name table) */
            dbResetGlobals();
            return;
        }
        if (!dbInit(dictionary)) utError("no dictionary");
        *held = true;
    });
}

/*
** A fresh start of the chip database (dbStart) for each input of a driver
** whose inputs do not replace the dictionary: the first time, and after an
** input the caller cleared *held for, dbStart itself; the other times the
** records, globals and parts database are stopped and started again over
** the dictionary held, which is what dbStart builds from the same file.
*/
inline bool fuzzChipDbStart(bool *held)
{
    return UT_PROTECT([&] {
        if (*held) {
            dbStopRecords();
            dbMainBlock = dbMainDefaultBlock;
            dbMainBlock.Init = 1;
            dbStartRecords();
            return;
        }
        dbStart();
        *held = true;
    });
}

/* The records a reader of design data needs: a root, a design and its part. */
inline void fuzzNewDesign(void)
{
    dbRoot = dbcRoot();
    dbDesign = dbcDesign();
    dbPart = dbcPart();
    dbDesign_oPart[dbDesign] = dbPart;
}

#endif
