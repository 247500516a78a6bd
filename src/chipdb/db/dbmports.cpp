/*
** dbmports.cpp -- the master-port table and the classes of master-port
** types.
**
** The table is searched from its first row, so the first of two matching
** rows wins.  The usage classes, tie-offs, main ports and internal RAM ports
** are tables of their own below; an index from type to row, built when the
** program is compiled, answers the questions by type.
*/
#include "db/dbmports.h"

#include <array>

#include "db/dbnames.h"
#include "dd/ddrutil.h"

// Answers questions about master-port types, the numbers from 1 to 509 in the table below, out of
// constant tables. A cell type and a port name lead to a number through dbqMportTypeMcellTypeName;
// the number is then the key for the usage, fragment, tie-off and internal-port questions.
// Questions by number read one of two index arrays filled at compile time, and a usage question
// falls back on the port's cell type when no range holds the number. The dbtIs tests near the end
// compare against numbers written out in the code, so renumbering a row here means changing them
// as well.
constexpr dbMportTypeRow dbMportTypeRows[DB_NUM_MPORT_TYPE_ROWS] = {
    /* LOGIC: 384..434; MS stands twice */
    {DB_MCELL_LOGIC, "QZ", 393, DB_USAGE_Q}, {DB_MCELL_LOGIC, "QS", 394, DB_USAGE_Q},
    {DB_MCELL_LOGIC, "OZ", 395, DB_USAGE_O}, {DB_MCELL_LOGIC, "AZ", 396, DB_USAGE_A},
    {DB_MCELL_LOGIC, "A1", 397, DB_USAGE_A}, {DB_MCELL_LOGIC, "A2", 398, DB_USAGE_A},
    {DB_MCELL_LOGIC, "A3", 399, DB_USAGE_A}, {DB_MCELL_LOGIC, "A4", 400, DB_USAGE_A},
    {DB_MCELL_LOGIC, "A5", 401, DB_USAGE_A}, {DB_MCELL_LOGIC, "A6", 402, DB_USAGE_A},
    {DB_MCELL_LOGIC, "B1", 403, DB_USAGE_O}, {DB_MCELL_LOGIC, "B2", 404, DB_USAGE_O},
    {DB_MCELL_LOGIC, "C1", 405, DB_USAGE_O}, {DB_MCELL_LOGIC, "C2", 406, DB_USAGE_O},
    {DB_MCELL_LOGIC, "D1", 407, DB_USAGE_N}, {DB_MCELL_LOGIC, "D2", 408, DB_USAGE_N},
    {DB_MCELL_LOGIC, "E1", 409, DB_USAGE_N}, {DB_MCELL_LOGIC, "E2", 410, DB_USAGE_N},
    {DB_MCELL_LOGIC, "F1", 411, DB_USAGE_F}, {DB_MCELL_LOGIC, "F2", 412, DB_USAGE_F},
    {DB_MCELL_LOGIC, "F3", 413, DB_USAGE_F}, {DB_MCELL_LOGIC, "F4", 414, DB_USAGE_F},
    {DB_MCELL_LOGIC, "F5", 415, DB_USAGE_F}, {DB_MCELL_LOGIC, "F6", 416, DB_USAGE_F},
    {DB_MCELL_LOGIC, "FZ", 417, DB_USAGE_F}, {DB_MCELL_LOGIC, "NZ", 418, DB_USAGE_N},
    {DB_MCELL_LOGIC, "QC", 419, DB_USAGE_Q}, {DB_MCELL_LOGIC, "QR", 420, DB_USAGE_Q}, {DB_MCELL_LOGIC, "MS", 421},
    {DB_MCELL_LOGIC, "NS", 422, DB_USAGE_N}, {DB_MCELL_LOGIC, "OS", 423, DB_USAGE_O}, {DB_MCELL_LOGIC, "O1", 424},
    {DB_MCELL_LOGIC, "QD", 425, DB_USAGE_Q}, {DB_MCELL_LOGIC, "OP", 428}, {DB_MCELL_LOGIC, "MP", 426},
    {DB_MCELL_LOGIC, "MS", 421}, {DB_MCELL_LOGIC, "NP", 427}, {DB_MCELL_LOGIC, "AI", 429},
    {DB_MCELL_LOGIC, "FI", 430}, {DB_MCELL_LOGIC, "NC", 431}, {DB_MCELL_LOGIC, "MC", 432},
    {DB_MCELL_LOGIC, "OC", 433}, {DB_MCELL_LOGIC, "O0", 434}, {DB_MCELL_LOGIC, "PS", 392},
    {DB_MCELL_LOGIC, "PP", 391}, {DB_MCELL_LOGIC, "DCLK", 390}, {DB_MCELL_LOGIC, "CLKSEL", 389},
    {DB_MCELL_LOGIC, "RST", 388}, {DB_MCELL_LOGIC, "QCI", 387}, {DB_MCELL_LOGIC, "QRI", 386},
    {DB_MCELL_LOGIC, "Q2D", 385}, {DB_MCELL_LOGIC, "Q2Z", 384},

    /* BIDIR: 435..471 */
    {DB_MCELL_BIDIR, "EQE", 447}, {DB_MCELL_BIDIR, "ESEL", 448}, {DB_MCELL_BIDIR, "HWCLK", 449},
    {DB_MCELL_BIDIR, "HWCSE", 450}, {DB_MCELL_BIDIR, "I1", 451, DB_USAGE_IOPAD},
    {DB_MCELL_BIDIR, "I2", 452, DB_USAGE_IOPAD}, {DB_MCELL_BIDIR, "IE", 453, DB_USAGE_IOPAD},
    {DB_MCELL_BIDIR, "ISEL", 454}, {DB_MCELL_BIDIR, "IZ", 455, DB_USAGE_IOPAD}, {DB_MCELL_BIDIR, "IZI", 456},
    {DB_MCELL_BIDIR, "IP", 457, DB_USAGE_IOPAD}, {DB_MCELL_BIDIR, "IQC", 458}, {DB_MCELL_BIDIR, "IQE", 459},
    {DB_MCELL_BIDIR, "IQQ", 460}, {DB_MCELL_BIDIR, "IQR", 461}, {DB_MCELL_BIDIR, "IR", 462},
    {DB_MCELL_BIDIR, "IQ", 463}, {DB_MCELL_BIDIR, "ID", 464}, {DB_MCELL_BIDIR, "IC", 465},
    {DB_MCELL_BIDIR, "OQI", 466}, {DB_MCELL_BIDIR, "OQQ", 467}, {DB_MCELL_BIDIR, "OSEL", 468},
    {DB_MCELL_BIDIR, "SLEWRATE", 469}, {DB_MCELL_BIDIR, "VREF", 470}, {DB_MCELL_BIDIR, "WPD", 471},
    {DB_MCELL_BIDIR, "CLKMUXZ", 446}, {DB_MCELL_BIDIR, "OEFFZ", 442}, {DB_MCELL_BIDIR, "OUTFFZ", 441},
    {DB_MCELL_BIDIR, "INFFZ", 440}, {DB_MCELL_BIDIR, "OEMUXZ", 445}, {DB_MCELL_BIDIR, "OUTMUXZ", 444},
    {DB_MCELL_BIDIR, "INMUXZ", 443}, {DB_MCELL_BIDIR, "INPUTZ", 439}, {DB_MCELL_BIDIR, "VREFZ", 438},
    {DB_MCELL_BIDIR, "GRST", 437}, {DB_MCELL_BIDIR, "OUTFF", 436}, {DB_MCELL_BIDIR, "ENABLEFF", 435},

    /* INPUT: 472..480 */
    {DB_MCELL_INPUT, "IP", 472, DB_USAGE_IOPAD}, {DB_MCELL_INPUT, "IZ", 473, DB_USAGE_IOPAD},
    {DB_MCELL_INPUT, "IZI", 474}, {DB_MCELL_INPUT, "IN", 475, DB_USAGE_IOPAD}, {DB_MCELL_INPUT, "IQE", 476},
    {DB_MCELL_INPUT, "IR", 477}, {DB_MCELL_INPUT, "IQ", 478}, {DB_MCELL_INPUT, "ID", 479},
    {DB_MCELL_INPUT, "IC", 480},

    /* CLOCK: 481..491 */
    {DB_MCELL_CLOCK, "IP", 481, DB_USAGE_IOPAD}, {DB_MCELL_CLOCK, "IZ", 482, DB_USAGE_IOPAD},
    {DB_MCELL_CLOCK, "IZI", 483}, {DB_MCELL_CLOCK, "IN", 484, DB_USAGE_IOPAD},
    {DB_MCELL_CLOCK, "IC", 485, DB_USAGE_IOPAD}, {DB_MCELL_CLOCK, "IQE", 486}, {DB_MCELL_CLOCK, "IR", 487},
    {DB_MCELL_CLOCK, "IQ", 488}, {DB_MCELL_CLOCK, "ID", 489}, {DB_MCELL_CLOCK, "IQC", 490},
    {DB_MCELL_CLOCK, "OP", 491},

    /* the small pad and interface cells */
    {DB_MCELL_CLOCKB, "IP", 242}, {DB_MCELL_CLOCKB, "IC", 241},
    {DB_MCELL_HSCK, "IZ", 492}, {DB_MCELL_HSCK, "IC", 493},
    {DB_MCELL_ZEBXCLKIN, "IC", 240}, {DB_MCELL_ZEBXCLKIN, "IZ", 239},
    {DB_MCELL_ZEBXIN, "IP", 244}, {DB_MCELL_ZEBXIN, "IZ", 243},
    {DB_MCELL_ZEBXOUT, "IP", 245}, {DB_MCELL_ZEBXOUT, "I1", 246},

    /* RAM: 247..383; 249..315 external, the rest internal */
    {DB_MCELL_RAM, "RD0", 249}, {DB_MCELL_RAM, "RD1", 250}, {DB_MCELL_RAM, "RD2", 251},
    {DB_MCELL_RAM, "RD3", 252}, {DB_MCELL_RAM, "RD4", 253}, {DB_MCELL_RAM, "RD5", 254},
    {DB_MCELL_RAM, "RD6", 255}, {DB_MCELL_RAM, "RD7", 256}, {DB_MCELL_RAM, "RD8", 257},
    {DB_MCELL_RAM, "RD9", 258}, {DB_MCELL_RAM, "RD10", 259}, {DB_MCELL_RAM, "RD11", 260},
    {DB_MCELL_RAM, "RD12", 261}, {DB_MCELL_RAM, "RD13", 262}, {DB_MCELL_RAM, "RD14", 263},
    {DB_MCELL_RAM, "RD15", 264}, {DB_MCELL_RAM, "RD16", 265}, {DB_MCELL_RAM, "RD17", 266},
    {DB_MCELL_RAM, "WD0", 267}, {DB_MCELL_RAM, "WD1", 268}, {DB_MCELL_RAM, "WD2", 269},
    {DB_MCELL_RAM, "WD3", 270}, {DB_MCELL_RAM, "WD4", 271}, {DB_MCELL_RAM, "WD5", 272},
    {DB_MCELL_RAM, "WD6", 273}, {DB_MCELL_RAM, "WD7", 274}, {DB_MCELL_RAM, "WD8", 275},
    {DB_MCELL_RAM, "WD9", 276}, {DB_MCELL_RAM, "WD10", 277}, {DB_MCELL_RAM, "WD11", 278},
    {DB_MCELL_RAM, "WD12", 279}, {DB_MCELL_RAM, "WD13", 280}, {DB_MCELL_RAM, "WD14", 281},
    {DB_MCELL_RAM, "WD15", 282}, {DB_MCELL_RAM, "WD16", 283}, {DB_MCELL_RAM, "WD17", 284},
    {DB_MCELL_RAM, "RA0", 285}, {DB_MCELL_RAM, "RA1", 286}, {DB_MCELL_RAM, "RA2", 287},
    {DB_MCELL_RAM, "RA3", 288}, {DB_MCELL_RAM, "RA4", 289}, {DB_MCELL_RAM, "RA5", 290},
    {DB_MCELL_RAM, "RA6", 291}, {DB_MCELL_RAM, "RA7", 292}, {DB_MCELL_RAM, "RA8", 293},
    {DB_MCELL_RAM, "RA9", 294},
    {DB_MCELL_RAM, "WA0", 295}, {DB_MCELL_RAM, "WA1", 296}, {DB_MCELL_RAM, "WA2", 297},
    {DB_MCELL_RAM, "WA3", 298}, {DB_MCELL_RAM, "WA4", 299}, {DB_MCELL_RAM, "WA5", 300},
    {DB_MCELL_RAM, "WA6", 301}, {DB_MCELL_RAM, "WA7", 302}, {DB_MCELL_RAM, "WA8", 303},
    {DB_MCELL_RAM, "WA9", 304},
    {DB_MCELL_RAM, "RCLK", 305}, {DB_MCELL_RAM, "WCLK", 306}, {DB_MCELL_RAM, "RE", 307},
    {DB_MCELL_RAM, "HWRCENB", 311}, {DB_MCELL_RAM, "HWRCLK", 313}, {DB_MCELL_RAM, "WE", 308},
    {DB_MCELL_RAM, "HWWCENB", 312}, {DB_MCELL_RAM, "HWWCLK", 314}, {DB_MCELL_RAM, "MODE0", 309},
    {DB_MCELL_RAM, "MODE1", 310}, {DB_MCELL_RAM, "ASYNCRD", 315}, {DB_MCELL_RAM, "WEI", 316},
    {DB_MCELL_RAM, "REI", 317},
    {DB_MCELL_RAM, "WAI0", 318}, {DB_MCELL_RAM, "WAI1", 319}, {DB_MCELL_RAM, "WAI2", 320},
    {DB_MCELL_RAM, "WAI3", 321}, {DB_MCELL_RAM, "WAI4", 322}, {DB_MCELL_RAM, "WAI5", 323},
    {DB_MCELL_RAM, "WAI6", 324}, {DB_MCELL_RAM, "WAI7", 325}, {DB_MCELL_RAM, "WAI8", 326},
    {DB_MCELL_RAM, "WAI9", 327},
    {DB_MCELL_RAM, "WAII", 247},
    {DB_MCELL_RAM, "RARI0", 338}, {DB_MCELL_RAM, "RARI1", 339}, {DB_MCELL_RAM, "RARI2", 340},
    {DB_MCELL_RAM, "RARI3", 341}, {DB_MCELL_RAM, "RARI4", 342}, {DB_MCELL_RAM, "RARI5", 343},
    {DB_MCELL_RAM, "RARI6", 344}, {DB_MCELL_RAM, "RARI7", 345}, {DB_MCELL_RAM, "RARI8", 346},
    {DB_MCELL_RAM, "RARI9", 347},
    {DB_MCELL_RAM, "RAI0", 328}, {DB_MCELL_RAM, "RAI1", 329}, {DB_MCELL_RAM, "RAI2", 330},
    {DB_MCELL_RAM, "RAI3", 331}, {DB_MCELL_RAM, "RAI4", 332}, {DB_MCELL_RAM, "RAI5", 333},
    {DB_MCELL_RAM, "RAI6", 334}, {DB_MCELL_RAM, "RAI7", 335}, {DB_MCELL_RAM, "RAI8", 336},
    {DB_MCELL_RAM, "RAI9", 337},
    {DB_MCELL_RAM, "WDI0", 348}, {DB_MCELL_RAM, "WDI1", 349}, {DB_MCELL_RAM, "WDI2", 350},
    {DB_MCELL_RAM, "WDI3", 351}, {DB_MCELL_RAM, "WDI4", 352}, {DB_MCELL_RAM, "WDI5", 353},
    {DB_MCELL_RAM, "WDI6", 354}, {DB_MCELL_RAM, "WDI7", 355}, {DB_MCELL_RAM, "WDI8", 356},
    {DB_MCELL_RAM, "WDI9", 357}, {DB_MCELL_RAM, "WDI10", 358}, {DB_MCELL_RAM, "WDI11", 359},
    {DB_MCELL_RAM, "WDI12", 360}, {DB_MCELL_RAM, "WDI13", 361}, {DB_MCELL_RAM, "WDI14", 362},
    {DB_MCELL_RAM, "WDI15", 363}, {DB_MCELL_RAM, "WDI16", 364}, {DB_MCELL_RAM, "WDI17", 365},
    {DB_MCELL_RAM, "RDI0", 366}, {DB_MCELL_RAM, "RDI1", 367}, {DB_MCELL_RAM, "RDI2", 368},
    {DB_MCELL_RAM, "RDI3", 369}, {DB_MCELL_RAM, "RDI4", 370}, {DB_MCELL_RAM, "RDI5", 371},
    {DB_MCELL_RAM, "RDI6", 372}, {DB_MCELL_RAM, "RDI7", 373}, {DB_MCELL_RAM, "RDI8", 374},
    {DB_MCELL_RAM, "RDI9", 375}, {DB_MCELL_RAM, "RDI10", 376}, {DB_MCELL_RAM, "RDI11", 377},
    {DB_MCELL_RAM, "RDI12", 378}, {DB_MCELL_RAM, "RDI13", 379}, {DB_MCELL_RAM, "RDI14", 380},
    {DB_MCELL_RAM, "RDI15", 381}, {DB_MCELL_RAM, "RDI16", 382}, {DB_MCELL_RAM, "RDI17", 383},
    {DB_MCELL_RAM, "WPI", 248},

    /* the embedded block and its pads */
    {DB_MCELL_ZEB, "ZEBIN", 497}, {DB_MCELL_ZEB, "ZEBOUT", 496},
    {DB_MCELL_ZEB, "ZEBXCLKIN", 494}, {DB_MCELL_ZEB, "ZEBXCLKOUT", 495},
    {DB_MCELL_ZEB, "ZEBINPUT", 505}, {DB_MCELL_ZEB, "ZEBOUTPUT", 504},
    {DB_MCELL_ZEB, "ZEBBIPUT", 506},
    {DB_MCELL_ZEBINPAD, "ZEBINPADIP", 501}, {DB_MCELL_ZEBINPAD, "ZEBINPADIZ", 500},
    {DB_MCELL_ZEBOUTPAD, "ZEBOUTPADIP", 503}, {DB_MCELL_ZEBOUTPAD, "ZEBOUTPADI1", 502},
    {DB_MCELL_ZEBBIPAD, "ZEBBIPADIP", 499}, {DB_MCELL_ZEBBIPAD, "ZEBBIPADIZ", 498},

    /* IOCONTROL: 233..238 */
    {DB_MCELL_IOCONTROL, "I", 234}, {DB_MCELL_IOCONTROL, "O", 237},
    {DB_MCELL_IOCONTROL, "OP", 238}, {DB_MCELL_IOCONTROL, "IS", 236},
    {DB_MCELL_IOCONTROL, "IP", 235}, {DB_MCELL_IOCONTROL, "MUXZ", 233},

    /* PLL: 223..231; PLL2: 208..222 */
    {DB_MCELL_PLL, "PLLIN", 231}, {DB_MCELL_PLL, "PLLOUT", 230}, {DB_MCELL_PLL, "PLLRST", 229},
    {DB_MCELL_PLL, "PLLCK", 228}, {DB_MCELL_PLL, "LD", 227}, {DB_MCELL_PLL, "S1", 226},
    {DB_MCELL_PLL, "S2", 225}, {DB_MCELL_PLL, "S3", 224}, {DB_MCELL_PLL, "S4", 223},
    {DB_MCELL_PLL2, "PLLIN", 212}, {DB_MCELL_PLL2, "PLLOUT", 211}, {DB_MCELL_PLL2, "PLLCK", 208},
    {DB_MCELL_PLL2, "LD", 209}, {DB_MCELL_PLL2, "PLLRST", 210}, {DB_MCELL_PLL2, "PLLCK2", 222},
    {DB_MCELL_PLL2, "M0", 214}, {DB_MCELL_PLL2, "M1", 213}, {DB_MCELL_PLL2, "FD0", 217},
    {DB_MCELL_PLL2, "FD1", 216}, {DB_MCELL_PLL2, "FD2", 215}, {DB_MCELL_PLL2, "PS0", 221},
    {DB_MCELL_PLL2, "PS1", 220}, {DB_MCELL_PLL2, "PS2", 219}, {DB_MCELL_PLL2, "PS3", 218},

    /* PLL pads and the clock multiplexers: 193..207 */
    {DB_MCELL_PLLOUTPAD, "IP", 206}, {DB_MCELL_PLLOUTPAD, "IZ", 205}, {DB_MCELL_PLLOUTPAD, "SEL", 207},
    {DB_MCELL_PLLRSTPAD, "IP", 203}, {DB_MCELL_PLLRSTPAD, "IZ", 204},
    {DB_MCELL_PLLINPAD, "IP", 201}, {DB_MCELL_PLLINPAD, "IC", 202},
    {DB_MCELL_HSCKMUX, "IP", 200}, {DB_MCELL_HSCKMUX, "IS", 199},
    {DB_MCELL_HSCKMUX, "IZ", 198}, {DB_MCELL_HSCKMUX, "IC", 197},
    {DB_MCELL_PLLMUX, "IP", 196}, {DB_MCELL_PLLMUX, "IS", 195},
    {DB_MCELL_PLLMUX, "IZ", 194}, {DB_MCELL_PLLMUX, "IC", 193},

    /* MULVANE, the arithmetic block: 17..192 */
    {DB_MCELL_MULVANE, "FFZ0", 21}, {DB_MCELL_MULVANE, "FFZ1", 22}, {DB_MCELL_MULVANE, "FFZ2", 23},
    {DB_MCELL_MULVANE, "FFZ3", 24}, {DB_MCELL_MULVANE, "FFZ4", 25}, {DB_MCELL_MULVANE, "FFZ5", 26},
    {DB_MCELL_MULVANE, "FFZ6", 27}, {DB_MCELL_MULVANE, "FFZ7", 28}, {DB_MCELL_MULVANE, "FFZ8", 29},
    {DB_MCELL_MULVANE, "FFZ9", 30}, {DB_MCELL_MULVANE, "FFZ10", 31}, {DB_MCELL_MULVANE, "FFZ11", 32},
    {DB_MCELL_MULVANE, "FFZ12", 33}, {DB_MCELL_MULVANE, "FFZ13", 34}, {DB_MCELL_MULVANE, "FFZ14", 35},
    {DB_MCELL_MULVANE, "FFZ15", 36}, {DB_MCELL_MULVANE, "FFZ16", 37},
    {DB_MCELL_MULVANE, "ADDBUF0", 38}, {DB_MCELL_MULVANE, "ADDBUF1", 39},
    {DB_MCELL_MULVANE, "ADDBUF2", 40}, {DB_MCELL_MULVANE, "ADDBUF3", 41},
    {DB_MCELL_MULVANE, "ADDBUF4", 42}, {DB_MCELL_MULVANE, "ADDBUF5", 43},
    {DB_MCELL_MULVANE, "ADDBUF6", 44}, {DB_MCELL_MULVANE, "ADDBUF7", 45},
    {DB_MCELL_MULVANE, "ADDBUF8", 46}, {DB_MCELL_MULVANE, "ADDBUF9", 47},
    {DB_MCELL_MULVANE, "ADDBUF10", 48}, {DB_MCELL_MULVANE, "ADDBUF11", 49},
    {DB_MCELL_MULVANE, "ADDBUF12", 50}, {DB_MCELL_MULVANE, "ADDBUF13", 51},
    {DB_MCELL_MULVANE, "ADDBUF14", 52}, {DB_MCELL_MULVANE, "ADDBUF15", 53},
    {DB_MCELL_MULVANE, "ADDBUF16", 54},
    {DB_MCELL_MULVANE, "ADDZ0", 55}, {DB_MCELL_MULVANE, "ADDZ1", 56}, {DB_MCELL_MULVANE, "ADDZ2", 57},
    {DB_MCELL_MULVANE, "ADDZ3", 58}, {DB_MCELL_MULVANE, "ADDZ4", 59}, {DB_MCELL_MULVANE, "ADDZ5", 60},
    {DB_MCELL_MULVANE, "ADDZ6", 61}, {DB_MCELL_MULVANE, "ADDZ7", 62}, {DB_MCELL_MULVANE, "ADDZ8", 63},
    {DB_MCELL_MULVANE, "ADDZ9", 64}, {DB_MCELL_MULVANE, "ADDZ10", 65}, {DB_MCELL_MULVANE, "ADDZ11", 66},
    {DB_MCELL_MULVANE, "ADDZ12", 67}, {DB_MCELL_MULVANE, "ADDZ13", 68}, {DB_MCELL_MULVANE, "ADDZ14", 69},
    {DB_MCELL_MULVANE, "ADDZ15", 70}, {DB_MCELL_MULVANE, "ADDZ16", 71},
    {DB_MCELL_MULVANE, "ADDINB0", 72}, {DB_MCELL_MULVANE, "ADDINB1", 73},
    {DB_MCELL_MULVANE, "ADDINB2", 74}, {DB_MCELL_MULVANE, "ADDINB3", 75},
    {DB_MCELL_MULVANE, "ADDINB4", 76}, {DB_MCELL_MULVANE, "ADDINB5", 77},
    {DB_MCELL_MULVANE, "ADDINB6", 78}, {DB_MCELL_MULVANE, "ADDINB7", 79},
    {DB_MCELL_MULVANE, "ADDINB8", 80}, {DB_MCELL_MULVANE, "ADDINB9", 81},
    {DB_MCELL_MULVANE, "ADDINB10", 82}, {DB_MCELL_MULVANE, "ADDINB11", 83},
    {DB_MCELL_MULVANE, "ADDINB12", 84}, {DB_MCELL_MULVANE, "ADDINB13", 85},
    {DB_MCELL_MULVANE, "ADDINB14", 86}, {DB_MCELL_MULVANE, "ADDINB15", 87},
    {DB_MCELL_MULVANE, "ADDINA0", 88}, {DB_MCELL_MULVANE, "ADDINA1", 89},
    {DB_MCELL_MULVANE, "ADDINA2", 90}, {DB_MCELL_MULVANE, "ADDINA3", 91},
    {DB_MCELL_MULVANE, "ADDINA4", 92}, {DB_MCELL_MULVANE, "ADDINA5", 93},
    {DB_MCELL_MULVANE, "ADDINA6", 94}, {DB_MCELL_MULVANE, "ADDINA7", 95},
    {DB_MCELL_MULVANE, "ADDINA8", 96}, {DB_MCELL_MULVANE, "ADDINA9", 97},
    {DB_MCELL_MULVANE, "ADDINA10", 98}, {DB_MCELL_MULVANE, "ADDINA11", 99},
    {DB_MCELL_MULVANE, "ADDINA12", 100}, {DB_MCELL_MULVANE, "ADDINA13", 101},
    {DB_MCELL_MULVANE, "ADDINA14", 102}, {DB_MCELL_MULVANE, "ADDINA15", 103},
    {DB_MCELL_MULVANE, "MULTBUF0", 104}, {DB_MCELL_MULVANE, "MULTBUF1", 105},
    {DB_MCELL_MULVANE, "MULTBUF2", 106}, {DB_MCELL_MULVANE, "MULTBUF3", 107},
    {DB_MCELL_MULVANE, "MULTBUF4", 108}, {DB_MCELL_MULVANE, "MULTBUF5", 109},
    {DB_MCELL_MULVANE, "MULTBUF6", 110}, {DB_MCELL_MULVANE, "MULTBUF7", 111},
    {DB_MCELL_MULVANE, "MULTBUF8", 112}, {DB_MCELL_MULVANE, "MULTBUF9", 113},
    {DB_MCELL_MULVANE, "MULTBUF10", 114}, {DB_MCELL_MULVANE, "MULTBUF11", 115},
    {DB_MCELL_MULVANE, "MULTBUF12", 116}, {DB_MCELL_MULVANE, "MULTBUF13", 117},
    {DB_MCELL_MULVANE, "MULTBUF14", 118}, {DB_MCELL_MULVANE, "MULTBUF15", 119},
    {DB_MCELL_MULVANE, "MULTZ0", 120}, {DB_MCELL_MULVANE, "MULTZ1", 121},
    {DB_MCELL_MULVANE, "MULTZ2", 122}, {DB_MCELL_MULVANE, "MULTZ3", 123},
    {DB_MCELL_MULVANE, "MULTZ4", 124}, {DB_MCELL_MULVANE, "MULTZ5", 125},
    {DB_MCELL_MULVANE, "MULTZ6", 126}, {DB_MCELL_MULVANE, "MULTZ7", 127},
    {DB_MCELL_MULVANE, "MULTZ8", 128}, {DB_MCELL_MULVANE, "MULTZ9", 129},
    {DB_MCELL_MULVANE, "MULTZ10", 130}, {DB_MCELL_MULVANE, "MULTZ11", 131},
    {DB_MCELL_MULVANE, "MULTZ12", 132}, {DB_MCELL_MULVANE, "MULTZ13", 133},
    {DB_MCELL_MULVANE, "MULTZ14", 134}, {DB_MCELL_MULVANE, "MULTZ15", 135},
    {DB_MCELL_MULVANE, "A0", 157}, {DB_MCELL_MULVANE, "A1", 158}, {DB_MCELL_MULVANE, "A2", 159},
    {DB_MCELL_MULVANE, "A3", 160}, {DB_MCELL_MULVANE, "A4", 161}, {DB_MCELL_MULVANE, "A5", 162},
    {DB_MCELL_MULVANE, "A6", 163}, {DB_MCELL_MULVANE, "A7", 164}, {DB_MCELL_MULVANE, "A8", 165},
    {DB_MCELL_MULVANE, "A9", 166}, {DB_MCELL_MULVANE, "A10", 167}, {DB_MCELL_MULVANE, "A11", 168},
    {DB_MCELL_MULVANE, "A12", 169}, {DB_MCELL_MULVANE, "A13", 170}, {DB_MCELL_MULVANE, "A14", 171},
    {DB_MCELL_MULVANE, "A15", 172},
    {DB_MCELL_MULVANE, "B0", 173}, {DB_MCELL_MULVANE, "B1", 174}, {DB_MCELL_MULVANE, "B2", 175},
    {DB_MCELL_MULVANE, "B3", 176}, {DB_MCELL_MULVANE, "B4", 177}, {DB_MCELL_MULVANE, "B5", 178},
    {DB_MCELL_MULVANE, "B6", 179}, {DB_MCELL_MULVANE, "B7", 180}, {DB_MCELL_MULVANE, "B8", 181},
    {DB_MCELL_MULVANE, "B9", 182}, {DB_MCELL_MULVANE, "B10", 183}, {DB_MCELL_MULVANE, "B11", 184},
    {DB_MCELL_MULVANE, "B12", 185}, {DB_MCELL_MULVANE, "B13", 186}, {DB_MCELL_MULVANE, "B14", 187},
    {DB_MCELL_MULVANE, "B15", 188},
    {DB_MCELL_MULVANE, "OUT0", 136}, {DB_MCELL_MULVANE, "OUT1", 137}, {DB_MCELL_MULVANE, "OUT2", 138},
    {DB_MCELL_MULVANE, "OUT3", 139}, {DB_MCELL_MULVANE, "OUT4", 140}, {DB_MCELL_MULVANE, "OUT5", 141},
    {DB_MCELL_MULVANE, "OUT6", 142}, {DB_MCELL_MULVANE, "OUT7", 143}, {DB_MCELL_MULVANE, "OUT8", 144},
    {DB_MCELL_MULVANE, "OUT9", 145}, {DB_MCELL_MULVANE, "OUT10", 146}, {DB_MCELL_MULVANE, "OUT11", 147},
    {DB_MCELL_MULVANE, "OUT12", 148}, {DB_MCELL_MULVANE, "OUT13", 149}, {DB_MCELL_MULVANE, "OUT14", 150},
    {DB_MCELL_MULVANE, "OUT15", 151}, {DB_MCELL_MULVANE, "OUT16", 152},
    {DB_MCELL_MULVANE, "CLK", 189}, {DB_MCELL_MULVANE, "SIGN1", 191}, {DB_MCELL_MULVANE, "SIGN2", 192},
    {DB_MCELL_MULVANE, "RESET", 190}, {DB_MCELL_MULVANE, "S1", 154}, {DB_MCELL_MULVANE, "S2", 155},
    {DB_MCELL_MULVANE, "S3", 156}, {DB_MCELL_MULVANE, "SELA", 20}, {DB_MCELL_MULVANE, "SELB", 19},
    {DB_MCELL_MULVANE, "SELC", 18}, {DB_MCELL_MULVANE, "SELD", 17}, {DB_MCELL_MULVANE, "CIN", 153},

    /* HWCLOCK: 507..509 */
    {DB_MCELL_HWCLOCK, "OP", 509}, {DB_MCELL_HWCLOCK, "IP", 507}, {DB_MCELL_HWCLOCK, "IC", 508},

    /* SERDES, the serial-link block: 1..8 */
    {DB_MCELL_SERDES, "zebxxdatain", 3}, {DB_MCELL_SERDES, "zebxxdataout", 2},
    {DB_MCELL_SERDES, "zebxxclkin", 7}, {DB_MCELL_SERDES, "zebxxclkpad", 1},
    {DB_MCELL_SERDES, "zebxxclkout", 6}, {DB_MCELL_SERDES, "zebxxctrlin", 5},
    {DB_MCELL_SERDES, "zebxxctrlout", 4}, {DB_MCELL_SERDES, "zebxxbidir", 8},

    /* its pad and interface cells: 9..16 */
    {DB_MCELL_ZEBXBIPAD, "ZEBXBIPADIP", 16}, {DB_MCELL_ZEBXBIPAD, "ZEBXBIPADIZ", 15},
    {DB_MCELL_ZEBXXIN, "IP", 14}, {DB_MCELL_ZEBXXIN, "IZ", 13},
    {DB_MCELL_ZEBXXOUT, "IP", 12}, {DB_MCELL_ZEBXXOUT, "I1", 11},
    {DB_MCELL_ZEBXCLKXIN, "IP", 10}, {DB_MCELL_ZEBXCLKXIN, "IZ", 9},
};

