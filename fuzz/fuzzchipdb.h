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
#include "dd/dddbm.h"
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

/*
** A registered module's header block and every array it holds, whole (each
** field array to its class's Allocated, each pool to its own): two runs
** that leave the same module behind give the same bytes.
*/
inline std::string fuzzModuleImage(uint32_t tool)
{
    std::string image;
    if (tool >= dbmRoot_.ToolsUsed || !dbmRoot_.Tools[tool].HeaderBlock) return image;
    const dbmTool *t = &dbmRoot_.Tools[tool];
    image.append((const char *)t->HeaderBlock, t->HeaderSize);
    uint32_t steps = 0;
    for (uint32_t obj = t->FirstObj; obj < dbmRoot_.ObjsUsed && steps++ < dbmRoot_.ObjsUsed;
         obj = dbmRoot_.Objs[obj].NextToolObj) {
        const dbmObj *o = &dbmRoot_.Objs[obj];
        uint32_t allocated = o->Allocated ? *o->Allocated : 0, n = 0;
        for (uint32_t f = o->FirstField; f < dbmRoot_.FieldsUsed && n++ < dbmRoot_.FieldsUsed;
             f = dbmRoot_.Fields[f].NextObjField) {
            const dbmField *field = &dbmRoot_.Fields[f];
            if (field->Storage && *field->Storage)
                image.append((const char *)*field->Storage, (size_t)allocated * field->Size);
        }
        n = 0;
        for (uint32_t a = o->FirstArray; a < dbmRoot_.ArraysUsed && n++ < dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray) {
            const dbmArray *array = &dbmRoot_.Arrays[a];
            uint32_t count = array->Allocated ? *array->Allocated : 0;
            if (array->Storage && *array->Storage)
                image.append((const char *)*array->Storage, (size_t)count * array->Size);
        }
    }
    return image;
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
