/*
** lrpk.cpp -- block merging into cells (lrpk.h).
*/
#include "lr/lrpk.h"

#include <algorithm>
#include <vector>

#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmlr/dmlr.h"
#include "hooks/hooks.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrequops.h"
#include "lr/lrheap.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrpath.h"
#include "lr/lrstore.h"
#include "lr/lrtech.h"

/* The packer's checks report under the module's name. */
#define lrPkAssert(cond) ((cond) ? (void)0 : utAssert("lr\\lrpk", (uint16_t)__LINE__, #cond))

// Serves both as a mask over port usage, when a flip-flop block sheds its logic inputs, and as the
// full usage of a block rebuilt as a mux.
#define LR_LOGIC_FRAGMENTS 99u  /* LR_A | LR_F | LR_O | LR_N */
#define LR_NO_TERM 0xFFFFFFFFu  /* a port without chip-database terminal */

// Read from the options at the start of lrPack. When it is not 0, select and gate maps go just to
// untouchable loads, and lrPack ends by splitting gates off the other logic blocks.
int32_t lrPackT2Level = 0;

/* ---------------------------------------------------------------- helpers */

static bool lrtLogicBlock(uint32_t block) { return lrgBlockType(block) == DB_MCELL_LOGIC; }
static bool lrtBlockMerged(uint32_t block) { return (lrgBlockFlags(block) & LR_BF_MERGED) != 0; }
static bool lrtBlockUntouchable(uint32_t block) { return (lrgBlockDontTouch(block) & LR_DT_TOUCH_MASK) != 0; }
static bool lrtConstantNet(uint32_t net) { return net == lrGndNet || net == lrVccNet; }
static bool lrtRealNet(uint32_t net) { return lrtNetExists(net) && !lrtConstantNet(net); }

/* The families whose O mux has its own selects beside the N mux's. */
static bool lrtSecondGenFamily(void)
{
    return dbgCurrentFamilyType() == KX_TARROX_2 || dbtPartIsT3Family(dbPart);
}
// In these families routeOutputToOz needs both the N and the O mux to bring FZ out on OZ; in the
// others the O mux is enough.
static bool lrtFirstGenFamily(void)
{
    uint32_t family = dbgCurrentFamilyType();
    return family == KX_TARROX_1 || family == KX_ORLEND1;
}

// A net that does not exist leaves the new port unconnected; the port itself is made in either
// case.
static void lrAddInput(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t port = lrNewPort(block, type, LR_NO_TERM);
    if (lrtNetExists(net)) lrInsertNetInPort(net, port);
}

static void lrAddUsage(uint32_t block, uint16_t bits)
{
    lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) | bits));
}

/* The driver block of a net: the block of its first output port. */
static uint32_t lrNetDriverBlock(uint32_t net)
{
    uint32_t port = lrfNetOutPort(net);
    return lrtPortExists(port) ? lroBlockOutPort(port) : lr0Block;
}

/* Whether the map is still among the block's maps (a merge destroys the
   maps of the block it absorbs). */
static bool lrtBlockHasInMap(uint32_t block, uint32_t map)
{
    if (map == lr0Map) return false;
    for (uint32_t m = lrfBlockInMap(block); lrtMapExists(m); m = lrnBlockInMap(m))
        if (m == map) return true;
    return false;
}

/* The map forgets its destination port. */
static void lrForgetMapDestPort(uint32_t map)
{
    // Unhooks the port without destroying it. lrMergeByMap destroys whatever destination port a
    // map still has, so a port that is gone or must stay has to be unhooked first.
    uint32_t dest = lrfMapDestPort(map);
    if (lrtPortExists(dest)) lrRemoveMapDestPort(map, dest);
}

/* ---------------------------------------------------------- block ports */

void lrDestroyBlockPorts(uint32_t block)
{
    while (lrtPortExists(lrfBlockInPort(block))) lrDestroyPort(lrfBlockInPort(block));
    while (lrtPortExists(lrfBlockOutPort(block))) lrDestroyPort(lrfBlockOutPort(block));
}

