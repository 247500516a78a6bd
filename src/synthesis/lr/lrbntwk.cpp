/*
** lrbntwk.cpp -- the block network, its classification, levels, loop
** cutting and primary-output levels (lrbntwk.h).
*/
#include "lr/lrbntwk.h"

#include <algorithm>
#include <new>

#include "db/dbmports.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrcollapse.h"
#include "lr/lrintmap.h"
#include "lr/lrstore.h"

// Builds a graph of blocks over the stored netlist, gives the blocks levels counted from the
// starts of paths, cuts the loops that keep blocks from getting one, and sorts the output blocks
// by depth. lrBuildBNetwork runs the whole chain: reset, classification, edges, class lists,
// levels, loop cutting, grouping and output depths. A level below 0 means not yet levelled, while
// starts and ends of paths both stand at level 0. The steps hand their results on through fields
// of the blocks and through the globals here, so their order matters. The same wave scheme,
// without loop cutting, serves two node networks at the end.
uint32_t lrCurBNetwork = lr0BNetwork;
// The two maps hold entries only while lrGroupBNetworkLevels and lrBuildPoLevels run; each frees
// its map and puts lr0Htbl back before returning.
uint16_t lrBLevelMap = lr0Htbl;
uint16_t lrPoLevelMap = lr0Htbl;
std::vector<uint32_t> LrPoLevelArray;
// Size is the room allotted in LrPoLevelArray and Count the entries in use; entries past Count are
// filler zeros.
uint32_t LrPoLevelArraySize = 0;
uint32_t LrPoLevelArrayCount = 0;

#define LR_PO_LEVEL_ARRAY_START 42u /* first capacity of LrPoLevelArray */
#define LR_MAP_NONE 0xFFFFFFFFu     /* a key not in a map or table */

namespace {

inline bool lrtInMap(uint16_t map, uint32_t key) { return lrIntMapFind(map, key) != LR_MAP_NONE; }
inline bool lrtInTable(uint16_t table, uint32_t key) { return lrIntHtblFind(table, key) != LR_MAP_NONE; }

inline void lrAddFeatures(uint32_t block, uint32_t features)
{
    lrsBlockFeatures(block, lrgBlockFeatures(block) | features);
}

/* Marks a start or end of paths: the features and level 0. */
inline void lrSetPathEnd(uint32_t block, uint32_t features)
{
    // Ends get level 0 just like starts, so the waves pass them by, and the depth of an output has
    // to be worked out later in lrBuildPoLevels.
    lrAddFeatures(block, features);
    lrsBlockLevel(block, 0);
}

inline void lrAddPortFlags(uint32_t port, uint8_t flags) { lrsPortFlags(port, (uint8_t)(lrgPortFlags(port) | flags)); }

inline bool lrtConstNet(uint32_t net) { return net == lrGndNet || net == lrVccNet; }

/* The block of the net's first driver, none when there is none. */
uint32_t lrqNetDriverBlockOf(uint32_t net)
{
    uint32_t driver = lrfNetOutPort(net);
    return lrtPortExists(driver) ? lroBlockOutPort(driver) : lr0Block;
}

uint32_t lrCountOutPorts(uint32_t block)
{
    uint32_t n = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) n++;
    return n;
}

void lrResetBlock(uint32_t block)
{
    lrsBlockLevel(block, -1);
    lrsBlockFeatures(block, 0);
    lrsBlockNumFanin(block, 0);
    lrsBlockNumFanout(block, 0);
}

/* The port types of the pad-cell and logic-cell registers. */
bool lrtRegisterOutType(uint32_t type)
{
    switch (type) {
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_BIDIR_ENABLEFF:
    case DB_MPORT_BIDIR_OUTFF:
    case DB_MPORT_BIDIR_IQQ:
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_BIDIR_OQI:
    case DB_MPORT_BIDIR_OQQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ: return true;
    default: return false;
    }
}

