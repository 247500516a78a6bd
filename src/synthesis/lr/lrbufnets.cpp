/*
** lrbufnets.cpp -- the automatic buffering driver's shared state and
** options, the net filters and the heap key, the boundary times, the
** dumps, the connectivity check of the chip database and the undo of the
** inserted buffers.
*/
#include "lr/lrnewbuff.h"

#include <algorithm>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbsym.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrbuild.h"
#include "lr/lrbypass.h"
#include "lr/lrcheck.h"
#include "lr/lrheap.h"
#include "lr/lrinsbuf.h"
#include "lr/lrnetwork.h"
#include "lr/lrpath.h"

float lrFanoutCeiling = 65535.0f;
float lrImprFactor = 0.07f;
uint16_t lrBufDebug = 0;
uint8_t lrLargeFanout = 0;
// A first column or row of 1 with a last one of 0 is an empty range. It stays empty until
// lrSetBufferingBounds takes the last column and row from the part.
uint16_t lrFirstCol = 1;
uint16_t lrLastCol = 0;
uint16_t lrFirstRow = 1;
uint16_t lrLastRow = 0;
// lrSetBufferingBounds assigns these four delay figures again, so a new default put only here
// lasts until that call.
float lrDelayPerPort = 0.1f;
float lrDelayPerCell = 0.083f;
float lrDelayPerHpwl = 0.084f;
float lrDelayFixed = 0.14f;
int32_t lrBufFanoutMin = 0;
int32_t lrLargeFanoutMin = 0;
// A square table kept flat: lrDistSize is the side, and the vector holds lrDistSize times
// lrDistSize entries.
std::vector<uint16_t> lrDistMatrix;
uint16_t lrDistSize = 0;

#define LR_NET_DB_NO_BUFFER 0x02u            /* chip-database net Flags: left alone */
#define LR_PRIOR_NO_BUFFER 9u                /* chip-database net priority left alone */

/* ----------------------------------------------------------------------
** Shared state and options
*/

void lrSizeDistMatrix(uint16_t size)
{
    lrDistSize = size;
    // The cast makes the product a size_t; two 16-bit operands would multiply as int, and a side
    // of 65535 would overflow it. The assign also zeroes entries left from an earlier size.
    lrDistMatrix.assign((size_t)size * size, 0);
}

void lrFreeDistMatrix(void)
{
    // Swapping with an empty temporary gives the storage back, where clear() would keep the
    // capacity.
    std::vector<uint16_t>().swap(lrDistMatrix);
    lrDistSize = 0;
}

int32_t lrqBufToolInt(const char *key) { return dbqOptIntVal(LR_BUF_TOOL_TYPE, key); }

bool lrqBufToolBool(const char *key) { return dbqOptBoolVal(LR_BUF_TOOL_TYPE, key) != 0; }

void lrSetBufToolVersion(uint16_t version)
{
    uint16_t tool = dbqToolOfType(LR_BUF_TOOL_TYPE);
    // Without a tool of this type there is no record to hold the version, and the call does
    // nothing.
    if (tool != db0Tool) dbsToolVersion(tool, version);
}

// Run this before nets are tested or put on the heap: until the options are read the fanout
// minimum is 0, and lrtNetQualifiesForBuffering then turns down only nets flagged
// LR_NET_NO_BUFFER.
void lrSetBufferingBounds(void)
{
    lrFirstCol = 1;
    lrLastCol = dbgPartNumLCol(dbPart);
    lrFirstRow = 1;
    lrLastRow = dbgPartNumLRow(dbPart);
    lrDelayPerPort = 0.1f;
    lrDelayPerCell = 0.083f;
    lrDelayPerHpwl = 0.084f;
    lrDelayFixed = 0.14f;
    lrBufFanoutMin = lrqBufToolInt("Buf_FanoutBuffer");
    lrLargeFanoutMin = lrqBufToolInt("LargeFanoutNet");
}

/* ----------------------------------------------------------------------
** Net tests and the heap
*/

static bool lrtConstantNet(uint32_t net) { return net == lrGndNet || net == lrVccNet; }

