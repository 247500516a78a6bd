/*
** reader_test.cpp -- one read of a technology file: its result, the error
** limit, the version it leaves, the dumps and what a read leaves behind.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/dblookup.h"
#include "db/dbtables.h"
#include "te/teinfo.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

class Reader : public TeFixture {};

/* How many times the fragment occurs in the text. */
static int teCount(const std::string &text, const std::string &fragment)
{
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) n++;
    return n;
}

TEST_F(Reader, ACleanReadBuildsTheDeviceAndLeavesTheFilesVersion)
{
    uint16_t tool = dbcTool();
    dbsToolType(tool, DB_TOOL_PARTDEF);
    ASSERT_EQ(read(teSmallDevice()), TE_READ_OK) << testLastMessage();
    EXPECT_EQ(dbgToolVersion(tool), 3);
    EXPECT_STREQ(dbSymText(dbgPartNameSym(dbPart)), "FNX6A10");
    EXPECT_EQ(dbgPartType(dbPart), 10u);
    EXPECT_EQ(dbgPartFamilyType(dbPart), 6u);
    EXPECT_EQ(dbgPartNumLCol(dbPart), 2);
    EXPECT_NE(dbqCellName("IO2"), db0Cell);
    /* the build date: "Www Mmm dd hh:mm:ss yyyy" and a newline */
    uint32_t stamp = dbgPartDateStamp(dbPart);
    ASSERT_NE(stamp, db0String);
    std::string date;
    for (uint32_t i = 0; dbgStringVal(stamp, i) != '\0'; i++) date += dbgStringVal(stamp, i);
    EXPECT_EQ(date.size(), 25u) << date;
    EXPECT_EQ(date.back(), '\n');
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[13], ':');
    /* every work array is released after the read */
    EXPECT_EQ(teVars, nullptr);
    EXPECT_EQ(teStates, nullptr);
    EXPECT_EQ(teInfo.CharsCapacity, 0u);
}

TEST_F(Reader, ANormalFileFailsAtItsFirstErrorWithoutDumps)
{
    utIniSetInt("Debug", "TechDump", 65535);
    testClearMessages();
    EXPECT_EQ(read(teSmallDevice({{"  cell \"L2\"", "  Cell \"L2\""}})), TE_READ_FAILED);
    EXPECT_EQ(teErrorCount, 1);
    EXPECT_TRUE(shown("TE0201: Syntax error at approximately line 28 in "));
    EXPECT_FALSE(std::filesystem::exists(testFolder() + "/dump.db"));
}

TEST_F(Reader, APreliminaryFileReadsOnAndFailsAtItsEndOrAtTheLimit)
{
    /* three unknown variables: forgiven, the read goes to the end */
    std::string three = teSmallDevice({{"version 3", "version 3 preliminary"},
                                       {"ios 2\n", "ios 2\n$a = $u1\n$b = $u2\n$c = $u3\n"}});
    testClearMessages();
    EXPECT_EQ(read(three), TE_READ_FAILED);
    EXPECT_EQ(teErrorCount, 3);
    EXPECT_TRUE(shown("Forgiven Error: Variable used without prior assignment at approximately line"));
    EXPECT_TRUE(shown("TE0005"));
    EXPECT_NE(dbqCellName("IO2"), db0Cell); /* the rest of the file was read */
    /* ten errors: the read gives up at the tenth */
    std::string ten = "version 1 preliminary\ndevice \"FNX6A10\"\nrows 1 cols 2 ios 2\n";
    for (int i = 0; i < 12; i++) ten += "$v" + std::to_string(i) + " = $u\n";
    testClearMessages();
    EXPECT_EQ(read(ten), TE_READ_FAILED);
    EXPECT_EQ(teErrorCount, 10);
    EXPECT_EQ(testLastMessage(), "TE0004: Giving up!! Crossed error limit of 10\n");
}

TEST_F(Reader, AMissingFileIsReported)
{
    testClearMessages();
    EXPECT_EQ(teReadTechFile("absent.tec"), TE_READ_FAILED);
    EXPECT_EQ(testLastMessage(), "TE0006: Could not open technology file absent.tec");
}

TEST_F(Reader, ASecondReadFindsNothingOfTheFirst)
{
    ASSERT_EQ(read(teSmallDevice({{"ios 2\n", "ios 2\n$kept = 4\n"}})), TE_READ_OK);
    testClearMessages();
    EXPECT_EQ(read(teSmallDevice({{"ios 2\n", "ios 2\necho \"kept\" $kept\n"}})), TE_READ_FAILED);
    EXPECT_TRUE(shown("TE0201: Variable $kept used without being assigned"));
}

TEST_F(Reader, WritesTheDumpsTheFlagsSelect)
{
    struct Case {
        int32_t techDump;      /* setting */
        const char *fileDump;  /* the file's own dump statement */
        bool whole;            /* the whole-database dump */
        bool cells;            /* the cell dump */
    };
    const Case cases[] = {
        {65535, "", true, true},
        {0x41, "", false, true},
        {0, "dump cells\n", false, true},
        {0, "", false, false},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(testFolder() + "/dump.db");
        utIniSetInt("Debug", "TechDump", c.techDump);
        startDatabase();
        ASSERT_EQ(read(teSmallDevice({{"rows 1 cols 2 ios 2\n", std::string("rows 1 cols 2 ios 2\n") + c.fileDump}})),
                  TE_READ_OK);
        std::string dump = testReadFile(testFolder() + "/dump.db");
        EXPECT_EQ(teCount(dump, "Part name"), c.whole ? 1 : 0) << c.techDump;
        /* each cell once: the whole dump writes no single section besides */
        EXPECT_EQ(teCount(dump, "(L1) @"), c.cells ? 1 : 0) << c.techDump;
    }
}