/* The classification of one block. */
void lrClassifyBlock(uint32_t block)
{
    bool special = false;
    if (lrCountOutPorts(block) > 1) {
        lrSetPathEnd(block, LR_BF_MO | LR_BF_PI);
        special = true;
    }
    if (lrgBlockFlags(block) & 0x10) lrAddFeatures(block, LR_BF_BB);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        int32_t type = (int32_t)lrgPortType(p);
        if (type == DB_MPORT_BIDIR_IP || type == DB_MPORT_INPUT_IP || type == DB_MPORT_CLOCK_IP) {
            lrAddPortFlags(p, LR_PF_START);
            lrSetPathEnd(block, LR_BF_PI | LR_BF_IN_PAD);
            special = true;
        } else if (dbtIsRamWdMportType(type) || dbtIsRamWaMportType(type) || dbtIsRamRaMportType(type) ||
                   dbtIsRamEnMportType(type)) {
            lrAddPortFlags(p, LR_PF_END);
            lrSetPathEnd(block, LR_BF_PO);
            special = true;
        }
    }
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        int32_t type = (int32_t)lrgPortType(p);
        if (lrtRegisterOutType((uint32_t)type)) {
            // A register output ends the path into the register and starts the one behind it,
            // hence both flags and both features.
            lrAddPortFlags(p, LR_PF_START | LR_PF_END);
            lrSetPathEnd(block, LR_BF_PI | LR_BF_PO | LR_BF_FF);
            special = true;
        } else if (type == DB_MPORT_BIDIR_IP) {
            // The same pad type has opposite roles by side: DB_MPORT_BIDIR_IP among the input
            // ports starts a path, among the output ports it ends one.
            lrAddPortFlags(p, LR_PF_END);
            lrSetPathEnd(block, LR_BF_PO | LR_BF_OUT_PAD);
            special = true;
        } else if (dbtIsRamRdMportType(type)) {
            lrAddPortFlags(p, LR_PF_START);
            lrSetPathEnd(block, LR_BF_PI);
            special = true;
        }
    }
    // Port types and the output count take precedence: the database nets are consulted only for a
    // block that neither has settled. The BB feature alone does not stop the search.
    if (special) return;
    uint32_t vcc = dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
    uint32_t gnd = dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetOutPort(p);
        if (!lrtNetExists(net)) continue;
        uint32_t dbNet = lrgNetDbNet(net);
        if (!dbtNetExists(dbNet) || dbNet == vcc || dbNet == gnd) continue;
        uint32_t direction = dbgNetDirection(dbNet);
        if (direction == 1) lrSetPathEnd(block, LR_BF_PI | LR_BF_IN_PAD);
        else if (direction == 2) lrSetPathEnd(block, LR_BF_PO | LR_BF_OUT_PAD);
        else if (direction == 3) lrSetPathEnd(block, LR_BF_PI | LR_BF_PO | LR_BF_IN_PAD | LR_BF_OUT_PAD);
        for (uint32_t term = dbfNetTerm(dbNet); dbtTermExists(term); term = dbnNetTerm(term))
            for (uint32_t sugg = dbfMtermSugg(dboMtermTerm(term)); dbtSuggExists(sugg); sugg = dbnMtermSugg(sugg)) {
                uint16_t mport = dboMportSugg(sugg);
                uint32_t mdir = dbgMportDirection(mport);
                if ((mdir == 2 || (mdir == 3 && direction == 2)) && dbtIsFFOutMportType((int32_t)dbgMportType(mport)))
                    lrSetPathEnd(block, LR_BF_FF | LR_BF_PI | LR_BF_PO);
            }
    }
}

/* Network edits of the levelling after a cut. */
bool lrtAnyFaninUnlevelled(uint32_t block)
{
    for (uint32_t r = lrfBlockBFanin(block); lrtBFaninExists(r); r = lrnBlockBFanin(r))
        if (lrgBlockLevel(lrgBFaninBlk(r)) < 0) return true;
    return false;
}

/* One more than the highest fanin level (0 without fanins). */
int32_t lrqLevelFromFanins(uint32_t block)
{
    // Fanins at levels 0 and 2 give 3; without fanins the start value -1 gives 0. The result is
    // meaningful only when no fanin is below 0, because the maximum would pass over an unlevelled
    // one.
    int32_t highest = -1;
    for (uint32_t r = lrfBlockBFanin(block); lrtBFaninExists(r); r = lrnBlockBFanin(r))
        highest = std::max(highest, lrgBlockLevel(lrgBFaninBlk(r)));
    return highest + 1;
}

void lrLevelFromFanins(uint32_t block)
{
    lrsBlockLevel(block, lrtAnyFaninUnlevelled(block) ? -1 : lrqLevelFromFanins(block));
}

/* Trying to level a block into the wave. */
void lrTryLevelBlock(uint32_t block, uint32_t wave)
{
    // Giving up here is not final: the block is tried again from each further fanin that is
    // expanded, as long as it has no level.
    if (lrtAnyFaninUnlevelled(block)) return;
    int32_t level = lrqLevelFromFanins(block);
    lrsBlockLevel(block, level);
    lrInsertBLevelBlock(wave, block);
    lrsBLevelNumBlk(wave, lrgBLevelNumBlk(wave) + 1);
    if (level > lrgBLevelDepth(wave)) lrsBLevelDepth(wave, level);
}

