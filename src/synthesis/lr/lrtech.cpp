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
#include "dmlr/dmlr.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrports.h"
#include "lr/lrportequ.h"
#include "lr/lrrip.h"
#include "lr/lrstore.h"
#include "lr/lrtimdrv.h"
#include "lr/lrtree.h"
#include "lr/lrusage.h"

// Maps the optimizer network onto logic cells. lrTechMap marks the blocks to leave alone, drops
// unread outputs, prunes trivial gates and splits LOGIC blocks into gate, mux and register pieces.
// The tree cover then chooses covers over the pieces, and the realisation code here turns the
// chosen covers back into blocks. The steps talk to each other through the shared network store,
// mainly net flags and root marks, so their order matters: LR_NF_REACHED as left by
// lrRealizeCovers is what lrRipUnusedBlocks judges by.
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

// Only LOGIC blocks can answer yes; a block without a port of the type, or with that port on no
// net, answers no.
static bool lrtBlockTypeOnClock(uint32_t block, uint32_t type)
{
    if (!lrtLogicBlock(block)) return false;
    uint32_t port = lrqPortBlockType(block, type);
    return lrtPortExists(port) && lrtNetOnClock(lroNetPort(port));
}

bool lrtBlockF1OnClock(uint32_t block) { return lrtBlockTypeOnClock(block, LR_PT_F1); }

// On the other families an A2 on a clock net neither sets LR_DT_A2_CLOCK nor keeps the block from
// being pruned.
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
    // The port is made even when the net does not exist; the caller then holds an unconnected port
    // of that type.
    uint32_t port = lrNewPort(block, type, LR_NO_TERM);
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
    return port;
}

/* ------------------------------------------------------ unused outputs */

void lrStripUnusedOutputs(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        if (lrtPortExists(lrfNetInPort(net))) continue;
        // The drivers are gathered before any is destroyed, because destroying a port unlinks it
        // from the list being walked. Only ports of LOGIC blocks go; the net itself stays, and so
        // does a pad or other block driving it.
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
    // The test works in either order of ports: whichever kind comes first leaves its flag, and the
    // first port of the other kind finds it. A net that is a root already keeps the root value it
    // has.
    if (!lrtNetExists(net)) return;
    lrSetNetFlag(net, own);
    if (lrtNetFlag(net, other) && lrgNetRoot(net) == LR_ROOT_NONE) lrsNetRoot(net, LR_ROOT_SPLIT);
}

