/*
** l1init.cpp -- the re-optimizer's netlist built from the chip database's
** placement blocks, block ports and nets: a Net for every chip-database
** net id, a symbol for every net, the equation of every logic-cell driver,
** the delay of a logic cell used as a buffer and the wire-delay estimates;
** the usage queries on master-port types.
*/
#include <unordered_map>
#include <vector>

#include "db/dbmports.h"
#include "l1/l1.h"
#include "l1/l1db.h"
#include "lr/lrconv.h"

uint32_t l1VccNet = 0xFFFFFFFFu, l1GndNet = 0xFFFFFFFFu;
float l1BufferDelay = 0, l1FanoutIntercept = 0, l1FanoutSlope = 0;
std::vector<char> l1NameBuffer; /* the net naming's buffer (l1.cpp) */

/* ------------------------------------------------------ usage queries */

/* The usage a written port gives its block: the mapper's column of the
   port table, as the re-optimizer writes the mapper's cells. */
uint16_t l1GetPortUsage(uint32_t type)
{
    uint16_t usage = type > DB_MAX_MPORT_TYPE ? 0 : dbgMportTypeMapUsage((int32_t)type);
    if (usage == 0) utExit("l1GetPortUsage: Unkown mport");
    return usage;
}

uint16_t l1GetOutputPortTransitiveUsage(uint32_t type)
{
    switch (type) {
    case DB_MPORT_LOGIC_QZ: return 107;
    case DB_MPORT_LOGIC_OZ: return 99;
    case DB_MPORT_LOGIC_AZ: return 1;
    case DB_MPORT_LOGIC_FZ: return 2;
    case DB_MPORT_LOGIC_NZ: return 66;
    case DB_MPORT_BIDIR_IZ: case DB_MPORT_BIDIR_IP: case DB_MPORT_INPUT_IZ: case DB_MPORT_INPUT_IN:
    case DB_MPORT_CLOCK_IZ: case DB_MPORT_CLOCK_IN: case DB_MPORT_CLOCK_IC: return 128;
    default: utExit("l1GetOutputPortTransitiveUsage: Unkown mport");
    }
}

bool l1BlockHasOnePortOfUsage(uint32_t block, uint16_t usage)
{
    int n = 0;
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p))
        if (l1GetPortUsage(l1gPortType(p)) == usage) n++;
    for (uint32_t p = l1fBlockOutPort(block); p != l10Port; p = l1nBlockOutPort(p))
        if (l1GetPortUsage(l1gPortType(p)) == usage) n++;
    return n == 1;
}

bool l1PortIsOutput(uint32_t port) { return l1TypeIsOutput(l1gPortType(port)); }

bool l1CellHasFixedGate(uint16_t dbCell)
{
    for (uint16_t g = dbfCellGate(dbCell); dbtGateExists(g); g = dbnCellGate(g))
        if (dbgGateUsed(g) && dbgGateFixed(g)) return true;
    return false;
}

/* ---------------------------------------------------- output equations */

static uint32_t l1InputLit(uint32_t port, uint8_t inv)
{
    return l1NewLitOp(l1fNetSym(l1Port_oNet[port]), inv);
}

static bool l1HasNet(uint32_t port) { return l1Port_oNet[port] != l10Net && l1fNetSym(l1Port_oNet[port]) != l10Sym; }

/* The AND of a fragment: VCC and one literal per input of the fragment. */
static uint32_t l1AndFunction(uint32_t block, uint32_t first)
{
    uint32_t op = l1NewOp(3, 0);
    l1InsertOpOp(op, l1NewLitOp(l1VccSym, 0));
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) {
        uint32_t t = l1gPortType(p);
        if (t < first || t > first + 5 || !l1HasNet(p)) continue;
        l1InsertOpOp(op, l1InputLit(p, (uint8_t)((t - first) % 2)));
    }
    return op;
}

