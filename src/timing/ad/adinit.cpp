/*
** adinit.cpp -- the module's life for its caller (adinit.h): its settings,
** opening and closing, the set-up that runs the graph's builds (the kept
** update of adkept.cpp, else the whole build of adgraph.cpp, then the
** time objects; check mode compares with adreference.cpp's), the start and
** stop points and the ports' directions.
*/
#include "ad/adinit.h"

#include <cstdlib>
#include <vector>

#include "ad/adclock.h"
#include "ad/adgraph.h"
#include "ad/adddr.h"
#include "ad/admisc.h"
#include "ad/adslack.h"
#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"

uint16_t adDebug = 0;
bool adPlacerMode = false;
bool adIgnoreTimeConstraints = false;
uint16_t adVirtualClock = AD_NONE16;
bool adHasUserClocks = false;
bool adHasConstraints = false;
bool adMultiCycleEnabled = false;
bool adCheckSetup = false;
uint32_t adSetupMismatches = 0;
uint32_t adKeptSetups = 0;
uint32_t adKeptTimesSetups = 0;

/*
** The flags of the ports whose flags are fixed by their master port and
** netlist port, by port id, kept from one set-up to the next: a port
** found with the same two takes them without the type tests (most ports
** of a step's set-up are those of the one before).  adInit empties it.
*/
struct adPointMemo {
    uint16_t mport;    /* master port the flags were found for */
    uint32_t nlport;   /* netlist port the flags were found for */
    uint16_t nlmaster; /* that netlist port's master (a register output is told by it) */
    uint8_t flags;   /* as adPointFlags */
    bool valid;      /* flags found and fixed */
};
static std::vector<adPointMemo> adPointMemos;

/*
** The flags found for a master port within one pass over every port
** (adSetStartStopPointsKept), by master port id: whether they are fixed
** follows from the master port and the netlist port's master alone, and
** so do fixed flags, so the ports of one master port with the same
** netlist master share them (most ports of a design are those of a few
** master ports).  Made at the pass's first port not found in the memo;
** empty outside the pass.
*/
struct adPointShared {
    uint16_t nlmaster; /* netlist master the flags were found for */
    uint8_t hasNL;     /* found for a port with a netlist port */
    uint8_t flags;     /* as adPointFlags, when fixed */
    uint8_t state;     /* 0 none found, 1 fixed, 2 not fixed */
};
static std::vector<adPointShared> adPointShares;
static bool adPointSharing = false; /* within the pass */

/* Ports whose flags do not follow from their master and netlist ports
   alone: with change notes they are looked at in every set-up. */
static std::vector<uint32_t> adLoosePoints;
static std::vector<uint8_t> adLooseMark;

static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

void adInit(uint16_t debugFlags, bool placerMode)
{
    adDebug = debugFlags;
    adPointMemos.clear();
    adPointShares.clear();
    adPointSharing = false;
    adLoosePoints.clear();
    adLooseMark.clear();
    adResetKeptGraph();
    adForgetKeptTimes();
    if (getenv("FENNIC_AD_CHECK_SETUP") != nullptr) adCheckSetup = adCheckSetupAbort = true;
    adPlacerMode = placerMode;
    adIgnoreTimeConstraints = dbqOptBoolVal(AD_TOOL_SYSTEM, "IgnoreTimeConstraints") != 0;
    adVirtualClock = AD_NONE16;
    adStart();
    adInitMportExt();
    adInitNetExt();
    adInitCellExt();
    adInitClockExt();
    for (uint32_t n = 0; n < dbMainBlock.NetUsed; n++) adsNetfADNet(n, AD_NONE);
    for (uint32_t c = 0; c < dbMainBlock.ClockUsed; c++) {
        adsClockMaxArrival((uint16_t)c, 0.0f);
        adsClockMaxDeparture((uint16_t)c, 0.0f);
        adsClockCycle((uint16_t)c, 0);
        adsClockMultiCycle((uint16_t)c, 0);
    }
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        adsClockOrigClock(c, AD_NONE16);
        adsClockMultiCycle(c, 0);
    }
}

uint32_t adBuildNet(uint32_t dbnet)
{
    uint32_t net = adNewADNetFreeFirst();
    adsADNetoNet(net, dbtNetExists(dbnet) ? dbnet : AD_NONE);
    if (dbtNetExists(dbnet)) {
        if (dbnet >= adArrivalDepartureBlock.NetAllocated) adInitNetExt();
        adsNetfADNet(dbnet, net);
        if (adDebugOn()) utStatus("adBuildNet: build adnet corresp. to dbNet %s", adNetName(dbnet));
    }
    return net;
}





