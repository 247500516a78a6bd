/*
** lrntwk.cpp -- the net network and the mapped network (lrntwk.h).
*/
#include "lr/lrntwk.h"

#include <cstring>

#include "db/dbelem.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbntwk.h"
#include "lr/lrbuild.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Builds two directed graphs of the design's signals, one through chip-database gates and one
// through optimizer blocks, and checks each for nodes that levelizing cannot reach. Both builders
// run the same passes in a fixed order: create every node, add edges, put the start points at
// level 0, levelize, then count nodes still below 0. Edges are found through the link from a net
// to its node, which is why all nodes must exist before the first edge is made. Each build
// overwrites those links, so edge building works only for the network built last. The builders
// return the new network and leave the two globals here to their caller.
uint32_t lrCurrentDbNetwork = 0xFFFFFFFFu;
uint32_t lrCurrentMNetwork = 0xFFFFFFFFu;

/* Flip-flop usages of a block or output port: LR_Q, LR_Q2, pad register. */
#define LR_USAGE_FF (LR_Q | LR_Q2 | 256u)
/* Block Features of the block network's classification. */
#define LR_FEATURE_PI 1u
#define LR_FEATURE_PO 2u
#define LR_FEATURE_FF 4u

/* A chip-database net of the design other than its VCC and GND nets. */
static bool lrtSignalDbNet(uint32_t dbNet)
{
    if (!dbtNetExists(dbNet)) return false;
    // Without a design there are no supply nets to compare with, so each existing net counts as a
    // signal.
    if (!dbtDesignExists(dbDesign)) return true;
    return dbNet != dbgDesignNetVcc(dbDesign) && dbNet != dbgDesignNetGnd(dbDesign);
}

static const char *lrDbNetName(uint32_t dbNet)
{
    // A net without a name symbol or text yields an empty string, never null, so the caller can
    // run strlen on it.
    uint32_t sym = dbgNetNameSym(dbNet);
    const char *text = sym == db0Sym ? nullptr : dbSymText(sym);
    return text ? text : "";
}

/* The nodes of the net network on a chip-database net, none for VCC, GND or
   a net without node. */
static uint32_t lrqDbNetDbNode(uint32_t dbNet)
{
    if (!lrtSignalDbNet(dbNet)) return lr0DbNode;
    // Goes from chip net to optimizer net to node; the last link is set by lrNewDbNode, so the
    // answer is only complete once every node has been made.
    uint32_t net = lrqNetDbNet(dbNet);
    return lrtNetExists(net) ? lroDbNodeNet(net) : lr0DbNode;
}

/* -------------------------------------------------------- the net network */

static void lrAddDbFanout(uint32_t node, uint32_t to)
{
    uint32_t f = lrCreateFanout();
    lrsFanoutNode(f, to);
    lrInsertDbNodeFanout(node, f);
    // The count is kept by hand beside the list, so an insertion without this line would leave the
    // two disagreeing.
    lrsDbNodeNumFanout(node, lrgDbNodeNumFanout(node) + 1);
}

static void lrAddDbFanin(uint32_t node, uint32_t from)
{
    uint32_t f = lrCreateFanin();
    lrsFaninNode(f, from);
    lrInsertDbNodeFanin(node, f);
    lrsDbNodeNumFanin(node, lrgDbNodeNumFanin(node) + 1);
}

/* Fanouts through the gate: its output terminals (and its two-way ones when
   they count). */
static void lrAddGateFanouts(uint32_t node, uint16_t gate, bool bidirCount)
{
    for (uint32_t u = dbfGateTerm(gate); dbtTermExists(u); u = dbnGateTerm(u)) {
        uint32_t dir = dbgTermDirection(u);
        // Direction 2 always counts as an output; direction 3 counts only when the caller allows
        // it, which lrBuildDbNodeEdges refuses for nets of direction 1.
        if (!(dir == 2 || (dir == 3 && bidirCount))) continue;
        uint32_t to = lrqDbNetDbNode(dboNetTerm(u));
        if (lrtDbNodeExists(to)) lrAddDbFanout(node, to);
    }
}

/* Fanins through the gate: its input and two-way terminals before t. */
static void lrAddGateFanins(uint32_t node, uint16_t gate, uint32_t t)
{
    // The walk ends at t, the terminal driving the node, so terminals listed after it give no
    // fanin and a t that comes first gives none at all. The result thus depends on the gate's
    // terminal order.
    for (uint32_t u = dbfGateTerm(gate); dbtTermExists(u) && u != t; u = dbnGateTerm(u)) {
        uint32_t dir = dbgTermDirection(u);
        if (dir != 1 && dir != 3) continue;
        uint32_t from = lrqDbNetDbNode(dboNetTerm(u));
        if (lrtDbNodeExists(from)) lrAddDbFanin(node, from);
    }
}