static uint32_t l1PairFunction(uint32_t block, uint32_t plain, uint32_t inverted)
{
    uint32_t a = l10Port, b = l10Port;
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) {
        if (!l1HasNet(p)) continue;
        if (l1gPortType(p) == plain) a = p;
        if (l1gPortType(p) == inverted) b = p;
    }
    uint32_t op = l1NewOp(3, 0);
    if (a == l10Port && b == l10Port) l1InsertOpOp(op, l1NewLitOp(l1VccSym, 0));
    if (a != l10Port) l1InsertOpOp(op, l1InputLit(a, 0));
    if (b != l10Port) l1InsertOpOp(op, l1InputLit(b, 1));
    return op;
}

/* s selects b, not-s selects a. */
static uint32_t l1Mux(uint32_t s, uint32_t a, uint32_t b)
{
    uint32_t x = l1NewOp(2, 0);
    uint32_t first = l1NewOp(3, 0), second = l1NewOp(3, 0);
    uint32_t ns = l1CopyOps(s);
    l1sOpInv(ns, (uint8_t)!l1gOpInv(ns));
    l1InsertOpOp(first, a);
    l1InsertOpOp(first, ns);
    l1InsertOpOp(second, b);
    l1InsertOpOp(second, s);
    l1InsertOpOp(x, first);
    l1InsertOpOp(x, second);
    return x;
}

static uint32_t l1NFunction(uint32_t block)
{
    return l1Mux(l1AndFunction(block, L1_F1), l1PairFunction(block, L1_D1, L1_D2),
                 l1PairFunction(block, L1_E1, L1_E2));
}

static uint32_t l1OFunction(uint32_t block)
{
    uint32_t fbc = l1Mux(l1AndFunction(block, L1_F1), l1PairFunction(block, L1_B1, L1_B2),
                         l1PairFunction(block, L1_C1, L1_C2));
    return l1Mux(l1AndFunction(block, L1_A1), fbc, l1NFunction(block));
}

/*
** The canonical output equations already built, shared between the blocks
** whose inputs have the same shape.
**
** What an output equation's building reads is the block's input ports (in
** list order, each with its type, whether its net has a symbol, and that
** symbol), the two constant symbols and the output type; the canonical
** form reads the symbols only as these things: which literals are on one
** symbol, which symbol is VCC or GND, and how two symbols' numbers compare
** (as unsigned numbers, and on their low 16 bits as signed ones); the
** scratch fields it uses (Visited, PhaseCount, PreOp) it sets before it
** reads them.  The equation's own symbol is only its owner.  So blocks
** whose input ports have the same types, whose symbols are the same among
** themselves and whose symbols' numbers come in the same order get the
** same tree, each over its own symbols.
** The key of an entry is that shape: the constant symbols first, then each
** input port's type and the place of its net's symbol in the list of the
** symbols met so far (or none), then the two orders of those symbols as
** ranks, then the output type.  The entry holds the tree in preorder, each
** literal by the place of its symbol.  A key is taken from the block as it
** is at each use, so no entry needs dropping when a block changes; all are
** dropped when the netlist is built and freed (symbol numbers start again),
** and no entry is added once the kept keys and trees reach
** L1_OUTPUT_EQU_WORDS words.  A hit makes the tree's records as l1CopyOps
** makes them, the tree the canonical form ends with, and the equation as
** l1NewEqu makes it; no other record is made or freed.  With
** l1KeepOutputEqus false every equation is built afresh.
*/
bool l1KeepOutputEqus = true;

