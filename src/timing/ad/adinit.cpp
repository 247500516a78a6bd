/*
** adinit.cpp -- the module's life for its caller and the timing graph
** (adinit.h).
*/
#include "ad/adinit.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ad/adclock.h"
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

/* The ports a set-up brought up to date touched (changed, or their trail
   lists linked again) and those gone since the one before. */
static std::vector<uint32_t> adTouchedPorts, adGonePorts;
static bool adCheckSetupAbort = false; /* FENNIC_AD_CHECK_SETUP set: a difference ends the program */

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

/* Ports whose flags do not follow from their master and netlist ports
   alone: with change notes they are looked at in every set-up. */
static std::vector<uint32_t> adLoosePoints;
static std::vector<uint8_t> adLooseMark;

static void adForgetKeptSetup(void);
static void adResetKeptSetup(void);
static bool adKeptSetupValid(void);
static bool adKeptTracking(void);
static void adSetNotedPointFlags(void);
static void adClearNotes(void);

static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

void adInit(uint16_t debugFlags, bool placerMode)
{
    adDebug = debugFlags;
    adPointMemos.clear();
    adLoosePoints.clear();
    adLooseMark.clear();
    adResetKeptSetup();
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

/* Every record of a class, in all-records order, taken before a walk that
   may destroy some of them. */
static std::vector<uint32_t> adAllTrails(void)
{
    std::vector<uint32_t> v;
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) v.push_back(t);
    return v;
}

/* The previous set-up's time objects, paths and clocks dropped, and its
   arcs unless they are kept. */
static void adDropSetup(bool trailsToo = true, bool timesToo = true)
{
    adDeleteVirtualClock();
    adFreeDerivedBaseClocks();
    adFreeDerivedClocks();
    adFreeAllADPath();
    /* newest first: a record attaches at the head of its lists, so each
       one destroyed is at the head of every list it leaves (a clock net's
       long trail list is not walked once per trail) */
    if (trailsToo) {
        std::vector<uint32_t> trails = adAllTrails();
        for (auto t = trails.rbegin(); t != trails.rend(); ++t) adDestroyTrail(*t);
    }
    if (!timesToo) return;
    std::vector<uint32_t> objs;
    for (uint32_t o = adArrivalDepartureBlock.TimeObjFirst; o != AD_NONE; o = adnTimeObj_(o)) objs.push_back(o);
    for (auto o = objs.rbegin(); o != objs.rend(); ++o) adDestroyTimeObj(*o);
}

/* The graph made record by record: every arc a trail, loops cut and the
   trails on no start-to-stop path destroyed. */
static void adBuildGraphByRecords(void)
{
    adBuildTrails();
    adClearADNetVisited();
    adBreakLoops();
    adPruneTrails();
}

/* Every port's start and stop flags (bit 0 start, bit 1 stop), by id. */
static std::vector<uint8_t> adSavePointFlags(void)
{
    std::vector<uint8_t> flags(adArrivalDepartureBlock.ADPortUsed, 0);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        flags[p] = (uint8_t)((adgADPortIsStartPoint(p) ? 1 : 0) | (adgADPortIsStopPoint(p) ? 2 : 0));
    return flags;
}

static void adRestorePointFlags(const std::vector<uint8_t> &flags)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        adsADPortIsStartPoint(p, flags[p] & 1);
        adsADPortIsStopPoint(p, (flags[p] >> 1) & 1);
    }
}

static void adSetStartStopPointsKept(void);
static void adBuildPrunedTrails(void);
static bool adUpdateKeptTrails(void);
static void adForgetKeptSetup(void);
static void adCheckAgainstRecords(const std::vector<uint8_t> &flags);

void adInitConstraints(void)
{
    utStatus("Initializing AD with constraints ...");
    bool check = adCheckSetup && adDebug == 0;
    std::vector<uint8_t> flags;
    if (check) flags = adSavePointFlags();
    /* the debug lines name every trail as it is made */
    bool kept = adDebug == 0 && adKeptSetupValid(), timesKept = false;
    if (kept) {
        adDropSetup(false, false);
        if (adKeptTracking()) adSetNotedPointFlags();
        else adSetStartStopPointsKept();
        kept = adUpdateKeptTrails();
        if (kept) {
            adKeptSetups++;
            timesKept = adUpdateKeptTimes(adTouchedPorts, adGonePorts);
            if (!timesKept) adDropSetup(false);
        }
    }
    if (!kept) {
        adDropSetup();
        adSetStartStopPointsKept();
        if (adDebug != 0) {
            adForgetKeptSetup();
            adBuildGraphByRecords();
        } else {
            adBuildPrunedTrails();
        }
    }
    adClearNotes();
    if (timesKept) {
        adKeptTimesSetups++;
    } else {
        adSetupConstraints();
        if (adDebug == 0) adKeepTimes();
        else adForgetKeptTimes();
    }
    if (check) adCheckAgainstRecords(flags);
}

void adFreeGraph(void)
{
    adForgetKeptSetup();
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

/* The port's flags set, its fixed ones taken from the memo. */
static void adSetPointFlagsKept(uint32_t p)
{
    if (adPointMemos.size() <= p) adPointMemos.resize((size_t)p + 1);
    adPointMemo &m = adPointMemos[p];
    uint16_t mport = adgADPortoMport(p);
    uint32_t nlport = adgADPortNLPort(p);
    uint16_t nlmaster = dbtNLPortExists(nlport) ? dboMNLPortNLPort(nlport) : AD_NONE16;
    if (!m.valid || m.mport != mport || m.nlport != nlport || m.nlmaster != nlmaster) {
        bool fixed;
        uint8_t flags = adPointFlags(p, &fixed);
        m = {mport, nlport, nlmaster, flags, fixed};
    }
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
static void adSetStartStopPointsKept(void)
{
    if (adPointMemos.size() < adArrivalDepartureBlock.ADPortUsed)
        adPointMemos.resize(adArrivalDepartureBlock.ADPortUsed);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) adSetPointFlagsKept(p);
}

static bool adIsSupplyNet(uint32_t dbnet)
{
    return dbtNetExists(dbnet) && (dbnet == adVccNet() || dbnet == adGndNet());
}

void adBuildTrails(void)
{
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n))
        if (!adIsSupplyNet(adgADNetoNet(n))) adBuildNetTrails(n);
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) adBuildBlockTrails(b);
}

/* Each net arc of the net, in the order the trails are made: every driver
   (direction 2 or 3) to every other load (direction 1 or 3), with the
   load's NetDelay. */
template <class Emit> static void adEachNetArc(uint32_t net, Emit emit)
{
    for (uint32_t d = adfADNetADPort(net); d != AD_NONE; d = adnADNetADPort(d)) {
        if (adgADPortDirection(d) != AD_DIR_OUT && adgADPortDirection(d) != AD_DIR_BOTH) continue;
        for (uint32_t l = adfADNetADPort(net); l != AD_NONE; l = adnADNetADPort(l)) {
            if (l == d || (adgADPortDirection(l) != AD_DIR_IN && adgADPortDirection(l) != AD_DIR_BOTH)) continue;
            emit(d, l, adgADPortNetDelay(l));
        }
    }
}

