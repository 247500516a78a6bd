/*
** lrclkff.cpp -- clock-driven flip-flop lists (lrclkff.h).
*/
#include "lr/lrclkff.h"

#include "db/dbblock.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "dbmain.h"
#include "lr/lrbuild.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Fills the chip database's register-output lists by a depth-first walk over the optimizer's
// network, one clock at a time. lrBuildClockDrivenFfs picks the source block of a clock and starts
// lrTraceClockNet on that block's outputs; at each load the walk asks lrtClockEndsAt, which either
// stops it there, making records where the input is a clock input, or lets it go on through the
// block. The target clock is not passed down but read from lrCurrentClock, which must be set
// before a walk starts. Block Chosen is shared as well, by the logic passed through and by the
// RAMs recorded.
uint16_t lrCurrentClock = 0xFFFFu;

/* A record of the register output's net under the current clock. */
static void lrRecordDrivenFf(uint32_t net)
{
    uint16_t ff = dbcDrivenFF();
    dbiClockDrivenFF(lrCurrentClock, ff);
    dbsDrivenFFOutput(ff, lrtNetExists(net) ? lrgNetDbNet(net) : db0Net);
}

/* Records the nets of the block's outputs of the types. */
static void lrRecordOutputs(uint32_t block, std::initializer_list<uint32_t> types)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        for (uint32_t t : types)
            if (lrgPortType(p) == t) lrRecordDrivenFf(lroNetPort(p));
}

static uint32_t lrqInPortOfType(uint32_t block, uint32_t type)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortType(p) == type) return p;
    // A block without such a port is a normal case, so the caller has to test the result before
    // asking for its net.
    return lr0Port;
}

/* A RAM clocked at one of its clock inputs. */
static void lrRecordRamOutputs(uint32_t block)
{
    uint32_t async = lrqInPortOfType(block, DB_MPORT_RAM_ASYNCRD);
    bool asyncOnVcc = lrtPortExists(async) && lroNetPort(async) == lrVccNet;
    // One clock can reach a RAM twice, say on RCLK and then on WCLK. Unless the asynchronous-read
    // input is on VCC, the second visit must add nothing. Chosen alone cannot tell, since it stays
    // set from one clock to the next, so the current clock's list is searched for the net of the
    // last connected output. A RAM marked under an earlier clock is not found there and still gets
    // its records.
    if (!asyncOnVcc && lrgBlockChosen(block)) {
        uint32_t last = lr0Net;
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
            if (lrtNetExists(lroNetPort(p))) last = lroNetPort(p);
        if (lrtNetExists(last)) {
            uint32_t dbNet = lrgNetDbNet(last);
            for (uint16_t ff = dbfClockDrivenFF(lrCurrentClock); ff != db0DrivenFF; ff = dbnClockDrivenFF(ff))
                if (dbgDrivenFFOutput(ff) == dbNet) return;
        }
    }
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrgPortType(p) >= DB_MPORT_RAM_RD0 && lrgPortType(p) <= DB_MPORT_RAM_RD17) lrRecordDrivenFf(lroNetPort(p));
    lrsBlockChosen(block, 1);
}

/* Whether the load port ends the walk, making its records. */
static bool lrtClockEndsAt(uint32_t port)
{
    uint32_t block = lroBlockInPort(port);
    uint32_t type = lrgPortType(port);
    // True stops the walk whether or not a record was made: on QS or QR of a logic cell the clock
    // just ends, on QC or DCLK the nets of QZ and Q2Z are recorded. False sends the walk on
    // through the block.
    switch (lrgBlockType(block)) {
    case DB_MCELL_LOGIC:
        switch (type) {
        case LR_PT_CLKSEL:
        case LR_PT_PP:
        case LR_PT_PS:
        case LR_PT_QS:
        case LR_PT_QR: return true;
        case LR_PT_DCLK:
        case LR_PT_QC: lrRecordOutputs(block, {LR_PT_QZ, LR_PT_Q2Z}); return true;
        default: return false;
        }
    case DB_MCELL_BIDIR:
        if (type == LR_PT_HWCLK || type == LR_PT_IQC || type == DB_MPORT_BIDIR_IC)
            lrRecordOutputs(block, {DB_MPORT_BIDIR_OUTFF, DB_MPORT_BIDIR_ENABLEFF, DB_MPORT_BIDIR_OQQ,
                                    DB_MPORT_BIDIR_IQQ, DB_MPORT_BIDIR_IQ});
        return true;
    case DB_MCELL_RAM:
        if (type == DB_MPORT_RAM_RCLK || type == DB_MPORT_RAM_WCLK || type == DB_MPORT_RAM_HWRCLK ||
            type == DB_MPORT_RAM_HWWCLK)
            lrRecordRamOutputs(block);
        return true;
    case DB_MCELL_PLLOUTPAD:
    case DB_MCELL_PLLRSTPAD:
    case DB_MCELL_PLLMUX:
    case DB_MCELL_ZEBXBIPAD:
    case DB_MCELL_ZEBXXIN:
    case DB_MCELL_ZEBXXOUT:
    case DB_MCELL_ZEBXCLKXIN:
    case DB_MCELL_PLLINPAD: return true;
    case DB_MCELL_MULVANE:
        if (type == DB_MPORT_MULVANE_CLK)
            for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
                lrRecordDrivenFf(lroNetPort(p));
        return true;
    case DB_MCELL_SERDES:
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
        if (type == DB_MPORT_SERDES_ZEBXXCLKIN) lrRecordDrivenFf(lroNetPort(port));
        return true;
    default: return false;
    }
}

