/*
** design_memory_release_test.cpp -- the program's version values and the
** release of a loaded design's records (FNX6R11, routed): the design's
** classes emptied, the part's kept, the design-only Link fields released,
** and the two memory lines logged.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dc/dcfreemem.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dcfixture.h"
#include "ls/lsload.h"
#include "testsupport.h"

namespace {

// Checks version strings looked up by key, and the memory given back when a loaded design is
// dropped. The release test loads a routed chip file, notes record counts and the memory total,
// calls dcFreeMemory, then compares the tables and the two logged lines with those notes.
// numberAfter reads the byte counts out of the log, so the log file must be named before the
// release runs.
class DesignMemoryRelease : public DcStationTest {};

/* The number in the log line that starts with head, after the text before. */
unsigned long numberAfter(const std::string &log, const std::string &head, const std::string &before)
{
    // The second search starts at head, so asking for the After line cannot return the Before
    // line's number. The result is 0 when either text is absent.
    size_t at = log.find(head);
    if (at == std::string::npos) return 0;
    at = log.find(before, at);
    return at == std::string::npos ? 0 : std::stoul(log.substr(at + before.size()));
}

} // namespace

TEST_F(DesignMemoryRelease, VersionValuesOfTheProgramsBlock)
{
    struct Case {
        const char *key, *value;
    } cases[] = {{"ProductName", "Fennic"}, {"ProductVersion", "9.4.1"}, {"Build", "RC3"}};
    for (const Case &c : cases) EXPECT_STREQ(GetVersionInfoString(c.key), c.value) << c.key;
    // Keys match by case: productname exits although ProductName is found, and so does the empty
    // key.
    for (const char *missing : {"CompanyName", "productname", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_UT_EXIT(GetVersionInfoString(missing), "DCxxxxx:  Could not get version info for the application.");
    }
}

TEST_F(DesignMemoryRelease, TheDesignsRecordsGoThePartsStay)
{
    ASSERT_EQ(dbStart(), 0);
    testWriteFile("mem.log", "");
    utSetLogFileName("mem.log");
    ASSERT_EQ(lsLoadFile((std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp").c_str()), 5) << testLastMessage();
    // These must be nonzero, or the zeros after the release would prove nothing.
    ASSERT_NE(dbMainBlock.GateUsed, 0u);
    ASSERT_NE(dbMainBlock.TermUsed, 0u);
    ASSERT_NE(dbLink_ClockWire, nullptr);
    uint32_t cells = dbMainBlock.CellUsed, wires = dbMainBlock.WireUsed;
    // Taken directly before the call, because the Before line must log this same total.
    uint32_t before = utMemTotal();
    dcFreeMemory();
    EXPECT_EQ(dbMainBlock.GateUsed, 0u);
    EXPECT_EQ(dbMainBlock.TermUsed, 0u);
    EXPECT_EQ(dbMainBlock.MgateUsed, 0u);
    EXPECT_EQ(dbMainBlock.SuggUsed, 0u);
    EXPECT_EQ(dbLink_ClockWire, nullptr);
    EXPECT_EQ(dbLink_Enabled, nullptr);
    EXPECT_EQ(dbLink_HasLinkPair, nullptr);
    EXPECT_EQ(dbAttr_oGate, nullptr);
    EXPECT_EQ(dbMainBlock.CellUsed, cells) << "the part's records stay";
    EXPECT_EQ(dbMainBlock.WireUsed, wires);
    EXPECT_LT(utMemTotal(), before);
    std::string log = testReadFile("mem.log");
    EXPECT_EQ(numberAfter(log, "Before freeing memory Max memory ", "currently using "), before) << log;
    EXPECT_EQ(numberAfter(log, "After freeing memory Max memory ", "currently using "), utMemTotal()) << log;
    EXPECT_NE(log.find(" bytes, currently using "), std::string::npos);
}