static uint32_t lrNewDbNode(uint32_t network, uint32_t net, uint32_t d)
{
    const char *name = lrDbNetName(d);
    uint32_t length = (uint32_t)strlen(name);
    uint32_t node = lrCreateDbNode(length + 1);
    // Copies up to and including the terminating zero: a name of 3 characters takes 4 places,
    // matching the length + 1 given at creation.
    for (uint32_t i = 0; i <= length; i++) lrsDbNodeName(node, i, name[i]);
    lrsDbNodeInverted(node, dbgNetInverted(d) ? 1 : 0);
    lrsDbNodeIsFf(node, 0), lrsDbNodeIsPi(node, 0), lrsDbNodeIsPo(node, 0);
    // Level -1 marks a node not yet reached; the builder later counts whatever is still negative.
    lrsDbNodeLevel(node, -1);
    lrsDbNodeNumFanin(node, 0), lrsDbNodeNumFanout(node, 0);
    uint32_t direction = dbgNetDirection(d);
    // A net of direction 3 passes both tests and becomes start point and output at once.
    if (direction == 1 || direction == 3) lrsDbNodeIsPi(node, 1);
    if (direction == 2 || direction == 3) lrsDbNodeIsPo(node, 1);
    for (uint32_t t = dbfNetTerm(d); dbtTermExists(t); t = dbnNetTerm(t))
        for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); dbtSuggExists(s); s = dbnMtermSugg(s)) {
            uint16_t m = dboMportSugg(s);
            uint8_t mdir = dbgMportDirection(m);
            // Only driving ports get past here. A two-way port is taken as a driver solely when
            // the net itself has direction 2.
            if (!(mdir == 2 || (mdir == 3 && direction == 2))) continue;
            // A later driving match overwrites an earlier one, so the node keeps the gate and
            // terminal of the last match.
            lrsDbNodeDbGate(node, dboGateTerm(t));
            lrsDbNodeDbTerm(node, t);
            if (dbtIsFFOutMportType((int32_t)dbgMportType(m))) {
                // A register output ends one path and begins another, hence both marks; as a start
                // point it gets level 0 whatever drives the register.
                lrsDbNodeIsFf(node, 1), lrsDbNodeIsPo(node, 1), lrsDbNodeIsPi(node, 1);
            } else {
                lrsDbNodeIsFf(node, 0);
            }
        }
    // The flags must be final by now, since they decide which of the extra lists the node joins.
    // One node can be in several: a register output enters all four.
    lrInsertNetworkDbNode(network, node);
    lrsNetworkNumNode(network, lrgNetworkNumNode(network) + 1);
    if (lrgDbNodeIsPi(node)) {
        lrInsertNetworkPiDbNode(network, node);
        lrsNetworkNumPi(network, lrgNetworkNumPi(network) + 1);
    }
    if (lrgDbNodeIsPo(node)) {
        lrInsertNetworkPoDbNode(network, node);
        lrsNetworkNumPo(network, lrgNetworkNumPo(network) + 1);
    }
    if (lrgDbNodeIsFf(node)) {
        lrInsertNetworkFfDbNode(network, node);
        lrsNetworkNumFf(network, lrgNetworkNumFf(network) + 1);
    }
    lrsNetoDbNode(net, node);
    // The back link from node to net, which edge building uses to return to the chip net's
    // terminals.
    lrDbNode_fNet[node] = net;
    return node;
}

// Looks at each terminal of the node's net from the gate's side: where the gate reads the net, the
// gate's outputs become fanouts, and where it drives the net, its inputs become fanins. Edges are
// added per port suggestion without a check for duplicates, so a terminal with two input
// suggestions adds the same fanouts twice.
static void lrBuildDbNodeEdges(uint32_t node)
{
    uint32_t d = lrgNetDbNet(lrfDbNodeNet(node));
    uint32_t direction = dbgNetDirection(d);
    for (uint32_t t = dbfNetTerm(d); dbtTermExists(t); t = dbnNetTerm(t)) {
        uint16_t gate = dboGateTerm(t);
        for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); dbtSuggExists(s); s = dbnMtermSugg(s)) {
            switch (dbgMportDirection(dboMportSugg(s))) {
            case 1: lrAddGateFanouts(node, gate, direction != 1); break;
            case 2: lrAddGateFanins(node, gate, t); break;
            case 3:
                // A two-way port has no direction of its own, so the net decides: direction 1
                // means the gate reads it, direction 2 that the gate drives it. Other nets get no
                // edges here.
                if (direction == 1) lrAddGateFanouts(node, gate, false);
                else if (direction == 2) lrAddGateFanins(node, gate, t);
                break;
            default: break;
            }
        }
    }
}

