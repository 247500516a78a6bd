/*
** trclocksignals.cpp -- the clock signal section and the clock skew.
*/
#include "tr/trclocksignals.h"

#include <cstdlib>

#include "db/dbclasses.h"
#include "db/dbpredicates.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "pa/paddr.h"
#include "pa/pamarks.h"
#include "pa/patext.h"
#include "pu/puwalk.h"
#include "tr/trcollect.h"

// Walks the design's clocks and prints one table line for each whose net passes the clock-line
// test. For a clock with a driving gate it re-marks path starts and stops, runs a longest-path
// search and reads the spread off the resulting list. The marks and the current path list are
// shared state, overwritten for each such clock, so nothing may rely on them across a call.
#define TR_TEXT_SIZE 512 /* text buffers of a line */

/* The delay of the path as the path report prints it. */
static double trPrintedDelay(uint32_t path)
{
    char text[TR_TEXT_SIZE];
    return strtod(paFormatPathDelay(path, text, sizeof text), nullptr);
}

// Relies on the search having sorted the list by delay; only the first and last paths inside the
// start/stop selection are compared. A single selected path, or none in a non-empty list, gives
// 0.0, not TR_NO_SKEW.
double trListedDelaySpread(void)
{
    const uint32_t list = paCurrentPathList;
    const uint32_t paths = list != PA_NONE && patPathListExists(list) ? pagPathListPaths(list) : 0;
    if (paths == 0) return TR_NO_SKEW;
    uint32_t first = PA_NONE, last = PA_NONE;
    for (uint32_t i = 0; i < paths; i++) {
        const uint32_t path = paxPathListPath(list, i);
        if (path == PA_NONE || !trPathInSelection(path)) continue;
        if (first == PA_NONE) first = path;
        last = path;
    }
    if (first == PA_NONE || first == last) return 0.0;
    // Subtracting the rounded texts keeps the column consistent: 5.004 and 3.006 print as 5.00 and
    // 3.01, giving 1.99 rather than 2.00.
    return trPrintedDelay(first) - trPrintedDelay(last);
}

double trClockSkew(uint16_t clock)
{
    // Marks left by the previous clock would otherwise widen the selection.
    trResetStartStop();
    // Counts stops only; they are the register ends of the whole design, not just this clock's.
    uint32_t n = trMarkClockSkewEnds(clock);
    // The 0 asks for stops, here the block's input ports clocked by this net.
    if (dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)) n += trMarkZebClockNets(clock, 0);
    if (n < 2) return TR_NO_SKEW;
    trFindPaths(1, n, 0);
    const uint32_t list = paCurrentPathList;
    if (list == PA_NONE || !patPathListExists(list) || pagPathListPaths(list) < 2) return TR_NO_SKEW;
    return trListedDelaySpread();
}

/* The net drives a clock line: it exists, is no supply and its first
   port's master port has a direction. */
static bool trClockLineNet(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net) || puIsSupply(net)) return false;
    const uint32_t port = dbfNetPort(net);
    if (port == db0Port) return false;
    const uint16_t mport = dboMportPort(port);
    const uint32_t direction = mport == db0Mport ? 0 : dbgMportDirection(mport);
    return direction >= 1 && direction <= 3;
}

bool trWriteClockSignals(uint16_t file)
{
    fwReportLine(file, true, true, "Clock Signal Information");
    utFprintf(file, "\n");
    char na[TR_TEXT_SIZE], skew[TR_TEXT_SIZE];
    utSnprintf(na, sizeof na, "%6s ", "N/A");
    bool written = false;
    uint32_t steps = 0;
    for (uint16_t clock = dbMainBlock.ClockFirst; clock != db0Clock && steps++ < dbMainBlock.ClockUsed;
         clock = dbnClock_(clock)) {
        const uint32_t net = dboNetClock(clock);
        if (!trClockLineNet(net)) continue;
        if (!written)
            fwReportLine(file, false, true, "%-25s %-15s %-15s %-20s", "CLOCK_NAME", "MCELL_TYPE", "DRIVER_GATE",
                         "CLOCK_SKEW");
        written = true;
        /* the driver is the net's first port; a port without a cell shows N/A throughout */
        const uint16_t cell = dboCellPort(dbfNetPort(net));
        const bool hasCell = cell != db0Cell && dbtCellExists(cell);
        const uint16_t mcell = hasCell ? dboMcellCell(cell) : db0Mcell;
        const char *mcellName = mcell == db0Mcell ? na : dbSymText(dbgMcellNameSym(mcell));
        const uint16_t gate = hasCell ? dbfCellGate(cell) : db0Gate;
        const char *gateName = na;
        // Reset per clock, or a clock without a skew would show the previous one's.
        utSnprintf(skew, sizeof skew, "%s", na);
        if (gate != db0Gate) {
            gateName = dbSymText(dbgGateNameSym(gate));
            const double s = trClockSkew(clock);
            // TR_NO_SKEW is negative, so it leaves N/A in place.
            if (s >= 0.0) utSnprintf(skew, sizeof skew, "%7.2f ns", s);
        }
        fwReportLine(file, false, false, "%-25s %-15s %-15s %-20s", dbSymText(dbgNetNameSym(net)), mcellName, gateName,
                     skew);
    }
    if (!written) utFprintf(file, "No clock signals exist in the design\n");
    utFprintf(file, "\n\n");
    return written;
}