void adBuildNetTrails(uint32_t net)
{
    adEachNetArc(net, [net](uint32_t d, uint32_t l, float delay) {
        uint32_t t = adNewTrail(d, l, delay);
        adAttachADNetTrail(net, t);
        if (adDebugOn())
            utStatus("Built ADNet trail %d between iPort = %d (mporttype = %d) and oPort = %d (mport type = %d) \n"
                     "   delay = %f iADNet = %s(%d), oADNet = %s\n \n",
                     (int)t, (int)l, (int)adPortType(l), (int)d, (int)adPortType(d), (double)delay,
                     adNetName(adGetPortNet(l)), (int)net, adNetName(adGetPortNet(d)));
    });
}

/* Average of a chip-database trail's maximum rising and falling delays. */
static float adTrailDelay(uint32_t trail)
{
    if (!dbtTrailExists(trail)) return 0.0f;
    return dbAvgDelay((float)dbgTrailMaxDelay(trail, true), (float)dbgTrailMaxDelay(trail, false));
}

/* Each block arc of the block, in the order the trails are made: every
   output (direction 2 or 3) from every input (direction 1 or 3) not on a
   supply net that the chip database has a timing trail for, with that
   trail's delay (the registered pad's where it applies). */
template <class Emit> static void adEachBlockArc(uint32_t block, Emit emit)
{
    bool family1 = dbgCurrentFamilyType() == 1;
    uint32_t type = adgADBlockType(block);
    uint16_t cell = adgADBlockoCell(block);
    uint32_t modeGrp = AD_NONE;
    if (family1 && (type == DB_MCELL_MULVANE || type == DB_MCELL_BIDIR || type == DB_MCELL_RAM))
        modeGrp = dbtCellExists(cell) ? dbqCellModeGrp(cell) : adGetBlockModeGrp(block);
    for (uint32_t o = adfADBlockADPort(block); o != AD_NONE; o = adnADBlockADPort(o)) {
        if (adgADPortDirection(o) != AD_DIR_OUT && adgADPortDirection(o) != AD_DIR_BOTH) continue;
        for (uint32_t i = adfADBlockADPort(block); i != AD_NONE; i = adnADBlockADPort(i)) {
            if (adgADPortDirection(i) != AD_DIR_IN && adgADPortDirection(i) != AD_DIR_BOTH) continue;
            if (adIsSupplyNet(adGetPortNet(i))) continue;
            uint16_t from = adgADPortoMport(i), to = adgADPortoMport(o);
            uint32_t dbtrail = family1 ? dbqTrailMportsModeGrp(from, to, cell, modeGrp) : dbqTrailMports(from, to, cell);
            if (!dbtTrailExists(dbtrail)) continue;
            float delay = adTrailDelay(dbtrail);
            if (adPortType(o) == DB_MPORT_BIDIR_IP && adIsOselGrounded(block)) {
                float padDelay = 0.0f;
                if (adGetBidirPadDelay(i, o, modeGrp, &padDelay)) {
                    if (adDebug != 0)
                        utStatus("Adjusted Delay between Net %s and %s %f %f", adNetName(adGetPortNet(i)),
                                 adNetName(adGetPortNet(o)), (double)delay, (double)padDelay);
                    delay = padDelay;
                }
            }
            emit(i, o, delay);
        }
    }
}

void adBuildBlockTrails(uint32_t block)
{
    adEachBlockArc(block, [block](uint32_t i, uint32_t o, float delay) {
        uint32_t t = adNewTrail(i, o, delay);
        if (adDebugOn())
            utStatus("Block %d: trail %d between iPort = %d(mporttype = %d)and oPort = %d (mport type = %d) \n"
                     " delay = %f iNet = %s(%d), oNet = %s(%d)\n \n",
                     (int)block, (int)t, (int)i, (int)adPortType(i), (int)o, (int)adPortType(o), (double)delay,
                     adNetName(adGetPortNet(i)), (int)adoADNetADPort(i), adNetName(adGetPortNet(o)),
                     (int)adoADNetADPort(o));
    });
}

/* Value of a mode port of a cell-less block: 1 on VCC, 0 on GND, 2 else. */
static uint32_t adModePortValue(uint32_t block, uint32_t mportType)
{
    uint32_t dbnet = adGetBlockMportNet(block, mportType);
    utAssertTrue(dbtNetExists(dbnet));
    if (dbnet == adVccNet()) return 1;
    if (dbnet == adGndNet()) return 0;
    return 2;
}

uint32_t adGetBlockModeGrp(uint32_t block)
{
    uint32_t type = adgADBlockType(block), vector;
    if (type == DB_MCELL_BIDIR) {
        vector = adModePortValue(block, DB_MPORT_BIDIR_SLEWRATE) + 2 * adModePortValue(block, DB_MPORT_BIDIR_ESEL) +
                 4 * adModePortValue(block, DB_MPORT_BIDIR_OSEL) + 8 * adModePortValue(block, DB_MPORT_BIDIR_ISEL);
    } else if (type == DB_MCELL_RAM) {
        vector = adModePortValue(block, DB_MPORT_RAM_ASYNCRD);
    } else if (type == DB_MCELL_MULVANE) {
        uint32_t s1 = adModePortValue(block, DB_MPORT_MULVANE_S1), s2 = adModePortValue(block, DB_MPORT_MULVANE_S2),
                 s3 = adModePortValue(block, DB_MPORT_MULVANE_S3);
        vector = (s1 == 2 || s2 == 2 || s3 == 2) ? 8 : s3 + 2 * s2 + 4 * s1;
    } else {
        return AD_NONE;
    }
    for (uint16_t m = dbMainBlock.McellFirst; m != AD_NONE16; m = dbnMcell_(m))
        if (dbgMcellType(m) == type) return dbqModeGrpMcellVectorVal(m, (uint8_t)vector);
    return AD_NONE;
}

bool adGetBidirPadDelay(uint32_t inPort, uint32_t padPort, uint32_t modeGrp, float *delay)
{
    uint16_t stopMport = adgADPortoMport(padPort);
    /* the assertion keeps the name of the pad IP type */
    const uint32_t MPBIP = DB_MPORT_BIDIR_IP;
    utAssertTrue(dbgMportType(stopMport) == MPBIP);
    uint32_t block = adoADBlockADPort(padPort), inType = adPortType(inPort);
    uint16_t from = adgADPortoMport(inPort);
    bool applies = false;
    float best = 0.0f;
    auto candidate = [&](uint32_t toType) {
        uint16_t mcell = dboMcellMport(stopMport), to = AD_NONE16;
        for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
            if (dbgMportType(m) == toType) to = m;
        float d = to == AD_NONE16 ? 0.0f : adTrailDelay(dbqTrailMportsModeGrp(from, to, AD_NONE16, modeGrp));
        if (!applies || d > best) best = d;
        applies = true;
    };
    if (adIsOselGrounded(block) &&
        (inType == DB_MPORT_BIDIR_HWCLK || inType == DB_MPORT_BIDIR_IQC || inType == DB_MPORT_BIDIR_OQI))
        candidate(DB_MPORT_BIDIR_OUTFFZ);
    if (adIsEselGrounded(block) && (inType == DB_MPORT_BIDIR_EQE || inType == DB_MPORT_BIDIR_HWCLK ||
                                    inType == DB_MPORT_BIDIR_IE || inType == DB_MPORT_BIDIR_IQC))
        candidate(DB_MPORT_BIDIR_OEFFZ);
    *delay = best;
    return applies;
}

