/*
** l1ops.cpp -- the re-optimizer's netlist operations: new blocks, ports,
** nets, cells, trails and tree nodes with their defaults and attachments,
** a block's port by type, and the deletion of ports and blocks.  A port's
** direction comes from the chip database's master port of its type.
*/
#include "l1/l1.h"
#include "l1/l1db.h"

// Creates and takes apart the records of the netlist, keeping each port in the lists of its block
// and net. A port's input and output flags are settled in l1NewPort and decide its block lists;
// l1DeletePort reads them again to unlink it. Creating a port does not connect it to a net, which
// callers do afterwards. Trails likewise are made only on request.
#define L1_HERE "l1/l1ops", __LINE__

static uint32_t l1MportDirection(uint32_t type)
{
    // Without a table, with a type past its end, or with no master port, the direction is 0, and
    // l1NewPort then puts the port in neither list.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return 0;
    uint16_t m = dbIndexedMports[type];
    return dbtMportExists(m) ? dbgMportDirection(m) : 0;
}

bool l1TypeIsOutput(uint32_t type)
{
    uint32_t d = l1MportDirection(type);
    // Direction 3 can go both ways and counts as an output here.
    return d == 2 || d == 3;
}

uint32_t l1NewBlock(uint32_t type, uint16_t usage)
{
    uint32_t b = ddStoreCreateFreeFirst(&l1ClassBlock, nullptr, L1_HERE);
    l1sBlockType(b, type);
    l1sBlockUsage(b, usage);
    return b;
}

uint32_t l1NewPort(uint32_t block, uint32_t type, uint32_t dbTerm)
{
    uint32_t p = ddStoreCreateFreeFirst(&l1ClassPort, nullptr, L1_HERE);
    l1sPortType(p, type);
    l1sPortDbTerm(p, dbTerm);
    bool in = false, out = false;
    switch (l1MportDirection(type)) {
    case 1: in = true; break;
    case 2: out = true; break;
    case 3: {
        out = true;
        // A two-way port follows the net on its gate's IE terminal: on supply it is an output
        // only, on ground an input only, on another net both. Without such a terminal it stays an
        // output.
        if (dbtTermExists(dbTerm) && dbIndexedMports != nullptr) {
            uint32_t ie = dbqTermGateMport(dboGateTerm(dbTerm), dbIndexedMports[L1_IE]);
            if (dbtTermExists(ie)) {
                uint32_t net = dboNetTerm(ie);
                if (net == dbgDesignNetVcc(dbDesign)) out = true;
                else if (net == dbgDesignNetGnd(dbDesign)) out = false, in = true;
                else in = true;
            }
        }
        break;
    }
    default: break;
    }
    l1sPortIsInput(p, in ? 1 : 0);
    l1sPortIsOutput(p, out ? 1 : 0);
    // A port that is both stands in both lists, so walks over inputs and over outputs each meet
    // it.
    if (out) l1InsertBlockOutPort(block, p);
    if (in) l1InsertBlockInPort(block, p);
    l1sPortoBlock(p, block);
    return p;
}

uint32_t l1NewNet(uint32_t dbNet, uint32_t basisNet, uint32_t suffix)
{
    uint32_t n = ddStoreCreateFreeFirst(&l1ClassNet, nullptr, L1_HERE);
    l1sNetDbNet(n, dbNet);
    // The basis is copied, not chained: if net 7 is its own basis, a buffer net made from it has
    // basis 7, and so has one made from that.
    l1sNetBasisNet(n, basisNet == l10Net ? n : l1gNetBasisNet(basisNet));
    l1sNetSuffix(n, suffix);
    // All ones means no heap entry, so l1ReEvalNet passes over a new net.
    l1sNetHentry(n, 0xFFFFFFFFu);
    return n;
}

uint32_t l1NewCell(uint32_t type)
{
    uint32_t c = ddStoreCreateFreeFirst(&l1ClassCell, nullptr, L1_HERE);
    l1sCellType(c, type);
    return c;
}