namespace {

#define L1_OUTPUT_EQU_WORDS (16u << 20)
#define L1_NO_PLACE 0xFFFFFFFFu

std::unordered_map<std::vector<uint32_t>, std::vector<uint32_t>, LrShapeKeyHash> l1OutputEqus;
size_t l1OutputEquWords = 0;

/* The shape of the block's output equation of the type, with the symbols
   by place. */
void l1OutputEquKey(uint32_t block, uint32_t type, std::vector<uint32_t> &key, std::vector<uint32_t> &syms)
{
    key.clear();
    syms.clear();
    key.push_back(l1VccSym == l10Sym ? L1_NO_PLACE : lrShapeSymPlace(syms, l1VccSym));
    key.push_back(l1GndSym == l10Sym ? L1_NO_PLACE : lrShapeSymPlace(syms, l1GndSym));
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) {
        key.push_back(l1gPortType(p));
        key.push_back(l1HasNet(p) ? lrShapeSymPlace(syms, l1fNetSym(l1Port_oNet[p])) : L1_NO_PLACE);
    }
    key.push_back(L1_NO_PLACE);
    for (uint32_t a : syms) {
        uint32_t below = 0, belowLow = 0;
        for (uint32_t b : syms) {
            below += l1gSymId(b) < l1gSymId(a);
            belowLow += (int16_t)l1gSymId(b) < (int16_t)l1gSymId(a);
        }
        key.push_back(below);
        key.push_back(belowLow);
    }
    key.push_back(type);
}

/* The tree in preorder (type and inversion, place of a literal's symbol,
   children); false when a literal's symbol is not among the places. */
bool l1SaveOutputTree(uint32_t op, const std::vector<uint32_t> &syms, std::vector<uint32_t> &tree)
{
    tree.push_back(l1gOpType(op) | (uint32_t)l1gOpInv(op) << 8);
    uint32_t place = L1_NO_PLACE;
    if (l1oSymOp(op) != l10Sym) {
        for (place = 0; place < syms.size() && syms[place] != l1oSymOp(op); place++) {
        }
        if (place == syms.size()) return false;
    }
    tree.push_back(place);
    size_t count = tree.size();
    tree.push_back(0);
    uint32_t children = 0;
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c), children++)
        if (!l1SaveOutputTree(c, syms, tree)) return false;
    tree[count] = children;
    return true;
}

/* The tree's records, made in the order l1CopyOps makes them. */
uint32_t l1MakeOutputTree(const std::vector<uint32_t> &tree, const std::vector<uint32_t> &syms, size_t *at)
{
    uint32_t word = tree[*at], place = tree[*at + 1], children = tree[*at + 2];
    *at += 3;
    uint32_t op = l1NewOp(word & 0xFFu, (uint8_t)(word >> 8));
    if (place != L1_NO_PLACE) l1sOpoSym(op, syms[place]);
    std::vector<uint32_t> kids;
    for (uint32_t i = 0; i < children; i++) kids.push_back(l1MakeOutputTree(tree, syms, at));
    for (size_t i = kids.size(); i-- > 0;) l1InsertOpOp(op, kids[i]);
    return op;
}

uint32_t l1MakeOutputEquation(uint32_t block, uint32_t sym, uint32_t type)
{
    uint32_t tree;
    switch (type) {
    case L1_QZ:
    case L1_OZ: tree = l1OFunction(block); break;
    case L1_AZ: tree = l1AndFunction(block, L1_A1); break;
    case L1_FZ: tree = l1AndFunction(block, L1_F1); break;
    case L1_NZ: tree = l1NFunction(block); break;
    default: return l10Equ;
    }
    uint32_t temp = l1NewEqu(sym, tree);
    uint32_t e = l1Canonical(temp);
    l1DeleteEqu(temp);
    return e;
}

} // namespace

void l1ForgetOutputEqus(void)
{
    decltype(l1OutputEqus)().swap(l1OutputEqus);
    l1OutputEquWords = 0;
}

