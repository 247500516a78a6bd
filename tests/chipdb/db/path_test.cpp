/*
** path_test.cpp -- searches over a small hand-built fragment netlist:
** clock sources, combinational reach, clock domains, source pads, net end
** flags and the visited marks.
*/
#include <algorithm>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbpath.h"
#include "db/dbregister.h"
#include "dd/ddmem.h"
#include "testsupport.h"

/* Master-port types of the fictional cells (those of the master-port table). */
enum {
    T_PAD_IP = 472,   /* IP of INPUT: a pad input */
    T_BIDIR_IP = 457, /* IP of BIDIR */
    T_A1 = 397,       /* logic inputs */
    T_A2 = 398,
    T_AZ = 396,       /* logic combinational output */
    T_QD = 425,       /* register data input */
    T_QC = 419,       /* register clock */
    T_QZ = 393,       /* register output */
    T_RD0 = 249,      /* RAM read data */
    T_ZEBXIN_IP = 244,
    T_ZEBXOUT_IP = 245,
    T_MULVANE_OUT0 = 136,
    T_SERDES_CLKPAD = 1,
    T_SERDES_DATAIN = 3,
    T_SERDES_DATAOUT = 2,
    T_SERDES_CLKIN = 7
};

/* The expression of the assertion that ends the call ("" when none does);
   the message must name a site in the module (the path searches by default). */
template <class F>
static std::string assertionOf(F call, const std::string &module = "dbpath")
{
    std::string text;
    try {
        call();
        return "";
    } catch (const TestExit &e) {
        text = e.text;
    }
    const std::string head = "Assertion failed in file db\\" + module + " on line ";
    if (text.compare(0, head.size(), head) != 0) return "<" + text + ">";
    size_t colon = text.find(": ", head.size());
    return colon == std::string::npos ? "<" + text + ">" : text.substr(colon + 2);
}

struct PortSpec {
    uint16_t mport;
    uint32_t net; /* design net, or none for an open port */
};

/*
** The fictional logic: a pad (INPUT cell), a buffer and a two-input gate
** (LOGIC cells, A1/A2 to AZ combinational), a register (QD data, QC clock,
** QZ output; QC to QZ and a QD check arc to QZ).
*/
struct Cells {
    uint16_t padIp, bufA, bufZ, andA, andB, andZ, ffD, ffC, ffQ;
};

