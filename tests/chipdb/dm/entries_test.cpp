/*
** entries_test.cpp -- the design-tool entries the programmer answers
** itself: a log line naming each and its fixed result, and the router's
** query for the port that drives a net.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "db/dbfixture.h"
#include "dd/ddrutil.h"
#include "dm/dmentries.h"
#include "dm/dmtools.h"
#include "dmcf/dmcf.h"
#include "dmfn/dmfn.h"
#include "dmlr/dmlr.h"
#include "dmsc/dmsc.h"
#include "testsupport.h"

static void logTo(const char *name)
{
    if (!utStarted) utStart();
    utSetLogFileName(name);
    remove(name);
}

TEST(DmEntries, EachLogsItsNameAndReturnsZero)
{
    logTo("dm.log");
    EXPECT_EQ(dmCriticalLink(1), 0);
    EXPECT_EQ(dmSeqLinkResistance(), 0);
    EXPECT_EQ(dmCriticalLink(2), 0);
    EXPECT_EQ(testReadFile("dm.log"),
              "Fennic in dmCriticalLink\r\nFennic in dmSeqLinkResistance\r\nFennic in dmCriticalLink\r\n");
}

/* Each entry, called twice, appends exactly its own text each time and gives its fixed result. */
TEST(DmEntries, StandInsLogExactlyTheirTextAndGiveTheirResult)
{
    struct Case {
        const char *log;                 /* the text the entry appends */
        std::function<int()> call;       /* the call, its result as int (0 for procedures) */
        int result;
    };
    const Case cases[] = {
        {"Fennic in cfLoadConstraintFile\n", [] { cfLoadConstraintFile(1); return 0; }, 0},
        {"Fennic in cfWriteConstraintFile\n", [] { return int(cfWriteConstraintFile(0)); }, 1},
        {"Fennic in the fsCompareNetlists\n", [] { fsCompareNetlists(1, 2, 3); return 0; }, 0},
        {"Fennic in fwUndoTool\n", [] { fwUndoTool(3); return 0; }, 0},
        {"Fennic in fwRunPrePackFN\n", [] { fwRunPrePackFN(1); return 0; }, 0},
        {"Fennic in fwRunPostPackFN\n", [] { fwRunPostPackFN(1, 2, 3); return 0; }, 0},
        {"Fennic in fnRunNetlister\n", [] { return int(fnRunNetlister(1, 2, 3, 4, 5, 6)); }, -1},
        {"Fennic in lrInit\n", [] { lrInit(); return 0; }, 0},
        {"Fennic in lrClose\n", [] { lrClose(); return 0; }, 0},
        {"Fennic in lrBuilBlocksFromGates\n", [] { lrBuilBlocksFromGates(1); return 0; }, 0},
        {"Fennic in lrBuildNetEqus\n", [] { lrBuildNetEqus(1); return 0; }, 0},
        {"Fennic in lrIsDbNetDrivenByBuffer\n", [] { return int(lrIsDbNetDrivenByBuffer(7)); }, 1},
        {"Fennic in scLoadScriptFile\n", [] { scLoadScriptFile(); return 0; }, 0},
    };
    for (const Case &c : cases) {
        logTo("stub.log");
        EXPECT_EQ(c.call(), c.result) << c.log;
        EXPECT_EQ(c.call(), c.result) << c.log;
        std::string line = c.log;
        line.replace(line.size() - 1, 1, "\r\n");
        EXPECT_EQ(testReadFile("stub.log"), line + line) << c.log;
    }
    EXPECT_EQ(uint16_t(fnRunNetlister(0, 0, 0, 0, 0, 0)), 0xFFFFu);
}

/* The buffer query, asked once per gate, keeps the log open between calls:
   its lines still stand in order among the other log lines, follow a new
   log name, reach a log removed and made again, and a log that cannot be
   written is told as for any other line. */
TEST(DmEntries, BufferQueryLinesFollowTheLog)
{
    const std::string line = "Fennic in lrIsDbNetDrivenByBuffer\r\n";
    logTo("held.log");
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(1));
    utLogMessage("between\n");
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(2));
    EXPECT_EQ(testReadFile("held.log"), line + "between\r\n" + line);

    logTo("other.log");
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(3));
    EXPECT_EQ(testReadFile("other.log"), line);
    EXPECT_EQ(testReadFile("held.log"), line + "between\r\n" + line);

    ASSERT_EQ(rename("other.log", "moved.log"), 0);
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(4));
    EXPECT_EQ(testReadFile("other.log"), line);
    EXPECT_EQ(testReadFile("moved.log"), line);

    testInstallCallbacks();
    testClearMessages();
    utLogBeginOperation();
    utSetLogFileName("/dev/full");
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(5));
    EXPECT_TRUE(lrIsDbNetDrivenByBuffer(6));
    ASSERT_EQ(testMessages().size(), 1u);
    EXPECT_EQ(testMessages()[0].text, "utLogMessage: unable to close /dev/full\nNo space left on device: the log "
                                      "misses lines from here on; the results on the screen are complete");
    remove("held.log");
    remove("other.log");
    remove("moved.log");
}

/* The first output port in the net's list drives it; a net of inputs only has none. */
TEST_F(DbFixture, NetDriverIsTheFirstOutputPort)
{
    logTo("r2.log");
    uint16_t mcell = fxMcell(1, "LCELL");
    uint16_t in = fxTypedMport(mcell, 1, 1, "A");
    uint16_t out = fxTypedMport(mcell, 1, 2, "Y");
    uint16_t cellA = fxCell(mcell, "C1"), cellB = fxCell(mcell, "C2");
    uint32_t net = fxNet("n1"), quiet = fxNet("n2");
    fxPort(cellA, in, net);
    uint32_t driver = fxPort(cellB, out, net);
    fxPort(cellA, out, net);
    fxPort(cellB, in, quiet);
    /* ports enter at the head of the net's list: the last output added comes first */
    uint32_t first = dbfNetPort(net);
    EXPECT_EQ(dbgMportDirection(dboMportPort(first)), 2);
    EXPECT_EQ(r2FindNetDriver(net), first);
    EXPECT_NE(first, driver);
    EXPECT_EQ(r2FindNetDriver(quiet), 0xFFFFFFFFu);
    EXPECT_EQ(r2FindNetDriver(fxNet("empty")), 0xFFFFFFFFu);
    EXPECT_EQ(testReadFile("r2.log"), "Fennic in r2FindNetDriverFennic in r2FindNetDriverFennic in r2FindNetDriver");
}
