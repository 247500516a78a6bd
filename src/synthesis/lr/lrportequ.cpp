/*
** lrportequ.cpp -- port equations, net equations and delay estimates
** (lrportequ.h).
*/
#include "lr/lrportequ.h"

#include <unordered_map>
#include <vector>

#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrconv.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

uint32_t lrNetLitOp(uint32_t net)
{
    if (!lrtSymExists(lrfNetSym(net))) lrNewSym(net);
    return lrNewLitOp(lrfNetSym(net), 0);
}

/* The net of the block's port of the type, none when the block has no
   such port or the port is on no net. */
static uint32_t lrBlockTypeNet(uint32_t block, uint32_t type)
{
    uint32_t port = lrqPortBlockType(block, type);
    return lrtPortExists(port) ? lroNetInPort(port) : lr0Net;
}

/* The literal of the input's net, or of the default net when the block
   lacks the input (none: no default, the input is left out). */
static uint32_t lrInputLit(uint32_t block, uint32_t type, uint32_t defaultNet)
{
    uint32_t net = lrBlockTypeNet(block, type);
    if (!lrtNetExists(net)) net = defaultNet;
    return lrtNetExists(net) ? lrNetLitOp(net) : lr0Op;
}

static uint32_t lrOneLit(void) { return lrNewLitOp(lrOneSym, 0); }

/* NOT s: a copy of s's tree with its inversion flipped. */
static uint32_t lrNotOps(uint32_t s)
{
    uint32_t copy = lrCopyOps(s);
    lrsOpInv(copy, (uint8_t)!lrgOpInv(copy));
    return copy;
}

/* MUX(s, a, b) = OR(AND(a, NOT s), AND(b, s)): b when s is true, else a.
   The three trees become part of the result. */
static uint32_t lrMuxOps(uint32_t s, uint32_t a, uint32_t b)
{
    uint32_t low = lrNewOp(LR_OP_AND, 0);
    lrAppendOpOp(low, a);
    lrAppendOpOp(low, lrNotOps(s));
    uint32_t high = lrNewOp(LR_OP_AND, 0);
    lrAppendOpOp(high, b);
    lrAppendOpOp(high, s);
    uint32_t mux = lrNewOp(LR_OP_OR, 0);
    lrAppendOpOp(mux, low);
    lrAppendOpOp(mux, high);
    return mux;
}

/* AND-pair(x, y): x and NOT y, an absent one left out; AND(1) when both
   are absent. */
static uint32_t lrAndPairOps(uint32_t block, uint32_t plainType, uint32_t invType)
{
    uint32_t pair = lrNewOp(LR_OP_AND, 0);
    uint32_t x = lrInputLit(block, plainType, lr0Net);
    uint32_t y = lrInputLit(block, invType, lr0Net);
    if (lrtOpExists(x)) lrAppendOpOp(pair, x);
    if (lrtOpExists(y)) {
        lrsOpInv(y, 1);
        lrAppendOpOp(pair, y);
    }
    if (!lrtOpExists(x) && !lrtOpExists(y)) lrAppendOpOp(pair, lrOneLit());
    return pair;
}

/* AZ or FZ: AND(1, in1, NOT in2, in3, NOT in4, in5, NOT in6). */
static uint32_t lrAndGateOps(uint32_t block, uint32_t firstType)
{
    uint32_t gate = lrNewOp(LR_OP_AND, 0);
    lrAppendOpOp(gate, lrOneLit());
    for (uint32_t i = 0; i < 6; i++) {
        uint32_t lit = lrInputLit(block, firstType + i, lr0Net);
        if (!lrtOpExists(lit)) continue;
        if (i % 2) lrsOpInv(lit, 1);
        lrAppendOpOp(gate, lit);
    }
    return gate;
}

/* A part of an equation: the literal of the fragment's own output net
   (flatten false, the block has the output on a net), else the fragment. */
static uint32_t lrPartOps(uint32_t block, uint32_t outType, bool flatten, uint32_t (*fragment)(uint32_t, bool))
{
    uint32_t net = flatten ? lr0Net : lrBlockTypeNet(block, outType);
    return lrtNetExists(net) ? lrNetLitOp(net) : fragment(block, flatten);
}

static uint32_t lrAFragment(uint32_t block, bool) { return lrAndGateOps(block, LR_PT_A1); }
static uint32_t lrFFragment(uint32_t block, bool) { return lrAndGateOps(block, LR_PT_F1); }

