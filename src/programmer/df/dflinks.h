/*
** dflinks.h -- the programming data of links on the shift-register
** families (family codes 1 to 6): for every link group of a batch the shift
** data, the HI and LO control words, the HI and LO ProgBits, the pulse
** count and, for groups with express links, the misc bytes, built into the
** session's Link and Misc records; the pulse table, supply names, polarity
** and the debug dumps of the data.
**
** Slices.  Shift data holds dfLongestShiftReg slices, control words
** dfLongestControlReg slices; in a slice bit r belongs to the shift
** register whose sequencer Id is r, a slice wider than one byte being
** stored least significant byte first.  A register's programming bits, from
** its first, go to slices L-1, L-2, ... (L the longest register); control
** bit j of every register goes to slice j.  A register whose Id does not fit
** a slice, or that has more bits than the longest register, ends the program
** (the architecture comes from a binary file and is not trusted).
**
** A link with NumMultiBit m > 0 is programmed with the m links that follow
** it in the design's program-link list: the group takes one Link record,
** keyed by its first link.
*/
#ifndef DF_DFLINKS_H
#define DF_DFLINKS_H

#include <cstdint>

/*
** Link classes of the pulse table: the index of a pulse-pair count.
*/
#define DF_CLASS_CROSS_PORT 0  /* cross link that is a port link */
#define DF_CLASS_EXPRESS 1     /* express link, not a port link */
#define DF_CLASS_SUPPLY 2      /* supply link */
#define DF_CLASS_DEFAULT 3     /* none of the others */
#define DF_CLASS_CRITICAL 4    /* critical link */
#define DF_CLASS_PORT 5        /* other port link */
#define DF_CLASS_OUTPUT_PORT 6 /* output port link */
#define DF_NUM_LINK_CLASSES 7  /* entries of the pulse table */

/* Debug bit of the programmer tool's option Debug that turns missing ProgBits into a warning. */
#define DF_DEBUG_NO_PROGBITS_WARN 32u

/*
** Batches.
**   dfGenLinkData: the Link records of up to count groups from firstLink;
**     the first link after the batch (none at the end).  The first family
**     (family code 7) has its own builder.
**   dfGenSingleLinkData: the data of one link alone (its NumMultiBit taken
**     as 0 for the call); the first link after it.
**   dfGenLinkBatchData: the builder of the shift-register families.
**   dfNextProgLink: the first link of the group after the link's group.
*/
uint32_t dfGenLinkData(uint16_t count, uint32_t firstLink, bool clearMarks, bool debug);
uint32_t dfGenSingleLinkData(uint32_t link);
uint32_t dfGenLinkBatchData(uint16_t count, uint32_t firstLink, bool debug);
uint32_t dfNextProgLink(uint32_t link);

/*
** Steps of one group.
**   dfLinkPulseCount: the group's pulse-pair count (options ForceDefaultHits,
**     ForcePulsePair and ForceNumPulsePair, the link.dat "pulse" table, the
**     pulse table by class).
**   dfGenLinkPulseData: supply assignment, ProgBits, control bits and misc
**     bytes of the HI and the LO pulse.
**   dfGenHiProgBits, dfGenLoProgBits: the ProgBits of the supplies now
**     assigned into the record, and the registers' control bits.
**   dfGenLinkMiscBits: the misc bytes of the group's express links.
**   dfVppPolarity: the polarity flags of the HI and LO supply assignment.
**   dfControlBitValue: the control bit j a sub-shift gives (0 or 1), -1 when
**     it gives none.
*/
uint8_t dfLinkPulseCount(uint32_t link);
void dfGenLinkPulseData(uint32_t link, uint32_t linkRecord, uint32_t miscRecord, bool debug);
void dfGenHiProgBits(uint32_t linkRecord);
void dfGenLoProgBits(uint32_t linkRecord);
void dfGenLinkMiscBits(uint32_t link, uint32_t linkRecord, uint32_t miscRecord, bool hi);
void dfVppPolarity(uint8_t *hi, uint8_t *lo);
int dfControlBitValue(uint32_t subShift, uint8_t j);

/*
** Packing shared with the signature and column data.
**   dfPackShiftData: every register's bit values into the slices at data.
**   dfPackControlWord: every register's HI (hi) or LO control bits of its
**     Shift record into the slices at word.
**   dfSupplyProgBits: the ProgBits of the sub-shifts' supply values (held
**     registers add none); with hi (or !hi) the registers' HI (LO) control
**     bits are set from the sub-shifts as well.
*/
void dfPackShiftData(uint8_t *data, uint32_t debugLink);
void dfPackControlWord(uint8_t *word, bool hi);
uint8_t dfSupplyProgBits(bool hi);
uint8_t dfSubShiftProgBit(uint32_t subShift); /* the sub-shift's ProgBits bit, 0 for none */
uint32_t dfSliceValue(const uint8_t *slice, uint8_t width); /* a slice's bytes, least significant first */
/* Every sequencer pass of the wire on: its enable bit and its line's driver bit (strict: a missing one ends the program). */
void dfSwitchOnWirePasses(uint32_t wire, bool strict);

/*
** Tables and names.
**   dfLoadPulseTable: the seven counts of the part base type ("DF0611:
**     Invalid part type 0x%X" for another).
**   dfSupplyName: "NONE", "VPPA".."VPPH", "GNDA".."GNDH", "UNKNOWN"; one
**     buffer that the next call overwrites.
**   dfFindSqShiftById: the sequencer shift register with the Id, none when
**     absent.
*/
void dfLoadPulseTable(uint8_t table[DF_NUM_LINK_CLASSES]);
const char *dfSupplyName(uint32_t supply);
uint32_t dfFindSqShiftById(uint16_t id);

/*
** Debug output to the debug log and the unpacking of a record.
**   dfUnpackLinkData: one u32 per slice (its bytes little-endian) into the
**     three arrays (rooms of the slice counts), and the pulse count.
*/
void dfDumpLinkData(uint32_t linkRecord, const char *label);
void dfDumpLinkDataHelp(void);
void dfDumpSupplyConnections(const char *label);
void dfUnpackLinkData(uint32_t linkRecord, uint32_t *shift, uint32_t *hiControl, uint32_t *loControl,
                      uint8_t *pulses);

#endif /* DF_DFLINKS_H */
