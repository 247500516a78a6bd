/*
** plserial.cpp -- serial lines on termios and poll (plserial.h).
*/
#include "platform/plserial.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/pltime.h"

/*
** The drain method of each line opened here, probed once at the open: the
** probe is a failing ioctl on most lines, and the drain runs after every
** single byte.  A descriptor not opened here is probed at each drain.
*/
struct plLineMethod {
    int fd;
    int method;
};
static plLineMethod plLineMethods[8] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};

static plLineMethod *plFindLine(int fd)
{
    for (plLineMethod &line : plLineMethods)
        if (line.fd == fd) return &line;
    return nullptr;
}

static int plProbeDrainMethod(int fd)
{
    unsigned int lsr = 0;
    return ioctl(fd, TIOCSERGETLSR, &lsr) == 0 ? PL_DRAIN_LSR : PL_DRAIN_TCDRAIN;
}

static void plKeepLine(int fd)
{
    plLineMethod *line = plFindLine(fd);
    if (!line) line = plFindLine(-1);
    if (!line) return; /* more lines than slots: those are probed at each drain */
    line->fd = fd;
    line->method = plProbeDrainMethod(fd);
}

static void plForgetLine(int fd)
{
    if (plLineMethod *line = plFindLine(fd)) line->fd = -1;
}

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
    plKeepLine(fd);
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
    uint32_t spent = plTickCount() - start;
    return spent >= timeoutMs ? 0 : (int)(timeoutMs - spent);
}

int plSerialRead(int fd, uint32_t timeoutMs)
{
    uint32_t start = plTickCount();
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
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
    const plLineMethod *line = fd >= 0 ? plFindLine(fd) : nullptr;
    return line ? line->method : plProbeDrainMethod(fd);
}

/* Sleeps us microseconds (at least one step of the timer slack). */
static void plSleepUs(long us)
{
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

/*
** Waits for the transmitter of a line that reports it: first the known
** transmit time of the bytes still queued in the driver, then the line
** status in short steps, with the thread's timer slack made fine for the
** wait (the default slack of 50 us would add up to that much to every
** step), so that a single byte's drain overruns by a step or so.
*/
static bool plDrainByLineStatus(int fd)
{
    unsigned int lsr = 0;
    if (ioctl(fd, TIOCSERGETLSR, &lsr) != 0) return tcdrain(fd) == 0;
    if (lsr & TIOCSER_TEMT) return true;
    int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (slack > (int)PL_SERIAL_TIMER_SLACK_NS) (void)prctl(PR_SET_TIMERSLACK, PL_SERIAL_TIMER_SLACK_NS, 0, 0, 0);
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) plSleepUs((long)(queued * PL_SERIAL_BYTE_US));
    uint32_t start = plTickCount();
    bool ok = true, fellBack = false;
    for (;;) {
        if (ioctl(fd, TIOCSERGETLSR, &lsr) != 0) {
            fellBack = true;
            break;
        }
        if (lsr & TIOCSER_TEMT) break;
        if (plTickCount() - start >= PL_SERIAL_LSR_LIMIT_MS) {
            fellBack = true;
            break;
        }
        plSleepUs(PL_SERIAL_LSR_POLL_US);
    }
    if (slack > (int)PL_SERIAL_TIMER_SLACK_NS) (void)prctl(PR_SET_TIMERSLACK, (unsigned long)slack, 0, 0, 0);
    if (fellBack) ok = tcdrain(fd) == 0;
    return ok;
}

bool plSerialDrain(int fd)
{
    if (plSerialDrainMethod(fd) == PL_DRAIN_LSR) return plDrainByLineStatus(fd);
    return tcdrain(fd) == 0;
}

int plSerialPending(int fd)
{
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

bool plSerialFlush(int fd, bool receiveOnly) { return tcflush(fd, receiveOnly ? TCIFLUSH : TCIOFLUSH) == 0; }

bool plSerialClose(int fd)
{
    plForgetLine(fd);
    (void)ioctl(fd, TIOCNXCL);
    return close(fd) == 0;
}
