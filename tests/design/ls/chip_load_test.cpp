/*
** chip_load_test.cpp -- loads of small chip files: the default part and
** its first package, return codes of the failures with their messages,
** and the constraint file beside a bare netlist.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lspart.h"
#include "testsupport.h"

/* The program installed, the default part KXA30 mapped to the fixture part FNX6A10. */
class ChipLoad : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        utIniSetString("database", "file KXA30", "FNX6A10");
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    std::string partName() { return dbSymText(dbgPartNameSym(dbPart)); }
    std::string packName()
    {
        uint16_t pack = dbgDesignPack(dbDesign);
        return pack == db0Pack ? "" : dbSymText(dbgPackNameSym(pack));
    }
};

static std::string ls0200(const std::string &text, int line, const std::string &file)
{
    return "LS0200: " + text + " at approximately line " + std::to_string(line) + " in file " + file +
           ".\nThis file may be corrupted or from a later version of Torbel.\nContact Halvorn for an update.";
}

TEST_F(ChipLoad, CommentOnlyFileLoadsTheDefaultPartWithItsFirstPackage)
{
    testWriteFile("empty.chp", "# Created by hand\n# nothing else\n");
    EXPECT_EQ(lsLoadFile("empty.chp"), 1) << testLastMessage();
    EXPECT_EQ(partName(), "fnx6a10");
    EXPECT_EQ(packName(), dbSymText(dbgPackNameSym(dbMainBlock.PackFirst)));
    EXPECT_EQ(std::string(laWrittenPartName), "KXA30");
    EXPECT_FALSE(lsStarted());
}