// Moves the ports of the masked fragments to a new block of the same type and makes sure that
// block has an output of outType, on whose net the caller can join the pieces again. Gives
// lr0Block when the block does not use the fragments. The old block's usage is not narrowed here,
// so it still names the fragments that left.
uint32_t lrSplitBlockFragments(uint32_t block, uint16_t mask, uint32_t outType, bool keep, bool count)
{
    if (!(lrgBlockUsage(block) & mask)) return lr0Block;
    uint32_t nb = lrNewBlock(lrgBlockType(block), 0);
    // The two flags live on nets shared with other blocks, so marks from an earlier split are
    // wiped from all of this block's input nets before the first port is judged.
    if (keep)
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
            if (lrtNetExists(lroNetPort(p))) lrClearNetFlag(lroNetPort(p), LR_NF_REACHED | LR_NF_MOVED);
    uint16_t usage = 0;
    // The next port is read first, since moving the port into the new block's list replaces its
    // link.
    for (uint32_t p = lrfBlockInPort(block), next; lrtPortExists(p); p = next) {
        next = lrnBlockInPort(p);
        uint16_t frag = lrTypeFragment(lrgPortType(p));
        // A register control port goes along with the register it controls even when its own
        // fragment bit is outside the mask.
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
    // The usage named a fragment, but no moved port carries a fragment bit, so there is no piece
    // to hand back.
    if (!usage) {
        lrDestroyBlock(nb);
        return lr0Block;
    }
    // A gate that was read only inside its block has no output port of its own. It gets one here
    // on a fresh net with a symbol, marked as open to mapping; without it the caller would have no
    // net to lead to the mux or register piece.
    if (!lrtPortExists(lrqPortBlockType(nb, outType))) {
        uint32_t port = lrNewPort(nb, outType, LR_NO_TERM);
        uint32_t net = lrNewNet(0xFFFFFFFFu, lr0Net, LR_SUFFIX_NONE);
        lrInsertNetOutPort(net, port);
        lrSetNetFlag(net, LR_NF_CAN_MAP);
        lrNewSym(net);
        if (count) lrNumCoverableNets++;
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
    // A missing port counts as not tied. For a type whose tie-off value is 1 the opposite is
    // lrGndNet, which is the net the pruning puts on OP, MP and NP to take a mux away from its
    // gate.
    uint32_t port = lrqPortBlockType(block, type);
    if (!lrtPortExists(port)) return false;
    uint32_t net = lroNetPort(port);
    return net == (lrTypeTieOffValue(type) ? lrGndNet : lrVccNet);
}

// Splits one block into an A gate, an F gate, a mux piece and a register piece, then reconnects
// them by nets: FZ to F1 and AZ to A1 of the mux, OZ to C1 of the register. Returns the piece
// furthest downstream: register, then mux, then a lone gate. With both gates but neither mux nor
// register there is no single last piece, and the result is lr0Block.
uint32_t lrSplitLogicBlock(uint32_t block, bool keep, bool count)
{
    // Both are read before the split moves the ports away. A block with QZ but no OZ still needs
    // OZ on its mux piece, because that net becomes the register's data.
    bool hadOz = lrtPortExists(lrqPortBlockType(block, LR_PT_OZ));
    bool hadQz = lrtPortExists(lrqPortBlockType(block, LR_PT_QZ));
    uint32_t a = lrSplitBlockFragments(block, LR_A, LR_PT_AZ, keep, count);
    uint32_t f = lrSplitBlockFragments(block, LR_F, LR_PT_FZ, keep, count);
    uint32_t m = lrSplitBlockFragments(block, LR_O | LR_N, hadOz || hadQz ? LR_PT_OZ : LR_PT_NZ, keep, count);
    uint32_t r = lr0Block;
    // With QZ the original block lives on as the register piece; without it the block is
    // destroyed, so a caller must not use its number afterwards.
    if (hadQz) r = block;
    else lrDestroyBlock(block);
    // The F gate feeds both muxes, so it is left unconnected only when NP and MP are both tied off
    // against it; one of them still open is enough to join it. The A gate below hangs on OP alone.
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
        if (!lrtPortExists(port)) utAssert(UT_FILE, (uint16_t)__LINE__, "lrtPortExists(port)");
        uint32_t mux = lroNetPort(port);
        // The register takes its data through its own O mux: C1 carries the mux piece's output,
        // and OP and OS on ground hold the mux at the setting that passes it.
        lrAddInPort(r, LR_PT_C1, mux);
        if (lrtNetExists(mux)) lrSetNetFlag(mux, LR_NF_MUX_TO_FF);
        lrAddInPort(r, LR_PT_OP, lrGndNet);
        lrAddInPort(r, LR_PT_OS, lrGndNet);
        lrsBlockUsage(r, (uint16_t)(lrgBlockUsage(r) | LR_O));
    }
    if (lrtBlockExists(r)) return r;
    if (lrtBlockExists(m)) return m;
    if (!lrtBlockExists(f)) return a;
    if (!lrtBlockExists(a)) return f;
    return lr0Block;
}

/* ---------------------------------------------------------------- marking */

static bool lrtRealNet(uint32_t net) { return lrtNetExists(net) && net != lrVccNet && net != lrGndNet; }

// Constants do not count, so a direct select that pruning has put on ground does not make a block
// untouchable, while one driven by a signal does.
static bool lrtTypeOnRealNet(uint32_t block, uint32_t type)
{
    uint32_t port = lrqPortBlockType(block, type);
    return lrtPortExists(port) && lrtRealNet(lroNetPort(port));
}

// The new bits are added to the DontTouch bits already on the block. The input pairs are looked at
// only when lrDebugMask has LR_DEBUG_TECH_PAIRS.
void lrMarkDontTouchBlocks(void)
{
    static const uint32_t pairs[][2] = {
        {LR_PT_B1, LR_PT_B2}, {LR_PT_C1, LR_PT_C2}, {LR_PT_D1, LR_PT_D2}, {LR_PT_E1, LR_PT_E2}};
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        uint16_t bits = 0;
        if (lrtTypeOnRealNet(b, LR_PT_OP) || lrtTypeOnRealNet(b, LR_PT_MP) || lrtTypeOnRealNet(b, LR_PT_NP))
            bits |= LR_DT_DIRECT_SEL;
        if (lrtBlockF1OnClock(b)) bits |= LR_DT_F1_CLOCK;
        if (lrtBlockA2OnClock(b)) bits |= LR_DT_A2_CLOCK;
        if (lrDebugMask & LR_DEBUG_TECH_PAIRS)
            for (const auto &pair : pairs)
                if (lrtTypeOnRealNet(b, pair[0]) && lrtTypeOnRealNet(b, pair[1])) bits |= LR_DT_PAIR;
        uint32_t q2z = lrqPortBlockType(b, LR_PT_Q2Z);
        if (lrtPortExists(q2z) && lrtRealNet(lroNetPort(q2z))) bits |= LR_DT_Q2Z;
        lrsBlockDontTouch(b, (uint16_t)(lrgBlockDontTouch(b) | bits));
    }
}

