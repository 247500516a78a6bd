/*
** lrclkff.cpp -- clock-driven flip-flop lists (lrclkff.h).
*/
#include "lr/lrclkff.h"

#include "db/dbblock.h"
#include "db/dbpredicates.h"
#include "dbmain.h"
#include "lr/lrbuild.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Builds, for the clocks of dbMainBlock, lists of the nets their registers drive.
// lrBuildClockDrivenFfs finds the block where a clock starts, and lrTraceClockNet follows its
// output nets load by load, recursing through blocks that pass the clock on. lrtClockEndsAt
// decides at each load port whether the walk stops, and makes the records as a side effect. They
// go to the clock in lrCurrentClock, which must be set before tracing and is 0xFFFF outside a
// build. The blocks' chosen flags are shared by all clocks of a build and cleared only at its
// start and end.
uint16_t lrCurrentClock = 0xFFFFu;

/* Master-cell types (Block Type). */
enum : uint32_t {
    LR_MC_LOGIC = 1,
    LR_MC_BIDIR = 2,
    LR_MC_CLOCK = 6,
    LR_MC_RAM = 10,
    LR_MC_IOCONTROL = 21,
    LR_MC_PLLOUTPAD = 23,
    LR_MC_PLLRSTPAD = 24,
    LR_MC_PLLMUX = 26,
    LR_MC_MULVANE = 27,
    LR_MC_HWCLOCK = 28,
    LR_MC_SERDES = 29,
    LR_MC_ZEBXBIPAD = 30,
    LR_MC_ZEBXXIN = 31,
    LR_MC_ZEBXXOUT = 32,
    LR_MC_ZEBXCLKXIN = 33,
    LR_MC_MIPS = 34,
    LR_MC_MIPS2 = 35,
    LR_MC_PLLINPAD = 37,
};

/* Port types the walk reads. */
enum : uint32_t {
    LR_CK_ZEBXXCLKOUT = 6,
    LR_CK_ZEBXXCLKIN = 7,
    LR_CK_MULVANE_CLK = 189,
    LR_CK_RD0 = 249,
    LR_CK_RD17 = 266,
    LR_CK_RCLK = 305,
    LR_CK_WCLK = 306,
    LR_CK_HWRCLK = 313,
    LR_CK_HWWCLK = 314,
    LR_CK_ASYNCRD = 315,
    LR_CK_ENABLEFF = 435,
    LR_CK_OUTFF = 436,
    LR_CK_IZ = 455,
    LR_CK_IQQ = 460,
    LR_CK_IQ = 463,
    LR_CK_IC = 465,
    LR_CK_OQQ = 467,
};

/* A record of the register output's net under the current clock. */
static void lrRecordDrivenFf(uint32_t net)
{
    uint16_t ff = dbcDrivenFF();
    dbiClockDrivenFF(lrCurrentClock, ff);
    // An output without a net still gets a record, with db0Net as its output.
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
    return lr0Port;
}

/* A RAM clocked at one of its clock inputs. */
static void lrRecordRamOutputs(uint32_t block)
{
    uint32_t async = lrqInPortOfType(block, LR_CK_ASYNCRD);
    bool asyncOnVcc = lrtPortExists(async) && lroNetPort(async) == lrVccNet;
    // A chosen RAM was recorded before, perhaps under another clock. The net of its last connected
    // output is looked up in the current clock's list: if it is there, a second clock input of the
    // same RAM adds nothing; if not, the outputs are recorded for this clock too.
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
        if (lrgPortType(p) >= LR_CK_RD0 && lrgPortType(p) <= LR_CK_RD17) lrRecordDrivenFf(lroNetPort(p));
    lrsBlockChosen(block, 1);
}