/* Logs the loop when nodes are left without a level; the count. */
static uint32_t lrReportUnresolved(uint32_t count)
{
    if (count != 0) {
        utLogPrintf("============ Network contains loop\n");
        utLogPrintf("\tUnresolve nodes: %d\n", (int)count);
    }
    return count;
}

uint32_t lrBuildDbNetwork(void)
{
    uint32_t network = lrCreateNetwork();
    lrsNetworkNumNode(network, 0), lrsNetworkNumPi(network, 0), lrsNetworkNumPo(network, 0);
    lrsNetworkNumFf(network, 0), lrsNetworkNumLevel(network, 0), lrsNetworkHasLoop(network, 0);
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net))
        if (lrtSignalDbNet(lrgNetDbNet(net))) lrNewDbNode(network, net, lrgNetDbNet(net));
    // A separate pass, because an edge to a net whose node did not exist yet would be silently
    // dropped.
    for (uint32_t node = lrfNetworkDbNode(network); lrtDbNodeExists(node); node = lrnNetworkDbNode(node))
        lrBuildDbNodeEdges(node);
    // Must precede the levelizer, which works outward from these start points.
    for (uint32_t node = lrfNetworkPiDbNode(network); lrtDbNodeExists(node); node = lrnNetworkPiDbNode(node))
        lrsDbNodeLevel(node, 0);
    lrLevelizeDbNetwork(network);
    uint32_t count = 0;
    // Whatever the levelizer did not reach is still at -1; a single such node is enough to set
    // HasLoop.
    for (uint32_t node = lrfNetworkDbNode(network); lrtDbNodeExists(node); node = lrnNetworkDbNode(node))
        if (lrgDbNodeLevel(node) < 0) count++;
    lrsNetworkHasLoop(network, count ? 1 : 0);
    lrReportUnresolved(count);
    return network;
}

/* ----------------------------------------------------- the mapped network */

static uint32_t lrCountOutPorts(uint32_t block)
{
    uint32_t n = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) n++;
    return n;
}

/* The MNode of a net, none for the constant nets or a net without one. */
static uint32_t lrqNetMNode(uint32_t net)
{
    // Constant nets give no node, so inputs tied to them add no fanin.
    if (!lrtNetExists(net) || net == lrGndNet || net == lrVccNet) return lr0MNode;
    return lroMNodeNet(net);
}

static void lrSetMNodeFf(uint32_t node)
{
    lrsMNodeIsFf(node, 1);
    // Makes the register output a start point; IsPo is left as the net's direction set it.
    lrsMNodeIsPi(node, 1);
}

static uint32_t lrNewMNode(uint32_t network, uint32_t block, uint32_t port, uint32_t net, uint32_t d)
{
    const char *name = lrGetNetName(net);
    uint32_t length = (uint32_t)strlen(name);
    uint32_t node = lrCreateMNode(length + 1);
    for (uint32_t i = 0; i <= length; i++) lrsMNodeName(node, i, name[i]);
    lrsMNodeOutInverted(node, (lrgNetFlags(net) & 0x08) ? 1 : 0);
    lrsMNodeIsFf(node, 0), lrsMNodeIsPi(node, 0), lrsMNodeIsPo(node, 0), lrsMNodeIsSelfLoop(node, 0);
    lrsMNodeLevel(node, -1);
    lrsMNodeNumFanin(node, 0), lrsMNodeNumFanout(node, 0);
    lrsMNodeNet(node, net);
    uint32_t direction = dbgNetDirection(d);
    if (direction == 1 || direction == 3) lrsMNodeIsPi(node, 1);
    if (direction == 2 || direction == 3) lrsMNodeIsPo(node, 1);
    for (uint32_t t = dbfNetTerm(d); dbtTermExists(t); t = dbnNetTerm(t))
        for (uint32_t s = dbfMtermSugg(dboMtermTerm(t)); dbtSuggExists(s); s = dbnMtermSugg(s)) {
            uint16_t m = dboMportSugg(s);
            uint8_t mdir = dbgMportDirection(m);
            if ((mdir == 2 || (mdir == 3 && direction == 2)) && dbtIsFFOutMportType((int32_t)dbgMportType(m)))
                lrSetMNodeFf(node);
        }
    // With two or more output ports, each node becomes a start point and the register test reads
    // this port's own Usage, so a registered output does not mark its sibling. With one port the
    // block's Usage decides. The Features tests below apply in both cases.
    if (lrCountOutPorts(block) >= 2) {
        lrsMNodeIsPi(node, 1);
        if (lrgPortUsage(port) & LR_USAGE_FF) lrSetMNodeFf(node);
    } else if ((lrgBlockUsage(block) & LR_USAGE_FF) || (lrgBlockFeatures(block) & LR_FEATURE_FF)) {
        lrSetMNodeFf(node);
    }
    uint32_t features = lrgBlockFeatures(block);
    if (features & LR_FEATURE_FF) lrSetMNodeFf(node);
    if (features & (LR_FEATURE_PI | LR_FEATURE_PO)) lrsMNodeIsPi(node, 1);
    lrInsertMNetworkMNode(network, node);
    lrsMNetworkNumNode(network, lrgMNetworkNumNode(network) + 1);
    if (lrgMNodeIsPi(node)) {
        lrInsertMNetworkPiMNode(network, node);
        lrsMNetworkNumPi(network, lrgMNetworkNumPi(network) + 1);
    }
    if (lrgMNodeIsPo(node)) {
        lrInsertMNetworkPoMNode(network, node);
        lrsMNetworkNumPo(network, lrgMNetworkNumPo(network) + 1);
    }
    if (lrgMNodeIsFf(node)) {
        lrInsertMNetworkFfMNode(network, node);
        lrsMNetworkNumFf(network, lrgMNetworkNumFf(network) + 1);
    }
    // A block with several output ports ends up linked to the node made last, while each node
    // keeps its own block through the back link below.
    lrsBlockoMNode(block, node);
    lrMNode_fBlock[node] = block;
    lrsNetoMNode(net, node);
    lrMNode_fNet[node] = net;
    return node;
}