// The answer comes wholly from the chip-database net: its clock kind, its priority or its flag. An
// optimizer net with no live chip-database net is never skipped. lrHeapInsertNet does not ask this
// question itself.
bool lrtNetSkipsBuffering(uint32_t net)
{
    uint32_t dbNet = lrgNetDbNet(net);
    if (dbNet == db0Net || !dbtNetExists(dbNet)) return false;
    uint8_t clock = dbgNetClock(dbNet);
    if (clock == 1 || clock == 3 || clock == 4 || clock == 5) return true;
    if (dbgNetPrior(dbNet) == LR_PRIOR_NO_BUFFER) return true;
    return (dbgNetFlags(dbNet) & LR_NET_DB_NO_BUFFER) != 0;
}

bool lrtNetQualifiesForBuffering(uint32_t net)
{
    if (lrgNetFlags(net) & LR_NET_NO_BUFFER) return false;
    // The comparison is signed, so a negative minimum lets every net through instead of turning
    // into a huge unsigned number.
    return (int32_t)lrNetNumSinks(net) >= lrBufFanoutMin;
}

// The key is the driver's arrival plus departure, weighted by the number of sinks and cut to an
// integer. With arrival 2.5, departure 1.25 and 10 sinks, 3.75 * 10 = 37.5 gives 37. A net without
// a driver port gets 0.
int32_t lrNetBufferKey(uint32_t net)
{
    uint32_t driver = lrfNetOutPort(net);
    if (!lrtPortExists(driver)) return 0;
    float key = (lrgPortArrival(driver) + lrgPortDeparture(driver)) * (float)lrNetNumSinks(net);
    return (int32_t)key;
}

void lrHeapInsertNet(uint32_t net, uint16_t heap)
{
    // The handle is cleared first so that a net failing the tests below does not keep a stale one.
    // An entry already in a heap is not taken out here.
    lrsNetHentry(net, lr0Hentry);
    if (lrtNetDriverRoutable(net) && lrtNetQualifiesForBuffering(net))
        lrsNetHentry(net, lrHeapInsert(heap, lrNetBufferKey(net), net));
}

// The degree counts sinks and drivers together, over the nets that are neither constant nor
// without a routable driver.
uint16_t lrMaxNetDegree(void)
{
    uint32_t most = 0;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrtConstantNet(net) || !lrtNetDriverRoutable(net)) continue;
        most = std::max(most, (uint32_t)lrNetNumSinks(net) + lrNetNumDrivers(net));
    }
    // The sum is clamped, not truncated: 65535 sinks and 1 driver make 65536, which would wrap to
    // 0 in 16 bits but is returned as 65535.
    return (uint16_t)std::min<uint32_t>(most, 0xFFFFu);
}

float lrNetAvgLoadDeparture(uint32_t net)
{
    float sum = 0.0f;
    uint32_t n = 0;
    for (uint32_t port = lrfNetInPort(net); lrtPortExists(port); port = lrnNetInPort(port)) {
        if (!lrtPortIsInput(port)) utAssert("lr\\lrnewbuff", (uint16_t)__LINE__, "lrtPortIsInput(port)");
        sum += lrgPortDeparture(port);
        n++;
    }
    // A net without loads averages to 0, which also avoids the division by zero.
    return n == 0 ? 0.0f : sum / (float)n;
}

/* ----------------------------------------------------------------------
** Timing
*/

/* The chip-database port of the optimizer port when there is one. */
static uint32_t lrqPortDbPortIfAny(uint32_t port, uint32_t block)
{
    uint16_t dbBlock = lrgBlockDbBlock(block);
    // When the optimizer block has a chip-database block, the port is looked up through that
    // block's cell; the link stored in the port itself serves only the other case.
    if (dbtBlockExists(dbBlock)) return dbqCellMportPort(dboCellBlock(dbBlock), lrqPortMport(port));
    return lrgPortDbPort(port);
}

