/*
** dffirm.h -- the programmers' firmware as the connect flow sees it: the
** revision check, which update is due, the update itself, and the update
** of the programmer's algorithm that a refused set-up asks for.
**
** The update due comes from the main firmware file (dfhex.h); the update
** writes it (dfeeprom.h) and waits for the programmers' restart.  The
** boot blocks' agreement across the gang is not checked yet (every gang
** passes), and an algorithm update is refused (a programmer whose set-up
** fails ends the connect with 2 and 'T').
*/
#ifndef DF_DFFIRM_H
#define DF_DFFIRM_H

#include <cstdint>

/* Update kinds of dfFirmwareUpdateDue. */
#define DF_UPDATE_NONE 0u         /* the programmers' firmware is current */
#define DF_UPDATE_BOOT_BLOCK 12u  /* the boot block and the main firmware */
#define DF_UPDATE_MAIN 13u        /* the main firmware */
#define DF_UPDATE_ALGORITHM 10u   /* dfUpdateProgrammerAlgorithm: the algorithm went in */

uint16_t dfCheckFirmwareRevisions(void);   /* 0 when every programmer may be used */
uint16_t dfFirmwareUpdateDue(void);        /* DF_UPDATE_NONE, _BOOT_BLOCK, _MAIN; else unreadable */
bool dfPerformFirmwareUpdate(uint16_t kind);
void dfInitAfterUpdate(void);              /* wait for the restart of the programmers */
void dfReleaseFirmwareImages(void);
uint16_t dfUpdateProgrammerAlgorithm(void); /* DF_UPDATE_ALGORITHM, or 2 */

#endif /* DF_DFFIRM_H */