void lrExpandBlock(uint32_t block, uint32_t wave)
{
    for (uint32_t r = lrfBlockBFanout(block); lrtBFanoutExists(r); r = lrnBlockBFanout(r))
        if (lrgBlockLevel(lrgBFanoutBlk(r)) < 0) lrTryLevelBlock(lrgBFanoutBlk(r), wave);
}

uint32_t lrNewBLevel(int32_t depth)
{
    uint32_t level = lrCreateBLevel();
    lrsBLevelDepth(level, depth);
    lrsBLevelNumBlk(level, 0);
    return level;
}

/* Levels propagating from a cut block through the fanouts. */
void lrPropagateLevels(uint32_t cut)
{
    // w holds the blocks levelled in the last round, and w2 collects those that their fanouts add.
    // A block enters only on its change from below 0 to a level, so none is handled twice and the
    // rounds end when one adds nothing.
    uint16_t w = lrNewIntMap();
    for (uint32_t r = lrfBlockBFanout(cut); lrtBFanoutExists(r); r = lrnBlockBFanout(r)) {
        uint32_t f = lrgBFanoutBlk(r);
        if (lrgBlockLevel(f) >= 0) continue;
        lrLevelFromFanins(f);
        if (lrgBlockLevel(f) >= 0) lrIntMapSet(w, f, f);
    }
    while (lrgHtblNumEntries(w) != 0) {
        uint16_t w2 = lrNewIntMap();
        for (uint32_t g = lrfHtblGentry(w); lrtGentryExists(g); g = lrnHtblGentry(g)) {
            uint32_t e = lrfGentryEntry(g);
            if (!lrtEntryExists(e)) continue;
            uint32_t b = lrgEntryData(e);
            for (uint32_t r = lrfBlockBFanout(b); lrtBFanoutExists(r); r = lrnBlockBFanout(r)) {
                uint32_t f = lrgBFanoutBlk(r);
                if (lrgBlockLevel(f) >= 0) continue;
                lrLevelFromFanins(f);
                if (lrgBlockLevel(f) >= 0 && !lrtInMap(w2, f)) lrIntMapSet(w2, f, f);
            }
        }
        lrFreeIntMap(w);
        w = w2;
    }
    lrFreeIntMap(w);
}

/* Cutting at a block of the walk's map. */
void lrCutLoopAt(uint32_t network, uint32_t g, uint16_t m)
{
    // Level 0 must be in place before lrPropagateLevels runs, since the fanouts can be levelled
    // only once this block counts as levelled.
    lrsBlockLevel(g, 0);
    lrAddFeatures(g, LR_BF_LOOP_BREAKER | LR_BF_IN_LOOP);
    // The marking follows the map's own listing order and stops at g, so which blocks are marked
    // as in the loop depends on that order.
    for (uint32_t t = lrfHtblGentry(m); lrtGentryExists(t); t = lrnHtblGentry(t)) {
        uint32_t e = lrfGentryEntry(t);
        if (!lrtEntryExists(e)) continue;
        uint32_t b = lrgEntryData(e);
        lrAddFeatures(b, LR_BF_IN_LOOP);
        if (b == g) break;
    }
    // In both lists the block serves as an end and a start of paths, much like a register. It does
    // not carry LR_BF_PI or LR_BF_PO, so lrGroupBNetworkLevels, which counts by feature, leaves it
    // out of those totals.
    lrInsertBNetworkPoBlock(network, g);
    lrInsertBNetworkPiBlock(network, g);
    lrPropagateLevels(g);
}

/* The walk back through unlevelled fanins; counts the cuts.  A block met
   again is cut only while it has no level: one that a cut levelled holds
   nothing up, and it may already stand in the Pi and Po lists. */
