/*
** trstore.h -- the timing report's record store: the generated classes
** (trtimingreport.h, from data/schema/tr.schema) and what is written by
** hand.
**
** The store (state block trPT_) holds path infos per clock, clock-network
** usage, selected nets, IO pad timing rows and the clock sets of path end
** nets.  It is transient: not in the dictionary, never saved.
** trInitRecords starts it (every class empty, capacity 0), trFreeAll
** releases every array.  A class grows to 42 records first (InfoArray to
** 6), then by half plus one; the InfoArray slots live in the pool
** InfoArrayPathInfos.  Besides its own classes the store extends the chip
** database's Net and Sym (capacity only) and Clock (fMinInfoArray and
** fMaxInfoArray; fMaxInfoArray and the array's oClock are one relation).
*/
#ifndef TR_TRSTORE_H
#define TR_TRSTORE_H

#include <cstdint>

#include "trtimingreport.h"

/* Slot count of an info array, fixed at its creation. */
inline uint32_t trsInfoArrayPathInfo(uint32_t array) { return trInfoArray_sPathInfo_[array]; }

/* Module start and end. */
void trInitRecords(void);       /* every class empty, the store started (a started store released first) */
void trInitNetExtension(void);  /* the Net extension to the chip database's Net capacity */
void trInitSymExtension(void);  /* the Sym extension to the chip database's Sym capacity */
void trInitClockExtension(void); /* the Clock fields to its capacity, none for every clock */

/* Chip-database records made or destroyed with the extensions kept in step. */
uint32_t trCreateNet(void);       /* a new chip-database net */
uint32_t trZizuvaZad(uint32_t n); /* a new chip-database symbol of n text bytes */
uint16_t trCreateClock(void);     /* a new clock, both info arrays none */

/* Owner lists: attach pushes at the front, detach takes a member out (nothing
   for a member not in the list). */
void trAttachClockNetQuadNet(uint32_t owner, uint32_t member);
void trDetachClockNetQuadNet(uint32_t owner, uint32_t member);
void trAttachClockNetClkLoad(uint32_t owner, uint32_t member);
void trDetachClockNetClkLoad(uint32_t owner, uint32_t member);
void trAttachIoPinPad2FF(uint32_t owner, uint32_t member);
void trDetachIoPinPad2FF(uint32_t owner, uint32_t member);
void trAttachIoPinClk2FF(uint32_t owner, uint32_t member);
void trDetachIoPinClk2FF(uint32_t owner, uint32_t member);
void trAttachIoPinFF2Pad(uint32_t owner, uint32_t member);
void trDetachIoPinFF2Pad(uint32_t owner, uint32_t member);
void trAttachPathNetClkNet(uint32_t owner, uint32_t member);
void trDetachPathNetClkNet(uint32_t owner, uint32_t member);

#endif