class NetlistPath : public ::testing::Test {
protected:
    uint16_t design = 0, netlist = 0, mnlIn = 0, mnlOut = 0;
    uint32_t vcc = 0, gnd = 0;
    std::map<uint32_t, uint32_t> nlNetOf; /* design net -> netlist net */
    std::map<int, uint16_t> mcellOf;      /* master-cell type -> master cell */
    dbNLNetVisitedMarks *marks = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbPart = dbcPart();
        dbsPartFamilyType(dbPart, 7);
        dbsPartType(dbPart, 3);
        design = dbcDesign();
        netlist = dbcNetlist();
        dbFragPrePackNetlist = netlist;
        mnlIn = dbcMNLPort();
        dbsMNLPortDirection(mnlIn, 1);
        mnlOut = dbcMNLPort();
        dbsMNLPortDirection(mnlOut, 2);
        vcc = net();
        gnd = net();
        dbsDesignNetVcc(design, vcc);
        dbsDesignNetGnd(design, gnd);
        dbsNetlistNetVcc(netlist, nlNetOf[vcc]);
        dbsNetlistNetGnd(netlist, nlNetOf[gnd]);
    }
    void TearDown() override
    {
        if (marks) dbFreeNLNetVisitedMarks(marks);
    }

    /* A design net with its signal and its netlist net. */
    uint32_t net(uint32_t direction = 0)
    {
        uint32_t n = dbcNet(), signal = dbcSignal(), nl = dbcNLNet();
        dbsNetDirection(n, direction);
        dbiSignalNet(signal, n);
        dbiSignalNLNet(signal, nl);
        dbiNetlistNLNet(netlist, nl);
        nlNetOf[n] = nl;
        return n;
    }

    uint16_t mport(int mcellType, int type, uint32_t direction)
    {
        if (!mcellOf.count(mcellType)) {
            uint16_t mc = dbcMcell();
            dbsMcellType(mc, (uint32_t)mcellType);
            mcellOf[mcellType] = mc;
        }
        uint16_t m = dbcMport();
        dbsMportType(m, (uint32_t)type);
        dbsMportDirection(m, direction);
        dbsMportHold(m, -1000.0f);
        dbsMportSetupRise(m, -1000.0f);
        dbsMportSetupFall(m, -1000.0f);
        dbiMcellMport(mcellOf[mcellType], m);
        return m;
    }

    static void trail(uint16_t from, uint16_t to)
    {
        uint32_t t = dbcTrail();
        dbiMportStartTrail(from, t);
        dbiMportStopTrail(to, t);
    }

    /* An instance whose ports follow their master ports' direction. */
    uint32_t inst(const std::vector<PortSpec> &ports)
    {
        uint32_t i = dbcNLInst();
        for (const PortSpec &s : ports) {
            uint32_t p = dbcNLPort();
            dbsNLPortMport(p, s.mport);
            dbsNLPortoMNLPort(p, dbgMportDirection(s.mport) == 2 ? mnlOut : mnlIn);
            dbaNLInstNLPort(i, p);
            if (s.net != db0Net) dbiNLNetNLPort(nlNetOf[s.net], p);
        }
        return i;
    }

    uint32_t clockOn(uint32_t n)
    {
        uint16_t c = dbcClock();
        dbiNetClock(n, c);
        return c;
    }

    Cells makeCells()
    {
        Cells c{};
        c.padIp = mport(3, T_PAD_IP, 2);
        c.bufA = mport(1, T_A1, 1);
        c.bufZ = mport(1, T_AZ, 2);
        c.andA = mport(1, T_A1, 1);
        c.andB = mport(1, T_A2, 1);
        c.andZ = mport(1, T_AZ, 2);
        c.ffD = mport(1, T_QD, 1);
        c.ffC = mport(1, T_QC, 1);
        c.ffQ = mport(1, T_QZ, 2);
        trail(c.bufA, c.bufZ);
        trail(c.andA, c.andZ);
        trail(c.andB, c.andZ);
        trail(c.ffC, c.ffQ);
        trail(c.ffD, c.ffQ);
        return c;
    }

    dbNLNetVisitedMarks *theMarks()
    {
        if (!marks) marks = dbAllocNLNetVisitedMarks();
        return marks;
    }
};

TEST_F(NetlistPath, ClockSourcesThroughCombinationalLogic)
{
    Cells c = makeCells();
    /* pad -> two buffers -> register clock */
    uint32_t padNet = net(), mid = net(), clk1 = net();
    inst({{c.padIp, padNet}});
    inst({{c.bufA, padNet}, {c.bufZ, mid}});
    inst({{c.bufA, mid}, {c.bufZ, clk1}});
    inst({{c.ffC, clk1}});
    /* two pads -> gate -> register clock */
    uint32_t padB = net(), padC = net(), clk2 = net();
    inst({{c.padIp, padB}});
    inst({{c.padIp, padC}});
    inst({{c.andA, padB}, {c.andB, padC}, {c.andZ, clk2}});
    inst({{c.ffC, clk2}});
    /* pad and a tie to VCC (driven like a pad) -> gate -> clock */
    uint32_t padD = net(), clk3 = net();
    inst({{c.padIp, padD}});
    inst({{c.padIp, vcc}});
    inst({{c.andA, padD}, {c.andB, vcc}, {c.andZ, clk3}});
    inst({{c.ffC, clk3}});
    /* register output drives a clock */
    uint32_t clk4 = net();
    inst({{c.ffQ, clk4}});
    inst({{c.ffC, clk4}});
    /* a data net with no clock load */
    uint32_t data = net();
    inst({{c.bufZ, data}});
    inst({{c.ffD, data}});
    /* a clock load on the GND net */
    inst({{c.ffC, gnd}});

    struct Case {
        uint32_t net, source;
        bool cellClock;
    } cases[] = {
        {clk1, padNet, true}, {clk2, db0Net, true}, {clk3, padD, true},
        {clk4, db0Net, true}, {data, db0Net, false}, {gnd, db0Net, false},
        {vcc, db0Net, false},
    };
    for (const Case &k : cases) {
        bool w = false, r = false, cell = false, mul = false, ser = false;
        EXPECT_EQ(dbqClockNetSourceNet(k.net, theMarks(), &w, &r, &cell, &mul, &ser), k.source)
            << "net " << k.net;
        EXPECT_EQ(cell, k.cellClock) << "net " << k.net;
        EXPECT_FALSE(w || r || mul || ser);
    }
}