void lrRemoveInPortsByUsageMask(uint32_t block, uint16_t mask)
{
    for (uint32_t p = lrfBlockInPort(block), next; lrtPortExists(p); p = next) {
        // The successor is taken before the port is destroyed, since its links go with it.
        next = lrnBlockInPort(p);
        if (!(dbgMportTypeUsage((int32_t)lrgPortType(p)) & mask)) continue;
        /* off its net first: a constant net's long load list is not walked
           from the head for every flip-flop */
        lrUnlinkLoad(p);
        lrDestroyPort(p);
    }
}

// Replaces an AZ, FZ or NZ output by an OZ output on the same net, with the O mux set up to pass
// the old signal. The mux must be unused beforehand, which the asserts check for each type;
// lrtOutputMayFeedFf tests the same conditions ahead of time.
void routeOutputToOz(uint32_t block, uint32_t port)
{
    lrPkAssert(lrtPortExists(port));
    lrPkAssert(!lrtBlockDontTouchFrozen(block));
    // Type and net are saved first: the port is destroyed next, and both the switch and the new OZ
    // need them.
    uint32_t type = lrgPortType(port);
    uint32_t net = lroNetPort(port);
    lrDestroyPort(port);
    switch (type) {
    case LR_PT_AZ:
        lrPkAssert(!(lrgBlockUsage(block) & (LR_N | LR_O)));
        // The data pairs B, C, D and E are chosen by (A,F) = 00, 01, 10 and 11, and a pair without
        // inputs reads 1. With B and C at GND and D and E left empty, OZ is 0 for A = 0 and 1 for
        // A = 1, so it equals A.
        lrAddInput(block, LR_PT_B1, lrGndNet);
        lrAddInput(block, LR_PT_C1, lrGndNet);
        lrAddUsage(block, LR_O | LR_N);
        break;
    case LR_PT_FZ:
        if (lrtFirstGenFamily()) {
            lrPkAssert(!(lrgBlockUsage(block) & (LR_O | LR_N)));
            // B and D are the two pairs chosen at F = 0. Grounding them and leaving C and E empty
            // makes OZ equal F whatever A is.
            lrAddInput(block, LR_PT_B1, lrGndNet);
            lrAddInput(block, LR_PT_D1, lrGndNet);
            lrAddUsage(block, LR_O | LR_N);
        } else {
            lrPkAssert(!(lrgBlockUsage(block) & LR_O));
            // OS at GND holds the O mux on its low half, pairs B and C, so the A gate has no say.
            // B at GND and C empty then give F, and the N mux stays free.
            lrAddInput(block, LR_PT_B1, lrGndNet);
            lrAddInput(block, LR_PT_OP, lrGndNet);
            lrAddInput(block, LR_PT_OS, lrGndNet);
            lrAddUsage(block, LR_O);
        }
        break;
    case LR_PT_NZ:
        if (lrtSecondGenFamily()) lrPkAssert(!(lrgBlockUsage(block) & LR_O));
        else lrPkAssert(!(lrgBlockUsage(block) & (LR_O | LR_A)));
        lrMoveNzToOz(block);
        break;
    default: utExit("lr: routeOutputToOz: unknown port type");
    }
    // The new port takes over the saved net, so the loads keep their driver; without a net OZ is
    // left unconnected.
    uint32_t oz = lrNewPort(block, LR_PT_OZ, LR_NO_TERM);
    if (lrtNetExists(net)) lrInsertNetOutPort(net, oz);
}

/* ------------------------------------------------------------ the maps */