TEST_F(ChipLoad, UnopenableNameLeavesTheDatabaseAlone)
{
    uint32_t parts = dbMainBlock.PartUsed;
    EXPECT_EQ(lsLoadFile("absent.chp"), LS_LOAD_NO_FILE);
    EXPECT_EQ(dbMainBlock.PartUsed, parts);
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(ChipLoad, FailuresEndWithTheirCodesAndMessages)
{
    struct Case {
        std::string text;
        int16_t result;
        std::string message;
    };
    /* a match past the scanner's token buffer: a name, a comment, a run of blanks */
    const std::string big(2000, 'n');
    const Case cases[] = {
        {"vrix 5\nfile " + big + "\n", LS_LOAD_UNWOUND, ls0200("Token buffer overflow", 1, "bad.chp")},
        {"vrix 5\n\n" + big + "\n", LS_LOAD_UNWOUND, ls0200("Token buffer overflow", 2, "bad.chp")},
        {"vrix 5\n#" + big + "\n", LS_LOAD_UNWOUND, ls0200("Token buffer overflow", 1, "bad.chp")},
        {"vrix" + std::string(2000, ' ') + "5\n", LS_LOAD_UNWOUND, ls0200("Token buffer overflow", 0, "bad.chp")},
        {"vrix 6\n", LS_LOAD_UNWOUND, ls0200("Version 6 of vrix is not supported", 0, "bad.chp")},
        {"file FNX6A10\nvrix 5\n", LS_LOAD_UNWOUND, ls0200("Syntax error", 1, "bad.chp")},
        {"File FNX6A10\n", LS_LOAD_UNWOUND, ls0200("Syntax error", 0, "bad.chp")},
        {"vrix 5\nfile NOSUCHPART\n", LS_LOAD_UNWOUND, "LS0003: Unknown part name NOSUCHPART - cannot load design"},
        {"vrix 5\nfile FNX6A10\npackage QQ99\n", LS_LOAD_UNWOUND,
         "LS0011: Unknown package type: QQ99 - cannot load design"},
        {"vrix 3\nfile FNX6A10\ntools\nrouter 9411\nend\n", 3, ""},
    };
    for (const Case &c : cases) {
        testWriteFile("bad.chp", c.text);
        testClearMessages();
        EXPECT_EQ(lsLoadFile("bad.chp"), c.result) << c.text;
        if (!c.message.empty()) {
            EXPECT_EQ(testLastMessage(), c.message) << c.text;
        }
        EXPECT_FALSE(lsStarted()) << c.text;
        ASSERT_EQ(dbStart(), 0);
    }
}

/* A bare netlist takes part and package from its constraint file; a chip file does not. */
TEST_F(ChipLoad, ConstraintFileNamesThePartOfABareNetlistOnly)
{
    const char *text = "vrix 5\nfile NOSUCHPART\npackage QQ99\n";
    const char *zcf = "# constraints\npartname FNX6A30\npackname PL84\n";
    testWriteFile("net.vrz", text);
    testWriteFile("net.zcf", zcf);
    EXPECT_EQ(lsLoadFile("net.vrz"), 5) << testLastMessage();
    EXPECT_EQ(partName(), "fnx6a30");
    EXPECT_EQ(packName(), "PL84");
    ASSERT_EQ(dbStart(), 0);
    testWriteFile("net.chp", text);
    testClearMessages();
    EXPECT_EQ(lsLoadFile("net.chp"), LS_LOAD_UNWOUND);
    EXPECT_EQ(testLastMessage(), "LS0003: Unknown part name NOSUCHPART - cannot load design");
}

/* A device file that cannot be read as one ends the load with its own code. */
TEST_F(ChipLoad, DamagedDeviceFileEndsWithItsCode)
{
    std::filesystem::create_directory("data");
    std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/dbddr.bin", "data/dbddr.bin");
    testWriteFile("data/FNX6A10.dev", std::string(64, 'x'));
    utIniSetString("Paths", "DBM Header", (testFolder() + "/data").c_str());
    ASSERT_EQ(dbStart(), 0);
    testWriteFile("d.chp", "vrix 5\nfile FNX6A10\n");
    testClearMessages();
    EXPECT_EQ(lsLoadFile("d.chp"), LS_LOAD_DEVICE_FAILED);
    bool named = false;
    for (const TestMessage &m : testMessages())
        named = named || m.text.find("LS0001: Error loading binary file") != std::string::npos;
    EXPECT_TRUE(named) << testLastMessage();
    /* the next load's own failure is not taken for the device file's */
    testWriteFile("v.chp", "vrix 6\n");
    EXPECT_EQ(lsLoadFile("v.chp"), LS_LOAD_UNWOUND);
}

/* A device file whose bundle stands on channel 6's list while it names no channel is refused, naming the file,
   before any walk from a bundle to its channel's orientation. */
TEST_F(ChipLoad, DeviceFileMemberNamingAnotherOwnerIsRefused)
{
    std::filesystem::create_directory("data");
    std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/dbddr.bin", "data/dbddr.bin");
    ASSERT_TRUE(dbLoadBinary((std::string(FENNIC_DATA_DIR) + "/FNX7R07.dev").c_str(), false, false));
    uint32_t bund = dbfChanBund(6);
    ASSERT_NE(bund, db0Bund);
    dbsBundoChan(bund, 0xFFFF);
    ASSERT_TRUE(dbSaveBinary("data/FNX7R07.dev"));
    utIniSetString("Paths", "DBM Header", (testFolder() + "/data").c_str());
    ASSERT_EQ(dbStart(), 0);
    testWriteFile("r.chp", "vrix 5\nfile FNX7R07\n");
    testClearMessages();
    EXPECT_EQ(lsLoadFile("r.chp"), LS_LOAD_DEVICE_FAILED);
    std::string said;
    for (const TestMessage &m : testMessages()) said += m.text + "\n";
    EXPECT_NE(said.find("DBM0909: Record " + std::to_string(bund) +
                        " of Bund in the module data block of Main stands on list fBund of Chan 6 while its oChan "
                        "names none"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("LS0001: Error loading binary file " + testFolder() + "/data/FNX7R07.dev"), std::string::npos)
        << said;
}

/* The speed grades of parts.dat replace the device file's. */
TEST_F(ChipLoad, SpeedGradesFollowPartsDat)
{
    testWriteFile("g.chp", "file FNX6A30\n");
    ASSERT_EQ(lsLoadFile("g.chp"), 1) << testLastMessage();
    std::string grades;
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
        grades += std::string(dbSymText(dbgGradeStrSym(g))) + ":" + dbSymText(dbgGradeDescSym(g)) + " ";
    EXPECT_EQ(grades, "0:Standard 1:Fast ");
}

/* A chip file of the default part with a logical section of the gates, about 25 bytes a gate. */
static std::string gatesFile(int gates)
{
    std::string text = "vrix 5\nlibrary lib gates 1 terms 0 ports 0\n  gate LOGIC cell logic end\nend\n"
                       "logical top gates " + std::to_string(gates) + " nets 0\n";
    for (int g = 0; g < gates; g++) text += "  gate g" + std::to_string(g) + " master LOGIC end\n";
    return text + "end\n";
}

/* The host hooks a load reaches, recorded; the table is put back after the test. */
class LoadHost : public ChipLoad {
protected:
    static inline std::vector<uint32_t> positions;
    static inline uint32_t range, dones, polls, cancelAt;
    static inline bool restartAtCancel;
    hkHooks saved{};
    void SetUp() override
    {
        ChipLoad::SetUp();
        saved = hkHookTable;
        positions.clear();
        range = dones = polls = cancelAt = 0;
        restartAtCancel = false;
        hkHookTable.setProgressRange = [](uint32_t r) { range = r; };
        hkHookTable.setProgressPos = [](uint32_t p) { positions.push_back(p); };
        hkHookTable.progressDone = [] { dones++; };
        hkHookTable.checkAbort = [] {
            if (++polls != cancelAt) return false;
            if (restartAtCancel) lsRestartFlag = 1;
            return true;
        };
    }
    void TearDown() override
    {
        hkHookTable = saved;
        utAbortFlag = 0;
        ChipLoad::TearDown();
    }
};

/* The meter runs from a twentieth of the size through the bytes read to at most size + size / 10. */
TEST_F(LoadHost, ProgressFollowsTheBytesRead)
{
    const std::string text = gatesFile(3000);
    testWriteFile("big.chp", text);
    ASSERT_EQ(lsLoadFile("big.chp"), 5) << testLastMessage();
    const uint32_t size = (uint32_t)text.size();
    EXPECT_EQ(range, size + size / 10);
    ASSERT_GT(positions.size(), 2u);
    EXPECT_EQ(positions.front(), size / 20);
    EXPECT_TRUE(std::is_sorted(positions.begin() + 1, positions.end()));
    EXPECT_GE(positions[1], size / 10);
    EXPECT_LT(positions[1], size / 2) << "the first statements are near the start";
    EXPECT_GE(positions.back(), size) << "the last ones near the end";
    EXPECT_LE(positions.back(), range);
    EXPECT_EQ(dones, 1u);
    EXPECT_EQ(polls, 1500u) << "one poll every second gate";
}

/* A cancel unwinds without a message; everything the load held is released. */
TEST_F(LoadHost, CancelEndsTheLoadSilently)
{
    testWriteFile("big.chp", gatesFile(100));
    cancelAt = 10;
    testClearMessages();
    EXPECT_EQ(lsLoadFile("big.chp"), LS_LOAD_UNWOUND);
    EXPECT_EQ(polls, 10u);
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    EXPECT_FALSE(lsStarted());
    EXPECT_EQ(dones, 1u);
}

/* A restart asked for before the unwinding loads the file again on a fresh database. */
TEST_F(LoadHost, RestartLoadsTheFileAgain)
{
    testWriteFile("big.chp", gatesFile(100));
    cancelAt = 10;
    restartAtCancel = true;
    dbsDesignVersion(dbDesign, 77);
    EXPECT_EQ(lsLoadFile("big.chp"), 5) << testLastMessage();
    EXPECT_EQ(polls, 10u + 50u) << "the second load reads the whole file";
    EXPECT_EQ(lsRestartFlag, 0u);
    EXPECT_NE(dbgDesignVersion(dbDesign), 77u) << "the database was started again";
    EXPECT_EQ(partName(), "fnx6a10");
    EXPECT_FALSE(lsStarted());
}
