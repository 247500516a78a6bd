/*
** chip_netlist_test.cpp -- the design sections of chip files on the routed
** parts: the netlist (gates, nets, terms and ports on them, term-port
** maps), the route trees of the nets, the links between consecutive wires,
** the links to program in file order with their attributes, and the
** statements that end a load, with their texts.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "ls/lssave.h"
#include "testsupport.h"

class RoutedLoad : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    static std::string dataFile(const char *name) { return std::string(FENNIC_TEST_DATA) + "/ls/" + name; }
};

static uint32_t portOf(const char *cellName, const char *portName)
{
    uint16_t cell = dbqCellName(cellName);
    return lsCellPortOfMport(cell, lsCellMportByName(cell, portName));
}

/* The route on the wire of the cell's port. */
static uint32_t routeAt(const char *cellName, const char *portName)
{
    uint32_t port = portOf(cellName, portName);
    return port == db0Port || dboWirePort(port) == db0Wire ? db0Route : dbfWireRoute(dboWirePort(port));
}

static uint32_t termOf(const char *gateName, const char *termName)
{
    uint16_t gate = dbqGateName(gateName);
    return lsGateTermOfMterm(gate, lsGateMtermByName(gate, termName));
}

static std::vector<uint32_t> netRoutes(uint32_t net)
{
    std::vector<uint32_t> out;
    for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) out.push_back(r);
    return out;
}

/* The link joining the two routes, none when they are not joined. */
static uint32_t linkBetween(uint32_t a, uint32_t b)
{
    if (a == db0Route || b == db0Route) return db0Link;
    for (uint32_t l = dbfRouteLink(a); l != db0Link; l = dbnRouteLink(a, l)) {
        uint32_t p1 = dboParent1RouteChild1Link(l), p2 = dboParent2RouteChild2Link(l);
        if ((p1 == a && p2 == b) || (p1 == b && p2 == a)) return l;
    }
    return db0Link;
}

static std::vector<uint32_t> progLinks(void)
{
    std::vector<uint32_t> out;
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) out.push_back(l);
    return out;
}

static bool netHasTerm(uint32_t net, uint32_t term)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (t == term) return true;
    return false;
}

