/*
** fnlib.h -- the fragment library: the fragment types a fragment instance
** records (NLInst.MfragType), the primitive blocks and master netlist
** ports every fragment netlist holds, and the choice of a RAM's fragment
** type by its mode pins.
**
** The tables (fnlib.cpp) are the one description of the library: the
** names and blocks of fragment types 0 to 177 (51 is none), the 28
** primitive blocks in the order fnBuildPrimNLBlocks makes them, and the
** 516 master netlist ports (name, type, block, unateness, direction) in
** the order fnBuildPrimMNLPorts makes them.
*/
#ifndef FN_FNLIB_H
#define FN_FNLIB_H

#include <cstdint>

/*
** Fragment types (NLInst.MfragType) the builders name.  Codes 63 to 162
** are the arithmetic block's internal fragments, all printed
** "FRAG_MULVANE"; the code tells the block.
*/
#define FN_FRAG_LA 0         /* A six-input AND of a logic cell */
#define FN_FRAG_LF 1         /* F six-input AND */
#define FN_FRAG_LO 2         /* O multiplexer */
#define FN_FRAG_LN 3         /* N multiplexer */
#define FN_FRAG_LQ 4         /* flip-flop Q */
#define FN_FRAG_BZ 5         /* pad input buffer of a bidirectional cell */
#define FN_FRAG_BP 6         /* pad output (P_OUT) of a bidirectional cell */
#define FN_FRAG_IZ 7         /* pad input buffer of an input or clock cell */
#define FN_FRAG_IN 8         /* inverted pad input (P_INV) */
#define FN_FRAG_IC 9         /* clock-network buffer of a clock pad */
#define FN_FRAG_LOS 10       /* mini-mux of the O mux's T select */
#define FN_FRAG_LMS 11       /* mini-mux of the O mux's S select */
#define FN_FRAG_LNS 12       /* mini-mux of the N mux's select */
#define FN_FRAG_IQE 13       /* enable mux of a pad's input register */
#define FN_FRAG_IQ 14        /* a pad's input register */
#define FN_FRAG_AB 15        /* buffer AI -> AZ of the split cell */
#define FN_FRAG_FB 16        /* buffer FI -> FZ */
#define FN_FRAG_NB 17        /* buffer O1 -> NZ */
#define FN_FRAG_OB 18        /* buffer QD -> OZ */
#define FN_FRAG_HS 19        /* high-speed clock buffer */
#define FN_FRAG_IZB 20       /* buffer of a split pad input */
#define FN_FRAG_R64X18 21    /* RAM 64 x 18 */
#define FN_FRAG_R128X9 22    /* RAM 128 x 9 */
#define FN_FRAG_R256X4 23    /* RAM 256 x 4 */
#define FN_FRAG_R512X2 24    /* RAM 512 x 2 */
#define FN_FRAG_EXIN 25      /* embedded-block interface input */
#define FN_FRAG_EXOUT 26     /* embedded-block interface output */
#define FN_FRAG_ZEB 27       /* embedded block (a block of its master's own) */
#define FN_FRAG_EXCLKIN 28   /* embedded-block interface clock input */
#define FN_FRAG_LPS 29       /* mini-mux of the second flip-flop's data */
#define FN_FRAG_LQC 30       /* clock select of a logic cell */
#define FN_FRAG_LQ2 32       /* second flip-flop */
#define FN_FRAG_BOE_MUX 37   /* output-enable mux of a later-family I/O cell */
#define FN_FRAG_BOUT_MUX 38  /* output mux */
#define FN_FRAG_BIN_MUX 39   /* input mux */
#define FN_FRAG_IOCONTROL_MUX 48 /* I/O control cell mux */
#define FN_FRAG_NONE 51      /* not a fragment type */
#define FN_FRAG_HSCK_MUX 52  /* high-speed clock mux */
#define FN_FRAG_PLL_MUX 53   /* PLL mux */
#define FN_FRAG_R128X18 54   /* RAM 128 x 18 (family type 1) */
#define FN_FRAG_R256X9 55    /* RAM 256 x 9 */
#define FN_FRAG_R512X4 56    /* RAM 512 x 4 */
#define FN_FRAG_R1024X2 57   /* RAM 1024 x 2 */
#define FN_FRAG_LAST 177     /* highest fragment type */

/*
** Primitive types (NLBlock.PrimType) of the library's blocks.
*/
#define FN_PRIM_AND6 0       /* P_AND6 */
#define FN_PRIM_MUX3 1       /* P_MUX3 */
#define FN_PRIM_MUX2 2       /* P_MUX2 */
#define FN_PRIM_FF 3         /* P_FF data */
#define FN_PRIM_BUF 4        /* P_BUF */
#define FN_PRIM_INV 5        /* P_INV */
#define FN_PRIM_OUT 6        /* P_OUT */
#define FN_PRIM_R64X18 7     /* P_R64X18 */
#define FN_PRIM_R128X9 8     /* P_R128X9 */
#define FN_PRIM_R256X4 9     /* P_R256X4 */
#define FN_PRIM_R512X2 10    /* P_R512X2 */
#define FN_PRIM_ZEB 11       /* P_ZEB */
#define FN_PRIM_OR2 12       /* P_OR2 */
#define FN_PRIM_VREF 13      /* P_VREF */
#define FN_PRIM_SLEWWPD 14   /* P_SLEWWPD */
#define FN_PRIM_EFF 15       /* P_EFF */
#define FN_PRIM_R128X18 16   /* P_R128X18 */
#define FN_PRIM_R256X9 17    /* P_R256X9 */
#define FN_PRIM_R512X4 18    /* P_R512X4 */
#define FN_PRIM_R1024X2 19   /* P_R1024X2 */
#define FN_PRIM_PLL 21       /* P_PLL */
#define FN_PRIM_MULT 22      /* P_MULT */
#define FN_PRIM_ADD 23       /* P_ADD */
#define FN_PRIM_DECODE 24    /* P_DECODE */
#define FN_PRIM_SERDES 25    /* P_SERDES (P_SERDES4 on part type 26) */
#define FN_PRIM_MIPS 26      /* P_MIPS */
#define FN_PRIM_MIPS2 27     /* P_MIPS2 */
#define FN_PRIM_PLL2 28      /* PLL2 */

