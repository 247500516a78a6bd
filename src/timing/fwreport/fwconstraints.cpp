/*
** fwconstraints.cpp -- the design report's constraint table: its header
** and rows, the period, global setup and global clock-to-out rows of the
** user-defined clocks and their pad constraints (arrival, setup,
** departure, clock to out), reported in passes of one search each.
*/
#include "fwreport/fwtiming.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "fwreport/fwreport.h"
#include "hooks/hooks.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "pu/puwalk.h"
#include "tr/trcollect.h"

/* FreqConst types. */
#define FW_FREQ_DEPARTURE 1u  /* departure time, output side */
#define FW_FREQ_SETUP 2u      /* setup time, input side */
#define FW_FREQ_CLK_TO_OUT 3u /* clock to out, output side */
#define FW_FREQ_ARRIVAL 4u    /* arrival time, input side */

/* The end-type bit of a block's data input, a stop the path search walks
   on past (its own test of the bit). */
#define FW_END_STOP_GOES_ON 0x40000u

void fwReportConstraints(void)
{
    fwResetReportedFlags();
    fwReportClockConstraints();
    fwReportPointToPoint();
    fwReportPathExceptions();
}

/* Every FreqConst in list order. */
template <class Visit>
static void fwEachFreqConst(Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t c = dbMainBlock.FreqConstFirst; c != db0FreqConst && steps++ < dbMainBlock.FreqConstUsed;
         c = dbnFreqConst_(c))
        visit(c);
}

void fwResetReportedFlags(void)
{
    uint32_t steps = 0;
    for (uint16_t c = dbMainBlock.PinToPinConstFirst; c != db0PinToPinConst && steps++ < dbMainBlock.PinToPinConstUsed;
         c = dbnPinToPinConst_(c))
        dbsPinToPinConstReported(c, 0);
    fwEachFreqConst([](uint32_t c) { dbsFreqConstReported(c, 0); });
}

void fwWriteConstraintHeader(void)
{
    if (fwConstraintHeaderWritten) return;
    utFputs("\nConstraints:\n\n", fwReportFile);
    fwReportLine(fwReportFile, false, true, "%-14s %-19s %-10s %-15s %-22s %-20s", "Result", "Constraint", "Slack",
                 "Miss", "Type", "Path");
    fwConstraintHeaderWritten = 1;
}

const char *fwMissMark(float result, float bound, bool upperBound)
{
    const bool miss = upperBound ? result - FW_MISS_MARGIN > bound : result + FW_MISS_MARGIN < bound;
    return miss ? "**" : "";
}

void fwPrintValueRow(float result, float bound, const char *type, const char *path, bool upperBound)
{
    fwReportLine(fwReportFile, false, false, "%5.1f ns %12.1f ns %10.1f ns %11s %10s %-22s %-s", (double)result,
                 (double)bound, (double)(bound - result), fwMissMark(result, bound, upperBound), "", type, path);
}

void fwPrintNoResultRow(float bound, const char *type, const char *path)
{
    fwReportLine(fwReportFile, false, false, "%5s %15.1f ns %10s %14s %10s %-22s %-s", "N/A", (double)bound, "N/A",
                 "N/A", "", type, path);
}

/* ---- clocks ---- */

/* The clock's period: its multiple of its base clock's, -1.0 without a base clock. */
static float fwConstraintClockPeriod(uint16_t clock)
{
    const uint16_t base = dboBaseClkClock(clock);
    if (!dbtBaseClkExists(base)) return -1.0f;
    return (float)dbgClockBaseMultiple(clock) * dbgBaseClkPeriod(base);
}

void fwReportClockConstraints(void)
{
    fwEachClock([](uint16_t clock) {
        if (!dbgClockUserDefined(clock)) return;
        fwWriteConstraintHeader();
        fwReportClockGlobals(clock);
        fwReportInputConstraints(clock);
        fwReportOutputConstraints(clock);
    });
}

