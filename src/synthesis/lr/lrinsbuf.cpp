/*
** lrinsbuf.cpp -- buffer insertion into free fragments, sink moves, path
** panes, trail rewiring and the incremental timing update of the buffering
** passes.
*/
#include "lr/lrinsbuf.h"

#include <deque>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrheap.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrnewbuff.h"
#include "lr/lrpath.h"

/* An assertion of this module with its own expression text. */
#define lrInsAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lrinsbuf", (uint16_t)__LINE__, text))

// A buffer is placed in a free fragment of a chip-database cell and sinks of a net are moved
// behind it, with the optimizer's network and the chip database changed together. The buffer comes
// first, then the sink move, because the path panes and trails are built from the sink list of the
// buffer's net. The write flag decides whether chip-database blocks and block ports are changed as
// well, or the cell ports alone. Timing is then refreshed by a forward and a backward level pass
// around the net, which share the ports' Level field and can re-key other nets in the heap.
float lrBufferDelay = 0.0f;
double lrDriveRes = 0.0;
double lrBufferInCap = 0.0;
uint16_t lrPortWireType = 0xFFFFu;
uint16_t lrRowWireType = 0xFFFFu;
uint16_t lrColWireType = 0xFFFFu;

#define LR_NO_CELL 0xFFFFu /* arc query without a cell */
#define LR_CHAN_HORIZONTAL 2u

/* ----------------------------------------------------------------------
** Shared values
*/

static uint16_t lrqIndexedMportOfType(uint32_t type)
{
    // A table not yet built or a type beyond its last index gives no master port instead of an
    // out-of-range read.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

/* The master wire of the first wire of the channel's first bundle (its
   master bundle's first master wire when the bundle has no wire). */
static uint16_t lrqChanWireType(uint16_t chan)
{
    for (uint32_t bund = dbfChanBund(chan); dbtBundExists(bund); bund = dbnChanBund(bund)) {
        uint32_t wire = dbfBundWire(bund);
        if (dbtWireExists(wire) && dbtMwireExists(dboMwireWire(wire))) return dboMwireWire(wire);
        uint16_t mbund = dboMbundBund(bund);
        if (dbtMbundExists(mbund) && dbtMwireExists(dbfMbundMwire(mbund))) return dbfMbundMwire(mbund);
        return db0Mwire;
    }
    return db0Mwire;
}

void lrSetBufferingValues(void)
{
    // Clearing first means the early return below leaves nothing from a previous design; only
    // lrDriveRes is then set, to 1.0.
    lrClearBufferingValues();
    lrDriveRes = 1.0;
    uint16_t a1 = lrqIndexedMportOfType(LR_PT_A1), az = lrqIndexedMportOfType(LR_PT_AZ);
    if (a1 == db0Mport) return;
    // The delay is looked up only when a trail joins the two master ports; otherwise it stays 0.
    if (az != db0Mport && dbtTrailExists(dbqTrailMports(a1, az, LR_NO_CELL)))
        lrBufferDelay = lrPortTypeTrailDelay(LR_PT_A1, LR_PT_AZ);
    lrBufferInCap = (double)dbgMportCap(a1);
    // The first logic cell whose A1 port has a wire settles the port wire type, and the search
    // stops there.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || !dbgMcellIsLogic(mcell)) continue;
        uint32_t port = dbqCellMportPort(cell, a1);
        if (port == db0Port || !dbtWireExists(dboWirePort(port))) continue;
        lrPortWireType = dboMwireWire(dboWirePort(port));
        break;
    }
    bool row = false, col = false;
    // One channel of each orientation is enough. The flags are set even when the channel yields no
    // wire type, so a later channel of that orientation is not tried.
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan && !(row && col); chan = dbnChan_(chan)) {
        bool horizontal = dbgChanOrientation(chan) == LR_CHAN_HORIZONTAL;
        if (horizontal && !row) {
            lrRowWireType = lrqChanWireType(chan);
            row = true;
        } else if (!horizontal && !col) {
            lrColWireType = lrqChanWireType(chan);
            col = true;
        }
    }
}

void lrClearBufferingValues(void)
{
    lrBufferDelay = 0.0f;
    lrDriveRes = 0.0;
    lrBufferInCap = 0.0;
    lrPortWireType = db0Mwire;
    lrRowWireType = db0Mwire;
    lrColWireType = db0Mwire;
}

