/*
** adclock.cpp -- the constraint setup, clock spread, register starting
** times, IO pad times and pin-to-pin objects (adclock.h).
*/
#include "ad/adclock.h"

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

uint32_t attachUnique(uint32_t port, uint16_t clock, uint16_t p2p)
{
    uint32_t obj = adGetTimeObj(port, clock, p2p);
    if (obj != AD_NONE) return obj;
    obj = adNewTimeObj(clock, p2p);
    adAttachADPortTimeObj(port, obj);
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

static void adStartWalks(void)
{
    adClearADPortVisited();
    adWalked.clear();
}

static void adMarkWalked(uint32_t port)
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

/* Marks the port visited and gives it the clock's object when missing. */
static void adGiveClock(uint32_t port, uint16_t clock)
{
    adMarkWalked(port);
    if (adHasClockObj(port, clock)) return;
    uint32_t obj = adNewTimeObj(clock, AD_NONE16);
    adAttachADPortTimeObj(port, obj);
    if (adDebugOn()) utStatus("toports :timeobj %d added to port %d", (int)obj, (int)port);
}

void toports(uint16_t clock, uint32_t net, bool forward)
{
    if (!adtADNetExists(net)) return;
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
                    toports(clock, adoADNetADPort(e), true);
                }
            }
        } else {
            if (dir == AD_DIR_OUT || adIsInputPad(x)) adGiveClock(x, clock);
            if (!((dir == AD_DIR_OUT && !adgADPortIsStartPoint(x)) || dir == AD_DIR_BOTH)) continue;
            for (uint32_t t = adfADPortPreTrail(x); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t s = adoPreADPortPostTrail(t);
                if (adgADPortDirection(s) == AD_DIR_BOTH) adGiveClock(s, clock);
                if (!adgADPortVisited(s)) adGiveClock(s, clock);
                toports(clock, adoADNetADPort(s), false);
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
    for (uint16_t c : adClocks()) {
        bool user = dbgClockUserDefined(c) != 0;
        if (!(everyClock || user == userMode)) continue;
        uint32_t dbnet = dboNetClock(c);
        uint32_t adNet = dbtNetExists(dbnet) ? adgNetfADNet(dbnet) : AD_NONE;
        utAssertTrue(adtADNetExists(adNet));
        adClearWalked();
        if (adDebugOn()) utStatus("Propagating Clock %d Forward from Net %s", (int)c, adNetName(dbnet));
        toports(c, adNet, true);
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        /* the object test first: most ports have none */
        if (!adHasAnyClockObj(p) || !adIsSequentialOutput(p)) continue;
        adMarkWalked(p);
        uint32_t w = adGetRegisterClockPort(p);
        if (w == AD_NONE) continue;
        for (uint32_t o = adfADPortTimeObj(w); o != AD_NONE; o = adnADPortTimeObj(o)) {
            uint16_t r2 = adgTimeObjRefClock(o);
            if (r2 == AD_NONE16) continue;
            adClearWalked();
            if (adDebugOn()) utStatus("Propagating Clock %d Forward from Net %s", (int)r2, adNetName(adGetPortNet(p)));
            adClearWalked();
            toports(r2, adoADNetADPort(p), true);
        }
    }
}

/* Copies the clocks of the register's clock port onto the port and spreads
   each backward from its net.  A walk starts with every mark cleared and
   gives objects only where missing, so the same clock walked back from
   the same net again adds nothing: each (clock, net) is walked once per
   backward propagation (every register shares its clock net). */
static std::set<std::pair<uint16_t, uint32_t>> adWalkedBack;

static void adCopyClocksBackward(uint32_t port, uint32_t w)
{
    for (uint32_t o = adfADPortTimeObj(w); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) attachUnique(port, adgTimeObjRefClock(o), AD_NONE16);
    adMarkWalked(port);
    std::vector<uint16_t> clocks;
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) clocks.push_back(adgTimeObjRefClock(o));
    for (uint16_t r : clocks) {
        adClearWalked();
        if (adDebugOn()) utStatus("Propagating Clock %d Backwards from Net %s", (int)r, adNetName(adGetPortNet(port)));
        if (adWalkedBack.insert({r, adoADNetADPort(port)}).second) toports(r, adoADNetADPort(port), false);
    }
}

static void adPropagateBackward(void)
{
    adStartWalks();
    adWalkedBack.clear();
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        int32_t type = (int32_t)adPortType(p);
        bool ramInput = type == DB_MPORT_RAM_WE || dbtIsRamWdMportType(type) || dbtIsRamWaMportType(type);
        /* a port that is no RAM write input works only as a register
           output with a clock: the cheap tests first */
        if (!ramInput && !adHasAnyClockObj(p)) continue;
        if (!adIsSequentialOutput(p)) {
            if (!ramInput) continue;
            uint32_t w = adGetRegisterClockPort(p);
            if (w != AD_NONE && adHasAnyClockObj(w)) adCopyClocksBackward(p, w);
        } else if (adHasAnyClockObj(p)) {
            for (uint32_t t = adfADPortPreTrail(p); t != AD_NONE; t = adnADPortPreTrail(t)) {
                uint32_t s = adoPreADPortPostTrail(t);
                int32_t st = (int32_t)adPortType(s);
                if (dbtIsSetResetMportType(st) || dbtIsRamWaMportType(st) || dbtIsRamWdMportType(st) ||
                    st == DB_MPORT_RAM_WE || st == DB_MPORT_RAM_WCLK)
                    continue;
                if (adDebugOn()) utStatus("copying clocks");
                uint32_t w = adGetRegisterClockPort(p);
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
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            if (adPortType(p) != DB_MPORT_CLOCK_IC || !adtADNetExists(adoADNetADPort(p))) continue;
            adClearWalked();
            toports(adVirtualClock, adoADNetADPort(p), true);
        }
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

/* Starting times of the registers' outputs and of bidirectional pads. */
static void adSetRegisterOutputs(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        bool bidirPad = adPortType(p) == DB_MPORT_BIDIR_IP && adgADPortDirection(p) == AD_DIR_BOTH;
        /* a register output is given times only through an object of its
           own (the pad test first, as a register output without a clock
           port passes the pad by) */
        if ((bidirPad || !adHasNoTimeObj(p)) && adIsSequentialOutput(p)) {
            uint32_t w = adGetRegisterClockPort(p);
            if (w == AD_NONE) continue;
            uint32_t o = adGetTimeObj(p, adGetFirstClock(w), AD_NONE16);
            if (o != AD_NONE && adGetFirstClock(w) != AD_NONE16) {
                uint32_t wt = adPortType(w);
                (void)adGetClockToQDelay(p, wt == DB_MPORT_RAM_HWRCLK || wt == DB_MPORT_RAM_HWWCLK ||
                                                wt == DB_MPORT_LOGIC_DCLK || wt == DB_MPORT_BIDIR_HWCLK);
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
