/*
** dftune.h -- the small Debug-menu operations around programming: the
** pulse tuning of one single-socket programmer (32 enable masks, each
** answered per socket with a 32-bit sout value) and the dump of one link's
** programming bits.
*/
#ifndef DF_DFTUNE_H
#define DF_DFTUNE_H

#include <cstdint>

/* Command bytes and limits of the tuning. */
#define DF_CMD_TUNE 0xEBu          /* a tuning step; answered 0xAA */
#define DF_CMD_EN_SOUT 0x22u       /* per socket a 32-bit sout value, clocked */
#define DF_CMD_EN_SOUT_END 0xCCu   /* closes the read; 0xAA */
#define DF_TUNE_MASKS 32u          /* enable masks 1, 2, 4 ... 2^31 */
#define DF_TUNE_LOOP_LIMIT 255u    /* "Tuning loop" must be less */
#define DF_TUNE_USEC_LIMIT 30000u  /* "Tuning usec" must not be more */

/*
** Settings of the programmer tool's section of the ini file (defaults:
** 1000 microseconds, 1 loop, en 1, the supply of the part).
*/
#define DF_INI_TUNE_USEC "Tuning usec"
#define DF_INI_TUNE_LOOP "Tuning loop"
#define DF_INI_TUNE_EN "Tuning en"
#define DF_INI_TUNE_VCC "Tuning Vcc"

/*
** dfTunePulses: talks to the first programmer (false when none); a
** programmer with more than one socket, a first-family part, an unknown
** part type or an impossible setting ends the program.  Writes the
** settings to the debug log, then for each of the 32 masks sends the step
** (microseconds, loops, mask, supply code), waits loops x microseconds and
** reads the sout values (dfReadEnSout); false when a step or its closing
** byte is not acknowledged, true after the last mask.
** dfReadEnSout: 0x15, per programmer not disabled 0x22 and four clocked
** bytes per socket (a debug line each), then 0xCC to the first programmer.
*/
bool dfTunePulses(void);
void dfReadEnSout(uint32_t enable);

/*
** dfDumpLinkBits: 8 for no link; otherwise the link's name, the links of
** its group behind each HI and LO supply bit (multi-bit links), and its
** programming data built alone with the dump on, to the debug log; 1.
*/
uint16_t dfDumpLinkBits(uint32_t link);

#endif /* DF_DFTUNE_H */
