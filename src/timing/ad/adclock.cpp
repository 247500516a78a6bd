/*
** adclock.cpp -- the constraint setup, clock spread, register starting
** times, IO pad times and pin-to-pin objects (adclock.h).
*/
#include "ad/adclock.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/admisc.h"
#include "ad/admulti.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "dd/ddsite.h"
#include "dd/ddstore.h"
#include "fw/fwrundc.h"

static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

float adKFactor(void)
{
    return (float)dbqOptFloatVal(AD_TOOL_DELAY_MODELER, "KFactor");
}

float adClockPeriod(uint16_t clock)
{
    uint16_t base = dboBaseClkClock(clock);
    if (!dbtBaseClkExists(base)) return 0.0f;
    return dbgBaseClkPeriod(base) * (float)dbgClockBaseMultiple(clock);
}

/*
** Port classes the set-up asks about again and again, each worked out once
** per set-up: whether a port is a sequential output (adIsSequentialOutput)
** and the clock port that pairs with it (adGetRegisterClockPort).  Nothing
** a set-up does changes either (they follow from the netlist ports, the
** master ports and the nets of the blocks' ports), so adSetupConstraints
** starts them empty and adKeepTimes, which follows it, reads them too;
** adKeepTimes and every other entry point that may follow a change stop
** them, and stopped they are asked of the ports each time.
*/
static std::vector<uint8_t> adSeqOf;      /* by port: 0 not asked yet, 1 no, 2 yes */
static std::vector<uint32_t> adClockOf;   /* by port: the clock port, AD_CLOCK_UNASKED not asked yet */
static std::vector<uint8_t> adClockToQChecked; /* by master port: see adCheckClockToQ */
static bool adClassesOn = false;
#define AD_CLOCK_UNASKED 0xFFFFFFFEu

static void adClassesStart(void)
{
    adSeqOf.assign(adArrivalDepartureBlock.ADPortUsed, 0);
    adClockOf.assign(adArrivalDepartureBlock.ADPortUsed, AD_CLOCK_UNASKED);
    adClockToQChecked.assign(dbMainBlock.MportUsed, 0);
    adClassesOn = true;
}

static void adClassesStop(void)
{
    adClassesOn = false;
}

static inline uint32_t adClockPortOf(uint32_t p)
{
    if (!adClassesOn || p >= adClockOf.size()) return adGetRegisterClockPort(p);
    uint32_t &w = adClockOf[p];
    if (w == AD_CLOCK_UNASKED) w = adGetRegisterClockPort(p);
    return w;
}

/* The master-port type of a port (adPortType). */
static inline uint32_t adTypeOf(uint32_t p)
{
    uint16_t m = adgADPortoMport(p);
    return dbtMportExists(m) ? dbgMportType(m) : 0;
}

/*
** Classes of master-port types the set-up tests, by type once (a type's
** classes never change).
*/
#define AD_TYPE_RAM_WRITE 0x01  /* RAM write input: WE, write data or write address */
#define AD_TYPE_NO_COPY 0x02    /* gets no clocks from its register: set/reset, RAM write input or clock */
#define AD_TYPE_SET_RESET 0x04  /* set or reset input */
#define AD_TYPE_ODD 0x08        /* RAM or arithmetic-block port the kept times do not follow */
#define AD_TYPE_HW_CLOCK 0x10   /* hard-wired clock input of a register */
#define AD_TYPE_FF_OUT 0x20     /* flip-flop output: a register output when it has no netlist port */
#define AD_TYPE_SEQ_ASK 0x40    /* RAM read or arithmetic-block output: sequential by its block */
#define AD_TYPE_KNOWN 0x80      /* the entry is filled */
#define AD_TYPE_TABLE 1024      /* types below this are kept */

static uint8_t adTypeClassesMade(uint32_t type)
{
    int32_t t = (int32_t)type;
    bool ramWrite = t == DB_MPORT_RAM_WE || dbtIsRamWdMportType(t) || dbtIsRamWaMportType(t);
    uint8_t c = AD_TYPE_KNOWN;
    if (ramWrite) c |= AD_TYPE_RAM_WRITE;
    if (dbtIsSetResetMportType(t)) c |= AD_TYPE_SET_RESET;
    if (ramWrite || dbtIsSetResetMportType(t) || t == DB_MPORT_RAM_WCLK) c |= AD_TYPE_NO_COPY;
    if (dbtIsRamMportType(t) || dbtIsRamIMportType(t) || dbtIsMulvaneOutMportType(t) || dbtIsMulvaneFFZMportType(t))
        c |= AD_TYPE_ODD;
    if (dbtIsFFOutMportType(t)) c |= AD_TYPE_FF_OUT;
    if (dbtIsRamRdMportType(t) || dbtIsMulvaneOutMportType(t)) c |= AD_TYPE_SEQ_ASK;
    if (type == DB_MPORT_RAM_HWRCLK || type == DB_MPORT_RAM_HWWCLK || type == DB_MPORT_LOGIC_DCLK ||
        type == DB_MPORT_BIDIR_HWCLK)
        c |= AD_TYPE_HW_CLOCK;
    return c;
}

static inline uint8_t adTypeClasses(uint32_t type)
{
    static uint8_t table[AD_TYPE_TABLE];
    if (type >= AD_TYPE_TABLE) return adTypeClassesMade(type);
    uint8_t &c = table[type];
    if (c == 0) c = adTypeClassesMade(type);
    return c;
}

static inline bool adPortIs(uint32_t p, uint8_t classes)
{
    return (adTypeClasses(adTypeOf(p)) & classes) != 0;
}

/* adIsSequentialOutput, asked of the master-port type's classes first: a
   port without a netlist port is a register output by its type, and only
   a RAM read or arithmetic-block output needs its block looked at. */
static bool adSeqOutAsked(uint32_t p)
{
    uint8_t &s = adSeqOf[p];
    bool seq;
    if (dbtNLPortExists(adgADPortNLPort(p))) {
        seq = adIsSequentialOutput(p);
    } else {
        uint8_t c = adTypeClasses(adTypeOf(p));
        seq = (c & AD_TYPE_FF_OUT) != 0 || ((c & AD_TYPE_SEQ_ASK) != 0 && adIsSequentialOutput(p));
    }
    s = seq ? 2 : 1;
    return seq;
}

static inline bool adSeqOut(uint32_t p)
{
    if (!adClassesOn || p >= adSeqOf.size()) return adIsSequentialOutput(p);
    uint8_t s = adSeqOf[p];
    return s == 0 ? adSeqOutAsked(p) : s == 2;
}

/* An input pad (adIsInputPad). */
static inline bool adInputPad(uint32_t p)
{
    uint32_t type = adTypeOf(p), dir = adgADPortDirection(p);
    return type == DB_MPORT_INPUT_IP || (type == DB_MPORT_BIDIR_IP && (dir == AD_DIR_IN || dir == AD_DIR_BOTH));
}

/* The object put at the head of the port's list, as adAttachADPortTimeObj
   does (the list keeps no last member), written to the arrays at once. */
static inline void adLinkTimeObj(uint32_t port, uint32_t obj)
{
    adTimeObj_nADPortTimeObj[obj] = adADPort_fTimeObj[port];
    adADPort_fTimeObj[port] = obj;
    adTimeObj_oADPort[obj] = port;
}