/* NZ: MUX(MUX(NP, NS, F), AND-pair(D1, D2), AND-pair(E1, E2)). */
static uint32_t lrNFragment(uint32_t block, bool flatten)
{
    uint32_t sel = lrMuxOps(lrInputLit(block, LR_PT_NP, lrVccNet), lrInputLit(block, LR_PT_NS, lrVccNet),
                            lrPartOps(block, LR_PT_FZ, flatten, lrFFragment));
    return lrMuxOps(sel, lrAndPairOps(block, LR_PT_D1, LR_PT_D2), lrAndPairOps(block, LR_PT_E1, LR_PT_E2));
}

/* The N part inside OZ: the NZ literal is not used when the block's NZ and
   OZ nets are replicas of each other. */
static uint32_t lrNPartInOz(uint32_t block, bool flatten)
{
    uint32_t nzPort = lrqPortBlockType(block, LR_PT_NZ);
    uint32_t ozPort = lrqPortBlockType(block, LR_PT_OZ);
    if (!flatten && lrtPortExists(nzPort) && lrtPortExists(ozPort) && lrtNetExists(lroNetInPort(nzPort)) &&
        lrtNetExists(lroNetInPort(ozPort)) &&
        lrtNetsAreReplicaPair(lrgNetDbNet(lroNetInPort(nzPort)), lrgNetDbNet(lroNetInPort(ozPort))))
        return lrNFragment(block, flatten);
    return lrPartOps(block, LR_PT_NZ, flatten, lrNFragment);
}

/* OZ: MUX(MUX(OP, OS, A), MUX(MUX(MP, MS, F), AND-pair(B1, B2),
   AND-pair(C1, C2)), N). */
static uint32_t lrOFragment(uint32_t block, bool flatten)
{
    uint32_t oSel = lrMuxOps(lrInputLit(block, LR_PT_OP, lrVccNet), lrInputLit(block, LR_PT_OS, lrVccNet),
                             lrPartOps(block, LR_PT_AZ, flatten, lrAFragment));
    uint32_t mSel = lrMuxOps(lrInputLit(block, LR_PT_MP, lrVccNet), lrInputLit(block, LR_PT_MS, lrVccNet),
                             lrPartOps(block, LR_PT_FZ, flatten, lrFFragment));
    uint32_t bc = lrMuxOps(mSel, lrAndPairOps(block, LR_PT_B1, LR_PT_B2), lrAndPairOps(block, LR_PT_C1, LR_PT_C2));
    return lrMuxOps(oSel, bc, lrNPartInOz(block, flatten));
}

