/*
** netlist_build_test.cpp -- the re-optimizer's netlist of a mapped FNX7M04
** design: nets by chip-database id, symbols, port equations, the usage
** queries and the wire-delay estimates.
*/
#include "l1fixture.h"

namespace {

class L1Build : public L1Fixture {};

TEST_F(L1Build, NetsSymbolsAndPortEquations)
{
    uint32_t a = net("a"), b = net("b"), gone = net("gone"), z = net("z"), one = net("one");
    uint32_t pad = net("pad");
    block("INPUT", 128, {{"IZ", a}});
    block("INPUT", 128, {{"IZ", b}});
    block("LOGIC", 1, {{"A1", a}, {"A2", b}, {"AZ", z}});
    block("LOGIC", 1, {{"AZ", one}});
    block("BIDIR", 128, {{"I1", z}, {"I2", one}, {"IP", pad}});
    // Deleted before the build, yet its id must still get a net and a symbol, only without ports
    // or equation; that keeps optimizer and database net ids equal.
    dbdNet(gone);
    l1BuildNetlist();
    for (uint32_t n = 0; n < dbMainBlock.NetUsed; n++) {
        EXPECT_EQ(l1gNetDbNet(n), n);
        if (n == vcc()) EXPECT_EQ(l1gSymId(l1fNetSym(n)), 65534u);
        else if (n == gnd()) EXPECT_EQ(l1gSymId(l1fNetSym(n)), 65535u);
        else EXPECT_EQ(l1gSymId(l1fNetSym(n)), n + 1);
    }
    EXPECT_EQ(l1fNetInPort(gone), l10Port);
    EXPECT_EQ(l1fNetOutPort(gone), l10Port);
    EXPECT_EQ(l1fNetEqu(gone), l10Equ);
    /* AZ on A1 and A2: A1 and not A2; without A inputs: 1 */
    std::map<std::string, bool> in = {{"a", false}, {"b", false}};
    std::vector<bool> values;
    for (int k = 0; k < 4; k++) {
        in["a"] = k & 1;
        in["b"] = (k >> 1) & 1;
        values.push_back(eval(l1fEquOp(l1fNetEqu(z)), in));
    }
    // True at k = 1 only, where a is high and b is low.
    EXPECT_EQ(values, (std::vector<bool>{false, true, false, false}));
    uint32_t e1 = l1fNetEqu(one);
    // With no input connected, the constant sits two levels below the root, as an operator on the
    // Vcc symbol.
    EXPECT_EQ(l1oSymOp(l1fOpOp(l1fOpOp(l1fEquOp(e1)))), l1VccSym);
    /* a pad output drives its net; its equation is none */
    EXPECT_NE(l1fNetOutPort(pad), l10Port);
    EXPECT_EQ(l1fNetEqu(pad), l10Equ);
    EXPECT_GT(l1BufferDelay, 0.0f);
}

TEST_F(L1Build, UsageQueries)
{
    // Usages are bit masks. The transitive usage holds the port's own bit and, for some types,
    // further ones: 8 lies within 107 = 64 + 32 + 8 + 2 + 1, while 396 has 1 for both.
    struct Case {
        uint32_t type;
        uint16_t usage, transitive;
    } cases[] = {{393, 8, 107}, {395, 32, 99}, {396, 1, 1}, {417, 2, 2}, {418, 64, 66}, {455, 128, 128},
                 {473, 128, 128}, {485, 128, 128}};
    for (const Case &c : cases) {
        EXPECT_EQ(l1GetPortUsage(c.type), c.usage) << c.type;
        EXPECT_EQ(l1GetOutputPortTransitiveUsage(c.type), c.transitive) << c.type;
    }
    EXPECT_EQ(l1GetPortUsage(423), 32u);
    EXPECT_EQ(l1GetPortUsage(422), 64u);
    EXPECT_UT_EXIT(l1GetPortUsage(424), "l1GetPortUsage: Unkown mport");
    EXPECT_UT_EXIT(l1GetOutputPortTransitiveUsage(397), "l1GetOutputPortTransitiveUsage: Unkown mport");
}

TEST_F(L1Build, WireDelayEstimates)
{
    uint32_t in = net("in"), out = net("out"), idle = net("idle");
    block("INPUT", 128, {{"IZ", in}});
    block("LOGIC", 1, {{"A1", in}, {"A3", in}, {"AZ", out}});
    block("LOGIC", 1, {{"A1", in}, {"A3", in}, {"A5", out}, {"AZ", idle}});
    block("LOGIC", 99, {{"A1", in}, {"B1", in}, {"F1", out}, {"OZ", net("o")}});
    l1BuildNetlist();
    // Fixed coefficients, set after the build and before the first estimate, let the results be
    // worked out by hand as (load blocks x 0.5 + 1) x 10.
    l1FanoutIntercept = 1.0f;
    l1FanoutSlope = 0.5f;
    // Loads on one block count once: 3 blocks give (3 x 0.5 + 1) x 10 = 25, and with an input pad
    // driving the result is half, 12.5, rounded to 13.
    l1EstimateNetDelay(in); /* 6 loads on 3 blocks, an input pad driving */
    EXPECT_EQ(l1gNetDelay(in), 13u);
    l1EstimateNetDelay(out); /* 2 loads on 2 blocks, a logic driver: trunc(2 x 0.5 + 1) x 10 + .5 */
    EXPECT_EQ(l1gNetDelay(out), 20u);
    // Without loads the intercept alone remains: 1 x 10.
    l1EstimateNetDelay(idle);
    EXPECT_EQ(l1gNetDelay(idle), 10u);
    /* the same three load blocks behind a logic driver give 25 */
    uint32_t again = l1NewNet(l10Net, l10Net, 0);
    uint32_t drv = l1NewBlock(L1_LOGIC, 1);
    l1ConnectPort(l1NewPort(drv, L1_AZ, 0xFFFFFFFFu), again);
    // Reads the load list of one net while adding to another, so the list being walked does not
    // change; the new net ends up with six loads on the same three blocks.
    for (uint32_t p = l1fNetInPort(in), i = 0; p != l10Port; p = l1nNetInPort(p), i++) {
        uint32_t q = l1NewPort(l1Port_oBlock[p], L1_A5, 0xFFFFFFFFu);
        l1ConnectPort(q, again);
    }
    l1EstimateNetDelay(again);
    EXPECT_EQ(l1gNetDelay(again), 25u);
    l1EstimateNetDelays();
    EXPECT_EQ(l1gNetDelay(vcc()), 0u);
    EXPECT_EQ(l1gNetDelay(gnd()), 0u);
}

TEST_F(L1Build, BidirectionalPortsByTheirOutputEnable)
{
    uint32_t sig = net("sig");
    l1BuildNetlist();
    uint16_t mgate = dbBuildMgate("bidir_type", dbqMcellName("BIDIR"));
    // IE is the gate's single term, tied to the master cell's port by the suggestion. The net on
    // it decides the direction of the IP port: Vcc makes it an output, Gnd an input, any other
    // signal both. Each case builds its own gate, so it has one IE net.
    uint32_t mieTerm = dbBuildMterm("IE", mgate, db0Net);
    dbBuildSugg(mieTerm, dbqMportMcellName(dbqMcellName("BIDIR"), "IE"));
    struct Case {
        uint32_t ieNet;
        uint8_t in, out;
    } cases[] = {{vcc(), 0, 1}, {gnd(), 1, 0}, {sig, 1, 1}};
    for (const Case &c : cases) {
        uint16_t g = dbBuildGate("pad", mgate);
        uint32_t t = dbfGateTerm(g);
        dbiNetTerm(c.ieNet, t);
        uint32_t b = l1NewBlock(L1_BIDIR, 128);
        uint32_t p = l1NewPort(b, L1_IP, t);
        EXPECT_EQ(l1gPortIsInput(p), c.in);
        EXPECT_EQ(l1gPortIsOutput(p), c.out);
    }
    uint32_t b = l1NewBlock(L1_BIDIR, 128);
    EXPECT_EQ(l1gPortIsOutput(l1NewPort(b, L1_IP, 0xFFFFFFFFu)), 1u); /* no term: output only */
}

TEST_F(L1Build, BasisOfADerivedNetIsTheDesignNet)
{
    uint32_t clk = net("CLK");
    l1BuildNetlist();
    uint32_t buf = l1NewNet(l10Net, clk, 3);
    // Derived from a net that is itself derived: the basis has to lead through both steps back to
    // CLK, while a design net is its own basis.
    uint32_t bufOfBuf = l1NewNet(l10Net, buf, 3);
    EXPECT_EQ(l1gNetBasisNet(bufOfBuf), clk);
    EXPECT_EQ(l1gNetBasisNet(clk), clk);
}

} // namespace
