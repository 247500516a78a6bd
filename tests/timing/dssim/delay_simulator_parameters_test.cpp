/*
** delay_simulator_parameters_test.cpp -- the parameters of a run: the
** family-1 levels and resistances from their single-precision defaults,
** the refused family 7, corridor positions and route spans, the link
** resistances by wire type.
*/
#include "dsfixture.h"

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"

namespace {

// Checks the values a simulation run starts from, on the fixture's design or on a device loaded in
// its place. The tests of levels call setDsGlobals, then dsScaleVoltages, and read the resulting
// globals; a refused family already exits in the first call. The tests of positions and links call
// initModels first, then compare the simulator's records with the database objects they stand for.
class DelaySimParameters : public DsSim {};

} // namespace

TEST_F(DelaySimParameters, FamiliesTwoToSixUseTheFixedLevels)
{
    setDsGlobals();
    dsScaleVoltages();
    EXPECT_EQ(dsVmax, 5.0);
    EXPECT_EQ(dsVoltageStep, 0.25);
    EXPECT_EQ(dsHidriveRes, 0.02);
    EXPECT_EQ(dsRegularRes, 0.035);
    EXPECT_EQ(dsNetDelayCorrection, 1.0);
}

TEST_F(DelaySimParameters, FamilyOneOf018umWithoutAttributesRunsAt18Volts)
{
    load("FNX1E20.dev");
    // A fatal failure inside load() returns only from load(), so the test has to stop itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(dbgCurrentFamilyType(), 1u);
    ASSERT_TRUE(dbtPartIs018um(dbPart));
    setDsGlobals();
    dsScaleVoltages();
    // 1.8f widened to double misses 1.8 by about 5e-8, hence a tolerance here. The step stays a
    // twentieth of the maximum: 1.8 / 20 = 0.09, as 5.0 / 20 = 0.25.
    EXPECT_NEAR(dsVmax, 1.8, 1e-6);
    EXPECT_NEAR(dsVoltageStep, 0.09, 1e-7);
    /* the defaults are single-precision constants */
    EXPECT_EQ(dsVmax, 5.0 * ((double)1.8f / 5.0));
    EXPECT_EQ(dsHidriveRes, (double)0.066f);
    EXPECT_EQ(dsRegularRes, (double)0.086f);
    EXPECT_EQ(dsNetDelayCorrection, (double)0.832f);
}

TEST_F(DelaySimParameters, FamilySevenCannotBeSimulated)
{
    load("FNX7B08.dev");
    if (HasFatalFailure()) return;
    EXPECT_UT_EXIT(setDsGlobals(), "setDsGlobals : Unknown part family");
}

TEST_F(DelaySimParameters, CorridorsAndRoutesTakeTheirChannelsPositions)
{
    // Two parcoms from position 3 give the bundle the range 3 to 3 + 2 - 1 = 4, which its second
    // route must show below.
    giveParcoms(bundOf(f.wH1[0]), 3, {{0.1, 0.01, 0.0}, {0.1, 0.01, 0.0}});
    initModels();
    for (uint32_t route : {f.rH0[0], f.rV0[0], f.rH1[0], f.rV1[0]}) {
        uint16_t corr = dsRouteCorr(route);
        EXPECT_EQ(dsgCorrIndex(corr), dbgChanNumber(dboChanCorr(corr))) << route;
        uint32_t bund = dsRouteBund(route);
        EXPECT_EQ(dsgRouteStartIndex(route), dbgBundStartIndex(bund));
        EXPECT_EQ(dsgRouteStopIndex(route), dbgBundStopIndex(bund));
    }
    EXPECT_EQ(dsgRouteStartIndex(f.rH1[1]), 3u);
    EXPECT_EQ(dsgRouteStopIndex(f.rH1[1]), 4u);
    /* one simulator link per chip link, standing for it */
    uint32_t links = 0;
    for (uint32_t l = dsDelaySimBlock.LinkFirst; l != DS_NONE; l = dsnLink_(l)) {
        EXPECT_NE(dsgLinkDbLink(l), DS_NONE);
        EXPECT_EQ(dsoParent1RouteChild1Link(l), dboParent1RouteChild1Link(dsgLinkDbLink(l)));
        links++;
    }
    // An equal count rules out chip links left without a simulator link.
    EXPECT_EQ(links, dbMainBlock.LinkUsed);
}

TEST_F(DelaySimParameters, LinkResistanceFollowsTheWireTypesOfBothRoutes)
{
    initModels();
    uint16_t h = dsRouteCorr(f.rH0[0]), v = dsRouteCorr(f.rV0[0]);
    struct {
        uint32_t hType, vType;
        double res;
    } cases[] = {
        {DB_WIRE_HEXP, DB_WIRE_VEXP, 0.02},
        {DB_WIRE_HQUAD, DB_WIRE_VEXL, 0.02},
        {DB_WIRE_HEXP, DB_WIRE_HSHORT, 0.035}, /* express to a plain local wire: regular */
        {DB_WIRE_HIOCONTROL, DB_WIRE_VIOCONTROL, 0.035},
    };
    for (const auto &c : cases) {
        // The types are set before the join, as the new link's resistance is checked against them.
        dbsCorrWireType(h, c.hType);
        dbsCorrWireType(v, c.vType);
        uint32_t link = dsJoinRoutes(f.rH0[0], f.rV0[0], f.xD, 0);
        EXPECT_EQ(dsgLinkRes(link), c.res) << c.hType << " " << c.vType;
        dsdLink(link);
    }
    // Without a chip link the resistance is 0.002, although the corridors still hold the last
    // case's types, which gave 0.035.
    EXPECT_EQ(dsgLinkRes(dsJoinRoutes(f.rH0[0], f.rV0[0], DS_NONE, 1)), 0.002);
}
