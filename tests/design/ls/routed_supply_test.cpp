/*
** routed_supply_test.cpp -- the supply routers at the end of the route
** section of routed designs on FNX6R11 (family 6) and FNX7R07 (family 7):
** the supply link of every port on VCC or GND, the ties of unused cells
** and bonded pads, the clock tie-offs, the router's undo, and the first
** family's channel supplies and clock enables.
*/
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "df/dfpartnames.h"
#include "cr/crnetworks.h"
#include "dm/dmrestore.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "sr/srsupply.h"
#include "testsupport.h"

namespace {

class RoutedSupply : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    void load(const char *name, int16_t version)
    {
        std::string path = std::string(FENNIC_TEST_DATA) + "/ls/" + name;
        ASSERT_EQ(lsLoadFile(path.c_str()), version) << testLastMessage();
        vcc = dbgDesignNetVcc(dbDesign);
        gnd = dbgDesignNetGnd(dbDesign);
    }
    uint32_t vcc = 0, gnd = 0;

    static uint32_t portOf(const char *cellName, const char *portName)
    {
        uint16_t cell = dbqCellName(cellName);
        return lsCellPortOfMport(cell, lsCellMportByName(cell, portName));
    }
    static uint32_t wireType(uint32_t wire) { return dbgMbundWireType(dboMbundBund(dboBundWire(wire))); }
    static std::vector<uint32_t> linksOf(uint32_t route)
    {
        std::vector<uint32_t> out;
        for (uint32_t l = dbfRouteLink(route); l != db0Link; l = dbnRouteLink(route, l)) out.push_back(l);
        return out;
    }
    /* The route's only link's other route, none unless it has exactly one link with the route as first parent. */
    static uint32_t onlySupplyOf(uint32_t route)
    {
        std::vector<uint32_t> links = linksOf(route);
        if (links.size() != 1 || dboParent1RouteChild1Link(links[0]) != route) return db0Route;
        return dboParent2RouteChild2Link(links[0]);
    }
    bool isSupplyOf(uint32_t route, uint32_t net) const
    {
        uint32_t type = wireType(dboWireRoute(route));
        return dboNetRoute(route) == net &&
               (net == vcc ? type == SR_WIRE_VVCC || type == SR_WIRE_HVCC : type == SR_WIRE_VGND || type == SR_WIRE_HGND);
    }
    /* 'V', 'G' or '-' for the net of the cell's port. */
    char level(const char *cell, const char *port) const
    {
        uint32_t net = dboNetPort(portOf(cell, port));
        return net == vcc ? 'V' : net == gnd ? 'G' : net == db0Net ? '-' : '?';
    }
    /* Every port on a supply with a wire: one route of its net, one link to an adjacent supply route. */
    void expectSupplyPortsLinked(size_t atLeast) const
    {
        size_t seen = 0;
        for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
            uint32_t net = dboNetPort(port), wire = dboWirePort(port);
            if ((net != vcc && net != gnd) || net == db0Net || wire == db0Wire) continue;
            seen++;
            std::string name = std::string(dbSymText(dbgCellNameSym(dboCellPort(port)))) + "." +
                               dbSymText(dbgMportNameSym(dboMportPort(port)));
            uint32_t route = dbfWireRoute(wire);
            ASSERT_NE(route, db0Route) << name;
            EXPECT_EQ(dboNetRoute(route), net) << name;
            uint32_t supply = onlySupplyOf(route);
            ASSERT_NE(supply, db0Route) << name;
            EXPECT_TRUE(isSupplyOf(supply, net)) << name;
            EXPECT_NE(dbqAdjBundBund(dboBundWire(wire), dboBundWire(dboWireRoute(supply))), db0Adj) << name;
        }
        EXPECT_GE(seen, atLeast);
    }
};

const char *const logicInputs[] = {"A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "C1", "C2",
                                   "D1", "D2", "E1", "E2", "F1", "F2", "F3", "F4", "F5", "F6"};

} // namespace

