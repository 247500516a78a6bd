/*
** lrfanout.cpp -- fanout buffers, net duplication and the flip-flop
** control repair of the write-back (lrfanout.h).
*/
#include "lr/lrfanout.h"

#include <cstdio>

#include "db/dbbuilddesign.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrfit.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

#define LR_INI_SECTION "logic optimizer"      /* ini section of the optimizer's settings */
#define LR_INI_BUFFER "buffer"                /* key: insert fanout buffers */
#define LR_INI_FANOUT_LIMIT "bufferFanoutLimit" /* key: the buffering's load limit */
#define LR_INI_BUFFER_DEBUG "lrBufferDebug"   /* key: the buffering's debug lines */
#define LR_DEFAULT_FANOUT_LIMIT 10            /* bufferFanoutLimit when the key is absent */

static uint32_t lrFanoutBuffers = 0; /* buffers made by the current buffer insertion */
static bool lrFanoutDebug = false;   /* lrBufferDebug of the current buffer insertion */

/* ------------------------------------------------------------ cells */

static bool lrtLogicCellAvailable(void) { return lrNumUsedLogicCells() < lrNumAvailLogicCells(); }

/* A cell may take new logic: its chip-database cell, if any, lies outside
   the blank zone. */
static bool lrtCellOutsideBlankZone(uint16_t cell)
{
    uint16_t dbCell = lrgCellDbCell(cell);
    return !dbtCellExists(dbCell) || !dbgCellBlankZone(dbCell);
}

/*
** Where the walks for a fragment resume while one buffer insertion runs.
** There a cell's usage only gains fragments (a buffer joins it), its type
** and chip-database cell stay, and a new cell joins the end of the list:
** a cell the walk for a fragment refused stays refused, so the next walk
** for that fragment starts after the last cell refused (lr0Cell: at the
** first cell).  It finds the cell the walk from the first cell finds, each
** cell refused once per fragment instead of once per buffered net.
** Outside an insertion every walk starts at the first cell.
*/
static bool lrLackingResumes = false;
static uint16_t lrLackingRefused[4] = {lr0Cell, lr0Cell, lr0Cell, lr0Cell};

static uint16_t *lrLackingCursor(uint16_t frag)
{
    switch (frag) {
    case LR_A: return &lrLackingRefused[0];
    case LR_F: return &lrLackingRefused[1];
    case LR_N: return &lrLackingRefused[2];
    case LR_O: return &lrLackingRefused[3];
    default: return nullptr;
    }
}

static void lrResumeLackingWalks(bool on)
{
    lrLackingResumes = on;
    for (uint16_t &c : lrLackingRefused) c = lr0Cell;
}

/* The first logic cell outside the blank zone lacking the fragment. */
static uint16_t lrqLogicCellLacking(uint16_t frag)
{
    uint16_t *refused = lrLackingResumes ? lrLackingCursor(frag) : nullptr;
    uint16_t cell = refused && lrtCellExists(*refused) ? lrnCell_(*refused) : lrPT_.CellFirst;
    for (; lrtCellExists(cell); cell = lrnCell_(cell)) {
        if (lrgCellType(cell) == DB_MCELL_LOGIC && lrtCellOutsideBlankZone(cell) && !(lrgCellUsage(cell) & frag))
            return cell;
        if (refused) *refused = cell;
    }
    return lr0Cell;
}

/* A cell for a block that is neither an A or F gate nor an N mux (the
   fit's choice for other blocks), else a new cell of its type while a
   logic cell is available. */
static uint16_t lrqCellForBlock(uint32_t block)
{
    uint16_t cell = lrqCellForOtherBlock(block, lr0Cell);
    if (lrtCellExists(cell)) return cell;
    if (lrtLogicCellAvailable()) return lrNewCell(lrgBlockType(block));
    return lr0Cell;
}

static void lrPutBlockInCell(uint32_t block, uint16_t cell)
{
    lrInsertCellBlock(cell, block);
    lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) | lrgBlockUsage(block)));
}

/* ------------------------------------------------------------ buffering */

