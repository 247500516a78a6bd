/*
** The reader's placement, pad, net-option and block statements with the
** checks behind them: pins by name and by number, the pin-placement rule,
** IO attributes of routed pads, flip-flop sites after mapping, fanout
** limits and the list statements.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf/cfblocks.h"
#include "cf/cfreader.h"
#include "cfreaderfixture.h"
#include "db/dbstart.h"

namespace {

// Reads placement, pad, net-option and block statements into a small design and checks three
// results of each: the warning shown, the database field changed and the line stored. A statement
// that fails its check does not fail the read, so shownBy() expects success and returns the
// warnings. What is allowed depends on how far the design has come, which the tests imitate by
// setting tool versions and tying ports to nets before they read. Pin IO12 on cell IO2 is the
// common target, with IO3 as the other place a pad can already be.
class PlacementStatements : public ReaderDesign {
protected:
    uint16_t pack = 0, pinIO12 = 0;
    uint16_t cellIO2 = 0, cellIO3 = 0;

    void SetUp() override
    {
        ReaderDesign::SetUp();
        pack = dbgDesignPack(dbDesign);
        cellIO2 = dbqCellName("IO2");
        cellIO3 = dbqCellName("IO3");
        /* a pin named as the numbered form finds it, on IO2 */
        pinIO12 = dbcPin();
        dbsPinNameSym(pinIO12, dbBuildSym("IO12"));
        dbiPackPin(pack, pinIO12);
        dbiPinICell(pinIO12, cellIO2);
    }
    void TearDown() override
    {
        // The fanout limit and the duplication switch are globals outside the design, changed by
        // the fanoutlimit and dup_on statements; left as they are, they would reach the tests that
        // follow.
        cfGlobalFanoutLimit = DB_DEFAULT_FANOUT_LIMIT;
        cfNetDuplication = 0;
        ReaderDesign::TearDown();
    }
    /* A net with a bidirectional pad gate on it, placed in the cell given. */
    uint16_t padNet(const char *name, uint16_t cell = 0xFFFF)
    {
        uint32_t net = dbBuildNet(name);
        // The gate is named "p" plus the net name, which is why the tests address net b as
        // instance pb and expect 'pa' in messages about net a.
        return gateOn((std::string("p") + name).c_str(), "BIDIR", "IP", net, cell);
    }
    static std::vector<std::string> shownBy(const std::string &text)
    {
        testClearMessages();
        EXPECT_TRUE(read(text)) << text;
        std::vector<std::string> texts;
        // tail() takes off the file and line at the front, so the expected texts hold only the
        // message itself.
        for (const std::string &w : warnings()) texts.push_back(tail(w));
        return texts;
    }
};

TEST_F(PlacementStatements, APinByNumberIsTheIONamedPinOnlyWithoutGridNames)
{
    uint16_t gate = padNet("a");
    // The fraction is dropped: 12.7 becomes 12, then the name IO12, which is the pin on cell IO2.
    // The stored line has the name, not the number.
    EXPECT_TRUE(shownBy("place a 12.7").empty());
    EXPECT_EQ(dboCellGate(gate), cellIO2);
    EXPECT_EQ(dbgGateUserFixed(gate), 1);
    EXPECT_EQ(stored(), (std::vector<std::string>{"45|place a                          IO12"}));

    // On a grid package a number no longer stands for a pin name, but the name IO12 itself is
    // still found.
    dbsPackIsGrid(pack, 1);
    padNet("b");
    EXPECT_EQ(shownBy("place b 12.7"), (std::vector<std::string>{"Invalid Pin 12"}));
    EXPECT_EQ(shownBy("place b IO99"), (std::vector<std::string>{"Invalid Pin IO99"}));
    EXPECT_EQ(shownBy("place -inst pb IO12"), (std::vector<std::string>{}));
    // A placement by instance is stored under type 44, one by net under 45.
    EXPECT_EQ(stored().back(), "44|place -inst pb                         IO12");
    /* a design without a package has no pins (rather than ending the program) */
    dbsDesignPack(dbDesign, db0Pack);
    EXPECT_EQ(shownBy("place b IO12"), (std::vector<std::string>{"Invalid Pin IO12"}));
}

