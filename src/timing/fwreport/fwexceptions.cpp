/*
** fwexceptions.cpp -- false-path and multicycle-path rows of the design
** report's constraint table, the note on multicycle figures and the
** numbered lists that spell out each constraint.  The path search records
** in each constraint's Value the worst delay it met for it (per cycle for
** a multicycle constraint).
*/
#include "fwreport/fwtiming.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cf/cfpaths.h"
#include "db/dbclasses.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "fwreport/fwreport.h"
#include "pa/paddr.h"
#include "pa/paends.h"
#include "pa/pafind.h"
#include "pu/puselect.h"
#include "pu/puwalk.h"
#include "tr/trcollect.h"

// Runs a path search for each false-path and multicycle constraint, then prints their rows and
// their numbered lists. fwReportPathExceptions fixes the order: the searches come first, because
// the rows read the Value they leave behind and the lists of cut searches that
// fwFindExceptionPaths fills. For each search the path ends are marked from the constraint's
// groups, with default ends standing in for a missing side. The rows and lists go to fwReportFile,
// and flags shared with the rest of the report keep the header and titles from being written
// twice.
template <class Visit>
static void fwEachFalsePath(Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t c = dbMainBlock.FalsePathConstFirst; c != db0FalsePathConst && steps++ < dbMainBlock.FalsePathConstUsed;
         c = dbnFalsePathConst_(c))
        visit(c);
}

template <class Visit>
static void fwEachMulticycle(Visit visit)
{
    // The step count ends the walk after MulticyclePathConstUsed entries even if the links should
    // form a loop.
    uint32_t steps = 0;
    for (uint32_t c = dbMainBlock.MulticyclePathConstFirst;
         c != db0MulticyclePathConst && steps++ < dbMainBlock.MulticyclePathConstUsed; c = dbnMulticyclePathConst_(c))
        visit(c);
}

// Appends to the buffer without clearing it, so callers can build a text from several groups. A
// group's own name takes precedence; an unnamed group of nets a and b gives "a, b", and no group
// adds nothing.
void fwGroupText(uint16_t group, std::string &buffer)
{
    if (!fwHasGroup(group)) return;
    if (dbgGroupedNetNameSym(group) != db0Sym) {
        buffer += dbSymText(dbgGroupedNetNameSym(group));
        return;
    }
    bool first = true;
    fwEachGroupNet(group, [&](uint32_t net) {
        if (!first) buffer += ", ";
        buffer += fwNetName(net);
        first = false;
    });
}

// Gives the period only when the group's registers share one clock, and -1.0 when no net has a
// clock or the clocks differ. Nets without a clock are ignored.
float fwGroupClockPeriod(uint16_t group)
{
    int16_t clock = -1;
    bool mixed = false;
    fwEachGroupNet(group, [&](uint32_t net) {
        const int16_t c = fwFindClockOfFF(net);
        if (c < 0) return;
        // Once set, mixed stays set: clocks 2, 5, 5 differ at the second net, and the match at the
        // third does not undo it.
        if (clock >= 0 && c != clock) mixed = true;
        clock = c;
    });
    if (clock < 0 || mixed) return -1.0f;
    return fwClockPeriod((uint16_t)clock);
}

// The result counts the register nets marked in the second walk, not the ZEB nets marked in the
// first. With both flags set each such net is a start and a stop but counts once, which is why the
// larger count is returned and not the sum.
uint16_t fwMarkZebEnds(bool start, bool stop)
{
    bool marked = false;
    puEachZebNet([&](uint32_t z) {
        if (start) paMarkZebNetStart(z);
        if (stop) paMarkZebNetStop(z);
        marked = marked || start || stop;
    });
    if (!marked) return 0;
    uint16_t starts = 0, stops = 0;
    puEachNet([&](uint32_t net) {
        if (puIsSupply(net) || !dbgNetFirmZeb(net) || dbgNetConnectsFirm(net)) return;
        if (!(dbgNetEndType(net) & (FW_END_FLIP_FLOP | FW_END_RAM_READ))) return;
        if (start) {
            paMarkPathStart(net);
            starts++;
        }
        if (stop) {
            paMarkPathStop(net);
            stops++;
        }
    });
    return std::max(starts, stops);
}

