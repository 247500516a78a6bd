/*
** zeb_form_test.cpp -- the embedded-block form of the technology file, read
** by chip-file loads of FNX2Z19 through the loader's slot: the part's own
** block file (cells, mapping, options on ROM wires, rules, delays) on top
** of the device and the grades, trail and mode group of its .vrz; grades
** and options for one part only; rule operands and the forms the grammar
** refuses; block files whose read fails and so ends the load.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lspart.h"
#include "te/teread.h"
#include "te/terules.h"
#include "testsupport.h"

// Edits are applied in list order, each one to the text the earlier ones left, so a later `from`
// can match text that an earlier `to` brought in.
typedef std::vector<std::pair<std::string, std::string>> ZebEdits;

/* FNX2Z19's block file with each `from` text replaced by its `to` text. */
static std::string zebFile(const ZebEdits &edits = {})
{
    std::string text = testReadFile(fennicPath(FENNIC_SOURCE_DATA, "/FNX2Z19zeb.tec"));
    // An edit changes the first occurrence alone, so a `from` needs enough context to pick its
    // line: `port "DI" cap` finds the delay line where `port "DI"` could also match the trail
    // line. A `from` that is not found fails the test without stopping it, and the text goes on
    // without that edit.
    for (const auto &e : edits) {
        size_t at = text.find(e.first);
        EXPECT_NE(at, std::string::npos) << e.first;
        if (at != std::string::npos) text.replace(at, e.first.size(), e.second);
    }
    return text;
}

/* A data folder of the test's own holding the dictionary, FNX2Z19's device
   file and the block file the settings map the part to (blk.tec). */
