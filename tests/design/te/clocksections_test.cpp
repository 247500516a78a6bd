/*
** clocksections_test.cpp -- the clocks, plls and iobanks sections: which
** operand of each clock form goes where, the clock driver's errors, the
** horizontal clock delays, PLL groups and IO banks with their vref cell.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "te/tebuild.h"
#include "te/teparser.h"
#include "tefixture.h"

// Writes technology file texts, has them read, and compares the resulting clock, PLL group and IO
// bank records, or the messages, with what the text said. The texts come from one edited test
// device with the sections under test appended, and names are turned into database cells for the
// comparison. Most tests leave the reading to the fixture, but the test of the clock forms drives
// the parser itself, because the reader's clock table must be inspected before it is freed. A case
// that reads a further file starts a fresh database first, since the device would otherwise be
// defined twice.
class ClockSections : public TeFixture {
protected:
    /* The side device with a PLL master and cell, and the sections after
       its adjacencies. */
    static std::string device(const std::string &sections, bool preliminary = false, const char *part = "FNX6A10")
    {
        // Each pair replaces a text of the device by another. The third anchor closes one section
        // and opens the cells section, so its replacement repeats both lines: the PLL master lands
        // before the border and cell PL1 right after it.
        return teTestDevice("sides.tec",
                            {{"version 3", preliminary ? "version 3 preliminary" : "version 3"},
                             {"device \"FNX6A10\"", std::string("device \"") + part + "\""},
                             {"end\ncells\n", "  mcell \"PLL\"\n    mport \"PLLCK\" output\n    view 0 width 4 height 4\n"
                                              "    end\n  end\nend\ncells\n"
                                              "  cell \"PL1\" mcell \"PLL\" view 0 x 40 y 30 rotate 0 end\n"}}) +
               sections;
    }
    // An empty name gives the null cell, so a table row can say that a form has no driver or no
    // mux.
    static uint16_t cell(const char *name) { return *name ? dbqCellName(name) : (uint16_t)db0Cell; }
};

