/*
** lstech.h -- the device statements of a chip file: the technology
** section (constants, speed grades, delay factor, master-port timing,
** mode groups and trails, driver tables, link-type parameters), the
** signature tracks, and the delay and test sections of the design.
**
** The la* actions store values in the chip database; the ls* statement
** actions resolve the names of a statement (LoadSave Strings, released
** here) and keep the current master cell, master port, mode group, driver
** table, link type, delay port and vector between statements.
*/
#ifndef LS_LSTECH_H
#define LS_LSTECH_H

#include <cstdint>

/*
** Stored values.  laTechnology names the part's technology and sets the
** twelve constants of the root in the order of the statement (the grade
** count is not kept); laGrade builds a speed grade; laDelayFactor sets the
** root's delay factor; laMlinkParams1 to 3 give a link type its
** programming parameters, each real taken as a whole number.
*/
void laTechnology(const char *name, uint16_t grades, float kvMult, float kvExp, float kvlpMult1, float kvlpExp1,
                  float kvlpMult2, float kvlpExp2, float ktMult, float ktExp, float fanSlopeRise, float fanSlopeFall,
                  float fanCoeffRise, float fanCoeffFall);
uint16_t laGrade(const char *name, float min, float nom, float max, const char *description);
void laDelayFactor(float factor);
void laMlinkParams1(uint16_t mlink, const float values[8]);  /* pres guard volt fitb1 fitm1 loc fitm2 xsnum */
void laMlinkParams2(uint16_t mlink, const float values[4]);  /* xsabs xlnum ysnum ysabs */
void laMlinkParams3(uint16_t mlink, const float values[6]);  /* ylnum fitk1 .. fitk4 pass */

/*
** Test vectors.  laBuildVector makes vector number n, which must be the
** count of vectors made so far ("bad vector sequence"), with one Scan per
** scan position; laSetScanBit writes the next position of the vector
** (Input for direction 1, else Output), wrapping after the last.
*/
uint16_t laBuildVector(uint16_t number);
void laSetScanBit(uint16_t vect, uint16_t direction, uint16_t value);

/* Statement actions of the technology section, in the order of the file;
   lsResetTechState clears their state at the start of every parse. */
struct lsCellType;
void lsResetTechState(void);
void lsTechnologyStatement(uint32_t name, uint16_t grades, float kvMult, float kvExp, float ktMult, float ktExp,
                           float fanSlopeRise, float fanSlopeFall, float fanCoeffRise, float fanCoeffFall);
void lsTechLowPower(float mult1, float exp1, float mult2, float exp2);  /* the kvcclp group, zeros without it */
void lsTechGrade(uint32_t name, float min, float nom, float max, uint32_t description);
void lsTechCell(lsCellType cellType);
void lsTechPort(uint32_t name);
void lsTechPortLoad(float cap, float threshold, float riseSlew, float fallSlew);
void lsTechPortDriver(uint32_t name);
void lsTechPortDrive(const float values[10]);
void lsTechGroup(uint32_t groupName, uint32_t vectorName, uint16_t value);
void lsTechGroupEnd(void);
void lsTrailStatement(uint32_t startName, uint32_t stopName, uint16_t unate, float rise, float fall);
void lsSetupTrailStatement(uint32_t startName, uint32_t stopName, const float values[5]);
void lsTrailsLogOnly(bool logOnly);  /* the timing model's trails are only logged */
void lsTechTable(uint32_t name);
void lsTechTableValue(double value);
void lsTechTableRowEnd(void);
void lsTechTablesEnd(void);
void lsTechLink(uint16_t wireType1, uint16_t wireType2);
void lsTechLinkParams1(const float values[8]);
void lsTechLinkParams2(const float values[4]);
void lsTechLinkParams3(const float values[6]);

/*
** Shift registers of the first families.  lsBuildShift builds the register
** on the channel of the number (vertical or horizontal) with its three IO
** cells ("lsBuildShift: bad cell name").  lsBuildSbits gives it one s-bit
** per letter A to Z or a to z of the text (other characters are skipped);
** a bit that controls a wire takes the next track of the crossing channel
** whose corridor carries s-bits, from the position given, and the track's
** wire at the register's channel (or beside it: "lsBuildSbits: no wire"
** ends the program).  The statement actions keep the current register.
*/
uint16_t lsBuildShift(bool vertical, uint16_t chanNumber, const char *cell1, const char *cell2, const char *cell3);
void lsBuildSbits(uint16_t shift, uint16_t chanNumber, uint16_t position, const char *letters);
void lsShiftPattern(bool vertical, uint16_t chanNumber, uint32_t cell1, uint32_t cell2, uint32_t cell3);
void lsShiftBits(uint16_t chanNumber, uint16_t position, uint32_t letters);

/* The embedded-block timing model: its cell and scale, each pin and its timing groups. */
void lsTimingModelCell(lsCellType cellType, float kFactor, float expectedFreq, float freq);
void lsTimingPin(uint32_t name);
void lsTimingPinCap(float cap);
void lsTimingInput(uint32_t relatedPin, uint32_t timingType, float rise, float fall);
void lsTimingOutput(uint32_t relatedPin, uint32_t timingType, float rise, float riseRes, float fall, float fallRes);

/* Signature, delay and test sections. */
void lsSignaturePort(uint32_t port);
void lsDelayPort(uint32_t port);
void lsDelayPortDelay(float rise, float fall);
void lsDelayPortSlew(float rise, float fall);
void lsVectorStatement(uint16_t number);
void lsScanDirection(uint16_t direction);  /* 1 scanin, 2 scanout */
void lsScanValue(uint16_t value);
void lsTestEnd(void);

#endif /* LS_LSTECH_H */