// Works on true arrays only: given a pointer it would divide the pointer's size instead. The
// result is a constant expression, which lets the compile-time loop over dbUsageRanges use it.
#define DB_COUNT(table) (sizeof(table) / sizeof((table)[0]))

/* Row of each master-port type (the first one for 421); -1 for none. */
static constexpr std::array<int16_t, DB_MAX_MPORT_TYPE + 1> dbMportTypeIndex = [] {
    // One slot per type from 0 to DB_MAX_MPORT_TYPE. A row whose type is above that limit would
    // write outside the array, which stops the compilation since the index is a constant
    // expression.
    std::array<int16_t, DB_MAX_MPORT_TYPE + 1> index{};
    // Row 0 is a real row (QZ of LOGIC), so the zeros of the initializer can't mean "none"; -1 has
    // to be stored first.
    for (int16_t &row : index) row = -1;
    // Goes from the last row to the first, so that of two rows with the same type the earlier one
    // is written last and stays. Type 421 (MS) stands twice, and its slot ends up with the first
    // of the two rows, the same one a search from the top would find. The counter must be signed,
    // as the loop ends at -1.
    for (int16_t i = DB_NUM_MPORT_TYPE_ROWS - 1; i >= 0; i--)
        index[dbMportTypeRows[i].type] = i;
    // The slots no row has written still hold -1 here, for instance 232, which lies between the
    // PLL and IOCONTROL types.
    return index;
}();

