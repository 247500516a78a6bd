/*
** plserial.cpp -- serial lines on termios and poll (plserial.h).
*/
#include "platform/plserial.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/pltime.h"

// Wraps a termios device as a non-blocking serial line whose waits are polls against a millisecond
// deadline. A caller opens the device, configures the descriptor, then reads single bytes or
// writes blocks, and may drain or flush before closing. The descriptor is the sole state carried
// between calls. Opening keeps the errno of a failed check across close, since callers read it for
// the reason.
int plSerialOpen(const char *device)
{
    int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PL_SERIAL_NONE;
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return PL_SERIAL_NONE;
    }
    return fd;
}

bool plSerialConfigure(int fd)
{
    struct termios t;
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(tcflag_t)(INPCK | IXON | IXOFF | IXANY);
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // With both at 0 a read does not wait in the driver and may return 0 for no data, so 0 alone
    // does not prove a hang-up.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, B115200) != 0 || cfsetospeed(&t, B115200) != 0) return false;
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
    /* a pseudo-terminal has no modem lines */
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &lines);
    /* replies handed on at once rather than at the driver's next tick, where the driver can */
    struct serial_struct ss;
    if (ioctl(fd, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        (void)ioctl(fd, TIOCSSERIAL, &ss);
    }
    return true;
}

bool plSerialIsLine(int fd)
{
    struct termios t;
    return fd >= 0 && tcgetattr(fd, &t) == 0;
}

/* Milliseconds left of a wait that started at start. */
static int plLeft(uint32_t start, uint32_t timeoutMs)
{
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms spent, so a 100 ms wait has 68 left.
    uint32_t spent = plTickCount() - start;
    return spent >= timeoutMs ? 0 : (int)(timeoutMs - spent);
}

int plSerialRead(int fd, uint32_t timeoutMs)
{
    uint32_t start = plTickCount();
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        // The wait is worked out anew on each round, so signals and empty wake-ups do not lengthen
        // it. With timeoutMs 0 the line is still polled once and a waiting byte returned.
        int r = poll(&p, 1, plLeft(start, timeoutMs));
        if (r < 0 && errno != EINTR) return PL_SERIAL_ERROR;
        if (r > 0) {
            uint8_t b;
            ssize_t n = read(fd, &b, 1);
            if (n == 1) return b;
            if (n < 0 && errno != EAGAIN && errno != EINTR) return PL_SERIAL_ERROR;
            /* nothing to read although poll woke: a hung-up line reads end of file */
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                errno = EIO;
                return PL_SERIAL_ERROR;
            }
        }
        if (plLeft(start, timeoutMs) == 0) return PL_SERIAL_TIMEOUT;
    }
}

bool plSerialWrite(int fd, const uint8_t *bytes, uint32_t count, uint32_t timeoutMs)
{
    uint32_t start = plTickCount(), done = 0;
    while (done < count) {
        // Writing comes before polling, so a wait happens just when the driver takes nothing. A
        // partial write moves done on while the deadline keeps running from start.
        ssize_t n = write(fd, bytes + done, count - done);
        if (n > 0) {
            done += (uint32_t)n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        int left = plLeft(start, timeoutMs);
        if (left == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        struct pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, left) < 0 && errno != EINTR) return false;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            errno = EIO;
            return false;
        }
    }
    return true;
}

int plSerialDrainMethod(int fd)
{
    unsigned int lsr = 0;
    return ioctl(fd, TIOCSERGETLSR, &lsr) == 0 ? PL_DRAIN_LSR : PL_DRAIN_TCDRAIN;
}

bool plSerialDrain(int fd)
{
    unsigned int lsr = 0;
    // The line status tells when the transmitter itself is empty. A device without that request,
    // or one still busy at the limit, falls back to tcdrain, which has no time-out of its own.
    if (ioctl(fd, TIOCSERGETLSR, &lsr) != 0) return tcdrain(fd) == 0;
    uint32_t start = plTickCount();
    struct timespec step = {0, (long)PL_SERIAL_LSR_POLL_US * 1000};
    while (!(lsr & TIOCSER_TEMT)) {
        if (plTickCount() - start >= PL_SERIAL_LSR_LIMIT_MS) return tcdrain(fd) == 0;
        nanosleep(&step, nullptr);
        if (ioctl(fd, TIOCSERGETLSR, &lsr) != 0) return tcdrain(fd) == 0;
    }
    return true;
}

bool plSerialFlush(int fd, bool receiveOnly) { return tcflush(fd, receiveOnly ? TCIFLUSH : TCIOFLUSH) == 0; }

bool plSerialClose(int fd)
{
    (void)ioctl(fd, TIOCNXCL);
    return close(fd) == 0;
}
