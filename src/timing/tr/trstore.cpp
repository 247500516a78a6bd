/*
** trstore.cpp -- the hand-written part of the timing report's record store:
** its start, the extension inits, the chip-database wrappers, the owner
** operations by their report names and the destroys with their own rules.
*/
#include "tr/trstore.h"

#include "db/dbclasses.h"

void trInitRecords(void) { trStartRecords(); }

void trInitNetExtension(void) { ddStoreSizeExtension(&trClassNet, "trstore", __LINE__); }

void trInitSymExtension(void) { ddStoreSizeExtension(&trClassSym, "trstore", __LINE__); }

void trInitClockExtension(void)
{
    ddStoreSizeExtension(&trClassClock, "trstore", __LINE__);
    const uint32_t used = *dbClassClock.used;
    for (uint32_t c = 0; c < used; c++) {
        trClock_fMinInfoArray[c] = tr0InfoArray;
        trClock_fMaxInfoArray[c] = tr0InfoArray;
    }
}

/* The chip database's creates size every linked extension with its
   capacity and give the new record's extension fields their defaults. */
uint32_t trCreateNet(void) { return dbcNet(); }

uint32_t trZizuvaZad(uint32_t n) { return dbcSym(n); }

uint16_t trCreateClock(void)
{
    const uint16_t clock = dbcClock();
    trClock_fMinInfoArray[clock] = tr0InfoArray;
    trClock_fMaxInfoArray[clock] = tr0InfoArray;
    return clock;
}

void trDestroyNet(uint32_t id) { dbdNet(id); }

void trDestroySym(uint32_t id) { dbdSym(id); }

/* The clock's max array loses its clock before the clock goes. */
void trDestroyClock(uint16_t id)
{
    trDestroyGenericClock(id);
    dbdClock(id);
}

/* The path infos in the slots go with the array; the array leaves its
   clock's fMaxInfoArray (fMinInfoArray keeps no back-reference).  Its pool
   slots are left to the next compaction. */
void trDestroyInfoArray(uint32_t id)
{
    if (!trtInfoArrayExists(id)) return;
    const uint32_t slots = trInfoArray_sPathInfo_[id];
    for (uint32_t i = 0; i < slots; i++) {
        const uint32_t info = trxInfoArrayPathInfo(id, i);
        if (info != tr0PathInfo) trDestroyPathInfo(info);
    }
    trDestroyGenericInfoArray(id);
}

void trAttachClockNetQuadNet(uint32_t owner, uint32_t member) { trInsertClockNetQuadNet(owner, member); }
void trDetachClockNetQuadNet(uint32_t owner, uint32_t member) { trRemoveClockNetQuadNet(owner, member); }
void trAttachClockNetClkLoad(uint32_t owner, uint32_t member) { trInsertClockNetClkLoad(owner, member); }
void trDetachClockNetClkLoad(uint32_t owner, uint32_t member) { trRemoveClockNetClkLoad(owner, member); }
void trAttachIoPinPad2FF(uint32_t owner, uint32_t member) { trInsertIoPinPad2FF(owner, member); }
void trDetachIoPinPad2FF(uint32_t owner, uint32_t member) { trRemoveIoPinPad2FF(owner, member); }
void trAttachIoPinClk2FF(uint32_t owner, uint32_t member) { trInsertIoPinClk2FF(owner, member); }
void trDetachIoPinClk2FF(uint32_t owner, uint32_t member) { trRemoveIoPinClk2FF(owner, member); }
void trAttachIoPinFF2Pad(uint32_t owner, uint32_t member) { trInsertIoPinFF2Pad(owner, member); }
void trDetachIoPinFF2Pad(uint32_t owner, uint32_t member) { trRemoveIoPinFF2Pad(owner, member); }
void trAttachPathNetClkNet(uint32_t owner, uint32_t member) { trInsertPathNetClkNet(owner, member); }
void trDetachPathNetClkNet(uint32_t owner, uint32_t member) { trRemovePathNetClkNet(owner, member); }
