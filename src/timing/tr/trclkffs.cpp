/*
** trclkffs.cpp -- the interface port report: the search from clock nets
** and register outputs to register outputs, the setup delay of each input
** interface port and the clock-to-output delays into the block's zone.
*/
#include "tr/trclkffs.h"

#include <string>

#include "db/dbclasses.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fw/fwrundc.h"
#include "ls/lsip.h"
#include "pa/paddr.h"
#include "pa/pamarks.h"
#include "pa/parun.h"
#include "pu/puselect.h"
#include "tr/trcollect.h"
#include "tr/triopins.h"

// Opens the path analyzer, runs one search and prints two tables from the same path list, so the
// search has to finish before either writer runs. The setup table walks the interface ports and,
// for each, scans all listed paths; the clock-to-output table walks the paths themselves. Both
// scale delays by the same factor and sort path ends by the zone of their cell. The whole run sits
// in a protected body whose failure branch closes the analysis and drops the file.
#define TR_NO_DELAY -1000.0 /* best setup delay before any path */

static const char *trNetName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }

static double trKFactor(void) { return dbqOptFloatVal(DB_TOOL_DELAY_MODELER, "KFactor"); }

/* The path analyzer's cell of the net; none for a none net. */
static uint16_t trNetCell(uint32_t net) { return net == tr0Net ? db0Cell : pagNetoCell(net); }

// Not the opposite of trCellInsideZone: a cell that does not exist fails both tests, so a path end
// without a cell is left out of both tables.
static bool trCellOutsideZone(uint16_t cell) { return dbtCellExists(cell) && !dbgCellBlankZone(cell); }
static bool trCellInsideZone(uint16_t cell) { return dbtCellExists(cell) && dbgCellBlankZone(cell); }

void trOpenAnalysis(void)
{
    paRun();
    puInit();
}

void trCloseAnalysis(void)
{
    paClose();
    puClose();
}

// The setting can only raise the budget: 8000 gives 8000, while 200, a missing key (0) or a
// negative number gives 5000. The comparison is signed, so a negative value cannot turn into a
// huge unsigned budget.
uint32_t trZebMaxPath(const char *iniPath)
{
    const int32_t value = (int32_t)utGetPrivateProfileInt("delay modeler", "ZEBMaxPath", 0, iniPath);
    return (uint32_t)(value > TR_ZEB_MIN_PATHS ? value : TR_ZEB_MIN_PATHS);
}

// Old selections are reset first, then start and stop nets are chosen and applied, and only then
// is the search run, since it works on the applied selection.
bool trFindInterfacePaths(const char *iniPath)
{
    trResetStartStop();
    puSelectStartNets(FW_END_CLOCK, 1);
    puSelectStartNets(FW_END_FLIP_FLOP, 1);
    puSelectStopNets(FW_END_FLIP_FLOP, 1);
    puApplyStartStop();
    trFindPaths(1, trZebMaxPath(iniPath), 0);
    return trListedPathCount() > 0;
}

// Takes the first listed path, other than the given one, that ends at stopNet and starts at a
// different clock net. Without one the result is 0, so the caller subtracts nothing.
float trClockPathDelayTo(uint32_t startNet, uint32_t stopNet, uint32_t path)
{
    float delay = 0.0f;
    bool found = false;
    trEachListedPath([&](uint32_t other) {
        // The walk over the list is not cut short from here, so found makes the remaining paths
        // fall through and keeps the first match.
        if (found || other == path || trPathStopNet(other) != stopNet) return;
        const uint32_t start = trPathStartNet(other);
        if (start == tr0Net || start == startNet || !(dbgNetEndType(start) & FW_END_CLOCK)) return;
        delay = pagPathDelay(other);
        found = true;
    });
    return delay;
}

