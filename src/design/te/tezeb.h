/*
** tezeb.h -- the statements of a technology file's embedded-block form.
**
** Such a file is read into a chip database that holds its part already
** and adds the firm embedded block: its speed grades, master cells and
** cells, the package pins of its pads, the mapping between fabric ports
** and block ports, its options with the ROM wires that hold their bits,
** the delays of its master ports and its configuration rules
** (terules.h).  These are the parser's actions for it; the registers they
** keep (current package, option, master cell and port) are cleared by
** teResetZebRegs at every read.
*/
#ifndef TE_TEZEB_H
#define TE_TEZEB_H

#include <cstdint>

/* Clears the registers of the embedded-block statements. */
void teResetZebRegs(void);

/*
** "file" string: the read is of the embedded-block form: preliminary
** until the version clause says otherwise, and without post-processing.
*/
void teZebFileStart(void);

/*
** Grades.  teZebGrade: a grade whose part clause (string-pool offset,
** none when absent) names the design's part, or that has none, overrides
** the master grade with the name and description; teZebGradesEnd: when
** any grade is overridden, every grade that is not is destroyed.
*/
void teZebGrade(uint32_t name, uint32_t desc, uint32_t master, uint32_t part);
void teZebGradesEnd(void);

/* After the cells: the ports of the block cells, then every index the
   loader uses rebuilt. */
void teZebCellsEnd(void);

/*
** Block packages.  The package must exist and hold pins; each pin named
** must be one of them and gets the cell and plane of its use.
*/
void teZebPackStart(uint32_t name);
void teZebPin(uint32_t name, uint32_t cellName, uint32_t plane);
void teZebPackEnd(uint32_t name);

/* Mapping entry: port P of cell A and port Q of cell B (string offsets). */
void teZebMap(uint32_t cellA, uint32_t mportP, uint32_t cellB, uint32_t mportQ);

/*
** Options.  teZebOptStart: an option without part clause (none), or
** whose clause names the current part, is built (65535 for an absent
** index) and becomes current; the bit counter restarts at 0 either way.
** teZebOptWire: the next bit of the current option lies on wire `column`
** of track `track` of the last horizontal channel; ignored for an
** inactive option.  teZebOptEnd: the option becomes inactive.
*/
void teZebOptStart(uint32_t name, uint16_t maxLen, uint16_t maxIndex, uint16_t minIndex, uint32_t value,
                   bool visible, uint32_t part);
void teZebOptWire(uint16_t track, uint16_t column);
void teZebOptEnd(void);

/*
** Delays.  teZebDelayMcell makes the master cell current; teZebDelayPort
** the master port of the name.  The clauses go to that master port: a
** name that is none is an error of the read.
*/
void teZebDelayMcell(uint32_t name);
void teZebDelayPort(uint32_t name);
void teZebPortLoad(float cap, float threshold, float riseSlew, float fallSlew);
void teZebPortDriver(uint32_t driverName);
void teZebPortDrive(const float values[6]);
/* Trails between two master ports of the current master cell. */
void teZebTrail(uint32_t from, uint32_t to, uint16_t unate, float rise, float fall);
void teZebCheckTrail(uint32_t from, uint32_t to, const float values[5]);

/*
** Rule operands.  teZebOptionLit: bits high..low of the option named
** (high below low refused); teZebStringLit: a STRING operand, a constant
** when it is written in binary, else bit 0 of the option of that name.
*/
uint32_t teZebOptionLit(uint32_t name, uint8_t isDefault, uint16_t high, uint16_t low);
uint32_t teZebStringLit(uint32_t text);
uint32_t teZebRule(uint32_t name, uint8_t isWarn, uint32_t text, uint32_t expression);

#endif /* TE_TEZEB_H */