TEST_F(RoutedSupply, Fnx6r11SupplyPortsAndTies)
{
    load("fnx6r11_routed.chp", 5);
    /* the unused cells: every gate tied, only the second input of each on VCC */
    for (const char *cell : {"L1_2", "L2_2"}) {
        std::string got;
        for (const char *in : logicInputs) got += level(cell, in);
        EXPECT_EQ(got, "-V----" "-V" "-V" "-V" "-V" "-V----") << cell;
        EXPECT_EQ(dbgCellAndTied(dbqCellName(cell)), 63) << cell;
    }
    EXPECT_EQ(dbgCellAndTied(dbqCellName("L1_1")), 0) << "its register output is used by every gate";
    /* the bonded unused pad takes the UnusedIO levels, the unbonded one keeps its inputs */
    std::map<std::string, std::string> padLevels = {{"0", "VGV"}, {"1", "GVV"}, {"Z", "VGG"}, {"z", "VGG"}};
    std::string pad = {level("IO2", "I1"), level("IO2", "I2"), level("IO2", "IE")};
    EXPECT_EQ(pad, padLevels[srUnusedIOValue()]);
    EXPECT_EQ(std::string({level("IO4", "I1"), level("IO4", "I2"), level("IO4", "IE")}), "---");
    EXPECT_EQ(level("IO1", "IE"), 'V');
    expectSupplyPortsLinked(2 * 6 + 3 + 1);
}

/* The unused clock network's HSCK wire and the banks' shift wires go on GND beside their GND supplies. */
TEST_F(RoutedSupply, Fnx6r11ClockTieOffs)
{
    load("fnx6r11_routed.chp", 5);
    size_t hsck = 0, shift = 0;
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        uint32_t wire = dbfCNDescHSCKWire(cnd);
        if (wire == db0Wire) continue;
        uint32_t route = dbfWireRoute(wire);
        ASSERT_NE(route, db0Route);
        EXPECT_EQ(dboNetRoute(route), gnd);
        std::vector<uint32_t> links = linksOf(route);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(dboParent2RouteChild2Link(links[0]), route) << "the supply is the first parent";
        EXPECT_TRUE(isSupplyOf(dboParent1RouteChild1Link(links[0]), gnd));
        hsck++;
    }
    for (uint32_t wire = dbMainBlock.WireFirst; wire != db0Wire; wire = dbnWire_(wire)) {
        if (wireType(wire) != SR_WIRE_HSHIFT || dbfWireRoute(wire) == db0Route) continue;
        uint32_t route = dbfWireRoute(wire);
        EXPECT_EQ(dboNetRoute(route), gnd) << "no column clock is routed";
        uint32_t supply = onlySupplyOf(route);
        ASSERT_NE(supply, db0Route);
        EXPECT_EQ(wireType(dboWireRoute(supply)), (uint32_t)SR_WIRE_VGND);
        shift++;
    }
    EXPECT_EQ(hsck, 1u);
    EXPECT_EQ(shift, 4u) << "one shift wire for each of the four banks";
}

/* The router's undo: no route, every tie back on its default, no AndTied; twice the same as once. */
TEST_F(RoutedSupply, Fnx6r11RestoreTwiceEqualsOnce)
{
    load("fnx6r11_routed.chp", 5);
    EXPECT_EQ(r2SupplyRestoreFn, &srRestore);
    r2Restore();
    std::vector<uint32_t> once;
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) once.push_back(dboNetPort(port));
    for (const char *in : logicInputs)
        EXPECT_EQ(dboNetPort(portOf("L1_2", in)), dboUNetMport(dboMportPort(portOf("L1_2", in)))) << in;
    EXPECT_EQ(level("IO2", "IE"), '-');
    EXPECT_EQ(level("IO1", "IE"), 'V') << "a design's own supply input stays";
    r2Restore();
    std::vector<uint32_t> twice;
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) twice.push_back(dboNetPort(port));
    EXPECT_EQ(twice, once);
    EXPECT_EQ(dbMainBlock.RouteFirst, db0Route);
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        EXPECT_EQ(dbgCellAndTied(cell), 0);
}

