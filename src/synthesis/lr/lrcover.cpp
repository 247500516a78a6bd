/*
** lrcover.cpp -- cover costs, comparison and the special covers
** (lrcover.h).
*/
#include "lr/lrcover.h"

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtimdrv.h"

// Scratch mark in the net flags. lrCoverSizeCost clears it on the nets of a cover before it starts
// counting, so a mark left by an earlier call does no harm and nothing has to clear it afterwards.
#define LR_NET_COUNTED 0x400u /* Net Flags: consumed net already counted */

// Non-zero makes lrCoverSizeCost return the cover's own cell cost alone, without the cost of the
// covers that feed it.
uint32_t lrMinLevelMode = 0;

// A net that cannot be tech mapped or whose phase is forced answers true whatever covers exist.
// For the others the answer turns false once the driver block has both a positive and a negative
// cover.
bool lrtNetNeedsCover(uint32_t net)
{
    if (!lrtNetCanTechMap(net) || lrtNetPhaseForced(net)) return true;
    uint32_t block = lrqNetDriverBlock(net);
    return !lrtBlockExists(block) || !lrtCoverExists(lrfBlockPosCover(block)) ||
           !lrtCoverExists(lrfBlockNegCover(block));
}

/* Own cell cost of one family group: OZ, AZ, FZ and NZ outputs. */
struct LrCellCosts {
    uint16_t oz, az, fz, nz; /* fixed part of each output's cost */
    uint16_t ozPerAnd;       /* added per counted AND on OZ */
    uint16_t nzPerAnd;       /* added per counted AND on NZ */
    const char *badPort;     /* fatal text for any other output type */
};
static const LrCellCosts lrTarrox1Costs = {4, 2, 2, 3, 0, 0, "lr: findRootCoverSizeCost: bad tarrox1 port"};
static const LrCellCosts lrTarrox2Costs = {9, 3, 3, 4, 3, 3, "lr: findRootCoverSizeCost: bad tarrox2 port"};

// Null stands for a family without a cost table; findRootCoverSizeCost ends the program on it.
static const LrCellCosts *lrqFamilyCellCosts(uint32_t family)
{
    switch (family) {
    case KX_TARROX_1:
        return &lrTarrox1Costs;
    case KX_TARROX_2:
    case KX_TARROX_3L:
    case KX_TARROX_4:
    case KX_TARROX_3H:
    case KX_ZEB:
    case KX_ORLEND1:
        return &lrTarrox2Costs;
    default:
        return nullptr;
    }
}

// Only OZ and NZ grow with the AND count, so that count must be set on the cover first. With
// lrTarrox2Costs and 2 ANDs, OZ costs 3 * 2 + 9 = 15 and NZ 3 * 2 + 4 = 10, while AZ stays 3.
uint16_t findRootCoverSizeCost(uint32_t cover)
{
    const LrCellCosts *costs = lrqFamilyCellCosts(dbgCurrentFamilyType());
    if (costs == nullptr) utExit("lr: findRootCoverSizeCost: not tarrox1 nor tarrox2");
    uint32_t out = lrfCoverOutCPort(cover);
    uint32_t type = lrtCPortExists(out) ? lrgCPortType(out) : 0xFFFFFFFFu;
    uint16_t ands = lrgCoverNumAnds(cover);
    switch (type) {
    case LR_PT_OZ:
        return (uint16_t)(costs->ozPerAnd * ands + costs->oz);
    case LR_PT_AZ:
        return costs->az;
    case LR_PT_FZ:
        return costs->fz;
    case LR_PT_NZ:
        return (uint16_t)(costs->nzPerAnd * ands + costs->nz);
    default:
        utExit("%s", costs->badPort);
    }
}

/* The cover of the net's driver block in the phase the input reads. */
static uint32_t lrqInputCover(uint32_t cport, uint32_t block)
{
    return lrgCPortInv(cport) ? lrfBlockNegCover(block) : lrfBlockPosCover(block);
}