lrBlockInMaps findBlockInMaps(uint32_t block)
{
    // For the flip-flop and gate kinds the last usable map in the list wins. Of the selects, the
    // first goes to slot 0 and the last to slot 1: with s1, s2, s3 the result is s1 and s3.
    lrBlockInMaps maps;
    for (uint32_t m = lrfBlockInMap(block); lrtMapExists(m); m = lrnBlockInMap(m)) {
        uint32_t from = lroFromBlockOutMap(m);
        uint32_t type = lrgMapType(m);
        // A source that has absorbed another block is no longer the single gate or plain driver
        // its map was made for, so its maps are passed over.
        if (lrtBlockMerged(from)) continue;
        // A source with its F1 on a clock can go nowhere but into an F gate.
        if (type != LR_MAP_FGATE && lrtBlockF1OnClock(from)) continue;
        switch (type) {
        case LR_MAP_SELECT:
            if (maps.select[0] == lr0Map) maps.select[0] = m;
            else maps.select[1] = m;
            break;
        case LR_MAP_FF: maps.ff = m; break;
        case LR_MAP_FGATE: maps.fGate = m; break;
        case LR_MAP_AGATE: maps.aGate = m; break;
        default: utExit("lr: findBlockInMaps: unknown map type");
        }
    }
    return maps;
}

/* ----------------------------------------------------------- candidates */

bool lrtBlankZoneBlock(uint32_t block)
{
    // True just for a fixed logic block on a chip cell marked as blank zone. Such a block is
    // neither merged away (lrtPackDriver) nor merged into (lrPackBlock).
    if (!dbIsDesignFirmZeb()) return false;
    uint16_t cell = lroCellBlock(block);
    if (!lrtCellExists(cell) || !lrtBlockFixed(block)) return false;
    uint16_t dbCell = lrgCellDbCell(cell);
    if (!dbtCellExists(dbCell) || !lrtLogicBlock(block)) return false;
    return dbgCellBlankZone(dbCell) != 0;
}

// A lone output is returned whatever its type. Among several, OZ is preferred, then NZ, AZ and FZ;
// a block with several outputs and none of these types has no main output.
uint32_t lrqBlockMainOutPort(uint32_t block)
{
    uint32_t first = lrfBlockOutPort(block);
    if (!lrtPortExists(first)) return lr0Port;
    if (!lrtPortExists(lrnBlockOutPort(first))) return first;
    static const uint32_t order[] = {LR_PT_OZ, LR_PT_NZ, LR_PT_AZ, LR_PT_FZ};
    for (uint32_t type : order)
        for (uint32_t p = first; lrtPortExists(p); p = lrnBlockOutPort(p))
            if (lrgPortType(p) == type) return p;
    return lr0Port;
}

// Tells whether the output is on OZ already or can be brought there, as lrMergeIntoFf will need.
// The usage tests match the asserts in routeOutputToOz, so a change to one must be made in the
// other.
bool lrtOutputMayFeedFf(uint32_t block, uint32_t type)
{
    uint16_t usage = lrgBlockUsage(block);
    switch (type) {
    case LR_PT_OZ: return true;
    case LR_PT_AZ: return !(usage & (LR_O | LR_N));
    case LR_PT_FZ: return lrtFirstGenFamily() ? !(usage & (LR_O | LR_N)) : !(usage & LR_O);
    case LR_PT_NZ: return lrtSecondGenFamily() ? !(usage & LR_O) : !(usage & (LR_O | LR_A));
    default: return false;
    }
}

/* A driver block whose main output may be merged somewhere. */
static bool lrtPackDriver(uint32_t block)
{
    if (!lrtLogicBlock(block)) return false;
    // A Q2Z output that drives a real net rules the block out as a source.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrgPortType(p) == LR_PT_Q2Z && lrtRealNet(lroNetPort(p))) return false;
    if (lrtBlockDontTouchFrozen(block) || lrgBlockZebIBuffer(block) || lrtBlankZoneBlock(block)) return false;
    return true;
}

/* A flip-flop block whose only output is QZ, on a net whose equation has
   fewer than two literals and is exactly the plain literal of the net. */
static bool lrtFfStoresNet(uint32_t ff, uint32_t net)
{
    if (!(lrgBlockUsage(ff) & LR_Q)) return false;
    uint32_t q = lrfBlockOutPort(ff);
    // A second output would show that the block does more than store this one net, so it is
    // refused.
    if (!lrtPortExists(q) || lrtPortExists(lrnBlockOutPort(q)) || lrgPortType(q) != LR_PT_QZ) return false;
    uint32_t qNet = lroNetPort(q);
    if (!lrtNetExists(qNet)) return false;
    uint32_t equ = lrfNetEqu(qNet);
    if (!lrtEquExists(equ) || lrgEquNumLits(equ) >= 2) return false;
    return lrEquIsBuffer(equ) && lroSymLit(lrfEquLit(equ)) == lrfNetSym(net);
}