bool lrtNetBufferable(uint32_t net)
{
    if (net == lrGndNet || net == lrVccNet) return false;
    uint32_t dbNet = lrgNetDbNet(net);
    if (!dbtNetExists(dbNet)) return true;
    if (dbgNetFlags(dbNet) & LR_DBNF_NO_BUFFER) return false;
    uint8_t clock = dbgNetClock(dbNet);
    if (clock != 0 && clock != 2) return false;
    if (dbIsUserFirmZeb() && dbgNetFirmZeb(dbNet) && !dbgNetConnectsFirm(dbNet)) return false;
    return true;
}

/* The site of a buffer: a logic cell lacking A, else F, N, O, else a new
   logic cell for the A fragment while one is available; with spread, a
   cell lacking F or a new one for F comes first.  The fragment in *frag.
   On family 7 the cell's muxes have no selects of their own: the O mux is
   switched by the cell's A and F gates and the N mux by its F gate, so a
   buffer on either, its selects on GND, would pass whatever those gates
   give; only the gates buffer there. */
static uint16_t lrqBufferSite(bool spread, uint16_t *frag)
{
    bool gatesOnly = dbgCurrentFamilyType() == KX_TARROX_1;
    if (spread) {
        uint16_t cell = lrqLogicCellLacking(LR_F);
        if (!lrtCellExists(cell) && lrtLogicCellAvailable()) cell = lrNewCell(DB_MCELL_LOGIC);
        if (lrtCellExists(cell)) {
            *frag = LR_F;
            return cell;
        }
    }
    static const uint16_t order[] = {LR_A, LR_F, LR_N, LR_O};
    for (uint16_t f : order) {
        if (gatesOnly && (f == LR_N || f == LR_O)) continue;
        uint16_t cell = lrqLogicCellLacking(f);
        if (lrtCellExists(cell)) {
            *frag = f;
            return cell;
        }
    }
    if (lrtLogicCellAvailable()) {
        *frag = LR_A;
        return lrNewCell(DB_MCELL_LOGIC);
    }
    return lr0Cell;
}

static uint32_t lrNewBufferPort(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, db0Term);
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
    return port;
}

/* The buffer block of the fragment in the cell, its input on net and its
   output driving bufNet. */
static uint32_t lrNewBufferBlock(uint16_t cell, uint16_t frag, uint32_t net, uint32_t bufNet)
{
    uint32_t block = lrNewBlock(DB_MCELL_LOGIC, frag);
    lrsBlockLRBuffer(block, 1);
    lrPutBlockInCell(block, cell);
    uint32_t inType = LR_PT_A5, outType = LR_PT_AZ;
    switch (frag) {
    case LR_F:
        inType = LR_PT_F5;
        outType = LR_PT_FZ;
        break;
    case LR_O:
        inType = LR_PT_B1;
        outType = LR_PT_OZ;
        for (uint32_t tie : {LR_PT_OS, LR_PT_OP, LR_PT_MP, LR_PT_MS}) lrNewBufferPort(block, tie, lrGndNet);
        break;
    case LR_N:
        inType = LR_PT_D1;
        outType = LR_PT_NZ;
        for (uint32_t tie : {LR_PT_NP, LR_PT_NS}) lrNewBufferPort(block, tie, lrGndNet);
        break;
    default: break;
    }
    uint32_t in = lrNewPort(block, inType, db0Term);
    utAssertTrue(lrtPortIsInput(in));
    lrsPortFlags(in, (uint8_t)(lrgPortFlags(in) | LR_PF_ON_BUFFER));
    lrInsertNetInPort(net, in);
    uint32_t out = lrNewPort(block, outType, db0Term);
    utAssertTrue(lrtPortIsOutput(out));
    lrInsertNetOutPort(bufNet, out);
    return block;
}

