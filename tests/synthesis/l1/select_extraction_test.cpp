/*
** select_extraction_test.cpp -- selects of a canonical equation, the
** mapping of an equation onto logic-cell blocks, block compression and the
** select dump.
*/
#include "l1fixture.h"

namespace {

// The tests make nets and operator trees by hand, without a design, and check how equations are
// split into selects, mapped onto logic blocks, compressed and dumped. SetUp builds an empty
// netlist first, because nets, symbols and equations live in it; an equation is then attached to
// the symbol of a net, and selects must be extracted before two of them can be chosen. Mapped
// results are judged by function: value() evaluates the rebuilt equation of the output for each
// input combination and compares it with the function asked for.
class L1Selects : public L1Fixture {
protected:
    // The net that equ() defines; a test that maps several equations gives it a new net each time.
    uint32_t out = 0;
    void SetUp() override
    {
        L1Fixture::SetUp();
        l1BuildNetlist();
        out = onet();
    }
    // The net has no database net and no basis, so it has no name either; it gets a symbol at once
    // because literals and equations refer to symbols, not nets.
    static uint32_t onet()
    {
        uint32_t n = l1NewNet(l10Net, l10Net, 0);
        l1NewSym(n);
        return n;
    }
    static uint32_t sym(uint32_t net) { return l1fNetSym(net); }
    /* An exclusive-or of products, each a list of (net, inverted). */
    uint32_t equ(const std::vector<std::vector<std::pair<uint32_t, int>>> &products)
    {
        // Operator types: 0 is a literal, 1 an OR, 2 an exclusive-or and 3 an AND.
        uint32_t root = l1NewOp(2, 0);
        // Insertion puts an operand in front, so both loops run backwards to keep the products and
        // literals in the order written.
        for (size_t i = products.size(); i-- > 0;) {
            uint32_t p = l1NewOp(3, 0);
            for (size_t j = products[i].size(); j-- > 0;)
                l1InsertOpOp(p, l1NewLitOp(sym(products[i][j].first), (uint8_t)products[i][j].second));
            l1InsertOpOp(root, p);
        }
        return l1NewEqu(sym(out), root);
    }
    // Sorted, so that a test states which selects exist and not the order in which they are found.
    static std::vector<int> selSizes(uint32_t e)
    {
        std::vector<int> v;
        for (uint32_t s = l1fEquSel(e); s != l10Sel; s = l1nEquSel(s)) v.push_back(l1gSelNumLits(s));
        std::sort(v.begin(), v.end());
        return v;
    }
    /* The value of an operator tree; a symbol that is no input takes the
       value of its net's equation. */
    static bool value(uint32_t op, const std::map<uint32_t, bool> &in)
    {
        bool v;
        if (l1gOpType(op) == 0) {
            uint32_t s = l1oSymOp(op);
            // Constants come first, then the given inputs; other symbols are followed into the
            // equation of their net, so a net that is neither must have one.
            if (s == l1VccSym) v = true;
            else if (s == l1GndSym) v = false;
            else if (in.count(s)) v = in.at(s);
            else v = value(l1fEquOp(l1fNetEqu(l1oNetSym(s))), in);
        } else {
            // Starts from the neutral value: true for an AND, false for an exclusive-or or an OR.
            v = l1gOpType(op) == 3;
            for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) {
                bool x = value(c, in);
                if (l1gOpType(op) == 3) v = v && x;
                else if (l1gOpType(op) == 2) v = v != x;
                else v = v || x;
            }
        }
        // The inversion belongs to the node itself and is applied last, to literals and operators
        // alike.
        return l1gOpInv(op) ? !v : v;
    }
    // The net must have a driving port; a test on a mapped net asserts that first where it is in
    // doubt.
    static uint32_t driverBlock(uint32_t net) { return l1Port_oBlock[l1fNetOutPort(net)]; }
    static std::vector<uint32_t> inTypes(uint32_t b)
    {
        std::vector<uint32_t> v;
        for (uint32_t p = l1fBlockInPort(b); p != l10Port; p = l1nBlockInPort(p)) v.push_back(l1gPortType(p));
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(L1Selects, LiteralsOfTheSameProductsFormSelects)
{
    uint32_t x = onet(), y = onet(), z = onet(), w = onet(), v = onet();
    // Literals join when they occur in the same products: x, y and /z are in both products and
    // form a select of 3, while w, in the second only, stands alone. A select holds at most three
    // plain literals, so four of them split into 3 and 1, whereas three plain and three inverted
    // fit one select of 6.
    struct Case {
        const char *what;
        std::vector<std::vector<std::pair<uint32_t, int>>> products;
        std::vector<int> sizes;
    } cases[] = {
        {"x, y, z in the same products", {{{x, 0}, {y, 0}, {z, 1}}, {{x, 0}, {y, 0}, {z, 1}, {w, 0}}}, {1, 3}},
        {"four plain literals of one mask", {{{x, 0}, {y, 0}, {z, 0}, {w, 0}}}, {1, 3}},
        {"three plain and three inverted", {{{x, 0}, {y, 0}, {z, 0}, {w, 1}, {v, 1}, {out, 1}}}, {6}},
        {"each literal alone", {{{x, 0}}, {{y, 0}}}, {1, 1}},
    };
    for (const Case &c : cases) {
        uint32_t e = equ(c.products);
        EXPECT_TRUE(l1ExtractSels(e)) << c.what;
        EXPECT_EQ(selSizes(e), c.sizes) << c.what;
    }
}

TEST_F(L1Selects, LimitsOf60LiteralsAnd32Products)
{
    std::vector<uint32_t> nets;
    // One net more than the limit of 60 literals, so that the failing case can use 61 different
    // ones.
    for (int i = 0; i < 61; i++) nets.push_back(onet());
    // Deals the literals out in turn so that no product is empty: with 60 over 32, the first 28
    // products get two and the last 4 get one. Each failing call passes just one of the two limits
    // by one.
    auto build = [&](int lits, int products) {
        std::vector<std::vector<std::pair<uint32_t, int>>> ps(products);
        for (int i = 0; i < lits; i++) ps[i % products].push_back({nets[i], 0});
        return equ(ps);
    };
    EXPECT_TRUE(l1ExtractSels(build(60, 32)));
    EXPECT_FALSE(l1ExtractSels(build(61, 32)));
    EXPECT_FALSE(l1ExtractSels(build(60, 33)));
}

TEST_F(L1Selects, TheLatestArrivingSelectsAreChosen)
{
    uint32_t x = onet(), y = onet(), z = onet();
    // y and z share a product and form one select that arrives at 7; x keeps the earlier time of a
    // new net, so the pair must come first although x stands first in the equation.
    l1sNetDelay(y, 7);
    l1sNetDelay(z, 7);
    uint32_t e = equ({{{x, 0}}, {{y, 0}, {z, 0}}});
    ASSERT_TRUE(l1ExtractSels(e));
    uint32_t first = l10Sel, second = l10Sel;
    l1ChooseSels(e, &first, &second);
    EXPECT_EQ(l1gSelNumLits(first), 2u);
    EXPECT_EQ(l1gSelArrival(first), 7);
    EXPECT_EQ(l1gSelNumLits(second), 1u);
}

TEST_F(L1Selects, MappingBuildsABlockForTheFunction)
{
    uint32_t a = onet(), b = onet(), c = onet(), d = onet(), s = onet();
    l1sNetDelay(s, 9); /* s arrives last: the first select */
    // In the second case s = 1 leaves a ^ b ^ b = a and s = 0 leaves b: a plain mux, usage 64 + 2
    // = 66. In the third, s = 1 leaves a*d ^ b*c ^ c, more than a single literal, so the larger
    // mux with usage 99 is needed.
    struct Case {
        const char *what;
        std::vector<std::vector<std::pair<uint32_t, int>>> products;
        uint16_t usage;
    } cases[] = {
        {"a single product", {{{a, 0}, {b, 0}, {c, 1}}}, 1},
        {"both cofactors single literals", {{{s, 0}, {a, 0}}, {{s, 0}, {b, 0}}, {{b, 0}}}, 66},
        {"a cofactor of two literals", {{{s, 0}, {a, 0}, {d, 0}}, {{s, 0}, {b, 0}, {c, 0}}, {{c, 0}}}, 99},
    };
    for (const Case &k : cases) {
        // A new output for each case, so that it has neither a driver nor an equation left from
        // the case before.
        out = onet();
        uint32_t e = equ(k.products);
        uint32_t t = l1NewHtbl();
        l1MapEqu(e, t);
        l1DestroyHtbl(t);
        ASSERT_NE(l1fNetOutPort(out), l10Port) << k.what;
        uint32_t blk = driverBlock(out);
        EXPECT_EQ(l1gBlockUsage(blk), k.usage) << k.what;
        EXPECT_EQ(l1gBlockVisited(blk), 1u);
        /* the rebuilt equation of the output computes the function, a
           sub-block's net by its own equation */
        ASSERT_NE(l1fNetEqu(out), l10Equ);
        uint32_t nets[] = {a, b, c, d, s};
        // Bit i of v is the value of nets[i]. For the second case v = 17 sets a and s: the
        // products give 1, 0 and 0, whose exclusive-or is 1, the value of a.
        for (int v = 0; v < 32; v++) {
            std::map<uint32_t, bool> in;
            for (int i = 0; i < 5; i++) in[sym(nets[i])] = (v >> i) & 1;
            bool want = false;
            for (const auto &pr : k.products) {
                bool term = true;
                for (const auto &l : pr) term = term && (in[sym(l.first)] != (l.second != 0));
                want = want != term;
            }
            EXPECT_EQ(value(l1fEquOp(l1fNetEqu(out)), in), want) << k.what << " " << v;
        }
    }
}

TEST_F(L1Selects, AComplementOfAnEarlierSubBlockIsReusedThroughTheInvertingPort)
{
    uint32_t s1 = onet(), s2 = onet(), p = onet(), q = onet();
    // The delays make s1 and s2 the latest inputs and so the selects, which leaves the cofactors
    // p*q, p, q and /(p*q).
    l1sNetDelay(s1, 9);
    l1sNetDelay(s2, 8);
    /* s1' s2' (p q) + s1' s2 p + s1 s2' q + s1 s2 (p q)' */
    auto L = [](uint32_t n, int inv) { return l1NewLitOp(l1fNetSym(n), (uint8_t)inv); };
    auto AND = [](std::vector<uint32_t> k, int inv = 0) {
        uint32_t o = l1NewOp(3, (uint8_t)inv);
        for (size_t i = k.size(); i-- > 0;) l1InsertOpOp(o, k[i]);
        return o;
    };
    uint32_t orOp = l1NewOp(1, 0);
    for (uint32_t t : {AND({L(s1, 1), L(s2, 1), L(p, 0), L(q, 0)}), AND({L(s1, 1), L(s2, 0), L(p, 0)}),
                       AND({L(s1, 0), L(s2, 1), L(q, 0)}), AND({L(s1, 0), L(s2, 0), AND({L(p, 0), L(q, 0)}, 1)})})
        l1InsertOpOp(orOp, t);
    // The tree is an OR with an inverted AND inside, unlike the exclusive-or of products that
    // equ() builds, so it is made canonical before mapping.
    uint32_t e = l1Canonical(l1NewEqu(sym(out), orOp));
    uint32_t t = l1NewHtbl();
    l1MapEqu(e, t);
    l1DestroyHtbl(t);
    uint32_t o = driverBlock(out);
    ASSERT_EQ(l1gBlockUsage(o), 99u);
    std::map<uint32_t, std::vector<uint32_t>> sub; /* sub-block net: the O block's port types on it */
    // Nets with suffix 1 are those the mapper made for sub-blocks. Just one may feed the O block,
    // and on two ports: p*q serves one cofactor directly and the other through an inverting port.
    for (uint32_t pt = l1fBlockInPort(o); pt != l10Port; pt = l1nBlockInPort(pt))
        if (l1gNetSuffix(l1Port_oNet[pt]) == 1) sub[l1Port_oNet[pt]].push_back(l1gPortType(pt));
    ASSERT_EQ(sub.size(), 1u);
    std::vector<uint32_t> types = sub.begin()->second;
    ASSERT_EQ(types.size(), 2u);
    // Counted from B1, plain and inverting ports alternate, so two ports of different parity have
    // opposite polarity.
    EXPECT_NE((types[0] - L1_B1) % 2, (types[1] - L1_B1) % 2) << "one plain and one inverting port";
    for (int v = 0; v < 16; v++) {
        bool a = v & 1, b = v & 2, x = v & 4, y = v & 8;
        bool want = !a ? (!b ? (x && y) : x) : (!b ? y : !(x && y));
        std::map<uint32_t, bool> in = {{sym(s1), a}, {sym(s2), b}, {sym(p), x}, {sym(q), y}};
        EXPECT_EQ(value(l1fEquOp(l1fNetEqu(out)), in), want) << v;
    }
}

TEST_F(L1Selects, ACompressedBlockLeavesTheFaninsOtherLoadsAlone)
{
    uint32_t a = onet(), b = onet(), c = onet(), m = onet(), o = onet();
    // Sets up m = a*b in block p, o = m*c in blk, and a second load of m in other; since m is
    // still needed, p may be copied into blk but not removed.
    uint32_t p = l1NewBlock(L1_LOGIC, 1);
    for (auto pr : {std::make_pair(L1_A1, a), std::make_pair(L1_A3, b)}) l1ConnectPort(l1NewPort(p, pr.first, ~0u), pr.second);
    l1ConnectPort(l1NewPort(p, L1_AZ, ~0u), m);
    uint32_t blk = l1NewBlock(L1_LOGIC, 1);
    uint32_t in = l1NewPort(blk, L1_A1, ~0u);
    l1ConnectPort(in, m);
    l1ConnectPort(l1NewPort(blk, L1_A3, ~0u), c);
    l1ConnectPort(l1NewPort(blk, L1_AZ, ~0u), o);
    uint32_t other = l1NewBlock(L1_LOGIC, 1);
    l1ConnectPort(l1NewPort(other, L1_A1, ~0u), m);
    l1ConnectPort(l1NewPort(other, L1_AZ, ~0u), onet());
    // No mapping ran here, so the equations that the compression works from are derived from the
    // ports by hand.
    for (uint32_t n : {m, o}) l1Net_fEqu[n] = l1GetPortEquation(l1fNetOutPort(n));
    // Makes the input from m the late one, the input worth pulling into the block.
    l1sPortArrival(in, 5);
    l1CompressBlock(blk);
    /* o is now driven by one A block of a, b and c; m keeps p and the other load */
    uint32_t d = driverBlock(o);
    // The result is a new block with a, b and c on A1, A3 and A5. m then has the port of other as
    // its only load, so the old input of blk must be disconnected too.
    EXPECT_NE(d, blk);
    EXPECT_EQ(inTypes(d), (std::vector<uint32_t>{L1_A1, L1_A3, L1_A5}));
    EXPECT_EQ(driverBlock(m), p);
    EXPECT_EQ(l1Port_oBlock[l1fNetInPort(m)], other);
    EXPECT_EQ(l1nNetInPort(l1fNetInPort(m)), l10Port);
}

TEST_F(L1Selects, SelectDumpListsEachEquation)
{
    uint32_t x = onet(), y = onet();
    equ({{{x, 0}, {y, 1}}});
    // Clears what earlier runs logged, so that the text found below comes from this dump.
    std::remove("l1test.log");
    l1DumpSels();
    std::string log = takeLog();
    // Nets without a name are shown by symbol number; "*" joins the literals of a product and "/"
    // marks an inverted one. Both literals are in the same product and therefore share one pair of
    // braces.
    std::string want = "sym_" + std::to_string(l1gSymId(sym(out))) + " = sym_" + std::to_string(l1gSymId(sym(x))) +
                       "*/sym_" + std::to_string(l1gSymId(sym(y))) + "\n{sym_" + std::to_string(l1gSymId(sym(x))) +
                       ", /sym_" + std::to_string(l1gSymId(sym(y))) + "}\n";
    EXPECT_NE(log.find(want), std::string::npos) << log;
}

} // namespace