TEST_F(NetlistPath, ClockLoadGroupsAreOnlyEverSet)
{
    uint32_t n = net();
    inst({{mport(10, 306, 1), n}});  /* WCLK */
    inst({{mport(27, 189, 1), n}});  /* arithmetic CLK */
    bool w = false, r = true, cell = false, mul = false, ser = false;
    EXPECT_TRUE(dbtNetHasClockLoads(nlNetOf[n], &w, &r, &cell, &mul, &ser));
    EXPECT_TRUE(w);
    EXPECT_TRUE(r); /* left as the caller set it */
    EXPECT_TRUE(mul);
    EXPECT_FALSE(cell || ser);
    uint32_t quiet = net();
    bool f[5] = {};
    EXPECT_FALSE(dbtNetHasClockLoads(nlNetOf[quiet], &f[0], &f[1], &f[2], &f[3], &f[4]));
}

TEST_F(NetlistPath, ForwardReachStopsAtRegistersAndSupplies)
{
    Cells c = makeCells();
    uint32_t a = net(), b = net(), clk = net(), q = net(), after = net(), loop = net();
    inst({{c.bufA, a}, {c.bufZ, b}});
    inst({{c.ffC, clk}, {c.ffD, b}, {c.ffQ, q}});
    inst({{c.bufA, q}, {c.bufZ, after}});
    /* a loop back to its own input */
    inst({{c.bufA, loop}, {c.bufZ, loop}});
    inst({{c.bufA, vcc}, {c.bufZ, a}});

    struct Case {
        uint32_t from, to;
        bool reaches;
    } cases[] = {
        {a, b, true},      /* through a buffer */
        {b, a, false},     /* never backwards */
        {a, q, true},      /* the data check arc reaches the register's own net */
        {b, after, false}, /* ... but the walk does not go past a register */
        {clk, q, true},    /* so does the clock-to-output arc */
        {clk, after, false},
        {a, a, false},     /* no path back to itself */
        {loop, loop, true},
        {vcc, a, false},   /* supplies are never searched */
        {a, gnd, false},
    };
    /* one record for every search: each clears only what the one before set */
    dbNetsReached reached;
    for (const Case &k : cases) {
        EXPECT_EQ(dbtNetReachesNet(k.from, k.to, theMarks()), k.reaches) << k.from << " -> " << k.to;
        /* one search from the first net answers the same for every second net */
        dbNetsReachedFrom(k.from, &reached);
        EXPECT_EQ(dbtNetReached(k.to, reached), k.reaches) << k.from << " -> " << k.to << " in one search";
        uint32_t nlTo = dbqNetReachedNLNet(k.to);
        EXPECT_EQ(std::count(reached.nets.begin(), reached.nets.end(), nlTo), k.reaches ? 1 : 0)
            << k.from << " -> " << k.to << " listed once when reached";
    }
    /* a search from a net of the ring after one from a supply lists the ring's nets alone */
    dbNetsReachedFrom(vcc, &reached);
    EXPECT_TRUE(reached.nets.empty());
    dbNetsReachedFrom(a, &reached);
    EXPECT_EQ(reached.nets.size(), 2u) << "b and q";
}