TEST_F(PlacementStatements, ThePinPlacementRule)
{
    struct Case {
        const char *net;
        uint16_t placedIn; /* 0 none, 2 IO2, 3 IO3 */
        bool userFixed;
        uint16_t placerVersion;
        const char *shown; /* "" none */
        uint16_t cellAfter;
    };
    // A pad that is not placed, or already in the requested cell, is accepted. One placed
    // elsewhere stays where it is, and the placer version only changes the wording from
    // tech-mapped to placed (n3, n4). A user-fixed pad accepts only its own cell, so even one
    // without a cell is refused (n7).
    const Case cases[] = {
        {"n1", 0, false, 0, "", 2},
        {"n2", 2, false, 0, "", 2},
        {"n3", 3, false, 0,
         "Pin Placement for pin n3 ignored. Placement cannot be changed from the constraint file for a tech-mapped "
         "design",
         3},
        {"n4", 3, false, 9400,
         "Pin Placement for pin n4 ignored. Placement cannot be changed from the constraint file for a placed design",
         3},
        {"n5", 2, true, 0, "", 2},
        {"n6", 3, true, 0, "Pin n6 already has a fixed placement. Constraint ignored", 3},
        {"n7", 0, true, 0, "Pin n7 already has a fixed placement. Constraint ignored", 0},
    };
    auto cellOf = [&](uint16_t which) {
        return which == 2 ? cellIO2 : which == 3 ? cellIO3 : (uint16_t)db0Cell;
    };
    for (const Case &c : cases) {
        // Set for every case, so the 9400 of n4 does not carry over to n5.
        setToolVersion(DB_TOOL_PLACER, c.placerVersion);
        uint16_t gate = padNet(c.net, cellOf(c.placedIn));
        // Sets the user flag alone, without going through a place statement, so the separate fixed
        // flag can be checked afterwards.
        dbsGateUserFixed(gate, c.userFixed);
        std::vector<std::string> shown = shownBy(std::string("place ") + c.net + " IO12");
        if (*c.shown) EXPECT_EQ(shown, (std::vector<std::string>{c.shown})) << c.net;
        else EXPECT_TRUE(shown.empty()) << c.net;
        EXPECT_EQ(dboCellGate(gate), cellOf(c.cellAfter)) << c.net;
        if (!*c.shown) {
            // An accepted placement sets the fixed flag, except on a pad the user had already
            // fixed, where the statement changes nothing (n5).
            EXPECT_EQ(dbgGateFixed(gate), c.userFixed ? 0 : 1) << c.net;
        }
    }
    // The supply is refused as a net name before any pin rule applies.
    EXPECT_EQ(shownBy("place VCC IO12"), (std::vector<std::string>{"Invalid Net 'VCC'"}));
}

TEST_F(PlacementStatements, RoutedPadsKeepTheOptionsTheirInputsAreTiedTo)
{
    uint16_t gate = padNet("a", cellIO2);
    uint32_t slew = routedPort("IO2", "SLEWRATE", nullptr), wpd = routedPort("IO2", "WPD", nullptr);
    ASSERT_NE(slew, db0Port);
    ASSERT_NE(wpd, db0Port);
    // The ties stand for what a routed design has on these inputs: slew on VCC, pull-down on GND.
    dbiNetPort(f.vcc, slew);
    dbiNetPort(f.gnd, wpd);
    EXPECT_EQ(shownBy("slew a MEDIUM"), (std::vector<std::string>{"Invalid Slew Type : \"MEDIUM\""}));
    // No router version is set yet, so the ties do not bind and both options are taken, even a
    // pull-down of TRUE against the GND tie.
    EXPECT_TRUE(shownBy("slew a SLOW pulldown a TRUE").empty());
    EXPECT_EQ(dbgGateSlewRate(gate), 1u);
    EXPECT_EQ(dbgGatePullDown(gate), 1u);

    // From here the ties decide: SLEWRATE on VCC agrees with FAST only, so SLOW is refused and the
    // gate keeps its value until FAST is read.
    setToolVersion(DB_TOOL_ROUTER, 9400);
    EXPECT_EQ(shownBy("slew a SLOW"),
              (std::vector<std::string>{"The tools were run earlier with a different Slew option on Gate 'pa' Please "
                                        "modify the Slew option from the Constraint Editor"}));
    EXPECT_TRUE(shownBy("slew a FAST").empty());
    EXPECT_EQ(dbgGateSlewRate(gate), 2u);
    /* the pull-down input on GND: off, so only FALSE */
    EXPECT_EQ(shownBy("pulldown a true"),
              (std::vector<std::string>{"The tools were run earlier with a different Weak-PullDown value on Gate 'pa' "
                                        "Please modify the Weak-PullDown value from the Constraint Editor"}));
    // The value is read without regard to case, and FALSE is stored as 2, not as 0.
    EXPECT_TRUE(shownBy("pulldown a false").empty());
    EXPECT_EQ(dbgGatePullDown(gate), 2u);
    EXPECT_EQ(shownBy("pulldown a maybe"), (std::vector<std::string>{"Invalid PullDown Value : \"maybe\""}));
}

