/*
** lrhtbl.cpp -- the optimizer's hash tables and the current key (lrhtbl.h).
*/
#include "lr/lrhtbl.h"

#include <vector>

#include "dd/ddrutil.h"
#include "lr/lrhashstep.h"
#include "lr/lrstore.h"

// These hash tables work on one shared current key instead of taking a key argument. A caller
// empties the key, appends bytes while a rolling hash follows along, and then finds, inserts or
// deletes. Those operations read the length, bytes and hash left behind, so assembling another key
// in between changes what they act on. Entries hang in chains from a power-of-two bucket array,
// both kept in the record store, and each entry stores its hash so it can be relinked without its
// key.
uint32_t lrHashKeyLength = 0;
uint32_t lrHashKeySize = 0;
uint32_t lrHashValue = 0;
static std::vector<uint8_t> lrHashKey; /* the current key's bytes */

void lrStartHashKey(void)
{
    lrHashKey.assign(LR_HASH_KEY_START, 0);
    lrHashKeySize = LR_HASH_KEY_START;
    lrHashKeyLength = 0;
    lrHashValue = 0;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. The size of 0
// makes the next append grow the buffer again from 64 bytes.
void lrFreeHashKey(void)
{
    std::vector<uint8_t>().swap(lrHashKey);
    lrHashKeySize = 0;
    lrHashKeyLength = 0;
}

/* Double the full key buffer; its capacity is 16-bit, so it stops at 32,768
   bytes.  An unstarted buffer starts at its first byte. */
static void lrGrowHashKey(void)
{
    // Sizes run 64, 128 and so on up to 32,768; the next request, 65,536, ends the program.
    uint32_t size = lrHashKeySize == 0 ? LR_HASH_KEY_START : 2 * lrHashKeySize;
    if (size > LR_HASH_KEY_MAX) utExit("lr: lrGrowHashKey: key longer than 32768 bytes");
    lrHashKey.resize(size);
    lrHashKeySize = size;
}

void lrHashStart(void)
{
    lrHashKeyLength = 0;
    lrHashValue = 0;
}

/* The byte counts as signed, extended to 32 bits. */
uint32_t lrHashAddChar(uint8_t c)
{
    // The buffer must grow before the write, because the length is also the index of the new byte.
    if (lrHashKeyLength == lrHashKeySize) lrGrowHashKey();
    lrHashKey[lrHashKeyLength++] = c;
    lrHashValue = lrHashStep(lrHashValue, c);
    return lrHashValue;
}

uint32_t lrHashAddInt(uint32_t v)
{
    // Shifting fixes the byte order on every host: 0x01020304 is appended as 04, 03, 02, 01.
    for (int i = 0; i < 4; i++) lrHashAddChar((uint8_t)(v >> (8 * i)));
    return lrHashValue;
}

uint32_t lrHashAddShort(uint16_t v)
{
    lrHashAddChar((uint8_t)v);
    return lrHashAddChar((uint8_t)(v >> 8));
}

uint32_t lrHashAddString(const char *s)
{
    // The terminating zero separates parts, so "ab" then "c" differs from "a" then "bc". An empty
    // string still adds one byte.
    do lrHashAddChar((uint8_t)*s);
    while (*s++ != '\0');
    return lrHashValue;
}

uint32_t lrHashAddLowerString(const char *s)
{
    do {
        uint8_t c = (uint8_t)*s;
        lrHashAddChar(c >= 'A' && c <= 'Z' ? (uint8_t)(c - 'A' + 'a') : c);
    } while (*s++ != '\0');
    return lrHashValue;
}

static uint32_t lrHtblBucket(uint16_t htbl, uint32_t hash)
{
    // The low SizeExp bits pick the bucket: with SizeExp 8, hash 0x1234 falls in bucket 0x34.
    return hash & ((1u << lrgHtblSizeExp(htbl)) - 1u);
}

/* A bucket array of 2^exp empty buckets. */
static uint16_t lrNewBuckets(uint16_t exp)
{
    uint32_t n = 1u << exp;
    uint16_t array = lrCreateArray(n);
    for (uint32_t i = 0; i < n; i++) lrArrayEntrys[lrgArrayfxEntry_(array) + i] = lr0Entry;
    return array;
}

uint16_t lrNewHtbl(void)
{
    uint16_t htbl = lrCreateHtbl();
    lrsHtblSizeExp(htbl, 8);
    lrsHtblNumEntries(htbl, 0);
    lrHtbl_fArray[htbl] = lrNewBuckets(8);
    return htbl;
}

void lrHtblClear(uint16_t htbl)
{
    uint16_t array = lrfHtblArray(htbl);
    uint32_t n = 1u << lrgHtblSizeExp(htbl);
    for (uint32_t i = 0; i < n; i++) lrArrayEntrys[lrgArrayfxEntry_(array) + i] = lr0Entry;
}

static bool lrHtblKeyEquals(uint32_t entry)
{
    // Equal lengths keep the byte loop inside the entry's own key.
    if (lrgEntrysKey_(entry) != lrHashKeyLength) return false;
    for (uint32_t i = 0; i < lrHashKeyLength; i++)
        if (lrgEntryKey(entry, i) != lrHashKey[i]) return false;
    return true;
}

uint32_t lrHtblFind(uint16_t htbl)
{
    uint16_t array = lrfHtblArray(htbl);
    uint32_t steps = 0;
    // A chain cannot hold more entries than the store has used, so the step limit ends the walk on
    // a chain that loops.
    for (uint32_t e = lrxArrayEntry(array, lrHtblBucket(htbl, lrHashValue)); lrtEntryExists(e) && steps <= lrPT_.EntryUsed;
         e = lrfEntryEntry(e), steps++)
        if (lrHtblKeyEquals(e)) return e;
    return lr0Entry;
}

uint32_t lrHtblFindData(uint16_t htbl)
{
    uint32_t entry = lrHtblFind(htbl);
    return lrtEntryExists(entry) ? lrgEntryData(entry) : 0xFFFFFFFFu;
}

/* Relink every entry of the old buckets into a table twice the size; the old
   array record goes, its entries live on. */
static void lrHtblDouble(uint16_t htbl)
{
    uint16_t old = lrfHtblArray(htbl);
    uint32_t oldCount = 1u << lrgHtblSizeExp(htbl);
    uint16_t array = lrNewBuckets((uint16_t)(lrgHtblSizeExp(htbl) + 1));
    lrHtbl_fArray[htbl] = array;
    // The exponent must rise before the relinking, since lrHtblBucket masks with it. Going from
    // 256 to 512 buckets, hash 0x1A5 moves from bucket 0xA5 to 0x1A5.
    lrsHtblSizeExp(htbl, (uint16_t)(lrgHtblSizeExp(htbl) + 1));
    for (uint32_t b = 0; b < oldCount; b++) {
        uint32_t e = lrxArrayEntry(old, b);
        for (uint32_t steps = 0; lrtEntryExists(e) && steps <= lrPT_.EntryUsed; steps++) {
            // The old link is read first because relinking overwrites it.
            uint32_t next = lrfEntryEntry(e);
            uint32_t slot = lrgArrayfxEntry_(array) + lrHtblBucket(htbl, lrgEntryHashValue(e));
            lrEntry_fEntry[e] = lrArrayEntrys[slot];
            lrArrayEntrys[slot] = e;
            e = next;
        }
    }
    lrFreeArray(old);
}

void lrCopyBytes(uint8_t *to, const uint8_t *from, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) to[i] = from[i];
}

