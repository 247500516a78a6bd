/*
** firm_block_load_test.cpp -- user designs on a part that carries a firm
** embedded block (FNX2Z21 through its user part FNX2Z21U): the block read
** from its IP file through the installation's ini files, its records
** marked as the block's, user nets merged with the block's nets through
** interface buffers, pad gates bypassed, unused instances named, the
** design ini written and the load restarted, and the refusals of block
** areas and names.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "ls/lsnetlist.h"
#include "ls/lszeb.h"
#include "testsupport.h"

namespace fs = std::filesystem;

/* The block DEMOZEB of version V1: a block cell with its three fabric-side
   ports on nets and a pad-side input behind a pad gate, a second pad gate
   whose pad net is a term of the block (PT), an unconnected term, an
   attribute, a logic area and a renamed speed grade.  %AREA%, %TERMS%
   and %NAME% are filled in by the tests. */
static const char *const kBlockText =
    "zeb design %NAME%\n"
    "version V1\n"
    "file KXD20-33 package PQ208\n"
    "grades\n"
    "  grade Std desc Standard master 0 end\n"
    "end\n"
    "zeb area\n"
    "%AREA%"
    "end\n"
    "library blk gates 2 terms 6 ports 6\n"
    "  gate ZCORE cell ZEBCORE\n"
    "    term DIN port ZEBIN end\n"
    "    term DOUT port ZEBOUT end\n"
    "    term CKO port ZEBXCLKOUT end\n"
    "    term PIN port ZEBINPUT end\n"
    "  end\n"
    "  gate ZPAD cell bidir\n"
    "    term PADIN port IZ end\n"
    "    term PAD port IP end\n"
    "  end\n"
    "end\n"
    "logical blk gates 3 nets 6\n"
    "  gate zcore master ZCORE end\n"
    "  gate zpad master ZPAD end\n"
    "  gate zpad2 master ZPAD end\n"
    "  net zdin\n"
    "    gate zcore term DIN end\n"
    "  end\n"
    "  net zdout\n"
    "    gate zcore term DOUT end\n"
    "  end\n"
    "  net zck\n"
    "    gate zcore term CKO end\n"
    "  end\n"
    "  net zpin\n"
    "    gate zcore term PIN end\n"
    "    gate zpad term PADIN end\n"
    "  end\n"
    "  net zpad_io\n"
    "    gate zpad term PAD end\n"
    "  end\n"
    "  net zpnet\n"
    "    gate zpad2 term PAD end\n"
    "  end\n"
    "end\n"
    "place\n"
    "  cell ZEB0\n"
    "    gate zcore\n"
    "    end\n"
    "    net zdin port ZEBIN\n"
    "    net zdout port ZEBOUT\n"
    "    net zck port ZEBXCLKOUT\n"
    "    net zpnet port ZEBBIPUT\n"
    "  end\n"
    "end\n"
    "terms\n"
    "  term DI net zdin cell ZEB0 port ZEBIN end\n"
    "  term DO net zdout cell ZEB0 port ZEBOUT end\n"
    "  term CK net zck cell ZEB0 port ZEBXCLKOUT end\n"
    "  term PT net zpnet cell ZEB0 port ZEBBIPUT end\n"
    "  term NC end\n"
    "%TERMS%"
    "end\n"
    "zeb attribute\n"
    "  zeb_setup zdout min 1.5\n"
    "end\n"
    "end zeb design\n";