void lrSetBoundaryTimes(void)
{
    for (uint32_t port = lrPT_.PortFirst; lrtPortExists(port); port = lrnPort_(port)) {
        // Every port is cleared before the type test, so times and fixed flags from an earlier run
        // do not survive on ports that get no time now.
        lrsPortArrival(port, 0.0f);
        lrsPortDeparture(port, 0.0f);
        lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) & ~(LR_PORT_ARR_FIXED | LR_PORT_DEP_FIXED)));
        uint32_t type = lrgPortType(port);
        if (type != DB_MPORT_BIDIR_IP && type != DB_MPORT_INPUT_IP && type != DB_MPORT_CLOCK_IP) continue;
        // The port may be on the input or the output side of its block, so the output side is
        // tried when the input side gives no block.
        uint32_t block = lroBlockInPort(port);
        if (!lrtBlockExists(block)) block = lroBlockOutPort(port);
        if (!lrtBlockExists(block)) continue;
        uint32_t dbPort = lrqPortDbPortIfAny(port, block);
        if (!dbtPortExists(dbPort)) continue;
        uint32_t dbNet = dboNetPort(dbPort);
        if (dbNet == db0Net || !dbtNetExists(dbNet)) continue;
        // Arrival and departure are taken separately, so a net can fix both, one or neither. The
        // flag is what tells a given time of 0 from the cleared 0.
        if (dbgNetUseArrival(dbNet)) {
            lrsPortArrival(port, dbgNetArrival(dbNet));
            lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | LR_PORT_ARR_FIXED));
        }
        if (dbgNetUseDeparture(dbNet)) {
            lrsPortDeparture(port, dbgNetDeparture(dbNet));
            lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | LR_PORT_DEP_FIXED));
        }
    }
}

/* ----------------------------------------------------------------------
** Dumps
*/

void lrLogNetFanouts(void)
{
    utLogPrintf("Fanout of Nets\n");
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint16_t sinks = lrNetNumSinks(net);
        if (sinks < 16) continue;
        uint32_t dbNet = lrgNetDbNet(net);
        // An optimizer net with no live chip-database net is still logged, with an empty name and
        // type 0.
        bool real = dbNet != db0Net && dbtNetExists(dbNet);
        uint32_t sym = real ? dbgNetNameSym(dbNet) : db0Sym;
        utLogPrintf("Fanout %3d, Net %s, Type %d\n", (int)sinks, sym == db0Sym ? "" : dbSymText(sym),
                    real ? (int)dbgNetClock(dbNet) : 0);
    }
}

void lrLogNetHeap(uint16_t heap)
{
    uint16_t storage = lrfHeapHarray(heap);
    uint32_t tail = lrgHeapTail(heap);
    // Entries are printed in storage order, which in a heap is not sorted by cost.
    for (uint32_t k = 0; k < tail; k++) {
        uint32_t entry = lrxHarrayHentry(storage, k);
        uint32_t net = lrgHentryData(entry);
        uint32_t dbNet = lrtNetExists(net) ? lrgNetDbNet(net) : db0Net;
        uint32_t sym = dbNet != db0Net && dbtNetExists(dbNet) ? dbgNetNameSym(dbNet) : db0Sym;
        utLogPrintf("Net %s Cost %d\n", sym == db0Sym ? "" : dbSymText(sym), (int)lrgHentryCost(entry));
    }
    utLogPrintf("\n");
}

/* ----------------------------------------------------------------------
** The chip database after buffering
*/

static const char *lrSymText(uint32_t sym) { return sym == db0Sym ? "" : dbSymText(sym); }
static const char *lrPortMportName(uint32_t port) { return lrSymText(dbgMportNameSym(dboMportPort(port))); }
static const char *lrPortCellName(uint32_t port) { return lrSymText(dbgCellNameSym(dboCellPort(port))); }

static uint32_t lrDbGnd(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net; }
static uint32_t lrDbVcc(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net; }

// Checks both directions of the link between nets and ports and ends the program at the first
// mismatch. The first pass walks each net's port list and notes the owner of each port; the second
// looks for ports that name a signal net whose list lacks them.
void checkNetPortMappings(void)
{
    uint32_t gnd = lrDbGnd(), vcc = lrDbVcc();
    std::vector<uint32_t> assigned(dbMainBlock.PortUsed, db0Net);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // Constant nets are left out because their ports need not be on a list:
        // setNetPortRelationsFromCorrespondingBort sets only the port's own net for them.
        if (net == gnd || net == vcc) continue;
        for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port)) {
            // This catches a port on two nets as well as one met twice in the same list, so a list
            // that loops back on itself also ends here.
            if (assigned[port] != db0Net)
                utExit("checkNetPortMappings: Port %s in cell %s assigned to net multiple times", lrPortMportName(port),
                       lrPortCellName(port));
            if (dboNetPort(port) != net)
                utExit("checkNetPortMappings: Port %s in %s net assignment hosed", lrPortMportName(port),
                       lrPortCellName(port));
            assigned[port] = net;
        }
    }
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint32_t a = assigned[port];
        if (a != db0Net && a != gnd && a != vcc) continue;
        if (lrtDbNetIsSignal(dboNetPort(port)))
            utExit("checkNetPortMappings: Port %s in %s points to net that does not include it", lrPortMportName(port),
                   lrPortCellName(port));
    }
}