/* ----------------------------------------------------------------------
** The connection rule
*/

bool lrtDbNetIsSignal(uint32_t dbNet)
{
    if (dbNet == db0Net || !dbtNetExists(dbNet)) return false;
    // Without a design there are no supply nets to compare with, so every existing net counts as a
    // signal.
    if (!dbtDesignExists(dbDesign)) return true;
    return dbNet != dbgDesignNetVcc(dbDesign) && dbNet != dbgDesignNetGnd(dbDesign);
}

void lrConnectDbPortNet(uint32_t dbPort, uint32_t dbNet)
{
    // A signal net keeps a list of its ports, so the port is inserted there. For a supply net, or
    // none, only the port's own net field is set.
    if (lrtDbNetIsSignal(dbNet)) dbiNetPort(dbNet, dbPort);
    else dbsPortoNet(dbPort, dbNet);
}

void lrDisconnectDbPortNet(uint32_t dbPort, uint32_t dbNet)
{
    // The test must match the one used when connecting: a port on a supply net was not inserted in
    // a list, so there is nothing to remove. The net field is cleared in both cases.
    if (lrtDbNetIsSignal(dbNet)) dbrNetPort(dbNet, dbPort);
    dbsPortoNet(dbPort, db0Net);
}

void lrConnectDbBortNet(uint32_t bort, uint32_t dbNet)
{
    // Block ports follow the same rule as cell ports, with the net's block port list in place of
    // its port list.
    if (lrtDbNetIsSignal(dbNet)) dbiNetBort(dbNet, bort);
    else dbsBortoNet(bort, dbNet);
}

void lrDisconnectDbBortNet(uint32_t bort, uint32_t dbNet)
{
    if (lrtDbNetIsSignal(dbNet)) dbrNetBort(dbNet, bort);
    dbsBortoNet(bort, db0Net);
}

/* ----------------------------------------------------------------------
** Counts and ports
*/

uint16_t lrNetNumSinks(uint32_t net)
{
    uint16_t n = 0;
    // The walk also checks the list: a port of the wrong direction, or one naming another net,
    // raises an assertion.
    for (uint32_t port = lrfNetInPort(net); lrtPortExists(port); port = lrnNetInPort(port)) {
        lrInsAssert(lrtPortIsInput(port), "lrtPortIsInput(port)");
        lrInsAssert(lroNetPort(port) == net, "lroNetPort(port)==net");
        n++;
    }
    return n;
}

uint16_t lrNetNumDrivers(uint32_t net)
{
    uint16_t n = 0;
    for (uint32_t port = lrfNetOutPort(net); lrtPortExists(port); port = lrnNetOutPort(port)) {
        lrInsAssert(lrtPortIsOutput(port), "lrtPortIsOutput(port)");
        lrInsAssert(lroNetPort(port) == net, "lroNetPort(port)==net");
        n++;
    }
    return n;
}

/* The block owning the port, input or output. */
static uint32_t lrqPortOwner(uint32_t port)
{
    // The input side is asked first; a port that is on no block's input list gives its output-side
    // block, which may be none.
    uint32_t block = lroBlockInPort(port);
    return lrtBlockExists(block) ? block : lroBlockOutPort(port);
}

uint32_t lrDbPortOfPort(uint32_t port)
{
    uint32_t block = lrqPortOwner(port);
    // Without a chip-database block, as for a buffer inserted with write off, the port id stored
    // in the optimizer port is the only source and must exist. With one, the port is looked up by
    // cell and master port, and a stored id has to agree with it.
    uint16_t dbBlock = lrtBlockExists(block) ? lrgBlockDbBlock(block) : db0Block;
    if (!dbtBlockExists(dbBlock)) {
        uint32_t dbPort = lrgPortDbPort(port);
        lrInsAssert(dbtPortExists(dbPort), "dbtPortExists(dbPort)");
        return dbPort;
    }
    uint32_t dbPort = dbqCellMportPort(dboCellBlock(dbBlock), lrqPortMport(port));
    lrInsAssert(dbtPortExists(lrgPortDbPort(port)) ? lrgPortDbPort(port) == dbPort : true,
                "dbtPortExists(lrgPortDbPort(port)) ? lrgPortDbPort(port) == dbPort : DDTRUE");
    return dbPort;
}

