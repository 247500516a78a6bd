/*
** cell_rewrites_test.cpp -- the re-optimizer's rewrites on FNX7M04:
** flip-flop packing, multiplexer merging, select inversion, the fastest
** pin and the port moves.
*/
#include "l1fixture.h"

namespace {

// The tests build small blocks by hand, run one rewrite and then look at usages, port types, nets
// and logic values. A block's function is compared through value(), which derives a new equation
// from the ports as they stand, so a rewrite that moves ports wrongly shows up even when the list
// of types looks right.
class L1Rewrites : public L1Fixture {
protected:
    void SetUp() override
    {
        L1Fixture::SetUp();
        l1BuildNetlist();
    }
    /* A new optimizer net with its symbol. */
    static uint32_t onet()
    {
        uint32_t n = l1NewNet(l10Net, l10Net, 0);
        // value() names its inputs by the net's first symbol, so a net without one could not be
        // given a value.
        l1NewSym(n);
        return n;
    }
    static uint32_t port(uint32_t block, uint32_t type, uint32_t net)
    {
        uint32_t p = l1NewPort(block, type, 0xFFFFFFFFu);
        if (net != l10Net) l1ConnectPort(p, net);
        return p;
    }
    /* A block with ports of the types on the nets; each output net gets its equation. */
    static uint32_t blk(uint16_t usage, std::initializer_list<std::pair<uint32_t, uint32_t>> ports)
    {
        uint32_t b = l1NewBlock(L1_LOGIC, usage);
        for (const auto &p : ports) port(b, p.first, p.second);
        // This runs once all ports are in place, since an output's equation is derived from the
        // block's inputs. Unconnected outputs are skipped, having no net to hold an equation.
        for (uint32_t o = l1fBlockOutPort(b); o != l10Port; o = l1nBlockOutPort(o))
            if (l1Port_oNet[o] != l10Net) l1Net_fEqu[l1Port_oNet[o]] = l1GetPortEquation(o);
        return b;
    }
    // Sorted, so the order in which a rewrite creates ports does not matter; expected lists must
    // be ascending too. Output ports are not part of the list.
    static std::vector<uint32_t> types(uint32_t b)
    {
        std::vector<uint32_t> v;
        for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) v.push_back(l1gPortType(p));
        std::sort(v.begin(), v.end());
        return v;
    }
    // Ask only for a type the block has: l1BlockPortOfType gives l10Port for a missing one and
    // that is not checked here.
    static uint32_t netOf(uint32_t b, uint32_t type) { return l1Port_oNet[l1BlockPortOfType(b, type)]; }
    /* The value of the block's output of the type under values of the nets. */
    static bool value(uint32_t b, uint32_t type, const std::map<uint32_t, bool> &nets)
    {
        // The new symbol is only the left side of a temporary equation, so the one stored on the
        // output net is not touched.
        uint32_t sym = l1NewSym(l10Net);
        uint32_t e = l1BuildOutputEquation(b, sym, type);
        std::map<std::string, bool> in;
        for (const auto &n : nets) in[l1GetSymName(l1fNetSym(n.first))] = n.second;
        bool v = eval(l1fEquOp(e), in);
        l1DeleteEqu(e);
        return v;
    }
};

// With two single ANDs and one mux on offer, ff1 takes the ANDs; ff2 then finds no AND left and
// takes the mux. Usages are bit masks that together fill the cell: 104 + 1 + 2 = 107 for the
// first, 41 + 66 = 107 for the second.
TEST_F(L1Rewrites, FlipFlopsTakeTwoAndsThenTheMux)
{
    uint32_t d = onet(), q1 = onet(), q2 = onet();
    uint32_t ff1 = blk(107, {{L1_E1, d}, {L1_QC, d}, {L1_QZ, q1}});
    uint32_t ff2 = blk(107, {{L1_E2, d}, {L1_QZ, q2}});
    uint32_t x = blk(1, {{L1_A1, d}, {L1_AZ, onet()}});
    uint32_t y = blk(1, {{L1_A2, d}, {L1_AZ, onet()}});
    uint32_t m = blk(66, {{L1_F1, d}, {L1_D1, d}, {L1_NZ, onet()}});
    l1PackFlipFlops();
    uint32_t c1 = l1oCellBlock(ff1), c2 = l1oCellBlock(ff2);
    ASSERT_NE(c1, l10Cell);
    EXPECT_EQ(l1oCellBlock(x), c1);
    EXPECT_EQ(l1oCellBlock(y), c1);
    EXPECT_EQ(l1gBlockUsage(ff1), 104u);
    EXPECT_EQ(l1gCellUsage(c1), 107u);
    EXPECT_EQ(l1gBlockUsage(y), 2u);
    // x holds fragment A, so y moves to F. A2 becomes F2 and not F1, which keeps the inversion of
    // its input.
    EXPECT_EQ(types(y), (std::vector<uint32_t>{L1_F2}));
    EXPECT_EQ(types(ff1), (std::vector<uint32_t>{L1_B1, L1_C1, L1_D1, L1_E1, L1_QC}));
    // The ANDs packed beside ff1 drive the cell's selects, so d sits on all four data inputs and
    // comes through whichever one they pick.
    for (uint32_t t : {L1_B1, L1_C1, L1_D1, L1_E1}) EXPECT_EQ(netOf(ff1, t), d);
    /* the second: nSingle 0, nMux 1 */
    ASSERT_NE(c2, l10Cell);
    EXPECT_EQ(l1oCellBlock(m), c2);
    EXPECT_EQ(l1gBlockUsage(ff2), 41u);
    EXPECT_EQ(l1gCellUsage(c2), 41u | 66u);
    EXPECT_EQ(types(ff2), (std::vector<uint32_t>{L1_A1, L1_B2, L1_C2}));
    // A at 0 picks the pair B and C, and F, which belongs to the mux now in the same cell, picks
    // within it. With d on both B2 and C2 the mux's select has no effect, and the inversion that
    // E2 had is kept.
    EXPECT_EQ(netOf(ff2, L1_A1), l1GndNet);
    for (bool v : {false, true}) EXPECT_EQ(value(ff2, L1_OZ, {{d, v}}), !v);
}

