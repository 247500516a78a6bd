/*
** trpathtable.cpp -- the path table and the sections that list paths.
*/
#include "tr/trpathtable.h"

#include <functional>
#include <string>

#include "db/dbclasses.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "pa/pamarks.h"
#include "pa/patext.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "pu/puwalk.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"

// Writes the report sections that list paths, all in the same way: clear the old start and stop
// marks, mark new ones, search, then print the list the search left current. The order matters,
// because the search works from the marks and the table reads whatever list is current. The
// sections differ in which nets they mark, how many paths they ask for and what they print when
// nothing is found.
#define TR_TEXT_SIZE 512 /* text buffers of a path line */

/* Logic-cell control inputs the chip database's table does not name. */
#define TR_MPORT_LOGIC_QS DB_MPORT_LOGIC_QS /* register set */
#define TR_MPORT_LOGIC_A2 DB_MPORT_LOGIC_A2 /* A fragment's second input */
#define TR_MPORT_LOGIC_F1 DB_MPORT_LOGIC_F1 /* F fragment's first input */
#define TR_MPORT_LOGIC_QR DB_MPORT_LOGIC_QR /* register reset */

uint32_t trDefaultMaxPaths(void) { return TR_DEFAULT_MAX_PATHS; }

void trWritePathLine(uint32_t number, uint32_t path, uint16_t file)
{
    char numberText[TR_TEXT_SIZE], delay[TR_TEXT_SIZE], ends[TR_TEXT_SIZE], elem[TR_TEXT_SIZE];
    utSnprintf(numberText, sizeof numberText, "-%u-", (unsigned)number);
    paFormatPathDelay(path, delay, sizeof delay);
    paFormatPathEnds(path, ends, sizeof ends);
    fwReportLine(file, false, false, "%-8s %-10s %-20s", numberText, delay, ends);
    uint32_t steps = 0;
    // The walk is bounded by the number of elements in use, so it ends even if the element links
    // form a loop.
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ < paPathAnalyzerBlock.ElemUsed; e = panPathElem(e))
        utFprintf(file, "\t\t\t%s\n", paFormatElem(e, elem, sizeof elem));
}

void trWritePathHeader(uint16_t file)
{
    fwReportLine(file, false, false, "%-8s %-10s %-72s", "Path#", "Delay", "Delay Path");
    utFprintf(file, "%s\n", std::string(60, '+').c_str());
}

/*
** The table over the current path list: "\n", then every path in the
** selection that the filter lets through, numbered among the printed ones,
** the header before the first; at most maxPaths.  An empty list writes
** nothing.
*/
static bool trWriteFilteredTable(uint16_t file, uint32_t maxPaths, const std::function<bool(uint32_t)> &shown)
{
    const uint32_t list = paCurrentPathList;
    // No current list, or one that no longer exists, counts as a list of zero paths.
    const uint32_t paths = list != PA_NONE && patPathListExists(list) ? pagPathListPaths(list) : 0;
    if (paths == 0) return false;
    utFprintf(file, "\n");
    uint32_t printed = 0;
    // Skipped paths use up neither a number nor the limit: with a limit of 3 and the second path
    // filtered out, list entries 0, 2 and 3 are printed as -1-, -2- and -3-. A limit of 0 prints
    // nothing, which is why the sections replace 0 by the default beforehand.
    for (uint32_t i = 0; i < paths && printed < maxPaths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (path == PA_NONE || !trPathInSelection(path) || !shown(path)) continue;
        if (printed == 0) trWritePathHeader(file);
        trWritePathLine(++printed, path, file);
    }
    return printed > 0;
}

// The filter accepts everything, so only the start/stop selection can still drop a path.
bool trWritePathTable(uint16_t file, uint32_t maxPaths)
{
    return trWriteFilteredTable(file, maxPaths, [](uint32_t) { return true; });
}

// A start is recorded both in the net's own start field and in the path analyzer. The two are set
// together here, as trMarkStopNet does for stops, so that they agree.
static void trMarkStartNet(uint32_t net)
{
    pusNetStartSet(net, 1);
    paMarkPathStart(net);
}

static void trMarkStopNet(uint32_t net)
{
    pusNetStopSet(net, 1);
    paMarkPathStop(net);
}

/* Block parts: SERDES or processor blocks, whose ports are path ends. */
static bool trOnBlockPart(void) { return dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart); }

