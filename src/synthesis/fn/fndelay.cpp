/*
** fndelay.cpp -- net queries and delays of a fragment netlist (fndelay.h).
*/
#include "fn/fndelay.h"

#include <string>

#include "db/dbcellcfg.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "fn/fnops.h"
#include "pa/parun.h"

#include "db/dbclasses.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"

// Fills rise and fall delays into the input ports of the current fragment netlist for the path
// analyzer. fnComputeNetlistDelays sets fnNetlist, and fnComputeDelays then walks the nets,
// working out a net's driver, fanout and driver delays once and handing them down to its input
// ports. Cell delays come from the chip database's trails, net delays from the routed pin or from
// a fanout line. On family type 1 fnInitClockAdjust has to run first, because fnSelectClockAdjust
// copies one of its four sets into fnClockAdjust, which fnWriteTrailValues subtracts.
uint32_t fnqNLNetDriver(uint32_t nlNet)
{
    if (nlNet == FN_NONE || !dbtNLNetExists(nlNet)) return FN_NONE;
    for (uint32_t port = dbfNLNetNLPort(nlNet); port != FN_NONE; port = dbnNLNetNLPort(port))
        if (dbgMNLPortDirection(dboMNLPortNLPort(port)) == FN_DIR_OUT) return port;
    return FN_NONE;
}

/* --- delays of a fragment netlist ------------------------------------- */

#define FN_DELAY_FILE "fn/fndelay"

// Zero until fnInitClockAdjust fills them. A family-1 run computes them afresh; on other families
// no arc selects them.
fnClockAdjustSet fnRamWriteClockAdjust, fnRamReadClockAdjust, fnIoClockAdjust, fnLogicClockAdjust;