uint32_t lrHtblInsert(uint16_t htbl, uint32_t data)
{
    uint32_t entry = lrCreateEntry(lrHashKeyLength);
    if (lrHashKeyLength > 0) lrCopyBytes(&lrEntryKeys[lrEntry_fxKey_[entry]], lrHashKey.data(), lrHashKeyLength);
    lrsEntryHashValue(entry, lrHashValue);
    lrsEntryData(entry, data);
    if (lrgHtblNumEntries(htbl) > (1u << (lrgHtblSizeExp(htbl) - 1))) lrHtblDouble(htbl);
    // The slot is computed after the size check, as doubling replaces both the array and the mask.
    uint32_t slot = lrgArrayfxEntry_(lrfHtblArray(htbl)) + lrHtblBucket(htbl, lrHashValue);
    lrEntry_fEntry[entry] = lrArrayEntrys[slot];
    lrArrayEntrys[slot] = entry;
    return entry;
}

void lrHtblDelete(uint16_t htbl, uint32_t entry)
{
    // The bucket comes from the current key's hash, not from the hash stored in the entry.
    uint32_t slot = lrgArrayfxEntry_(lrfHtblArray(htbl)) + lrHtblBucket(htbl, lrHashValue);
    if (lrArrayEntrys[slot] == entry) {
        lrArrayEntrys[slot] = lrfEntryEntry(entry);
    } else {
        uint32_t steps = 0;
        uint32_t e = lrArrayEntrys[slot];
        while (lrtEntryExists(e) && lrfEntryEntry(e) != entry && steps++ <= lrPT_.EntryUsed) e = lrfEntryEntry(e);
        if (!lrtEntryExists(e)) return; /* not in this chain: leave it alone */
        lrEntry_fEntry[e] = lrfEntryEntry(entry);
    }
    lrEntry_fEntry[entry] = lr0Entry;
    // The tracking record lets go of the entry before its id is released for reuse.
    uint32_t gentry = lroGentryEntry(entry);
    if (lrtGentryExists(gentry)) lrRemoveGentryEntry(gentry, entry);
    lrFreeEntry(entry);
}