/* Family 7: inputs routed to their channel's supply (the second segment below the middle row), clock enables on GND. */
TEST_F(RoutedSupply, Fnx7r07ChannelSuppliesAndClockEnables)
{
    load("fnx7r07_routed.chp", 2);
    struct Case {
        const char *cell;
        uint16_t chan; /* vertical channel that serves it */
        bool second;   /* the supply segment below the middle */
    } cases[] = {{"L1_2", 2, false}, {"L2_1", 1, true}, {"L2_2", 2, true}};
    for (const Case &c : cases) {
        std::string got;
        for (const char *in : logicInputs) {
            uint32_t route = dbfWireRoute(dboWirePort(portOf(c.cell, in)));
            uint32_t supply = route != db0Route ? onlySupplyOf(route) : db0Route;
            if (supply == db0Route) {
                got += '-';
                continue;
            }
            uint32_t bund = dboBundWire(dboWireRoute(supply));
            bool where = dbgChanNumber(dboChanBund(bund)) == c.chan && (dbgBundStartIndex(bund) != 0) == c.second;
            got += !where ? 'x' : isSupplyOf(supply, vcc) ? 'V' : isSupplyOf(supply, gnd) ? 'G' : '?';
        }
        EXPECT_EQ(got, "VGVGVG" "VG" "VG" "VG" "VG" "VGVGVG") << c.cell;
        EXPECT_EQ(level(c.cell, "A1"), '-') << "the ports' nets stay";
    }
    size_t enables = 0;
    for (uint32_t wire = dbMainBlock.WireFirst; wire != db0Wire; wire = dbnWire_(wire)) {
        if (wireType(wire) != SR_WIRE_HSHIFT) continue;
        uint32_t route = dbfWireRoute(wire);
        ASSERT_NE(route, db0Route) << "every enable wire of the four banks";
        EXPECT_EQ(dboNetRoute(route), gnd);
        uint32_t supply = onlySupplyOf(route);
        ASSERT_NE(supply, db0Route);
        EXPECT_TRUE(isSupplyOf(supply, gnd));
        enables++;
    }
    EXPECT_EQ(enables, 8u);
}

/* FNX6A10's clock network has an HSCK wire with no GND neighbour: the end of a route section stops the supply
   routing with the message, and the file opens. */
TEST_F(RoutedSupply, HsckWireWithoutGndNeighbourStopsTheSupplyRouting)
{
    testWriteFile("hsck.chp", "VRIX 5\nfile FNX6A10\nroute\nend\n");
    testClearMessages();
    EXPECT_EQ(lsLoadFile("hsck.chp"), 5);
    ASSERT_FALSE(testMessages().empty());
    EXPECT_EQ(testMessages()[0].text, "tieOffClockHSCKWire: No adjacent tie-off");
    EXPECT_FALSE(lsStarted()) << "the load ends its records";
    EXPECT_EQ(utSetjmpDepth, 0);
}

/* The clock pad's network on FNX6R11: each port's bank and position, and the banks inside the network. */
TEST_F(RoutedSupply, Fnx6r11ClockNetworkGeometry)
{
    load("fnx6r11_routed.chp", 5);
    ASSERT_GE(dbMainBlock.CNDescUsed, 1u);
    struct Case {
        const char *cell, *port;
        uint16_t x, y; /* the bank's vertical channel; the row channel, or the pad side's */
    } cases[] = {
        {"L1_1", "QC", 1, 0}, {"L1_2", "QC", 2, 0}, {"L2_1", "QC", 1, 1},
        {"L2_2", "QC", 2, 1}, {"IO1", "IZ", 1, 0},  {"IO3", "IZ", 1, 2},
    };
    for (const Case &c : cases) {
        uint32_t port = portOf(c.cell, c.port);
        EXPECT_EQ(crGetPortBank(port), dboBankCell(dbqCellName(c.cell))) << c.cell;
        crPortUsesCNDesc(port, 0);
        EXPECT_EQ(crLastPortX, c.x) << c.cell;
        EXPECT_EQ(crLastPortY, c.y) << c.cell;
    }
    size_t banks = 0;
    for (uint32_t bank = dbMainBlock.BankFirst; bank != db0Bank; bank = dbnBank_(bank), banks++)
        EXPECT_TRUE(crBankInCNDesc(0, bank)) << "every bank lies on an interior channel";
    EXPECT_EQ(banks, 4u);
}
