/*
** lstiming.cpp -- trails, mode groups and the timing values of master
** ports and ports read from a chip file.
*/
#include "ls/lstiming.h"

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "ls/lsdesign.h"

// Passes timing values on to the database's builders and setters, after testing that the records
// they name exist. A trail needs both of its master ports, and one missing port is enough to get
// db0Trail back. The value setters test once at the top, so a missing record gets none of its
// values rather than some. laModeGroup forwards its arguments without such a test.
uint32_t lsBuildTrail(uint16_t startMport, uint16_t stopMport, uint16_t unate, float rise, float fall)
{
    if (!dbtMportExists(startMport) || !dbtMportExists(stopMport)) return db0Trail;
    return dbBuildTrail(startMport, stopMport, unate, rise, fall);
}

// Unlike lsBuildTrail this takes no unate code. Setup values come separately for rise and fall,
// hold as a single value.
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

void laMportLoad(uint16_t mport, float cap, float threshold, float riseSlew, float fallSlew)
{
    if (!dbtMportExists(mport)) return;
    dbsMportCap(mport, cap);
    dbsMportThreshold(mport, threshold);
    dbsMportRiseSlew(mport, riseSlew);
    dbsMportFallSlew(mport, fallSlew);
}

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
    // The shift arguments are stored in the Break fields, so they must be read back under that
    // name.
    dbsMportRiseBreak(mport, shiftRise);
    dbsMportFallBreak(mport, shiftFall);
    dbsMportExtraRise(mport, extraRise);
    dbsMportExtraFall(mport, extraFall);
}

// Stores the delays only; unlike laPortSlew it records no delay-modeler run.
void laPortDelay(uint32_t port, float rise, float fall)
{
    if (!dbtPortExists(port)) return;
    dbsPortRiseDelay(port, rise);
    dbsPortFallDelay(port, fall);
}

void laPortSlew(uint32_t port, float rise, float fall)
{
    if (!dbtPortExists(port)) return;
    dbsPortRiseSlew(port, rise);
    dbsPortFallSlew(port, fall);
    // Reached only when the port exists and both slews are stored, so a call for a missing port
    // leaves no run recorded.
    lsRecordRun(DB_TOOL_DELAY_MODELER);
}