/* ---------------------------------------------------------------- pruning */

void removeInPortsOfUsage(uint32_t block, uint16_t fragment)
{
    // A gate's inputs are six consecutive port types, so A1 up to A1 + 5 are removed for LR_A, and
    // the same span from F1 for LR_F. Any other fragment ends the program.
    uint32_t first;
    if (fragment == LR_A) first = LR_PT_A1;
    else if (fragment == LR_F) first = LR_PT_F1;
    else utExit("lr: removeInPortsOfUsage: wrong fragment");
    std::vector<uint32_t> gone;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortType(p) >= first && lrgPortType(p) < first + 6) gone.push_back(p);
    for (uint32_t p : gone) lrDestroyPort(p);
}

/* Each output net of the block that has an equation gets the flattened
   equation of its port. */
static void lrRebuildOutputEqus(uint32_t block)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net)) continue;
        uint32_t old = lrfNetEqu(net);
        if (!lrtEquExists(old)) continue;
        lrRemoveNetEqu(net, old);
        lrDestroyEqu(old);
        uint32_t equ = lrBuildOutPortEqu(p, true);
        // When no equation can be built the net is left with none, as the old one is already
        // destroyed.
        if (lrtEquExists(equ)) lrInsertNetEqu(net, equ);
    }
}

static bool lrtBlockHas(uint32_t block, uint32_t type) { return lrtPortExists(lrqPortBlockType(block, type)); }

/* The gate's input ports (first: A1 or F1). */
static std::vector<uint32_t> lrGateInputs(uint32_t block, uint32_t first)
{
    std::vector<uint32_t> ins;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortType(p) >= first && lrgPortType(p) < first + 6) ins.push_back(p);
    return ins;
}

// Port types alternate within a gate: first, first + 2 and first + 4 are plain, first + 1, first +
// 3 and first + 5 inverting. A2, one after A1, is therefore inverting.
static bool lrtInvertingGateType(uint32_t type, uint32_t first) { return ((type - first) & 1) != 0; }

static void lrDropUsage(uint32_t block, uint16_t bits)
{
    lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) & ~bits));
}

/* The A gate of no input, or of one that may become the O mux's direct
   select. */
static void lrPruneAGate(uint32_t block)
{
    // The gate can go only if nothing else claims it: no direct select already in place, no AZ
    // output showing its value, and an O mux to take over its input.
    if (lrtBlockHas(block, LR_PT_OS) || lrtBlockHas(block, LR_PT_OP) || lrtBlockHas(block, LR_PT_AZ)) return;
    if (!(lrgBlockUsage(block) & LR_O)) return;
    std::vector<uint32_t> ins = lrGateInputs(block, LR_PT_A1);
    if (ins.size() > 1) return;
    if (ins.size() == 1) {
        uint32_t port = ins[0];
        if (lrtInvertingGateType(lrgPortType(port), LR_PT_A1)) {
            // An inverting input needs its polarity swapped before it can serve as OS, and that is
            // not done in a block that also has an NZ output.
            if (lrtBlockHas(block, LR_PT_NZ)) return;
            lrSwapAndInputPolarity(port);
        }
        // Changing the type in place keeps the port on its net and takes it out of the A1 range,
        // so the removal of the A inputs below does not touch it. With no input at all, only OP is
        // added.
        lrsPortType(port, LR_PT_OS);
    }
    lrAddInPort(block, LR_PT_OP, lrGndNet);
    lrDropUsage(block, LR_A);
    if (!ins.empty()) removeInPortsOfUsage(block, LR_A);
    lrRebuildOutputEqus(block);
}

