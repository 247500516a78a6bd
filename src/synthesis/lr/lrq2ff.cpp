/*
** lrq2ff.cpp -- flip-flops onto the second flip-flop of the first family's
** logic cell (lrq2ff.h).
*/
#include "lr/lrq2ff.h"

#include <vector>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrequops.h"
#include "lr/lrff.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrports.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"
#include "lr/lrusage.h"

/* The block's QZ output when it is a logic block, not fixed (when asked),
   clear of the don't-touch bits and with QZ as its only output; else none. */
static uint32_t lrqMovableQz(uint32_t block, bool skipFixed, uint16_t dontTouch)
{
    if (lrgBlockType(block) != DB_MCELL_LOGIC) return lr0Port;
    if (skipFixed && lrtBlockFixed(block)) return lr0Port;
    if (lrgBlockDontTouch(block) & dontTouch) return lr0Port;
    // QZ must be the first output and have no successor: the moves strip inputs that a second
    // output might need.
    uint32_t qz = lrfBlockOutPort(block);
    if (!lrtPortExists(qz) || lrgPortType(qz) != LR_PT_QZ || lrtPortExists(lrnBlockOutPort(qz))) return lr0Port;
    return qz;
}

/* The wire's move: only the flip-flop controls stay, PS takes the data. */
static void lrWireToQ2(uint32_t block, uint32_t qz, uint32_t dataNet)
{
    // The caller has already read dataNet, since this call removes the port it came in on. PS is
    // added afterwards so that it is not removed with the rest.
    lrRemoveNonFfInPorts(block);
    uint32_t ps = lrNewPort(block, LR_PT_PS, 0xFFFFFFFFu);
    lrInsertNetInPort(dataNet, ps);
    lrsPortType(qz, LR_PT_Q2Z);
    lrsBlockUsage(block, LR_Q2);
}

bool lrMoveWireFfToQ2(uint32_t block, bool skipFixed)
{
    uint32_t qz = lrqMovableQz(block, skipFixed, LR_DT_Q2_WIRE);
    if (!lrtPortExists(qz)) return false;
    uint32_t data = lr0Net;
    uint8_t polarity = 1;
    if (!lrtFfDataIsWire(block, &data, false, &polarity)) return false;
    if (lrtBlockF1OnClock(block) || lrtBlockA2OnClock(block)) return false;
    lrWireToQ2(block, qz, data);
    return true;
}

static bool lrtPortOnNet(uint32_t port, uint32_t net) { return lrtPortExists(port) && lroNetPort(port) == net; }

/* The input ports of the block whose type's fragments meet the mask. */
static std::vector<uint32_t> lrInPortsOfUsage(uint32_t block, uint16_t mask)
{
    // The handles are collected first because callers destroy or retype the ports, which would
    // disturb a walk along the block's chain.
    std::vector<uint32_t> ports;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (dbgMportTypeUsage((int32_t)lrgPortType(p)) & mask) ports.push_back(p);
    return ports;
}

