/*
** l1rewrite.cpp -- the re-optimizer's cell rewrites: flip-flops on a single
** literal packed with lone AND fragments or two-input multiplexers, two
** multiplexers of one select merged into one cell, select inversion and the
** choice of the fastest equivalent pin, port moves between blocks, and the
** translation of a lone AND block between fragments A and F.
*/
#include <vector>

#include "l1/l1.h"
#include "l1/l1db.h"

// Rewrites blocks in place by retyping ports, moving them between blocks and grouping blocks into
// cells. The rewrites rest on one pin layout: fragment A picks between the pairs B/C and D/E, and
// F picks within a pair, so a data pin that is fed twice or a select held constant leaves room for
// a second function. A block's cell and usage also record progress, since a packed or merged block
// no longer passes the tests for free blocks. Pin choice then compares trail delays and retypes
// single ports.
static bool l1IsAType(uint32_t t) { return t >= L1_A1 && t <= L1_A6; }
// Type codes run consecutively within a fragment, with even offsets for plain pins and odd ones
// for inverting pins; the % 2 tests further down depend on it.
static bool l1IsFType(uint32_t t) { return t >= L1_F1 && t <= L1_F6; }

// Returns a copy of the list, so that callers can delete, move or retype ports while they loop.
static std::vector<uint32_t> l1InPorts(uint32_t block)
{
    std::vector<uint32_t> v;
    for (uint32_t p = l1fBlockInPort(block); p != l10Port; p = l1nBlockInPort(p)) v.push_back(p);
    return v;
}

static std::vector<uint32_t> l1OutPorts(uint32_t block)
{
    std::vector<uint32_t> v;
    for (uint32_t p = l1fBlockOutPort(block); p != l10Port; p = l1nBlockOutPort(p)) v.push_back(p);
    return v;
}

namespace l1 {
// Keeps the pin's offset within its fragment, and so its polarity: A4 has offset 3 and becomes F4.
// A usage other than L1_UA means fragment F.
uint32_t translateAndPortType(uint32_t port, uint16_t usage)
{
    uint32_t t = l1gPortType(port);
    uint32_t k;
    if (t == L1_AZ || t == L1_FZ) return usage == L1_UA ? L1_AZ : L1_FZ;
    if (l1IsAType(t)) k = t - L1_A1;
    else if (l1IsFType(t)) k = t - L1_F1;
    else utExit("translateAndPortType");
    return (usage == L1_UA ? L1_A1 : L1_F1) + k;
}
} // namespace l1

void l1TranslateBlock(uint32_t block, uint16_t usage)
{
    for (uint32_t p : l1InPorts(block)) l1sPortType(p, l1::translateAndPortType(p, usage));
    for (uint32_t p : l1OutPorts(block)) l1sPortType(p, l1::translateAndPortType(p, usage));
    l1sBlockUsage(block, usage);
}

static bool l1IsFree(uint32_t b) { return !l1gBlockDontTouch(b) && l1oCellBlock(b) == l10Cell; }

/* A new input port of the block on the net. */
static uint32_t l1AddInput(uint32_t block, uint32_t type, uint32_t net)
{
    uint32_t p = l1NewPort(block, type, 0xFFFFFFFFu);
    if (net != l10Net) l1ConnectPort(p, net);
    return p;
}

/* ---------------------------------------------------- flip-flop packing */

static uint32_t l1CellOf(uint32_t b)
{
    // The flip-flop may already sit in a cell, because l1PackFlipFlops does not test it with
    // l1IsFree.
    uint32_t c = l1oCellBlock(b);
    if (c == l10Cell) {
        c = l1NewCell(L1_LOGIC);
        l1InsertCellBlock(c, b);
    }
    return c;
}

static void l1KeepFlipFlopControls(uint32_t b)
{
    for (uint32_t p : l1InPorts(b)) {
        uint32_t t = l1gPortType(p);
        if (t != L1_QS && t != L1_QC && t != L1_QR) l1DeletePort(p);
    }
}

