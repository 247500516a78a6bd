/*
** lrnetwork.cpp -- the network's module words and first constructors
** (lrnetwork.h).
*/
#include "lr/lrnetwork.h"

#include "cf/cfblocks.h"
#include "dd/ddrutil.h"
#include "lr/lrstore.h"

// Creates the records of the logic network with their starting values and offers linear searches
// over ports, literals and selections. An equation holds an operator tree and a literal list
// derived from it, with one literal for each distinct symbol, so a change to the tree calls for
// lrRecollectEquLits. Collecting uses the Visited mark of the symbols, which must be clear on
// entry and is cleared again at the end. The searches return the none record of their class when
// nothing matches.
uint32_t lrDebugMask = 0;
uint16_t lrNetLookup = lr0Htbl;
std::vector<uint16_t> lrGrid;
uint16_t lrGridLastRow = 0;
uint16_t lrGridLastCol = 0;
std::vector<char> lrNameBuf;
std::vector<uint32_t> lrConvTerms;
std::vector<uint32_t> lrConvLits;
uint32_t lrSymCounter = 0;

void lrInitConv(void)
{
    lrConvTerms.assign(LR_CONV_START, 0);
    lrConvLits.assign(LR_CONV_START, 0);
}

void lrCloseConv(void)
{
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<uint32_t>().swap(lrConvTerms);
    std::vector<uint32_t>().swap(lrConvLits);
}

uint32_t lrNewNet(uint32_t dbNet, uint32_t basisFrom, uint32_t suffix)
{
    uint32_t net = lrCreateNet();
    lrsNetDbNet(net, dbNet);
    // The basis is copied from the source net rather than set to it, so chains stay flat: if B was
    // made from A and C from B, C also gets A's basis. A net made from none is its own basis.
    lrsNetBasisNet(net, lrtNetExists(basisFrom) ? lrgNetBasisNet(basisFrom) : net);
    lrsNetSuffix(net, suffix);
    lrsNetPriority(net, 0);
    lrsNetAdNet(net, 0xFFFFFFFFu);
    lrsNetHentry(net, lr0Hentry);
    lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~0x08u));
    lrsNetFanoutLimit(net, cfGlobalFanoutLimit);
    return net;
}

uint32_t lrNewSym(uint32_t net)
{
    uint32_t sym = lrCreateSym();
    // The counter is not reset here, so each new symbol takes the next number whatever net it
    // belongs to.
    lrsSymId(sym, lrSymCounter++);
    if (lrtNetExists(net)) lrInsertNetSym(net, sym);
    return sym;
}

uint32_t lrNewOp(uint32_t type, uint8_t inv)
{
    uint32_t op = lrCreateOp();
    lrsOpType(op, type);
    lrsOpInv(op, inv);
    return op;
}

uint32_t lrNewLitOp(uint32_t sym, uint8_t inv)
{
    utAssertTrue(lrtSymExists(sym));
    uint32_t op = lrNewOp(LR_OP_LIT, inv);
    lrsOpoSym(op, sym);
    return op;
}

void lrAppendOpOp(uint32_t op, uint32_t child)
{
    uint32_t last = lrfOpOp(op);
    if (!lrtOpExists(last)) {
        lrInsertOpOp(op, child);
        return;
    }
    // The child goes to the end so that the operands keep the order in which they were added. The
    // step limit ends the walk even if the links form a loop.
    for (uint32_t steps = 0; lrtOpExists(lrnOpOp(last)) && steps < lrPT_.OpUsed; steps++) last = lrnOpOp(last);
    lrOp_nOpOp[last] = child;
    // The child's own link is overwritten, so it must not be heading a list of further operands.
    lrOp_nOpOp[child] = lr0Op;
}

/* Depth first over the tree: every node counts, a literal on a symbol not
   yet marked gets the equation's literal; the marks are cleared after. */
static void lrCollectEquLits(uint32_t equ)
{
    uint16_t numOps = 0;
    std::vector<uint32_t> stack;
    if (lrtOpExists(lrfEquOp(equ))) stack.push_back(lrfEquOp(equ));
    while (!stack.empty() && numOps <= lrPT_.OpUsed) {
        uint32_t op = stack.back();
        stack.pop_back();
        numOps++;
        if (lrgOpType(op) == LR_OP_LIT) {
            uint32_t sym = lroSymOp(op);
            if (lrtSymExists(sym) && !lrgSymVisited(sym)) {
                uint32_t lit = lrCreateLit();
                // The literal takes the inversion of the symbol's first occurrence in the walk;
                // later occurrences with another inversion leave it unchanged.
                lrsLitInv(lit, lrgOpInv(op));
                lrsLitoSym(lit, sym);
                lrInsertEquLit(equ, lit);
                lrsSymVisited(sym, 1);
            }
        }
        std::vector<uint32_t> children;
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && children.size() < lrPT_.OpUsed; c = lrnOpOp(c))
            children.push_back(c);
        // Pushing in reverse makes the first child come off the stack first, so the tree is
        // visited in operand order and literals are created in that order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    uint16_t numLits = 0;
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        lrsSymVisited(sym, 0);
        // Constants have literals but are not counted. For a AND (a OR 1) there are five
        // operators, two literals, and a literal count of 1.
        if (sym != lrZeroSym && sym != lrOneSym) numLits++;
    }
    lrsEquNumOps(equ, numOps);
    lrsEquNumLits(equ, numLits);
}

uint32_t lrNewEqu(uint32_t sym, uint32_t op)
{
    uint32_t equ = lrCreateEqu();
    lrsEquoSym(equ, sym);
    if (lrtOpExists(op)) lrInsertEquOp(equ, op);
    lrCollectEquLits(equ);
    return equ;
}

void lrRecollectEquLits(uint32_t equ)
{
    // Collecting only adds literals, so the old ones must go first or they would remain beside the
    // new ones.
    while (lrtLitExists(lrfEquLit(equ))) {
        uint32_t lit = lrfEquLit(equ);
        lrRemoveEquLit(equ, lit);
        lrFreeLit(lit);
    }
    lrCollectEquLits(equ);
}

uint16_t lrNewCell(uint32_t type)
{
    uint16_t cell = lrCreateCell();
    lrsCellType(cell, type);
    lrsCellFixed(cell, 0);
    lrsCellUsingUnbonded(cell, 0);
    lrsCellUsage(cell, 0);
    lrsCellDbCell(cell, 0xFFFFu);
    return cell;
}

uint32_t lrNewNode(void)
{
    uint32_t node = lrCreateNode();
    lrsNodeBufferPort(node, lr0Port);
    return node;
}

void lrFreeOpTree(uint32_t op)
{
    lrDestroyOp(op);
}

uint32_t lrqPortBlockType(uint32_t block, uint32_t type)
{
    uint32_t steps = 0;
    // Inputs are searched before outputs, and the first port of the type is returned.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p) && steps++ < lrPT_.PortUsed; p = lrnBlockInPort(p))
        if (lrgPortType(p) == type) return p;
    steps = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p) && steps++ < lrPT_.PortUsed; p = lrnBlockOutPort(p))
        if (lrgPortType(p) == type) return p;
    return lr0Port;
}

uint32_t lrqLitEquSym(uint32_t equ, uint32_t sym)
{
    for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l))
        if (lroSymLit(l) == sym) return l;
    return lr0Lit;
}

uint32_t lrqSelEquSym(uint32_t equ, uint32_t sym)
{
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel))
        for (uint32_t l = lrfSelLit(sel); lrtLitExists(l); l = lrnSelLit(l))
            if (lroSymLit(l) == sym) return sel;
    return lr0Sel;
}