/* A block that can take two selects: not frozen, one real output net, no
   flip-flop, fewer than four real input nets. */
static bool lrtBlockTakesTwoSelects(uint32_t block)
{
    if (lrtBlockDontTouchFrozen(block) || (lrgBlockUsage(block) & LR_Q)) return false;
    // Nets are counted once and constants not at all: inputs on a, b, a and GND count as two.
    std::vector<uint32_t> outs, ins;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrtRealNet(lroNetPort(p)) && std::find(outs.begin(), outs.end(), lroNetPort(p)) == outs.end())
            outs.push_back(lroNetPort(p));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrtRealNet(lroNetPort(p)) && std::find(ins.begin(), ins.end(), lroNetPort(p)) == ins.end())
            ins.push_back(lroNetPort(p));
    // lrRebuildAsMux destroys all ports and rebuilds from the equation of one output net, so a
    // second real output would be lost. At most three real inputs means that, after two selects,
    // one variable at most is left for the data pairs.
    return outs.size() == 1 && ins.size() < 4;
}

/* The gate (inputs first..first+5, output outType) only buffers the net
   at the port: no gate output, the port its only input, a plain one. */
static bool lrtGateOnlyBuffers(uint32_t block, uint32_t port, uint32_t first, uint32_t outType)
{
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (lrgPortType(p) == outType) return false;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t type = lrgPortType(p);
        // The gate's six input types are consecutive from first; a second input in that range
        // means the gate computes something and cannot simply be replaced.
        if (type >= first && type <= first + 5 && p != port) return false;
    }
    uint32_t type = lrgPortType(port);
    return type == first || type == first + 2 || type == first + 4;
}

// Records as maps the ways this block could be absorbed by the loads of its main output. Nothing
// is merged yet: lrPackBlock later picks among the maps each load has collected.
void lrFindPackCandidates(uint32_t block)
{
    if (!lrtPackDriver(block)) return;
    uint32_t out = lrqBlockMainOutPort(block);
    if (!lrtPortExists(out)) return;
    uint32_t net = lroNetPort(out);
    if (!lrtNetExists(net)) return;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t load = lroBlockInPort(p);
        if (load == block || !lrtLogicBlock(load)) continue;
        if (lrgBlockDontTouch(load) & (LR_DT_F1_CLOCK | LR_DT_A2_CLOCK | LR_DT_FROZEN)) continue;
        // Read again for each load, because lrMoveNzToOz below may have changed it for an earlier
        // one.
        uint16_t usage = lrgBlockUsage(block);
        // A flip-flop that just stores the net gets the flip-flop map and no other kind from this
        // port.
        if (lrtFfStoresNet(load, net) && !(usage & LR_Q) && lrtOutputMayFeedFf(block, lrgPortType(out))) {
            if (usage == LR_N || usage == (LR_N | LR_F)) lrMoveNzToOz(block);
            lrNewMap(LR_MAP_FF, block, load, out, p);
            continue;
        }
        // From here on the source must be a single A or F gate, since it is to become one gate of
        // the load.
        if (usage != LR_A && usage != LR_F) continue;
        if (lrPackT2Level != 0 && !lrtBlockUntouchable(load)) continue;
        // A load can get a select map and a gate map from the same port. The A gate is tried
        // before the F gate, so a port yields at most one gate map.
        if (lrtBlockTakesTwoSelects(load)) lrNewMap(LR_MAP_SELECT, block, load, out, p);
        if (lrtGateOnlyBuffers(load, p, LR_PT_A1, LR_PT_AZ)) lrNewMap(LR_MAP_AGATE, block, load, out, p);
        else if (lrtGateOnlyBuffers(load, p, LR_PT_F1, LR_PT_FZ)) lrNewMap(LR_MAP_FGATE, block, load, out, p);
    }
}