// Links the trail into both ports' lists. Existing trails between the ports are not looked for, so
// building twice gives doubles.
uint32_t l1NewTrail(uint32_t from, uint32_t to, uint16_t delay)
{
    uint32_t t = ddStoreCreateFreeFirst(&l1ClassTrail, nullptr, L1_HERE);
    l1InsertPortPostTrail(from, t);
    l1InsertPortPreTrail(to, t);
    l1sTrailDelay(t, delay);
    return t;
}

uint32_t l1NewNode(void)
{
    uint32_t n = ddStoreCreateFreeFirst(&l1ClassNode, nullptr, L1_HERE);
    // All ones marks a node without a reused gate, the value l1PlaceBufferPort and
    // l1BuildTreeBuffers test for.
    l1sNodeBufferPort(n, 0xFFFFFFFFu);
    return n;
}

// Searches inputs before outputs and returns l10Port when no port has the type.
uint32_t l1BlockPortOfType(uint32_t block, uint32_t type)
{
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p))
        if (l1gPortType(p) == type) return p;
    for (uint32_t p = l1fBlockOutPort(block); p != l10Port; p = l1nBlockOutPort(p))
        if (l1gPortType(p) == type) return p;
    return l10Port;
}

void l1ConnectPort(uint32_t port, uint32_t net)
{
    if (l1PortIsOutput(port)) l1InsertNetOutPort(net, port);
    else l1InsertNetInPort(net, port);
}

/* Whether the port stands in a list that starts at the head given. */
static bool l1InList(uint32_t head, uint32_t port, uint32_t (*next)(uint32_t))
{
    for (uint32_t p = head; p != l10Port; p = next(p))
        if (p == port) return true;
    return false;
}

void l1DisconnectPort(uint32_t port)
{
    uint32_t net = l1Port_oNet[port];
    if (net == l10Net) return;
    // Membership in the list decides, not the flags, so a two-way port is taken out wherever it
    // stands.
    if (l1InList(l1fNetOutPort(net), port, l1nNetOutPort)) l1RemoveNetOutPort(net, port);
    if (l1InList(l1fNetInPort(net), port, l1nNetInPort)) l1RemoveNetInPort(net, port);
    l1sPortoNet(port, l10Net);
}

void l1DeletePort(uint32_t port)
{
    uint32_t block = l1Port_oBlock[port], net = l1Port_oNet[port];
    bool out = l1gPortIsOutput(port), in = l1gPortIsInput(port);
    // A port with neither flag falls back on its type, and counts as an input unless the type is
    // an output.
    if (!out && !in) in = !l1TypeIsOutput(l1gPortType(port));
    if (block != l10Block) {
        if (out && l1InList(l1fBlockOutPort(block), port, l1nBlockOutPort)) l1RemoveBlockOutPort(block, port);
        if (in && l1InList(l1fBlockInPort(block), port, l1nBlockInPort)) l1RemoveBlockInPort(block, port);
    }
    if (net != l10Net) {
        if (l1InList(l1fNetOutPort(net), port, l1nNetOutPort)) l1RemoveNetOutPort(net, port);
        if (l1InList(l1fNetInPort(net), port, l1nNetInPort)) l1RemoveNetInPort(net, port);
    }
    // Freed last, once no block or net list leads to it.
    l1FreePort(port);
}

// Each pass deletes the head of a list, so the loops end because l1DeletePort unlinks it; the
// port's flags must agree with the block lists it is in.
void l1DeleteBlock(uint32_t block)
{
    while (l1fBlockInPort(block) != l10Port) l1DeletePort(l1fBlockInPort(block));
    while (l1fBlockOutPort(block) != l10Port) l1DeletePort(l1fBlockOutPort(block));
    if (l1oCellBlock(block) != l10Cell) l1RemoveCellBlock(l1oCellBlock(block), block);
    l1FreeBlock(block);
}