/*
** A new time object of the clock and pin-to-pin constraint, as
** adNewTimeObj makes it (a released id first, else Used; appended to the
** list of all objects; arrival and departure 0.0), not yet on a port.
** During a set-up whose records have every array and no extension (see
** adReserveTimeObjs), an object that fits the room made and finds no
** released id and a sound list is written to the arrays at once: the
** record constructor's checks and field-by-field defaults were most of
** what a set-up paid for each object.  Otherwise the constructor makes
** it, growing the records or reporting the damage.
*/
static bool adTimeObjsDirect = false;

static uint32_t adMakeTimeObj(uint16_t clock, uint16_t p2p)
{
    adArrivalDepartureBlockType &B = adArrivalDepartureBlock;
    const uint32_t o = B.TimeObjUsed, first = B.TimeObjFirst, last = B.TimeObjLast;
    const bool sound = last == AD_NONE ? first == AD_NONE : last < o && first < o;
    if (!adTimeObjsDirect || B.TimeObjFree != AD_NONE || o >= B.TimeObjAllocated || !sound)
        return adNewTimeObj(clock, p2p);
    B.TimeObjUsed = o + 1;
    B.TimeObjLast = o;
    if (last == AD_NONE) B.TimeObjFirst = o;
    else adTimeObj_nTimeObj_[last] = o;
    adTimeObj_pTimeObj_[o] = last;
    adTimeObj_nTimeObj_[o] = AD_NONE;
    adTimeObj_nADPortTimeObj[o] = AD_NONE;
    adTimeObj_oADPort[o] = AD_NONE;
    adTimeObj_Arrival[o] = 0.0f;
    adTimeObj_Departure[o] = 0.0f;
    adTimeObj_RefClock[o] = clock;
    adTimeObj_PinToPinConst[o] = p2p;
    return o;
}

/* Whether the port has an object of the clock and no pin-to-pin constraint. */
static bool adHasOwnClockObj(uint32_t port, uint16_t clock)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) == clock && adgTimeObjPinToPinConst(o) == AD_NONE16) return true;
    return false;
}

/* Whether some object of the port has a clock (adHasAnyClockObj). */
static bool adHasSomeClockObj(uint32_t port)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) return true;
    return false;
}

uint32_t attachUnique(uint32_t port, uint16_t clock, uint16_t p2p)
{
    uint32_t obj = adGetTimeObj(port, clock, p2p);
    if (obj != AD_NONE) return obj;
    obj = adMakeTimeObj(clock, p2p);
    adLinkTimeObj(port, obj);
    if (adDebugOn())
        utLogDebug("attachUnique : Added timeobj %d (clock %d p2pconst %d)to port %d (net=%s)", (int)obj, (int)clock,
                   (int)p2p, (int)port, adNetName(adGetPortNet(port)));
    return obj;
}

/*
** Ports the clock walks have marked since the marks were last cleared.  A
** spread clears every mark before each walk; as the walks mark ports only
** through adMarkWalked, clearing those it lists clears them all, at the
** cost of what the walks marked instead of every port of the design for
** every register.  adStartWalks clears every mark and the list.
*/
static std::vector<uint32_t> adWalked;

/* The ports of both directions whose trails a backward walk has followed:
   such a port is given no object (so not marked visited) where it is met
   on a net, and a trail into it from a driver on its own net would bring
   the walk back to that net for ever.  Cleared with the walk marks. */
static std::vector<uint32_t> adFollowedBack;
static std::vector<uint8_t> adFollowedBackMark;

static void adClearFollowedBack(void)
{
    for (uint32_t p : adFollowedBack) adFollowedBackMark[p] = 0;
    adFollowedBack.clear();
}

/* Whether the walk follows the port's trails now: once per walk. */
static bool adFollowBackOnce(uint32_t port)
{
    uint8_t &m = adAt(adFollowedBackMark, port);
    if (m) return false;
    m = 1;
    adFollowedBack.push_back(port);
    return true;
}

static void adStartWalks(void)
{
    adClearADPortVisited();
    adWalked.clear();
}

static inline void adMarkWalked(uint32_t port)
{
    if (adgADPortVisited(port)) return;
    adsADPortVisited(port, 1);
    adWalked.push_back(port);
}

static void adClearWalked(void)
{
    for (uint32_t p : adWalked)
        if (adtADPortExists(p)) adsADPortVisited(p, 0);
    adWalked.clear();
}

static void adAddClockObj(uint32_t port, uint16_t clock)
{
    uint32_t obj = adMakeTimeObj(clock, AD_NONE16);
    adLinkTimeObj(port, obj);
    if (adDebugOn()) utStatus("toports :timeobj %d added to port %d", (int)obj, (int)port);
}

/* Marks the port visited and gives it the clock's object when missing. */
static inline __attribute__((always_inline)) void adGiveClock(uint32_t port, uint16_t clock)
{
    adMarkWalked(port);
    if (!adHasOwnClockObj(port, clock)) adAddClockObj(port, clock);
}

/*
** Forward walks that end early.  Without ports of both directions a
** forward walk reaches everything the rules lead to from its net, whatever
** it marked on the way (a port it meets marked was followed when marked,
** or is a stop point, which leads nowhere), so once a walk of a clock has
** ended, all that each net it walked leads to has the clock's object.  A
** later walk of that clock that comes to such a net gains nothing there,
** and its marks are cleared before the next walk: it goes no further.
** Each net keeps the last clock it was closed for.  Only a propagation
** whose marks are all cleared after it (the backward one follows it) ends
** walks early.
*/
static std::vector<uint16_t> adClosedFor;  /* by net: the clock all it leads to has, AD_NONE16 none */
static std::vector<uint32_t> adWalkNets;   /* the nets the walk in progress came to */
static bool adCloseWalks = false;          /* walks end at closed nets */

static void adStartClosedWalks(void)
{
    adCloseWalks = true;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE && adCloseWalks; p = adnADPort_(p))
        if (adgADPortDirection(p) == AD_DIR_BOTH) adCloseWalks = false;
    adClosedFor.assign(adCloseWalks ? adArrivalDepartureBlock.ADNetUsed : 0, AD_NONE16);
    adWalkNets.clear();
}

static void adToPorts(uint16_t clock, uint32_t net, bool forward);

/* A forward walk of the clock from the net, whose nets are closed after it. */
static void adWalkForward(uint16_t clock, uint32_t net)
{
    toports(clock, net, true);
    if (!adCloseWalks) return;
    for (uint32_t n : adWalkNets)
        if (n < adClosedFor.size()) adClosedFor[n] = clock;
    adWalkNets.clear();
}

void toports(uint16_t clock, uint32_t net, bool forward)
{
    adClearFollowedBack();
    adToPorts(clock, net, forward);
}