namespace {

/* The current adjustment: RR and FF, maximum and minimum. */
struct {
    // Holds the set chosen by the last successful fnSelectClockAdjust, so it is stale for an arc
    // that got false. fnWriteTrailValues reads it only when its adjust argument is set.
    float rrMax, rrMin, ffMax, ffMin;
} fnClockAdjust;

/* Master-port types the delay rules name. */
enum : uint32_t {
    FN_D_RD0 = DB_MPORT_RAM_RD0, FN_D_RCLK = DB_MPORT_RAM_RCLK, FN_D_WCLK = DB_MPORT_RAM_WCLK,
    FN_D_RE = DB_MPORT_RAM_RE, FN_D_WE = DB_MPORT_RAM_WE, FN_D_MODE0 = DB_MPORT_RAM_MODE0,
    FN_D_MODE1 = DB_MPORT_RAM_MODE1, FN_D_HWRCENB = DB_MPORT_RAM_HWRCENB, FN_D_HWWCENB = DB_MPORT_RAM_HWWCENB,
    FN_D_HWRCLK = DB_MPORT_RAM_HWRCLK, FN_D_HWWCLK = DB_MPORT_RAM_HWWCLK, FN_D_ASYNCRD = DB_MPORT_RAM_ASYNCRD,
    FN_D_Q2Z = DB_MPORT_LOGIC_Q2Z, FN_D_Q2D = DB_MPORT_LOGIC_Q2D, FN_D_QCI = DB_MPORT_LOGIC_QCI,
    FN_D_CLKSEL = DB_MPORT_LOGIC_CLKSEL, FN_D_DCLK = DB_MPORT_LOGIC_DCLK, FN_D_QZ = DB_MPORT_LOGIC_QZ,
    FN_D_AZ = DB_MPORT_LOGIC_AZ, FN_D_FZ = DB_MPORT_LOGIC_FZ, FN_D_QC = DB_MPORT_LOGIC_QC,
    FN_D_NS = DB_MPORT_LOGIC_NS, FN_D_OS = DB_MPORT_LOGIC_OS, FN_D_QD = DB_MPORT_LOGIC_QD,
    FN_D_INFFZ = DB_MPORT_BIDIR_INFFZ, FN_D_OUTFFZ = DB_MPORT_BIDIR_OUTFFZ, FN_D_OEFFZ = DB_MPORT_BIDIR_OEFFZ,
    FN_D_CLKMUXZ = DB_MPORT_BIDIR_CLKMUXZ, FN_D_HWCLK = DB_MPORT_BIDIR_HWCLK, FN_D_HWCSE = DB_MPORT_BIDIR_HWCSE,
    FN_D_IZI = DB_MPORT_BIDIR_IZI, FN_D_IQC = DB_MPORT_BIDIR_IQC, FN_D_BIDIR_IQ = DB_MPORT_BIDIR_IQ,
    FN_D_BIDIR_ID = DB_MPORT_BIDIR_ID, FN_D_OQI = DB_MPORT_BIDIR_OQI, FN_D_INPUT_IQ = DB_MPORT_INPUT_IQ,
    FN_D_INPUT_ID = DB_MPORT_INPUT_ID, FN_D_CLOCK_IQ = DB_MPORT_CLOCK_IQ, FN_D_CLOCK_ID = DB_MPORT_CLOCK_ID,
};

// Handed to dbqTrailMportsModeGrp in place of a mode group when the instance has no placed cell.
const uint32_t fnNoModeGrp = 0xFFFFFFFFu;

float fnDelayFactor(void)
{
    return dbgRootDelayFactor(dbRoot);
}

uint32_t fnMportType(uint16_t mport)
{
    return mport == FN_NONE16 ? 0 : dbgMportType(mport);
}

bool fnHasCell(uint16_t cell)
{
    return cell != FN_NONE16 && dbtCellExists(cell);
}

// An absent cell yields 0, which matches neither the cases of fnSelectClockAdjust nor the type 13
// test in writeLogicOrIOCellDelays.
uint32_t fnCellMcellType(uint16_t cell)
{
    return fnHasCell(cell) ? dbgMcellType(dboMcellCell(cell)) : 0;
}

uint32_t fnCellModeGrp(uint16_t cell)
{
    return fnHasCell(cell) ? dbqCellModeGrp(cell) : fnNoModeGrp;
}

/* The four cell delays of a trail, the adjustment taken off RR and FF. */
void fnWriteTrailValues(uint32_t port, uint32_t trail, uint8_t mode, bool adjust)
{
    float df = fnDelayFactor();
    float rr, ff, rf, fr;
    // Mode 1 picks the maximum fields; any other value falls to the minimum ones.
    if (mode == 1) {
        rr = dbgTrailRRmax(trail) * df;
        ff = dbgTrailFFmax(trail) * df;
        rf = dbgTrailRFmax(trail) * df;
        fr = dbgTrailFRmax(trail) * df;
        // The adjustment is already multiplied by the delay factor, so it comes off after the
        // scaling. With RRmax 1.2, factor 1.5 and rrMax 0.3 the result is 1.8 - 0.3 = 1.5. RF and
        // FR stay as scaled.
        if (adjust) rr -= fnClockAdjust.rrMax, ff -= fnClockAdjust.ffMax;
    } else {
        rr = dbgTrailRRmin(trail) * df;
        ff = dbgTrailFFmin(trail) * df;
        rf = dbgTrailRFmin(trail) * df;
        fr = dbgTrailFRmin(trail) * df;
        if (adjust) rr -= fnClockAdjust.rrMin, ff -= fnClockAdjust.ffMin;
    }
    dbSetNLPortRRCellDelay(port, rr);
    dbSetNLPortFFCellDelay(port, ff);
    dbSetNLPortRFCellDelay(port, rf);
    dbSetNLPortFRCellDelay(port, fr);
}

void fnWriteZeroCellDelays(uint32_t port)
{
    dbSetNLPortRRCellDelay(port, 0.0f);
    dbSetNLPortFFCellDelay(port, 0.0f);
    dbSetNLPortRFCellDelay(port, 0.0f);
    dbSetNLPortFRCellDelay(port, 0.0f);
}

// RR and FF take the same number because fnClockPathDifference measures the RR fields alone.
void fnUseAdjust(const fnClockAdjustSet &set)
{
    fnClockAdjust.rrMax = fnClockAdjust.ffMax = set.maxDiff;
    fnClockAdjust.rrMin = fnClockAdjust.ffMin = set.minDiff;
}

/* Whether the net on the cell's master port x is the one selecting y. */
bool fnSelects(uint16_t cell, uint32_t x, uint32_t y)
{
    // When the cell lacks port x, fnqCellMportTypeNet falls back on the tie-off net, so an
    // unconnected select line is still compared by the net it rests on.
    return fnqCellMportTypeNet(cell, x) == dbqUNetSelectMportType((int32_t)y);
}

bool fnIsInputPort(uint32_t port)
{
    uint16_t mnl = dboMNLPortNLPort(port);
    // A port without a master netlist port counts as no input, so it adds nothing to the fanout
    // and gets no delays.
    return mnl != FN_NONE16 && dbgMNLPortDirection(mnl) == FN_DIR_IN;
}

std::string fnMportName(uint16_t mport)
{
    return mport == FN_NONE16 ? std::string() : std::string(dbSymText(dbgMportNameSym(mport)));
}

} // namespace