// The array size is given as a constant, so too many rows fail to compile by themselves, while too
// few would leave empty rows at the end without a word. An empty last row has a null name, and
// this check catches it. When rows are added or removed, DB_NUM_MPORT_TYPE_ROWS has to follow.
static_assert(dbMportTypeRows[DB_NUM_MPORT_TYPE_ROWS - 1].name != nullptr);

/* Row of the type, null when it has none. */
static const dbMportTypeRow *dbMportTypeRowOf(int32_t mportType)
{
    // Type 0 means "no type" throughout, and the argument is signed, so both ends are tested
    // before the index array is read.
    if (mportType <= 0 || mportType > DB_MAX_MPORT_TYPE) return nullptr;
    // A number inside the bounds may still have no row: 232 yields -1 here and null below.
    int16_t row = dbMportTypeIndex[mportType];
    return row < 0 ? nullptr : &dbMportTypeRows[row];
}

// Turns a port name on a given cell type into its type by walking the rows. The cell type is
// needed because names repeat between cells: "IP" is 457 on BIDIR, 472 on INPUT and 481 on CLOCK.
// A result of 0 means not found, which is unambiguous since no row has type 0.
uint32_t dbqMportTypeMcellTypeName(uint32_t mcellType, const char *name)
{
    // A null name is answered as not found, before utStricmp can be handed the pointer.
    if (!name) return 0;
    // Walks all rows of all cells until one matches, so a miss costs the full table. The cell
    // types are compared first, which keeps the string compare to the rows of the wanted cell.
    for (const dbMportTypeRow &row : dbMportTypeRows)
        if (row.mcellType == mcellType && utStricmp(row.name, name) == 0) return row.type;
    return 0;
}