/* One net of the walk (toports). */
static void adToPorts(uint16_t clock, uint32_t net, bool forward)
{
    if (!adtADNetExists(net)) return;
    if (forward && adCloseWalks) {
        if (net < adClosedFor.size() && adClosedFor[net] == clock) return;
        adWalkNets.push_back(net);
    }
    for (uint32_t x = adfADNetADPort(net); x != AD_NONE; x = adnADNetADPort(x)) {
        if (adgADPortVisited(x)) continue;
        uint32_t dir = adgADPortDirection(x);
        if (forward) {
            adGiveClock(x, clock);
            if (!((dir == AD_DIR_IN && !adgADPortIsStopPoint(x)) || dir == AD_DIR_BOTH)) continue;
            for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t)) {
                uint32_t e = adoPostADPortPreTrail(t);
                if (adgADPortDirection(e) == AD_DIR_BOTH) adGiveClock(e, clock);
                if (adgADPortIsStopPoint(e)) {
                    if (!adgADPortVisited(e)) adGiveClock(e, clock);
                } else {
                    adToPorts(clock, adoADNetADPort(e), true);
                }
            }
        } else {
            if (dir == AD_DIR_OUT || adInputPad(x)) adGiveClock(x, clock);
            if (!((dir == AD_DIR_OUT && !adgADPortIsStartPoint(x)) || dir == AD_DIR_BOTH)) continue;
            if (dir == AD_DIR_BOTH && !adFollowBackOnce(x)) continue;
            for (uint32_t t = adfADPortPreTrail(x); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t s = adoPreADPortPostTrail(t);
                if (adgADPortDirection(s) == AD_DIR_BOTH) adGiveClock(s, clock);
                if (!adgADPortVisited(s)) adGiveClock(s, clock);
                adToPorts(clock, adoADNetADPort(s), false);
            }
        }
    }
}

static std::vector<uint16_t> adClocks(void)
{
    std::vector<uint16_t> v;
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) v.push_back(c);
    return v;
}

void adDeleteVirtualClock(void)
{
    if (adVirtualClock == AD_NONE16) return;
    uint16_t base = dboBaseClkClock(adVirtualClock);
    if (dbtBaseClkExists(base)) dbFreeBaseClk(base);
    dbdClock(adVirtualClock);
    adVirtualClock = AD_NONE16;
}

void adFreeDerivedBaseClocks(void)
{
    for (uint16_t c : adClocks()) {
        if (dbgClockUserDefined(c) || !dbtBaseClkExists(dboBaseClkClock(c))) continue;
        dbFreeBaseClk(dboBaseClkClock(c));
        dbsClockoBaseClk(c, AD_NONE16);
        dbsClockBaseMultiple(c, 0);
    }
}

void adFreeDerivedClocks(void)
{
    for (uint16_t c : adClocks())
        if (adgClockOrigClock(c) != AD_NONE16) dbFreeClock(c);
}

/* A base clock of period 0.0 for every clock not user-defined. */
static void adDerivedBaseClocks(void)
{
    for (uint16_t c : adClocks()) {
        if (dbgClockUserDefined(c)) continue;
        utAssertTrue(!dbtBaseClkExists(dboBaseClkClock(c)));
        uint16_t base = dbcBaseClk();
        dbsBaseClkPeriod(base, 0.0f);
        dbsClockoBaseClk(c, base);
        dbsClockBaseMultiple(c, 1);
    }
}

static void adNewVirtualClock(void)
{
    uint16_t c = dbcClock();
    uint16_t base = dbcBaseClk();
    dbsBaseClkPeriod(base, 0.0f);
    dbsClockoBaseClk(c, base);
    dbsClockBaseMultiple(c, 1);
    dbsClockUserDefined(c, 0);
    adVirtualClock = c;
}

static void adPropagateForward(bool userMode)
{
    bool everyClock = adMultiCycleEnabled && adPlacerMode;
    adStartWalks();
    adStartClosedWalks();
    for (uint16_t c : adClocks()) {
        bool user = dbgClockUserDefined(c) != 0;
        if (!(everyClock || user == userMode)) continue;
        uint32_t dbnet = dboNetClock(c);
        uint32_t adNet = dbtNetExists(dbnet) ? adgNetfADNet(dbnet) : AD_NONE;
        utAssertTrue(adtADNetExists(adNet));
        adClearWalked();
        if (adDebugOn()) utStatus("Propagating Clock %d Forward from Net %s", (int)c, adNetName(dbnet));
        adWalkForward(c, adNet);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        /* the object test first: most ports have none */
        if (!adHasSomeClockObj(p) || !adSeqOut(p)) continue;
        adMarkWalked(p);
        uint32_t w = adClockPortOf(p);
        if (w == AD_NONE) continue;
        for (uint32_t o = adfADPortTimeObj(w); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t r2 = adgTimeObjRefClock(o);
            if (r2 == AD_NONE16) continue;
            adClearWalked();
            if (adDebugOn()) utStatus("Propagating Clock %d Forward from Net %s", (int)r2, adNetName(adGetPortNet(p)));
            adClearWalked();
            adWalkForward(r2, adoADNetADPort(p));
        }
    }
    adCloseWalks = false;
}

/* Copies the clocks of the register's clock port onto the port and spreads
   each backward from its net.  A walk starts with every mark cleared and
   gives objects only where missing, so the same clock walked back from
   the same net again adds nothing: each (clock, net) is walked once per
   backward propagation (every register shares its clock net).  The first
   clock walked back from a net is kept by net, any other in the set. */
static std::vector<uint16_t> adWalkedBackFirst;
static std::set<std::pair<uint16_t, uint32_t>> adWalkedBack;
static std::vector<uint16_t> adCopiedClocks;

/* Whether the clock is walked back from the net for the first time. */
static bool adFirstWalkBack(uint16_t clock, uint32_t net)
{
    if (net < adWalkedBackFirst.size()) {
        uint16_t &first = adWalkedBackFirst[net];
        if (first == clock) return false;
        if (first == AD_NONE16) {
            first = clock;
            return true;
        }
    }
    return adWalkedBack.insert({clock, net}).second;
}

static void adCopyClocksBackward(uint32_t port, uint32_t w)
{
    for (uint32_t o = adfADPortTimeObj(w); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) attachUnique(port, adgTimeObjRefClock(o), AD_NONE16);
    adMarkWalked(port);
    std::vector<uint16_t> &clocks = adCopiedClocks;
    clocks.clear();
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) clocks.push_back(adgTimeObjRefClock(o));
    for (uint16_t r : clocks) {
        adClearWalked();
        if (adDebugOn()) utStatus("Propagating Clock %d Backwards from Net %s", (int)r, adNetName(adGetPortNet(port)));
        if (adFirstWalkBack(r, adoADNetADPort(port))) toports(r, adoADNetADPort(port), false);
    }
}

static void adPropagateBackward(void)
{
    adStartWalks();
    adWalkedBack.clear();
    adWalkedBackFirst.assign(adArrivalDepartureBlock.ADNetUsed, AD_NONE16);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        bool ramInput = adPortIs(p, AD_TYPE_RAM_WRITE);
        /* a port that is no RAM write input works only as a register
           output with a clock: the cheap tests first */
        if (!ramInput && !adHasSomeClockObj(p)) continue;
        if (!adSeqOut(p)) {
            if (!ramInput) continue;
            uint32_t w = adClockPortOf(p);
            if (w != AD_NONE && adHasSomeClockObj(w)) adCopyClocksBackward(p, w);
        } else if (adHasSomeClockObj(p)) {
            for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t s = adoPreADPortPostTrail(t);
                if (adPortIs(s, AD_TYPE_NO_COPY)) continue;
                if (adDebugOn()) utStatus("copying clocks");
                uint32_t w = adClockPortOf(p);
                if (w != AD_NONE) adCopyClocksBackward(s, w);
            }
        }
    }
}