/* -------------------------------------------------------------- merging */

void lrMergeByMap(uint32_t map)
{
    uint32_t from = lroFromBlockOutMap(map);
    uint32_t to = lroToBlockInMap(map);
    uint32_t type = lrgMapType(map);
    // A single gate can be moved to the other position. This comes before the usage is added, so
    // that the destination is marked with the gate it really receives.
    if (type == LR_MAP_FGATE && lrgBlockUsage(from) == LR_A) lrChangeBlockUsage(from, LR_F);
    else if (type == LR_MAP_AGATE && lrgBlockUsage(from) == LR_F) lrChangeBlockUsage(from, LR_A);
    lrAddUsage(to, lrgBlockUsage(from));
    // The connection becomes internal to the merged block, so the input it used is destroyed. Maps
    // unhooked by lrForgetMapDestPort skip this.
    uint32_t dest = lrfMapDestPort(map);
    if (lrtPortExists(dest)) {
        lrRemoveMapDestPort(map, dest);
        lrDestroyPort(dest);
    }
    // Ports, usage and don't-touch bits must all be carried over before the source block is
    // destroyed.
    lrMoveBlockPorts(from, to);
    lrsBlockDontTouch(to, (uint16_t)(lrgBlockDontTouch(to) | lrgBlockDontTouch(from)));
    lrDestroyBlock(from); /* the map goes with it */
    // The mark makes findBlockInMaps and lrPackOrdered leave this block alone from now on.
    lrsBlockFlags(to, (uint8_t)(lrgBlockFlags(to) | LR_BF_MERGED));
}

// Packs the source first, brings its output to OZ, clears the flip-flop's own logic inputs and
// then merges. The source must be packed while it is still a block without a flip-flop, as
// lrPackBlock treats flip-flop blocks by another rule.
void lrMergeIntoFf(uint32_t map)
{
    uint32_t from = lroFromBlockOutMap(map);
    uint32_t ff = lroToBlockInMap(map);
    // Two merges at once are tried before a single one. The mark this leaves on the source does no
    // harm here, since the map is used directly and not looked up again.
    if (!lrPackBlock(from, LR_PACK_PASS3)) lrPackBlock(from, LR_PACK_PASS2);
    // Packing may already have produced an OZ, as lrRebuildAsMux does; otherwise the output behind
    // the map is moved there.
    if (!lrtPortExists(lrqPortBlockType(from, LR_PT_OZ))) routeOutputToOz(from, lrfMapSourcePort(map));
    /* the flip-flop's other maps lose the logic inputs removed here, which
       their own merges must not destroy a second time */
    for (uint32_t m = lrfBlockInMap(ff); lrtMapExists(m); m = lrnBlockInMap(m)) {
        uint32_t dest = lrfMapDestPort(m);
        if (lrtPortExists(dest) && (dbgMportTypeUsage((int32_t)lrgPortType(dest)) & LR_LOGIC_FRAGMENTS))
            lrForgetMapDestPort(m);
    }
    lrRemoveInPortsByUsageMask(ff, LR_LOGIC_FRAGMENTS);
    // Does nothing when the loop above has already unhooked this map's port.
    lrForgetMapDestPort(map);
    lrMergeByMap(map);
}

/* One data pair from its equation: 0 ties the plain input to GND, 1 needs
   no input, else the variable on the plain input, or on the inverting one
   when the pair is the variable's complement. */
static void lrPlacePair(uint32_t block, uint32_t equ, uint32_t plainType, uint32_t invType)
{
    if (lrEquIsZero(equ)) {
        lrAddInput(block, plainType, lrGndNet);
        return;
    }
    if (lrEquIsOne(equ)) return;
    // The pair is taken to depend on one variable, which the input limit in
    // lrtBlockTakesTwoSelects provides for. Literals of the constant 1 are skipped to reach it.
    uint32_t lit = lrfEquLit(equ);
    while (lrtLitExists(lit) && lroSymLit(lit) == lrOneSym) lit = lrnEquLit(lit);
    if (!lrtLitExists(lit)) return;
    uint32_t sym = lroSymLit(lit);
    // With the variable set to 1 a complement becomes 0: for !x this cofactor is zero and x goes
    // to the inverting input, while for x it is not and the plain input is used.
    uint32_t high = lrPosCofactor(equ, sym);
    lrAddInput(block, lrEquIsZero(high) ? invType : plainType, lroNetSym(sym));
    lrDestroyEqu(high);
}

