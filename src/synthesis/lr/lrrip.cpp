/*
** lrrip.cpp -- constant and buffer ripping after technology mapping
** (lrrip.h).
*/
#include "lr/lrrip.h"

#include <vector>

#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrcheck.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

/* Each output port of the block on a net with an equation: the equation
   built again from the port. */
static void lrRebuildBlockOutEqus(uint32_t block)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetOutPort(p);
        if (!lrtNetExists(net)) continue;
        uint32_t old = lrfNetEqu(net);
        if (!lrtEquExists(old)) continue;
        lrRemoveNetEqu(net, old);
        lrDestroyEqu(old);
        uint32_t equ = lrBuildOutPortEqu(p, false);
        if (lrtEquExists(equ)) lrInsertNetEqu(net, equ);
    }
}

static bool lrtNetProtected(uint32_t net) { return dbIsUserFirmZeb() && (lrgNetFlags(net) & LR_NF_NO_RIP); }

static bool lrtNetCanRip(uint32_t net)
{
    if (net == lrGndNet || net == lrVccNet || lrtNetProtected(net)) return false;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        if (lrgBlockType(lroBlockInPort(p)) == DB_MCELL_IOCONTROL) return false;
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) {
        uint32_t block = lroBlockOutPort(p);
        if (lrgBlockType(block) != DB_MCELL_LOGIC || (lrgBlockDontTouch(block) & LR_DT_NO_CONST)) return false;
        if (lrgPortType(p) == LR_PT_QZ || lrgPortType(p) == LR_PT_Q2Z) return false;
    }
    return true;
}

static void lrRipConstantNet(uint32_t net);

/* The net's drivers go (their block with them when it has no other
   output); its loads move onto the constant net, and the nets their blocks
   drive are ripped in turn when they become constant. */
static void lrRipNetToConstant(uint32_t net, uint32_t constNet)
{
    while (lrtPortExists(lrfNetOutPort(net))) {
        uint32_t driver = lrfNetOutPort(net);
        uint32_t block = lroBlockOutPort(driver);
        if (!lrtPortExists(lrnBlockOutPort(lrfBlockOutPort(block)))) {
            if (lrDebugMask & LR_DEBUG_RIPS) utLogDebug("Ripping block driving %s", lrGetNetName(net));
            lrDestroyBlock(block);
        } else {
            lrDestroyPort(driver);
        }
    }
    while (lrtPortExists(lrfNetInPort(net))) {
        uint32_t load = lrfNetInPort(net);
        uint32_t block = lroBlockInPort(load);
        lrRemoveNetInPort(net, load);
        lrInsertNetInPort(constNet, load);
        lrRebuildBlockOutEqus(block);
        /* The ripping below may destroy the block and its ports: the nets
           are taken first. */
        std::vector<uint32_t> outs;
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
            if (lrtNetExists(lroNetOutPort(p))) outs.push_back(lroNetOutPort(p));
        for (uint32_t out : outs) lrRipConstantNet(out);
    }
}

static void lrRipConstantNet(uint32_t net)
{
    uint32_t equ = lrfNetEqu(net);
    if (!lrtEquExists(equ) || !lrtNetCanRip(net)) return;
    if (lrEquIsOne(equ)) lrRipNetToConstant(net, lrVccNet);
    else if (lrEquIsZero(equ)) lrRipNetToConstant(net, lrGndNet);
}

/* The buffer's input net (the net of its output equation's one literal)
   when the block is a needless buffer, else none. */
static uint32_t lrqBogusBufferInNet(uint32_t block)
{
    if (lrgBlockType(block) != DB_MCELL_LOGIC || (lrgBlockUsage(block) & LR_Q)) return lr0Net;
    uint32_t port = lrfBlockOutPort(block);
    if (!lrtPortExists(port) || lrtPortExists(lrnBlockOutPort(port))) return lr0Net;
    uint32_t out = lroNetOutPort(port);
    if (!lrtNetExists(out)) return lr0Net;
    /* A literal of a constant is not passed on: that net is the constant
       ripping's to rewire, and GND or VCC must keep their own ports. */
    uint32_t equ = lrfNetEqu(out);
    if (!lrtEquExists(equ) || !lrEquIsBuffer(equ)) return lr0Net;
    uint32_t in = lroNetSym(lroSymLit(lrfEquLit(equ)));
    if (!lrtNetExists(in) || in == out) return lr0Net;
    if (lrNetNumLoads(in) > 1 && lrNetNumLoads(out) > 1) return lr0Net;
    if (lrtNetProtected(out) || lrgBlockZebIBuffer(block)) return lr0Net;
    uint32_t dbNet = lrgNetDbNet(out);
    if (dbtNetExists(dbNet) && dbgNetClock(dbNet) == 4) return lr0Net;
    return in;
}

/* Every load, then every driver, of from moves onto to; each moved port's
   block gets its output equations rebuilt; from's equation goes. */
static void lrMergeNetInto(uint32_t from, uint32_t to)
{
    while (lrtPortExists(lrfNetInPort(from))) {
        uint32_t p = lrfNetInPort(from);
        lrRemoveNetInPort(from, p);
        lrInsertNetInPort(to, p);
        lrRebuildBlockOutEqus(lroBlockInPort(p));
    }
    while (lrtPortExists(lrfNetOutPort(from))) {
        uint32_t p = lrfNetOutPort(from);
        lrRemoveNetOutPort(from, p);
        lrInsertNetOutPort(to, p);
        lrRebuildBlockOutEqus(lroBlockOutPort(p));
    }
    uint32_t equ = lrfNetEqu(from);
    if (lrtEquExists(equ)) {
        lrRemoveNetEqu(from, equ);
        lrDestroyEqu(equ);
    }
}

static void lrRipBogusBuffer(uint32_t block, uint32_t in)
{
    uint32_t out = lroNetOutPort(lrfBlockOutPort(block));
    if (lrDebugMask & LR_DEBUG_RIPS) utLogDebug("Ripping bogus buffer driving %s", lrGetNetName(out));
    lrUnlinkBlockLoads(block);
    lrDestroyBlock(block);
    if (dbtNetExists(lrgNetDbNet(out)) && !dbtNetExists(lrgNetDbNet(in))) {
        lrMergeNetInto(in, out);
    } else {
        if (lrgNetFlags(out) & LR_NF_CARRIED) lrsNetFlags(in, (uint16_t)(lrgNetFlags(in) | LR_NF_CARRIED));
        lrMergeNetInto(out, in);
    }
}

void lrRipLogic(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) lrRipConstantNet(net);
    uint32_t next;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (lrgBlockDontTouch(block) & LR_DT_ANY) continue;
        uint32_t in = lrqBogusBufferInNet(block);
        if (lrtNetExists(in)) lrRipBogusBuffer(block, in);
    }
    lrStripDeadLogic();
}
