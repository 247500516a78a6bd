/*
** plserial.h -- a serial line on a Linux terminal device.
**
** The engine's port module sits on these calls.  A line is opened for
** reading and writing, exclusive (TIOCEXCL, cleared again before the close,
** since a pseudo-terminal's slave that someone else holds open keeps the
** flag), non-blocking: every wait is a poll with a time-out.  The line is
** raw, 115200 baud, 8 data bits, no parity, one stop bit, no flow control.
** Calls a pseudo-terminal lacks (modem lines) are no failures.
**
** On a real serial line every single byte is waited for until it has left:
** the configuration asks the driver for low latency (ignored where it is
** not supported).  Where the driver reports the line status register (a
** UART's serial core) the wait first sleeps the transmit time of the bytes
** still queued, then polls the register until the transmitter is empty, in
** steps of PL_SERIAL_LSR_POLL_US; elsewhere (a pseudo-terminal, most USB
** adapters) it is tcdrain, whose least wait on the serial core is a whole
** scheduler tick.  Which of the two a line takes is probed once, when
** plSerialOpen opens it.  A USB adapter adds its latency timer to every reply: see
** the README for setting it to 1 ms.
**
** Results: true or a byte count on success; on failure false or -1 with
** errno telling why.
*/
#ifndef PLATFORM_PLSERIAL_H
#define PLATFORM_PLSERIAL_H

#include <cstdint>

#define PL_SERIAL_NONE (-1) /* the descriptor of a closed line */

/* Read results besides a byte. */
#define PL_SERIAL_TIMEOUT (-2) /* nothing arrived within the time-out */
#define PL_SERIAL_ERROR (-1)   /* the line failed (hung up, errno) */

/* Opens an existing device exclusively; PL_SERIAL_NONE on failure. */
int plSerialOpen(const char *device);
/* Raw 115200 8N1, no flow control, DTR and RTS raised where the line has them. */
bool plSerialConfigure(int fd);
/* True while fd is an open terminal. */
bool plSerialIsLine(int fd);
/* One byte within timeoutMs: the byte, PL_SERIAL_TIMEOUT or PL_SERIAL_ERROR. */
int plSerialRead(int fd, uint32_t timeoutMs);
/* Writes every byte, waiting at most timeoutMs in all for room. */
bool plSerialWrite(int fd, const uint8_t *bytes, uint32_t count, uint32_t timeoutMs);
/* Waits until the written bytes have left, by the method plSerialDrainMethod gives. */
bool plSerialDrain(int fd);
/* How the drain waits on fd: PL_DRAIN_LSR when the driver reports its line status, else PL_DRAIN_TCDRAIN;
   for a line opened by plSerialOpen, the method probed at the open. */
#define PL_DRAIN_TCDRAIN 0
#define PL_DRAIN_LSR 1
#define PL_SERIAL_LSR_POLL_US 10u    /* a wait between two line status reads */
#define PL_SERIAL_TIMER_SLACK_NS 1000u /* the timer slack of the thread while it polls the line status */
#define PL_SERIAL_BYTE_US 86.8       /* one byte at 115200 baud, 8N1: 10 bits */
#define PL_SERIAL_LSR_LIMIT_MS 1000u /* after it the drain falls back to tcdrain */
int plSerialDrainMethod(int fd);
/* The count of received bytes waiting to be read, without waiting; -1 on failure. */
int plSerialPending(int fd);
/* Discards pending bytes: received only, or both directions. */
bool plSerialFlush(int fd, bool receiveOnly);
/* Clears the exclusive flag and closes. */
bool plSerialClose(int fd);

#endif /* PLATFORM_PLSERIAL_H */
