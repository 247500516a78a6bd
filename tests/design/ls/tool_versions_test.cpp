/*
** tool_versions_test.cpp -- the tool-version rules after a load: tools run
** by versions older than accepted or caught by a re-run rule are undone,
** newer ones than understood are warned about, and the router release of
** the first family is undone; the rows that look at the device and the
** design, and the pin warning of one verifier release.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbfixture.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsversion.h"
#include "testsupport.h"

// Each fixture test walks a table of cases. A case starts the database with dbStart, sets the
// part's family and type, adds whatever design objects a condition looks at, and records a version
// for one tool. Only then are the collected messages cleared and lsApplyToolVersionRules run, so
// what is compared is the rules' own output. The helpers build the expected texts from the same
// database, which is why they are called while the case's database is still open. The last test
// needs no design and queries the version lookups directly.
class ToolVersions : public InstalledProgram {};

// The tool's name is read from the open database, so a call needs a started one; the text must
// match to the character, line break included.
static std::string earlier(uint32_t type)
{
    return std::string("Tool ") + dbSymText(dbgToolNameSym(dbqToolOfType(type))) +
           " was run with an earlier version of Torbel.\nThis tool must be re-run to bring this design up to date.";
}

// Unlike the text for earlier versions, this one also depends on the system tool's "Vendor"
// option, looked up at the time of the call.
static std::string later(uint32_t type)
{
    return std::string("Tool ") + dbSymText(dbgToolNameSym(dbqToolOfType(type))) +
           " was run with a later version of Torbel.\nContact " + dbqOptStringVal(DB_TOOL_SYSTEM, "Vendor") +
           " for the latest software version.";
}

// This text names no tool, so it can be a constant. The space before the line break belongs to the
// message, and the comparison is exact.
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
    // Neighbouring rows bracket a limit: router 9410 passes and 9411 warns, delay modeler 7100 is
    // undone and 7101 is not. Router 9200 gives verdict 3 on family 1 but nothing on family 2, so
    // that rule depends on the family as well as the version.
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
        // The log is looked at for an undo line after each case, so a line left by an earlier case
        // would make a later one appear undone.
        remove("rules.log");
        dbsPartFamilyType(dbPart, c.family);
        dbsPartType(dbPart, 1);
        // Two extra links make sequencer 9400 an undo, while the next row, with none, expects
        // silence; links must therefore not carry over from one case to the next.
        for (uint32_t i = 0; i < c.extraLinks; i++) dbcLink();
        dbsToolVersion(dbqToolOfType(c.toolType), c.version);
        testClearMessages();
        lsApplyToolVersionRules();
        std::vector<std::string> expected;
        std::string log;
        // The comma keeps both actions under the one condition. Only whether log is empty matters
        // later; its text is not compared with the file.
        if (c.verdict == 1) expected.push_back(earlier(c.toolType)), log = "Fennic in fwUndoTool\r\n";
        if (c.verdict == 2) expected.push_back(later(c.toolType));
        if (c.verdict == 3) expected.push_back(routingUndone), log = "Fennic in fwUndoTool\r\n";
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        EXPECT_EQ(shown, expected) << "family " << c.family << " tool " << c.toolType << " version " << c.version;
        // Verdicts 1 and 3 must leave the undo line in the log, 0 and 2 must not. This tells a
        // warning from a real undo, which the messages alone would not prove.
        EXPECT_EQ(testReadFile("rules.log").find("Fennic in fwUndoTool") != std::string::npos, !log.empty())
            << "family " << c.family << " tool " << c.toolType << " version " << c.version;
    }
}

/* Design setups the conditions of the re-run rows look at. */
static void noSetup(void) {}
// The port is returned without a net; each setup puts it on the one its case needs, so side and
// net can be varied separately.
static uint32_t clockPadPort(uint32_t side)
{
    uint16_t mcell = fxMcell(6, "CLOCK", 1);
    uint16_t mport = fxTypedMport(mcell, 482, 0, "IZ");
    uint16_t cell = fxCell(mcell, "CLK4");
    dbsCellPartSide(cell, side);
    return fxPort(cell, mport);
}
static void side4PadOnSignal(void) { dbiNetPort(fxNet("clk"), clockPadPort(4)); }
static void side4PadOnVcc(void) { dbiNetPort(dbgDesignNetVcc(dbDesign), clockPadPort(4)); }
static void side3PadOnSignal(void) { dbiNetPort(fxNet("clk"), clockPadPort(3)); }
// Both flags are set here, and virtualOnly sets just the second; the pair shows that a virtual
// part alone does not trigger the optimizer's row.
static void fakeVirtual(void)
{
    dbsPartIsFake(dbPart, 1);
    dbsPartIsVirtual(dbPart, 1);
}
static void virtualOnly(void) { dbsPartIsVirtual(dbPart, 1); }
// The rules are given no package directly, so the new pack is made the design's own.
static void packageType(uint32_t type)
{
    uint16_t pack = dbcPack();
    dbsPackType(pack, type);
    dbsDesignPack(dbDesign, pack);
}
static void packageType7(void) { packageType(7); }
static void packageType6(void) { packageType(6); }

