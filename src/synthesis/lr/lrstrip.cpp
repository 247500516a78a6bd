/*
** lrstrip.cpp -- the dead-logic strip (lrstrip.h).  The marking keeps its
** own stack of nets still to follow, so that a long chain of logic does
** not run the call stack deep.
*/
#include "lr/lrstrip.h"

#include <vector>

#include "db/dblookup.h"
#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

static bool lrtNetLive(uint32_t net) { return (lrgNetFlags(net) & LR_NF_LIVE) != 0; }
static void lrSetNetLive(uint32_t net) { lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | LR_NF_LIVE)); }
static void lrSetBlockLive(uint32_t block) { lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | LR_BF_LIVE)); }

/* Nets marked live whose sources are still to be followed. */
static std::vector<uint32_t> lrStripStack;

static void lrTraceLater(uint32_t net)
{
    if (lrtNetLive(net)) return;
    lrSetNetLive(net);
    lrStripStack.push_back(net);
}

/* The block is live; so are the nets of its inputs that feed the fragments
   of the mask (a register control for any register or pad mask). */
static void lrTraceBlockInputs(uint32_t block, uint16_t mask)
{
    lrSetBlockLive(block);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t type = lrgPortType(p);
        if (!(dbgMportTypeUsage((int32_t)type) & mask) && !(lrtFfControlType(type) && (mask & 0x198u))) continue;
        uint32_t net = lroNetInPort(p);
        utAssertTrue(lrtNetExists(net));
        lrTraceLater(net);
    }
}

/* The sources of a live net: through its equation's literals when it has
   one and no driver is left alone by DontTouch, else through the
   driving fragments' inputs of each driver. */
static void lrTraceNetSources(uint32_t net)
{
    bool whole = false;
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
        if (lrgBlockDontTouch(lroBlockOutPort(p)) & LR_DT_ANY) whole = true;
    uint32_t equ = lrfNetEqu(net);
    if (!whole && lrtEquExists(equ)) {
        if (lrtPortExists(lrfNetOutPort(net))) lrSetBlockLive(lroBlockOutPort(lrfNetOutPort(net)));
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            uint32_t newNet = lroNetSym(lroSymLit(lit));
            utAssertTrue(lrtNetExists(newNet));
            lrTraceLater(newNet);
        }
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) {
            if (lrgPortType(p) == LR_PT_QZ) lrTraceBlockInputs(lroBlockOutPort(p), LR_Q);
            else if (lrgPortType(p) == LR_PT_Q2Z) lrTraceBlockInputs(lroBlockOutPort(p), LR_Q2);
        }
    } else {
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
            lrTraceBlockInputs(lroBlockOutPort(p), lrgMportTypeFragCode(lrgPortType(p)));
    }
}

static void lrTraceAll(void)
{
    while (!lrStripStack.empty()) {
        uint32_t net = lrStripStack.back();
        lrStripStack.pop_back();
        lrTraceNetSources(net);
    }
}

static void lrMarkRootBlock(uint32_t block)
{
    lrSetBlockLive(block);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetInPort(p);
        if (!lrtNetExists(net)) utExit("lr: Port does not drive any net");
        lrTraceLater(net);
        lrTraceAll();
    }
}

void lrStripDeadLogic(void)
{
    lrStripStack.clear();
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block))
        lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) & ~LR_BF_LIVE));
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NF_LIVE));

    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        uint32_t type = lrgBlockType(block);
        if (type != DB_MCELL_LOGIC && type != DB_MCELL_RAM) {
            lrMarkRootBlock(block);
            for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
                if (lrtNetExists(lroNetOutPort(p))) lrSetNetLive(lroNetOutPort(p));
        } else if (lrtCellExists(lroCellBlock(block))) {
            lrMarkRootBlock(block);
        }
    }

    uint32_t next;
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = next) {
        next = lrnBlock_(block);
        if (lrgBlockFlags(block) & LR_BF_LIVE) continue;
        if (lrDebugMask & LR_DEBUG_STRIP) {
            uint32_t out = lrfBlockOutPort(block);
            if (lrtPortExists(out)) utLogDebug("Ripping Block driving net %s", lrGetNetName(lroNetOutPort(out)));
            else utLogDebug("Ripping Unnamed block without output port");
        }
        lrDestroyBlock(block);
    }

    if (lrtNetExists(lrGndNet)) lrSetNetLive(lrGndNet);
    if (lrtNetExists(lrVccNet)) lrSetNetLive(lrVccNet);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = next) {
        next = lrnNet_(net);
        if (lrtNetLive(net)) continue;
        if (lrDebugMask & LR_DEBUG_STRIP) utLogDebug("Ripping Net %s", lrGetNetName(net));
        while (lrtPortExists(lrfNetInPort(net))) lrDestroyPort(lrfNetInPort(net));
        while (lrtPortExists(lrfNetOutPort(net))) lrDestroyPort(lrfNetOutPort(net));
        lrDestroyNet(net);
    }
}
