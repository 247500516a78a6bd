/*
** fwtimingpart.cpp -- the design report's timing part: its run of the
** path analyzer, the longest pad-to-pad path, the clock summary and the
** inter-clock matrix; the constraint results follow (fwconstraints.cpp).
*/
#include "fwreport/fwtiming.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "fwreport/fwreport.h"
#include "pa/paddr.h"
#include "pa/pafind.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "pu/puwalk.h"
#include "tr/trcollect.h"
#include "tr/trvalues.h"

/* ---- helpers shared by the timing part ---- */

float fwKFactor(void) { return (float)dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor"); }

// Gives an empty string, not null, for a net that doesn't exist or has no name, so callers can
// pass the result straight to %s or into a std::string.
const char *fwNetName(uint32_t net)
{
    if (!dbtNetExists(net) || dbgNetNameSym(net) == db0Sym) return "";
    return dbSymText(dbgNetNameSym(net));
}

// The null id and existence tests come first, so puIsSupply is asked only about a net that is
// really in the tables.
bool fwIsPlainNet(uint32_t net) { return net != db0Net && dbtNetExists(net) && !puIsSupply(net); }

// Tells fwReportLongestPadToPad whether the hard-pad nets count as path ends too.
bool fwIsBlockPart(void) { return dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart); }

// A start net is recorded twice, as a flag on the net and as a mark in the path analyzer. Set both
// through here, or the two records disagree.
void fwMarkStart(uint32_t net)
{
    pusNetStartSet(net, 1);
    paMarkPathStart(net);
}

// The counterpart of fwMarkStart for path ends, with the same double record.
void fwMarkStop(uint32_t net)
{
    pusNetStopSet(net, 1);
    paMarkPathStop(net);
}

/* The first clocks of the list, as many as the matrix holds. */
static uint32_t fwMatrixClocks(uint16_t clocks[FW_MAX_CLOCK_DOMAINS])
{
    uint32_t n = 0;
    // The walk isn't stopped at the limit; clocks past it are just not stored. Filling and
    // printing the matrix both number their clocks through this function, so index i means the
    // same clock in both as long as the clock list doesn't change in between.
    fwEachClock([&](uint16_t c) {
        if (n < FW_MAX_CLOCK_DOMAINS) clocks[n++] = c;
    });
    return n;
}

/* Undoes the timing part's starts on every way out of it. */
struct fwTimingModules {
    ~fwTimingModules()
    {
        // The modules close in the reverse of the order in which fwReportTiming starts them.
        // paClose does nothing when the path analyzer isn't open.
        trClose();
        puClose();
        paClose();
    }
};

// Runs the path analyzer, then writes the results and, for families other than KX_TARROX_1, the
// constraints. The title flags are cleared first because they outlive a call: left set, they would
// keep the titles out of a second report.
void fwReportTiming(uint16_t file)
{
    (void)file; /* the writers use the report's file */
    fwTimingTitleWritten = 0;
    fwConstraintHeaderWritten = 0;
    fwFalsePathTitleWritten = 0;
    fwMulticycleTitleWritten = 0;
    // Declared before the first start, so its destructor closes the modules however the function
    // is left, and only after the last report line that may need them.
    fwTimingModules modules;
    paRun();
    puInit();
    trStart();
    fwReportTimingResults();
    if (dbgCurrentFamilyType() != KX_TARROX_1) fwReportConstraints();
    fwReportLine(fwReportFile, true, false, "%s", "");
}

// The order matters: the matrix takes its diagonal from the MaxPeriod figures that
// fwComputeClockValues stores, the summary prints those same figures, and the printing of the
// matrix needs it filled.
void fwReportTimingResults(void)
{
    fwReportLongestPadToPad();
    fwComputeClockValues();
    fwFillClockMatrix();
    fwReportClockSummary();
    fwPrintClockMatrix();
}

/* ---- the title ---- */