/*
** Where the moves of one net's buffering stand between its buffers.  The
** walk from the head passes the buffers' inputs (each new one goes to the
** head, the ones before stay where the last walk left them) and stops at
** the first load it does not move; so the next walk would meet the ports
** it met again and find its first load to move at that stop.  The moves
** resume there, after the port that stood before it (the new buffer's
** input when none did), and the loads not on a buffer are counted once
** and then lessened by the loads moved.  Each load is met once per net
** instead of once per buffer.
*/
struct LrLoadMoves {
    bool started = false;    /* a walk has run */
    int32_t free = 0;        /* loads of the net not on a buffer */
    uint32_t stop = lr0Port; /* the port the last walk stopped at */
    uint32_t kept = lr0Port; /* the port before it, lr0Port: the head */
};

/* Moves loads of net to the buffer net: n the net's loads and k the
   buffers of the net at the limit L. */
static void lrMoveLoadsToBuffer(LrLoadMoves *moves, uint32_t net, uint32_t bufNet, int32_t L, int32_t n, int32_t k)
{
    uint32_t p, kept;
    if (!moves->started) {
        for (p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
            if (!(lrgPortFlags(p) & LR_PF_ON_BUFFER)) moves->free++;
        p = lrfNetInPort(net);
        kept = lr0Port;
        moves->started = true;
    } else {
        p = moves->stop;
        kept = lrtPortExists(moves->kept) ? moves->kept : lrfNetInPort(net);
    }
    int32_t m = moves->free;
    int32_t count;
    if ((int64_t)L * L < n) count = m < L ? m : L;
    else {
        count = (n - (L - k) + k - 1) / k;
        if (count > m - (L - k)) count = m - (L - k);
    }
    /* a moved load leaves the list after the port kept before it, not by a
       walk from the head */
    while (count > 0 && lrtPortExists(p)) {
        uint32_t next = lrnNetInPort(p);
        if (!(lrgPortFlags(p) & LR_PF_ON_BUFFER)) {
            if (kept == lr0Port) lrNet_fInPort[net] = next;
            else lrPort_nNetInPort[kept] = next;
            lrPort_nNetInPort[p] = lr0Port;
            lrPort_oNet[p] = lr0Net;
            lrInsertNetInPort(bufNet, p);
            moves->free--;
            count--;
        } else {
            kept = p;
        }
        p = next;
    }
    moves->stop = p;
    moves->kept = kept;
}

bool lrBufferNet(uint32_t net, uint16_t limit)
{
    int32_t L = limit, n = lrNetNumLoads(net);
    if (L < 1) return false;
    int32_t k = n / L, rest = n % L;
    if ((k > L && rest != 0) || (k <= L && k + rest > L)) k++;
    bool progress = true;
    LrLoadMoves moves;
    for (int32_t i = 0; i < k; i++) {
        uint16_t frag = 0;
        uint16_t cell = lrqBufferSite(k > L, &frag);
        if (!lrtCellExists(cell)) {
            progress = false;
            break;
        }
        uint32_t bufNet = lrNewNet(db0Net, net, LR_SUFFIX_BUF);
        lrsNetDbNet(bufNet, dbBuildNet(lrFindUniqueNetName(bufNet)));
        lrInsertNetLookup(bufNet);
        lrNewBufferBlock(cell, frag, net, bufNet);
        lrFanoutBuffers++;
        lrMoveLoadsToBuffer(&moves, net, bufNet, L, n, k);
        if (lrFanoutDebug) utLogPrintf("net: %s fanout: %d\n", lrGetNetName(bufNet), lrNetNumLoads(bufNet));
    }
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        lrsPortFlags(p, (uint8_t)(lrgPortFlags(p) & ~LR_PF_ON_BUFFER));
    return progress;
}

/* The largest load count over the eligible nets. */
static int32_t lrMaxBufferableLoads(void)
{
    int32_t most = 0;
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrtNetBufferable(net) && lrNetNumLoads(net) > most) most = lrNetNumLoads(net);
    return most;
}

