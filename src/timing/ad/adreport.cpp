/*
** adreport.cpp -- reports and checks of the arrival/departure module
** (adreport.h).
*/
#include "ad/adreport.h"

#include <filesystem>
#include <string>

#include "ad/adclock.h"
#include "ad/adddr.h"
#include "ad/adinit.h"
#include "ad/admisc.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"

/*
** The worst neighbour of the port for the clock: over the trails entering
** it (arrival side) or leaving it (departure side) whose other port has the
** clock's object, the largest of that port's arrival (departure) plus the
** trail's delay; only a strictly larger value replaces the best, which
** starts at 0.0.  *best holds the value, the result the neighbour or none.
*/
static uint32_t adWorstNeighbour(uint32_t port, uint16_t clock, bool arrival, float *best)
{
    uint32_t chosen = AD_NONE;
    *best = 0.0f;
    uint32_t t = arrival ? adfADPortPreTrail(port) : adfADPortPostTrail(port);
    for (; t != AD_NONE; t = arrival ? adnADPortPreTrail(t) : adnADPortPostTrail(t)) {
        uint32_t other = arrival ? adoPreADPortPostTrail(t) : adoPostADPortPreTrail(t);
        // The arrival and departure getters give 0.0 for a port without the object, so without
        // this test a neighbour on another clock would compete with its trail delay alone.
        if (!adHasClockObj(other, clock)) continue;
        float v = (arrival ? adGetArrival(other, clock) : adGetDeparture(other, clock)) + adgTrailDelay(t);
        // Sums of 3.5, 3.5 and 2.0 keep the first 3.5, so list order settles ties; when no sum is
        // above 0.0 the result is none and *best stays 0.0.
        if (v > *best) {
            *best = v;
            chosen = other;
        }
    }
    return chosen;
}

float adGetArrivalTotal(uint32_t port, uint16_t clock)
{
    float best;
    adWorstNeighbour(port, clock, true, &best);
    return best + (adgADPortUseDeparture(port) ? adGetDeparture(port, clock) : 0.0f);
}

// The mirror of adGetArrivalTotal: the worst departure over the leaving trails, plus the port's
// own arrival where UseArrival is set.
float adGetDepartureTotal(uint32_t port, uint16_t clock)
{
    float best;
    adWorstNeighbour(port, clock, false, &best);
    return best + (adgADPortUseArrival(port) ? adGetArrival(port, clock) : 0.0f);
}

static void adPathLine(uint32_t port, uint16_t file)
{
    utFprintf(file, "Net %s\tSlack %g\n", adNetName(adGetPortNet(port)), (double)adgADPortSlack(port));
}

/* The worst path through the port, ending at a start (arrival side) or
   stop point (departure side), then the port's own line. */
static void adListPath(uint32_t port, uint16_t clock, uint16_t file, bool arrival)
{
    float best;
    uint32_t chosen = adWorstNeighbour(port, clock, arrival, &best);
    // The neighbour is written before the port, so the lines run from the far end of the path to
    // the port first asked for. Without a neighbour the path simply begins here. The recursion has
    // no visited mark and relies on the trails forming no loop.
    if (chosen != AD_NONE) {
        // A start or stop point ends the path: it gets its line, but its own neighbours are not
        // looked at.
        if (arrival ? adgADPortIsStartPoint(chosen) : adgADPortIsStopPoint(chosen)) adPathLine(chosen, file);
        else adListPath(chosen, clock, file, arrival);
    }
    adPathLine(port, file);
}

void adListArrivalPath(uint32_t port, uint16_t clock, uint16_t file)
{
    adListPath(port, clock, file, true);
}

void adListDeparturePath(uint32_t port, uint16_t clock, uint16_t file)
{
    adListPath(port, clock, file, false);
}

static const char *adClockName(uint16_t clock)
{
    uint32_t net = dboNetClock(clock);
    return dbtNetExists(net) ? dbSymText(dbgNetNameSym(net)) : "Dummy";
}

/*
** Opens the report for appending: the whole-file writer keeps the file
** as it was until the close, so the earlier text is copied in first.
*/
static uint16_t adOpenAppended(const std::string &name)
{
    uint16_t file = utFopenReplace(name.c_str(), "w");
    if (file == UT_NO_FILE) utError("admisc: Error opening file %s, check permissions", name.c_str());
    std::error_code ec;
    // The error-code form does not throw; a failed query reads as false and is treated like a
    // missing file.
    if (std::filesystem::exists(name, ec)) {
        uint16_t old = utFopen(name.c_str(), "r");
        if (old != UT_NO_FILE) {
            /* the reader gives 0 at the end; report text holds no NUL */
            for (int16_t c = utGetc(old); c > 0; c = utGetc(old)) utFputc(c, file);
            utFclose(old);
        }
    }
    return file;
}

