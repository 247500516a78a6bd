/*
** mapper_driver_test.cpp -- the technology-mapper driver: its status lines,
** its refusals and errors, the debug netlist, a cancel, the version stamp,
** the undo, and the optimizer's flow slots it fills.
*/
#include "buildpaths.h"
#include "tmfixture.h"

#include <algorithm>
#include <vector>

#include "l1/l1.h"
#include "lr/lrdrive.h"
#include "lr/lrmapslots.h"
#include "lrgennet.h"

namespace {

// Fixture for the driver tests: a test starts with a chip file loaded and an empty log. The tests
// judge a run by what it leaves behind, namely the status lines in the log, the abort flag, the
// version stamp and the list of written-back blocks.
class MapperDriver : public TmFixture {
protected:
    void SetUp() override
    {
        TmFixture::SetUp();
        loadChip(std::string(FENNIC_TEST_DATA) + "/fn/fnx7m04_logic.chp");
        // Emptied after the load, so that messages from loading the chip cannot be taken for the
        // mapper's.
        testWriteFile(utLogFileName, "");
    }
    /* The status lines of the log, in order, without their time stamps. */
    static std::vector<std::string> statusLines(void)
    {
        std::vector<std::string> lines;
        std::string text = log();
        // Takes the text between "Status: " (8 characters) and the next carriage return, so
        // "Status: Technology Mapper complete\r\n" yields "Technology Mapper complete". Whatever
        // stands before the marker on the line, such as a time stamp, is dropped.
        for (size_t at = text.find("Status: "); at != std::string::npos; at = text.find("Status: ", at + 1)) {
            size_t end = text.find('\r', at);
            lines.push_back(text.substr(at + 8, end - at - 8));
        }
        return lines;
    }
    static bool logHas(const std::string &text) { return log().find(text) != std::string::npos; }
    // Walks the block list until an id that does not exist. Zero is how the tests recognise that
    // nothing was written back or that it was undone.
    static uint32_t blocks(void)
    {
        uint32_t n = 0;
        for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) n++;
        return n;
    }
    // Replacement for the checkAbort hook. It sets the abort flag itself as well as returning
    // true, so the first poll already cancels the run.
    static bool cancel(void)
    {
        utAbortFlag = 1;
        return true;
    }
};

} // namespace

TEST_F(MapperDriver, MapsWritesBackAndStampsTheVersion)
{
    makePrePackNetlist();
    // Clears the log again, because building the netlist may have logged lines of its own.
    testWriteFile(utLogFileName, "");
    tmTechMap();
    EXPECT_EQ(utAbortFlag, 0);
    std::vector<std::string> want = {"Technology Mapper begin...", "Initializing technology Mapper...",
                                     "Technology mapping in progress...", "Technology Mapper complete"};
    std::vector<std::string> got = statusLines();
    for (const std::string &line : want) EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line;
    // Compares the first positions of neighbouring lines, so other status lines may stand between
    // them. A line that is missing altogether is reported by the loop above.
    for (size_t i = 1; i < want.size(); i++) {
        auto prev = std::find(got.begin(), got.end(), want[i - 1]), next = std::find(got.begin(), got.end(), want[i]);
        EXPECT_LT(prev, next) << want[i];
    }
    EXPECT_TRUE(logHas("Debug: Goal = Speed"));
    EXPECT_TRUE(logHas("Debug: Mode = Quality"));
    EXPECT_EQ(version(), 9400);
    EXPECT_GT(blocks(), 0u);
    // This test does not ask for Debug 4, so reading test.vrz must give no text.
    EXPECT_FALSE(testReadFile("test.vrz").size());
}

TEST_F(MapperDriver, AnAbortFlagOnEntryBuildsNothing)
{
    makePrePackNetlist();
    testWriteFile(utLogFileName, "");
    utAbortFlag = 1;
    tmTechMap();
    EXPECT_EQ(utAbortFlag, 1);
    std::vector<std::string> got = statusLines();
    // The whole list is compared: a run that got as far as "Initializing technology Mapper..."
    // would fail here.
    EXPECT_EQ(got, (std::vector<std::string>{"Technology Mapper begin...", "Technology Mapper aborted!"}));
    EXPECT_EQ(blocks(), 0u);
    EXPECT_EQ(version(), 0);
}