void lrBufferHighFanoutNets(void)
{
    if (!utIniGetBool(LR_INI_SECTION, LR_INI_BUFFER, true)) return;
    int32_t limit = utIniGetInt(LR_INI_SECTION, LR_INI_FANOUT_LIMIT, LR_DEFAULT_FANOUT_LIMIT);
    lrFanoutDebug = utIniGetInt(LR_INI_SECTION, LR_INI_BUFFER_DEBUG, 0) != 0;
    lrFanoutBuffers = 0;
    if (limit < 1) {
        /* the buffer count divides by the limit */
        utWarning("bufferFanoutLimit %d is below 1: no fanout buffers inserted", limit);
    } else {
        bool progress = true;
        /* the walks resume for this insertion only, however it ends */
        struct Resuming {
            Resuming() { lrResumeLackingWalks(true); }
            ~Resuming() { lrResumeLackingWalks(false); }
        } resuming;
        while (progress && lrMaxBufferableLoads() > limit) {
            for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
                if (!lrtNetBufferable(net) || lrNetNumLoads(net) <= limit) continue;
                if (lrFanoutDebug)
                    utLogPrintf("fanout of net %d %s = %d limit = %d\n", (int)net, lrGetNetName(net),
                                lrNetNumLoads(net), limit);
                uint16_t old = lrgNetFanoutLimit(net);
                lrsNetFanoutLimit(net, (uint16_t)limit);
                progress = lrBufferNet(net, (uint16_t)limit);
                lrsNetFanoutLimit(net, old);
                if (lrFanoutDebug)
                    utLogPrintf("fanout of net %s = %d limit = %d\n\n", lrGetNetName(net), lrNetNumLoads(net),
                                limit);
            }
        }
    }
    utLogPrintf("Total number of buffers = %d\n", (int)lrFanoutBuffers);
    lrRepairFfControls();
}

void lrReportHighFanoutNets(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrNetNumLoads(net) > lrgNetFanoutLimit(net))
            utLogPrintf("fanout of net %s = %d limit = %d\n", lrGetNetName(net), lrNetNumLoads(net),
                        lrgNetFanoutLimit(net));
}

/* ------------------------------------------------------------ duplication */

/* A copy of the block: its type and usage, an input port per input of the
   block on the same net. */
static uint32_t lrCopyBlockInputs(uint32_t block)
{
    uint32_t copy = lrNewBlock(lrgBlockType(block), lrgBlockUsage(block));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t q = lrNewPort(copy, lrgPortType(p), db0Term);
        uint32_t net = lroNetPort(p);
        if (lrtNetExists(net)) lrInsertNetInPort(net, q);
    }
    return copy;
}

void lrDuplicateNets(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        int32_t loads = lrNetNumLoads(net);
        if (!(lrgNetFlags(net) & LR_NF_DUPLICATE) || loads <= lrgNetFanoutLimit(net)) continue;
        if (net == lrGndNet || net == lrVccNet) continue;
        uint32_t dbNet = lrgNetDbNet(net);
        uint8_t clock = dbtNetExists(dbNet) ? dbgNetClock(dbNet) : 0;
        if (clock == 1 || clock == 3) continue;
        uint32_t driver = lrfNetOutPort(net);
        uint32_t block = lrtPortExists(driver) ? lroBlockOutPort(driver) : lr0Block;
        if (!lrtBlockExists(block) || lrgBlockType(block) != DB_MCELL_LOGIC) continue;
        if (lrgPortType(driver) == LR_PT_QZ || lrgPortType(driver) == LR_PT_Q2Z) {
            utLogPrintf("duplicate net: Can't duplicate net %s from Flip-Flop. fanout=%d\n", lrGetNetName(net), loads);
            continue;
        }
        uint32_t copy = lrCopyBlockInputs(block);
        uint16_t cell = lrqCellForBlock(copy);
        if (!lrtCellExists(cell)) {
            utWarning("duplicate net: No enough space to duplicate net %s. fanout=%d\n", lrGetNetName(net), loads);
            lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NF_DUPLICATE));
            lrDestroyBlock(copy);
            return;
        }
        lrPutBlockInCell(copy, cell);
        utLogPrintf("duplicate net:  %s. fanout=%d\n", lrGetNetName(net), loads);
        uint32_t out = lrNewPort(copy, lrgPortType(lrfBlockOutPort(block)), db0Term);
        uint32_t dupNet = lrNewNet(db0Net, lr0Net, LR_SUFFIX_NONE);
        lrsNetDbNet(dupNet, dbBuildNet(lrFindUniqueNetName(dupNet)));
        lrInsertNetLookup(dupNet);
        uint32_t pair = dbcDNP();
        dbsDNPOrigNet(pair, dbNet);
        dbsDNPCopyNet(pair, lrgNetDbNet(dupNet));
        lrInsertNetOutPort(dupNet, out);
        lrResetNetEqu(dupNet, true);
        lrsNetFlags(dupNet, (uint16_t)(lrgNetFlags(dupNet) | LR_NF_DUPLICATE));
        lrsNetFanoutLimit(dupNet, lrgNetFanoutLimit(net));
        int32_t move = loads - lrgNetFanoutLimit(net);
        uint32_t p = lrfNetInPort(net);
        while (move-- > 0 && lrtPortExists(p)) {
            uint32_t next = lrnNetInPort(p);
            lrRemoveNetInPort(net, p);
            lrInsertNetInPort(dupNet, p);
            p = next;
        }
    }
}