// The result counts register and ZEB ends only. The pad nets are marked as ends too but add
// nothing to it.
uint16_t fwMarkDefaultEnds(bool start, bool stop)
{
    const uint16_t zebCount = fwMarkZebEnds(start, stop);
    const uint16_t registerCount = trMarkRegisterOutputNets(start ? 1 : 0, stop ? 1 : 0);
    if (start) {
        puMarkStartNets(FW_END_INPUT_PAD, 1);
        if (fwIsBlockPart()) puSelectStartNets(FW_END_HARD_PAD_IN, 1);
        if (dbIsUserFirmZeb()) puSelectStartNets(FW_END_FIRM_INPUT, 1);
    }
    if (stop) {
        puMarkStopNets(FW_END_OUTPUT_PAD, 1);
        if (fwIsBlockPart()) puSelectStopNets(FW_END_HARD_PAD_OUT, 1);
        if (dbIsUserFirmZeb()) puSelectStopNets(FW_END_FIRM_OUTPUT, 1);
    }
    return (uint16_t)(zebCount + registerCount);
}

/* The group's plain nets as starts (or stops), counted. */
static uint32_t fwMarkGroupNets(uint16_t group, bool asStart)
{
    uint32_t count = 0;
    fwEachGroupNet(group, [&](uint32_t net) {
        // A net that is not plain is neither marked nor counted, so a group made up of such nets
        // gives 0.
        if (!fwIsPlainNet(net)) return;
        asStart ? fwMarkStart(net) : fwMarkStop(net);
        count++;
    });
    return count;
}

// Returns how many paths the search may list: one for each pair of start and stop, up to
// fwPairPathBudget. With 3 starts and 4 stops that is 12, or the budget if it is lower. A result
// of 0 means there is nothing to search, as for a constraint that has only a through group.
uint16_t fwMarkExceptionEnds(uint16_t fromGroup, uint16_t toGroup)
{
    if (!fwHasGroup(fromGroup) && !fwHasGroup(toGroup)) return 0;
    const uint32_t starts = fwHasGroup(fromGroup) ? fwMarkGroupNets(fromGroup, true) : fwMarkDefaultEnds(true, false);
    const uint32_t stops = fwHasGroup(toGroup) ? fwMarkGroupNets(toGroup, false) : fwMarkDefaultEnds(false, true);
    return (uint16_t)std::min<uint32_t>(starts * stops, fwPairPathBudget);
}

/* The exceptions whose search was cut: the paths it was let list and the
   most data delay a path it left out could have. */
struct fwCutException {
    uint32_t constraint; /* the FalsePathConst or MulticyclePathConst */
    uint32_t paths;      /* the paths its search was let list */
    float dropped;       /* trDroppedDelayBound of that search */
};
// Filled by fwFindExceptionPaths and read when the rows are printed. The two kinds are kept apart
// because their constraint numbers come from separate lists.
static std::vector<fwCutException> fwCutFalsePaths, fwCutMulticycles;

void fwFindExceptionPaths(void)
{
    fwCutFalsePaths.clear();
    fwCutMulticycles.clear();
    auto search = [](uint16_t from, uint16_t to) {
        // The marks of the previous constraint have to go first, or its ends would take part in
        // this search.
        trResetStartStop();
        const uint16_t n = fwMarkExceptionEnds(from, to);
        if (n == 0) return false;
        trFindPaths(1, n, PA_KIND_ALL);
        return trSearchCut;
    };
    fwEachFalsePath([&](uint32_t c) {
        // trSearchWanted and the dropped delay bound describe the latest search, so they are saved
        // here, before the next constraint's search replaces them.
        if (search(cfFalsePathFromGroup(c), cfFalsePathToGroup(c)))
            fwCutFalsePaths.push_back({c, trSearchWanted, trDroppedDelayBound()});
    });
    fwEachMulticycle([&](uint32_t c) {
        if (search(cfMulticyclePathFromGroup(c), cfMulticyclePathToGroup(c)))
            fwCutMulticycles.push_back({c, trSearchWanted, trDroppedDelayBound()});
    });
}