class ZebForm : public ::testing::Test {
protected:
    std::string data;
    // The order matters: the files are in place and the settings written before dbStart, and
    // utIniFile is pointed into the test's folder before the first setting is stored, so that no
    // other settings file is touched.
    void SetUp() override
    {
        data = testFolder() + "/data";
        std::filesystem::create_directories(data);
        for (const char *f : {"dbddr.bin", "FNX2Z19.dev"})
            std::filesystem::copy_file(std::string(fennicPath(FENNIC_DATA_DIR, "/")) + f, data + "/" + f,
                                       std::filesystem::copy_options::overwrite_existing);
        // The parts text goes beside the data folder, not into it. Without overwrite_existing a
        // copy onto a file left by an earlier run would throw.
        std::filesystem::copy_file(fennicPath(FENNIC_DATA_DIR, "/parts.dat"), testFolder() + "/parts.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        utIniSetString("Paths", "DBM Header", data.c_str());
        utIniSetString("database", "FNX2Z19Zeb", "blk.tec");
        // Fills laReadTechFileFn, the slot through which the loader calls the reader. Doing it for
        // each test also repairs the slot after a test that emptied it.
        teInstallLoaderHooks();
        ASSERT_EQ(dbStart(), 0);
        // Messages of the start itself must not satisfy a later said() or spoil a check for
        // silence.
        testClearMessages();
    }
    // Tests that restart the database pair dbStop with a new dbStart, so one started database is
    // left to stop here.
    void TearDown() override { dbStop(); }
    /* Loads a bare chip file of FNX2Z19 with the block file; the load's result. */
    int load(const std::string &block)
    {
        // The block text is always written as blk.tec; whether the load reads it depends on the
        // FNX2Z19Zeb setting. The tests expect 5, the number on the vrix line, from a load that
        // succeeds and a negative number from one that fails.
        testWriteFile(data + "/blk.tec", block);
        testWriteFile(testFolder() + "/d.chp", "vrix 5\nfile FNX2Z19\n");
        return lsLoadFile((testFolder() + "/d.chp").c_str());
    }
    // Searches all messages since the last clear, because a failed load shows the reader's
    // complaint as well as the loader's, and the last message alone would miss one of them.
    static bool said(const std::string &fragment)
    {
        for (const TestMessage &m : testMessages())
            if (m.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    static uint16_t mport(const char *mcell, const char *name) { return dbqMportMcellName(dbqMcellName(mcell), name); }
    // The port name belongs to the master cell, so the cell is resolved to its master first and
    // the master port found there then selects the port of this cell.
    static uint32_t port(const char *cell, const char *mportName)
    {
        uint16_t c = dbqCellName(cell);
        return dbqPortCellMportList(c, dbqMportMcellName(dboMcellCell(c), mportName));
    }
    /* The ROM wire of track `track`, crossing index 0, of the last horizontal channel. */
    static uint32_t romWire(uint16_t track)
    {
        // Channels are numbered from 0, so the last one is the count less one; the orientation 2
        // selects the horizontal channels.
        uint16_t chan = dbqChanNumberOrient((uint16_t)(dbgPartNumHChan(dbPart) - 1), 2);
        return dbqWireTrackIndex(dbqTrackChanIndex(chan, track), 0);
    }
    static std::vector<uint32_t> wiresOf(const char *option)
    {
        // Entry i is the wire of bit i. A bit without a wire stays in the list as db0Wire, so
        // positions keep their meaning.
        std::vector<uint32_t> out;
        uint32_t info = dbfOptOInfo(dbqZebOptName(option));
        for (uint32_t i = 0; i < dbgOInfosWire_(info); i++) out.push_back(dbxOInfoWire(info, i));
        return out;
    }
    static std::string grades()
    {
        // Follows the grade list in its own order up to the null record db0Grade. Each grade
        // leaves a trailing space, which the expected strings must have too.
        std::string text;
        for (uint16_t g = dbMainBlock.GradeFirst; g != db0Grade; g = dbnGrade_(g))
            text += std::string(dbSymText(dbgGradeStrSym(g))) + ":" + dbSymText(dbgGradeDescSym(g)) + " ";
        return text;
    }
};

TEST_F(ZebForm, TheBlockFileOfFnx2z19LoadsOnTheDevice)
{
    int loaded = load(zebFile());
    // Gathers all messages before the assertion, so that a failed load reports the whole chain of
    // complaints.
    std::string all;
    for (const TestMessage &m : testMessages()) all += m.text + "\n";
    ASSERT_EQ(loaded, 5) << all;

    /* the .vrz's grades, trail and mode group came with the device file */
    EXPECT_EQ(grades(), "STD:Standard F1:Fast F2:Faster ");
    // A lookup that finds nothing returns the null record, not an error. The ASSERT_NE checks here
    // and below stop the test before fields of that record are read as if they were results.
    uint32_t logicTrail = dbqTrailStartStop(mport("LOGIC", "A1"), mport("LOGIC", "AZ"));
    ASSERT_NE(logicTrail, db0Trail);
    EXPECT_EQ(dbgTrailUnate(logicTrail), 1u);
    uint32_t group = dbfMcellModeGrp(dbqMcellName("LOGIC"));
    ASSERT_NE(group, db0ModeGrp);
    EXPECT_STREQ(dbSymText(dbgModeGrpGrpNameSym(group)), "G1");

    /* block cells with their ports; the pad on its pin; the mapping */
    uint16_t pad = dbqCellName("ZP1");
    ASSERT_NE(pad, db0Cell);
    ASSERT_NE(dbqCellName("ZB1"), db0Cell);
    EXPECT_NE(port("ZB1", "DO"), db0Port);
    uint16_t pin = dbqPinPackName(dbqPackName("PB456"), "D1");
    ASSERT_NE(pin, db0Pin);
    EXPECT_EQ(dbfPinICell(pin), pad);
    ASSERT_NE(dbfCellVmapPort(pad), db0VmapPort);
    // The pad's mapping leads to a port of device cell L1, while the interface entry below pairs a
    // device port, first, with a block port, second.
    EXPECT_EQ(dbgVmapPortId(dbfCellVmapPort(pad)), port("L1", "A1"));
    ASSERT_EQ(dbMainBlock.ZebInterfaceUsed, 1u);
    EXPECT_EQ(dbgZebInterfacePort1(0), port("L2", "A1"));
    EXPECT_EQ(dbgZebInterfacePort2(0), port("ZB1", "DI"));

    /* options: ZID's four bits on the long tracks 2 to 5, ZMODE without wires */
    EXPECT_EQ(wiresOf("ZID"), (std::vector<uint32_t>{romWire(2), romWire(3), romWire(4), romWire(5)}));
    // The comparison above would also hold if both sides had failed to find a wire and given
    // db0Wire; this rules that out.
    for (uint32_t w : wiresOf("ZID")) EXPECT_NE(w, db0Wire);
    uint32_t modeInfo = dbfOptOInfo(dbqZebOptName("ZMODE"));
    EXPECT_EQ(dbgOInfoVisible(modeInfo), 0);
    EXPECT_EQ(dbgOInfoMaxIndex(modeInfo), 1);
    for (uint32_t w : wiresOf("ZMODE")) EXPECT_EQ(w, db0Wire);

    /* delays of the block's master ports */
    EXPECT_FLOAT_EQ(dbgMportCap(mport("ZBLK", "DI")), 0.5f);
    EXPECT_FLOAT_EQ(dbgMportRiseRes1(mport("ZBLK", "DO")), 1.0f);
    EXPECT_FLOAT_EQ(dbgMportFallBreak(mport("ZBLK", "DO")), 0.25f);
    uint32_t blockTrail = dbqTrailStartStop(mport("ZBLK", "DI"), mport("ZBLK", "DO"));
    ASSERT_NE(blockTrail, db0Trail);
    EXPECT_EQ(dbgTrailUnate(blockTrail), 2u);
    EXPECT_FLOAT_EQ(dbgTrailFall(blockTrail), 1.75f);

    /* the rules hold on the defaults; ZMODE 11 violates the warning rule */
    ASSERT_EQ(dbMainBlock.RuleUsed, 2u);
    // Preset to a value the check should not give, so that zeros prove both counts were written.
    uint32_t errors = 9, warnings = 9;
    testClearMessages();
    teCheckConfigRules(4, &errors, &warnings);
    EXPECT_EQ(errors + warnings, 0u);
    EXPECT_TRUE(testMessages().empty());
    // With ZID at its default 0001 the first rule, ZID[3:0] != 0000, still holds. The second is
    // ~(ZMODE[1:0] == 11): the comparison is now true, its inversion false, and so the rule is
    // violated and counted as a warning.
    dbSetOptStringVal(dbqToolOfType(DB_TOOL_SEQUENCER), "ZMODE", "11");
    teCheckConfigRules(2, &errors, &warnings);
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(testLastMessage(), "Warning: \nZMODE3: Mode 3 runs the block\nwithout its clock.");
}

TEST_F(ZebForm, GradesOfTheBlockOverrideTheDevicesForItsPartOnly)
{
    // `left` is the whole grade list after the load. A block grade that applies replaces the
    // device's three instead of joining them; the part name is compared without regard to case. A
    // grade for another part, or one whose master F9 is unknown, leaves the device's list as it
    // was, and the load still succeeds.
    struct Case {
        const char *grades;
        const char *left;
    } cases[] = {
        {"grade \"Q\" desc \"Quick\" master \"F1\" end", "Q:Quick "},
        {"grade \"Q\" desc \"Quick\" master \"F1\" part \"FNX9X99\" end", "STD:Standard F1:Fast F2:Faster "},
        {"grade \"Q\" desc \"Quick\" master \"F1\" part \"fnx2z19\" end", "Q:Quick "},
        {"grade \"S\" desc \"Slow\" master \"STD\" end grade \"Z\" desc \"Zed\" master \"F2\" part \"FNX2Z19\" end",
         "S:Slow Z:Zed "},
        {"grade \"N\" desc \"None\" master \"F9\" end", "STD:Standard F1:Fast F2:Faster "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grades);
        // A fresh start per case keeps the grades of one load out of the next.
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        // Puts a grades section directly after the zebstart line, ahead of the block file's other
        // statements.
        std::string block = zebFile({{"zebstart \"DemoZebBlock\"\n",
                                      std::string("zebstart \"DemoZebBlock\"\ngrades\n") + c.grades + "\nend\n"}});
        ASSERT_EQ(load(block), 5) << testLastMessage();
        EXPECT_EQ(grades(), c.left);
    }
}

TEST_F(ZebForm, AnOptionForAnotherPartIsSkippedWithItsWireLines)
{
    // ZOTHER names the same first wire as ZID. Were its wire line not skipped with it, that line
    // would be counted into some option's bits. ZID's indices 7 to 4 give 7 - 4 + 1 = 4 bits,
    // matching its maxlen.
    std::string options = "zeboption \"ZOTHER\" maxlen 2 default \"00\" \"FNX9X99\"\n"
                          "    wire 2 column 0\n"
                          "  endoption\n"
                          "  zeboption \"ZID\" maxlen 4 maxIndex 7 minIndex 4 default \"0001\" \"fnx2z19\"\n"
                          "    wire 2 column 0\n    wire 3 column 0\n    wire 4 column 0\n"
                          "  endoption";
    // The rule has to move from [3:0] to [7:4] along with the option, since its bit range is
    // stated in the option's own indices.
    std::string block = zebFile({{"zeboption \"ZID\" maxlen 4 default \"0001\"\n"
                                  "    wire 2 column 0\n    wire 3 column 0\n    wire 4 column 0\n"
                                  "    wire 5 column 0\n  endoption",
                                  options},
                                 {"\"ZID\"[3:0] != \"0000\"", "\"ZID\"[7:4] != \"0000\""}});
    ASSERT_EQ(load(block), 5) << testLastMessage();
    EXPECT_EQ(dbqZebOptName("ZOTHER"), db0Opt);
    /* the next option's bits count from 0: three lines, bits 0, 1 and 2 */
    EXPECT_EQ(wiresOf("ZID"), (std::vector<uint32_t>{romWire(2), romWire(3), romWire(4), db0Wire}));
    uint32_t info = dbfOptOInfo(dbqZebOptName("ZID"));
    EXPECT_EQ(dbgOInfoMaxIndex(info), 7);
    EXPECT_EQ(dbgOInfoMinIndex(info), 4);
}

TEST_F(ZebForm, RuleOperandsAndOperators)
{
    // These are the expressions of rule 0 and rule 1 in the block file. A case that edits `first`
    // is checked through op0, one that edits `second` through op1.
    const std::string first = "\"ZID\"[3:0] != \"0000\"", second = "~(\"ZMODE\"[1:0] == \"11\")";
    struct Case {
        const char *what;
        std::string from, to;
    } cases[] = {
        {"binary constant", first, "\"ZID\"[3:0] != \"0101\""},
        {"double inversion", second, "~~(\"ZMODE\"[1:0] == \"11\")"},
        {"parenthesised OR in an XOR", second,
         "(\"ZMODE\"[1] == \"1\" | \"ZMODE\"[0] == \"1\") ^ \"ZID\"[0] == \"1\""},
        {"defaults and bare names", first, "\"ZID\".default == true & \"ZMODE\"[1].default != \"ZID\""},
        {"no severity", "rule \"ZIDSET\" error", "rule \"ZIDSET\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        ASSERT_EQ(load(zebFile({{c.from, c.to}})), 5) << testLastMessage();
        ASSERT_EQ(dbMainBlock.RuleUsed, 2u);
        // Each rule is a tree of operations: dbfOpOp gives the first operand, dbnOpOp the operand
        // after it and dblOpOp the last. For a comparison of two operands, the next of the first
        // is therefore the right-hand side.
        uint32_t op0 = dbfRuleOp(0), op1 = dbfRuleOp(1);
        // A std::string makes the comparisons below compare text; on the plain pointers == would
        // compare addresses.
        std::string what = c.what;
        if (what == "binary constant") {
            uint32_t constant = dbnOpOp(dbfOpOp(op0));
            // The text 0101 is kept as the value 4 + 1 = 5 with its width as bits 3 to 0, the same
            // width as the option range on the left.
            EXPECT_EQ(dbgOpIsConst(constant), 1);
            EXPECT_EQ(dbgOpConstVal(constant), 5u);
            EXPECT_EQ(dbgOpHighIndex(constant), 3);
            EXPECT_EQ(dbgOpLowIndex(constant), 0);
            EXPECT_EQ(dbgOpHighIndex(dbfOpOp(op0)), 3);
        } else if (what == "double inversion") {
            // The two inversions cancel while the tree is built: the top is the plain comparison
            // with no inversion mark.
            EXPECT_EQ(dbgOpType(op1), (uint32_t)OP_EQ);
            EXPECT_EQ(dbgOpInv(op1), 0);
        } else if (what == "parenthesised OR in an XOR") {
            // The parentheses make the OR one operand of the XOR. Written without them, the same
            // mix is refused as a syntax error, as the table of failing files shows.
            EXPECT_EQ(dbgOpType(op1), (uint32_t)OP_XOR);
            EXPECT_EQ(dbgOpType(dbfOpOp(op1)), (uint32_t)OP_OR);
            EXPECT_EQ(dbgOpType(dblOpOp(op1)), (uint32_t)OP_EQ);
        } else if (what == "defaults and bare names") {
            EXPECT_EQ(dbgOpType(op0), (uint32_t)OP_AND);
            // a is `"ZID".default == true` and b is `"ZMODE"[1].default != "ZID"`; the word true
            // becomes a constant of value 1.
            uint32_t a = dbfOpOp(op0), b = dblOpOp(op0);
            uint32_t zidDefault = dbfOpOp(a), isTrue = dbnOpOp(zidDefault);
            EXPECT_EQ(dbgOpIsDefault(zidDefault), 1);
            EXPECT_EQ(dboOptOp(zidDefault), dbqZebOptName("ZID"));
            EXPECT_EQ(dbgOpIsConst(isTrue), 1);
            EXPECT_EQ(dbgOpConstVal(isTrue), 1u);
            uint32_t bare = dblOpOp(b);
            EXPECT_EQ(dbgOpIsConst(bare), 0) << "a name that is no binary text reads bit 0 of that option";
            EXPECT_EQ(dboOptOp(bare), dbqZebOptName("ZID"));
            EXPECT_EQ(dbgOpHighIndex(bare), 0);
            EXPECT_EQ(dbgOpIsDefault(dbfOpOp(b)), 1);
            EXPECT_TRUE(calculateExp(op0)) << "ZID's default bit 0 is 1, ZMODE's bit 1 default 0 differs from ZID's bit 0";
        } else {
            EXPECT_EQ(dbgRuleIsWarn(0), 1) << "a rule without severity is a warning";
        }
    }
}

TEST_F(ZebForm, ABlockFileThatFailsToReadEndsTheLoad)
{
    // The fourth and last wire line of ZID, which carries bit 3. A line added after it asks for
    // bit 4, one past the end, and a line put in its place tests a bad wire for bit 3.
    const std::string lastWire = "    wire 5 column 0\n";
    struct Case {
        const char *what;
        std::string from, to;
        // Part of the reader's own message, which tells that the read failed for the intended
        // reason and not for another.
        const char *said;
    } cases[] = {
        {"a bit at MaxLen", lastWire, lastWire + "    wire 2 column 1\n", "Option ZID has 4 bits: no bit 4 for a wire"},
        {"no such track", lastWire, "    wire 9 column 0\n", "No track 9 in horizontal channel 2 for option ZID"},
        {"no such wire", lastWire, "    wire 5 column 7\n", "No wire at index 7 of track 5 for option ZID"},
        {"a wire used twice", lastWire, "    wire 4 column 0\n", "carries a bit of option ZID already"},
        {"an unknown package", "package \"PB456\"", "package \"PB999\"", "Unknown package PB999"},
        {"a pin of no package", "pin \"D1\" cell", "pin \"D9\" cell", "Pin D9 does not exist in package PB456"},
        {"a mapping of no cell", "cell \"L1\" mport \"A1\"", "cell \"L9\" mport \"A1\"", "Mapping names no cell L9"},
        {"a bit range running upwards", "\"ZID\"[3:0]", "\"ZID\"[0:3]", "Bit range [0:3] of ZID runs upwards"},
        {"literals of unequal width", "!= \"0000\"", "!= \"00\"", "Comparison of literals of unequal width"},
        {"an unknown option", "\"ZMODE\"[1:0]", "\"ZMODX\"[1:0]", "Opt ZMODX does not exist"},
        {"OR then XOR without parentheses", "~(\"ZMODE\"[1:0] == \"11\")",
         "\"ZMODE\"[1] == \"1\" | \"ZMODE\"[0] == \"1\" ^ \"ZID\"[0] == \"1\"", "Syntax error"},
        {"a trail of an unknown port", "trail port \"DI\"", "trail port \"DX\"",
         "Port type DX not found on cell type ZBLK in part fnx2z19"},
        {"an unknown driver", "slew rise 0.25 fall 0.25 end", "slew rise 0.25 fall 0.25 driver \"NODRV\" end",
         "Invalid Driver NODRV encountered"},
        {"a driver of an unknown port", "    port \"DI\" cap", "    port \"DX\" driver \"DS\" end\n    port \"DI\" cap",
         "Port type DX not found on cell type ZBLK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        // The loader's closing message is the same in all cases, so one left from the case before
        // would pass the checks below.
        testClearMessages();
        EXPECT_LT(load(zebFile({{c.from, c.to}})), 0);
        EXPECT_TRUE(said(c.said)) << testLastMessage();
        EXPECT_TRUE(said("laLoad: technology file")) << testLastMessage();
        EXPECT_TRUE(said("blk.tec was not read")) << testLastMessage();
    }
}

TEST_F(ZebForm, WithoutTheReaderOrItsMappingTheLoadEnds)
{
    // With the slot empty the load must fail, not carry on with the device alone.
    laReadTechFileFn = nullptr;
    EXPECT_LT(load(zebFile()), 0);
    EXPECT_TRUE(said("laLoad: no technology-file reader")) << testLastMessage();

    teInstallLoaderHooks();
    dbStop();
    ASSERT_EQ(dbStart(), 0);
    testClearMessages();
    // Set after dbStart and still honoured, so the load looks the mapping up itself. load() goes
    // on writing blk.tec, which now plays no part.
    utIniSetString("database", "FNX2Z19Zeb", "nothere.tec");
    EXPECT_LT(load(zebFile()), 0);
    EXPECT_TRUE(said("TE0006: Could not open technology file")) << testLastMessage();
    EXPECT_TRUE(said("nothere.tec was not read")) << testLastMessage();
}

TEST_F(ZebForm, DelayValuesOfAnUnknownPortRefuseTheBlock)
{
    struct Case {
        std::string from, to;
        // The message that ends the read. A cap value goes through the input-port path and a res1
        // value through the output-port path, so each needs a case of its own.
        const char *exit;
    } cases[] = {
        {"port \"DI\" cap", "port \"DX\" cap", "te: mportInput:building delays for ZEB unknown mport"},
        {"port \"DO\" res1", "port \"DY\" res1", "te: mportOutput:building delays for ZEB unknown mport"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        dbStop();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        EXPECT_LT(load(zebFile({{c.from, c.to}})), 0);
        EXPECT_TRUE(said(c.exit)) << testLastMessage();
        EXPECT_TRUE(said("blk.tec was not read")) << testLastMessage();
    }
}