// Every test runs before the first edit, so a false return leaves the block's ports as they were.
bool lrMoveFfToQ2(uint32_t block, bool skipFixed)
{
    uint32_t qz = lrqMovableQz(block, skipFixed, LR_DT_Q2_WIRE | LR_DT_Q2_LOGIC);
    if (!lrtPortExists(qz)) return false;
    uint32_t data = lr0Net;
    uint8_t polarity = 1;
    if (lrtFfDataIsWire(block, &data, false, &polarity)) {
        if (lrtBlockF1OnClock(block) || lrtBlockA2OnClock(block)) return false;
        lrWireToQ2(block, qz, data);
        return true;
    }

    /* convert: the O mux passes the N mux; drop-N: it passes the B/C mux,
       which then takes the N mux's place */
    bool convert = false, dropN = false;
    uint32_t op = lrqPortBlockType(block, LR_PT_OP);
    uint32_t os = lrqPortBlockType(block, LR_PT_OS);
    // With OP missing or on VCC the AZ function steers the O mux: constant 1 passes the N mux,
    // constant 0 the B/C mux. With OP on GND, OS steers it the same way, a missing OS counting as
    // 1. A select that can change means the O mux is really used, and the flip-flop stays.
    if (!lrtPortExists(op) || lrtPortOnNet(op, lrVccNet)) {
        uint32_t azPort = lrqPortBlockType(block, LR_PT_AZ);
        if (lrtPortExists(azPort)) utAssert(UT_FILE, (uint16_t)__LINE__, "!lrtPortExists(azPort)");
        // The equation needs a symbol to hang on, so one without a net is made for the test; it
        // goes after the equation built on it.
        uint32_t sym = lrNewSym(lr0Net);
        uint32_t equ = lrBuildPortEqu(block, sym, LR_PT_AZ, false);
        if (lrtEquExists(equ) && lrEquIsOne(equ)) convert = true;
        else if (lrtEquExists(equ) && lrEquIsZero(equ)) convert = dropN = true;
        if (lrtEquExists(equ)) lrDestroyEqu(equ);
        lrDestroySym(sym);
    } else if (lrtPortOnNet(op, lrGndNet)) {
        if (!lrtPortExists(os) || lrtPortOnNet(os, lrVccNet)) convert = true;
        else if (lrtPortOnNet(os, lrGndNet)) convert = dropN = true;
    }
    if (!convert) return false;

    for (uint32_t p : lrInPortsOfUsage(block, LR_A | LR_Q2)) lrDestroyPort(p);
    lrsPortType(qz, LR_PT_Q2Z);
    if (dropN) {
        // The old N inputs go first to free their port types. OS and OP belong to the vanishing
        // mux, and only then are the B/C inputs renamed to the matching N types.
        for (uint32_t p : lrInPortsOfUsage(block, LR_N)) lrDestroyPort(p);
        if (lrtPortExists(os)) lrDestroyPort(os);
        if (lrtPortExists(op)) lrDestroyPort(op);
        for (uint32_t p : lrInPortsOfUsage(block, LR_O)) lrsPortType(p, translateOzTypeToNz(lrgPortType(p)));
    }
    // The ports are listed again by their present types, so B/C inputs just renamed to N types are
    // not taken for O inputs.
    for (uint32_t p : lrInPortsOfUsage(block, LR_O)) lrDestroyPort(p);
    uint32_t pp = lrNewPort(block, LR_PT_PP, 0xFFFFFFFFu);
    lrInsertNetInPort(lrGndNet, pp);
    // Usage is derived again from the ports, because the counts and the LR_Q test in lrQ2Pass read
    // it.
    lrSetBlockPortUsages(block);
    return true;
}

uint16_t lrNumBlocksWithUsage(uint16_t mask)
{
    uint16_t n = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        if (lrgBlockUsage(b) & mask) n++;
    return n;
}

/* One pass of moves over the blocks using the main flip-flop, until stop. */
template <class Move, class Stop>
static void lrQ2Pass(uint16_t &q, uint16_t &q2, Move move, Stop stop)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        if (stop()) return;
        if ((lrgBlockUsage(b) & LR_Q) && move(b)) {
            q2++;
            q--;
        }
    }
}

void lrBalanceQ2Ffs(void)
{
    uint16_t q = lrNumBlocksWithUsage(LR_Q);
    uint16_t q2 = lrNumBlocksWithUsage(LR_Q2);
    uint16_t cells = lrNumAvailLogicCells();
    lrQ2Pass(q, q2, [](uint32_t b) { return lrMoveWireFfToQ2(b, true); }, [&] { return q2 >= cells; });
    // With q = 10 and q2 = 4 the moves give 9/5, 8/6, 7/7 and 6/8, where the pass ends: a tie
    // still allows one more move.
    lrQ2Pass(q, q2, [](uint32_t b) { return lrMoveFfToQ2(b, true); }, [&] { return q2 > q; });
    uint16_t o = lrNumBlocksWithUsage(LR_O);
    if (o > lrNumAvailLogicCells())
        lrQ2Pass(q, q2, [](uint32_t b) { return lrMoveFfToQ2(b, false); }, [&] { return q2 > q; });
}
