/*
** lrf1buf.cpp -- clock buffer absorption on the first family (lrf1buf.h).
*/
#include "lr/lrf1buf.h"

#include <cstring>
#include <vector>

#include "db/dbnames.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"

/* The net is driven by a clock pad or a global clock buffer. */
static bool lrtNetIsClockPadNet(uint32_t net)
{
    uint32_t driver = lrfNetOutPort(net);
    // A net without a driver, or whose driver has no master port or master cell, is not a
    // clock-pad net.
    if (!lrtPortExists(driver)) return false;
    uint16_t mport = lrqPortMport(driver);
    if (mport == db0Mport) return false;
    uint16_t mcell = dboMcellMport(mport);
    if (mcell == db0Mcell) return false;
    uint32_t type = dbgMcellType(mcell);
    return type == DB_MCELL_CLOCK || type == DB_MCELL_HSCKMUX;
}

/* The port's chip-database gate is of the type named "F1BUFF". */
static bool lrtPortIsF1BuffLoad(uint32_t port)
{
    uint32_t term = lrgPortDbTerm(port);
    // A port without a chip-database terminal or gate cannot be told to be a buffer and counts as
    // an ordinary load.
    if (!dbtTermExists(term)) return false;
    uint16_t gate = dboGateTerm(term);
    if (!dbtGateExists(gate)) return false;
    uint16_t mgate = dboMgateGate(gate);
    if (mgate == db0Mgate || dbgMgateNameSym(mgate) == db0Sym) return false;
    return std::strcmp(dbSymText(dbgMgateNameSym(mgate)), "F1BUFF") == 0;
}

static void lrMovePortToNet(uint32_t port, uint32_t from, uint32_t to)
{
    // A port hangs in one net's list through its own link, so it must leave the old net before it
    // joins the new one.
    lrRemoveNetInPort(from, port);
    lrInsertNetInPort(to, port);
}

void lrAbsorbF1Buffers(void)
{
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        if (!lrtNetIsClockPadNet(n)) continue;
        uint32_t f = lr0Port;
        int count = 0;
        for (uint32_t p = lrfNetInPort(n); lrtPortExists(p); p = lrnNetInPort(p))
            if (lrtPortIsF1BuffLoad(p)) {
                if (count == 0) f = p;
                count++;
            }
        // With two or more buffers on the clock net, or none, the net is left alone.
        if (count != 1) continue;
        uint32_t buffer = lroBlockInPort(f);
        uint32_t out = lrfBlockOutPort(buffer);
        if (!lrtPortExists(out)) continue;
        uint32_t m = lroNetPort(out);
        if (!lrtNetExists(m)) continue;

        /* the loads as they stand; one that an earlier move took off the
           buffered net is not handled again */
        std::vector<uint32_t> loads;
        // Moving a load relinks it into another net's list, so walking the live list would lose
        // its place.
        for (uint32_t p = lrfNetInPort(m); lrtPortExists(p); p = lrnNetInPort(p)) loads.push_back(p);
        bool allMoved = true;
        for (uint32_t p : loads) {
            if (lroNetPort(p) != m) continue;
            uint32_t b = lroBlockInPort(p);
            uint32_t o = lrfBlockOutPort(b);
            // A block with several outputs, or with one that is neither AZ nor FZ, keeps its load
            // on the buffered net and so keeps the buffer.
            bool single = lrtPortExists(o) && !lrtPortExists(lrnBlockOutPort(o)) &&
                          (lrgPortType(o) == LR_PT_AZ || lrgPortType(o) == LR_PT_FZ);
            if (!single) {
                allMoved = false;
                continue;
            }
            if (lrgPortType(o) == LR_PT_AZ) lrMoveClockToAzBlock(n, m, b, p);
            else lrMoveClockToFzBlock(n, m, b, p);
        }
        // allMoved only says that every load was on a single-gate block; the move itself may still
        // decline, so the buffered net must also be empty before the buffer goes. The outer loop
        // steps on from n, which therefore must not be the net freed here.
        if (n != m && allMoved && !lrtPortExists(lrfNetInPort(m))) {
            lrRemoveNetInPort(n, f);
            lrDestroyBlock(buffer);
            lrFreeNet(m);
        }
    }
}

/* Place the clock on the clock-capable input (A2 or F1) for the block's
   inputs on the buffered net of the same gate and polarity (A4, A6 or F3,
   F5), exchanging signals with the capable input when it is taken. */