/* ----------------------------------------------------------------------
** Inserting a buffer
*/

uint32_t lrNewBufferNet(uint32_t net)
{
    // The chip-database net is made even when write is off, because the cell ports of the buffer
    // and of the moved sinks are connected to it in both modes. The lookup insertion comes last,
    // once the net has its symbol and its chip-database net.
    uint32_t bufNet = lrNewNet(db0Net, net, LR_SUFFIX_BUF);
    lrNewSym(bufNet);
    uint32_t dbNet = dbBuildNet(lrFindUniqueNetName(bufNet));
    lrsNetDbNet(bufNet, dbNet);
    lrInsertNetLookup(bufNet);
    return bufNet;
}

/* A buffer port of the type on the net: the optimizer port, the cell port
   connected and, with write, a block port too. */
static uint32_t lrNewBufferPort(uint32_t block, uint16_t dbCell, uint32_t net, uint32_t type, bool write, bool input)
{
    uint32_t port = lrNewPort(block, type, db0Term);
    uint16_t mport = lrqIndexedMportOfType(type);
    uint32_t bort = db0Bort;
    // The block port needs a chip-database block, so the caller must have created and recorded
    // that block before adding ports with write on.
    if (write) {
        lrInsAssert(dbtBlockExists(lrgBlockDbBlock(block)), "dbtBlockExists(lrgBlockDbBlock(block))");
        bort = dbBuildBort(lrgBlockDbBlock(block), mport);
    }
    if (input) {
        lrInsAssert(lrtPortIsInput(port), "lrtPortIsInput(port)");
        lrInsertNetInPort(net, port);
    } else {
        lrInsAssert(lrtPortIsOutput(port), "lrtPortIsOutput(port)");
        lrInsertNetOutPort(net, port);
    }
    uint32_t dbNet = lrgNetDbNet(net);
    uint32_t cellPort = dbqCellMportPort(dbCell, mport);
    // A cell without this port is accepted: the optimizer port still joins the net, and the id
    // stored below is then none.
    if (dbtPortExists(cellPort)) lrConnectDbPortNet(cellPort, dbNet);
    if (write) lrConnectDbBortNet(bort, dbNet);
    // lrDbPortOfPort falls back on this id when the block has no chip-database block.
    lrsPortDbPort(port, cellPort);
    return port;
}

uint32_t lrNewBufferInPort(uint32_t block, uint16_t dbCell, uint32_t net, uint32_t type, bool write)
{
    return lrNewBufferPort(block, dbCell, net, type, write, true);
}

uint32_t lrNewBufferOutPort(uint32_t block, uint16_t dbCell, uint32_t net, uint32_t type, bool write)
{
    return lrNewBufferPort(block, dbCell, net, type, write, false);
}

// Takes the first fragment whose usage bit is clear, trying A, F, N and O in that order. With A
// and F taken, for example, the buffer runs from E1 to NZ and NP is tied to ground. When all four
// are taken it returns without writing *bufNet or *bufBlock, so a caller must preset them to tell
// that case apart.
void lrInsertBuffer(uint32_t net, uint16_t dbCell, uint32_t *bufNet, uint32_t *bufBlock, bool write)
{
    uint16_t usage = dbgCellUsage(dbCell);
    uint32_t inType, outType;
    // These are the fragment's further inputs that go to lrGndNet: none for A and F, one for N,
    // three for O.
    std::vector<uint32_t> ties;
    if (!(usage & LR_A)) {
        inType = LR_PT_A1;
        outType = LR_PT_AZ;
    } else if (!(usage & LR_F)) {
        inType = LR_PT_F1;
        outType = LR_PT_FZ;
    } else if (!(usage & LR_N)) {
        inType = LR_PT_E1;
        outType = LR_PT_NZ;
        ties = {LR_PT_NP};
    } else if (!(usage & LR_O)) {
        inType = LR_PT_C1;
        outType = LR_PT_OZ;
        ties = {LR_PT_MP, LR_PT_OP, LR_PT_OS};
    } else {
        return;
    }
    uint32_t newNet = lrNewBufferNet(net);
    uint16_t frag = dbgMportTypeUsage((int32_t)outType);
    // Marking the fragment used makes the next insertion into this cell choose another one.
    dbsCellUsage(dbCell, (uint16_t)(usage | frag));
    uint32_t block = lrNewBlock(DB_MCELL_LOGIC, frag);
    // This must precede the port creation below, which reads the block's chip-database block when
    // write is on.
    if (write) {
        uint16_t dbBlock = dbBuildBlock(dboMcellCell(dbCell), frag);
        dbiCellBlock(dbCell, dbBlock);
        dbsBlockLRBuffer(dbBlock, 1);
        lrsBlockDbBlock(block, dbBlock);
    } else {
        lrsBlockDbBlock(block, db0Block);
    }
    lrNewBufferInPort(block, dbCell, net, inType, write);
    for (uint32_t t : ties) lrNewBufferInPort(block, dbCell, lrGndNet, t, write);
    lrNewBufferOutPort(block, dbCell, newNet, outType, write);
    dbsNetInserted(lrgNetDbNet(newNet), 1);
    uint16_t col = 0, row = 0;
    // The call inside the assertion also fills col and row. The macro evaluates its condition
    // unconditionally, so the call must stay even if the check is dropped. lrMoveSinksToBuffer
    // compares these positions when it looks for registers in the same place.
    lrInsAssert(lrqDbCellColRow(dbCell, &col, &row), "lrqXYDbCell(cell, &col, &row)");
    lrsBlockCol(block, col);
    lrsBlockRow(block, row);
    *bufNet = newNet;
    *bufBlock = block;
}