/* The set-up before brought up to date over the kept graph; false when
   the whole graph must be made again.  timesKept: its time objects too. */
static bool adUpdateKeptSetup(bool *timesKept)
{
    static std::vector<uint32_t> touched, gone; /* the ports the update touched, those gone since */
    adDropSetup(false, false);
    if (adKeptTracking()) adSetNotedPointFlags();
    else adSetStartStopPointsKept();
    if (!adUpdateKeptGraph(touched, gone)) return false;
    adKeptSetups++;
    *timesKept = adUpdateKeptTimes(touched, gone);
    if (!*timesKept) adDropSetup(false);
    return true;
}

/* The whole graph made again from plain arcs. */
static void adBuildWholeSetup(void)
{
    adDropSetup();
    adSetStartStopPointsKept();
    adBuildGraph();
}

void adInitConstraints(void)
{
    utStatus("Initializing AD with constraints ...");
    std::vector<uint8_t> flags;
    if (adCheckSetup) flags = adSavePointFlags();
    bool timesKept = false;
    if (!(adKeptGraphValid() && adUpdateKeptSetup(&timesKept))) adBuildWholeSetup();
    adClearNotes();
    if (timesKept) {
        adKeptTimesSetups++;
    } else {
        adSetupConstraints();
        adKeepTimes();
    }
    if (adCheckSetup) adCheckAgainstRecords(flags);
}

void adFreeGraph(void)
{
    adForgetKeptGraph();
    adForgetKeptTimes();
    /* the virtual clock goes whenever it exists: with "IgnoreTimeConstraints"
       a design with user clocks has one too */
    adDeleteVirtualClock();
    if (!adHasUserClocks) adFreeDerivedBaseClocks();
    adFreeDerivedClocks();
    std::vector<uint32_t> blocks, nets;
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) blocks.push_back(b);
    /* newest first, as in adInitConstraints */
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) adDestroyADBlock(*b);
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) nets.push_back(n);
    for (uint32_t n : nets) adDestroyADNet(n);
    adFreeAllADPath();
}

void adClose(void)
{
    utStatus("AD Close...");
    adDeleteVirtualClock();
    adFreeDerivedBaseClocks();
    adFreeDerivedClocks();
    adStop();
}

/* The flags a port's type makes it (bit 0 start point, bit 1 stop point);
   fixed tells whether they follow from its master port and netlist port
   alone (not from its direction or its block's mode nets). */
static uint8_t adPointFlags(uint32_t p, bool *fixed)
{
    uint32_t type = adPortType(p);
    uint16_t mport = adgADPortoMport(p);
    *fixed = true;
    if (type == DB_MPORT_BIDIR_IP) {
        *fixed = false;
        uint32_t dir = adgADPortDirection(p);
        bool start = dir == AD_DIR_IN || dir == AD_DIR_BOTH, stop = dir == AD_DIR_OUT || dir == AD_DIR_BOTH;
        return (uint8_t)((start ? 1 : 0) | (stop ? 2 : 0));
    }
    if (type == DB_MPORT_CLOCK_IP || type == DB_MPORT_INPUT_IP || type == DB_MPORT_HWCLOCK_IP ||
        type == DB_MPORT_IOCONTROL_IP || (dbtMportExists(mport) && dbtMportIsMipsClkOut(mport)))
        return 1;
    if (adIsRegisterOutput(p)) return 3;
    if (dbtIsRamRdMportType((int32_t)type)) {
        *fixed = false;
        return adIsRamAsyncRead(p) ? 0 : 3;
    }
    if (dbtIsMulvaneOutMportType((int32_t)type)) {
        *fixed = false;
        return !dbtNLPortExists(adgADPortNLPort(p)) && adIsMulvaneRegistered(adoADBlockADPort(p)) ? 3 : 0;
    }
    return 0;
}

static void adSetPointFlags(uint32_t p, uint8_t flags)
{
    if (flags & 1) adsADPortIsStartPoint(p, 1);
    if (flags & 2) adsADPortIsStopPoint(p, 1);
}

void adSetStartStopPoints(void)
{
    bool fixed;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        adSetPointFlags(p, adPointFlags(p, &fixed));
}

/* The port's memo found again (its master port and netlist port
   changed, or none was found yet), from the pass's shared flags where
   they stand. */