static std::string replaced(std::string text, const std::string &key, const std::string &value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

/* The installation: fenx.ini naming FNX2Z21U a user part of KXD20-33, the part ini, the blocks' ini and IP files. */
class FirmBlockLoad : public InstalledProgram {
protected:
    void SetUp() override
    {
        fs::remove(testFolder() + "/parts.dat"); /* a test before this one in the process installed it */
        InstalledProgram::SetUp();
        utIniSetString("database", "FNX2Z21UIsSzeb", "true");
        utIniSetString("database", "FNX2Z21UBase", "KXD20-33");
        fs::create_directories(testFolder() + "/FNX2Z21U");
        testWriteFile(testFolder() + "/FNX2Z21U/FNX2Z21U.ini",
                      "[PartInfo]\r\nLatest=DEMOZEB\r\nSymbols=demozeb,otherzeb\r\n");
        writeBlock("DEMOZEB", "  set_zeb_area -logic A1 A2\n");
        writeBlock("OTHERZEB", "");
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    static void writeBlock(const std::string &name, const std::string &area, const std::string &terms = "")
    {
        std::string folder = testFolder() + "/FNX2Z21U/" + name;
        fs::create_directories(folder + "/V1");
        testWriteFile(folder + "/" + name + ".ini", "[PQ208]\r\nLatest=V1\r\n");
        testWriteFile(folder + "/V1/PQ208.zeb", replaced(replaced(replaced(kBlockText, "%NAME%", name), "%AREA%", area), "%TERMS%", terms));
    }
    /* A user design of the given logical body; the file named after the case. */
    static std::string design(const std::string &name, const std::string &logical)
    {
        std::string path = name + ".chp";
        fs::remove_all(name + ".ini");
        testWriteFile(path, "vrix 5\nfile FNX2Z21U\npackage PQ208\n"
                            "library top gates 1 terms 2 ports 2\n"
                            "  gate ULUT cell logic\n    term A1 port A1 end\n    term QZ port QZ end\n  end\n"
                            "end\n" +
                                logical);
        return path;
    }
    static uint32_t net(const char *name) { return dbqNetName(name); }
    static uint16_t gate(const char *name) { return dbqGateName(name); }
    /* The name of the net a gate's terminal is on, "" when none. */
    static std::string netOf(const char *gateName, const char *mterm)
    {
        uint16_t g = gate(gateName);
        if (g == db0Gate) return "<no gate " + std::string(gateName) + ">";
        uint32_t term = lsGateTermOfMterm(g, lsGateMtermByName(g, mterm));
        if (term == db0Term) return "<no term>";
        uint32_t n = dboNetTerm(term);
        return n == db0Net ? "" : dbSymText(dbgNetNameSym(n));
    }
};

static const char *const kTwoTermsOnClk =
    "logical top gates 3 nets 1\n"
    "  gate u1 master ULUT cell B1 end\n"
    "  gate clk_buf1 master ULUT cell B2 end\n"
    "  gate core master DEMOZEB end\n"
    "  net clk\n"
    "    gate core term DO end\n"
    "    gate u1 term A1 end\n"
    "    gate core term DI end\n"
    "  end\n"
    "end\n";

TEST_F(FirmBlockLoad, UserDesignReadsTheBlockAndMarksItsRecords)
{
    std::string path = design("user1", kTwoTermsOnClk);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_EQ(std::string(dbSymText(dbgPartNameSym(dbPart))), "FNX2Z21U");
    EXPECT_TRUE(dbgPartIsFirmZeb(dbPart));
    EXPECT_TRUE(dbIsUserFirmZeb());
    EXPECT_EQ(std::string(dbSymText(dbgPartZebName(dbPart))), "DEMOZEB");
    EXPECT_EQ(std::string(dbSymText(dbgPartZebVer(dbPart))), "V1");
    uint32_t firm = dbqFirmZebName("DEMOZEB");
    ASSERT_NE(firm, db0FirmZeb);
    EXPECT_EQ(std::string(dbSymText(dbgFirmZebInstName(firm))), "core");

    /* the block's gates, nets and cells are the block's; the user's are not */
    EXPECT_TRUE(dbgGateFirmZeb(gate("zcore")));
    EXPECT_FALSE(dbgGateFirmZeb(gate("u1")));
    EXPECT_TRUE(dbgCellBlankZone(dbqCellName("ZEB0")));
    EXPECT_TRUE(dbgCellBlankZone(dbqCellName("A1")));
    EXPECT_TRUE(dbgCellBlankZone(dbqCellName("A2")));
    EXPECT_FALSE(dbgCellBlankZone(dbqCellName("B1")));
    /* the block's grade line keeps only the grade it names, under its new name */
    ASSERT_NE(dbMainBlock.GradeFirst, db0Grade);
    EXPECT_EQ(dbnGrade_(dbMainBlock.GradeFirst), db0Grade);
    /* the unconnected term has a block net of its own, marked so */
    bool unconnected = false;
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z))
        if (std::string(dbSymText(dbgZebNetNameSym(z))) == "NC") unconnected = dbgZebNetUnconnected(z) != 0;
    EXPECT_TRUE(unconnected);
}

