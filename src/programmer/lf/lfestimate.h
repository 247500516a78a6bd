/*
** lfestimate.h -- the programming-time estimate and the pairing report of
** a loaded LOF file's link objects, written to the debug log.
**
** Each link object falls in one class by its pulse count and misc bytes
** against the part's pulse table; its time adds the shift and control
** loads, the download of the next object and its pulses, by the constants
** of the settings section "Programming Time" (milliseconds).
*/
#ifndef LF_LFESTIMATE_H
#define LF_LFESTIMATE_H

#include <cstdint>

/*
** Link classes of the estimate, in the order they are tested and reported.
*/
#define LF_CLASS_DEFAULT 0  /* supply-link pulses, no misc */
#define LF_CLASS_INPUT 1    /* cross-port-link pulses, no misc */
#define LF_CLASS_OUTPUT 2   /* output-port, default or port-link pulses, no misc */
#define LF_CLASS_CRITICAL 3 /* critical-link pulses, no misc */
#define LF_CLASS_EXPRESS 4  /* express-link pulses with misc */
#define LF_CLASS_OTHER 5    /* all the rest */
#define LF_NUM_CLASSES 6    /* classes */
#define LF_MAX_PAIRING 8    /* supply bits one cycle programs at most */

#define LF_TIME_SECTION "Programming Time" /* settings section of the constants */
#define LF_TIME_MAX_MS 10000.0             /* largest value of a constant; above it the default is used */

/*
** The timing constants in milliseconds.  All but the four transitions must
** be above 0 ("LF05006:  Invalid programming time constants").  A
** transition below 0, or a constant above LF_TIME_MAX_MS, is warned about
** ("[Programming Time] %s %g is out of range ...") and its default used.
*/
struct lfTimeConstants {
    double shiftBit;     /* "Millisecond Per Shift Bit" */
    double controlBit;   /* "Millisecond Per Control Bit" */
    double commByte;     /* "Millisecond Per COMM Byte" */
    double uncompByte;   /* "Millisecond Per Uncompress Byte" */
    double defaultHi;    /* "Default HI Pulse Width" */
    double otherHi;      /* "Non Default HI Pulse Width" */
    double otherLo;      /* "Non Default LO Pulse Width" */
    double shiftToCtrl;  /* "Shift To Control" */
    double ctrlToLink;   /* "Control To Link" */
    double linkToCtrl;   /* "Link To Control" */
    double linkToShift;  /* "Link To Shift" */
    double measureIpp;   /* "Measure One Ipp" */
    double rampHi;       /* "Ramp Four Vpp HI" */
    double rampLo;       /* "Ramp Four Vpp LO" */
};

/*
** Entry points; each opens its own error frame, so an error ends the report
** only.  0 when the report was written, 1 after an error.
**   lfEstimateProgTime: the total and per-class time and the sessions
**     (one more than the objects, 0 for none).
**   lfPairingReportCounts: the objects of each class by supply bits, then
**     lfPairingReport; an average over no cycles prints 0.00.
*/
int16_t lfEstimateProgTime(void);
int16_t lfPairingReportCounts(void);
void lfPairingReport(const uint32_t counts[LF_NUM_CLASSES][LF_MAX_PAIRING + 1], uint32_t objects,
                     uint32_t pulses);

/*
** Pieces.
**   lfReadProgTimeConstants: the constants from the settings (errors above).
**   lfIsDefaultLink .. lfIsExpressLink: the class tests against the
**     part's pulse table ("LF0500:  objData does not exist." .. "LF0504"
**     for none, in that order); lfLinkClass: the first class that holds.
**   lfSupplyBitCount: the set bits of the HI prog bits (for an express
**     object the fewer of HI and LO); 0 when they are 0, which the callers
**     report ("LF0505:  No Prog bits for link %s.", "LF0507" likewise).
**   lfLinkTime: the milliseconds of one object with next the object after
**     it (none for the last); a pulse count of 0 adds no LO pulses.
*/
void lfReadProgTimeConstants(lfTimeConstants *c);
bool lfIsDefaultLink(uint32_t obj, const uint8_t *table);
bool lfIsInputLink(uint32_t obj, const uint8_t *table);
bool lfIsOutputLink(uint32_t obj, const uint8_t *table);
bool lfIsCriticalLink(uint32_t obj, const uint8_t *table);
bool lfIsExpressLink(uint32_t obj, const uint8_t *table);
uint32_t lfLinkClass(uint32_t obj);
uint32_t lfSupplyBitCount(uint32_t obj, uint32_t cls);
double lfLinkTime(const lfTimeConstants &c, uint32_t obj, uint32_t next);

#endif /* LF_LFESTIMATE_H */
