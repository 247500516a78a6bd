/*
** dfchain.h -- the programmers on the line: the search for their hardware
** ids, their gang ids, revisions and power-on status, and the addressing
** commands that make one of them talk at a time.
**
** Each programmer has a 16-bit hardware id (ids 0 to 16383 are searched;
** 0xFFF8 to 0xFFFE are probed first, and an answer there forces the
** one-by-one search).  Found programmers get gang ids 1, 2, ... in the
** order found, one programmer record each, and are named "%d-%c" by
** hardware id and gang letter ('A' for gang 1).  Exactly one programmer
** talks at a time; a sleeping one hears only its wake sequence.
*/
#ifndef DF_DFCHAIN_H
#define DF_DFCHAIN_H

#include <cstdint>

#include "dd/ddrutil.h"

/*
** Command bytes of the chain and the probe's answer; they must stay as
** the programmers' firmware knows them.
*/
#define DF_CMD_SELECT 0xC3u     /* select gang g; one byte back */
#define DF_CMD_DESELECT 0xC4u   /* deselect all; no reply */
#define DF_CMD_PROBE 0xC5u      /* probe id high, low; 0x14 when present */
#define DF_CMD_REVISIONS 0xC6u  /* revisions and adapter, clocked */
#define DF_CMD_ASSIGN 0xC7u     /* assign gang g to id high, low; 0xAA */
#define DF_CMD_SLEEP 0xCEu      /* sleep gang g (the talking one) */
#define DF_CMD_WAKE 0xCFu       /* wake gang g, then 0xD0 twice */
#define DF_CMD_WAKE_END 0xD0u   /* closes the wake sequence */
#define DF_CMD_BYTE 0xD3u       /* a byte command */
#define DF_CMD_SOCKET 0xD4u     /* socket state: gang, socket index, state */
#define DF_CMD_PING 0xD5u       /* ping id high, low; nonzero when present */
#define DF_CMD_TALK 0xD9u       /* talk, after a select; 0xAA */
#define DF_CMD_RANGE 0xDAu      /* any id in upper, lower?  two bytes back */
#define DF_CMD_FRAME 0xDBu      /* frames a probe; no reply */
#define DF_CMD_ABORT 0xE2u      /* abort a running command: one byte back */
#define DF_CMD_ABORT_END 0xE3u  /* then this: 0xAA */
#define DF_CMD_POWER_ON 0xE6u   /* power-on reset status, clocked */
#define DF_PROBE_FOUND 0x14u    /* a probe's answer of a present programmer */

/* Sizes and revision thresholds of the chain. */
#define DF_MAX_PROGS 8u         /* programmers a gang holds */
#define DF_SEARCH_IDS 16384u    /* hardware ids searched, 0 to 16383 */
#define DF_BOOT_WITH_WORDS 0x25Eu /* boot block that reports the further words */
#define DF_POWER_ON_REV 613u    /* main firmware that reports the power-on status */
#define DF_SMALL_PAGE_BOOT 0x222u /* boot blocks below it take 4-byte firmware pages */

/*
** Searches (nothing is sent without a current Info).  dfFindAndCount:
** step 0x01, the fast search with its fall-backs to the one-by-one
** search and the operator's confirmation of the count, then revisions and
** power-on status; the answer of the step's end.
** dfCountProgrammers: the search asked for (falling back to the
** one-by-one search when a fast one found none or more than 8), the
** records and revisions; the count.  dfSearch: one search and its records
** with gang ids; its count (0 when a gang id could not be assigned).
*/
uint32_t dfFindAndCount(void);
uint16_t dfCountProgrammers(bool fast);
uint16_t dfSearch(bool fast);
/* The ids the last search found, in order (room for DF_MAX_PROGS). */
uint16_t dfFoundId(uint32_t n);
/*
** dfCountOnLine: the programmers awake on the line that answer now, by
** the fast search's bisection over the ids searched (no records made, the
** last search's ids kept); the count.
*/
uint16_t dfCountOnLine(void);
/*
** The ids the one-by-one search probes: 0 to n - 1, DF_SEARCH_IDS unless a
** test narrows the range (its checks of the search's logic stay the same;
** the search's time is its 16,384 probes).  n is kept within 1 to
** DF_SEARCH_IDS.
*/
void dfSetLinearSearchIds(uint32_t n);
/* The last find-and-count found nothing (kept across connects). */
extern uint8_t dfLastFoundNone;

/*
** Per programmer record: revisions, adapter and sockets (true when every
** programmer answered); the power-on status of those on firmware 613 with
** good code (false at the first failed exchange).  A revision read, or a
** daughterboard id, that did not arrive whole leaves the programmer as one
** that did not answer its talk ("DF0323", RevisionsLost, no revisions,
** adapter 7, no sockets): the connect's adapter check ends the connect.
** Power-on debug words, stamps or status that did not arrive whole are not
** kept ("DF0321", DebugRevsLost); the connect goes on.
*/
bool dfReadRevisions(void);
bool dfReadPowerOnStatus(void);

