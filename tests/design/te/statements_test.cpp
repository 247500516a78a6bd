/*
** statements_test.cpp -- what the header, miscellaneous, package, master
** cell, cell, channel, parcom, driver, wire-type, bundle and adjacency
** statements build, and how a preliminary file recovers from a damaged
** construct.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dblookup.h"
#include "db/dbgeom.h"
#include "db/dbtables.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/teread.h"
#include "tefixture.h"

// Runs edited copies of one small device text through the reader and checks the records, log lines
// and messages that come out. Each test passes from/to replacements to teSmallDevice, hands the
// result to read, or to parseOnly where later processing would reject the odd input, and then
// queries the database by name or number. Tests that read several texts mostly call startDatabase
// between them, so that records of one case cannot satisfy the checks of the next. Messages are
// held apart from the database, so tests that look for one call testClearMessages first where an
// earlier message could match.
class Statements : public TeFixture {
protected:
    // Belongs to the current database only: startTool replaces it after each fresh start, so a
    // copy kept across startDatabase would refer to the previous one.
    uint16_t tool = db0Tool;
    void SetUp() override
    {
        TeFixture::SetUp();
        startTool();
    }
    /* A fresh database with its partdef tool. */
    void startDatabase()
    {
        // The database has to be renewed first, because startTool creates its record in whichever
        // database is current.
        TeFixture::startDatabase();
        startTool();
    }
    // Creates the tool record and marks it as the partdef tool; the header test later reads the
    // file's version back from this record.
    void startTool()
    {
        tool = dbcTool();
        dbsToolType(tool, DB_TOOL_PARTDEF);
    }
};

TEST_F(Statements, HeaderSetsVersionPartAndRam)
{
    // One replacement plus the header values expected after it. The flag also turns the version
    // line into a preliminary one, which lets a header be read whose rows and columns no longer
    // match the cells.
    struct Case {
        std::string from, to;  /* edit of the small device */
        uint16_t version;      /* the partdef tool's Version after the read */
        // Logic columns divided by ram columns, or 0 without a ram clause. The small device has 2
        // logic columns, so "ram cols 1" gives 2 / 1 = 2.
        uint16_t logicPerRam;  /* LogicPerRam */
        bool preliminary;      /* the cells no longer fit the header: no checks */
    };
    const Case cases[] = {
        {"version 3\n", "", 1, 0, false},
        {"ios 2\n", "ios 2\nram cols 1 top rows 1 bottom rows 1\n", 3, 2, true},
        {"rows 1 cols 2", "rows 1 cols 8", 3, 0, true},
    };
    for (const Case &c : cases) {
        startDatabase();
        // The version edit comes first and replaces the text by itself when the case is not
        // preliminary. The first case then deletes the whole version line, and the tool is
        // expected to report version 1.
        std::string text =
            teSmallDevice({{"version 3", c.preliminary ? "version 3 preliminary" : "version 3"}, {c.from, c.to}});
        ASSERT_EQ(read(text), TE_READ_OK) << c.to << testLastMessage();
        EXPECT_EQ(dbgToolVersion(tool), c.version) << c.to;
        EXPECT_EQ(dbgPartLogicPerRam(dbPart), c.logicPerRam) << c.to;
    }
    startDatabase();
    // Eight logic columns over four ram columns give 8 / 4 = 2 again, but with a ram column count
    // other than 1, so the quotient and the stored count can be told apart.
    std::string eight = teSmallDevice({{"version 3", "version 3 preliminary"},
                                       {"ios 2\n", "ios 2\nram cols 4 top rows 1 bottom rows 1\n"},
                                       {"cols 2", "cols 8"}});
    ASSERT_EQ(read(eight), TE_READ_OK) << testLastMessage();
    EXPECT_EQ(dbgPartLogicPerRam(dbPart), 2);
    EXPECT_EQ(dbgPartNumRCol(dbPart), 4);
}

