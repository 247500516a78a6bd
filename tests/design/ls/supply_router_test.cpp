/*
** supply_router_test.cpp -- the supply router of families 1 to 6 and its
** undo: ties of unused gates and pads by family and UnusedIO, supply links
** of ports on VCC and GND, the tie-off of unused clock networks, the
** clock-network conflict that ends the routing but not the load, and the
** restore that the router's undo calls.
*/
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "cr/crddr.h"
#include "dm/dmrestore.h"
#include "ls/lsload.h"
#include "routerfixture.h"

namespace {

class SupplyRouter : public RouterFixture {
protected:
    /* 'V' VCC, 'G' GND, '-' no net, '?' another net. */
    char level(uint32_t net) const { return net == vcc ? 'V' : net == gnd ? 'G' : net == db0Net ? '-' : '?'; }
    std::string inputs(uint16_t cell) const
    {
        std::string s;
        for (const char *n : {"A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2",
                              "F1", "F2", "F3", "F4", "F5", "F6"})
            s += level(netOf(cell, n));
        return s;
    }
    /* The text the call ends the program with, "" when it returns. */
    template <class F> static std::string exitText(F call)
    {
        try {
            call();
        } catch (const TestExit &e) {
            return e.text;
        }
        return "";
    }
    static bool endsWith(const std::string &text, const std::string &tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    /* Family 2 with the embedded block's two ROM bits "10" on wires beside VCC and GND (GND of the first only
       withTieOff): the ROM bunds and the supply bunds. */
    std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> romBits(bool withTieOff)
    {
        fxFamily(2);
        uint16_t opt = dbBuildStringOpt(DB_TOOL_ROUTER, "ZebBits", "10", 0); /* bit 0 is '0', bit 1 '1' */
        uint32_t info = dbcOInfo(2);
        dbsOInfoIsZEB(info, 1);
        dbsOInfoMaxLen(info, 2);
        dbiOptOInfo(opt, info);
        uint32_t rom0 = bund(1), rom1 = bund(1), vvcc = bund(SR_WIRE_VVCC), hgnd = bund(SR_WIRE_HGND);
        dbOInfoWires[dbgOInfofxWire_(info)] = wireOf(rom0);
        dbOInfoWires[dbgOInfofxWire_(info) + 1] = wireOf(rom1);
        adjacent(rom0, vvcc);
        if (withTieOff) adjacent(rom0, hgnd);
        adjacent(rom1, hgnd);
        adjacent(rom1, vvcc);
        return {rom0, rom1, vvcc, hgnd};
    }
};

} // namespace

/* Unused gates take the family's levels; a gate with a used output or a signal input keeps its nets. */
TEST_F(SupplyRouter, UnusedGatesTakeTheFamilyTies)
{
    struct Case {
        uint32_t family;
        const char *netOn; /* port put on a signal net first, or null */
        const char *expect; /* A1..A6 B1 B2 C1 C2 D1 D2 E1 E2 F1..F6 */
        uint8_t andTied;
    } cases[] = {
        {1, nullptr, "GVGVGV" "-V" "-V" "-V" "-V" "GVGVGV", 63},
        {3, nullptr, "-V----" "-V" "-V" "-V" "-V" "-V----", 63},
        {6, "D1", "-V----" "-V" "-V" "??" "-V" "-V----", 55},
        {1, "Q2Z", "GVGVGV" "-V" "-V" "--" "--" "------", 7},
        {3, "Q2Z", "-V----" "-V" "-V" "-V" "-V" "-V----", 63},
        {5, "OZ", "-?----" "--" "--" "--" "--" "------", 0},
    };
    for (const Case &c : cases) {
        fxFamily(c.family);
        uint16_t cell = cellOf(logic, "L1");
        uint32_t signal = fxNet("s");
        if (c.netOn) dbsPortoNet(port(cell, c.netOn), signal);
        if (c.netOn && std::string(c.netOn) == "D1") dbsPortoNet(port(cell, "D2"), signal);
        if (c.netOn && std::string(c.netOn) == "OZ") dbsPortoNet(port(cell, "A2"), signal);
        srSupplyRoute();
        std::string want = c.expect;
        EXPECT_EQ(inputs(cell), want) << "family " << c.family << " " << (c.netOn ? c.netOn : "");
        EXPECT_EQ(dbgCellAndTied(cell), c.andTied) << c.family;
    }
}

/* An unused bonded pad takes the UnusedIO levels; family 1 ties OSEL and ESEL to VCC before it reads them. */
TEST_F(SupplyRouter, UnusedBondedPadsTakeTheUnusedIOLevels)
{
    struct Case {
        uint32_t family;
        const char *value;
        const char *ports;  /* the pad's ports looked at, by name */
        const char *expect; /* their levels */
    } cases[] = {
        {3, "0", "I1 I2 IE", "VGV"},
        {3, "1", "I1 I2 IE", "GVV"},
        {4, "Z", "I1 I2 IE", "VGG"},
        {6, "z", "I1 I2 IE", "VGG"},
        {1, "0", "OQI IE OSEL ESEL I1", "GVVV-"},
        {1, "1", "OQI IE OSEL ESEL", "VVVV"},
        {1, "z", "OQI IE OSEL ESEL", "VGVV"},
    };
    for (const Case &c : cases) {
        fxFamily(c.family);
        unusedIO(c.value);
        uint16_t pad = cellOf(bidir, "P1");
        fxBond(pack, pad);
        uint16_t loose = cellOf(bidir, "P2"); /* no pin: left alone */
        srSupplyRoute();
        std::string got, names = c.ports;
        for (size_t at = 0; at < names.size();) {
            size_t end = names.find(' ', at);
            if (end == std::string::npos) end = names.size();
            got += level(netOf(pad, names.substr(at, end - at).c_str()));
            EXPECT_EQ(netOf(loose, names.substr(at, end - at).c_str()), db0Net);
            at = end + 1;
        }
        EXPECT_EQ(got, c.expect) << "family " << c.family << " UnusedIO " << c.value;
        CellFixture::TearDown();
        SetUp();
    }
}

TEST_F(SupplyRouter, IllegalUnusedIOEndsTheProgramNamingIt)
{
    for (uint32_t family : {3u, 1u}) {
        fxFamily(family);
        unusedIO("2");
        uint16_t pad = cellOf(bidir, "P1");
        fxBond(pack, pad);
        EXPECT_UT_EXIT(srSupplyRoute(), "preProcessUnusedBidirPad: illegal unusedIO value 2");
        if (family == 1) {
            EXPECT_EQ(netOf(pad, "OSEL"), vcc);
            EXPECT_EQ(netOf(pad, "ESEL"), vcc);
        }
        CellFixture::TearDown();
        SetUp();
    }
}

/* Every supply port with a wire gets one route and one link to its supply; ports of one supply bund share its route. */
TEST_F(SupplyRouter, SupplyPortsAreLinkedToTheAdjacentSupply)
{
    fxFamily(3);
    uint16_t cell = cellOf(logic, "L1");
    uint32_t a = port(cell, "QS"), b = port(cell, "QR"), c = port(cell, "QC"), d = port(cell, "A1");
    dbsPortoNet(a, vcc);
    dbsPortoNet(b, vcc);
    dbsPortoNet(c, gnd);
    uint32_t vvcc = bund(SR_WIRE_VVCC), hvcc = bund(SR_WIRE_HVCC), hgnd = bund(SR_WIRE_HGND);
    uint32_t ba = wirePort(a), bb = wirePort(b), bc = wirePort(c);
    wirePort(d); /* no net: no route */
    /* adjacency lists read newest first: ba's reads HGND (the wrong supply: skipped), VVCC, HVCC */
    adjacent(ba, hvcc);
    adjacent(ba, vvcc);
    adjacent(ba, hgnd);
    adjacent(bb, vvcc);
    adjacent(bc, hgnd);
    adjacent(bc, vvcc);
    uint32_t routesBefore = routeCount(), linksBefore = linkCount();
    srSupplyRoute();
    EXPECT_EQ(routeCount() - routesBefore, 3u + 2u) << "three port routes, two supply routes";
    EXPECT_EQ(linkCount() - linksBefore, 3u);
    uint32_t supplyVcc = dbfBundRoute(vvcc), supplyGnd = dbfBundRoute(hgnd);
    ASSERT_NE(supplyVcc, db0Route);
    EXPECT_EQ(dboNetRoute(supplyVcc), vcc);
    EXPECT_EQ(dboNetRoute(supplyGnd), gnd);
    EXPECT_EQ(dbfBundRoute(hvcc), db0Route);
    for (auto [p, supply] : {std::pair{a, supplyVcc}, std::pair{b, supplyVcc}, std::pair{c, supplyGnd}}) {
        uint32_t route = dbfWireRoute(dboWirePort(p));
        ASSERT_NE(route, db0Route);
        EXPECT_EQ(dboNetRoute(route), dboNetPort(p));
        EXPECT_NE(linkBetween(route, supply), db0Link);
    }
    EXPECT_EQ(dbfWireRoute(dboWirePort(d)), db0Route);
}

TEST_F(SupplyRouter, SupplyPortWithoutThatSupplyEndsTheProgram)
{
    fxFamily(4);
    uint16_t cell = cellOf(logic, "L7");
    uint32_t p = port(cell, "QS");
    dbsPortoNet(p, vcc);
    adjacent(wirePort(p), bund(SR_WIRE_VGND));
    EXPECT_UT_EXIT(srSupplyRoute(), "findPortSupplyRoute: Port L7.QS has no VCC adjacency");
}

/* The old router keeps the cells' nets but still links the ports already on a supply. */
TEST_F(SupplyRouter, OldSupplyRouterSkipsTheTiesOnly)
{
    fxFamily(3);
    testWriteFile("fenx.ini", "[Debug]\r\nOldSupplyRouter=TRUE\r\n");
    uint16_t cell = cellOf(logic, "L1");
    uint32_t p = port(cell, "QS");
    dbsPortoNet(p, gnd);
    adjacent(wirePort(p), bund(SR_WIRE_VGND));
    testClearMessages();
    srSupplyRoute();
    EXPECT_EQ(testLastMessage(), "Using old supply router - compatibility mode");
    EXPECT_EQ(inputs(cell), std::string(20, '-'));
    EXPECT_EQ(dbgCellAndTied(cell), 0);
    EXPECT_NE(dbfWireRoute(dboWirePort(p)), db0Route);
}

/* The undo puts tied inputs back on their defaults, clears AndTied, and a second run changes nothing. */
TEST_F(SupplyRouter, RestoreTwiceEqualsOnce)
{
    for (uint32_t family : {1u, 3u}) {
        fxFamily(family);
        unusedIO("1");
        uint16_t cell = cellOf(logic, "L1");
        dbsMportoUNet(dboMportPort(port(cell, "F3")), gnd); /* a default that is a supply */
        dbsPortoNet(port(cell, "F3"), gnd);
        uint16_t pad = cellOf(bidir, "P1");
        fxBond(pack, pad);
        testClearMessages();
        srSupplyRoute();
        ASSERT_EQ(dbgCellAndTied(cell), 63) << testLastMessage();
        std::string tiedPad = std::string(1, level(netOf(pad, "IE")));
        EXPECT_EQ(tiedPad, "V");
        srRestore();
        std::string once = inputs(cell);
        EXPECT_EQ(once, "------" "--" "--" "--" "--" "--G---") << family;
        EXPECT_EQ(netOf(pad, "IE"), db0Net);
        EXPECT_EQ(netOf(pad, "OSEL"), db0Net);
        srRestore();
        EXPECT_EQ(inputs(cell), once);
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) EXPECT_EQ(dbgCellAndTied(c), 0);
        CellFixture::TearDown();
        SetUp();
    }
}