// Reads the cell type from the type's row; 0 stands for a type without a row. dbOtherMportType
// switches on this result.
uint32_t dbgMportTypeMcellType(int32_t mportType)
{
    const dbMportTypeRow *row = dbMportTypeRowOf(mportType);
    // The null test covers numbers out of bounds as well as gaps in the numbering.
    return row ? row->mcellType : 0;
}

// The pointer leads to a string literal of the table, so it stays valid for the whole run and must
// not be freed. The name alone doesn't identify a port: types 472 and 481 both give "IP".
const char *dbgMportTypeName(int32_t mportType)
{
    const dbMportTypeRow *row = dbMportTypeRowOf(mportType);
    return row ? row->name : nullptr;
}

// Gives the usage written in the type's own row, which is separate from the usage ranges further
// down and can differ from them. The row of MS (421) lists no usage, while its range holds
// DB_USAGE_O, so this function and dbgMportTypeUsageFamily are not interchangeable.
uint16_t dbgMportTypeMapUsage(int32_t mportType)
{
    const dbMportTypeRow *row = dbMportTypeRowOf(mportType);
    // An unknown type gives 0 here, unlike the usage range questions, which go on to
    // dbOtherMportType.
    return row ? row->mapUsage : 0;
}

/*
** Usage classes by ranges of types, in the order of the usage bits.  The
** fragment code differs from the usage bit on the LOGIC ports only; the
** family-1 column holds the bit a used port sets on family type 1.
** Types in no range are hard-block ports (dbOtherMportType).
*/
struct dbUsageRange {
    // Both ends belong to the range; a single type is written with first equal to last, as in
    // {393, 393}.
    int16_t first, last;    /* types first..last */
    // The answer for family types other than KX_ORLEND1.
    uint16_t usage;         /* usage bit */
    // 0 means that a used port sets no bit on that family, as for QC (419); it does not mean that
    // the type is unknown.
    uint16_t usageFamily1;  /* usage bit on family type 1 */
    // May hold several bits at once, where the two usage columns hold one bit or none. It has no
    // second column for family type 1.
    uint16_t fragCode;      /* fragment bits occupied */
};

