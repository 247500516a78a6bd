/*
** dbmports.h -- the master-port table of the chip database and the
** classes of master-port types.
**
** Every port of every master cell has a master-port type, a number from 1 to
** DB_MAX_MPORT_TYPE that is unique across all master-cell types: one number
** tells both the kind of cell and the port.  The numbers are fixed by the
** table here (master-cell type, port name, master-port type), which the
** technology-file reader uses to turn port names into types and the chip
** database uses to index its master ports by type.  The classifiers below
** answer questions about a port from its type number alone: which group of
** a RAM or arithmetic block it belongs to, which usage bit of its cell a
** used port sets, which supply an unconnected input is tied to.
**
** The numbers are fixed by the technology, device and chip files and by the
** classifiers' ranges: no number may change.  Every number from 1 to 509 is
** used once, except 421 (MS of LOGIC, which stands twice with the same name)
** and 232 (no row).  Within one master cell the numbers form one contiguous
** range, so that a cell's port can be found by arithmetic; the embedded
** block ZEB is the exception (494..497 and 504..506, with the numbers of its
** pad cells in between).  The master cells VCC, GND, PROG, RESERVED, ZEBVCC,
** ZEBGND, MIPS and MIPS2 have no rows: the processor blocks' ports are found
** by name on their master cells.  Port names compare without regard to case;
** the first matching row wins.  Type 0 means none.
*/
#ifndef DB_DBMPORTS_H
#define DB_DBMPORTS_H

#include <cstdint>

#define DB_MAX_MPORT_TYPE 509      /* largest master-port type */
#define DB_NUM_MPORT_TYPE_ROWS 509 /* rows of the master-port table */

struct dbMportTypeRow {
    uint32_t mcellType;  /* DB_MCELL_* of dbnames.h */
    const char *name;    /* port name in technology files */
    uint32_t type;       /* master-port type */
};

/* The table, grouped by master cell. */
extern const dbMportTypeRow dbMportTypeRows[DB_NUM_MPORT_TYPE_ROWS];

/* Type of the first row with the master-cell type and name; 0 when none. */
uint32_t dbqMportTypeMcellTypeName(uint32_t mcellType, const char *name);
/* Master-cell type of the master-port type, 0 for a type with no row. */
uint32_t dbgMportTypeMcellType(int32_t mportType);
/* Port name of the master-port type, null for a type with no row. */
const char *dbgMportTypeName(int32_t mportType);

/*
** Usage bits: the Usage field of a cell (u16) and the bits a used port of a
** type sets in it.  The first six are the fragments of a logic cell.  Bit 4
** is not used.
*/
enum {
    DB_USAGE_A = 1,          /* A fragment */
    DB_USAGE_F = 2,          /* F fragment */
    DB_USAGE_Q = 8,          /* Q fragment */
    DB_USAGE_Q2 = 16,        /* Q2 fragment */
    DB_USAGE_O = 32,         /* O fragment */
    DB_USAGE_N = 64,         /* N fragment */
    DB_USAGE_IOPAD = 128,    /* IO pad */
    DB_USAGE_IOREG = 256,    /* IO register */
    DB_USAGE_RAM = 512,      /* RAM */
    DB_USAGE_MULVANE = 1024, /* arithmetic block */
    DB_USAGE_PLL = 2048,     /* PLL */
    DB_USAGE_HARD = 4096     /* other hard block */
};

/*
** Usage bit of a used port of the type on a part of the family type
** (KX_* of dbnames.h): the clock, set and reset ports of the Q fragment and
** the clock ports of a BIDIR register set no bit on family type 1.  A type
** with no usage class of its own goes to dbOtherMportType.
*/
uint16_t dbgMportTypeUsageFamily(int32_t mportType, uint32_t familyType);
/*
** Fragment code: the fragment bits a port of the type occupies.  The usage
** bit, except on LOGIC ports: the Q group occupies all six fragments, the O
** group A, F, O and N, the N group F and N; and the BIDIR clock ports are IO
** register ports on every family.
*/
uint16_t dbgMportTypeFragCode(int32_t mportType);
/*
** Usage bit of a hard-block port, by its master cell: MULVANE, PLL and PLL2,
** or 4096 for the other hard blocks and pad cells.  Any other master cell,
** or a type with no row, ends the program with
** "dbOtherMportType: Unknown mport".
*/
uint16_t dbOtherMportType(int32_t mportType);

/*
** Main master-port type of a cell of the master-cell type: the port that
** stands for the cell (the pad's IP, the logic cell's QZ).  0 for VCC, GND,
** PROG and the embedded block with its pads; any other master cell ends the
** program with "dbqCellMainMportType: unknown cell type".
*/
uint32_t dbqMcellTypeMainMportType(uint32_t mcellType);

/*
** Tie-off of an unconnected input of the type: the design's VCC or GND net,
** or none.  Inputs are tied only on parts of family type 1.
*/
enum {
    DB_TIE_NONE = 0,  /* left open */
    DB_TIE_VCC = 1,   /* tied to the design's VCC net */
    DB_TIE_GND = 2    /* tied to the design's GND net */
};

uint32_t dbgMportTypeTieOff(int32_t mportType, uint32_t familyType);