/* A global figure's row: no result when it is 0 or below. */
static void fwGlobalRow(float result, float bound, const char *type, const char *path, bool noResult)
{
    if (noResult)
        fwPrintNoResultRow(bound, type, path);
    else
        fwPrintValueRow(result, bound, type, path, true);
}

void fwReportClockGlobals(uint16_t clock)
{
    const float k = fwKFactor();
    const char *path = fwNetName(dboNetClock(clock));
    /* a clock without a base clock has no period to be held against */
    const float period = fwConstraintClockPeriod(clock);
    if (dbtBaseClkExists(dboBaseClkClock(clock))) {
        fwGlobalRow(k * dbgClockMaxPeriod(clock), period, "Period", path, dbgClockMaxPeriod(clock) <= 0);
        fwWriteCutPeriodNote(clock);
    }
    if (dbgClockSetup(clock) > 0) {
        const float result = k * dbgClockMaxSetup(clock);
        fwGlobalRow(result, dbgClockSetup(clock), "Global Setup", path, result <= 0);
    }
    if (dbgClockClkToOut(clock) > 0) {
        const float result = k * dbgClockMaxClkToOut(clock);
        fwGlobalRow(result, dbgClockClkToOut(clock), "Global Clock To Out", path, result <= 0);
    }
}

/* ---- pad constraints ---- */

static bool fwIsInputSide(uint32_t c)
{
    const uint32_t type = dbgFreqConstType(c);
    return type == FW_FREQ_SETUP || type == FW_FREQ_ARRIVAL;
}

static bool fwIsOutputSide(uint32_t c)
{
    const uint32_t type = dbgFreqConstType(c);
    return type == FW_FREQ_DEPARTURE || type == FW_FREQ_CLK_TO_OUT;
}

static bool fwIsSide(uint32_t c, bool inputSide) { return inputSide ? fwIsInputSide(c) : fwIsOutputSide(c); }

/* The clock of a constraint: the clock of its clock net. */
static uint16_t fwFreqConstClock(uint32_t c)
{
    const uint32_t clockNet = dboClockNetFreqConst(c);
    return dbtNetExists(clockNet) ? dbfNetClock(clockNet) : db0Clock;
}

static bool fwBelongsTo(uint32_t c, uint16_t clock) { return fwFreqConstClock(c) == clock; }

static bool fwIsOpen(uint32_t c) { return !dbgFreqConstReported(c) && !dbgFreqConstInferred(c); }

/* Whether a constraint of the side and clock passes the test. */
template <class Test>
static bool fwAnyOfSide(uint16_t clock, bool inputSide, Test test)
{
    bool found = false;
    fwEachFreqConst([&](uint32_t c) {
        if (!found && fwIsSide(c, inputSide) && fwBelongsTo(c, clock) && test(c)) found = true;
    });
    return found;
}

/* Whether the search the pad rows come from was cut, at how many paths,
   and the most data delay a pad-register pair it lost could have: a row
   below what such a pair could give may lack its worst path, so it says
   so. */
static bool fwPadSearchCut = false;
static uint32_t fwPadSearchPaths = 0;
static float fwPadDroppedDelay = 0.0f;

static void fwTakePadSearch(void)
{
    fwPadSearchCut = trSearchCut;
    fwPadSearchPaths = trSearchWanted;
    if (fwPadSearchCut) fwPadDroppedDelay = trDroppedDelayBound();
}

/* A pair's figure from its data delay: less the register's earliest clock
   info (input side), or with its latest added (output side). */
static float fwPadFigure(float delay, float clockInfo, bool inputSide)
{
    return inputSide ? delay - clockInfo : delay + clockInfo;
}

/*
** Whether a route of the search goes on past the net: not past a net that
** bounds paths (driven by a register or pad, or a start of the search) nor
** past a stop of the search, but for a RAM's read data and the stops whose
** paths go on; more is walked than the search walks, never less.
*/
static bool fwRouteGoesPast(uint32_t net)
{
    if (pagNetIsOnRamOrFF(net) == PA_KIND_RAM) return true;
    if ((pagNetFlags(net) & PA_NET_START_BOUND) || paNetHasStart(net)) return false;
    return !paNetHasStop(net) || (dbgNetEndType(net) & FW_END_STOP_GOES_ON);
}