/*
** Master netlist port types (MNLPort.Type) of the primitives the builders
** join by role; the RAM ports are found by name (fnqPrimMNLPortType).
*/
#define FN_AND6_A 1          /* P_AND6 inputs A to F are 1 to 6 (A, C, E plain; B, D, F inverted) */
#define FN_AND6_Z 7          /* P_AND6 output */
#define FN_MUX3_A 8          /* P_MUX3 data A to E are 8 to 12 */
#define FN_MUX3_S 13         /* P_MUX3 select of C and D over A and B */
#define FN_MUX3_T 14         /* P_MUX3 select of E */
#define FN_MUX3_Z 15         /* P_MUX3 output */
#define FN_MUX2_A 16         /* P_MUX2 data A to D are 16 to 19 */
#define FN_MUX2_B 17         /* inverted with A */
#define FN_MUX2_C 18         /* plain, chosen by S high */
#define FN_MUX2_D 19         /* inverted with C */
#define FN_MUX2_S 20         /* P_MUX2 select */
#define FN_MUX2_Z 21         /* P_MUX2 output */
#define FN_FF_D 22           /* P_FF data */
#define FN_FF_C 23           /* clock */
#define FN_FF_S 24           /* set */
#define FN_FF_R 25           /* reset */
#define FN_FF_Q 26           /* output */
#define FN_BUF_A 27          /* P_BUF input */
#define FN_BUF_Z 28          /* P_BUF output */
#define FN_INV_A 29          /* P_INV input */
#define FN_INV_Z 30          /* P_INV output */
#define FN_OUT_A 31          /* P_OUT data inputs (A inverting) */
#define FN_OUT_B 32
#define FN_OUT_E 33          /* P_OUT enable */
#define FN_OUT_Z 34          /* P_OUT pad */

/* Sizes of the library. */
#define FN_PRIM_BLOCK_COUNT 28 /* rows of the primitive block table */
#define FN_PRIM_MNLPORT_COUNT 516 /* rows of the master netlist port table */

/* MNLPort.Unate and MNLPort.Direction values. */
#define FN_UNATE_NONE 0      /* no fixed sense (selects, clocks, outputs) */
#define FN_UNATE_NEG 1       /* inverting */
#define FN_UNATE_POS 2       /* non-inverting */
#define FN_DIR_IN 1          /* input */
#define FN_DIR_OUT 2         /* output */
#define FN_DIR_BIDIR 3       /* bidirectional */

/* One row of each library table. */
struct fnPrimBlockRow {
    const char *name;   /* block name */
    uint32_t primType;  /* NLBlock.PrimType */
};
struct fnPrimMNLPortRow {
    char name[24];      /* port name */
    uint32_t type;      /* MNLPort.Type */
    uint32_t primType;  /* primitive type of its block */
    uint32_t unate;     /* MNLPort.Unate */
    uint32_t direction; /* MNLPort.Direction */
};

/*
** The tables.  fnPrimMNLPortTable expands the grouped description on its
** first use; both stay in table order.
*/
extern const fnPrimBlockRow fnPrimBlockTable[FN_PRIM_BLOCK_COUNT];
const fnPrimMNLPortRow *fnPrimMNLPortTable(void);

/*
** Lookups.
**   fngMfragTypeName: the printed name of a fragment type (a constant
**     text); 51 or a code above 177 ends the program with
**     "fngMfragTypeName: Unknown Mfrag".
**   fnqPrimTypeMfragType: the primitive type instances of a code are made
**     of; 51 or above 177 ends with "fnqPrimNetlistMfragType: Unknown
**     Mfrag".
**   fnqPrimNetlistMfragType: the netlist's primitive block of that type
**     (the first of its block list), 65535 when it has none.  Code 27's
**     instances use a block of their master's own instead.
**   fnqPrimMNLPortType: the type of the port of that name on a primitive
**     (the first row in table order), 0 when there is none.
**   fnqNumMipsPrimMNLPorts: the rows on P_MIPS and P_MIPS2 (15).
**   fngMFragTypeRamCell, fngMFragTypeRamGate: a RAM's fragment type from
**     the nets on its MODE0 and MODE1 pins (design VCC or GND): 21 to 24, or
**     54 to 57 on parts of family type 1.  A cell or gate that is not a
**     RAM ends the program with "fngMFragTypeRamCell: Valid only for ram
**     cells" / "fngMFragTypeRamGate: Valid only for ram gates"; any other
**     pair (a live net, none) with "...: Unknown mode".
*/
const char *fngMfragTypeName(uint32_t mfragType);
uint32_t fnqPrimTypeMfragType(uint32_t mfragType);
uint16_t fnqPrimNetlistMfragType(uint16_t netlist, uint32_t mfragType);
uint32_t fnqPrimMNLPortType(uint32_t primType, const char *name);
int16_t fnqNumMipsPrimMNLPorts(void);
uint32_t fngMFragTypeRamCell(uint16_t cell);
uint32_t fngMFragTypeRamGate(uint16_t gate);

#endif /* FN_FNLIB_H */