// Gives an empty string for a missing net, so the result can go straight to a %s format.
static const char *trNetName(uint32_t net)
{
    return net == db0Net || !dbtNetExists(net) ? "" : dbSymText(dbgNetNameSym(net));
}

// Runs one search per clock, so after the section the current path list and the marks are those of
// the last domain searched or marked.
void trWriteDomainPaths(uint16_t file, uint32_t maxPaths)
{
    utFprintf(file, "Longest Paths in each Clock Domain:\n%s\n", std::string(45, '-').c_str());
    uint32_t number = 0;
    uint32_t steps = 0;
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock && steps++ < dbMainBlock.ClockUsed;
         clock = dbnClock_(clock)) {
        utFprintf(file, "\n%u. Clock domain name : %s\n\n", (unsigned)++number, trNetName(dboNetClock(clock)));
        // Cleared for each clock; otherwise the marks of the previous domain would mix into this
        // one's search.
        trResetStartStop();
        uint32_t n = trMarkDomainFFNets(clock, 1, 1);
        if (trOnBlockPart()) n += trMarkZebClockNets(clock, 1) + trMarkZebClockNets(clock, 0);
        bool printed = false;
        // The count from the marking calls is also the number of paths asked for. With a count of
        // 0 or 1 no search is made and the domain gets the message below.
        if (n > 1) {
            trFindPaths(1, n, 0);
            if (maxPaths == 0) maxPaths = TR_DEFAULT_MAX_PATHS;
            printed = trWritePathTable(file, maxPaths);
        }
        if (!printed) utFprintf(file, "\nNo paths exist in the clock domain\n\n\n");
    }
    utFprintf(file, "\n\n");
}

// Returns false without writing anything when no listed net carries a start or stop bit, but the
// earlier marks are already cleared by then.
bool trWriteStartStopTypePaths(uint16_t file, uint32_t maxPaths)
{
    trResetStartStop();
    bool marked = false;
    uint32_t steps = 0;
    for (uint32_t s = trPT_.SSNetFirst; s != tr0SSNet && steps++ < trPT_.SSNetUsed; s = trnSSNet_(s)) {
        const uint32_t net = trgSSNetoNet(s);
        if (net == db0Net || !dbtNetExists(net)) continue;
        const uint8_t kind = trgSSNetStartStop(s);
        // The kind is a bit set: 1 marks a start, 2 a stop, and 3 passes both tests and marks the
        // net as both.
        if (kind & TR_SS_START) trMarkStartNet(net);
        if (kind & TR_SS_STOP) trMarkStopNet(net);
        marked = marked || (kind & TR_SS_BOTH) != 0;
    }
    if (!marked) return false;
    utFprintf(file, "\n\n");
    fwReportLine(file, true, true, "Paths Through Specific Start and Stop Types");
    utFprintf(file, "\n\n");
    if (maxPaths == 0) maxPaths = TR_DEFAULT_MAX_PATHS;
    // The limit applies to the search itself, so paths the table then skips are not replaced by
    // others.
    trFindPaths(1, maxPaths, 0);
    const bool printed = trWritePathTable(file, maxPaths);
    if (!printed) utFprintf(file, "No paths exist for the selected start and stop types\n\n");
    return printed;
}

// The limit is signed, and every value below 1 means the default: 0 and -5 both give 50 paths.
void trWritePadToPadPaths(uint16_t file, int32_t maxPaths)
{
    utFprintf(file, "\n\n");
    fwReportLine(file, true, true, "Longest pad-to-pad combinational paths");
    utFprintf(file, "\n");
    trResetStartStop();
    puSelectStartNets(FW_END_INPUT_PAD, 1);
    puSelectStopNets(FW_END_OUTPUT_PAD, 1);
    // Has to follow both selections and precede the search, which would otherwise run without
    // them.
    puApplyStartStop();
    const uint32_t count = maxPaths < 1 ? TR_DEFAULT_MAX_PATHS : (uint32_t)maxPaths;
    trFindPaths(1, count, 0);
    if (!trWritePathTable(file, count)) utFprintf(file, "No such paths exist in the design\n\n");
    utFprintf(file, "\n\n");
}

