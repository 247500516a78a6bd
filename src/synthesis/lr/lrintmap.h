/*
** lrintmap.h -- tables keyed by one 32-bit value over the optimizer's hash
** tables: the plain integer table (find and insert, uncounted) and the
** tracked map (each entry tracked by a Gentry record in the table's list,
** counted, so that it can be walked newest first, set again and deleted).
** The key is the value's four bytes, low byte first.
*/
#ifndef LR_LRINTMAP_H
#define LR_LRINTMAP_H

#include <cstdint>

/*
** Plain integer table.
**   lrNewIntHtbl: a new table of 256 buckets.
**   lrIntHtblInsert: a new entry of the key and data word (a key inserted
**     twice has two entries); NumEntries unchanged.
**   lrIntHtblFind: the entry of the key, or 0xFFFFFFFF.
**   lrIntHtblDelete: delete the key's entry when there is one.
**   lrFreeIntHtbl: destroy the table unless it is none.
*/
uint16_t lrNewIntHtbl(void);
uint32_t lrIntHtblInsert(uint16_t table, uint32_t key, uint32_t data);
uint32_t lrIntHtblFind(uint16_t table, uint32_t key);
void lrIntHtblDelete(uint16_t table, uint32_t key);
void lrFreeIntHtbl(uint16_t table);

/*
** Tracked map.  A walk goes from lrfHtblGentry(map) along lrnHtblGentry,
** taking lrgEntryData of each record's lrfGentryEntry that exists.
**   lrNewIntMap: a new map of 256 buckets.
**   lrIntMapSet: the key's old entry deleted, a new entry with the data word
**     and its tracking record in front of the walk, NumEntries counted.
**   lrIntMapFind: the entry of the key, or 0xFFFFFFFF.
**   lrIntMapDelete: the key's entry and tracking record gone, NumEntries
**     one less; a missing key does nothing.
**   lrFreeIntMap: destroy the map with its entries and tracking records
**     unless it is none.
*/
uint16_t lrNewIntMap(void);
void lrIntMapSet(uint16_t map, uint32_t key, uint32_t data);
uint32_t lrIntMapFind(uint16_t map, uint32_t key);
void lrIntMapDelete(uint16_t map, uint32_t key);
void lrFreeIntMap(uint16_t map);

#endif /* LR_LRINTMAP_H */
