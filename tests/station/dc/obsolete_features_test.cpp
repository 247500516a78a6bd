/*
** obsolete_features_test.cpp -- the obsolete-feature check of File Open
** against torbelsig.ini in the folder of "RejectDir", and the scan for
** critical links.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "dc/dcdoc.h"
#include "dcfixture.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"

#define REJECT_KEY "SOFTWARE\\Halvorn\\KXDir"

static std::string exitText(const char *entry)
{
    return std::string("DCxxxx: Warning on ") + entry +
           "\nAn obsolete feature found in the Chip or LOF file.\n"
           "Please run the tools on a newer Vesmark before programming!\n"
           "Update your Vesmark and generate Chip or LOF file again.\n\nPress the OK button to exit Fennic!";
}

class ObsoleteFeatures : public DcStationTest {
protected:
    void SetUp() override
    {
        DcStationTest::SetUp();
        utWriteProfileString(REJECT_KEY, "RejectDir", (testFolder() + "/reject/").c_str());
        testWriteFile("design.chp", "VRIX 5 zebold legacy\nfile FNX6R11\n");
    }
    static void list(const std::string &text)
    {
        std::filesystem::create_directories(testFolder() + "/reject");
        testWriteFile(testFolder() + "/reject/torbelsig.ini", text);
    }
};

TEST_F(ObsoleteFeatures, EntriesBetweenTheMarkersMatchTheFirstLine)
{
    struct Case {
        const char *list;
        const char *entry; /* the entry the program ends with, "" when it goes on */
    } cases[] = {
        {"zebold\nlegacy\n", ""},                               /* no TORBELSIG line: nothing is checked */
        {"[Features]\nTORBELSIG\nnever\nzebold\nEND\n", "zebold"},
        {"TORBELSIG\r\nlegacy\r\nEND\r\n", "legacy"},           /* CR LF lines */
        {"TORBELSIG\nnever\nAPPENDIX\nzebold\n", ""},           /* a line holding END ends the list */
        {"TORBELSIG\nV\n5\nEND\n", ""},                         /* one character never matches */
        {"TORBELSIG\nnever\nlegacy", "legacy"},                 /* the last line without its line end */
        {"TORBELSIG\n\n", ""},
    };
    for (const Case &c : cases) {
        list(c.list);
        if (c.entry[0] == 0) {
            testClearMessages();
            CheckObsoleteFeatures("design.chp");
            EXPECT_TRUE(testMessages().empty()) << c.list;
        } else {
            EXPECT_UT_EXIT(CheckObsoleteFeatures("design.chp"), exitText(c.entry));
        }
    }
}

TEST_F(ObsoleteFeatures, MissingPiecesSkipTheCheck)
{
    list("TORBELSIG\nzebold\nEND\n");
    utIniSetBool("programmer", "DisableTorbelRejectCheck", true);
    CheckObsoleteFeatures("design.chp");
    utIniSetBool("programmer", "DisableTorbelRejectCheck", false);
    CheckObsoleteFeatures("absent.chp"); /* the design cannot be read */
    EXPECT_TRUE(testMessages().empty());
    /* the key without the value */
    utWriteProfileString(REJECT_KEY, "RejectDir", nullptr);
    utWriteProfileString(REJECT_KEY, "Other", "1");
    CheckObsoleteFeatures("design.chp");
    EXPECT_EQ(testLastMessage(), "DCxxxx: Corrupted Registry Entry in MS-Windows for Halvorn\\KXDir.");
    /* no key at all */
    utWriteProfileString(REJECT_KEY, nullptr, nullptr);
    testClearMessages();
    CheckObsoleteFeatures("design.chp");
    EXPECT_TRUE(testMessages().empty());
}

TEST_F(ObsoleteFeatures, CriticalLinkScanWalksEveryLink)
{
    std::string path = std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp";
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    uint32_t last = db0Link;
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) {
        dbsLinkCritical(l, 0);
        last = l;
    }
    ASSERT_NE(last, db0Link);
    EXPECT_FALSE(DesignHasCriticalLinks());
    dbsLinkCritical(last, 1);
    EXPECT_TRUE(DesignHasCriticalLinks());
    EXPECT_EQ(hkGetProgressPos(), 100u);
}
