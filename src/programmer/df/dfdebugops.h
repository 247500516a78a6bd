/*
** dfdebugops.h -- the operations of the Debug menu: the current link set
** from a typed name, programming from it or of it alone, Log Vpp, skip-to,
** pulses, the link and JTAG dumps, the misc check and tuning.  They open
** with the device flows' pre-checks (dfops.h) and differ in their last
** step.
**
** Results are engine result codes (dfops.h); dfSetLinkFromName gives 0
** found or 8 not found.
*/
#ifndef DF_DFDEBUGOPS_H
#define DF_DFDEBUGOPS_H

#include <cstdint>

/* Steps of the Debug operations. */
#define DF_STEP_SKIP_OPEN 0x19u     /* skip to open */
#define DF_STEP_SKIP_PROGRAM 0x1au  /* skip to program */
#define DF_STEP_FROM_LINK 0x1bu     /* programming from the current link */
#define DF_STEP_SINGLE_LINK 0x1cu   /* programming the current link alone */
#define DF_STEP_DUMP_LINK 0x1eu     /* dump of the current link */
#define DF_STEP_DUMP_JTAG 0x2au     /* dump of the JTAG Icc information */
#define DF_STEP_MISC 0x2cu          /* misc check */
#define DF_STEP_TUNING 0x2eu        /* tuning */
#define DF_LINK_NOT_FOUND 8u        /* result of a name without link */

/*
** The current link (Info.DbLink of a chip design, Info.LfObjData of a LOF
** design).
**   dfSetLinkFromName: both cleared, then the link of the name.  With the
**     programmer tool's option EnableAnyLinkName any site of the part (a
**     temporary link made up where the chip database has none; kept with
**     noVerify, else it must be a real link with both routes); else a
**     design link.  A design link looked up both ways must be one link: a
**     mismatch ends the program.
**   dfReleaseTempLink: a made-up current link released, DbLink cleared.
*/
uint16_t dfSetLinkFromName(const char *name, bool noVerify);
void dfReleaseTempLink(void);

/*
** The operations.
**   dfProgramFromLink: the current link alone (single 1), or every link
**     from it on with the steps that follow the links in programming.
**   dfLogVpp: Program Device (whole) or dfProgramFromLink (single), only
**     with one programmer of one socket (else DF0750 and 7).
**   dfSkipToDevice: skip to open (open) or to program from the current
**     link, or of it alone (single), then the option bits' verify; 7 when
**     the walk did not complete (its sockets failed).
**   dfGenPulsesFlow, dfGenLinkPulse: pulses on the current link.
**   dfDumpLinkInfo, dfDumpJtagInfoFlow: the dumps to the debug log.
**   dfMiscCheck: the misc test and the Vpp continuity test.
**   dfTuning: the pulse tuning routine.
*/
uint16_t dfProgramFromLink(uint8_t single);
uint16_t dfLogVpp(uint8_t whole, uint8_t single);
uint16_t dfSkipToDevice(uint8_t open, uint8_t single);
uint16_t dfGenPulsesFlow(void);
uint16_t dfGenLinkPulse(bool pause);
uint16_t dfDumpLinkInfo(void);
uint16_t dfDumpJtagInfoFlow(uint16_t n);
uint16_t dfMiscCheck(void);
uint16_t dfTuning(void);

#endif /* DF_DFDEBUGOPS_H */
