/*
** dfproglog.h -- the engineering aids of the programming loop: the current
** log a single programmer takes after a link, its report to the debug log,
** the failure hook that logs the currents of a failing link and lets the
** operator override failures, and the read-back of the last download.
*/
#ifndef DF_DFPROGLOG_H
#define DF_DFPROGLOG_H

#include <cstdint>

#include "df/dfprogram.h"

/* Command bytes and limits. */
#define DF_CMD_CURRENT_LOG 0x0Du    /* the log; bytes until 0xAA, then clocked */
#define DF_CMD_LOG_BRACKET 0x18u    /* opens and closes a log outside a run's order */
#define DF_CMD_RESET_FAILED 0x17u   /* the programmer forgets its socket failures */
#define DF_CMD_READ_BACK 0x19u      /* the last download, clocked back */
#define DF_LOG_WAIT_LIMIT 1000u     /* replies taken while waiting for the log's 0xAA */
#define DF_DEBUG_OVERRIDE 16u       /* Debug bit of the programmer tool: override failures */
#define DF_OVERRIDE_ASK_EVERY 100u  /* overridden failures between two questions */

/*
** Current log.
**   dfReadCurrentLog: with LogIpp, from the first programmer: its HI and
**     LO ProgBits, then per socket and supply PreIpp, ProgIpp, PostIpp,
**     ProgVpp.  The wait for the log is bounded: false when it never came.
**   dfLogLinkCurrent, dfLogLinkVpp: the read log against the names of the
**     links each supply drove (debug log).
*/
bool dfReadCurrentLog(void);
/*
** dfCurrentLogLost: the last current log read (with LogIpp) did not arrive
** whole, or its handshake failed; the log's currents are then logged as a
** failed read, not as values.  dfForgetCurrentLog: no log read yet (the
** session's records were released with the programmers the log was of).
*/
bool dfCurrentLogLost(void);
void dfForgetCurrentLog(void);
void dfLogLinkCurrent(const dfProgramItem &item, uint8_t flag);
void dfLogLinkVpp(const dfProgramItem &item);

/*
** dfHandleLinkFailure: after an item's verdicts; false when every socket
** in use passed or the operator stopped overriding.  With one programmer
** the currents are logged; with Debug bit 16 and a non-zero reason the
** failed sockets are passed again with that reason.
*/
bool dfHandleLinkFailure(uint8_t reason, uint8_t flag, const dfProgramItem &item);

/*
** dfReadBackCompare: with one programmer and LogIpp, the control and shift
** bytes of the last download clocked back and compared with the expected
** ones of the item's link (HI control with hi, LO with lo, else by its
** pulse count); true when both comparisons pass.
*/
bool dfReadBackCompare(const dfProgramItem &item, bool hi, bool lo);

#endif /* DF_DFPROGLOG_H */
