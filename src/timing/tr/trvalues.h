/*
** trvalues.h -- the timing report's clock figures: the maximum setup time
** of the input pads against a clock, the maximum clock-to-out time of its
** flip-flops, its maximum register-to-register period and the maximum
** period between two clocks, with the clock insertion of an embedded block
** on parts that have one.
**
** The caller runs trStart and trCollectClockNetworkPaths for every clock
** concerned first; a clock without clock-network paths gives 0.0 from
** every figure.  Delays are in ns as the path analyzer gives them.
*/
#ifndef TR_TRVALUES_H
#define TR_TRVALUES_H

#include <cstdint>

#include "tr/trcollect.h"

#define TR_NO_SETUP -1000.0f     /* setup figure before any flip-flop's setup path */
#define TR_PERIOD_BUDGET_MAX 9999u /* most paths a period search lists */

/* The four figures. */
float trMaxSetup(uint16_t clock);
float trMaxClockToOut(uint16_t clock);
float trMaxPeriod(uint16_t clock);
float trMaxPeriodBetween(uint16_t clock1, uint16_t clock2);

#define TR_PERIOD_SEARCH_MAX 1048576u /* most paths a period search lists when it searches again past its cut */

/*
** The path budget of a period search of n (or first x second) flip-flops:
** their product, at most trPeriodBudgetMax (TR_PERIOD_BUDGET_MAX; a test
** makes it small).  A period whose search was cut searches again up to
** trPeriodSearchMax paths (TR_PERIOD_SEARCH_MAX), so that the figure is
** the worst over every pair; past that trPeriodCut is set (cleared by the
** caller) and the figure rests on a cut search.
*/
extern uint32_t trPeriodBudgetMax;
extern uint32_t trPeriodSearchMax;
extern bool trPeriodCut;
uint32_t trPeriodBudget(uint32_t first, uint32_t second);

/*
** The register-to-register loop over the current path list: the worst
** period (strictly larger replacing, so the first of equal ones stays) with
** the nets it runs between; the start register's info from startArray, the
** end register's from endArray (both by stop net); with zeb the block's
** insertion delays late and early enter.  A work array of the list's size
** holds the paths' own infos and is destroyed at the end.  With
** onePathPerPair the list holds one path per pair (a per-pair search that
** did not overflow): every path is its pair's worst, and neither the check
** against the other paths nor the work array is needed.
*/
struct TrPeriod {
    float best = 0.0f;         /* the worst period, 0.0 without one */
    uint32_t start = tr0Net;   /* its start net */
    uint32_t stop = tr0Net;    /* its stop net */
};
TrPeriod trWorstPeriodOfList(uint32_t startArray, uint32_t endArray, bool zeb, float late, float early,
                             bool onePathPerPair = false);

/* Embedded-block clock insertion. */
bool trZebClockInsertion(uint16_t clock, float *late, float *early, bool withoutReturn, uint16_t *clockMport,
                         uint16_t *cell);
uint32_t trZebBidirClockTrail(uint16_t clockMport, uint16_t cell); /* clock mport to the first bidirectional port */
float trZebPortWorstDelay(uint32_t *netOut, uint16_t clockMport, uint16_t cell, bool outputs);

#endif
