/*
** clock_router_records_test.cpp -- module ClockRouter: its header and stamp
** check, its life, the fields it adds to nets, clock networks and banks,
** the net's list of networks and the binary image.
*/
#include <gtest/gtest.h>

#include "cr/crddr.h"
#include "db/dbfixture.h"
#include "dd/dddbm.h"
#include "testsupport.h"

namespace {

/* The chip database opened from the dictionary, a part of family 3, the module started. */
class ClockRouterRecords : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        if (HasFatalFailure()) return;
        crStartRecords();
    }
    void TearDown() override { crEndRecords(); }

    static uint32_t network(void) { return dbcCNDesc(); }
};

} // namespace

TEST_F(ClockRouterRecords, HeaderCarriesTheStampAndAForeignStampIsRefused)
{
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&crClockRouterBlock);
    EXPECT_EQ(sizeof crClockRouterBlock, 28u);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0x03FF35AFu);
    EXPECT_TRUE(crStarted());

    uint32_t tool = crClockRouterTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(crRegisterClasses(), "Initialization of cr failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(crRegisterClasses(), tool);
}

/* Growing gives every existing record the values of a new one; a second start sizes afresh. */
TEST_F(ClockRouterRecords, GrowthAndRestartLeaveFreshFields)
{
    uint32_t net = fxNet("clk");
    uint32_t cnd = network();
    uint32_t bank = dbcBank();
    for (int start = 0; start < 2; start++) {
        crGrowNets();
        crGrowCNDescs();
        crGrowBanks();
        crGrowRoutes();
        EXPECT_EQ(crfNetCNDesc(net), cr0CNDesc) << start;
        EXPECT_EQ(croNetCNDesc(cnd), cr0Net) << start;
        EXPECT_EQ(crnNetCNDesc(cnd), cr0CNDesc) << start;
        EXPECT_EQ(crgCNDescUsed(cnd), 0) << start;
        EXPECT_EQ(crgCNDescMuxDone(cnd), 0) << start;
        EXPECT_EQ(crgBankfRoute(bank), cr0Route) << start;
        crAttachNetCNDesc(net, cnd);
        crsCNDescUsed(cnd, 1);
        crsCNDescMuxDone(cnd, 1);
        crsBankfRoute(bank, 7);
        crStartRecords();
    }
    EXPECT_TRUE(crStarted());
    crEndRecords();
    EXPECT_FALSE(crStarted());
    EXPECT_EQ(crNet_fCNDesc, nullptr);
}

/* Attach puts in front; detach unlinks by search and clears; one not on the list changes nothing. */
TEST_F(ClockRouterRecords, NetListOfNetworks)
{
    uint32_t net = fxNet("clk"), other = fxNet("other");
    uint32_t a = network(), b = network(), c = network();
    crGrowNets();
    crGrowCNDescs();
    crAttachNetCNDesc(net, a);
    crAttachNetCNDesc(net, b);
    crAttachNetCNDesc(other, c);
    EXPECT_EQ(crfNetCNDesc(net), b);
    EXPECT_EQ(crnNetCNDesc(b), a);
    EXPECT_EQ(croNetCNDesc(a), net);

    crDetachNetCNDesc(net, c);
    EXPECT_EQ(crfNetCNDesc(net), b);
    EXPECT_EQ(crnNetCNDesc(b), a);
    EXPECT_EQ(croNetCNDesc(c), other);

    crDetachNetCNDesc(net, b);
    EXPECT_EQ(crfNetCNDesc(net), a);
    EXPECT_EQ(crnNetCNDesc(b), cr0CNDesc);
    EXPECT_EQ(croNetCNDesc(b), cr0Net);

    crDestroyNet(net);
    EXPECT_EQ(croNetCNDesc(a), cr0Net);
}

/* Records made through the module carry its fields at once. */
TEST_F(ClockRouterRecords, NewRecordsTakeTheModuleDefaults)
{
    crGrowNets();
    uint32_t net = crBuildNet("clk");
    EXPECT_STREQ(dbSymText(dbgNetNameSym(net)), "clk");
    EXPECT_EQ(crfNetCNDesc(net), cr0CNDesc);
    for (int i = 0; i < 100; i++) crNewNet();
    uint32_t cnd = crNewCNDesc();
    EXPECT_EQ(crgCNDescUsed(cnd), 0);
    uint32_t bank = crNewBank();
    EXPECT_EQ(crgBankfRoute(bank), cr0Route);
    crDestroyBank(bank);
    EXPECT_EQ(crNewBank(), bank) << "a released bank id is taken first";
}

TEST_F(ClockRouterRecords, BinaryImageRoundTrip)
{
    uint32_t net = fxNet("clk");
    uint32_t cnd = network();
    crGrowNets();
    crGrowCNDescs();
    crAttachNetCNDesc(net, cnd);
    crsCNDescUsed(cnd, 1);
    ASSERT_TRUE(crSaveBinary("cr.bin"));
    crStartRecords();
    crGrowNets();
    crGrowCNDescs();
    EXPECT_EQ(crfNetCNDesc(net), cr0CNDesc);
    ASSERT_TRUE(crLoadBinary("cr.bin", false, false));
    EXPECT_EQ(crfNetCNDesc(net), cnd);
    EXPECT_EQ(crgCNDescUsed(cnd), 1);
    EXPECT_UT_ERROR(crLoadBinary("absent.bin", false, false), "Could not open file absent.bin for reading");
    EXPECT_UT_ERROR(crSaveBinary("no/such/folder/cr.bin"), "Could not open file no/such/folder/cr.bin for writing");
}
