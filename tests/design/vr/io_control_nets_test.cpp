/*
** io_control_nets_test.cpp -- the IO control networks of the first Orlend
** generation: which pad loads stay on an IO control net and which drive
** from its hi-drive net, on small devices of IO banks built in the test.
*/
#include "vrfixture.h"

#include <vector>

#include "db/dbtables.h"
#include "vr/vrgclkbuf.h"
#include "vr/vriocontrol.h"

namespace {

class IOControl : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
    }
    void restart(void) { VrFixture::restart(1, 24); }
    Bank bank(const char *name, int bonded) { return ioBank(name, bonded); }
    uint16_t control(void) { return gate("ioc", "IOCONTROL", {{"OP", 2}, {"O", 2}}); }
    /* A pad gate loading the net on its IE. */
    uint16_t pad(const char *name, uint32_t n)
    {
        uint16_t g = gate(name, "BIDIR", {{"IE", 1}, {"IP", 3}});
        on(n, g, "IE");
        return g;
    }
    static bool onNet(uint16_t g, uint32_t n) { return dboNetTerm(term(g, "IE")) == n; }
    /* The net of the gate's terminal named like the port; none, also when the gate lost the terminal. */
    static uint32_t netOf(uint16_t g, const char *port)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == port) return dboNetTerm(t);
        return db0Net;
    }
    static uint32_t termCount(uint32_t n)
    {
        uint32_t k = 0;
        for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) k++;
        return k;
    }
};

} // namespace

TEST_F(IOControl, PlacedControlKeepsAsManyUnplacedPadsAsItsBankHolds)
{
    Bank a = bank("A", 3);
    Bank b = bank("B", 2);
    uint16_t ioc = control();
    place(ioc, a.control);
    uint32_t k = net("ctl");
    on(k, ioc, "OP");
    std::vector<uint16_t> pads;
    for (int i = 0; i < 5; i++) pads.push_back(pad(("u" + std::to_string(i)).c_str(), k));
    uint16_t foreign = pad("f", k);
    place(foreign, b.sites[0]);
    indexMports();
    vrBuildData();
    vrFixIOControlNets();

    uint32_t h = netOf(ioc, "O");
    ASSERT_NE(h, db0Net);
    EXPECT_STREQ(vrNetName(h), "ctl_o");
    unsigned kept = 0;
    for (uint16_t p : pads) {
        EXPECT_TRUE(onNet(p, k) || onNet(p, h));
        if (onNet(p, k)) kept++;
    }
    EXPECT_EQ(kept, 3u);
    EXPECT_TRUE(onNet(foreign, h));
    EXPECT_EQ(dbgNetClock(h), 2u);
    /* the control net is not to be buffered (bit 2), which is no request for
       a global clock buffer (bit 4) */
    EXPECT_EQ(dbgNetFlags(k) & 0x02, 0x02);
    EXPECT_EQ(dbgNetFlags(k) & VR_NETFLAG_USE_NETWORK, 0);
    EXPECT_EQ(vrNumFatal, 0u);
}

TEST_F(IOControl, UnplacedControlTakesTheBankOfMostFixedPads)
{
    struct Case {
        int fixedA, fixedB;  /* fixed pads of the hi-drive net in each bank */
        int freeA, freeB;    /* free bonded positions left in each bank */
        bool takesA;
    } cases[] = {
        {2, 1, 1, 2, true},   /* more pads wins */
        {1, 1, 1, 2, false},  /* a tie goes to more free positions */
        {1, 1, 2, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fixedA) + std::to_string(c.fixedB) + std::to_string(c.freeA) +
                     std::to_string(c.freeB));
        Bank a = bank("A", c.fixedA + c.freeA);
        Bank b = bank("B", c.fixedB + c.freeB);
        uint16_t ioc = control();
        uint32_t k = net("ctl"), h = net("hd");
        on(k, ioc, "OP");
        on(h, ioc, "O");
        std::vector<uint16_t> fixedA, fixedB, loose;
        for (int i = 0; i < c.fixedA; i++) {
            fixedA.push_back(pad(("a" + std::to_string(i)).c_str(), h));
            place(fixedA.back(), a.sites[i]);
        }
        for (int i = 0; i < c.fixedB; i++) {
            fixedB.push_back(pad(("b" + std::to_string(i)).c_str(), h));
            place(fixedB.back(), b.sites[i]);
        }
        for (int i = 0; i < 4; i++) loose.push_back(pad(("u" + std::to_string(i)).c_str(), k));
        indexMports();
        vrBuildData();
        vrFixIOControlNets();
        unsigned kept = 0;
        for (uint16_t p : loose) kept += onNet(p, k);
        EXPECT_EQ(kept, (unsigned)(c.takesA ? c.freeA : c.freeB));
        /* pads fixed in the other bank stay on the hi-drive net */
        for (uint16_t p : c.takesA ? fixedB : fixedA) EXPECT_TRUE(onNet(p, h));
        restart();
    }
}

