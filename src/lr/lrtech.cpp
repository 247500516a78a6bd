/*
** lrtech.cpp -- technology mapping (lrtech.h).
*/
#include "lr/lrtech.h"

#include <vector>

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Removes logic-block drivers from nets that have no loads, and takes a logic block apart by
// fragment. lrSplitLogicBlock runs the split: lrSplitBlockFragments moves the ports of A, then F,
// then O with N into new blocks, and what is left becomes the register block or is destroyed. The
// pieces are then joined again through their output nets, and the piece nearest the output is
// returned. In keep mode two net flags record which nets are used on both sides of a split.
#define LR_NO_TERM 0xFFFFFFFFu /* a port without chip-database terminal */

/* ------------------------------------------------------------ block tests */

static bool lrtLogicBlock(uint32_t block) { return lrgBlockType(block) == DB_MCELL_LOGIC; }

/* A net is on a clock when its chip-database net's Clock class is 1, 3, 4
   or 5. */
static bool lrtNetOnClock(uint32_t net)
{
    if (!lrtNetExists(net)) return false;
    uint32_t dbNet = lrgNetDbNet(net);
    if (!dbtNetExists(dbNet)) return false;
    uint8_t clock = dbgNetClock(dbNet);
    return clock == 1 || clock == 3 || clock == 4 || clock == 5;
}

// False for a block that is not logic, for a missing port and for a port whose net has no
// chip-database net.
static bool lrtBlockTypeOnClock(uint32_t block, uint32_t type)
{
    if (!lrtLogicBlock(block)) return false;
    uint32_t port = lrqPortBlockType(block, type);
    return lrtPortExists(port) && lrtNetOnClock(lroNetPort(port));
}

bool lrtBlockF1OnClock(uint32_t block) { return lrtBlockTypeOnClock(block, LR_PT_F1); }

bool lrtBlockA2OnClock(uint32_t block)
{
    return dbgCurrentFamilyType() == KX_ORLEND1 && lrtBlockTypeOnClock(block, LR_PT_A2);
}

/* ---------------------------------------------------------------- helpers */

static void lrSetNetFlag(uint32_t net, uint16_t bits) { lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) | bits)); }
static void lrClearNetFlag(uint32_t net, uint16_t bits) { lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~bits)); }
static bool lrtNetFlag(uint32_t net, uint16_t bits) { return (lrgNetFlags(net) & bits) != 0; }

/* The fragment bit of a port of the type. */
static uint16_t lrTypeFragment(uint32_t type) { return dbgMportTypeUsage((int32_t)type); }

/* An input port of the type on the net. */
static uint32_t lrAddInPort(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, LR_NO_TERM);
    // With no net given the port is still created, but stays unconnected.
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
    return port;
}

/* ------------------------------------------------------ unused outputs */

void lrStripUnusedOutputs(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrtPortExists(lrfNetInPort(net))) continue;
        // The drivers are gathered first because destroying a port during the walk would lose the
        // link to the next one. Drivers on other kinds of block stay, and so does the net.
        std::vector<uint32_t> drivers;
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p))
            if (lrtLogicBlock(lroBlockOutPort(p))) drivers.push_back(p);
        for (uint32_t p : drivers) lrDestroyPort(p);
    }
}

/* -------------------------------------------------------------- splitting */

/* Keep mode: a net reached both by a port that moves and by one that stays
   becomes a root of splitting. */
static void lrMarkKeptNet(uint32_t net, uint16_t own, uint16_t other)
{
    if (!lrtNetExists(net)) return;
    lrSetNetFlag(net, own);
    // The ports may come in either order: the first sets its own flag, and the later one finds the
    // other flag set and makes the net a root. A net that is already a root keeps its kind.
    if (lrtNetFlag(net, other) && lrgNetRoot(net) == LR_ROOT_NONE) lrsNetRoot(net, LR_ROOT_SPLIT);
}

uint32_t lrSplitBlockFragments(uint32_t block, uint16_t mask, uint32_t outType, bool keep, bool count)
{
    if (!(lrgBlockUsage(block) & mask)) return lr0Block;
    uint32_t nb = lrNewBlock(lrgBlockType(block), 0);
    // Marks left by an earlier split are cleared on all input nets before any is set. Clearing
    // them in the loop below would wipe the mark of a net that feeds two ports.
    if (keep)
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
            if (lrtNetExists(lroNetPort(p))) lrClearNetFlag(lroNetPort(p), LR_NF_REACHED | LR_NF_MOVED);
    uint16_t usage = 0;
    for (uint32_t p = lrfBlockInPort(block), next; lrtPortExists(p); p = next) {
        // The next port is read before the move, because moving p to the new block changes its
        // link.
        next = lrnBlockInPort(p);
        uint16_t frag = lrTypeFragment(lrgPortType(p));
        // A flip-flop control port accepted for this mask moves as well, even if its own fragment
        // bit is not in the mask.
        if ((frag & mask) || lrtPortIsFfControl(p, mask)) {
            usage |= frag;
            lrRemoveBlockInPort(block, p);
            lrInsertBlockInPort(nb, p);
            lrsPortDbTerm(p, LR_NO_TERM);
            if (keep) lrMarkKeptNet(lroNetPort(p), LR_NF_MOVED, LR_NF_REACHED);
        } else if (keep) {
            lrMarkKeptNet(lroNetPort(p), LR_NF_REACHED, LR_NF_MOVED);
        }
    }
    for (uint32_t p = lrfBlockOutPort(block), next; lrtPortExists(p); p = next) {
        next = lrnBlockOutPort(p);
        uint16_t frag = lrTypeFragment(lrgPortType(p));
        if (!(frag & mask)) continue;
        usage |= frag;
        lrRemoveBlockOutPort(block, p);
        lrInsertBlockOutPort(nb, p);
        lrsPortDbTerm(p, LR_NO_TERM);
    }
    // The usage word named the fragment but no fragment bit was gathered from the ports, so the
    // new block is dropped and the caller sees none.
    if (!usage) {
        lrDestroyBlock(nb);
        return lr0Block;
    }
    // The caller joins the pieces through this output, so a piece without one gets a port on a new
    // net. That net has no chip-database net, is its own basis, and receives a symbol so that
    // equations can refer to it.
    if (!lrtPortExists(lrqPortBlockType(nb, outType))) {
        uint32_t port = lrNewPort(nb, outType, LR_NO_TERM);
        uint32_t net = lrNewNet(0xFFFFFFFFu, lr0Net, LR_SUFFIX_NONE);
        lrInsertNetOutPort(net, port);
        lrSetNetFlag(net, LR_NF_CAN_MAP);
        lrNewSym(net);
        (void)count;
    }
    lrsBlockUsage(nb, usage);
    return nb;
}