TEST_F(NetlistPath, ClockDomainsOfRegisterInputsAndOutputs)
{
    Cells c = makeCells();
    /* clock C on the pad net; its buffered copy clocks the register */
    uint32_t padNet = net(), clkBuf = net(), d = net(), dIn = net(), q = net(), qOut = net();
    inst({{c.padIp, padNet}});
    inst({{c.bufA, padNet}, {c.bufZ, clkBuf}});
    inst({{c.bufA, dIn}, {c.bufZ, d}});
    inst({{c.ffC, clkBuf}, {c.ffD, d}, {c.ffQ, q}});
    inst({{c.bufA, q}, {c.bufZ, qOut}});
    uint16_t clock = (uint16_t)clockOn(padNet);
    /* a second register in another domain */
    uint32_t otherPad = net(), d2 = net(), q2 = net();
    inst({{c.padIp, otherPad}});
    inst({{c.ffC, otherPad}, {c.ffD, d2}, {c.ffQ, q2}});

    struct Case {
        uint32_t net;
        bool captured, launched;
    } cases[] = {
        {d, true, false},     /* register data input */
        {dIn, true, false},   /* one buffer before it */
        {q, false, true},     /* register output */
        {qOut, false, true},  /* one buffer after it */
        {padNet, false, true}, /* the clock's own net */
        {d2, false, false},
        {q2, false, false},
        {gnd, false, false},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(dbtNetFeedsClock(k.net, clock, theMarks()), k.captured) << "net " << k.net;
        EXPECT_EQ(dbtNetFedByClock(k.net, clock, theMarks()), k.launched) << "net " << k.net;
    }
    EXPECT_TRUE(dbtClockPortNetFedByClock(clkBuf, clock, theMarks()));
    EXPECT_FALSE(dbtClockPortNetFedByClock(otherPad, clock, theMarks()));
}

TEST_F(NetlistPath, InvalidClocksEndTheProgram)
{
    uint32_t n = net();
    inst({{mport(1, T_A1, 1), n}});
    uint16_t noNet = dbcClock();
    uint16_t onVcc = (uint16_t)clockOn(vcc);
    EXPECT_UT_EXIT(dbtNetFeedsClock(n, noNet, theMarks()), "DB1010: invalid clock.");
    EXPECT_UT_EXIT(dbtNetFeedsClock(n, onVcc, theMarks()), "DB1010: invalid clock.");
    EXPECT_UT_EXIT(dbtNetFedByClock(n, noNet, theMarks()), "DB1010: invalid clock.");
    EXPECT_UT_EXIT(dbtClockPortNetFedByClock(n, noNet, theMarks()), "DB1010: invalid clock.");
    uint16_t good = (uint16_t)clockOn(n);
    EXPECT_UT_EXIT(dbtClockPortNetFedByClock(db0Net, good, theMarks()), "DB1011: clkport not used");
}

TEST_F(NetlistPath, SourcePadsOfACombinationalFanIn)
{
    Cells c = makeCells();
    uint32_t p1 = net(), p2 = net(), p3 = net(), g = net(), q = net(), top = net();
    inst({{c.padIp, p1}});
    inst({{c.padIp, p2}});
    inst({{c.padIp, p3}});
    inst({{c.andA, p1}, {c.andB, p2}, {c.andZ, g}});
    inst({{c.ffC, p3}, {c.ffQ, q}}); /* p3 only clocks a register */
    inst({{c.andA, g}, {c.andB, q}, {c.andZ, top}});
    dbsNetEndType(p2, 1);
    dbMarkNetSourcePads(nlNetOf[top], theMarks(), 0x30);
    EXPECT_EQ(dbgNetEndType(p1), 0x30u);
    EXPECT_EQ(dbgNetEndType(p2), 0x31u);
    EXPECT_EQ(dbgNetEndType(p3), 0u);
    EXPECT_EQ(dbgNetEndType(g), 0u);
    EXPECT_EQ(dbgNetEndType(top), 0u);
}

TEST_F(NetlistPath, EndFlagsOfNetEnds)
{
    struct Case {
        int mcellType, type;
        uint32_t mportDir, netDir;
        std::vector<int> flags; /* 1..13 */
    } cases[] = {
        {3, T_PAD_IP, 2, 0, {1}},
        {2, T_BIDIR_IP, 3, 1, {1}},
        {2, T_BIDIR_IP, 3, 2, {2}},
        {2, T_BIDIR_IP, 3, 3, {1, 2}},
        {1, T_QZ, 2, 0, {3}},
        {10, T_RD0, 2, 0, {4}},
        {11, T_ZEBXIN_IP, 2, 0, {5, 10}}, /* a ZEBXIN port driving the net */
        {12, T_ZEBXOUT_IP, 1, 0, {6, 11}},
        {27, T_MULVANE_OUT0, 2, 0, {7}},
        {29, T_SERDES_DATAIN, 1, 0, {}}, /* SERDES rules only on SERDES parts */
        {1, T_A1, 1, 0, {}},
    };
    for (const Case &k : cases) {
        uint32_t n = net(k.netDir);
        inst({{mport(k.mcellType, k.type, k.mportDir), n}});
        bool f[13];
        dbGetNetEndFlags(n, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9],
                         &f[10], &f[11], &f[12]);
        for (int i = 1; i <= 13; i++) {
            bool want = false;
            for (int w : k.flags) want = want || w == i;
            EXPECT_EQ(f[i - 1], want) << "type " << k.type << " net dir " << k.netDir << " flag " << i;
        }
    }
    uint32_t ff = net();
    inst({{mport(1, T_QZ, 2), ff}});
    EXPECT_TRUE(dbtNetEndIsFlipFlop(ff));
    EXPECT_FALSE(dbtNetEndIsPadInput(ff));
}

