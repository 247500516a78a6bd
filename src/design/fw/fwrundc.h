/*
** fwrundc.h -- the post-load run: what a loaded chip file needs before it
** can be programmed.
**
** fwVerifyLoad runs once per chip file opened, after the loader: it enters
** a firm block's design mode when asked, gives unconnected terminals nets
** of their own, sets net directions, offers the design to the design-tool
** steps the programmer does not carry (they only log their names here),
** applies the embedded-block configuration file, marks the bundles a
** firm-block design may not use, repairs the speed grade, computes the
** delay modeler's K factor, prepares the timing trails, runs the
** verifier, sets net end types where a pre-pack netlist exists and
** evaluates the configuration rules.
**
** Settings: fenx.ini section "Debug" key "RunFragSim" (bit 0 only),
** section "System" key "DesignFirmZEB" (boolean); the delay modeler's
** options "LowPower", "Mode", "Corner", "SpeedGrade" (read) and
** "SpeedGrade", "KFactor" (written); the fragment netlister's option
** "IllegalVerilogChars".
*/
#ifndef FW_FWRUNDC_H
#define FW_FWRUNDC_H

#include <cstdint>

/*
** Verifier results, the value fwVerifyLoad and fwRunVerifier give; they
** follow the verifier's own codes.
*/
#define FW_VERIFY_ABORTED (-1) /* the user stopped the verifier */
#define FW_VERIFY_FATAL 1      /* fatal errors: the tools cannot run */
#define FW_VERIFY_ERRORS 2     /* errors */
#define FW_VERIFY_WARNINGS 3   /* warnings */
#define FW_VERIFY_CLEAN 4      /* nothing found */
#define FW_VERIFY_NOTES 5      /* notes only */

/*
** End-type bits of a net (EndType), set by fwSetNetEndTypes; the net-type
** marker and the block routines add their own.
*/
#define FW_END_CLOCK 0x1           /* the net of a clock: nothing else is set */
#define FW_END_INPUT_PAD 0x2       /* driven by an input pad */
#define FW_END_OUTPUT_PAD 0x4      /* drives an output pad */
#define FW_END_FLIP_FLOP 0x8       /* a flip-flop output */
#define FW_END_RAM_READ 0x10       /* RAM read data */
#define FW_END_ZEB_IN 0x100        /* crosses into the embedded block */
#define FW_END_ZEB_OUT 0x200       /* crosses out of it, or clocks across */
#define FW_END_FIRM_INPUT 0x400    /* an input pad in the firm block's zone */
#define FW_END_FIRM_OUTPUT 0x800   /* an output pad in it */
#define FW_END_MULVANE_OUT 0x1000  /* an arithmetic-cell output */
#define FW_END_ZEB_IF_IN 0x10000   /* the first further block-port flag */
#define FW_END_ZEB_IF_OUT 0x20000  /* the second */
#define FW_END_HARD_PAD_IN 0x200000  /* a pad input of a SERDES or processor part */
#define FW_END_HARD_PAD_OUT 0x400000 /* a pad output of such a part */

/*
** The run.  showVerdict goes to the verifier (0: its error and warning
** verdicts are logged, not shown); constraintFlag to the constraint-file
** entry.  The result is the verifier's (FW_VERIFY_*).
*/
int32_t fwVerifyLoad(uint8_t showVerdict, uint8_t constraintFlag);
int32_t fwRunVerifier(uint8_t showVerdict);

/*
** Steps of the run, also called on their own (the timing analysis calls
** fwSetKFactor and fwSetNetEndTypes).
**   validateSpeedGrade: a SpeedGrade naming no grade of the part becomes
**     the grade of smallest Nom and fwRequestedSpeedGrade the text asked
**     for; no grade at all is the exit "validateSpeedGrade: No speed
**     grades.".
**   fwSetKFactor: the delay modeler's KFactor from its mode, corner, grade
**     and low-power options; an error inside leaves it unchanged.
**   fwBuildNetsForOpenTerms: a net of its own for each unconnected
**     terminal of a used gate that needs one.
**   fwMarkForbiddenBunds: on a firm-block part, Forbidden 1 for every
**     bundle outside the block's areas, 0 inside.
**   fwSetNetEndTypes: EndType of every net from its ends (FW_END_*).
**   checkCurrPrePackNetlist: a new pre-pack netlist compared with the old.
*/
void validateSpeedGrade(void);
void fwSetKFactor(void);
void fwBuildNetsForOpenTerms(void);
void fwMarkForbiddenBunds(void);
void fwSetNetEndTypes(void);
void checkCurrPrePackNetlist(void);

/*
** Terminal helpers.  fwGetTermPortKind: 1 input, 2 output, 3 bidirectional
** by the first suggested port of direction 2 or 3 ("Master Gate Terminal
** %s-%s not mapped to a Tarrox cell port" for a suggestion without one).
** fwUniqueNetName: the gate's name, else the name with 0, 1, ... appended,
** the first that names no net (one buffer the next call overwrites).
** fwBuildTermNet: a new net of that name holding the terminal.
*/
#define FW_PORT_INPUT 1
#define FW_PORT_OUTPUT 2
#define FW_PORT_BIDIR 3
uint8_t fwGetTermPortKind(uint32_t term);
const char *fwUniqueNetName(uint16_t gate);
uint32_t fwBuildTermNet(uint32_t term);
bool fwMtermHasRoutableInput(uint16_t mterm);
bool fwBundInZebArea(uint32_t bund, uint16_t area);

#endif /* FW_FWRUNDC_H */