/* ----------------------------------------------------------------------
** Moving sinks
*/

static bool lrtSharedFfControlType(uint32_t type)
{
    return type == LR_PT_QC || type == LR_PT_DCLK || type == LR_PT_QR || type == LR_PT_QS;
}

static void lrMarkNoPorts(uint32_t block)
{
    // A block without a chip-database counterpart has nothing to mark and is passed over.
    uint16_t dbBlock = lrgBlockDbBlock(block);
    if (dbtBlockExists(dbBlock)) dbsBlockMakeNoPorts(dbBlock, 1);
}

void lrMoveSinksToBuffer(uint32_t sinkPort, uint32_t net, uint32_t bufNet, bool sharedFf, uint32_t bufBlock,
                         bool write)
{
    uint32_t block = lroBlockInPort(sinkPort);
    // With write off the block ports are left on their old net, so each block whose sinks move is
    // marked instead.
    if (!write) lrMarkNoPorts(block);
    // Sinks are collected before they are moved, because moving one takes it off the list being
    // walked.
    std::vector<uint32_t> moved;
    for (uint32_t s = lrfNetInPort(net); lrtPortExists(s); s = lrnNetInPort(s)) {
        uint32_t b = lroBlockInPort(s);
        if (!sharedFf) {
            // All inputs of the sink's block on this net move together, so a block using the net
            // twice does not end up split between the two nets.
            if (b == block) moved.push_back(s);
        } else if (b != bufBlock && lrgBlockCol(b) == lrgBlockCol(block) && lrgBlockRow(b) == lrgBlockRow(block) &&
                   lrtSharedFfControlType(lrgPortType(s))) {
            // In shared mode the control inputs of every block at the same column and row move,
            // since one cell port can serve several registers. The buffer's own block is left out,
            // or its input would be moved onto its own output net.
            moved.push_back(s);
            if (!write) lrMarkNoPorts(b);
        }
    }
    uint32_t dbUnbufferedNet = lrgNetDbNet(net), dbBufferedNet = lrgNetDbNet(bufNet);
    for (uint32_t port : moved) {
        lrInsAssert(lroNetPort(port) == net, "lroNetPort(port) == unbufferedNet");
        lrRemoveNetInPort(net, port);
        lrInsertNetInPort(bufNet, port);
        lrInsAssert(lroNetPort(port) == bufNet, "lroNetPort(port) == bufferedNet");
        uint32_t dbPort = lrDbPortOfPort(port);
        uint32_t bort = db0Bort;
        if (write) {
            uint16_t dbBlock = lrgBlockDbBlock(lroBlockInPort(port));
            if (dbtBlockExists(dbBlock)) bort = dbqBortBlockMport(dbBlock, lrqPortMport(port));
        }
        // A port type with usage 0 belongs to no single fragment, so two optimizer ports can stand
        // for one cell port. If two registers share QC, the first moves the cell port to the
        // buffered net; the second finds it there and must not disconnect it again.
        uint32_t current = dboNetPort(dbPort);
        if (dbgMportTypeUsage((int32_t)lrgPortType(port)) == 0 && lrtDbNetIsSignal(current) &&
            current != dbUnbufferedNet) {
            /* a cell port shared by two registers: already moved with the other */
            lrInsAssert(current == dbBufferedNet, "dboNetPort(dbPort) == dbBufferedNet");
        } else {
            lrInsAssert(current == dbUnbufferedNet, "dboNetPort(dbPort) == dbUnbufferedNet");
            lrDisconnectDbPortNet(dbPort, dbUnbufferedNet);
            lrConnectDbPortNet(dbPort, dbBufferedNet);
            lrInsAssert(dboNetPort(dbPort) == dbBufferedNet, "dboNetPort(dbPort) == dbBufferedNet");
        }
        if (dbtBortExists(bort)) {
            // Block ports belong to one block each, so this one is moved even when the shared cell
            // port had already gone.
            lrDisconnectDbBortNet(bort, dboNetBort(bort));
            lrConnectDbBortNet(bort, dbBufferedNet);
            lrInsAssert(dboNetBort(bort) == dbBufferedNet, "dboNetBort(bort) == dbBufferedNet");
        }
    }
}

