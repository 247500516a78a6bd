/*
** gschecks.h -- the simulated programmers' side of the socket checks that
** exercise a device's programming hardware: the shift- and control-register
** checks (header, sync, size words, the pattern, the Idd report, the
** closing byte), the device initialisation, the continuity check of one Vpp
** line (with the current log when the host logs) and the misc test.
**
** Every awake programmer hears a check.  A register check passes on a
** socket that holds a device, when the pattern received is the walking
** pattern of that register (bit R in the even positions, each word as S
** bytes least significant first) and no failure is injected for the
** register; a Vpp line conducts on a socket holding a device unless a
** failure is injected for a line of the mask.  The status words the checks
** leave: a register check 1 passed, 0 failed, with the Icc reading as the
** second word; a Vpp line 24 conducting, else 22 with the line mask; the
** others 1.
**
** A check the host leaves unfinished gives way to the next check or run.
**
** Faults: the sub-exchanges are keyed by their own command bytes (0x15,
** 0xCA, 0x16, 0xC9); the register check's size words are exchange 0x00.
*/
#ifndef SIM_GSCHECKS_H
#define SIM_GSCHECKS_H

#include <cstdint>
#include <deque>
#include <vector>

struct gsSim;

/* Where a check stands. */
enum gsCheckPhase {
    gsCheckIdle = 0,    /* no check */
    gsCheckSync,        /* register check: waits for the sync's 0x15 */
    gsCheckSyncEnd,     /* and for its closing 0xCA */
    gsCheckData,        /* the pattern bytes */
    gsCheckReportOpen,  /* waits for the Idd report's 0x15 */
    gsCheckReport,      /* 0x16 per programmer, then 0xCA */
    gsCheckVppOpen,     /* Vpp line: the current log or the result's 0x15 */
    gsCheckVppResults   /* 0xC9 per programmer, then 0xCA */
};

/* One host byte the check waits for: the byte (-1 any), the replies, what it completes. */
struct gsCheckStep {
    int expect;                  /* the byte it must be; -1 any */
    std::vector<uint8_t> replies; /* sent in order */
    int action;                  /* gsCheckAction */
};

struct gsCheckState {
    gsCheckPhase phase = gsCheckIdle;
    uint8_t command = 0;            /* the check's command byte */
    std::deque<gsCheckStep> script; /* host bytes awaited inside an exchange */
    uint32_t pos = 0;               /* host bytes of the current exchange */
    uint8_t args[8] = {};           /* the header bytes after the command */
    uint32_t nargs = 0;
    uint8_t sizes[4] = {};          /* register check: the two size pairs */
    uint32_t nsizes = 0;
    uint16_t length = 0;            /* register check: bits of the register */
    uint8_t reg = 0, sliceBytes = 0;
    uint32_t dataBytes = 0;         /* pattern bytes announced */
    std::vector<uint8_t> data;      /* pattern bytes received */
    bool patternGood = false;       /* the pattern was the register's walking pattern */
};

/*
** gsCheckByte: a host byte of a check (true: taken and answered), else
** false.  midExchange only asks for bytes inside one of its exchanges.
*/
bool gsCheckByte(gsSim *s, uint8_t b, bool midExchange);

/* gsEndAbandonedCheck: a check the host left unfinished is dropped (a run's header begins). */
void gsEndAbandonedCheck(gsSim *s);

#endif /* SIM_GSCHECKS_H */
