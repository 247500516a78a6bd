/*
** fnlib.cpp -- the fragment library's tables and lookups (fnlib.h).
*/
#include "fn/fnlib.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"

/*
** Fragment types: runs of codes that share a printed name and a block.
** Code 51 is in no run.
*/
namespace {

// One entry covers a stretch of consecutive fragment codes, so the long MULVANE ranges need one
// line for each kind of block instead of one for each code.
struct fnMfragRun {
    // Both ends are inclusive, and a run of a single code has first equal to last.
    uint32_t first, last;   /* codes of the run */
    // Names are not unique: FRAG_PLL stands for codes 60 and 176, FRAG_PLL_CLK for 163 and 175,
    // and FRAG_MULVANE for runs over several different blocks. A name therefore cannot be turned
    // back into a code.
    const char *name;       /* printed name */
    // Codes that share a name can still differ here, which is why the MULVANE codes are split: 63
    // to 94 are buffers, 95 to 110 flip-flops, 111 to 142 two-input muxes.
    uint32_t primType;      /* block the instances are made of */
};

// Runs must not overlap, because the search takes the first that contains the code. For example,
// code 100 lies in 95 to 110 and so gives FRAG_MULVANE on FN_PRIM_FF. Code 51 and codes above 177
// match nothing. A new fragment type needs its entry here before its name or its block can be
// asked for.
const fnMfragRun fnMfragRuns[] = {
    {0, 0, "FRAG_LA", FN_PRIM_AND6},
    {1, 1, "FRAG_LF", FN_PRIM_AND6},
    {2, 2, "FRAG_LO", FN_PRIM_MUX3},
    {3, 3, "FRAG_LN", FN_PRIM_MUX2},
    {4, 4, "FRAG_LQ", FN_PRIM_FF},
    {5, 5, "FRAG_BZ", FN_PRIM_BUF},
    {6, 6, "FRAG_BP", FN_PRIM_OUT},
    {7, 7, "FRAG_IZ", FN_PRIM_BUF},
    {8, 8, "FRAG_IN", FN_PRIM_INV},
    {9, 9, "FRAG_IC", FN_PRIM_BUF},
    {10, 10, "FRAG_LOS", FN_PRIM_MUX2},
    {11, 11, "FRAG_LMS", FN_PRIM_MUX2},
    {12, 12, "FRAG_LNS", FN_PRIM_MUX2},
    {13, 13, "FRAG_IQE", FN_PRIM_MUX2},
    {14, 14, "FRAG_IQ", FN_PRIM_FF},
    {15, 15, "FRAG_AB", FN_PRIM_BUF},
    {16, 16, "FRAG_FB", FN_PRIM_BUF},
    {17, 17, "FRAG_NB", FN_PRIM_BUF},
    {18, 18, "FRAG_OB", FN_PRIM_BUF},
    {19, 19, "FRAG_HS", FN_PRIM_BUF},
    {20, 20, "FRAG_IZB", FN_PRIM_BUF},
    {21, 21, "FRAG_R64X18", FN_PRIM_R64X18},
    {22, 22, "FRAG_R128X9", FN_PRIM_R128X9},
    {23, 23, "FRAG_R256X4", FN_PRIM_R256X4},
    {24, 24, "FRAG_R512X2", FN_PRIM_R512X2},
    {25, 25, "FRAG_EXIN", FN_PRIM_BUF},
    {26, 26, "FRAG_EXOUT", FN_PRIM_BUF},
    {27, 27, "FRAG_ZEB", FN_PRIM_ZEB},
    {28, 28, "FRAG_EXCLKIN", FN_PRIM_BUF},
    {29, 29, "FRAG_LPS", FN_PRIM_MUX2},
    {30, 30, "FRAG_LQC", FN_PRIM_BUF},
    {31, 31, "FRAG_LR", FN_PRIM_OR2},
    {32, 32, "FRAG_LQ2", FN_PRIM_FF},
    {33, 33, "FRAG_BQ_IN", FN_PRIM_FF},
    {34, 34, "FRAG_BQ_OUT", FN_PRIM_FF},
    {35, 35, "FRAG_BQ_OE", FN_PRIM_FF},
    {36, 36, "FRAG_BCLK_MUX", FN_PRIM_BUF},
    {37, 37, "FRAG_BOE_MUX", FN_PRIM_MUX2},
    {38, 38, "FRAG_BOUT_MUX", FN_PRIM_MUX2},
    {39, 39, "FRAG_BIN_MUX", FN_PRIM_MUX2},
    {40, 40, "FRAG_BIN_BUF", FN_PRIM_BUF},
    {41, 41, "FRAG_BOUT_BUF", FN_PRIM_BUF},
    {42, 42, "FRAG_BIZ_BUF", FN_PRIM_BUF},
    {43, 43, "FRAG_BSLEW_WPD", FN_PRIM_SLEWWPD},
    {44, 44, "FRAG_BVREF", FN_PRIM_BUF},
    {45, 45, "FRAG_BIN_OR", FN_PRIM_OR2},
    {46, 46, "FRAG_BIDIR_PAD", FN_PRIM_BUF},
    {47, 47, "FRAG_CLOCK_BUFF", FN_PRIM_BUF},
    {48, 48, "FRAG_IOCONTROL_MUX", FN_PRIM_MUX2},
    {49, 49, "FRAG_IOCONTROL_BUFF_OP", FN_PRIM_BUF},
    {50, 50, "FRAG_IOCONTROL_BUFF_O", FN_PRIM_BUF},
    {52, 52, "FRAG_HSCK_MUX", FN_PRIM_MUX2},
    {53, 53, "FRAG_PLL_MUX", FN_PRIM_MUX2},
    {54, 54, "FRAG_R128X18", FN_PRIM_R128X18},
    {55, 55, "FRAG_R256X9", FN_PRIM_R256X9},
    {56, 56, "FRAG_R512X4", FN_PRIM_R512X4},
    {57, 57, "FRAG_R1024X2", FN_PRIM_R1024X2},
    {58, 58, "FRAG_PLL_RST_PAD", FN_PRIM_BUF},
    {59, 59, "FRAG_PLL_OUT_PAD", FN_PRIM_OUT},
    {60, 60, "FRAG_PLL", FN_PRIM_PLL},
    {61, 61, "FRAG_MULVANE_MULT", FN_PRIM_MULT},
    {62, 62, "FRAG_MULVANE_ADD", FN_PRIM_ADD},
    {63, 94, "FRAG_MULVANE", FN_PRIM_BUF},
    {95, 110, "FRAG_MULVANE", FN_PRIM_FF},
    {111, 142, "FRAG_MULVANE", FN_PRIM_MUX2},
    {143, 159, "FRAG_MULVANE", FN_PRIM_MUX3},
    {160, 160, "FRAG_MULVANE", FN_PRIM_FF},
    {161, 161, "FRAG_MULVANE", FN_PRIM_BUF},
    {162, 162, "FRAG_MULVANE", FN_PRIM_DECODE},
    {163, 163, "FRAG_PLL_CLK", FN_PRIM_BUF},
    {164, 164, "FRAG_CLOCK_PLL_BUFF", FN_PRIM_BUF},
    {165, 165, "FRAG_BQ_OE_EN_MUX", FN_PRIM_MUX2},
    {166, 166, "FRAG_BQ_IN_EN_MUX", FN_PRIM_MUX2},
    {167, 167, "FRAG_ZEBX_PAD", FN_PRIM_BUF},
    {168, 168, "FRAG_ZEBX", FN_PRIM_SERDES},
    {169, 169, "FRAG_ZEBXIN", FN_PRIM_BUF},
    {170, 170, "FRAG_ZEBXOUT", FN_PRIM_BUF},
    {171, 171, "FRAG_ZEBXCLK", FN_PRIM_BUF},
    {172, 172, "FRAG_MIPS", FN_PRIM_MIPS},
    {173, 173, "FRAG_PLL_IN_PAD", FN_PRIM_BUF},
    {174, 174, "FRAG_PLL_CLK2", FN_PRIM_BUF},
    {175, 175, "FRAG_PLL_CLK", FN_PRIM_BUF},
    {176, 176, "FRAG_PLL", FN_PRIM_PLL2},
    {177, 177, "FRAG_MIPS2", FN_PRIM_MIPS2},
};

// Finds the run by a linear scan and returns a pointer into the constant table, so the result
// stays valid for the whole program and must not be freed.
const fnMfragRun *fnFindMfragRun(uint32_t code)
{
    // The loop variable has to be a reference: the address of a copy would dangle once the
    // function returns.
    for (const fnMfragRun &run : fnMfragRuns)
        if (code >= run.first && code <= run.last) return &run;
    // Null means the code is in no run. Both callers test for it before they read a field.
    return nullptr;
}

/*
** Master netlist ports, grouped: a group with a count of 0 is one port of
** that name; otherwise it is count ports named name + index (from 0), the
** first of type firstType, each next one type + step.
*/
struct fnMNLPortGroup {
    // The whole port name for a single port, but only the part before the index for a range.
    const char *name;
    // A count of 1 is not the same as 0: it would also give one port, but with an index added to
    // its name.
    int count;          /* 0: a single port of that exact name */
    // Types are unique only within a block. P_SERDES, P_MIPS and P_MIPS2 share the codes 496 to
    // 502 (P_MIPS2 without 495), so a type alone does not tell which block a port belongs to.
    uint32_t firstType; /* type of the first port */
    // With -1 the port of index 0 has the highest type. ADDOUT has 17 ports from 440 downwards, so
    // ADDOUT0 is 440 and ADDOUT16 is 424. A single port ignores the step, as its only index is 0.
    int step;           /* +1 rising types, -1 falling */
    uint32_t primType;
    // Polarity of an input towards the output, 0 where the table gives none, as on outputs, mux
    // selects and clocks. In P_MUX2 the inputs B and D are negative, which matches the inverted B'
    // and D' of the cell equations.
    uint32_t unate;
    uint32_t direction;
};

// These short names exist only to keep the table readable and are undefined right after it.
// FN_RAM_DATA uses IN and OUT too, and they are replaced where that macro is expanded, so it works
// only between here and the #undef lines.
#define IN FN_DIR_IN
#define OUT FN_DIR_OUT
#define BI FN_DIR_BIDIR
#define POS FN_UNATE_POS
#define NEG FN_UNATE_NEG

/* A RAM primitive's ports: RD, ASYNCRD, WD, RA, WA (types given), then the
   closing single ports. */
#define FN_RAM_DATA(p, bits, rd, async, wd, abits, ra, wa)                                           \
    {"RD", bits, rd, 1, p, 0, OUT}, {"ASYNCRD", 0, async, 1, p, 0, IN}, {"WD", bits, wd, 1, p, 0, IN}, \
        {"RA", abits, ra, 1, p, 0, IN}, {"WA", abits, wa, 1, p, 0, IN}

// Row order matters, since a lookup by name takes the first match within a block. P_BUF has IP
// three times and IZ twice, so the lookup gives 508 for IP and 507 for IZ. The RAM macro lays out
// consecutive types: for P_R64X18, RD is 66 to 83, ASYNCRD 84, WD 85 to 102, RA 103 to 108 and WA
// 109 to 114, and RCLK follows at 115. When the number of ports changes, FN_PRIM_MNLPORT_COUNT
// must change with it.
const fnMNLPortGroup fnMNLPortGroups[] = {
    /* P_AND6 */
    {"A", 0, 1, 1, FN_PRIM_AND6, POS, IN}, {"B", 0, 2, 1, FN_PRIM_AND6, NEG, IN},
    {"C", 0, 3, 1, FN_PRIM_AND6, POS, IN}, {"D", 0, 4, 1, FN_PRIM_AND6, NEG, IN},
    {"E", 0, 5, 1, FN_PRIM_AND6, POS, IN}, {"F", 0, 6, 1, FN_PRIM_AND6, NEG, IN},
    {"Z", 0, 7, 1, FN_PRIM_AND6, 0, OUT},
    /* P_MUX3 */
    {"A", 0, 8, 1, FN_PRIM_MUX3, POS, IN}, {"B", 0, 9, 1, FN_PRIM_MUX3, NEG, IN},
    {"C", 0, 10, 1, FN_PRIM_MUX3, POS, IN}, {"D", 0, 11, 1, FN_PRIM_MUX3, NEG, IN},
    {"E", 0, 12, 1, FN_PRIM_MUX3, POS, IN}, {"S", 0, 13, 1, FN_PRIM_MUX3, 0, IN},
    {"T", 0, 14, 1, FN_PRIM_MUX3, 0, IN}, {"Z", 0, 15, 1, FN_PRIM_MUX3, 0, OUT},
    /* P_MUX2 */
    {"A", 0, 16, 1, FN_PRIM_MUX2, POS, IN}, {"B", 0, 17, 1, FN_PRIM_MUX2, NEG, IN},
    {"C", 0, 18, 1, FN_PRIM_MUX2, POS, IN}, {"D", 0, 19, 1, FN_PRIM_MUX2, NEG, IN},
    {"S", 0, 20, 1, FN_PRIM_MUX2, 0, IN}, {"Z", 0, 21, 1, FN_PRIM_MUX2, 0, OUT},
    /* P_FF */
    {"D", 0, 22, 1, FN_PRIM_FF, POS, IN}, {"C", 0, 23, 1, FN_PRIM_FF, 0, IN},
    {"S", 0, 24, 1, FN_PRIM_FF, POS, IN}, {"R", 0, 25, 1, FN_PRIM_FF, NEG, IN},
    {"Q", 0, 26, 1, FN_PRIM_FF, 0, OUT},
    /* P_EFF */
    {"D", 0, 201, 1, FN_PRIM_EFF, POS, IN}, {"C", 0, 202, 1, FN_PRIM_EFF, 0, IN},
    {"E", 0, 203, 1, FN_PRIM_EFF, POS, IN}, {"R", 0, 204, 1, FN_PRIM_EFF, NEG, IN},
    {"Q", 0, 205, 1, FN_PRIM_EFF, 0, OUT},
    /* P_BUF (first two ports) */
    {"A", 0, 27, 1, FN_PRIM_BUF, POS, IN}, {"Z", 0, 28, 1, FN_PRIM_BUF, 0, OUT},
    /* P_INV */
    {"A", 0, 29, 1, FN_PRIM_INV, NEG, IN}, {"Z", 0, 30, 1, FN_PRIM_INV, 0, OUT},
    /* P_OUT */
    {"A", 0, 31, 1, FN_PRIM_OUT, NEG, IN}, {"B", 0, 32, 1, FN_PRIM_OUT, POS, IN},
    {"E", 0, 33, 1, FN_PRIM_OUT, 0, IN}, {"Z", 0, 34, 1, FN_PRIM_OUT, 0, OUT},
    /* P_OR2 */
    {"A", 0, 190, 1, FN_PRIM_OR2, POS, IN}, {"B", 0, 191, 1, FN_PRIM_OR2, POS, IN},
    {"Z", 0, 192, 1, FN_PRIM_OR2, 0, OUT},
    /* P_SLEWWPD */
    {"A", 0, 196, 1, FN_PRIM_SLEWWPD, POS, IN}, {"S", 0, 197, 1, FN_PRIM_SLEWWPD, POS, IN},
    {"W", 0, 198, 1, FN_PRIM_SLEWWPD, NEG, IN}, {"E", 0, 199, 1, FN_PRIM_SLEWWPD, POS, IN},
    {"Z", 0, 200, 1, FN_PRIM_SLEWWPD, 0, OUT},
    /* P_VREF */
    {"A", 0, 193, 1, FN_PRIM_VREF, POS, IN}, {"B", 0, 194, 1, FN_PRIM_VREF, POS, IN},
    {"Z", 0, 195, 1, FN_PRIM_VREF, 0, OUT},
    /* P_R64X18 */
    FN_RAM_DATA(FN_PRIM_R64X18, 18, 66, 84, 85, 6, 103, 109),
    {"RCLK", 0, 115, 1, FN_PRIM_R64X18, 0, IN}, {"WCLK", 0, 116, 1, FN_PRIM_R64X18, 0, IN},
    {"RE", 0, 117, 1, FN_PRIM_R64X18, 0, IN}, {"WE", 0, 118, 1, FN_PRIM_R64X18, 0, IN},
    /* P_R128X9 */
    FN_RAM_DATA(FN_PRIM_R128X9, 9, 119, 128, 129, 7, 138, 145),
    {"RCLK", 0, 152, 1, FN_PRIM_R128X9, 0, IN}, {"WCLK", 0, 153, 1, FN_PRIM_R128X9, 0, IN},
    {"RE", 0, 154, 1, FN_PRIM_R128X9, 0, IN}, {"WE", 0, 155, 1, FN_PRIM_R128X9, 0, IN},
    /* P_R256X4 */
    FN_RAM_DATA(FN_PRIM_R256X4, 4, 35, 41, 42, 8, 46, 54),
    {"RCLK", 0, 62, 1, FN_PRIM_R256X4, 0, IN}, {"WCLK", 0, 63, 1, FN_PRIM_R256X4, 0, IN},
    {"RE", 0, 64, 1, FN_PRIM_R256X4, 0, IN}, {"WE", 0, 65, 1, FN_PRIM_R256X4, 0, IN},
    /* P_R512X2 */
    FN_RAM_DATA(FN_PRIM_R512X2, 2, 156, 158, 159, 9, 161, 170),
    {"RCLK", 0, 179, 1, FN_PRIM_R512X2, 0, IN}, {"WCLK", 0, 180, 1, FN_PRIM_R512X2, 0, IN},
    {"RE", 0, 181, 1, FN_PRIM_R512X2, 0, IN}, {"WE", 0, 182, 1, FN_PRIM_R512X2, 0, IN},
    /* P_R128X18 */
    FN_RAM_DATA(FN_PRIM_R128X18, 18, 239, 257, 258, 7, 276, 283),
    {"RCLK", 0, 290, 1, FN_PRIM_R128X18, 0, IN}, {"WCLK", 0, 291, 1, FN_PRIM_R128X18, 0, IN},
    {"HWRCLK", 0, 486, 1, FN_PRIM_R128X18, 0, IN}, {"HWWCLK", 0, 487, 1, FN_PRIM_R128X18, 0, IN},
    {"HWRCENB", 0, 379, 1, FN_PRIM_R128X18, 0, IN}, {"HWWCENB", 0, 380, 1, FN_PRIM_R128X18, 0, IN},
    {"RE", 0, 292, 1, FN_PRIM_R128X18, 0, IN}, {"WE", 0, 293, 1, FN_PRIM_R128X18, 0, IN},
    /* P_R256X9 */
    FN_RAM_DATA(FN_PRIM_R256X9, 9, 294, 303, 304, 8, 313, 321),
    {"RCLK", 0, 329, 1, FN_PRIM_R256X9, 0, IN}, {"WCLK", 0, 330, 1, FN_PRIM_R256X9, 0, IN},
    {"HWRCLK", 0, 484, 1, FN_PRIM_R256X9, 0, IN}, {"HWWCLK", 0, 485, 1, FN_PRIM_R256X9, 0, IN},
    {"HWRCENB", 0, 377, 1, FN_PRIM_R256X9, 0, IN}, {"HWWCENB", 0, 378, 1, FN_PRIM_R256X9, 0, IN},
    {"RE", 0, 331, 1, FN_PRIM_R256X9, 0, IN}, {"WE", 0, 332, 1, FN_PRIM_R256X9, 0, IN},
    /* P_R512X4 */
    FN_RAM_DATA(FN_PRIM_R512X4, 4, 206, 212, 213, 9, 217, 226),
    {"RCLK", 0, 235, 1, FN_PRIM_R512X4, 0, IN}, {"WCLK", 0, 236, 1, FN_PRIM_R512X4, 0, IN},
    {"HWRCLK", 0, 488, 1, FN_PRIM_R512X4, 0, IN}, {"HWWCLK", 0, 489, 1, FN_PRIM_R512X4, 0, IN},
    {"HWRCENB", 0, 375, 1, FN_PRIM_R512X4, 0, IN}, {"HWWCENB", 0, 376, 1, FN_PRIM_R512X4, 0, IN},
    {"RE", 0, 237, 1, FN_PRIM_R512X4, 0, IN}, {"WE", 0, 238, 1, FN_PRIM_R512X4, 0, IN},
    /* P_R1024X2 */
    FN_RAM_DATA(FN_PRIM_R1024X2, 2, 333, 335, 336, 10, 338, 348),
    {"RCLK", 0, 358, 1, FN_PRIM_R1024X2, 0, IN}, {"WCLK", 0, 359, 1, FN_PRIM_R1024X2, 0, IN},
    {"HWRCLK", 0, 482, 1, FN_PRIM_R1024X2, 0, IN}, {"HWWCLK", 0, 483, 1, FN_PRIM_R1024X2, 0, IN},
    {"HWRCENB", 0, 381, 1, FN_PRIM_R1024X2, 0, IN}, {"HWWCENB", 0, 382, 1, FN_PRIM_R1024X2, 0, IN},
    {"RE", 0, 360, 1, FN_PRIM_R1024X2, 0, IN}, {"WE", 0, 361, 1, FN_PRIM_R1024X2, 0, IN},
    /* P_PLL: S1-S3 */
    {"S", 3, 367, 1, FN_PRIM_PLL, 0, IN},
    {"PLLIN", 0, 362, 1, FN_PRIM_PLL, 0, IN}, {"PLLRST", 0, 364, 1, FN_PRIM_PLL, 0, IN},
    {"PLLOUT", 0, 363, 1, FN_PRIM_PLL, 0, OUT}, {"PLLCK", 0, 365, 1, FN_PRIM_PLL, 0, OUT},
    {"LD", 0, 366, 1, FN_PRIM_PLL, 0, OUT},
    /* PLL2 */
    {"PLLRST", 0, 491, 1, FN_PRIM_PLL2, 0, IN}, {"PLLCK2", 0, 520, 1, FN_PRIM_PLL2, 0, OUT},
    {"PLLIN", 0, 490, 1, FN_PRIM_PLL2, 0, IN}, {"PLLOUT", 0, 493, 1, FN_PRIM_PLL2, 0, OUT},
    {"LD", 0, 492, 1, FN_PRIM_PLL2, 0, OUT}, {"PLLCK", 0, 494, 1, FN_PRIM_PLL2, 0, OUT},
    {"M0", 0, 518, 1, FN_PRIM_PLL2, 0, IN}, {"M1", 0, 519, 1, FN_PRIM_PLL2, 0, IN},
    {"FD", 3, 515, 1, FN_PRIM_PLL2, 0, IN}, {"PS", 4, 511, 1, FN_PRIM_PLL2, 0, IN},
    /* P_ADD */
    {"ADDOUT", 17, 440, -1, FN_PRIM_ADD, 0, OUT}, {"ADDINCIN", 0, 388, 1, FN_PRIM_ADD, POS, IN},
    {"ADDINA", 16, 473, -1, FN_PRIM_ADD, POS, IN}, {"ADDINB", 16, 456, -1, FN_PRIM_ADD, POS, IN},
    /* P_MULT */
    {"MULTIN", 16, 423, -1, FN_PRIM_MULT, POS, IN}, {"MULTIN16", 0, 383, 1, FN_PRIM_MULT, POS, IN},
    {"MULTIN17", 0, 386, 1, FN_PRIM_MULT, POS, IN}, {"MULTOUT", 16, 407, -1, FN_PRIM_MULT, 0, OUT},
    /* P_DECODE: S1-S3 */
    {"S", 3, 474, 1, FN_PRIM_DECODE, POS, IN},
    {"A", 0, 477, 1, FN_PRIM_DECODE, 0, OUT}, {"B", 0, 478, 1, FN_PRIM_DECODE, 0, OUT},
    {"C", 0, 479, 1, FN_PRIM_DECODE, 0, OUT}, {"D", 0, 480, 1, FN_PRIM_DECODE, 0, OUT},
    /* P_ZEB */
    {"EXIN", 0, 183, 1, FN_PRIM_ZEB, 0, IN}, {"EXOUT", 0, 184, 1, FN_PRIM_ZEB, 0, OUT},
    {"EXCIN", 0, 188, 1, FN_PRIM_ZEB, 0, IN}, {"EXCOUT", 0, 189, 1, FN_PRIM_ZEB, 0, OUT},
    {"EPIN", 0, 185, 1, FN_PRIM_ZEB, 0, IN}, {"EPOUT", 0, 186, 1, FN_PRIM_ZEB, 0, OUT},
    {"EPBI", 0, 187, 1, FN_PRIM_ZEB, 0, BI},
    /* P_SERDES (the output's name is spelled so) */
    {"SerdesXDataIn", 0, 497, 1, FN_PRIM_SERDES, 0, IN}, {"SerdesXDtataOut", 0, 496, 1, FN_PRIM_SERDES, 0, OUT},
    {"SerdesXClkIn", 0, 501, 1, FN_PRIM_SERDES, 0, IN}, {"SerdesXClkOut", 0, 500, 1, FN_PRIM_SERDES, 0, OUT},
    {"SerdesXCtrlIn", 0, 499, 1, FN_PRIM_SERDES, 0, IN}, {"SerdesXCtrlOut", 0, 498, 1, FN_PRIM_SERDES, 0, OUT},
    {"SerdesXClkPad", 0, 495, 1, FN_PRIM_SERDES, 0, IN}, {"SerdesXBidir", 0, 502, 1, FN_PRIM_SERDES, 0, BI},
    /* P_BUF (the six further ports) */
    {"IP", 0, 508, 1, FN_PRIM_BUF, 0, OUT}, {"IZ", 0, 507, 1, FN_PRIM_BUF, 0, IN},
    {"IP", 0, 506, 1, FN_PRIM_BUF, 0, IN}, {"I1", 0, 505, 1, FN_PRIM_BUF, 0, OUT},
    {"IP", 0, 504, 1, FN_PRIM_BUF, 0, OUT}, {"IZ", 0, 503, 1, FN_PRIM_BUF, 0, IN},
    /* P_MIPS */
    {"MipsXDataIn", 0, 497, 1, FN_PRIM_MIPS, 0, IN}, {"MipsXDtataOut", 0, 496, 1, FN_PRIM_MIPS, 0, OUT},
    {"MipsXClkIn", 0, 501, 1, FN_PRIM_MIPS, 0, IN}, {"MipsXClkOut", 0, 500, 1, FN_PRIM_MIPS, 0, OUT},
    {"MipsXCtrlIn", 0, 499, 1, FN_PRIM_MIPS, 0, IN}, {"MipsXCtrlOut", 0, 498, 1, FN_PRIM_MIPS, 0, OUT},
    {"MipsXClkPad", 0, 495, 1, FN_PRIM_MIPS, 0, IN}, {"MipsXBidir", 0, 502, 1, FN_PRIM_MIPS, 0, BI},
    /* P_MIPS2 (no clock pad) */
    {"MipsXDataIn", 0, 497, 1, FN_PRIM_MIPS2, 0, IN}, {"MipsXDtataOut", 0, 496, 1, FN_PRIM_MIPS2, 0, OUT},
    {"MipsXClkIn", 0, 501, 1, FN_PRIM_MIPS2, 0, IN}, {"MipsXClkOut", 0, 500, 1, FN_PRIM_MIPS2, 0, OUT},
    {"MipsXCtrlIn", 0, 499, 1, FN_PRIM_MIPS2, 0, IN}, {"MipsXCtrlOut", 0, 498, 1, FN_PRIM_MIPS2, 0, OUT},
    {"MipsXBidir", 0, 502, 1, FN_PRIM_MIPS2, 0, BI},
};

#undef IN
#undef OUT
#undef BI
#undef POS
#undef NEG

/* Ranges named S1-S3 and the like start at 1; all others at 0. */
int fnGroupFirstIndex(const fnMNLPortGroup &g)
{
    // The whole name must be "S", so PS and FD still count from 0 (PS0 to PS3). Single ports named
    // S, such as a mux select, never get here because they take no index.
    return std::strcmp(g.name, "S") == 0 ? 1 : 0;
}

// Turns each group into its separate ports, one row each, in table order. The PLL group S with
// count 3 and first type 367 becomes S1, S2 and S3 with types 367, 368 and 369.
std::vector<fnPrimMNLPortRow> fnExpandMNLPortGroups(void)
{
    std::vector<fnPrimMNLPortRow> rows;
    for (const fnMNLPortGroup &g : fnMNLPortGroups) {
        // A count of 0 still has to give one row, so the loop bound is raised to 1.
        int n = g.count == 0 ? 1 : g.count;
        for (int i = 0; i < n; i++) {
            fnPrimMNLPortRow r{};
            // snprintf ends the name within the array, but it cuts a longer one without a message.
            // Such a port could then no longer be found by its full name, so keep new names within
            // the size of the field.
            if (g.count == 0)
                std::snprintf(r.name, sizeof r.name, "%s", g.name);
            else
                std::snprintf(r.name, sizeof r.name, "%s%d", g.name, i + fnGroupFirstIndex(g));
            // The sum is done in signed arithmetic so that a falling step can lower the type:
            // MULTOUT starts at 407, and its index 15 gives 407 - 15 = 392.
            r.type = (uint32_t)((int)g.firstType + i * g.step);
            r.primType = g.primType;
            r.unate = g.unate;
            r.direction = g.direction;
            rows.push_back(r);
        }
    }
    return rows;
}

} // namespace