uint32_t lrSearchLoops(uint32_t network, uint32_t b, uint16_t m)
{
    // Take A fed by B, and B fed by A and nothing else. A walk started at A enters B, finds A in
    // the map without a level and cuts there. A goes to level 0, B follows at 1, and the count is
    // 1.
    uint32_t cuts = 0;
    for (uint32_t r = lrfBlockBFanin(b); lrtBFaninExists(r); r = lrnBlockBFanin(r)) {
        uint32_t g = lrgBFaninBlk(r);
        bool seen = lrtInMap(m, g);
        if (!seen && lrgBlockLevel(g) < 0) {
            // The map is shared by the whole walk and keeps blocks of finished branches too. Each
            // block is entered once, which bounds the recursion.
            lrIntMapSet(m, g, g);
            cuts += lrSearchLoops(network, g, m);
        } else if (seen && lrgBlockLevel(g) < 0) {
            lrCutLoopAt(network, g, m);
            cuts++;
        }
    }
    return cuts;
}

/* One cutting pass; the number of cuts. */
uint32_t lrCutLoopsPass(uint32_t network)
{
    uint32_t cuts = 0;
    for (uint32_t p = lrfBNetworkPoBlock(network); lrtBlockExists(p); p = lrnBNetworkPoBlock(p)) {
        if (lrgBlockLevel(p) != 0) continue;
        for (uint32_t r = lrfBlockBFanin(p); lrtBFaninExists(r); r = lrnBlockBFanin(r)) {
            uint32_t f = lrgBFaninBlk(r);
            // A cut made for an earlier fanin may have levelled this one, and then there is
            // nothing left to search.
            if (lrgBlockLevel(f) >= 0) continue;
            // Each starting fanin gets a fresh map, so blocks met in an earlier walk do not count
            // as met again and are not cut for that.
            uint16_t m = lrNewIntMap();
            lrIntMapSet(m, p, p);
            lrIntMapSet(m, f, f);
            cuts += lrSearchLoops(network, f, m);
            lrFreeIntMap(m);
        }
    }
    return cuts;
}

bool lrtAnyBlockUnlevelled(uint32_t network)
{
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
        if (lrgBlockLevel(b) < 0) return true;
    return false;
}

} // namespace

/* ------------------------------------------------------------ network */

void lrClassifyBlocks(void)
{
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrClassifyBlock(b);
}

void lrBuildBlockEdges(uint32_t block)
{
    // The table lets a driver block into the fanin list once, however many of its nets are read;
    // equations and input ports share it.
    uint16_t table = lrNewIntHtbl();
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t own = lroNetOutPort(p);
        if (!lrtNetExists(own)) continue;
        uint32_t equ = lrfNetEqu(own);
        if (!lrtEquExists(equ)) continue;
        for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
            uint32_t sym = lroSymLit(lit);
            if (sym == lrZeroSym || sym == lrOneSym) continue;
            uint32_t net = lroNetSym(sym);
            // Constant symbols and the VCC and GND nets make no edge, so a block that reads
            // nothing else ends up without fanins and becomes a path start in lrBuildBNetwork.
            if (!lrtNetExists(net) || lrtConstNet(net)) continue;
            uint32_t driver = lrqNetDriverBlockOf(net);
            if (!lrtBlockExists(driver)) continue;
            if (!lrtInTable(table, driver)) {
                lrIntHtblInsert(table, driver, driver);
                lrAddBFanin(block, driver);
            }
            // A block reading its own net becomes a start and an end at level 0, so a loop of one
            // block never needs cutting.
            if (net == own) lrSetPathEnd(block, LR_BF_SELF_LOOP | LR_BF_IN_LOOP | LR_BF_PI | LR_BF_PO);
        }
    }
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
        uint32_t net = lroNetInPort(p);
        if (!lrtNetExists(net) || lrtConstNet(net)) continue;
        uint32_t driverPort = lrfNetOutPort(net);
        if (!lrtPortExists(driverPort)) continue;
        uint32_t driver = lroBlockOutPort(driverPort);
        if (!lrtBlockExists(driver)) continue;
        // A port that stands among both the inputs and the outputs of the block can itself be the
        // net's driver, and then it makes no fanin.
        if (driverPort == p && driver == block) continue;
        if (!lrtInTable(table, driver)) {
            lrIntHtblInsert(table, driver, driver);
            lrAddBFanin(block, driver);
        }
    }
    lrFreeIntHtbl(table);
    // A second table is needed: a block may be fanin and fanout at once, and the entries of the
    // first would hide it here.
    table = lrNewIntHtbl();
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        uint32_t net = lroNetOutPort(p);
        if (!lrtNetExists(net)) continue;
        for (uint32_t load = lrfNetInPort(net); lrtPortExists(load); load = lrnNetInPort(load)) {
            uint32_t lb = lroBlockInPort(load);
            if (!lrtBlockExists(lb)) continue;
            if (lb == block) lrSetPathEnd(block, LR_BF_SELF_LOOP | LR_BF_IN_LOOP | LR_BF_PI | LR_BF_PO);
            if (!lrtInTable(table, lb)) {
                lrIntHtblInsert(table, lb, lb);
                lrAddBFanout(block, lb);
            }
        }
    }
    lrFreeIntHtbl(table);
}

