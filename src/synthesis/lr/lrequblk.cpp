/*
** lrequblk.cpp -- blocks built from equations and block compression
** (lrequblk.h).
*/
#include "lr/lrequblk.h"

#include <map>
#include <vector>

#include "db/dbnames.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrhtbl.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrsel.h"
#include "lr/lrstore.h"

// Turns a logic equation into a tree of logic blocks and merges a block with its latest-arriving
// fanin by the same route. The builder minimizes the equation, picks up to two selects, puts them
// on the gates and connects what remains as cofactors; a cofactor of two or more literals becomes
// a block of its own by recursion. A sub-block table, created before a build and freed after it,
// lets equal or complementary cofactors share one block. Lookups and inserts act on one current
// hash key that each nested build overwrites, so the key is started afresh before each use.
static constexpr uint32_t MCLOGIC = DB_MCELL_LOGIC;

/* The equations each sub-block table stores, released with it. */
static std::map<uint16_t, std::vector<uint32_t>> lrEquBlockCopies;

// Flip-flop outputs (QZ, Q2Z) and ports of blocks that are not logic cells give false, as does a
// missing port or block, so a caller may pass an unchecked handle.
bool lrtCombOutPort(uint32_t port)
{
    if (!lrtPortExists(port)) return false;
    uint32_t block = lroBlockOutPort(port);
    if (!lrtBlockExists(block) || lrgBlockType(block) != MCLOGIC) return false;
    uint32_t type = lrgPortType(port);
    return type != LR_PT_QZ && type != LR_PT_Q2Z;
}

/* ------------------------------------------------------- the sub-block table */

uint16_t lrNewEquBlockTable(void)
{
    uint16_t table = lrNewHtbl();
    // The index creates the entry, and the clear drops a list left under the same number, so that
    // freeing this table cannot destroy equations of another.
    lrEquBlockCopies[table].clear();
    return table;
}

// Ends the life of the table and of the equation copies its entries point to. The blocks and nets
// built through it stay. Equations already gone are skipped.
void lrFreeEquBlockTable(uint16_t table)
{
    auto it = lrEquBlockCopies.find(table);
    if (it != lrEquBlockCopies.end()) {
        for (uint32_t equ : it->second)
            if (lrtEquExists(equ)) lrDestroyEqu(equ);
        lrEquBlockCopies.erase(it);
    }
    if (lrtHtblExists(table)) lrDestroyHtbl(table);
}

/* Appends the structure key of the subtree to the current key. */
static void lrAddStructKey(uint32_t op)
{
    lrHashAddChar((uint8_t)lrgOpType(op));
    lrHashAddChar(lrgOpInv(op) ? 1 : 0);
    // Literals are keyed by symbol id, so two cofactors match only when they read the same signals
    // in the same structure and order; a reordered but equal function is a miss.
    if (lrgOpType(op) == LR_OP_LIT) lrHashAddInt(lrgSymId(lroSymOp(op)));
    for (uint32_t c = lrfOpOp(op); lrtOpExists(c); c = lrnOpOp(c)) lrAddStructKey(c);
    // Closes the operand list. Without it, an operand nested in a child and one that follows the
    // child could give the same key.
    lrHashAddInt(0);
}

/* The current key: the tag byte, then the equation's structure. */
static void lrStartStructKey(uint8_t tag, uint32_t equ)
{
    lrHashStart();
    // Tag 0 marks an equation's own structure, tag 1 the structure of its complement, so both
    // kinds of entry live in one table without being mixed up.
    lrHashAddChar(tag);
    lrAddStructKey(lrfEquOp(equ));
}

/* ------------------------------------------------------------ gate inputs */

/* A new input port of the type on the net. */
static void lrAddInPort(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, 0xFFFFFFFFu);
    lrInsertNetInPort(net, port);
}

// Plain and inverting inputs alternate in the port types, counted separately from first. For
// literals a, not b, c the ports are first, first + 1 and first + 2. Each polarity has three
// places; a fourth literal of one polarity ends in utExit.
static void lrBuildGatePorts(uint32_t block, uint32_t sel, uint32_t first, const char *who)
{
    uint32_t plain = 0, inverted = 0;
    for (uint32_t lit = lrfSelLit(sel); lrtLitExists(lit); lit = lrnSelLit(lit)) {
        uint32_t net = lroNetSym(lroSymLit(lit));
        if (lrgLitInv(lit)) {
            if (inverted == 3) utExit("lr: %s: too many inverting lits", who);
            lrAddInPort(block, first + 1 + 2 * inverted++, net);
        } else {
            if (plain == 3) utExit("lr: %s: too many non-inverting lits", who);
            lrAddInPort(block, first + 2 * plain++, net);
        }
    }
}