// Expands the output equation over the two selects and gives each data pair one quarter of it.
// Example: g = sa x + !sa sf gives B = 0 (B1 at GND), C = 1 (no input), D = x and E = x (x on D1
// and E1).
void lrRebuildAsMux(uint32_t block, uint32_t mapA, uint32_t mapF)
{
    uint32_t sa = lrfNetSym(lroNetPort(lrfMapSourcePort(mapA)));
    uint32_t sf = lrfNetSym(lroNetPort(lrfMapSourcePort(mapF)));
    uint32_t net = lr0Net;
    // The output net has to be found before the ports are destroyed, as the rebuilt OZ and the
    // equation both hang on it.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p) && !lrtNetExists(net); p = lrnBlockOutPort(p))
        if (lrtRealNet(lroNetPort(p))) net = lroNetPort(p);
    lrDestroyBlockPorts(block);
    uint32_t g = lrfNetEqu(net);
    uint32_t g0 = lrNegCofactor(g, sa), g1 = lrPosCofactor(g, sa);
    struct {
        uint32_t half;
        bool fHigh;
        uint32_t plainType, invType;
    } const pairs[] = {{g0, false, LR_PT_B1, LR_PT_B2},
                       {g0, true, LR_PT_C1, LR_PT_C2},
                       {g1, false, LR_PT_D1, LR_PT_D2},
                       {g1, true, LR_PT_E1, LR_PT_E2}};
    for (const auto &pair : pairs) {
        // Each cofactor is a new equation, destroyed here after use; g itself belongs to the net
        // and stays.
        uint32_t q = pair.fHigh ? lrPosCofactor(pair.half, sf) : lrNegCofactor(pair.half, sf);
        lrPlacePair(block, q, pair.plainType, pair.invType);
        lrDestroyEqu(q);
    }
    lrDestroyEqu(g0);
    lrDestroyEqu(g1);
    uint32_t oz = lrNewPort(block, LR_PT_OZ, LR_NO_TERM);
    lrInsertNetOutPort(net, oz);
    lrsBlockUsage(block, LR_LOGIC_FRAGMENTS);
    // The maps become gate maps so that lrMergeByMap moves each source to its own gate. Left as
    // selects, two sources that both use the A gate would keep it and collide.
    lrsMapType(mapA, LR_MAP_AGATE);
    lrsMapType(mapF, LR_MAP_FGATE);
    // The destination ports went with the block's other ports above, so the merges must not
    // destroy them again.
    lrForgetMapDestPort(mapA);
    lrForgetMapDestPort(mapF);
    lrMergeByMap(mapA);
    lrMergeByMap(mapF);
}

/* The flip-flop rule: the type-1, then the type-4, then the type-3 map,
   each while it is still among the block's maps. */
static bool lrPackFlipFlop(uint32_t block)
{
    // The maps are looked up once, but the first merge may destroy a source that others also start
    // from, so each is checked against the block's list before use.
    lrBlockInMaps maps = findBlockInMaps(block);
    bool merged = false;
    if (lrtBlockHasInMap(block, maps.ff)) {
        lrMergeIntoFf(maps.ff);
        merged = true;
    }
    if (lrtBlockHasInMap(block, maps.aGate)) {
        lrMergeByMap(maps.aGate);
        merged = true;
    }
    if (lrtBlockHasInMap(block, maps.fGate)) {
        lrMergeByMap(maps.fGate);
        merged = true;
    }
    return merged;
}

static uint32_t lrMapFrom(uint32_t map) { return map == lr0Map ? lr0Block : lroFromBlockOutMap(map); }