uint32_t lrBuildBNetwork(void)
{
    uint32_t network = lrCreateBNetwork();
    lrsBNetworkNumMo(network, 0);
    lrsBNetworkNumBb(network, 0);
    lrsBNetworkNumPo(network, 0);
    lrsBNetworkNumPi(network, 0);
    lrsBNetworkNumBlk(network, 0);
    lrsBNetworkNumLevel(network, 0);
    lrsBNetworkNumFf(network, 0);
    lrsBNetworkHasLoop(network, 0);
    lrBLevelMap = lr0Htbl;
    lrPoLevelMap = lr0Htbl;
    lrFreePoLevelArray();
    lrCurBNetwork = network;

    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrResetBlock(b);
    // Classification comes after the reset, which would wipe its features and levels, and before
    // the waves, which start from the PI blocks it helps to find.
    lrClassifyBlocks();
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        lrInsertBNetworkBlock(network, b);
        lrsBNetworkNumBlk(network, lrgBNetworkNumBlk(network) + 1);
    }
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) lrBuildBlockEdges(b);
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) {
        // Blocks without fanins or fanouts can be told only now that the edges exist, and their
        // features must be set before the lists below are filled.
        if (lrgBlockNumFanin(b) == 0) lrSetPathEnd(b, LR_BF_PI | LR_BF_IN_PAD);
        if (lrgBlockNumFanout(b) == 0) lrSetPathEnd(b, LR_BF_PO | LR_BF_OUT_PAD);
    }
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) {
        uint32_t f = lrgBlockFeatures(b);
        if (f & LR_BF_PI) {
            lrInsertBNetworkPiBlock(network, b);
            lrsBNetworkNumPi(network, lrgBNetworkNumPi(network) + 1);
        }
        if (f & LR_BF_PO) {
            lrInsertBNetworkPoBlock(network, b);
            lrsBNetworkNumPo(network, lrgBNetworkNumPo(network) + 1);
        }
        if (f & LR_BF_FF) {
            lrInsertBNetworkFfBlock(network, b);
            lrsBNetworkNumFf(network, lrgBNetworkNumFf(network) + 1);
        }
        if (f & LR_BF_MO) {
            lrInsertBNetworkMoBlock(network, b);
            lrsBNetworkNumMo(network, lrgBNetworkNumMo(network) + 1);
        }
        if (f & LR_BF_BB) {
            lrInsertBNetworkBbBlock(network, b);
            lrsBNetworkNumBb(network, lrgBNetworkNumBb(network) + 1);
        }
    }
    lrLevelizeBNetworkAll(network);
    // Dummy1 keeps the levels from before any cut, with -1 on blocks held up by loops; Dummy2
    // below keeps the final ones.
    lrSaveFirstBlockLevels(network);
    if (lrgBNetworkHasLoop(network) != 0) lrBreakBNetworkLoops(network);
    lrSaveBlockLevels(network);
    lrGroupBNetworkLevels(network);
    lrBuildPoLevels(network);
    // The array is allotted anew, then filled and sorted. The level count is taken from its
    // deepest entry and replaces the one set by the grouping.
    lrInitPoLevelArray();
    sortPoLevelArray();
    lrsBNetworkNumLevel(network, lrqPoLevelArrayDepth());
    return network;
}

void lrDeleteBNetwork(uint32_t network)
{
    lrFreeBNetworkLevels(network);
    lrCurBNetwork = lr0BNetwork;
    // The fan records go while the network still links its blocks, because this walk needs that
    // list.
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) {
        while (lrtBFaninExists(lrfBlockBFanin(b))) lrDestroyBFanin(lrfBlockBFanin(b));
        while (lrtBFanoutExists(lrfBlockBFanout(b))) lrDestroyBFanout(lrfBlockBFanout(b));
    }
    lrDestroyBNetwork(network);
    lrFreePoLevelArray();
    lrFreePoLevels();
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) lrResetBlock(b);
}

void lrClearNetMarks(void)
{
    // 0x400 is the mark that the literal placement uses as LR_NET_USED; it is cleared here
    // together with 0x40 on all nets of the store.
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n))
        lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) & ~0x440u));
}

/* ------------------------------------------------------------ levels */