// The literal goes to all four data pins, so the output equals it whatever A and F select. Both
// fragments are then free for unrelated ANDs: x becomes fragment A and y fragment F, even if both
// were A blocks. An l10Block entry is skipped.
static void l1PackWithAnds(uint32_t b, uint32_t lit, uint32_t x, uint32_t y)
{
    uint32_t s = l1oNetSym(l1oSymLit(lit));
    bool inv = l1gLitInv(lit) != 0;
    uint32_t c = l1CellOf(b);
    l1sBlockUsage(b, 104);
    l1sCellUsage(c, 104);
    l1KeepFlipFlopControls(b);
    static const uint32_t plain[] = {L1_B1, L1_C1, L1_D1, L1_E1}, inverted[] = {L1_B2, L1_C2, L1_D2, L1_E2};
    for (int i = 0; i < 4; i++) l1AddInput(b, inv ? inverted[i] : plain[i], s);
    uint32_t parts[2] = {x, y};
    for (int i = 0; i < 2; i++) {
        if (parts[i] == l10Block) continue;
        l1TranslateBlock(parts[i], i == 0 ? L1_UA : L1_UF);
        l1InsertCellBlock(c, parts[i]);
        l1sCellUsage(c, (uint16_t)(l1gCellUsage(c) | l1gBlockUsage(parts[i])));
    }
}

// The multiplexer m keeps D, E and F, and the flip-flop takes A, B and C. Ground on A1 picks the
// B/C pair; F, which serves m, then picks B or C, but both carry the literal.
static void l1PackWithMux(uint32_t b, uint32_t lit, uint32_t m)
{
    uint32_t s = l1oNetSym(l1oSymLit(lit));
    bool inv = l1gLitInv(lit) != 0;
    uint32_t c = l1CellOf(b);
    l1InsertCellBlock(c, m);
    l1KeepFlipFlopControls(b);
    l1AddInput(b, inv ? L1_B2 : L1_B1, s);
    l1AddInput(b, inv ? L1_C2 : L1_C1, s);
    l1AddInput(b, L1_A1, l1GndNet);
    l1sBlockUsage(b, 41);
    l1sCellUsage(c, (uint16_t)(41 | l1gBlockUsage(m)));
}

void l1PackFlipFlops(void)
{
    // The kind of partner in larger supply is used first, and a tie goes to the multiplexer. With
    // 3 lone ANDs and 2 multiplexers, two ANDs are packed; that leaves 1 and 2, so the next
    // flip-flop takes a multiplexer.
    uint16_t nSingle = 0, nMux = 0;
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
        if (!l1IsFree(b)) continue;
        uint16_t u = l1gBlockUsage(b);
        if (u == L1_UA || u == L1_UF) nSingle++;
        if (u == 66) nMux++;
    }
    for (uint32_t b = l1PT_.BlockFirst, next; b != l10Block; b = next) {
        next = l1nBlock_(b);
        uint32_t q = l1fBlockOutPort(b);
        if (q == l10Port || l1gPortType(q) != L1_QZ || l1nBlockOutPort(q) != l10Port) continue;
        if (l1gBlockDontTouch(b) || l1Port_oNet[q] == l10Net) continue;
        uint32_t e = l1fNetEqu(l1Port_oNet[q]);
        if (e == l10Equ || l1gEquNumLits(e) >= 2 || l1fEquLit(e) == l10Lit) continue;
        uint32_t lit = l1fEquLit(e);
        if (nSingle <= nMux) {
            uint32_t m = l10Block;
            for (uint32_t c = l1PT_.BlockFirst; c != l10Block && m == l10Block; c = l1nBlock_(c))
                if (l1IsFree(c) && l1gBlockUsage(c) == 66) m = c;
            if (m != l10Block) {
                nMux--;
                l1PackWithMux(b, lit, m);
            }
        } else {
            uint32_t found[2] = {l10Block, l10Block};
            int n = 0;
            for (uint32_t c = l1PT_.BlockFirst; c != l10Block && n < 2; c = l1nBlock_(c))
                if (l1IsFree(c) && (l1gBlockUsage(c) == L1_UA || l1gBlockUsage(c) == L1_UF)) found[n++] = c;
            nSingle = (uint16_t)(nSingle - n);
            l1PackWithAnds(b, lit, found[0], found[1]);
        }
    }
}

