/*
** prog_time_estimate_test.cpp -- the programming-time estimate and the
** pairing report on the routed FNX6R11 design: set times, shift lengths,
** the constants of "Programming Time" and the errors that end the estimate.
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "fw/fwtime.h"
#include "ls/lsload.h"

// Runs the programming-time code on a freshly loaded routed design, from its small parts up to the
// full estimate and the pairing report. Constants pass from the "Programming Time" section into a
// struct, and from there into the time of a single link; a set then takes its longest link. The
// full estimate reports its result in the log, while refusals arrive as an error or as a plain
// message, depending on the cause. The tests change settings and records as they go, so the order
// of calls within a test matters.
class ProgTime : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        utSetLogFile("design.zpr");
        std::string path = std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp";
        ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
        // Drops the messages of the load, so testLastMessage() later gives what the tested call
        // said.
        testClearMessages();
    }
    static std::string log() { return testReadCrLfText("design.zpr"); }
};

TEST_F(ProgTime, SetTimeIsItsLongestLink)
{
    const double times[] = {40, 55, 50};
    // The links of a set count together, so 40, 55 and 50 give 55 and not their sum of 145. The
    // result does not go below 0, which is why -3 and -1 give 0 and not -1.
    EXPECT_DOUBLE_EQ(fwSetProgTime(times, 3), 55);
    const double negative[] = {-3, -1};
    EXPECT_DOUBLE_EQ(fwSetProgTime(negative, 2), 0);
    // Shift length by part type. Type 14 has none and gives -1; it is also the type the estimate
    // refuses further down.
    struct Case {
        uint32_t type;
        int32_t length;
    } cases[] = {{8, 137}, {9, 161}, {10, 113}, {11, 89}, {12, 161}, {13, 352}, {18, 228}, {20, 166}, {14, -1}};
    for (const Case &c : cases) EXPECT_EQ(fwShiftLength(c.type), c.length) << c.type;
}

TEST_F(ProgTime, ConstantsComeFromTheSectionWithPartKeysFirst)
{
    fwProgTimeConstants c;
    fwReadProgTimeConstants(&c, "FNX6R11");
    EXPECT_DOUBLE_EQ(c.defaultKsrb, 0.0336);
    EXPECT_DOUBLE_EQ(c.nonDefaultKsrb, 0.0336);
    EXPECT_DOUBLE_EQ(c.nonDefaultTpulsewidthPolarity2, 20.0);
    EXPECT_EQ(c.pulses[FW_LINK_CRITICAL], 6u);
    EXPECT_EQ(c.pulses[FW_LINK_INPUT], 1u);
    utIniSetFloat("Programming Time", "Default Ksrb", 0.5);
    // The key without a polarity in its name reaches the field for polarity 1.
    utIniSetFloat("Programming Time", "Non-Default Tpulsewidth", 30.0);
    utIniSetInt("Programming Time", "OutputLinkPulsesFNX6R11", 0);
    utIniSetInt("Programming Time", "OutputLinkPulses", 4);
    utIniSetInt("Programming Time", "InputLinkPulsesFNX6R11", 2);
    fwReadProgTimeConstants(&c, "FNX6R11");
    EXPECT_DOUBLE_EQ(c.nonDefaultKsrb, 0.5) << "defaults to Default Ksrb";
    EXPECT_DOUBLE_EQ(c.nonDefaultTpulsewidthPolarity1, 30.0);
    EXPECT_EQ(c.pulses[FW_LINK_OUTPUT], 4u) << "a part key of 0 falls back";
    // The shift costs 89 * 0.5 = 44.5, and the set size of 2 doubles the 7.8, so the sum is 44.5 +
    // 14.6 + 15.6 + 14.4 = 89.1.
    EXPECT_EQ(c.pulses[FW_LINK_INPUT], 2u);
    /* one default link and one link of three pulses in a set of two, on a shift of 89 */
    EXPECT_NEAR(fwLinkProgTime(&c, true, 1, 2, 89), 89 * 0.5 + 14.6 + 2 * 7.8 + 14.4, 1e-9);
    // The first pulse carries the shift and comes to 175.3. Each of the other two adds 11.8 + 12.4
    // + 14.4 + 60 = 98.6 with no shift of its own, so three pulses take 175.3 + 197.2 = 372.5.
    EXPECT_NEAR(fwLinkProgTime(&c, false, 3, 2, 89),
                89 * 0.5 + 36.6 + 2 * 9.9 + 14.4 + 60 + 2 * (2 * 5.9 + 12.4 + 14.4 + 60), 1e-9);
}

TEST_F(ProgTime, EstimateLogsTotalsAndRefusesBadConstants)
{
    fwEstimateProgTime();
    std::string text = log();
    EXPECT_NE(text.find("Debug: Following values were used in the estimation:\n"), std::string::npos);
    EXPECT_NE(text.find("Debug: Default Ksrb = 0.033600\n"), std::string::npos);
    EXPECT_NE(text.find("Debug: " + std::string(51, '-') + "\n"), std::string::npos);
    EXPECT_NE(text.find("Debug: Estimated Programming Time is "), std::string::npos) << text;
    // A single constant of zero is enough to refuse the estimate, which then shows a message and
    // returns normally.
    utIniSetFloat("Programming Time", "Non-Default Kmultipulse", 0.0);
    fwEstimateProgTime();
    EXPECT_EQ(testLastMessage(), "Invalid programming time constants in Torbel.INI");
}

TEST_F(ProgTime, EstimateNeedsAKnownPartAndASequencedDesign)
{
    dbsPartType(dbPart, 14);
    EXPECT_UT_ERROR(fwEstimateProgTime(),
                    std::string("Programming time estimation not supported for ") + dbSymText(dbgPartNameSym(dbPart)));
    // Type 11 has a shift length, 89, so the part no longer stops the estimate and the sequencer's
    // version is what counts. Version 0 means the tool has not run.
    dbsPartType(dbPart, 11);
    dbsToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER), 0);
    fwEstimateProgTime();
    EXPECT_EQ(testLastMessage(), "Cannot estimate programming time before Sequencer has run");
    fwLogPairingSummary();
    EXPECT_EQ(testLastMessage(), "Cannot log pairing summary before Sequencer has run");
}

TEST_F(ProgTime, PairingReportCountsEveryLinkOnce)
{
    uint32_t links = 0, records = 0;
    // The two counts come from different chains, the design's programming links and all link
    // records, and the report prints them as a pair. Clearing the multi-bit value on the way
    // leaves the link set below as the only one marked.
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) {
        dbsLinkNumMultiBit(l, 0);
        links++;
    }
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) records++;
    ASSERT_GE(links, 2u);
    // The marked link shares a shift with another, so the total is one less than the number of
    // links; this is why at least two are required above.
    dbsLinkNumMultiBit(dbfDesignProgLink(dbDesign), 1);
    fwLogPairingSummary();
    std::string text = log();
    EXPECT_NE(text.find("Debug: Pairing Report:\n"), std::string::npos);
    EXPECT_NE(text.find("Debug: Total shift in sessions: " + std::to_string(links - 1) + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Debug: Links processed: " + std::to_string(links) + "/" + std::to_string(records) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" 2-bit, "), std::string::npos);
}