/*
** Addressing.  Each gives false with a warning naming the programmer when
** another one talks or the gang sleeps or does not answer.  dfWake gives
** true even when the programmer did not wake (it stays asleep then).
*/
bool dfTalk(uint32_t prog);
bool dfSelect(uint32_t prog);
bool dfSleep(uint32_t prog);
bool dfWake(uint32_t prog);
void dfDeselectAll(void);
void dfClearTalking(void);
bool dfTalkFirst(void);
bool dfSelectFirst(void);

/*
** A byte left over on the line.  The replies a select, a talk's select
** and a wake's first 0xD0 get are one byte each whose value the firmware
** chooses: it is read and never judged.  A byte already waiting before a
** talk, a select or a wake goes out came after the last reply of the
** exchange before (a reply a stray byte pushed back, unread): the sockets
** of the programmer that exchange addressed, those in use that had
** passed, fail with DF_REASON_RESULTS_LOST, warned "DF0324".  Only what is
** already there is looked at, so a clean line costs no wait.
** dfLeftoverFinds: how many left-over bytes have been found since the
** port was opened, so that a read can tell one was found after it.
*/
uint32_t dfLeftoverFinds(void);
/*
** dfTakeLeftover: before a command whose reply the firmware chooses, a
** byte already waiting is a left-over of the exchange before, dealt with
** as a talk deals with one; true when there was one.  No wait.
*/
bool dfTakeLeftover(void);
/*
** dfTakeSettledLeftover: at the end of a device operation's exchanges,
** before its verdicts are counted or a wake empties the receive side: once
** the line has settled (5 ms), a byte still waiting is a left-over of the
** last exchange, dealt with as dfTakeLeftover deals with one.  A slow line
** can bring the last byte of a read shifted by a stray one after every
** check without a wait; the count of bytes is all that tells it.  True
** when there was one.  Nothing is waited for when nothing was exchanged
** since the last settle, after a Stop or on a line that is gone.
*/
bool dfTakeSettledLeftover(void);

/*
** Programmers that stop answering.  During a device operation
** (dfSetOperationActive true, set by the dispatcher around each one) a
** programmer whose talk fails again after one repeat (the receive side
** emptied, 0xD9 once more), or that gives no byte to
** DF_SILENT_READS_RETIRE reads in a row, is retired (dfRetireProgrammer):
** `NotAnswering`, `HasFailed` and `IsDisabled` are set, every socket of it
** that had passed or was not judged yet fails with DF_REASON_NOT_ANSWERING
** and the warning DF0322 names it, unless it answers its ping: then it
** restarted, and dfrestart.h deals with it.  No exchange addresses it again until
** the next operation's programmer reset: talk, select, sleep and wake
** refuse it without a byte, and while it is the addressed programmer the
** line is muted (dfSetMuted), so nothing waits on it.  The other
** programmers go on.  dfNoteSilentRead is the serial layer's report of a
** read that got nothing.  After the operator's Stop (dfStopSeen) nobody is
** retired: the reads the Stop cut short are the operator's, not silence.
*/
#define DF_SILENT_READS_RETIRE 8u      /* reads in a row without a byte that retire a programmer */
#define DF_REASON_NOT_ANSWERING 207u   /* "Programmer not answering" */
void dfSetOperationActive(bool active);
/*
** dfRetireAs: prog takes no further part in the operation, without a
** warning: its sockets that had passed, and those not yet judged, fail
** with reason, kept through the later steps (a programmer already retired
** gives its retired sockets the new reason).
*/
void dfRetireAs(uint32_t prog, uint8_t reason);
bool dfOperationActive(void);
void dfRetireProgrammer(uint32_t prog);
void dfNoteSilentRead(void);
/* A read after the operator's Stop got nothing: its programmer takes no further part (no verdict of its own). */
void dfSilentAfterStop(void);
/* The line is gone: during an operation every programmer is retired, without a warning of its own each. */
void dfLineGone(void);
/*
** The sockets a retirement failed keep DF_REASON_NOT_ANSWERING whatever a
** later step wrote into them (a step that judges every socket of the gang):
** put back before the results are kept and counted.
*/
void dfKeepRetiredVerdicts(void);

/*
** Small commands.  dfSetSocketState: bytes gang id, socket index (Number
** minus 1), state 1 or 2; nothing is sent for an unknown or sleeping gang;
** result 0.  dfPing: the programmer of hwId answers.  dfPingProgrammers:
** every programmer answers its ping.  dfAbortWithMessage: stops the
** programmer's running command, shows the message; true when it
** acknowledged.
*/
void dfSendByteCommand(uint8_t b);
uint16_t dfSetSocketState(const uint8_t *bytes);
bool dfPing(uint16_t hwId);
/* dfPingWithin: the same, its answer waited for tenths/10 of a read's time. */
bool dfPingWithin(uint16_t hwId, uint32_t tenths);
bool dfPingProgrammers(void);
bool dfAbortWithMessage(const char *format, ...) UT_PRINTF(1, 2);

#endif /* DF_DFCHAIN_H */