void lrLevelizeBNetwork(uint32_t network)
{
    uint32_t wave = lrNewBLevel(0);
    // The PI blocks feed the first wave and must already be at level 0, which
    // lrResetBNetworkPiLevels sees to.
    for (uint32_t b = lrfBNetworkPiBlock(network); lrtBlockExists(b); b = lrnBNetworkPiBlock(b))
        lrExpandBlock(b, wave);
    // A wave can contain several levels, because a block levelled in it may complete the fanins of
    // another; its depth is the highest of them. A wave that levelled nothing keeps depth 0 and
    // ends the loop, and blocks on or behind a loop are then still below 0.
    while (lrgBLevelDepth(wave) >= 1) {
        lrsBNetworkNumLevel(network, lrgBLevelDepth(wave));
        lrInsertBNetworkBLevel(network, wave);
        uint32_t next = lrNewBLevel(0);
        for (uint32_t b = lrfBLevelBlock(wave); lrtBlockExists(b); b = lrnBLevelBlock(b)) lrExpandBlock(b, next);
        wave = next;
    }
    lrDestroyBLevel(wave);
}

void lrResetBNetworkPiLevels(uint32_t network)
{
    for (uint32_t b = lrfBNetworkPiBlock(network); lrtBlockExists(b); b = lrnBNetworkPiBlock(b)) lrsBlockLevel(b, 0);
}

uint32_t lrCountUnlevelizedBlocks(uint32_t network)
{
    uint32_t n = 0;
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
        if (lrgBlockLevel(b) < 0) n++;
    // HasLoop receives the number of blocks without a level here, while lrBreakBNetworkLoops uses
    // it as a plain flag.
    lrsBNetworkHasLoop(network, n);
    return n;
}

uint32_t lrLevelizeBNetworkAll(uint32_t network)
{
    lrResetBNetworkPiLevels(network);
    lrLevelizeBNetwork(network);
    return lrCountUnlevelizedBlocks(network);
}

void lrBreakBNetworkLoops(uint32_t network)
{
    // Every cut gives a level to at least one block that had none, and no level is taken away, so
    // the passes come to an end. HasLoop is 0 on return even when loops were found; the blocks'
    // features keep the trace.
    do {
        uint32_t cuts = lrCutLoopsPass(network);
        lrsBNetworkHasLoop(network, lrtAnyBlockUnlevelled(network) ? 1 : 0);
        if (cuts == 0 && lrgBNetworkHasLoop(network) != 0) {
            /* no primary output reaches the rest back: give it up as loops */
            for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
                if (lrgBlockLevel(b) < 0) {
                    lrsBlockLevel(b, 0);
                    lrAddFeatures(b, LR_BF_IN_LOOP);
                }
            lrsBNetworkHasLoop(network, 0);
        }
    } while (lrgBNetworkHasLoop(network) != 0);
}

void lrSaveBlockLevels(uint32_t network)
{
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
        lrsBlockDummy2(b, lrgBlockLevel(b));
}

void lrSaveFirstBlockLevels(uint32_t network)
{
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b))
        lrsBlockDummy1(b, lrgBlockLevel(b));
}

void lrGroupBNetworkLevels(uint32_t network)
{
    // The records of the waves go first, as one wave may mix levels; the new records hold one
    // level each, found through the map.
    lrFreeBNetworkLevels(network);
    lrBLevelMap = lrNewIntMap();
    uint32_t pi = 0, po = 0, ff = 0, mo = 0, bb = 0;
    for (uint32_t b = lrfBNetworkBlock(network); lrtBlockExists(b); b = lrnBNetworkBlock(b)) {
        int32_t level = lrgBlockLevel(b);
        if (level > lrgBNetworkNumLevel(network)) lrsBNetworkNumLevel(network, level);
        uint32_t e = lrIntMapFind(lrBLevelMap, (uint32_t)level);
        uint32_t record;
        if (e != LR_MAP_NONE) record = lrgEntryData(e);
        else {
            record = lrNewBLevel(level);
            lrInsertBNetworkBLevel(network, record);
            lrIntMapSet(lrBLevelMap, (uint32_t)level, record);
        }
        lrInsertBLevelBlock(record, b);
        lrsBLevelNumBlk(record, lrgBLevelNumBlk(record) + 1);
        uint32_t f = lrgBlockFeatures(b);
        if (f & LR_BF_PI) pi++;
        if (f & LR_BF_PO) po++;
        if (f & LR_BF_FF) ff++;
        if (f & LR_BF_MO) mo++;
        if (f & LR_BF_BB) bb++;
    }
    lrsBNetworkNumPi(network, pi);
    lrsBNetworkNumPo(network, po);
    lrsBNetworkNumFf(network, ff);
    lrsBNetworkNumMo(network, mo);
    lrsBNetworkNumBb(network, bb);
    lrFreeIntMap(lrBLevelMap);
    lrBLevelMap = lr0Htbl;
}