TEST_F(PlacementStatements, AFlipFlopSiteCannotChangeAfterMapping)
{
    dbsPartFamilyType(dbPart, 1); /* flip-flop sites are named on family 1 */
    // A logic optimizer version makes the design count as mapped, which is what locks the sites.
    setToolVersion(DB_TOOL_LOGIC_OPTIMIZER, 9400);
    uint16_t cell = dbqCellName("L1_1");
    uint32_t port = routedPort("L1_1", "QZ", nullptr);
    dbiNetPort(f.q, port);
    uint16_t gate = gateOn("ff", "LOGIC", "QZ", f.q);
    // One TPM record joins the gate's terminal to the routed port QZ of L1_1. Through it the
    // present site of the flip-flop is known, so F2 is a change and refused, while F1 is the site
    // it already has.
    uint32_t tpm = dbcTPM();
    dbiTermTPM(dbfGateTerm(gate), tpm);
    dbiPortTPM(port, tpm);
    EXPECT_EQ(shownBy("ffplacement q L1_1 F2"),
              (std::vector<std::string>{"Fix Placement for FF on Net q ignored.\nPlacement cannot be changed from the "
                                        "constraint file for a tech-mapped design"}));
    // The refused statement must not leave the gate marked as fixed.
    EXPECT_EQ(dbgGateFixed(gate), 0);
    EXPECT_TRUE(shownBy("ffplacement q L1_1 F1").empty());
    EXPECT_EQ(dboCellGate(gate), cell);
    EXPECT_EQ(dbgGateFixedType(gate), 1u);
    EXPECT_EQ(stored().back(), "43|ffplacement q                    L1_1               F1");
    // The cell L1_1 exists; it is refused here because it is no RAM cell.
    EXPECT_EQ(shownBy("placeram q L1_1"), (std::vector<std::string>{"Invalid Ram Cell location: 'L1_1'"}));
    EXPECT_EQ(shownBy("pull_ff_into_io d"), (std::vector<std::string>{"Could not find FF corresponding to net "
                                                                      "d\nPossibly Moved into IO in the Previous Run."}));
}

TEST_F(PlacementStatements, AFanoutLimitOfItsOwnSurvivesTheGlobalOne)
{
    ASSERT_TRUE(read("fanoutlimit 16\n"));
    // A limit of 16 is accepted without storing a line, unlike the 20 below.
    EXPECT_TRUE(stored().empty());
    // The limit of net d comes before the global one, so the global statement has to pass over d:
    // d keeps 8 while in1 goes to 20.
    ASSERT_TRUE(read("high_fanout_net_limit d 8\nfanoutlimit 20\ndup_on\n"));
    EXPECT_EQ(dbgNetFanoutLimit(f.d), 8);
    EXPECT_EQ(dbgNetFanoutLimit(f.in1), 20);
    EXPECT_EQ(cfGlobalFanoutLimit, 20);
    EXPECT_EQ(cfNetDuplication, 1);
    EXPECT_EQ(dbgNetFlags(f.d) & CF_NET_HIGH_FANOUT, CF_NET_HIGH_FANOUT);
    EXPECT_EQ(stored(), (std::vector<std::string>{"30|high_fanout_net_limit d 8", "32|fanoutlimit 20", "34|dup_on"}));
}