/* The equation of the net has a literal on the other net. */
static bool lrtEquReadsNet(uint32_t net, uint32_t other)
{
    uint32_t equ = lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
    if (!lrtEquExists(equ)) return false;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        if (lrtSymExists(sym) && lroNetSym(sym) == other) return true;
    }
    return false;
}

void lrTraceClockNet(uint32_t net)
{
    if (!lrtNetExists(net)) return;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        if (lrtClockEndsAt(p)) continue;
        uint32_t b = lroBlockInPort(p);
        if (lrgBlockChosen(b)) continue;
        // Marked before its outputs are followed, so that a loop in the logic comes back to a
        // marked block and the recursion ends.
        lrsBlockChosen(b, 1);
        for (uint32_t o = lrfBlockOutPort(b); lrtPortExists(o); o = lrnBlockOutPort(o)) {
            if (lrgPortType(o) == LR_PT_QZ || lrgPortType(o) == LR_PT_Q2Z) continue;
            uint32_t on = lroNetPort(o);
            // A logic block can hold separate functions. With one output clk AND en and another a
            // AND b, only the first has a literal on the clock's net and is followed.
            if (lrgBlockType(b) == DB_MCELL_LOGIC && !lrtEquReadsNet(on, net)) continue;
            lrTraceClockNet(on);
        }
    }
}

static void lrClearBlocksChosen(void)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrsBlockChosen(b, 0);
}

/* The hard blocks' clocks: true when the clock is handled here. */
static bool lrTraceSpecialClock(uint32_t d, uint32_t n)
{
    uint32_t driver = lrtNetExists(n) ? lrfNetOutPort(n) : lr0Port;
    if (dbtPartIsMips(dbPart)) {
        if (!dbtNetHasMipsClkOutTerm(d)) return false;
        if (lrtPortExists(driver)) lrTraceClockNet(n);
        return true;
    }
    if (dbtPartIsSerdes(dbPart)) {
        // An undriven net may be a clock coming in through a pad, so it is left to the caller's
        // search.
        if (!lrtPortExists(driver)) return false;
        if (lrgPortType(driver) == DB_MPORT_SERDES_ZEBXXCLKOUT) lrTraceClockNet(n);
        return true;
    }
    return false;
}

static bool lrtClockSourceType(uint32_t type)
{
    return type == DB_MCELL_BIDIR || type == DB_MCELL_CLOCK || type == DB_MCELL_IOCONTROL || type == DB_MCELL_HWCLOCK ||
           type == DB_MCELL_PLLINPAD;
}

void lrBuildClockDrivenFfs(void)
{
    lrClearBlocksChosen();
    for (uint16_t clock = dbMainBlock.ClockFirst; dbtClockExists(clock); clock = dbnClock_(clock)) {
        lrCurrentClock = clock;
        uint32_t d = dboNetClock(clock);
        uint32_t n = lrqNetDbNet(d);
        if (lrTraceSpecialClock(d, n)) continue;
        if (!lrtNetExists(n)) continue;
        // The first load is looked at before the driver, because a net outside a pad has the pad's
        // own input as its load and the pad is then the source.
        uint32_t port = lrfNetInPort(n);
        if (!lrtPortExists(port)) port = lrfNetOutPort(n);
        if (!lrtPortExists(port)) continue;
        uint32_t source = lrtPortIsInput(port) && lrtBlockExists(lroBlockInPort(port)) ? lroBlockInPort(port)
                                                                                       : lroBlockOutPort(port);
        if (!lrtBlockExists(source) || !lrtClockSourceType(lrgBlockType(source))) continue;
        for (uint32_t o = lrfBlockOutPort(source); lrtPortExists(o); o = lrnBlockOutPort(o)) {
            // Pad outputs such as IQ and IQQ are register outputs; following them would take
            // registered data for the clock.
            if (lrgBlockType(source) == DB_MCELL_BIDIR && lrgPortType(o) != DB_MPORT_BIDIR_IZ) continue;
            lrTraceClockNet(lroNetPort(o));
        }
    }
    lrClearBlocksChosen();
    lrCurrentClock = 0xFFFFu;
}
