/*
** dfdo.h -- the engine's door: the session calls and the command
** dispatcher the application runs every device operation through, and
** the connect flow that finds the programmers and brings them into
** service.
**
** dfDoCommand returns an engine result code: 0 ran to its end (for
** commands 8 and 11 the value read), 2 the programmers could not be
** brought into service, 3 the port could not be opened, 4 cancelled, 5 and
** 6 a blank check refused, 7 failed or unknown command, 11 the design
** cannot be programmed (the sequencer could not be initialised, or no
** socket table serves its part and package).
*/
#ifndef DF_DFDO_H
#define DF_DFDO_H

#include <cstdint>

#include "df/dfevents.h"

/* Command codes. */
#define DF_DO_FIND 1u          /* find programmers */
#define DF_DO_PROGRAM 2u       /* program device */
#define DF_DO_BYTE 3u          /* programmer byte command */
#define DF_DO_DESIGN_NAME 4u   /* copy the design name */
#define DF_DO_READ_SILSIG 5u   /* read silicon signature */
#define DF_DO_SOCKET_STATE 7u  /* socket state */
#define DF_DO_DEBUG 8u         /* the Debug option's value */
#define DF_DO_ICC 9u           /* Icc check */
#define DF_DO_VERSION 10u      /* copy the version text */
#define DF_DO_SAVE_LOG 11u     /* the SaveLog setting */
#define DF_DO_ATVG 13u         /* ATVG test */
#define DF_DO_SYSTEM_TEST 14u  /* system test */
#define DF_DO_VERIFY 15u       /* verify */
#define DF_DO_PING 17u         /* ping programmers */
#define DF_DO_SKIP_OPEN 18u    /* skip to open (b1 1: the current link alone) */
#define DF_DO_FROM_LINK 19u    /* program from the current link (b1 1: it alone) */
#define DF_DO_PULSES 20u       /* generate pulses */
#define DF_DO_TEST_ONLY 21u    /* test only */
#define DF_DO_DUMP_LINK 22u    /* dump link info */
#define DF_DO_JTAG_ICC 23u     /* JTAG Icc check */
#define DF_DO_LOG_VPP 24u      /* Log Vpp (b1 whole device, b2 single link) */
#define DF_DO_FAST_VERIFY 25u  /* fast verify */
#define DF_DO_DUMP_JTAG 27u    /* JTAG info dump of the 16-bit arg */
#define DF_CMD_SESSION_END 0xBDu /* the byte that ends a session; no reply */
#define DF_STEP_SEQUENCER 0x03u  /* step: initialise the sequencer */
#define DF_STEP_PORT 0x04u       /* step: open the port */

/* arg: a caller buffer, three bytes, or a 16-bit number, by command (wide enough for a pointer). */
uint16_t dfDoCommand(uint32_t command, uintptr_t arg, uint8_t b1, uint8_t b2);
/* Whether the dispatcher runs the code (1 to 27 but 6, 12, 16 and 26). */
bool dfIsCommand(uint32_t command);

/*
** Session calls.  dfOpenSession: 1; a chip design whose part has no logic
** cells gets no session (records released, the callback kept).  With the
** programmer tool's Debug set, a LOF design outside the first family has
** its programming time estimated and its pairing report logged.
** dfClose: session end byte, port closed, sequencer closed, records
** and the link.dat pulse table released (the table lives in the chip
** database, which may close after the session).  dfSetAppVersion: the
** application's version text.
*/
uint16_t dfOpenSession(uint8_t lofInput, dfEventFunc eventCallback);
void dfClose(void);
void dfSetAppVersion(const char *text);
/* The sequencer of a chip design started once per session; false when its
   architecture did not load (the error shown, nothing sent on the line). */
bool dfInitSequencer(void);
void dfCloseSequencer(void);
void dfRestoreProgrammers(void);
bool dfSendSessionEnd(void);

/* The connect flow (command 1) and its firmware update prompt. */
uint16_t dfFindProgrammers(void);
uint16_t dfFirmwareUpdatePrompt(void);

#endif /* DF_DFDO_H */
