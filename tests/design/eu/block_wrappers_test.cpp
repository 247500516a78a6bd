/*
** block_wrappers_test.cpp -- a saved block's HDL wrappers and symbol: the
** wrappers and ZebSym.ini from the fixture's models against their golden
** texts, the pad-pin list, the failing sides, the symbol generator's start
** through the chip-file side's slots, and the substring test.
*/
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "buildpaths.h"
#include "db/dbfixture.h"
#include "eu/euddr.h"
#include "eu/euinfo.h"
#include "eu/euwrap.h"
#include "ls/lsblockhooks.h"
#include "testsupport.h"

namespace fs = std::filesystem;

namespace {

/* Block ZB7 of the fixture's settings folder, symbol zsym of top module zb7_top; a fixed date. */
class Wrappers : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        settings = testFolder() + "/settings";
        fs::remove_all(settings);
        fs::copy(fennicPath(FENNIC_TEST_DATA, "/eu/settings"), settings, fs::copy_options::recursive);
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", settings.c_str());
        temp = testFolder() + "/tmp";
        fs::create_directory(temp);
        setenv("TMPDIR", temp.c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        euWrapperClock = [] { return (time_t)978339900; }; /* Mon Jan  1 09:05:00 2001 */
        memset(&ZebBlockInfo, 0, sizeof ZebBlockInfo);
        utSnprintf(ZebBlockInfo.ChipName, EU_INFO_TEXT, "ZB7");
        utSnprintf(ZebBlockInfo.SymbolName, EU_INFO_TEXT, "zsym");
        utSnprintf(ZebBlockInfo.TopModule, EU_INFO_TEXT, "zb7_top");
        ZebBlockInfo.ZizuvaZadbol = 1;
        models = settings + "/ZB7/zsym/v2_1/top";
    }

    /* The block's nets: two on IO cells, one on a logic cell, and a block net without a net. */
    void padNets()
    {
        uint16_t io = fxMcell(DB_MCELL_LOGIC + 1, "IOPAD", 1), logic = fxMcell(DB_MCELL_LOGIC, "LCELL");
        for (auto [name, mcell] : {std::pair{"PADX", io}, {"CORE", logic}, {"PADQ", io}}) {
            uint32_t net = fxNet(name);
            uint32_t port = fxPort(fxCell(mcell), db0Mport, net);
            uint32_t zn = dbcZebNet();
            dbsZebNetoNet(zn, net);
            uint16_t zp = dbcZebPort();
            dbsZebPortoPort(zp, port);
            dbiZebNetZebPort(zn, zp);
        }
        dbcZebNet();
    }
    std::string wrapper(const char *ext) { return settings + "/ZB7/zsym/zsym" + ext; }
    static std::string golden(const char *name) { return testReadFile(std::string(fennicPath(FENNIC_TEST_DATA, "/eu/")) + name); }
    static bool warned(const std::string &text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text == text) return true;
        return false;
    }

    std::string settings, temp, models;
};

const char *const kVhdlWarning = "VHDL Wrapper File Not Generated,\nCheck Top Module\\Simulation Model";
const char *const kVerilogWarning = "Verilog Wrapper File Not Generated,\nCheck Top Module\\Simulation Model";

} // namespace

TEST_F(Wrappers, WrappersOfTheModelsEqualTheirGoldenTexts)
{
    padNets();
    euInstallLoaderHooks();
    testClearMessages();
    EXPECT_TRUE(lsGenerateWrappers((models + ".vhd").c_str(), (models + ".v").c_str()));
    EXPECT_EQ(testReadCrLfText(wrapper(".vhd")), golden("zsym.vhd.golden"));
    EXPECT_EQ(testReadCrLfText(wrapper(".v")), golden("zsym.v.golden"));
    EXPECT_FALSE(warned(kVhdlWarning));
    EXPECT_FALSE(warned(kVerilogWarning));
    EXPECT_TRUE(testFolderEntries(temp).empty()) << "both temporaries deleted";
    /* the symbol is to be made: the records stay, one entity of each language */
    EXPECT_TRUE(euStarted());
    EXPECT_EQ(euZebUIBlock.EntityUsed, 2u);
}

TEST_F(Wrappers, WithoutPadNetsThePadPinAttributesCarryNoList)
{
    ASSERT_TRUE(euGenerateWrappers((models + ".vhd").c_str(), (models + ".v").c_str()));
    std::string vhdl = testReadCrLfText(wrapper(".vhd")), verilog = testReadCrLfText(wrapper(".v"));
    EXPECT_EQ(vhdl.find("attribute black_box_pad_pin of"), std::string::npos);
    EXPECT_NE(vhdl.find("attribute black_box_pad_pin : string;"), std::string::npos);
    EXPECT_NE(verilog.find("clk)/* synthesis syn_black_box black_box_pad_pin syn_macro=1 */;\n"), std::string::npos);
}