/*
** Loop walk backward from a port: every arc entering it leads to a port
** S; a non-start S on a net of the current walk path closes a loop there,
** else S's net is walked once.  Cutting makes S a start and stop point;
** reporting writes the net instead.  The arcs entering a port are given
** by the graph (sources(port, visit) calls visit with each arc's source,
** in the order of the port's PreTrail list).
*/
static uint32_t adLoopCuts = 0; /* ports the loop walks have cut */

template <class Sources> static void adLoopWalk(uint32_t port, bool cut, const Sources &sources)
{
    sources(port, [&](uint32_t s) {
        if (adgADPortIsStartPoint(s)) return;
        uint32_t n = adoADNetADPort(s);
        if (!adtADNetExists(n)) return;
        if (adgADNetMarked(n)) {
            if (cut) {
                adsADPortIsStartPoint(s, 1);
                adsADPortIsStopPoint(s, 1);
                adLoopCuts++;
            } else {
                utLogDebug("Loop detected at Net %s", adNetName(adgADNetoNet(n)));
            }
        } else if (!adgADNetVisited(n)) {
            adsADNetVisited(n, 1);
            adsADNetMarked(n, 1);
            for (uint32_t d = adfADNetADPort(n); d != AD_NONE; d = adnADNetADPort(d))
                if (adgADPortDirection(d) == AD_DIR_OUT && !adgADPortIsStartPoint(d)) adLoopWalk(d, cut, sources);
            adsADNetMarked(n, 0);
        }
    });
}

template <class Sources> static void adLoopWalks(bool cut, const Sources &sources)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint32_t dir = adgADPortDirection(p);
        if (adgADPortIsStopPoint(p) && (dir == AD_DIR_OUT || dir == AD_DIR_BOTH)) adLoopWalk(p, cut, sources);
    }
}

/* The sources of the trails entering a port, from the trail records. */
struct adTrailSources {
    template <class Visit> void operator()(uint32_t port, Visit &&visit) const
    {
        for (uint32_t t = adfADPortPreTrail(port); t != AD_NONE; t = adnADPortPreTrail(t))
            visit(adoPreADPortPostTrail(t));
    }
};

void adBreakLoops(void)
{
    adLoopWalks(true, adTrailSources{});
}

void adReportLoops(void)
{
    adLoopWalks(false, adTrailSources{});
}

/* Marks every trail reached from the port, backward or forward, stopping
   at start points (backward) or stop points (forward). */
static void adMarkTrails(uint32_t port, bool backward)
{
    std::vector<uint32_t> stack{port};
    while (!stack.empty()) {
        uint32_t p = stack.back();
        stack.pop_back();
        uint32_t t = backward ? adfADPortPreTrail(p) : adfADPortPostTrail(p);
        for (; t != AD_NONE; t = backward ? adnADPortPreTrail(t) : adnADPortPostTrail(t)) {
            if (adgTrailVisited(t)) continue;
            adsTrailVisited(t, 1);
            if (adDebugOn()) utStatus("trail %d visited \n", (int)t);
            uint32_t next = backward ? adoPreADPortPostTrail(t) : adoPostADPortPreTrail(t);
            if (!(backward ? adgADPortIsStartPoint(next) : adgADPortIsStopPoint(next))) stack.push_back(next);
        }
    }
}

/*
** The trails marked gone taken out of one owner's list in a single walk,
** the others left in their order; each one taken out has no next and no
** owner on that list, as a detach leaves it.
*/
static void adUnlinkGoneTrails(uint32_t *head, uint32_t *next, uint32_t *owner, const std::vector<uint8_t> &gone)
{
    uint32_t prev = AD_NONE;
    for (uint32_t t = *head; t != AD_NONE;) {
        uint32_t after = next[t];
        if (t < gone.size() && gone[t]) {
            if (prev == AD_NONE) *head = after;
            else next[prev] = after;
            next[t] = AD_NONE;
            owner[t] = AD_NONE;
        } else {
            prev = t;
        }
        t = after;
    }
}

/*
** The trails no walk marked destroyed, in list order (the ids they give
** back are taken again in that order).  They leave their port and net
** lists in one walk of each list that holds one: taken out one at a time,
** oldest first, each detach walks its list from the head, and the clock
** pad's port and the clock net hold a trail of every register.
*/
static void adDestroyUnmarkedTrails(void)
{
    std::vector<uint32_t> trails;
    std::vector<uint8_t> gone;
    for (uint32_t t : adAllTrails()) {
        if (adgTrailVisited(t)) continue;
        if (adDebugOn())
            utLogDebug("Unmarked trail %d between ports %d and %d will bedeleted ", (int)t,
                       (int)adoPreADPortPostTrail(t), (int)adoPostADPortPreTrail(t));
        trails.push_back(t);
        if (gone.size() <= t) gone.resize((size_t)t + 1, 0);
        gone[t] = 1;
    }
    if (trails.empty()) return;
    /* each owner once: bit 1 its PreTrail list, 2 its PostTrail list */
    std::vector<uint32_t> toPorts, fromPorts, nets;
    std::vector<uint8_t> portMet(adArrivalDepartureBlock.ADPortUsed, 0), netMet(adArrivalDepartureBlock.ADNetUsed, 0);
    for (uint32_t t : trails) {
        uint32_t to = adoPostADPortPreTrail(t), from = adoPreADPortPostTrail(t), net = adoADNetTrail(t);
        if (adtADPortExists(to) && !(portMet[to] & 1)) {
            portMet[to] |= 1;
            toPorts.push_back(to);
        }
        if (adtADPortExists(from) && !(portMet[from] & 2)) {
            portMet[from] |= 2;
            fromPorts.push_back(from);
        }
        if (adtADNetExists(net) && !netMet[net]) {
            netMet[net] = 1;
            nets.push_back(net);
        }
    }
    for (uint32_t p : toPorts) adUnlinkGoneTrails(&adADPort_fPreTrail[p], adTrail_nADPortPreTrail, adTrail_oPostADPort, gone);
    for (uint32_t p : fromPorts)
        adUnlinkGoneTrails(&adADPort_fPostTrail[p], adTrail_nADPortPostTrail, adTrail_oPreADPort, gone);
    for (uint32_t n : nets) adUnlinkGoneTrails(&adADNet_fTrail[n], adTrail_nADNetTrail, adTrail_oADNet, gone);
    for (uint32_t t : trails) adFreeTrail(t);
}