/* The user net clk reaches the block twice: the second term goes through a buffer whose gate
   name skips the taken clk_buf1; then each fabric-side port gets its interface buffer. */
TEST_F(FirmBlockLoad, UserNetsMergeThroughBuffersAndInterfaceGates)
{
    std::string path = design("user2", kTwoTermsOnClk);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    ASSERT_NE(gate("clk_buf2"), db0Gate) << "the buffer takes the first free gate name";
    EXPECT_EQ(netOf("clk_buf2", "A"), "clk") << "the block reads the net: the buffer's input on it";
    EXPECT_EQ(netOf("clk_buf2", "Q"), "clk_buf1") << "gate and net names are chosen separately";
    EXPECT_TRUE(dbgNetConnectsFirm(net("clk")));
    EXPECT_TRUE(dbgNetConnectsFirm(net("clk_buf1")));

    struct Case {
        const char *gate, *outer, *outerNet, *inner, *innerNet, *blockTerm;
    };
    const Case cases[] = {
        {"XO1_XOUT", "MTERMZEBXOUTIN", "clk_buf1", "MTERMZEBXOUTOUT", "ZEBIN_ZEB", "DIN"},
        {"XI1_XIN", "MTERMZEBXINOUT", "clk", "MTERMZEBXININ", "ZEBOUT_ZEB", "DOUT"},
        {"XC1_XIN", "MTERMZEBXCLKINOUT", "zck", "MTERMZEBXCLKININ", "ZEBXCLKOUT_ZEB", "CKO"},
    };
    for (const Case &c : cases) {
        uint16_t g = gate(c.gate);
        ASSERT_NE(g, db0Gate) << c.gate;
        EXPECT_TRUE(dbgGateFixed(g)) << c.gate;
        EXPECT_EQ(netOf(c.gate, c.outer), c.outerNet) << c.gate;
        EXPECT_EQ(netOf(c.gate, c.inner), c.innerNet) << c.gate;
        EXPECT_EQ(netOf("zcore", c.blockTerm), c.innerNet) << c.gate;
    }
    /* the block's attribute follows its net into the user's */
    uint32_t attr = dbqZebAttributeNet(net("clk"));
    ASSERT_NE(attr, db0ZebAttribute);
    EXPECT_FLOAT_EQ(dbgZebAttributeMin(attr), 1.5f);
}

TEST_F(FirmBlockLoad, PadGateInFrontOfABlockPadIsBypassed)
{
    std::string path = design("user3", kTwoTermsOnClk);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_EQ(gate("zpad"), db0Gate);
    EXPECT_EQ(net("zpin"), db0Net);
    EXPECT_EQ(netOf("zcore", "PIN"), "zpad_io");
}

/* A user pad gate in front of the block's own pad gate: the block's pad takes the user's pad net. */
TEST_F(FirmBlockLoad, UserPadGateBeforeABlockPadIsMergedAway)
{
    std::string path = design("user11", "logical top gates 2 nets 2\n"
                                        "  gate core master DEMOZEB end\n"
                                        "  gate upad master ZPAD end\n"
                                        "  net pnet\n    gate core term PT end\n    gate upad term PADIN end\n  end\n"
                                        "  net outside\n    gate upad term PAD end\n  end\n"
                                        "end\n");
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_EQ(gate("upad"), db0Gate);
    EXPECT_EQ(net("pnet"), db0Net);
    EXPECT_EQ(netOf("zpad2", "PAD"), "outside");
    EXPECT_TRUE(dbgNetConnectsFirm(net("outside")));
    uint32_t zebNet = dbNet_fZebNet[net("outside")];
    ASSERT_NE(zebNet, db0ZebNet);
    EXPECT_EQ(std::string(dbSymText(dbgZebNetNameSym(zebNet))), "PT");
}

TEST_F(FirmBlockLoad, BlockWithoutInstanceIsNamedUnused)
{
    std::string path = design("user4", "logical top gates 1 nets 0\n  gate u1 master ULUT cell B1 end\nend\n");
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    uint32_t firm = dbqFirmZebName("DEMOZEB");
    ASSERT_NE(firm, db0FirmZeb);
    EXPECT_EQ(std::string(dbSymText(dbgFirmZebInstName(firm))), "unusedZeb1");
    /* the block input no user net took is tied to GND, through its interface buffer */
    EXPECT_EQ(netOf("XO1_XOUT", "MTERMZEBXOUTIN"), "GND");
    EXPECT_EQ(netOf("zcore", "DIN"), "ZEBIN_ZEB");
}

