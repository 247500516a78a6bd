/*
** tecdevice_test.cpp -- runs of the device-file builder on a part of the
** test's own parts database: the file it writes from a technology file,
** the same bytes from two builds, a broken technology file that fails the
** build and leaves the previous file as it was, and the part's .vrz loaded
** on the device, whose grades, trail and mode group a bare chip file of
** the part then loads with.
*/
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "ls/lsload.h"
#include "testsupport.h"

class TecDevice : public ::testing::Test {
protected:
    std::string settings, data, source;
    void SetUp() override
    {
        settings = testFolder() + "/settings";
        data = testFolder() + "/data";
        source = testFolder() + "/source";
        for (const std::string &f : {settings, data, source}) std::filesystem::create_directories(f);
        std::filesystem::copy_file(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), data + "/dbddr.bin");
        /* the test's own part: family 6 (part type 11) */
        testWriteFile(testFolder() + "/parts.txt", "part \"FNX9T01\" {\n    data string PartType = \"KXA10\";\n"
                                                   "    data string DevFileName = \"FNX9T01\";\n"
                                                   "    data bool IsVirtual = false;\n}\n");
        ASSERT_TRUE(enEncryptFile((testFolder() + "/parts.txt").c_str(), (settings + "/parts.dat").c_str()));
    }
    /* The side device of the reader's tests as the part's technology file. */
    void writeSource(const std::string &from = "", const std::string &to = "")
    {
        std::string text = testReadFile(fennicPath(FENNIC_TEST_DATA, "/te/sides.tec"));
        text.replace(text.find("device \"FNX6A10\""), 16, "device \"FNX9T01\"");
        if (!from.empty()) text.replace(text.find(from), from.size(), to);
        testWriteFile(source + "/FNX9T01.tec", text);
    }
    /* Runs the tool with SOURCE_DATE_EPOCH set; its exit status. */
    int build()
    {
        std::string cmd = "SOURCE_DATE_EPOCH=1000000000 " + std::string(TECDEVICE_PATH) + " " + settings + " " + data +
                          " FNX9T01 " + source + " >" + testFolder() + "/out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string device() { return testReadFile(data + "/FNX9T01.dev"); }
};

TEST_F(TecDevice, TwoBuildsWriteTheSameDeviceFile)
{
    writeSource();
    ASSERT_EQ(build(), 0) << testReadFile(testFolder() + "/out.txt");
    /* a file built says nothing: what the reader said is in the settings folder's log */
    EXPECT_EQ(testReadFile(testFolder() + "/out.txt"), "");
    EXPECT_NE(testReadFile(settings + "/tecdevice.log").find("Starting Tech File Reader"), std::string::npos);
    std::string first = device();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(device(), first);
    /* the file is the part's device, stamped with the build's date */
    ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
    ASSERT_TRUE(dbLoadBinary((data + "/FNX9T01.dev").c_str(), false, false));
    ASSERT_EQ(dbMainBlock.PartUsed, 1u);
    EXPECT_STREQ(dbSymText(dbgPartNameSym(0)), "FNX9T01");
    EXPECT_EQ(dbgPartType(0), 11u);
    uint32_t stamp = dbgPartDateStamp(0);
    std::string date;
    for (uint32_t i = 0; dbgStringVal(stamp, i) != '\0'; i++) date += dbgStringVal(stamp, i);
    EXPECT_EQ(date, "Sun Sep  9 01:46:40 2001\n");
}