TEST_F(ClockSections, EachClockFormPassesItsOperands)
{
    // The numbers in the tail and the area differ from one another, so two operands stored in each
    // other's place would show up as a mismatch.
    const char *tail = " odd channel 3 even channel 4";
    const char *area = " top 7 left 8 bottom 9 right 10";
    struct Case {
        std::string text;       /* the statement after clock "IO1" */
        const char *driver;     /* driver cell, or "" */
        const char *mport;      /* its master port, or "" */
        uint16_t chan;          /* driver channel number (65535 none), horizontal */
        uint16_t track;         /* driver track */
        uint16_t shift2;        /* second shift track, 65535 when the form has none */
        bool hasArea;           /* read on a first-family part, which keeps the area */
        const char *mux;
    };
    // The first four rows name a mux and carry the area, the last four have neither. The third row
    // names a driver cell without a port and still expects PLLCK, the output port of the PLL
    // master.
    const Case cases[] = {
        {std::string(" cell \"IO2\" port \"IP\" \"IOT\" driver channel 1 horz shift track 2") + tail +
             " left channel 5 right channel 6" + area,
         "IO2", "IP", 1, 65535, 65535, true, "IOT"},
        {std::string(" \"IOT\" driver channel 2 horz shift track 2") + tail + area, "", "", 2, 65535, 65535, true, "IOT"},
        {std::string(" \"PL1\" \"IOT\" driver channel 1 horz shift track 2") + tail + area, "PL1", "PLLCK", 1, 65535,
         65535, true, "IOT"},
        {std::string(" \"IOT\" driver channel 1 horz track 5 shift track 2") + tail + area, "", "", 1, 5, 65535, true,
         "IOT"},
        {std::string(" shift track 2 3") + tail, "", "", 65535, 65535, 3, false, ""},
        {std::string(" shift track 2") + tail, "", "", 65535, 65535, 65535, false, ""},
        {std::string(" driver channel 1 horz track 5 shift track 2 3") + tail, "", "", 1, 5, 3, false, ""},
        {std::string(" driver channel 1 horz track 5 shift track 2") + tail, "", "", 1, 5, 65535, false, ""},
    };
    for (const Case &c : cases) {
        startDatabase();
        std::string text = device("clocks\n  clock \"IO1\"" + c.text + "\nend\n", false, c.hasArea ? "KXF20" : "FNX6A10");
        ASSERT_TRUE(teOpenTechFile(file("t.tec", text).c_str()));
        teInitReader();
        // Parsing goes on until the main file is at its end or a parse reports failure. The loop
        // does not tell which of the two ended it; the error count below does.
        while (!teMainAtEnd && teParse() == 0) {
        }
        ASSERT_EQ(teErrorCount, 0) << c.text;
        ASSERT_EQ(teInfo.CNDescCount, 1) << c.text;
        const teCNDescEntry &e = teCNDescs[0];
        EXPECT_EQ(e.secondCell, cell(c.driver)) << c.text;
        // A port belongs to a master, so its name is looked up in the master of the driver cell.
        // Without a port name the lookup is skipped and the null port is expected.
        uint16_t mport = *c.mport ? dbqMportMcellName(dboMcellCell(cell(c.driver)), c.mport) : (uint16_t)db0Mport;
        EXPECT_EQ(e.secondMport, mport) << c.text;
        // The entry holds the database's channel for a number and an orientation, not the number
        // written in the file, so channel 1 must be translated before comparing. The track below
        // is kept as written, with 65535 for none.
        EXPECT_EQ(e.chan, c.chan == 65535 ? (uint16_t)db0Chan : dbqChanNumberOrient(c.chan, DB_CHAN_HORIZONTAL))
            << c.text;
        EXPECT_EQ(e.track, c.track) << c.text;
        uint32_t cnd = e.cndesc;
        EXPECT_EQ(dboICellCNDesc(cnd), cell("IO1"));
        EXPECT_EQ(dboMuxCellCNDesc(cnd), cell(c.mux)) << c.text;
        EXPECT_EQ(dbgCNDescHSHIFTTrackIndexTop(cnd), 2) << c.text;
        if (c.shift2 != 65535) {
            EXPECT_EQ(dbgCNDescHSHIFTTrackIndexBot(cnd), c.shift2) << c.text;
        }
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexOdd(cnd), 3) << c.text;
        EXPECT_EQ(dbgCNDescVCLOCKTrackIndexEven(cnd), 4) << c.text;
        if (c.hasArea) {
            EXPECT_EQ(dbgCNDescBoundIndexTop(cnd), 7) << c.text;
            EXPECT_EQ(dbgCNDescBoundIndexLeft(cnd), 8) << c.text;
            EXPECT_EQ(dbgCNDescBoundIndexBot(cnd), 9) << c.text;
            EXPECT_EQ(dbgCNDescBoundIndexRight(cnd), 10) << c.text;
        }
        // Left and right channels are optional in the statement; the first row is the one that
        // gives them.
        if (c.text.find("left channel") != std::string::npos) {
            EXPECT_EQ(dbgCNDescVCLOCKTrackIndexLeft(cnd), 5);
            EXPECT_EQ(dbgCNDescVCLOCKTrackIndexRight(cnd), 6);
        }
        // The entry and the reader's tables are released here, after the last comparison, so that
        // the next row starts from an empty reader.
        teCloseInputs();
        teFreeAll();
    }
}

TEST_F(ClockSections, ABadClockDriverEndsTheReadAlsoInAPreliminaryFile)
{
    struct Case {
        const char *clock;
        const char *error;
    };
    // The third row names IO2 without a port. The reader then looks for PLLCK, which the master of
    // IO2 lacks, and so the message names a port that the statement never mentions.
    const Case cases[] = {
        {"clock \"IO1\" cell \"NOCELL\" port \"IP\" \"IOT\"", "Invalid cell NOCELL to drive the clock network"},
        {"clock \"IO1\" cell \"IO2\" port \"NOPE\" \"IOT\"", "Invalid mport NOPE to drive the clock network"},
        {"clock \"IO1\" \"IO2\" \"IOT\"", "Invalid mport PLLCK to drive the clock network"},
    };
    for (bool preliminary : {false, true})
        for (const Case &c : cases) {
            startDatabase();
            testClearMessages();
            // The rest of the statement is the same well-formed text for every row, which leaves
            // the driver as the cause of the error.
            std::string text = std::string("clocks\n  ") + c.clock +
                               " driver channel 1 horz shift track 2 odd channel 3 even channel 4"
                               " top 7 left 8 bottom 9 right 10\nend\n";
            EXPECT_EQ(read(device(text, preliminary)), TE_READ_FAILED) << c.clock;
            // Position 0 makes this a test of how the message starts. It also proves that the
            // error was not forgiven in the preliminary file, where the text would start with
            // "Forgiven Error: ".
            EXPECT_EQ(testLastMessage().rfind(c.error, 0), 0u) << c.clock << ": " << testLastMessage();
        }
}

