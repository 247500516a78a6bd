/*
** dbmports.h -- the master-port table of the chip database and the
** classes of master-port types.
**
** Every port of every master cell has a master-port type, a number from 1 to
** DB_MAX_MPORT_TYPE that is unique across all master-cell types: one number
** tells both the kind of cell and the port.  The numbers are fixed by the
** table here (master-cell type, port name, master-port type), which the
** technology-file reader uses to turn port names into types and the chip
** database uses to index its master ports by type; a last column gives the
** usage bit a port the technology mapper writes sets in its block.  The
** classifiers below answer questions about a port from its type number
** alone: which group of a RAM or arithmetic block it belongs to, which usage
** bit of its cell a used port sets, which supply an unconnected input is
** tied to.  The types
** the modules ask for by number have names here (DB_MPORT_<cell>_<port>),
** so that no module keeps a copy of its own.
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

#include "db/dbnames.h"

#define DB_MAX_MPORT_TYPE 509      /* largest master-port type */
#define DB_NUM_MPORT_TYPE_ROWS 509 /* rows of the master-port table */

struct dbMportTypeRow {
    uint32_t mcellType;     /* DB_MCELL_* of dbnames.h */
    const char *name;       /* port name in technology files */
    uint32_t type;          /* master-port type */
    uint16_t mapUsage = 0;  /* DB_USAGE_* bit a port the technology mapper
                               writes gives its block; 0: never written */
};

/* The table, grouped by master cell. */
extern const dbMportTypeRow dbMportTypeRows[DB_NUM_MPORT_TYPE_ROWS];

/* Type of the first row with the master-cell type and name; 0 when none. */
uint32_t dbqMportTypeMcellTypeName(uint32_t mcellType, const char *name);
/* Master-cell type of the master-port type, 0 for a type with no row. */
uint32_t dbgMportTypeMcellType(int32_t mportType);
/* Port name of the master-port type, null for a type with no row. */
const char *dbgMportTypeName(int32_t mportType);
/* Usage bit a port of the type the technology mapper writes gives its
   block (the mapUsage column), 0 for a port the mapper never writes. */
uint16_t dbgMportTypeMapUsage(int32_t mportType);

