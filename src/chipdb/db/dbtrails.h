/*
** dbtrails.h -- timing trails of the master cells, the delays read from
** them, cell and port usage, cell and fragment counts, the utilization
** summary and the test-vector fault coverage.
**
** A trail is a timing arc of a master cell from a start master port to a
** stop master port.  The device data give it a Rise and a Fall delay (a
** check arc: SetupRise, SetupFall and Hold) and a unateness.  Preparing the
** trails after a design has loaded gives every trail eight delay fields,
** named by the edge at the start port and the edge at the stop port
** (RF: rising input, falling output), each as a minimum and a maximum; it
** adds the pad loads and the clock-network arcs and closes the trail graph,
** so that a path through internal master ports is one trail from its first
** port to its last.
**
** A delay below 0 means that there is no such arc; -1.0 is written for it.
** Delays read through the getters are scaled by Root.DelayFactor.
*/
#ifndef DB_DBTRAILS_H
#define DB_DBTRAILS_H

#include <cstdint>

/* Trail.Unate values. */
enum {
    DB_UNATE_NON = 0,      /* non-unate */
    DB_UNATE_NEGATIVE = 1, /* negative unate: a rising input gives a falling output */
    DB_UNATE_POSITIVE = 2, /* positive unate */
    DB_UNATE_CHECK = 3     /* setup and hold check of a register input */
};

/*
** Delay arithmetic on values where a negative one stands for "none".
**   dbAddDelays: a + b when both are at least 0, else -1.
**   dbMaxDelay: -1 when both are negative, else the larger.
**   dbMinDelay: the other one when one is negative, else the smaller.
**   dbAvgDelay: the other one when one is negative, else the mean.
*/
float dbAddDelays(float a, float b);
float dbMaxDelay(float a, float b);
float dbMinDelay(float a, float b);
float dbAvgDelay(float a, float b);

/*
** Preparation, run once after a chip file has loaded: removes the trails
** without delays, then fills, loads, composes and closes the rest.
*/
void dbPrepareTrails(void);
void dbRemoveEmptyTrails(void);
void dbTakeTrailsTransitiveClosure(void);

/* Steps of the preparation, each on the current part (dbPart). */
void fillMinMaxInfo(uint32_t trail);
void fillMinMaxInfoClock(uint32_t trail);
void dbFillClockEdgeTrail(uint32_t trail);
void dbAddPadLoads(void);
void dbBuildClockNetTrails(void);
void dbBuildClockNetTrailsByCell(void);
void dbBuildRegisterClockTrails(void);
/* A trail from the earlier trail's start to the later one's stop, merged
   into an existing twin; in the mode group when one is given.  Returns the
   trail kept. */
uint32_t dbComposeTrails(uint32_t later, uint32_t earlier, uint32_t modeGrp);
void dbComposeTrailDelays(uint32_t composed, uint32_t later, uint32_t earlier);
uint16_t dbComposeTrailUnate(uint16_t laterUnate, uint16_t earlierUnate);
uint32_t dbMergeTrail(uint32_t trail);
void dbWalkTrailClosure(uint32_t trail, uint32_t modeGrp);

/*
** Delays of a trail: rising selects the output edge.  The max and min
** getters average the two input edges of the output edge; the averages of
** one field pair are (max + min) / 2, and a negative value there ends the
** program.
*/
double dbgTrailMaxDelay(uint32_t trail, bool rising);
double dbgTrailMinDelay(uint32_t trail, bool rising);
double dbGetMinMaxAvgDelay(double max, double min);
double dbgTrailAvgDelay(uint32_t trail, bool rising);
double dbgTrailRRAvgDelay(uint32_t trail);
double dbgTrailRFAvgDelay(uint32_t trail);
double dbgTrailFRAvgDelay(uint32_t trail);
double dbgTrailFFAvgDelay(uint32_t trail);
/* Maximum of trail a less minimum of trail b, for one output edge. */
double dbgTrailsRiseSpread(uint32_t a, uint32_t b);
double dbgTrailsFallSpread(uint32_t a, uint32_t b);
double dbgTrailsAvgSpread(uint32_t a, uint32_t b);

/* A cell port's routed delay for one edge: the port's delay plus its slew
   times its master port's slew, each scaled by Root.DelayFactor. */
double dbgPortRiseDelay(uint32_t port);
double dbgPortFallDelay(uint32_t port);

/*
** Usage.  A VCC or GND cell is always used; on family types 1 to 6 a cell
** is used when its Usage bits are not 0; on family type 7 by its blocks once
** the logic optimizer has run and blocks exist, else by its ports.  A port
** is used when it has a test point or a net other than its master port's
** tie-off net.  The fragment tests look for a used port of the fragment.
*/
bool dbtCellUsed(uint16_t cell);
bool dbtPortUsed(uint32_t port);
bool dbtCellFragAUsed(uint16_t cell);
bool dbtCellFragFUsed(uint16_t cell);
bool dbtCellFragQUsed(uint16_t cell);
bool dbtCellFragOUsed(uint16_t cell);
bool dbtCellFragNUsed(uint16_t cell);

/*
** Counts, through out-parameters (each set on every call).
**   countICells: bonded IO cells of the indexed IO-cell array by kind; on
**     family types 1 and 6 and the third families, bidir is the design
**     package's count of usable bonded bidirectional cells.
**   dbGetCellCounts: used cells (dbNumUserUsedCells) and available IO
**     cells (countICells); unless noOverride, a non-zero logic optimizer
**     option "Utilization" stands for the used logic cells.
**   dbGetFragCounts: used fragments; unless noOverride, the optimizer's
**     non-zero "Frag*Utilization" options stand for them.
*/
void countICells(uint16_t *input, uint16_t *bidir, uint16_t *clock, uint16_t *ioControl);
void dbGetCellCounts(uint16_t *usedInput, uint16_t *usedBidir, uint16_t *usedClock, uint16_t *usedLogic,
                     uint16_t *availInput, uint16_t *availBidir, uint16_t *availClock,
                     uint16_t *usedIOControl, uint16_t *availIOControl, bool noOverride);
void dbGetFragCounts(uint16_t *a, uint16_t *f, uint16_t *o, uint16_t *n, uint16_t *q, uint16_t *q2,
                     bool noOverride);

/* Result lines of the log: logic-cell, IO-cell, clock and bidirectional use. */
void dbLogUtilizationSummary(void);

/* Test vectors and stuck-at coverage from the test-vector tool's options.
   When one of the options is missing the stuck-at counts and the coverage
   are 0 and *total is left as it was. */
void dbGetFaultCoverage(uint16_t *vectors, uint16_t *sa0, uint16_t *sa1, uint16_t *total, float *coverage);

#endif /* DB_DBTRAILS_H */
