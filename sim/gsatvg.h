/*
** gsatvg.h -- the simulated programmers' side of the ATVG run: the header
** (0xC0, the vector count V and length N), per vector the sync, on the
** JTAG families the data block, the compare block (0x06, its sizes, the
** bytes, 0x07), and the answers of every socket: one byte each after 0xC9
** (the first family: 0 failed), a byte and an Icc word each after 0x15
** (the JTAG families: 0, 25 or 32 failed), or the read-back of the vector
** after 0xCD; the closing 0xAA after the last vector's results.
**
** The run knows the first family by the set-up family code 1.  Every
** awake programmer keeps the vectors it was sent, decoded; a failure
** injected for a vector and socket gives that socket's answer, and on the
** read-back turns the first bit the vector expects high (else low) over.
*/
#ifndef SIM_GSATVG_H
#define SIM_GSATVG_H

#include <cstdint>
#include <vector>

struct gsSim;

/* Where the run stands. */
enum gsAtvgPhase {
    gsAtvgIdle = 0,   /* no run */
    gsAtvgHeader,     /* V and N, four bytes */
    gsAtvgReady,      /* a vector's sync or results are next */
    gsAtvgSync,       /* after the sync's 0x15: talks, then 0xCA */
    gsAtvgDataSizes,  /* n high, low, high, low */
    gsAtvgData,       /* the data block */
    gsAtvgCompSizes,  /* m high, low */
    gsAtvgComp,       /* the compare block */
    gsAtvgCompared,   /* the results' 0x15 is next */
    gsAtvgResults,    /* talks and result requests, then 0xCA */
    gsAtvgClocked     /* an Icc or read-back stream, clocked by 0xAA */
};

struct gsAtvgState {
    gsAtvgPhase phase = gsAtvgIdle;
    uint32_t at = 0;                /* bytes of the current piece taken */
    uint8_t header[4] = {};         /* V high, low, N high, low */
    uint32_t vectors = 0, length = 0;
    uint32_t done = 0;              /* vectors whose results were closed */
    bool firstFamily = false;       /* no data block; answers after 0xC9 */
    uint8_t sizes[4] = {};
    uint32_t size = 0;              /* bytes of the block being received */
    std::vector<uint8_t> block;     /* the block being received */
    std::vector<uint8_t> data;      /* the vector's data, decoded (JTAG families) */
    std::vector<uint8_t> compare;   /* its compare bytes, decoded */
    std::vector<std::vector<uint8_t>> stream; /* a clocked stream: the reply to each 0xAA */
    int streamOwner = -1;
};

/*
** gsAtvgByte: a host byte of the ATVG run (true: taken and answered),
** false for the gang's other commands (talks in the run go there too).
** midExchange asks only for the bytes of a run in progress; the run's
** header command is taken when no other exchange claimed the byte.
*/
bool gsAtvgByte(gsSim *s, uint8_t b, bool midExchange);

#endif /* SIM_GSATVG_H */
