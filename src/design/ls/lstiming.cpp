/*
** lstiming.cpp -- trails, mode groups and the timing values of master
** ports and ports read from a chip file.
*/
#include "ls/lstiming.h"

#include <cstring>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "ls/lsdesign.h"

// Both ends are tested first, so a name lookup that found no master port can be passed straight in
// and dbBuildTrail gets only existing ones.
uint32_t lsBuildTrail(uint16_t startMport, uint16_t stopMport, uint16_t unate, float rise, float fall)
{
    if (!dbtMportExists(startMport) || !dbtMportExists(stopMport)) return db0Trail;
    return dbBuildTrail(startMport, stopMport, unate, rise, fall);
}

// There is no unate argument, unlike lsBuildTrail, because a check trail has a code of its own.
uint32_t lsBuildSetupHoldTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                               float setupZeroRise, float setupZeroFall, float hold)
{
    if (!dbtMportExists(startMport) || !dbtMportExists(stopMport)) return db0Trail;
    return dbBuildSetupTrail(startMport, stopMport, setupRise, setupFall, setupZeroRise, setupZeroFall, hold);
}

uint32_t laModeGroup(const char *groupName, const char *vectorName, uint8_t value, uint16_t mcell)
{
    return dbBuildModeGrp(groupName, vectorName, value, mcell);
}

// Load values are stored exactly as read; only laSetupHoldArc and laMergeTrail pass theirs through
// lsScaled.
void laMportLoad(uint16_t mport, float cap, float threshold, float riseSlew, float fallSlew)
{
    if (!dbtMportExists(mport)) return;
    dbsMportCap(mport, cap);
    dbsMportThreshold(mport, threshold);
    dbsMportRiseSlew(mport, riseSlew);
    dbsMportFallSlew(mport, fallSlew);
}

// Rise and fall alternate through the argument list, and every argument is a float, so the
// compiler will not catch a swapped pair.
void laMportDrive(uint16_t mport, float res1Rise, float res1Fall, float rampRise, float rampFall, float srampRise,
                  float srampFall, float shiftRise, float shiftFall, float extraRise, float extraFall)
{
    if (!dbtMportExists(mport)) return;
    dbsMportRiseRes1(mport, res1Rise);
    dbsMportFallRes1(mport, res1Fall);
    dbsMportRiseRamp(mport, rampRise);
    dbsMportFallRamp(mport, rampFall);
    dbsMportRiseSRamp(mport, srampRise);
    dbsMportFallSRamp(mport, srampFall);
    // The shift values of the statement are kept in the Break fields.
    dbsMportRiseBreak(mport, shiftRise);
    dbsMportFallBreak(mport, shiftFall);
    dbsMportExtraRise(mport, extraRise);
    dbsMportExtraFall(mport, extraFall);
}

void laPortDelay(uint32_t port, float rise, float fall)
{
    if (!dbtPortExists(port)) return;
    dbsPortRiseDelay(port, rise);
    dbsPortFallDelay(port, fall);
}

// The run is recorded only after slews have been stored; a none port returns before it, and
// laPortDelay records nothing.
void laPortSlew(uint32_t port, float rise, float fall)
{
    if (!dbtPortExists(port)) return;
    dbsPortRiseSlew(port, rise);
    dbsPortFallSlew(port, fall);
    lsRecordRun(DB_TOOL_DELAY_MODELER);
}

/* ------------------------------------------------------------ embedded-block timing model */

static float lsTimingScale = 1.0f;  /* scale of the timing model being read */

// Call this before the arcs of a model are read, as the scale stays in force until the next call.
// A k factor of 1.2 with frequencies 50 and 100 gives 0.6, so with delay factor 1 an arc value of
// 3.0 is stored as 5.0.
void laSetTimingScale(float kFactor, float expectedFreq, float freq)
{
    lsTimingScale = (float)((double)kFactor * (double)expectedFreq / (double)freq);
}

void laMportCap(uint16_t mport, float cap)
{
    if (dbtMportExists(mport)) dbsMportCap(mport, cap);
}

/* A timing value less the delay factor (a device without one has factor 1) and the model's scale. */
static float lsScaled(float value)
{
    float factor = dbgRootDelayFactor(dbRoot);
    return value / (factor > 0.0f ? factor : 1.0f) / lsTimingScale;
}

/* Raises the trail's rise and fall to the values, or builds the trail non-inverting. */
static void lsRaiseTrail(uint16_t start, uint16_t stop, float rise, float fall, bool clockFromStart)
{
    // Several arcs may name the same pair of ports; they are merged into one trail.
    uint32_t trail = dbqTrailStartStop(start, stop);
    if (trail != db0Trail) {
        // Rise and fall are compared separately, so arcs of (2, 5) and (3, 4) leave (3, 5),
        // whatever their order. The trail's unate code is not touched.
        if (rise > dbgTrailRise(trail)) dbsTrailRise(trail, rise);
        if (fall > dbgTrailFall(trail)) dbsTrailFall(trail, fall);
        return;
    }
    // The clock is set only along with a new trail; an existing one returned above.
    if (clockFromStart) dbsMportClockingMport(stop, start);
    lsBuildTrail(start, stop, LS_UNATE_NONINV, rise, fall);
}

void laSetupHoldArc(uint16_t pin, uint16_t related, const char *timingType, float rise, float fall)
{
    if (!dbtMportExists(pin) || !dbtMportExists(related)) return;
    // Scaling comes before the comparisons below because the stored values they are compared with
    // are already scaled.
    float r = lsScaled(rise), f = lsScaled(fall);
    if (strcmp(timingType, "setup_falling") == 0) return;
    if (strcmp(timingType, "hold_rising") == 0 || strcmp(timingType, "hold_falling") == 0) {
        dbsMportClockingMport(pin, related);
        // The pin has a single Hold for both edges, so the larger of the two is the one that
        // covers both.
        float hold = r > f ? r : f;
        if (hold > dbgMportHold(pin)) dbsMportHold(pin, hold);
        return;
    }
    if (strcmp(timingType, "setup_rising") == 0) {
        dbsMportClockingMport(pin, related);
        if (r > dbgMportSetupRise(pin)) dbsMportSetupRise(pin, r);
        if (f > dbgMportSetupFall(pin)) dbsMportSetupFall(pin, f);
        return;
    }
    lsRaiseTrail(pin, related, r, f, false);
}

// The timing type and the two resistances are accepted but not used, hence their missing names.
void laMergeTrail(uint16_t start, uint16_t stop, const char *, float rise, float fall, float, float)
{
    if (!dbtMportExists(start) || !dbtMportExists(stop)) return;
    uint32_t type = dbgMportType(start);
    lsRaiseTrail(start, stop, lsScaled(rise), lsScaled(fall), type == 1 || type == 7);
}

// The trailing quote is cut in place, so the text must be writable, and the result points into it,
// so it must not outlive the text. A lone quote becomes the empty text, and the length test keeps
// an empty text from being read before its start.
const char *laStripQuotes(char *text)
{
    size_t n = strlen(text);
    if (n > 0 && text[n - 1] == '"') text[--n] = '\0';
    return text[0] == '"' ? text + 1 : text;
}
