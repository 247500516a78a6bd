/*
** The back-annotation's small services: pads by master-cell type, the
** changed constraint file, Verilog names and the VHDL entity of a port
** header.
*/
#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>

#include "buildpaths.h"
#include "cf/cfpartpack.h"
#include "db/dbfixture.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "fp/fputil.h"
#include "testsupport.h"

namespace {

class NameUtilities : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        dbStart();
        /* no constraint file read yet: the date an earlier test of the
           process kept would match a file written in the same minute */
        cfConstraintFileDate[0] = 0;
        dbSetDesignName("work/chip.chp");
    }
    void TearDown() override { dbStop(); }
    static uint16_t mgateOfType(uint32_t type) { return dboMgateGate(fxGate(fxMcell(type))); }
};

TEST_F(NameUtilities, PadsByMasterCellType)
{
    struct {
        uint32_t type;
        bool pad;
    } cases[] = {
        {DB_MCELL_BIDIR, true},     {DB_MCELL_INPUT, true},    {DB_MCELL_CLOCK, true},
        {DB_MCELL_CLOCKB, true},    {DB_MCELL_IOCONTROL, true}, {DB_MCELL_PLLOUTPAD, true},
        {DB_MCELL_PLLRSTPAD, true}, {DB_MCELL_HWCLOCK, true},  {DB_MCELL_PLLINPAD, true},
        {DB_MCELL_LOGIC, false},    {DB_MCELL_HSCK, false},    {DB_MCELL_RAM, false},
        {DB_MCELL_ZEBINPAD, false}, {DB_MCELL_PLL2, false},    {DB_MCELL_MIPS, false},
    };
    for (const auto &c : cases) EXPECT_EQ(dbtMgatePad(mgateOfType(c.type)), c.pad) << c.type;
    for (uint32_t type : {(uint32_t)DB_MCELL_PROG, (uint32_t)DB_MCELL_RESERVED, (uint32_t)DB_MCELL_ZEBXBIPAD, 38u})
        EXPECT_UT_EXIT(dbtMgatePad(mgateOfType(type)), "dbtMgatePad: Unknown Mcell type");
}

TEST_F(NameUtilities, VerilogNamesAreEscapedByTheOption)
{
    struct {
        const char *name, *legal;
    } cases[] = {
        {"a.b", "a.b"},           {"a[1]", "a\\[1\\]"}, {"data/x.y", "data\\/x.y"},
        {"plain_name", "plain_name"}, {"9lives", "9lives"}, {"9a b", "9a\\ b"},
    };
    for (const auto &c : cases) EXPECT_STREQ(fpLegalVerilogName(c.name), c.legal) << c.name;
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_FRAGMENT_NETLISTER), "IllegalVerilogChars", "_");
    EXPECT_STREQ(fpLegalVerilogName("plain_name"), "plain\\_name");
    EXPECT_STREQ(fpLegalVerilogName("a.b"), "a.b");
}

TEST_F(NameUtilities, TheConstraintFileChangedSinceItWasWritten)
{
    /* no file and no date: unchanged */
    EXPECT_FALSE(fpConstraintFileChanged());
    ASSERT_GT(cfWritePartPackName("chip.chp", "FNX6A10", "PQ208"), 0);
    EXPECT_FALSE(fpConstraintFileChanged());
    /* an edit outside the program moves the file's date */
    struct timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes("chip.zcf", past), 0);
    EXPECT_TRUE(fpConstraintFileChanged());
}

TEST_F(NameUtilities, TheVerilogHeaderBecomesAVhdlEntity)
{
    /* without a header nothing is written */
    EXPECT_FALSE(fpWriteVhdlEntity());
    testWriteFile("chip.vh", "module chip(data, q, en);\ninput [7:0] data;\n\noutput [0:3] q;\n"
                             "inout en ;\n// a comment\nendmodule\n");
    ASSERT_TRUE(fpWriteVhdlEntity());
    EXPECT_EQ(testReadCrLfText("chip.vhh"), "entity chip is\nPort (\n"
                                            "\tdata : In STD_LOGIC_VECTOR (7 downto 0);\n"
                                            "\tq : Out STD_LOGIC_VECTOR (0 TO 3);\n"
                                            "\ten : InOut STD_LOGIC\n"
                                            ");\nend chip;");
}

} // namespace