static void fwWritePartWarnings(void)
{
    const uint16_t file = fwReportFile;
    // Type 0 stands in when no part is set, so dbgPartType is never asked about a part that
    // doesn't exist.
    const uint32_t type = dbtPartExists(dbPart) ? dbgPartType(dbPart) : 0;
    if (dbtPartTypeIsKXD20(type)) {
        utFputs("(Warning: Timing reported for this design is only for the FPGA fabric.\n", file);
        utFputs("          For PCI timing, please refer to the data sheet.             )\n\n", file);
    }
    if (dbtPartTypeIsMips(type)) {
        utFputs("(Warning: Setup time and clock to out time for the clock hclk reported\n", file);
        utFputs("          here have reference points at PL_CLKOUT.             )\n\n", file);
    }
}

// Only the first call in a report writes anything, so the first section with something to say
// chooses the form. The pad-to-pad form puts the part warnings before the "Summary:" line, the
// summary form after it, and any other form writes the title alone.
void fwWriteTimingTitle(fwTimingTitleForm form)
{
    if (fwTimingTitleWritten) return;
    fwTimingTitleWritten = 1;
    fwReportLine(fwReportFile, true, true, "Timing Results");
    if (form == FW_TITLE_PAD_TO_PAD) {
        fwWritePartWarnings();
        utFputs("\nSummary:\n\n", fwReportFile);
    } else if (form == FW_TITLE_SUMMARY) {
        utFputs("\nSummary:\n\n", fwReportFile);
        fwWritePartWarnings();
    }
}

/* ---- longest pad-to-pad path ---- */

bool fwPathThroughBidirPad(uint32_t path)
{
    // Looks only at the path's last trail, and only on family KX_ORLEND1. The path counts when
    // that trail's end net is both an output pad and a flip-flop end, and dbtNetPassesThroughBidir
    // confirms the step between the trail's two nets.
    const uint32_t last = pagPathLastElem(path);
    if (pafPathElem(path) == PA_NONE || last == PA_NONE) return false;
    if (dbgCurrentFamilyType() != KX_ORLEND1) return false;
    const uint32_t trail = paoTrailElem(last);
    if (!patTrailExists(trail)) return false;
    const uint32_t post = paoPostNetPreTrail(trail), pre = paoPreNetPostTrail(trail);
    const uint32_t both = FW_END_OUTPUT_PAD | FW_END_FLIP_FLOP;
    // Both bits must be set: a net that is only an output pad gives a masked value different from
    // both and is turned down.
    if (!dbtNetExists(post) || (dbgNetEndType(post) & both) != both) return false;
    return dbtNetPassesThroughBidir(pre, post);
}

// Selects input pads as starts and output pads as stops, searches, and prints the first path that
// passes the filters, so the result rests on the order of the path list. If no path passes,
// nothing is written, not even the title, which is then left to a later section.
void fwReportLongestPadToPad(void)
{
    // Earlier start and stop selections are dropped first, since the selections below add to what
    // is there.
    trResetStartStop();
    puSelectStartNets(FW_END_INPUT_PAD, 1);
    puSelectStopNets(FW_END_OUTPUT_PAD, 1);
    if (fwIsBlockPart()) {
        puSelectStartNets(FW_END_HARD_PAD_IN, 1);
        puSelectStopNets(FW_END_HARD_PAD_OUT, 1);
    }
    if (dbIsUserFirmZeb()) {
        puSelectStartNets(FW_END_FIRM_INPUT, 1);
        puSelectStopNets(FW_END_FIRM_OUTPUT, 1);
        trMarkZebNetEnds();
    }
    // The selections have to be applied before paFindPaths, which searches between the marked
    // ends.
    puApplyStartStop();
    paFindPaths((uint16_t)(dbMainBlock.PathUsed + 1), 0.0f, 1, PA_KIND_ALL, 1, 0);
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = patPathListExists(list) ? pagPathListPaths(list) : 0;
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (!trPathInSelection(path) || fwPathThroughBidirPad(path)) continue;
        fwWriteTimingTitle(FW_TITLE_PAD_TO_PAD);
        // Path delays are held unscaled and multiplied by KFactor just for printing: with a factor
        // of 1.2, a delay of 10.0 prints as 12.0 ns.
        const float delay = fwKFactor() * pagPathDelay(path);
        FW_ASSERT(delay >= 0, "max_path >= 0");
        utFprintf(fwReportFile, "Longest Pad to Pad: %3.1f ns (%s -- %s)\n\n", (double)delay,
                  fwNetName(trPathStartNet(path)), fwNetName(trPathStopNet(path)));
        return;
    }
}