/*
** Whether a pair the cut search lost could give the row more than its
** figure: a register with a clock info that the row's pads reach over the
** trails (forward from an input pad, back to an output pad), taken with the
** most data delay a lost pair can have.  A register the pads do not reach
** gives the row nothing, however early (or late) its clock.
*/
static bool fwPadRowMayLack(const char *text, uint16_t clock, bool inputSide, float figure)
{
    const uint32_t array = inputSide ? trgClockfMinInfoArray(clock) : trfClockMaxInfoArray(clock);
    /* none of the clock's registers can give more: no walk */
    if (!(figure < fwPadFigure(fwPadDroppedDelay, trInfoArrayExtreme(array, !inputSide), inputSide))) return false;
    std::vector<uint32_t> pads, stack;
    std::vector<bool> seen;
    auto see = [&](uint32_t net) {
        if (net >= seen.size()) seen.resize(net + 1, false);
        const bool fresh = !seen[net];
        seen[net] = true;
        return fresh;
    };
    /* the nets one trail on from the net, in the walk's direction */
    auto expand = [&](uint32_t net) {
        uint32_t steps = 0;
        if (inputSide) {
            for (uint32_t t = pafNetPostTrail(net); t != PA_NONE && steps++ <= paPathAnalyzerBlock.TrailUsed;
                 t = panNetPostTrail(t))
                if (see(paoPostNetPreTrail(t))) stack.push_back(paoPostNetPreTrail(t));
        } else {
            for (uint32_t t = pafNetPreTrail(net); t != PA_NONE && steps++ <= paPathAnalyzerBlock.TrailUsed;
                 t = panNetPreTrail(t))
                if (see(paoPreNetPostTrail(t))) stack.push_back(paoPreNetPostTrail(t));
        }
    };
    puEachNet([&](uint32_t net) {
        const bool pad = inputSide ? pugNetStartSet(net) : pugNetStopSet(net);
        if (pad && wildcardMatch(text, fwNetName(net), true) && see(net)) pads.push_back(net);
    });
    for (uint32_t pad : pads) expand(pad);
    bool mayLack = false;
    while (!stack.empty() && !mayLack) {
        const uint32_t net = stack.back();
        stack.pop_back();
        if (inputSide ? pugNetStopSet(net) : pugNetStartSet(net)) {
            const uint32_t info = trFindPathInfo(array, tr0Net, net, TR_KEY_STOP);
            if (info != tr0PathInfo && figure < fwPadFigure(fwPadDroppedDelay, trgPathInfoDelay(info), inputSide))
                mayLack = true;
        }
        if (fwRouteGoesPast(net)) expand(net);
    }
    return mayLack;
}

/* One pass of a side: the pads of every open constraint of the side at
   once against the clock's registers; the first open constraint of the
   clock reported from the result. */
static bool fwReportSidePass(uint16_t clock, bool inputSide)
{
    trResetStartStop();
    uint32_t pads = 0;
    fwEachFreqConst([&](uint32_t c) {
        if (!fwIsSide(c, inputSide) || dbgFreqConstReported(c)) return;
        const uint32_t net = dboNetFreqConst(c);
        if (!fwIsPlainNet(net)) return;
        if (inputSide) {
            if (pugNetStartSet(net)) return;
            fwMarkStart(net);
        } else {
            fwMarkStop(net);
        }
        pads++;
    });
    const uint32_t registers = inputSide ? trMarkClockFFsFromInfos(clock, 0, 1) : trMarkClockFFsFromInfos(clock, 1, 0);
    trFindPaths(1, std::min<uint32_t>(pads * registers, fwPadPathBudget), PA_KIND_PER_PAIR);
    fwTakePadSearch();
    uint32_t first = db0FreqConst;
    fwEachFreqConst([&](uint32_t c) {
        if (first == db0FreqConst && fwBelongsTo(c, clock) && fwIsSide(c, inputSide) && fwIsOpen(c)) first = c;
    });
    return first != db0FreqConst && fwReportFreqConst(first);
}

