/*
** fwtime.h -- the programming-time estimate and the pairing report of a
** sequenced design, written to the log as debug lines.
**
** Both walk the design's links to program in sequence order, where a set
** is a head link and its NumMultiBit partners, programmed together.  The
** times are in milliseconds; the constants and the pulse counts per link
** class are read from fenx.ini section "Programming Time".
*/
#ifndef FW_FWTIME_H
#define FW_FWTIME_H

#include <cstdint>

/* Link classes of the estimate, in the order of the pulse-count keys. */
#define FW_LINK_CRITICAL 0
#define FW_LINK_EXPRESS 1
#define FW_LINK_OUTPUT 2
#define FW_LINK_INPUT 3
#define FW_LINK_OTHER 4
#define FW_LINK_CLASSES 5

/* The timing constants (ms) and pulse counts an estimate uses. */
struct fwProgTimeConstants {
    double defaultKsrb, nonDefaultKsrb;               /* per shift bit */
    double defaultCommonSetup, nonDefaultCommonSetup; /* per set */
    double defaultKmulticommon, nonDefaultKmulticommon; /* per link of the set */
    double defaultTrisePolarity1, nonDefaultTrisePolarity1; /* rise times */
    double nonDefaultTpulsewidth;                     /* pulse width */
    double nonDefaultTpulsewidthPolarity1, nonDefaultTpulsewidthPolarity2; /* widths of the two polarities */
    double nonDefaultPulseSetup, nonDefaultKmultipulse; /* per further pulse */
    uint32_t pulses[FW_LINK_CLASSES];                 /* pulses of each class (FW_LINK_*) */
};

/*
** Pieces of the estimate.  fwShiftLength: the shift length of a part
** type, -1 for a type the estimate does not know.  fwReadProgTimeConstants:
** the constants of the part named (keys "%sLinkPulses%s" before
** "%sLinkPulses").  fwLinkProgTime: one link's time in a set of setSize
** links.  fwSetProgTime: the time of a set, the largest of its links'
** times and at least 0.
*/
int32_t fwShiftLength(uint32_t partType);
void fwReadProgTimeConstants(fwProgTimeConstants *c, const char *partName);
double fwLinkProgTime(const fwProgTimeConstants *c, bool defaultLink, uint32_t pulses, uint32_t setSize,
                      int32_t shiftLength);
double fwSetProgTime(const double *linkTimes, uint32_t count);

/*
** The two reports.  fwEstimateProgTime: "Programming time estimation not
** supported for %s" for an unknown part type goes to the caller's error
** frame; the sequencer not run and a constant that is 0 or negative
** ("Invalid programming time constants in Torbel.INI") end the estimate
** in its own.  fwLogPairingSummary: a warning before sequencing.
*/
void fwEstimateProgTime(void);
void fwLogPairingSummary(void);

#endif /* FW_FWTIME_H */
