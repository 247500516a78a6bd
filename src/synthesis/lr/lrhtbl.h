/*
** lrhtbl.h -- the optimizer's hash tables: chained tables from byte-string
** keys to 32-bit data words, built on the store's Htbl, Array and Entry
** classes.
**
** Keys are not arguments: the caller assembles the one current key, shared
** by all tables, byte by byte with a rolling 32-bit hash (lrHashStart, then
** lrHashAdd...), and then finds, inserts or deletes by that key.  The key
** buffer starts at 64 bytes and doubles when full; a key longer than 32,768
** bytes ends the program with "lr: lrGrowHashKey: key longer than 32768
** bytes".  A table starts with 256 buckets and doubles when an insert finds
** its NumEntries above half the bucket count; it never shrinks.
*/
#ifndef LR_LRHTBL_H
#define LR_LRHTBL_H

#include <cstdint>

/* Current key. */
#define LR_HASH_KEY_START 64     /* key buffer size after lrStartHashKey */
#define LR_HASH_KEY_MAX 32768u   /* longest key the buffer holds */
extern uint32_t lrHashKeyLength; /* bytes in the current key */
extern uint32_t lrHashKeySize;   /* size of the key buffer, 0 when released */
extern uint32_t lrHashValue;     /* hash of the current key */

/*
** Key assembly.
**   lrStartHashKey / lrFreeHashKey: allocate the 64-byte buffer (length 0)
**     and release it.
**   lrHashStart: empty the current key (length 0, hash 0).
**   lrHashAddChar: append a byte, return the new hash; lrHashAddInt and
**     lrHashAddShort the bytes of a value, low byte first; lrHashAddString
**     the bytes of a string and its terminating zero, lrHashAddLowerString
**     the same with A to Z lowered.
*/
void lrStartHashKey(void);
void lrFreeHashKey(void);
void lrHashStart(void);
uint32_t lrHashAddChar(uint8_t c);
uint32_t lrHashAddInt(uint32_t v);
uint32_t lrHashAddShort(uint16_t v);
uint32_t lrHashAddString(const char *s);
uint32_t lrHashAddLowerString(const char *s);

/*
** Tables, all by the current key.
**   lrNewHtbl: a table of 256 empty buckets (SizeExp 8, NumEntries 0).
**   lrHtblClear: every bucket empty (the entries stay in the store).
**   lrHtblFind: the newest entry whose key equals the current key, or none;
**     lrHtblFindData its Data, or 0xFFFFFFFF.
**   lrHtblInsert: a new entry of the current key with the data word, in
**     front of its chain (the table doubling first when NumEntries is above
**     half the bucket count); a key inserted twice gives two entries.
**   lrHtblDelete: take the entry (whose key is the current key) out of its
**     chain and release it.  lrDestroyHtbl (generated) releases a table with
**     its buckets, entries and tracking records.
*/
uint16_t lrNewHtbl(void);
/* Copies n bytes (the insert's copy of the current key into its entry). */
void lrCopyBytes(uint8_t *to, const uint8_t *from, uint32_t n);
void lrHtblClear(uint16_t htbl);
uint32_t lrHtblFind(uint16_t htbl);
uint32_t lrHtblFindData(uint16_t htbl);
uint32_t lrHtblInsert(uint16_t htbl, uint32_t data);
void lrHtblDelete(uint16_t htbl, uint32_t entry);

#endif /* LR_LRHTBL_H */
