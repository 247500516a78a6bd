/*
** dbhash.cpp -- hash tables of the chip database (see dbhash.h).
*/
#include "db/dbhash.h"

#include <cstring>
#include <vector>

#include "dbmain.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"

// Builds one key at a time in a shared byte buffer and uses it to find, add or delete entries in
// chained tables kept in the database pools. Appending a byte updates the running hash in the same
// step, so a caller goes from dbHtblStartKey through the add functions to a table operation.
// Starting another key in between changes what that operation acts on. Entries store their hash,
// which lets dbHtblGrow spread the chains over twice the buckets without reading the keys.
uint8_t *dbHtblKey = nullptr;
uint16_t dbHtblKeyLength = 0;
uint16_t dbHtblKeyCapacity = 0;
uint32_t dbHtblKeyHash = 0;

static constexpr uint16_t dbHtblKeyStart = 64;     /* capacity of a new buffer */
static constexpr uint32_t dbHtblKeyMax = 32768;    /* largest capacity (16-bit length) */

// The running hash is not reset here; dbHtblStartKey does that for the next key.
void dbHtblFreeKeyBuffer(void)
{
    if (dbHtblKey) utFree(dbHtblKey, UT_HERE);
    dbHtblKey = nullptr;
    dbHtblKeyLength = 0;
    dbHtblKeyCapacity = 0;
}

void dbHtblInitKeyBuffer(void)
{
    dbHtblFreeKeyBuffer();
    dbHtblKey = (uint8_t *)utMalloc(dbHtblKeyStart, UT_HERE);
    dbHtblKeyCapacity = dbHtblKeyStart;
    dbHtblKeyLength = 0;
}

/* Make room for one more byte: double a full buffer. */
static void dbHtblGrowKeyBuffer(void)
{
    if (!dbHtblKey) {
        // A missing buffer is created on the first append, so a key can be built without calling
        // dbHtblInitKeyBuffer.
        dbHtblInitKeyBuffer();
        return;
    }
    // Tested before doubling: 32768 still fits the 16-bit capacity, while 65536 would be stored as
    // 0.
    if (dbHtblKeyCapacity >= dbHtblKeyMax)
        utExit("dbHtblAddKeyChar: Key longer than %u bytes", (unsigned)dbHtblKeyMax);
    uint32_t capacity = (uint32_t)dbHtblKeyCapacity * 2;
    dbHtblKey = (uint8_t *)utRealloc(dbHtblKey, capacity, 1, UT_HERE);
    dbHtblKeyCapacity = (uint16_t)capacity;
}

// Keeps the buffer at its present capacity, so room gained for one long key serves the next.
void dbHtblStartKey(void)
{
    dbHtblKeyLength = 0;
    dbHtblKeyHash = 0;
}

/* The byte added to the key and its hash (the body of dbHtblAddKeyChar,
   inline in the loops of whole texts). */
static inline void dbHtblAddByte(uint8_t c)
{
    if (!dbHtblKey || dbHtblKeyLength == dbHtblKeyCapacity) dbHtblGrowKeyBuffer();
    dbHtblKey[dbHtblKeyLength++] = c;
    // The byte is widened with its sign: 0xE9 enters the hash as -23. Using the unsigned value
    // would send such keys to other buckets.
    uint32_t b = (uint32_t)(int32_t)(int8_t)c;
    uint32_t h = dbHtblKeyHash;
    // From hash 0, the letter a gives 97, and a closing NUL then gives 3104 ^ 97 = 3137, which
    // lies in bucket 65 of 256.
    dbHtblKeyHash = (h << 5) ^ (b + h) ^ (h >> 27);
}

void dbHtblAddKeyChar(uint8_t c)
{
    dbHtblAddByte(c);
}

void dbHtblAddKeyString(const char *text)
{
    const char *p = text;
    // The test follows the append so that the NUL enters the key too. It separates joined texts:
    // ab then c differs from a then bc.
    do dbHtblAddByte((uint8_t)*p); while (*p++);
}

void dbHtblAddKeyStringNoCase(const char *text)
{
    const char *p = text;
    do {
        uint8_t c = (uint8_t)*p;
        if (c >= 'A' && c <= 'Z') c = (uint8_t)(c - 'A' + 'a');
        dbHtblAddByte(c);
    } while (*p++);
}

void dbHtblAddKeyShort(uint16_t value)
{
    dbHtblAddKeyChar((uint8_t)(value & 0xFF));
    dbHtblAddKeyChar((uint8_t)(value >> 8));
}

void dbHtblAddKeyLong(uint32_t value)
{
    for (int i = 0; i < 4; i++) dbHtblAddKeyChar((uint8_t)(value >> (8 * i)));
}

/* Bucket slot i of a table's bucket array. */
static uint32_t &dbHtblBucket(uint32_t htbl, uint32_t i)
{
    // The reference points into the table's present array and must be taken again after
    // dbHtblGrow, which replaces that array.
    return dbArrayEntrys[dbArray_fxEntry_[dbHtbl_fArray[htbl]] + i];
}

static uint32_t dbHtblMask(uint32_t htbl)
{
    return (1u << dbHtbl_SizeExp[htbl]) - 1;
}

/* The entry's key equals the current key: same length, same bytes. */
static bool dbHtblKeyEquals(uint32_t entry)
{
    if (dbEntry_sKey_[entry] != dbHtblKeyLength) return false;
    // An empty key is settled before memcmp, because the buffer may be null at that point.
    return dbHtblKeyLength == 0 ||
           memcmp(&dbEntryKeys[dbEntry_fxKey_[entry]], dbHtblKey, dbHtblKeyLength) == 0;
}