TEST_F(RoutedLoad, Fnx6r11DesignBuildsItsNetlistRoutesAndLinks)
{
    ASSERT_EQ(lsLoadFile(dataFile("fnx6r11_routed.chp").c_str()), 5) << testLastMessage();
    EXPECT_STREQ(dbSymText(dbgPartNameSym(dbPart)), "fnx6r11");
    uint32_t vcc = dbgDesignNetVcc(dbDesign);

    /* gates: the logic gates fixed on their cells, the pad gates placed */
    for (const char *name : {"p1", "p3", "g1", "g3"}) EXPECT_NE(dbqGateName(name), db0Gate) << name;
    EXPECT_EQ(dboCellGate(dbqGateName("g1")), dbqCellName("L1_1"));
    EXPECT_TRUE(dbgGateFixed(dbqGateName("g1")));
    EXPECT_EQ(dboCellGate(dbqGateName("p1")), dbqCellName("IO1"));
    EXPECT_FALSE(dbgGateFixed(dbqGateName("p1")));

    /* nets: signal nets list their terms and ports; VCC only by their own fields */
    uint32_t din = dbqNetName("din");
    ASSERT_NE(din, db0Net);
    EXPECT_EQ(dbgNetDirection(din), 1u);
    EXPECT_EQ(dbgNetClock(dbqNetName("fb")), 2u) << "a clock number the clock networks leave alone";
    EXPECT_TRUE(netHasTerm(din, termOf("p1", "IZ")));
    EXPECT_TRUE(netHasTerm(din, termOf("g1", "A6")));
    EXPECT_EQ(dboNetTerm(termOf("p1", "IE")), vcc);
    EXPECT_EQ(dbfNetTerm(vcc), db0Term);
    EXPECT_EQ(dboNetPort(portOf("IO1", "IE")), vcc);
    EXPECT_EQ(dbfNetPort(vcc), db0Port);
    EXPECT_EQ(dboNetPort(portOf("L1_1", "A6")), din);

    /* term-port maps */
    uint32_t tpm = dbfTermTPM(termOf("g1", "A6"));
    ASSERT_NE(tpm, db0TPM);
    EXPECT_EQ(dboPortTPM(tpm), portOf("L1_1", "A6"));

    /* route trees: one route per wire, given to the net, consecutive wires linked */
    struct Tree {
        const char *net;
        size_t routes;
        const char *from[2], *to[2]; /* cell and port of two wires joined by a link */
    } trees[] = {
        {"din", 2, {"IO1", "IZ"}, {"L1_1", "A6"}},
        {"q1", 2, {"L1_1", "QZ"}, {"IO1", "I1"}},
        {"q3", 2, {"L2_1", "QZ"}, {"IO3", "I1"}},
        {"fb", 4, {"L2_1", "OZ"}, {"L2_1", "OZ"}},
    };
    for (const Tree &t : trees) {
        SCOPED_TRACE(t.net);
        uint32_t net = dbqNetName(t.net);
        std::vector<uint32_t> routes = netRoutes(net);
        EXPECT_EQ(routes.size(), t.routes);
        for (uint32_t r : routes) EXPECT_EQ(dboNetRoute(r), net);
        if (strcmp(t.from[0], t.to[0]) != 0 || strcmp(t.from[1], t.to[1]) != 0) {
            EXPECT_NE(linkBetween(routeAt(t.from[0], t.from[1]), routeAt(t.to[0], t.to[1])), db0Link);
        }
    }
    /* the branch: both branch wires hang on the channel wire after the driver, not on each other */
    uint32_t oz = routeAt("L2_1", "OZ"), a5 = routeAt("L2_1", "A5"), qc = routeAt("L2_1", "QC");
    uint32_t middle = db0Route;
    for (uint32_t r : netRoutes(dbqNetName("fb")))
        if (r != oz && r != a5 && r != qc) middle = r;
    ASSERT_NE(middle, db0Route);
    EXPECT_NE(linkBetween(oz, middle), db0Link);
    EXPECT_NE(linkBetween(middle, a5), db0Link);
    EXPECT_NE(linkBetween(middle, qc), db0Link);
    EXPECT_EQ(linkBetween(a5, qc), db0Link);

    /* the links to program, in file order, with their attributes */
    std::vector<uint32_t> prog = progLinks();
    ASSERT_EQ(prog.size(), 6u);
    EXPECT_EQ(prog[0], linkBetween(routeAt("IO1", "IZ"), routeAt("L1_1", "A6")));
    EXPECT_EQ(prog[1], linkBetween(routeAt("L1_1", "QZ"), routeAt("IO1", "I1")));
    EXPECT_EQ(prog[2], linkBetween(routeAt("L2_1", "QZ"), routeAt("IO3", "I1")));
    EXPECT_EQ(prog[3], linkBetween(oz, middle));
    EXPECT_EQ(prog[4], linkBetween(middle, a5));
    EXPECT_EQ(prog[5], linkBetween(middle, qc));
    struct Attr {
        uint16_t res, method;
        uint8_t critical, pair;
        uint16_t multi;
    } attrs[] = {{1234, 3, 0, 0, 0}, {1235, 0, 1, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}, {0, 1, 0, 0, 0},
                 {0, 0, 0, 0, 0}};
    for (size_t i = 0; i < prog.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dbgLinkScaledRes(prog[i]), attrs[i].res);
        EXPECT_EQ(dbgLinkMethod(prog[i]), attrs[i].method);
        EXPECT_EQ(dbgLinkCritical(prog[i]), attrs[i].critical);
        EXPECT_EQ(dbgLinkHasLinkPair(prog[i]), attrs[i].pair);
        EXPECT_EQ(dbgLinkNumMultiBit(prog[i]), attrs[i].multi) << "the pair mark of the next link makes it 1";
    }
    EXPECT_EQ(dbfLinkMultiPathLink(prog[5]), prog[4]);

    /* checksum, the constraint path and the tools */
    EXPECT_EQ(dbgDesignLinkCheckSum(dbDesign), 4660u);
    ASSERT_NE(dbMainBlock.PathFirst, db0Path);
    EXPECT_FLOAT_EQ(dbgPathDelay(dbMainBlock.PathFirst), 5.0f);
    EXPECT_FLOAT_EQ(dbgPathConstraint(dbMainBlock.PathFirst), 4.5f);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_ROUTER)), 9400u);
    EXPECT_FALSE(lsStarted());
}