/* ---- clock values and the matrix ---- */

/*
** The clocks whose period rests on a search that was cut past
** trPeriodSearchMax paths, with the figure and the paths it was cut at.
** The figure stays in the clock record for every later report, and its
** note with it: a clock whose figures are kept is still noted, until its
** figure is computed again.  The clock ids are the chip database's: its
** stop forgets them (the reset registered with it).
*/
struct fwCutPeriod {
    uint16_t clock; /* the clock */
    // Kept without KFactor, just as the clock record holds it, because fwCutPeriodOf compares the
    // two for equality.
    float period;   /* its MaxPeriod from the cut search */
    uint32_t paths; /* the paths the search was cut at */
};
static std::vector<fwCutPeriod> fwCutPeriods;
/* The matrix cells from a cut search, with the paths it was cut at. */
struct fwCutCell {
    // Row and column are positions in the fwMatrixClocks order, the same numbers that are printed
    // as Clock0, Clock1 and so on.
    uint32_t row, column, paths;
};
static std::vector<fwCutCell> fwCutMatrixCells;

static void fwForgetCutPeriods(void) { fwCutPeriods.clear(); }

// An entry counts only while its period still equals the clock's MaxPeriod, so a figure replaced
// by another value loses its note without anyone removing the entry. The pointer leads into
// fwCutPeriods and is good only until that vector changes.
static const fwCutPeriod *fwCutPeriodOf(uint16_t clock)
{
    for (const fwCutPeriod &cut : fwCutPeriods)
        if (cut.clock == clock && cut.period == dbgClockMaxPeriod(clock)) return &cut;
    return nullptr;
}

bool fwPeriodWasCut(uint16_t clock) { return fwCutPeriodOf(clock) != nullptr; }

void fwWriteCutPeriodNote(uint16_t clock)
{
    if (const fwCutPeriod *cut = fwCutPeriodOf(clock))
        utFprintf(fwReportFile, "  (period from a path search cut at %u paths: it may be larger)\n",
                  (unsigned)cut->paths);
}

/* The warning of a period that rests on a cut search, for the log. */
static void fwWarnCutPeriod(const char *clocks, uint32_t paths)
{
    utWarning("The period of %s rests on a path search cut at %u paths: it may be larger", clocks, (unsigned)paths);
}

// Fills each clock's period, setup and clock-to-out in its record, unscaled. A clock with any of
// the three above zero keeps its figures and is not searched again; one with all three at zero is
// computed anew on every call.
void fwComputeClockValues(void)
{
    dbAddGlobalsReset(fwForgetCutPeriods);
    fwEachClock([](uint16_t clock) {
        // The paths of the clock's network are collected only while one of its two info arrays is
        // still the null one.
        if (trfClockMaxInfoArray(clock) == tr0InfoArray || trgClockfMinInfoArray(clock) == tr0InfoArray)
            trCollectClockNetworkPaths(clock);
        if (dbgClockMaxPeriod(clock) > 0 || dbgClockMaxSetup(clock) > 0 || dbgClockMaxClkToOut(clock) > 0) {
            /* the figures kept from an earlier report: so is the word on them */
            if (const fwCutPeriod *cut = fwCutPeriodOf(clock)) fwWarnCutPeriod(fwNetName(dboNetClock(clock)), cut->paths);
            return;
        }
        // The clock's old entry goes before the new search, so a clock has at most one entry and
        // an uncut search leaves none.
        fwCutPeriods.erase(std::remove_if(fwCutPeriods.begin(), fwCutPeriods.end(),
                                          [&](const fwCutPeriod &cut) { return cut.clock == clock; }),
                           fwCutPeriods.end());
        // Cleared right before the search, so that the test after it speaks for this clock and not
        // for an earlier one.
        trPeriodCut = false;
        dbsClockMaxPeriod(clock, trMaxPeriod(clock));
        if (trPeriodCut) {
            // The period is read back from the record rather than kept from the search, so the
            // equality test in fwCutPeriodOf holds.
            fwCutPeriods.push_back({clock, dbgClockMaxPeriod(clock), trPeriodSearchMax});
            fwWarnCutPeriod(fwNetName(dboNetClock(clock)), trPeriodSearchMax);
        }
        dbsClockMaxSetup(clock, trMaxSetup(clock));
        dbsClockMaxClkToOut(clock, trMaxClockToOut(clock));
    });
}