/*
** The note after an exception's row whose search was cut, unless the worst
** data delay its figure rests on (the false path's Value; the multicycle
** path's Value, which is per cycle, times its cycles) is at least what a
** path the cut left out could have: the search bounds whole data delays,
** so the figure is held against it whole.
*/
static void fwNoteCutException(const std::vector<fwCutException> &cut, uint32_t c, float delay, const char *type,
                               const std::string &path)
{
    for (const fwCutException &e : cut)
        if (e.constraint == c && !(delay > 0 && delay >= e.dropped)) {
            const std::string figure = std::string(type) + " " + path;
            trNoteCutSearch(fwReportFile, figure.c_str(), e.paths);
        }
}

/* from -- through -- to, each side that is there. */
static std::string fwRowPathText(uint16_t from, uint16_t through, uint16_t to)
{
    // The separator goes in front of each later side, whether or not there is a from side: a
    // constraint with only a to group b gives " -- b".
    std::string text;
    fwGroupText(from, text);
    if (fwHasGroup(through)) {
        text += " -- ";
        fwGroupText(through, text);
    }
    if (fwHasGroup(to)) {
        text += " -- ";
        fwGroupText(to, text);
    }
    return text;
}

/* from, " to " the to side, " through " the through side. */
static std::string fwListText(uint16_t from, uint16_t through, uint16_t to)
{
    // Here the to side comes before the through side, the reverse of the row text: "a to c through
    // b" against "a -- b -- c".
    std::string text;
    fwGroupText(from, text);
    if (fwHasGroup(to)) {
        text += " to ";
        fwGroupText(to, text);
    }
    if (fwHasGroup(through)) {
        text += " through ";
        fwGroupText(through, text);
    }
    return text;
}

void fwPrintFalsePathRow(uint32_t c, float value)
{
    const float v = fwKFactor() * value;
    const std::string path = fwRowPathText(cfFalsePathFromGroup(c), cfFalsePathThroughGroup(c), cfFalsePathToGroup(c));
    if (v <= 0)
        fwReportLine(fwReportFile, false, false, "%7s %15s %13s %11s %11s %-22s %-14s", "n/a", "n/a", "n/a", "", "",
                     "False Path", path.c_str());
    else
        fwReportLine(fwReportFile, false, false, "%5.1f ns %14s %13s %11s %11s %-22s %-14s", (double)v, "n/a", "n/a",
                     "", "", "False Path", path.c_str());
    // The note gets the value without the K factor, because the bound it is compared with is a
    // delay straight from the search.
    fwNoteCutException(fwCutFalsePaths, c, value, "False Path", path);
}

void fwPrintMulticycleRow(uint32_t c, float value)
{
    const float v = fwKFactor() * value;
    const uint16_t from = cfMulticyclePathFromGroup(c);
    // A negative period means no single source clock is known, and the row then shows no
    // constraint or slack.
    const float period = fwHasGroup(from) ? fwGroupClockPeriod(from) : -1.0f;
    const float cycles = (float)dbgMulticyclePathConstCycle(c);
    const std::string path = fwRowPathText(from, cfMulticyclePathThroughGroup(c), cfMulticyclePathToGroup(c));
    if (period >= 0) {
        /* constraint and result both as cycles of the source clock */
        const float result = cycles * v, bound = cycles * period;
        // With 3 cycles, a scaled value of 4.0 and a period of 5.0, the result is 12.0 against a
        // bound of 15.0, which leaves a slack of 3.0 and no miss mark.
        fwReportLine(fwReportFile, false, false, "%5.1f ns %12.1f ns %10.1f ns %10s %11s %-22s %-14s", (double)result,
                     (double)bound, (double)(bound - result), fwMissMark(result, bound, true), "", "Multi-Cycle Path",
                     path.c_str());
    } else if (v > 0) {
        fwReportLine(fwReportFile, false, false, "%5.1f ns %14s  %12s %11s %11s %-22s %-14s", (double)(cycles * v), "n/a",
                     "n/a", "", "", "Multi-Cycle Path", path.c_str());
    } else {
        fwReportLine(fwReportFile, false, false, "%7s  %14s  %12s %11s %11s %-22s %-14s", "n/a", "n/a", "n/a", "", "",
                     "Multi-Cycle Path", path.c_str());
    }
    // The value is per cycle, so it is multiplied back to the whole delay: 4.0 over 3 cycles is
    // compared as 12.0.
    fwNoteCutException(fwCutMulticycles, c, cycles * value, "Multi-Cycle Path", path);
}