/*
** Old tools: a format-2 file joins placed ports to their terms' nets, its
** routes name no net, so the route trees go to the nets of the ports on
** their wires; a cross link the routes do not make is built on family 7.
*/
TEST_F(RoutedLoad, Fnx7r07DesignGivesRouteTreesToThePortNets)
{
    ASSERT_EQ(lsLoadFile(dataFile("fnx7r07_routed.chp").c_str()), 2) << testLastMessage();
    uint32_t din = dbqNetName("din"), q1 = dbqNetName("q1");
    EXPECT_EQ(dboNetPort(portOf("IO1", "IZ")), din);
    EXPECT_EQ(dbgNetClock(din), 0u) << "family 7 keeps no clock numbers";
    EXPECT_EQ(netRoutes(din).size(), 2u);
    EXPECT_EQ(netRoutes(q1).size(), 2u);
    EXPECT_EQ(dboNetRoute(routeAt("L1_1", "A6")), din);
    EXPECT_EQ(dboNetRoute(routeAt("IO1", "I1")), q1);

    std::vector<uint32_t> prog = progLinks();
    ASSERT_EQ(prog.size(), 3u);
    EXPECT_EQ(prog[0], linkBetween(routeAt("IO1", "IZ"), routeAt("L1_1", "A6")));
    EXPECT_EQ(dbgLinkCritical(prog[0]), 1u);
    EXPECT_EQ(dbgLinkScaledRes(prog[0]), 2500u);
    EXPECT_EQ(dbgLinkMethod(prog[1]), 2u);
    /* the third joins the clock pad's input wire and L1_2.AZ (an output the router leaves), on routes of no net */
    EXPECT_EQ(prog[2], linkBetween(routeAt("CLK0", "IZ"), routeAt("L1_2", "AZ")));
    EXPECT_NE(prog[2], db0Link);
    EXPECT_EQ(dboNetRoute(routeAt("CLK0", "IZ")), db0Net);

    /* the first family's master gates get their supply terminals */
    uint16_t bipad = dbqMgateName("BIPAD");
    EXPECT_NE(dbqMtermMgateName(bipad, "VCC"), db0Mterm);
    EXPECT_NE(dbqMtermMgateName(bipad, "GND"), db0Mterm);
}

/* The head of the small files of the failure cases: two master gates on FNX6R11. */
static const char *const fnx6r11Head = "vrix 5\nfile FNX6R11\n"
                                       "library demo gates 2 terms 4 ports 4\n"
                                       "  gate LUT cell logic term A6 port A6 end term QZ port QZ end end\n"
                                       "  gate BIPAD cell bidir term IZ port IZ end end\n"
                                       "end\n";

static std::string ls0200(const std::string &text, int line, const std::string &file)
{
    return "LS0200: " + text + " at approximately line " + std::to_string(line) + " in file " + file +
           ".\nThis file may be corrupted or from a later version of Torbel.\nContact Halvorn for an update.";
}