/*
** Named master-port types: the types the modules ask for by number, each
** with its master-cell type and its port name in the table above (one test
** checks every name against the table).  The serial-link block's clock ports
** also stand for the clock ports of the processor blocks, which have no rows.
** X(name, master-cell type, port name, master-port type).
*/
#define DB_MPORT_TYPE_NAMES(X) \
    X(DB_MPORT_SERDES_ZEBXXCLKPAD,    DB_MCELL_SERDES,     "zebxxclkpad",    1) /* clock pad port */                     \
    X(DB_MPORT_SERDES_ZEBXXDATAOUT,   DB_MCELL_SERDES,     "zebxxdataout",   2) /* data output */                        \
    X(DB_MPORT_SERDES_ZEBXXDATAIN,    DB_MCELL_SERDES,     "zebxxdatain",    3) /* data input */                         \
    X(DB_MPORT_SERDES_ZEBXXCTRLOUT,   DB_MCELL_SERDES,     "zebxxctrlout",   4) /* control output */                     \
    X(DB_MPORT_SERDES_ZEBXXCTRLIN,    DB_MCELL_SERDES,     "zebxxctrlin",    5) /* control input */                      \
    X(DB_MPORT_SERDES_ZEBXXCLKOUT,    DB_MCELL_SERDES,     "zebxxclkout",    6) /* clock output; processor blocks too */ \
    X(DB_MPORT_SERDES_ZEBXXCLKIN,     DB_MCELL_SERDES,     "zebxxclkin",     7) /* clock input; processor blocks too */  \
    X(DB_MPORT_SERDES_ZEBXXBIDIR,     DB_MCELL_SERDES,     "zebxxbidir",     8) /* bidirectional pad port */             \
    X(DB_MPORT_ZEBXCLKXIN_IZ,         DB_MCELL_ZEBXCLKXIN, "IZ",             9) /* input buffer output */                \
    X(DB_MPORT_ZEBXCLKXIN_IP,         DB_MCELL_ZEBXCLKXIN, "IP",            10) /* pad */                                \
    X(DB_MPORT_ZEBXXOUT_I1,           DB_MCELL_ZEBXXOUT,   "I1",            11) /* output data */                        \
    X(DB_MPORT_ZEBXXOUT_IP,           DB_MCELL_ZEBXXOUT,   "IP",            12) /* pad */                                \
    X(DB_MPORT_ZEBXXIN_IZ,            DB_MCELL_ZEBXXIN,    "IZ",            13) /* input buffer output */                \
    X(DB_MPORT_ZEBXXIN_IP,            DB_MCELL_ZEBXXIN,    "IP",            14) /* pad */                                \
    X(DB_MPORT_ZEBXBIPAD_ZEBXBIPADIZ, DB_MCELL_ZEBXBIPAD,  "ZEBXBIPADIZ",   15) /* input buffer output */                \
    X(DB_MPORT_ZEBXBIPAD_ZEBXBIPADIP, DB_MCELL_ZEBXBIPAD,  "ZEBXBIPADIP",   16) /* pad */                                \
    X(DB_MPORT_MULVANE_SELD,          DB_MCELL_MULVANE,    "SELD",          17) /* select D */                           \
    X(DB_MPORT_MULVANE_SELC,          DB_MCELL_MULVANE,    "SELC",          18) /* select C */                           \
    X(DB_MPORT_MULVANE_SELB,          DB_MCELL_MULVANE,    "SELB",          19) /* select B */                           \
    X(DB_MPORT_MULVANE_SELA,          DB_MCELL_MULVANE,    "SELA",          20) /* select A */                           \
    X(DB_MPORT_MULVANE_FFZ0,          DB_MCELL_MULVANE,    "FFZ0",          21) /* first register output, internal */    \
    X(DB_MPORT_MULVANE_ADDBUF0,       DB_MCELL_MULVANE,    "ADDBUF0",       38) /* first adder buffer, internal */       \
    X(DB_MPORT_MULVANE_ADDZ0,         DB_MCELL_MULVANE,    "ADDZ0",         55) /* first adder output, internal */       \
    X(DB_MPORT_MULVANE_ADDINB0,       DB_MCELL_MULVANE,    "ADDINB0",       72) /* first adder B input, internal */      \
    X(DB_MPORT_MULVANE_ADDINA0,       DB_MCELL_MULVANE,    "ADDINA0",       88) /* first adder A input, internal */      \
    X(DB_MPORT_MULVANE_MULTBUF0,      DB_MCELL_MULVANE,    "MULTBUF0",     104) /* first multiplier buffer, internal */  \
    X(DB_MPORT_MULVANE_MULTZ0,        DB_MCELL_MULVANE,    "MULTZ0",       120) /* first multiplier output, internal */  \
    X(DB_MPORT_MULVANE_OUT0,          DB_MCELL_MULVANE,    "OUT0",         136) /* first output */                       \
    X(DB_MPORT_MULVANE_OUT16,         DB_MCELL_MULVANE,    "OUT16",        152) /* last output */                        \
    X(DB_MPORT_MULVANE_CIN,           DB_MCELL_MULVANE,    "CIN",          153) /* carry input */                        \
    X(DB_MPORT_MULVANE_S1,            DB_MCELL_MULVANE,    "S1",           154) /* S input 1 */                          \
    X(DB_MPORT_MULVANE_S2,            DB_MCELL_MULVANE,    "S2",           155) /* S input 2 */                          \
    X(DB_MPORT_MULVANE_S3,            DB_MCELL_MULVANE,    "S3",           156) /* S input 3 */                          \
    X(DB_MPORT_MULVANE_A0,            DB_MCELL_MULVANE,    "A0",           157) /* first A input */                      \
    X(DB_MPORT_MULVANE_B0,            DB_MCELL_MULVANE,    "B0",           173) /* first B input */                      \
    X(DB_MPORT_MULVANE_CLK,           DB_MCELL_MULVANE,    "CLK",          189) /* clock */                              \
    X(DB_MPORT_MULVANE_RESET,         DB_MCELL_MULVANE,    "RESET",        190) /* reset */                              \
    X(DB_MPORT_MULVANE_SIGN1,         DB_MCELL_MULVANE,    "SIGN1",        191) /* A operand signed */                   \
    X(DB_MPORT_MULVANE_SIGN2,         DB_MCELL_MULVANE,    "SIGN2",        192) /* B operand signed */                   \
    X(DB_MPORT_PLLMUX_IC,             DB_MCELL_PLLMUX,     "IC",           193) /* clock input */                        \
    X(DB_MPORT_PLLMUX_IZ,             DB_MCELL_PLLMUX,     "IZ",           194) /* input buffer output */                \
    X(DB_MPORT_PLLMUX_IS,             DB_MCELL_PLLMUX,     "IS",           195) /* clock select */                       \
    X(DB_MPORT_PLLMUX_IP,             DB_MCELL_PLLMUX,     "IP",           196) /* pad input */                          \
    X(DB_MPORT_HSCKMUX_IC,            DB_MCELL_HSCKMUX,    "IC",           197) /* clock input */                        \
    X(DB_MPORT_HSCKMUX_IZ,            DB_MCELL_HSCKMUX,    "IZ",           198) /* network output */                     \
    X(DB_MPORT_HSCKMUX_IS,            DB_MCELL_HSCKMUX,    "IS",           199) /* clock select */                       \
    X(DB_MPORT_HSCKMUX_IP,            DB_MCELL_HSCKMUX,    "IP",           200) /* pad input */                          \
    X(DB_MPORT_PLLINPAD_IP,           DB_MCELL_PLLINPAD,   "IP",           201) /* pad */                                \
    X(DB_MPORT_PLLINPAD_IC,           DB_MCELL_PLLINPAD,   "IC",           202) /* clock output */                       \
    X(DB_MPORT_PLLRSTPAD_IP,          DB_MCELL_PLLRSTPAD,  "IP",           203) /* pad */                                \
    X(DB_MPORT_PLLRSTPAD_IZ,          DB_MCELL_PLLRSTPAD,  "IZ",           204) /* input buffer output */                \
    X(DB_MPORT_PLLOUTPAD_IZ,          DB_MCELL_PLLOUTPAD,  "IZ",           205) /* input buffer output */                \
    X(DB_MPORT_PLLOUTPAD_IP,          DB_MCELL_PLLOUTPAD,  "IP",           206) /* pad */                                \
    X(DB_MPORT_PLLOUTPAD_SEL,         DB_MCELL_PLLOUTPAD,  "SEL",          207) /* output select */                      \
    X(DB_MPORT_PLL2_PLLCK,            DB_MCELL_PLL2,       "PLLCK",        208) /* clock output */                       \
    X(DB_MPORT_PLL2_LD,               DB_MCELL_PLL2,       "LD",           209) /* lock detect */                        \
    X(DB_MPORT_PLL2_PLLRST,           DB_MCELL_PLL2,       "PLLRST",       210) /* reset */                              \
    X(DB_MPORT_PLL2_PLLOUT,           DB_MCELL_PLL2,       "PLLOUT",       211) /* clock output to a pad */              \
    X(DB_MPORT_PLL2_PLLIN,            DB_MCELL_PLL2,       "PLLIN",        212) /* reference input */                    \
    X(DB_MPORT_PLL2_M1,               DB_MCELL_PLL2,       "M1",           213) /* first configuration port */           \
    X(DB_MPORT_PLL2_M0,               DB_MCELL_PLL2,       "M0",           214) /* configuration port */                 \
    X(DB_MPORT_PLL2_FD2,              DB_MCELL_PLL2,       "FD2",          215) /* configuration port */                 \
    X(DB_MPORT_PLL2_FD1,              DB_MCELL_PLL2,       "FD1",          216) /* configuration port */                 \
    X(DB_MPORT_PLL2_FD0,              DB_MCELL_PLL2,       "FD0",          217) /* configuration port */                 \
    X(DB_MPORT_PLL2_PS3,              DB_MCELL_PLL2,       "PS3",          218) /* configuration port */                 \
    X(DB_MPORT_PLL2_PS2,              DB_MCELL_PLL2,       "PS2",          219) /* configuration port */                 \
    X(DB_MPORT_PLL2_PS1,              DB_MCELL_PLL2,       "PS1",          220) /* configuration port */                 \
    X(DB_MPORT_PLL2_PS0,              DB_MCELL_PLL2,       "PS0",          221) /* last configuration port */            \
    X(DB_MPORT_PLL2_PLLCK2,           DB_MCELL_PLL2,       "PLLCK2",       222) /* second clock output */                \
    X(DB_MPORT_PLL_S4,                DB_MCELL_PLL,        "S4",           223) /* first configuration port */           \
    X(DB_MPORT_PLL_S3,                DB_MCELL_PLL,        "S3",           224) /* configuration port */                 \
    X(DB_MPORT_PLL_S2,                DB_MCELL_PLL,        "S2",           225) /* configuration port */                 \
    X(DB_MPORT_PLL_S1,                DB_MCELL_PLL,        "S1",           226) /* last configuration port */            \
    X(DB_MPORT_PLL_LD,                DB_MCELL_PLL,        "LD",           227) /* lock detect */                        \
    X(DB_MPORT_PLL_PLLCK,             DB_MCELL_PLL,        "PLLCK",        228) /* clock output */                       \
    X(DB_MPORT_PLL_PLLRST,            DB_MCELL_PLL,        "PLLRST",       229) /* reset */                              \
    X(DB_MPORT_PLL_PLLOUT,            DB_MCELL_PLL,        "PLLOUT",       230) /* clock output to a pad */              \
    X(DB_MPORT_PLL_PLLIN,             DB_MCELL_PLL,        "PLLIN",        231) /* reference input */                    \
    X(DB_MPORT_IOCONTROL_MUXZ,        DB_MCELL_IOCONTROL,  "MUXZ",         233) /* multiplexer output */                 \
    X(DB_MPORT_IOCONTROL_I,           DB_MCELL_IOCONTROL,  "I",            234) /* input */                              \
    X(DB_MPORT_IOCONTROL_IP,          DB_MCELL_IOCONTROL,  "IP",           235) /* pad */                                \
    X(DB_MPORT_IOCONTROL_IS,          DB_MCELL_IOCONTROL,  "IS",           236) /* select */                             \
    X(DB_MPORT_IOCONTROL_O,           DB_MCELL_IOCONTROL,  "O",            237) /* output */                             \
    X(DB_MPORT_IOCONTROL_OP,          DB_MCELL_IOCONTROL,  "OP",           238) /* second output */                      \
    X(DB_MPORT_ZEBXCLKIN_IZ,          DB_MCELL_ZEBXCLKIN,  "IZ",           239) /* input buffer output */                \
    X(DB_MPORT_ZEBXCLKIN_IC,          DB_MCELL_ZEBXCLKIN,  "IC",           240) /* clock output */                       \
    X(DB_MPORT_CLOCKB_IC,             DB_MCELL_CLOCKB,     "IC",           241) /* clock output */                       \
    X(DB_MPORT_CLOCKB_IP,             DB_MCELL_CLOCKB,     "IP",           242) /* pad */                                \
    X(DB_MPORT_ZEBXIN_IZ,             DB_MCELL_ZEBXIN,     "IZ",           243) /* input buffer output */                \
    X(DB_MPORT_ZEBXIN_IP,             DB_MCELL_ZEBXIN,     "IP",           244) /* pad */                                \
    X(DB_MPORT_ZEBXOUT_IP,            DB_MCELL_ZEBXOUT,    "IP",           245) /* pad */                                \
    X(DB_MPORT_ZEBXOUT_I1,            DB_MCELL_ZEBXOUT,    "I1",           246) /* output data */                        \
    X(DB_MPORT_RAM_RD0,               DB_MCELL_RAM,        "RD0",          249) /* first read-data bit */                \
    X(DB_MPORT_RAM_RD17,              DB_MCELL_RAM,        "RD17",         266) /* last read-data bit */                 \
    X(DB_MPORT_RAM_WD0,               DB_MCELL_RAM,        "WD0",          267) /* first write-data bit */               \
    X(DB_MPORT_RAM_WD17,              DB_MCELL_RAM,        "WD17",         284) /* last write-data bit */                \
    X(DB_MPORT_RAM_RA0,               DB_MCELL_RAM,        "RA0",          285) /* first read address bit */             \
    X(DB_MPORT_RAM_RA1,               DB_MCELL_RAM,        "RA1",          286) /* read address bit 1 */                 \
    X(DB_MPORT_RAM_RA2,               DB_MCELL_RAM,        "RA2",          287) /* read address bit 2 */                 \
    X(DB_MPORT_RAM_RA3,               DB_MCELL_RAM,        "RA3",          288) /* read address bit 3 */                 \
    X(DB_MPORT_RAM_RA4,               DB_MCELL_RAM,        "RA4",          289) /* read address bit 4 */                 \
    X(DB_MPORT_RAM_RA5,               DB_MCELL_RAM,        "RA5",          290) /* read address bit 5 */                 \
    X(DB_MPORT_RAM_RA6,               DB_MCELL_RAM,        "RA6",          291) /* read address bit 6 */                 \
    X(DB_MPORT_RAM_RA9,               DB_MCELL_RAM,        "RA9",          294) /* last read address bit */              \
    X(DB_MPORT_RAM_WA0,               DB_MCELL_RAM,        "WA0",          295) /* first write address bit */            \
    X(DB_MPORT_RAM_WA1,               DB_MCELL_RAM,        "WA1",          296) /* write address bit 1 */                \
    X(DB_MPORT_RAM_WA9,               DB_MCELL_RAM,        "WA9",          304) /* last write address bit */             \
    X(DB_MPORT_RAM_RCLK,              DB_MCELL_RAM,        "RCLK",         305) /* read clock */                         \
    X(DB_MPORT_RAM_WCLK,              DB_MCELL_RAM,        "WCLK",         306) /* write clock */                        \
    X(DB_MPORT_RAM_RE,                DB_MCELL_RAM,        "RE",           307) /* read enable */                        \
    X(DB_MPORT_RAM_WE,                DB_MCELL_RAM,        "WE",           308) /* write enable */                       \
    X(DB_MPORT_RAM_MODE0,             DB_MCELL_RAM,        "MODE0",        309) /* first mode port */                    \
    X(DB_MPORT_RAM_MODE1,             DB_MCELL_RAM,        "MODE1",        310) /* second mode port */                   \
    X(DB_MPORT_RAM_HWRCENB,           DB_MCELL_RAM,        "HWRCENB",      311) /* read-clock enable */                  \
    X(DB_MPORT_RAM_HWWCENB,           DB_MCELL_RAM,        "HWWCENB",      312) /* write-clock enable */                 \
    X(DB_MPORT_RAM_HWRCLK,            DB_MCELL_RAM,        "HWRCLK",       313) /* hard-wired read clock */              \
    X(DB_MPORT_RAM_HWWCLK,            DB_MCELL_RAM,        "HWWCLK",       314) /* hard-wired write clock */             \
    X(DB_MPORT_RAM_ASYNCRD,           DB_MCELL_RAM,        "ASYNCRD",      315) /* asynchronous read */                  \
    X(DB_MPORT_RAM_WEI,               DB_MCELL_RAM,        "WEI",          316) /* internal write enable */              \
    X(DB_MPORT_RAM_REI,               DB_MCELL_RAM,        "REI",          317) /* internal read enable */               \
    X(DB_MPORT_RAM_WAI0,              DB_MCELL_RAM,        "WAI0",         318) /* first internal write address bit */   \
    X(DB_MPORT_RAM_RARI0,             DB_MCELL_RAM,        "RARI0",        338) /* first internal read address bit */    \
    X(DB_MPORT_RAM_WDI0,              DB_MCELL_RAM,        "WDI0",         348) /* first internal write-data bit */      \
    X(DB_MPORT_LOGIC_Q2Z,             DB_MCELL_LOGIC,      "Q2Z",          384) /* second register output */             \
    X(DB_MPORT_LOGIC_Q2D,             DB_MCELL_LOGIC,      "Q2D",          385) /* second register data */               \
    X(DB_MPORT_LOGIC_QRI,             DB_MCELL_LOGIC,      "QRI",          386) /* register reset, internal */           \
    X(DB_MPORT_LOGIC_QCI,             DB_MCELL_LOGIC,      "QCI",          387) /* register clock, internal */           \
    X(DB_MPORT_LOGIC_RST,             DB_MCELL_LOGIC,      "RST",          388) /* reset */                              \
    X(DB_MPORT_LOGIC_CLKSEL,          DB_MCELL_LOGIC,      "CLKSEL",       389) /* clock select */                       \
    X(DB_MPORT_LOGIC_DCLK,            DB_MCELL_LOGIC,      "DCLK",         390) /* dedicated clock */                    \
    X(DB_MPORT_LOGIC_PP,              DB_MCELL_LOGIC,      "PP",           391) /* second register select, plain */      \
    X(DB_MPORT_LOGIC_PS,              DB_MCELL_LOGIC,      "PS",           392) /* second register select, from N */     \
    X(DB_MPORT_LOGIC_QZ,              DB_MCELL_LOGIC,      "QZ",           393) /* register output, main port */         \
    X(DB_MPORT_LOGIC_QS,              DB_MCELL_LOGIC,      "QS",           394) /* register set */                       \
    X(DB_MPORT_LOGIC_OZ,              DB_MCELL_LOGIC,      "OZ",           395) /* O fragment output */                  \
    X(DB_MPORT_LOGIC_AZ,              DB_MCELL_LOGIC,      "AZ",           396) /* A gate output */                      \
    X(DB_MPORT_LOGIC_A1,              DB_MCELL_LOGIC,      "A1",           397) /* A gate input A1 */                    \
    X(DB_MPORT_LOGIC_A2,              DB_MCELL_LOGIC,      "A2",           398) /* A gate input A2 */                    \
    X(DB_MPORT_LOGIC_A3,              DB_MCELL_LOGIC,      "A3",           399) /* A gate input A3 */                    \
    X(DB_MPORT_LOGIC_A4,              DB_MCELL_LOGIC,      "A4",           400) /* A gate input A4 */                    \
    X(DB_MPORT_LOGIC_A5,              DB_MCELL_LOGIC,      "A5",           401) /* A gate input A5 */                    \
    X(DB_MPORT_LOGIC_A6,              DB_MCELL_LOGIC,      "A6",           402) /* A gate input A6 */                    \
    X(DB_MPORT_LOGIC_B1,              DB_MCELL_LOGIC,      "B1",           403) /* O stage input B1 */                   \
    X(DB_MPORT_LOGIC_B2,              DB_MCELL_LOGIC,      "B2",           404) /* O stage input B2 */                   \
    X(DB_MPORT_LOGIC_C1,              DB_MCELL_LOGIC,      "C1",           405) /* O stage input C1 */                   \
    X(DB_MPORT_LOGIC_C2,              DB_MCELL_LOGIC,      "C2",           406) /* O stage input C2 */                   \
    X(DB_MPORT_LOGIC_D1,              DB_MCELL_LOGIC,      "D1",           407) /* N stage input D1 */                   \
    X(DB_MPORT_LOGIC_D2,              DB_MCELL_LOGIC,      "D2",           408) /* N stage input D2 */                   \
    X(DB_MPORT_LOGIC_E1,              DB_MCELL_LOGIC,      "E1",           409) /* N stage input E1 */                   \
    X(DB_MPORT_LOGIC_E2,              DB_MCELL_LOGIC,      "E2",           410) /* N stage input E2 */                   \
    X(DB_MPORT_LOGIC_F1,              DB_MCELL_LOGIC,      "F1",           411) /* F gate input F1 */                    \
    X(DB_MPORT_LOGIC_F2,              DB_MCELL_LOGIC,      "F2",           412) /* F gate input F2 */                    \
    X(DB_MPORT_LOGIC_F3,              DB_MCELL_LOGIC,      "F3",           413) /* F gate input F3 */                    \
    X(DB_MPORT_LOGIC_F4,              DB_MCELL_LOGIC,      "F4",           414) /* F gate input F4 */                    \
    X(DB_MPORT_LOGIC_F5,              DB_MCELL_LOGIC,      "F5",           415) /* F gate input F5 */                    \
    X(DB_MPORT_LOGIC_F6,              DB_MCELL_LOGIC,      "F6",           416) /* F gate input F6 */                    \
    X(DB_MPORT_LOGIC_FZ,              DB_MCELL_LOGIC,      "FZ",           417) /* F gate output */                      \
    X(DB_MPORT_LOGIC_NZ,              DB_MCELL_LOGIC,      "NZ",           418) /* N stage output */                     \
    X(DB_MPORT_LOGIC_QC,              DB_MCELL_LOGIC,      "QC",           419) /* register clock */                     \
    X(DB_MPORT_LOGIC_QR,              DB_MCELL_LOGIC,      "QR",           420) /* register reset */                     \
    X(DB_MPORT_LOGIC_MS,              DB_MCELL_LOGIC,      "MS",           421) /* B/C mux select */                     \
    X(DB_MPORT_LOGIC_NS,              DB_MCELL_LOGIC,      "NS",           422) /* N mux select */                       \
    X(DB_MPORT_LOGIC_OS,              DB_MCELL_LOGIC,      "OS",           423) /* O mux select */                       \
    X(DB_MPORT_LOGIC_O1,              DB_MCELL_LOGIC,      "O1",           424) /* second register select-mux input */   \
    X(DB_MPORT_LOGIC_QD,              DB_MCELL_LOGIC,      "QD",           425) /* register data */                      \
    X(DB_MPORT_LOGIC_MP,              DB_MCELL_LOGIC,      "MP",           426) /* M select-mux select */                \
    X(DB_MPORT_LOGIC_NP,              DB_MCELL_LOGIC,      "NP",           427) /* N select-mux select */                \
    X(DB_MPORT_LOGIC_OP,              DB_MCELL_LOGIC,      "OP",           428) /* O select-mux select */                \
    X(DB_MPORT_LOGIC_AI,              DB_MCELL_LOGIC,      "AI",           429) /* A gate output, internal */            \
    X(DB_MPORT_LOGIC_FI,              DB_MCELL_LOGIC,      "FI",           430) /* F gate output, internal */            \
    X(DB_MPORT_LOGIC_NC,              DB_MCELL_LOGIC,      "NC",           431) /* N select-mux output */                \
    X(DB_MPORT_LOGIC_MC,              DB_MCELL_LOGIC,      "MC",           432) /* M select-mux output */                \
    X(DB_MPORT_LOGIC_OC,              DB_MCELL_LOGIC,      "OC",           433) /* O select-mux output */                \
    X(DB_MPORT_LOGIC_O0,              DB_MCELL_LOGIC,      "O0",           434) /* O0 input */                           \
    X(DB_MPORT_BIDIR_ENABLEFF,        DB_MCELL_BIDIR,      "ENABLEFF",     435) /* enable register */                    \
    X(DB_MPORT_BIDIR_OUTFF,           DB_MCELL_BIDIR,      "OUTFF",        436) /* output register */                    \
    X(DB_MPORT_BIDIR_GRST,            DB_MCELL_BIDIR,      "GRST",         437) /* global reset */                       \
    X(DB_MPORT_BIDIR_VREFZ,           DB_MCELL_BIDIR,      "VREFZ",        438) /* reference voltage output */           \
    X(DB_MPORT_BIDIR_INPUTZ,          DB_MCELL_BIDIR,      "INPUTZ",       439) /* input buffer output */                \
    X(DB_MPORT_BIDIR_INFFZ,           DB_MCELL_BIDIR,      "INFFZ",        440) /* input register output */              \
    X(DB_MPORT_BIDIR_OUTFFZ,          DB_MCELL_BIDIR,      "OUTFFZ",       441) /* output register output */             \
    X(DB_MPORT_BIDIR_OEFFZ,           DB_MCELL_BIDIR,      "OEFFZ",        442) /* enable register output */             \
    X(DB_MPORT_BIDIR_INMUXZ,          DB_MCELL_BIDIR,      "INMUXZ",       443) /* input multiplexer */                  \
    X(DB_MPORT_BIDIR_OUTMUXZ,         DB_MCELL_BIDIR,      "OUTMUXZ",      444) /* output multiplexer */                 \
    X(DB_MPORT_BIDIR_OEMUXZ,          DB_MCELL_BIDIR,      "OEMUXZ",       445) /* enable multiplexer */                 \
    X(DB_MPORT_BIDIR_CLKMUXZ,         DB_MCELL_BIDIR,      "CLKMUXZ",      446) /* clock multiplexer */                  \
    X(DB_MPORT_BIDIR_EQE,             DB_MCELL_BIDIR,      "EQE",          447) /* enable register clock enable */       \
    X(DB_MPORT_BIDIR_ESEL,            DB_MCELL_BIDIR,      "ESEL",         448) /* enable select */                      \
    X(DB_MPORT_BIDIR_HWCLK,           DB_MCELL_BIDIR,      "HWCLK",        449) /* hard-wired clock */                   \
    X(DB_MPORT_BIDIR_HWCSE,           DB_MCELL_BIDIR,      "HWCSE",        450) /* hard-wired clock select enable */     \
    X(DB_MPORT_BIDIR_I1,              DB_MCELL_BIDIR,      "I1",           451) /* first output data */                  \
    X(DB_MPORT_BIDIR_I2,              DB_MCELL_BIDIR,      "I2",           452) /* second output data */                 \
    X(DB_MPORT_BIDIR_IE,              DB_MCELL_BIDIR,      "IE",           453) /* output enable */                      \
    X(DB_MPORT_BIDIR_ISEL,            DB_MCELL_BIDIR,      "ISEL",         454) /* input select */                       \
    X(DB_MPORT_BIDIR_IZ,              DB_MCELL_BIDIR,      "IZ",           455) /* input */                              \
    X(DB_MPORT_BIDIR_IZI,             DB_MCELL_BIDIR,      "IZI",          456) /* input, internal */                    \
    X(DB_MPORT_BIDIR_IP,              DB_MCELL_BIDIR,      "IP",           457) /* pad, main port */                     \
    X(DB_MPORT_BIDIR_IQC,             DB_MCELL_BIDIR,      "IQC",          458) /* register clock */                     \
    X(DB_MPORT_BIDIR_IQE,             DB_MCELL_BIDIR,      "IQE",          459) /* input register clock enable */        \
    X(DB_MPORT_BIDIR_IQQ,             DB_MCELL_BIDIR,      "IQQ",          460) /* input register output */              \
    X(DB_MPORT_BIDIR_IQR,             DB_MCELL_BIDIR,      "IQR",          461) /* register reset */                     \
    X(DB_MPORT_BIDIR_IR,              DB_MCELL_BIDIR,      "IR",           462) /* register reset */                     \
    X(DB_MPORT_BIDIR_IQ,              DB_MCELL_BIDIR,      "IQ",           463) /* register output */                    \
    X(DB_MPORT_BIDIR_ID,              DB_MCELL_BIDIR,      "ID",           464) /* register data */                      \
    X(DB_MPORT_BIDIR_IC,              DB_MCELL_BIDIR,      "IC",           465) /* clock */                              \
    X(DB_MPORT_BIDIR_OQI,             DB_MCELL_BIDIR,      "OQI",          466) /* output register data */               \
    X(DB_MPORT_BIDIR_OQQ,             DB_MCELL_BIDIR,      "OQQ",          467) /* output register output */             \
    X(DB_MPORT_BIDIR_OSEL,            DB_MCELL_BIDIR,      "OSEL",         468) /* output select */                      \
    X(DB_MPORT_BIDIR_SLEWRATE,        DB_MCELL_BIDIR,      "SLEWRATE",     469) /* slew-rate select */                   \
    X(DB_MPORT_BIDIR_VREF,            DB_MCELL_BIDIR,      "VREF",         470) /* reference voltage */                  \
    X(DB_MPORT_BIDIR_WPD,             DB_MCELL_BIDIR,      "WPD",          471) /* weak pull-down */                     \
    X(DB_MPORT_INPUT_IP,              DB_MCELL_INPUT,      "IP",           472) /* pad, main port */                     \
    X(DB_MPORT_INPUT_IZ,              DB_MCELL_INPUT,      "IZ",           473) /* input buffer output */                \
    X(DB_MPORT_INPUT_IZI,             DB_MCELL_INPUT,      "IZI",          474) /* input, internal */                    \
    X(DB_MPORT_INPUT_IN,              DB_MCELL_INPUT,      "IN",           475) /* second input buffer output */         \
    X(DB_MPORT_INPUT_IQE,             DB_MCELL_INPUT,      "IQE",          476) /* register clock enable */              \
    X(DB_MPORT_INPUT_IR,              DB_MCELL_INPUT,      "IR",           477) /* register reset */                     \
    X(DB_MPORT_INPUT_IQ,              DB_MCELL_INPUT,      "IQ",           478) /* register output */                    \
    X(DB_MPORT_INPUT_ID,              DB_MCELL_INPUT,      "ID",           479) /* register data */                      \
    X(DB_MPORT_INPUT_IC,              DB_MCELL_INPUT,      "IC",           480) /* clock */                              \
    X(DB_MPORT_CLOCK_IP,              DB_MCELL_CLOCK,      "IP",           481) /* pad, main port */                     \
    X(DB_MPORT_CLOCK_IZ,              DB_MCELL_CLOCK,      "IZ",           482) /* hi-drive output */                    \
    X(DB_MPORT_CLOCK_IZI,             DB_MCELL_CLOCK,      "IZI",          483) /* input, internal */                    \
    X(DB_MPORT_CLOCK_IN,              DB_MCELL_CLOCK,      "IN",           484) /* second input buffer output */         \
    X(DB_MPORT_CLOCK_IC,              DB_MCELL_CLOCK,      "IC",           485) /* clock output */                       \
    X(DB_MPORT_CLOCK_IQE,             DB_MCELL_CLOCK,      "IQE",          486) /* register clock enable */              \
    X(DB_MPORT_CLOCK_IR,              DB_MCELL_CLOCK,      "IR",           487) /* register reset */                     \
    X(DB_MPORT_CLOCK_IQ,              DB_MCELL_CLOCK,      "IQ",           488) /* register output */                    \
    X(DB_MPORT_CLOCK_ID,              DB_MCELL_CLOCK,      "ID",           489) /* register data */                      \
    X(DB_MPORT_CLOCK_IQC,             DB_MCELL_CLOCK,      "IQC",          490) /* register clock */                     \
    X(DB_MPORT_CLOCK_OP,              DB_MCELL_CLOCK,      "OP",           491) /* buffer output */                      \
    X(DB_MPORT_HSCK_IZ,               DB_MCELL_HSCK,       "IZ",           492) /* network output */                     \
    X(DB_MPORT_HSCK_IC,               DB_MCELL_HSCK,       "IC",           493) /* network input */                      \
    X(DB_MPORT_ZEB_ZEBXCLKIN,         DB_MCELL_ZEB,        "ZEBXCLKIN",    494) /* clock input */                        \
    X(DB_MPORT_ZEB_ZEBXCLKOUT,        DB_MCELL_ZEB,        "ZEBXCLKOUT",   495) /* clock output */                       \
    X(DB_MPORT_ZEB_ZEBOUT,            DB_MCELL_ZEB,        "ZEBOUT",       496) /* output */                             \
    X(DB_MPORT_ZEB_ZEBIN,             DB_MCELL_ZEB,        "ZEBIN",        497) /* input */                              \
    X(DB_MPORT_ZEBBIPAD_ZEBBIPADIZ,   DB_MCELL_ZEBBIPAD,   "ZEBBIPADIZ",   498) /* input buffer output */                \
    X(DB_MPORT_ZEBBIPAD_ZEBBIPADIP,   DB_MCELL_ZEBBIPAD,   "ZEBBIPADIP",   499) /* pad */                                \
    X(DB_MPORT_ZEBINPAD_ZEBINPADIZ,   DB_MCELL_ZEBINPAD,   "ZEBINPADIZ",   500) /* input buffer output */                \
    X(DB_MPORT_ZEBINPAD_ZEBINPADIP,   DB_MCELL_ZEBINPAD,   "ZEBINPADIP",   501) /* pad */                                \
    X(DB_MPORT_ZEBOUTPAD_ZEBOUTPADI1, DB_MCELL_ZEBOUTPAD,  "ZEBOUTPADI1",  502) /* output data */                        \
    X(DB_MPORT_ZEBOUTPAD_ZEBOUTPADIP, DB_MCELL_ZEBOUTPAD,  "ZEBOUTPADIP",  503) /* pad */                                \
    X(DB_MPORT_ZEB_ZEBOUTPUT,         DB_MCELL_ZEB,        "ZEBOUTPUT",    504) /* output pad port */                    \
    X(DB_MPORT_ZEB_ZEBINPUT,          DB_MCELL_ZEB,        "ZEBINPUT",     505) /* input pad port */                     \
    X(DB_MPORT_ZEB_ZEBBIPUT,          DB_MCELL_ZEB,        "ZEBBIPUT",     506) /* bidirectional pad port */             \
    X(DB_MPORT_HWCLOCK_IP,            DB_MCELL_HWCLOCK,    "IP",           507) /* pad, main port */                     \
    X(DB_MPORT_HWCLOCK_IC,            DB_MCELL_HWCLOCK,    "IC",           508) /* clock output */                       \
    X(DB_MPORT_HWCLOCK_OP,            DB_MCELL_HWCLOCK,    "OP",           509) /* buffer output */

enum {
#define DB_MPORT_TYPE_ENUM(name, mcellType, portName, type) name = type,
    DB_MPORT_TYPE_NAMES(DB_MPORT_TYPE_ENUM)
#undef DB_MPORT_TYPE_ENUM
};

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