/* ------------------------------------------------------- mux merging */

/* The select function of a two-input multiplexer block; made fresh (with a
   temporary symbol) when the block has no FZ port. */
static uint32_t l1SelectFunction(uint32_t b, bool &made)
{
    // An equation taken from the FZ net still belongs to that net and may be l10Equ; made tells
    // the caller whether the result must be dropped.
    uint32_t fz = l1BlockPortOfType(b, L1_FZ);
    if (fz != l10Port && l1Port_oNet[fz] != l10Net) {
        made = false;
        return l1fNetEqu(l1Port_oNet[fz]);
    }
    made = true;
    return l1BuildOutputEquation(b, l1NewSym(l10Net), L1_FZ);
}

static void l1DropSelectFunction(uint32_t e, bool made)
{
    // The symbol is read before its equation is deleted, and freed after it.
    if (!made || e == l10Equ) return;
    uint32_t sym = l1oSymEqu(e);
    l1DeleteEqu(e);
    l1FreeSym(sym);
}

static bool l1IsFreeMux(uint32_t b) { return l1IsFree(b) && l1gBlockUsage(b) == 66; }

/* The block's F inputs are the port alone. */
static bool l1FInputsAre(uint32_t r, uint32_t p)
{
    for (uint32_t q = l1fBlockInPort(r); q != l10Port; q = l1nBlockInPort(q)) {
        uint32_t t = l1gPortType(q);
        if (!l1IsFType(t)) continue;
        // An inverting pin would make r select on the complement of the net, and a second F input
        // would make its select an AND of two signals.
        if ((t - L1_F1) % 2 == 1 || q != p) return false;
    }
    return true;
}

// Partners are sought first among the loads of b's own F input nets, by comparing select
// functions, and then among the loads of b's FZ. b survives the merge, so the walk can go on from
// it, and its new usage 66 | 33 = 99 keeps it from merging again.
void l1MergeMuxes(void)
{
    for (uint32_t b = l1PT_.BlockFirst; b != l10Block; b = l1nBlock_(b)) {
        if (!l1IsFreeMux(b)) continue;
        bool madeB = false;
        uint32_t sel = l1SelectFunction(b, madeB);
        uint32_t partner = l10Block;
        for (uint32_t f = l1fBlockInPort(b); f != l10Port && partner == l10Block; f = l1nBlockInPort(f)) {
            uint32_t n = l1Port_oNet[f];
            if (!l1IsFType(l1gPortType(f)) || n == l10Net || n == l1VccNet || n == l1GndNet) continue;
            for (uint32_t p = l1fNetInPort(n); p != l10Port; p = l1nNetInPort(p)) {
                uint32_t r = l1Port_oBlock[p];
                if (r == b || !l1IsFreeMux(r)) continue;
                bool madeR = false;
                uint32_t rs = l1SelectFunction(r, madeR);
                bool same = sel != l10Equ && rs != l10Equ && l1CompareEqus(sel, rs) == 0;
                l1DropSelectFunction(rs, madeR);
                if (same) {
                    partner = r;
                    break;
                }
            }
        }
        l1DropSelectFunction(sel, madeB);
        if (partner == l10Block) {
            uint32_t fz = l1BlockPortOfType(b, L1_FZ);
            if (fz != l10Port && l1Port_oNet[fz] != l10Net)
                for (uint32_t p = l1fNetInPort(l1Port_oNet[fz]); p != l10Port; p = l1nNetInPort(p)) {
                    uint32_t r = l1Port_oBlock[p];
                    if (r != b && l1IsFreeMux(r) && l1FInputsAre(r, p)) {
                        partner = r;
                        break;
                    }
                }
        }
        if (partner != l10Block) l1::mergeTwoMuxes(partner, b);
    }
}

