/*
** config_hdl_test.cpp -- the configuration values written as HDL on
** FNX2Z19: the block's own options made plain, a one-bit and an
** eight-bit option given instead with a plain option between them; the
** written files against golden texts (tests/data/ef; model/d.cv is the
** model file, d.cv the module alone), the files without
** options, and files that cannot be opened.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "ef/efhdl.h"
#include "ef/efwrite.h"
#include "efdesign.h"
#include "testsupport.h"

// Runs the four writers on one small design and compares the files they leave in the working
// folder with golden texts or with fragments of the expected text. The fixture fixes the clock and
// clears the block flag of the design's own options, so a test starts without block options and
// adds its own through twoOptions(). The module writer and the model writer both produce d.cv, so
// a test has to read that file before it calls the other one. The last two tests cover failure:
// the module writers raise an error, while the model writers return false and leave a warning.
class ConfigHdl : public EfDesign {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the options changed below are looked up in the
        // design.
        EfDesign::SetUp();
        // The model file carries its creation date, so a fixed clock is needed for a constant
        // text: year 101 after 1900 and month 2 counted from 0 give Mar 7 2001, 09:05.
        efClock = [] {
            struct tm local = {};
            local.tm_year = 2001 - 1900;
            local.tm_mon = 2;
            local.tm_mday = 7;
            local.tm_hour = 9;
            local.tm_min = 5;
            // With -1 mktime works out daylight saving itself, so the hour stays 9 in any time
            // zone.
            local.tm_isdst = -1;
            return mktime(&local);
        };
        // Left set, the flag would bring these two into the lists that
        // WithoutBlockOptionsTheListsAreEmpty expects to be empty.
        for (const char *name : {"ZID", "ZMODE"}) dbsOInfoIsZEB(dbfOptOInfo(dbqZebOptName(name)), 0);
    }
    /* A block option of the bits [msb:lsb] with its value. */
    static void option(const char *name, uint16_t msb, uint16_t lsb, const char *value)
    {
        uint16_t opt = dbBuildStringOpt(DB_TOOL_SEQUENCER, name, value, 1);
        uint32_t info = dbcOInfo(0);
        // Both ends count: 7 down to 0 gives a length of 8, and 0 down to 0 gives 1.
        dbsOInfoMaxLen(info, (uint32_t)(msb - lsb + 1));
        dbsOInfoMaxIndex(info, msb);
        dbsOInfoMinIndex(info, lsb);
        // This flag sets a block option apart from a plain one such as ZNOTE, which the writers
        // pass over.
        dbsOInfoIsZEB(info, 1);
        dbiOptOInfo(opt, info);
    }
    static void twoOptions(void)
    {
        // A range of one bit is written without brackets, as "output AF_BIST_EN;", while the 7 to
        // 0 option below becomes "output [7:0] AF_INT_PIN;".
        option("AF_BIST_EN", 0, 0, "1");
        // Standing between the two block options, it shows that a plain option is skipped without
        // ending the list.
        dbBuildStringOpt(DB_TOOL_SEQUENCER, "ZNOTE", "plain", 1);
        option("AF_INT_PIN", 7, 0, "00000001");
    }
    static std::string golden(const char *name) { return testReadFile(fennicPath(FENNIC_TEST_DATA, "/ef/") + std::string(name)); }
    static bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(ConfigHdl, TheFilesEqualTheirGoldenTexts)
{
    twoOptions();
    efWriteVerilogConfigModule();
    EXPECT_EQ(testReadCrLfText("d.cv"), golden("d.cv"));
    efWriteVhdlConfigModule();
    EXPECT_EQ(testReadCrLfText("d.cvh"), golden("d.cvh"));
    EXPECT_TRUE(efWriteBitVerilogConfigModel());
    EXPECT_EQ(testReadCrLfText("d.bv"), golden("d.bv"));
    // This replaces the d.cv of the module writer, so the next comparison uses the golden text in
    // the model folder.
    EXPECT_TRUE(efWriteVerilogConfigModel());
    EXPECT_EQ(testReadCrLfText("d.cv"), golden("model/d.cv"));
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(ConfigHdl, TheModelFileJoinsTheBlackBoxToItsInstances)
{
    twoOptions();
    ASSERT_TRUE(efWriteVerilogConfigModel());
    std::string cv = testReadCrLfText("d.cv");
    // Fragments that run over line ends also fix the order and the spacing of neighbouring parts.
    // A bus keeps its declared range where it is connected: "input [7:3] cntl_addr;" goes with
    // ".cntl_addr({cntl_addr[7:3]})".
    for (const char *part : {
             "** File : d.cv\n** Creation Date: Wed Mar  7 09:05:00 2001\n",
             "the simulation model pci64m.\n",
             "module pci64 (\n  addr_select,\n  cntl_addr,\n",
             "  pad_trdy_l,\n  pci_clk_2fpga,\n  rcv0_fifo_ef,\n",
             "  xmt1_fifo_prog_full_flag\n   /* synthesis black_box syn_macro=1 */ ;\n\ninput addr_select;\n"
             "input [7:3] cntl_addr;\n",
             "inout [63:0] pad_pci_ad;\n",
             "output [32:0] user_addr_output;\n",
             "wire AF_PASS_HOGH_CONFIG;\n",
             "wire [7:0] AF_USER_REF_ID;\n",
             "pcicfg config (\n  .AF_32PCIBUS_HOLDUPPER(AF_32PCIBUS_HOLDUPPER),\n  .AF_BAR_EN({AF_BAR_EN[5:0]}),\n",
             "  .AF_MIN_GNT(AF_MIN_GNT),\n",
             "  .AF_WAIT_TIMEOUT_WRITE(AF_WAIT_TIMEOUT_WRITE));\n\npci64m I2 (\n",
             "  .AF_WAIT_TIMEOUT_WRITE(AF_WAIT_TIMEOUT_WRITE),\n  .addr_select(addr_select),\n"
             "  .cntl_addr({cntl_addr[7:3]}),\n",
             "  .xmt1_fifo_prog_full_flag(xmt1_fifo_prog_full_flag));\n\n`endif\n\nendmodule // pci64\n\n"
             "`ifdef synthesis\n`else\n\nmodule pcicfg (\n          AF_32PCIBUS_HOLDUPPER,\n",
             "          AF_WAIT_TIMEOUT_WRITE);\n\noutput AF_BIST_EN;\noutput [7:0] AF_INT_PIN;\n"
             "assign AF_BIST_EN = 'b1;\nassign AF_INT_PIN = 'b00000001;\n\nendmodule // pcicfg\n\n`endif\n",
         }) {
        EXPECT_TRUE(has(cv, part)) << part;
    }
    /* the spare ports are the black box's alone */
    EXPECT_TRUE(has(cv, "input [2:0] spare_in;\n"));
    EXPECT_FALSE(has(cv, ".spare_in("));
    EXPECT_FALSE(has(cv, ".spare_out("));
    EXPECT_FALSE(has(cv, "ZNOTE"));
}

TEST_F(ConfigHdl, WithoutBlockOptionsTheListsAreEmpty)
{
    // No option carries the block flag here, yet the parentheses of the port list are still
    // written.
    efWriteVerilogConfigModule();
    EXPECT_EQ(testReadCrLfText("d.cv"), "\n`timescale 1ns / 1ns\n\nmodule pcicfg (\n);\n\nendmodule // pcicfg\n\n");
    efWriteVhdlConfigModule();
    EXPECT_TRUE(has(testReadCrLfText("d.cvh"), "       Port (\n);\nend pcicfg;\n\narchitecture SCHEMATIC of pcicfg "
                                              "is\nbegin\n\nend SCHEMATIC; \n"));
    // The model's pcicfg keeps its full port list even now; only the output and assign lines drop
    // out, which leaves two blank lines before endmodule.
    ASSERT_TRUE(efWriteVerilogConfigModel());
    EXPECT_TRUE(has(testReadCrLfText("d.cv"), "          AF_WAIT_TIMEOUT_WRITE);\n\n\nendmodule // pcicfg\n"));
}

TEST_F(ConfigHdl, FilesThatCannotBeOpened)
{
    /* the design named inside a folder that does not exist */
    dbsDesignNameSym(dbDesign, dbBuildSym("missing/d"));
    EXPECT_UT_ERROR(efWriteVerilogConfigModule(), "EF0001: Cannot open file missing/d.cv for write");
    EXPECT_UT_ERROR(efWriteVhdlConfigModule(), "EF0001: Cannot open file missing/d.cvh for write");
    struct Case {
        bool (*writer)(void);
        const char *warning;
    } models[] = {{efWriteVerilogConfigModel, "Error: Unable to open missing/d.cv file!"},
                  {efWriteBitVerilogConfigModel, "Error: Unable to open missing/d.bv file!"}};
    for (const Case &c : models) {
        // Clearing first makes the count of one below stand for this writer alone.
        testClearMessages();
        EXPECT_FALSE(c.writer());
        ASSERT_EQ(testMessages().size(), 1u);
        EXPECT_EQ(testMessages()[0].text, c.warning);
        EXPECT_EQ(testMessages()[0].type, utMessageWarning);
    }
    // A failed open must not create the folder either.
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST_F(ConfigHdl, AWriteThatFailsLeavesTheOldFile)
{
    twoOptions();
    // Old contents under both target names let the end of the test tell an untouched file from a
    // truncated or partly written one.
    testWriteFile("d.cv", "old");
    testWriteFile("d.bv", "old");
    utSetLogFile("/dev/null"); /* the log must not meet the limit */
    {
        // The limit lasts only as long as this block, so the files are read back after the object
        // is gone.
        TestFileSizeLimit limit(16);
        EXPECT_UT_ERROR(efWriteVerilogConfigModule(), "EF0001: Cannot write file d.cv");
        testClearMessages();
        EXPECT_FALSE(efWriteBitVerilogConfigModel());
        EXPECT_EQ(testLastMessage(), "Error: Unable to write d.bv file!");
    }
    EXPECT_EQ(testReadFile("d.cv"), "old");
    EXPECT_EQ(testReadFile("d.bv"), "old");
}
