/*
** lsmacro.h -- macro gates: the master gates with fixed names that put the
** logical pins of a RAM block, the arithmetic block (VMB) or a PLL onto the
** master ports of one hard master cell.  A chip file uses them without
** defining them; the loader makes them at the end of the library section.
**
** Each macro has a terminal "VCC" and one "GND" tied to the design's
** supplies, one terminal per used master port (named in port-name form or
** with a fixed name), the ports tied to a supply as further suggestions of
** "VCC" or "GND", and nothing for ports left open.  Port-name form: the
** part before the first digit, "[", the rest, "]" ("RA5" is RA[5]); a name
** without digits stays as it is.  The tables of each macro are data in
** lsmacro.cpp.  A macro whose name a master gate already has (compared
** without case) is that master gate, unchanged.
*/
#ifndef LS_LSMACRO_H
#define LS_LSMACRO_H

#include <cstdint>

/*
** Builders.
**   laBuildRamMacros: RAM256X4, RAM512X2, RAM128X9, RAM64X18 and, on family
**     1, RAM512X4_25UM, RAM1024X2_25UM, RAM256X9_25UM, RAM128X18_25UM.
**   laBuildVmbMacro: "VMB" on the arithmetic-block cell.
**   laBuildPllMacros: "PLL2" and "PLL_INPAD_25UM" on part type 28, else
**     "PLL_TOP"; then "PLL_OUTPAD_25UM", "PLL_RSTPAD_25UM",
**     "PLL_CLKPAD_25UM".
**   laBuildMacroGate: one macro by name; a name of no table is the error
**     "LS0050: Unable to create unknown %s MGate: %s" with the kind asked
**     for ("RAM", "VMB", "PLL", "PLLOUT", "PLLRST", "PLLCLK", "PLLIN").
*/
void laBuildRamMacros(void);
void laBuildVmbMacro(void);
void laBuildPllMacros(void);
uint16_t laBuildMacroGate(const char *kind, const char *name);

/* A master-port name in port-name form (at least 64 bytes of out). */
void lsPortNameForm(const char *name, char *out, uint32_t size);

#endif /* LS_LSMACRO_H */
