/*
** multi_link_check_test.cpp -- the document's multi-link check and
** link-group report on the routed FNX6R11 design, its family set to 1 (the
** only family the check runs on), with groups made by setting NumMultiBit.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dc/dcdoc.h"
#include "dcfixture.h"
#include "hooks/hooks.h"
#include "ls/lsload.h"
#include "sq/sqclassify.h"

// Runs CdcDoc's multi-link check and link-group report on the programming list of a loaded design.
// SetUp sets NumMultiBit of the listed links to 0 and mirrors the list in links, in the same
// order. A test then makes a group by giving a link the number n, which claims the n links after
// it as partners, and compares the result and the message text. cls() and mixedPair() find
// neighbours that agree or differ in class, so the indexes in links must keep matching the
// document's list.
class MultiLinks : public DcStationTest {
protected:
    void SetUp() override
    {
        DcStationTest::SetUp();
        utSetLogFile("design.zpr");
        std::string path = std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp";
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        dbsPartFamilyType(dbPart, 1);
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) {
            dbsLinkNumMultiBit(l, 0);
            links.push_back(l);
        }
        /* two tie links of the supply router after them, so that the list holds two classes */
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link && links.size() < 8; l = dbnLink_(l))
            if (sqLinkIsSupplyLink(l) && std::find(links.begin(), links.end(), l) == links.end()) {
                // The design's list and links grow together; a link added to only one of them
                // would shift the pairs that the tests address by index.
                dbaDesignProgLink(dbDesign, l);
                dbsLinkNumMultiBit(l, 0);
                links.push_back(l);
            }
        ASSERT_GE(links.size(), 4u);
        testClearMessages();
    }
    static int cls(uint32_t l) { return sqLinkIsSupplyLink(l) ? 0 : sqLinkIsExpressLink(l) ? 1 : 2; }
    /* The first index whose link and the next one differ in class (a bad pair when made a group). */
    size_t mixedPair(size_t from)
    {
        for (size_t i = from; i + 1 < links.size(); i++)
            if (cls(links[i]) != cls(links[i + 1])) return i;
        // Without a mixed pair the result is links.size(), which is no valid index, so callers
        // assert that it is smaller before using it.
        return links.size();
    }
    static std::string name(uint32_t l) { return dbgLinkName(l); }
    std::vector<uint32_t> links;
    CdcDoc doc;
};

// With NumMultiBit 0 a link forms a group of its own, so the group count equals the list length.
// Giving one link the number 1 draws in the next link and the count falls by one: 8 links then
// make 7 groups.
TEST_F(MultiLinks, SingleLinksAndUniformGroupsPass)
{
    EXPECT_EQ(doc.CountLinkGroups(), links.size());
    EXPECT_TRUE(doc.CheckMultiLinks()) << testLastMessage();
    /* a group of two links of one class */
    for (size_t i = 0; i + 1 < links.size(); i++)
        if (cls(links[i]) == cls(links[i + 1]) && cls(links[i]) != 1) {
            dbsLinkNumMultiBit(links[i], 1);
            EXPECT_EQ(doc.CountLinkGroups(), links.size() - 1);
            EXPECT_TRUE(doc.CheckMultiLinks()) << testLastMessage();
            return;
        }
    GTEST_SKIP() << "no two neighbours of one class";
}

TEST_F(MultiLinks, FirstErrorEndsTheCheckWithItsText)
{
    size_t i = mixedPair(0);
    ASSERT_LT(i, links.size());
    // Number 1 makes links[i + 1] the one partner, and its class differs, so the type error is the
    // first that the check can meet.
    dbsLinkNumMultiBit(links[i], 1);
    EXPECT_FALSE(doc.CheckMultiLinks());
    std::string head = name(links[i]);
    EXPECT_EQ(testLastMessage(), "DC0205:  multi link group types with link " + head + " multi 1 (link ref " +
                                     std::to_string(links[i]) + ").\nPartner link " + name(links[i + 1]) +
                                     " (link ref " + std::to_string(links[i + 1]) + ") type does not match.");
    EXPECT_EQ(hkGetProgressRange(), 0u) << "the progress is reset on the way out";
}

TEST_F(MultiLinks, GroupCutShortByAnotherHeadOrTheListEndIsIncomplete)
{
    // Turned off so that a class difference between links[0] and links[1] cannot raise DC0205
    // before the incomplete group is found.
    utIniSetBool("programmer", "Disable SameLinkTypeCheck", true);
    // links[0] claims links[1] and links[2], but links[1] has a number of its own and so starts a
    // group before the first one has its two partners.
    dbsLinkNumMultiBit(links[0], 2);
    dbsLinkNumMultiBit(links[1], 1);
    EXPECT_FALSE(doc.CheckMultiLinks());
    std::string head = name(links[0]);
    EXPECT_EQ(testLastMessage(), "DC0206:  multi link group at link " + head + " multi 2 (link ref " +
                                     std::to_string(links[0]) + ").\nFound another multi link group link " +
                                     name(links[1]) + " multi 1 (link ref " + std::to_string(links[1]) +
                                     ")\nbefore the first group was complete.");
    /* the last link asking for partners beyond the end of the list */
    dbsLinkNumMultiBit(links[0], 0);
    // Both heads are back at 0 now; otherwise their error would come first and hide the one at the
    // end of the list.
    dbsLinkNumMultiBit(links[1], 0);
    uint32_t last = links.back();
    dbsLinkNumMultiBit(last, 3);
    // The three claimed partners do not exist, so the last link still counts as one group and the
    // total stays at the list length.
    EXPECT_EQ(doc.CountLinkGroups(), links.size());
    EXPECT_FALSE(doc.CheckMultiLinks());
    EXPECT_EQ(testLastMessage(), "DC0206:  multi link group at link " + name(last) + " multi 3 (link ref " +
                                     std::to_string(last) + ").\nThe list of links ended before the group was complete.");
}