/* A missing output of the type, made for the moment on a net of its own
   with a symbol; none when the block has one. */
static uint32_t lrTempOutput(uint32_t block, uint32_t type)
{
    // Returning lr0Port for an output that already exists makes the matching lrDropTempOutput do
    // nothing, so a real output is never dropped by mistake.
    if (lrtBlockHas(block, type)) return lr0Port;
    uint32_t port = lrNewPort(block, type, LR_NO_TERM);
    uint32_t net = lrNewNet(0xFFFFFFFFu, lr0Net, LR_SUFFIX_NONE);
    lrInsertNetOutPort(net, port);
    lrNewSym(net);
    return port;
}

static void lrDropTempOutput(uint32_t port)
{
    if (!lrtPortExists(port)) return;
    uint32_t net = lroNetPort(port);
    lrDestroyPort(port);
    if (lrtNetExists(net)) lrDestroyNet(net);
}

/* Whether the equation of the block's output of the type (its own
   outputs as literals) reads the net. */
static bool lrtOutputReadsNet(uint32_t block, uint32_t type, uint32_t net)
{
    // The block must already have an output of the type. The equation is built only to look for
    // the net's literal and is destroyed again; a net without a symbol cannot appear as a literal
    // and counts as not read.
    uint32_t port = lrqPortBlockType(block, type);
    uint32_t own = lroNetPort(port);
    if (!lrtNetExists(own) || !lrtNetExists(net)) return false;
    if (!lrtSymExists(lrfNetSym(own))) lrNewSym(own);
    uint32_t equ = lrBuildPortEqu(block, lrfNetSym(own), type, false);
    bool reads = lrtEquExists(equ) && lrtSymExists(lrfNetSym(net)) && lrtLitExists(lrqLitEquSym(equ, lrfNetSym(net)));
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    return reads;
}

/* The F gate of fewer than two inputs: its one input becomes the direct
   select of each mux that reads the gate. */
static void lrPruneFGate(uint32_t block)
{
    static const uint32_t selects[] = {LR_PT_MS, LR_PT_MP, LR_PT_NS, LR_PT_NP, LR_PT_FZ};
    // An FZ output means the gate is also read outside the block, and an existing direct select
    // means a mux is already set up; either way the gate stays.
    for (uint32_t type : selects)
        if (lrtBlockHas(block, type)) return;
    uint16_t usage = lrgBlockUsage(block);
    if (!(usage & (LR_O | LR_N))) return;
    std::vector<uint32_t> ins = lrGateInputs(block, LR_PT_F1);
    if (ins.size() > 1) return;
    if (ins.size() == 1) {
        uint32_t port = ins[0];
        uint32_t x = lroNetPort(port);
        if (lrtInvertingGateType(lrgPortType(port), LR_PT_F1)) lrSwapAndInputPolarity(port);
        lrDestroyPort(port);
        // The equations can name the F gate as a literal only if it has an output net with a
        // symbol, and each mux needs an output to build an equation for. Missing outputs are
        // therefore added just for the two tests and dropped in reverse order.
        uint32_t tempNz = lrTempOutput(block, LR_PT_NZ);
        uint32_t tempOz = lrTempOutput(block, LR_PT_OZ);
        uint32_t tempFz = lrTempOutput(block, LR_PT_FZ);
        uint32_t fz = lroNetPort(lrqPortBlockType(block, LR_PT_FZ));
        bool nReads = (usage & LR_N) && lrtOutputReadsNet(block, LR_PT_NZ, fz);
        bool oReads = (usage & LR_O) && lrtOutputReadsNet(block, LR_PT_OZ, fz);
        lrDropTempOutput(tempFz);
        lrDropTempOutput(tempOz);
        lrDropTempOutput(tempNz);
        // Say both muxes are in use but only O reads the gate: MS is put on the input's net, NS is
        // not added, and MP and NP both go to ground below.
        if (nReads) lrAddInPort(block, LR_PT_NS, x);
        if (oReads) lrAddInPort(block, LR_PT_MS, x);
    }
    if (usage & LR_O) lrAddInPort(block, LR_PT_MP, lrGndNet);
    if (usage & LR_N) lrAddInPort(block, LR_PT_NP, lrGndNet);
    lrDropUsage(block, LR_F);
    removeInPortsOfUsage(block, LR_F);
    lrRebuildOutputEqus(block);
}