static void adUserClockSetup(void)
{
    adMultiCycleEnabled = utIniGetBool("placer", "MultiCycle", false);
    if (adMultiCycleEnabled && adPlacerMode) adDerivedBaseClocks();
    adPropagateForward(true);
    adPropagateBackward();
    if (adMultiCycleEnabled && adPlacerMode) {
        adApplyMultiCycle();
        adDropSingleCycleObjs();
    }
    for (uint32_t f = dbMainBlock.FreqConstFirst; f != AD_NONE; f = dbnFreqConst_(f)) {
        uint32_t net = dboNetFreqConst(f), clkNet = dboClockNetFreqConst(f);
        if (!dbtNetExists(net) || !dbtNetExists(clkNet)) continue;
        if (net == adVccNet() || net == adGndNet() || clkNet == adVccNet() || clkNet == adGndNet()) continue;
        uint16_t r = dbfNetClock(clkNet);
        uint32_t adNet = adgNetfADNet(net);
        utAssertTrue(adtADNetExists(adNet));
        bool given = false;
        for (uint32_t p = adfADNetADPort(adNet); p != AD_NONE; p = adnADNetADPort(p)) given |= adgADPortUseDeparture(p) != 0;
        if (given && r != AD_NONE16) {
            adStartWalks();
            toports(r, adNet, false);
        }
    }
    adSetClockPadTimes();
    adSetFreqConstPadTimes();
}

static void adUnconstrainedSetup(void)
{
    adMultiCycleEnabled = utIniGetBool("placer", "MultiCycle", false);
    if (adPlacerMode) {
        adDerivedBaseClocks();
        adPropagateForward(false);
    } else {
        adNewVirtualClock();
        adStartWalks();
        adStartClosedWalks();
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            if (adPortType(p) != DB_MPORT_CLOCK_IC || !adtADNetExists(adoADNetADPort(p))) continue;
            adClearWalked();
            adWalkForward(adVirtualClock, adoADNetADPort(p));
        }
        adCloseWalks = false;
    }
    adPropagateBackward();
    if (adMultiCycleEnabled && adPlacerMode) adApplyMultiCycle();
}

float adGetClockToQTrailDelay(uint32_t port, bool hardWired)
{
    uint32_t type = adPortType(port), clockType;
    switch (type) {
    case DB_MPORT_LOGIC_Q2Z: case DB_MPORT_LOGIC_QZ: clockType = hardWired ? DB_MPORT_LOGIC_DCLK : DB_MPORT_LOGIC_QC; break;
    case DB_MPORT_BIDIR_ENABLEFF: case DB_MPORT_BIDIR_OUTFF: case DB_MPORT_BIDIR_INFFZ: case DB_MPORT_BIDIR_OUTFFZ:
    case DB_MPORT_BIDIR_OEFFZ: case DB_MPORT_BIDIR_IQQ: case DB_MPORT_BIDIR_OQQ:
        clockType = hardWired ? DB_MPORT_BIDIR_HWCLK : DB_MPORT_BIDIR_IQC;
        break;
    case DB_MPORT_BIDIR_IQ: clockType = DB_MPORT_BIDIR_IC; break;
    case DB_MPORT_INPUT_IQ: clockType = DB_MPORT_INPUT_IC; break;
    case DB_MPORT_CLOCK_IQ: clockType = DB_MPORT_CLOCK_IQC; break;
    default:
        if (!dbtIsMulvaneFFZMportType((int32_t)type)) utExit("getFFClkToOutTrail: Not a FF output");
        clockType = DB_MPORT_MULVANE_CLK;
        break;
    }
    uint16_t out = adgADPortoMport(port), mcell = dboMcellMport(out), clk = AD_NONE16;
    for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
        if (dbgMportType(m) == clockType) clk = m;
    uint32_t trail = clk == AD_NONE16 ? AD_NONE : dbqTrailStartStop(clk, out);
    if (!dbtTrailExists(trail)) utExit("adGetClockToQTrailDelay: clk to Q output trail is missing");
    return dbAvgDelay((float)dbgTrailMaxDelay(trail, true), (float)dbgTrailMaxDelay(trail, false));
}

float adGetClockToQDelay(uint32_t port, bool hardWired)
{
    int32_t outType = (int32_t)adPortType(port);
    uint32_t block = adoADBlockADPort(port);
    uint16_t cell = adtADBlockExists(block) ? adgADBlockoCell(block) : AD_NONE16;
    uint32_t clkType;
    if (dbtIsRamRdMportType(outType)) {
        clkType = hardWired ? DB_MPORT_RAM_HWRCLK : DB_MPORT_RAM_RCLK;
    } else if (adgADBlockType(block) == DB_MCELL_MULVANE && dbtIsMulvaneOutMportType(outType)) {
        clkType = DB_MPORT_MULVANE_CLK;
    } else {
        return adGetClockToQTrailDelay(port, hardWired);
    }
    uint16_t out = adgADPortoMport(port), mcell = dboMcellMport(out), clk = AD_NONE16;
    for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
        if (dbgMportType(m) == clkType) clk = m;
    uint32_t clkToOutTrail = dbqTrailMports(clk, out, cell);
    utAssertTrue(dbtTrailExists(clkToOutTrail));
    return dbAvgDelay((float)dbgTrailMaxDelay(clkToOutTrail, true), (float)dbgTrailMaxDelay(clkToOutTrail, false));
}

/* The clock-to-output delay of a register given starting times, worked
   out for its checks alone (the trail must exist).  Outside RAM and the
   arithmetic block the delay follows from the output's master port and
   whether the clock is hard-wired, so each such pair is looked up once
   per set-up (by master port: bit 0 soft, bit 1 hard-wired clock). */
static void adCheckClockToQ(uint32_t p, bool hardWired)
{
    int32_t outType = (int32_t)adTypeOf(p);
    uint32_t block = adoADBlockADPort(p);
    uint16_t out = adgADPortoMport(p);
    bool byTrail = adtADBlockExists(block) && !dbtIsRamRdMportType(outType) &&
                   !(adgADBlockType(block) == DB_MCELL_MULVANE && dbtIsMulvaneOutMportType(outType));
    uint8_t bit = hardWired ? 2 : 1;
    if (!adClassesOn || !byTrail || !dbtMportExists(out) || out >= adClockToQChecked.size()) {
        (void)adGetClockToQDelay(p, hardWired);
        return;
    }
    if (adClockToQChecked[out] & bit) return;
    (void)adGetClockToQDelay(p, hardWired);
    adClockToQChecked[out] |= bit;
}

/* Room for an object on every port made at once, when no released one is
   left to take: the store would otherwise grow a step at a time.  The
   set-up's objects are written to the arrays (adMakeTimeObj) when the
   records have them all and no extension. */
static void adReserveTimeObjs(void)
{
    if (adArrivalDepartureBlock.TimeObjFree == AD_NONE)
        ddStoreReserve(&adClassTimeObj, adArrivalDepartureBlock.TimeObjUsed + adArrivalDepartureBlock.ADPortUsed,
                       UT_HERE);
    adTimeObjsDirect = adClassTimeObj.extensions == nullptr && adClassTimeObj.hasArrays && adClassTimeObj.hasArrays();
}

