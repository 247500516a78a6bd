/*
** lrports.cpp -- port-type rewrites of logic blocks, flip-flop pairing,
** mux merging and the fast AND inputs.
*/
#include "lr/lrports.h"

#include <utility>
#include <vector>

#include "db/dbmports.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrequops.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrportequ.h"
#include "lr/lrstore.h"

/* ------------------------------------------------------------ port moves */

void lrRemoveNonFfInPorts(uint32_t block)
{
    // The ports are gathered before any is destroyed, because the walk reads the next port from
    // the current one.
    std::vector<uint32_t> doomed;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t type = lrgPortType(p);
        if (type == LR_PT_CLKSEL || type == LR_PT_DCLK || type == LR_PT_QS || type == LR_PT_QC || type == LR_PT_QR)
            continue;
        doomed.push_back(p);
    }
    for (uint32_t p : doomed) lrDestroyPort(p);
}

// The port stays on its net: its block, its place in the block's input list and its type are what
// change. The occupied-type test comes first, so nothing has been altered when the program ends
// there.
void moveInPortToBlock(uint32_t port, uint32_t block, uint32_t type)
{
    if (lrtPortExists(lrqPortBlockType(block, type))) utExit("lr: moveInPortToBlock: input port already exists");
    lrRemoveBlockInPort(lroBlockInPort(port), port);
    lrInsertBlockInPort(block, port);
    lrsPortType(port, type);
}

void moveOutPortToBlock(uint32_t port, uint32_t block, uint32_t type)
{
    if (!lrtPortIsDriver(port)) utExit("lr: moveOutPortToBlock: port is not a driver");
    uint32_t existing = lrqPortBlockType(block, type);
    if (!lrtPortExists(existing)) {
        lrRemoveBlockOutPort(lroBlockOutPort(port), port);
        lrInsertBlockOutPort(block, port);
        lrsPortType(port, type);
        return;
    }
    // Both nets are read before lrDestroyPort, since the moved port can no longer be asked for its
    // net afterwards. A moved port that was on no net has no loads to hand over, so destroying it
    // completes the move.
    uint32_t oldNet = lroNetPort(port);
    uint32_t newNet = lroNetPort(existing);
    lrDestroyPort(port);
    if (!lrtNetExists(oldNet)) return;
    if (!lrtNetExists(newNet)) {
        /* an existing port on no net takes over the old net, so its loads
           stay driven */
        lrInsertNetOutPort(oldNet, existing);
        return;
    }
    // lrRemoveNetInPort changes the list being walked, so the loads are gathered first. A load
    // without a master port, or with an unroutable one, is not gathered and is still on the old
    // net when that net is destroyed.
    std::vector<uint32_t> moved;
    for (uint32_t l = lrfNetInPort(oldNet); lrtPortExists(l); l = lrnNetInPort(l)) {
        uint16_t mport = lrqPortMport(l);
        if (mport != db0Mport && dbgMportRoutable(mport)) moved.push_back(l);
    }
    for (uint32_t l : moved) {
        lrRemoveNetInPort(oldNet, l);
        lrInsertNetInPort(newNet, l);
    }
    lrDestroyNet(oldNet);
}

/* --------------------------------------------------------- packing steps */

static bool lrtBlockFree(uint32_t block)
{
    // Belonging to a cell ends a block's freedom. The pairing code relies on this: once
    // lrInsertCellBlock has placed a mux or gate, later searches pass over it.
    return (lrgBlockDontTouch(block) & LR_PORTS_DT_MASK) == 0 && !lrtCellExists(lroCellBlock(block));
}

// The usage must equal N|F exactly; a block that also uses O or A does not count. This is how a
// block that has already taken a partner in mergeTwoMuxes drops out.
static bool lrtBlockFreeNF(uint32_t block) { return lrtBlockFree(block) && lrgBlockUsage(block) == (LR_N | LR_F); }

static bool lrtBlockFreeAF(uint32_t block)
{
    return lrtBlockFree(block) && (lrgBlockUsage(block) == LR_A || lrgBlockUsage(block) == LR_F);
}

/* The data literal of a single-wire flip-flop: QZ its only output, on a
   net whose equation has fewer than two literals; none when the block is
   no such flip-flop or its data is a constant (nothing to wire). */
