/*
** cfexpand.h -- IO timing and point-to-point constraint records, their
** expansion from groups of nets into per-net constraints, the path
** analyzer's paths as read-only point-to-point constraints, clock
** attributes, the arrival and departure marks of nets, and the scramble of
** embedded-block path text.
**
** Records (chip database): PinToPinConst (u16) with source and destination
** nets or groups, Value, Inferred (made by expansion), ReadOnly (made from
** a path); FreqConst (u32) with Type, Value, clock net, net or group,
** Inferred.  An explicit per-net constraint is never overwritten; an
** inferred one is replaced by a later or more specific group constraint,
** with a warning when asked.  New records take a released record first
** and stand at the end of their class's list.
*/
#ifndef CF_CFEXPAND_H
#define CF_CFEXPAND_H

#include <cstdint>

/* IO timing types (FreqConst.Type) and their names in messages. */
enum {
    CF_IO_DEPARTURE = 1,   /* "Departure Time" */
    CF_IO_SETUP = 2,       /* "Setup Time" */
    CF_IO_CLK_TO_OUT = 3,  /* "Clock To Out Delay" */
    CF_IO_ARRIVAL = 4      /* "Arrival Time" */
};
const char *cfIOTimingTypeName(uint32_t type);

/*
** Point-to-point records.
**   cfFindPinToPinConst: the first record with exactly these nets.
**   cfNewPinToPinConst: the nets and groups given (not none), Value,
**     Inferred, and the parent only when inferred; not linked into the
**     source net's list.
**   cfNewPathPinToPinConst: both nets, linked at the head of the source
**     net's list.
**   cfOverwritePinToPinConst: an inferred record gets the value and the
**     parent (with warn: the overwrite warning naming both parents first);
**     any other record stays as it is.
**   cfPinToPinSourceText, cfPinToPinDestText: the side's group name, else
**     its net's name, else "".
*/
uint16_t cfFindPinToPinConst(uint32_t sourceNet, uint32_t destNet);
uint16_t cfNewPinToPinConst(uint16_t parent, uint32_t sourceNet, uint32_t destNet, uint16_t sourceGroup,
                            uint16_t destGroup, float value, uint8_t inferred);
uint16_t cfNewPathPinToPinConst(uint32_t sourceNet, uint32_t destNet);
void cfOverwritePinToPinConst(uint16_t record, uint16_t parent, float value, uint32_t sourceNet,
                              uint32_t destNet, bool warn);
const char *cfPinToPinSourceText(uint16_t record);
const char *cfPinToPinDestText(uint16_t record);

/*
** IO timing records.
**   cfNewIOTiming: a record of the type, value, clock net, net (or none),
**     group (or none) and inferred flag.
**   cfFindIOTiming: the first record with that net, type and clock net.
**   cfOverwriteIOTiming: an inferred record gets the value (with warn: the
**     overwrite warning first); any other stays.
*/
uint32_t cfNewIOTiming(uint32_t type, float value, uint32_t clockNet, uint32_t net, uint16_t group,
                       uint8_t inferred);
uint32_t cfFindIOTiming(uint32_t net, uint32_t type, uint32_t clockNet);
void cfOverwriteIOTiming(uint32_t record, float value, uint32_t type, uint32_t net, bool warn);

/*
** Clocks and marks.
**   cfSetClockAttributes: the clock's base clock gets the period (a new
**     BaseClk when it has none); BaseMultiple 1, Setup, ClkToOut and
**     UserDefined as given.  Returns the clock.
**   cfMarkIOTimingNets: UseArrival and UseDeparture of every net from the
**     IO timing records (types 1, 3 departure; 2, 4 arrival; VCC and GND
**     never marked).
**   cfFindBaseClkByPeriod: the first base clock whose period differs from
**     the one given by less than 1 % of it; none otherwise.
*/
uint16_t cfSetClockAttributes(uint16_t clock, float period, float setup, float clockToOut,
                              uint8_t userDefined);
void cfMarkIOTimingNets(void);
uint16_t cfFindBaseClkByPeriod(float period);

/*
** Expansion, in order: IO timing groups; point-to-point group to group,
** group to net, net to group (only pairs joined through combinational
** logic).  cfExpandPinToPinConst expands one record.  cfApplyPathConstraints
** rebuilds the read-only point-to-point records from the connected paths,
** keeping the smaller limit of paths with the same ends; a constraint from
** the file on the same ends wins, with one warning per run.
*/
void cfExpandConstraints(bool warn);
void cfExpandPinToPinConst(uint16_t record, bool warn);
void cfApplyPathConstraints(void);

/*
** The scramble of embedded-block path text: a fixed permutation of the
** printable characters 33 to 126; every other character (white space
** included) is left as it is, so scrambled names stay separate words.
** cfDecodeChar undoes cfEncodeChar.  cfEncodeBuf scrambles in place; false,
** nothing changed, for a null or empty text.
*/
int cfEncodeChar(int c);
int cfDecodeChar(int c);
bool cfEncodeBuf(char *text);

#endif /* CF_CFEXPAND_H */