/* Every load makes the router's undo the restore of the supply ties. */
TEST_F(SupplyRouter, LoadInstallsTheRestore)
{
    r2SupplyRestoreFn = nullptr;
    EXPECT_LT(lsLoadFile("absent.chp"), 0);
    EXPECT_EQ(r2SupplyRestoreFn, &srRestore);
}

/* An unused network's HSCK wire goes on GND, linked to its GND neighbour; none stops the routing with its message,
   except on family 2. */
TEST_F(SupplyRouter, UnusedClockNetworksAreTiedOff)
{
    struct Case {
        uint32_t family;
        uint32_t neighbour; /* wire type of the bund beside the HSCK wire, 0 for none */
        bool autoAssigned;
        const char *error; /* null when the routing goes through */
        bool linked;
    } cases[] = {
        {3, SR_WIRE_HGND, false, nullptr, true},
        {6, SR_WIRE_VGND, true, nullptr, true},
        {4, SR_WIRE_VVCC, false, "tieOffClockHSCKWire: No adjacent tie-off", false},
        {2, 0, true, "tieOffClockHSCKWire: No adjacent tie-off", false},
        {2, 0, false, nullptr, false},
    };
    for (const Case &c : cases) {
        fxFamily(c.family);
        uint32_t hsck = bund(1);
        uint32_t tie = c.neighbour ? bund(c.neighbour) : db0Bund;
        if (tie != db0Bund) adjacent(hsck, tie);
        uint32_t cnd = dbcCNDesc();
        dbiCNDescHSCKWire(cnd, wireOf(hsck));
        dbsCNDescAutoAssigned(cnd, c.autoAssigned);
        dbcCNDesc(); /* a network without HSCK wire: skipped */
        testClearMessages();
        srSupplyRoute();
        if (c.error) {
            EXPECT_EQ(testLastMessage(), c.error);
            EXPECT_EQ(linkCount(), 0u);
        } else {
            uint32_t route = dbfWireRoute(wireOf(hsck));
            ASSERT_NE(route, db0Route) << c.family;
            EXPECT_EQ(dboNetRoute(route), gnd);
            EXPECT_EQ(linkCount(), c.linked ? 1u : 0u) << c.family;
            if (c.linked) {
                EXPECT_NE(linkBetween(dbfWireRoute(wireOf(tie)), route), db0Link);
            }
        }
        EXPECT_FALSE(crStarted()) << "the module ends with the tie-off, refused or not";
        CellFixture::TearDown();
        SetUp();
    }
}