// Names and codes of the primitive blocks. An extra entry fails to compile, but a missing one
// leaves a zeroed row at the end without any message, so change FN_PRIM_BLOCK_COUNT together with
// the rows. PLL2 is the one name without the P_ prefix.
const fnPrimBlockRow fnPrimBlockTable[FN_PRIM_BLOCK_COUNT] = {
    {"P_AND6", FN_PRIM_AND6},       {"P_MUX3", FN_PRIM_MUX3},       {"P_MUX2", FN_PRIM_MUX2},
    {"P_FF", FN_PRIM_FF},           {"P_EFF", FN_PRIM_EFF},         {"P_BUF", FN_PRIM_BUF},
    {"P_INV", FN_PRIM_INV},         {"P_OUT", FN_PRIM_OUT},         {"P_OR2", FN_PRIM_OR2},
    {"P_SLEWWPD", FN_PRIM_SLEWWPD}, {"P_VREF", FN_PRIM_VREF},       {"P_MULT", FN_PRIM_MULT},
    {"P_ADD", FN_PRIM_ADD},         {"P_PLL", FN_PRIM_PLL},         {"PLL2", FN_PRIM_PLL2},
    {"P_DECODE", FN_PRIM_DECODE},   {"P_R64X18", FN_PRIM_R64X18},   {"P_R128X9", FN_PRIM_R128X9},
    {"P_R256X4", FN_PRIM_R256X4},   {"P_R512X2", FN_PRIM_R512X2},   {"P_R128X18", FN_PRIM_R128X18},
    {"P_R256X9", FN_PRIM_R256X9},   {"P_R512X4", FN_PRIM_R512X4},   {"P_R1024X2", FN_PRIM_R1024X2},
    {"P_ZEB", FN_PRIM_ZEB},         {"P_SERDES", FN_PRIM_SERDES},   {"P_MIPS", FN_PRIM_MIPS},
    {"P_MIPS2", FN_PRIM_MIPS2},
};