// Merges the block's candidate sources into it and returns whether anything was merged. Pass 3
// accepts just a pair of sources, pass 2 a single one; a flip-flop block follows its own rule in
// either pass.
bool lrPackBlock(uint32_t block, int pass)
{
    if (lrtBlankZoneBlock(block) || (lrgBlockUsage(block) & LR_Q2)) return false;
    if (lrgBlockUsage(block) & LR_Q) return lrPackFlipFlop(block);
    lrBlockInMaps maps = findBlockInMaps(block);
    if (pass == LR_PACK_PASS3) {
        // The sources must differ: the first merge destroys its source with all its maps, and a
        // second map from the same block would then be dead.
        if (maps.aGate != lr0Map && maps.fGate != lr0Map && lrMapFrom(maps.aGate) != lrMapFrom(maps.fGate)) {
            lrMergeByMap(maps.aGate);
            lrMergeByMap(maps.fGate);
            return true;
        }
        if (maps.select[0] != lr0Map && maps.select[1] != lr0Map &&
            lrMapFrom(maps.select[0]) != lrMapFrom(maps.select[1])) {
            lrPkAssert(!lrtBlockDontTouchF1(block));
            lrRebuildAsMux(block, maps.select[0], maps.select[1]);
            return true;
        }
        return false;
    }
    // One merge per call, the A gate first.
    if (maps.aGate != lr0Map) {
        lrMergeByMap(maps.aGate);
        return true;
    }
    if (maps.fGate != lr0Map) {
        lrMergeByMap(maps.fGate);
        return true;
    }
    return false;
}

void lrPackFlipFlops(void)
{
    // Collected first because merging destroys blocks during the walk. The handles stay valid,
    // since lrFindPackCandidates makes no map from a block that has LR_Q.
    std::vector<uint32_t> ffs;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        if (lrgBlockUsage(b) & LR_Q) ffs.push_back(b);
    for (uint32_t b : ffs) lrPackBlock(b, LR_PACK_PASS3);
}

/* The timing key of a net: arrival plus departure of its first driver. */
static int32_t lrNetTimingKey(uint32_t net)
{
    uint32_t port = lrfNetOutPort(net);
    // The cast drops the fraction: 2.5 + 1.25 gives key 3, so nets less than 1 apart can tie. The
    // net must have a driver, which lrPackOrdered checks first.
    return (int32_t)(lrgPortArrival(port) + lrgPortDeparture(port));
}

// Queues the nets whose driver has candidate maps by their timing key, then tries to pack each
// driver in heap order. The keys are taken once, before the first merge of the pass.
void lrPackOrdered(int pass)
{
    uint16_t heap = lrNewHeap();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        uint32_t driver = lrNetDriverBlock(net);
        if (driver == lr0Block || !lrtMapExists(lrfBlockInMap(driver)) || lrtBlockMerged(driver)) continue;
        lrsNetHentry(net, lrHeapInsert(heap, lrNetTimingKey(net), net));
    }
    while (lrgHeapTail(heap) > 0) {
        if (hkCheckAbort()) utLongjmp();
        uint32_t entry = lrHeapPop(heap);
        uint32_t net = lrgHentryData(entry);
        lrFreeHentry(entry);
        lrsNetHentry(net, lr0Hentry);
        // The driver is looked up again because merges made since the net was queued can have
        // moved its output to another block. A block queued through two nets is skipped the second
        // time if the first packed it.
        uint32_t driver = lrNetDriverBlock(net);
        if (driver != lr0Block && !lrtBlockMerged(driver)) lrPackBlock(driver, pass);
    }
    lrDestroyHeap(heap);
}

/* --------------------------------------------------------- select split */

/* The net of the split block's output of the type (usage set to the
   fragment), or the VCC net when nothing was split. */
static uint32_t lrSplitGate(uint32_t block, uint16_t fragment, uint32_t outType)
{
    uint32_t gate = lrSplitBlockFragments(block, fragment, outType, false, false);
    // Without a split the select is tied to 1, which keeps the mux on the half it takes when the
    // gate is high.
    if (gate == lr0Block) return lrVccNet;
    lrsBlockUsage(gate, fragment);
    return lroNetPort(lrqPortBlockType(gate, outType));
}