static uint32_t lrqFfDataLit(uint32_t block)
{
    uint32_t q = lrfBlockOutPort(block);
    if (!lrtPortExists(q) || lrgPortType(q) != LR_PT_QZ || lrtPortExists(lrnBlockOutPort(q))) return lr0Lit;
    uint32_t net = lroNetPort(q);
    if (!lrtNetExists(net)) return lr0Lit;
    uint32_t equ = lrfNetEqu(net);
    // An equation with no literals is refused as well, so the loop below looks at a single
    // literal. That literal must have a symbol with a net, because lrWireFfData connects the new
    // inputs to it.
    if (!lrtEquExists(equ) || lrgEquNumLits(equ) != 1) return lr0Lit;
    for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l)) {
        uint32_t sym = lroSymLit(l);
        if (sym != lrZeroSym && sym != lrOneSym && lrtNetExists(lroNetSym(sym))) return l;
    }
    return lr0Lit;
}

static uint32_t lrAddInPort(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t p = lrNewPort(block, type, 0xFFFFFFFFu);
    lrInsertNetInPort(net, p);
    return p;
}

/* The flip-flop's cell, a new logic cell holding it when it has none. */
static uint16_t lrFfCell(uint32_t ff)
{
    uint16_t cell = lroCellBlock(ff);
    if (lrtCellExists(cell)) return cell;
    cell = lrNewCell(1);
    lrInsertCellBlock(cell, ff);
    return cell;
}

/* The flip-flop's data on the mux inputs: the inverted inputs (second of
   each pair) for an inverted literal, else the plain ones. */
static void lrWireFfData(uint32_t ff, uint32_t lit, const uint32_t *plain, const uint32_t *inverted, int n)
{
    uint32_t net = lroNetSym(lroSymLit(lit));
    // The old inputs go first so that the new data inputs do not meet a port of the same type.
    // With two pairs, an inverted literal puts its net on B2 and C2, a plain one on B1 and C1.
    lrRemoveNonFfInPorts(ff);
    for (int i = 0; i < n; i++) lrAddInPort(ff, lrgLitInv(lit) ? inverted[i] : plain[i], net);
}

// The mux keeps N and F, so the flip-flop's data must reach it through the B/C mux. The data net
// is put on both B and C, which makes the mux give the same value whichever side is selected. A1
// is a plain input, so GND on it holds the A gate at 0.
static void lrPairFfWithMux(uint32_t ff, uint32_t lit, uint32_t mux)
{
    static const uint32_t plain[] = {LR_PT_B1, LR_PT_C1};
    static const uint32_t inverted[] = {LR_PT_B2, LR_PT_C2};
    uint16_t cell = lrFfCell(ff);
    lrInsertCellBlock(cell, mux);
    lrWireFfData(ff, lit, plain, inverted, 2);
    lrAddInPort(ff, LR_PT_A1, lrGndNet);
    lrsBlockUsage(ff, LR_O | LR_Q | LR_A);
    // The sum works as a union because the two usages share no fragment: O, Q and A for the
    // flip-flop, N and F for the mux. The flip-flop's usage must therefore be set before this
    // line.
    lrsCellUsage(cell, (uint16_t)(lrgBlockUsage(ff) + lrgBlockUsage(mux)));
}

// With no mux block in the cell, the flip-flop takes both muxes. Its data is on the B, C, D and E
// pairs alike, so the value does not depend on the selects, and the A and F gates stay available
// for the AND blocks.
static void lrPairFfWithAnds(uint32_t ff, uint32_t lit, uint32_t a, uint32_t g)
{
    static const uint32_t plain[] = {LR_PT_B1, LR_PT_C1, LR_PT_D1, LR_PT_E1};
    static const uint32_t inverted[] = {LR_PT_B2, LR_PT_C2, LR_PT_D2, LR_PT_E2};
    uint16_t cell = lrFfCell(ff);
    lrsBlockUsage(ff, LR_N | LR_O | LR_Q);
    lrsCellUsage(cell, LR_N | LR_O | LR_Q);
    lrWireFfData(ff, lit, plain, inverted, 4);
    /* the first AND block becomes the A gate, the second the F gate */
    const std::pair<uint32_t, uint16_t> gates[] = {{a, LR_A}, {g, LR_F}};
    for (const auto &[gate, usage] : gates) {
        // Either gate may be absent, as the caller finds at most two. A present one is converted
        // before its usage is added: of two blocks that both used F, the first becomes an A gate
        // and the cell's total gains A and F once each.
        if (!lrtBlockExists(gate)) continue;
        lrChangeBlockUsage(gate, usage);
        lrInsertCellBlock(cell, gate);
        lrsCellUsage(cell, (uint16_t)(lrgCellUsage(cell) + lrgBlockUsage(gate)));
    }
}