TEST_F(RoutedLoad, StatementsThatEndTheLoadGiveTheirTexts)
{
    const std::string g2 = "logical top gates 2 nets 1\n  gate g1 master LUT cell L1_1 end\n"
                           "  gate g2 master LUT cell L1_2 end\n  net a gate g1 term A6 end end\n  net b end\nend\n";
    /* 17 branches, one more than FNX6R11's route stack of 4 x (2 columns + 2 rows), on the free short tracks */
    std::string deepBranches = "net a";
    for (int i = 0; i < 18; i++)
        deepBranches += " wire H." + std::to_string(i / 6) + "." + std::to_string(4 + i % 2) + "." +
                        std::to_string(1 + (i / 2) % 3) + (i < 17 ? " branch" : " end");
    for (int i = 0; i < 17; i++) deepBranches += " end";
    deepBranches += "\nend\n";
    struct Case {
        const char *what;
        std::string body;
        int16_t result;
        std::string message;
    } cases[] = {
        {"double gate", "logical top gates 2 nets 0\n  gate g1 master LUT end\n  gate g1 master LUT end\nend\n",
         LS_LOAD_UNWOUND, "double gate g1"},
        {"double net", "logical top gates 0 nets 2\n  net n1 end\n  net n1 end\nend\n", LS_LOAD_UNWOUND,
         "double net n1"},
        {"unknown master", "logical top gates 1 nets 0\n  gate g1 master NOPE end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Invalid Gate type NOPE encountered", 7, "bad.chp")},
        {"port of two nets", g2 + "place\n  cell L1_1 net a port A6 net b port A6 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Invalid net-port relationship.  Port A6 already owned by different net a.", 13, "bad.chp")},
        {"port of one net twice", g2 + "place\n  cell L1_1 net a port A6 port A6 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Port A6 already owned by net a.", 13, "bad.chp")},
        {"block port on a taken port",
         g2 + "place\n  cell L1_1 block port A6 net a gate g1 end block port A6 net VCC end end\nend\n",
         LS_LOAD_PARSE_FAILED, "Error in input file"},
        {"route on a wire of no track", g2 + "route\n  net a wire IN1.IQ end\nend\n", LS_LOAD_UNWOUND,
         ls0200("The VRIX file has an incomplete route section", 14, "bad.chp")},
        {"route on a supply net", g2 + "route\n  net VCC wire L1_1.A6 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Invalid net VCC encountered in router section", 13, "bad.chp")},
        {"pass link of a port without wire", g2 + "link\n  P/IO1.IP\nend\n", LS_LOAD_UNWOUND,
         ls0200("Pass link of port IO1.IP, which has no wire", 13, "bad.chp")},
        {"branches deeper than the route stack", g2 + "route\n" + deepBranches, LS_LOAD_UNWOUND,
         ls0200("Route branches nest deeper than the route stack holds", 13, "bad.chp")},
        {"route on a port without wire", g2 + "route\n  net a wire IO1.IP end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Port IO1.IP of a route has no wire", 13, "bad.chp")},
        {"clock on a supply", "logical top gates 0 nets 1\n  net GND clock 1 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Invalid Clock attribute on non-signal net GND", 7, "bad.chp")},
        /* a net's clock kind and priority are kept in 8 bits, never cut */
        {"a clock kind past 8 bits", "logical top gates 0 nets 1\n  net a clock 256 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Clock 256 of net a is beyond 255", 7, "bad.chp")},
        {"a priority past 8 bits", "logical top gates 0 nets 1\n  net a priority 256 end\nend\n", LS_LOAD_UNWOUND,
         ls0200("Priority 256 of net a is beyond 255", 7, "bad.chp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("bad.chp", fnx6r11Head + c.body);
        testClearMessages();
        EXPECT_EQ(lsLoadFile("bad.chp"), c.result);
        EXPECT_EQ(testLastMessage(), c.message);
        EXPECT_FALSE(lsStarted());
    }
}