void buildAPorts(uint32_t block, uint32_t sel) { lrBuildGatePorts(block, sel, LR_PT_A1, "buildAPorts"); }

void buildFPorts(uint32_t block, uint32_t sel) { lrBuildGatePorts(block, sel, LR_PT_F1, "buildFPorts"); }

/* ---------------------------------------------------------------- the pairs */

/* A cofactor of at most one non-constant literal, on the pair directly: the
   inverting input for an inverted literal, the plain one otherwise. */
static void lrConnectLiteral(uint32_t block, uint32_t equ, uint32_t plainType)
{
    // Works on a minimized copy, destroyed at the end; the caller keeps equ. Only the first
    // literal is looked at, hence the limit of one literal on what may be passed in.
    uint32_t m = lrMinimizeEqu(equ);
    uint32_t lit = lrfEquLit(m);
    if (lrtLitExists(lit)) {
        uint32_t net = lroNetSym(lroSymLit(lit));
        lrAddInPort(block, lrgLitInv(lit) ? plainType + 1 : plainType, net);
    } else {
        /* no literal at all: the empty exclusive-or, the constant 0 */
        lrAddInPort(block, plainType, lrGndNet);
    }
    lrDestroyEqu(m);
}

/* A cofactor of two or more literals, through a sub-block shared by the
   table. */
static void lrConnectSubBlock(uint32_t block, uint32_t q, uint32_t plainType, uint16_t table)
{
    bool inverted = false;
    lrStartStructKey(0, q);
    uint32_t found = lrHtblFindData(table);
    if (found == 0xFFFFFFFFu) {
        // Second try: a hit under tag 1 means a stored equation is the complement of q, so its net
        // can serve through the inverting input of the pair.
        lrStartStructKey(1, q);
        found = lrHtblFindData(table);
        inverted = found != 0xFFFFFFFFu;
    }
    if (found != 0xFFFFFFFFu) {
        utLogPrintf("Found prev equation ");
        lrWriteEqu(found);
        utLogPrintf("for equation ");
        lrWriteEqu(q);
        // The stored copy leads through its symbol to the net its block drives, which is why
        // copies must live as long as the table.
        lrAddInPort(block, inverted ? plainType + 1 : plainType, lroNetSym(lroSymEqu(found)));
        return;
    }
    utLogPrintf("Building sub-block for ");
    lrWriteEqu(q);
    uint32_t net = lrNewNet(0xFFFFFFFFu, lroNetSym(lroSymEqu(q)), LR_SUFFIX_OPT);
    uint32_t sym = lrNewSym(net);
    lrAddInPort(block, plainType, net);
    // The table needs an equation that outlives q, which the caller destroys, and whose symbol
    // names the new net, since the builder puts its output on the net of the symbol.
    uint32_t copy = lrNewEqu(sym, lrCopyOps(lrfEquOp(q)));
    lrInsertNetEqu(net, copy);
    // The recursion may add entries of its own. It also detaches the copy from the net without
    // destroying it, because the copy is the equation passed in.
    lrBuildEquBlocks(copy, table);
    lrEquBlockCopies[table].push_back(copy);
    lrStartStructKey(0, copy);
    lrHtblInsert(table, copy);
    uint32_t complement = lrComplementEqu(copy);
    // The complement only supplies the key; the entry points to the copy again. A later cofactor
    // equal to the complement then finds this block and reads it inverted.
    lrStartStructKey(1, complement);
    lrHtblInsert(table, copy);
    lrDestroyEqu(complement);
}

// Zero or one literal needs no logic and goes straight to the pin pair; from two literals on a
// sub-block is found or built.
static void lrConnectCofactor(uint32_t block, uint32_t equ, uint32_t plainType, uint16_t table)
{
    if (lrgEquNumLits(equ) < 2) lrConnectLiteral(block, equ, plainType);
    else lrConnectSubBlock(block, equ, plainType, table);
}

/* ------------------------------------------------------------ the builder */

/* A new logic block built from an equation, its output on the net. */
static uint32_t lrNewEquBlock(uint16_t usage, uint32_t outType, uint32_t net)
{
    uint32_t block = lrNewBlock(MCLOGIC, usage);
    lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | LR_BF_FROM_EQU));
    uint32_t port = lrNewPort(block, outType, 0xFFFFFFFFu);
    lrInsertNetOutPort(net, port);
    return block;
}