/* Two clock nets on one network: the routing ends with the conflict and the abort flag, the caller goes on. */
TEST_F(SupplyRouter, ClockNetworkConflictEndsTheRoutingOnly)
{
    fxFamily(3);
    uint16_t clock = fxMcell(DB_MCELL_CLOCK, "CLOCK", 1);
    uint16_t out1 = fxTypedMport(clock, 485, 2, "IC"), out2 = fxTypedMport(clock, 488, 2, "IQ");
    uint16_t pad = fxCell(clock, "CK0");
    uint32_t cnd = dbcCNDesc();
    dbiCellCNDesc(pad, cnd);
    uint16_t cell = cellOf(logic, "L1");
    uint32_t n1 = fxNet("clk_a"), n2 = fxNet("clk_b");
    for (uint32_t n : {n1, n2}) dbsNetClock(n, 1);
    fxPort(pad, out1, n1);
    fxPort(pad, out2, n2);
    dbiNetPort(n1, port(cell, "QC"));
    dbiNetPort(n2, port(cell, "QS"));
    testClearMessages();
    srSupplyRoute();
    EXPECT_EQ(testLastMessage(), "Conflict in clock network assignments between clk_b & clk_a");
    EXPECT_EQ(utAbortFlag, 1);
    crEndRecords();
    utAbortFlag = 0;
}

