/*
** legacy_sequencer_test.cpp -- the first family's link sequencer on a
** routed design of FNX7B08's device (part type 3): logic-cell port links,
** a supply-line link to the shift wire, pass and cross links (critical
** ones with their multipath links) and an IO cell's supply link; the
** programming list, the version, the sequence test and the restore.
*/
#include <gtest/gtest.h>

#include <vector>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "sq/sqinit.h"
#include "sq/sqlegseq.h"
#include "shiftdevice.h"

namespace {

class LegacyRun : public ShiftDeviceBase {
protected:
    void SetUp() override
    {
        ShiftDeviceBase::SetUp();
        vcc = dbBuildNet("VCC");
        gnd = dbBuildNet("GND");
        dbsDesignNetVcc(dbDesign, vcc);
        dbsDesignNetGnd(dbDesign, gnd);
        utSetLogFileName("seq.log");
    }
    static uint32_t routeOn(uint32_t wire, uint32_t net)
    {
        uint32_t r = dbfWireRoute(wire);
        return r != db0Route ? r : dbBuildRoute(net, wire);
    }
    static uint32_t joined(uint32_t net, uint32_t wire1, uint32_t wire2)
    {
        return dbBuildLink(routeOn(wire1, net), routeOn(wire2, net));
    }
    /* The routed design: every kind of link the sequencer places. */
    void buildDesign()
    {
        outLink = link(vw(1, 1, 0), hw(2, 1, 0));  /* L2_2's output */
        inLink = link(hw(1, 0, 0), vw(0, 1, 1));   /* L2_1's input */
        uint32_t hshift = wireAt(dbIndexedHChans[1], DB_WIRE_HSHIFT, 0, 34);
        gndLink = joined(gnd, wireAt(dbIndexedVChans[3], DB_WIRE_VGND, 0, 2), hshift);
        freePass = link(hw(1, 1, 10), hw(1, 0, 10));
        dbsLinkCritical(freePass, 1);
        uint32_t n = dbBuildNet("crit");
        critPass = joined(n, hw(1, 2, 1), hw(1, 1, 1));
        critCross = joined(n, hw(1, 0, 1), vw(0, 0, 1));
        dbsLinkCritical(critPass, 1);
        clkCross = link(hw(2, 0, 0), wireAt(dbIndexedVChans[1], DB_WIRE_VCLOCK, 0, 2));
        dbsLinkCritical(clkCross, 1);
        dbiNetPort(vcc, dbfWirePort(hw(0, 0, 1)));  /* IO1's pad on VCC */
        ioLink = joined(vcc, hw(0, 0, 1), vw(0, 0, 1));
    }
    /* The link is a live record: in the all-records list. */
    static bool isLink(uint32_t link)
    {
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l))
            if (l == link) return true;
        return false;
    }
    static std::vector<uint32_t> progList()
    {
        std::vector<uint32_t> links;
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link && links.size() < 100; l = dbnDesignProgLink(l))
            links.push_back(l);
        return links;
    }
    uint32_t vcc = db0Net, gnd = db0Net;
    uint32_t outLink = db0Link, inLink = db0Link, gndLink = db0Link, freePass = db0Link, critPass = db0Link,
             critCross = db0Link, clkCross = db0Link, ioLink = db0Link;
};

} // namespace

TEST_F(LegacyRun, GeometricThenOrderedThenIoSupplyLinks)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    uint32_t newPath = dbfLinkMultiPathLink(freePass);
    ASSERT_NE(newPath, db0Link) << "a critical pass link without candidates gets a new path";
    EXPECT_EQ(dbfLinkMultiPathLink(critPass), critCross) << "its candidate further along the track";
    /* columns 2 and 3 (the ground line of channel 3 to the shift wire), then column 1; the ordered links in
       programming order: the first found (the pass links, which need their multipath links programmed)
       come last */
    EXPECT_EQ(progList(), (std::vector<uint32_t>{outLink, gndLink, inLink, newPath, clkCross, critCross, critPass,
                                                 freePass, ioLink}));
    struct Method {
        uint32_t link;
        uint16_t method;
    };
    for (const Method &m : {Method{critPass, 2}, Method{freePass, 2}, Method{clkCross, 2}, Method{critCross, 0},
                            Method{newPath, 0}, Method{outLink, 0}}) {
        SCOPED_TRACE(dbgLinkName(m.link));
        EXPECT_EQ(dbgLinkMethod(m.link), m.method);
    }
    for (uint32_t l : progList()) {
        EXPECT_EQ(dbgLinkHasLinkPair(l), 0) << "part type 3 pairs nothing";
        EXPECT_EQ(dbgLinkNumMultiBit(l), 0);
    }
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER)), sqLegacyVersion());
    EXPECT_EQ(sqLegacyVersion(), 9400);
    EXPECT_FALSE(sqLegacy.allocated) << "the arrays are released";
}

TEST_F(LegacyRun, RestoreDeletesNewPathsAndClockEnableLinks)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    uint32_t newPath = dbfLinkMultiPathLink(freePass);
    uint32_t newWire = dboWireRoute(dboParent2RouteChild2Link(newPath));
    ASSERT_EQ(dbfRouteLink(dbfWireRoute(newWire)), newPath);
    dbsLinkIsClockEnable(gndLink, 1);
    uint32_t gndRoute = dbfWireRoute(wireAt(dbIndexedVChans[3], DB_WIRE_VGND, 0, 2));
    sqRestore();
    EXPECT_FALSE(isLink(newPath));
    EXPECT_EQ(dbfWireRoute(newWire), db0Route) << "the new path's route";
    EXPECT_FALSE(isLink(gndLink)) << "a clock-enable link";
    EXPECT_EQ(dbfWireRoute(wireAt(dbIndexedVChans[3], DB_WIRE_VGND, 0, 2)), gndRoute)
        << "its supply line is no HSHORT, VUP or VDOWN wire";
    EXPECT_EQ(dbfRouteLink(gndRoute), db0Link);
    for (uint32_t port : {dbfWirePort(vw(1, 1, 0)), dbfWirePort(hw(1, 0, 0)), dbfWirePort(hw(0, 0, 1))})
        EXPECT_NE(dbfWireRoute(dboWirePort(port)), db0Route) << "routes of port wires stay";
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER)), 0);
}