uint16_t fnqNLNetFanout(uint32_t nlNet)
{
    if (nlNet == FN_NONE || !dbtNLNetExists(nlNet)) return 0;
    uint16_t count = 0;
    for (uint32_t port = dbfNLNetNLPort(nlNet); port != FN_NONE; port = dbnNLNetNLPort(port))
        if (fnIsInputPort(port)) count++;
    // A result of 0 makes writeFanoutNetDelays leave the net delays unwritten. Two inputs without
    // a driver still count as 2.
    if (count == 1 && fnqNLNetDriver(nlNet) == FN_NONE) return 0;
    return count;
}

// Splits the timing of these two outputs at an inner point. fnqCellDelayStopMport ends the cell
// arc at OS or NS, and fnqDriverDelays supplies the rest, from there to AZ or FZ, as r2 and f2.
// None means no split.
uint16_t fnqT1SourceMport(uint16_t mport)
{
    if (mport == FN_NONE16 || dbgCurrentFamilyType() != 7) return FN_NONE16;
    switch (dbgMportType(mport)) {
    case FN_D_AZ: return fnIndexedMport(FN_D_OS);
    case FN_D_FZ: return fnIndexedMport(FN_D_NS);
    default: return FN_NONE16;
    }
}

// The four results are zeroed first, so a missing driver, placed port or trail leaves usable
// values. r and f come from the driver's placed port; r2 and f2 stay 0 unless fnqT1SourceMport
// names an inner start point.
void fnqDriverDelays(uint32_t driver, float *r, float *f, float *r2, float *f2)
{
    *r = *f = *r2 = *f2 = 0.0f;
    if (driver == FN_NONE) return;
    uint32_t cp = dbqPortNLPort(driver);
    if (cp == FN_NONE) return;
    *r = (float)dbgPortRiseDelay(cp);
    *f = (float)dbgPortFallDelay(cp);
    uint16_t m = dbgNLPortMport(driver);
    uint16_t s = fnqT1SourceMport(m);
    if (s == FN_NONE16) return;
    uint32_t trail = dbqTrailMports(s, m, FN_NONE16);
    if (trail == FN_NONE) return;
    *r2 = (float)dbgTrailAvgDelay(trail, true);
    *f2 = (float)dbgTrailAvgDelay(trail, false);
}