TEST_F(TecDevice, ABrokenTechnologyFileLeavesThePreviousFile)
{
    writeSource();
    ASSERT_EQ(build(), 0) << testReadFile(testFolder() + "/out.txt");
    std::string before = device();
    /* a duplicate cell name: the cell check refuses the device */
    writeSource("cell \"L2\"", "cell \"l1\"");
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(device(), before);
    /* a file not built: what the reader said, then that the file was not built */
    const std::string out = testReadFile(testFolder() + "/out.txt");
    const size_t notBuilt = out.find("tecdevice: the device file of FNX9T01 was not built");
    EXPECT_NE(notBuilt, std::string::npos) << out;
    EXPECT_GT(notBuilt, 0u) << "the reader's reason comes first: " << out;
    /* no device file at all before: none after */
    std::filesystem::remove(data + "/FNX9T01.dev");
    EXPECT_EQ(build(), 1);
    EXPECT_FALSE(std::filesystem::exists(data + "/FNX9T01.dev"));
}

/* The technology section of the part's .vrz: three grades, a load value,
   a trail in a mode group and one alone on the logic cell's ports. */
static const char *const tecVrz =
    "vrix 5\nfile FNX9T01\n"
    "technology demo grades 3 kvcc kvmult 1.5 kvexp 0.5 ktemp ktmult 1.25 ktexp 0.75\n"
    "  fanslope rise 0.1 fall 0.2 fancoeff rise 0.3 fall 0.4\n"
    "  grade G0 desc Standard min 0.8 nom 1.0 max 1.2 end\n"
    "  grade G1 desc Fast min 0.7 nom 0.9 max 1.1 end\n"
    "  grade G2 desc Faster min 0.6 nom 0.8 max 1.0 end\n"
    "  cell logic\n"
    "    port A1 cap 0.25 threshold 0.5 slew rise 0.125 fall 0.375 end\n"
    "    group G1 SEL 1\n"
    "      trail port A1 port AZ inv rise 0.25 fall 0.5 end\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(TecDevice, TheVrzGivesTheDeviceItsGradesTrailsAndModeGroups)
{
    writeSource();
    testWriteFile(source + "/FNX9T01.vrz", tecVrz);
    ASSERT_EQ(build(), 0) << testReadFile(testFolder() + "/out.txt");
    std::string first = device();
    ASSERT_EQ(build(), 0);
    EXPECT_TRUE(device() == first) << "two builds with a .vrz give the same bytes";

    /* a bare chip file of the part loads on the device with them */
    utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", settings.c_str());
    utIniSetString("Paths", "DBM Header", data.c_str());
    ASSERT_EQ(dbStart(), 0);
    testWriteFile(testFolder() + "/bare.chp", "vrix 5\nfile FNX9T01\n");
    ASSERT_EQ(lsLoadFile((testFolder() + "/bare.chp").c_str()), 5) << testLastMessage();
    std::string grades;
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
        grades += std::string(dbSymText(dbgGradeStrSym(g))) + ":" + dbSymText(dbgGradeDescSym(g)) + " ";
    EXPECT_EQ(grades, "G0:Standard G1:Fast G2:Faster ");
    uint16_t logic = dbqMcellName("LOGIC");
    ASSERT_NE(logic, db0Mcell);
    uint16_t a1 = dbqMportMcellName(logic, "A1"), az = dbqMportMcellName(logic, "AZ");
    EXPECT_FLOAT_EQ(dbgMportFallSlew(a1), 0.375f);
    uint32_t trail = dbqTrailStartStop(a1, az);
    ASSERT_NE(trail, db0Trail);
    EXPECT_EQ(dbgTrailUnate(trail), 1u);
    EXPECT_FLOAT_EQ(dbgTrailFall(trail), 0.5f);
    uint32_t group = dbfMcellModeGrp(logic);
    ASSERT_NE(group, db0ModeGrp);
    EXPECT_STREQ(dbSymText(dbgModeGrpGrpNameSym(group)), "G1");
    EXPECT_EQ(dbfModeGrpTrail(group), trail);
    dbStop();

    /* a .vrz the loader refuses fails the build; the device file stays */
    testWriteFile(source + "/FNX9T01.vrz", "vrix 5\nfile FNX9T01\nthis is no chip file\n");
    EXPECT_EQ(build(), 1);
    EXPECT_TRUE(device() == first) << "the file saved before the failed load is put back";
}