void lrPairFfsWithMuxes(void)
{
    uint32_t af = 0, nf = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        if (lrtBlockFreeAF(b)) af++;
        if (lrtBlockFreeNF(b)) nf++;
    }
    uint32_t next = lr0Block;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = next) {
        next = lrnBlock_(b);
        if ((lrgBlockDontTouch(b) & LR_PORTS_DT_MASK) != 0) continue;
        uint32_t lit = lrqFfDataLit(b);
        if (!lrtLitExists(lit)) continue;
        // The scarcer kind is spared. With af = 2 and nf = 2, the first flip-flop takes a mux (nf
        // = 1), the second takes two AND blocks (af = 0), and the third takes the last mux. When
        // both counts are 0 this branch runs, finds no mux and leaves the flip-flop as it was.
        if (af <= nf) {
            uint32_t m = lr0Block;
            for (uint32_t k = lrPT_.BlockFirst; lrtBlockExists(k); k = lrnBlock_(k))
                if (lrtBlockFreeNF(k)) {
                    m = k;
                    break;
                }
            if (!lrtBlockExists(m)) continue;
            nf--;
            lrPairFfWithMux(b, lit, m);
        } else {
            uint32_t found[2] = {lr0Block, lr0Block};
            uint32_t n = 0;
            for (uint32_t k = lrPT_.BlockFirst; lrtBlockExists(k) && n < 2; k = lrnBlock_(k))
                if (lrtBlockFreeAF(k)) found[n++] = k;
            // The counts are kept in step by hand, since they are taken once before the loop. If a
            // single block was found, n is 1 and the second slot stays lr0Block.
            af -= n;
            lrPairFfWithAnds(b, lit, found[0], found[1]);
        }
    }
}

/* ----------------------------------------------------------- mux merging */

void mergeTwoMuxes(uint32_t src, uint32_t dst)
{
    // Moving a port unlinks it from src's list, so the inputs, and later the outputs, are gathered
    // before the first move.
    std::vector<uint32_t> ins;
    for (uint32_t p = lrfBlockInPort(src); lrtPortExists(p); p = lrnBlockInPort(p)) ins.push_back(p);
    for (uint32_t p : ins) {
        uint32_t type = lrgPortType(p);
        if (type == LR_PT_D1) moveInPortToBlock(p, dst, LR_PT_B1);
        else if (type == LR_PT_D2) moveInPortToBlock(p, dst, LR_PT_B2);
        else if (type == LR_PT_E1) moveInPortToBlock(p, dst, LR_PT_C1);
        else if (type == LR_PT_E2) moveInPortToBlock(p, dst, LR_PT_C2);
        else if (!((type >= LR_PT_F1 && type <= LR_PT_F6) || type == LR_PT_NS))
            utExit("lr: mergeTwoMuxes: bad NZ port type (1)");
    }
    std::vector<uint32_t> outs;
    for (uint32_t p = lrfBlockOutPort(src); lrtPortExists(p); p = lrnBlockOutPort(p)) outs.push_back(p);
    for (uint32_t p : outs) {
        uint32_t type = lrgPortType(p);
        // When dst already drives an FZ net, moveOutPortToBlock shifts the routable loads of src's
        // FZ net onto it, so both sets of readers share one gate.
        if (type == LR_PT_FZ) moveOutPortToBlock(p, dst, LR_PT_FZ);
        else if (type == LR_PT_NZ) moveOutPortToBlock(p, dst, LR_PT_OZ);
        else utExit("lr: mergeTwoMuxes: bad NZ port type (2)");
    }
    // By now src has no outputs left and holds at most F1 to F6 and NS inputs, so no moved
    // connection is lost with it.
    lrDestroyBlock(src);
    lrAddInPort(dst, LR_PT_A1, lrGndNet);
    // The added O and A bits also make the usage differ from N|F, so lrtBlockFreeNF refuses dst as
    // a target or partner from here on.
    lrsBlockUsage(dst, (uint16_t)(lrgBlockUsage(dst) | LR_O | LR_A));
}

