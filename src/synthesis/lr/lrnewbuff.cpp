/*
** lrnewbuff.cpp -- the automatic buffering driver: the entries and the
** per-net passes over the net heap, which hand each net to a buffering
** method.
*/
#include "lr/lrnewbuff.h"

#include <algorithm>

#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbufscheme.h"
#include "lr/lrbuild.h"
#include "lr/lrbypass.h"
#include "lr/lrcheck.h"
#include "lr/lrheap.h"
#include "lr/lrinsbuf.h"
#include "lr/lrmstbuf.h"
#include "lr/lrnetwork.h"
#include "lr/lrpath.h"

// Only lrPlacementBuffer reads this section, for removeBuffer and its Debug level; its improvement
// factor still comes from the "auto buffer" section.
#define LR_OPT_INI_SECTION "logic optimizer" /* ini section of the optimizer's settings */

static bool lrtConstantNet(uint32_t net) { return net == lrGndNet || net == lrVccNet; }

/* ----------------------------------------------------------------------
** Timing
*/

void lrComputeBufferTiming(bool spanningTree)
{
    // The order matters: every net has its delay before the arcs are built, loops are cut before
    // pruning, and arrivals and departures are computed last, over the arcs that remain.
    lrMarkTimingEndPoints();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        // The constant nets and nets whose driver is not routable get delay 0. Each net is
        // written, so a second pass keeps no delay from the first.
        bool estimated = !lrtConstantNet(net) && lrtNetDriverRoutable(net);
        lrsNetDelay(net, estimated ? lrNetDelayEstimate(net) : 0.0f);
    }
    lrBuildTrails(spanningTree);
    lrBreakTimingLoops();
    lrPruneTrails();
    lrFindAllDelays();
}

/* ----------------------------------------------------------------------
** Per-net passes
*/

/* One run of the threshold scheme on the net, the timing updated after
   it when buffers went in and the net's bins dropped. */
static uint16_t lrRunThresholdScheme(uint32_t net, uint16_t heap, bool write)
{
    uint16_t n = lrNetNumSinks(net) <= LR_SMALL_NET_SINKS ? lrSmallNetScheme(net, heap, write)
                                                          : lrLargeNetScheme(net, heap, write);
    // Inserted buffers shift the times that the heap keys derive from, so the rekey function goes
    // along with the heap for nets still waiting in it.
    if (n > 0) lrUpdateTimingAroundNet(net, heap, lrRekeyNetInHeap);
    lrDropNetBins(net);
    return n;
}

// Buffers one net with at most two scheme runs. The second run counts the sinks afresh, so a net
// that the first run shrank may then go to the small-net scheme.
uint16_t lrBufferNetByFanout(uint32_t net, uint16_t heap, bool write)
{
    uint16_t sinks = lrNetNumSinks(net);
    lrLargeFanout = (int32_t)sinks > lrLargeFanoutMin ? 1 : 0;
    // The ceiling itself still passes: with 200, a net of 200 sinks is buffered and one of 201 is
    // not.
    if (lrtNetSkipsBuffering(net) || (float)sinks > lrFanoutCeiling) return 0;
    uint16_t n = lrRunThresholdScheme(net, heap, write);
    if (lrtNetNeedsRepeat(net)) n = (uint16_t)(n + lrRunThresholdScheme(net, heap, write));
    return n;
}

uint16_t lrBufferNetByTree(uint32_t net, uint16_t heap, bool write)
{
    if (lrtNetSkipsBuffering(net)) return 0;
    return lrSpanningTreeBuffer(net, heap, write);
}

// Common body of both methods: times the network, queues the qualifying nets and handles them one
// by one until the heap is empty. An error raised inside ends here and gives 0, so the entry
// carries on.
static uint32_t lrBufferNetsPass(bool tree, bool write)
{
    uint32_t count = 0;
    bool ok = UT_PROTECT([&] {
        lrSizeDistMatrix(std::min<uint16_t>(lrMaxNetDegree(), (uint16_t)LR_MAX_DEGREE));
        lrComputeBufferTiming(tree);
        if (lrBufDebug) lrDumpTiming();
        uint16_t heap = lrNewHeap();
        // Must follow the timing, since a net's key is built from its driver's arrival and
        // departure.
        for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrHeapInsertNet(net, heap);
        if (lrBufDebug) lrLogNetHeap(heap);
        for (uint32_t port = lrPT_.PortFirst; lrtPortExists(port); port = lrnPort_(port)) lrsPortLevel(port, 0);
        uint32_t done = 0;
        while (lrgHeapTail(heap) > 0) {
            uint32_t entry = lrHeapPop(heap);
            // The net is read before its entry is released, and its Hentry is then cleared so that
            // later rekeying cannot follow a freed entry.
            uint32_t net = lrgHentryData(entry);
            lrFreeHentry(entry);
            lrsNetHentry(net, lr0Hentry);
            uint16_t n = tree ? lrBufferNetByTree(net, heap, write) : lrBufferNetByFanout(net, heap, write);
            if (n > 0) {
                count += n;
                done++;
            }
            // done counts only nets that received buffers. With 10 done and 9 waiting this gives
            // 25 + 500 / 20 = 50. The + 1 avoids division by zero and keeps the result at 74 or
            // less, below the 75 that lrAutoBuffer sets next.
            if (!tree) hkSetProgressPos(25 + 50 * done / (done + lrgHeapTail(heap) + 1));
        }
        if (lrBufDebug) {
            lrLogNetHeap(heap);
            lrDumpTiming();
        }
        lrDestroyHeap(heap);
        lrFreeTrails();
        lrFreeDistMatrix();
    });
    if (!ok) {
        lrFreeDistMatrix();
        return 0;
    }
    return count;
}