TEST_F(L1Rewrites, AFlipFlopOnAConstantOrWithoutPartners)
{
    uint32_t ff = blk(107, {{L1_E1, l1VccNet}, {L1_QZ, onet()}});
    // The AND shares no net with the flip-flop, so packing does not depend on a common signal.
    uint32_t x = blk(1, {{L1_A1, onet()}, {L1_AZ, onet()}});
    l1PackFlipFlops(); /* nSingle 1 > nMux 0: packed with the one AND as A */
    for (uint32_t t : {L1_B1, L1_C1, L1_D1, L1_E1}) EXPECT_EQ(netOf(ff, t), l1VccNet);
    EXPECT_EQ(l1oCellBlock(x), l1oCellBlock(ff));
    // 104 for the flip-flop and 1 for the AND.
    EXPECT_EQ(l1gCellUsage(l1oCellBlock(ff)), 105u);
}

TEST_F(L1Rewrites, TwoMuxesOfOneSelectEndInOneBlock)
{
    uint32_t s = onet(), a = onet(), b = onet(), c = onet(), d = onet(), n1 = onet(), n2 = onet();
    uint32_t first = blk(66, {{L1_F1, s}, {L1_D1, a}, {L1_E1, b}, {L1_NZ, n1}});
    blk(66, {{L1_F1, s}, {L1_D1, c}, {L1_E1, d}, {L1_NZ, n2}});
    l1MergeMuxes();
    // The second mux was created after the first, so nothing following the first means that the
    // second block is gone.
    EXPECT_EQ(l1nBlock_(first), l10Block);
    EXPECT_EQ(l1gBlockUsage(first), 99u);
    EXPECT_EQ(l1Port_oNet[l1BlockPortOfType(first, L1_NZ)], n1);
    EXPECT_EQ(l1Port_oNet[l1BlockPortOfType(first, L1_OZ)], n2);
    // The bits of k are s, a, b, c and d from the lowest. k = 5 sets s and b: NZ picks b and gives
    // 1, while OZ picks d and gives 0.
    for (int k = 0; k < 32; k++) {
        std::map<uint32_t, bool> v = {{s, k & 1}, {a, k & 2}, {b, k & 4}, {c, k & 8}, {d, k & 16}};
        EXPECT_EQ(value(first, L1_NZ, v), (k & 1) ? (k & 4) != 0 : (k & 2) != 0);
        EXPECT_EQ(value(first, L1_OZ, v), (k & 1) ? (k & 16) != 0 : (k & 8) != 0);
    }
}

TEST_F(L1Rewrites, InversionExchangesTheDataPairs)
{
    // A selects between the pair B, C and the pair D, E; F selects within both pairs. Inverting A
    // trades B with D and C with E, and as both pairs hold a plain and then an inverted type, the
    // list changes only from A2 to A1. Inverting F trades B with C and D with E, so B1, C2 becomes
    // C1, B2.
    struct Case {
        uint32_t select;
        std::vector<uint32_t> after;
    } cases[] = {{L1_A2, {L1_A1, L1_B1, L1_C2, L1_D1, L1_E2, L1_F1}},
                 {L1_F1, {L1_A2, L1_B2, L1_C1, L1_D2, L1_E1, L1_F2}}};
    for (const Case &k : cases) {
        uint32_t sa = onet(), sf = onet(), b = onet(), c = onet(), d = onet(), e = onet();
        uint32_t blkId = blk(99, {{L1_A2, sa}, {L1_F1, sf}, {L1_B1, b}, {L1_C2, c},
                                  {L1_D1, d}, {L1_E2, e}, {L1_OZ, onet()}});
        // Taken before the inversion, because value() reads the ports as they are. In the A2 case
        // only this comparison shows that the data nets really moved.
        std::vector<bool> before;
        for (int v = 0; v < 64; v++)
            before.push_back(value(blkId, L1_OZ,
                                   {{sa, v & 1}, {sf, v & 2}, {b, v & 4}, {c, v & 8}, {d, v & 16}, {e, v & 32}}));
        uint32_t p = l1BlockPortOfType(blkId, k.select);
        l1InvertInput(p);
        std::vector<uint32_t> got = types(blkId);
        std::vector<uint32_t> want = k.after;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        for (int v = 0; v < 64; v++)
            EXPECT_EQ(value(blkId, L1_OZ,
                            {{sa, v & 1}, {sf, v & 2}, {b, v & 4}, {c, v & 8}, {d, v & 16}, {e, v & 32}}),
                      before[v]);
    }
}