/*
** The simplified port equations already built, shared between the blocks
** and the uses that read them.
**
** What an equation's building reads is the block's ports (in list order,
** each with its type and its net), each net's symbol, the constant nets
** and symbols, the port type and flatten, and, for OZ and QZ not
** flattened, whether the block's NZ and OZ nets are a replica pair.  The
** equation's own symbol is only its owner and takes no part in the tree.
** The simplifier reads the symbols only as these things: which literals
** are on one symbol, which symbol is the constant 1 or 0, and how two
** symbols' numbers compare (as unsigned numbers, and on their low 16 bits
** as signed ones); it sorts with no other input.  So blocks whose ports
** have the same types, whose nets are the same among themselves and whose
** symbols' numbers come in the same order get the same tree, each over its
** own symbols.
** The key of an entry is that shape: the constant symbols first, then each
** port's type and the place of its net's symbol in the list of the
** symbols met so far, then the two orders of those symbols as ranks, then
** type, flatten and the replica flag.  The entry holds the tree in
** preorder, each literal by the place of its symbol.  The rule: an entry
** holds for every block whose key is its key, and a key is taken from the
** block as it is at each use, so a change of the block's ports, of the
** nets on them or of those nets' symbols gives another key, never a stale
** tree, and no entry needs dropping when a block changes; all are dropped
** when a run starts or ends (lrForgetPortEqus), and no entry is added once
** the kept keys and trees reach LR_PORT_EQU_WORDS words.
** A block with a port on a net without a symbol is built afresh, since the
** building gives the nets it reads their symbols, numbers that later
** records follow.  A hit makes the tree's records as lrCopyOps makes them
** (each child appended), the shape lrSimplifyEqu gives its result, with no
** other record made or freed.  With lrBoolDebug set every equation is
** built, so that the simplifier's trace stays whole.
*/
namespace {

#define LR_PORT_EQU_WORDS (16u << 20)

/* key -> tree by places (lrSaveShapeTree) */
std::unordered_map<std::vector<uint32_t>, std::vector<uint32_t>, LrShapeKeyHash> lrPortEqus;
size_t lrPortEquWords = 0;

/* The shape of the block's equation of the type, with the symbols by
   place; false when a port's net has no symbol (the build gives it one). */
bool lrPortEquKey(uint32_t block, uint32_t portType, bool flatten, std::vector<uint32_t> &key,
                  std::vector<uint32_t> &syms)
{
    key.clear();
    syms.clear();
    for (uint32_t net : {lrVccNet, lrGndNet}) {
        if (!lrtNetExists(net) || !lrtSymExists(lrfNetSym(net))) return false;
        key.push_back(lrShapeSymPlace(syms, lrfNetSym(net)));
    }
    for (uint32_t sym : {lrOneSym, lrZeroSym}) {
        if (!lrtSymExists(sym)) return false;
        key.push_back(lrShapeSymPlace(syms, sym));
    }
    for (int side = 0; side < 2; side++) {
        uint32_t steps = 0;
        for (uint32_t p = side ? lrfBlockOutPort(block) : lrfBlockInPort(block);
             lrtPortExists(p) && steps++ < lrPT_.PortUsed; p = side ? lrnBlockOutPort(p) : lrnBlockInPort(p)) {
            key.push_back(lrgPortType(p));
            uint32_t net = lroNetInPort(p);
            if (!lrtNetExists(net)) {
                key.push_back(0xFFFFFFFFu);
                continue;
            }
            if (!lrtSymExists(lrfNetSym(net))) return false;
            key.push_back(lrShapeSymPlace(syms, lrfNetSym(net)));
        }
        key.push_back(0xFFFFFFFEu);
    }
    lrPushShapeSymOrders(key, syms);
    bool replica = false;
    if (!flatten && (portType == LR_PT_OZ || portType == LR_PT_QZ)) {
        uint32_t nzPort = lrqPortBlockType(block, LR_PT_NZ);
        uint32_t ozPort = lrqPortBlockType(block, LR_PT_OZ);
        replica = lrtPortExists(nzPort) && lrtPortExists(ozPort) && lrtNetExists(lroNetInPort(nzPort)) &&
                  lrtNetExists(lroNetInPort(ozPort)) &&
                  lrtNetsAreReplicaPair(lrgNetDbNet(lroNetInPort(nzPort)), lrgNetDbNet(lroNetInPort(ozPort)));
    }
    key.push_back(portType);
    key.push_back(flatten ? 1u : 0u);
    key.push_back(replica ? 1u : 0u);
    return true;
}

} // namespace

void lrForgetPortEqus(void)
{
    decltype(lrPortEqus)().swap(lrPortEqus);
    lrPortEquWords = 0;
}

/* The equation built and simplified, every record of the building freed. */
static uint32_t lrMakePortEqu(uint32_t block, uint32_t sym, uint32_t portType, bool flatten)
{
    uint32_t root;
    switch (portType) {
    case LR_PT_Q2Z:
    case LR_PT_Q2D:
        root = lrMuxOps(lrInputLit(block, LR_PT_PP, lrVccNet), lrPartOps(block, LR_PT_NZ, flatten, lrNFragment),
                        lrInputLit(block, LR_PT_PS, lrGndNet));
        break;
    case LR_PT_QZ: root = lrPartOps(block, LR_PT_OZ, flatten, lrOFragment); break;
    case LR_PT_OZ: root = lrOFragment(block, flatten); break;
    case LR_PT_AZ: root = lrAFragment(block, flatten); break;
    case LR_PT_FZ: root = lrFFragment(block, flatten); break;
    case LR_PT_NZ: root = lrNFragment(block, flatten); break;
    default: return lr0Equ;
    }
    uint32_t equ = lrNewEqu(sym, root);
    uint32_t simple = lrSimplifyEqu(equ);
    lrDestroyEqu(equ);
    return simple;
}