/* Control inputs: a path through one of them from a filtered input is left out. */
static bool trIsControlInput(uint32_t type)
{
    static const uint32_t controls[] = {DB_MPORT_RAM_RCLK,   DB_MPORT_RAM_WCLK,   DB_MPORT_RAM_RE,
                                        DB_MPORT_RAM_WE,     DB_MPORT_RAM_HWRCLK, DB_MPORT_RAM_HWWCLK,
                                        DB_MPORT_LOGIC_DCLK, TR_MPORT_LOGIC_QS,   TR_MPORT_LOGIC_A2,
                                        TR_MPORT_LOGIC_F1,   DB_MPORT_LOGIC_QC,   TR_MPORT_LOGIC_QR,
                                        DB_MPORT_BIDIR_EQE,  DB_MPORT_BIDIR_IE};
    for (uint32_t c : controls)
        if (c == type) return true;
    return false;
}

// Looks at each element's trail, takes the nets on either side of it and asks through which input
// type the path enters there. One control input is enough to decide; elements without an existing
// trail are passed over.
static bool trPathThroughControlInput(uint32_t path)
{
    uint32_t steps = 0;
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ < paPathAnalyzerBlock.ElemUsed; e = panPathElem(e)) {
        const uint32_t trail = paoTrailElem(e);
        if (trail == PA_NONE || !patTrailExists(trail)) continue;
        if (trIsControlInput(paTrailInputMportType(paoPreNetPostTrail(trail), paoPostNetPreTrail(trail)))) return true;
    }
    return false;
}

/* Each InNet in list order. */
template <class Visit>
static void trEachInNet(Visit visit)
{
    uint32_t steps = 0;
    for (uint32_t i = trPT_.InNetFirst; i != tr0InNet && steps++ < trPT_.InNetUsed; i = trnInNet_(i)) visit(i);
}

bool trWriteChosenInputPaths(uint16_t file, int32_t maxPaths, uint32_t ignored)
{
    (void)ignored;
    // Checked before any output, so that a report without chosen inputs gets no heading and keeps
    // its current marks.
    bool any = false;
    trEachInNet([&](uint32_t i) { any = any || trgInNetSelFilt(i) != TR_IN_NOT_CHOSEN; });
    if (!any) return false;
    utFprintf(file, "\n\n");
    fwReportLine(file, true, true, "Specific Input Paths Information");
    utFprintf(file, "\n");

    trResetStartStop();
    uint32_t inputs = 0, stops = 0;
    trEachInNet([&](uint32_t i) {
        const uint8_t sel = trgInNetSelFilt(i);
        if (sel != TR_IN_CHOSEN && sel != TR_IN_FILTERED) return;
        // Counted before the net is checked, so the number can exceed the starts really marked. It
        // only sizes the search, where a larger number does no more than ask for more paths.
        inputs++;
        const uint32_t net = trgInNetoNet(i);
        if (trNetCounts(net)) trMarkStartNet(net);
    });
    // The stops are not chosen by the user: every net the path analyzer has flagged as a stop
    // bound is marked.
    puEachNet([&](uint32_t n) {
        if (!(pagNetFlags(n) & PA_NET_STOP_BOUND)) return;
        trMarkStopNet(n);
        stops++;
    });
    const uint32_t limit = maxPaths < 1 ? TR_DEFAULT_MAX_PATHS : (uint32_t)maxPaths;
    // Multiplied in 64 bits so that the product cannot wrap before it is capped: 70000 inputs and
    // 70000 stops give 4.9 billion, more than 32 bits hold. With 300 inputs and 50 stops the
    // product is 15000 and the search asks for 10000.
    const uint64_t wanted = (uint64_t)inputs * stops;
    trFindPaths(1, wanted > TR_CHOSEN_INPUT_PATHS ? TR_CHOSEN_INPUT_PATHS : (uint32_t)wanted, 0);

    /* a path from a chosen input is listed as it is; one from a filtered
       input only when no element enters its cell through a control input */
    const bool printed = trWriteFilteredTable(file, limit, [](uint32_t path) {
        // A path without elements is dropped, even when it starts at a chosen input.
        if (pafPathElem(path) == PA_NONE) return false;
        const uint32_t start = trPathStartNet(path);
        bool chosen = false;
        // If the same net is listed both as chosen and as filtered, chosen wins and the control
        // input test is not applied.
        trEachInNet([&](uint32_t i) {
            chosen = chosen || (trgInNetSelFilt(i) == TR_IN_CHOSEN && trgInNetoNet(i) == start);
        });
        return chosen || !trPathThroughControlInput(path);
    });
    if (!printed) utFprintf(file, "No paths exist for the selected inputs");
    utFprintf(file, "\n\n");
    return printed;
}