/* The net of a block port of the buffer in the direction (1 input, 2
   output), the design's VCC and GND nets left out. */
static uint32_t lrqBufferBlockNet(uint16_t block, uint32_t direction)
{
    for (uint32_t bort = dbfBlockBort(block); bort != db0Bort; bort = dbnBlockBort(bort)) {
        // The direction must match exactly, unlike in lrtInputMport, where a value of 3 passes
        // because only the low bit is tested.
        if (dbgMportDirection(dboMportBort(bort)) != direction) continue;
        uint32_t net = dboNetBort(bort);
        if (lrtDbNetIsSignal(net)) return net;
    }
    return db0Net;
}

static bool lrtInputMport(uint16_t mport) { return (dbgMportDirection(mport) & 1u) != 0; }

// Moves the loads of each buffer's output net to its input net, then destroys the buffer. Chains
// collapse in any order: with net A, buffer 1, net B, buffer 2, net C, removing buffer 1 first
// puts buffer 2's input on A, and removing buffer 2 then moves C's loads to A. The count includes
// buffers lacking a signal net on one side, which are destroyed without moving loads.
uint32_t lrDeleteBufferBlocks(void)
{
    uint32_t count = 0;
    uint16_t block = dbMainBlock.BlockFirst;
    while (block != db0Block) {
        // The successor is read before the block can be destroyed.
        uint16_t next = dbnBlock_(block);
        if (dbgBlockLRBuffer(block)) {
            uint32_t inNet = lrqBufferBlockNet(block, 1), outNet = lrqBufferBlockNet(block, 2);
            if (inNet != db0Net && outNet != db0Net) {
                // The loads are collected first because reconnecting them changes the very lists
                // being walked.
                std::vector<uint32_t> borts, ports;
                for (uint32_t b = dbfNetBort(outNet); b != db0Bort; b = dbnNetBort(b))
                    if (lrtInputMport(dboMportBort(b))) borts.push_back(b);
                for (uint32_t p = dbfNetPort(outNet); p != db0Port; p = dbnNetPort(p))
                    if (lrtInputMport(dboMportPort(p))) ports.push_back(p);
                for (uint32_t b : borts) {
                    lrDisconnectDbBortNet(b, outNet);
                    lrConnectDbBortNet(b, inNet);
                }
                for (uint32_t p : ports) {
                    lrDisconnectDbPortNet(p, outNet);
                    lrConnectDbPortNet(p, inNet);
                }
            }
            dbdBlock(block);
            count++;
        }
        block = next;
    }
    // Borts go only after the block loop, which finds each buffer's nets through them.
    uint32_t bort = dbMainBlock.BortFirst;
    while (bort != db0Bort) {
        uint32_t next = dbnBort_(bort);
        if (dbgBortOnBuffer(bort)) dbdBort(bort);
        bort = next;
    }
    return count;
}

// Carries the net of a block's bort over to the matching port of the cell that holds the block.
// Blocks without a cell and borts without a matching port are passed over. The port must not
// already belong to another signal net, or the program ends.
void setNetPortRelationsFromCorrespondingBort(uint32_t bort)
{
    uint16_t block = dboBlockBort(bort);
    uint16_t cell = dboCellBlock(block);
    if (cell == db0Cell) return;
    uint16_t mport = dboMportBort(bort);
    uint16_t mcell = dboMcellCell(cell);
    /* the embedded block's ports are found by list */
    uint32_t port = mcell != db0Mcell && dbgMcellType(mcell) == DB_MCELL_ZEB ? dbqPortCellMportList(cell, mport)
                                                                             : dbqCellMportPort(cell, mport);
    if (port == db0Port) return;
    uint32_t net = dboNetBort(bort);
    if (lrtDbNetIsSignal(net)) {
        uint32_t current = dboNetPort(port);
        if (lrtDbNetIsSignal(current)) {
            // Meeting the same net again is fine; returning here keeps the port from being
            // inserted twice in the net's list.
            if (current != net)
                utExit("lr: setNetPortRelationsFromCorrespondingBort: port already owned by different net");
            return;
        }
        // The old non-signal net is cleared before the port joins the new net's list.
        dbsPortoNet(port, db0Net);
        dbiNetPort(net, port);
    } else {
        dbsPortoNet(port, net);
    }
}