/* ------------------------------------------------------------ flip-flop controls */

static const uint32_t lrFfControlTypes[] = {LR_PT_RST, LR_PT_CLKSEL, LR_PT_DCLK, LR_PT_QS, LR_PT_QC, LR_PT_QR};

/* The cell's first block whose usage has the fragment. */
static uint32_t lrqCellBlockUsing(uint16_t cell, uint16_t frag)
{
    for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b))
        if (lrgBlockUsage(b) & frag) return b;
    return lr0Block;
}

static void lrMovePortToNet(uint32_t port, uint32_t net)
{
    uint32_t old = lroNetPort(port);
    if (old == net) return;
    if (lrtNetExists(old)) lrRemoveNetInPort(old, port);
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
}

/* Each control input of the Q2 block on another net than the Q block's
   input of the kind moves to that net. */
static void lrAlignQ2Controls(uint32_t qBlock, uint32_t q2Block)
{
    for (uint32_t type : lrFfControlTypes) {
        uint32_t qp = lrqPortBlockType(qBlock, type), q2p = lrqPortBlockType(q2Block, type);
        if (lrtPortExists(qp) && lrtPortExists(q2p) && lroNetPort(qp) != lroNetPort(q2p))
            lrMovePortToNet(q2p, lroNetPort(qp));
    }
}

void lrRepairFfControls(void)
{
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell); cell = lrnCell_(cell)) {
        if ((lrgCellUsage(cell) & (LR_Q | LR_Q2)) != (LR_Q | LR_Q2)) continue;
        uint32_t qBlock = lrqCellBlockUsing(cell, LR_Q), q2Block = lrqCellBlockUsing(cell, LR_Q2);
        if (!lrtBlockExists(qBlock) || !lrtBlockExists(q2Block) || qBlock == q2Block) continue;
        uint32_t chosen = lr0Block;
        for (uint32_t type : lrFfControlTypes) {
            uint32_t qp = lrqPortBlockType(qBlock, type), q2p = lrqPortBlockType(q2Block, type);
            if (!lrtPortExists(qp) || !lrtPortExists(q2p) || lroNetPort(qp) == lroNetPort(q2p)) continue;
            if (!lrtBlockFixed(q2Block)) chosen = q2Block;
            else if (!lrtBlockFixed(qBlock)) chosen = qBlock;
            else {
                lrMovePortToNet(q2p, lroNetPort(qp));
                continue;
            }
            break;
        }
        if (!lrtBlockExists(chosen)) continue;
        if (lrtLogicCellAvailable()) {
            uint16_t fresh = lrNewCell(DB_MCELL_LOGIC);
            lrRemoveCellBlock(cell, chosen);
            lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) & ~lrgBlockUsage(chosen)));
            lrInsertCellBlock(fresh, chosen);
            lrsCellUsage(fresh, lrgBlockUsage(chosen));
        } else {
            lrAlignQ2Controls(qBlock, q2Block);
        }
    }
}