void adPruneTrails(void)
{
    for (int pass = 0; pass < 2; pass++) {
        bool backward = pass == 0;
        adClearTrailVisited();
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
            if (backward ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p)) adMarkTrails(p, backward);
        adDestroyUnmarkedTrails();
    }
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

/*
** The graph made as plain arcs.  Most arcs of an optimizer's design lie on
** no start-to-stop path and are pruned in the set-up that makes them;
** making each a trail record only to destroy it was most of a set-up's
** work.  The arcs are made in the order the trails would be (net arcs by
** net, then block arcs by block), each port's arcs kept in the order of its
** trail lists (newest first), loops cut and the arcs pruned on them as the
** record walks do, and only the arcs that survive become trails, in the
** order they were made: every trail list holds what the record-by-record
** build leaves in it, in the same order, and loops are cut at the same
** ports.  The trails' ids may differ; nothing reads them.
*/
struct adArc {
    uint32_t from, to; /* ports */
    uint32_t net;      /* net of a net arc, AD_NONE for a block arc */
    float delay;       /* the trail's delay */
    uint32_t owner;    /* its net or block */
    uint32_t pos;      /* its place among the owner's arcs, in the order made */
};

/* Each port's arcs: those of port p at list[at[p]] .. list[at[p + 1] - 1]. */
struct adArcLists {
    std::vector<uint32_t> at, list;
};

/* The arcs entering (by = to) or leaving (by = from) each port, newest
   first, as a trail list holds them; only those kept. */
static adArcLists adListArcs(const std::vector<adArc> &arcs, uint32_t adArc::*by, const std::vector<uint8_t> &keep)
{
    adArcLists l;
    l.at.assign((size_t)adArrivalDepartureBlock.ADPortUsed + 1, 0);
    for (size_t i = 0; i < arcs.size(); i++)
        if (keep[i]) l.at[arcs[i].*by + 1]++;
    for (size_t p = 1; p < l.at.size(); p++) l.at[p] += l.at[p - 1];
    l.list.resize(l.at.back());
    std::vector<uint32_t> fill(l.at.begin(), l.at.end() - 1);
    for (size_t i = arcs.size(); i-- > 0;)
        if (keep[i]) l.list[fill[arcs[i].*by]++] = (uint32_t)i;
    return l;
}

/* The net's arcs, then the block's, as plain values in the order made. */
static void adNetArcs(uint32_t n, std::vector<adArc> &arcs)
{
    if (adIsSupplyNet(adgADNetoNet(n))) return;
    uint32_t pos = 0;
    adEachNetArc(n, [&](uint32_t d, uint32_t l, float delay) {
        utAssertTrue(delay >= 0.0f);
        arcs.push_back({d, l, n, delay, n, pos++});
    });
}

static void adBlockArcs(uint32_t b, std::vector<adArc> &arcs)
{
    uint32_t pos = 0;
    adEachBlockArc(b, [&](uint32_t i, uint32_t o, float delay) {
        utAssertTrue(delay >= 0.0f);
        arcs.push_back({i, o, AD_NONE, delay, b, pos++});
    });
}

static void adKeepSetup(const std::vector<adArc> &arcs, const std::vector<uint32_t> &trails,
                        const std::vector<uint8_t> &backReached, const std::vector<uint8_t> &foreReached);

static void adBuildPrunedTrails(void)
{
    std::vector<adArc> arcs;
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) adNetArcs(n, arcs);
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) adBlockArcs(b, arcs);
    std::vector<uint8_t> keep(arcs.size(), 1), reached;
    adArcLists pre = adListArcs(arcs, &adArc::to, keep), post;

    adClearADNetVisited();
    uint32_t cuts = adLoopCuts;
    adLoopWalks(true, [&](uint32_t port, auto &&visit) {
        for (uint32_t k = pre.at[port]; k < pre.at[port + 1]; k++) visit(arcs[pre.list[k]].from);
    });
    cuts = adLoopCuts - cuts;

    /* backward from the stop points over every arc, then forward from the
       start points over the arcs the first walk reached (listed once
       that walk is done: most arcs are gone by then); the ports each walk
       goes on from are kept for the next set-up */
    std::vector<uint32_t> stack;
    std::vector<uint8_t> goneOn[2];
    for (bool backward : {true, false}) {
        if (!backward) post = adListArcs(arcs, &adArc::from, keep);
        const adArcLists &lists = backward ? pre : post;
        std::vector<uint8_t> &on = goneOn[backward ? 0 : 1];
        on.assign(adArrivalDepartureBlock.ADPortUsed, 0);
        reached.assign(arcs.size(), 0);
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            if (!(backward ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p))) continue;
            stack.push_back(p);
            on[p] = 1;
            while (!stack.empty()) {
                uint32_t q = stack.back();
                stack.pop_back();
                for (uint32_t k = lists.at[q]; k < lists.at[q + 1]; k++) {
                    uint32_t i = lists.list[k];
                    if (reached[i]) continue;
                    reached[i] = 1;
                    uint32_t next = backward ? arcs[i].from : arcs[i].to;
                    if (!(backward ? adgADPortIsStartPoint(next) : adgADPortIsStopPoint(next))) {
                        stack.push_back(next);
                        on[next] = 1;
                    }
                }
            }
        }
        keep.swap(reached);
    }

    std::vector<uint32_t> trails(arcs.size(), AD_NONE);
    for (size_t i = 0; i < arcs.size(); i++) {
        if (!keep[i]) continue;
        uint32_t t = adNewTrail(arcs[i].from, arcs[i].to, arcs[i].delay);
        if (arcs[i].net != AD_NONE) adAttachADNetTrail(arcs[i].net, t);
        adsTrailVisited(t, 1); /* as the forward walk leaves it */
        trails[i] = t;
    }
    /* a cut depends on the order of the whole walk: the next set-up makes
       the whole graph again (this one's cuts stay as flags) */
    if (cuts == 0) adKeepSetup(arcs, trails, goneOn[0], goneOn[1]);
    else adForgetKeptSetup();
}

/*
** The set-up kept for the next one.  A step of the optimizer changes a few
** trees of a large design between two set-ups; the next set-up finds what
** changed by a walk of the ports' own fields, makes the arcs again only of
** the nets and blocks whose ports changed, and works out again which arcs
** survive the pruning only where a change can reach: the pruning's
** backward walk goes on from a port that reaches a stop point, so only
** ports that lead to a changed one without passing a start point may
** change there; its forward walk likewise, from those and forward to the
** stop points.  Only the trail lists of ports and nets whose surviving
** arcs changed are linked again, in the order a whole build gives them
** (a port's arcs of its block, newest first, then those of its net).  A
** loop cut depends on the order of the whole walk, so a set-up that cut
** one, or whose changes reach a combinational loop, makes the whole graph
** again.  The results are those of the whole build; check mode compares
** them with the record-by-record build every time.
*/
struct adKeptArc {
    uint32_t from, to; /* ports; from is AD_NONE once the arc is gone */
    uint32_t owner;    /* its net or block */
    uint32_t pos;      /* its place among the owner's arcs, in the order made */
    uint32_t trail;    /* the trail of an arc that survives, else AD_NONE */
    float delay;
    bool byNet;
};