TEST_F(PlacementStatements, ListStatementsStoreTheNamesTheyAccept)
{
    // Only a and c are made; b and x stay unknown so that each list has a name to refuse.
    dbBuildNet("a");
    dbBuildNet("c");
    testClearMessages();
    ASSERT_TRUE(read("dont buffer a b c\ndont_use_network a x\n"));
    // The size is tested first so that a read without messages fails the comparison instead of
    // indexing an empty vector.
    EXPECT_EQ(testMessages().size() > 0 ? testMessages()[0].text : "",
              "Net <b> specified in constraint file does not exist.  The constraint will be ignored.");
    // The options are separate bits of one flag word: 2 for dont buffer, 8 for dont_use_network
    // and 4 for use_network. Net a therefore carries both 2 and 8.
    EXPECT_EQ(dbgNetFlags(dbqNetName("a")) & 2, 2);
    EXPECT_EQ(dbgNetFlags(dbqNetName("c")) & 2, 2);
    EXPECT_EQ(dbgNetFlags(dbqNetName("a")) & 8, 8);
    // The line is rebuilt from the accepted names, each followed by a blank, so b and x are
    // missing and the text ends in a blank.
    EXPECT_EQ(stored(), (std::vector<std::string>{"37|dont buffer a c ", "35|dont_use_network a "}));
    EXPECT_EQ(shownBy("use_network a"),
              (std::vector<std::string>{"Add GCLK Buffer Option is Available only for Serdes Clock Outputs.The "
                                        "constraint will be ignored."}));
    EXPECT_EQ(dbgNetFlags(dbqNetName("a")) & 4, 0);
    /* a list that accepted no name stores no line: the keyword alone would not read back */
    ASSERT_TRUE(read("dont buffer nosuch\n"));
    EXPECT_EQ(stored(), (std::vector<std::string>{"37|dont buffer a c ", "35|dont_use_network a "}));
}

TEST_F(PlacementStatements, OtherStatementsAndTheirRefusals)
{
    struct Case {
        const char *text;
        const char *shown; /* "" none */
        const char *line;  /* stored, "" none */
    };
    // A warning and a stored line do not exclude each other: outside firm block mode set_zeb_area
    // and set_zeb_int_net are reported as ignored and stored all the same, while a bad UnusedIO
    // value or padstandard is reported and not stored. An unknown gate in frozen shows nothing and
    // goes to the log.
    const Case cases[] = {
        {"UnusedIO hiz", "", "13|UnusedIO hiz"},
        {"UnusedIO float", "Unknown tie-off value (float) for unused pads", ""},
        {"padstandard d LVTTL", "", "25|padstandard d                         LVTTL"},
        {"padstandard d FOO", "Invalid IOStandard : \"FOO\"", ""},
        {"bankstandard nobank LVTTL", "Invalid Bank : \"nobank\"", ""},
        {"routepriority", "Nothing specified for Route Priority \n", ""},
        {"routepriority d", "No Integer Value Specified for Ranking the Priority\n", ""},
        {"routepriority d 2", "", "4|routepriority d 2"},
        {"fanoutlimit 65535", "", "32|fanoutlimit 65535"}, /* the largest integer; a larger one refuses the file */
        {"frozen nogate", "", ""},
        {"partname FNX6A10", "", "3|partname FNX6A10"},
        {"zeb version v1", "", ""},
        {"set_zeb_area -ram c1 c2", "Invalid command 'set_zeb_area' is ignored.", "12|set_zeb_area -ram c1 c2"},
        {"set_zeb_int_net z n", "Invalid command 'set_zeb_int_net' is ignored.", "11|set_zeb_int_net z n"},
        {"window_in_placer m L1_1 L1_2", "", ""},
    };
    for (const Case &c : cases) {
        // The tables are emptied because the whole of stored() is compared; the design itself is
        // not reset between cases.
        cfDeleteConstraintTables();
        testClearMessages();
        ASSERT_TRUE(read(c.text)) << c.text;
        std::vector<std::string> shown;
        // Some warnings come without the file and line in front, so tail() is applied only where
        // they are present.
        for (const TestMessage &m : testMessages())
            if (m.type == utMessageWarning) shown.push_back(m.text.find("approximately") != std::string::npos ? tail(m.text) : m.text);
        if (*c.shown) EXPECT_EQ(shown, (std::vector<std::string>{c.shown})) << c.text;
        else EXPECT_TRUE(shown.empty()) << c.text;
        if (*c.line) EXPECT_EQ(stored(), (std::vector<std::string>{c.line})) << c.text;
        else EXPECT_TRUE(stored().empty()) << c.text;
    }
    // Still the value from "UnusedIO hiz": the refused "float" after it left the field alone.
    EXPECT_EQ(dbgDesignUnusedIOTieOff(dbDesign), 2u);
    EXPECT_EQ(dbgNetRoutePriority(f.d), 2);
    EXPECT_NE(logText().find("Invalid Gate : \"nogate\""), std::string::npos);
}

} // namespace