uint32_t lrBuildPortEqu(uint32_t block, uint32_t sym, uint32_t portType, bool flatten)
{
    switch (portType) {
    case LR_PT_Q2Z:
    case LR_PT_Q2D:
    case LR_PT_QZ:
    case LR_PT_OZ:
    case LR_PT_AZ:
    case LR_PT_FZ:
    case LR_PT_NZ: break;
    default: return lr0Equ;
    }
    static std::vector<uint32_t> key, syms;
    if (lrBoolDebug || !lrtBlockExists(block) || !lrPortEquKey(block, portType, flatten, key, syms))
        return lrMakePortEqu(block, sym, portType, flatten);
    auto found = lrPortEqus.find(key);
    if (found != lrPortEqus.end()) {
        size_t at = 0;
        return lrNewEqu(sym, lrMakeShapeTree(found->second, syms, &at));
    }
    uint32_t equ = lrMakePortEqu(block, sym, portType, flatten);
    std::vector<uint32_t> tree;
    if (lrPortEquWords < LR_PORT_EQU_WORDS && lrtEquExists(equ) && lrtOpExists(lrfEquOp(equ)) &&
        lrSaveShapeTree(lrfEquOp(equ), syms, false, tree)) {
        lrPortEquWords += key.size() + tree.size();
        lrPortEqus.emplace(key, std::move(tree));
    }
    return equ;
}

uint32_t lrBuildOutPortEqu(uint32_t port, bool flatten)
{
    uint32_t net = lroNetOutPort(port);
    if (!lrtSymExists(lrfNetSym(net))) lrNewSym(net);
    return lrBuildPortEqu(lroBlockOutPort(port), lrfNetSym(net), lrgPortType(port), flatten);
}

void lrResetNetEqu(uint32_t net, bool flatten)
{
    uint32_t old = lrfNetEqu(net);
    if (lrtEquExists(old)) {
        lrRemoveNetEqu(net, old);
        lrDestroyEqu(old);
    }
    if (!lrtSymExists(lrfNetSym(net))) lrNewSym(net);
    uint32_t driver = lrfNetOutPort(net);
    if (!lrtPortExists(driver)) return;
    uint32_t equ = lrBuildOutPortEqu(driver, flatten);
    if (lrtEquExists(equ)) lrInsertNetEqu(net, equ);
}

/* Distinct blocks among the net's loads (block flag 8 as the mark). */
static uint32_t lrNetLoadBlocks(uint32_t net)
{
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p))
        if (lrtBlockExists(lroBlockInPort(p))) lrsBlockFlags(lroBlockInPort(p), (uint8_t)(lrgBlockFlags(lroBlockInPort(p)) & ~8u));
    uint32_t loads = 0;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
        uint32_t block = lroBlockInPort(p);
        if (!lrtBlockExists(block) || (lrgBlockFlags(block) & 8u)) continue;
        lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) | 8u));
        loads++;
    }
    return loads;
}

/* The design has been placed: the placer's tool record has a version. */
static bool lrtDesignPlaced(void)
{
    uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
    return dbtToolExists(placer) && dbgToolVersion(placer) != 0;
}

float lrEstimateOneNetDelay(uint32_t net)
{
    float slope = (dbgRootFanoutRiseSlope(dbRoot) + dbgRootFanoutFallSlope(dbRoot)) * 1.5f / 2.0f;
    float base = (dbgRootFanoutRiseCoeff(dbRoot) + dbgRootFanoutFallCoeff(dbRoot)) / 2.0f;
    if (lrtDesignPlaced()) slope *= 0.3f;
    float loads = (float)lrNetLoadBlocks(net);
    if (lrtNetDrivenByInputPad(net)) {
        uint32_t drivers = 0;
        for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) drivers++;
        return slope * 0.2f * loads / (float)drivers + base;
    }
    return loads * slope + base;
}

void lrEstimateNetDelays(void)
{
    bool placed = lrtDesignPlaced();
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        float delay = 0.0f;
        if (lrtNetDriverRoutable(net)) {
            delay = lrEstimateOneNetDelay(net);
            if (placed) delay += (float)lrNetHalfPerimeter(net) * 0.7f * 0.4f;
        }
        lrsNetDelay(net, delay);
    }
    if (lrtNetExists(lrGndNet)) lrsNetDelay(lrGndNet, 0.0f);
    if (lrtNetExists(lrVccNet)) lrsNetDelay(lrVccNet, 0.0f);
}

bool lrqGridPosition(uint16_t id, uint16_t *col, uint16_t *row)
{
    size_t width = (size_t)lrGridLastCol + 1;
    for (size_t r = 0; r <= lrGridLastRow; r++)
        for (size_t c = 0; c < width; c++) {
            size_t at = r * width + c;
            if (at < lrGrid.size() && lrGrid[at] == id) {
                *col = (uint16_t)c;
                *row = (uint16_t)r;
                return true;
            }
        }
    return false;
}
