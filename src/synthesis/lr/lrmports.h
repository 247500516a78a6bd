/*
** lrmports.h -- the chip database's master-port types that the optimizer's
** fragment rules name: the ports of the logic cell and the pad ports the
** checks read.
*/
#ifndef LR_LRMPORTS_H
#define LR_LRMPORTS_H

#include <cstdint>

#include "db/dbmports.h"

/* Logic cell (master-cell type 1). */
#define LR_PT_Q2Z DB_MPORT_LOGIC_Q2Z       /* second flip-flop output */
#define LR_PT_Q2D DB_MPORT_LOGIC_Q2D       /* second flip-flop data output */
#define LR_PT_QRI DB_MPORT_LOGIC_QRI       /* flip-flop reset, internal */
#define LR_PT_QCI DB_MPORT_LOGIC_QCI       /* flip-flop clock, internal */
#define LR_PT_RST DB_MPORT_LOGIC_RST       /* reset */
#define LR_PT_CLKSEL DB_MPORT_LOGIC_CLKSEL /* clock select */
#define LR_PT_DCLK DB_MPORT_LOGIC_DCLK     /* dedicated clock */
#define LR_PT_PP DB_MPORT_LOGIC_PP         /* second flip-flop select, plain */
#define LR_PT_PS DB_MPORT_LOGIC_PS         /* second flip-flop select, from N */
#define LR_PT_QZ DB_MPORT_LOGIC_QZ         /* flip-flop output */
#define LR_PT_QS DB_MPORT_LOGIC_QS         /* flip-flop set */
#define LR_PT_OZ DB_MPORT_LOGIC_OZ         /* O mux output */
#define LR_PT_AZ DB_MPORT_LOGIC_AZ         /* A gate output */
#define LR_PT_A1 DB_MPORT_LOGIC_A1         /* A gate inputs, the even ones inverted */
#define LR_PT_A2 DB_MPORT_LOGIC_A2
#define LR_PT_A3 DB_MPORT_LOGIC_A3
#define LR_PT_A4 DB_MPORT_LOGIC_A4
#define LR_PT_A5 DB_MPORT_LOGIC_A5
#define LR_PT_A6 DB_MPORT_LOGIC_A6
#define LR_PT_B1 DB_MPORT_LOGIC_B1         /* O mux pairs */
#define LR_PT_B2 DB_MPORT_LOGIC_B2
#define LR_PT_C1 DB_MPORT_LOGIC_C1
#define LR_PT_C2 DB_MPORT_LOGIC_C2
#define LR_PT_D1 DB_MPORT_LOGIC_D1         /* N mux pairs */
#define LR_PT_D2 DB_MPORT_LOGIC_D2
#define LR_PT_E1 DB_MPORT_LOGIC_E1
#define LR_PT_E2 DB_MPORT_LOGIC_E2
#define LR_PT_F1 DB_MPORT_LOGIC_F1         /* F gate inputs, the even ones inverted */
#define LR_PT_F2 DB_MPORT_LOGIC_F2
#define LR_PT_F3 DB_MPORT_LOGIC_F3
#define LR_PT_F4 DB_MPORT_LOGIC_F4
#define LR_PT_F5 DB_MPORT_LOGIC_F5
#define LR_PT_F6 DB_MPORT_LOGIC_F6
#define LR_PT_FZ DB_MPORT_LOGIC_FZ         /* F gate output */
#define LR_PT_NZ DB_MPORT_LOGIC_NZ         /* N mux output */
#define LR_PT_QC DB_MPORT_LOGIC_QC         /* flip-flop clock */
#define LR_PT_QR DB_MPORT_LOGIC_QR         /* flip-flop reset */
#define LR_PT_MS DB_MPORT_LOGIC_MS         /* selects of the B/C mux, the N mux and the O mux */
#define LR_PT_NS DB_MPORT_LOGIC_NS
#define LR_PT_OS DB_MPORT_LOGIC_OS
#define LR_PT_QD DB_MPORT_LOGIC_QD         /* flip-flop data */
#define LR_PT_MP DB_MPORT_LOGIC_MP
#define LR_PT_NP DB_MPORT_LOGIC_NP
#define LR_PT_OP DB_MPORT_LOGIC_OP

/* Pads and the global clock buffer. */
#define LR_PT_HSCKMUX_IC DB_MPORT_HSCKMUX_IC /* input of the global clock buffer */
#define LR_PT_HWCLK DB_MPORT_BIDIR_HWCLK     /* bidirectional pad: hard-wired clock */
#define LR_PT_HWCSE DB_MPORT_BIDIR_HWCSE     /* bidirectional pad: hard-wired clock select */
#define LR_PT_IQC DB_MPORT_BIDIR_IQC         /* bidirectional pad: register clock */
#define LR_PT_IQR DB_MPORT_BIDIR_IQR         /* bidirectional pad: register reset */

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
