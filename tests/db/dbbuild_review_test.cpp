/*
** dbbuild_review_test.cpp -- device model builders handed a text that lies
** in the very text pool their record's create grows: the String copy, and
** the master-cell and package names that are read again after interning.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbbuild.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "testsupport.h"

static const char *dictionaryFile = FENNIC_DATA_DIR "/dbddr.bin";

class BuildPoolText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dbInit(dictionaryFile)); }
    void TearDown() override { dbClose(); }

    /* Interns filler names until fewer than room bytes are free in the Sym pool. */
    static void fillSymPool(size_t room)
    {
        for (int i = 0; dbMainBlock.SymStringsAllocated - dbMainBlock.SymStringsUsed >= room; i++)
            dbBuildSym(("filler" + std::to_string(i)).c_str());
    }
};

/*
** The first text of a pool sits where a released block's bookkeeping goes;
** a build with the address sanitizer always moves the pool and sees any read
** of the old block.
*/
TEST_F(BuildPoolText, StringCopiesATextOfItsOwnPoolWhileThePoolGrows)
{
    const char *stamp = "stamp-of-the-first-record";
    uint32_t first = dbBuildString(stamp);
    ASSERT_EQ(dbString_fxVal_[first], 0u);
    for (int i = 0; dbMainBlock.StringValsAllocated - dbMainBlock.StringValsUsed > strlen(stamp); i++)
        dbBuildString(("filler" + std::to_string(i)).c_str());
    uint32_t room = dbMainBlock.StringValsAllocated;
    uint32_t copy = dbBuildString(&dbStringVals[dbString_fxVal_[first]]);
    ASSERT_GT(dbMainBlock.StringValsAllocated, room);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[copy]], stamp);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[first]], stamp);
}

/*
** A master-cell or package name that is the tail of an interned name: its
** Sym is new and grows the pool, and the type lookup and the exit text still
** read the name.  Each case starts on an empty pool, its host name first.
*/
TEST_F(BuildPoolText, MasterCellAndPackageNamesSurviveTheSymPoolGrowing)
{
    struct Case {
        const char *host; /* the name is this text without its first byte */
        bool isPack;
        uint32_t type;   /* 0: the builder ends the program */
        const char *exit;
    } cases[] = {
        {"xLOGIC", false, 1, nullptr},
        {"xMYBLOCK", false, 0, "dbBuildMcell : Unknown mcell MYBLOCK encountered"},
        {"xCG68", true, 3, nullptr},
        {"xXQ99", true, 0, "dbBuildPack : Unknown pack XQ99 encountered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        dbClose();
        ASSERT_TRUE(dbInit(dictionaryFile));
        uint32_t host = dbBuildSym(c.host);
        ASSERT_EQ(dbSym_fxString_[host], 0u);
        fillSymPool(strlen(c.host));
        const char *name = dbSymText(host) + 1;
        auto build = [&]() -> uint32_t {
            if (c.isPack) return dbgPackType(dbBuildPack(name, db0Pin));
            return dbgMcellType(dbBuildMcell(name, db0Mport, db0Vmcell, 0, 1, 0, 0));
        };
        if (c.exit) {
            EXPECT_UT_EXIT(build(), c.exit);
        } else {
            EXPECT_EQ(build(), c.type);
        }
    }
}