void fwFillClockMatrix(void)
{
    // Every cell is reset, including those beyond the present clocks. A negative value prints as
    // not available.
    for (auto &row : ClockDomainMatrix)
        for (float &cell : row) cell = -1.0f;
    fwCutMatrixCells.clear();
    uint16_t clocks[FW_MAX_CLOCK_DOMAINS];
    const uint32_t n = fwMatrixClocks(clocks);
    const float k = fwKFactor();
    for (uint32_t i = 0; i < n; i++)
        for (uint32_t j = 0; j < n; j++) {
            // Cleared for each pair, so a cut search marks its own cell and not the ones after it.
            trPeriodCut = false;
            ClockDomainMatrix[i][j] =
                i == j ? k * dbgClockMaxPeriod(clocks[i]) : k * trMaxPeriodBetween(clocks[i], clocks[j]);
            // The diagonal runs no search here; its cut mark comes from the entry made when the
            // period was computed. That is also why the warning below is for unequal pairs only:
            // fwComputeClockValues has already warned about single clocks.
            if (i == j) {
                if (const fwCutPeriod *cut = fwCutPeriodOf(clocks[i])) fwCutMatrixCells.push_back({i, j, cut->paths});
            } else if (trPeriodCut) {
                fwCutMatrixCells.push_back({i, j, trPeriodSearchMax});
            }
            if (i != j && trPeriodCut) {
                const std::string pair =
                    std::string(fwNetName(dboNetClock(clocks[i]))) + " to " + fwNetName(dboNetClock(clocks[j]));
                fwWarnCutPeriod(pair.c_str(), trPeriodSearchMax);
            }
        }
}

void fwReportClockSummary(void)
{
    bool first = true;
    fwEachClock([&](uint16_t clock) {
        // Title and column headings wait for the first clock, so a design without clocks gets
        // neither.
        if (first) {
            fwWriteTimingTitle(FW_TITLE_SUMMARY);
            fwReportLine(fwReportFile, false, true, "%-35s %-15s %-15s %-15s", "Clock", "Frequency", "Setup Time",
                         "Clock to Out");
            first = false;
        }
        fwPrintClockSummaryRow(clock);
    });
}

/* A value raised to the minimum of the clock net's embedded-block attribute of the type. */
static void fwRaiseToAttribute(uint32_t net, uint32_t type, float *value)
{
    const uint32_t attribute = dbqZebAttributeNetType(net, type);
    if (dbtZebAttributeExists(attribute) && dbgZebAttributeMin(attribute) > *value)
        *value = dbgZebAttributeMin(attribute);
}

