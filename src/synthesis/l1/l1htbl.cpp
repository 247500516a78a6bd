/*
** l1htbl.cpp -- the re-optimizer's key buffer and hash tables.  A key is
** built byte by byte in the one module buffer, its hash kept as it grows;
** tables file entries under the buffer's key in chains of Entry records
** whose heads lie in a bucket Array.  The hash step is the optimizer's
** (lr/lrhashstep.h).
*/
#include <vector>

#include "dd/ddrutil.h"
#include "l1/l1.h"
#include "lr/lrhashstep.h"

// Capacity starts at 64 and doubles, so it reaches this limit exactly; one more doubling would
// make 65536, which wraps to 0 in a uint16_t.
#define L1_KEY_MAX 32768u

// One key exists at a time. Find, insert and remove all read it from here, so a key must stay
// untouched between its building and the table call that uses it.
static std::vector<uint8_t> l1KeyBuf;
static uint16_t l1KeyCap = 0;
static uint16_t l1KeyLen = 0;
static uint32_t l1KeyH = 0;

// Leaves the running hash alone; l1KeyStart is what zeroes it before a key.
void l1KeyBufferStart(void)
{
    l1KeyBuf.assign(64, 0);
    l1KeyCap = 64;
    l1KeyLen = 0;
}

void l1KeyBufferFree(void)
{
    // Swapping with an empty vector gives the storage back, which clear() need not do. The zero
    // capacity makes the next l1KeyAddByte start the buffer again.
    std::vector<uint8_t>().swap(l1KeyBuf);
    l1KeyCap = 0;
    l1KeyLen = 0;
}

void l1KeyStart(void)
{
    l1KeyLen = 0;
    l1KeyH = 0;
}

void l1KeyAddByte(uint8_t byte)
{
    if (l1KeyCap == 0) l1KeyBufferStart();
    if (l1KeyLen == l1KeyCap) {
        /* the 16-bit capacity stops at 32768: a longer key is refused */
        if (l1KeyCap >= L1_KEY_MAX) utError("l1KeyAddByte: key longer than 32768 bytes");
        l1KeyCap = (uint16_t)(l1KeyCap * 2);
        l1KeyBuf.resize(l1KeyCap);
    }
    l1KeyBuf[l1KeyLen++] = byte;
    l1KeyH = lrHashStep(l1KeyH, byte);
}

// Low byte first whatever the host's byte order: 0x1234 adds 0x34, then 0x12.
void l1KeyAddU16(uint16_t value)
{
    l1KeyAddByte((uint8_t)value);
    l1KeyAddByte((uint8_t)(value >> 8));
}

void l1KeyAddU32(uint32_t value)
{
    for (int i = 0; i < 4; i++) l1KeyAddByte((uint8_t)(value >> (8 * i)));
}

// The closing zero byte goes into the key too, so "ab" then "c" differs from "a" then "bc". An
// empty string still adds one byte.
void l1KeyAddString(const char *text)
{
    do l1KeyAddByte((uint8_t)*text);
    while (*text++);
}

void l1KeyAddStringLower(const char *text)
{
    do {
        uint8_t c = (uint8_t)*text;
        l1KeyAddByte(c >= 'A' && c <= 'Z' ? (uint8_t)(c - 'A' + 'a') : c);
    } while (*text++);
}

uint32_t l1KeyHash(void) { return l1KeyH; }
uint16_t l1KeyLength(void) { return l1KeyLen; }
uint16_t l1KeyCapacity(void) { return l1KeyCap; }

/* ------------------------------------------------------------ the tables */

static uint32_t l1NewArray(uint32_t n)
{
    const uint32_t counts[] = {n};
    uint32_t a = ddStoreCreateFreeFirst(&l1ClassArray, counts, "l1/l1htbl", __LINE__);
    // Chains end at l10Entry, so each head must hold it before a bucket is walked.
    for (uint32_t i = 0; i < n; i++) l1ArrayEntrys[l1gArrayfxEntry_(a) + i] = l10Entry;
    return a;
}

static uint32_t &l1Bucket(uint32_t array, uint32_t b) { return l1ArrayEntrys[l1gArrayfxEntry_(array) + b]; }

uint32_t l1NewHtbl(void)
{
    uint32_t t = ddStoreCreateFreeFirst(&l1ClassHtbl, nullptr, "l1/l1htbl", __LINE__);
    // The exponent and the array size must agree: 2^8 = 256 buckets.
    l1sHtblSizeExp(t, 8);
    l1sHtblNumEntries(t, 0);
    l1Htbl_fArray[t] = l1NewArray(256);
    return t;
}

void l1ClearHtbl(uint32_t table)
{
    uint32_t n = 1u << l1gHtblSizeExp(table);
    for (uint32_t i = 0; i < n; i++) l1Bucket(l1fHtblArray(table), i) = l10Entry;
}

static bool l1EntryMatches(uint32_t e)
{
    // Equal lengths are settled first, which keeps the byte loop inside the entry's stored key.
    if (l1gEntrysKey_(e) != l1KeyLen) return false;
    const uint8_t *k = &l1EntryKeys[l1gEntryfxKey_(e)];
    for (uint16_t i = 0; i < l1KeyLen; i++)
        if (k[i] != l1KeyBuf[i]) return false;
    return true;
}