TEST_F(Statements, RejectsARamClauseThatDoesNotDivideTheColumns)
{
    // Two ways of not dividing 2 columns: 3 leaves a remainder, and 0 is no usable divisor at all,
    // so it must be refused with the same message and not reach a division.
    for (const char *cols : {"0", "3"}) {
        testClearMessages();
        std::string text = teSmallDevice({{"ios 2\n", std::string("ios 2\nram cols ") + cols + " top rows 1 bottom rows 1\n"}});
        EXPECT_EQ(read(text), TE_READ_FAILED);
        EXPECT_TRUE(shown(std::string("Ram columns ") + cols + " do not divide the 2 logic columns")) << cols;
    }
}

TEST_F(Statements, MiscellaneousStatementsSetDumpsVariablesAndWriteLines)
{
    struct Case {
        const char *misc;
        // The exact flag word, one bit per dump name. Two statements add up: cells and ports give
        // 256 + 64 = 320, corrs and mwires give 128 + 1 = 129, and "all" sets the low 16 bits,
        // 65535.
        uint32_t dumpFlags;
    };
    const Case cases[] = {
        {"dump cells\ndump ports\n", 320},
        {"dump all\n", 65535},
        {"dump corrs\ndump mwires\n", 129},
    };
    // The order of the cases matters a little: 129 is expected right after 65535, so flags left
    // over from the previous read would make the last case fail.
    for (const Case &c : cases) {
        startDatabase();
        ASSERT_EQ(read(teSmallDevice({{"cells\n  cell \"L1\"", std::string("cells\n") + c.misc + "  cell \"L1\""}})),
                  TE_READ_OK);
        EXPECT_EQ(teInfo.DumpFlags, c.dumpFlags) << c.misc;
    }
    startDatabase();
    // The echo line joins its text and the value of $n with one blank, hence "count 7" in the log.
    // The status line has only to be accepted; its output is not checked.
    ASSERT_EQ(read(teSmallDevice({{"ios 2\n", "ios 2\n$n = 7\necho \"count\" $n\nstatus \"halfway\"\n"}})), TE_READ_OK);
    EXPECT_NE(log().find("count 7"), std::string::npos);
}