/* A block the part offers but the installation's Latest is not: the design ini names it and the load runs again. */
TEST_F(FirmBlockLoad, OtherBlockIsRecordedInTheDesignIniAndTheLoadRestarts)
{
    std::string path = design("user5", "logical top gates 1 nets 0\n  gate core master OTHERZEB end\nend\n");
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_EQ(lsRestartCount, 1u);
    uint32_t firm = dbqFirmZebName("OTHERZEB");
    ASSERT_NE(firm, db0FirmZeb);
    EXPECT_EQ(std::string(dbSymText(dbgFirmZebInstName(firm))), "core");
    EXPECT_EQ(testReadCrLfText("user5.ini"), "[design]\nPart=fnx2z21u\nPackage=pq208\nZEBName=otherzeb\n"
                                             "ZEBVersion=V1\n[kxsimopt]\nVFileName=\nVQFileName=\n"
                                             "SDFFileName=\nTFFileName=\nLIBFileName=\n");
    /* the next open reads the ini at once */
    ASSERT_EQ(dbStart(), 0);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_EQ(lsRestartCount, 0u);
}

/* The design ini cannot be written: the second pass loads the Latest block again and would restart without end. */
TEST_F(FirmBlockLoad, SecondRestartEndsTheLoad)
{
    std::string path = design("user6", "logical top gates 1 nets 0\n  gate core master OTHERZEB end\nend\n");
    fs::create_directories("user6.ini"); /* a folder where the ini would go: no write succeeds, for root too */
    EXPECT_EQ(lsLoadFile(path.c_str()), LS_LOAD_UNWOUND);
    EXPECT_EQ(testLastMessage(), "lsRestartLoad: the design ini user6.ini does not name a block the part can load; "
                                 "the load is not restarted again");
    EXPECT_FALSE(lsStarted());
    fs::remove_all("user6.ini");
}

TEST_F(FirmBlockLoad, NamesTheBlockCannotGiveAreRefused)
{
    struct Case {
        const char *logical;
        const char *message;
    };
    const Case cases[] = {
        {"  gate core master NOSUCHZEB end\n",
         "LS0200: Invalid Gate type NOSUCHZEB encountered at approximately line 10 in file user7.chp.\nThis file "
         "may be corrupted or from a later version of Torbel.\nContact Halvorn for an update."},
        {"  gate core master DEMOZEB end\n  net n1\n    gate core term NOSUCH end\n  end\n",
         "Your library may have been corrupted.\nPlease contact Halvorn Technical Hotline for assistance.\n(, "
         "support@halvorn.example)"},
    };
    for (const Case &c : cases) {
        std::string path = design("user7", std::string("logical top gates 1 nets 1\n") + c.logical + "end\n");
        testClearMessages();
        EXPECT_EQ(lsLoadFile(path.c_str()), LS_LOAD_UNWOUND) << c.logical;
        EXPECT_EQ(testLastMessage(), c.message) << c.logical;
        ASSERT_EQ(dbStart(), 0);
    }
}

/* Areas the part cannot hold are a warning and the exit; a name leading out of the installation is refused. */
TEST_F(FirmBlockLoad, RefusedAreasAndUnsafeNames)
{
    struct Case {
        const char *area;
        const char *warning;
    };
    const Case cases[] = {
        {"  set_zeb_area -ram A1 A1\n", "Ram area cannot be set in the non-ram part"},
        {"  set_zeb_area -vmb A1 A1\n", "VMB area cannot be set in the non-vmb part"},
        {"  set_zeb_area -logic A1 Q9\n", "There  is no cell Q9"},
    };
    for (const Case &c : cases) {
        writeBlock("DEMOZEB", c.area);
        std::string path = design("user8", "");
        testClearMessages();
        EXPECT_UT_EXIT(lsLoadFile(path.c_str()), LS_ZEB_CORRUPTED);
        ASSERT_GE(testMessages().size(), 2u) << c.area;
        EXPECT_EQ(testMessages()[testMessages().size() - 2].text, c.warning) << c.area;
        ASSERT_EQ(dbStart(), 0);
    }
    testWriteFile("user9.ini", "[design]\r\nZEBName=..\\..\\etc\r\n");
    testWriteFile("user9.chp", "vrix 5\nfile FNX2Z21U\npackage PQ208\n");
    EXPECT_EQ(lsLoadFile("user9.chp"), LS_LOAD_UNWOUND);
    EXPECT_NE(testLastMessage().find("lsSwitchInputFile: Cannot open file "), std::string::npos) << testLastMessage();
}