/* ----------------------------------------------------------------------
** Path panes
*/

uint16_t lrSplicePathPane(uint16_t uPane, uint16_t dPane, uint32_t dbNet, bool invert)
{
    uint16_t path = dboPathPane(uPane);
    uint16_t pane = dbcPaneFreeFirst();
    uint8_t rising = dbgPaneRising(uPane);
    // Inversion flips the edge and normalizes the flag: 0 becomes 1, and any other value becomes
    // 0.
    if (invert) rising = rising == 0 ? 1 : 0;
    dbsPaneRising(pane, rising);
    dbsPaneDelay(pane, 0.0f);
    dbiNetPane(dbNet, pane);
    // The path order changes from uPane, dPane to uPane, new pane, dPane. The caller must pass
    // direct neighbours, as panes lying between them would drop out of the chain.
    dbPane_nPathPane[pane] = dPane;
    dbPane_nPathPane[uPane] = pane;
    dbPane_oPath[pane] = path;
    return pane;
}

/* The chip-database net is on an output port of the block. */
static bool lrtBlockDrivesDbNet(uint32_t block, uint32_t dbNet)
{
    // This compares chip-database nets, since panes refer to those and not to optimizer nets.
    for (uint32_t o = lrfBlockOutPort(block); lrtPortExists(o); o = lrnBlockOutPort(o)) {
        uint32_t net = lroNetPort(o);
        if (lrtNetExists(net) && lrgNetDbNet(net) == dbNet) return true;
    }
    return false;
}

void lrCopyPathPanes(uint32_t net, uint32_t bufNet)
{
    uint32_t dbNet = lrgNetDbNet(net), dbBufNet = lrgNetDbNet(bufNet);
    if (!dbtNetExists(dbNet)) return;
    for (uint32_t s = lrfNetInPort(bufNet); lrtPortExists(s); s = lrnNetInPort(s)) {
        uint32_t block = lroBlockInPort(s);
        // Splicing adds panes to the buffered net's list, not to this one, so the walk can go on
        // while panes are inserted.
        for (uint16_t u = dbfNetPane(dbNet); u != db0Pane; u = dbnNetPane(u)) {
            uint16_t d = dbnPathPane(u);
            // A path runs through this sink only if its next pane lies on a net the sink's block
            // drives. After a splice the next pane is on the buffered net instead, so a second
            // input of the same block does not splice the path twice.
            if (d == db0Pane || !lrtBlockDrivesDbNet(block, dboNetPane(d))) continue;
            uint16_t path = dboPathPane(d);
            lrInsAssert(dboPathPane(u) == path, "dboPathPane(uPane) == path");
            lrSplicePathPane(u, d, dbBufNet, false);
        }
    }
}

/* ----------------------------------------------------------------------
** Trails
*/