TEST_F(Statements, ValueFormsReportVariablesOfTheWrongType)
{
    struct Case {
        const char *use;       /* a channel statement using $v */
        const char *message;   /* the forgiven error */
    };
    const Case cases[] = {
        {"channel $f horz x 0 y 60 length 60", "Integer variable expected"},
        {"channel $u horz x 0 y 60 length 60", "Variable $u used without being assigned"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        // $f is assigned a real number, 1.5, while $u is never assigned, so the two cases reach
        // the integer check by different routes: a wrong type and a missing value.
        std::string text = teSmallDevice({{"version 3", "version 3 preliminary"},
                                          {"ios 2\n", "ios 2\n$f = 1.5\n"},
                                          {"channels\n", std::string("channels\n") + c.use + "\n"}});
        EXPECT_EQ(read(text), TE_READ_FAILED);
        EXPECT_TRUE(shown(std::string("Forgiven Error: ") + c.message)) << c.use;
        // Forgiven means that the statement still takes effect although the read as a whole fails.
        // The channel is found under number 65535, which takes the place of the unusable value; 2
        // is the orientation of a horz channel.
        EXPECT_NE(dbqChanNumberOrient(65535, 2), db0Chan) << c.use;
    }
}

TEST_F(Statements, AFileWithoutDeviceOrSectionsIsReported)
{
    struct Case {
        std::string from, to;
        const char *message;
    };
    // Two cases delete their text, while the third misspells the section keyword, so the
    // statements of the section are still there but nothing opens it.
    const Case cases[] = {
        {"device \"FNX6A10\"\n", "", "TE0201: No Device specified\n"},
        {"packages\nend\n", "", "TE0201: Missing packages section\n"},
        {"bundles\n", "xbundles\n", "TE0201: Missing Bundles section\n"},
    };
    for (const Case &c : cases) {
        testClearMessages();
        EXPECT_EQ(read(teSmallDevice({{c.from, c.to}})), TE_READ_FAILED);
        EXPECT_TRUE(shown(c.message)) << c.message;
    }
    /* a preliminary file goes on with an empty part name */
    startDatabase();
    // Going on does not turn the result into a success: the read still returns failure, and
    // finding IO2 shows that the cells section after the header was processed.
    EXPECT_EQ(read(teSmallDevice({{"version 3", "version 3 preliminary"}, {"device \"FNX6A10\"\n", ""}})), TE_READ_FAILED);
    EXPECT_STREQ(dbSymText(dbgPartNameSym(dbPart)), "");
    EXPECT_NE(dbqCellName("IO2"), db0Cell);
}

TEST_F(Statements, PackagePinsTakeTheirPlaneAndCellName)
{
    // The package lists three pins under a name that ends in 84. The stored pin count is 84 and
    // not 3, and the difference is reported as a message without failing the read.
    std::string text = teSmallDevice({{"packages\nend\n",
                                       "packages\n package \"PL84\"\n  pin \"1\" cell \"IO1\"\n  pin \"2\" vcc\n"
                                       "  pin \"3\" gnd\n end\nend\n"}});
    testClearMessages();
    ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage();
    uint16_t pack = dbqPackName("PL84");
    ASSERT_NE(pack, db0Pack);
    EXPECT_EQ(dbgPackNumPins(pack), 84);
    EXPECT_TRUE(shown("Package PL84 should have 84 pins.\nBut there are 3 pins in package file."));
    EXPECT_TRUE(shown("Missing package view file for PL84.\nPlease check it."));
    uint16_t pins[3];
    int n = 0;
    // Walks the package's pin chain, which is expected in file order, so pins[1] is the vcc pin
    // and pins[2] the gnd pin. The bound on n keeps a longer chain from writing past the array.
    for (uint16_t p = dbfPackPin(pack); p != db0Pin && n < 3; p = dbnPackPin(p)) pins[n++] = p;
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(dbSymText(dbgPinNameSym(pins[1])), "2");
    EXPECT_EQ(dbgPinPlane(pins[1]), 1u); /* bound by the post-processing */
    EXPECT_EQ(dboPackPin(pins[2]), pack);
}

TEST_F(Statements, MasterPortsTakeKindDirectionAndBus)
{
    // The second port spells the keyword "Bus" and the name "d" differently from the first. Both
    // must still end up on one bus record, so the match ignores case.
    std::string text = teSmallDevice({{"    mport \"IZ\" output\n",
                                       "    mport \"IZ\" output\n    mport \"D0\" bus \"D\" zebxxdatain input routable\n"
                                       "    mport \"D1\" Bus \"d\" zebxxdataout output\n"}});
    /* ports of these kinds on a BIDIR cell make no device: the statements alone */
    ASSERT_TRUE(parseOnly(text)) << testLastMessage();
    uint16_t bidir = dbqMcellName("BIDIR");
    uint16_t d0 = dbqMportMcellName(bidir, "D0"), d1 = dbqMportMcellName(bidir, "D1");
    ASSERT_NE(d0, db0Mport);
    ASSERT_NE(d1, db0Mport);
    EXPECT_EQ(dbgMportType(d0), 3u);
    EXPECT_EQ(dbgMportDirection(d0), 1u);
    EXPECT_EQ(dbgMportRoutable(d0), 1);
    EXPECT_EQ(dbgMportRoutable(d1), 0);
    EXPECT_EQ(dbgMportType(d1), 2u);
    EXPECT_NE(dboBusMportMport(d0), db0BusMport);
    // Same bus record for both ports; the check before it rules out that they are equal merely
    // because neither has a bus.
    EXPECT_EQ(dboBusMportMport(d0), dboBusMportMport(d1));
    EXPECT_EQ(dbgMcellNumMportType(bidir), 4);
    /* a port of no kind takes its type from the table of its master cell's type */
    EXPECT_EQ(dbgMportType(dbqMportMcellName(bidir, "IZ")), 455u);
}

TEST_F(Statements, ASecondMasterCellOfTheNameAddsItsViews)
{
    // The replaced text is the end of the master cell section, so the second LOGIC block comes
    // after the first one and has to repeat "end" and "cells" itself to keep the file well formed.
    std::string text = teSmallDevice({{"end\ncells\n", "  mcell \"LOGIC\"\n    mport \"A2\" input\n"
                                                      "    view 1 width 10 height 10\n    end\n  end\nend\ncells\n"}});
    ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage();
    uint16_t logic = dbqMcellName("LOGIC");
    int views = 0;
    for (uint16_t v = dbfMcellVmcell(logic); v != db0Vmcell; v = dbnMcellVmcell(v)) views++;
    EXPECT_GE(views, 2);
    // Only the views of the repeated block are taken over; its port A2 must not appear on the
    // existing master cell.
    EXPECT_EQ(dbqMportMcellName(logic, "A2"), db0Mport);
}

TEST_F(Statements, APreliminaryFileSkipsADamagedMasterCell)
{
    // "mport 7" has a number where a quoted name belongs. The broken cell is put in front of BIDIR
    // so that the test can see whether reading resumes at the very next master cell.
    std::string text = teSmallDevice({{"version 3", "version 3 preliminary"},
                                      {"  mcell \"BIDIR\" io\n", "  mcell \"BROKEN\" io\n    mport 7\n  end\n"
                                                               "  mcell \"BIDIR\" io\n"}});
    EXPECT_EQ(read(text), TE_READ_FAILED);
    EXPECT_EQ(teErrorCount, 1);
    // The line number is counted in the edited text, so adding or removing a line above the
    // damaged cell in the small device changes this string.
    EXPECT_NE(log().find("; Error: Line  20: Syntax error Skipping MCell\n"), std::string::npos) << log();
    EXPECT_EQ(dbqMcellName("BROKEN"), db0Mcell);
    EXPECT_NE(dbqMcellName("BIDIR"), db0Mcell);
    EXPECT_NE(dbqCellName("IO2"), db0Cell);
}

TEST_F(Statements, CellsCheckTheirVccFlagsAgainstTheMasterCell)
{
    testClearMessages();
    EXPECT_EQ(read(teSmallDevice({{"rotate 0 end\n  cell \"L2\"", "rotate 0 vccio end\n  cell \"L2\""}})),
              TE_READ_FAILED);
    // rfind with position 0 matches only at the start of the message, so this is a test for a
    // prefix, and further text may follow.
    EXPECT_EQ(testLastMessage().rfind("vccio must be on vcc mcell for cell L1.", 0), 0u) << testLastMessage();
    startDatabase();
    // The counterpart of the refusal above: vccio is accepted once the cell's master is VCC. The
    // flags are independent of each other, so blankZone and vccio are set while the vref flag
    // stays 0.
    std::string vcc = teSmallDevice({{"end\ncells\n", "  mcell \"VCC\"\n    view 0 width 4 height 4\n    end\n  end\n"
                                                     "end\ncells\n  cell \"V1\" mcell \"VCC\" view 0 x 50 y 0 rotate 0 "
                                                     "blankZone vccio end\n"}});
    /* a VCC master outside the IO cells has no owning channel: the statements alone */
    ASSERT_TRUE(parseOnly(vcc)) << testLastMessage();
    uint16_t v1 = dbqCellName("V1");
    EXPECT_EQ(dbgCellIsVccIO(v1), 1);
    EXPECT_EQ(dbgCellBlankZone(v1), 1);
    EXPECT_EQ(dbgCellIsVRef(v1), 0);
}

TEST_F(Statements, RoutingStatementsBuildChannelsWiresAndBundles)
{
    // The text matched runs up to the parcoms keyword, so that the last channel of its section
    // gets the flag and not another one of the same length.
    ASSERT_EQ(read(teSmallDevice({{"length 60\nend\nparcoms", "length 60 unusable\nend\nparcoms"}})), TE_READ_OK)
        << testLastMessage();
    uint16_t chan = dbqChanNumberOrient(2, 1);
    ASSERT_NE(chan, db0Chan);
    EXPECT_EQ(dbgChanUnusable(chan), 1);
    EXPECT_EQ(dbgChanUnusable(dbqChanNumberOrient(1, 2)), 0);
    uint16_t mbund = dbqMbundName("B1");
    ASSERT_NE(mbund, db0Mbund);
    // Room for four although three wires are expected: a fourth would still be counted, and the
    // check on n would then fail.
    uint16_t offsets[4] = {};
    int n = 0;
    for (uint16_t w = dbfMbundMwire(mbund); w != db0Mwire && n < 4; w = dbnMbundMwire(w)) {
        offsets[n++] = dbgMwireOffset(w);
        EXPECT_EQ(dboMbundMwire(w), mbund);
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 4);
    EXPECT_EQ(offsets[2], 8);
    EXPECT_EQ(dbgMbundNumParcoms(mbund), 1);
    EXPECT_EQ(dbxMbundParcom(mbund, 0), dbqParcomName("P1"));
    // Each of the two horizontal channels must have a bundle of its own at index 0.
    for (uint16_t number : {1, 2}) EXPECT_NE(dbqBundChanIndex(dbqChanNumberOrient(number, 2), 0), db0Bund);
    uint32_t driver = dbqDriverName("D1");
    ASSERT_TRUE(dbtDriverExists(driver));
    // 2.5 and 3.5 have exact binary forms, so comparing them with plain equality is sound; a value
    // such as 0.1 might need a tolerance.
    EXPECT_EQ(dbgDriverRiseStrength(driver), 2.5);
    EXPECT_EQ(dbgDriverFallStrength(driver), 3.5);
}

TEST_F(Statements, RoutingStatementsReportWhatTheyCannotFind)
{
    struct Case {
        std::string from, to;
        const char *message;
    };
    // Each edit makes one reference point to something that is not defined. In the first, the
    // range [1 - 2] becomes the list {1, 7}, where channel 1 exists and 7 does not, so the message
    // has to name the right member.
    const Case cases[] = {
        {"channel [1 - 2] vert", "channel {1, 7} vert", "Undefined Chan 7 "},
        {"mbund \"B1\" offset 0\nend", "mbund \"B9\" offset 0\nend", "Unknown Mbund B9"},
        {"parasitics parcom \"P1\"", "parasitics parcom \"P7\"", "P7 parcom has not been defined yet.\n"},
        {"adj channel 1 horz bundle 0 channel 1 vert", "adj channel 1 horz bundle 0 channel 5 vert",
         "Undefined channel"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        EXPECT_EQ(read(teSmallDevice({{c.from, c.to}})), TE_READ_FAILED);
        EXPECT_TRUE(shown(std::string("TE0201: ") + c.message)) << c.message << testLastMessage();
    }
}

TEST_F(Statements, DuplicateParcomsAndDriversAreLoggedAndSkipped)
{
    // The repeated definitions carry other numbers, 9.0 and 7.0, than the first ones, so the
    // checks below can tell a skipped duplicate from one that overwrote the record. The first
    // definition wins and the read still succeeds.
    std::string text = teSmallDevice({{"res 1.5 end\n", "res 1.5 end\n  parcom \"P1\" capl 9.0 capn 9.0 res 9.0 end\n"},
                                      {"parcom \"P1\" end\nend\n",
                                       "parcom \"P1\" end\n  driver \"D1\" strength rise 7.0 fall 7.0 table \"T\" parcom "
                                       "\"P1\" table \"T\" parcom \"P1\" end\nend\n"}});
    ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage();
    EXPECT_NE(log().find("duplicate parcom -P1 ..skipping.. it.\n"), std::string::npos);
    EXPECT_NE(log().find("duplicate driver -D1 ..skipping.. it.\n"), std::string::npos);
    EXPECT_EQ(dbgParcomCapL(dbqParcomName("P1")), 0.5);
    EXPECT_EQ(dbgDriverRiseStrength(dbqDriverName("D1")), 2.5);
}

TEST_F(Statements, APackageViewFileGivesThePackageItsSymbol)
{
    // The pinview line covers two pins from P1 on: with y 20 and offset 30, P1 lands at 20 and P2
    // at 20 + 30 = 50, both at x 10.
    std::string text = teSmallDevice({{"packages\nend\n",
                                       "packages\n package \"PL84\"\n  pin \"P1\" nc\n  pin \"P2\" nc\n end\nend\n"
                                       "packageviewfile \"PL84\"\n vpin\n  rect left -2 top -2 right 2 bottom 2\n"
                                       "  text \"p\" 1 x 0 y -3 hjustify center vjustify bottom\n end\n"
                                       " packageview x 100 y 80\n  line x 0 y 0 x 100 y 0\n"
                                       "  pinview \"P1\" count 2 vert x 10 y 20 offset 30\n end\nend\n"}});
    testClearMessages();
    // A TestExit thrown during the read is turned into an ordinary failure that shows its text.
    try {
        ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage();
    } catch (const TestExit &e) {
        FAIL() << e.text;
    }
    EXPECT_FALSE(shown("Missing package view file"));
    uint16_t pack = dbqPackName("PL84");
    uint16_t vmpack = dboVmpackPack(pack);
    ASSERT_NE(vmpack, db0Vmpack);
    EXPECT_EQ(dbgVmpackMaxX(vmpack), 100);
    EXPECT_EQ(dbgVmpackMaxY(vmpack), 80);
    uint32_t line = dbfVmpackVmseg(vmpack);
    ASSERT_NE(line, db0Vmseg);
    EXPECT_EQ(dbgVmsegType(line), 5u);
    uint16_t vmpin = dbfVmpackVmpin(vmpack);
    ASSERT_NE(vmpin, db0Vmpin);
    uint32_t rect = dbfVmpinVmseg(vmpin);
    ASSERT_NE(rect, db0Vmseg);
    EXPECT_EQ(dbgVmsegType(rect), 2u);
    // The pin drawing keeps its pieces in file order: the rectangle first, then the text, whose
    // segment type is 0.
    EXPECT_EQ(dbgVmsegType(dbnVmpinVmseg(rect)), 0u);
    uint16_t y = 20;
    // y advances along with the pin chain, so this also checks that positions are handed out in
    // the order of the pins in the package.
    for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin), y += 30) {
        uint16_t vpin = dboVpinPin(pin);
        ASSERT_NE(vpin, db0Vpin);
        EXPECT_EQ(dbgVpinSide(vpin), 1u);
        EXPECT_EQ(dbgVpinX(vpin), 10);
        EXPECT_EQ(dbgVpinY(vpin), y);
    }
}

