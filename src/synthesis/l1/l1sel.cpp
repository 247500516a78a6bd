/*
** l1sel.cpp -- selects of a canonical equation (groups of literals that
** occur in exactly the same products, at most three of each polarity),
** the choice of the two latest-arriving ones, the mapping of an equation
** onto logic-cell blocks (A block, two- or four-input multiplexer with
** sub-blocks shared through a hash table) and block compression.
*/
#include <algorithm>
#include <vector>

#include "l1/l1.h"
#include "l1/l1db.h"

// Maps an equation by expanding it on its latest selects: these drive the fragments, close to the
// output, and the cofactors become data inputs. A cofactor with two or more literals is mapped by
// the same routine in turn, and a hash table handed down the recursion lets equal or complementary
// cofactors share one net. Compression joins a block with the driver of a late input and sends the
// combined function through the same mapping. The literal table and the hash key are shared state,
// refilled for each use.
#define L1_MAX_LITS 60
// Each product has one bit in the 32-bit literal mask, so this limit cannot grow without a wider
// mask.
#define L1_MAX_PRODUCTS 32

struct l1LitEntry {
    uint32_t lit;
    uint32_t mask;
};
static l1LitEntry l1LitTable[L1_MAX_LITS];

// Bit i of a mask says that the literal occurs in product i; sorting brings equal masks together,
// and each run forms a select. For a*b*c + a*b*d the masks are a=3, b=3, c=1, d=2, which gives the
// selects c, d and a*b. A false result comes before any select is created.
bool l1ExtractSels(uint32_t equ)
{
    int n = 0;
    for (uint32_t l = l1fEquLit(equ); l != l10Lit; l = l1nEquLit(l)) {
        if (n == L1_MAX_LITS) return false;
        l1sSymNumber(l1oSymLit(l), (uint16_t)n);
        l1LitTable[n++] = {l, 0};
    }
    int i = 0;
    for (uint32_t p = l1fOpOp(l1fEquOp(equ)); p != l10Op; p = l1nOpOp(p), i++) {
        if (i == L1_MAX_PRODUCTS) return false;
        for (uint32_t l = l1fOpOp(p); l != l10Op; l = l1nOpOp(l))
            l1LitTable[l1gSymNumber(l1oSymOp(l))].mask |= 1u << i;
    }
    std::sort(l1LitTable, l1LitTable + n, [](const l1LitEntry &a, const l1LitEntry &b) { return a.mask < b.mask; });
    uint32_t sel = l10Sel;
    uint32_t first = 0;
    int plain = 0, inverted = 0;
    for (int k = 0; k < n; k++) {
        uint32_t lit = l1LitTable[k].lit;
        bool inv = l1gLitInv(lit) != 0;
        // A fragment has three pins of each polarity, so a fourth literal of one polarity opens
        // another select with the same mask.
        if (sel == l10Sel || l1LitTable[k].mask != first || (inv ? inverted : plain) == 3) {
            sel = ddStoreCreateFreeFirst(&l1ClassSel, nullptr, "l1/l1sel", __LINE__);
            l1InsertEquSel(equ, sel);
            first = l1LitTable[k].mask;
            plain = inverted = 0;
        }
        (inv ? inverted : plain)++;
        l1InsertSelLit(sel, lit);
        l1sSelNumLits(sel, (uint16_t)(l1gSelNumLits(sel) + 1));
    }
    return true;
}

static uint32_t l1LitArrival(uint32_t lit)
{
    uint32_t net = l1oNetSym(l1oSymLit(lit));
    if (net == l10Net) return 0;
    return (uint32_t)(l1gNetArrival(net) + l1gNetDelay(net));
}

// Later arrival wins, then the larger literal count; on a full tie the select met first is kept.
static bool l1SelBetter(uint32_t a, uint32_t b)
{
    if (b == l10Sel) return true;
    if ((uint32_t)l1gSelArrival(a) != (uint32_t)l1gSelArrival(b))
        return (uint32_t)l1gSelArrival(a) > (uint32_t)l1gSelArrival(b);
    return l1gSelNumLits(a) > l1gSelNumLits(b);
}

