/*
** part_names_test.cpp -- the catalogue names of part names (the "file %s"
** key, lower case, older names renamed), the low-power flag and the base
** part of a marked user part.
*/
#include <gtest/gtest.h>

#include <string>

#include "dd/ddrutil.h"
#include "df/dfpartnames.h"
#include "testsupport.h"

// Both tests write their own "database" keys before any lookup, so SetUp first points utIniFile at
// an ini file in the test folder.
class PartNames : public ::testing::Test {
protected:
    void SetUp() override { utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str()); }
};

// The "file" key applies to the name as given, not to a renamed one: "KXA30" becomes fnx6a10, yet
// "t24x20" stops at kxa30. Matching ignores case and takes the whole name, so "t24x20b" stays as
// it is. The return value is the low-power flag, not success.
TEST_F(PartNames, NamesMapToTheirCatalogueNames)
{
    utIniSetString("database", "file KXA30", "FNX6A10");
    utIniSetString("database", "FNX7B08LowPower", "TRUE");
    struct Case {
        const char *name;
        const char *mapped;
        bool lowPower;
    };
    const Case cases[] = {
        {"t24x20", "kxa30", false}, {"T16X24", "t16x24b", false}, {"kxb30r", "kxc30", false},
        {"KXB20R", "kxc20", false}, {"KXA30", "fnx6a10", false},  {"FNX7B08", "fnx7b08", true},
        {"t24x20b", "t24x20b", false},
    };
    for (const Case &c : cases) {
        char mapped[LS_PART_NAME_SIZE] = "";
        EXPECT_EQ(laMapPartName(c.name, mapped, sizeof mapped), c.lowPower) << c.name;
        EXPECT_EQ(std::string(mapped), c.mapped) << c.name;
    }
}

// The keys are looked up under the catalogue name: "t24x20" becomes kxa30, whose IsSzeb and Base
// keys give fnx6a30. Both "Yes" and "1" mark a part.
TEST_F(PartNames, MarkedUserPartsNameTheirBase)
{
    utIniSetString("database", "kxa30IsSzeb", "Yes");
    utIniSetString("database", "kxa30Base", "fnx6a30");
    utIniSetString("database", "kxa40IsSzeb", "1");
    utIniSetString("database", "kxa20IsSzeb", "no");
    char base[LS_PART_NAME_SIZE] = "untouched";
    EXPECT_TRUE(lsGetBasePart("t24x20", base, sizeof base));
    EXPECT_STREQ(base, "fnx6a30");
    EXPECT_TRUE(lsGetBasePart("T28X24", base, sizeof base));
    EXPECT_STREQ(base, "kxa40"); /* no Base key: the catalogue name */
    // The earlier successes overwrote the buffer; refilling it shows that a false return leaves it
    // alone.
    utSnprintf(base, sizeof base, "untouched");
    EXPECT_FALSE(lsGetBasePart("t20x16", base, sizeof base));
    EXPECT_FALSE(lsGetBasePart("FNX6A10", base, sizeof base));
    EXPECT_STREQ(base, "untouched");
}
