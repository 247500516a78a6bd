/*
** gsprogram.h -- the simulated programmers' side of the program runs: the
** run header, the per-item sync, size words and download, the verdicts
** (one queue of answers per programmer, filled at download time), the
** socket disables, quits and retirement, the closing byte, the current
** log and the read-back of the last download.
**
** Every programmer that is awake and has not quit the run takes each
** download for the sockets of the header's mask that hold a device and
** were not disabled; it programs the item into the socket's antifuse store
** (keyed by the uncompressed shift data) unless a failure is injected for
** that item, and queues its answer: 8 programmed, 22 empty socket, the
** injected byte, 0 for a disabled socket.
**
** The pulse mode (0xE7 ... 0xE8) is a run of one download whose pulses
** each get a verdict at once: 8 while the socket holds a device (the item
** is programmed then), 22 empty, or the byte injected for that pulse (its
** item index); its start, its last pulse and its end are each followed by
** an acknowledge the programmer sends unasked and one the host sends.
**
** A piece the host gives up on (a header, the size words or the image cut
** short; the host's read timed out) is dropped at the next byte after a
** pause, and a program or verify run with it (a pulse mode goes on).  A
** run the host leaves between its pieces stays open (gsheld.h).
**
** Faults: the size words of a download are exchange 0x00, positions 0-3,
** and its closing 0x0F position 4.
*/
#ifndef SIM_GSPROGRAM_H
#define SIM_GSPROGRAM_H

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

struct gsSim;

/* Where a run stands. */
enum gsRunPhase {
    gsRunIdle = 0,  /* no run */
    gsRunHeader,    /* the header bytes */
    gsRunReady,     /* between exchanges of the run */
    gsRunSizes,     /* the four size bytes of a download */
    gsRunData,      /* the download image */
    gsRunDisable,   /* the socket index after 0x20 */
    gsRunQuit,      /* the gang id after 0xCB */
    gsRunStream,    /* a clocked stream (current log, read-back) */
    gsRunPulseHeader, /* the pulse mode's header bytes */
    gsRunPulseParams  /* the pulse parameters */
};

/* One queued answer: the item it belongs to and a byte per socket. */
struct gsAnswer {
    uint32_t item;
    std::vector<uint8_t> bytes;
};

struct gsRunState {
    gsRunPhase phase = gsRunIdle;
    bool running = false;           /* a header was taken and the run is not closed */
    uint8_t headerCommand = 0;      /* 0xB6 or 0xE3 */
    uint8_t header[10] = {};        /* count (4), S (2), W, mask, LogIpp, DynCalib */
    uint32_t at = 0;                /* bytes of the current piece taken */
    uint32_t count = 0, shiftBytes = 0, controlBytes = 0;
    uint8_t mask = 0, logIpp = 0;
    uint32_t items = 0;             /* downloads taken */
    bool inResults = false;         /* in a results phase */
    int64_t lastAnswered = -1;      /* item of the last answers sent */
    uint8_t sizes[4] = {};
    uint32_t compressed = 0, total = 0;
    std::vector<uint8_t> image;     /* the download being received */
    std::vector<std::deque<gsAnswer>> answers; /* per programmer */
    std::vector<bool> quit;         /* per programmer: left the run */
    std::vector<bool> inRun;        /* per programmer: heard the header */
    std::vector<uint8_t> stream;    /* a clocked stream's bytes */
    uint8_t streamEnd = 0;          /* the answer to the host's byte after it */
    int streamOwner = -1;
    /* the last download, for the read-back */
    bool haveLast = false;
    std::vector<uint8_t> lastShift, lastHi, lastLo;
    uint8_t lastPulses = 0, lastHiBits = 0, lastLoBits = 0;
    /* the pulse mode */
    bool pulseMode = false;         /* the run is a pulse mode */
    uint8_t pulseHeader[5] = {};    /* S (2), W, DynCalib, LogIpp */
    uint8_t pulseParams[7] = {};    /* dacA, dacB, width byte, count (4) */
    uint32_t pulses = 0, pulsesDone = 0;
    bool inPulse = false;           /* between a pulse's 0x15 and its 0xCA */
    uint32_t pendingAcks = 0;       /* host 0xAA bytes still to be answered */
    /* the current log reports the ProgBits of the item being programmed */
    std::vector<std::pair<uint8_t, uint8_t>> itemBits; /* HI and LO ProgBits of each item of the run */
    bool inBracket = false;         /* between two 0x18: the log of the item last answered */
    bool lastInPulseMode = false;   /* the last download was a pulse mode's: its HI pulses were fired */
};

/*
** gsProgramByte: a host byte of a program exchange (true: taken and
** answered), else false for the gang's other commands.  midExchange only
** asks for the bytes inside one of its exchanges.
*/
bool gsProgramByte(gsSim *s, uint8_t b, bool midExchange);

#endif /* SIM_GSPROGRAM_H */