TEST_F(MapperDriver, ACancelDuringTheCoverSearchWritesNothingBack)
{
    makePrePackNetlist();
    testWriteFile(utLogFileName, "");
    // The hook table is global, so the earlier hook is kept and put back straight after the run.
    hkBoolFunc kept = hkHookTable.checkAbort;
    hkHookTable.checkAbort = cancel;
    tmTechMap();
    hkHookTable.checkAbort = kept;
    EXPECT_EQ(utAbortFlag, 1);
    std::vector<std::string> got = statusLines();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "Technology Mapper aborted!");
    // Shows that the run got past initialization before the cancel, so the empty block list below
    // is not just the result of an early exit.
    EXPECT_EQ(std::count(got.begin(), got.end(), "Technology mapping in progress..."), 1);
    EXPECT_EQ(blocks(), 0u);
    EXPECT_EQ(version(), 0);
}

TEST_F(MapperDriver, FailuresBeforeMappingEndInTheErrorLine)
{
    struct Case {
        const char *what;
        bool netlist, package;
        const char *message;
    } cases[] = {
        {"no pre-pack netlist", false, true, "tmTechMap: no pre-packing fragment netlist"},
        {"no package", true, false, "WT0002: PackageName should be specified."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The steps below alter the design by building a netlist or clearing the package, so every
        // case reloads the chip.
        loadChip(std::string(FENNIC_TEST_DATA) + "/fn/fnx7m04_logic.chp");
        if (k.netlist) makePrePackNetlist();
        // Cleared after the netlist is built, so the package is missing for the mapper but not for
        // the netlist step.
        if (!k.package) dbsDesignPack(dbDesign, db0Pack);
        testWriteFile(utLogFileName, "");
        uint16_t depth = utSetjmpDepth;
        tmTechMap();
        // The error path must leave the jump nesting as it found it, or a later error could unwind
        // to the wrong level.
        EXPECT_EQ(utSetjmpDepth, depth);
        EXPECT_EQ(utAbortFlag, 1);
        EXPECT_TRUE(logHas(std::string("; Error: ") + k.message)) << log();
        std::vector<std::string> got = statusLines();
        // The abort flag ends at 1 here too, but the closing line is the error line and not
        // "Technology Mapper aborted!".
        EXPECT_EQ(got, (std::vector<std::string>{"Technology Mapper begin...", "Error during tech mapping"}));
        EXPECT_EQ(blocks(), 0u);
    }
}

TEST_F(MapperDriver, DebugFourWritesTheMappersNetlist)
{
    makePrePackNetlist();
    setOpt("Debug", 4);
    tmTechMap();
    EXPECT_EQ(utAbortFlag, 0);
    std::string text = testReadCrLfText("test.vrz");
    std::string head = std::string("#VRIX created with RORER version Rel 4.0 by Halvorn Corporation\nVRIX 3\nfile ") +
                       dbSymText(dbgPartNameSym(dbPart)) + "\npackage " + dbSymText(dbgPackNameSym(dbgDesignPack(dbDesign))) +
                       "\nlibrary mapper\n";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("\nlogical test.vrz\n"), std::string::npos);
    EXPECT_NE(text.find("master LOGICQ"), std::string::npos);
    EXPECT_EQ(version(), 9400);
}

