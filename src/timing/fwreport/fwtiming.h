/*
** fwtiming.h -- the design report's timing part: the longest pad-to-pad
** path, frequency, setup and clock-to-out of every clock with the matrix
** of delays between clocks, and every timing constraint of the design
** beside its analysed result in one table (clock periods and globals, pad
** constraints, point-to-point delays, false and multicycle paths).
**
** Every writer writes to the report's file (fwReportFile).  Delays of the
** path analyzer are printed multiplied by the delay modeler's "KFactor";
** the figures of fwWorstPadDelay are the analyzer's own.  The Reported
** flags of FreqConst, PinToPinConst, FalsePathConst and
** MulticyclePathConst records are set as their rows are written and stay
** set after the report.
*/
#ifndef FWREPORT_FWTIMING_H
#define FWREPORT_FWTIMING_H

#include <cstdint>
#include <string>

#include "db/dbclasses.h"
#include "dd/ddrutil.h"

/* Limits of the searches behind the constraint rows. */
#define FW_PAD_PATH_BUDGET 5000u   /* most paths of one pad-constraint pass */
#define FW_PAIR_PATH_BUDGET 200u   /* most paths of a point-to-point or exception pass */
#define FW_MISS_MARGIN 0.05f       /* a result this far past its bound is a miss */

/*
** The budgets in use (the two above; a test makes them small).  A pad
** constraint's figure takes its register's clock info beside the data
** delay, and an exception's the paths through its through side: a row
** whose search was cut says so after it, and the log has a warning.  A
** point-to-point figure is the data delay alone, so the worst path of a
** pair comes first of its paths: a pair the cut left out is searched
** again in the next pass.
*/
extern uint32_t fwPadPathBudget;
extern uint32_t fwPairPathBudget;

/* Text of a figure that is not known. */
#define FW_NOT_AVAILABLE "   N/A"

/*
** Timing results.  fwReportTimingResults writes, in order, the longest
** pad-to-pad line, computes the clock values (kept in the clock records:
** a clock with any of MaxPeriod, MaxSetup, MaxClkToOut above 0 keeps all
** three), fills the clock matrix (-1.0 where unknown), the summary table
** and the matrix.  Only the first FW_MAX_CLOCK_DOMAINS clocks enter the
** matrix.
*/
void fwReportTimingResults(void);
void fwReportLongestPadToPad(void);
void fwComputeClockValues(void);
void fwFillClockMatrix(void);
void fwReportClockSummary(void);
void fwPrintClockSummaryRow(uint16_t clock);
void fwPrintClockMatrix(void);
bool fwPathThroughBidirPad(uint32_t path); /* family 1: ends on a pad-and-register net through its bidir pad */

/*
** A clock's period from a search cut at its limit: the figure in the clock
** record is the one that search gave, and every row that shows it (summary,
** matrix diagonal, the Period row of the constraint table) says so, in
** every report while the figure is kept; each report warns again.
** fwWriteCutPeriodNote writes the note after the row, nothing for a
** period that was not cut.
*/
bool fwPeriodWasCut(uint16_t clock);
void fwWriteCutPeriodNote(uint16_t clock);

/*
** The timing title, written once per report: the boxed "Timing Results";
** the pad-to-pad form puts the part's warnings before "Summary:", the
** summary form after it, the point-to-point form writes the box alone.
*/
enum fwTimingTitleForm {
    FW_TITLE_PAD_TO_PAD, /* title, warnings, "Summary:" */
    FW_TITLE_SUMMARY,    /* title, "Summary:", warnings */
    FW_TITLE_ALONE       /* title only */
};
void fwWriteTimingTitle(fwTimingTitleForm form);

/*
** The constraint table.  fwWriteConstraintHeader writes "Constraints:"
** and the column header once per report.  A value row shows result,
** bound, slack (bound - result) and the miss mark; a no-result row "N/A"
** in their place.  fwMissMark: "**" for an upper bound when result - 0.05
** > bound, for a lower bound when result + 0.05 < bound, else "".
*/
void fwReportConstraints(void);
void fwResetReportedFlags(void);
void fwWriteConstraintHeader(void);
void fwPrintValueRow(float result, float bound, const char *type, const char *path, bool upperBound);
void fwPrintNoResultRow(float bound, const char *type, const char *path);
const char *fwMissMark(float result, float bound, bool upperBound);