TEST_F(ClockSections, HorizontalClockDelaysAndPLLGroupsAreBuilt)
{
    // The four delays differ, so a rise taken for a fall or a minimum for a delta is noticed.
    ASSERT_TRUE(parseOnly(device("clocks\n  horz clock min rise 1.5 fall 2.5 delta rise 0.5 fall 0.25\nend\n"
                                 "plls\n  pllcells \"IO1\" \"IO2\" \"IOL\" \"IOT\" \"L1\" \"PL1\"\nend\n")));
    ASSERT_EQ(dbMainBlock.HClockUsed, 1u);
    EXPECT_FLOAT_EQ(dbgHClockMinRise(0), 1.5f);
    EXPECT_FLOAT_EQ(dbgHClockMinFall(0), 2.5f);
    EXPECT_FLOAT_EQ(dbgHClockRiseDelta(0), 0.5f);
    EXPECT_FLOAT_EQ(dbgHClockFallDelta(0), 0.25f);
    uint32_t group = dboPLLGroupCell(cell("IO1"));
    // The null group is ruled out first; otherwise the comparisons below would also pass if no
    // cell had been given a group.
    ASSERT_NE(group, db0PLLGroup);
    for (const char *name : {"IO2", "IOL", "IOT", "L1", "PL1"}) EXPECT_EQ(dboPLLGroupCell(cell(name)), group) << name;
    EXPECT_EQ(dboPLLGroupCell(cell("L2")), db0PLLGroup);
    /* an unknown cell is an error of the file, forgiven in a preliminary one */
    startDatabase();
    testClearMessages();
    // Forgiving lets the read continue past the unknown cell, but the parse is still reported as
    // failed.
    EXPECT_FALSE(parseOnly(device("plls\n  pllcells \"IO1\" \"NOPE\" \"IOL\" \"IOT\" \"L1\" \"PL1\"\nend\n", true)));
    EXPECT_TRUE(shown("Forgiven Error: Unknown cell: NOPE"));
}

TEST_F(ClockSections, IOBanksTakeTheirCellsAndOneVrefCell)
{
    // This text takes the place of the border between masters and cells, as in device(), and adds
    // a vref master with its cell VR on io 5, a number neither bank lists.
    const std::string vref = "  mcell \"VCC\" io\n    view 0 width 4 height 4\n    end\n  end\nend\ncells\n"
                             "  cell \"VR\" io 5 mcell \"VCC\" view 0 x 10 y 0 rotate 0 vref end\n";
    auto text = [&](const std::string &banks) {
        std::string t = device("iobanks\n" + banks + "end\n", true);
        // The 10 is the length of the replaced text: 4 characters for "end" and its newline, 6 for
        // "cells" and its newline.
        t.replace(t.find("end\ncells\n"), 10, vref);
        return t;
    };
    testClearMessages();
    // Both banks name VR. The file is preliminary, so the error in the second bank is forgiven and
    // that bank can still be examined afterwards.
    EXPECT_FALSE(parseOnly(text("  iobank \"BANK1\" {1, 2} 3 vref \"VR\" channel 1 horz bundle 0\n"
                                "  iobank \"BANK2\" 4 vref \"VR\" channel 1 horz bundle 0\n")));
    uint32_t bank1 = dboIOBankCell(cell("IO1"));
    ASSERT_NE(bank1, db0IOBank);
    EXPECT_STREQ(dbSymText(dbgIOBankNameSym(bank1)), "BANK1");
    /* both sets of the first bank */
    EXPECT_EQ(dboIOBankCell(cell("IO2")), bank1);
    EXPECT_EQ(dboIOBankCell(cell("IOL")), bank1);
    uint32_t bank2 = dboIOBankCell(cell("IOT"));
    EXPECT_NE(bank2, bank1);
    /* the vref cell stays in its first bank */
    EXPECT_TRUE(shown("Forgiven Error: vref cell already used by an IO bank."));
    EXPECT_EQ(dboIOBankCell(cell("VR")), bank1);
    struct Case {
        const char *bank;
        const char *error;
    };
    // Each row spoils one operand: a channel, a bundle, an io number that no cell has, and a vref
    // cell that is an ordinary IO cell.
    const Case cases[] = {
        {"iobank \"B\" 1 vref \"VR\" channel 7 horz bundle 0", "Undefined channel"},
        {"iobank \"B\" 1 vref \"VR\" channel 1 horz bundle 9", "Undefined bundle"},
        {"iobank \"B\" 99 vref \"VR\" channel 1 horz bundle 0", "No cells in IO bank."},
        {"iobank \"B\" 1 vref \"IO2\" channel 1 horz bundle 0", "Bad vref cell for IO bank."},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_FALSE(parseOnly(text(std::string("  ") + c.bank + "\n"))) << c.bank;
        EXPECT_TRUE(shown(std::string("Forgiven Error: ") + c.error)) << c.bank << ": " << testLastMessage();
    }
}
