/*
** gssig.h -- the simulated programmers' side of the read-back runs and the
** supply-current tests: the verify header 0xBE (signature reads, verifies,
** skip-to and option-link verifies), the plain Icc pass 0xBF and the JTAG
** Icc pass 0xE2.
**
** A read-back run takes each download like a program run but programs
** nothing: every awake programmer that has not quit notes, per socket,
** whether the download's shift data is in the socket's antifuse store or
** among the factory items of its device (those of every device, or of its
** socket).  The result request 0xC9 answers 5 for such a socket, else 0;
** the skip request 0x21 answers the triple (5, 0, 0) for it and
** (18, 0, 1) otherwise, each byte after the first clocked by 0xAA.  0xCA
** closes a request while items follow, 0xCC after the last (then the run
** closes with 0xAA); a skip run closes after the 0xCA that follows the quit
** of its last programmer.
**
** The Icc passes report the readings set per socket (gsIccReading): the
** plain pass its reading in StatusTwo, the JTAG pass four words per socket
** and vector after 0x16.
**
** Faults: the size words of a download are exchange 0x00, positions 0-3,
** and its closing 0x0F position 4 (as in the program runs).
*/
#ifndef SIM_GSSIG_H
#define SIM_GSSIG_H

#include <cstdint>
#include <vector>

struct gsSim;

/* Where a read-back run or an Icc pass stands. */
enum gsSigPhase {
    gsSigIdle = 0,  /* none */
    gsSigHeader,    /* the header bytes after the command */
    gsSigReady,     /* between exchanges */
    gsSigSizes,     /* the four size bytes of a download */
    gsSigData,      /* the download */
    gsSigQuit,      /* the gang id after 0xCB */
    gsSigClocked    /* a reply clocked byte by byte by 0xAA */
};

struct gsSigState {
    gsSigPhase phase = gsSigIdle;
    uint8_t command = 0;          /* 0xBE, 0xBF or 0xE2 */
    uint8_t header[6] = {};       /* the bytes after the command */
    uint32_t headerBytes = 0;     /* bytes the header holds */
    uint32_t at = 0;              /* bytes of the current piece taken */
    uint32_t shiftBytes = 0;      /* S of a 0xBE run */
    bool high = false;            /* an Icc pass of the high form (11) */
    uint32_t vectors = 0;         /* n of a JTAG pass */
    uint32_t items = 0;           /* downloads taken */
    bool awaiting = false;        /* a download waits for its result request */
    bool inResults = false;       /* in a result request */
    uint8_t sizes[4] = {};
    uint32_t compressed = 0, total = 0;
    std::vector<uint8_t> image;   /* the download being received */
    std::vector<std::vector<uint8_t>> conducts; /* per programmer, per socket: the last item's answer */
    std::vector<bool> quit;       /* per programmer: left the run */
    std::vector<bool> inRun;      /* per programmer: heard the header */
    std::vector<uint8_t> clocked; /* a clocked reply's bytes */
    int clockedOwner = -1;
    bool clockedEndsAtLast = false; /* its last byte answers the host's closing 0xAA */
};

/*
** gsSigByte: a host byte of a read-back run or an Icc pass (true: taken and
** answered), else false for the gang's other commands.  midExchange only
** asks for the bytes inside one of its exchanges.
*/
bool gsSigByte(gsSim *s, uint8_t b, bool midExchange);

#endif /* SIM_GSSIG_H */