TEST_F(Statements, AViewTakesTheLastPieceItNamesAndItsPortViews)
{
    // The view names BOX and then DOT, each with one fragment. The replacement repeats the
    // original A1 line and adds a port AQ that the master cell does not declare.
    std::string text = teSmallDevice(
        {{"    mport \"AZ\" output\n    view 0 width 10 height 10\n      mport \"A1\" x 0 y 5\n",
          "    mport \"AZ\" output\n"
          "    viewpiece \"BOX\"\n      viewfragment \"F\" offset x 0 y 0 color 1\n"
          "        rect left 0 top 0 right 10 bottom 10\n      end\n    end\n"
          "    viewpiece \"DOT\"\n      viewfragment \"G\" offset x 1 y 1 color 2\n"
          "        circle left 0 top 0 right 2 bottom 2\n        arc left -1 top -1 right 1 bottom 1 x 0 y 1 x 1 y 0\n"
          "      end\n    end\n"
          "    view 0 width 10 height 10\n      viewpiece \"BOX\" x 0 y 0\n      viewpiece \"DOT\" x 3 y 4\n"
          "      mport \"A1\" x 0 y 5\n      mport \"AQ\" x 1 y 1\n"},
         {"  cell \"L2\" mcell \"LOGIC\" view 0 x 40 y 20 rotate 0 end",
          "  cell \"L2\" mcell \"LOGIC\" view 1 x 40 y 20 rotate 1 end"}});
    ASSERT_EQ(read(text), TE_READ_OK) << testLastMessage();
    uint16_t logic = dbqMcellName("LOGIC");
    uint16_t view = dbfMcellVmcell(logic);
    ASSERT_NE(view, db0Vmcell);
    uint32_t frag = dbfVmcellVmfrag(view);
    ASSERT_NE(frag, db0Vmfrag);
    EXPECT_EQ(dbnVmcellVmfrag(frag), db0Vmfrag);
    EXPECT_STREQ(dbSymText(dbgVmfragNameSym(frag)), "G");
    // Position of the piece in the view plus offset of the fragment in the piece: 3 + 1 = 4 across
    // and 4 + 1 = 5 up. A single fragment, G, shows that DOT replaced BOX and was not added to it.
    EXPECT_EQ(dbgVmfragXOffset(frag), 4);
    EXPECT_EQ(dbgVmfragYOffset(frag), 5);
    int ports = 0;
    for (uint16_t p = dbfVmcellVmport(view); p != db0Vmport; p = dbnVmcellVmport(p), ports++)
        EXPECT_EQ(dboVmcellVmport(p), view);
    // A1 and AQ come from the edit, the third from the small device's own text after it. A port
    // view without a master port is kept in the view.
    EXPECT_EQ(ports, 3);
    /* the port view of AQ belongs to no master port */
    int attached = 0;
    for (uint16_t p = dbfVmcellVmport(view); p != db0Vmport; p = dbnVmcellVmport(p))
        if (dboMportVmport(p) != db0Mport) attached++;
    EXPECT_EQ(attached, 2);
    /* a view number with no view: the drawing is view 0 turned */
    uint16_t drawing = dboVmcellCell(dbqCellName("L2"));
    ASSERT_NE(drawing, db0Vmcell);
    EXPECT_EQ(dbgVmcellRotate(drawing), 1);
}