void lrBuildPoLevels(uint32_t network)
{
    lrPoLevelMap = lrNewIntMap();
    for (uint32_t p = lrfBNetworkPoBlock(network); lrtBlockExists(p); p = lrnBNetworkPoBlock(p)) {
        if (lrgBlockLevel(p) != 0) continue;
        // The depth is one more than the highest fanin level: fanins at 2 and 4 give 5, no fanins
        // give 0. One unlevelled fanin makes it -1, and such blocks share a record of their own.
        int32_t depth = 0;
        for (uint32_t r = lrfBlockBFanin(p); lrtBFaninExists(r); r = lrnBlockBFanin(r)) {
            int32_t level = lrgBlockLevel(lrgBFaninBlk(r));
            if (level < 0) {
                depth = -1;
                break;
            }
            if (level >= depth) depth = level + 1;
        }
        uint32_t e = lrIntMapFind(lrPoLevelMap, (uint32_t)depth);
        uint32_t record;
        if (e != LR_MAP_NONE) record = lrgEntryData(e);
        else {
            record = lrCreatePoLevel();
            lrsPoLevelDepth(record, depth);
            lrsPoLevelNumBlk(record, 0);
            lrIntMapSet(lrPoLevelMap, (uint32_t)depth, record);
        }
        lrsPoLevelNumBlk(record, lrgPoLevelNumBlk(record) + 1);
        lrInsertPoLevelBlock(record, p);
    }
    lrFreeIntMap(lrPoLevelMap);
    lrPoLevelMap = lr0Htbl;
}

void lrFreeBNetworkLevels(uint32_t network)
{
    while (lrtBLevelExists(lrfBNetworkBLevel(network))) lrDestroyBLevel(lrfBNetworkBLevel(network));
}

// Empties the whole store of PoLevel records, not just those of one network. sortPoLevelArray
// reads that whole store too, so the records of a former network must be gone before the next one
// is built.
void lrFreePoLevels(void)
{
    while (lrtPoLevelExists(lrPT_.PoLevelFirst)) lrDestroyPoLevel(lrPT_.PoLevelFirst);
}

/* ------------------------------------------------------------ the array */

void lrInitPoLevelArray(void)
{
    try {
        LrPoLevelArray.assign(LR_PO_LEVEL_ARRAY_START, 0);
    } catch (const std::bad_alloc &) {
        utExit("lr: lrInitPoLevelArray: LrPoLevelArray");
    }
    LrPoLevelArraySize = LR_PO_LEVEL_ARRAY_START;
    LrPoLevelArrayCount = 0;
}

void sortPoLevelArray(void)
{
    for (uint32_t pl = lrPT_.PoLevelFirst; lrtPoLevelExists(pl); pl = lrnPoLevel_(pl)) {
        // The room grows by half: 42, 63, 94. A new size that does not exceed the count ends the
        // program, which also happens when a record is added before lrInitPoLevelArray, while the
        // size is still 0.
        if (LrPoLevelArrayCount >= LrPoLevelArraySize) {
            uint32_t size = LrPoLevelArraySize + LrPoLevelArraySize / 2;
            if (size <= LrPoLevelArrayCount) utExit("lr: sortPoLevelArray: addition overflow");
            LrPoLevelArray.resize(size, 0);
            LrPoLevelArraySize = size;
        }
        LrPoLevelArray[LrPoLevelArrayCount++] = pl;
    }
    // The deepest record comes first, which lrqPoLevelArrayDepth relies on; records of equal depth
    // keep the store's order.
    std::stable_sort(LrPoLevelArray.begin(), LrPoLevelArray.begin() + LrPoLevelArrayCount,
                     [](uint32_t a, uint32_t b) { return lrgPoLevelDepth(a) > lrgPoLevelDepth(b); });
}

void lrFreePoLevelArray(void)
{
    std::vector<uint32_t>().swap(LrPoLevelArray);
    LrPoLevelArraySize = 0;
    LrPoLevelArrayCount = 0;
}

