/*
** clock_routing_test.cpp -- the clock router's full pass on FNX6R11: a
** load beside its bank's column-clock bundle, a load a stub away, loads of
** one bank sharing the bank route, and the routing check of the router's
** "Debug" option, also for a stub load that reaches its bank only through
** another load of its stub.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cr/crclock.h"
#include "cr/crddr.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "df/dfpartnames.h"
#include "ls/lsload.h"
#include "testsupport.h"

namespace {

/* A placed, unrouted design on FNX6R11: the clock pad CLK0 drives net clk to the loads named. */
std::string clockDesign(const std::vector<std::string> &loads)
{
    std::string text = "vrix 5\nfile FNX6R11\npackage PL84\ntools\n  design 9400\n  packer 9400\n  placer 9400\nend\n"
                       "library demo gates 2 terms 3 ports 3\n"
                       "  gate CLKPAD cell CLOCK\n    term IZ port IZ end\n  end\n"
                       "  gate FF cell LOGIC\n    term QC port QC end\n    term QR port QR end\n  end\nend\n"
                       "logical top gates 3 nets 1\n  gate c0 master CLKPAD end\n"
                       "  gate f1 master FF cell L1_1 end\n  gate f2 master FF cell L1_2 end\n"
                       "  net clk clock 1\n    gate c0 term IZ end\n";
    std::string place = "place up\n  cell CLK0\n    gate c0\n      term IZ port IZ end\n    end\n    net clk port IZ\n  end\n";
    for (const char *cell : {"L1_1", "L1_2"}) {
        std::string gate = std::string(cell) == "L1_1" ? "f1" : "f2";
        std::string terms, ports;
        for (const std::string &load : loads) {
            if (load.compare(0, 4, cell) != 0) continue;
            std::string term = load.substr(5);
            text += "    gate " + gate + " term " + term + " end\n";
            terms += "      term " + term + " port " + term + " end\n";
            ports += " port " + term;
        }
        if (terms.empty()) continue;
        place += "  cell " + std::string(cell) + "\n    gate " + gate + "\n" + terms + "    end\n    net clk" + ports +
                 "\n  end\n";
    }
    return text + "  end\nend\n" + place + "end\n";
}

class ClockRouting : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    void load(const std::vector<std::string> &loads)
    {
        testWriteFile("clock.chp", clockDesign(loads));
        ASSERT_EQ(lsLoadFile("clock.chp"), 5) << testLastMessage() << "\n" << clockDesign(loads);
        clk = dbqNetName("clk");
        ASSERT_NE(clk, db0Net);
    }
    uint32_t clk = db0Net;

    static uint32_t portOf(const char *cellName, const char *portName)
    {
        uint16_t cell = dbqCellName(cellName);
        return lsCellPortOfMport(cell, lsCellMportByName(cell, portName));
    }
    static uint32_t routeOf(uint32_t port) { return dbfWireRoute(dboWirePort(port)); }
    static uint32_t wireType(uint32_t route)
    {
        return dbgMbundWireType(dboMbundBund(dboBundWire(dboWireRoute(route))));
    }
    /* The routes the route is linked to. */
    static std::vector<uint32_t> linkedTo(uint32_t route)
    {
        std::vector<uint32_t> out;
        for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) {
            uint32_t p1 = dboParent1RouteChild1Link(l);
            out.push_back(p1 == route ? dboParent2RouteChild2Link(l) : p1);
        }
        return out;
    }
    static uint32_t countRoutes(uint32_t net)
    {
        uint32_t n = 0;
        for (uint32_t r = dbfNetRoute(net); r != db0Route; r = dbnNetRoute(r)) n++;
        return n;
    }
};

} // namespace

TEST_F(ClockRouting, LoadsReachTheirBanksDirectlyOrThroughAStub)
{
    load({"L1_1.QC", "L1_1.QR", "L1_2.QC"});
    try {
        EXPECT_EQ(crClockRoute(), 0) << testLastMessage();
    } catch (const TestExit &e) {
        FAIL() << "exit: " << e.text;
    }
    EXPECT_FALSE(crStarted()) << "the pass ends the module";

    /* both loads of L1_1's bank: one link each, to the one column-clock route of the bank */
    uint32_t qc = routeOf(portOf("L1_1", "QC")), qr = routeOf(portOf("L1_1", "QR"));
    ASSERT_NE(qc, db0Route);
    ASSERT_NE(qr, db0Route);
    std::vector<uint32_t> fromQc = linkedTo(qc), fromQr = linkedTo(qr);
    ASSERT_EQ(fromQc.size(), 1u);
    ASSERT_EQ(fromQr.size(), 1u);
    EXPECT_EQ(fromQc[0], fromQr[0]) << "the bank route is shared";
    uint32_t bankRoute = fromQc[0];
    EXPECT_EQ(wireType(bankRoute), (uint32_t)DB_WIRE_VCLOCK);
    EXPECT_EQ(dboNetRoute(bankRoute), clk);
    EXPECT_EQ(dbgChanNumber(dboChanBund(dboBundWire(dboWireRoute(bankRoute)))), 1u);

    /* L1_2's load: a stub route linked to the port route only */
    uint32_t stubLoad = routeOf(portOf("L1_2", "QC"));
    ASSERT_NE(stubLoad, db0Route);
    std::vector<uint32_t> fromStubLoad = linkedTo(stubLoad);
    ASSERT_EQ(fromStubLoad.size(), 1u);
    uint32_t stub = fromStubLoad[0];
    EXPECT_EQ(wireType(stub), (uint32_t)DB_WIRE_HCLOCK2);
    EXPECT_EQ(linkedTo(stub), std::vector<uint32_t>{stubLoad}) << "the stub is not linked to the bank route";
    /* the stub's bank got its column-clock route, linked to nothing */
    uint32_t otherBank = db0Route;
    for (uint32_t r = dbfNetRoute(clk); r != db0Route; r = dbnNetRoute(r))
        if (wireType(r) == DB_WIRE_VCLOCK && r != bankRoute) otherBank = r;
    ASSERT_NE(otherBank, db0Route);
    EXPECT_TRUE(linkedTo(otherBank).empty());
    /* the three port routes, the stub and the two bank routes; the driver's HSCK wire is not routed */
    EXPECT_EQ(countRoutes(clk), 6u);
}