// Gives none when the device lacks the master port, the port's net when the cell has such a port,
// and otherwise the master port's tie-off net. A cell that does not exist takes the last route.
uint32_t fnqCellMportTypeNet(uint16_t cell, uint32_t mtype)
{
    uint16_t mport = fnIndexedMport(mtype);
    if (mport == FN_NONE16) return FN_NONE;
    uint32_t port = fnHasCell(cell) ? dbqCellMportPort(cell, mport) : FN_NONE;
    return port != FN_NONE ? dboNetPort(port) : dboUNetMport(mport);
}

// A port without an instance, or an instance without an output, gives none;
// writeLogicOrIOCellDelays then takes its missing-trail branch.
uint16_t fnqCellDelayStopMport(uint32_t nlPort)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    uint32_t out = inst == FN_NONE ? FN_NONE : dbfNLInstOutNLPort(inst);
    if (out == FN_NONE) return FN_NONE16;
    uint16_t b = dbgNLPortMport(out);
    uint16_t s = fnqT1SourceMport(b);
    return s != FN_NONE16 ? s : b;
}

/*
** The difference of the normal and the hardwired clock path to o.  A
** device without one of the master ports or trails (a family-1 part
** without RAM, say) gives the set no difference.
*/
void fnClockPathDifference(uint32_t hType, uint32_t nType, uint32_t oType, float *maxDiff, float *minDiff)
{
    *maxDiff = *minDiff = 0.0f;
    uint16_t h = fnIndexedMport(hType), n = fnIndexedMport(nType), o = fnIndexedMport(oType);
    if (h == FN_NONE16 || n == FN_NONE16 || o == FN_NONE16) return;
    uint32_t tn = dbqTrailMports(n, o, FN_NONE16), th = dbqTrailMports(h, o, FN_NONE16);
    // Both trails are required: with one missing, the subtraction would give a whole path instead
    // of a difference.
    if (tn == FN_NONE || th == FN_NONE) return;
    // With factor 1.1, a normal path of 1.0 and a hardwired path of 0.7 give 1.1 - 0.77 = 0.33. A
    // slower hardwired path gives a negative value, which lengthens the arc when subtracted.
    float df = fnDelayFactor();
    *maxDiff = dbgTrailRRmax(tn) * df - dbgTrailRRmax(th) * df;
    *minDiff = dbgTrailRRmin(tn) * df - dbgTrailRRmin(th) * df;
}

// The two clock pins of a pair are timed to the same end point, so their difference is the gain of
// the hardwired entry. The sets depend on the device and the delay factor in force and go stale
// when either changes.
void fnInitClockAdjust(void)
{
    fnClockPathDifference(FN_D_HWWCLK, FN_D_WCLK, FN_D_RD0, &fnRamWriteClockAdjust.maxDiff,
                          &fnRamWriteClockAdjust.minDiff);
    fnClockPathDifference(FN_D_HWRCLK, FN_D_RCLK, FN_D_RD0, &fnRamReadClockAdjust.maxDiff,
                          &fnRamReadClockAdjust.minDiff);
    fnClockPathDifference(FN_D_HWCLK, FN_D_IQC, FN_D_CLKMUXZ, &fnIoClockAdjust.maxDiff, &fnIoClockAdjust.minDiff);
    fnClockPathDifference(FN_D_DCLK, FN_D_QC, FN_D_QCI, &fnLogicClockAdjust.maxDiff, &fnLogicClockAdjust.minDiff);
}