/* What a port's arcs and flags follow from, with its trail lists' heads as
   the set-up left them (a port destroyed since has taken its trails). */
struct adPortSig {
    bool valid = false;
    uint8_t flags = 0;
    uint16_t mport = AD_NONE16, cell = AD_NONE16;
    uint32_t block = AD_NONE, net = AD_NONE, dbnet = AD_NONE, nextInNet = AD_NONE, nextInBlock = AD_NONE;
    uint32_t preHead = AD_NONE, postHead = AD_NONE, blockType = 0, direction = 0;
    float netDelay = 0.0f;
    bool operator==(const adPortSig &) const = default;
};

struct adKeptState {
    bool valid = false;
    std::vector<adKeptArc> arcs;
    std::vector<uint32_t> freeArcs;
    std::vector<std::vector<uint32_t>> netArcs, blockArcs; /* by owner id, in the order made */
    std::vector<std::vector<uint32_t>> in, out;             /* by port id */
    std::vector<adPortSig> sigs;                             /* by port id */
    std::vector<uint8_t> back, fore; /* by port id: the pruning's backward and forward walks go on from it */
    /* marks by id, each valid while it holds the set-up's stamp */
    uint32_t stamp = 0;
    std::vector<uint32_t> livePort, changedPort, netMark, blockMark, backMark, foreMark, preMark, postMark,
        netLinkMark;
    std::vector<uint8_t> loopState; /* by net id: 1 on the walk's path, 2 done */
    /* change notes: the ports standing (by id) and their count, and the
       ports noted since the last set-up */
    bool tracking = false;
    std::vector<uint8_t> alive, notedMark;
    uint32_t alivePorts = 0;
    std::vector<uint32_t> noted;
};
static adKeptState adKept;

static void adForgetKeptSetup(void)
{
    adKept.valid = false;
}

static void adResetKeptSetup(void)
{
    adKept = adKeptState{};
}

void adTrackChanges(bool on)
{
    adKept.tracking = on;
}

static bool adKeptTracking(void)
{
    return adKept.tracking;
}

void adNotePortChanged(uint32_t port)
{
    adKeptState &K = adKept;
    uint8_t &m = adAt(K.notedMark, port);
    if (m) return;
    m = 1;
    K.noted.push_back(port);
}

void adNotePortMade(uint32_t port)
{
    uint8_t &a = adAt(adKept.alive, port);
    if (!a) adKept.alivePorts++;
    a = 1;
    adNotePortChanged(port);
}

void adNotePortGone(uint32_t port)
{
    uint8_t &a = adAt(adKept.alive, port);
    if (a) adKept.alivePorts--;
    a = 0;
    adNotePortChanged(port);
}

static void adClearNotes(void)
{
    for (uint32_t p : adKept.noted) adKept.notedMark[p] = 0;
    adKept.noted.clear();
}

/* With change notes: the flags of the ports noted and of those whose flags
   are not fixed. */
static void adSetNotedPointFlags(void)
{
    for (uint32_t p : adKept.noted)
        if (adAt(adKept.alive, p)) adSetPointFlagsKept(p);
    size_t keep = 0;
    for (size_t k = 0; k < adLoosePoints.size(); k++) {
        uint32_t p = adLoosePoints[k];
        if (adAt(adKept.alive, p) && p < adPointMemos.size() && !adPointMemos[p].valid) {
            adSetPointFlagsKept(p);
            adLoosePoints[keep++] = p;
        } else {
            adLooseMark[p] = 0;
        }
    }
    adLoosePoints.resize(keep);
}

static bool adKeptSetupValid(void)
{
    return adKept.valid;
}

static adPortSig adSigOf(uint32_t p)
{
    adPortSig s;
    s.valid = true;
    s.flags = (uint8_t)((adgADPortIsStartPoint(p) ? 1 : 0) | (adgADPortIsStopPoint(p) ? 2 : 0));
    s.mport = adgADPortoMport(p);
    s.block = adoADBlockADPort(p);
    if (adtADBlockExists(s.block)) {
        s.cell = adgADBlockoCell(s.block);
        s.blockType = adgADBlockType(s.block);
    }
    s.net = adoADNetADPort(p);
    if (adtADNetExists(s.net)) s.dbnet = adgADNetoNet(s.net);
    s.nextInNet = adnADNetADPort(p);
    s.nextInBlock = adnADBlockADPort(p);
    s.preHead = adfADPortPreTrail(p);
    s.postHead = adfADPortPostTrail(p);
    s.direction = adgADPortDirection(p);
    s.netDelay = adgADPortNetDelay(p);
    return s;
}

/* The id listed once per set-up: its mark takes the set-up's stamp. */
static void adListOnce(std::vector<uint32_t> &marks, uint32_t id, uint32_t stamp, std::vector<uint32_t> &list)
{
    uint32_t &m = adAt(marks, id);
    if (m == stamp) return;
    m = stamp;
    list.push_back(id);
}

static uint32_t adKeptNewArc(const adKeptArc &a)
{
    adKeptState &K = adKept;
    uint32_t id;
    if (!K.freeArcs.empty()) {
        id = K.freeArcs.back();
        K.freeArcs.pop_back();
        K.arcs[id] = a;
    } else {
        id = (uint32_t)K.arcs.size();
        K.arcs.push_back(a);
    }
    adAt(K.in, a.to).push_back(id);
    adAt(K.out, a.from).push_back(id);
    (a.byNet ? adAt(K.netArcs, a.owner) : adAt(K.blockArcs, a.owner)).push_back(id);
    return id;
}

static void adKeepSetup(const std::vector<adArc> &arcs, const std::vector<uint32_t> &trails,
                        const std::vector<uint8_t> &backReached, const std::vector<uint8_t> &foreReached)
{
    adKeptState &K = adKept;
    K.arcs.clear();
    K.freeArcs.clear();
    for (auto *lists : {&K.netArcs, &K.blockArcs, &K.in, &K.out})
        for (auto &l : *lists) l.clear();
    for (size_t i = 0; i < arcs.size(); i++)
        adKeptNewArc({arcs[i].from, arcs[i].to, arcs[i].owner, arcs[i].pos, trails[i], arcs[i].delay,
                      arcs[i].net != AD_NONE});
    K.back = backReached;
    K.fore = foreReached;
    K.sigs.assign(adArrivalDepartureBlock.ADPortUsed, adPortSig{});
    K.alive.assign(adArrivalDepartureBlock.ADPortUsed, 0);
    K.alivePorts = 0;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        K.sigs[p] = adSigOf(p);
        K.alive[p] = 1;
        K.alivePorts++;
    }
    K.valid = true;
}

/* The trails of the arcs given, linked as the list from its head (newest
   first: the block's arcs, then the net's, each by place, last first). */