/* The O block's cofactor of C on S2, logged under its label and put on
   the pair. */
static void lrBuildOCofactor(uint32_t block, const char *label, uint32_t equ, uint32_t plainType, uint16_t table)
{
    utLogPrintf("%s", label);
    lrWriteEqu(equ);
    lrConnectCofactor(block, equ, plainType, table);
}

// Picks the smallest of three shapes: an A gate when there is no second select, F and N when both
// cofactors on s1 have under two literals, else the full A, F, O, N block with four cofactors.
// With one literal in c0 and two in c1 the middle test fails and the full block is built. The
// equation's symbol must have a net; equ stays the caller's.
void lrBuildEquBlocks(uint32_t equ, uint16_t table)
{
    uint32_t sym = lroSymEqu(equ);
    uint32_t net = lroNetSym(sym);
    uint32_t m = lrMinimizeEqu(equ);
    // Failure is raised as an error here. lrCompressBlock makes the same test beforehand, so that
    // it can keep its blocks instead.
    if (!lrBuildEquSels(m)) {
        lrDestroyEqu(m);
        utError("lr: lrBuildEquSels: cofactor beyond limits");
    }
    uint32_t s1 = lr0Sel, s2 = lr0Sel;
    lrChooseSels(m, &s1, &s2);
    uint32_t block, outType;
    if (!lrtSelExists(s2)) {
        outType = LR_PT_AZ;
        block = lrNewEquBlock(LR_A, outType, net);
        buildAPorts(block, s1);
    } else {
        uint32_t c1 = lrCofactorBySel(m, s1);
        uint32_t c0 = lrTermsWithoutSel(m, s1);
        if (lrgEquNumLits(c1) < 2 && lrgEquNumLits(c0) < 2) {
            outType = LR_PT_NZ;
            block = lrNewEquBlock(LR_F | LR_N, outType, net);
            buildFPorts(block, s1);
            lrConnectLiteral(block, c0, LR_PT_D1);
            lrConnectLiteral(block, c1, LR_PT_E1);
        } else {
            outType = LR_PT_OZ;
            block = lrNewEquBlock(LR_A | LR_F | LR_O | LR_N, outType, net);
            buildAPorts(block, s1);
            buildFPorts(block, s2);
            // The first digit stands for s1, the second for s2: e01 is the part of c0 under s2 and
            // goes to the C pair, e10 the part of c1 without s2 and goes to the D pair.
            uint32_t e00 = lrTermsWithoutSel(c0, s2), e01 = lrCofactorBySel(c0, s2);
            uint32_t e10 = lrTermsWithoutSel(c1, s2), e11 = lrCofactorBySel(c1, s2);
            lrBuildOCofactor(block, "equ00: ", e00, LR_PT_B1, table);
            lrBuildOCofactor(block, "equ01: ", e01, LR_PT_C1, table);
            lrBuildOCofactor(block, "equ10: ", e10, LR_PT_D1, table);
            // All four share the table: if equ11 is the complement of a two-literal equ00, no
            // second sub-block is built and the net of the first one goes to the inverting E
            // input.
            lrBuildOCofactor(block, "equ11: ", e11, LR_PT_E1, table);
            lrDestroyEqu(e00), lrDestroyEqu(e01), lrDestroyEqu(e10), lrDestroyEqu(e11);
        }
        lrDestroyEqu(c1);
        lrDestroyEqu(c0);
    }
    lrDestroyEqu(m);
    /* the net's function is now the block's; the caller keeps its own
       equation when that was the net's */
    uint32_t old = lrfNetEqu(net);
    if (lrtEquExists(old)) {
        lrRemoveNetEqu(net, old);
        if (old != equ) lrDestroyEqu(old);
    }
    // Comes last because the equation is formed from the block's ports, which must all be
    // connected by then.
    lrInsertNetEqu(net, lrBuildPortEqu(block, lrfNetSym(net), outType, true));
}

/* ----------------------------------------------------------- compression */

static uint32_t lrCountNetDrivers(uint32_t net)
{
    uint32_t n = 0;
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) n++;
    return n;
}

/* The block's input port of the latest-arriving combinational fanin. */
static uint32_t lrqLatestFaninPort(uint32_t block)
{
    uint32_t best = lr0Port;
    // Starting at 0 with a strict comparison, inputs arriving at 0 or earlier are not chosen and
    // the first of equals wins: arrivals 3, 5, 5 give the second port. Nets without exactly one
    // driver, fixed drivers and flip-flop outputs are passed over.
    float arrival = 0.0f;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetPort(p);
        if (!lrtNetExists(net) || lrCountNetDrivers(net) != 1) continue;
        uint32_t driver = lrfNetOutPort(net);
        uint32_t f = lroBlockOutPort(driver);
        if (!lrtBlockExists(f) || lrtBlockFixed(f) || !lrtCombOutPort(driver)) continue;
        if (lrgPortArrival(p) > arrival) {
            arrival = lrgPortArrival(p);
            best = p;
        }
    }
    return best;
}