static void adCloseReport(uint16_t file, const std::string &name)
{
    // The new text replaces the file only at the close, so the result of the close has to be
    // tested too.
    if (utFclose(file) != 0) utError("admisc: Error opening file %s, check permissions", name.c_str());
}

// Appends one section per clock to the design's .arr file and then to its .dep file. The value t
// is only printed and has no part in choosing the paths.
void adWriteCriticalPaths(double t)
{
    std::string design = dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "design";
    for (int side = 0; side < 2; side++) {
        bool arrival = side == 0;
        std::string name = design + (arrival ? ".arr" : ".dep");
        uint16_t file = adOpenAppended(name);
        for (uint16_t g = dbMainBlock.ClockFirst; g != AD_NONE16; g = dbnClock_(g)) {
            uint32_t worst = AD_NONE;
            float best = 0.0f;
            for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
                // Arrivals are compared where paths end, at stop points, and departures where they
                // begin, at start points; ports without this clock's object do not count.
                if (!(arrival ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p)) || !adHasClockObj(p, g)) continue;
                float v = arrival ? adGetArrivalTotal(p, g) : adGetDepartureTotal(p, g);
                if (v > best) {
                    best = v;
                    worst = p;
                }
            }
            // Totals must exceed 0.0 to be chosen, so a clock whose end ports all total zero, or
            // that has none, gets no section.
            if (worst == AD_NONE) continue;
            utFprintf(file, "critical path for clock %s\n", adClockName(g));
            utFprintf(file, arrival ? "Worst Arrival %f\n" : "Worst Departure %f\n", (double)best);
            utFprintf(file, "Temp %f\n", t);
            if (arrival) adListArrivalPath(worst, g, file);
            else adListDeparturePath(worst, g, file);
        }
        adCloseReport(file, name);
    }
}

void adDumpTrails(void)
{
    if (!(adDebug & 1)) return;
    auto portLine = [](const char *what, uint32_t port) {
        // Only the first time object in the port's list is shown; a port without one adds no line,
        // though its trail is still logged.
        uint32_t o = adfADPortTimeObj(port);
        if (o == AD_NONE) return;
        float arr = adgTimeObjArrival(o), dep = adgTimeObjDeparture(o);
        utLogDebug(" %s %d, Clock %d: arrival %f, departure %f, total %f\n", what, (int)port,
                   (int)adgTimeObjRefClock(o), (double)arr, (double)dep, (double)(arr + dep));
    };
    for (uint32_t t = adArrivalDepartureBlock.TrailFirst; t != AD_NONE; t = adnTrail_(t)) {
        utLogDebug("Trail %u: delay %f \n", (unsigned)t, (double)adgTrailDelay(t));
        portLine("prePort", adoPreADPortPostTrail(t));
        portLine("postPort", adoPostADPortPreTrail(t));
    }
}

void adCheckTimeObjs(void)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        int count = 0;
        for (uint32_t o = adfADPortTimeObj(p); o != AD_NONE; o = adnADPortTimeObj(o)) {
            count++;
            // An object has to refer to a clock or to a pin-to-pin constraint; one with neither is
            // reported.
            if (adgTimeObjRefClock(o) == AD_NONE16 && adgTimeObjPinToPinConst(o) == AD_NONE16)
                utWarning("Non existent clock in time obj %d", (int)o);
        }
        uint32_t net = adGetPortNet(p);
        // Two or more objects are reported on whatever net the port lies, while having none is
        // accepted on the supply nets.
        if (count >= 2) utWarning("No of time obj on port %d is %d", (int)p, count);
        else if (count == 0 && net != adGndNet() && net != adVccNet()) utWarning("***NO TIME OBJ on port %d", (int)p);
    }
}

