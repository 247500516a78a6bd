/*
** sqrecords.cpp -- module Sequencer's life and .bin file (sqrecords.h), and
** the destroys of its four extensions of chip-database classes.
*/
#include "sq/sqrecords.h"

#include <cstring>

#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"


/* The module is registered while its tool in the registry holds our block. */
static bool sqRegistered(void)
{
    return dbmRoot_.Valid && sqSequencerTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[sqSequencerTool].HeaderBlock == &sqSequencerBlock;
}

uint32_t sqRegisterClasses(void)
{
    /* the stamp check comes first: nothing is bound for a foreign schema */
    return sqRegisterSequencer();
}

void sqStartRecords(void)
{
    if (!utStarted) utStart();
    if (sqSequencerBlock.Init) sqEndRecords();
    sqSequencerBlock = sqSequencerDefaultBlock;
    sqSequencerBlock.Init = 1;
    sqRegisterClasses();
}

void sqEndRecords(void)
{
    sqSequencerBlock.Init = 0;
    if (sqRegistered()) dddbmFreeTool_(sqSequencerTool, UT_HERE);
}

bool sqWriteBinFile(const char *path)
{
    return dbmSaveModule(path, sqRegisterClasses());
}

/*
** The stored block's extensions of the device's own classes have the chip
** database's capacities.  Links are the design's: the file is built on the
** bare device and read once a design has made its links, so the Link
** extension follows the chip database as it loads and is reset by the
** initialisation.
*/
static bool sqSameCounts(const sqSequencerBlockType &b)
{
    return b.WireAllocated == dbMainBlock.WireAllocated && b.TrackAllocated == dbMainBlock.TrackAllocated &&
           b.BundAllocated == dbMainBlock.BundAllocated;
}

/* The class of the module whose records a pool of member ids holds: the one of the pool's element name. */
static const ddStoreClass *sqPoolMemberClass(const ddStorePool &pl)
{
    for (ddStoreClass *const *c = sqSequencerClasses; c < sqSequencerClasses + sqSequencerClassCount; c++)
        if (strcmp((*c)->name, pl.name) == 0) return *c;
    return nullptr;
}

/* Every slot of the segment holds none or a record below its class's high-water mark. */
static bool sqSlotsInClass(const ddStorePool &pl, uint64_t start, uint64_t count)
{
    const ddStoreClass *member = sqPoolMemberClass(pl);
    if (member == nullptr) return false;
    uint32_t none = ddStoreNone((uint8_t)pl.size);
    const uint8_t *base = (const uint8_t *)*pl.storage;
    for (uint64_t k = start; k < start + count; k++) {
        uint32_t id = 0;
        memcpy(&id, base + k * pl.size, pl.size);
        if (id != none && id >= *member->used) return false;
    }
    return true;
}

/* The loaded block keeps every pool segment inside its pool, every slot's
   id within its class and every name ended by its zero. */
static const char *sqLoadedFault(void)
{
    const sqSequencerBlockType &b = sqSequencerBlock;
    for (ddStoreClass *const *c = sqSequencerClasses; c < sqSequencerClasses + sqSequencerClassCount; c++)
        for (uint16_t i = 0; i < (*c)->poolCount; i++) {
            const ddStorePool &pl = (*c)->pools[i];
            if (*pl.used > *pl.allocated) return "a pool holds more than its capacity";
            /* live records only: a released one keeps a stale segment */
            const ddStoreClass *lc = (*c)->hasList ? *c : (*c)->extensionOf;
            uint32_t none = ddStoreNone(lc->idSize);
            uint32_t id = ddStoreGetState(lc->first, lc->idSize);
            for (uint32_t steps = 0; id != none && id < *lc->used && steps < *lc->used; steps++) {
                uint64_t start = ddStoreGet(*c, pl.start, id), count = ddStoreGet(*c, pl.count, id);
                if (count && start + count > *pl.used) return "a segment lies outside its pool";
                if (pl.memberIds && count && !sqSlotsInClass(pl, start, count))
                    return "a slot holds an id beyond its class";
                id = (uint32_t)ddStoreGet(lc, lc->next, id);
            }
        }
    for (uint32_t sym = b.SymFirst, steps = 0; sym != sq0Sym && sym < b.SymUsed && steps < b.SymUsed;
         sym = sqnSym_(sym), steps++) {
        uint32_t n = sqgSymsString_(sym);
        if (!n || sqgSymString(sym, n - 1) != 0) return "a name does not end in its zero";
    }
    return nullptr;
}

bool sqReadBinFile(const char *path, bool loadDictionary, bool registerOnly)
{
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) utError("Could not open file %s for reading", path);
    bool ok = true;
    const char *fault = nullptr;
    try {
        if (loadDictionary) ok = dbmLoadDictionary(file, 0);
        else dbmSkipDictionary(file);
        if (ok) {
            uint32_t tool = sqRegisterClasses();
            if (!registerOnly) {
                /* the extension counts are checked on the stored block, before
                   the load sizes the extensions to the chip database */
                sqSequencerBlockType stored;
                int32_t at = utFseek(file, 0, 1) == 0 ? utFtell(file) : -1;
                if (at >= 0 && utFread(&stored, 1, sizeof stored, file) == sizeof stored && !sqSameCounts(stored))
                    fault = "it was built on a device of other counts";
                if (at < 0 || utFseek(file, at, 0) != 0) ok = false;
                if (ok && !fault) ok = dbmLoadTool(file, tool, DBM_SEEK_CUR, 0);
                if (ok && !fault) {
                    /* the tool block is the rest of the file, to its last byte */
                    int32_t end = utFseek(file, 0, 1) == 0 ? utFtell(file) : -1;
                    if (end < 0 || utFseek(file, 0, 2) != 0 || utFtell(file) != end)
                        fault = "the tool block does not end at the end of the file";
                    else
                        fault = sqLoadedFault();
                }
            }
        }
    } catch (...) {
        utFclose(file);
        throw;
    }
    utFclose(file);
    if (fault) {
        utWarning("Architecture file %s refused: %s", path, fault);
        sqEndRecords();
        return false;
    }
    return ok;
}

/*
** Extension destroys: this module's part of the record is cleared (its
** passes and stub wires orphaned, its place in a parent's stub list and the
** non-programming passes on either side let go), then the chip database
** destroys the record.
*/
void sqDestroyWire(uint32_t id)
{
    sqDestroyGenericWire(id);
    dbdWire(id);
}

void sqDestroyLink(uint32_t id)
{
    sqDestroyGenericLink(id);
    dbdLink(id);
}

void sqDestroyTrack(uint16_t id)
{
    sqDestroyGenericTrack(id);
    dbdTrack(id);
}

void sqDestroyBund(uint32_t id)
{
    sqDestroyGenericBund(id);
    dbdBund(id);
}