// Returns true only after fnUseAdjust has loaded the matching set, so the set must be used before
// the next call replaces it. a is the input end of the arc and b the output end. Without a placed
// cell there is no clock select to read, hence the early refusal.
bool fnSelectClockAdjust(uint16_t a, uint16_t b, uint16_t cell)
{
    if (!fnHasCell(cell)) return false;
    uint32_t at = fnMportType(a), bt = fnMportType(b);
    switch (fnCellMcellType(cell)) {
    case 1:
        if ((at == FN_D_QD || at == FN_D_Q2D) && (bt == FN_D_QZ || bt == FN_D_Q2Z) &&
            !fnSelects(cell, FN_D_CLKSEL, FN_D_QC)) {
            fnUseAdjust(fnLogicClockAdjust);
            return true;
        }
        return false;
    case 2:
        if ((at == FN_D_IZI || at == FN_D_OQI || at == FN_D_BIDIR_ID) &&
            (bt == FN_D_INFFZ || bt == FN_D_OUTFFZ || bt == FN_D_OEFFZ) && !fnSelects(cell, FN_D_HWCSE, FN_D_IQC)) {
            fnUseAdjust(fnIoClockAdjust);
            return true;
        }
        return false;
    case 10:
        if (at == FN_D_MODE0 || at == FN_D_MODE1 || at == FN_D_ASYNCRD) return false;
        if (dbtIsRamRaMportType((int32_t)at) || at == FN_D_RE) {
            if (fnSelects(cell, FN_D_HWRCENB, FN_D_RCLK)) return false;
            // An asynchronous-read cell takes no adjustment on its read address pins; RE of the
            // same cell still gets one.
            if (dbtIsRamRaMportType((int32_t)at) && dbtRamCellAsyncRead(cell)) return false;
            fnUseAdjust(fnRamReadClockAdjust);
            return true;
        }
        if (dbtIsRamWdMportType((int32_t)at) || dbtIsRamWaMportType((int32_t)at) || at == FN_D_WE) {
            if (fnSelects(cell, FN_D_HWWCENB, FN_D_WCLK)) return false;
            fnUseAdjust(fnRamWriteClockAdjust);
            return true;
        }
        return false;
    default: return false;
    }
}

void writeBlockCellDelays(uint32_t nlPort, uint8_t mode)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    uint16_t cell = dbgNLInstCell(inst);
    uint32_t group = fnCellModeGrp(cell);
    uint16_t a = dbgNLPortMport(nlPort);
    bool family1 = dbgCurrentFamilyType() == 1;
    // An input can have trails to several outputs, and a later hit overwrites the four values of
    // an earlier one. If no output has a trail, the port's cell delays stay as they were.
    for (uint32_t o = dbfNLInstOutNLPort(inst); o != FN_NONE; o = dbnNLInstOutNLPort(o)) {
        uint16_t om = dbgNLPortMport(o);
        uint32_t trail = dbqTrailMportsModeGrp(a, om, fnHasCell(cell) ? cell : FN_NONE16, group);
        if (trail == FN_NONE) continue;
        bool adjust = family1 && fnSelectClockAdjust(a, om, cell);
        fnWriteTrailValues(nlPort, trail, mode, adjust);
    }
}

void writeLogicOrIOCellDelays(uint32_t nlPort, uint8_t mode)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    uint16_t cell = dbgNLInstCell(inst);
    // This return comes before any write, so the port keeps the cell delays it had.
    if (fnHasCell(cell) && fnCellMcellType(cell) == 13) return;
    uint16_t a = dbgNLPortMport(nlPort);
    uint16_t b = fnqCellDelayStopMport(nlPort);
    bool family1 = dbgCurrentFamilyType() == 1;
    uint16_t c = fnHasCell(cell) ? cell : FN_NONE16;
    uint32_t trail = FN_NONE;
    // Family 1 narrows the trail by the cell's mode group; the other families look it up by master
    // ports and cell alone.
    if (a != FN_NONE16 && b != FN_NONE16)
        trail = family1 ? dbqTrailMportsModeGrp(a, b, c, fnCellModeGrp(cell)) : dbqTrailMports(a, b, c);
    if (trail == FN_NONE) {
        // On family 1 a missing trail is accepted as zero delay. Elsewhere that holds for the
        // three pad pairs below, and another gap is an error.
        if (family1) {
            fnWriteZeroCellDelays(nlPort);
            return;
        }
        uint32_t at = fnMportType(a), bt = fnMportType(b);
        if ((at == FN_D_BIDIR_IQ && bt == FN_D_BIDIR_ID) || (at == FN_D_CLOCK_IQ && bt == FN_D_CLOCK_ID) ||
            (at == FN_D_INPUT_IQ && bt == FN_D_INPUT_ID)) {
            fnWriteZeroCellDelays(nlPort);
            return;
        }
        // The write below uses trail, so it relies on utExit not returning.
        utExit("writeLogicOrIOCellDelays: Trail between %s and %s not found", fnMportName(a).c_str(),
               fnMportName(b).c_str());
    }
    bool adjust = family1 && fnSelectClockAdjust(a, b, cell);
    fnWriteTrailValues(nlPort, trail, mode, adjust);
}