int32_t lrqPoLevelArrayDepth(void)
{
    return LrPoLevelArrayCount == 0 ? 0 : lrgPoLevelDepth(LrPoLevelArray[0]);
}

/* ------------------------------------------------------------ node networks */

namespace {

bool lrtDbNodeReady(uint32_t node, int32_t *level)
{
    // The caller's level is written only when true is returned; a node without fanins comes out at
    // 0.
    int32_t highest = -1;
    for (uint32_t r = lrfDbNodeFanin(node); lrtFaninExists(r); r = lrnDbNodeFanin(r)) {
        int32_t l = lrgDbNodeLevel(lrgFaninNode(r));
        if (l < 0) return false;
        highest = std::max(highest, l);
    }
    *level = highest + 1;
    return true;
}

void lrExpandDbNode(uint32_t node, uint32_t wave)
{
    for (uint32_t r = lrfDbNodeFanout(node); lrtFanoutExists(r); r = lrnDbNodeFanout(r)) {
        uint32_t f = lrgFanoutNode(r);
        int32_t level;
        // The level is used below only when lrtDbNodeReady has set it, and the first test keeps a
        // levelled node from entering a second wave.
        if (lrgDbNodeLevel(f) >= 0 || !lrtDbNodeReady(f, &level)) continue;
        lrsDbNodeLevel(f, level);
        lrInsertLevelDbNode(wave, f);
        if (level > lrgLevelDepth(wave)) lrsLevelDepth(wave, level);
    }
}

// The M nodes follow the same scheme as the Db nodes, so a change to one levelling usually belongs
// in the other too.
bool lrtMNodeReady(uint32_t node, int32_t *level)
{
    int32_t highest = -1;
    for (uint32_t r = lrfMNodeMFanin(node); lrtMFaninExists(r); r = lrnMNodeMFanin(r)) {
        int32_t l = lrgMNodeLevel(lrgMFaninNode(r));
        if (l < 0) return false;
        highest = std::max(highest, l);
    }
    *level = highest + 1;
    return true;
}

void lrExpandMNode(uint32_t node, uint32_t wave)
{
    for (uint32_t r = lrfMNodeMFanout(node); lrtMFanoutExists(r); r = lrnMNodeMFanout(r)) {
        uint32_t f = lrgMFanoutNode(r);
        int32_t level;
        if (lrgMNodeLevel(f) >= 0 || !lrtMNodeReady(f, &level)) continue;
        lrsMNodeLevel(f, level);
        lrInsertMLevelMNode(wave, f);
        if (level > lrgMLevelDepth(wave)) lrsMLevelDepth(wave, level);
    }
}

} // namespace

// Nothing here sets the PI nodes to level 0 or the others below 0, so both must hold before the
// call. Unlike in the block network, loops are not cut, and nodes held up by one stay below 0.
void lrLevelizeDbNetwork(uint32_t network)
{
    uint32_t wave = lrCreateLevel();
    lrsLevelDepth(wave, 0);
    for (uint32_t n = lrfNetworkPiDbNode(network); lrtDbNodeExists(n); n = lrnNetworkPiDbNode(n)) lrExpandDbNode(n, wave);
    while (lrgLevelDepth(wave) >= 1) {
        lrsNetworkNumLevel(network, lrgLevelDepth(wave));
        lrInsertNetworkLevel(network, wave);
        uint32_t next = lrCreateLevel();
        lrsLevelDepth(next, 0);
        for (uint32_t n = lrfLevelDbNode(wave); lrtDbNodeExists(n); n = lrnLevelDbNode(n)) lrExpandDbNode(n, next);
        wave = next;
    }
}

void lrLevelizeMNetwork(uint32_t network)
{
    uint32_t wave = lrCreateMLevel();
    lrsMLevelDepth(wave, 0);
    for (uint32_t n = lrfMNetworkPiMNode(network); lrtMNodeExists(n); n = lrnMNetworkPiMNode(n)) lrExpandMNode(n, wave);
    // NumLevel ends as the depth of the last wave that levelled anything; if the first wave is
    // empty it keeps its former value.
    while (lrgMLevelDepth(wave) >= 1) {
        lrsMNetworkNumLevel(network, lrgMLevelDepth(wave));
        lrInsertMNetworkMLevel(network, wave);
        uint32_t next = lrCreateMLevel();
        lrsMLevelDepth(next, 0);
        for (uint32_t n = lrfMLevelMNode(wave); lrtMNodeExists(n); n = lrnMLevelMNode(n)) lrExpandMNode(n, next);
        wave = next;
    }
}