TEST_F(NetlistPath, SerdesPartEndFlagsAndEndTypes)
{
    dbsPartType(dbPart, 23); /* a SERDES part */
    uint32_t in = net(), out = net(), padOut = net(2);
    inst({{mport(29, T_SERDES_DATAIN, 1), in}});
    inst({{mport(29, T_SERDES_DATAOUT, 2), out}});
    inst({{mport(29, T_SERDES_CLKPAD, 3), padOut}});
    EXPECT_TRUE(dbtNetEndIsHardBlockIn(in));
    EXPECT_FALSE(dbtNetEndIsHardBlockOut(in));
    EXPECT_TRUE(dbtNetEndIsHardBlockOut(out));
    bool f[13];
    dbGetNetEndFlags(padOut, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9],
                     &f[10], &f[11], &f[12]);
    EXPECT_TRUE(f[12]);  /* hard-block pad out */
    EXPECT_FALSE(f[11] || f[7] || f[8]);

    /* end types: the first matching port wins */
    uint16_t clkIn = mport(29, T_SERDES_CLKIN, 1), clkPad = mport(29, T_SERDES_CLKPAD, 1);
    uint16_t clocked = mport(1, T_QD, 1), checked = mport(1, T_A1, 1), plain = mport(1, T_A2, 1);
    trail(clkPad, clocked);
    dbsMportSetupRise(checked, -999.5f);
    uint32_t nClkIn = net(), nClocked = net(), nChecked = net(), nPlain = net();
    inst({{plain, nClkIn}, {clkIn, nClkIn}});
    inst({{clocked, nClocked}});
    inst({{checked, nChecked}});
    inst({{plain, nPlain}});
    dbsNetEndType(nPlain, 5);
    dbSetSerdesNetEndType(nClkIn);
    dbSetSerdesNetEndType(nClocked);
    dbSetSerdesNetEndType(nChecked);
    dbSetSerdesNetEndType(nPlain);
    EXPECT_EQ(dbgNetEndType(nClkIn), DB_END_SERDES_CLKIN);
    EXPECT_EQ(dbgNetEndType(nClocked), DB_END_SERDES_CLKED);
    EXPECT_EQ(dbgNetEndType(nChecked), DB_END_SETUP_HOLD);
    EXPECT_EQ(dbgNetEndType(nPlain), 5u);
    EXPECT_FALSE(dbtMportHasSetupHold(plain)); /* all three at -1000 */

    dbsPartType(dbPart, 3);
    EXPECT_EQ(assertionOf([&] { dbSetSerdesNetEndType(nPlain); }),
              "dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)");
}