void fwPrintClockSummaryRow(uint16_t clock)
{
    const float k = fwKFactor();
    // Scaled copies, so the raises below change this row alone and leave the clock record as it
    // was.
    float period = k * dbgClockMaxPeriod(clock), setup = k * dbgClockMaxSetup(clock),
          clockToOut = k * dbgClockMaxClkToOut(clock);
    const uint32_t net = dboNetClock(clock);
    std::string name = fwNetName(net);
    if (dbIsUserFirmZeb() && dbtNetExists(net)) {
        // Attribute type 0 bounds clock-to-out, 1 setup and 2 the period. The bounds are compared
        // after KFactor is applied and are not scaled themselves: a scaled setup of 2.0 with a
        // minimum of 2.5 prints as 2.5 ns.
        fwRaiseToAttribute(net, 0, &clockToOut);
        fwRaiseToAttribute(net, 1, &setup);
        fwRaiseToAttribute(net, 2, &period);
        if (dbgNetFirmZeb(net)) {
            uint32_t steps = 0;
            // Searches the nets one trail away for the first one with an embedded-block net, whose
            // name is added to the row. The step count, limited by the trails in use, ends the
            // walk even if the list were to loop.
            for (uint32_t t = pafNetPostTrail(net); t != PA_NONE && steps++ < paPathAnalyzerBlock.TrailUsed;
                 t = panNetPostTrail(t)) {
                const uint32_t post = paoPostNetPreTrail(t);
                if (!dbtNetExists(post) || (dbgNetClock(post) != 1 && dbgNetClock(post) != 3)) continue;
                const uint32_t zeb = dbfNetZebNet(post);
                if (!dbtZebNetExists(zeb)) continue;
                char text[UT_TEXT_SIZE];
                utSnprintf(text, sizeof text, "%s (ZEB: %s)", name.c_str(), dbSymText(dbgZebNetNameSym(zeb)));
                name = text;
                break;
            }
        }
    }
    char frequency[64], setupText[32], clockToOutText[32];
    // The test also keeps the division from zero. A period of 8.0 ns gives 1000 / 8.0, printed as
    // 125 MHz.
    if (period > 0)
        utSnprintf(frequency, sizeof frequency, "%3.0f MHz /%5.1f ns", 1000.0 / period, (double)period);
    else
        utSnprintf(frequency, sizeof frequency, "%s", FW_NOT_AVAILABLE);
    if (setup > 0)
        utSnprintf(setupText, sizeof setupText, "%5.1f ns", (double)setup);
    else
        utSnprintf(setupText, sizeof setupText, "%s", FW_NOT_AVAILABLE);
    if (clockToOut > 0)
        utSnprintf(clockToOutText, sizeof clockToOutText, "%5.1f ns", (double)clockToOut);
    else
        utSnprintf(clockToOutText, sizeof clockToOutText, "%s", FW_NOT_AVAILABLE);
    utFprintf(fwReportFile, "%-31s %-20s %-15s %s\n", name.c_str(), frequency, setupText, clockToOutText);
    fwWriteCutPeriodNote(clock);
}

// Prints what fwFillClockMatrix left, so that must have run for the same clocks. A legend ties
// each ClockN to its net name, and cells at or below zero show as not available.
void fwPrintClockMatrix(void)
{
    const uint16_t file = fwReportFile;
    uint16_t clocks[FW_MAX_CLOCK_DOMAINS];
    const uint32_t n = fwMatrixClocks(clocks);
    utFputs("\n\n", file);
    fwReportLine(file, false, true, "Inter Clock Domain Delay Matrix");
    utFputs("\n", file);
    for (uint32_t i = 0; i < n; i++) utFprintf(file, "Clock%d = %s \n", (int)i, fwNetName(dboNetClock(clocks[i])));
    utFputs("\n \n        ", file);
    for (uint32_t j = 0; j < n; j++) utFprintf(file, "  Clock%d  ", (int)j);
    for (uint32_t i = 0; i < n; i++) {
        utFprintf(file, "\nClock%d", (int)i);
        for (uint32_t j = 0; j < n; j++) {
            if (ClockDomainMatrix[i][j] > 0)
                utFprintf(file, "  %5.1f ns", (double)ClockDomainMatrix[i][j]);
            else
                utFprintf(file, "  %s  ", FW_NOT_AVAILABLE);
        }
    }
    // The notes on cut cells follow the whole table, so its columns stay aligned.
    for (const fwCutCell &cut : fwCutMatrixCells)
        utFprintf(file, "\n(Clock%d to Clock%d: from a path search cut at %u paths: it may be larger)", (int)cut.row,
                  (int)cut.column, (unsigned)cut.paths);
}
