/*
** dfcomm.h -- the engine's serial port and the byte primitives every
** exchange with the programmers is built from.
**
** One port, COM1 or COM2, at 115200 baud 8N1 without flow control.  The
** device behind each name is the key "COM1" or "COM2" of section "Ports"
** of the settings file (default /dev/ttyS0 and /dev/ttyS1).  The programmer
** answers each command byte with one reply byte; 0xAA is the acknowledge; a
** reply of several bytes is clocked by the host, one 0xAA per further byte.
** A read that gets nothing yields 0xFE (the polling read of the older
** systems yields 0x00).
**
** Time-outs per mode, for one byte:
**   normal  10 s, long 120 s, both times the real key "TimeoutScale" of
**           section "Ports" (default 1; a scale outside (0, 100] is
**           warned about once and 1 is used);
**   short   the integer key "ShortTimeoutMs" of section "Ports" (default 2),
**           for the programmer search, which expects answers at once.
** A mode that cannot be set ends the program.
*/
#ifndef DF_DFCOMM_H
#define DF_DFCOMM_H

#include <cstdint>

#include "dd/ddrutil.h"

/* Reply values of the protocol. */
#define DF_ACK 0xAAu     /* the acknowledge, and the byte that clocks a further reply byte */
#define DF_SILENCE 0xFEu /* what a read yields when nothing arrived */

/*
** The operating-system class the engine keeps (plversion.h): the older
** systems' class selects the polling read.  Set at session open and by
** dfInitComPort.
*/
extern int dfOsClass;

/*
** The port.
**   dfOpenComPort: opens and configures COM<digit>, digit '1' or '2'; on
**     success Info.ComPort is the port number.  Failures warn (DF0400,
**     DF0405, DF0406 also set the abort flag; DF0407, DF0408) and give
**     false; DF0400's second line names the device ("Ports", "COM1") and
**     the system's reason.
**   dfCloseComPort: closes an open port and sets Info.ComPort to 0; false
**     when nothing is open (DF0416 when Info.ComPort claims a port).
**   dfInitComPort: records the operating-system class, opens the port of
**     the programmer tool's option "Comport" and empties both directions.
**   dfPurgeComm empties both directions, dfPurgeRecv the receive side;
**   dfWaitTxEmpty waits until every byte written has left.
*/
bool dfOpenComPort(char digit);
bool dfCloseComPort(void);
bool dfInitComPort(void);
bool dfPurgeComm(void);
bool dfPurgeRecv(void);
/* dfPurgeRecvCounted: the receive side emptied; how many received bytes it threw away. */
uint32_t dfPurgeRecvCounted(void);
bool dfWaitTxEmpty(void);
bool dfComPortOpen(void);

/* Time-out modes; a mode that cannot be set ends the program (DF2100 to DF2102). */
void dfSetShortTimeouts(void);
void dfSetNormalTimeouts(void);
void dfSetLongTimeouts(void);

/*
** Primitives.
**   dfSendByte: writes b and waits until it has left; dfSendBlock: one
**     write of count bytes, no wait.
**   dfRecvByte: one byte within the mode's time-out.
**   dfRecvByteWithin: the same within tenths/10 of it (the whole of it
**     from 10 up), for a wait that a few seconds of silence must end.
**   dfRecvPending: whether a received byte waits to be read, without
**     waiting (false on a muted or closed line).
**   dfSendRecv: send then read; dfRecvSend: read then send, giving the
**     byte read; dfSendPurge: send then empty the receive side;
**     dfRecvSettle: read, and wait 1 ms when a byte came.
**   dfSendExpect, dfRecvExpect: true when the reply is expected; else a
**     warning of format with its arguments followed by
**     " - expt 0x%X  recv 0x%X", and false (false alone once the line is
**     lost: dfComLost).
*/
bool dfSendByte(uint8_t b);
bool dfSendBlock(uint16_t count, const uint8_t *bytes);
uint8_t dfRecvByte(void);
uint8_t dfRecvByteWithin(uint32_t tenths);
bool dfRecvPending(void);
uint8_t dfSendRecv(uint8_t b);
uint8_t dfRecvSend(uint8_t b);
bool dfSendPurge(uint8_t b);
uint8_t dfRecvSettle(void);
bool dfSendExpect(uint8_t b, uint8_t expected, const char *format, ...) UT_PRINTF(3, 4);
bool dfRecvExpect(uint8_t expected, const char *format, ...) UT_PRINTF(2, 3);