TEST_F(Statements, AnUnknownPartTypeRefusesTheFileUnlessPreliminary)
{
    // The same unknown device name is read twice: a normal file is refused, while a preliminary
    // one is let through with a different message and a part type of 0.
    testClearMessages();
    EXPECT_EQ(read(teSmallDevice({{"device \"FNX6A10\"", "device \"FNX9Z99\""}})), TE_READ_FAILED);
    EXPECT_TRUE(shown("Unknown Part Type FNX9Z99 encountered - cannot build part")) << testLastMessage();
    startDatabase();
    testClearMessages();
    /* the statements alone: a device of no family has no channel rules */
    EXPECT_TRUE(parseOnly(teSmallDevice({{"device \"FNX6A10\"", "device \"FNX9Z99\""}, {"version 3", "version 3 preliminary"}})));
    EXPECT_TRUE(shown("Unknown Part Type FNX9Z99 encountered, but I'm in a good mood, so its OK"));
    EXPECT_EQ(dbgPartType(dbPart), 0u);
}

TEST_F(Statements, ReportsWhatTheFormatLeavesOpen)
{
    std::string parcoms, refs;
    // Q0 to Q128 make 129 parcoms, one more than the 128 a wire type may have. They are defined in
    // every case but referred to only by the last, where undefined names would raise another error
    // instead.
    for (int i = 0; i < 129; i++) {
        parcoms += "  parcom \"Q" + std::to_string(i) + "\" capl 0.5 capn 0.5 res 0.5 end\n";
        refs += " parcom \"Q" + std::to_string(i) + "\"";
    }
    struct Case {
        std::string from, to;
        const char *message;
    };
    const Case cases[] = {
        {"      mport \"A1\" x 0 y 5\n", "      viewpiece \"NONE\" x 0 y 0\n      mport \"A1\" x 0 y 5\n",
         "Undefined view piece NONE"},
        {"mcell \"LOGIC\" view 0 x 40", "mcell \"NOSUCH\" view 0 x 40", "Undefined master cell NOSUCH for cell L2"},
        {"parasitics parcom \"P1\" end", "parasitics" + refs + " end", "More than 128 parasitics for one wire type"},
    };
    for (const Case &c : cases) {
        startDatabase();
        testClearMessages();
        std::string text = teSmallDevice({{"parcoms\n", "parcoms\n" + parcoms}, {c.from, c.to}});
        EXPECT_EQ(read(text), TE_READ_FAILED) << c.message;
        EXPECT_TRUE(shown(std::string("TE0201: ") + c.message)) << c.message << " / " << testLastMessage();
    }
}