/* A master gate defined twice is a warning: both stay. */
TEST_F(RoutedLoad, DoubleMasterGateWarnsAndKeepsBoth)
{
    testWriteFile("twice.chp", "vrix 5\nfile FNX6R11\nlibrary demo gates 2 terms 0 ports 0\n"
                               "  gate LUT cell logic end\n  gate LUT cell logic end\nend\n");
    EXPECT_EQ(lsLoadFile("twice.chp"), 5) << testLastMessage();
    bool warned = false;
    for (const TestMessage &m : testMessages()) warned = warned || m.text == "double mgate LUT";
    EXPECT_TRUE(warned);
    unsigned luts = 0;
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
        luts += strcmp(dbSymText(dbgMgateNameSym(m)), "LUT") == 0;
    EXPECT_EQ(luts, 2u);
}

/*
** Link and route names the device cannot give, a block port whose gate has
** no term for it and a clock net no clock network drives are the file's
** faults: read errors at their line, no design loaded, and the next open of
** a good file on a fresh database loads it.
*/
TEST_F(RoutedLoad, ContentTheDeviceCannotHoldIsAReadErrorAtItsLine)
{
    const std::string routed = "route\n  net a wire IO1.IZ wire L1_1.A6 end\nend\n";
    struct Case {
        const char *part;
        std::string body;
        const char *text;
        int line;
    } cases[] = {
        {"FNX6R11", routed + "link\n  X/H.0.3/L1_1.A6 multi 4\nend\n", "larLinkAttr: Invalid multi-bit size", 16},
        {"FNX6R11", routed + "link\n  X/V.2.9/H.0.3\nend\n", "rawLink: Cannot create multi-path link", 15},
        {"FNX6R11", routed + "link\n  P/H.1.2.1\nend\n", "rawLink: Missing Horizontal Pass Link", 15},
        {"FNX6R11", routed + "link\n  X/H.0.3/L1_2.A6\nend\n",
         "rawLink: Missing Port Link\nYou may have usedan internal version of Torbel.\nPlease removelink section and "
         "run sequencer again",
         15},
        {"FNX6R11", "route\n  net a wire IO1.IZ wire H.1.2.0 end\nend\n", "laBuildRouteFromTrack:No wire named H.1.2.0",
         12},
        {"FNX6R11", "route\n  net a wire IO1.IZ wire L1_1.A6 end\n  net a wire L1_1.A6 end\nend\n",
         "dbBuildRoute: Wire already has route", 13},
        {"FNX7R07", "route\n  net a wire IO1.IZ end\nend\nlink\n  X/V.1.9/H.0.3\nend\n",
         "Encountered existing net route", 15},
        {"FNX6R11", "place\n  cell L1_1 block port A6 net a gate p1 end end\nend\n",
         "Gate p1 has no term for block port A6", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(dbStart(), 0);
        std::string text = std::string(fnx6r11Head) +
                           "logical top gates 2 nets 1\n  gate p1 master BIPAD end\n"
                           "  gate g1 master LUT cell L1_1 end\n"
                           "  net a gate p1 term IZ end gate g1 term A6 end end\nend\n" +
                           c.body;
        text.replace(text.find("FNX6R11"), 7, c.part);
        testWriteFile("bad.chp", text);
        testClearMessages();
        try {
            EXPECT_EQ(lsLoadFile("bad.chp"), LS_LOAD_UNWOUND);
        } catch (const TestExit &e) {
            ADD_FAILURE() << "the program ended: " << e.text;
            continue;
        }
        EXPECT_EQ(testLastMessage(), ls0200(c.text, c.line, "bad.chp"));
        EXPECT_FALSE(lsStarted());
    }
    /* the routed design with its feedback net marked clock 1: a logic cell drives it, no clock network */
    std::string routed2 = testReadFile(dataFile("fnx6r11_routed.chp"));
    size_t at = routed2.find("net fb clock 2");
    ASSERT_NE(at, std::string::npos);
    routed2.replace(at, 14, "net fb clock 1");
    testWriteFile("clock1.chp", routed2);
    ASSERT_EQ(dbStart(), 0);
    testClearMessages();
    try {
        EXPECT_EQ(lsLoadFile("clock1.chp"), LS_LOAD_UNWOUND);
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the program ended: " << e.text;
    }
    EXPECT_EQ(testLastMessage(), ls0200("Clock net fb is driven by no clock network", 107, "clock1.chp"));
    /* the first family's supply router ties an unused cell's port whose wire the file routed already */
    testWriteFile("tie.chp", "VRIX 2\nfile FNX7R07\npackage PF144\ntools\n  design 1\n  placer 1\n  router 1\n"
                             "  sequencer 1\nend\nroute\n  wire IO1.IZ wire L1_1.A6 end\n  wire L1_1.QZ wire IO1.I1 end\n"
                             "end\n");
    ASSERT_EQ(dbStart(), 0);
    testClearMessages();
    try {
        EXPECT_EQ(lsLoadFile("tie.chp"), LS_LOAD_UNWOUND);
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the program ended: " << e.text;
    }
    EXPECT_EQ(testLastMessage(), ls0200("dbBuildRoute: Wire already has route", 12, "tie.chp"));
    /* the later families' supply router: the routed design's pad gate placed on IO2, whose IE wire the VCC tie
       needs, the file routing that wire to its own net */
    std::string io2 = testReadFile(dataFile("fnx6r11_routed.chp"));
    io2.replace(io2.find("  cell IO1\n"), 11, "  cell IO2\n");
    testWriteFile("io2.chp", io2);
    ASSERT_EQ(dbStart(), 0);
    testClearMessages();
    try {
        EXPECT_EQ(lsLoadFile("io2.chp"), LS_LOAD_UNWOUND);
    } catch (const TestExit &e) {
        ADD_FAILURE() << "the program ended: " << e.text;
    }
    EXPECT_EQ(testLastMessage(), ls0200("dbBuildRoute: Wire already has route", 107, "io2.chp"));
    /* the next open, on a fresh database as the document's open makes it, loads the design */
    ASSERT_EQ(dbStart(), 0);
    EXPECT_EQ(lsLoadFile(dataFile("fnx6r11_routed.chp").c_str()), 5) << testLastMessage();
}

/*
** The first family's end-of-file settings (the family set by the test on
** FNX6A10's cells): a clock select without a net is mapped to its cell's
** port; a pad's slew-rate and pull-down terminals off their default nets
** give SlewRate 1 and PullDown 2.
*/
TEST_F(RoutedLoad, FirstFamilyPadAndClockSelectSettings)
{
    testWriteFile("pads.chp", "vrix 5\nfile FNX6A10\nlibrary demo gates 2 terms 3 ports 3\n"
                              "  gate PAD cell bidir term SLEWRATE port SLEWRATE end term WPD port WPD end end\n"
                              "  gate LG cell logic term CLKSEL port CLKSEL end end\nend\n"
                              "logical top gates 2 nets 2\n  gate pd master PAD cell P1 end\n"
                              "  gate lg master LG cell L1_1 end\n"
                              "  net VCC gate pd term SLEWRATE end end\n  net n1 gate pd term WPD end end\nend\n");
    ASSERT_EQ(lsLoadFile("pads.chp"), 5) << testLastMessage();
    dbsPartFamilyType(dbPart, 1);
    laConnectClockSelects();
    laSetPadSlewAndPullDown();
    uint32_t tpm = dbfTermTPM(termOf("lg", "CLKSEL"));
    ASSERT_NE(tpm, db0TPM);
    EXPECT_EQ(dboPortTPM(tpm), portOf("L1_1", "CLKSEL"));
    uint16_t pd = dbqGateName("pd");
    EXPECT_EQ(dbgGateSlewRate(pd), 1u);
    EXPECT_EQ(dbgGatePullDown(pd), 2u);
}

/* A link named twice is programmed once, where it was first listed. */
TEST_F(RoutedLoad, LinkNamedTwiceIsListedOnce)
{
    testWriteFile("twice.chp", std::string(fnx6r11Head) +
                                   "logical top gates 2 nets 1\n  gate p1 master BIPAD end\n"
                                   "  gate g1 master LUT cell L1_1 end\n"
                                   "  net a gate p1 term IZ end gate g1 term A6 end end\nend\n"
                                   "route\n  net a wire IO1.IZ wire L1_1.A6 end\nend\n"
                                   "link\n  X/H.0.3/L1_1.A6\n  X/H.0.3/L1_1.A6 res 0.5\nend\n");
    ASSERT_EQ(lsLoadFile("twice.chp"), 5) << testLastMessage();
    std::vector<uint32_t> prog = progLinks();
    ASSERT_EQ(prog.size(), 1u);
    EXPECT_EQ(dbnDesignProgLink(prog[0]), db0Link);
    EXPECT_EQ(dbgLinkScaledRes(prog[0]), 5000u) << "the second entry's attributes hold";
}

/* The warnings shown since the messages were last cleared, in order. */
static std::vector<std::string> warningsShown(void)
{
    std::vector<std::string> warnings;
    for (const TestMessage &m : testMessages())
        if (m.type == utMessageWarning) warnings.push_back(m.text);
    return warnings;
}

/*
** A pad gate is fixed by the package pin its cell is bonded to: the pin
** places it on that cell, fixed by the user, and a save writes the pin,
** which loads back to the same cell; the cell's own name is no pin.
*/
TEST_F(RoutedLoad, PadGatesAreFixedByTheirPackagePin)
{
    struct Case {
        const char *ident, *cell, *warning; /* cell null: loaded unplaced */
    } cases[] = {
        {"P1", "IO1", nullptr},
        {"P3", "IO2", nullptr}, /* pad 3, after the clock pad */
        {"IO1", nullptr, "Invalid fixed pin placement IO1 for gate p1 ignored"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("pin.chp", std::string(fnx6r11Head) + "logical top gates 2 nets 1\n  gate p1 master BIPAD cell " +
                                     c.ident + " end\n  gate g1 master LUT end\n" +
                                     "  net a gate p1 term IZ end gate g1 term A6 end end\nend\n");
        testClearMessages();
        ASSERT_EQ(lsLoadFile("pin.chp"), 5) << testLastMessage();
        EXPECT_EQ(warningsShown(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
        uint16_t p1 = dbqGateName("p1");
        if (!c.cell) {
            EXPECT_EQ(dboCellGate(p1), db0Cell);
            continue;
        }
        EXPECT_EQ(dboCellGate(p1), dbqCellName(c.cell));
        EXPECT_TRUE(dbgGateUserFixed(p1));
        ASSERT_EQ(lsSaveFile("saved.chp", LS_SAVE_ALL), LS_SAVE_OK);
        EXPECT_NE(testReadFile("saved.chp").find(std::string("  gate p1 master BIPAD cell ") + c.ident + " end"),
                  std::string::npos);
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        ASSERT_EQ(lsLoadFile("saved.chp"), 5) << testLastMessage();
        EXPECT_EQ(dboCellGate(dbqGateName("p1")), dbqCellName(c.cell)) << "the saved pin places the pad again";
    }
}

/* Fixed placements the part cannot give are dropped with a warning; the gates load unplaced. */
TEST_F(RoutedLoad, UnknownFixedPlacementsWarnAndLoadUnplaced)
{
    testWriteFile("fixed.chp", std::string(fnx6r11Head) +
                                   "logical top gates 2 nets 0\n  gate p1 master BIPAD cell NOPIN end\n"
                                   "  gate g1 master LUT cell NOCELL end\nend\n");
    ASSERT_EQ(lsLoadFile("fixed.chp"), 5) << testLastMessage();
    const std::vector<std::string> expected = {"Invalid fixed pin placement NOPIN for gate p1 ignored",
                                               "Invalid fixed placement NOCELL for gate g1 ignored"};
    EXPECT_EQ(warningsShown(), expected);
    for (const char *gate : {"p1", "g1"}) {
        EXPECT_EQ(dboCellGate(dbqGateName(gate)), db0Cell) << gate;
        EXPECT_FALSE(dbgGateFixed(dbqGateName(gate))) << gate;
    }
}