/* The F function of a block: its FZ net's equation, else the F gate's
   equation built for a fresh symbol (owned by the caller: *fresh set). */
static uint32_t lrBlockFFunction(uint32_t block, uint32_t *fresh)
{
    *fresh = lr0Sym;
    uint32_t fz = lrqPortBlockType(block, LR_PT_FZ);
    // This equation belongs to the net. With *fresh left at lr0Sym, lrFreeFFunction knows not to
    // destroy it.
    if (lrtPortExists(fz) && lrtNetExists(lroNetPort(fz))) return lrfNetEqu(lroNetPort(fz));
    *fresh = lrNewSym(lr0Net);
    return lrBuildPortEqu(block, *fresh, LR_PT_FZ, false);
}

static void lrFreeFFunction(uint32_t equ, uint32_t fresh)
{
    if (!lrtSymExists(fresh)) return;
    if (lrtEquExists(equ)) lrDestroyEqu(equ);
    lrDestroySym(fresh);
}

static bool lrtSameFFunction(uint32_t a, uint32_t b)
{
    uint32_t freshA, freshB;
    uint32_t ea = lrBlockFFunction(a, &freshA);
    uint32_t eb = lrBlockFFunction(b, &freshB);
    // A missing equation on either side counts as different, so two blocks without a known F
    // function are never merged on that ground.
    bool same = lrtEquExists(ea) && lrtEquExists(eb) && lrCompareEqus(ea, eb) == 0;
    lrFreeFFunction(ea, freshA);
    lrFreeFFunction(eb, freshB);
    return same;
}

/* k's F gate reads only p: every odd F input is p, no even one exists. */
static bool lrtFGateReadsOnly(uint32_t k, uint32_t p)
{
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q); q = lrnBlockInPort(q)) {
        uint32_t type = lrgPortType(q);
        if (type == LR_PT_F2 || type == LR_PT_F4 || type == LR_PT_F6) return false;
        // The comparison is by port and not by net: if p is F1 and F3 reads the same net, the
        // answer is still false.
        if ((type == LR_PT_F1 || type == LR_PT_F3 || type == LR_PT_F5) && q != p) return false;
    }
    return true;
}

// Two searches are made. Blocks with the same F function read the same nets, so the first looks
// among the loads of b's F inputs and compares the functions. The second looks among the loads of
// b's FZ net for a block whose F gate merely passes that net on, which makes its F function equal
// to b's.
static uint32_t lrqMuxPartner(uint32_t b)
{
    for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t type = lrgPortType(p);
        uint32_t net = lroNetPort(p);
        // The supply nets are skipped because sharing a constant says nothing about sharing a
        // function.
        if (type < LR_PT_F1 || type > LR_PT_F6 || !lrtNetExists(net) || net == lrVccNet || net == lrGndNet) continue;
        for (uint32_t l = lrfNetInPort(net); lrtPortExists(l); l = lrnNetInPort(l)) {
            uint32_t k = lroBlockInPort(l);
            if (k != b && lrtBlockFreeNF(k) && lrtSameFFunction(k, b)) return k;
        }
    }
    uint32_t fz = lrqPortBlockType(b, LR_PT_FZ);
    if (lrtPortExists(fz) && lrtNetExists(lroNetPort(fz))) {
        for (uint32_t l = lrfNetInPort(lroNetPort(fz)); lrtPortExists(l); l = lrnNetInPort(l)) {
            uint32_t k = lroBlockInPort(l);
            if (lrtBlockFreeNF(k) && k != b && lrtFGateReadsOnly(k, l)) return k;
        }
    }
    return lr0Block;
}

void lrMergeMuxPairs(void)
{
    uint32_t next = lr0Block;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = next) {
        next = lrnBlock_(b);
        if (!lrtBlockFreeNF(b)) continue;
        uint32_t partner = lrqMuxPartner(b);
        if (!lrtBlockExists(partner)) continue;
        /* the partner is destroyed: never step onto it */
        if (partner == next) next = lrnBlock_(next);
        mergeTwoMuxes(partner, b);
    }
}