void lrPruneGates(void)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        // Blocks with a clock on F1 or A2 are passed over, since pruning would move that input off
        // its gate port onto a select.
        if (!lrtLogicBlock(b) || lrtBlockF1OnClock(b) || lrtBlockA2OnClock(b)) continue;
        lrPruneAGate(b);
        lrPruneFGate(b);
    }
}

/* -------------------------------------------------------------- splitting */

void lrSplitLogicBlocks(void)
{
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) lrClearNetFlag(n, LR_NF_MUX_TO_FF);
    // Pieces made by splitting join the list behind the old blocks. With blocks 1, 2 and 3, the
    // pieces of 1 follow 3, and stopping after 3 keeps the pieces from being split again.
    uint32_t last = lrPT_.BlockLast;
    for (uint32_t b = lrPT_.BlockFirst, next; lrtBlockExists(b); b = next) {
        // Read before the split, which may destroy the block.
        next = lrnBlock_(b);
        bool end = b == last;
        if (!(lrgBlockDontTouch(b) & LR_DT_TOUCH_MASK) && lrtLogicBlock(b) && !lrgBlockZebIBuffer(b))
            lrSplitLogicBlock(b, false, false);
        if (end) break;
    }
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrSetBlockPortUsages(b);
}

/* ------------------------------------------------------------ realisation */

uint32_t lrqNetCover(uint32_t net)
{
    uint32_t block = lrqNetDriverBlock(net);
    if (!lrtBlockExists(block)) return lr0Cover;
    return lrtNetInverted(net) ? lrfBlockNegCover(block) : lrfBlockPosCover(block);
}

// The new block hangs on the same nets the cover's ports name, with the same port types, so it
// takes its place in the network without further wiring. A cover with no output port gives a block
// that drives nothing.
uint32_t lrBuildCoverBlock(uint32_t cover)
{
    uint32_t block = lrNewBlock(DB_MCELL_LOGIC, lrgCoverUsage(cover));
    uint32_t outCPort = lrfCoverOutCPort(cover);
    if (lrDebugMask & LR_DEBUG_TECH_RIPS) {
        uint32_t net = lrtCPortExists(outCPort) ? lroNetCPort(outCPort) : lr0Net;
        uint32_t equ = lrtNetExists(net) ? lrfNetEqu(net) : lr0Equ;
        uint32_t root = lrtEquExists(equ) ? lrfEquOp(equ) : lr0Op;
        utLogPrintf("Building block from cover: ");
        if (lrtOpExists(root)) lrWriteOps(root, lrgOpInv(root) && lrgOpType(root) != LR_OP_LIT);
        utLogPrintf("\n");
    }
    if (lrtCPortExists(outCPort)) {
        uint32_t port = lrNewPort(block, lrgCPortType(outCPort), LR_NO_TERM);
        if (lrtNetExists(lroNetCPort(outCPort))) lrInsertNetOutPort(lroNetCPort(outCPort), port);
    }
    for (uint32_t cp = lrfCoverCPort(cover); lrtCPortExists(cp); cp = lrnCoverCPort(cp))
        lrAddInPort(block, lrgCPortType(cp), lroNetCPort(cp));
    return block;
}

/* One cover: its input nets no longer marked reached, its blocks
   destroyed (an inner net they drove no longer forced), its block built. */