static void adOrderKept(std::vector<uint32_t> &list)
{
    std::sort(list.begin(), list.end(), [](uint32_t a, uint32_t b) {
        const adKeptArc &x = adKept.arcs[a], &y = adKept.arcs[b];
        if (x.byNet != y.byNet) return !x.byNet;
        return x.pos > y.pos;
    });
}

static void adLinkKept(const std::vector<uint32_t> &arcIds, uint32_t *head, uint32_t *next, uint32_t *owner,
                       uint32_t ownerId)
{
    std::vector<uint32_t> list;
    for (uint32_t a : arcIds)
        if (adKept.arcs[a].trail != AD_NONE) list.push_back(a);
    adOrderKept(list);
    *head = AD_NONE;
    for (size_t k = list.size(); k-- > 0;) {
        uint32_t t = adKept.arcs[list[k]].trail;
        next[t] = *head;
        owner[t] = ownerId;
        *head = t;
    }
}

/* Whether the loop walk could meet a loop from the net: its own steps (a
   net, its drivers that are no start point, the sources of their arcs that
   are no start point, their nets), every net walked once. */
static bool adKeptLoopFrom(uint32_t n, std::vector<uint32_t> &walked)
{
    adKeptState &K = adKept;
    if (!adtADNetExists(n)) return false;
    uint8_t &state = adAt(K.loopState, n);
    if (state == 2) return false;
    if (state == 1) return true;
    state = 1;
    walked.push_back(n);
    for (uint32_t d = adfADNetADPort(n); d != AD_NONE; d = adnADNetADPort(d)) {
        if (adgADPortDirection(d) != AD_DIR_OUT || adgADPortIsStartPoint(d) || d >= K.in.size()) continue;
        for (uint32_t a : K.in[d]) {
            uint32_t s = K.arcs[a].from;
            if (adgADPortIsStartPoint(s)) continue;
            if (adKeptLoopFrom(adoADNetADPort(s), walked)) return true;
        }
    }
    K.loopState[n] = 2;
    return false;
}

/* A net or block's first port is its own: a destroyed net or block has
   none (or one that has left it). */
static bool adKeptNetLive(uint32_t n)
{
    if (!adtADNetExists(n)) return false;
    uint32_t h = adfADNetADPort(n);
    return h != AD_NONE && adtADPortExists(h) && adAt(adKept.alive, h) && adoADNetADPort(h) == n;
}

static bool adKeptBlockLive(uint32_t b)
{
    if (!adtADBlockExists(b)) return false;
    uint32_t h = adfADBlockADPort(b);
    return h != AD_NONE && adtADPortExists(h) && adAt(adKept.alive, h) && adoADBlockADPort(h) == b;
}

/* Check mode with change notes: every port whose fields changed since the
   set-up before was noted, and the ports standing are those the notes
   say; a change made without a note is counted and logged (and ends the
   program with FENNIC_AD_CHECK_SETUP set). */
static bool adKeptNotesComplete(void)
{
    adKeptState &K = adKept;
    bool complete = true;
    std::vector<uint8_t> seen(adArrivalDepartureBlock.ADPortUsed, 0);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        seen[p] = 1;
        if (!adAt(K.alive, p)) {
            complete = false;
            continue;
        }
        if (adAt(K.notedMark, p) || (p < adLooseMark.size() && adLooseMark[p]) || p >= K.sigs.size()) continue;
        adPortSig now = adSigOf(p);
        /* a list a noted port joined or left changes its neighbours' links
           and the trail lists at the other ends of its trails: that list's
           net or block is looked at again whole */
        now.preHead = K.sigs[p].preHead;
        now.postHead = K.sigs[p].postHead;
        now.nextInNet = K.sigs[p].nextInNet;
        now.nextInBlock = K.sigs[p].nextInBlock;
        if (!(now == K.sigs[p])) complete = false;
    }
    for (uint32_t p = 0; p < K.alive.size(); p++)
        if (K.alive[p] && (p >= seen.size() || !seen[p])) complete = false;
    if (complete) return true;
    adSetupMismatches++;
    utLogDebug("adInitConstraints: a port changed without a change note");
    if (adCheckSetupAbort) {
        fprintf(stderr, "adInitConstraints: a port changed without a change note\n");
        abort();
    }
    return false;
}

/*
** One of the pruning's walks worked out again where the seeds can change
** it.  The backward walk goes on from a port that is a stop point, or no
** start point with an arc to a port it goes on from; the forward walk from
** a start point, or a port the backward walk goes on from that is no stop
** point with an arc from a port it goes on from.  The region is the seeds
** and the ports met from them against the walk through ports the walk
** passes (no start point backward, no stop point forward); each port's
** flag there is worked out again from the ports outside it, whose flags
** no seed can change.  The ports whose flag changed.
*/
static std::vector<uint32_t> adRewalk(bool backward, const std::vector<uint32_t> &seeds)
{
    adKeptState &K = adKept;
    std::vector<uint32_t> region;
    std::vector<uint8_t> &flag = backward ? K.back : K.fore;
    std::vector<uint32_t> &mark = backward ? K.backMark : K.foreMark;
    const std::vector<std::vector<uint32_t>> &against = backward ? K.in : K.out, &along = backward ? K.out : K.in;
    auto other = [backward](const adKeptArc &x) { return backward ? x.from : x.to; };  /* against the walk */
    auto ahead = [backward](const adKeptArc &x) { return backward ? x.to : x.from; };  /* along it */
    auto ends = [backward](uint32_t p) { return (backward ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p)) != 0; };
    auto passes = [backward](uint32_t p) {
        return !(backward ? adgADPortIsStartPoint(p) : adgADPortIsStopPoint(p));
    };
    auto may = [&](uint32_t p) { return passes(p) && (backward || K.back[p]); };
    const uint32_t stamp = K.stamp;
    auto add = [&](uint32_t p) {
        if (mark[p] != stamp) {
            mark[p] = stamp;
            region.push_back(p);
        }
    };
    for (uint32_t p : seeds) add(p);
    for (size_t k = 0; k < region.size(); k++)
        for (uint32_t a : against[region[k]])
            if (passes(other(K.arcs[a]))) add(other(K.arcs[a]));
    std::vector<uint8_t> before(region.size());
    for (size_t k = 0; k < region.size(); k++) {
        before[k] = flag[region[k]];
        flag[region[k]] = 0;
    }
    std::vector<uint32_t> work;
    auto set = [&](uint32_t p) {
        flag[p] = 1;
        work.push_back(p);
    };
    for (uint32_t p : region) {
        if (ends(p)) {
            set(p);
            continue;
        }
        if (!may(p)) continue;
        for (uint32_t a : along[p]) {
            uint32_t q = ahead(K.arcs[a]);
            if (mark[q] != stamp && flag[q]) {
                set(p);
                break;
            }
        }
    }
    while (!work.empty()) {
        uint32_t q = work.back();
        work.pop_back();
        for (uint32_t a : against[q]) {
            uint32_t x = other(K.arcs[a]);
            if (mark[x] == stamp && may(x) && !flag[x]) set(x);
        }
    }
    std::vector<uint32_t> changed;
    for (size_t k = 0; k < region.size(); k++)
        if (flag[region[k]] != before[k]) changed.push_back(region[k]);
    return changed;
}

