/*
** gstune.h -- the simulated programmers' side of the pulse tuning: a step
** 0xEB with its eight setting bytes (microseconds, loops, the enable mask
** most significant first, the supply code), each answered 0xAA; then 0x15
** echoed, per programmer 0x22 and four clocked bytes per socket (the sout
** value: the enable mask for a socket holding a device, 0 for an empty
** one), 0xCC answered 0xAA, and the host's closing 0xAA answered 0xAA.
*/
#ifndef SIM_GSTUNE_H
#define SIM_GSTUNE_H

#include <cstdint>
#include <vector>

struct gsSim;

/* Where a tuning step stands. */
enum gsTunePhase {
    gsTuneIdle = 0, /* no step */
    gsTuneSettings, /* the eight setting bytes */
    gsTuneSync,     /* waits for the 0x15 of the sout read */
    gsTuneRead,     /* the sout read: 0x22, its clocks, 0xCC */
    gsTuneClose     /* waits for the host's closing 0xAA */
};

struct gsTuneState {
    gsTunePhase phase = gsTuneIdle;
    uint32_t at = 0;                /* setting bytes taken */
    uint8_t settings[8] = {};
    std::vector<uint8_t> stream;    /* the clocked sout bytes of the talking programmer */
    uint32_t streamAt = 0;
};

/* gsTuneByte: a host byte of a tuning step (true: taken and answered), else false. */
bool gsTuneByte(gsSim *s, uint8_t b, bool midExchange);

#endif /* SIM_GSTUNE_H */
