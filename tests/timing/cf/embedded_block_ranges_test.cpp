/*
** The embedded-block statements in design firm block mode, and the range
** placement of a list of pad nets.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cf/cfpins.h"
#include "cf/cfreader.h"
#include "cfreaderfixture.h"

namespace {

// Runs the embedded-block statements on a design switched to firm block mode, and calls
// cfPlacePadRange directly on a plain ReaderDesign. The mode needs both the part flag and the root
// design mode, which SetUp sets after the base fixture has built the design. shownBy() expects the
// read to succeed and returns the messages, because a bad name in these statements is reported
// without refusing the file. The tests then compare the messages with the database records and the
// stored lines.
class FirmBlockDesign : public ReaderDesign {
protected:
    void SetUp() override
    {
        ReaderDesign::SetUp();
        dbsPartIsFirmZeb(dbPart, 1);
        dbsRootDesignMode(dbRoot, 1);
    }
    static std::vector<std::string> shownBy(const std::string &text)
    {
        testClearMessages();
        EXPECT_TRUE(read(text)) << text;
        std::vector<std::string> texts;
        for (const TestMessage &m : testMessages()) texts.push_back(m.text);
        return texts;
    }
};

TEST_F(FirmBlockDesign, AreaChecksAndStoredLines)
{
    // With the RAM flag off, the -ram area is answered as an invalid command instead of having its
    // names checked.
    dbsPartIsRam(dbPart, 0);
    /* pin PA on the pad IO1, PB without a cell */
    uint16_t pack = dbgDesignPack(dbDesign);
    for (const char *name : {"PA", "PB"}) {
        uint16_t pin = dbcPin();
        dbsPinNameSym(pin, dbBuildSym(name));
        dbiPackPin(pack, pin);
        // Only PA gets a cell; PB is a known pin name that leads nowhere.
        if (name[1] == 'A') dbiPinICell(pin, dbqCellName("IO1"));
    }
    struct Case {
        const char *text;
        std::vector<std::string> shown;
    };
    // PB draws no message as a -pll pin but is an invalid name for -pin, where the pin needs a
    // cell. IO1 is an existing cell, yet a -logic area does not take it.
    const Case cases[] = {
        {"set_zeb_area -ram RAM0 RAM0", {"Invalid command 'set_zeb_area -ram' is ignored."}},
        {"set_zeb_area -pll PB nopin", {"set_zeb_area: invalid pin name nopin."}},
        {"set_zeb_area -pin PA PB", {"set_zeb_area: invalid pin name PB."}},
        {"set_zeb_area -logic L1_1 IO1", {"set_zeb_area: invalid cell name IO1."}},
    };
    for (const Case &c : cases) EXPECT_EQ(shownBy(c.text), c.shown) << c.text;
    // All four lines are stored as written, although each drew a message.
    EXPECT_EQ(stored(), (std::vector<std::string>{"12|set_zeb_area -ram RAM0 RAM0", "12|set_zeb_area -pll PB nopin",
                                                  "12|set_zeb_area -pin PA PB", "12|set_zeb_area -logic L1_1 IO1"}));
    /* no master cell of type 36 on this part: a PLL area is of type 22 */
    EXPECT_EQ(cfZebAreaType(CF_AREA_OPTION_PLL), 22u);
}

TEST_F(FirmBlockDesign, NamesAttributesAndInternalNets)
{
    // The same attribute is given twice in one read, to show that the second statement finds the
    // record of the first.
    EXPECT_TRUE(shownBy("zeb version \"v1_0\" zeb module top zeb_attr -min -setup clk 2.5 zeb_attr -min -setup clk 3.0")
                    .empty());
    EXPECT_STREQ(dbSymText(dbgDesignZebVerSym(dbDesign)), "v1_0");
    EXPECT_STREQ(dbSymText(dbgDesignModuleNameSym(dbDesign)), "top");
    uint32_t attr = dbqZebAttributeNetType(f.clk, 1);
    ASSERT_NE(attr, db0ZebAttribute);
    EXPECT_EQ(dbgZebAttributeMin(attr), 3.0f); /* the second only sets the value */
    // The complaint about the clock goes to the log alone; the read above showed no message.
    EXPECT_NE(logText().find("Invalid Clock : clk"), std::string::npos);

    /* a buffered name finds its net up to "_IntBuf" */
    EXPECT_EQ(shownBy("set_zeb_int_net zd d_IntBuf buffer set_zeb_int_net zn nosuch"),
              (std::vector<std::string>{"Found one or more buffer constraint on the zeb nets.\nTo buffer the zeb "
                                        "nets,Use Zeb Interface Pinout Dialog",
                                        "set_zeb_int_net: invalid net name nosuch."}));
    // The record hangs on net d although the statement names d_IntBuf, and it keeps the name
    // without the suffix.
    uint32_t zebNet = dbfNetZebNet(f.d);
    ASSERT_NE(zebNet, db0ZebNet);
    EXPECT_STREQ(dbSymText(dbgZebNetNameSym(zebNet)), "d");
    EXPECT_EQ(dbgZebNetBuffered(zebNet), 1);
    std::vector<std::string> lines = stored();
    // This is the second line from the end, which leaves the last to the statement with the
    // unknown net: that one is stored too.
    EXPECT_EQ(lines[lines.size() - 2], "11|set_zeb_int_net zd d_IntBuf buffer");
    // Without the suffix the name is VCC, and the lookup gives no net for it.
    EXPECT_EQ(cfFindIntBufNet("VCC_IntBuf"), db0Net);
}

TEST_F(ReaderDesign, APadRangeWhoseFirstNumberIsTheLargerWalksDown)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    for (const char *name : {"IO1", "IO2", "IO3"}) {
        // Each pin has the same name as the cell it sits on, so the range bounds can be read as
        // either.
        uint16_t pin = dbcPin();
        dbsPinNameSym(pin, dbBuildSym(name));
        dbiPackPin(pack, pin);
        dbiPinICell(pin, dbqCellName(name));
    }
    std::vector<uint16_t> gates;
    std::vector<uint32_t> nets;
    for (const char *name : {"n1", "n2", "n3"}) {
        nets.push_back(dbBuildNet(name));
        gates.push_back(gateOn((std::string("p") + name).c_str(), "BIDIR", "IP", nets.back()));
    }
    uint16_t range = list({nets[0], nets[1], nets[2]});
    EXPECT_EQ(cfPortListSize(range), 3u);
    testClearMessages();
    // The first net takes the first bound and the number then steps down: n1 on IO3, n2 on IO2, n3
    // on IO1.
    cfPlacePadRange(range, "IO3", "IO1");
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
    EXPECT_EQ(dboCellGate(gates[0]), dbqCellName("IO3"));
    EXPECT_EQ(dboCellGate(gates[1]), dbqCellName("IO2"));
    EXPECT_EQ(dboCellGate(gates[2]), dbqCellName("IO1"));
    EXPECT_EQ(dbgGateUserFixed(gates[2]), 1);
    // Two pads for three nets give a warning, but the placing is not undone: n1 has moved from IO3
    // to IO1.
    cfPlacePadRange(range, "IO1", "IO2");
    EXPECT_EQ(testLastMessage(), "Wrong number of pads being placed");
    EXPECT_EQ(dboCellGate(gates[0]), dbqCellName("IO1"));
    // L1_1 is a cell but no pad, so the range is refused, and the message names both bounds even
    // though IO1 exists.
    cfPlacePadRange(range, "IO1", "L1_1");
    EXPECT_EQ(testLastMessage(), "IO Cells IO1 or L1_1 do not exist");
}

} // namespace
