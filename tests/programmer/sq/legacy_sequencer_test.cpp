/*
** legacy_sequencer_test.cpp -- the first family's link sequencer on the
** routed design of legrun.h (FNX7B08's device, part type 3): the
** programming list, methods, multipath links, the version, the sequence
** test after the run and the restore.
*/
#include <gtest/gtest.h>

#include <vector>

#include "legrun.h"

TEST_F(LegacyRun, GeometricThenOrderedThenIoSupplyLinks)
{
    buildDesign();
    ASSERT_EQ(sqGenLinkSequence(0), 0);
    uint32_t newPath = dbfLinkMultiPathLink(freePass);
    ASSERT_NE(newPath, db0Link) << "a critical pass link without candidates gets a new path";
    EXPECT_EQ(dbfLinkMultiPathLink(critPass), critCross) << "its candidate further along the track";
    /* columns 2 and 3 (the ground line of channel 3 to the shift wire first), then column 1; the ordered links in
       programming order: the first found (the pass links, which need their multipath links programmed)
       come last */
    EXPECT_EQ(progList(), (std::vector<uint32_t>{inLink, gndLink, outLink, newPath, clkCross, critCross, critPass,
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
    for (uint32_t port : {dbfWirePort(vw(2, 1, 0)), dbfWirePort(hw(0, 1, 0)), dbfWirePort(hw(0, 0, 1))})
        EXPECT_NE(dbfWireRoute(dboWirePort(port)), db0Route) << "routes of port wires stay";
    EXPECT_EQ(dbfDesignProgLink(dbDesign), db0Link);
    EXPECT_EQ(dbgToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER)), 0);
}

TEST_F(LegacyRun, SequenceTestAfterTheRun)
{
    buildDesign();
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", 0x4);
    int16_t r = sqGenLinkSequence(0);
    std::string log = testReadFile("seq.log");
    ASSERT_EQ(r, 0) << log;
    EXPECT_NE(log.find("; Status: Sequence test begin ..."), std::string::npos) << log;
    EXPECT_NE(log.find("; Status: Sequence test complete"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}