uint32_t l1BuildOutputEquation(uint32_t block, uint32_t sym, uint32_t type)
{
    if (!l1KeepOutputEqus || !(type == L1_QZ || type == L1_OZ || type == L1_AZ || type == L1_FZ || type == L1_NZ))
        return l1MakeOutputEquation(block, sym, type);
    std::vector<uint32_t> key, syms;
    l1OutputEquKey(block, type, key, syms);
    auto hit = l1OutputEqus.find(key);
    if (hit != l1OutputEqus.end()) {
        size_t at = 0;
        return l1NewEqu(sym, l1MakeOutputTree(hit->second, syms, &at));
    }
    uint32_t e = l1MakeOutputEquation(block, sym, type);
    std::vector<uint32_t> saved;
    if (l1OutputEquWords < L1_OUTPUT_EQU_WORDS && l1fEquOp(e) != l10Op && l1SaveOutputTree(l1fEquOp(e), syms, saved)) {
        l1OutputEquWords += key.size() + saved.size();
        l1OutputEqus.emplace(std::move(key), std::move(saved));
    }
    return e;
}

uint32_t l1GetPortEquation(uint32_t port)
{
    uint32_t net = l1Port_oNet[port];
    return l1BuildOutputEquation(l1Port_oBlock[port], net == l10Net ? l10Sym : l1fNetSym(net), l1gPortType(port));
}

/* ---------------------------------------------------------- buffer delay */

static uint16_t l1NeedMport(uint32_t type, const char *name)
{
    uint16_t m = dbIndexedMports != nullptr && type <= DB_MAX_MPORT_TYPE ? dbIndexedMports[type] : db0Mport;
    if (!dbtMportExists(m)) utError("l1BuildNetlist: no master port %s", name);
    return m;
}

static double l1ArcDelay(uint16_t from, uint16_t to, const char *fromName, const char *toName)
{
    for (uint32_t t = dbfMportStartTrail(from); dbtTrailExists(t); t = dbnMportStartTrail(t))
        if (dboStopMportStopTrail(t) == to) {
            float f = dbgRootDelayFactor(dbRoot);
            return (dbgTrailRise(t) * f + dbgTrailFall(t) * f) / 2;
        }
    utError("l1BuildNetlist: no trail from %s to %s", fromName, toName);
}

static void l1ComputeBufferDelay(void)
{
    uint16_t az = l1NeedMport(L1_AZ, "AZ"), a1 = l1NeedMport(L1_A1, "A1"), a3 = l1NeedMport(L1_A3, "A3");
    uint16_t a5 = l1NeedMport(L1_A5, "A5"), os = l1NeedMport(L1_OS, "OS");
    double out = l1ArcDelay(os, az, "OS", "AZ");
    double best = l1ArcDelay(a1, os, "A1", "OS") + out;
    double d3 = l1ArcDelay(a3, os, "A3", "OS") + out;
    if (d3 < best) best = d3;
    double d5 = l1ArcDelay(a5, os, "A5", "OS") + out;
    if (d5 < best) best = d5;
    l1BufferDelay = (float)best;
}

/* ------------------------------------------------------------------ build */

void l1CheckConstantNets(void)
{
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) {
        if (l1gNetDbNet(n) == dbgDesignNetGnd(dbDesign) && (l1oNetSym(l1GndSym) != n || l1fNetSym(n) != l1GndSym))
            utExit("checkNets: bad GND net");
        if (l1gNetDbNet(n) == dbgDesignNetVcc(dbDesign) && (l1oNetSym(l1VccSym) != n || l1fNetSym(n) != l1VccSym))
            utExit("checkNets: bad VCC net");
    }
}

