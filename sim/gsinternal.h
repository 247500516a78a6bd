/*
** gsinternal.h -- the simulated gang's state shared by its files: the
** exchange in progress, the gang, the trace, and the program run's state.
*/
#ifndef SIM_GSINTERNAL_H
#define SIM_GSINTERNAL_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "gangsim.h"
#include "gschecks.h"
#include "gsprogram.h"
#include "gsblank.h"
#include "gstune.h"
#include "gssig.h"
#include "gsatvg.h"
#include "gsheld.h"

/*
** A host byte after this pause, inside a download or a header, finds the
** piece dropped: the host gave up on it (its read timed out), so the byte
** opens a new command, as the programmer's firmware does.  Well below the
** host's normal time-out, well above any gap inside one piece.
*/
#define GS_ABANDON_MS 1000

/* Where an EEPROM write stands. */
enum gsEeState {
    gsEeOff = 0,     /* no write */
    gsEeBlock,       /* waits for 0x03 */
    gsEeAddress,     /* the four range bytes */
    gsEePageOrEnd,   /* 0x01 a page, 0x00 the end of the block */
    gsEeLength,      /* the page length */
    gsEeData,        /* the page bytes */
    gsEeConfirm,     /* 0xAA after the page was written */
    gsEeAfterPage,   /* page status 0x07, next page 0x01, end 0x00 */
    gsEeStatusId     /* the two id bytes of a page status */
};

/* One host byte of a clocked stream: the byte it must be (-1 any), the reply (-1 none). */
struct gsStep {
    int expect;
    int reply;
    int capture;     /* gsCapture */
    int reply2 = -1; /* a second reply, sent after the first; -1 none */
};

struct gsSim {
    int master = -1, slave = -1;
    char slaveName[128] = "";
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> inFlight{false}; /* bytes taken from the master are being answered */
    std::mutex lock;
    std::condition_variable started; /* the thread signals running once it is in its loop */
    bool running = false;            /* under lock */
    std::vector<gsProgrammer> gang;
    int selected = -1;          /* the programmer that talks; -1 none */
    bool silentProbes = false;
    std::vector<gsFault> faults;
    std::vector<gsTraceEntry> trace;
    std::vector<gsReplyPoint> replyPoints; /* the distinct replies since the trace was cleared, in order seen */
    std::map<std::tuple<uint8_t, uint32_t, int32_t>, size_t> replyPointIndex; /* (command, position, id) -> slot */
    /* bytes held until more host bytes arrive: the host bytes still to come, the byte */
    std::vector<std::pair<uint32_t, uint8_t>> late;
    /* bytes held until their time: a late reply of a given delay */
    std::vector<std::pair<std::chrono::steady_clock::time_point, uint8_t>> timed;
    std::vector<uint8_t> out;  /* replies of the byte being handled */
    /* the exchange in progress */
    bool active = false;
    uint8_t command = 0;
    uint32_t pos = 0;           /* index of the next host byte in the exchange */
    uint8_t args[8] = {};
    std::vector<gsStep> steps;  /* a clocked stream; empty for other commands */
    std::vector<uint8_t> got;   /* host bytes of the stream so far */
    int owner = -1;             /* the stream's programmer */
    uint32_t rowSize = 0;       /* row size of the extra table being received */
    std::vector<std::vector<uint16_t>> statusOne, statusTwo; /* per programmer, per socket */
    /* an EEPROM write in progress */
    gsEeState ee = gsEeOff;
    uint32_t eeBlocks = 0;      /* blocks the write holds */
    uint8_t eeCommand = 0;      /* the write's command byte */
    uint32_t eeArg = 0;         /* bytes of the range or status id taken */
    uint8_t eeBytes[4] = {};
    uint32_t eeAddress = 0;     /* next cell of the page */
    uint32_t eeLeft = 0;        /* page bytes still to come */
    gsRunState run;             /* the program run in progress */
    gsBlankState blank;         /* the blank check in progress */
    gsTuneState tune;           /* the tuning step in progress */
    gsSigState sig;             /* the read-back run or Icc pass in progress */
    gsCheckState check;         /* the socket check in progress */
    std::chrono::steady_clock::time_point lastHostByte{}; /* when the last host byte was taken */
    bool afterPause = false;    /* the byte being handled came after GS_ABANDON_MS of silence */
    bool talkerRestarted = false; /* the talking programmer restarted: nobody answers until the next select */
    gsAtvgState atvg;           /* the ATVG run in progress */
    int heldQuit = -1;          /* a programmer left in a run heard 0xCB: its gang id is next */
    gsFirmware firmware;        /* the firmware's own bytes */
    uint64_t firmwareDraw = 1;  /* the varied values' sequence */
};

/* gsOwnByte: the byte the firmware sends for an open reply whose default is given. */
uint8_t gsOwnByte(gsSim *s, gsOpenByte which, uint8_t byDefault);

/* Shared helpers of gangsim.cpp. */
void gsReply(gsSim *s, int who, uint32_t pos, uint8_t b);
int gsWithGang(gsSim *s, uint8_t gang, bool asleep);

/*
** gsSetAwakeStatus: the status words a finished command leaves: on every
** awake programmer (every one heard it) each socket's StatusOne is reset
** to 1 and StatusTwo to 0, then set(programmer, socket index, one, two)
** gives the command's own words for that socket; asleep programmers keep theirs.
*/
template <typename Set> void gsSetAwakeStatus(gsSim *s, Set set)
{
    s->statusOne.resize(s->gang.size());
    s->statusTwo.resize(s->gang.size());
    for (size_t k = 0; k < s->gang.size(); k++) {
        const gsProgrammer &p = s->gang[k];
        if (p.asleep) continue;
        s->statusOne[k].assign(p.sockets, 1);
        s->statusTwo[k].assign(p.sockets, 0);
        for (uint8_t i = 0; i < p.sockets; i++) set(p, i, s->statusOne[k][i], s->statusTwo[k][i]);
    }
}

/*
** Shared helpers of gsprogram.cpp.
**   gsNoteHostByte: stamps each host byte (sets afterPause).
**   gsBeginCurrentLog: answers 0x0D of the talking programmer: its clocked
**     current log follows.
**   gsEndAbandonedRun: a run the host left without closing is dropped.
**   gsExpandPairs: the shift data of length bytes that the first
**     compressed bytes of image give: pairs of (gap from the byte last
**     set, byte).
*/
void gsNoteHostByte(gsSim *s);
void gsBeginCurrentLog(gsSim *s);
void gsEndAbandonedRun(gsSim *s);
std::vector<uint8_t> gsExpandPairs(const std::vector<uint8_t> &image, uint32_t compressed, uint32_t length);

#endif /* SIM_GSINTERNAL_H */
