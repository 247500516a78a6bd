/*
** block_description_test.cpp -- the block description: the defaults of a
** new block, the read-back of a saved one from its folder and torbel.ini,
** the part-number search and the low-power values.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbfixture.h"
#include "eu/euinfo.h"
#include "testsupport.h"

namespace {

/* The settings folder a copy of the fixture's (torbel.ini, block ZB7), a design current. */
class BlockInfo : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        settings = testFolder() + "/settings";
        std::filesystem::remove_all(settings);
        std::filesystem::copy(fennicPath(FENNIC_TEST_DATA, "/eu/settings"), settings, std::filesystem::copy_options::recursive);
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", settings.c_str());
        dbDesign = dbcDesign();
    }
    void torbel(const char *section, const char *key, const char *value)
    {
        utWritePrivateProfileString(section, key, value, (settings + "/torbel.ini").c_str());
    }
    std::string settings;
};

} // namespace

TEST_F(BlockInfo, NewBlockTakesTheDesignsDefaults)
{
    dbsDesignNameSym(dbDesign, dbBuildSym("counter"));
    memset(&ZebBlockInfo, 1, sizeof ZebBlockInfo);
    euPrepareBlockInfo();
    const euBlockInfoType &b = ZebBlockInfo;
    EXPECT_STREQ(b.ChipName, "");
    EXPECT_STREQ(b.PartNumber, "3");
    EXPECT_STREQ(b.Version, "v1_0");
    EXPECT_STREQ(b.SymbolName, "counter");
    for (const char *t : {b.SCoreName, b.VerilogModel, b.VhdlModel, b.Description, b.Signature, b.TopModule})
        EXPECT_STREQ(t, "");
    EXPECT_EQ(b.ExcludePostlayout, 1);
    for (uint8_t f : {b.ExcludePrelayout, b.LowPower, b.ZizuvaZadbol, b.GenerateWrappers, b.Encrypt}) EXPECT_EQ(f, 0);
    /* a block name without its folder is a new block too; the module name wins over the design name */
    dbsDesignZebName(dbDesign, dbBuildSym("ZB9"));
    dbsDesignZebVerSym(dbDesign, dbBuildSym("v3_0"));
    dbsDesignModuleNameSym(dbDesign, dbBuildSym("cnt_top"));
    euPrepareBlockInfo();
    EXPECT_STREQ(b.ChipName, "ZB9");
    EXPECT_STREQ(b.Version, "v3_0");
    EXPECT_STREQ(b.SymbolName, "cnt_top");
}

TEST_F(BlockInfo, SavedBlockIsReadBackFromItsFolder)
{
    dbsDesignZebName(dbDesign, dbBuildSym("ZB7"));
    euPrepareBlockInfo();
    const euBlockInfoType &b = ZebBlockInfo;
    std::string version = settings + "/ZB7/zsym/v2_1/top.v";
    EXPECT_STREQ(b.ChipName, "ZB7");
    EXPECT_STREQ(b.SCoreName, "ZSYM");
    EXPECT_STREQ(b.SymbolName, "zsym");
    EXPECT_STREQ(b.Version, "v2_1");
    EXPECT_EQ(b.VerilogModel, version);
    EXPECT_EQ(b.VhdlModel, version + "hd");
    EXPECT_STREQ(b.Description, "Seven-gate test block");
    EXPECT_STREQ(b.Signature, "5A17");
    EXPECT_STREQ(b.PartNumber, "2") << "the block is named inside Part2's value";
    EXPECT_EQ(b.ZizuvaZadbol, 1);
    EXPECT_EQ(b.GenerateWrappers, 1);
    EXPECT_EQ(b.ExcludePrelayout, 0);
    EXPECT_EQ(b.ExcludePostlayout, 1);
    EXPECT_EQ(b.LowPower, 1);
    /* without the VHDL model only the Verilog one; without the symbol's .v no wrappers or symbol */
    std::filesystem::remove(settings + "/ZB7/zsym/v2_1/top.vhd");
    std::filesystem::remove(settings + "/ZB7/zsym.v");
    euPrepareBlockInfo();
    EXPECT_EQ(b.VerilogModel, version);
    EXPECT_STREQ(b.VhdlModel, "");
    EXPECT_EQ(b.ZizuvaZadbol, 0);
    EXPECT_EQ(b.GenerateWrappers, 0);
}

TEST_F(BlockInfo, NoLatestSaveGivesEmptyModelsAndSymbol)
{
    dbsDesignZebName(dbDesign, dbBuildSym("ZB7"));
    dbsDesignZebVerSym(dbDesign, dbBuildSym("v1_4"));
    std::filesystem::remove(settings + "/ZB7/ZB7.ini");
    euPrepareBlockInfo();
    EXPECT_STREQ(ZebBlockInfo.SymbolName, "");
    EXPECT_STREQ(ZebBlockInfo.VerilogModel, "");
    EXPECT_STREQ(ZebBlockInfo.VhdlModel, "");
    EXPECT_STREQ(ZebBlockInfo.Version, "v1_4") << "the design's block version stands in";
}

TEST_F(BlockInfo, LowPowerIsOnlyTrueInAnyCase)
{
    dbsDesignZebName(dbDesign, dbBuildSym("ZB7"));
    struct Case {
        const char *value;
        uint8_t expected;
    } cases[] = {{"TRUE", 1}, {"true", 1}, {"True", 1}, {"YES", 0}, {"1", 0}};
    for (const Case &k : cases) {
        torbel("database", "ZB7lLowPower", k.value);
        euPrepareBlockInfo();
        EXPECT_EQ(ZebBlockInfo.LowPower, k.expected) << k.value;
    }
}

TEST_F(BlockInfo, PartNumberIsTheFirstFreeOrTheBlocksOwn)
{
    EXPECT_EQ(euNextFreePartNumber(), 3u);
    torbel("database", "Part3", "FNX6A20");
    EXPECT_EQ(euNextFreePartNumber(), 4u);
    /* an empty value is free */
    torbel("database", "Part2", "");
    EXPECT_EQ(euNextFreePartNumber(), 2u);
    /* a block named nowhere takes the first free: the search is exact in case */
    torbel("database", "Part2", "zb7");
    euReadBlockInfo((settings + "\\ZB7").c_str());
    EXPECT_STREQ(ZebBlockInfo.PartNumber, "4");
}