/*
** Bounds for loops of reads.  dfRecvGotNothing: the last read timed out or
** failed, so its byte is no reply.  dfComLost: a read or write failed
** since the port was opened (the line hung up); every loop that goes on
** reading stops then.
*/
bool dfRecvGotNothing(void);
bool dfComLost(void);

/*
** A line that is gone.  A read or write that fails with a system error
** marks the line lost; the first such failure of an operation is reported
** once, its message naming the port and the system's reason (the text
** stays for the application, dfLineLostText, "" when none), and every
** programmer on the line is retired (dfLineGone).  Later failures are
** quiet, in this operation and in those after it until the port is opened
** again.  dfBeginOperationLine starts an operation's report afresh (and
** its Stop, below) on a line that is not gone.
*/
const char *dfLineLostText(void);
void dfBeginOperationLine(void);

/*
** The operator's Stop.  dfSettleWait: a settle of ms (the host's length
** of it, hkWaitLength) in delays of DF_SETTLE_POLL_MS, the Stop asked
** after each; false when Stop ended it (what it settled for must then not
** be measured).  dfStopSeen: a Stop ended a wait of this operation; the
** reads it cut short are no sign of a programmer gone, so they count for
** no retirement.
*/
#define DF_SETTLE_POLL_MS 20u /* a settle's delay between two Stop queries */
bool dfSettleWait(uint32_t ms);
bool dfStopSeen(void);

/*
** The Stop in a device operation.  dfNoteStop: the operator's Stop was
** seen (by a wait, by the cancel query of a flow, or at the begin of a
** step); the first one notes the sockets' verdicts as they stand
** (dfNoteStopVerdicts).  The exchange under way ends by its own rules, but
** a read that gets nothing takes its programmer out of the operation at
** once (dfSilentAfterStop), and a settle is not waited.
** dfStopNewExchanges (a step begins after the Stop): from then on the
** operation talks no more (dfStopEndedExchanges): nothing is sent and every
** read is silence at once.  Mismatch warnings stay quiet after the Stop.
*/
void dfNoteStop(void);
void dfStopNewExchanges(void);
bool dfStopEndedExchanges(void);
/*
** dfStopInOperation: a Stop was seen in the running device operation.  A
** run under way then ends at its next item, closed as the programmers
** close a run (their answers read, every programmer leaving it, the
** closing byte), and nothing that the Stop ended is reported as failed.
*/
bool dfStopInOperation(void);
/* The operation's end after a Stop may wake the programmers it put to sleep, so the next one finds them. */
void dfStopAllowsWake(void);

/*
** A programmer that stopped answering.  dfSetMuted: while the programmer
** the exchange addresses is out of service, nothing is sent for it and a
** read yields silence at once, so no exchange waits on it (the chain
** management mutes and unmutes as it addresses programmers).
** dfSilentReadRun: reads in a row that got nothing in the normal and long
** modes (a byte ends the run; the short mode of the search leaves it as it
** is); dfResetSilentReads starts it again.  dfSilentReadTotal: every read
** since the port was opened that waited and got nothing, muted reads not
** counted: a bound on the waits an operation made.
**
** A read waits in pieces of DF_STOP_POLL_MS; while nothing arrives, the
** operator's Stop (the cancel query) is asked after each piece, and a Stop
** ends the wait with silence.
*/
#define DF_STOP_POLL_MS 250u /* a read's wait between two Stop queries */
void dfSetMuted(bool muted);
bool dfMuted(void);
uint32_t dfSilentReadRun(void);
void dfResetSilentReads(void);
uint32_t dfSilentReadTotal(void);

#endif /* DF_DFCOMM_H */