// Gives the first of FN_PRIM_MNLPORT_COUNT rows. The pointer stays good until the program ends,
// because the vector behind it is constant.
const fnPrimMNLPortRow *fnPrimMNLPortTable(void)
{
    // A static local is built on the first call only, so later calls cost no more than the size
    // test.
    static const std::vector<fnPrimMNLPortRow> rows = fnExpandMNLPortGroups();
    // Callers loop up to FN_PRIM_MNLPORT_COUNT without seeing the real size. A shorter vector
    // would be read past its end and a longer one would hide its last rows, so any difference
    // stops the program.
    if (rows.size() != FN_PRIM_MNLPORT_COUNT)
        utExit("fnPrimMNLPortTable: %u rows instead of %u", (unsigned)rows.size(), (unsigned)FN_PRIM_MNLPORT_COUNT);
    return rows.data();
}

// Gives the printed name of a fragment type as a constant string from the run table, not to be
// freed.
const char *fngMfragTypeName(uint32_t mfragType)
{
    const fnMfragRun *run = fnFindMfragRun(mfragType);
    // The next line reads through run, so this relies on utExit not returning.
    if (!run) utExit("fngMfragTypeName: Unknown Mfrag");
    return run->name;
}

// Gives the code of the primitive block that instances of a fragment type are made of, for example
// FN_PRIM_MUX3 for type 2. A type in no run ends the program, so no return value stands for
// failure.
uint32_t fnqPrimTypeMfragType(uint32_t mfragType)
{
    const fnMfragRun *run = fnFindMfragRun(mfragType);
    if (!run) utExit("fnqPrimNetlistMfragType: Unknown Mfrag");
    return run->primType;
}

