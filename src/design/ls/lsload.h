/*
** lsload.h -- the chip-file load driver: lsLoadFile reads one chip file
** (.chp) or bare netlist (.vrz) into the chip database, which the caller
** has just reset, and returns the file's format version or a failure code.
**
** Every bad statement ends the load through lsReportError (the LS0200
** message with the line and the file), which unwinds to the load's
** recovery point; the load then releases its record module, input files
** and hash tables and returns its failure code.
*/
#ifndef LS_LSLOAD_H
#define LS_LSLOAD_H

#include <cstdint>

#include "dd/ddrutil.h"

/*
** Results of lsLoadFile: 0 to 5 are the file's format version.
*/
#define LS_LOAD_NO_FILE -1       /* the file cannot be opened for reading */
#define LS_LOAD_CLOSE_FAILED -2  /* closing the file after the parse failed */
#define LS_LOAD_PARSE_FAILED -3  /* the parser stopped the parse as failed */
#define LS_LOAD_ERRORS -4        /* the parse ended with errors counted */
#define LS_LOAD_UNWOUND -5       /* an error or a cancel ended the load */
#define LS_LOAD_DEVICE_FAILED -6 /* the same, while the part's device file loaded */

/*
** Load state.
**   lsErrorCount: errors reported by lsReportError in this load.
**   lsDeviceFileFlag: -1 while the part statement loads the device file;
**     after it 1 when the partdef tool has no recorded version, else 0.
**   lsDelayModelerRun: set by a load whose design records a run of the
**     delay modeler.
**   dcBuildingTechFile: set by the application while it builds device
**     data; some part-specific refusals and corrections are skipped then.
**   fwRequestedSpeedGrade: the symbol of the speed grade a run asks for
**     that the part lacks; FW_NO_SPEED_GRADE when none is pending.
**   lsRestartFlag: set before an unwinding to ask for the whole load
**     again: lsLoadFile then restarts the chip database and returns the
**     result of a new load of the same file.  Cleared by every load.
**   lsRestartCount: restarts of the load running (0 in its first pass).
*/
extern uint16_t lsErrorCount;
extern int16_t lsDeviceFileFlag;
extern uint8_t lsDelayModelerRun;
extern uint8_t dcBuildingTechFile;
#define FW_NO_SPEED_GRADE 0xFFFFFFFFu /* no pending speed grade */
extern uint32_t fwRequestedSpeedGrade;
extern uint16_t lsRestartFlag;
extern uint16_t lsRestartCount;

/*
** The driver.
**   lsLoadFile: the load of the file (LS_LOAD_* or the version).
**   lsReportError: formats the text (512 bytes), counts it and raises the
**     LS0200 error with the current line and input name; never returns.
**   lsUpdateProgress: polls the host's cancel (a cancel unwinds without a
**     message) and moves the meter by the bytes read so far: a tenth of
**     the file size, plus the size scaled by (bytes of finished files and
**     of the current one read so far) / (bytes of every file opened).
**   lsAddProgress: adds to the progress total and to the bytes done; the
**     input switching adds each file switched to and the position left,
**     and the size of each file finished.
**   lsCheckCustomCorners: puts the nominal voltage or temperature of mode
**     0 in place of every custom one out of range; with warn and at least
**     one corrected, one warning.
*/
int16_t lsLoadFile(const char *fileName);
const char *lsLoadFileName(void); /* the name given to the load running, "" before any */
[[noreturn]] void lsReportError(const char *format, ...) UT_PRINTF(1, 2);
void lsUpdateProgress(void);
void lsAddProgress(uint32_t total, uint32_t done);
void lsCheckCustomCorners(bool warn);

#endif /* LS_LSLOAD_H */