uint32_t lrBufferNetsByHeap(bool write) { return lrBufferNetsPass(false, write); }

uint32_t lrBufferNetsByTree(bool write) { return lrBufferNetsPass(true, write); }

/* ----------------------------------------------------------------------
** Entries
*/

/* What an entry's error path does after lrClose: every cell's usage
   recomputed. */
static void lrBufferingFailed(bool progress)
{
    // The error may come after the protected body has already called lrClose, so the network is
    // closed only if it is still open.
    if (lrPT_.Started) lrClose();
    if (progress) hkProgressDone();
    utAbortFlag = 1;
    lrRecomputeDbCellUsages();
}

bool lrAutoBuffer(void)
{
    // A sink count is a 16-bit value and cannot exceed 65535, so this entry leaves out no net for
    // its size.
    lrFanoutCeiling = 65535.0f;
    bool createTree = utIniGetBool(LR_BUF_INI_SECTION, "createTree", false);
    if (dbgPartFamilyType(dbPart) == 7) return true;
    utStatus("Post-placement optimization.");
    lrSetBufferingBounds();
    // With buffering switched off, the bypass muxes are still repaired and the version written,
    // and the run counts as a success.
    if (!dbqOptBoolVal(LR_BUF_TOOL_TYPE, "Enabled") || dbqOptIntVal(2, "t2Level") == 0) {
        utStatus("Auto buffering not done.");
        lrFixBypassMuxes();
        lrSetBufToolVersion(LR_BUF_VERSION);
        return true;
    }
    lrImprFactor = (float)utIniGetFloat(LR_BUF_INI_SECTION, "ImprFactorPre", 0.07);
    lrBufDebug = (uint16_t)utIniGetInt(LR_BUF_INI_SECTION, "Debug", 0);
    hkProgressText("Running auto buffering...");
    utStatus("Auto buffering starts.");
    hkSetProgressRange(100);
    hkSetProgressPos(0);
    hkSetProgressStep(1);
    lrInit();
    hkSetProgressPos(15);
    bool ok = UT_PROTECT([&] {
        lrBuildFromDbBlocks();
        lrCheckNetwork();
        // Needed before any pass, because the delay computation starts from these boundary times.
        lrSetBoundaryTimes();
        hkSetProgressPos(25);
        if (lrBufDebug) lrLogNetFanouts();
        uint32_t b = lrBufferNetsByHeap(true);
        // The spanning-tree pass works on the network as the fanout pass left it, with timing and
        // heap built anew.
        uint32_t t = createTree ? lrBufferNetsByTree(true) : 0;
        if (lrBufDebug) lrLogNetFanouts();
        hkSetProgressPos(75);
        checkNetPortMappings();
        // The bypass-mux repair below needs no optimizer network; the disabled path above calls it
        // without lrInit.
        lrClose();
        dbLogUtilizationSummary();
        utStatus("Auto buffering complete -- %d buffers inserted.", (int)b);
        if (createTree) utStatus("MST buffering complete -- %d buffers inserted.", (int)t);
        lrFixBypassMuxes();
        lrSetBufToolVersion(LR_BUF_VERSION);
        dbCheckBlankZoneViolation();
        hkSetProgressPos(100);
        hkProgressDone();
    });
    if (!ok) {
        lrBufferingFailed(true);
        return false;
    }
    return true;
}

bool lrPlacementBuffer(void)
{
    lrFanoutCeiling = 200.0f;
    if (dbgPartFamilyType(dbPart) == 7) return true;
    utStatus("Post-placement optimization.");
    if (utIniGetBool(LR_OPT_INI_SECTION, "removeBuffer", false)) {
        // Old buffers go before the network is built from the blocks, so the new run does not see
        // them.
        uint32_t removed = lrDeleteBufferBlocks();
        utStatus("Buffer removeal complete: removed %d buffers.", (int)removed);
    }
    lrImprFactor = (float)utIniGetFloat(LR_BUF_INI_SECTION, "ImprFactorPost", 0.06);
    lrBufDebug = (uint16_t)utIniGetInt(LR_OPT_INI_SECTION, "Debug", 0);
    lrSetBufferingBounds();
    utStatus("placement buffering starts.");
    lrInit();
    bool ok = UT_PROTECT([&] {
        lrBuildFromDbBlocks();
        lrCheckNetwork();
        lrSetBoundaryTimes();
        if (lrBufDebug) lrLogNetFanouts();
        uint32_t b = lrBufferNetsByHeap(true);
        if (lrBufDebug) lrLogNetFanouts();
        checkNetPortMappings();
        lrClose();
        dbLogUtilizationSummary();
        utStatus("Placement buffering complete -- %d buffers inserted.", (int)b);
        dbCheckBlankZoneViolation();
    });
    if (!ok) {
        // This entry sets up no progress display, so there is none to close.
        lrBufferingFailed(false);
        return false;
    }
    return true;
}