static void lrRealizeOneCover(uint32_t cover)
{
    // The marks are cleared before lrRealizeCover asks lrqInputCover about these same ports,
    // because that lookup passes over any net already marked.
    for (uint32_t cp = lrfCoverCPort(cover); lrtCPortExists(cp); cp = lrnCoverCPort(cp))
        if (lrtNetExists(lroNetCPort(cp))) lrClearNetFlag(lroNetCPort(cp), LR_NF_REACHED);
    std::vector<uint32_t> blocks;
    for (uint32_t c = lrfCoverCobl(cover); lrtCoblExists(c); c = lrnCoverCobl(c)) blocks.push_back(lroBlockCobl(c));
    for (uint32_t b : blocks) {
        if (!lrtBlockExists(b)) continue;
        uint32_t out = lrfBlockOutPort(b);
        uint32_t net = lrtPortExists(out) ? lroNetPort(out) : lr0Net;
        if (lrDebugMask & LR_DEBUG_TECH_RIPS)
            utLogDebug("Ripping block %u (drives %s)", (unsigned)b,
                       lrtNetExists(net) && lrtSymExists(lrfNetSym(net)) ? lrGetSymName(lrfNetSym(net)) : "");
        if (lrtNetExists(net) && !lrtNetRoot(net)) lrClearNetFlag(net, 0x100);
        lrDestroyBlock(b);
    }
    // The old blocks are gone by now, so the new one does not become a second driver of the
    // cover's output net. The cover and its ports must outlive the blocks they replace, as the new
    // block is built from them.
    lrBuildCoverBlock(cover);
}

/* The cover an input cover port leads to, still to realise: none unless
   its net is not yet reached, no root and coverable.  The net is marked
   reached; read inverted, it is carried inverted and its driver's negative
   cover is the one; a driver without that cover gives none. */
static uint32_t lrqInputCover(uint32_t cport)
{
    uint32_t net = lroNetCPort(cport);
    if (!lrtNetExists(net) || lrtNetFlag(net, LR_NF_REACHED) || lrtNetRoot(net) || !lrtNetCanTechMap(net))
        return lr0Cover;
    // The mark is set before the driver is looked up, so a net without a driver block is still
    // counted as reached.
    lrSetNetFlag(net, LR_NF_REACHED);
    uint32_t block = lrqNetDriverBlock(net);
    if (!lrtBlockExists(block)) return lr0Cover;
    if (lrgCPortInv(cport)) {
        lrSetNetFlag(net, 0x08);
        return lrfBlockNegCover(block);
    }
    return lrfBlockPosCover(block);
}

void lrRealizeCover(uint32_t cover)
{
    /* depth first, each input's covers realised before the next input's:
       a stack of the covers under way with the input port to take next */
    struct lrCoverVisit {
        uint32_t cover;
        uint32_t cport;
    };
    if (!lrtCoverExists(cover)) return;
    lrRealizeOneCover(cover);
    std::vector<lrCoverVisit> stack{{cover, lrfCoverCPort(cover)}};
    while (!stack.empty()) {
        uint32_t cp = stack.back().cport;
        if (!lrtCPortExists(cp)) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before anything is pushed: push_back may move the entries, and
        // the visit must resume at the following input. For a cover with inputs x and y, the
        // covers behind x are all realised before y is looked at.
        stack.back().cport = lrnCoverCPort(cp);
        uint32_t next = lrqInputCover(cp);
        if (!lrtCoverExists(next)) continue;
        lrRealizeOneCover(next);
        stack.push_back({next, lrfCoverCPort(next)});
    }
}

void lrRealizeCovers(void)
{
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) lrClearNetFlag(n, LR_NF_REACHED);
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        // Each root starts a tree of its own. The descent stops at other roots, which get their
        // turn in this loop, and a root without a cover realises nothing.
        if (!(lrgNetRoot(n) & LR_ROOT_ANY) || !lrtNetCanTechMap(n)) continue;
        lrsNetRoot(n, 1);
        if (!lrtNetPhaseForced(n)) utAssert(UT_FILE, (uint16_t)__LINE__, "lrtNetPhaseForced(net)");
        lrRealizeCover(lrqNetCover(n));
    }
}