TEST_F(NetlistPath, SearchesWalkThePathNetlistWhenSet)
{
    Cells c = makeCells();
    uint32_t a = net(), b = net();
    inst({{c.bufA, a}, {c.bufZ, b}});
    EXPECT_EQ(dbgPathNetlist(), netlist);
    /* a second netlist carrying the same signals, without the buffer */
    uint16_t other = dbcNetlist();
    for (uint32_t n : {a, b}) {
        uint32_t nl = dbcNLNet();
        dbiSignalNLNet(dboSignalNet(n), nl);
        dbiNetlistNLNet(other, nl);
    }
    dbPathNetlist = other;
    EXPECT_EQ(dbgPathNetlist(), other);
    EXPECT_FALSE(dbtNetReachesNet(a, b, theMarks()));
    dbPathNetlist = db0Netlist;
    EXPECT_TRUE(dbtNetReachesNet(a, b, theMarks()));
    dbFragPrePackNetlist = db0Netlist;
    EXPECT_EQ(assertionOf([] { dbgPathNetlist(); }), "dbtNetlistExists(dbFragPrePackNetlist)");
    /* a design net the path netlist does not carry (its signal is in the other netlist only) */
    dbFragPrePackNetlist = netlist;
    uint32_t bare = dbcNet(), bareSignal = dbcSignal(), bareNLNet = dbcNLNet();
    dbiSignalNet(bareSignal, bare);
    dbiSignalNLNet(bareSignal, bareNLNet);
    dbiNetlistNLNet(other, bareNLNet);
    EXPECT_EQ(assertionOf([&] { dbtNetEndIsPadInput(bare); }), "dbtNLNetExists(nlNet)");
    EXPECT_EQ(assertionOf([&] { dbtNetReachesNet(a, bare, theMarks()); }), "dbtNLNetExists(nlNet2)");
    dbNetsReached reached;
    EXPECT_EQ(assertionOf([&] { dbNetsReachedFrom(bare, &reached); }), "dbtNLNetExists(nlNet1)");
    dbNetsReachedFrom(a, &reached);
    EXPECT_EQ(assertionOf([&] { dbtNetReached(bare, reached); }), "dbtNLNetExists(nlNet2)");
    /* the none net has no netlist net */
    EXPECT_EQ(assertionOf([] { dbtNetEndIsPadInput(db0Net); }), "dbtNLNetExists(nlNet)");
    /* a design net with no signal at all: the netlist-net lookup refuses it */
    uint32_t unsignalled = dbcNet();
    EXPECT_EQ(assertionOf([&] { dbtNetEndIsPadInput(unsignalled); }, "dblookup"),
              "dbtSignalExists(signal)");
}

TEST_F(NetlistPath, MarksCoverNetsMadeAfterTheirAllocation)
{
    Cells c = makeCells();
    dbNLNetVisitedMarks *m = theMarks();
    uint32_t before = m->size;
    /* a longer netlist made after the marks */
    std::vector<uint32_t> chain;
    for (int i = 0; i < 300; i++) chain.push_back(net());
    inst({{c.padIp, chain[0]}});
    for (size_t i = 0; i + 1 < chain.size(); i++) inst({{c.bufA, chain[i]}, {c.bufZ, chain[i + 1]}});
    inst({{c.ffC, chain.back()}});
    ASSERT_GT(nlNetOf[chain.back()], before);

    EXPECT_FALSE(dbtNLNetVisited(nlNetOf[chain.back()], m)); /* beyond the end reads as unmarked */
    EXPECT_TRUE(dbtNetReachesNet(chain[0], chain.back(), m));
    bool f[5] = {};
    EXPECT_EQ(dbqClockNetSourceNet(chain.back(), m, &f[0], &f[1], &f[2], &f[3], &f[4]), chain[0]);
    EXPECT_TRUE(dbtNLNetVisited(nlNetOf[chain[150]], m));
    EXPECT_GE(m->size, dbMainBlock.NLNetUsed);
    dbClearNLNetVisitedMarks(m);
    for (uint32_t n : chain) EXPECT_FALSE(dbtNLNetVisited(nlNetOf[n], m));
    /* a mark set by hand beyond the end grows the array too */
    uint32_t late = net();
    dbSetNLNetVisited(nlNetOf[late], m, 1);
    EXPECT_TRUE(dbtNLNetVisited(nlNetOf[late], m));
    dbSetNLNetVisited(db0NLNet, m, 1); /* no such net: ignored */
    EXPECT_FALSE(dbtNLNetVisited(db0NLNet, m));
    /* the tracked guards are intact: a write past the end would end here */
    dbFreeNLNetVisitedMarks(m);
    marks = nullptr;
    utMemCheck(UT_HERE);
}

/* The clock port of a register or RAM port goes by fixed type pairs; the
   logic and IO pairs depend on the family, the RAM and arithmetic ones not. */