/* Starting times of the registers' outputs and of bidirectional pads. */
static void adSetRegisterOutputs(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        bool bidirPad = adTypeOf(p) == DB_MPORT_BIDIR_IP && adgADPortDirection(p) == AD_DIR_BOTH;
        /* a register output is given times only through an object of its
           own (the pad test first, as a register output without a clock
           port passes the pad by) */
        if ((bidirPad || adfADPortTimeObj(p) != AD_NONE) && adSeqOut(p)) {
            uint32_t w = adClockPortOf(p);
            if (w == AD_NONE) continue;
            uint32_t o = adGetTimeObj(p, adGetFirstClock(w), AD_NONE16);
            if (o != AD_NONE && adGetFirstClock(w) != AD_NONE16) {
                adCheckClockToQ(p, adPortIs(w, AD_TYPE_HW_CLOCK));
                adsTimeObjArrival(o, 0.0f);
                adsTimeObjDeparture(o, 0.0f);
                adsADPortUseArrival(p, 1);
                adsADPortUseDeparture(p, 1);
            }
        }
        if (bidirPad) {
            adsADPortUseArrival(p, 1);
            adsADPortUseDeparture(p, 1);
        }
    }
}

void adSetupConstraints(void)
{
    adClassesStart();
    adReserveTimeObjs();
    adHasUserClocks = false;
    adHasConstraints = false;
    for (uint16_t c : adClocks()) {
        if (!dbgClockUserDefined(c)) continue;
        utAssertTrue(dbtBaseClkExists(dboBaseClkClock(c)));
        float period = adClockPeriod(c);
        utAssertTrue(period >= 0);
        adHasUserClocks = true;
        adHasConstraints = true;
    }
    uint16_t pcnst = dbMainBlock.PinToPinConstFirst;
    if (pcnst != AD_NONE16) {
        utAssertTrue(dbgPinToPinConstValue(pcnst) >= 0);
        adHasConstraints = true;
    }
    fwSetKFactor();
    if (adIgnoreTimeConstraints || !adHasConstraints) {
        adUnconstrainedSetup();
    } else {
        if (adHasUserClocks) adUserClockSetup();
        adSetupPinToPin();
    }
    adSetRegisterOutputs();
    adTimeObjsDirect = false;
}

static float adTrailAvgMax(uint32_t trail)
{
    if (!dbtTrailExists(trail)) return 0.0f;
    return dbAvgDelay((float)dbgTrailMaxDelay(trail, true), (float)dbgTrailMaxDelay(trail, false));
}

/* The master port of the type on the first master cell of the cell type. */
static uint16_t adMportOfType(uint32_t mcellType, uint32_t mportType)
{
    for (uint16_t mc = dbMainBlock.McellFirst; mc != AD_NONE16; mc = dbnMcell_(mc)) {
        if (dbgMcellType(mc) != mcellType) continue;
        for (uint16_t m = dbfMcellMport(mc); m != AD_NONE16; m = dbnMcellMport(m))
            if (dbgMportType(m) == mportType) return m;
    }
    return AD_NONE16;
}

static float adGenericTrailDelay(uint32_t mcellType, uint32_t fromType, uint32_t toType)
{
    uint16_t from = adMportOfType(mcellType, fromType), to = adMportOfType(mcellType, toType);
    if (from == AD_NONE16 || to == AD_NONE16) return 0.0f;
    return adTrailAvgMax(dbqTrailStartStop(from, to));
}

float adPadAdjustment(void)
{
    return adGenericTrailDelay(DB_MCELL_CLOCK, DB_MPORT_CLOCK_IP, DB_MPORT_CLOCK_IC) +
           adGenericTrailDelay(DB_MCELL_LOGIC, DB_MPORT_LOGIC_QC, DB_MPORT_LOGIC_QZ) + 0.5f;
}

void adSetClockPadTimes(void)
{
    for (uint16_t r : adClocks()) {
        if (!dbgClockUserDefined(r)) continue;
        float k = adKFactor();
        float su = dbgClockSetup(r) / k, co = dbgClockClkToOut(r) / k, per = adClockPeriod(r) / k;
        if (!(su > 0.0f) && !(co > 0.0f)) continue;
        for (uint32_t q = adArrivalDepartureBlock.ADPortFirst; q != AD_NONE; q = adnADPort_(q)) {
            uint32_t o = adGetTimeObj(q, r, AD_NONE16);
            if (o == AD_NONE) continue;
            if (su > 0.0f && adIsInputPad(q)) {
                adsTimeObjArrival(o, (per - su) - adPadAdjustment());
                adsADPortUseArrival(q, 1);
            }
            if (co > 0.0f && adIsOutputPad(q)) {
                adsTimeObjDeparture(o, adPadAdjustment() + (per - co));
                adsADPortUseDeparture(q, 1);
                if (adIsOselGrounded(adoADBlockADPort(q))) {
                    adsTimeObjDeparture(o, 0.0f);
                    adsADPortUseDeparture(q, 0);
                }
            }
        }
    }
}

void adSetFreqConstPadTimes(void)
{
    for (uint32_t f = dbMainBlock.FreqConstFirst; f != AD_NONE; f = dbnFreqConst_(f)) {
        uint32_t net = dboNetFreqConst(f), clkNet = dboClockNetFreqConst(f);
        if (!dbtNetExists(net) || net == adVccNet() || net == adGndNet()) continue;
        uint16_t r = dbtNetExists(clkNet) ? dbfNetClock(clkNet) : AD_NONE16;
        if (r == AD_NONE16) continue;
        uint32_t adNet = adgNetfADNet(net);
        utAssertTrue(adtADNetExists(adNet));
        float k = adKFactor(), v = dbgFreqConstValue(f) / k, per = adClockPeriod(r) / k, a = adPadAdjustment();
        uint32_t type = dbgFreqConstType(f);
        for (uint32_t q = adfADNetADPort(adNet); q != AD_NONE; q = adnADNetADPort(q)) {
            if (!adHasClockObj(q, r)) continue;
            bool in = adIsInputPad(q), out = adIsOutputPad(q) && !adIsOselGrounded(adoADBlockADPort(q));
            for (uint32_t o = adfADPortTimeObj(q); o != AD_NONE; o = adnADPortTimeObj(o)) {
                if (type == 4 && in) adsTimeObjArrival(o, v - a);
                else if (type == 2 && in) adsTimeObjArrival(o, (per - v) - a);
                else if (type == 1 && out) adsTimeObjDeparture(o, a + v);
                else if (type == 3 && out) adsTimeObjDeparture(o, a + (per - v));
            }
            if ((type == 4 || type == 2) && in) adsADPortUseArrival(q, 1);
            if ((type == 1 || type == 3) && out) adsADPortUseDeparture(q, 1);
        }
    }
}

/* Ports where pin-to-pin paths may start. */
static bool adIsP2PSourcePort(uint32_t port)
{
    int32_t type = (int32_t)adPortType(port);
    return adIsInputPad(port) || dbtIsFFOutMportType(type) ||
           (dbtIsRamRdMportType(type) && !adIsRamAsyncRead(port)) ||
           (dbtIsMulvaneOutMportType(type) && adIsMulvaneRegistered(adoADBlockADPort(port)));
}