// Finds, in one netlist, the block that instances of the fragment type refer to, by way of the
// block's primitive type.
uint16_t fnqPrimNetlistMfragType(uint16_t netlist, uint32_t mfragType)
{
    // The type is resolved before the netlist is tested, so an unknown fragment type ends the
    // program even when the netlist does not exist.
    uint32_t primType = fnqPrimTypeMfragType(mfragType);
    // A missing netlist is an ordinary outcome here and gives FN_NONE16, which callers have to
    // expect.
    if (!dbtNetlistExists(netlist)) return FN_NONE16;
    return dbqNLBlockNetlistPrimType(netlist, primType);
}

// Looks a port up by block and exact, case-sensitive name, with the index included for ranges:
// "ADDOUT3" on FN_PRIM_ADD gives 440 - 3 = 437, while plain "ADDOUT" is not found. Both keys are
// needed because names such as A and Z occur in many blocks.
uint32_t fnqPrimMNLPortType(uint32_t primType, const char *name)
{
    const fnPrimMNLPortRow *rows = fnPrimMNLPortTable();
    for (int i = 0; i < FN_PRIM_MNLPORT_COUNT; i++)
        if (rows[i].primType == primType && std::strcmp(rows[i].name, name) == 0) return rows[i].type;
    // 0 can mean not found because the types in the table start at 1.
    return 0;
}