void lrDestroyDriverTrails(uint32_t net, uint32_t bufNet)
{
    // Only trails to ports already on bufNet go, so the sinks must have been moved first. Trails
    // to sinks that stayed on the net are kept.
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d)) {
        uint32_t t = lrfPortPostTrail(d);
        while (lrtTrailExists(t)) {
            // The successor is read before the trail is destroyed, as its link is gone afterwards.
            uint32_t next = lrnPortPostTrail(t);
            uint32_t inPort = lroPostPortPreTrail(t);
            if (lroNetPort(inPort) == bufNet) {
                lrInsAssert(lrtPortIsInput(inPort), "lrtPortIsInput(inPort)");
                lrDestroyTrail(t);
            }
            t = next;
        }
    }
}

void lrNewBufferTrails(uint32_t net, uint32_t bufBlock, uint32_t bufNet)
{
    // The trails into the buffer start with delay 0; lrSetNetTrailDelays can later give them the
    // net's delay.
    for (uint32_t srcPort = lrfNetOutPort(net); lrtPortExists(srcPort); srcPort = lrnNetOutPort(srcPort))
        for (uint32_t dstPort = lrfBlockInPort(bufBlock); lrtPortExists(dstPort);
             dstPort = lrnBlockInPort(dstPort)) {
            lrInsAssert(srcPort != dstPort, "srcPort != dstPort");
            lrInsAssert(srcPort != lrnBlockInPort(srcPort), "srcPort != lrnBlockInPort(srcPort)");
            lrInsAssert(dstPort != lrnBlockInPort(dstPort), "dstPort != lrnBlockInPort(dstPort)");
            lrNewTrail(srcPort, dstPort, 0.0f);
        }
    lrBuildBlockTrails(bufBlock);
    // The delay is read here once, so the buffered net's delay must be set before this call for
    // the trails to its sinks to carry it.
    float delay = lrgNetDelay(bufNet);
    for (uint32_t o = lrfBlockOutPort(bufBlock); lrtPortExists(o); o = lrnBlockOutPort(o))
        for (uint32_t s = lrfNetInPort(bufNet); lrtPortExists(s); s = lrnNetInPort(s)) lrNewTrail(o, s, delay);
}

void lrSetNetTrailDelays(uint32_t net)
{
    // A net has a single delay, so every trail leaving any of its drivers gets the same value.
    float delay = lrgNetDelay(net);
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d))
        for (uint32_t t = lrfPortPostTrail(d); lrtTrailExists(t); t = lrnPortPostTrail(t)) lrsTrailDelay(t, delay);
}

static void lrDestroyPostTrails(uint32_t port, uint32_t mustEndOn)
{
    uint32_t t = lrfPortPostTrail(port);
    while (lrtTrailExists(t)) {
        uint32_t next = lrnPortPostTrail(t);
        // Trails from a block's inputs must end on an output of that same block; passing lr0Block
        // skips the check for trails that cross a net.
        if (lrtBlockExists(mustEndOn)) {
            uint32_t outPort = lroPostPortPreTrail(t);
            lrInsAssert(lrtPortIsOutput(outPort) && lroBlockOutPort(outPort) == mustEndOn,
                        "lrtPortIsOutput(outPort) && lroBlockOutPort(outPort) == buffer");
        }
        lrDestroyTrail(t);
        t = next;
    }
}

void lrRewireBufferTrails(uint32_t net, uint32_t bufBlock, uint32_t bufNet)
{
    // The drivers' old trails and the buffer's internal ones are dropped first, so no timing path
    // still leads from the drivers through the buffer.
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d)) lrDestroyPostTrails(d, lr0Block);
    for (uint32_t i = lrfBlockInPort(bufBlock); lrtPortExists(i); i = lrnBlockInPort(i))
        lrDestroyPostTrails(i, bufBlock);
    // Each driver is joined directly to each sink of bufNet with the delay of the unbuffered net:
    // one driver and three sinks give three trails. The sinks themselves stay on bufNet.
    float delay = lrgNetDelay(net);
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d))
        for (uint32_t l = lrfNetInPort(bufNet); lrtPortExists(l); l = lrnNetInPort(l)) lrNewTrail(d, l, delay);
}

/* ----------------------------------------------------------------------
** Incremental timing
*/

#define LR_LEVEL_CONE 1u  /* in the cone, not yet updated */
// Level 0 is a port outside the cone, 1 one still waiting, and 2 or more one that is settled;
// ports reached directly from the seeds get 3.
#define LR_LEVEL_FIRST 2u /* the level of the walk's seeds */

/* Marks the cone of the seeds with Level 1: forward along the trails
   leaving a port, or backward along those entering it; a stop port (end
   point forward, start point backward) is marked but not passed, except
   at a seed itself. */
