/*
** dbhash.h -- hash tables of the chip database.
**
** A table is an Htbl record whose buckets are an Array record (slots in the
** pool ArrayEntrys, each the first Entry of its chain or none) and whose keys
** are Entry records (key bytes in the pool EntryKeys, the full 32-bit hash,
** one data word, the next Entry of the chain).  Records are found by name
** through such tables: the cell-name table, the netlist-net table ...
**
** A key is built piece by piece in one process-wide key buffer that keeps a
** running hash; the table operations then find, add or delete the entry of
** that current key.  A key must be built and used before another is started.
*/
#ifndef DB_DBHASH_H
#define DB_DBHASH_H

#include <cstdint>

/*
** Key buffer.  Capacity 64 bytes when created, doubled (up to 32768) when a
** byte is appended to a full buffer; a key longer than 32768 bytes ends the
** program ("dbHtblAddKeyChar: Key longer than 32768 bytes").
** Hash of each appended byte b (signed 8-bit, sign-widened):
**   h = (h << 5) ^ (b + h) ^ (h >> 27)   (unsigned 32-bit, logical shift)
*/
extern uint8_t *dbHtblKey;          /* bytes of the current key; null when released */
extern uint16_t dbHtblKeyLength;    /* bytes in the current key */
extern uint16_t dbHtblKeyCapacity;  /* bytes the buffer holds */
extern uint32_t dbHtblKeyHash;      /* running hash of the current key */

void dbHtblInitKeyBuffer(void);     /* (re)creates the buffer: capacity 64, length 0 */
void dbHtblFreeKeyBuffer(void);     /* releases it when present; length 0 */

void dbHtblStartKey(void);                          /* empty key, hash 0 */
void dbHtblAddKeyChar(uint8_t c);                   /* one byte */
void dbHtblAddKeyString(const char *text);          /* the bytes and the NUL */
void dbHtblAddKeyStringNoCase(const char *text);    /* A-Z lowered, then the NUL */
void dbHtblAddKeyShort(uint16_t value);             /* low byte, high byte */
void dbHtblAddKeyLong(uint32_t value);              /* four bytes, least significant first */

/*
** Tables.  A new table has SizeExp 8 (256 buckets); an entry lies in bucket
** HashValue & (2^SizeExp - 1).  An addition to a table holding more than
** 2^(SizeExp-1) entries first doubles the buckets.  Equal keys may be added
** more than once: the newest is found first.  Find and FindData answer none
** (4294967295) when no entry has the current key.  DeleteEntry takes the
** bucket from the current key, so the entry's key must be built first.
*/
constexpr uint32_t dbHtblNone = 0xFFFFFFFFu; /* no entry / no data */

uint32_t dbHtblCreate(void);
void dbHtblClearBuckets(uint32_t htbl);
uint32_t dbHtblFindEntry(uint32_t htbl);
uint32_t dbHtblFindData(uint32_t htbl);
uint32_t dbHtblAddEntry(uint32_t htbl, uint32_t data);
void dbHtblGrow(uint32_t htbl);
void dbHtblDeleteEntry(uint32_t htbl, uint32_t entry);
void dbHtblFree(uint32_t htbl);

#endif /* DB_DBHASH_H */
