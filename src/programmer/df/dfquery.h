/*
** dfquery.h -- queries over the current session: the base types of the
** design's part, family and package, the design option flags, socket
** counts, programmer and socket lookup by position, the helpers that fail,
** sleep and wake sockets, named timers and bit helpers.
**
** The base types come from the current LOF header when the design is a LOF
** file (Info.LofFile 1), else from the chip database's current part and the
** design's package; with no current Info they are 0.
*/
#ifndef DF_DFQUERY_H
#define DF_DFQUERY_H

#include <cstddef>
#include <cstdint>
#include <ctime>

/*
** Design option flags (Info.OptionValue): the steps that program security
** and flexibility bits run by them.
*/
#define DF_OPT_ARRAY_SECURITY 1u /* program the array security bits */
#define DF_OPT_JTAG_SECURITY 2u  /* program the JTAG security bits */
#define DF_OPT_FLEX_A 4u         /* flexibility bits, form A (RAM part, EPROM mode off) */
#define DF_OPT_FLEX_B 8u         /* flexibility bits, form B (RAM part, EPROM mode on) */

/* Device result code of an empty socket. */
#define DF_REASON_EMPTY_SOCKET 22u

/* Base types of the design. */
uint32_t dfPartBaseType(void);
uint32_t dfFamilyBaseType(void);
uint32_t dfPackType(void);

/*
** Firm embedded block.  dfExpectedFirmZeb: 0 for a part without one, else
** the integer key <part name>"SigZeb" of the database tool's section of the
** settings file (the program ends with "DF1208:  No value found for %s."
** when it is 0).  dfHasFirmZeb: the LOF header's QY_FirmZEB, or that value,
** is not 0.
*/
uint32_t dfExpectedFirmZeb(void);
bool dfHasFirmZeb(void);

/*
** dfComputeOptionFlags fills Info.OptionValue: a LOF header's option value,
** else from the part's RAM, the sequencer options "EnableEPROM" and
** "DisableJTag" and the programmer setting "ProgramArraySecu".  The flag
** tests read an Info's value.
*/
void dfComputeOptionFlags(void);
bool dfArraySecurity(uint32_t info);
bool dfJtagSecurity(uint32_t info);
bool dfFlexBitsA(uint32_t info);
bool dfFlexBitsB(uint32_t info);

/*
** Socket counts over every programmer of the current Info: all sockets, in
** use, in use and passed, not passed, previously in use, previously passed
** and in use; one programmer's sockets in use; every socket empty (reason 22).
*/
uint16_t dfNumDuts(void);
uint16_t dfNumDutsInUse(void);
uint16_t dfNumDutsPassed(void);
uint16_t dfNumDutsNotPassed(void);
uint16_t dfNumDutsPrevInUse(void);
uint16_t dfNumDutsPrevPassed(void);
uint16_t dfNumProgDutsInUse(uint32_t prog);
bool dfAllSocketsEmpty(void);

/*
** Lookup by position from 0: the n-th programmer, the d-th socket of the
** p-th programmer; none with the warning "DF1800:  No prog for %d" or
** "DF1801:  No dut for prog %d, dut %d".
*/
uint32_t dfGetProgByIndex(uint32_t n);
uint32_t dfGetDutByIndex(uint32_t p, uint32_t d);

/*
** Socket verdicts.
**   dfFailLiveDuts: every socket in use of every programmer in use failed
**     with the reason and the link or LOF object it failed on.
**   dfSleepFailedDuts: on programmers in use and awake, sockets in use that
**     did not pass now and before sleep, their programmer marked failed (an
**     empty socket fails no device).
**   dfWakeDuts: on programmers in use and awake, every socket awake.
**   dfFailSleepingDuts: on failed programmers, sleeping sockets not passed.
*/
void dfFailLiveDuts(uint8_t reason, uint32_t dbLink, uint32_t lfObjData);
void dfSleepFailedDuts(void);
void dfWakeDuts(void);
void dfFailSleepingDuts(void);

/*
** Named timers: dfStartTimer keeps the name and the start time; dfLogTimer
** writes the start, end and elapsed time to the log and deletes the timer
** ("DF0319:  Timer obj does not exist." for none).
*/
uint32_t dfStartTimer(const char *comment);
/* A local time as its 24-character text ("Wed Dec 16 01:51:59 2026"). */
void dfTimeText(time_t t, char *area, size_t size);
void dfLogTimer(uint32_t timer);

/*
** Bit and text helpers: the XOR of the low n bits; the 0 bits among the
** low n bits as a mask; the position of the lowest set bit (255 for 0);
** strncmp and strstr.
*/
uint32_t dfParity(uint32_t value, uint8_t n);
uint32_t dfZeroBits(uint32_t value, uint8_t n);
uint8_t dfLowestSetBit(uint8_t b);
int dfStrNCmp(const char *a, const char *b, uint32_t n);
const char *dfStrFind(const char *text, const char *part);

#endif /* DF_DFQUERY_H */