void fnComputeCellDelays(uint32_t nlPort, uint8_t mode)
{
    // The fragment type picks the route: 167 gets no cell delays, the listed types are timed to
    // their outputs in turn, and the rest to a single end point.
    switch (dbgNLInstMfragType(dboNLInstNLPort(nlPort))) {
    case 167: return;
    case 21: case 22: case 23: case 24: case 54: case 55: case 56: case 57:
    case 60: case 176: case 61: case 62: case 162: case 168: case 172: case 177:
        writeBlockCellDelays(nlPort, mode);
        return;
    default: writeLogicOrIOCellDelays(nlPort, mode); return;
    }
}

void writeFanoutNetDelays(uint32_t nlPort, uint16_t fanout)
{
    // Bit value 4 of the option forces zero net delays, so 4 or 6 does it and 3 does not. The port
    // model does not look at it.
    if (dbqOptIntVal(DB_TOOL_FRAGMENT_NETLISTER, "Debug") & 4) {
        dbSetNLPortRiseNetDelay(nlPort, 0.0f);
        dbSetNLPortFallNetDelay(nlPort, 0.0f);
        return;
    }
    if (fanout == 0) return;
    float df = fnDelayFactor();
    // With slope 0.1, coefficient 0.2, fanout 3 and factor 1.5 the delay is (0.3 + 0.2) * 1.5 =
    // 0.75.
    float rise = (dbgRootFanoutRiseSlope(dbRoot) * fanout + dbgRootFanoutRiseCoeff(dbRoot)) * df;
    float fall = (dbgRootFanoutFallSlope(dbRoot) * fanout + dbgRootFanoutFallCoeff(dbRoot)) * df;
    dbSetNLPortRiseNetDelay(nlPort, rise);
    dbSetNLPortFallNetDelay(nlPort, fall);
}

void writePortNetDelays(uint32_t nlPort, float r, float f, float r2, float f2)
{
    uint32_t cp = dbqPortNLPort(nlPort);
    if (cp == FN_NONE) return;
    float rise = (float)dbgPortRiseDelay(cp) + (r2 + r);
    float fall = (float)dbgPortFallDelay(cp) + (f2 + f);
    // Small negative sums are clamped silently, while those below -0.4 are logged first. A pin
    // delay of -0.7 with r and r2 of 0.1 sums to -0.5: it is logged, then stored as 0.
    if (rise < -0.4f || fall < -0.4f)
        utLogDebug("rNet=%f fNet=%f dbMNLPort=%u", rise, fall, (unsigned)dboMNLPortNLPort(nlPort));
    if (rise < 0.0f) rise = 0.0f;
    if (fall < 0.0f) fall = 0.0f;
    dbSetNLPortRiseNetDelay(nlPort, rise);
    dbSetNLPortFallNetDelay(nlPort, fall);
}