/*
** Clock and pad constraints of user-defined clocks.  Input side: setup
** and arrival times (FreqConst types 2, 4), pad to the clock's flip-flops;
** output side: departure and clock to out (types 1, 3), flip-flops to pad.
** fwWorstPadDelay gives in *delay the worst path-analyzer delay of the
** current path list between the pads the text names (wildcards, any case)
** and the clock's registers, true when there is one.
*/
void fwReportClockConstraints(void);
void fwReportClockGlobals(uint16_t clock);
void fwReportInputConstraints(uint16_t clock);
void fwReportOutputConstraints(uint16_t clock);
void fwReportFreqConstSingly(uint16_t clock, bool inputSide);
bool fwReportFreqConst(uint32_t freqConst);
bool fwWorstPadDelay(const char *text, uint16_t clock, float *delay, bool inputSide);
bool fwPathMatchesPad(const char *text, uint32_t path, bool inputSide);
bool fwReportArrivalTime(uint32_t freqConst, const char *text, uint16_t clock);
bool fwReportSetupTime(uint32_t freqConst, const char *text, uint16_t clock);
bool fwReportDepartureTime(uint32_t freqConst, const char *text, uint16_t clock);
bool fwReportClockToOut(uint32_t freqConst, const char *text, uint16_t clock);
bool fwIsRegisterEndNet(uint32_t net); /* a register output end of a pad path */

/*
** False paths and multicycle paths: their rows (the worst delay the
** search recorded in the constraint's Value), the note on multicycle
** figures and the numbered lists.  fwReportPathExceptions is false, with
** nothing written, when the design has neither kind.
*/
bool fwReportPathExceptions(void);
void fwFindExceptionPaths(void);
uint16_t fwMarkExceptionEnds(uint16_t fromGroup, uint16_t toGroup);
uint16_t fwMarkDefaultEnds(bool start, bool stop);
uint16_t fwMarkZebEnds(bool start, bool stop);
void fwPrintFalsePathRow(uint32_t constraint, float value);
void fwPrintMulticycleRow(uint32_t constraint, float value);
void fwPrintFalsePathLine(uint32_t constraint, uint32_t number);
void fwPrintMulticycleLine(uint32_t constraint, uint32_t number, uint32_t cycles);
void fwGroupText(uint16_t group, std::string &buffer); /* its name, else its nets joined by ", " */
float fwGroupClockPeriod(uint16_t group);              /* the one clock of its flip-flops, -1.0 otherwise */

/*
** Point-to-point constraints: the worst analysed path between the ends
** of each against its bound; a group constraint prints its parent once
** with the nets of its worst member pair.
*/
void fwReportPointToPoint(void);
void fwReportPinToPinSingly(bool groupsOnly);
void fwFindPinToPinPaths(void);
uint16_t fwMarkPinToPinEnds(void);
bool fwReportPathsToPinConstraints(void);
void fwReportFirstPathInSets(bool viaInferred);
bool fwReportPinToPinConstraint(uint32_t path, uint32_t startNet, uint32_t stopNet, bool viaInferred);
void fwPrintPinToPinRow(uint16_t constraint, uint32_t startNet, uint32_t stopNet, float bound, float result,
                        float slack, bool viaInferred);
bool fwAllPinToPinReported(void);
void fwMarkGroupEnds(uint16_t group, bool asStart);

/* Shared helpers of the part. */
float fwKFactor(void);                 /* the delay modeler's "KFactor" */
const char *fwNetName(uint32_t net);   /* the net's name, "" for none */
bool fwIsPlainNet(uint32_t net);       /* exists and is neither VCC nor GND */
bool fwIsBlockPart(void);              /* a SERDES or processor part */
void fwMarkStart(uint32_t net);        /* StartSet and a path-start end */
void fwMarkStop(uint32_t net);         /* StopSet and a path-stop end */

/* An assertion of the part: the condition's text ends the run. */
#define FW_ASSERT(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

/* A group of nets that is there. */
inline bool fwHasGroup(uint16_t group) { return group != db0GroupedNet && dbtGroupedNetExists(group); }

/* Every clock of the chip database in list order. */
template <class Visit>
inline void fwEachClock(Visit visit)
{
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.ClockFirst; c != db0Clock && steps++ < dbMainBlock.ClockUsed; c = dbnClock_(c))
        visit(c);
}

/* Every member net of a group in member order (nothing for no group). */
template <class Visit>
inline void fwEachGroupNet(uint16_t group, Visit visit)
{
    if (!fwHasGroup(group)) return;
    uint32_t steps = 0;
    for (uint32_t g = dbfGroupedNetGNet(group); g != db0GNet && steps++ < dbMainBlock.GNetUsed;
         g = dbnGroupedNetGNet(g))
        visit(dboNetGNet(g));
}

#endif