// Fanins come from the nets on the block's input ports, fanouts from the output nets of the blocks
// that load the node's net. All outputs of a block therefore share the same fanins, whichever
// inputs they really depend on.
static void lrBuildMNodeEdges(uint32_t node)
{
    uint32_t n = lrfMNodeNet(node), b = lrfMNodeBlock(node);
    if (lrtBlockExists(b))
        for (uint32_t p = lrfBlockInPort(b); lrtPortExists(p); p = lrnBlockInPort(p)) {
            uint32_t net = lroNetPort(p);
            uint32_t from = lrqNetMNode(net);
            if (!lrtMNodeExists(from)) continue;
            uint32_t f = lrCreateMFanin();
            lrsMFaninNode(f, from);
            lrInsertMNodeMFanin(node, f);
            lrsMNodeNumFanin(node, lrgMNodeNumFanin(node) + 1);
            // The block reads the very net this node stands for, so the node is its own fanin.
            if (net == n) lrsMNodeIsSelfLoop(node, 1);
        }
    if (!lrtNetExists(n)) return;
    for (uint32_t load = lrfNetInPort(n); lrtPortExists(load); load = lrnNetInPort(load)) {
        uint32_t q = lroBlockInPort(load);
        if (!lrtBlockExists(q)) continue;
        // One fanout per output of the loading block: a net loaded by two blocks, one with a
        // single output and one with two, gets three fanouts if all those nets have nodes.
        for (uint32_t o = lrfBlockOutPort(q); lrtPortExists(o); o = lrnBlockOutPort(o)) {
            uint32_t to = lrqNetMNode(lroNetPort(o));
            if (!lrtMNodeExists(to)) continue;
            uint32_t f = lrCreateMFanout();
            lrsMFanoutNode(f, to);
            lrInsertMNodeMFanout(node, f);
            lrsMNodeNumFanout(node, lrgMNodeNumFanout(node) + 1);
        }
    }
}

uint32_t lrBuildMNetwork(void)
{
    uint32_t network = lrCreateMNetwork();
    lrsMNetworkNumNode(network, 0), lrsMNetworkNumPi(network, 0), lrsMNetworkNumPo(network, 0);
    lrsMNetworkNumFf(network, 0), lrsMNetworkNumLevel(network, 0), lrsMNetworkHasLoop(network, 0);
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b))
        for (uint32_t p = lrfBlockOutPort(b); lrtPortExists(p); p = lrnBlockOutPort(p)) {
            uint32_t net = lroNetPort(p);
            // Unconnected ports and ports on supply nets get no node: a block with three outputs,
            // one of them on GND, contributes two.
            if (!lrtNetExists(net) || !lrtSignalDbNet(lrgNetDbNet(net))) continue;
            lrNewMNode(network, b, p, net, lrgNetDbNet(net));
        }
    for (uint32_t node = lrfMNetworkMNode(network); lrtMNodeExists(node); node = lrnMNetworkMNode(node))
        lrBuildMNodeEdges(node);
    // Registers, multi-output blocks and design inputs are all in this list by now, so they start
    // at 0 together.
    for (uint32_t node = lrfMNetworkPiMNode(network); lrtMNodeExists(node); node = lrnMNetworkPiMNode(node))
        lrsMNodeLevel(node, 0);
    lrLevelizeMNetwork(network);
    uint32_t count = 0;
    for (uint32_t node = lrfMNetworkMNode(network); lrtMNodeExists(node); node = lrnMNetworkMNode(node))
        if (lrgMNodeLevel(node) < 0) count++;
    lrsMNetworkHasLoop(network, count ? 1 : 0);
    lrReportUnresolved(count);
    return network;
}