// The three groups nest: the N group (F, N) lies inside the O group (A, F, O, N), which lies
// inside the Q group (A, F, Q, Q2, O, N). The Q and Q2 ranges below both take the Q group. So OZ
// (395) has the usage bit O but occupies the A, F, O and N bits, while A and F ports occupy just
// their own bit.
#define DB_FRAG_QGROUP (DB_USAGE_A | DB_USAGE_F | DB_USAGE_Q | DB_USAGE_Q2 | DB_USAGE_O | DB_USAGE_N)
#define DB_FRAG_OGROUP (DB_USAGE_A | DB_USAGE_F | DB_USAGE_O | DB_USAGE_N)
#define DB_FRAG_NGROUP (DB_USAGE_F | DB_USAGE_N)

// The order of the rows doesn't affect the answers, since a type may stand in one row at most;
// dbUsageIndex checks this when compiling. LOGIC types are scattered over several short rows
// because their numbers don't follow the usage: 393 is Q, 395 is O and 396 is A. A new row must
// stay within DB_MAX_MPORT_TYPE, and the number of rows must fit the int8_t entries of the index,
// at most 127.
static constexpr dbUsageRange dbUsageRanges[] = {
    /* AZ, A1..A6 */
    {396, 402, DB_USAGE_A, DB_USAGE_A, DB_USAGE_A},
    /* F1..F6, FZ */
    {411, 417, DB_USAGE_F, DB_USAGE_F, DB_USAGE_F},
    /* QZ, QD */
    {393, 393, DB_USAGE_Q, DB_USAGE_Q, DB_FRAG_QGROUP},
    {425, 425, DB_USAGE_Q, DB_USAGE_Q, DB_FRAG_QGROUP},
    /* QRI, QCI, RST, CLKSEL, DCLK, QS, QC, QR: none on family type 1 */
    {386, 390, DB_USAGE_Q, 0, DB_FRAG_QGROUP},
    {394, 394, DB_USAGE_Q, 0, DB_FRAG_QGROUP},
    {419, 420, DB_USAGE_Q, 0, DB_FRAG_QGROUP},
    /* Q2Z, Q2D, PP, PS */
    {384, 385, DB_USAGE_Q2, DB_USAGE_Q2, DB_FRAG_QGROUP},
    {391, 392, DB_USAGE_Q2, DB_USAGE_Q2, DB_FRAG_QGROUP},
    /* OZ, B1, B2, C1, C2, MS, OS, MP, OP */
    {395, 395, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    {403, 406, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    {421, 421, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    {423, 423, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    {426, 426, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    {428, 428, DB_USAGE_O, DB_USAGE_O, DB_FRAG_OGROUP},
    /* D1, D2, E1, E2, NZ, NS, NP */
    {407, 410, DB_USAGE_N, DB_USAGE_N, DB_FRAG_NGROUP},
    {418, 418, DB_USAGE_N, DB_USAGE_N, DB_FRAG_NGROUP},
    {422, 422, DB_USAGE_N, DB_USAGE_N, DB_FRAG_NGROUP},
    {427, 427, DB_USAGE_N, DB_USAGE_N, DB_FRAG_NGROUP},
    /* IO pads */
    {9, 14, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {239, 246, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {435, 436, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {438, 439, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {444, 445, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {448, 448, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {451, 455, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {457, 457, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {466, 473, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {475, 475, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {481, 482, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {484, 485, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    {491, 509, DB_USAGE_IOPAD, DB_USAGE_IOPAD, DB_USAGE_IOPAD},
    /* IO registers */
    {440, 443, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {446, 447, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {456, 456, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {459, 460, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {462, 465, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {476, 480, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    {486, 490, DB_USAGE_IOREG, DB_USAGE_IOREG, DB_USAGE_IOREG},
    /* HWCLK, HWCSE, IQC, IQR of BIDIR: none on family type 1 */
    {449, 450, DB_USAGE_IOREG, 0, DB_USAGE_IOREG},
    {458, 458, DB_USAGE_IOREG, 0, DB_USAGE_IOREG},
    {461, 461, DB_USAGE_IOREG, 0, DB_USAGE_IOREG},
    /* the external RAM ports */
    {249, 315, DB_USAGE_RAM, DB_USAGE_RAM, DB_USAGE_RAM},
    /* SERDES */
    {1, 8, DB_USAGE_HARD, DB_USAGE_HARD, DB_USAGE_HARD},
};

/* Usage range of each type, -1 for a hard-block port; no two ranges overlap. */
static constexpr std::array<int8_t, DB_MAX_MPORT_TYPE + 1> dbUsageIndex = [] {
    // Expands the ranges into one entry per type, so that a usage question needs a single array
    // read instead of a walk over the ranges.
    std::array<int8_t, DB_MAX_MPORT_TYPE + 1> index{};
    // Range 0 is a real one (the A ports), so unlisted types need a mark of their own.
    for (int8_t &range : index) range = -1;
    // The loop counter is the value stored, hence its narrow type. The inner loop includes the
    // last type of the range.
    for (int8_t i = 0; i < (int8_t)DB_COUNT(dbUsageRanges); i++)
        for (int t = dbUsageRanges[i].first; t <= dbUsageRanges[i].last; t++) {
            // The function runs while compiling, where reaching a throw is an error: two ranges
            // sharing a type stop the build instead of letting the later one win. For example, a
            // new row {400, 403} would collide at 400 with the range 396..402.
            if (index[t] >= 0) throw "overlapping usage ranges";
            index[t] = i;
        }
    // What remains at -1 is answered from the port's cell type in dbOtherMportType.
    return index;
}();

/* Usage range of the type, null for a hard-block port. */
static const dbUsageRange *dbUsageRangeOf(int32_t mportType)
{
    // The same bounds as in dbMportTypeRowOf. A number outside them also comes back as null, so
    // the callers pass it on to dbOtherMportType.
    if (mportType <= 0 || mportType > DB_MAX_MPORT_TYPE) return nullptr;
    // The value is a position in dbUsageRanges, not a usage bit.
    int8_t range = dbUsageIndex[mportType];
    return range < 0 ? nullptr : &dbUsageRanges[range];
}

// Gives the usage of ports outside the ranges from the cell that owns them: 231 belongs to PLL and
// gives DB_USAGE_PLL, 157 belongs to MULVANE and gives DB_USAGE_MULVANE. The same value serves as
// usage bit and as fragment code. The argument must be a port of one of the cells listed here; any
// other port ends the program, for instance the internal RAM port 316, which is in no usage range
// either.
uint16_t dbOtherMportType(int32_t mportType)
{
    // Depends on the cell type of the row alone, so ports of one cell all get the same answer
    // here.
    switch (dbgMportTypeMcellType(mportType)) {
    case DB_MCELL_MULVANE:
        return DB_USAGE_MULVANE;
    case DB_MCELL_PLL:
    case DB_MCELL_PLL2:
        return DB_USAGE_PLL;
    // These cells share one bit, so their usage alone doesn't tell them apart. The SERDES types
    // 1..8 have a usage range with the same bit and come here only on a direct call.
    case DB_MCELL_IOCONTROL:
    case DB_MCELL_PLLOUTPAD:
    case DB_MCELL_PLLRSTPAD:
    case DB_MCELL_HSCKMUX:
    case DB_MCELL_PLLMUX:
    case DB_MCELL_SERDES:
    case DB_MCELL_ZEBXBIPAD:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
    case DB_MCELL_PLLINPAD:
        return DB_USAGE_HARD;
    default:
        // No return follows, so the function relies on utExit not coming back.
        utExit("dbOtherMportType: Unknown mport");
    }
}

// Gives the bit a used port sets, by family. QC (419) gives DB_USAGE_Q in general and 0 on
// KX_ORLEND1; QZ (393) gives DB_USAGE_Q on both. Callers must be ready for 0 as a valid answer.
uint16_t dbgMportTypeUsageFamily(int32_t mportType, uint32_t familyType)
{
    const dbUsageRange *range = dbUsageRangeOf(mportType);
    // Ports outside the ranges get the same usage on all families, and here an unsuitable type
    // ends the program.
    if (!range) return dbOtherMportType(mportType);
    return familyType == KX_ORLEND1 ? range->usageFamily1 : range->usage;
}

// Gives the bits a port occupies in its fragment, without asking for the family: QC (419) gives
// the whole Q group even where dbgMportTypeUsageFamily answers 0 for family type 1.
uint16_t dbgMportTypeFragCode(int32_t mportType)
{
    const dbUsageRange *range = dbUsageRangeOf(mportType);
    // For a hard-block port the fragment code equals its usage bit.
    return range ? range->fragCode : dbOtherMportType(mportType);
}

/* The main master-port type of each master cell that has one (0: none). */
struct dbMainMportRow {
    // The search key; a cell type stands in one row.
    uint32_t mcellType;
    // A master-port type of that same cell, or 0 when the cell has none.
    uint32_t mportType;
};

// The rows with 0 are needed although they name no port: they separate a cell known to have no
// main port, which answers 0, from a cell missing here, which ends the program. A cell type that
// may be asked about therefore needs a row in either case.
static const dbMainMportRow dbMainMportRows[] = {
    {DB_MCELL_LOGIC, DB_MPORT_LOGIC_QZ},
    {DB_MCELL_BIDIR, DB_MPORT_BIDIR_IP},
    {DB_MCELL_INPUT, DB_MPORT_INPUT_IP},
    {DB_MCELL_CLOCK, DB_MPORT_CLOCK_IP},
    {DB_MCELL_HSCK, DB_MPORT_HSCK_IC},
    {DB_MCELL_ZEBXIN, DB_MPORT_ZEBXIN_IZ},
    {DB_MCELL_ZEBXOUT, DB_MPORT_ZEBXOUT_I1},
    {DB_MCELL_CLOCKB, DB_MPORT_CLOCKB_IP},
    {DB_MCELL_ZEBXCLKIN, DB_MPORT_ZEBXCLKIN_IC},
    {DB_MCELL_IOCONTROL, DB_MPORT_IOCONTROL_IP},
    {DB_MCELL_PLLOUTPAD, DB_MPORT_PLLOUTPAD_IP},
    {DB_MCELL_PLLRSTPAD, DB_MPORT_PLLRSTPAD_IP},
    {DB_MCELL_HWCLOCK, DB_MPORT_HWCLOCK_IP},
    {DB_MCELL_ZEBXBIPAD, DB_MPORT_ZEBXBIPAD_ZEBXBIPADIP},
    {DB_MCELL_PLLINPAD, DB_MPORT_PLLINPAD_IP},
    {DB_MCELL_VCC, 0},
    {DB_MCELL_GND, 0},
    {DB_MCELL_PROG, 0},
    {DB_MCELL_ZEB, 0},
    {DB_MCELL_ZEBINPAD, 0},
    {DB_MCELL_ZEBOUTPAD, 0},
    {DB_MCELL_ZEBBIPAD, 0},
};

// Looks the cell type up row by row. The result 0 is a regular answer (VCC, GND, PROG, ZEB and its
// pads) and has to be tested by the caller before it is used as a port type. Cell types without a
// row, such as RAM or MULVANE, must not be passed.
uint32_t dbqMcellTypeMainMportType(uint32_t mcellType)
{
    for (const dbMainMportRow &row : dbMainMportRows)
        if (row.mcellType == mcellType) return row.mportType;
    // The message carries the name of dbqCellMainMportType, the question asked by cell, and not of
    // this function; keep that in mind when tracing it. As no value is returned after it, utExit
    // must not come back.
    utExit("dbqCellMainMportType: unknown cell type");
}

/* Inputs tied to a supply when left unconnected on family type 1. */
struct dbTieOffRow {
    // Narrower than the int32_t argument it is compared with; the compare widens this side, so
    // large arguments can't match by losing bits.
    int16_t mportType;
    uint8_t tie;  /* DB_TIE_VCC or DB_TIE_GND */
};

// Ports not listed stay untied. The two clocks of one cell can go to different supplies:
// DB_MPORT_LOGIC_QC goes to VCC and DB_MPORT_LOGIC_DCLK to GND, so a tie can't be derived from the
// kind of port and has to be listed.
static const dbTieOffRow dbTieOffRows[] = {
    {DB_MPORT_MULVANE_CLK, DB_TIE_VCC},
    {DB_MPORT_PLLMUX_IC, DB_TIE_VCC},
    {DB_MPORT_HSCKMUX_IC, DB_TIE_VCC},
    {DB_MPORT_IOCONTROL_IP, DB_TIE_VCC},
    {DB_MPORT_RAM_HWRCLK, DB_TIE_VCC},
    {DB_MPORT_RAM_HWWCLK, DB_TIE_VCC},
    {DB_MPORT_LOGIC_QC, DB_TIE_VCC},
    {DB_MPORT_BIDIR_IE, DB_TIE_VCC},
    {DB_MPORT_BIDIR_IQC, DB_TIE_VCC},
    {DB_MPORT_BIDIR_OQI, DB_TIE_VCC},
    {DB_MPORT_PLLMUX_IP, DB_TIE_GND},
    {DB_MPORT_HSCKMUX_IP, DB_TIE_GND},
    {DB_MPORT_IOCONTROL_I, DB_TIE_GND},
    {DB_MPORT_RAM_RCLK, DB_TIE_GND},
    {DB_MPORT_RAM_WCLK, DB_TIE_GND},
    {DB_MPORT_LOGIC_DCLK, DB_TIE_GND},
    {DB_MPORT_BIDIR_OUTFFZ, DB_TIE_GND},
    {DB_MPORT_BIDIR_OEFFZ, DB_TIE_GND},
    {DB_MPORT_BIDIR_HWCLK, DB_TIE_GND},
};

// Says which supply an unconnected input goes to, as a DB_TIE value and not as a net. DB_TIE_NONE
// covers three cases alike: another family, a port that isn't listed and a number that is no type
// at all.
uint32_t dbgMportTypeTieOff(int32_t mportType, uint32_t familyType)
{
    // The table holds for family type 1 alone, so this test has to come before the search; without
    // it the ties would apply to the other families too.
    if (familyType != KX_ORLEND1) return DB_TIE_NONE;
    for (const dbTieOffRow &row : dbTieOffRows)
        if (row.mportType == mportType) return row.tie;
    return DB_TIE_NONE;
}

/* External RAM ports first..last and the internal ports they map to. */
struct dbRamInternalRow {
    // Both ends count; a single port has first equal to last.
    int16_t first, last;
    // Stands for the port "first"; the following ports are counted on from it, so the internal
    // types must run upwards without gaps in the same order as the external ones.
    int16_t internalFirst;
};

// RE and WE need a row each because their internal types run the other way: RE is 307 and REI 317,
// but WE is 308 and WEI 316, so one row 307..308 would swap them. The RA ports go to the RARI
// types (from 338), not to the RAI types (from 328). The RD ports have no row.
static const dbRamInternalRow dbRamInternalRows[] = {
    {DB_MPORT_RAM_WD0, DB_MPORT_RAM_WD17, DB_MPORT_RAM_WDI0},
    {DB_MPORT_RAM_RA0, DB_MPORT_RAM_RA9, DB_MPORT_RAM_RARI0},
    {DB_MPORT_RAM_WA0, DB_MPORT_RAM_WA9, DB_MPORT_RAM_WAI0},
    {DB_MPORT_RAM_RE, DB_MPORT_RAM_RE, DB_MPORT_RAM_REI},
    {DB_MPORT_RAM_WE, DB_MPORT_RAM_WE, DB_MPORT_RAM_WEI},
};

// Maps an external RAM port to its internal one by keeping the distance from the start of the
// range. RA3 is 288, three after RA0 (285), and gives 338 + 3 = 341, which is RARI3. Other types,
// among them the RD ports, the clocks and the internal ports themselves, give 0.
uint32_t dbgRamInternalMportType(int32_t mportType)
{
    // The ranges don't overlap, so at most one row can match and their order is free.
    for (const dbRamInternalRow &row : dbRamInternalRows)
        if (mportType >= row.first && mportType <= row.last)
            return (uint32_t)(row.internalFirst + (mportType - row.first));
    return 0;
}

// Maps an ADDBUF port to the FFZ port of the same index by trading the base of one run for that of
// the other: ADDBUF0 is 38 and gives 21 (FFZ0), ADDBUF16 is 54 and gives 37 (FFZ16). It holds
// because both runs have 17 ports in ascending order. Anything that isn't an ADDBUF port gives 0.
uint32_t dbgMulvaneFFZMportType(int32_t mportType)
{
    return dbtIsMulvaneAddBufMportType(mportType) ? (uint32_t)(mportType - 38 + 21) : 0;
}

/* True when first <= t <= last. */
static inline bool dbIn(int32_t t, int32_t first, int32_t last)
{
    return t >= first && t <= last;
}

/* True when t is one of the listed types. */
template <size_t N>
static bool dbOneOf(int32_t t, const int16_t (&types)[N])
{
    // N comes from the array itself, so a list can grow without a count to maintain. The entries
    // are widened for the compare; t is not narrowed.
    for (int16_t type : types)
        if (t == type) return true;
    return false;
}

// RD0..RD17. This test and those after it repeat the numbers of the table by hand, and no
// compile-time check ties the two together.
bool dbtIsRamRdMportType(int32_t t) { return dbIn(t, 249, 266); }
bool dbtIsRamWdMportType(int32_t t) { return dbIn(t, 267, 284); }
bool dbtIsRamRaMportType(int32_t t) { return dbIn(t, 285, 294); }
bool dbtIsRamWaMportType(int32_t t) { return dbIn(t, 295, 304); }
// RCLK, WCLK, HWRCLK and HWWCLK. They are not neighbours in the numbering: the MODE and HW enable
// ports 309..312 lie between the two pairs.
bool dbtIsRamClkMportType(int32_t t) { return t == 305 || t == 306 || t == 313 || t == 314; }
bool dbtIsRamEnMportType(int32_t t) { return t == 307 || t == 308; }
// MODE0, MODE1, HWRCENB and HWWCENB (309..312) with ASYNCRD (315). 313 and 314 are left out
// because they are clocks, which dbtIsRamClkMportType answers.
bool dbtIsRamModeMportType(int32_t t) { return dbIn(t, 309, 312) || t == 315; }
// The external ports only. Together with dbtIsRamIMportType it covers the RAM types 247..383, and
// no type answers true to both.
bool dbtIsRamMportType(int32_t t) { return dbIn(t, 249, 315); }
// The internal ports come in two places: WAII and WPI (247, 248) stand below the external run, the
// rest (316..383) above it. A plain "above 315" test would miss the first two.
bool dbtIsRamIMportType(int32_t t) { return t == 247 || t == 248 || dbIn(t, 316, 383); }

// SELD is 17 and SELA is 20: the numbers run against the letters, which matters to code that
// computes an offset from them.
bool dbtIsMulvaneSelMportType(int32_t t) { return dbIn(t, 17, 20); }
bool dbtIsMulvaneFFZMportType(int32_t t) { return dbIn(t, 21, 37); }
// Also guards the arithmetic of dbgMulvaneFFZMportType, so a change of these bounds changes which
// types that function maps.
bool dbtIsMulvaneAddBufMportType(int32_t t) { return dbIn(t, 38, 54); }
bool dbtIsMulvaneAddZMportType(int32_t t) { return dbIn(t, 55, 71); }
bool dbtIsMulvaneAddInBMportType(int32_t t) { return dbIn(t, 72, 87); }
bool dbtIsMulvaneAddInAMportType(int32_t t) { return dbIn(t, 88, 103); }
// Both adder inputs, B (72..87) and A (88..103), and also the carry CIN (153), which is numbered
// far from them.
bool dbtIsMulvaneAddInMportType(int32_t t) { return dbIn(t, 72, 103) || t == 153; }
bool dbtIsMulvaneMultBufMportType(int32_t t) { return dbIn(t, 104, 119); }
bool dbtIsMulvaneMultZMportType(int32_t t) { return dbIn(t, 120, 135); }
// From FFZ0 (21) to MULTZ15 (135) in one run. The SEL ports 17..20 just below it are not counted.
bool dbtIsMulvaneInternalMportType(int32_t t) { return dbIn(t, 21, 135); }
// The SEL ports and the run from ADDBUF0 (38) to MULTZ15 (135). The FFZ ports 21..37 are left out,
// so this is not simply dbtIsMulvaneInternalMportType with SEL added.
bool dbtIsMulvaneArithMportType(int32_t t) { return dbIn(t, 17, 20) || dbIn(t, 38, 135); }
bool dbtIsMulvaneOutMportType(int32_t t) { return dbIn(t, 136, 152); }
bool dbtIsMulvaneSMportType(int32_t t) { return dbIn(t, 154, 156); }
// CIN (153) and the operands A0..B15 (157..188). S1..S3 (154..156) lie between them and are kept
// out, so the two parts can't be joined into one range.
bool dbtIsMulvaneInMportType(int32_t t) { return t == 153 || dbIn(t, 157, 188); }
// A0..A15 and both sign ports, SIGN1 (191) and SIGN2 (192). The sign ports are not part of
// dbtIsMulvaneInMportType, so a type can be true here and false there.
bool dbtIsMulvaneAMportType(int32_t t) { return dbIn(t, 157, 172) || t == 191 || t == 192; }
bool dbtIsMulvaneClkMportType(int32_t t) { return t == 189; }

// The lists hold types of both PLL (223..231) and PLL2 (208..222): LD and PLLOUT are 209 and 211
// on PLL2, 227 and 230 on PLL. A port missing from the output list is not thereby an input: PLLCK
// (228) is in neither list.
static const int16_t dbPLLOutTypes[] = {209, 211, 227, 230};
static const int16_t dbPLLInTypes[] = {210, 212, 213, 214, 216, 217, 218, 219,
                                       220, 221, 224, 225, 226, 229, 231};

// Tests membership in the list, so false also comes back for types of other cells and for 0.
bool dbtIsPLLOutMportType(int32_t t) { return dbOneOf(t, dbPLLOutTypes); }
bool dbtIsPLLInMportType(int32_t t) { return dbOneOf(t, dbPLLInTypes); }

/* DCLK, QC, HWCLK, IQC and IC of BIDIR, IC of INPUT, IQC of CLOCK */
static const int16_t dbCellClkTypes[] = {390, 419, 449, 458, 465, 480, 490};
/* QS, QR, IQR and IR of BIDIR, IR of INPUT and CLOCK */
static const int16_t dbSetResetTypes[] = {394, 420, 461, 462, 477, 487};
/* Q2D, QD, INMUXZ, ID and OQI of BIDIR, ID of INPUT and CLOCK */
static const int16_t dbFFDataTypes[] = {385, 425, 443, 464, 466, 479, 489};
/* Q2Z, QZ, ENABLEFF, OUTFF, IQQ, IQ and OQQ of BIDIR, IQ of INPUT and CLOCK */
static constexpr int16_t dbFFOutTypes[] = {384, 393, 435, 436, 460, 463, 467, 478, 488};

// Clocks of the LOGIC, BIDIR, INPUT and CLOCK cells; RAM and MULVANE clocks are added by
// dbtIsClkMportType.
bool dbtIsCellClkMportType(int32_t t) { return dbOneOf(t, dbCellClkTypes); }
bool dbtIsClkMportType(int32_t t)
{
    // The three groups have no type in common, so their order affects speed alone. Of the PLL,
    // PLLMUX and HSCKMUX ports none is counted as a clock here.
    return dbtIsCellClkMportType(t) || dbtIsRamClkMportType(t) || dbtIsMulvaneClkMportType(t);
}
// A second name for the same answer; a change to dbtIsClkMportType carries over.
bool dbtIsClockMportType(int32_t t) { return dbtIsClkMportType(t); }
// Set and reset share one list, so the answer doesn't tell which of the two a port is: QS (394)
// and QR (420) are both true.
bool dbtIsSetResetMportType(int32_t t) { return dbOneOf(t, dbSetResetTypes); }
bool dbtIsFFDataMportType(int32_t t) { return dbOneOf(t, dbFFDataTypes); }
/* Asked of every timing port at each timing set-up: looked up in a table
   of the listed types rather than by a walk of the list. */
static constexpr int16_t dbFFOutLast = [] {
    // Finds the highest type of the list, 488 at present, so the list needs no sorting and the
    // table below grows along with it. This loop runs while compiling, which is why dbFFOutTypes
    // is constexpr where the neighbouring lists are just const.
    int16_t last = 0;
    for (int16_t type : dbFFOutTypes) last = type > last ? type : last;
    return last;
}();
static constexpr std::array<bool, (size_t)dbFFOutLast + 1u> dbFFOutListed = [] {
    // Indexed by the type itself, hence one entry more than the highest type: 489 entries for the
    // types 0..488, false unless set.
    std::array<bool, (size_t)dbFFOutLast + 1u> v{};
    for (int16_t type : dbFFOutTypes) v[(size_t)type] = true;
    return v;
}();
// The bounds must be tested before the array is read, and the && keeps that order. A negative type
// cast to size_t would otherwise become a huge index, and types above 488, such as the valid 509,
// lie past the end.
bool dbtIsFFOutMportType(int32_t t) { return t >= 0 && t <= dbFFOutLast && dbFFOutListed[(size_t)t]; }

// Begins at QZ (393), not at the first LOGIC type: the types 384..392, from Q2Z to PS, belong to
// LOGIC in the table but answer false here. Use dbgMportTypeMcellType to ask for the owning cell.
bool dbtIsLogicMportType(int32_t t) { return dbIn(t, 393, 434); }
bool dbtIsIOInputMportType(int32_t t)
{
    // CLOCKB's two ports, selected BIDIR ports, the INPUT and CLOCK cells and HWCLOCK. The BIDIR
    // part has holes: ISEL (454), IQC (458) and IQQ (460), for example, are left out. The run
    // 472..490 takes in all of INPUT and stops just before OP of CLOCK (491).
    return t == 241 || t == 242 || dbIn(t, 451, 453) || dbIn(t, 455, 457) || t == 459 ||
           dbIn(t, 462, 465) || dbIn(t, 472, 490) || dbIn(t, 507, 509);
}

// IZ of ZEBXCLKIN and ZEBXIN, I1 of ZEBXOUT, and both HSCK ports: the types that none of the three
// range tests in dbtIsListedMportType accepts.
static const int16_t dbListedOtherTypes[] = {239, 243, 246, 492, 493};

bool dbtIsListedMportType(int32_t t)
{
    // Takes over the limits of the tests it joins: internal RAM ports (247, 248, 316..383) and the
    // LOGIC types 384..392 answer false. Widening one of those tests widens this one too.
    return dbtIsRamMportType(t) || dbtIsLogicMportType(t) || dbtIsIOInputMportType(t) ||
           dbOneOf(t, dbListedOtherTypes);
}

bool dbtIsSerdesMportType(int32_t t) { return dbIn(t, 1, 8); }
// zebxxclkpad (1) and zebxxbidir (8), the two ends of the SERDES run; the types between them
// answer false.
bool dbtIsSerdesPadMportType(int32_t t) { return t == 1 || t == 8; }
// Gives the SERDES pad answer for the same numbers, so a change to that test applies here as well.
bool dbtIsMipsPadMportType(int32_t t) { return dbtIsSerdesPadMportType(t); }
// Just zebxxclkout; zebxxclkin (7) and zebxxclkpad (1) are not included.
bool dbtIsSerdesClkOutMportType(int32_t t) { return t == 6; }

bool dbtIsFlaggedValue(uint16_t value)
{
    // Four separate values, not ranges: 169, between two of them, gives false.
    return value == 27 || value == 168 || value == 172 || value == 177;
}