void lrRecomputeDbCellUsages(void)
{
    if (dbIsUserFirmZeb()) dbComputeCellUsage();
    else dbSetCellUsageFromBlocks();
}

static uint32_t lrqPortUNet(uint32_t port) { return dboUNetMport(dboMportPort(port)); }

static bool lrtPortInBlankZone(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    return cell != db0Cell && dbgCellBlankZone(cell) != 0;
}

// Removes the buffers, then rebuilds the port side of the chip database from the block side. The
// order matters: buffers go first so the borts show the final connections, ports are detached
// before they are derived again, and nets are tested for emptiness only once the ports are back.
void lrDeleteInsertedBuffers(void)
{
    // Removal is on unless the setting holds something other than 1; the rebuild below runs either
    // way.
    if (utIniGetInt(LR_BUF_INI_SECTION, "removeBuffer", 1) == 1) lrDeleteBufferBlocks();
    bool firm = dbIsUserFirmZeb();
    if (firm) {
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
            std::vector<uint32_t> outside;
            // Ports of cells in a blank zone keep their nets; the bort pass below leaves out the
            // same cells, so nothing there is derived again.
            for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
                if (!lrtPortInBlankZone(p)) outside.push_back(p);
            for (uint32_t p : outside) {
                dbrNetPort(net, p);
                dbsPortoNet(p, lrqPortUNet(p));
            }
        }
        // This also reaches ports that were on no net list, so that a port without a net falls
        // back to the net of its mport.
        for (uint32_t p = dbMainBlock.PortFirst; p != db0Port; p = dbnPort_(p))
            if (dboNetPort(p) == db0Net) dbsPortoNet(p, lrqPortUNet(p));
        for (uint32_t b = dbMainBlock.BortFirst; b != db0Bort; b = dbnBort_(b)) {
            uint16_t cell = dboCellBlock(dboBlockBort(b));
            if (cell != db0Cell && dbgCellBlankZone(cell) == 0) setNetPortRelationsFromCorrespondingBort(b);
        }
    } else {
        // Taking the head until the list is empty needs no saved successor, although each removal
        // changes the list.
        for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
            while (dbfNetPort(net) != db0Port) dbrNetPort(net, dbfNetPort(net));
        // Each port first gets its fallback net; the bort pass then overrides it where a block
        // drives or loads the port.
        for (uint32_t p = dbMainBlock.PortFirst; p != db0Port; p = dbnPort_(p)) dbsPortoNet(p, lrqPortUNet(p));
        for (uint32_t b = dbMainBlock.BortFirst; b != db0Bort; b = dbnBort_(b))
            setNetPortRelationsFromCorrespondingBort(b);
    }
    uint32_t gnd = lrDbGnd(), vcc = lrDbVcc();
    uint32_t net = dbMainBlock.NetFirst;
    while (net != db0Net) {
        uint32_t next = dbnNet_(net);
        // A net with neither terminals nor ports is destroyed, except GND, VCC and, in the firm
        // case, nets marked dbgNetFirmZeb.
        if (net != gnd && net != vcc && dbfNetTerm(net) == db0Term && dbfNetPort(net) == db0Port &&
            !(firm && dbgNetFirmZeb(net))) {
            while (dbfNetPane(net) != db0Pane) dbdPane(dbfNetPane(net));
            dbdNet(net);
        }
        net = next;
    }
    lrRecomputeDbCellUsages();
    lrSetBufToolVersion(0);
}

// The removal runs twice because lrFixAllBypassMuxes works between the runs: the second run
// derives the port nets again from the borts as they then stand and drops nets left empty. The
// bypass paths are restored last, after both rebuilds.
void lrRemoveInsertedBuffers(void)
{
    lrDeleteInsertedBuffers();
    uint32_t swaps = 0;
    lrFixAllBypassMuxes(&swaps);
    lrDeleteInsertedBuffers();
    lrRestoreBypassMuxPaths();
}