/* ------------------------------------------------------ fast AND inputs */

static uint16_t lrqTypeMport(uint32_t type)
{
    // A missing table or a type beyond its last index gives db0Mport, for which findFastPortType
    // uses db0Trail.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

uint32_t findFastPortType(uint32_t block, uint32_t current, uint32_t candidate)
{
    // This also covers a candidate equal to the type the port already holds, since the port itself
    // occupies it. The trails are not looked at in that case.
    if (lrtPortExists(lrqPortBlockType(block, candidate))) return current;
    uint16_t from = lrqTypeMport(current), to = lrqTypeMport(candidate);
    uint32_t a = from == db0Mport ? db0Trail : dbfMportStartTrail(from);
    uint32_t b = to == db0Mport ? db0Trail : dbfMportStartTrail(to);
    if (!dbtTrailExists(a) || !dbtTrailExists(b) || dboStopMportStopTrail(a) != dboStopMportStopTrail(b))
        utExit("lr: findFastPortType: bad trails");
    double factor = dbgRootDelayFactor(dbRoot);
    double da = dbgTrailRise(a) * factor + dbgTrailFall(a) * factor;
    double db = dbgTrailRise(b) * factor + dbgTrailFall(b) * factor;
    // A tie keeps the current type: delays of 5 and 5 change nothing, while 5 against 4 selects
    // the candidate.
    return da > db ? candidate : current;
}

/* The fragment of an AND port type: LR_A, LR_F, or 0 for another type. */
static uint16_t lrqAndTypeUsage(uint32_t type)
{
    if (type == LR_PT_AZ || (type >= LR_PT_A1 && type <= LR_PT_A6)) return LR_A;
    if (type == LR_PT_FZ || (type >= LR_PT_F1 && type <= LR_PT_F6)) return LR_F;
    return 0;
}

/* Odd AND inputs (1, 3, 5) read plain literals. */
static bool lrtAndTypeOdd(uint32_t type)
{
    uint32_t base = lrqAndTypeUsage(type) == LR_A ? LR_PT_A1 : LR_PT_F1;
    // The six input types of a gate are consecutive, so the distance from input 1 gives the
    // polarity: A3 is 2 away and plain, A4 is 3 away and inverted. The type must be an AND input,
    // as any non-A type is measured from F1.
    return ((type - base) & 1u) == 0;
}

// Inverting a gate's value is made up for by exchanging the sides it selects. For the A gate the
// B/C side trades places with the D/E side, along with MS and NS and MP and NP; for the F gate B
// trades with C and D with E. Applying the mapping twice gives the first type back.
static uint32_t lrSwappedMuxType(uint32_t type, uint16_t usage)
{
    if (usage == LR_A) {
        switch (type) {
        case LR_PT_B1: return LR_PT_D1;
        case LR_PT_B2: return LR_PT_D2;
        case LR_PT_C1: return LR_PT_E1;
        case LR_PT_C2: return LR_PT_E2;
        case LR_PT_D1: return LR_PT_B1;
        case LR_PT_D2: return LR_PT_B2;
        case LR_PT_E1: return LR_PT_C1;
        case LR_PT_E2: return LR_PT_C2;
        case LR_PT_MS: return LR_PT_NS;
        case LR_PT_NS: return LR_PT_MS;
        case LR_PT_MP: return LR_PT_NP;
        case LR_PT_NP: return LR_PT_MP;
        default: return type;
        }
    }
    switch (type) {
    case LR_PT_B1: return LR_PT_C1;
    case LR_PT_B2: return LR_PT_C2;
    case LR_PT_C1: return LR_PT_B1;
    case LR_PT_C2: return LR_PT_B2;
    case LR_PT_D1: return LR_PT_E1;
    case LR_PT_D2: return LR_PT_E2;
    case LR_PT_E1: return LR_PT_D1;
    case LR_PT_E2: return LR_PT_D2;
    default: return type;
    }
}

void lrSwapAndInputPolarity(uint32_t port)
{
    uint32_t type = lrgPortType(port);
    uint16_t usage = lrqAndTypeUsage(type);
    uint32_t base = usage == LR_A ? LR_PT_A1 : LR_PT_F1;
    // The port lands on input 1 or 2 whatever its number was: A3 becomes A2, and A4 becomes A1.
    // Flipping one input inverts the whole gate only if it is the gate's sole input, which
    // lrCheckAndInputPolarity makes sure of before calling.
    lrsPortType(port, lrtAndTypeOdd(type) ? base + 1 : base);
    uint32_t block = lroBlockInPort(port);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        lrsPortType(p, lrSwappedMuxType(lrgPortType(p), usage));
}

// The gate's output port is counted along with its inputs. A count of 1 for an input port thus
// means that it is the sole input and that no AZ or FZ output would expose the inverted value.
static uint32_t lrCountTypeUsagePorts(uint32_t block, uint16_t usage)
{
    uint32_t n = 0;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrqAndTypeUsage(lrgPortType(p)) == usage) n++;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (!lrtPortIsInput(p) && lrqAndTypeUsage(lrgPortType(p)) == usage) n++;
    return n;
}