TEST_F(Wrappers, FailingSidesWarnAndLeaveNoTemporary)
{
    /* the slots as before the block-save support starts: another test of
       the process may have filled them */
    lsGenerateWrappersFn = nullptr;
    lsZizuvaZadbolFn = nullptr;
    EXPECT_FALSE(lsGenerateWrappers("a.vhd", "a.v")) << "an empty slot answers false";
    EXPECT_FALSE(lsZizuvaZadbol());
    testWriteFile("early.vhd", "entity zb7_top is\n  port (a : in bit;\n        pend : out bit);\nend zb7_top;\n");
    struct Case {
        std::string vhdl, verilog;
        bool vhdlWarned, vhdlWritten, verilogWritten;
    } cases[] = {
        /* a port named with "end" ends the copy early: the reader fails */
        {"early.vhd", models + ".v", true, false, true},
        {"absent.vhd", models + ".v", true, false, true},
        /* a Verilog model that cannot be opened: that side says nothing */
        {models + ".vhd", "absent.v", false, true, false},
    };
    for (const Case &k : cases) {
        fs::remove(wrapper(".vhd"));
        fs::remove(wrapper(".v"));
        testClearMessages();
        EXPECT_TRUE(euGenerateWrappers(k.vhdl.c_str(), k.verilog.c_str()));
        EXPECT_EQ(warned(kVhdlWarning), k.vhdlWarned) << k.vhdl;
        EXPECT_FALSE(warned(kVerilogWarning)) << k.vhdl;
        EXPECT_EQ(fs::exists(wrapper(".vhd")), k.vhdlWritten) << k.vhdl;
        EXPECT_EQ(fs::exists(wrapper(".v")), k.verilogWritten) << k.vhdl;
        EXPECT_TRUE(testFolderEntries(temp).empty()) << k.vhdl;
    }
    /* no block folder: both writers fail and warn */
    utSnprintf(ZebBlockInfo.SymbolName, EU_INFO_TEXT, "nofolder");
    testClearMessages();
    euGenerateWrappers((models + ".vhd").c_str(), (models + ".v").c_str());
    EXPECT_TRUE(warned(kVhdlWarning));
    EXPECT_TRUE(warned(kVerilogWarning));
    EXPECT_TRUE(testFolderEntries(temp).empty());
    /* with the symbol option clear the module is stopped */
    ZebBlockInfo.ZizuvaZadbol = 0;
    euGenerateWrappers((models + ".vhd").c_str(), (models + ".v").c_str());
    EXPECT_FALSE(euStarted());
}

TEST_F(Wrappers, SymbolDescriptionAndGeneratorStart)
{
    std::string inst = testFolder() + "/inst";
    fs::create_directories(inst + "/kvt/config");
    utWriteProfileString("torbel", "ini-path", (inst + "\\toolx.ini").c_str());
    euInstallLoaderHooks();
    ASSERT_TRUE(lsGenerateWrappers((models + ".vhd").c_str(), (models + ".v").c_str()));
    testWriteFile("zsym.sym", "an older symbol");
    testClearMessages();
    /* no generator installed: the symbol file emptied, the module kept */
    EXPECT_FALSE(lsZizuvaZadbol());
    EXPECT_EQ(testLastMessage(), "Please install ZizuvaZad.exe from Vesmark CD\nZEB symbol is not saved");
    EXPECT_EQ(testReadFile("zsym.sym"), "");
    EXPECT_TRUE(euStarted());
    EXPECT_EQ(testReadCrLfText(inst + "/kvt/config/ZebSym.ini"), golden("ZebSym.ini.golden"));
    /* the stand-in generator records its arguments; the module is stopped */
    fs::copy_file(fennicPath(FENNIC_TEST_DATA, "/eu/ZizuvaZad.sh"), inst + "/kvt/ZizuvaZad.exe");
    EXPECT_TRUE(lsZizuvaZadbol());
    EXPECT_FALSE(euStarted());
    std::string args;
    for (int i = 0; i < 500 && args.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        args = testReadFile(inst + "/kvt/args.txt");
    }
    EXPECT_EQ(args, inst + "/kvt/config/ZebSym.ini\n");
}

TEST_F(Wrappers, SymbolWithoutVerilogModulesHasNoPinSections)
{
    std::string inst = testFolder() + "/inst";
    fs::create_directories(inst + "/kvt/config");
    utWriteProfileString("torbel", "ini-path", (inst + "\\toolx.ini").c_str());
    euStartRecords();
    euBuildEntity("vhdl_only", 1);
    ASSERT_TRUE(euWriteSymbolIni());
    std::string text = testReadCrLfText(inst + "/kvt/config/ZebSym.ini");
    EXPECT_EQ(text.find("Pins]"), std::string::npos);
    EXPECT_NE(text.find("[Output]\nSymbol Name = zsym\n"), std::string::npos);
    /* an ini-path too short for an installation folder, a description file that cannot be written */
    utWriteProfileString("torbel", "ini-path", "short");
    EXPECT_EQ(euInstallFolder(), "");
    testClearMessages();
    EXPECT_FALSE(euWriteSymbolIni());
    EXPECT_EQ(testLastMessage(), "The ZEB Symbol will not be created");
}

TEST(Substrings, ContainsIgnoringCase)
{
    struct Case {
        const char *text, *pattern;
        bool expected;
    } cases[] = {
        {"ENTITY top IS", "entity", true}, {"module m;", "MODULE", true}, {"endmodule", "end", true},
        {"x", "", true},                  {"", "", true},              {"modul", "module", false},
        {"", "a", false},
    };
    for (const Case &k : cases) EXPECT_EQ(euStrContainsNoCase(k.text, k.pattern), k.expected) << k.text << "/" << k.pattern;
}

TEST(NetDirections, WriterQueryGoesThroughTheVerifierSlot)
{
    lsNetTermDirectionsFn = nullptr;
    EXPECT_UT_ERROR(lsNetHasNoPadDirection(5), "lsNetHasNoPadDirection: no net-direction check installed");
    // Net 1 is a pad input, 2 a pad output, 3 both, anything else neither.
    lsNetTermDirectionsFn = [](uint32_t net, bool *input, bool *output) {
        *input = net == 1 || net == 3;
        *output = net == 2 || net == 3;
    };
    EXPECT_FALSE(lsNetHasNoPadDirection(1));
    EXPECT_FALSE(lsNetHasNoPadDirection(2));
    EXPECT_FALSE(lsNetHasNoPadDirection(3));
    EXPECT_TRUE(lsNetHasNoPadDirection(4));
    lsNetTermDirectionsFn = nullptr;
}