void adSetClockFlagsStrict(void)
{
    // Cleared first, so the flag ends false when no clock is user-defined. Other clocks are passed
    // over without having their base clock or period checked.
    adHasUserClocks = false;
    for (uint16_t c = dbMainBlock.ClockFirst; c != AD_NONE16; c = dbnClock_(c)) {
        if (!dbgClockUserDefined(c)) continue;
        utAssertTrue(dbtBaseClkExists(dboBaseClkClock(c)));
        float period = adClockPeriod(c);
        utAssertTrue(period != 0.0f);
        adHasUserClocks = true;
    }
}

bool adIsSetResetInput(uint32_t port)
{
    uint32_t nlport = adgADPortNLPort(port);
    // The master port type decides only when there is no netlist port; otherwise the netlist
    // port's master alone does, even if the two would differ.
    if (!dbtNLPortExists(nlport)) return dbtIsSetResetMportType((int32_t)adPortType(port));
    uint16_t master = dboMNLPortNLPort(nlport);
    return dbtMNLPortExists(master) && dbgMNLPortType(master) == 25;
}

/* The master port of the type on the port's own master cell; none. */
static uint16_t adSiblingMport(uint32_t port, uint32_t type)
{
    uint16_t mcell = dboMcellMport(adgADPortoMport(port));
    // The first port of the type in the cell's list is taken.
    for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
        if (dbgMportType(m) == type) return m;
    return AD_NONE16;
}

// Takes the setup from the spread between two trails that end at the same port, one from the data
// input and one from its clock, with rise and fall combined by dbAvgDelay. RAM inputs are known by
// their master port type alone and so are handled before the netlist port is asked for; ports of
// neither kind give 0.0.
float adGetSetupDelay(uint32_t port)
{
    int32_t type = (int32_t)adPortType(port);
    uint16_t mport = adgADPortoMport(port);
    // Tested before adSiblingMport is used, since that reads the master cell of this port.
    if (!dbtMportExists(mport)) return 0.0f;
    if (dbtIsRamRaMportType(type) || dbtIsRamWaMportType(type) || dbtIsRamWdMportType(type) ||
        dbtIsRamEnMportType(type)) {
        uint32_t block = adoADBlockADPort(port);
        uint16_t cell = adtADBlockExists(block) ? adgADBlockoCell(block) : AD_NONE16;
        uint16_t internal = adSiblingMport(port, dbgRamInternalMportType(type));
        uint32_t trail = dbqTrailMports(mport, internal, cell);
        utAssertTrue(dbtTrailExists(trail));
        // Read address and read enable are measured against the read clock; write address, write
        // data and the remaining enables against the write clock.
        bool read = dbtIsRamRaMportType(type) || type == DB_MPORT_RAM_RE;
        uint16_t clk = adSiblingMport(port, read ? DB_MPORT_RAM_RCLK : DB_MPORT_RAM_WCLK);
        uint32_t clkTrail = dbqTrailMports(clk, internal, cell);
        return dbAvgDelay((float)dbgTrailsRiseSpread(trail, clkTrail), (float)dbgTrailsFallSpread(trail, clkTrail));
    }
    uint32_t nlport = adgADPortNLPort(port);
    if (!dbtNLPortExists(nlport)) return 0.0f;
    uint16_t master = dboMNLPortNLPort(nlport);
    if (!dbtMNLPortExists(master) || dbgMNLPortType(master) != 22) return 0.0f;
    uint32_t clkType, outType;
    // Each data input is paired with the clock and output of its own register, so both trails
    // below end at the same output. An input type not listed has no setup here and gives 0.0.
    switch (type) {
    case DB_MPORT_LOGIC_QD: clkType = DB_MPORT_LOGIC_QC; outType = DB_MPORT_LOGIC_QZ; break;
    case DB_MPORT_BIDIR_ID: clkType = DB_MPORT_BIDIR_IC; outType = DB_MPORT_BIDIR_IQ; break;
    case DB_MPORT_INPUT_ID: clkType = DB_MPORT_INPUT_IC; outType = DB_MPORT_INPUT_IQ; break;
    case DB_MPORT_CLOCK_ID: clkType = DB_MPORT_CLOCK_IQC; outType = DB_MPORT_CLOCK_IQ; break;
    default: return 0.0f;
    }
    uint16_t out = adSiblingMport(port, outType), clk = adSiblingMport(port, clkType);
    uint32_t trail = dbqTrailStartStop(mport, out), clkTrail = dbqTrailStartStop(clk, out);
    return dbAvgDelay((float)dbgTrailsRiseSpread(trail, clkTrail), (float)dbgTrailsFallSpread(trail, clkTrail));
}