static void lrMarkCone(const std::vector<uint32_t> &seeds, bool forward, std::vector<uint32_t> &marked)
{
    std::vector<uint32_t> stack;
    for (uint32_t s : seeds) {
        if (lrgPortLevel(s) == LR_LEVEL_CONE) continue;
        lrsPortLevel(s, LR_LEVEL_CONE);
        marked.push_back(s);
        stack.push_back(s);
        while (!stack.empty()) {
            uint32_t p = stack.back();
            stack.pop_back();
            bool seed = p == s;
            // A seed that is itself a stop port is still expanded, or nothing beyond it would be
            // updated.
            if (!seed && (forward ? lrtPortEndPoint(p) : lrtPortStartPoint(p))) continue;
            uint32_t t = forward ? lrfPortPostTrail(p) : lrfPortPreTrail(p);
            while (lrtTrailExists(t)) {
                uint32_t q = forward ? lroPostPortPreTrail(t) : lroPrePortPostTrail(t);
                if (lrgPortLevel(q) != LR_LEVEL_CONE) {
                    // Marking a port when it is pushed, not when it is popped, puts it on the
                    // stack once even if several trails lead to it, and ends the walk on loops.
                    lrsPortLevel(q, LR_LEVEL_CONE);
                    marked.push_back(q);
                    stack.push_back(q);
                }
                t = forward ? lrnPortPostTrail(t) : lrnPortPreTrail(t);
            }
        }
    }
}

/* Re-keys the net of an output port when it is another net than the one
   buffered. */
static void lrRekeyPortNet(uint32_t port, uint32_t net, uint16_t heap, lrRekeyFn rekey)
{
    // Output ports stand for the net they drive, so inputs are ignored. A null callback runs the
    // timing update without touching the heap.
    if (!lrtPortIsOutput(port) || rekey == nullptr) return;
    uint32_t other = lroNetPort(port);
    if (lrtNetExists(other) && other != net) rekey(other, heap);
}

/* One level pass from the seeds: forward the arrivals downstream of them,
   backward the departures upstream.  The seeds' cone is marked first; a
   port of the cone takes its time from its trails each time a port
   upstream (forward) or downstream (backward) of it is reached, and gets
   the next level once every port its time comes from has a level no
   higher than the one reaching it; it is then walked on (not past a stop
   port of the direction) and its net re-keyed.  Every level is cleared at
   the end. */
