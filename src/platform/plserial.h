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
/* Waits until the written bytes have left. */
bool plSerialDrain(int fd);
/* Discards pending bytes: received only, or both directions. */
bool plSerialFlush(int fd, bool receiveOnly);
/* Clears the exclusive flag and closes. */
bool plSerialClose(int fd);

#endif /* PLATFORM_PLSERIAL_H */