/* A bank's shift wire goes on VCC when its column-clock wire is routed, else on GND, linked to that vertical supply. */
TEST_F(SupplyRouter, BankShiftWiresFollowTheColumnClocks)
{
    struct Case {
        bool clockRouted, shiftWire, clockTrack;
        const char *exit; /* null: the shift wire's tie is looked at */
        char expect;
    } cases[] = {
        {true, true, true, nullptr, 'V'},
        {false, true, true, nullptr, 'G'},
        {true, false, true, "tieOffBankShiftWire: No shift wire for bank 0 in channel 1", 0},
        {true, true, false, "bankIsUsed: Clock Track does not exist for CND 0, in chan 1", 0},
    };
    for (const Case &c : cases) {
        fxFamily(3);
        dbsPartNumVChan(dbPart, 4);
        uint16_t mid = dbBuildChan(2, 2, 0, 0, 10), vchan = dbBuildChan(1, 1, 0, 0, 10);
        dbsPartMidHChan(dbPart, mid);
        uint32_t bank = dbcBank();
        dbsBankoVChan(bank, vchan);
        dbsBankStartIndex(bank, 0); /* above the middle channel: the top shift track */
        uint32_t cnd = dbcCNDesc();
        dbsCNDescVCLOCKTrackIndexOdd(cnd, 5);
        dbsCNDescVCLOCKTrackIndexEven(cnd, 6);
        dbsCNDescHSHIFTTrackIndexTop(cnd, 7);
        dbsCNDescHSHIFTTrackIndexBot(cnd, 8);
        uint16_t clockTrack = dbBuildTrack(dbBuildCorr(vchan, SR_WIRE_VCLOCK, 1), 0);
        dbsTrackChanIndex(clockTrack, c.clockTrack ? 5 : 4);
        uint32_t clockWire = wireOf(bund(SR_WIRE_VCLOCK, vchan, 0, 3));
        dbiTrackWire(clockTrack, clockWire);
        if (c.clockRouted) dbBuildRoute(fxNet("clk"), clockWire);
        uint16_t shiftTrack = dbBuildTrack(dbBuildCorr(mid, SR_WIRE_HSHIFT, 1), 0);
        dbsTrackChanIndex(shiftTrack, 7);
        uint32_t shiftBund = bund(SR_WIRE_HSHIFT, mid, c.shiftWire ? 0 : 2, 3);
        dbiTrackWire(shiftTrack, wireOf(shiftBund));
        uint32_t vvcc = bund(SR_WIRE_VVCC), vgnd = bund(SR_WIRE_VGND), hvcc = bund(SR_WIRE_HVCC);
        adjacent(shiftBund, vvcc);
        adjacent(shiftBund, vgnd);
        adjacent(shiftBund, hvcc); /* read first, but not a vertical supply */
        if (c.exit) {
            EXPECT_UT_EXIT(srSupplyRoute(), c.exit);
        } else {
            srSupplyRoute();
            uint32_t route = dbfWireRoute(wireOf(shiftBund));
            ASSERT_NE(route, db0Route);
            EXPECT_EQ(level(dboNetRoute(route)), c.expect);
            EXPECT_NE(linkBetween(route, dbfBundRoute(c.expect == 'V' ? vvcc : vgnd)), db0Link);
            EXPECT_EQ(dbfBundRoute(hvcc), db0Route);
        }
        CellFixture::TearDown();
        SetUp();
    }
}

