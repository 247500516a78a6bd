/*
** fputil.h -- small services of the back-annotation: whether a master
** gate is a pad, whether the design's constraint file changed since the
** program last wrote it, gate names made legal for Verilog, and the VHDL
** entity of a design's Verilog port header.
**
** The direction of a master terminal (dbgMtermDirection, db/dbmterm.h)
** belongs to the chip database, which calls it itself.
*/
#ifndef FP_FPUTIL_H
#define FP_FPUTIL_H

#include <cstdint>

/*
** Pads by master-cell type: BIDIR, INPUT, CLOCK, CLOCKB, IOCONTROL,
** PLLOUTPAD, PLLRSTPAD, HWCLOCK and PLLINPAD are; the other types of the
** table are not; PROG, RESERVED, ZEBXBIPAD and types outside the table end
** the program with "dbtMgatePad: Unknown Mcell type".
*/
bool dbtMgatePad(uint16_t mgate);

/*
** The design's constraint file (the naming rule on "<design>.zcf") has a
** file date other than the shared constraint-file date text.
*/
bool fpConstraintFileChanged(void);

/*
** The name escaped for Verilog when it starts with a digit or holds a
** character of the fragment netlister's option "IllegalVerilogChars" or
** '[' or ']': each such character but '.' gets a backslash.  The name itself
** otherwise.  The text lives until the next call.
*/
const char *fpLegalVerilogName(const char *name);

/*
** "<design>.vh" (lines holding "input", "output" or "inout", each a port:
** "[a:b] name" a bus, else one name up to ';') written as the VHDL entity
** "<design>.vhh"; the ports are separated by ";\n".  False when either file
** cannot be opened (or the entity cannot be written whole).
*/
bool fpWriteVhdlEntity(void);

/*
** The net-types mark: 1 once the net end types of the design were computed
** (the path analyzer's settings start computes them while it is 0, then
** sets it).  fpClearNetTypesChecked sets it back to 0.  The mark is true of
** the chip database's nets only: fpRegisterNetTypesReset registers the
** clear with the database's resets (dbAddGlobalsReset), so that every stop
** and start of the database forgets it; the settings start registers it
** before it reads the mark.
*/
extern uint8_t fpNetTypesChecked;
void fpClearNetTypesChecked(void);
void fpRegisterNetTypesReset(void);

#endif /* FP_FPUTIL_H */