void fnComputeNLNetDelays(uint32_t nlNet, float r, float f, float r2, float f2, uint16_t fanout, uint8_t mode)
{
    uint16_t modeler = dbqToolOfType(DB_TOOL_DELAY_MODELER);
    bool portModel = modeler != FN_NONE16 && dbgToolVersion(modeler) != 0;
    for (uint32_t port = dbfNLNetNLPort(nlNet); port != FN_NONE; port = dbnNLNetNLPort(port)) {
        if (!fnIsInputPort(port)) continue;
        fnComputeCellDelays(port, mode);
        uint16_t m = dbgNLPortMport(port);
        // Cell delays are already written here, so an input that is no input pin of the placed
        // cell keeps them and gets no net delay.
        if (m == FN_NONE16 || dbgMportDirection(m) != 1) continue;
        if (portModel)
            writePortNetDelays(port, r, f, r2, f2);
        else
            writeFanoutNetDelays(port, fanout);
    }
}

void fnComputeAllNetDelays(uint8_t mode)
{
    uint32_t gnd = dbgNetlistNetGnd(fnNetlist), vcc = dbgNetlistNetVcc(fnNetlist);
    for (uint32_t net = dbfNetlistNLNet(fnNetlist); net != FN_NONE; net = dbnNetlistNLNet(net)) {
        if (net == gnd || net == vcc) continue;
        uint32_t driver = fnqNLNetDriver(net);
        uint16_t fanout = fnqNLNetFanout(net);
        float r, f, r2, f2;
        fnqDriverDelays(driver, &r, &f, &r2, &f2);
        fnComputeNLNetDelays(net, r, f, r2, f2, fanout, mode);
    }
}

void fnComputeDelays(uint8_t mode)
{
    utProtect(FN_DELAY_FILE, (uint16_t)__LINE__, [&] {
        // A netlist id that does not exist makes the run do nothing, without an error.
        if (!dbtNetlistExists(fnNetlist)) return;
        if (dbgCurrentFamilyType() == 1) fnInitClockAdjust();
        fnComputeAllNetDelays(mode);
    });
}

// fnNetlist stays on this netlist after the return, so later netlist functions work on it too.
void fnComputeNetlistDelays(uint16_t netlist, uint8_t mode)
{
    fnSetNetlist(netlist);
    fnComputeDelays(mode);
}

void fnDumpNetlistDelays(void)
{
    if (!dbtNetlistExists(fnNetlist)) return;
    uint32_t gnd = dbgNetlistNetGnd(fnNetlist), vcc = dbgNetlistNetVcc(fnNetlist);
    for (uint32_t net = dbfNetlistNLNet(fnNetlist); net != FN_NONE; net = dbnNetlistNLNet(net)) {
        if (net == gnd || net == vcc) continue;
        utLogDebug("Net: %s", fnStringText(dbgNLNetNameStr(net)).c_str());
        for (uint32_t port = dbfNLNetNLPort(net); port != FN_NONE; port = dbnNLNetNLPort(port)) {
            uint16_t mnl = dboMNLPortNLPort(port);
            uint32_t dir = mnl == FN_NONE16 ? 0 : dbgMNLPortDirection(mnl);
            utLogDebug("Port: %u PortName: %s Mport: %u Dir: %u", port, dbgNLPortName(port), (unsigned)mnl, dir);
            if (dir != FN_DIR_IN) continue;
            uint32_t d = dbfNLPortDelay(port);
            // An input without a Delay record prints zeros, which look the same as computed zero
            // delays.
            bool has = d != FN_NONE && dbtDelayExists(d);
            utLogDebug("rNet: %5.2f fNet: %5.2f rrCell: %5.2f rfCell: %5.2f ffCell: %5.2f frCell: %5.2f",
                       has ? dbgDelayRiseNetDelay(d) : 0.0, has ? dbgDelayFallNetDelay(d) : 0.0,
                       has ? dbgDelayRRCellDelay(d) : 0.0, has ? dbgDelayRFCellDelay(d) : 0.0,
                       has ? dbgDelayFFCellDelay(d) : 0.0, has ? dbgDelayFRCellDelay(d) : 0.0);
        }
    }
}

void fnInstallNetlistDelays(void)
{
    paNetlistDelaysFn = fnComputeNetlistDelays;
}