uint32_t l1HtblFind(uint32_t table)
{
    // The bucket count is a power of two, so the mask keeps the hash's low bits: with 256 buckets,
    // hash 0x1234 falls in bucket 0x34.
    uint32_t mask = (1u << l1gHtblSizeExp(table)) - 1;
    for (uint32_t e = l1Bucket(l1fHtblArray(table), l1KeyH & mask); e != l10Entry; e = l1fEntryEntry(e))
        if (l1EntryMatches(e)) return e;
    return l10Entry;
}

// A stored value of 0 looks the same as a missing key; l1HtblFind tells them apart.
uint32_t l1HtblLookup(uint32_t table)
{
    uint32_t e = l1HtblFind(table);
    return e == l10Entry ? 0 : l1gEntryVoidPtr(e);
}

/* The table's buckets doubled; entries sharing a new bucket keep their order. */
static void l1DoubleHtbl(uint32_t table)
{
    uint16_t exp = l1gHtblSizeExp(table);
    uint32_t n = 1u << exp, n2 = n << 1;
    uint32_t fresh = l1NewArray(n2);
    uint32_t old = l1fHtblArray(table); /* read after the reservation, which may move slices */
    // The last entry of each new chain, so that appending needs no walk.
    std::vector<uint32_t> tails(n2, l10Entry);
    for (uint32_t b = 0; b < n; b++) {
        uint32_t e = l1Bucket(old, b);
        while (e != l10Entry) {
            uint32_t next = l1fEntryEntry(e);
            // The stored hash spares rehashing the key. One more bit now counts: going from 256 to
            // 512 buckets, old bucket 5 splits into 5 and 261.
            uint32_t nb = l1gEntryHashValue(e) & (n2 - 1);
            // The old successor may belong to the other new bucket, so the link is cut before the
            // entry is appended.
            l1Entry_fEntry[e] = l10Entry;
            if (tails[nb] == l10Entry) l1Bucket(fresh, nb) = e;
            else l1Entry_fEntry[tails[nb]] = e;
            tails[nb] = e;
            e = next;
        }
    }
    l1sHtblSizeExp(table, (uint16_t)(exp + 1));
    l1Htbl_fArray[table] = fresh;
    l1FreeArray(old);
}

// No search for an equal key is made. A new entry goes to the head of its chain, so l1HtblFind
// meets it before an older one with the same key.
uint32_t l1HtblInsert(uint32_t table, uint32_t value)
{
    const uint32_t counts[] = {l1KeyLen};
    uint32_t e = ddStoreCreateFreeFirst(&l1ClassEntry, counts, "l1/l1htbl", __LINE__);
    for (uint16_t i = 0; i < l1KeyLen; i++) l1EntryKeys[l1gEntryfxKey_(e) + i] = l1KeyBuf[i];
    l1sEntryHashValue(e, l1KeyH);
    l1sEntryVoidPtr(e, value);
    l1sHtblNumEntries(table, l1gHtblNumEntries(table) + 1);
    // Grows once more than half as many entries as buckets are filed: with 256 buckets, the 129th
    // insert doubles them. The new entry is in no chain yet, so the doubling does not move it.
    if (l1gHtblNumEntries(table) > (1u << (l1gHtblSizeExp(table) - 1))) l1DoubleHtbl(table);
    // Taken after the possible doubling, which replaces both the array and the mask.
    uint32_t &head = l1Bucket(l1fHtblArray(table), l1KeyH & ((1u << l1gHtblSizeExp(table)) - 1));
    l1Entry_fEntry[e] = head;
    head = e;
    return e;
}

void l1HtblRemove(uint32_t table, uint32_t entry)
{
    // The bucket comes from the key buffer's hash, not the entry's own, so the buffer must hold
    // the removed entry's key.
    uint32_t &head = l1Bucket(l1fHtblArray(table), l1KeyH & ((1u << l1gHtblSizeExp(table)) - 1));
    if (head == entry) {
        head = l1fEntryEntry(entry);
    } else {
        uint32_t e = head;
        while (e != l10Entry && l1fEntryEntry(e) != entry) e = l1fEntryEntry(e);
        if (e != l10Entry) l1Entry_fEntry[e] = l1fEntryEntry(entry);
    }
    l1sHtblNumEntries(table, l1gHtblNumEntries(table) - 1);
    l1FreeEntry(entry);
}

void l1DestroyHtbl(uint32_t table)
{
    uint32_t a = l1fHtblArray(table), n = 1u << l1gHtblSizeExp(table);
    for (uint32_t b = 0; b < n; b++) {
        uint32_t e = l1Bucket(a, b);
        while (e != l10Entry) {
            // Read before the entry is freed, since the link lies in its record.
            uint32_t next = l1fEntryEntry(e);
            l1FreeEntry(e);
            e = next;
        }
    }
    l1FreeArray(a);
    l1FreeHtbl(table);
}