/* Which IP file a design names: the design ini first, then the part's and the block's Latest. */
TEST_F(FirmBlockLoad, IpFileNameFromTheIniFiles)
{
    std::string path = design("user10", "");
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    char folder[UT_TEXT_SIZE];
    utIniFolder(folder, sizeof folder);
    struct Case {
        const char *designIni; /* null: none */
        const char *fileVersion, *block, *version;
    };
    const Case cases[] = {
        {nullptr, "", "DEMOZEB", "V1"},
        {nullptr, "V7", "DEMOZEB", "V7"},
        {"[design]\r\nZEBName=otherzeb\r\nZEBVersion=\r\n", "V7", "otherzeb", "V7"},
        {"[design]\r\nZEBName=otherzeb\r\nZEBVersion=V2\r\n", "V7", "otherzeb", "V2"},
        {"[design]\r\nZEBVersion=V3\r\n", "", "DEMOZEB", "V3"},
    };
    for (const Case &c : cases) {
        fs::remove("user10.ini");
        if (c.designIni) testWriteFile("user10.ini", c.designIni);
        char version[512], file[UT_TEXT_SIZE];
        utSnprintf(version, sizeof version, "%s", c.fileVersion);
        lsZebFileName("FNX2Z21U", "PQ208", version, sizeof version, file, sizeof file);
        EXPECT_STREQ(version, c.version) << (c.designIni ? c.designIni : "no design ini");
        EXPECT_EQ(std::string(file), std::string(folder) + "/FNX2Z21U/" + c.block + "/" + c.version + "/PQ208.zeb");
    }
    fs::remove("user10.ini");
}

/* Block terms the device or the design cannot carry: a warning and the exit. */
TEST_F(FirmBlockLoad, RefusedTermsEndWithTheExit)
{
    struct Case {
        const char *term;
        const char *warning;
    };
    const Case cases[] = {
        {"  term BAD net zdout cell ZEB0 port ZEBIN end\n", "The net zdout does not own the port ZEB0.ZEBIN"},
    };
    for (const Case &c : cases) {
        writeBlock("DEMOZEB", "", c.term);
        std::string path = design("user12", "");
        testClearMessages();
        EXPECT_UT_EXIT(lsLoadFile(path.c_str()), LS_ZEB_CORRUPTED);
        ASSERT_GE(testMessages().size(), 2u) << c.term;
        EXPECT_EQ(testMessages()[testMessages().size() - 2].text, c.warning) << c.term;
        ASSERT_EQ(dbStart(), 0);
    }
}

/* The IP file as the installation keeps it, enciphered, reads as the plain one; one too short to be read ends. */
TEST_F(FirmBlockLoad, EncipheredIpFileLoads)
{
    std::string ip = testFolder() + "/FNX2Z21U/DEMOZEB/V1/PQ208.zeb";
    ASSERT_TRUE(enEncryptFile(ip.c_str(), ip.c_str()));
    std::string path = design("user13", kTwoTermsOnClk);
    ASSERT_EQ(lsLoadFile(path.c_str()), 5) << testLastMessage();
    EXPECT_NE(gate("XO1_XOUT"), db0Gate);
    ASSERT_EQ(dbStart(), 0);
    testWriteFile(ip, "#\n");
    EXPECT_UT_EXIT(lsLoadFile(path.c_str()), "Could not load ZEB file. Call Halvorn for support.");
}

/* A block design document read on its own needs the design tool's open netlist, which the programmer never holds. */
TEST_F(FirmBlockLoad, StandAloneBlockDocumentIsRefused)
{
    testWriteFile("alone.chp", "zeb design DEMOZEB\nversion V1\nfile KXD20-33 package PQ208\n");
    EXPECT_EQ(lsLoadFile("alone.chp"), LS_LOAD_UNWOUND);
    EXPECT_EQ(testLastMessage(), "The block design DEMOZEB can be read only as the IP file of a firm-block part");
    EXPECT_FALSE(lsStarted());
}