static bool adUsableNet(uint32_t net)
{
    return dbtNetExists(net) && net != adVccNet() && net != adGndNet();
}

/* The pin-to-pin walk from X toward the destination net. */
static void adP2PWalk(uint32_t x, uint16_t k, uint32_t dest, uint32_t source)
{
    adsADPortVisited(x, 1);
    uint32_t net = adGetPortNet(x);
    if (net == dest) {
        attachUnique(x, AD_NONE16, k);
        return;
    }
    if (adgADPortIsStopPoint(x) && net != source) return;
    for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t)) {
        uint32_t e = adoPostADPortPreTrail(t);
        if (adHasP2PObj(e, k)) {
            attachUnique(x, AD_NONE16, k);
        } else if (!adgADPortVisited(e)) {
            adP2PWalk(e, k, dest, source);
            if (adHasP2PObj(e, k)) attachUnique(x, AD_NONE16, k);
        }
    }
}

void adSetupPinToPin(void)
{
    /* without a constraint no port gets or has a pin-to-pin object */
    if (dbMainBlock.PinToPinConstFirst == AD_NONE16) return;
    for (uint16_t k = dbMainBlock.PinToPinConstFirst; k != AD_NONE16; k = dbnPinToPinConst_(k)) {
        uint32_t src = dboSourceNetPinToPinConst(k), dst = dboDestNetPinToPinConst(k);
        if (!adUsableNet(src) || !adUsableNet(dst)) continue;
        uint32_t adNet = adgNetfADNet(src);
        if (!adtADNetExists(adNet)) continue;
        for (uint32_t x = adfADNetADPort(adNet); x != AD_NONE; x = adnADNetADPort(x))
            if (adIsP2PSourcePort(x)) attachUnique(x, AD_NONE16, k);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        if (!adIsP2PSourcePort(p)) continue;
        std::vector<uint16_t> consts;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o))
            if (adgTimeObjPinToPinConst(o) != AD_NONE16 && adgTimeObjRefClock(o) == AD_NONE16)
                consts.push_back(adgTimeObjPinToPinConst(o));
        for (uint16_t k : consts) {
            uint32_t src = dboSourceNetPinToPinConst(k);
            if (adGetPortNet(p) != src) continue;
            adClearADPortVisited();
            adP2PWalk(p, k, dboDestNetPinToPinConst(k), src);
        }
    }
}

/*
** The time objects kept from one set-up to the next.  With one user clock
** and none of the things that make the clock walks depend on their order
** (no pin-to-pin or frequency constraint, no pad times, no placer mode, no
** port of both directions, no RAM or multiplier port, no register output
** on the clock's net or a supply net and no trail at a supply net's port,
** every input on the clock's net with trails only to stop points,
** every register's clock port an input on the clock's net that is no stop
** point, and a register with an arc in has the one from its clock port),
** every port has at most one object, the clock's, and has it when one of
** two spreads reaches it:
**   forward: every port on a walked net; the clock's net and the net of
**     every register with an arc in are walked; an input that is no stop
**     point leads along its trails to a stop point (reached) or to another
**     output's net (walked);
**   backward: an output or input pad on a walked net; each source of a
**     trail into a register (not a set or reset input), or into an output
**     on a walked net that is no start point, is reached and its net
**     walked.
** A set-up after one that kept them works both out again only where the
** ports touched (changed, or whose trail lists changed) can reach, as
** whole nets, through trails and the ports the walks pass; makes and drops
** the objects that follow, and gives a register output with an object its
** starting times.  The whole set-up makes them otherwise, and what it made
** is kept only when the two spreads give the same.
*/
struct adTimesKept {
    bool valid = false;
    uint16_t clock = AD_NONE16;
    uint32_t clockNet = AD_NONE;            /* its ADNet */
    std::vector<uint8_t> fore, back;        /* by port: reached by each spread */
    std::vector<uint32_t> foreMark, backMark, netForeMark, netBackMark;
    std::vector<uint8_t> netFore, netBack;  /* by net: walked by each spread */
    std::vector<uint8_t> odd;               /* by port: breaks the conditions above */
    uint32_t oddPorts = 0;
    uint32_t stamp = 0;
};
static adTimesKept adTimes;

void adForgetKeptTimes(void)
{
    adClassesStop();
    adTimes.valid = false;
}

/* The one user clock, when the set-up's conditions hold as a whole. */
static uint16_t adTimesClock(void)
{
    if (adPlacerMode || adIgnoreTimeConstraints) return AD_NONE16;
    if (dbMainBlock.PinToPinConstFirst != AD_NONE16 || dbMainBlock.FreqConstFirst != AD_NONE) return AD_NONE16;
    if (adVirtualClock != AD_NONE16) return AD_NONE16;
    std::vector<uint16_t> clocks = adClocks();
    if (clocks.size() != 1 || !dbgClockUserDefined(clocks[0])) return AD_NONE16;
    uint16_t c = clocks[0];
    if (!dbtBaseClkExists(dboBaseClkClock(c)) || adgClockOrigClock(c) != AD_NONE16) return AD_NONE16;
    float k = adKFactor();
    if (dbgClockSetup(c) / k > 0.0f || dbgClockClkToOut(c) / k > 0.0f) return AD_NONE16;
    uint32_t dbnet = dboNetClock(c);
    if (!dbtNetExists(dbnet) || !adtADNetExists(adgNetfADNet(dbnet))) return AD_NONE16;
    return c;
}

static bool adTimesIn(uint32_t p) { return adgADPortDirection(p) == AD_DIR_IN; }
static bool adTimesOut(uint32_t p) { return adgADPortDirection(p) == AD_DIR_OUT; }

/* A register output's trail from its clock port. */
static bool adTimesClockTrail(uint32_t p, uint32_t w)
{
    for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t))
        if (adoPreADPortPostTrail(t) == w) return true;
    return false;
}

/* The design's supply nets, read when a keep or an update starts. */
static uint32_t adTimesVcc = AD_NONE, adTimesGnd = AD_NONE;

static void adTimesSupplyNets(void)
{
    adTimesVcc = adVccNet();
    adTimesGnd = adGndNet();
}

/* A supply net: never walked, as no trail starts or ends on it. */
static bool adTimesSupply(uint32_t net)
{
    if (!adtADNetExists(net)) return false;
    uint32_t dbnet = adgADNetoNet(net);
    return (dbnet == adTimesVcc || dbnet == adTimesGnd) && dbtNetExists(dbnet);
}