/*
** The kept set-up brought up to the graph as it stands (see above); false
** when the whole graph must be made again (nothing of the records changed
** then).
*/
static bool adUpdateKeptTrails(void)
{
    adKeptState &K = adKept;
    const uint32_t used = adArrivalDepartureBlock.ADPortUsed;
    const uint32_t stamp = ++K.stamp;
    for (auto *m : {&K.changedPort, &K.backMark, &K.foreMark, &K.preMark, &K.postMark})
        if (m->size() < used) m->resize(used, 0);
    if (K.sigs.size() < used) K.sigs.resize(used);
    if (K.alive.size() < used) K.alive.resize(used, 0);
    if (K.in.size() < used) K.in.resize(used);
    if (K.out.size() < used) K.out.resize(used);
    if (K.back.size() < used) K.back.resize(used, 0);
    if (K.fore.size() < used) K.fore.resize(used, 0);

    /* what changed: ports whose fields differ, and their nets and blocks
       (before and now); with change notes only the ports noted and those
       whose flags are not fixed are looked at, else every port */
    std::vector<uint32_t> changed, nets, blocks;
    auto markNet = [&](uint32_t n) {
        if (n != AD_NONE) adListOnce(K.netMark, n, stamp, nets);
    };
    auto markBlock = [&](uint32_t b) {
        if (b != AD_NONE) adListOnce(K.blockMark, b, stamp, blocks);
    };
    auto markChanged = [&](uint32_t p) {
        if (p < used && K.alive[p] && K.changedPort[p] != stamp) {
            K.changedPort[p] = stamp;
            changed.push_back(p);
        }
    };
    auto look = [&](uint32_t p) {
        adPortSig s = adSigOf(p);
        adPortSig &old = K.sigs[p];
        if (old == s) return;
        if (old.valid) {
            markNet(old.net);
            markBlock(old.block);
        }
        markNet(s.net);
        markBlock(s.block);
        markChanged(p);
        old = s;
        K.back[p] = K.fore[p] = 0;
    };
    adGonePorts.clear();
    adTouchedPorts.clear();
    auto gone = [&](uint32_t p) {
        if (p >= K.sigs.size() || !K.sigs[p].valid) return;
        adGonePorts.push_back(p);
        markNet(K.sigs[p].net);
        markBlock(K.sigs[p].block);
        K.sigs[p].valid = false;
        if (p < K.in.size()) K.in[p].clear();
        if (p < K.out.size()) K.out[p].clear();
    };
    if (K.tracking) {
        if (adCheckSetup && !adKeptNotesComplete()) {
            adForgetKeptSetup();
            return false;
        }
        for (uint32_t p : K.noted) {
            if (p < used && K.alive[p]) look(p);
            else gone(p);
        }
        for (uint32_t p : adLoosePoints) look(p);
    } else {
        K.alive.assign(used, 0);
        K.alivePorts = 0;
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            K.alive[p] = 1;
            K.alivePorts++;
            look(p);
        }
        for (uint32_t p = 0; p < K.sigs.size(); p++)
            if (p >= used || !K.alive[p]) gone(p);
    }
    const uint32_t ports = K.alivePorts;
    /* most of the graph changed (every net delay, say): the whole build is
       cheaper */
    if (changed.size() * 2 > ports) {
        adForgetKeptSetup();
        return false;
    }

    /* the arcs of those nets and blocks made again; the trails of those
       gone still standing (a destroyed port took its own) are destroyed
       once the lists are linked without them */
    std::vector<uint32_t> goneTrails;
    auto dropArcs = [&](std::vector<uint32_t> &list) {
        for (uint32_t a : list) {
            adKeptArc &x = K.arcs[a];
            markChanged(x.from);
            markChanged(x.to);
            uint32_t t = x.trail;
            if (t != AD_NONE && adtTrailExists(t) && adTrail_oPreADPort[t] == x.from && adTrail_oPostADPort[t] == x.to)
                goneTrails.push_back(t);
            x.from = x.to = AD_NONE;
            x.trail = AD_NONE;
            K.freeArcs.push_back(a);
        }
        list.clear();
    };
    for (uint32_t n : nets)
        if (n < K.netArcs.size()) dropArcs(K.netArcs[n]);
    for (uint32_t b : blocks)
        if (b < K.blockArcs.size()) dropArcs(K.blockArcs[b]);
    for (uint32_t p : changed)
        for (auto *lists : {&K.in, &K.out}) {
            auto &l = (*lists)[p];
            l.erase(std::remove_if(l.begin(), l.end(), [](uint32_t a) { return adKept.arcs[a].from == AD_NONE; }), l.end());
        }
    std::vector<adArc> made;
    for (uint32_t n : nets)
        if (adKeptNetLive(n)) adNetArcs(n, made);
    for (uint32_t b : blocks)
        if (adKeptBlockLive(b)) adBlockArcs(b, made);
    for (const adArc &a : made) {
        adKeptNewArc({a.from, a.to, a.owner, a.pos, AD_NONE, a.delay, a.net != AD_NONE});
        markChanged(a.from);
        markChanged(a.to);
    }

    /* a loop the whole walk would cut is reached from a changed port (the
       graph before had none the walk could reach): from its net, and from
       the nets of its arcs' sources (a stop point on no net is a root of
       the walk); both ends of an arc made again are changed ports */
    {
        std::vector<uint32_t> walked;
        bool loop = false;
        for (size_t k = 0; k < changed.size() && !loop; k++) {
            uint32_t q = changed[k];
            loop = adKeptLoopFrom(adoADNetADPort(q), walked);
            for (uint32_t a : K.in[q])
                if (!loop && !adgADPortIsStartPoint(K.arcs[a].from))
                    loop = adKeptLoopFrom(adoADNetADPort(K.arcs[a].from), walked);
        }
        for (uint32_t n : walked) K.loopState[n] = 0;
        if (loop) {
            adForgetKeptSetup();
            return false;
        }
    }

    /* the pruning's two walks worked out again where a change can reach */
    std::vector<uint32_t> flipped = adRewalk(true, changed), seeds = changed;
    seeds.insert(seeds.end(), flipped.begin(), flipped.end());
    std::vector<uint32_t> foreFlipped = adRewalk(false, seeds);

    /* an arc survives when the backward walk goes on from its target and
       the forward one from its source: trails made and dropped, and the
       lists that changed marked */
    std::vector<uint32_t> relinkPre, relinkPost, relinkNets;
    auto markPre = [&](uint32_t p) { adListOnce(K.preMark, p, stamp, relinkPre); };
    auto markPost = [&](uint32_t p) { adListOnce(K.postMark, p, stamp, relinkPost); };
    auto markNetLink = [&](uint32_t n) { adListOnce(K.netLinkMark, n, stamp, relinkNets); };
    auto settle = [&](uint32_t a) {
        adKeptArc &x = K.arcs[a];
        bool want = K.back[x.to] && K.fore[x.from];
        if (want == (x.trail != AD_NONE)) return;
        if (want) {
            x.trail = adNewTrail(x.from, x.to, x.delay);
            adsTrailVisited(x.trail, 1); /* as the forward walk leaves it */
            if (x.byNet) adAttachADNetTrail(x.owner, x.trail);
        } else {
            goneTrails.push_back(x.trail);
            x.trail = AD_NONE;
        }
        markPre(x.to);
        markPost(x.from);
        if (x.byNet) markNetLink(x.owner);
    };
    for (uint32_t p : changed) {
        markPre(p);
        markPost(p);
        for (uint32_t a : K.in[p]) settle(a);
        for (uint32_t a : K.out[p]) settle(a);
    }
    for (uint32_t p : flipped)
        for (uint32_t a : K.in[p]) settle(a);
    for (uint32_t p : foreFlipped)
        for (uint32_t a : K.out[p]) settle(a);
    for (uint32_t n : nets)
        if (adKeptNetLive(n)) markNetLink(n);

    for (uint32_t p : relinkPre)
        adLinkKept(K.in[p], &adADPort_fPreTrail[p], adTrail_nADPortPreTrail, adTrail_oPostADPort, p);
    for (uint32_t p : relinkPost)
        adLinkKept(K.out[p], &adADPort_fPostTrail[p], adTrail_nADPortPostTrail, adTrail_oPreADPort, p);
    for (uint32_t n : relinkNets)
        if (adKeptNetLive(n) && n < K.netArcs.size())
            adLinkKept(K.netArcs[n], &adADNet_fTrail[n], adTrail_nADNetTrail, adTrail_oADNet, n);
    /* a net left without ports has no trails (one destroyed has no list) */
    for (uint32_t n : nets)
        if (adtADNetExists(n) && !adKeptNetLive(n)) adADNet_fTrail[n] = AD_NONE;
    for (uint32_t t : goneTrails) {
        adTrail_oPreADPort[t] = adTrail_oPostADPort[t] = adTrail_oADNet[t] = AD_NONE;
        adTrail_nADPortPreTrail[t] = adTrail_nADPortPostTrail[t] = adTrail_nADNetTrail[t] = AD_NONE;
        adFreeTrail(t);
    }
    for (uint32_t p : relinkPre) K.sigs[p].preHead = adfADPortPreTrail(p);
    for (uint32_t p : relinkPost) K.sigs[p].postHead = adfADPortPostTrail(p);
    adTouchedPorts = changed;
    adTouchedPorts.insert(adTouchedPorts.end(), relinkPre.begin(), relinkPre.end());
    adTouchedPorts.insert(adTouchedPorts.end(), relinkPost.begin(), relinkPost.end());
    return true;
}