static bool lrtBlockHasType(uint32_t block, uint32_t type) { return lrtPortExists(lrqPortBlockType(block, type)); }

static void lrCheckAndInputPolarity(uint32_t port)
{
    uint32_t block = lroBlockInPort(port);
    uint32_t w = findFastPortType(block, LR_PT_A1, LR_PT_A2);
    uint32_t type = lrgPortType(port);
    uint16_t u = lrqAndTypeUsage(type);
    // An A swap exchanges the B/C and D/E data, which would change what the NZ output delivers.
    if (lrtBlockHasType(block, LR_PT_NZ) && u == LR_A) return;
    uint16_t usage = lrgBlockUsage(block);
    if ((usage & LR_O) == 0 || (usage & LR_N) == 0) return;
    // The comparison of A1 with A2 decides for F inputs too. A port on A3 with A2 free and
    // strictly faster than A1 gives w = A2, so it is swapped to the inverted side.
    bool swap = (w == LR_PT_A2 && lrtAndTypeOdd(type)) || (w == LR_PT_A1 && !lrtAndTypeOdd(type));
    // OP here, and NP and MP for the F gate, are types that lrSwappedMuxType would leave
    // unchanged, so a block that has them is not swapped.
    if (u == LR_A && lrCountTypeUsagePorts(block, LR_A) == 1 && !lrtBlockHasType(block, LR_PT_OP) && swap)
        lrSwapAndInputPolarity(port);
    else if (u == LR_F && lrCountTypeUsagePorts(block, LR_F) == 1 && !lrtBlockHasType(block, LR_PT_NP) &&
             !lrtBlockHasType(block, LR_PT_MP) && swap)
        lrSwapAndInputPolarity(port);
}

static void lrAssignFastInput(uint32_t port)
{
    uint32_t type = lrgPortType(port);
    uint32_t base = lrqAndTypeUsage(type) == LR_A ? LR_PT_A1 : LR_PT_F1;
    uint32_t first = lrtAndTypeOdd(type) ? base : base + 1;
    uint32_t block = lroBlockInPort(port);
    uint32_t result = type;
    // Three inputs of one polarity are tried, each against the best so far: a port on A4 tries A2,
    // A4 and A6. Its own type counts as occupied and so leaves the result as it is.
    for (uint32_t t = first; t <= first + 4; t += 2) result = findFastPortType(block, result, t);
    lrsPortType(port, result);
}

void lrAssignFastAndInputs(void)
{
    for (uint32_t p = lrPT_.PortFirst; lrtPortExists(p); p = lrnPort_(p)) {
        if (!lrtPortIsInput(p)) continue;
        uint32_t type = lrgPortType(p);
        if (type == LR_PT_AZ || type == LR_PT_FZ || lrqAndTypeUsage(type) == 0) continue;
        // Polarity is settled first because lrAssignFastInput stays within the polarity it finds.
        // It reads the type again, as the check may have changed it. Ports handled earlier occupy
        // their inputs, so the order of the port list affects who gets the fastest one.
        lrCheckAndInputPolarity(p);
        lrAssignFastInput(p);
    }
}