/* Family 1: an IO bank's reference wire is on VCC when a pad of the bank has ISEL on GND with a wire. */
TEST_F(SupplyRouter, IoBankReferenceWiresOnFamilyOne)
{
    for (bool iselOnGnd : {true, false}) {
        fxFamily(1);
        uint32_t iobank = dbcIOBank();
        dbsIOBankNameSym(iobank, dbBuildSym("BANK1"));
        uint32_t vref = bund(1), vvcc = bund(SR_WIRE_VVCC), vgnd = bund(SR_WIRE_VGND);
        adjacent(vref, vgnd);
        adjacent(vref, vvcc);
        dbsIOBankVref(iobank, wireOf(vref));
        uint16_t pad = cellOf(bidir, "P1");
        dbiIOBankCell(iobank, pad);
        uint32_t isel = port(pad, "ISEL");
        adjacent(wirePort(isel), vgnd);
        if (iselOnGnd) dbsPortoNet(isel, gnd);
        srSupplyRoute();
        uint32_t route = dbfWireRoute(wireOf(vref));
        ASSERT_NE(route, db0Route);
        EXPECT_EQ(dboNetRoute(route), iselOnGnd ? vcc : gnd);
        EXPECT_NE(linkBetween(route, dbfBundRoute(iselOnGnd ? vvcc : vgnd)), db0Link);
        CellFixture::TearDown();
        SetUp();
    }
    fxFamily(1);
    uint32_t iobank = dbcIOBank();
    dbsIOBankNameSym(iobank, dbBuildSym("BANK2"));
    uint32_t vref = bund(1);
    adjacent(vref, bund(SR_WIRE_VVCC));
    dbsIOBankVref(iobank, wireOf(vref));
    EXPECT_UT_EXIT(srSupplyRoute(), "routeIoBankVref: No GND supply next to the Vref wire of IO bank BANK2");
}

/* Family 2: each configuration bit of the embedded block ties its ROM wire to the adjacent supply of its value. */
TEST_F(SupplyRouter, EmbeddedBlockBitsTieTheirRomWires)
{
    for (bool withTieOff : {true, false}) {
        auto [rom0, rom1, vvcc, hgnd] = romBits(withTieOff);
        if (!withTieOff) {
            EXPECT_UT_EXIT(srSupplyRoute(), "srZebRoutePontrelModule: No adjacent tie-off");
            break;
        }
        srSupplyRoute();
        for (auto [rom, supply, net] : {std::tuple{rom0, hgnd, gnd}, std::tuple{rom1, vvcc, vcc}}) {
            uint32_t route = dbfWireRoute(wireOf(rom));
            ASSERT_NE(route, db0Route);
            EXPECT_EQ(dboNetRoute(route), net);
            EXPECT_NE(linkBetween(dbfWireRoute(wireOf(supply)), route), db0Link);
        }
        CellFixture::TearDown();
        SetUp();
    }
}

