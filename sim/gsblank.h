/*
** gsblank.h -- the simulated programmers' side of the blank check: the
** header (column count, DataLen, control bytes, DynCalib), per column the
** sync, the size words and the bytes answered 0x0F, and the closing 0xAA
** after the last column.  The status words say whether each socket's
** device is blank (StatusOne 1 blank, 0 not).  A check of one column whose
** shift data sets bits is the check of one half column: the device is not
** blank there when a programmed item that is not one of its factory keys
** shares a set shift bit with that data.  Any other check is of the whole
** device, which is blank while every item programmed into it is one of
** its factory keys.
**
** Faults: the header is exchange 0xB3 (positions 0-5), a column's size
** words exchange 0x00 (positions 0-3) and its 0x0F position 4, as for the
** program runs.
*/
#ifndef SIM_GSBLANK_H
#define SIM_GSBLANK_H

#include <cstdint>
#include <vector>

struct gsSim;

/* Where a blank check stands. */
enum gsBlankPhase {
    gsBlankIdle = 0, /* no check */
    gsBlankHeader,   /* the five header bytes */
    gsBlankReady,    /* between columns: the sync */
    gsBlankSizes,    /* the four size bytes */
    gsBlankData      /* the column's bytes */
};

struct gsBlankState {
    gsBlankPhase phase = gsBlankIdle;
    uint32_t at = 0;             /* bytes of the current piece taken */
    uint8_t header[5] = {};      /* columns, DataLen (2), control bytes, DynCalib */
    uint32_t columns = 0;        /* columns the header announced */
    uint32_t done = 0;           /* columns taken */
    uint8_t sizes[4] = {};
    uint32_t total = 0;          /* bytes of the column being received */
    uint32_t received = 0;
    std::vector<uint8_t> image;  /* the column's bytes so far */
    std::vector<std::vector<uint8_t>> data; /* each column's shift data, DataLen bytes */
    bool synced = false;         /* a 0x15 opened the column's sync */
    std::vector<bool> inRun;     /* per programmer: takes part (awake, not left in a run, at the header) */
};

/*
** gsBlankByte: a host byte of a blank check (true: taken and answered),
** else false.  midExchange only asks for the bytes inside its exchanges.
*/
bool gsBlankByte(gsSim *s, uint8_t b, bool midExchange);

#endif /* SIM_GSBLANK_H */