namespace l1 {
// src gives D when F is low and E when F is high. With A low, B and C play those parts in dst, so
// D moves to B, E to C and NZ becomes OZ. The F and NS inputs stay on src, as dst has the same
// select.
void mergeTwoMuxes(uint32_t src, uint32_t dst)
{
    for (uint32_t p : l1InPorts(src)) {
        uint32_t t = l1gPortType(p);
        switch (t) {
        case L1_D1: moveInPortToBlock(p, dst, L1_B1); break;
        case L1_D2: moveInPortToBlock(p, dst, L1_B2); break;
        case L1_E1: moveInPortToBlock(p, dst, L1_C1); break;
        case L1_E2: moveInPortToBlock(p, dst, L1_C2); break;
        default:
            if (!l1IsFType(t) && t != L1_NS) utExit("mergeTwoMuxes: bad NZ port type");
        }
    }
    for (uint32_t p : l1OutPorts(src)) {
        uint32_t t = l1gPortType(p);
        if (t == L1_FZ) moveOutPortToBlock(p, dst, L1_FZ);
        else if (t == L1_NZ) moveOutPortToBlock(p, dst, L1_OZ);
        else utExit("mergeTwoMuxes: bad NZ port type");
    }
    l1DeleteBlock(src);
    // Ground on A1 holds A low, so OZ follows the B/C pair taken from src.
    l1AddInput(dst, L1_A1, l1GndNet);
    l1sBlockUsage(dst, (uint16_t)(l1gBlockUsage(dst) | 33));
}

void moveInPortToBlock(uint32_t port, uint32_t block, uint32_t type)
{
    // Tested before any list changes, because l1BlockPortOfType looks a port up by type and relies
    // on one port for each.
    if (l1BlockPortOfType(block, type) != l10Port) utExit("moveInPortToBlock: input port already exists");
    l1RemoveBlockInPort(l1Port_oBlock[port], port);
    l1InsertBlockInPort(block, port);
    l1sPortType(port, type);
}

void moveOutPortToBlock(uint32_t port, uint32_t block, uint32_t type)
{
    if (!l1PortIsOutput(port)) utExit("moveOutPortToBlock: port is not a driver");
    // If the type is vacant, the port itself moves. Otherwise both outputs must carry the same
    // function, as two FZ ports do in a merge, because the loads are handed to the existing port's
    // net.
    uint32_t existing = l1BlockPortOfType(block, type);
    if (existing == l10Port) {
        l1RemoveBlockOutPort(l1Port_oBlock[port], port);
        l1InsertBlockOutPort(block, port);
        l1sPortType(port, type);
        return;
    }
    uint32_t old = l1Port_oNet[port], to = l1Port_oNet[existing];
    l1DeletePort(port);
    if (old == l10Net) return;
    /* every load follows, routable or not: the former net is deleted, and a
       load left on it (a pad's I1, a select fed inside its cell) would read
       its tie-off in place of the function */
    std::vector<uint32_t> loads;
    for (uint32_t p = l1fNetInPort(old); p != l10Port; p = l1nNetInPort(p)) loads.push_back(p);
    for (uint32_t p : loads) {
        l1DisconnectPort(p);
        if (to != l10Net) l1ConnectPort(p, to);
    }
    l1DestroyNet(old);
}
} // namespace l1

/* ------------------------------------------------ inversion and pin choice */