/* The unroute takes each ROM wire's route and link away, and the supply route once nothing else hangs on it. */
TEST_F(SupplyRouter, UnroutingTheRomBitsUndoesTheirTies)
{
    auto [rom0, rom1, vvcc, hgnd] = romBits(true);
    srSupplyRoute();
    uint32_t vccRoute = dbfWireRoute(wireOf(vvcc)), gndRoute = dbfWireRoute(wireOf(hgnd));
    ASSERT_NE(vccRoute, db0Route);
    ASSERT_NE(gndRoute, db0Route);
    uint32_t kept = dbBuildRoute(vcc, wireOf(bund(1))); /* something else on the VCC supply */
    dbBuildLink(vccRoute, kept);
    uint32_t routes = routeCount(), links = linkCount();
    srUnrouteZebPontrelModule();
    EXPECT_EQ(dbfWireRoute(wireOf(rom0)), db0Route);
    EXPECT_EQ(dbfWireRoute(wireOf(rom1)), db0Route);
    EXPECT_EQ(dbfWireRoute(wireOf(hgnd)), db0Route) << "no link was left on the GND supply";
    EXPECT_EQ(dbfWireRoute(wireOf(vvcc)), vccRoute) << "the VCC supply keeps its other link";
    EXPECT_NE(linkBetween(vccRoute, kept), db0Link);
    EXPECT_EQ(routeCount(), routes - 3);
    EXPECT_EQ(linkCount(), links - 2);
    std::string text = exitText(srUnrouteZebPontrelModule);
    EXPECT_EQ(text.rfind("Assertion failed in file sr\\srsupply on line ", 0), 0u) << text;
    EXPECT_TRUE(endsWith(text, ": dbtRouteExists(dbfWireRoute(romWire))")) << "a second unroute: " << text;
}

/* The pad check holds the ties the router made against the design's tie-off, port by port. */
TEST_F(SupplyRouter, PadTieCheckComparesTheUnusedIOTieOff)
{
    struct Case {
        uint32_t family;
        const char *value;  /* the router's UnusedIO */
        uint32_t tieOff;    /* the design's UnusedIOTieOff */
        const char *failed; /* the assertion's text, or "" */
    } cases[] = {
        {3, "0", 0, ""},
        {3, "1", 1, ""},
        {3, "Z", 2, ""},
        {3, "0", 1, "dboNetPort(I1) == NETGND"},
        {3, "0", 2, "dboNetPort(IE) == NETGND"},
        {3, "0", 7, ""}, /* not a tie-off: nothing to compare */
        {1, "Z", 2, ""},
        {1, "1", 0, "dboNetPort(OQI) == NETGND"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + c.value + " " + std::to_string(c.tieOff));
        fxFamily(c.family);
        unusedIO(c.value);
        fxBond(pack, cellOf(bidir, "P1"));
        srSupplyRoute();
        dbsDesignUnusedIOTieOff(dbDesign, c.tieOff);
        std::string text = exitText(checkBidirPadTies);
        if (*c.failed) {
            EXPECT_TRUE(endsWith(text, std::string(": ") + c.failed)) << text;
        } else {
            EXPECT_EQ(text, "");
        }
        CellFixture::TearDown();
        SetUp();
    }
}

/* Serial-link parts: the free logic wires of the last horizontal channel go on GND, linked to the GND beside them. */
TEST_F(SupplyRouter, FreeEdgeLogicWiresOfSerialLinkParts)
{
    fxFamily(1);
    dbsPartType(dbPart, 23);
    dbsPartNumHChan(dbPart, 1);
    uint32_t logicWires = bund(SR_WIRE_HLOGL), vgnd = bund(SR_WIRE_VGND);
    uint32_t free = wireOf(logicWires), taken = dbBuildWire(logicWires, db0Mwire);
    uint16_t cell = cellOf(logic, "L1");
    dbiWirePort(taken, port(cell, "QZ"));
    adjacent(logicWires, vgnd);
    adjacent(vgnd, logicWires);
    srSupplyRoute();
    uint32_t route = dbfWireRoute(free), supply = dbfWireRoute(wireOf(vgnd));
    ASSERT_NE(route, db0Route);
    EXPECT_EQ(dboNetRoute(route), gnd);
    EXPECT_EQ(dboNetRoute(supply), gnd);
    EXPECT_NE(linkBetween(supply, route), db0Link);
    EXPECT_EQ(dbfWireRoute(taken), db0Route) << "a wire with a port is the design's";
}