uint32_t dbHtblCreate(void)
{
    uint32_t htbl = dbcHtbl();
    uint32_t array = dbcArray(256);
    // Must agree with the 256 slots just requested. It and the array id have to be set before
    // dbHtblClearBuckets, which finds its slots through them.
    dbHtbl_SizeExp[htbl] = 8;
    dbHtbl_NumEntries[htbl] = 0;
    dbHtbl_fArray[htbl] = array;
    dbHtblClearBuckets(htbl);
    return htbl;
}

void dbHtblClearBuckets(uint32_t htbl)
{
    uint32_t n = 1u << dbHtbl_SizeExp[htbl];
    for (uint32_t i = 0; i < n; i++) dbHtblBucket(htbl, i) = db0Entry;
}

uint32_t dbHtblFindEntry(uint32_t htbl)
{
    uint32_t entry = dbHtblBucket(htbl, dbHtblKeyHash & dbHtblMask(htbl));
    while (entry != db0Entry && !dbHtblKeyEquals(entry)) entry = dbEntry_fEntry[entry];
    return entry;
}

uint32_t dbHtblFindData(uint32_t htbl)
{
    uint32_t entry = dbHtblFindEntry(htbl);
    // Stored data equal to dbHtblNone looks the same as a missing key; dbHtblFindEntry tells them
    // apart.
    return entry == db0Entry ? dbHtblNone : dbEntry_Data[entry];
}

uint32_t dbHtblAddEntry(uint32_t htbl, uint32_t data)
{
    uint32_t entry = dbcEntryFreeFirst(dbHtblKeyLength);
    if (dbHtblKeyLength) memcpy(&dbEntryKeys[dbEntry_fxKey_[entry]], dbHtblKey, dbHtblKeyLength);
    dbEntry_HashValue[entry] = dbHtblKeyHash;
    dbEntry_Data[entry] = data;
    // Growing comes before the new entry is chained and before its bucket is located, since array
    // and mask both change. With 256 buckets, adding the 130th entry triggers it, as 129 is more
    // than 128.
    if (dbHtbl_NumEntries[htbl] > (1u << (dbHtbl_SizeExp[htbl] - 1))) dbHtblGrow(htbl);
    uint32_t &head = dbHtblBucket(htbl, dbHtblKeyHash & dbHtblMask(htbl));
    dbEntry_fEntry[entry] = head;
    head = entry;
    dbHtbl_NumEntries[htbl]++;
    return entry;
}

void dbHtblGrow(uint32_t htbl)
{
    uint32_t oldArray = dbHtbl_fArray[htbl];
    uint32_t oldSize = 1u << dbHtbl_SizeExp[htbl];
    uint32_t newArray = dbcArray(oldSize * 2);
    dbHtbl_fArray[htbl] = newArray;
    dbHtbl_SizeExp[htbl]++;
    dbHtblClearBuckets(htbl);
    uint32_t mask = dbHtblMask(htbl);
    /* append at the tail of each new chain so each old chain keeps its order */
    std::vector<uint32_t> tail(oldSize * 2, db0Entry);
    for (uint32_t i = 0; i < oldSize; i++) {
        uint32_t entry = dbArrayEntrys[dbArray_fxEntry_[oldArray] + i];
        while (entry != db0Entry) {
            // Saved first, because the entry is cut from its old chain two lines below.
            uint32_t next = dbEntry_fEntry[entry];
            // One old bucket splits into two: hashes 65 and 321 share bucket 65 of 256 and move to
            // buckets 65 and 321 of 512.
            uint32_t b = dbEntry_HashValue[entry] & mask;
            dbEntry_fEntry[entry] = db0Entry;
            if (tail[b] == db0Entry) dbHtblBucket(htbl, b) = entry;
            else dbEntry_fEntry[tail[b]] = entry;
            tail[b] = entry;
            entry = next;
        }
    }
    dbFreeArray(oldArray);
}

void dbHtblDeleteEntry(uint32_t htbl, uint32_t entry)
{
    uint32_t &head = dbHtblBucket(htbl, dbHtblKeyHash & dbHtblMask(htbl));
    if (head == entry) {
        head = dbEntry_fEntry[entry];
    } else {
        uint32_t prev = head;
        while (prev != db0Entry && dbEntry_fEntry[prev] != entry) prev = dbEntry_fEntry[prev];
        /* the entry must lie in the chain of the current key's bucket */
        utAssertTrue(prev != db0Entry);
        // Bridges the gap before dbFreeEntry gives the record up, so the chain does not pass
        // through a freed entry.
        dbEntry_fEntry[prev] = dbEntry_fEntry[entry];
    }
    dbFreeEntry(entry);
    dbHtbl_NumEntries[htbl]--;
}

void dbHtblFree(uint32_t htbl)
{
    uint32_t n = 1u << dbHtbl_SizeExp[htbl];
    for (uint32_t i = 0; i < n; i++) {
        uint32_t entry = dbHtblBucket(htbl, i);
        while (entry != db0Entry) {
            uint32_t next = dbEntry_fEntry[entry];
            dbFreeEntry(entry);
            entry = next;
        }
    }
    dbFreeArray(dbHtbl_fArray[htbl]);
    dbFreeHtbl(htbl);
}