static void adFindPointMemo(uint32_t p, adPointMemo &m, uint16_t mport, uint32_t nlport, uint16_t nlmaster)
{
    bool fixed;
    uint8_t flags, hasNL = dbtNLPortExists(nlport) ? 1 : 0;
    if (adPointSharing && adPointShares.empty())
        adPointShares.assign(dbMainBlock.MportUsed, adPointShared{AD_NONE16, 0, 0, 0});
    adPointShared *c = mport < adPointShares.size() ? &adPointShares[mport] : nullptr;
    if (c && c->state != 0 && c->nlmaster == nlmaster && c->hasNL == hasNL) {
        fixed = c->state == 1;
        flags = fixed ? c->flags : adPointFlags(p, &fixed);
    } else {
        flags = adPointFlags(p, &fixed);
        if (c) *c = {nlmaster, hasNL, flags, (uint8_t)(fixed ? 1 : 2)};
    }
    m = {mport, nlport, nlmaster, flags, fixed};
}

/* The port's flags set, its fixed ones taken from the memo. */
void adSetPointFlagsKept(uint32_t p)
{
    if (adPointMemos.size() <= p) adPointMemos.resize((size_t)p + 1);
    adPointMemo &m = adPointMemos[p];
    uint16_t mport = adgADPortoMport(p);
    uint32_t nlport = adgADPortNLPort(p);
    uint16_t nlmaster = dbtNLPortExists(nlport) ? dboMNLPortNLPort(nlport) : AD_NONE16;
    if (!m.valid || m.mport != mport || m.nlport != nlport || m.nlmaster != nlmaster)
        adFindPointMemo(p, m, mport, nlport, nlmaster);
    adSetPointFlags(p, m.flags);
    if (!m.valid) {
        if (adLooseMark.size() <= p) adLooseMark.resize((size_t)p + 1, 0);
        if (!adLooseMark[p]) {
            adLooseMark[p] = 1;
            adLoosePoints.push_back(p);
        }
    }
}

/* adSetStartStopPoints, each port's fixed flags taken from the memo. */
void adSetStartStopPointsKept(void)
{
    if (adPointMemos.size() < adArrivalDepartureBlock.ADPortUsed)
        adPointMemos.resize(adArrivalDepartureBlock.ADPortUsed);
    adPointSharing = true;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) adSetPointFlagsKept(p);
    adPointSharing = false;
    adPointShares.clear();
}







void adSetLoosePointFlags(void)
{
    size_t keep = 0;
    for (size_t k = 0; k < adLoosePoints.size(); k++) {
        uint32_t p = adLoosePoints[k];
        if (adKeptPortAlive(p) && p < adPointMemos.size() && !adPointMemos[p].valid) {
            adSetPointFlagsKept(p);
            adLoosePoints[keep++] = p;
        } else {
            adLooseMark[p] = 0;
        }
    }
    adLoosePoints.resize(keep);
}

bool adIsLoosePoint(uint32_t p)
{
    return p < adLooseMark.size() && adLooseMark[p];
}

const std::vector<uint32_t> &adLoosePointList(void)
{
    return adLoosePoints;
}

void adSetNetTrailDelays(uint32_t net)
{
    for (uint32_t t = adfADNetTrail(net); t != AD_NONE; t = adnADNetTrail(t)) {
        float delay = adgADPortNetDelay(adoPostADPortPreTrail(t));
        utAssertTrue(delay >= 0.0f);
        adsTrailDelay(t, delay);
    }
}

void adSetPortDirections(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint16_t m = adgADPortoMport(p);
        if (!dbtMportExists(m)) continue;
        if (dbgMportType(m) != DB_MPORT_BIDIR_IP) {
            adsADPortDirection(p, dbgMportDirection(m));
            continue;
        }
        uint32_t block = adoADBlockADPort(p), ie = AD_NONE;
        for (uint32_t q = adfADBlockADPort(block); q != AD_NONE; q = adnADBlockADPort(q))
            if (adPortType(q) == DB_MPORT_BIDIR_IE) ie = q;
        uint32_t dir = AD_DIR_OUT;
        if (ie != AD_NONE) {
            uint32_t net = adGetPortNet(ie);
            dir = net == adGndNet() && dbtNetExists(net) ? AD_DIR_IN
                  : net == adVccNet() && dbtNetExists(net) ? AD_DIR_OUT : AD_DIR_BOTH;
        }
        adsADPortDirection(p, dir);
    }
}

void adClearADNetVisited(void)
{
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) adsADNetVisited(n, 0);
}

void adClearADPortVisited(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) adsADPortVisited(p, 0);
}

void adClearTrailVisited(void)
{
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) adsTrailVisited(t, 0);
}