void l1BuildNetlist(void)
{
    l1ForgetOutputEqus();
    l1SymCounter = 1;
    l1StartRecords();
    l1NameBuffer.assign(512, 0);
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint32_t blk = l1NewBlock(dbgMcellType(dboMcellBlock(b)), dbgBlockUsage(b));
        l1sBlockDontTouch(blk, dbgBlockDontTouch(b));
        for (uint32_t bp = dbfBlockBort(b); dbtBortExists(bp); bp = dbnBlockBort(bp)) {
            uint32_t p = l1NewPort(blk, dbgMportType(dboMportBort(bp)), dboTermBort(bp));
            l1sPortDbNet(p, dboNetBort(bp));
        }
        uint16_t cell = dboCellBlock(b);
        if (cell != 0xFFFFu && dbtCellExists(cell) && l1CellHasFixedGate(cell)) {
            uint32_t c = l1NewCell(l1gBlockType(blk));
            l1sCellDbCell(c, cell);
            l1InsertCellBlock(c, blk);
            l1sCellFixed(c, 1);
            l1sCellUsage(c, l1gBlockUsage(blk));
            l1sBlockFixed(blk, 1);
        }
    }
    uint32_t count = dbMainBlock.NetUsed;
    for (uint32_t i = 0; i < count; i++) l1NewNet(l10Net, l10Net, 0);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    l1VccNet = l1GndNet = l10Net;
    for (uint32_t n = 0; n < count; n++) {
        if (n == vcc) l1VccNet = n;
        else if (n == gnd) l1GndNet = n;
        l1sNetDbNet(n, n);
        l1sNetPriority(n, dbgNetPrior(n));
    }
    l1KeyBufferStart();
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p)) {
        uint32_t n = l1gPortDbNet(p);
        if (n >= count) continue; /* a block port on no net: nothing to join */
        l1ConnectPort(p, n);
    }
    l1InitConv();
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) l1NewSym(n);
    l1VccSym = l1VccNet != l10Net ? l1fNetSym(l1VccNet) : l10Sym;
    l1GndSym = l1GndNet != l10Net ? l1fNetSym(l1GndNet) : l10Sym;
    if (l1VccSym != l10Sym) l1sSymId(l1VccSym, L1_VCC_ID);
    if (l1GndSym != l10Sym) l1sSymId(l1GndSym, L1_GND_ID);
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n))
        if (l1fNetOutPort(n) != l10Port) l1Net_fEqu[n] = l1GetPortEquation(l1fNetOutPort(n));
    l1ComputeBufferDelay();
    l1CheckConstantNets();
}

void l1FreeNetlist(void)
{
    l1ForgetOutputEqus();
    l1KeyBufferFree();
    l1EndConv();
    l1FreeAll();
    std::vector<char>().swap(l1NameBuffer);
}

/* ------------------------------------------------------ delay estimates */

void l1EstimateNetDelays(void)
{
    l1FanoutIntercept = (float)((dbgRootFanoutRiseCoeff(dbRoot) + dbgRootFanoutFallCoeff(dbRoot)) / 2);
    l1FanoutSlope = (float)((dbgRootFanoutRiseSlope(dbRoot) + dbgRootFanoutFallSlope(dbRoot)) * 1.5 / 2);
    for (uint32_t n = l1PT_.NetFirst; n != l10Net; n = l1nNet_(n)) l1EstimateNetDelay(n);
    if (l1VccNet != l10Net) l1sNetDelay(l1VccNet, 0);
    if (l1GndNet != l10Net) l1sNetDelay(l1GndNet, 0);
}

void l1EstimateNetDelay(uint32_t net)
{
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) l1sBlockVisited(l1Port_oBlock[p], 0);
    uint16_t blocks = 0;
    for (uint32_t p = l1fNetInPort(net); p != l10Port; p = l1nNetInPort(p)) {
        uint32_t b = l1Port_oBlock[p];
        if (l1gBlockVisited(b)) continue;
        l1sBlockVisited(b, 1);
        blocks++;
    }
    bool pad = false;
    uint16_t drivers = 0;
    for (uint32_t p = l1fNetOutPort(net); p != l10Port; p = l1nNetOutPort(p)) {
        uint32_t t = l1gBlockType(l1Port_oBlock[p]);
        if (t == L1_INPUT || t == L1_CLOCK) pad = true;
        drivers++;
    }
    const double k02 = 0.2f, k10 = 10.0f, k05 = 0.5f;
    double v;
    if (pad) v = (k02 * l1FanoutSlope * blocks / drivers + l1FanoutIntercept) * k10 + k05;
    else v = (blocks * (double)l1FanoutSlope + l1FanoutIntercept) * k10 + k05;
    l1sNetDelay(net, (uint16_t)(int32_t)v);
}
