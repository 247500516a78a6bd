/*
** tool_versions_test.cpp -- the tool-version rules after a load: tools run
** by versions older than accepted or caught by a re-run rule are undone,
** newer ones than understood are warned about, and the router release of
** the first family is undone.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsversion.h"
#include "testsupport.h"

class ToolVersions : public InstalledProgram {};

static std::string earlier(uint32_t type)
{
    return std::string("Tool ") + dbSymText(dbgToolNameSym(dbqToolOfType(type))) +
           " was run with an earlier version of Torbel.\nThis tool must be re-run to bring this design up to date.";
}

static std::string later(uint32_t type)
{
    return std::string("Tool ") + dbSymText(dbgToolNameSym(dbqToolOfType(type))) +
           " was run with a later version of Torbel.\nContact " + dbqOptStringVal(DB_TOOL_SYSTEM, "Vendor") +
           " for the latest software version.";
}

static const char *routingUndone = "Undoing the routing, as this design has been implemented with an early edition "
                                   "of the software \nthat may, in some cases, create a defective chip file.";

TEST_F(ToolVersions, EachRecordedVersionMeetsItsRule)
{
    struct Case {
        uint32_t family;       /* family type of the part */
        uint32_t toolType;     /* the one tool with a recorded version */
        uint16_t version;
        uint32_t extraLinks;   /* links not in the list to program */
        int verdict;           /* 0 nothing, 1 undone, 2 later-version warning, 3 routing undone */
    };
    const Case cases[] = {
        {2, DB_TOOL_SEQUENCER, 5999, 0, 1},  /* below the lowest accepted 6000 */
        {7, DB_TOOL_SEQUENCER, 5999, 0, 0},  /* family 7 accepts from 2100 */
        {2, DB_TOOL_SEQUENCER, 6000, 0, 0},
        {2, DB_TOOL_ROUTER, 9411, 0, 2},
        {2, DB_TOOL_ROUTER, 9410, 0, 0},
        {2, DB_TOOL_PARTDEF, 12000, 0, 2},
        {2, DB_TOOL_EDIF_READER, 2, 0, 2},
        {2, DB_TOOL_EDIF_READER, 1, 0, 0},
        {2, DB_TOOL_SEQUENCER, 9400, 2, 1},  /* links to program fewer than links */
        {2, DB_TOOL_SEQUENCER, 9400, 0, 0},
        {2, DB_TOOL_SEQUENCER, 9401, 2, 2},  /* past the row's range */
        {6, DB_TOOL_SEQUENCER, 5950, 0, 1},  /* first row */
        {3, DB_TOOL_DELAY_MODELER, 7100, 0, 1},
        {3, DB_TOOL_DELAY_MODELER, 7101, 0, 0},
        {1, DB_TOOL_ROUTER, 9200, 0, 3},
        {2, DB_TOOL_ROUTER, 9200, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(dbStart(), 0);
        utSetLogFileName("rules.log");
        remove("rules.log");
        dbsPartFamilyType(dbPart, c.family);
        dbsPartType(dbPart, 1);
        for (uint32_t i = 0; i < c.extraLinks; i++) dbcLink();
        dbsToolVersion(dbqToolOfType(c.toolType), c.version);
        testClearMessages();
        lsApplyToolVersionRules();
        std::vector<std::string> expected;
        std::string log;
        if (c.verdict == 1) expected.push_back(earlier(c.toolType)), log = "Fennic in fwUndoTool\r\n";
        if (c.verdict == 2) expected.push_back(later(c.toolType));
        if (c.verdict == 3) expected.push_back(routingUndone), log = "Fennic in fwUndoTool\r\n";
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        EXPECT_EQ(shown, expected) << "family " << c.family << " tool " << c.toolType << " version " << c.version;
        EXPECT_EQ(testReadFile("rules.log").find("Fennic in fwUndoTool") != std::string::npos, !log.empty())
            << "family " << c.family << " tool " << c.toolType << " version " << c.version;
    }
}

TEST(ToolVersionTable, SupportedAndLowestVersionsByType)
{
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_SEQUENCER, 2), 6000);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_SEQUENCER, 7), 2100);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_AUTO_BUFFER, 7), 5950);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_FRAGMENT_NETLISTER, 7), 3000);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_DESIGN, 2), 1);
    EXPECT_EQ(lsToolVersionRuleCount, 26u);
}