static void fwReportSide(uint16_t clock, bool inputSide)
{
    for (;;) {
        if (!fwAnyOfSide(clock, inputSide, [](uint32_t) { return true; })) return;
        const bool found = fwReportSidePass(clock, inputSide);
        if (!fwAnyOfSide(clock, inputSide, fwIsOpen)) return;
        if (!found) {
            fwReportFreqConstSingly(clock, inputSide);
            return;
        }
    }
}

void fwReportInputConstraints(uint16_t clock) { fwReportSide(clock, true); }

void fwReportOutputConstraints(uint16_t clock) { fwReportSide(clock, false); }

/* The constraint's pads as starts (or stops): its net, else its group's nets. */
static void fwMarkConstraintPads(uint32_t c, bool asStart)
{
    const uint32_t net = dboNetFreqConst(c);
    if (net != db0Net && dbtNetExists(net)) {
        /* a supply net is never a path end */
        if (!puIsSupply(net)) asStart ? fwMarkStart(net) : fwMarkStop(net);
        return;
    }
    const uint16_t group = dboGroupedNetFreqConst(c);
    FW_ASSERT(dbtGroupedNetExists(group), "dbtGroupedNetExists(groupedNet)");
    fwMarkGroupEnds(group, asStart);
}

void fwReportFreqConstSingly(uint16_t clock, bool inputSide)
{
    fwEachFreqConst([&](uint32_t c) {
        if (!fwBelongsTo(c, clock) || !fwIsOpen(c) || !fwIsSide(c, inputSide)) return;
        trResetStartStop();
        if (inputSide) {
            fwMarkConstraintPads(c, true);
            trMarkClockFFsFromInfos(clock, 0, 1);
        } else {
            trMarkClockFFsFromInfos(clock, 1, 0);
            fwMarkConstraintPads(c, false);
        }
        trFindPaths(1, 0, PA_KIND_ALL);
        fwTakePadSearch();
        fwReportFreqConst(c);
    });
}

bool fwReportFreqConst(uint32_t c)
{
    const uint16_t group = dboGroupedNetFreqConst(c);
    const uint32_t net = dboNetFreqConst(c);
    const bool hasGroup = fwHasGroup(group);
    const bool hasNet = net != db0Net && dbtNetExists(net);
    FW_ASSERT(hasGroup || hasNet, "0");
    FW_ASSERT(!(hasGroup && hasNet), "!(dbtGroupedNetExists(oGroupedNet) && dbtNetExists(oNet))");
    const std::string text = hasGroup ? dbSymText(dbgGroupedNetNameSym(group)) : fwNetName(net);
    const uint16_t clock = fwFreqConstClock(c);
    bool written = false;
    switch (dbgFreqConstType(c)) {
    case FW_FREQ_ARRIVAL:
        written = fwReportArrivalTime(c, text.c_str(), clock);
        break;
    case FW_FREQ_SETUP:
        written = fwReportSetupTime(c, text.c_str(), clock);
        break;
    case FW_FREQ_DEPARTURE:
        written = fwReportDepartureTime(c, text.c_str(), clock);
        break;
    case FW_FREQ_CLK_TO_OUT:
        written = fwReportClockToOut(c, text.c_str(), clock);
        break;
    default:
        break;
    }
    if (!written) return false;
    dbsFreqConstReported(c, 1);
    return true;
}

bool fwIsRegisterEndNet(uint32_t net)
{
    return trIsRegisterOutputNet(net) || dbgNetFirmZeb(net) || (dbgNetEndType(net) & FW_END_ZEB_IF_OUT);
}

bool fwPathMatchesPad(const char *text, uint32_t path, bool inputSide)
{
    if (pafPathElem(path) == PA_NONE || pagPathLastElem(path) == PA_NONE) return false;
    const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
    if (!dbtNetExists(start) || !dbtNetExists(stop)) return false;
    if (!pugNetStartSet(start) || !pugNetStopSet(stop)) return false;
    if (!wildcardMatch(text, fwNetName(inputSide ? start : stop), true)) return false;
    FW_ASSERT(pagPathDelay(path) >= 0, "pathdelay >= 0");
    return true;
}