TEST_F(IOControl, ANetLeftWithItsDriverOnlyGoes)
{
    /* a full bank sends every load to the hi-drive net; a roomy one takes them all */
    for (int free : {0, 4}) {
        SCOPED_TRACE(free);
        Bank a = bank("A", free);
        uint16_t ioc = control();
        place(ioc, a.control);
        uint32_t k = net("ctl");
        on(k, ioc, "OP");
        uint16_t p1 = pad("p1", k), p2 = pad("p2", k);
        indexMports();
        vrBuildData();
        vrFixIOControlNets();
        if (free == 0) {
            EXPECT_EQ(netOf(ioc, "OP"), db0Net);
            uint32_t h = netOf(ioc, "O");
            ASSERT_NE(h, db0Net);
            EXPECT_EQ(termCount(h), 3u);
            EXPECT_EQ(netOf(p1, "IE"), h);
        } else {
            EXPECT_EQ(netOf(ioc, "O"), db0Net);
            EXPECT_EQ(termCount(k), 3u);
            EXPECT_EQ(netOf(p2, "IE"), k);
        }
        restart();
    }
}

TEST_F(IOControl, PlacedDesignsAreLeftAndFaultsReported)
{
    Bank a = bank("A", 2);
    uint16_t ioc = control();
    place(ioc, a.control);
    uint32_t k = net("ctl"), h = net("hd");
    on(k, ioc, "OP");
    on(h, ioc, "O");
    on(h, gate("other", "LOGIC", {{"QZ", 2}}), "QZ");
    uint16_t p = pad("p", h);
    uint16_t q = gate("q", "BIDIR", {{"I1", 1}});
    indexMports();
    vrBuildData();

    dbsToolVersion(dbqToolOfType(DB_TOOL_PLACER), 1);
    vrFixIOControlNets();
    EXPECT_TRUE(onNet(p, h));
    EXPECT_EQ(vrNumFatal, 0u);

    dbsToolVersion(dbqToolOfType(DB_TOOL_PLACER), 0);
    vrFixIOControlNets();
    EXPECT_EQ(vrNumFatal, 1u);
    EXPECT_NE(logText().find("NFatal Error: High drive net hd has multiple drivers"), std::string::npos);

    /* a pad's data input on the IO control net */
    on(k, q, "I1");
    vrRefreshNet(k);
    EXPECT_UT_ERROR(vrFixIOControlNets(), "IO control output driving incompatible port");
}

TEST_F(IOControl, OptimizedDesignMovesPadsBeyondTheBank)
{
    Bank a = bank("A", 2);
    Bank b = bank("B", 1);
    uint16_t ioc = control();
    place(ioc, a.control);
    uint32_t k = net("ctl");
    on(k, ioc, "OP");
    uint16_t foreign = pad("f", k);
    place(foreign, b.sites[0]);
    std::vector<uint16_t> loose;
    for (int i = 0; i < 4; i++) loose.push_back(pad(("u" + std::to_string(i)).c_str(), k));
    indexMports();
    vrBuildData();
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
    vrFixIOControlNets();
    uint32_t h = netOf(ioc, "O");
    ASSERT_NE(h, db0Net);
    EXPECT_TRUE(onNet(foreign, h));
    unsigned kept = 0;
    for (uint16_t p : loose) kept += onNet(p, k);
    EXPECT_EQ(kept, 2u);
}
