/*
** part_statement_test.cpp -- the part statement of a chip file over a
** parts database of the test's own: old names mapped and kept as the
** written name, a missing device file found through its base part, parts
** refused, and the speed grades the parts database renames and keeps.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lspart.h"
#include "testsupport.h"

/* A part of the fixture die FNX6A10 (grades 0 and 1) with the speed-grade text. */
static std::string partOnFnx6a10(const char *name, const char *grades)
{
    // Every part made here shares one device file, so the cases built on it differ only in name
    // and speed grades.
    return std::string("part \"") + name + "\" {\n    data string Parent = \"TestFamily\";\n"
           "    data string PartType = \"KXA20\";\n    data string DevFileName = \"FNX6A10\";\n"
           "    data string SpeedGrades = \"" + grades + "\";\n}\n";
}

// Writes a parts database for the test and sets the two ini values its cases depend on. The
// database itself is started by the test body, once for each case.
class PartStatement : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        // The grade lists cover one outcome each: plain grades, a renamed one, one good and one
        // unknown master, text without the desc and master words, and a sole grade whose master
        // the die lacks.
        testWriteFile("parts.dat", "family \"TestFamily\" {\n    data double VCC (corner : Best) = 3.6;\n"
                                   "    data double VCC (corner : Nominal) = 3.3;\n"
                                   "    data double VCC (corner : Worst) = 3.0;\n}\n" +
                                       partOnFnx6a10("FNX6A10", "0 desc Standard master 0, 1 desc Fast master 1") +
                                       partOnFnx6a10("kxh20m", "S desc Slow master 0") +
                                       partOnFnx6a10("fnx6a10g", "A desc Alpha master 1, B desc Beta master 9") +
                                       partOnFnx6a10("fnx6a10x", "0 1") +
                                       partOnFnx6a10("fnx6a10n", "A desc Alpha master 7") +
                                       "part \"fnx7t\" {\n    data string PartType = \"t8X12B\";\n}\n");
        utIniSetString("database", "kxa30Base", "FNX6A30");
        utIniSetString("system", "fnx7tT2Enabled", "0");
    }
    void TearDown() override
    {
        // The flag is a global that the cases set, so it is cleared here to keep it out of later
        // tests.
        dcBuildingTechFile = 0;
        InstalledProgram::TearDown();
    }
};

static std::string grades(void)
{
    std::string text;
    // Grades are joined in list order with a space after each, so the expected texts end in a
    // space and fix the order too.
    for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
        text += std::string(dbSymText(dbgGradeStrSym(g))) + ":" + dbSymText(dbgGradeDescSym(g)) + " ";
    return text;
}

TEST_F(PartStatement, NamesMapRefuseAndRenameGrades)
{
    // The chip files have no vrix line and load as version 1; a refused part gives a negative
    // result.
    struct Case {
        const char *part;
        bool buildingDeviceData;
        int16_t result;
        const char *message;     /* the last message, "" for none */
        const char *loadedPart;  /* after a load */
        const char *writtenName;
        const char *grades;      /* "" not looked at */
    };
    // For fnx6a10g, grade A names master 1, which the die has, and stays as A:Alpha; grade B names
    // master 9, is reported and dropped, and the load still succeeds. For fnx6a10n the only grade
    // names master 7, so none is left and the load is refused.
    const Case cases[] = {
        {"t24x20", false, 1, "", "kxa30", "t24x20", ""},
        {"FNX6A10", false, 1, "", "fnx6a10", "", "0:Standard 1:Fast "},
        {"kxh20m", false, LS_LOAD_UNWOUND, "LS0003: Unknown part name kxh20m - cannot load design", "", "", ""},
        {"kxh20m", true, 1, "", "kxh20m", "", "S:Slow "},
        {"fnx7t", false, LS_LOAD_UNWOUND, "LS0008: Device not yet supported in this version.\nPlease use Tarrox 1 Torbel",
         "", "", ""},
        {"fnx6a10g", false, 1, "Unknown grade '9' specified in parts.dat", "fnx6a10g", "", "A:Alpha "},
        {"fnx6a10x", false, LS_LOAD_UNWOUND, "fixSpeedGrades : Invalid syntax ('0 1') of 'SpeedGrades' in parts.dat",
         "", "", ""},
        {"fnx6a10n", false, LS_LOAD_UNWOUND, "fixSpeedGrades : Can't load the design. No speed grades available.\n", "",
         "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        // A fresh start for each case keeps the part and grades of the previous load out of this
        // one.
        ASSERT_EQ(dbStart(), 0);
        dcBuildingTechFile = c.buildingDeviceData;
        testWriteFile("p.chp", std::string("file ") + c.part + "\n");
        testClearMessages();
        EXPECT_EQ(lsLoadFile("p.chp"), c.result) << testLastMessage();
        // Only the last message is compared when one is expected; an empty text demands that there
        // was none at all.
        if (*c.message) {
            EXPECT_EQ(testLastMessage(), c.message);
        } else {
            EXPECT_TRUE(testMessages().empty()) << testLastMessage();
        }
        // A refused load leaves no part to look at.
        if (c.result < 0) continue;
        EXPECT_STREQ(dbSymText(dbgPartNameSym(dbPart)), c.loadedPart);
        // Only the mapped name t24x20 is kept here; the empty text expected in the next case also
        // shows that the name does not linger from the load before.
        EXPECT_STREQ(laWrittenPartName, c.writtenName);
        if (*c.grades) {
            EXPECT_EQ(grades(), c.grades);
        }
    }
}