TEST_F(NetlistPath, ClockPortsByFamilyAndSide)
{
    struct Case {
        uint32_t family;
        int type;                /* the port asked about */
        std::vector<int> others; /* the other ports of its instance */
        int clock;               /* type of the clock port found, 0 for none */
    } cases[] = {
        {7, 393, {419, 387}, 419}, /* QZ -> QC */
        {2, 463, {465}, 465},      /* IQ of BIDIR -> IC */
        {5, 478, {480}, 480},      /* IQ of INPUT -> IC */
        {7, 488, {490}, 490},      /* IQ of CLOCK -> IQC */
        {7, 384, {387}, 0},        /* Q2Z has no clock on these families */
        {7, 393, {}, 0},           /* the instance lacks QC */
        {1, 393, {419, 387}, 387}, /* other families: QZ -> QCI */
        {8, 384, {387}, 387},      /* Q2Z -> QCI */
        {1, 440, {446}, 446},      /* INFFZ -> CLKMUXZ */
        {1, 441, {446}, 446},      /* OUTFFZ -> CLKMUXZ */
        {1, 463, {465}, 0},        /* IQ has no clock there */
        {7, 249, {305, 313}, 313}, /* read data: HWRCLK before RCLK */
        {1, 285, {305}, 305},      /* read address */
        {7, 307, {305}, 305},      /* RE */
        {7, 267, {306, 314}, 314}, /* write data: HWWCLK before WCLK */
        {1, 295, {306}, 306},      /* write address */
        {7, 308, {306}, 306},      /* WE */
        {7, 249, {306}, 0},        /* a read port never takes a write clock */
        {7, 21, {189}, 189},       /* arithmetic register output -> CLK */
        {7, 397, {419}, 0},        /* a logic input has no clock */
    };
    for (const Case &k : cases) {
        dbsPartFamilyType(dbPart, k.family);
        std::vector<PortSpec> ports = {{mport(1, k.type, 2), db0Net}};
        for (int t : k.others) ports.push_back({mport(1, t, 1), db0Net});
        uint32_t i = inst(ports);
        uint32_t clock = dbqNLPortClockPort(dbfNLInstNLPort(i));
        int found = clock == db0NLPort ? 0 : (int)dbgMportType(dbgNLPortMport(clock));
        EXPECT_EQ(found, k.clock) << "family " << k.family << " type " << k.type;
    }
}

/* Only the capture test refuses a clock on a supply net; the launch test
   searches from it like from any other clock net. */
TEST_F(NetlistPath, LaunchTestTakesAClockOnASupplyNet)
{
    Cells c = makeCells();
    uint32_t q = net();
    inst({{c.ffC, vcc}, {c.ffQ, q}});
    uint16_t onVcc = (uint16_t)clockOn(vcc);
    EXPECT_TRUE(dbtNetFedByClock(q, onVcc, theMarks()));
    EXPECT_TRUE(dbtClockPortNetFedByClock(vcc, onVcc, theMarks()));
}

/* What a clock net's own driver makes of the source search, by its type. */
TEST_F(NetlistPath, ClockSourceByDriverType)
{
    Cells c = makeCells();
    struct Case {
        uint32_t partType;
        int mcellType, type;
        bool isSource; /* the clock net is its own source */
    } cases[] = {
        {3, 29, 2, false},   /* zebxxdataout */
        {3, 29, 4, false},   /* zebxxctrlout */
        {3, 29, 6, true},    /* zebxxclkout off a SERDES part */
        {23, 29, 6, false},  /* on a SERDES part: only a driver, with nothing behind it */
        {3, 37, 201, true},  /* IP of PLLINPAD */
        {3, 6, 481, true},   /* IP of CLOCK */
        {3, 2, 457, true},   /* IP of BIDIR */
        {3, 10, 249, false}, /* RAM read data */
    };
    for (const Case &k : cases) {
        dbsPartType(dbPart, k.partType);
        uint32_t clk = net();
        inst({{mport(k.mcellType, k.type, 2), clk}});
        inst({{c.ffC, clk}});
        bool f[5] = {};
        EXPECT_EQ(dbqClockNetSourceNet(clk, theMarks(), &f[0], &f[1], &f[2], &f[3], &f[4]),
                  k.isSource ? clk : db0Net)
            << "part " << k.partType << " type " << k.type;
    }
}