TEST_F(ToolVersions, DeviceConditionsDecideTheirRows)
{
    struct Case {
        const char *what;
        uint32_t family, partType, toolType;
        uint16_t version;
        void (*setup)(void);
        bool undone;
    };
    // Within each group the rows share family, tool and version and differ in a single fact, such
    // as package type 7 against 6, so a wrong result points at that condition.
    const Case cases[] = {
        {"side-4 clock pad on a signal net", 7, 2, DB_TOOL_ROUTER, 4000, side4PadOnSignal, true},
        {"side-4 clock pad on VCC", 7, 2, DB_TOOL_ROUTER, 4000, side4PadOnVcc, false},
        {"clock pad on side 3", 7, 2, DB_TOOL_ROUTER, 4000, side3PadOnSignal, false},
        {"test vectors on part type 1", 6, 1, DB_TOOL_ATVG, 6000, noSetup, true},
        {"test vectors on part type 9", 6, 9, DB_TOOL_ATVG, 6000, noSetup, false},
        {"optimizer on a fake virtual part", 3, 12, DB_TOOL_LOGIC_OPTIMIZER, 6999, fakeVirtual, true},
        {"optimizer on a virtual part", 3, 12, DB_TOOL_LOGIC_OPTIMIZER, 6999, virtualOnly, false},
        {"placer in package type 7", 7, 5, DB_TOOL_PLACER, 4050, packageType7, true},
        {"placer in package type 6", 7, 5, DB_TOOL_PLACER, 4050, packageType6, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dbStart(), 0);
        dbsPartFamilyType(dbPart, c.family);
        dbsPartType(dbPart, c.partType);
        // The setup writes to the part and design just opened, so it has to follow dbStart and
        // come before the rules run.
        c.setup();
        dbsToolVersion(dbqToolOfType(c.toolType), c.version);
        testClearMessages();
        lsApplyToolVersionRules();
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        // The whole list is compared, so a second message fails the case just as a missing one
        // does.
        EXPECT_EQ(shown, c.undone ? std::vector<std::string>{earlier(c.toolType)} : std::vector<std::string>{});
    }
}

/* The verifier release that misnamed pin IO181's supply in its report: a warning with the pin's name. */
TEST_F(ToolVersions, PinWarningOfTheVerifierRelease)
{
    const std::string warning =
        "Torbel version 6.0 was used to create this file.\nThis version of Torbel reported incorrectly that pin B7 was "
        "GND.\nPin B7 is actually VCC.  Please verify that your board layout\nwas not affected.  The pinout in the "
        "databook is correct,\nthis was only a textual error in the report file created by Torbel.";
    struct Case {
        uint16_t version;
        uint32_t partType;
        const char *cellName;
        bool bonded, warned;
    };
    // Versions 5950, 6000 and 6049 warn and 6050 does not; part types 9 and 12 warn and 8 does
    // not. The lower-case "io181" shows that the cell name is matched without regard to case.
    const Case cases[] = {
        {6000, 9, "IO181", true, true},   {5950, 12, "io181", true, true}, {6049, 12, "IO181", true, true},
        {6050, 9, "IO181", true, false},  {6000, 8, "IO181", true, false},
        {6000, 9, "IO181", false, false}, {6000, 9, "IO180", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " part type " + std::to_string(c.partType) + " " + c.cellName);
        ASSERT_EQ(dbStart(), 0);
        dbsPartFamilyType(dbPart, 2);
        dbsPartType(dbPart, c.partType);
        uint16_t cell = fxCell(fxMcell(2, "BIDIR", 1), c.cellName);
        // The "B7" in the expected text comes from this pin's name, not the cell's. An unbonded
        // cell has no pin to name, and its case expects no warning.
        if (c.bonded) dbsPinNameSym(fxBond(dbcPack(), cell), dbBuildSym("B7"));
        dbsToolVersion(dbqToolOfType(DB_TOOL_VERIFIER), c.version);
        testClearMessages();
        lsApplyToolVersionRules();
        std::vector<std::string> shown;
        for (const TestMessage &m : testMessages()) shown.push_back(m.text);
        EXPECT_EQ(shown, c.warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
    }
}

TEST(ToolVersionTable, SupportedAndLowestVersionsByType)
{
    // These two limits explain the 5999 sequencer rows above: 5999 is below 6000 for family 2 but
    // well above 2100 for family 7.
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_SEQUENCER, 2), 6000);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_SEQUENCER, 7), 2100);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_AUTO_BUFFER, 7), 5950);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_FRAGMENT_NETLISTER, 7), 3000);
    EXPECT_EQ(lsLowestToolVersion(DB_TOOL_DESIGN, 2), 1);
    // The count is pinned, so adding or removing a rule means changing this number too.
    EXPECT_EQ(lsToolVersionRuleCount, 26u);
}