TEST_F(MultiLinks, LoggingModeLogsEveryErrorThenFailsWithDC0208)
{
    utIniSetBool("programmer", "Log linkCheckError", true);
    size_t i = mixedPair(0);
    ASSERT_LT(i, links.size());
    dbsLinkNumMultiBit(links[i], 1);
    uint32_t last = links.back();
    // Keeps the last link out of the group at i, whose partner is i + 1. With 8 links, i = 5
    // passes (7 > 6), while i = 6 would make the last link both partner and head and change the
    // errors counted below.
    ASSERT_GT(links.size() - 1, i + 1);
    dbsLinkNumMultiBit(last, 2);
    EXPECT_FALSE(doc.CheckMultiLinks());
    EXPECT_EQ(testLastMessage(), "DC0208:  Error(s) in chip file.  See log file for details.");
    std::string log = testReadCrLfText("design.zpr");
    EXPECT_NE(log.find("; DC0205:  multi link group types with link " + name(links[i])), std::string::npos) << log;
    EXPECT_NE(log.find("; DC0206:  multi link group at link " + name(last)), std::string::npos) << log;
    EXPECT_NE(log.find("Num of MultiGroupType errors        :  1\n"), std::string::npos);
    EXPECT_NE(log.find("Num of MultiGroupCheck errors       :  1\n"), std::string::npos);
    EXPECT_NE(log.find("Num of SingleExpressLinkCheckerrors :  0\n"), std::string::npos);
}

TEST_F(MultiLinks, CancelAbortsAndOtherFamiliesAreNotChecked)
{
    hkHookTable.checkAbort = [] { return true; };
    EXPECT_FALSE(doc.CheckMultiLinks());
    EXPECT_EQ(testLastMessage(), "Aborted by user!");
    // Removed before the next checks, which could otherwise end as aborted too.
    hkHookTable.checkAbort = nullptr;
    size_t i = mixedPair(0);
    ASSERT_LT(i, links.size());
    // This pair fails under family 1 with the check enabled, so the two passes below come from the
    // family and from the ini switch.
    dbsLinkNumMultiBit(links[i], 1);
    dbsPartFamilyType(dbPart, 6);
    EXPECT_TRUE(doc.CheckMultiLinks());
    dbsPartFamilyType(dbPart, 1);
    utIniSetBool("programmer", "Disable MultiLinkCheck", true);
    EXPECT_TRUE(doc.CheckMultiLinks());
}

TEST_F(MultiLinks, GroupReportLogsRunsPerClassWhenDebugIsOn)
{
    doc.ReportLinkGroupCounts();
    EXPECT_EQ(testReadCrLfText("design.zpr").find("Total counts"), std::string::npos) << "Debug 0: no report";
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 1);
    doc.ReportLinkGroupCounts();
    std::string log = testReadCrLfText("design.zpr");
    /* the totals count the links of runs that a link of another class ended */
    uint32_t totals[4] = {0, 0, 0, 0};
    for (size_t k = 0; k + 1 < links.size(); k++) {
        auto c4 = [](uint32_t l) { return cls(l) < 2 ? cls(l) : dbgLinkCritical(l) ? 2 : 3; };
        if (c4(links[k]) != c4(links[k + 1])) {
            size_t start = k;
            while (start > 0 && c4(links[start - 1]) == c4(links[k])) start--;
            // Here k is the last link of a run and start its first. For classes 3 3 2 0 0 this
            // adds 2 to totals[3] at k = 1 and 1 to totals[2] at k = 2; the closing run of 0 adds
            // nothing, because no other class follows it.
            totals[c4(links[k])] += (uint32_t)(k - start + 1);
        }
    }
    size_t at = log.find("Debug: Total counts\n");
    ASSERT_NE(at, std::string::npos) << log;
    const char *names[4] = {"Tie      ", "Express  ", "Critical ", "Other    "};
    for (int c = 0; c < 4; c++)
        EXPECT_NE(log.find(std::string("Debug: ") + names[c] + ":  " + std::to_string(totals[c]) + "\n", at),
                  std::string::npos)
            << names[c] << log;
}

// Uses no fixture: the database is started here without loading a design, which leaves the
// programming list empty. Debug has to be 1, as the report is not produced at 0.
TEST(LinkGroupReport, EmptyProgrammingListIsAnError)
{
    testUseDataFolder(FENNIC_DATA_DIR);
    ASSERT_EQ(dbStart(), 0);
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", 1);
    CdcDoc doc;
    EXPECT_UT_ERROR(doc.ReportLinkGroupCounts(), "No links in the design.");
    dbStop();
}