static void lrLevelPass(const std::vector<uint32_t> &seeds, bool forward, uint32_t net, uint16_t heap,
                        lrRekeyFn rekey)
{
    std::vector<uint32_t> marked;
    lrMarkCone(seeds, forward, marked);
    std::deque<uint32_t> queue;
    for (uint32_t s : seeds) {
        // Seeds rise to 2 only after the whole cone is marked, because the marking treats any
        // level other than 1 as unvisited. A seed reached from another seed has its time
        // recomputed but is not queued again.
        lrsPortLevel(s, LR_LEVEL_FIRST);
        queue.push_back(s);
    }
    while (!queue.empty()) {
        uint32_t p = queue.front();
        uint16_t level = lrgPortLevel(p);
        for (uint32_t step = forward ? lrfPortPostTrail(p) : lrfPortPreTrail(p); lrtTrailExists(step);
             step = forward ? lrnPortPostTrail(step) : lrnPortPreTrail(step)) {
            uint32_t q = forward ? lroPostPortPreTrail(step) : lroPrePortPostTrail(step);
            float best = 0.0f;
            bool ready = true;
            // The time is taken from all of the port's trails, not just the one being followed.
            // Sources outside the cone have level 0 and contribute the times they already hold.
            for (uint32_t t = forward ? lrfPortPreTrail(q) : lrfPortPostTrail(q); lrtTrailExists(t);
                 t = forward ? lrnPortPreTrail(t) : lrnPortPostTrail(t)) {
                uint32_t r = forward ? lroPrePortPostTrail(t) : lroPostPortPreTrail(t);
                lrInsAssert(lrgTrailDelay(t) >= 0.0f,
                            forward ? "lrgTrailDelay(downTrail) >= 0.0f" : "lrgTrailDelay(upTrail) >= 0.0f");
                bool start = forward ? lrtPortStartPoint(r) : lrtPortEndPoint(r);
                bool fixed = forward ? lrtPortArrivalFixed(r) : lrtPortDepartureFixed(r);
                float time = forward ? lrgPortArrival(r) : lrgPortDeparture(r);
                // At a start point the stored time counts only if it is fixed. With a trail delay
                // of 1.5 and a stored time of 2.0, a fixed start gives 3.5 and an unfixed one
                // gives 1.5.
                float value = start ? lrgTrailDelay(t) + (fixed ? time : 0.0f) : time + lrgTrailDelay(t);
                // The search starts at 0, so no arrival or departure is set below 0.
                if (value > best) best = value;
                // Suppose a feeds b and q, and b also feeds q. From a, at level 2, q has to wait
                // whether b is still at 1 or already at 3. When b is taken from the queue at level
                // 3, both sources are low enough and q gets level 4.
                if (lrgPortLevel(r) == LR_LEVEL_CONE || lrgPortLevel(r) > level) ready = false;
            }
            if (forward) lrsPortArrival(q, best);
            else lrsPortDeparture(q, best);
            // A time stored too early is harmless here, because a later visit overwrites it. The
            // level test keeps a settled port from being queued twice.
            if (!ready || lrgPortLevel(q) >= LR_LEVEL_FIRST) continue;
            lrsPortLevel(q, (uint16_t)(level + 1));
            if (forward ? lrtPortEndPoint(q) : lrtPortStartPoint(q)) continue;
            queue.push_back(q);
            // The callback runs after the port's new time is stored, so a key computed from it
            // sees the updated value.
            lrRekeyPortNet(q, net, heap, rekey);
        }
        queue.pop_front();
    }
    // Levels have to be 0 between passes. A leftover 1 would make the next marking skip the port,
    // and a high level outside the cone would hold back the ports it feeds.
    for (uint32_t p : marked) lrsPortLevel(p, 0);
    for (uint32_t s : seeds) lrsPortLevel(s, 0);
}

/* Forward from the net's drivers. */
static void lrUpdateForward(uint32_t net, uint16_t heap, lrRekeyFn rekey)
{
    std::vector<uint32_t> drivers;
    for (uint32_t d = lrfNetOutPort(net); lrtPortExists(d); d = lrnNetOutPort(d)) drivers.push_back(d);
    lrLevelPass(drivers, true, net, heap, rekey);
}

/* Backward from the ports of the net's buffered bins. */
static void lrUpdateBackward(uint32_t net, uint16_t heap, lrRekeyFn rekey)
{
    // The ports of the buffered bins serve as fixed starting values: their own departures must be
    // right already, as the pass recomputes the ports upstream of them.
    std::vector<uint32_t> seeds;
    for (uint32_t bin = lrfNetBufferedBin(net); lrtBinExists(bin); bin = lrnNetBufferedBin(bin))
        for (uint32_t p = lrfBinPort(bin); lrtPortExists(p); p = lrnBinPort(p)) seeds.push_back(p);
    lrLevelPass(seeds, false, net, heap, rekey);
}

void lrUpdateTimingAroundNet(uint32_t net, uint16_t heap, lrRekeyFn rekey)
{
    // The passes run one after the other because both use the Level field; each clears it before
    // returning.
    lrUpdateForward(net, heap, rekey);
    lrUpdateBackward(net, heap, rekey);
}

void lrRekeyNetInHeap(uint32_t net, uint16_t heap)
{
    // An entry's cost is fixed when it is queued, so a changed key means removing the entry and
    // inserting a new one.
    uint32_t entry = lrgNetHentry(net);
    if (lrtHentryExists(entry)) {
        lrHeapRemove(heap, entry);
        // lrHeapRemove releases the entry, so the net must drop the id before the test below; a
        // net that no longer qualifies then stays out of the heap without a stale id.
        lrsNetHentry(net, lr0Hentry);
        if (lrtNetQualifiesForBuffering(net)) lrsNetHentry(net, lrHeapInsert(heap, lrNetBufferKey(net), net));
    } else if (lrtNetDriverRoutable(net) && lrtNetQualifiesForBuffering(net)) {
        // A net not yet queued can enter here when the new timing makes it qualify, but it must
        // also have a routable driver.
        lrsNetHentry(net, lrHeapInsert(heap, lrNetBufferKey(net), net));
    }
}