bool fwWorstPadDelay(const char *text, uint16_t clock, float *delay, bool inputSide)
{
    bool found = false;
    auto take = [&](float candidate) {
        if (!found || candidate > *delay) *delay = candidate;
        found = true;
    };
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (!fwPathMatchesPad(text, path, inputSide)) continue;
        if (!inputSide && fwPathThroughBidirPad(path)) continue;
        const uint32_t ffNet = inputSide ? trPathStopNet(path) : trPathStartNet(path);
        FW_ASSERT(fwIsRegisterEndNet(ffNet),
                  "(dbgNetEndType(FFnet) & NET_FFOUT) || (dbgNetEndType(FFnet) == NET_RAMOUT) || "
                  "(dbgNetEndType(FFnet) == NET_MULVANEOUT) || dbtNetFirmZeb(FFnet) || "
                  "(dbgNetEndType(FFnet) & NET_ZEBBUF_OUT)");
        const uint32_t array = inputSide ? trgClockfMinInfoArray(clock) : trfClockMaxInfoArray(clock);
        const uint32_t info = trFindPathInfo(array, tr0Net, ffNet, TR_KEY_STOP);
        if (info == tr0PathInfo) continue;
        take(inputSide ? pagPathDelay(path) - trgPathInfoDelay(info) : pagPathDelay(path) + trgPathInfoDelay(info));
    }
    if (!inputSide && dbgCurrentFamilyType() == KX_ORLEND1) {
        const uint32_t both = FW_END_OUTPUT_PAD | FW_END_FLIP_FLOP;
        puEachNet([&](uint32_t net) {
            if ((dbgNetEndType(net) & both) != both || !wildcardMatch(text, fwNetName(net), true)) return;
            const uint32_t info = trFindPathInfo(trfClockMaxInfoArray(clock), tr0Net, net, TR_KEY_STOP);
            if (info != tr0PathInfo) take(trgPathInfoDelay(info) + paPadInputDelay(net));
        });
    }
    return found;
}

/* One pad-constraint row: result from the worst delay, false without one. */
static bool fwPadRow(uint32_t c, const char *text, uint16_t clock, bool inputSide, bool fromPeriod,
                     const char *type, bool clockFirst)
{
    float d = 0.0f;
    if (!fwWorstPadDelay(text, clock, &d, inputSide)) return false;
    const float k = fwKFactor();
    const float result = fromPeriod ? fwConstraintClockPeriod(clock) - k * d : k * d;
    const std::string clockName = fwNetName(dboNetClock(clock));
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s -- %s", clockFirst ? clockName.c_str() : text,
               clockFirst ? text : clockName.c_str());
    /* the figures taken from the period are lower bounds */
    fwPrintValueRow(result, dbgFreqConstValue(c), type, path, !fromPeriod);
    if (fwPadSearchCut && fwPadRowMayLack(text, clock, inputSide, d)) {
        const std::string figure = std::string(type) + " of " + text;
        trNoteCutSearch(fwReportFile, figure.c_str(), fwPadSearchPaths);
    }
    return true;
}

bool fwReportArrivalTime(uint32_t c, const char *text, uint16_t clock)
{
    return fwPadRow(c, text, clock, true, true, "Arrival Time", true);
}

bool fwReportSetupTime(uint32_t c, const char *text, uint16_t clock)
{
    return fwPadRow(c, text, clock, true, false, "Setup Time", false);
}

bool fwReportDepartureTime(uint32_t c, const char *text, uint16_t clock)
{
    return fwPadRow(c, text, clock, false, true, "Departure Time", false);
}

bool fwReportClockToOut(uint32_t c, const char *text, uint16_t clock)
{
    return fwPadRow(c, text, clock, false, false, "Clock To Out", true);
}