/* The fanin block f, whose output net also feeds another block, copied for
   the block b alone: the copy. */
static uint32_t lrCopyFaninFor(uint32_t b, uint32_t f, uint32_t fNet)
{
    uint32_t copy = lrNewBlock(lrgBlockType(f), lrgBlockUsage(f));
    uint32_t net = lrNewNet(0xFFFFFFFFu, fNet, LR_SUFFIX_DUP);
    uint32_t sym = lrNewSym(net);
    lrInsertNetOutPort(net, lrNewPort(copy, lrgPortType(lrfBlockOutPort(f)), 0xFFFFFFFFu));
    std::vector<uint32_t> ins;
    for (uint32_t p = lrfBlockInPort(f); lrtPortExists(p); p = lrnBlockInPort(p)) ins.push_back(p);
    for (auto it = ins.rbegin(); it != ins.rend(); ++it) {
        uint32_t on = lroNetPort(*it);
        uint32_t port = lrNewPort(copy, lrgPortType(*it), 0xFFFFFFFFu);
        if (lrtNetExists(on)) lrInsertNetInPort(on, port);
    }
    // Every input of b on the net is moved, not just the latest one; one left behind would keep b
    // reading the original block.
    std::vector<uint32_t> moved;
    for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lroNetPort(p) == fNet) moved.push_back(p);
    for (uint32_t p : moved) {
        lrRemoveNetInPort(fNet, p);
        lrInsertNetInPort(net, p);
    }
    uint32_t equ = lrfNetEqu(fNet);
    if (lrtEquExists(equ)) lrInsertNetEqu(net, lrNewEqu(sym, lrCopyOps(lrfEquOp(equ))));
    return copy;
}

// Does nothing when no fanin qualifies. Otherwise the fanin is substituted into b and the result
// rebuilt, provided it still fits the select limits. The block must have an output port on a net.
void lrCompressBlock(uint32_t b)
{
    uint32_t in = lrqLatestFaninPort(b);
    if (!lrtPortExists(in)) return;
    uint32_t fNet = lroNetPort(in);
    uint32_t f = lroBlockOutPort(lrfNetOutPort(fNet));
    bool shared = false;
    // One reader outside b is enough: the fanin is destroyed below, so other readers must keep the
    // original while b gets a copy.
    for (uint32_t p = lrfNetInPort(fNet); lrtPortExists(p); p = lrnNetInPort(p))
        if (lroBlockInPort(p) != b) shared = true;
    uint32_t bNet = lroNetPort(lrfBlockOutPort(b));
    if (shared) {
        f = lrCopyFaninFor(b, f, fNet);
        fNet = lroNetPort(lrfBlockOutPort(f));
        /* the block now reads the copy: its equation is read again from its
           ports, so that the collapse below substitutes the copy's */
        lrResetNetEqu(bNet, false);
    }
    // Read only now, since the reset above may have replaced b's equation.
    uint32_t bEqu = lrfNetEqu(bNet), fEqu = lrfNetEqu(fNet);
    utLogPrintf("Frist block equ ");
    lrWriteEqu(bEqu);
    utLogPrintf("Second block equ ");
    lrWriteEqu(fEqu);
    uint32_t k = lrCollapseEqu(bEqu, fEqu);
    uint32_t m = lrMinimizeEqu(k);
    // Tested before anything is destroyed, so a result beyond the limits leaves both blocks
    // standing.
    if (lrBuildEquSels(m)) {
        utLogPrintf("Compressing ");
        lrWriteEqu(m);
        lrDestroyBlock(b);
        lrDestroyBlock(f);
        // The table serves this one rebuild, so sub-blocks are shared within it but not with other
        // compressions.
        uint16_t table = lrNewEquBlockTable();
        lrBuildEquBlocks(m, table);
        lrFreeEquBlockTable(table);
    } else {
        lrsBlockFlags(b, (uint8_t)(lrgBlockFlags(b) | LR_BF_FROM_EQU));
    }
    lrDestroyEqu(k);
    // Still ours to free: the builder destroys the net's old equation, not the one it is given.
    lrDestroyEqu(m);
}