/*
** RAM: the external ports (read and write data, addresses, clocks, enables
** and mode ports, 249..315) and the internal ones (247, 248, 316..383).
** dbgRamInternalMportType maps WD, RA, WA, RE and WE to their internal
** ports (WDI, RARI, WAI, REI, WEI); every other type gives 0.
*/
bool dbtIsRamRdMportType(int32_t mportType);    /* RD0..RD17 */
bool dbtIsRamWdMportType(int32_t mportType);    /* WD0..WD17 */
bool dbtIsRamRaMportType(int32_t mportType);    /* RA0..RA9 */
bool dbtIsRamWaMportType(int32_t mportType);    /* WA0..WA9 */
bool dbtIsRamClkMportType(int32_t mportType);   /* RCLK, WCLK, HWRCLK, HWWCLK */
bool dbtIsRamEnMportType(int32_t mportType);    /* RE, WE */
bool dbtIsRamModeMportType(int32_t mportType);  /* MODE0, MODE1, HWRCENB, HWWCENB, ASYNCRD */
bool dbtIsRamMportType(int32_t mportType);      /* any external RAM port */
bool dbtIsRamIMportType(int32_t mportType);     /* any internal RAM port */
uint32_t dbgRamInternalMportType(int32_t mportType);

/*
** Arithmetic block (MULVANE): internal ports 17..135 (select, FFZ,
** add-buffer, add, add-input, multiply-buffer, multiply), outputs OUT0..16,
** inputs CIN, A0..15, B0..15.  dbgMulvaneFFZMportType maps ADDBUF0..16 to
** FFZ0..16 and every other type to 0.
*/
bool dbtIsMulvaneSelMportType(int32_t mportType);      /* SELD..SELA */
bool dbtIsMulvaneFFZMportType(int32_t mportType);      /* FFZ0..FFZ16 */
bool dbtIsMulvaneAddBufMportType(int32_t mportType);   /* ADDBUF0..ADDBUF16 */
bool dbtIsMulvaneAddZMportType(int32_t mportType);     /* ADDZ0..ADDZ16 */
bool dbtIsMulvaneAddInBMportType(int32_t mportType);   /* ADDINB0..ADDINB15 */
bool dbtIsMulvaneAddInAMportType(int32_t mportType);   /* ADDINA0..ADDINA15 */
bool dbtIsMulvaneAddInMportType(int32_t mportType);    /* ADDINB, ADDINA, CIN */
bool dbtIsMulvaneMultBufMportType(int32_t mportType);  /* MULTBUF0..MULTBUF15 */
bool dbtIsMulvaneMultZMportType(int32_t mportType);    /* MULTZ0..MULTZ15 */
bool dbtIsMulvaneInternalMportType(int32_t mportType); /* 21..135 */
bool dbtIsMulvaneArithMportType(int32_t mportType);    /* 17..20, 38..135: not FFZ */
bool dbtIsMulvaneOutMportType(int32_t mportType);      /* OUT0..OUT16 */
bool dbtIsMulvaneSMportType(int32_t mportType);        /* S1..S3 */
bool dbtIsMulvaneInMportType(int32_t mportType);       /* CIN, A0..A15, B0..B15 */
bool dbtIsMulvaneAMportType(int32_t mportType);        /* A0..A15, SIGN1, SIGN2 */
bool dbtIsMulvaneClkMportType(int32_t mportType);      /* CLK */
uint32_t dbgMulvaneFFZMportType(int32_t mportType);

/* PLL ports of both PLL kinds. */
bool dbtIsPLLOutMportType(int32_t mportType);  /* LD, PLLOUT */
bool dbtIsPLLInMportType(int32_t mportType);   /* not FD2, S4, PLLCK, PLLCK2 */

/*
** Clocks, set/reset and flip-flop ports of logic and IO cells.
** dbtIsClkMportType and dbtIsClockMportType are the same set: the cell
** clocks, the RAM clocks and the arithmetic block's clock.
*/
bool dbtIsCellClkMportType(int32_t mportType);
bool dbtIsClkMportType(int32_t mportType);
bool dbtIsClockMportType(int32_t mportType);
bool dbtIsSetResetMportType(int32_t mportType);
bool dbtIsFFDataMportType(int32_t mportType);
bool dbtIsFFOutMportType(int32_t mportType);

/* Cell kinds. */
bool dbtIsLogicMportType(int32_t mportType);    /* LOGIC ports QZ..O0 */
bool dbtIsIOInputMportType(int32_t mportType);  /* inputs of pad cells */
/* RAM, logic and IO-input ports, and 239, 243, 246, 492, 493. */
bool dbtIsListedMportType(int32_t mportType);

/* The serial-link block (SERDES). */
bool dbtIsSerdesMportType(int32_t mportType);        /* 1..8 */
bool dbtIsSerdesPadMportType(int32_t mportType);     /* zebxxclkpad, zebxxbidir */
bool dbtIsMipsPadMportType(int32_t mportType);       /* the same set */
bool dbtIsSerdesClkOutMportType(int32_t mportType);  /* zebxxclkout */

/* The 16-bit values 27, 168, 172 and 177. */
bool dbtIsFlaggedValue(uint16_t value);

#endif /* DB_DBMPORTS_H */
