/*
** dfreset.h -- the fixed ways the engine rebuilds its session records: the
** full reset, the programmer and socket records, the batch of links to
** download, the column and shift-register records, the firmware image;
** the reset of programmer and socket state before each operation; lookups
** in the link batch and the pulse table of link.dat.
**
** Record sizes come from the part's geometry (dfgeom.h).  The link
** continuation, the link at which the next batch goes on (none after a
** reset and at the end of the design's links), is engine-wide.
*/
#ifndef DF_DFRESET_H
#define DF_DFRESET_H

#include <cstdint>

#define DF_STAMP_SIZE 512u        /* bytes of each firmware date-time stamp */
#define DF_REASON_COUNTS 65535u   /* per-result-code counters of a socket */
#define DF_SAMPLES 8u             /* current and voltage samples of a socket */
#define DF_SILSIG_WORDS 162u      /* signature positions 0 to 161 */
#define DF_SILSIG_WORDS_FIRST 104u /* the same for the first device family (family type 7) */

/* dfReset: every session record released, the store started again, a new current Info. */
void dfReset(void);

/*
** Programmers and sockets.  dfBuildProgs(n) detaches the Info's programmers
** and makes n new ones at the head of its list; dfBuildDuts(prog, n)
** detaches the programmer's sockets and makes n, numbered 1 to n in list
** order.  Detached records are not released.
*/
void dfBuildProgs(uint32_t n);
void dfBuildDuts(uint32_t prog, uint32_t n);

/*
** dfResetProgrammers: the state every operation starts from; every
** programmer in use and awake, every socket passed with status words 1, its
** results and samples cleared.  Nothing is sent.
*/
void dfResetProgrammers(void);

/*
** The link batch.  dfInitLinks appends up to count links of the design's
** program-link list to the batch, from its first link (fromStart) or the
** link continuation, skipping the links a multi-bit link programs with it;
** it returns the first link of the batch and keeps the link reached as the
** continuation (the program ends with "dfInitLinks: Last link does not
** exist" when there is none to go on from).  dfInitLinksFrom does the same
** from link, without the continuation, and returns the link after the
** batch.  dfInitEmptyLinks appends count records without a link, sized for
** signature and security data.
*/
uint32_t dfInitLinks(uint32_t count, bool fromStart);
uint32_t dfInitLinksFrom(uint32_t count, uint32_t link);
void dfInitEmptyLinks(uint32_t count);
/* One link record of control and data bytes, all cleared, without a link. */
uint32_t dfNewClearedLink(uint32_t control, uint32_t data);
uint32_t dfLinkContinuation(void);

/* Shift records of the sequencer's registers and column records of the vertical channels. */
void dfBuildShifts(void);
void dfFreeShifts(void);
void dfBuildCols(void);
void dfBuildOneCol(uint16_t chan);
void dfFreeCols(void);

/* The firmware image; releases of every EEProm and every Info. */
uint32_t dfNewEEPromImage(uint32_t n);
void dfFreeEEProms(void);
void dfFreeInfos(void);

/* The batch index of the link (-1 when absent); the Shift of a sequencer register (none when absent). */
int32_t dfFindBatchLink(uint32_t dbLink);
uint32_t dfFindShiftOfSqShift(uint32_t sqShift);

/*
** Pulse table of link.dat.  dfLinkDataTable is the chip-database hash table
** the link.dat reader fills (none until it is read).  dfPulseTable gives it
** for the block name "pulse" in any case, none for any other;
** dfLookupPulse looks up the pieces of text split at commas and carriage
** returns in turn and gives the first one's value, 0xFFFF when none is
** found, the table is unknown or not built.
*/
#define DF_NO_PULSE 0xFFFFu
extern uint32_t dfLinkDataTable;
uint32_t dfPulseTable(const char *name);
uint16_t dfLookupPulse(const char *tableName, const char *text);

#endif /* DF_DFRESET_H */