void fwPrintFalsePathLine(uint32_t c, uint32_t number)
{
    const std::string text = fwListText(cfFalsePathFromGroup(c), cfFalsePathThroughGroup(c), cfFalsePathToGroup(c));
    fwReportLine(fwReportFile, false, false, "%-5d %-14s", (int)number, text.c_str());
}

// The text is padded to 14 characters before the comma, so a short text is followed by blanks and
// then the cycle count.
void fwPrintMulticycleLine(uint32_t c, uint32_t number, uint32_t cycles)
{
    const std::string text =
        fwListText(cfMulticyclePathFromGroup(c), cfMulticyclePathThroughGroup(c), cfMulticyclePathToGroup(c));
    fwReportLine(fwReportFile, false, false, "%-5d %-14s, %d Clock Periods", (int)number, text.c_str(), (int)cycles);
}

// Returns false, with no search run and nothing written, when the design has neither kind of
// constraint.
bool fwReportPathExceptions(void)
{
    bool falsePaths = false, multicycles = false;
    fwEachFalsePath([&](uint32_t) { falsePaths = true; });
    fwEachMulticycle([&](uint32_t) { multicycles = true; });
    if (!falsePaths && !multicycles) return false;
    fwFindExceptionPaths();
    // Does nothing if the clock constraints have already written the header; otherwise these rows
    // are the first in the table.
    fwWriteConstraintHeader();
    fwEachFalsePath([](uint32_t c) { fwPrintFalsePathRow(c, dbgFalsePathConstValue(c)); });
    fwEachMulticycle([](uint32_t c) { fwPrintMulticycleRow(c, dbgMulticyclePathConstValue(c)); });
    const uint16_t file = fwReportFile;
    if (multicycles) {
        utFputs("\n", file);
        fwReportLine(file, false, false, "%s",
                     "Note: Constraints and results for Multi-Cycle Paths are calculated as the source clock period");
        fwReportLine(file, false, false, "%s",
                     "      multiplied by the integer number of clock cycles specified in the constraint file.");
    }
    if (falsePaths) {
        utFputs("\n\n", file);
        // Only the title depends on the flag; the list below it is printed on every call, numbered
        // from 1.
        if (!fwFalsePathTitleWritten) {
            fwReportLine(file, true, true, "False Path Constraints");
            fwFalsePathTitleWritten = 1;
        }
        uint32_t number = 1;
        fwEachFalsePath([&](uint32_t c) {
            fwPrintFalsePathLine(c, number++);
            // A constraint is marked as reported when its list line is written, not when its row
            // is.
            dbsFalsePathConstReported(c, 1);
        });
    }
    if (multicycles) {
        utFputs("\n\n", file);
        if (!fwMulticycleTitleWritten) {
            fwReportLine(file, true, true, "Multi-Cycle Path Constraints");
            fwMulticycleTitleWritten = 1;
        }
        // The multicycle list has its own numbering and does not continue that of the false paths.
        uint32_t number = 1;
        fwEachMulticycle([&](uint32_t c) {
            fwPrintMulticycleLine(c, number++, dbgMulticyclePathConstCycle(c));
            dbsMulticyclePathConstReported(c, 1);
        });
    }
    return true;
}