/* After check mode left the record-by-record build: each kept arc takes
   the trail that stands for it, found in its target's list in order. */
static void adKeptTakeRecordTrails(void)
{
    adKeptState &K = adKept;
    if (!K.valid) return;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        if (p >= K.in.size()) {
            if (adfADPortPreTrail(p) != AD_NONE) K.valid = false;
            continue;
        }
        std::vector<uint32_t> list;
        for (uint32_t a : K.in[p])
            if (K.arcs[a].trail != AD_NONE) list.push_back(a);
        adOrderKept(list);
        uint32_t t = adfADPortPreTrail(p);
        for (uint32_t a : list) {
            if (t == AD_NONE || adoPreADPortPostTrail(t) != K.arcs[a].from) {
                K.valid = false;
                return;
            }
            K.arcs[a].trail = t;
            t = adnADPortPreTrail(t);
        }
        if (t != AD_NONE) K.valid = false;
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (p < K.sigs.size()) K.sigs[p] = adSigOf(p);
}

/* A clock as the comparison names it: the clocks each set-up makes again
   (the virtual clock, a derived clock) by what they stand for, as their
   ids may change. */
static float adClockKey(uint16_t clock)
{
    if (clock == AD_NONE16) return (float)clock;
    if (clock == adVirtualClock) return -1.0f;
    if (adgClockOrigClock(clock) != AD_NONE16)
        return -2.0f - (float)adgClockOrigClock(clock) - 65536.0f * (float)adgClockCycle(clock);
    return (float)clock;
}

/* What the optimizer reads of a set-up and its calculation, port by port:
   the start and stop flags, Ignore and Slack, every time object's clock,
   constraint, arrival and departure in list order, and the trails
   entering (source, delay) and leaving (target) in list order; then each
   net's trails (source, target) in list order. */
static std::vector<float> adSetupResult(void)
{
    std::vector<float> v;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        v.insert(v.end(), {(float)p, (float)adgADPortIsStartPoint(p), (float)adgADPortIsStopPoint(p),
                           (float)adgADPortIgnore(p), adgADPortSlack(p)});
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o))
            v.insert(v.end(), {adClockKey(adgTimeObjRefClock(o)), (float)adgTimeObjPinToPinConst(o),
                               adgTimeObjArrival(o), adgTimeObjDeparture(o)});
        for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t))
            v.insert(v.end(), {-3.0f, (float)adoPreADPortPostTrail(t), adgTrailDelay(t)});
        for (uint32_t t = adfADPortPostTrail(p); t != AD_NONE; t = adnADPortPostTrail(t))
            v.insert(v.end(), {-4.0f, (float)adoPostADPortPreTrail(t)});
    }
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) {
        v.insert(v.end(), {-5.0f, (float)n});
        for (uint32_t t = adfADNetTrail(n); t != AD_NONE; t = adnADNetTrail(t))
            v.insert(v.end(), {(float)adoPreADPortPostTrail(t), (float)adoPostADPortPreTrail(t)});
    }
    return v;
}

/*
** Check mode: the set-up just made from plain arcs is calculated, then
** made again record by record from the start and stop flags it began with
** and calculated, and the two results compared; the set-up left is the
** record-by-record one.  A difference is counted and logged, and with
** FENNIC_AD_CHECK_SETUP set it ends the program.
*/
static void adCheckAgainstRecords(const std::vector<uint8_t> &flags)
{
    adTimingDrivenCalc();
    std::vector<float> plain = adSetupResult();
    adDropSetup();
    adRestorePointFlags(flags);
    adSetStartStopPoints();
    adBuildGraphByRecords();
    adSetupConstraints();
    adTimingDrivenCalc();
    if (adSetupResult() == plain) {
        adKeptTakeRecordTrails();
        return;
    }
    adForgetKeptSetup();
    adForgetKeptTimes();
    adSetupMismatches++;
    utLogDebug("adInitConstraints: the set-up from plain arcs differs from the one made record by record");
    if (adCheckSetupAbort) {
        fprintf(stderr, "adInitConstraints: the set-up from plain arcs differs from the one made record by record\n");
        abort();
    }
}
