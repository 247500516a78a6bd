/*
** delay_simulator_records_test.cpp -- module DelaySim: registration and
** its stamp, the tree builders and the reuse of node storage from id 0,
** the links on both routes' lists, the binary image, and the load node
** the driver model solves against once the providers are installed.
*/
#include "dsfixture.h"

#include "dc/dcproviders.h"
#include "dd/dddbm.h"

namespace {

class DelaySimRecords : public DsSim {};

/* The loader's own load node, before any install. */
const dsLoadNodeFunc dsLandedLoadNode = dsLoadNodeFn;

} // namespace

TEST_F(DelaySimRecords, AnotherStampIsRefused)
{
    uint32_t tool = dsDelaySimTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    EXPECT_EQ(stamp, 0xac156145u);
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(dsRegisterClasses(), "Initialization of ds failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(dsRegisterClasses(), tool);
}

TEST_F(DelaySimRecords, TreeBuildersLinkParentAndChildAndTheNextTreeStartsAtZero)
{
    uint32_t root = dsAddCap(0.5, 0.25, DS_NONE);
    uint32_t r = dsAddRes(0.1, root);
    uint32_t child = dsAddCap(0.3, 0.0, r);
    EXPECT_EQ(root, 0u);
    EXPECT_EQ(dsfCapRes(root), r);
    EXPECT_EQ(dsoCapRes(r), root);
    EXPECT_EQ(dsfResCap(r), child);
    EXPECT_EQ(dsoResCap(child), r);
    EXPECT_EQ(dsfResLink(r), DS_NONE);
    EXPECT_EQ(dsgCapValueNonlin(root), 0.25);
    EXPECT_STREQ(dsCapName(child), "C1");
    EXPECT_STREQ(dsResName(r), "R1");
    /* a resistor without a parent node and a node without a resistor stand alone */
    uint32_t loose = dsAddRes(1.0, DS_NONE);
    EXPECT_EQ(dsoCapRes(loose), DS_NONE);
    dsResetTree();
    EXPECT_EQ(dsAddCap(1.0, 0.0, DS_NONE), 0u);
    EXPECT_EQ(dsAddRes(1.0, 0), 0u);
    EXPECT_EQ(dsfCapRes(0), 0u);
}

TEST_F(DelaySimRecords, JoinedRoutesKeepTheLinkInBothListsUntilItIsDestroyed)
{
    dsResetRoutes();
    dsResetCorrs();
    uint32_t before = dsDelaySimBlock.LinkUsed;
    uint32_t a = dsJoinRoutes(f.rH0[0], f.rH1[0], DS_NONE, 1);
    uint32_t b = dsJoinRoutes(f.rH0[0], f.rV1[0], f.xClk, 0);
    EXPECT_EQ(dsDelaySimBlock.LinkUsed, before + 2);
    EXPECT_EQ(dsfRouteChild1Link(f.rH0[0]), b);
    EXPECT_EQ(dsnRouteChild1Link(b), a);
    EXPECT_EQ(dsfRouteChild2Link(f.rH1[0]), a);
    EXPECT_EQ(dsgLinkDbLink(b), f.xClk);
    EXPECT_EQ(dsgLinkRes(a), 0.002);
    dsdLink(a);
    EXPECT_EQ(dsnRouteChild1Link(b), DS_NONE);
    EXPECT_EQ(dsfRouteChild2Link(f.rH1[0]), DS_NONE);
    /* the freed link is made again first */
    EXPECT_EQ(dsJoinRoutes(f.rV0[0], f.rV1[0], DS_NONE, 1), a);
}

TEST_F(DelaySimRecords, SavedRecordsLoadBack)
{
    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "without the dictionary");
        dsStart();
        initModels();
        uint32_t link = dsJoinRoutes(f.rH0[0], f.rV0[0], f.xD, 0);
        dssRouteEndRes1(f.rH0[0], 0.125);
        dssRouteStopIndex(f.rV0[0], 7);
        dssCorrIndex(2, 5);
        uint32_t root = dsAddCap(0.5, 0.25, DS_NONE);
        uint32_t r = dsAddRes(0.1, root);
        uint32_t child = dsAddCap(0.3, 0.0, r);
        dssCapoPort(child, f.pinQC);
        dsiResLink(r, link);
        dssResMaxCurrent(r, 2.5);

        std::string file = testFolder() + "/ds.rec";
        ASSERT_TRUE(dsSaveFile(file.c_str()));
        dsStart();
        EXPECT_EQ(dsDelaySimBlock.LinkUsed, 0u);
        ASSERT_TRUE(dsLoadFile(file.c_str(), withDictionary, false));
        EXPECT_TRUE(dsIsOpen());
        EXPECT_EQ(dsfRouteChild1Link(f.rH0[0]), link);
        EXPECT_EQ(dsoParent2RouteChild2Link(link), f.rV0[0]);
        EXPECT_EQ(dsgLinkDbLink(link), f.xD);
        EXPECT_EQ(dsgRouteEndRes1(f.rH0[0]), 0.125);
        EXPECT_EQ(dsgRouteStopIndex(f.rV0[0]), 7u);
        EXPECT_EQ(dsgCorrIndex(2), 5u);
        EXPECT_EQ(dsDelaySimBlock.CapUsed, 2u);
        EXPECT_EQ(dsfResCap(r), child);
        EXPECT_EQ(dsoPortCap(child), f.pinQC);
        EXPECT_EQ(dsfResLink(r), link);
        EXPECT_EQ(dsgResMaxCurrent(r), 2.5);
        EXPECT_EQ(dsgCapValueNonlin(root), 0.25);
    }
    std::string missing = testFolder() + "/absent.rec";
    EXPECT_UT_ERROR(dsLoadFile(missing.c_str(), true, false), "Could not open file " + missing + " for reading");
}

TEST_F(DelaySimRecords, DriverSolvesAgainstNodeZeroOnceInstalled)
{
    uint32_t drv = driver(db0Mport);
    dsCurrentDriver = drv;
    dsSetupDriverTables();
    dsAddCap(1.0, 0.0, DS_NONE);
    /* a load of huge conductance holds the driver's output at its source voltage */
    dssCapGT(0, 1e9);
    dssCapVT(0, 1.25);
    dssCapVoltage(0, 1.25);
    dsResetDriverVoltage(true);
    /* the loader's own default has no node to ask */
    dsLoadNodeFn = dsLandedLoadNode;
    EXPECT_UT_ERROR(dsSolveDriver(0.0, 0.02, true, 1), "dsSolveDriver: the delay simulator has no load node for the driver");
    dcInstallProviders();
    dsResetDriverVoltage(true);
    EXPECT_NEAR(dsSolveDriver(0.0, 0.02, true, 1), 1.25, 1e-6);
    dssCapGT(0, 2.0);
    EXPECT_GT(dsSolveDriver(0.0, 0.02, true, 1), 1.25);
    dsResetTree();
    EXPECT_UT_ERROR(dsSolveDriver(0.0, 0.02, true, 1), "dsSolveDriver: the delay simulator has no load node for the driver");
}
