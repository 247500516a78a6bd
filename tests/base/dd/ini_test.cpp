/*
** ini_test.cpp -- the settings file: its path, typed getters and setters,
** and the plain profile wrappers.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dd/ddrutil.h"
#include "testsupport.h"

/* Settings in the test folder: win.ini has no "ini-path", so the default
   folder is taken. */
class Ini : public ::testing::Test {
protected:
    // utIniPath sets the global utIniFile that the utIni functions work on. path names the same
    // file, so that tests can read and write its bytes directly.
    void SetUp() override
    {
        char folder[512];
        utIniPath("fenx", folder, testFolder().c_str());
        path = testFolder() + "/fenx.ini";
    }
    std::string path;
};

TEST_F(Ini, PathFromWinIniOrTheDefault)
{
    char folder[512];
    EXPECT_EQ(std::string(utIniFile), testFolder() + "/fenx.ini");

    ASSERT_EQ(mkdir("conf", 0777), 0);
    // The section is written as FENX and looked up as fenx, so section names match without regard
    // to case. The closing backslash is there to give a doubled separator below.
    ASSERT_TRUE(utWriteProfileString("FENX", "ini-path", (testFolder() + "/conf\\").c_str()));
    // An entry in win.ini wins over the default folder, so "unused" must not turn up in the
    // result.
    utIniPath("fenx", folder, "unused");
    EXPECT_EQ(std::string(folder), testFolder() + "/conf\\");
    EXPECT_EQ(std::string(utIniFile), testFolder() + "/conf\\/fenx.ini");
    EXPECT_TRUE(utIniSetInt("Paths", "n", 5)); /* the doubled separator is accepted */
    EXPECT_EQ(testReadFile("conf/fenx.ini"), "[Paths]\r\nn=5\r\n");

    /* another program's section is its own */
    utIniPath("other", folder, "c:\\other");
    EXPECT_STREQ(folder, "c:\\other");
    EXPECT_STREQ(utIniFile, "c:\\other/other.ini"); /* folder and name joined with / */

    /* a folder that fills the area cuts the path at 511 characters */
    std::string longFolder(600, 'd');
    utIniPath("long", folder, longFolder.c_str());
    EXPECT_EQ(strlen(folder), 511u);
    // The folder alone takes all 511 characters, so nothing of "/long.ini" fits after it.
    EXPECT_EQ(strlen(utIniFile), 511u);
}