// Adds the stored size costs of the covers driving the inputs to the cover's own cost. It does not
// recurse, so those covers must have been costed before this one.
uint16_t lrCoverSizeCost(uint32_t cover)
{
    uint16_t cost = findRootCoverSizeCost(cover);
    if (lrMinLevelMode) return cost;
    // The marks are cleared in a pass of their own: clearing inside the counting loop would wipe
    // the mark of a net already added when a second port reads it.
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) {
        uint32_t net = lroNetCPort(c);
        if (lrtNetExists(net)) lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NET_COUNTED));
    }
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) {
        uint32_t net = lroNetCPort(c);
        // Root nets end the sum, as their logic is not charged to this cover. A net on two ports
        // is added once: own cost 15 and a driver cover of 10 give 25, not 35.
        if (!lrtNetExists(net) || lrtNetConst(net) || (lrgNetFlags(net) & LR_NET_COUNTED) || lrtNetRoot(net))
            continue;
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | LR_NET_COUNTED));
        uint32_t block = lrqNetDriverBlock(net);
        if (!lrtBlockExists(block)) continue;
        uint32_t sub = lrqInputCover(c, block);
        if (lrtCoverExists(sub)) cost = (uint16_t)(cost + lrgCoverSizeCost(sub));
    }
    return cost;
}

// The latest arrival over the inputs, each being cell delay plus net delay plus the arrival at the
// net. It reads stored time costs, so driver covers come first; with no input that counts, the
// result stays LR_NO_ARRIVAL.
float lrCoverTimeCost(uint32_t cover)
{
    float result = LR_NO_ARRIVAL;
    uint32_t out = lrfCoverOutCPort(cover);
    uint32_t outType = lrtCPortExists(out) ? lrgCPortType(out) : 0xFFFFFFFFu;
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) {
        uint32_t net = lroNetCPort(c);
        if (!lrtNetExists(net) || lrtNetConst(net)) continue;
        // Stays 0 when the driver block has no cover in either phase; such an input still counts
        // with its cell and net delay, whereas one without a driver block is skipped.
        float arrival = 0.0f;
        if (lrtNetRoot(net)) {
            arrival = lrgNetEquivArr(net);
        } else {
            uint32_t block = lrqNetDriverBlock(net);
            if (!lrtBlockExists(block)) continue;
            /* A driver without the cover of the phase read gives the arrival
               of its cover of the other phase. */
            uint32_t sub = lrqInputCover(c, block);
            if (!lrtCoverExists(sub)) sub = lrgCPortInv(c) ? lrfBlockPosCover(block) : lrfBlockNegCover(block);
            if (lrtCoverExists(sub)) arrival = lrgCoverTimeCost(sub);
        }
        float candidate = portPortDelay(lrgCPortType(c), outType) + lrEstimateNetDelay(net) + arrival;
        if (candidate > result) result = candidate;
    }
    return result;
}

