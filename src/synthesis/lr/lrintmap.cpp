/*
** lrintmap.cpp -- integer tables and tracked maps (lrintmap.h).
*/
#include "lr/lrintmap.h"

#include "dd/ddrutil.h"
#include "lr/lrhtbl.h"
#include "lr/lrstore.h"

/* The current key: the value's four bytes, low byte first. */
static void lrIntKey(uint32_t key)
{
    // The key built here is shared state that lrHtblInsert and lrHtblFind use without taking it as
    // an argument, so no other key may be hashed in between.
    lrHashStart();
    lrHashAddInt(key);
}

uint16_t lrNewIntHtbl(void)
{
    return lrNewHtbl();
}

uint32_t lrIntHtblInsert(uint16_t table, uint32_t key, uint32_t data)
{
    lrIntKey(key);
    return lrHtblInsert(table, data);
}

uint32_t lrIntHtblFind(uint16_t table, uint32_t key)
{
    lrIntKey(key);
    return lrHtblFind(table);
}

void lrIntHtblDelete(uint16_t table, uint32_t key)
{
    uint32_t entry = lrIntHtblFind(table, key);
    // Only the one entry found goes, so a key inserted twice needs a second call.
    if (lrtEntryExists(entry)) lrHtblDelete(table, entry);
}

void lrFreeIntHtbl(uint16_t table)
{
    if (table != lr0Htbl) lrDestroyHtbl(table);
}

uint16_t lrNewIntMap(void)
{
    return lrNewHtbl();
}

uint32_t lrIntMapFind(uint16_t map, uint32_t key)
{
    return lrIntHtblFind(map, key);
}

void lrIntMapDelete(uint16_t map, uint32_t key)
{
    uint32_t entry = lrIntMapFind(map, key);
    if (!lrtEntryExists(entry)) return;
    // The tracking record is reached through the entry, so it must be fetched before lrHtblDelete
    // removes that entry.
    uint32_t gentry = lroGentryEntry(entry);
    if (lrtGentryExists(gentry)) lrDestroyGentry(gentry);
    else utLogPrintf("\nWarning: HtblGentry not exist\n");
    lrHtblDelete(map, entry);
    lrsHtblNumEntries(map, lrgHtblNumEntries(map) - 1);
}

void lrIntMapSet(uint16_t map, uint32_t key, uint32_t data)
{
    // Dropping the old entry first keeps one entry per key and the count right: setting a present
    // key in a map of 3 goes 3, 2, 3, a new key gives 4.
    lrIntMapDelete(map, key);
    uint32_t entry = lrIntHtblInsert(map, key, data);
    uint32_t gentry = lrCreateGentry();
    lrInsertGentryEntry(gentry, entry);
    lrInsertHtblGentry(map, gentry);
    lrsHtblNumEntries(map, lrgHtblNumEntries(map) + 1);
}

void lrFreeIntMap(uint16_t map)
{
    if (map != lr0Htbl) lrDestroyHtbl(map);
}
