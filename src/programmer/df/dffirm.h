/*
** dffirm.h -- keeping the programmers' firmware in step with the firmware
** files: the boot-block agreement across the gang, the main or boot-block
** update of the connect flow, the algorithm update a refused set-up asks
** for, the application's firmware and ISR writes, and the wait for the
** programmers' restart after any write.
**
** The files and the revision check against the main file are dfhex.h; the
** bytes go out through the EEPROM writes of dfeeprom.h.  After a write the
** programmers restart and must be found again before use.
*/
#ifndef DF_DFFIRM_H
#define DF_DFFIRM_H

#include <cstdint>

/* Update kinds: what dfCheckFirmwareRevs found due, and what an update made. */
#define DF_UPDATE_NONE 0u         /* the programmers' firmware is current */
#define DF_UPDATE_BOOT_BLOCK 12u  /* the boot block and the main firmware */
#define DF_UPDATE_MAIN 13u        /* the main firmware */
#define DF_UPDATE_ALGORITHM 10u   /* dfUpdateAlgorithmFromEECode: the algorithm went in */
#define DF_UPDATE_FAILED 2u       /* dfUpdateAlgorithmFromEECode: it did not */
#define DF_UPDATE_ILLEGAL_BOOT 2u /* dfCheckFirmwareRevs: a programmer's boot block is illegal */

/* The algorithm block and the ISR in the EEPROM. */
#define DF_ALGO_START 0x1B10u /* first cell of the algorithm block */
#define DF_ALGO_END 0x52CFu   /* its last cell */
#define DF_ISR_START 0x0100u  /* first cell of the ISR, inside the boot block */
#define DF_ISR_END 0x0132u    /* its last cell (51 bytes) */

/*
** dfCheckBootBlocks: 0 when the gang's boot blocks allow work; 7 after a
** warning (a boot block newer than this installation, halves that
** disagree, an unreadable one, or current and older ones mixed).
** dfUpdateFirmwareIfOld: the update dfCheckFirmwareRevs finds due; true
** when it went in or none was due.  dfWaitProgrammersRestart: about five
** seconds, then the programmer records as after a reset.
*/
uint16_t dfCheckBootBlocks(void);
bool dfUpdateFirmwareIfOld(void);
void dfWaitProgrammersRestart(void);

/*
** The algorithm: dfUpdateAlgorithmFromEECode asks the first usable
** programmer which algorithm it runs and rewrites that block from the
** matching file (DF_UPDATE_ALGORITHM after the restart wait, else
** DF_UPDATE_FAILED); dfUpdateAlgorithm writes the file of one code
** (0x98 to 0x9D), which must carry the gang's current revisions.
*/
uint16_t dfUpdateAlgorithmFromEECode(void);
bool dfUpdateAlgorithm(uint8_t code);

/*
** The application's writes.  dfUpdateFirmware: the file as a boot-block
** update, or the whole image unless bootBlockOnly (refused when the boot
** blocks disagree, unless DisableEECheckUpdateFW).  dfUpdateFirmwareIsr:
** the ISR cells from a file, as one page, on boot blocks from 2.43.
*/
bool dfUpdateFirmware(const char *path, bool bootBlockOnly);
bool dfUpdateFirmwareIsr(const char *path);

#endif /* DF_DFFIRM_H */