TEST_F(ClockRouting, RoutingCheckOfTheDebugOption)
{
    struct Case {
        const char *name;
        std::vector<std::string> loads;
        const char *exit; /* the exit text, null when the pass ends normally */
    } cases[] = {
        {"loads beside the column-clock bundle reach it", {"L1_1.QC", "L1_1.QR"}, nullptr},
        {"a stub with no column-clock spine of its own does not",
         {"L1_1.QC", "L1_2.QC"},
         "Port QC on cell L1_2 not routed for clock net clk."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(dbStart(), 0);
        load(c.loads);
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_ROUTER), "Debug", 1);
        if (c.exit == nullptr) {
            EXPECT_EQ(crClockRoute(), 0) << testLastMessage();
        } else {
            EXPECT_UT_EXIT(crClockRoute(), c.exit);
        }
    }
    /* without the option the same design routes without a check */
    ASSERT_EQ(dbStart(), 0);
    load({"L1_1.QC", "L1_2.QC"});
    EXPECT_EQ(crClockRoute(), 0) << testLastMessage();
}

TEST_F(ClockRouting, RouteCycleEndsTheCheckAndMissingSpineEndsThePass)
{
    /* a cycle port -> stub -> a third route -> port reaches no column clock: the check ends, naming the load */
    load({"L1_2.QC"});
    ASSERT_EQ(crClockRoute(), 0) << testLastMessage();
    uint32_t port = routeOf(portOf("L1_2", "QC"));
    ASSERT_EQ(linkedTo(port).size(), 1u);
    uint32_t stub = linkedTo(port)[0];
    uint32_t third = dbBuildRoute(clk, dboWirePort(portOf("L1_2", "QR")));
    dbBuildLink(port, third);
    dbBuildLink(third, stub);
    EXPECT_UT_EXIT(checkClockNetRouted(clk), "Port QC on cell L1_2 not routed for clock net clk.");
    EXPECT_FALSE(routeReachesClockTrack(clk, stub, db0Route));

    /* a network linked to its spine whose HSCK wire has no VSCK neighbour ends the pass, naming it */
    ASSERT_EQ(dbStart(), 0);
    load({"L1_1.QC"});
    uint32_t hs = dbBuildNet("hs");
    uint32_t ic = portOf("CLK0", "IC");
    ASSERT_NE(ic, db0Port);
    dbiNetPort(hs, ic);
    dbsCNDescHasHSCKLink(0, 1);
    EXPECT_UT_EXIT(crClockRoute(), "CR: linkHsckWires: No VSCK wire beside the HSCK wire of clock network 0");
}

TEST_F(ClockRouting, EachNetStartsWithNoBankRoute)
{
    load({"L1_1.QC"});
    crStartRecords();
    uint32_t route = dbBuildRoute(clk, dboWirePort(portOf("L1_1", "QC")));
    uint32_t banks = 0;
    for (uint32_t b = dbMainBlock.BankFirst; b != db0Bank; b = dbnBank_(b), banks++) crsBankfRoute(b, route);
    ASSERT_GT(banks, 1u);
    clearBankClockRoutes();
    for (uint32_t b = dbMainBlock.BankFirst; b != db0Bank; b = dbnBank_(b)) EXPECT_EQ(crgBankfRoute(b), cr0Route);
    crEndRecords();
}

TEST_F(ClockRouting, AStubLoadReachesThroughAnotherLoadOfItsStub)
{
    /* L1_2's two loads share one stub, which has no column-clock spine of its own */
    load({"L1_1.QC", "L1_2.QC", "L1_2.QR"});
    ASSERT_EQ(crClockRoute(), 0) << testLastMessage();
    uint32_t qc = routeOf(portOf("L1_2", "QC")), qr = routeOf(portOf("L1_2", "QR"));
    ASSERT_EQ(linkedTo(qc).size(), 1u);
    ASSERT_EQ(linkedTo(qr), linkedTo(qc)) << "both loads hang from the one stub";
    EXPECT_UT_EXIT(checkClockNetRouted(clk), "Port QR on cell L1_2 not routed for clock net clk.");
    /* QR linked to L1_1's bank route as well: QC reaches it through the stub and QR, in every check of the net */
    std::vector<uint32_t> bank = linkedTo(routeOf(portOf("L1_1", "QC")));
    ASSERT_EQ(bank.size(), 1u);
    dbBuildLink(qr, bank[0]);
    try {
        checkClockNetRouted(clk);
        checkClockNetRouted(clk);
    } catch (const TestExit &e) {
        FAIL() << "exit: " << e.text;
    }
    EXPECT_TRUE(routeReachesClockTrack(clk, qc, db0Route));
    EXPECT_FALSE(routeReachesClockTrack(clk, linkedTo(qc)[0], qr)) << "the stub, not back through the load it came from";
}