void l1ChooseSels(uint32_t equ, uint32_t *first, uint32_t *second)
{
    // Arrivals 5, 9, 5 with 2, 1, 3 literals make the second select best and the third next. With
    // a single select, next stays l10Sel, which l1MapEqu takes as the sign for an A block.
    uint32_t best = l10Sel, next = l10Sel;
    for (uint32_t s = l1fEquSel(equ); s != l10Sel; s = l1nEquSel(s)) {
        uint32_t arr = 0;
        for (uint32_t l = l1fSelLit(s); l != l10Lit; l = l1nSelLit(l)) arr = std::max(arr, l1LitArrival(l));
        l1sSelArrival(s, (int32_t)arr);
    }
    for (uint32_t s = l1fEquSel(equ); s != l10Sel; s = l1nEquSel(s))
        if (l1SelBetter(s, best)) best = s;
    for (uint32_t s = l1fEquSel(equ); s != l10Sel; s = l1nEquSel(s))
        if (s != best && l1SelBetter(s, next)) next = s;
    *first = best;
    *second = next;
}

static uint32_t l1LitNet(uint32_t lit) { return l1oNetSym(l1oSymLit(lit)); }

static void l1AddInput(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t p = l1NewPort(block, type, 0xFFFFFFFFu);
    if (net != l10Net) l1ConnectPort(p, net);
}

static void l1BuildFragmentPorts(uint32_t block, uint32_t sel, uint32_t first, const char *inverting,
                                 const char *plain)
{
    // Plain literals take offsets 0, 2, 4 and inverted ones 1, 3, 5, so a, /b, c land on A1, A2,
    // A3. The net is connected as it is, since the pin does the inverting.
    int ni = 0, np = 0;
    for (uint32_t l = l1fSelLit(sel); l != l10Lit; l = l1nSelLit(l)) {
        if (l1gLitInv(l)) {
            if (ni == 3) utExit("%s", inverting);
            l1AddInput(block, first + 1 + 2 * ni++, l1LitNet(l));
        } else {
            if (np == 3) utExit("%s", plain);
            l1AddInput(block, first + 2 * np++, l1LitNet(l));
        }
    }
}

namespace l1 {
void buildAPorts(uint32_t block, uint32_t sel)
{
    l1BuildFragmentPorts(block, sel, L1_A1, "buildAPorts: too many inverting lits",
                         "buildAPorts: too many non-inverting lits");
}

void buildFPorts(uint32_t block, uint32_t sel)
{
    l1BuildFragmentPorts(block, sel, L1_F1, "buildFPorts: too many inverting lits",
                         "buildFPorts: too many non-inverting lits");
}
} // namespace l1

/* ------------------------------------------------------- equation mapping */

static void l1KeyOps(uint32_t op)
{
    l1KeyAddByte((uint8_t)l1gOpType(op));
    l1KeyAddByte(l1gOpInv(op) ? 1 : 0);
    if (l1gOpType(op) == 0) l1KeyAddU32(l1gSymId(l1oSymOp(op)));
    for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) l1KeyOps(c);
    // The zero closes the operand list, which keeps differently nested trees apart in the key.
    l1KeyAddU32(0);
}

static void l1KeyEqu(uint32_t equ, uint8_t lead)
{
    l1KeyStart();
    l1KeyAddByte(lead);
    if (l1fEquOp(equ) != l10Op) l1KeyOps(l1fEquOp(equ));
}

static uint32_t l1NewLogicBlock(uint16_t usage, uint32_t outType, uint32_t net)
{
    uint32_t b = l1NewBlock(L1_LOGIC, usage);
    l1sBlockVisited(b, 1);
    uint32_t o = l1NewPort(b, outType, 0xFFFFFFFFu);
    if (net != l10Net) l1ConnectPort(o, net);
    return b;
}

static void l1SingleLiteral(uint32_t block, uint32_t f, uint32_t plain, uint32_t inverted)
{
    uint32_t p = l1PolaritySearch(f);
    uint32_t lit = l1fEquLit(p);
    if (lit != l10Lit) l1AddInput(block, l1gLitInv(lit) ? inverted : plain, l1LitNet(lit));
    l1DeleteEqu(p);
}

