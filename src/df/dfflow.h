/*
** dfflow.h -- the steps every device operation shares: recalibration when
** it is due, the empty-socket check, the status check with the
** programmers' self-tests, and the bookkeeping that puts failed
** programmers to sleep, wakes them and counts the results.
**
** Results are engine result codes: 0 ran to its end, 2 the programmers
** could not be brought into service, 4 the operator cancelled, 7 the step
** failed.
*/
#ifndef DF_DFFLOW_H
#define DF_DFFLOW_H

#include <cstdint>

/* Steps and questions of these checks. */
#define DF_STEP_STATUS 0x05u       /* programmer diagnostics */
#define DF_STEP_ADAPTER 0x27u      /* adapter diagnostics */
#define DF_QUESTION_EMPTY 0x06u    /* "make the sockets empty" again? */

uint16_t dfRecalibrate(void);
bool dfEmptySocketCheck(void);
uint16_t dfStatusCheck(bool ask);

/*
** Bookkeeping.
**   dfDisableFailedProgrammers: an awake programmer in use none of whose
**     sockets passed is put to sleep, disabled and marked failed.
**   dfEnableFailedProgrammers: disabled ones get their sockets back.
**   dfWakeSleepingProgrammers: deselect all, wake every sleeping one in use.
**   dfFailFailedProgrammerSockets: sockets of failed programmers fail.
**   dfMarkInUsePassed: every socket in use has passed so far.
**   dfCountResults: the programming (or testing) counters of every socket
**     in use; reasons 8, 37, 39, 81 count as passed.
*/
void dfDisableFailedProgrammers(void);
void dfEnableFailedProgrammers(void);
void dfWakeSleepingProgrammers(void);
void dfFailFailedProgrammerSockets(void);
void dfMarkInUsePassed(void);
void dfCountResults(bool testing);

#endif /* DF_DFFLOW_H */