void lrRipUnusedBlocks(void)
{
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        // Must run while the flags are still as lrRealizeCovers left them. A coverable net that is
        // no root and was not reached is needed by no realised cover, so its driver's block goes;
        // nets inside a cover have usually lost their driver already and are skipped.
        if (lrtNetFlag(n, LR_NF_REACHED) || lrtNetRoot(n) || !lrtNetCanTechMap(n)) continue;
        uint32_t driver = lrfNetOutPort(n);
        if (!lrtPortExists(driver)) continue;
        if (lrDebugMask & LR_DEBUG_TECH_RIPS) utLogDebug("Ripping unused block driving %s", lrGetNetName(n));
        lrDestroyBlock(lroBlockOutPort(driver));
    }
}

/* ---------------------------------------------------------------- lookups */

uint32_t lrqBlockDbBlock(uint16_t dbBlock)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        if (lrgBlockDbBlock(b) == dbBlock) return b;
    return lr0Block;
}

// Goes from the block's port in the chip database to its master port, from there to the cell's
// port with the same master, and last to the input port here that carries that cell port. A break
// anywhere in the chain gives lr0Port, as does a match that is not among the block's inputs.
uint32_t lrqInPortBlockDbBort(uint32_t block, uint32_t dbBort)
{
    if (!dbtBortExists(dbBort)) return lr0Port;
    uint16_t dbBlock = dboBlockBort(dbBort);
    uint16_t cell = dbtBlockExists(dbBlock) ? dboCellBlock(dbBlock) : db0Cell;
    uint16_t mport = dboMportBort(dbBort);
    if (cell == db0Cell || mport == db0Mport) return lr0Port;
    uint32_t cellPort = db0Port;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (dboMportPort(p) == mport) {
            cellPort = p;
            break;
        }
    if (cellPort == db0Port) return lr0Port;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrgPortDbPort(p) == cellPort) return p;
    return lr0Port;
}

/* ------------------------------------------------------------------- pass */

/* The mapping writes its covers through the logic cell's direct selects
   (the A and F gates pruned onto OP, OS, MP, MS, NP, NS, a flip-flop's
   data passed through the O mux on OP and OS): a part whose cell lacks
   one cannot take the mapped design, and is refused before the network
   changes, since a port of a type without a master port joins neither of
   its block's port lists. */
static void lrCheckSelectPorts(void)
{
    static const struct {
        uint32_t type;
        const char *name;
    } selects[] = {{LR_PT_MS, "MS"}, {LR_PT_NS, "NS"}, {LR_PT_OS, "OS"},
                   {LR_PT_MP, "MP"}, {LR_PT_NP, "NP"}, {LR_PT_OP, "OP"}};
    for (const auto &select : selects) {
        uint32_t type = select.type;
        uint16_t mport = dbIndexedMports != nullptr && type <= DB_MAX_MPORT_TYPE ? dbIndexedMports[type] : db0Mport;
        if (!dbtMportExists(mport)) utError("lr: lrTechMap: the logic cell has no select port %s", select.name);
    }
}

void lrTechMap(bool speedGoal)
{
    bool family7 = dbgCurrentFamilyType() == KX_TARROX_1;
    lrCheckSelectPorts();
    lrMarkDontTouchBlocks();
    // This comes before pruning because an AZ or FZ output, even one nobody reads, keeps its gate
    // from being pruned.
    lrStripUnusedOutputs();
    if (!family7) lrPruneGates();
    lrSplitLogicBlocks();
    // Splitting has moved gates onto nets of their own, so the equations are built anew before the
    // tree cover works; the same is done after each later step that replaces blocks.
    lrBuildNetEqus(1);
    lrRipLogic();
    lrTreeCover(true);
    lrRealizeCovers();
    lrRipUnusedBlocks();
    if (speedGoal) {
        lrBuildNetEqus(1);
        lrTimingDrivenMapping();
    }
    lrBuildNetEqus(1);
    // Blocks built from covers can again hold gates with one input or none. The pruning follows
    // the last equation build because it refreshes only nets that already have an equation.
    if (!family7) lrPruneGates();
}