// The second argument is the current type and the third the candidate, which wins only if it is
// free and strictly faster.
TEST_F(L1Rewrites, FastestPinNeverAUsedOneAndTiesKeepTheCurrent)
{
    uint32_t n = onet();
    uint32_t b = blk(1, {{L1_A1, n}, {L1_A5, n}, {L1_AZ, onet()}});
    EXPECT_EQ(l1::findFastPortType(b, L1_A5, L1_A1), (uint32_t)L1_A5); /* A1 is used */
    EXPECT_EQ(l1::findFastPortType(b, L1_A5, L1_A3), (uint32_t)L1_A3); /* faster, free */
    EXPECT_EQ(l1::findFastPortType(b, L1_A3, L1_A6), (uint32_t)L1_A3); /* slower */
    /* A3's first trail made as fast as A6's: the current type stays */
    uint32_t t3 = dbfMportStartTrail(dbIndexedMports[L1_A3]), t6 = dbfMportStartTrail(dbIndexedMports[L1_A6]);
    // These calls change the database's trails, so the checks that rest on the real timing have to
    // come before them.
    dbsTrailRise(t6, dbgTrailRise(t3));
    dbsTrailFall(t6, dbgTrailFall(t3));
    EXPECT_EQ(l1::findFastPortType(b, L1_A3, L1_A6), (uint32_t)L1_A3);
    EXPECT_EQ(l1::findFastPortType(b, L1_A6, L1_A3), (uint32_t)L1_A6);
    EXPECT_UT_EXIT(l1::findFastPortType(b, L1_A3, L1_F1), "findFastPortType: bad trails");
}

TEST_F(L1Rewrites, InputPortChoiceTakesTheFastestFreePin)
{
    uint32_t n = onet(), m = onet();
    uint32_t b = blk(1, {{L1_A5, n}, {L1_A6, m}, {L1_AZ, onet()}});
    // n goes from A5 to A1 and m from A6 to A2: each stays among the types of its own phase, so
    // the AND's function is kept.
    l1ChooseInputPorts();
    EXPECT_EQ(types(b), (std::vector<uint32_t>{L1_A1, L1_A2}));
    EXPECT_EQ(netOf(b, L1_A1), n);
    EXPECT_EQ(netOf(b, L1_A2), m);
}

TEST_F(L1Rewrites, MovesAndTranslationsStopOnBadPorts)
{
    uint32_t n = onet();
    uint32_t b = blk(1, {{L1_A1, n}, {L1_AZ, onet()}});
    uint32_t other = blk(66, {{L1_F1, n}, {L1_D1, n}, {L1_NZ, onet()}});
    EXPECT_UT_EXIT(l1::translateAndPortType(l1BlockPortOfType(other, L1_D1), 1), "translateAndPortType");
    EXPECT_UT_EXIT(l1::moveInPortToBlock(l1BlockPortOfType(other, L1_F1), b, L1_A1),
                   "moveInPortToBlock: input port already exists");
    EXPECT_UT_EXIT(l1::moveOutPortToBlock(l1BlockPortOfType(b, L1_A1), other, L1_A2),
                   "moveOutPortToBlock: port is not a driver");
    // B1 is not an input of the NZ mux, which reads F, D and E.
    uint32_t bad = blk(66, {{L1_B1, n}, {L1_NZ, onet()}});
    EXPECT_UT_EXIT(l1::mergeTwoMuxes(bad, other), "mergeTwoMuxes: bad NZ port type");
    /* an output moved onto an existing one: its loads follow, the net goes; a load whose master port is not
       routable (NS, fed inside its cell) follows too, or it would be left on the deleted net */
    uint32_t from = onet(), to = onet();
    uint32_t src = blk(2, {{L1_FZ, from}});
    uint32_t dst = blk(2, {{L1_FZ, to}});
    uint32_t load = blk(1, {{L1_A1, from}, {L1_AZ, onet()}});
    uint32_t inner = blk(64, {{L1_NS, from}, {L1_D1, n}, {L1_NZ, onet()}});
    // The call deletes the net from, so nothing after it may use that net.
    l1::moveOutPortToBlock(l1BlockPortOfType(src, L1_FZ), dst, L1_FZ);
    EXPECT_EQ(netOf(load, L1_A1), to);
    EXPECT_EQ(netOf(inner, L1_NS), to);
    EXPECT_EQ(l1BlockPortOfType(src, L1_FZ), l10Port);
}

} // namespace