/* Whether the port breaks the conditions (see above). */
static bool adTimesOdd(uint32_t p, uint32_t clockNet)
{
    uint32_t dir = adgADPortDirection(p);
    if (dir != AD_DIR_IN && dir != AD_DIR_OUT) return true;
    uint32_t block = adoADBlockADPort(p);
    uint32_t btype = adtADBlockExists(block) ? adgADBlockType(block) : 0;
    if (btype == DB_MCELL_RAM || btype == DB_MCELL_MULVANE) return true;
    if (adPortIs(p, AD_TYPE_ODD)) return true;
    const uint32_t net = adoADNetADPort(p);
    const bool seq = adSeqOut(p);
    if (adTimesSupply(net) && (adfADPortPreTrail(p) != AD_NONE || adfADPortPostTrail(p) != AD_NONE || seq))
        return true;
    if (net == clockNet) {
        /* on the clock's net: no register output, and an input's trails end at stop points */
        if (seq) return true;
        if (dir == AD_DIR_IN && !adgADPortIsStopPoint(p))
            for (uint32_t t = adfADPortPostTrail(p); t != AD_NONE; t = adnADPortPostTrail(t))
                if (!adgADPortIsStopPoint(adoPostADPortPreTrail(t))) return true;
    }
    if (seq) {
        uint32_t w = adClockPortOf(p);
        if (w == AD_NONE || !adTimesIn(w) || adoADNetADPort(w) != clockNet || adgADPortIsStopPoint(w)) return true;
        if (adfADPortPreTrail(p) != AD_NONE && !adTimesClockTrail(p, w)) return true;
    }
    return false;
}

static void adTimesSetOdd(uint32_t p, bool odd)
{
    uint8_t &o = adAt(adTimes.odd, p);
    if (o == (odd ? 1 : 0)) return;
    if (odd) adTimes.oddPorts++;
    else adTimes.oddPorts--;
    o = odd ? 1 : 0;
}

/* The net a register output's spreads start from: its own, when an arc comes in. */
static bool adTimesStarts(uint32_t p)
{
    return adSeqOut(p) && adfADPortPreTrail(p) != AD_NONE;
}

/*
** One spread in progress: its flags and region marks (by port and by net;
** the vectors keep their size through the spread), and the nets to walk
** and ports reached that it has still to follow.
*/
struct adSpread {
    bool forward;
    uint8_t *flag, *netFlag;
    const uint32_t *mark, *netMark;
    uint32_t stamp;
    std::vector<uint32_t> walkNets, reachPorts;

    __attribute__((always_inline)) void walk(uint32_t n)
    {
        if (n == AD_NONE || netMark[n] != stamp || netFlag[n]) return;
        netFlag[n] = 1;
        walkNets.push_back(n);
    }
    __attribute__((always_inline)) void reach(uint32_t p)
    {
        if (mark[p] != stamp || flag[p]) return;
        flag[p] = 1;
        reachPorts.push_back(p);
    }
    /* what a reached port leads to */
    __attribute__((always_inline)) void along(uint32_t x)
    {
        if (forward) {
            if (!adTimesIn(x) || adgADPortIsStopPoint(x)) return;
            for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t)) {
                uint32_t e = adoPostADPortPreTrail(t);
                if (adgADPortIsStopPoint(e)) reach(e);
                else walk(adoADNetADPort(e));
            }
        } else {
            if (!adTimesOut(x) || adgADPortIsStartPoint(x)) return;
            for (uint32_t t = adfADPortPreTrail(x); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t s = adoPreADPortPostTrail(t);
                reach(s);
                walk(adoADNetADPort(s));
            }
        }
    }
    /* a register's own start of the backward spread */
    void registerSources(uint32_t p)
    {
        for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) {
            uint32_t s = adoPreADPortPostTrail(t);
            if (adPortIs(s, AD_TYPE_SET_RESET)) continue;
            reach(s);
            walk(adoADNetADPort(s));
        }
    }
};

/* The starts in a region, and what the ports outside it lead to inside. */
static void adSpreadRegionStarts(adSpread &S, const std::vector<uint32_t> &ports, const std::vector<uint32_t> &nets)
{
    adTimesKept &T = adTimes;
    const uint32_t stamp = S.stamp;
    for (uint32_t n : nets) {
        if (!S.forward) break;
        if (n == T.clockNet) S.walk(n);
        for (uint32_t x = adfADNetADPort(n); x != AD_NONE; x = adnADNetADPort(x))
            if (adTimesStarts(x)) S.walk(n);
    }
    for (uint32_t p : ports) {
        /* the clock's net is walked forward, and never part of a region's nets */
        if (S.forward && adoADNetADPort(p) == T.clockNet) S.reach(p);
        if (!S.forward && adTimesStarts(p)) S.registerSources(p);
        if (S.forward) {
            for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t x = adoPreADPortPostTrail(t);
                if (S.mark[x] == stamp || !T.fore[x] || !adTimesIn(x) || adgADPortIsStopPoint(x)) continue;
                if (adgADPortIsStopPoint(p)) S.reach(p);
                else S.walk(adoADNetADPort(p));
            }
        } else {
            for (uint32_t t = adfADPortPostTrail(p); t != AD_NONE; t = adnADPortPostTrail(t)) {
                uint32_t x = adoPostADPortPreTrail(t);
                if (S.mark[x] == stamp) continue;
                uint32_t xn = adoADNetADPort(x);
                bool fromRegister = adTimesStarts(x) && !adPortIs(p, AD_TYPE_SET_RESET);
                bool fromWalk = xn != AD_NONE && adTimesOut(x) && !adgADPortIsStartPoint(x) &&
                                S.netMark[xn] != stamp && T.netBack[xn];
                if (!fromRegister && !fromWalk) continue;
                S.reach(p);
                S.walk(adoADNetADPort(p));
            }
        }
    }
}

/* The spread followed until nothing is left to walk or follow. */
static void adSpreadFollow(adSpread &S)
{
    while (!S.walkNets.empty() || !S.reachPorts.empty()) {
        if (!S.walkNets.empty()) {
            uint32_t n = S.walkNets.back();
            S.walkNets.pop_back();
            for (uint32_t x = adfADNetADPort(n); x != AD_NONE; x = adnADNetADPort(x)) {
                if (S.mark[x] != S.stamp || S.flag[x]) continue;
                if (S.forward || adTimesOut(x) || adInputPad(x)) {
                    S.flag[x] = 1;
                    S.along(x);
                }
            }
            continue;
        }
        uint32_t x = S.reachPorts.back();
        S.reachPorts.pop_back();
        S.along(x);
    }
}

/*
** One spread worked out over the region: every net and port flag there
** cleared, then set again from the starts in the region and the ports
** outside it (whose flags no change can reach), and followed inside it.
** The whole design (every port and net) has no port outside it: its
** starts are the clock's net and the registers with an arc in, listed.
*/
static void adTimesSpread(bool forward, const std::vector<uint32_t> &ports, const std::vector<uint32_t> &nets,
                          const std::vector<uint32_t> *wholeStarts)
{
    adTimesKept &T = adTimes;
    std::vector<uint8_t> &flags = forward ? T.fore : T.back, &netFlags = forward ? T.netFore : T.netBack;
    adSpread S{forward, flags.data(), netFlags.data(), (forward ? T.foreMark : T.backMark).data(),
               (forward ? T.netForeMark : T.netBackMark).data(), T.stamp, {}, {}};
    if (!wholeStarts) {
        for (uint32_t p : ports) S.flag[p] = 0;
        for (uint32_t n : nets) S.netFlag[n] = 0;
        adSpreadRegionStarts(S, ports, nets);
    } else {
        std::fill(flags.begin(), flags.end(), 0);
        std::fill(netFlags.begin(), netFlags.end(), 0);
        if (forward) S.walk(T.clockNet);
        for (uint32_t x : *wholeStarts) {
            if (forward) S.walk(adoADNetADPort(x));
            else S.registerSources(x);
        }
    }
    adSpreadFollow(S);
}