/* The indexed master port of a type, none for a type the part lacks. */
static uint16_t lrqCoverMport(uint32_t type)
{
    // Keeps the lookup from indexing a table that is not there or reading past its last type.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

float portPortDelay(uint32_t inputPortType, uint32_t outputPortType)
{
    uint32_t trail = dbqTrailStartStop(lrqCoverMport(inputPortType), lrqCoverMport(outputPortType));
    if (!dbtTrailExists(trail))
        utError("lr: portPortDelay: no trail from port type %u to port type %u", inputPortType, outputPortType);
    // Each sum holds a minimum and a maximum, not yet halved; the divisors below make up for it.
    // Four sums are divided by 8 and two by 4, so fr = 1 + 3 and rf = 2 + 4 give 10 / 4 = 2.5.
    double fr = (double)dbgTrailFRmin(trail) + dbgTrailFRmax(trail);
    double rf = (double)dbgTrailRFmin(trail) + dbgTrailRFmax(trail);
    double ff = (double)dbgTrailFFmin(trail) + dbgTrailFFmax(trail);
    double rr = (double)dbgTrailRRmin(trail) + dbgTrailRRmax(trail);
    switch (dbgTrailUnate(trail)) {
    case 0:
        return (float)((fr + rf + ff + rr) / 8.0);
    case 1:
        return (float)((fr + rf) / 4.0);
    case 2:
        return (float)((ff + rr) / 4.0);
    default:
        utError("lr: portPortDelay: unknown unatness of the trail");
    }
}

/* Input ports of the cover on nets other than the two constants. */
static uint32_t lrCoverLiveInputs(uint32_t cover)
{
    uint32_t n = 0;
    for (uint32_t c = lrfCoverCPort(cover); lrtCPortExists(c); c = lrnCoverCPort(c)) {
        uint32_t net = lroNetCPort(c);
        // Counts ports, not distinct nets: a net read by two ports counts twice here, unlike in
        // lrCoverSizeCost.
        if (!lrtNetConst(net)) n++;
    }
    return n;
}

// Compares time first unless size is the goal, then size, then live inputs. A full tie returns
// false, so the incumbent stays. The candidate must exist and the costs compared must already be
// stored.
bool lrIsBetterCover(uint32_t candidate, uint32_t incumbent, bool sizeGoal)
{
    if (!lrtCoverExists(incumbent)) return true;
    if (!sizeGoal) {
        float a = lrgCoverTimeCost(candidate), b = lrgCoverTimeCost(incumbent);
        if (a < b) return true;
        if (a > b) return false;
    }
    uint16_t a = lrgCoverSizeCost(candidate), b = lrgCoverSizeCost(incumbent);
    if (a != b) return a < b;
    return lrCoverLiveInputs(candidate) < lrCoverLiveInputs(incumbent);
}

// Takes over both covers and destroys the loser, so the caller may go on using only the returned
// one.
uint32_t lrKeepBetterCover(uint32_t candidate, uint32_t incumbent, bool sizeGoal)
{
    if (!lrtCoverExists(candidate)) return incumbent;
    if (lrIsBetterCover(candidate, incumbent, sizeGoal)) {
        if (lrtCoverExists(incumbent)) lrDestroyCover(incumbent);
        return candidate;
    }
    lrDestroyCover(candidate);
    return incumbent;
}

/* The cover's output port of the type on the net, whatever its master port. */
static uint32_t lrNewOutCPort(uint32_t cover, uint32_t net, uint32_t type)
{
    uint32_t cport = lrCreateCPort();
    lrsCPortType(cport, type);
    lrsCPortoNet(cport, net);
    lrInsertCoverOutCPort(cover, cport);
    return cport;
}

// Value 0 gets one A1 input on the ground net; any other value gets a cover without inputs.
uint32_t lrCreateConstCover(uint32_t net, uint32_t value, bool sizeGoal)
{
    uint32_t cover = lrNewCover(LR_A);
    lrNewOutCPort(cover, net, LR_PT_AZ);
    if (value == 0) lrNewCPort(cover, lrGndNet, LR_PT_A1, 0);
    lrsCoverSizeCost(cover, lrCoverSizeCost(cover));
    // lrIsBetterCover reads the time cost only when size is not the goal, so it is left unset
    // otherwise.
    if (!sizeGoal) lrsCoverTimeCost(cover, 0.0f);
    return cover;
}

// The block must have exactly one output port. Size and time costs are not set here; they have to
// be computed once the cover is complete.
uint32_t lrCreateBlockCover(uint32_t block)
{
    uint32_t port = lrfBlockOutPort(block);
    utAssertTrue(lrtPortExists(port));
    utAssertTrue(!lrtPortExists(lrnBlockOutPort(port)));
    uint16_t usage = lrgBlockUsage(block);
    uint32_t cover = lrNewCover(usage);
    lrNewOutCPort(cover, lroNetPort(port), lrgPortType(port));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        lrNewCPort(cover, lroNetPort(p), lrgPortType(p), 0);
    lrNewCobl(block, cover);
    // LR_A and LR_F in the usage count one AND each, giving 0, 1 or 2. With lrTarrox2Costs an OZ
    // output then costs 9, 12 or 15.
    uint16_t ands = 0;
    if (usage & LR_A) ands = 1;
    if (usage & LR_F) ands = (uint16_t)(ands + 1);
    lrsCoverNumAnds(cover, ands);
    return cover;
}