void l1InvertInput(uint32_t p)
{
    // Flips a select pin and exchanges data pins so that the output stays the same: for A the
    // pairs trade places, for F the members of each pair. The pin must be the sole input of its
    // fragment, since inverting one input of a wider AND does not invert the AND.
    uint32_t t = l1gPortType(p);
    uint16_t u = l1GetPortUsage(t);
    if (l1IsAType(t)) l1sPortType(p, (t - L1_A1) % 2 == 0 ? L1_A2 : L1_A1);
    else if (l1IsFType(t)) l1sPortType(p, (t - L1_F1) % 2 == 0 ? L1_F2 : L1_F1);
    struct Swap {
        uint32_t a, b;
    };
    static const Swap viaA[] = {{L1_B1, L1_D1}, {L1_B2, L1_D2}, {L1_C1, L1_E1}, {L1_C2, L1_E2}};
    static const Swap viaF[] = {{L1_B1, L1_C1}, {L1_B2, L1_C2}, {L1_D1, L1_E1}, {L1_D2, L1_E2}};
    const Swap *swaps = u == L1_UA ? viaA : viaF;
    for (uint32_t q : l1InPorts(l1Port_oBlock[p])) {
        uint32_t qt = l1gPortType(q);
        for (int i = 0; i < 4; i++) {
            if (qt == swaps[i].a) l1sPortType(q, swaps[i].b);
            else if (qt == swaps[i].b) l1sPortType(q, swaps[i].a);
        }
    }
}

void l1ChooseInputPorts(void)
{
    for (uint32_t p = l1PT_.PortFirst; p != l10Port; p = l1nPort_(p)) {
        uint32_t t = l1gPortType(p);
        if (!l1gPortIsInput(p) || !(l1IsAType(t) || l1IsFType(t))) continue;
        uint32_t b = l1Port_oBlock[p];
        bool isA = l1IsAType(t);
        uint32_t fast = l1::findFastPortType(b, L1_A1, L1_A2);
        // NZ chooses between D and E by F alone, so the exchange made for an A pin would bring B
        // and C data onto NZ.
        bool skip = isA && l1BlockPortOfType(b, L1_NZ) != l10Port;
        if (!skip && (l1gBlockUsage(b) & (L1_UO | L1_UN)) == (L1_UO | L1_UN) &&
            l1BlockHasOnePortOfUsage(b, isA ? L1_UA : L1_UF)) {
            bool plain = (t - (isA ? L1_A1 : L1_F1)) % 2 == 0;
            if ((fast == L1_A2 && plain) || (fast == L1_A1 && !plain)) l1InvertInput(p);
        }
        // Read again, since l1InvertInput may have changed the type. The loop then tries the three
        // pins of that polarity: A4 has offset 3, so odd is 1 and the candidates are A2, A4 and
        // A6.
        t = l1gPortType(p);
        uint32_t base = l1IsAType(t) ? L1_A1 : L1_F1;
        uint32_t odd = (t - base) % 2;
        uint32_t choice = t;
        for (uint32_t k = 0; k < 3; k++) choice = l1::findFastPortType(b, choice, base + odd + 2 * k);
        l1sPortType(p, choice);
    }
}

namespace l1 {
// The candidate must be vacant and strictly faster, so a tie keeps the current pin. With factor 1,
// rise 2 and fall 3 make 5 for the current pin; rise 3 and fall 1 make 4, and the candidate wins.
uint32_t findFastPortType(uint32_t block, uint32_t current, uint32_t candidate)
{
    if (l1BlockPortOfType(block, candidate) != l10Port) return current;
    uint16_t from = dbIndexedMports != nullptr ? dbIndexedMports[current] : db0Mport;
    uint16_t to = dbIndexedMports != nullptr ? dbIndexedMports[candidate] : db0Mport;
    uint32_t a = dbtMportExists(from) ? dbfMportStartTrail(from) : db0Trail;
    uint32_t b = dbtMportExists(to) ? dbfMportStartTrail(to) : db0Trail;
    // The two delays can be compared only if both trails end at the same place.
    if (!dbtTrailExists(a) || !dbtTrailExists(b) || dboStopMportStopTrail(a) != dboStopMportStopTrail(b))
        utExit("findFastPortType: bad trails");
    float f = dbgRootDelayFactor(dbRoot);
    float da = dbgTrailRise(a) * f + dbgTrailFall(a) * f;
    float db = dbgTrailRise(b) * f + dbgTrailFall(b) * f;
    return db < da ? candidate : current;
}
} // namespace l1