/* The region of one spread: the ports touched, whole nets (not the clock's
   net forward: it is always walked; nor a supply net, never walked), and
   what the spread goes on to from them. */
static void adTimesRegion(bool forward, const std::vector<uint32_t> &touched, std::vector<uint32_t> &ports,
                          std::vector<uint32_t> &nets)
{
    adTimesKept &T = adTimes;
    std::vector<uint32_t> &mark = forward ? T.foreMark : T.backMark, &netMark = forward ? T.netForeMark : T.netBackMark;
    const uint32_t stamp = T.stamp;
    auto addPort = [&](uint32_t p) {
        uint32_t &m = adAt(mark, p);
        if (m == stamp) return;
        m = stamp;
        ports.push_back(p);
        adAt(forward ? T.fore : T.back, p);
    };
    for (uint32_t p : touched) addPort(p);
    for (size_t k = 0; k < ports.size(); k++) {
        uint32_t x = ports[k];
        uint32_t n = adoADNetADPort(x);
        if (n != AD_NONE && !(forward && n == T.clockNet) && !adTimesSupply(n)) {
            uint32_t &m = adAt(netMark, n);
            if (m != stamp) {
                m = stamp;
                nets.push_back(n);
                adAt(forward ? T.netFore : T.netBack, n);
                for (uint32_t y = adfADNetADPort(n); y != AD_NONE; y = adnADNetADPort(y)) addPort(y);
            }
        }
        if (forward) {
            if (adTimesIn(x))
                for (uint32_t t = adfADPortPostTrail(x); t != AD_NONE; t = adnADPortPostTrail(t))
                    addPort(adoPostADPortPreTrail(t));
        } else {
            for (uint32_t t = adfADPortPreTrail(x); t != AD_NONE; t = adnADPortPreTrail(t))
                addPort(adoPreADPortPostTrail(t));
        }
    }
}

/* A register output's starting times, as the whole set-up gives them. */
static void adTimesRegisterStart(uint32_t p, uint32_t o)
{
    uint32_t w = adGetRegisterClockPort(p);
    uint32_t wt = adPortType(w);
    (void)adGetClockToQDelay(p, wt == DB_MPORT_RAM_HWRCLK || wt == DB_MPORT_RAM_HWWCLK || wt == DB_MPORT_LOGIC_DCLK ||
                                    wt == DB_MPORT_BIDIR_HWCLK);
    adsTimeObjArrival(o, 0.0f);
    adsTimeObjDeparture(o, 0.0f);
    adsADPortUseArrival(p, 1);
    adsADPortUseDeparture(p, 1);
}

/* The by-port and by-net vectors of what is kept holding every id in use. */
static void adTimesSize(void)
{
    adTimesKept &T = adTimes;
    size_t ports = adArrivalDepartureBlock.ADPortUsed, nets = adArrivalDepartureBlock.ADNetUsed;
    if (T.fore.size() < ports) T.fore.resize(ports, 0);
    if (T.back.size() < ports) T.back.resize(ports, 0);
    if (T.foreMark.size() < ports) T.foreMark.resize(ports, 0);
    if (T.backMark.size() < ports) T.backMark.resize(ports, 0);
    if (T.netFore.size() < nets) T.netFore.resize(nets, 0);
    if (T.netBack.size() < nets) T.netBack.resize(nets, 0);
    if (T.netForeMark.size() < nets) T.netForeMark.resize(nets, 0);
    if (T.netBackMark.size() < nets) T.netBackMark.resize(nets, 0);
}

static void adKeepWholeTimes(void)
{
    adTimesKept &T = adTimes;
    T.valid = false;
    T.clock = adTimesClock();
    if (T.clock == AD_NONE16) return;
    T.clockNet = adgNetfADNet(dboNetClock(T.clock));
    adTimesSupplyNets();
    T.stamp++;
    T.oddPorts = 0;
    T.odd.assign(adArrivalDepartureBlock.ADPortUsed, 0);
    adTimesSize();
    std::vector<uint32_t> ports, nets, starts;
    ports.reserve(adArrivalDepartureBlock.ADPortUsed);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        /* nothing is kept after an odd port: an update asks for the whole set-up */
        if (adTimesOdd(p, T.clockNet)) {
            adTimesSetOdd(p, true);
            return;
        }
        ports.push_back(p);
        if (adTimesStarts(p)) starts.push_back(p);
        T.foreMark[p] = T.backMark[p] = T.stamp;
    }
    nets.reserve(adArrivalDepartureBlock.ADNetUsed);
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) {
        nets.push_back(n);
        T.netForeMark[n] = T.netBackMark[n] = T.stamp;
    }
    adTimesSpread(true, ports, nets, &starts);
    adTimesSpread(false, ports, nets, &starts);
    /* the two spreads give what the whole set-up gave, or nothing is kept */
    for (uint32_t p : ports) {
        uint32_t o = adfADPortTimeObj(p);
        bool has = o != AD_NONE;
        if (has && (adnADPortTimeObj(o) != AD_NONE || adgTimeObjRefClock(o) != T.clock)) return;
        if (has != (T.fore[p] || T.back[p])) return;
    }
    T.valid = true;
}

void adKeepTimes(void)
{
    adKeepWholeTimes();
    adClassesStop();
}

bool adUpdateKeptTimes(const std::vector<uint32_t> &touched, const std::vector<uint32_t> &gone)
{
    adClassesStop();
    adTimesKept &T = adTimes;
    if (!T.valid) return false;
    uint16_t c = adTimesClock();
    if (c == AD_NONE16 || c != T.clock || adgNetfADNet(dboNetClock(c)) != T.clockNet) {
        T.valid = false;
        return false;
    }
    adTimesSupplyNets();
    for (uint32_t p : gone) {
        adTimesSetOdd(p, false);
        adAt(T.fore, p) = adAt(T.back, p) = 0;
    }
    for (uint32_t p : touched) adTimesSetOdd(p, adTimesOdd(p, T.clockNet));
    if (T.oddPorts != 0) {
        T.valid = false;
        return false;
    }
    adHasUserClocks = true;
    adHasConstraints = true;
    fwSetKFactor();
    adMultiCycleEnabled = utIniGetBool("placer", "MultiCycle", false);
    T.stamp++;
    std::vector<uint32_t> fports, fnets, bports, bnets;
    adTimesRegion(true, touched, fports, fnets);
    adTimesRegion(false, touched, bports, bnets);
    adTimesSpread(true, fports, fnets, nullptr);
    adTimesSpread(false, bports, bnets, nullptr);
    auto settle = [&](uint32_t p) {
        bool want = T.fore[p] || T.back[p];
        uint32_t o = adfADPortTimeObj(p);
        if (want && o == AD_NONE) {
            o = adNewTimeObj(c, AD_NONE16);
            adAttachADPortTimeObj(p, o);
        } else if (!want && o != AD_NONE) {
            adDestroyTimeObj(o);
            return;
        }
        if (want && adIsSequentialOutput(p)) adTimesRegisterStart(p, o);
    };
    for (uint32_t p : fports) settle(p);
    for (uint32_t p : bports)
        if (T.foreMark[p] != T.stamp) settle(p);
    return true;
}