/* The value an unconnected input of the type stands for: its master
   port's tie-off net (the design's GND 0, VCC 1); an input without one
   reads as 1, as the port equations take an absent select input. */
static bool lrTypeTieOffValue(uint32_t type)
{
    if (dbIndexedMports != nullptr && type <= DB_MAX_MPORT_TYPE) {
        uint16_t mport = dbIndexedMports[type];
        if (dbtMportExists(mport) && dbtDesignExists(dbDesign)) {
            uint32_t unet = dboUNetMport(mport);
            // The test against db0Net keeps a port without a net from matching a design whose
            // ground net is also none.
            if (unet != db0Net && unet == dbgDesignNetGnd(dbDesign)) return false;
            if (unet != db0Net && unet == dbgDesignNetVcc(dbDesign)) return true;
        }
    }
    return true;
}

/* The block's input of the type is on the constant opposite to the
   type's tie-off value. */
static bool lrtInTiedOpposite(uint32_t block, uint32_t type)
{
    uint32_t port = lrqPortBlockType(block, type);
    if (!lrtPortExists(port)) return false;
    uint32_t net = lroNetPort(port);
    // If the type ties off to 1, only GND counts as opposite; if it ties off to 0, only VCC does.
    // A missing port takes the tie-off value itself and was answered above.
    return net == (lrTypeTieOffValue(type) ? lrGndNet : lrVccNet);
}

uint32_t lrSplitLogicBlock(uint32_t block, bool keep, bool count)
{
    // Both outputs are looked up before the splits, which move ports out of the block.
    bool hadOz = lrtPortExists(lrqPortBlockType(block, LR_PT_OZ));
    bool hadQz = lrtPortExists(lrqPortBlockType(block, LR_PT_QZ));
    uint32_t a = lrSplitBlockFragments(block, LR_A, LR_PT_AZ, keep, count);
    uint32_t f = lrSplitBlockFragments(block, LR_F, LR_PT_FZ, keep, count);
    uint32_t m = lrSplitBlockFragments(block, LR_O | LR_N, hadOz || hadQz ? LR_PT_OZ : LR_PT_NZ, keep, count);
    uint32_t r = lr0Block;
    // The original block lives on as the register piece when it had a QZ output. Otherwise its
    // ports of use have moved, and the caller's block id is no longer valid.
    if (hadQz) r = block;
    else lrDestroyBlock(block);
    // The F piece is left unconnected only when NP and MP are both on their opposite constants;
    // one alone still needs the link.
    if (lrtBlockExists(f) && lrtBlockExists(m) &&
        !(lrtInTiedOpposite(m, LR_PT_NP) && lrtInTiedOpposite(m, LR_PT_MP))) {
        lrAddInPort(m, LR_PT_F1, lroNetPort(lrqPortBlockType(f, LR_PT_FZ)));
        lrsBlockUsage(m, (uint16_t)(lrgBlockUsage(m) | LR_F));
    }
    if (lrtBlockExists(a) && lrtBlockExists(m) && !lrtInTiedOpposite(m, LR_PT_OP)) {
        lrAddInPort(m, LR_PT_A1, lroNetPort(lrqPortBlockType(a, LR_PT_AZ)));
        lrsBlockUsage(m, (uint16_t)(lrgBlockUsage(m) | LR_A));
    }
    if (lrtBlockExists(r) && lrtBlockExists(m)) {
        uint32_t port = lrqPortBlockType(m, LR_PT_OZ);
        // A QZ output made OZ the output type of the split above, so m must have this port here.
        if (!lrtPortExists(port)) utAssert(UT_FILE, (uint16_t)__LINE__, "lrtPortExists(port)");
        uint32_t mux = lroNetPort(port);
        lrAddInPort(r, LR_PT_C1, mux);
        if (lrtNetExists(mux)) lrSetNetFlag(mux, LR_NF_MUX_TO_FF);
        // The ports of O and N went to m, so the register piece gets new ones: C1 on the OZ net of
        // m, with OP and OS on GND. The usage word gains LR_O to match.
        lrAddInPort(r, LR_PT_OP, lrGndNet);
        lrAddInPort(r, LR_PT_OS, lrGndNet);
        lrsBlockUsage(r, (uint16_t)(lrgBlockUsage(r) | LR_O));
    }
    if (lrtBlockExists(r)) return r;
    if (lrtBlockExists(m)) return m;
    if (!lrtBlockExists(f)) return a;
    if (!lrtBlockExists(a)) return f;
    // Both A and F exist but nothing joins them, so there is no single block to return.
    return lr0Block;
}