static void l1SubBlock(uint32_t g, uint32_t block, uint32_t plain, uint32_t inverted, uint32_t table)
{
    // A stored function is also entered as its complement under lead byte 1. A hit there means
    // that the existing net carries the inverse of g, so the inverting pin is used: with a*b
    // stored, /a + /b finds it.
    l1KeyEqu(g, 0);
    uint32_t x = l1HtblLookup(table);
    bool complement = false;
    if (x == 0) {
        l1KeyEqu(g, 1);
        x = l1HtblLookup(table);
        complement = x != 0;
    }
    /* the table stores equation id + 1, so that equation 0 is told from absence */
    if (x != 0) {
        uint32_t found = x - 1;
        utLogPrintf("Found prev equation ");
        l1WriteEqu(found);
        utLogPrintf("for equation ");
        l1WriteEqu(g);
        l1AddInput(block, complement ? inverted : plain, l1oNetSym(l1oSymEqu(found)));
        return;
    }
    utLogPrintf("Building sub-block for ");
    l1WriteEqu(g);
    uint32_t net = l1NewNet(l10Net, l1oNetSym(l1oSymEqu(g)), 1);
    uint32_t sym = l1NewSym(net);
    l1AddInput(block, plain, net);
    // The caller deletes g, while the table goes on naming this copy by number, so the copy must
    // last as long as the table.
    uint32_t g2 = l1CopyEqu(g);
    l1sEquoSym(g2, sym);
    l1Net_fEqu[net] = g2;
    l1MapEqu(g2, table);
    // The recursive mapping may have replaced the current key, so it is built again before the
    // insert.
    l1KeyEqu(g2, 0);
    l1HtblInsert(table, g2 + 1);
    uint32_t c = l1Complement(g2);
    l1KeyEqu(c, 1);
    l1HtblInsert(table, g2 + 1);
    l1DeleteEqu(c);
}

static void l1DataInput(uint32_t block, uint32_t f, uint32_t plain, uint32_t inverted, uint32_t table)
{
    if (l1gEquNumLits(f) < 2) l1SingleLiteral(block, f, plain, inverted);
    else l1SubBlock(f, block, plain, inverted, table);
}

// The cofactors on the latest select decide the shape. For a*b + c with a*b latest, e1 is constant
// and e0 is c, so two data inputs are enough; with c latest, e0 is a*b and the four-input form is
// needed. A single select needs no multiplexer.
void l1MapEqu(uint32_t equ, uint32_t table)
{
    uint32_t s = l1oNetSym(l1oSymEqu(equ));
    uint32_t e = l1PolaritySearch(equ);
    if (!l1ExtractSels(e)) {
        l1DeleteEqu(e);
        utError("l1MapEqu: no selects for an equation of more than 60 literals or 32 products");
    }
    uint32_t s1 = l10Sel, s2 = l10Sel;
    l1ChooseSels(e, &s1, &s2);
    uint32_t block;
    uint32_t outType;
    if (s2 == l10Sel) {
        block = l1NewLogicBlock(L1_UA, L1_AZ, s);
        outType = L1_AZ;
        if (s1 != l10Sel) l1::buildAPorts(block, s1);
    } else {
        uint32_t e1 = l1CofactorSel(e, s1, true), e0 = l1CofactorSel(e, s1, false);
        if (l1gEquNumLits(e1) >= 2 || l1gEquNumLits(e0) >= 2) {
            block = l1NewLogicBlock(99, L1_OZ, s);
            outType = L1_OZ;
            l1::buildAPorts(block, s1);
            l1::buildFPorts(block, s2);
            // The index is 2 * s1 + s2 and must match the pin order in pairs[]: entry 2 has s1
            // true and s2 false and feeds D.
            uint32_t d[4] = {l1CofactorSel(e0, s2, false), l1CofactorSel(e0, s2, true), l1CofactorSel(e1, s2, false),
                             l1CofactorSel(e1, s2, true)};
            static const char *names[4] = {"equ00: ", "equ01: ", "equ10: ", "equ11: "};
            static const uint32_t pairs[4][2] = {{L1_B1, L1_B2}, {L1_C1, L1_C2}, {L1_D1, L1_D2}, {L1_E1, L1_E2}};
            for (int i = 0; i < 4; i++) {
                utLogPrintf("%s", names[i]);
                l1WriteEqu(d[i]);
            }
            for (int i = 0; i < 4; i++) l1DataInput(block, d[i], pairs[i][0], pairs[i][1], table);
            for (int i = 0; i < 4; i++) l1DeleteEqu(d[i]);
        } else {
            block = l1NewLogicBlock(66, L1_NZ, s);
            outType = L1_NZ;
            l1::buildFPorts(block, s1);
            l1SingleLiteral(block, e0, L1_D1, L1_D2);
            l1SingleLiteral(block, e1, L1_E1, L1_E2);
        }
        l1DeleteEqu(e1);
        l1DeleteEqu(e0);
    }
    l1DeleteEqu(e);
    // The net's equation is rebuilt from the pins actually placed on the block.
    if (s != l10Net) l1Net_fEqu[s] = l1BuildOutputEquation(block, l1fNetSym(s), outType);
}