/* Whether the load port ends the walk, making its records. */
static bool lrtClockEndsAt(uint32_t port)
{
    uint32_t block = lroBlockInPort(port);
    uint32_t type = lrgPortType(port);
    switch (lrgBlockType(block)) {
    case LR_MC_LOGIC:
        switch (type) {
        // At these inputs the walk stops without making a record.
        case LR_PT_CLKSEL:
        case LR_PT_PP:
        case LR_PT_PS:
        case LR_PT_QS:
        case LR_PT_QR: return true;
        // A clock on DCLK or QC records the QZ and Q2Z outputs. Other inputs of a logic block
        // return false, so the walk may pass through it.
        case LR_PT_DCLK:
        case LR_PT_QC: lrRecordOutputs(block, {LR_PT_QZ, LR_PT_Q2Z}); return true;
        default: return false;
        }
    // A BIDIR block ends the walk at any input, but only its three clock inputs make records.
    case LR_MC_BIDIR:
        if (type == LR_PT_HWCLK || type == LR_PT_IQC || type == LR_CK_IC)
            lrRecordOutputs(block, {LR_CK_OUTFF, LR_CK_ENABLEFF, LR_CK_OQQ, LR_CK_IQQ, LR_CK_IQ});
        return true;
    case LR_MC_RAM:
        if (type == LR_CK_RCLK || type == LR_CK_WCLK || type == LR_CK_HWRCLK || type == LR_CK_HWWCLK)
            lrRecordRamOutputs(block);
        return true;
    case LR_MC_PLLOUTPAD:
    case LR_MC_PLLRSTPAD:
    case LR_MC_PLLMUX:
    case LR_MC_ZEBXBIPAD:
    case LR_MC_ZEBXXIN:
    case LR_MC_ZEBXXOUT:
    case LR_MC_ZEBXCLKXIN:
    case LR_MC_PLLINPAD: return true;
    case LR_MC_MULVANE:
        if (type == LR_CK_MULVANE_CLK)
            for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
                lrRecordDrivenFf(lroNetPort(p));
        return true;
    case LR_MC_SERDES:
    case LR_MC_MIPS:
    case LR_MC_MIPS2:
        // The net on the clock input itself is recorded here, not an output of the block.
        if (type == LR_CK_ZEBXXCLKIN) lrRecordDrivenFf(lroNetPort(port));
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
        // A chosen block is not entered again, which also ends the recursion on loops. The flag
        // must be set before the outputs are followed, or a loop back into the block would recurse
        // without end.
        if (lrgBlockChosen(b)) continue;
        lrsBlockChosen(b, 1);
        for (uint32_t o = lrfBlockOutPort(b); lrtPortExists(o); o = lrnBlockOutPort(o)) {
            // These are register outputs, which lrtClockEndsAt records; the clock does not run on
            // through them.
            if (lrgPortType(o) == LR_PT_QZ || lrgPortType(o) == LR_PT_Q2Z) continue;
            uint32_t on = lroNetPort(o);
            // In a logic block only outputs whose equation has a literal on this net carry the
            // clock on; other block types are followed without that test.
            if (lrgBlockType(b) == LR_MC_LOGIC && !lrtEquReadsNet(on, net)) continue;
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
    // A false result sends the clock to the general search in lrBuildClockDrivenFfs; true ends its
    // handling, even when nothing was traced.
    uint32_t driver = lrtNetExists(n) ? lrfNetOutPort(n) : lr0Port;
    if (dbtPartIsMips(dbPart)) {
        if (!dbtNetHasMipsClkOutTerm(d)) return false;
        if (lrtPortExists(driver)) lrTraceClockNet(n);
        return true;
    }
    if (dbtPartIsSerdes(dbPart)) {
        if (!lrtPortExists(driver)) return false;
        // A net with a driver is settled here, but traced only if that driver is a ZEBXXCLKOUT
        // port.
        if (lrgPortType(driver) == LR_CK_ZEBXXCLKOUT) lrTraceClockNet(n);
        return true;
    }
    return false;
}

static bool lrtClockSourceType(uint32_t type)
{
    return type == LR_MC_BIDIR || type == LR_MC_CLOCK || type == LR_MC_IOCONTROL || type == LR_MC_HWCLOCK ||
           type == LR_MC_PLLINPAD;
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
        // Loads are looked at first: if the net enters an input of a block, that block is the
        // source, as with a pad's input side. A net without loads falls back to the block that
        // drives it.
        uint32_t port = lrfNetInPort(n);
        if (!lrtPortExists(port)) port = lrfNetOutPort(n);
        if (!lrtPortExists(port)) continue;
        uint32_t source = lrtPortIsInput(port) && lrtBlockExists(lroBlockInPort(port)) ? lroBlockInPort(port)
                                                                                       : lroBlockOutPort(port);
        if (!lrtBlockExists(source) || !lrtClockSourceType(lrgBlockType(source))) continue;
        for (uint32_t o = lrfBlockOutPort(source); lrtPortExists(o); o = lrnBlockOutPort(o)) {
            // Of a BIDIR source's outputs only IZ is followed; the other source types have all
            // their outputs traced.
            if (lrgBlockType(source) == LR_MC_BIDIR && lrgPortType(o) != LR_CK_IZ) continue;
            lrTraceClockNet(lroNetPort(o));
        }
    }
    lrClearBlocksChosen();
    lrCurrentClock = 0xFFFFu;
}