// Counts the ports of P_MIPS and P_MIPS2 together, 8 + 7 = 15 with the present table, so the
// result is not the port count of either block alone.
int16_t fnqNumMipsPrimMNLPorts(void)
{
    const fnPrimMNLPortRow *rows = fnPrimMNLPortTable();
    int16_t n = 0;
    for (int i = 0; i < FN_PRIM_MNLPORT_COUNT; i++)
        if (rows[i].primType == FN_PRIM_MIPS || rows[i].primType == FN_PRIM_MIPS2) n++;
    return n;
}

/*
** RAM modes: the fragment type of each (MODE0, MODE1) pair, with VCC as
** the high bit of each pin; the first column on every family but type 1.
*/
#define FN_MPORT_MODE0 DB_MPORT_RAM_MODE0 /* RAM mode pin 0 */
#define FN_MPORT_MODE1 DB_MPORT_RAM_MODE1 /* RAM mode pin 1 */
namespace {
// The row is MODE0 plus twice MODE1, with VCC as 1 and GND as 0, and each row's remark gives MODE0
// first. The order must stay in step with fnRamModeRow. The second column is for family type 1.
const uint32_t fnRamModeTable[4][2] = {
    /* GND GND */ {FN_FRAG_R64X18, FN_FRAG_R128X18},
    /* VCC GND */ {FN_FRAG_R128X9, FN_FRAG_R256X9},
    /* GND VCC */ {FN_FRAG_R256X4, FN_FRAG_R512X4},
    /* VCC VCC */ {FN_FRAG_R512X2, FN_FRAG_R1024X2},
};

/* The pair's row, or -1 when either pin is not on VCC or GND. */
int fnRamModeRow(uint32_t m0, uint32_t m1)
{
    // Without a current design both constants are none, so no net can match and the row comes out
    // as -1.
    uint32_t vcc = dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : FN_NONE;
    uint32_t gnd = dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : FN_NONE;
    // The test for none has to come first. Otherwise an unconnected pin would equal a VCC or GND
    // that is itself none and would be read as tied.
    auto level = [&](uint32_t net) { return net == FN_NONE ? -1 : net == vcc ? 1 : net == gnd ? 0 : -1; };
    int b0 = level(m0), b1 = level(m1);
    // One undecided pin is enough to reject the pair, as there is no default mode.
    if (b0 < 0 || b1 < 0) return -1;
    // With MODE0 on GND and MODE1 on VCC this is 0 + 2 * 1 = 2, the row of R256X4 and R512X4.
    return b0 + 2 * b1;
}

/* The fragment type of a RAM of master cell mcell with nets m0 and m1 on
   its mode pins; who names the caller in the messages. */
uint32_t fnRamModeType(uint16_t mcell, uint32_t m0, uint32_t m1, const char *who, const char *kind)
{
    // The test for none comes first so that dbgMcellType is not asked about a master cell that is
    // absent. Type 10 is the RAM block. The two strings complete the message, as in
    // "fngMFragTypeRamCell: Valid only for ram cells".
    if (mcell == FN_NONE16 || dbgMcellType(mcell) != 10) utExit("%s: Valid only for ram %s", who, kind);
    int row = fnRamModeRow(m0, m1);
    // The row becomes an array index below, so -1 must not get past this point.
    if (row < 0) utExit("%s: Unknown mode", who);
    // Both pins on VCC select row 3, which gives R1024X2 on family type 1 and R512X2 on every
    // other family.
    return fnRamModeTable[row][dbgCurrentFamilyType() == 1 ? 1 : 0];
}
} // namespace