TEST_F(MapperDriver, RestoreUndoesTheMappingAndKeepsTheDesign)
{
    std::string path = testFolder() + "/net.chp";
    testWriteFile(path, lrgenNetlist7(30, 4));
    loadChip(path);
    makePrePackNetlist();
    setOpt("Debug", 256);
    // Cells of the fixed gates in gate-list order. The check after the restore steps through them
    // with one index, so it relies on the walk meeting the same fixed gates in the same order.
    std::vector<uint16_t> fixedCells;
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g))
        if (dbgGateFixed(g)) fixedCells.push_back(dboCellGate(g));
    ASSERT_FALSE(fixedCells.empty());
    uint32_t vccPorts = 0;
    for (uint32_t p = dbfNetPort(vcc()); dbtPortExists(p); p = dbnNetPort(p)) vccPorts++;
    tmTechMap();
    ASSERT_EQ(utAbortFlag, 0);
    ASSERT_EQ(version(), 9400);
    // Gates the mapping run left marked. After the restore, one check finds marks that were added
    // and another finds marks that were lost.
    std::vector<uint16_t> marked;
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g))
        if (dbgGateDontTouch(g)) marked.push_back(g);
    EXPECT_FALSE(marked.empty());
    uint32_t o = dbqNetName("n3");
    ASSERT_NE(o, db0Net);

    tmRestore();
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(blocks(), 0u);
    EXPECT_FALSE(dbtBortExists(dbMainBlock.BortFirst));
    size_t k = 0;
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        if (dbgGateFixed(g)) {
            EXPECT_EQ(dboCellGate(g), fixedCells[k++]) << dbSymText(dbgGateNameSym(g));
        }
        if (dbgGateDontTouch(g)) {
            EXPECT_NE(std::find(marked.begin(), marked.end(), g), marked.end());
        }
    }
    for (uint16_t g : marked) EXPECT_TRUE(dbgGateDontTouch(g)); /* the marks stay */
    /* the design's nets keep their terminals; the write-back's own are gone */
    EXPECT_EQ(dbqNetName("n3"), o);
    for (uint32_t n = dbMainBlock.NetFirst; dbtNetExists(n); n = dbnNet_(n)) {
        // The supply nets may keep device ports after the undo, as tie-offs. Those of VCC are
        // compared by count below.
        if (n == vcc() || n == gnd()) continue;
        EXPECT_TRUE(dbtTermExists(dbfNetTerm(n))) << netName(n);
        EXPECT_FALSE(dbtPortExists(dbfNetPort(n))) << netName(n);
    }
    uint32_t vccAfter = 0;
    for (uint32_t p = dbfNetPort(vcc()); dbtPortExists(p); p = dbnNetPort(p)) vccAfter++;
    EXPECT_EQ(vccAfter, vccPorts);
    /* the ports are back at their tie-offs */
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c))
        for (uint32_t p = dbfCellPort(c); dbtPortExists(p); p = dbnCellPort(p))
            EXPECT_EQ(dboNetPort(p), dboUNetMport(dboMportPort(p)));
}

TEST_F(MapperDriver, TheInstallFillsTheOptimizersMapperSlots)
{
    // Emptying the slots first, and checking that, proves that the install filled them and not
    // something run earlier in the process.
    lrResetMapperSlots();
    EXPECT_NE(lrMapperSlots.tmTechMap, &tmTechMap);
    tmInstallMapper();
    EXPECT_EQ(lrMapperSlots.tmTechMap, &tmTechMap);
    EXPECT_EQ(lrMapperSlots.tmRestore, &tmRestore);
    EXPECT_EQ(lrMapperSlots.l1Reoptimize, &l1Reoptimize);
    makePrePackNetlist();
    lrMapperSlots.tmTechMap();
    EXPECT_EQ(version(), 9400);
    lrMapperSlots.tmRestore();
    EXPECT_EQ(version(), 0);
    // The slots are global, so they are emptied again for the tests that follow.
    lrResetMapperSlots();
}

TEST_F(MapperDriver, TheOptimizerMapsThroughTheSlotAndRestoresWithoutReoptimizer)
{
    makePrePackNetlist();
    lrResetMapperSlots();
    // Keeps the default that the reset puts in this slot. Putting it back after the install gives
    // a real mapper with no reoptimizer, so lrOptimize fails after mapping and has to undo it.
    bool (*missing)(void) = lrMapperSlots.l1Reoptimize;
    tmInstallMapper();
    lrMapperSlots.l1Reoptimize = missing;
    setOpt("Level", 1);
    testWriteFile(utLogFileName, "");
    EXPECT_FALSE(lrOptimize());
    lrResetMapperSlots();
    EXPECT_EQ(utAbortFlag, 1);
    std::vector<std::string> got = statusLines();
    // Proves that the mapping was finished, so the zero version and block count below come from
    // the undo.
    EXPECT_NE(std::find(got.begin(), got.end(), "Technology Mapper complete"), got.end()) << log();
    EXPECT_TRUE(logHas("lr: l1Reoptimize: not in this program")) << log();
    /* the mapping was undone */
    EXPECT_EQ(version(), 0);
    EXPECT_EQ(blocks(), 0u);
}

// Counterpart of the test above with the reoptimizer slot left filled: the run succeeds, and the
// stamp and the blocks stay.
TEST_F(MapperDriver, TheOptimizerMapsAndReoptimizesThroughTheInstall)
{
    makePrePackNetlist();
    lrResetMapperSlots();
    tmInstallMapper();
    setOpt("Level", 1);
    testWriteFile(utLogFileName, "");
    EXPECT_TRUE(lrOptimize()) << log();
    lrResetMapperSlots();
    EXPECT_EQ(utAbortFlag, 0);
    EXPECT_FALSE(logHas("Error during logic reoptimization.")) << log();
    EXPECT_EQ(version(), 9400);
    EXPECT_GT(blocks(), 0u);
}
