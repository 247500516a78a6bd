/*
** lrmports.h -- the chip database's master-port types that the optimizer's
** fragment rules name: the ports of the logic cell and the pad ports the
** checks read.
*/
#ifndef LR_LRMPORTS_H
#define LR_LRMPORTS_H

#include <cstdint>

/* Logic cell (master-cell type 1). */
#define LR_PT_Q2Z 384    /* second flip-flop output */
#define LR_PT_Q2D 385    /* second flip-flop data output */
#define LR_PT_QRI 386    /* flip-flop reset, internal */
#define LR_PT_QCI 387    /* flip-flop clock, internal */
#define LR_PT_RST 388    /* reset */
#define LR_PT_CLKSEL 389 /* clock select */
#define LR_PT_DCLK 390   /* dedicated clock */
#define LR_PT_PP 391     /* second flip-flop select, plain */
#define LR_PT_PS 392     /* second flip-flop select, from N */
#define LR_PT_QZ 393     /* flip-flop output */
#define LR_PT_QS 394     /* flip-flop set */
#define LR_PT_OZ 395     /* O mux output */
#define LR_PT_AZ 396     /* A gate output */
#define LR_PT_A1 397     /* A gate inputs, the even ones inverted */
#define LR_PT_A2 398
#define LR_PT_A3 399
#define LR_PT_A4 400
#define LR_PT_A5 401
#define LR_PT_A6 402
#define LR_PT_B1 403     /* O mux pairs */
#define LR_PT_B2 404
#define LR_PT_C1 405
#define LR_PT_C2 406
#define LR_PT_D1 407     /* N mux pairs */
#define LR_PT_D2 408
#define LR_PT_E1 409
#define LR_PT_E2 410
#define LR_PT_F1 411     /* F gate inputs, the even ones inverted */
#define LR_PT_F2 412
#define LR_PT_F3 413
#define LR_PT_F4 414
#define LR_PT_F5 415
#define LR_PT_F6 416
#define LR_PT_FZ 417     /* F gate output */
#define LR_PT_NZ 418     /* N mux output */
#define LR_PT_QC 419     /* flip-flop clock */
#define LR_PT_QR 420     /* flip-flop reset */
#define LR_PT_MS 421     /* selects of the B/C mux, the N mux and the O mux */
#define LR_PT_NS 422
#define LR_PT_OS 423
#define LR_PT_QD 425     /* flip-flop data */
#define LR_PT_MP 426
#define LR_PT_NP 427
#define LR_PT_OP 428

/* Pads and the global clock buffer. */
#define LR_PT_HSCKMUX_IC 197 /* input of the global clock buffer */
#define LR_PT_HWCLK 449      /* bidirectional pad: hard-wired clock */
#define LR_PT_HWCSE 450      /* bidirectional pad: hard-wired clock select */
#define LR_PT_IQC 458        /* bidirectional pad: register clock */
#define LR_PT_IQR 461        /* bidirectional pad: register reset */

/* Flip-flop and pad-register controls: the ports the fragments of a cell share. */
inline bool lrtFfControlType(uint32_t type)
{
    switch (type) {
    case LR_PT_QRI:
    case LR_PT_QCI:
    case LR_PT_CLKSEL:
    case LR_PT_DCLK:
    case LR_PT_QS:
    case LR_PT_QC:
    case LR_PT_QR:
    case LR_PT_HWCLK:
    case LR_PT_HWCSE:
    case LR_PT_IQC:
    case LR_PT_IQR: return true;
    default: return false;
    }
}

#endif /* LR_LRMPORTS_H */