void trWriteInterfaceSetup(uint16_t file)
{
    const double k = trKFactor();
    fwReportLine(file, true, true, "Interface Port Timing Report");
    utFputs("\n\n", file);
    utFputs("***SetupDelay***\n\n", file);
    utFprintf(file, "%-25s %-30s\n\n", "Interface Port", "SetupDelay");
    for (uint16_t zp = dbMainBlock.ZebPortFirst; zp != db0ZebPort; zp = dbnZebPort_(zp)) {
        const uint32_t port = dboPortZebPort(zp);
        // Direction 2 is an output, which belongs to the other table. An interface port whose port
        // does not exist is not skipped here.
        if (dbtPortExists(port) && dbgMportDirection(dboMportPort(port)) == 2) continue;
        const uint32_t zebNet = dboZebNetZebPort(zp);
        if (!dbtZebNetExists(zebNet)) continue;
        const uint32_t n = dboNetZebNet(zebNet);
        if (!dbtNetExists(n)) continue;
        double best = TR_NO_DELAY;
        trEachListedPath([&](uint32_t path) {
            if (trPathStartNet(path) != n) return;
            const uint32_t stop = trPathStopNet(path);
            if (stop == tr0Net) {
                utWarning("For Path %d Stop Net %s does not exists for Start Net %s", (int)path, TR_MISSING_NET_NAME,
                          trNetName(n));
                return;
            }
            if (!trCellOutsideZone(trNetCell(stop))) return;
            // Data delay less clock delay, both scaled: with k 1.2, a path of 10 and a clock path
            // of 2 give 12 - 2.4 = 9.6. Each such path costs another scan of the whole list.
            const double d = k * pagPathDelay(path) - k * trClockPathDelayTo(n, stop, path);
            if (d > best) best = d;
        });
        // The exact comparison works because best is either the untouched marker or a larger
        // delay; a port without a usable path gets no row.
        if (best != TR_NO_DELAY) utFprintf(file, "%-25s %-30f\n", dbSymText(dbgZebNetNameSym(zebNet)), best);
    }
}

// Besides the direction, this checks that the net has an existing interface net with a port, which
// the clock-to-output writer relies on when it prints that net's name.
bool trIsInterfaceOutputNet(uint32_t net)
{
    const uint32_t driver = dbqNetDriverPort(net);
    if (!dbtPortExists(driver) || dbgMportDirection(dboMportPort(driver)) != 2) return false;
    const uint32_t zebNet = dbfNetZebNet(net);
    return dbtZebNetExists(zebNet) && dbfZebNetZebPort(zebNet) != db0ZebPort;
}

void trWriteInterfaceClockToOut(uint16_t file)
{
    const double k = trKFactor();
    utFputs("\n***ClocktoOutput***\n\n", file);
    utFprintf(file, "%-25s %-30s\n\n", "Interface Port", "ClockttoOutput");
    trEachListedPath([&](uint32_t path) {
        const uint32_t start = trPathStartNet(path), stop = trPathStopNet(path);
        if (start == tr0Net || stop == tr0Net) return;
        if (!trCellOutsideZone(trNetCell(start)) || !trCellInsideZone(trNetCell(stop))) return;
        if (!trIsInterfaceOutputNet(start)) return;
        utFprintf(file, "%-25s %-30f\n", dbSymText(dbgZebNetNameSym(dbfNetZebNet(start))), pagPathDelay(path) * k);
    });
}

bool trInterfacePortReport(void)
{
    // Declared outside the protected body so that the failure branch can tell whether a file is
    // still open.
    uint16_t file = UT_NO_FILE;
    bool written = true;
    const bool ran = utProtect("trclkffs", (uint16_t)__LINE__, [&] {
        trOpenAnalysis();
        char folder[UT_TEXT_SIZE];
        utIniFolder(folder, sizeof folder);
        const std::string iniPath = std::string(folder) + "\\torbel.ini";
        // When the key is 0 no file is touched and written keeps its initial true.
        if (utIniGetInt("delay modeler", "InterfacePortTiming", 0) != 0) {
            const std::string name = std::string(dbSymText(dbgDesignNameSym(dbDesign))) + TR_PORT_REPORT_SUFFIX;
            file = utFopenReplace(name.c_str(), "w");
            if (file == UT_NO_FILE) utError("Error opening report file %s.", name.c_str());
            if (trFindInterfacePaths(iniPath.c_str())) {
                trWriteInterfaceSetup(file);
                trWriteInterfaceClockToOut(file);
            }
            // The handle is cleared before the close, so an error from here on cannot make the
            // failure branch discard a file already handed to utFclose.
            const uint16_t done = file;
            file = UT_NO_FILE;
            /* a report that did not reach the disk is no success */
            written = utFclose(done) == 0;
        }
        trCloseAnalysis();
    });
    if (ran) return written;
    // The body's own close was not completed when an error unwound, so the analysis is closed here
    // instead.
    trCloseAnalysis();
    /* the unfinished report is dropped: an earlier one stays whole */
    if (file != UT_NO_FILE) utFdiscard(file);
    return false;
}

// Adapts the report to the signature of the slot; the argument is ignored because the report opens
// its own file.
static bool trInterfacePortReportOfFile(uint16_t) { return trInterfacePortReport(); }

void trInstallReports(void) { lsInterfacePortReportFn = trInterfacePortReportOfFile; }