/* The installation folder is the settings file's folder, whichever separator ends it. */
TEST_F(Ini, FolderOfTheSettingsFile)
{
    // The text is cut at its last separator, of either kind, and that separator goes too. A name
    // without one gives ".", while a file directly under the root gives an empty text.
    struct Case {
        const char *file, *folder;
    } cases[] = {
        {"c:\\fenx\\fenx.ini", "c:\\fenx"},
        {"data/conf\\fenx.ini", "data/conf"},
        {"data\\conf/fenx.ini", "data\\conf"},
        {"conf\\\\fenx.ini", "conf\\"},  /* a doubled separator keeps the first */
        {"/fenx.ini", ""},
        {"fenx.ini", "."},
        {"", "."},
    };
    char area[UT_TEXT_SIZE];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        utSnprintf(utIniFile, sizeof utIniFile, "%s", c.file);
        // The filling makes a missing terminator visible, since the area would otherwise run on
        // with x.
        memset(area, 'x', sizeof area);
        utIniFolder(area, sizeof area);
        EXPECT_STREQ(area, c.folder);
    }

    /* a small area is cut, and still ends in a zero */
    utSnprintf(utIniFile, sizeof utIniFile, "%s", "abcdef/fenx.ini");
    // Three characters and the zero fill the area of 4.
    char small[4];
    utIniFolder(small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

TEST_F(Ini, Booleans)
{
    testWriteFile(path, "[b]\r\nyes=yes\r\nTrueMixed=True\r\none=1\r\nupper=TRUE\r\nblank=  YES \r\n"
                        "on=ON\r\ny=Y\r\nzero=0\r\nempty=\r\nlong=TRUEXXXX\r\nfalse=FALSE\r\n");
    // Only yes, true and 1 count as true, in any case and with blanks around them. The whole value
    // must match, so TRUEXXXX is false, and so are ON and Y.
    struct Case {
        const char *key;
        bool expected;
    } cases[] = {
        {"yes", true},  {"truemixed", true}, {"one", true},    {"upper", true},
        {"blank", true}, {"on", false},      {"y", false},     {"zero", false},
        {"empty", false}, {"long", false},   {"false", false},
    };
    for (const Case &c : cases) {
        // The default passed is the opposite of the expected value, so a getter that fell back on
        // it would fail. A key that is present but empty is false and does not take the default.
        EXPECT_EQ(utIniGetBool("b", c.key, !c.expected), c.expected) << c.key;
    }
    EXPECT_TRUE(utIniGetBool("b", "absent", true));
    EXPECT_FALSE(utIniGetBool("b", "absent", false));
    EXPECT_TRUE(utIniGetBool("none", "yes", true));

    EXPECT_TRUE(utIniSetBool("w", "t", true));
    EXPECT_TRUE(utIniSetBool("w", "f", false));
    EXPECT_TRUE(utIniGetBool("w", "t", false));
    EXPECT_FALSE(utIniGetBool("w", "f", true));
    EXPECT_NE(testReadFile(path).find("[w]\r\nt=TRUE\r\nf=FALSE\r\n"), std::string::npos);
}

TEST_F(Ini, Integers)
{
    EXPECT_EQ(utIniGetInt("Placer", "LogicCells", 12), 12);
    EXPECT_TRUE(utIniSetInt("Placer", "LogicCells", -1));
    EXPECT_TRUE(utIniSetInt("Placer", "Max", 2147483647));
    // Names are found in any case, while the file keeps the spelling of the write that created
    // them.
    EXPECT_EQ(utIniGetInt("placer", "logiccells", 12), -1);
    EXPECT_EQ(utIniGetInt("Placer", "Max", 0), 2147483647);
    EXPECT_EQ(testReadFile(path), "[Placer]\r\nLogicCells=-1\r\nMax=2147483647\r\n");
    // The plain wrapper returns an unsigned number, so the stored -1 comes back as 0xFFFFFFFF.
    EXPECT_EQ(utGetPrivateProfileInt("Placer", "LogicCells", 0, utIniFile), 0xFFFFFFFFu);
}

TEST_F(Ini, Doubles)
{
    // Values are stored 7 characters wide with two decimals, so 3.14159 comes back as 3.14 and
    // -0.005 is stored as -0.01. The getter skips the leading blanks.
    EXPECT_TRUE(utIniSetFloat("d", "pi", 3.14159));
    EXPECT_TRUE(utIniSetFloat("d", "big", 1234.5));
    EXPECT_TRUE(utIniSetFloat("d", "neg", -0.005));
    EXPECT_EQ(testReadFile(path), "[d]\r\npi=   3.14\r\nbig=1234.50\r\nneg=  -0.01\r\n");
    EXPECT_DOUBLE_EQ(utIniGetFloat("d", "pi", 0), 3.14);
    EXPECT_DOUBLE_EQ(utIniGetFloat("d", "big", 0), 1234.5);

    /* a value too wide for the 16-byte area is cut, not overflowed */
    EXPECT_TRUE(utIniSetFloat("d", "huge", 1e30));
    // Of the 31 digits of 1e30 only the first 15 fit before the terminator, and a 1 with 14 zeros
    // reads as 1e14.
    EXPECT_EQ(utIniGetFloat("d", "huge", 0), 100000000000000.0);

    testWriteFile(path, "[d]\r\nletters=abc\r\nlead=2.5volts\r\nexp=1.5e3\r\n");
    // A key with text that is no number gives 0.0 and not the default. Otherwise the number at the
    // start counts and the rest is ignored.
    EXPECT_EQ(utIniGetFloat("d", "letters", 7.0), 0.0);
    EXPECT_EQ(utIniGetFloat("d", "lead", 7.0), 2.5);
    EXPECT_EQ(utIniGetFloat("d", "exp", 7.0), 1500.0);
    // Six decimals are enough for 0.125, which survives as 0.125000; 1e-7 becomes 0.000000.
    EXPECT_EQ(utIniGetFloat("d", "absent", 0.125), 0.125);
    EXPECT_EQ(utIniGetFloat("d", "absent", 1e-7), 0.0) << "the default passes through \"%f\"";
}

TEST_F(Ini, Strings)
{
    char area[16];
    EXPECT_EQ(utIniGetString("s", "name", "dflt", area, sizeof area), 4u);
    EXPECT_STREQ(area, "dflt");

    // An empty value is stored as one blank. It reads back as an empty text of length 0, distinct
    // from an absent key, which would give the default.
    EXPECT_TRUE(utIniSetString("s", "empty", ""));
    EXPECT_TRUE(utIniSetString("s", "name", "c:\\fenx\\design.chp"));
    EXPECT_EQ(testReadFile(path), "[s]\r\nempty= \r\nname=c:\\fenx\\design.chp\r\n");
    EXPECT_EQ(utIniGetString("s", "empty", "dflt", area, sizeof area), 0u);
    EXPECT_STREQ(area, "");
    // The value has 18 characters. The area of 16 takes 15 and the zero, and the result is the
    // length stored, not the full length.
    EXPECT_EQ(utIniGetString("s", "name", "", area, sizeof area), 15u);
    EXPECT_STREQ(area, "c:\\fenx\\design.");

    EXPECT_EQ(utGetPrivateProfileString("S", "NAME", "", area, sizeof area, utIniFile), 15u);
    // A null value removes the key's line; the section and its other keys stay.
    EXPECT_TRUE(utWritePrivateProfileString("s", "name", nullptr, utIniFile));
    EXPECT_EQ(testReadFile(path), "[s]\r\nempty= \r\n");
}

TEST_F(Ini, WindowsProfileWrappers)
{
    char area[32];
    // SetUp writes nothing to win.ini, so the first read gives the default.
    utGetProfileString("fenx", "ini-path", "none", area, sizeof area);
    EXPECT_STREQ(area, "none");
    EXPECT_TRUE(utWriteProfileString("fenx", "ini-path", "c:\\fenx"));
    EXPECT_EQ(testReadFile(testFolder() + "/win.ini"), "[fenx]\r\nini-path=c:\\fenx\r\n");
    utGetProfileString("FENX", "INI-PATH", "none", area, sizeof area);
    EXPECT_STREQ(area, "c:\\fenx");
    utNop();
}

/* Rewrites the file in place and sets its modification time. */
static void editFile(const std::string &path, const std::string &bytes, long nsec)
{
    // The file must exist already, and it stays the same file, so a reader cannot notice the edit
    // by a changed file identity. A failed assertion here leaves only this helper and the calling
    // test goes on.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
    struct timespec times[2] = {{1700000000, nsec}, {1700000000, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Ini, ReadsSeeEditsMadeBetweenThem)
{
    EXPECT_TRUE(utIniSetInt("system", "n", 1));
    EXPECT_EQ(utIniGetInt("system", "n", 0), 1);
    // The size changes with this edit. The next edit keeps size and second, so only the
    // nanoseconds of the time and the content differ.
    editFile(path, "[system]\r\nn=22\r\n", 1);
    EXPECT_EQ(utIniGetInt("system", "n", 0), 22);
    editFile(path, "[system]\r\nn=33\r\n", 2); /* same size, same second */
    EXPECT_EQ(utIniGetInt("system", "n", 0), 33);
    EXPECT_TRUE(utIniGetBool("system", "absent", true));
    // A write has to start from the file as it is now. Working from an older copy would bring back
    // n=22 and lose the edit.
    EXPECT_TRUE(utIniSetInt("system", "m", 4)); /* a write keeps the edit */
    EXPECT_EQ(testReadFile(path), "[system]\r\nn=33\r\nm=4\r\n");
}