/* ------------------------------------------------------- block compression */

static uint32_t l1OutNet(uint32_t block)
{
    uint32_t o = l1fBlockOutPort(block);
    return o == l10Port ? l10Net : l1Port_oNet[o];
}

void l1CompressBlock(uint32_t b)
{
    // Looks for the latest input whose net has a single driver, in a logic block that is not fixed
    // and not a flip-flop output. Arrival must exceed 0: with 4, 7 and 6, where 7 comes from a
    // fixed block, the input at 6 is taken.
    uint32_t driver = l10Port;
    int32_t best = 0;
    for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) {
        uint32_t n = l1Port_oNet[p];
        if (n == l10Net) continue;
        uint32_t d = l1fNetOutPort(n);
        if (d == l10Port || l1nNetOutPort(d) != l10Port) continue;
        uint32_t db = l1Port_oBlock[d];
        if (l1gBlockType(db) != L1_LOGIC || l1gBlockFixed(db) || l1gPortType(d) == L1_QZ) continue;
        if (l1gPortArrival(p) > best) {
            best = l1gPortArrival(p);
            driver = d;
        }
    }
    if (driver == l10Port) return;
    uint32_t p = l1Port_oBlock[driver];
    uint32_t pNet = l1OutNet(p);
    bool shared = false;
    for (uint32_t q = l1fNetInPort(pNet); q != l10Port; q = l1nNetInPort(q))
        if (l1Port_oBlock[q] != b) shared = true;
    // Other blocks still need p's net, so b gets a private copy of p on a new net, and the
    // original stays when the copy is deleted below.
    if (shared) {
        uint32_t copy = l1NewBlock(l1gBlockType(b), l1gBlockUsage(p));
        uint32_t out = l1NewPort(copy, l1gPortType(l1fBlockOutPort(p)), 0xFFFFFFFFu);
        uint32_t net = l1NewNet(l10Net, pNet, 2);
        l1NewSym(net);
        l1ConnectPort(out, net);
        for (uint32_t q = l1fBlockInPort(p); q != l10Port; q = l1nBlockInPort(q))
            l1AddInput(copy, l1gPortType(q), l1Port_oNet[q]);
        // Collected first, because reconnecting changes the list being walked.
        std::vector<uint32_t> moved;
        for (uint32_t q = l1fNetInPort(pNet); q != l10Port; q = l1nNetInPort(q))
            if (l1Port_oBlock[q] == b) moved.push_back(q);
        for (uint32_t q : moved) {
            l1DisconnectPort(q);
            l1ConnectPort(q, net);
        }
        if (l1fNetEqu(pNet) != l10Equ) l1Net_fEqu[net] = l1CopyEqu(l1fNetEqu(pNet));
        p = copy;
        pNet = net;
    }
    uint32_t bNet = l1OutNet(b);
    if (bNet == l10Net || l1fNetEqu(bNet) == l10Equ || l1fNetEqu(pNet) == l10Equ) return;
    utLogPrintf("Frist block equ ");
    l1WriteEqu(l1fNetEqu(bNet));
    utLogPrintf("Second block equ ");
    l1WriteEqu(l1fNetEqu(pNet));
    uint32_t e = l1Compose(l1fNetEqu(bNet), l1fNetEqu(pNet));
    uint32_t e2 = l1PolaritySearch(e);
    if (l1ExtractSels(e2)) {
        utLogPrintf("Compressing ");
        l1WriteEqu(e2);
        // Both blocks go before the mapping, since l1MapEqu connects a new driver to the
        // equation's net.
        l1DeleteBlock(b);
        l1DeleteBlock(p);
        uint32_t table = l1NewHtbl();
        l1MapEqu(e2, table);
        l1DestroyHtbl(table);
        l1DeleteEqu(e);
        l1DeleteEqu(e2);
    } else {
        // The combined function is too large to map, so b stays and is marked visited.
        l1sBlockVisited(b, 1);
        l1DeleteEqu(e);
        l1DeleteEqu(e2);
    }
}