static void lrPlaceClock(uint32_t clockNet, uint32_t block, uint32_t bufNet)
{
    // Only net lists and port types change in this loop, so the walk over the block's inputs stays
    // valid.
    for (uint32_t q = lrfBlockInPort(block); lrtPortExists(q); q = lrnBlockInPort(q)) {
        if (lroNetPort(q) != bufNet) continue;
        uint32_t type = lrgPortType(q);
        uint32_t capable;
        bool onClock;
        // A2, A4 and A6 are the inverting inputs of the A gate, and F1, F3 and F5 the plain ones
        // of the F gate. Within such a group signals can trade places without changing the AND.
        if (type == LR_PT_A4 || type == LR_PT_A6) {
            capable = LR_PT_A2;
            onClock = lrtBlockA2OnClock(block);
        } else if (type == LR_PT_F3 || type == LR_PT_F5) {
            capable = LR_PT_F1;
            onClock = lrtBlockF1OnClock(block);
        } else {
            continue;
        }
        uint32_t r = lrqPortBlockType(block, capable);
        // With A2 unused, an A4 on the buffered net is simply renamed A2 and put on the clock.
        if (!lrtPortExists(r)) {
            lrsPortType(q, capable);
            lrMovePortToNet(q, bufNet, clockNet);
            continue;
        }
        // The capable input holds the clock already, so a further input on the buffered net stays
        // there.
        if (onClock) return;
        // With A2 on x and A4 on the buffered net, A2 ends up on the clock and A4 on x.
        uint32_t x = lroNetPort(r);
        lrMovePortToNet(r, x, clockNet);
        lrMovePortToNet(q, bufNet, x);
    }
}

/* One load of a single-gate block; az tells the block's gate. */
static void lrMoveClockToGateBlock(uint32_t clockNet, uint32_t bufNet, uint32_t block, uint32_t port, bool az)
{
    if (az ? lrtBlockA2OnClock(block) : lrtBlockF1OnClock(block)) return;
    uint32_t type = lrgPortType(port);
    // Plain inputs of the A gate and inverting ones of the F gate cannot reach the clock-capable
    // input of their own gate. Swapping gates keeps the polarity and changes the target: A3
    // becomes F3, which can trade with F1, and F4 becomes A4, which can trade with A2.
    bool otherTwin = type == LR_PT_A1 || type == LR_PT_A3 || type == LR_PT_A5 || type == LR_PT_F2 ||
                     type == LR_PT_F4 || type == LR_PT_F6;
    if (otherTwin) {
        lrSwapGates(block);
        uint32_t capable = lrqPortBlockType(block, az ? LR_PT_F1 : LR_PT_A2);
        // A load on A1 turns into F1 by the swap and needs no exchange, just the move to the clock
        // net.
        if (lrtPortExists(capable) && lroNetPort(capable) == bufNet) lrMovePortToNet(capable, bufNet, clockNet);
    }
    uint32_t first = lr0Port;
    for (uint32_t q = lrfBlockInPort(block); lrtPortExists(q) && !lrtPortExists(first); q = lrnBlockInPort(q))
        if (lroNetPort(q) == bufNet) first = q;
    // Nothing is left on the buffered net once the direct move took the block's sole load;
    // lrSwapGates has already set the usages.
    if (!lrtPortExists(first)) return;
    uint32_t t = lrgPortType(first);
    if (t != LR_PT_A4 && t != LR_PT_A6 && t != LR_PT_F3 && t != LR_PT_F5) return;
    if (az ? lrtBlockF1OnClock(block) : lrtBlockA2OnClock(block)) return;
    lrPlaceClock(clockNet, block, bufNet);
    // lrPlaceClock may have renamed a port, so the usages are set again from the present types.
    lrSetBlockPortUsages(block);
}

void lrMoveClockToAzBlock(uint32_t clockNet, uint32_t bufNet, uint32_t block, uint32_t port)
{
    lrMoveClockToGateBlock(clockNet, bufNet, block, port, true);
}

void lrMoveClockToFzBlock(uint32_t clockNet, uint32_t bufNet, uint32_t block, uint32_t port)
{
    lrMoveClockToGateBlock(clockNet, bufNet, block, port, false);
}

static uint32_t lrSwapGateType(uint32_t type)
{
    if (type == LR_PT_AZ) return LR_PT_FZ;
    if (type == LR_PT_FZ) return LR_PT_AZ;
    // Relies on A1 to A6 and F1 to F6 each being numbered consecutively and in the same order, so
    // that A3 maps to F3 and back.
    if (type >= LR_PT_A1 && type <= LR_PT_A6) return type - LR_PT_A1 + LR_PT_F1;
    if (type >= LR_PT_F1 && type <= LR_PT_F6) return type - LR_PT_F1 + LR_PT_A1;
    utExit("lr: lrSwapGates: wrong port type");
}

void lrSwapGates(uint32_t block)
{
    // Outputs and inputs are renamed together, as the block must sit wholly on one gate; a second
    // swap restores the first state.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        lrsPortType(p, lrSwapGateType(lrgPortType(p)));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        lrsPortType(p, lrSwapGateType(lrgPortType(p)));
    lrSetBlockPortUsages(block);
}