// Reads the mode from the nets on the cell's own mode pins. A cell that does not exist, or is not
// a RAM, ends the program in fnRamModeType rather than returning a special value.
uint32_t fngMFragTypeRamCell(uint16_t cell)
{
    uint16_t mcell = dbtCellExists(cell) ? dboMcellCell(cell) : FN_NONE16;
    // Worked out ahead so that the mode pins are queried only on a real RAM cell. For anything
    // else the nets stay none, and fnRamModeType reports the wrong kind before it looks at them.
    bool ram = mcell != FN_NONE16 && dbgMcellType(mcell) == 10;
    uint32_t m0 = ram ? dbqNetCellMportType(cell, FN_MPORT_MODE0) : FN_NONE;
    uint32_t m1 = ram ? dbqNetCellMportType(cell, FN_MPORT_MODE1) : FN_NONE;
    return fnRamModeType(mcell, m0, m1, "fngMFragTypeRamCell", "cells");
}

// The counterpart for a gate, which reaches its master cell through its master gate and its nets
// through its terminals. The mode table and the checks are shared, so a gate and a cell with the
// same mode nets get the same type.
uint32_t fngMFragTypeRamGate(uint16_t gate)
{
    uint16_t mgate = dbtGateExists(gate) ? dboMgateGate(gate) : FN_NONE16;
    uint16_t mcell = mgate == FN_NONE16 ? FN_NONE16 : dboMcellMgate(mgate);
    // Gives the net on one mode pin, or none as soon as a link is missing: the master port index,
    // the master port, the master gate or the terminal. On a RAM gate a none here ends the program
    // with "Unknown mode".
    auto modeNet = [&](uint32_t type) {
        // The index is an array by master port type and is tested for null before it is used.
        uint16_t mport = dbIndexedMports ? dbIndexedMports[type] : FN_NONE16;
        // Both handles are checked first, so the terminal lookup runs only with a real master port
        // and a gate that has a master gate.
        uint32_t term = mport == FN_NONE16 || mgate == FN_NONE16 ? FN_NONE : dbqTermGateMport(gate, mport);
        return term == FN_NONE ? FN_NONE : dboNetTerm(term);
    };
    return fnRamModeType(mcell, modeNet(FN_MPORT_MODE0), modeNet(FN_MPORT_MODE1), "fngMFragTypeRamGate", "gates");
}