static bool lrtHasInput(uint32_t block, uint32_t type)
{
    uint32_t p = lrqPortBlockType(block, type);
    return lrtPortExists(p) && lrtPortIsInput(p);
}

void lrSplitSelects(uint32_t block)
{
    /* the first family's cells have no select inputs to route: the O mux is switched by the cell's own A
       gate and the M and N muxes by its own F gate, so a gate split off into a block of its own, which the
       fit may place in another cell, would leave the mux switched by whatever that cell's gate computes */
    if (dbgCurrentFamilyType() == KX_TARROX_1) return;
    uint16_t usage = lrgBlockUsage(block);
    // A block that is just the A gate has nothing to split off, and one with OS or OP already has
    // a routed select.
    if ((usage & LR_A) && (usage & ~LR_A) && !lrtHasInput(block, LR_PT_OS) && !lrtHasInput(block, LR_PT_OP)) {
        uint32_t net = lrSplitGate(block, LR_A, LR_PT_AZ);
        // The O mux loses its select with the A gate, so the gate's net comes back in through OS
        // with OP at GND. Without an O mux no select is needed.
        if (usage & LR_O) {
            lrAddInput(block, LR_PT_OP, lrGndNet);
            lrAddInput(block, LR_PT_OS, net);
        }
        lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) & ~LR_A));
    }
    // Read again because the A bit may be gone. A block using A and F gives up its A gate above
    // and is then a lone F gate, which stays as it is.
    usage = lrgBlockUsage(block);
    if ((usage & LR_F) && (usage & ~LR_F) && !lrtHasInput(block, LR_PT_NS) && !lrtHasInput(block, LR_PT_NP) &&
        !lrtHasInput(block, LR_PT_MS) && !lrtHasInput(block, LR_PT_MP)) {
        uint32_t net = lrSplitGate(block, LR_F, LR_PT_FZ);
        // The F gate switches both the N mux and the M mux that feeds O, so its net returns
        // through NS, MS or both, depending on which muxes are in use.
        if (usage & LR_N) {
            lrAddInput(block, LR_PT_NP, lrGndNet);
            lrAddInput(block, LR_PT_NS, net);
        }
        if (usage & LR_O) {
            lrAddInput(block, LR_PT_MP, lrGndNet);
            lrAddInput(block, LR_PT_MS, net);
        }
        lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) & ~LR_F));
    }
}

/* -------------------------------------------------------------- the pass */

void lrPack(void)
{
    lrPackT2Level = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "t2Level");
    std::vector<uint32_t> drivers;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        if (lrtPortExists(lrfBlockOutPort(b))) drivers.push_back(b);
    for (uint32_t b : drivers) lrFindPackCandidates(b);
    // Comes after the candidate search, which may move outputs to OZ, and before the ordered
    // passes, which take their keys from the arrivals and departures.
    lrAnalyzeTiming();
    // Flip-flops go first, as each packs its own source on the way. Then come the pairs, and last
    // the single merges, which would otherwise use up sources and mark blocks that a pair could
    // have filled.
    lrPackFlipFlops();
    lrPackOrdered(LR_PACK_PASS3);
    lrPackOrdered(LR_PACK_PASS2);
    while (lrtMapExists(lrPT_.MapFirst)) lrDestroyMap(lrPT_.MapFirst);
    if (lrPackT2Level != 0) {
        // The list is fixed beforehand so that the gate blocks split off during the loop are not
        // visited themselves.
        std::vector<uint32_t> blocks;
        for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
            if (lrtLogicBlock(b) && !lrtBlockUntouchable(b)) blocks.push_back(b);
        for (uint32_t b : blocks) lrSplitSelects(b);
    }
    lrFreeTrails();
    // Merging and splitting have changed the blocks behind the nets, so the net equations are
    // built anew at the end.
    lrBuildNetEqus(1);
}
