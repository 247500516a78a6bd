/*
** block_ip_save_test.cpp -- a block designed in design mode on KXD20-33
** saved as the IP package of a new user part: the IP file's text, the
** registration in the design tool's folder and the installation's
** torbel.ini over repeated saves, the parts-database entry, the model
** converter's exit convention and wait, and the unit scan of the models.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "ls/lsblockhooks.h"
#include "ls/lsip.h"
#include "ls/lsload.h"
#include "ls/lssave.h"
#include "ls/lszeb.h"
#include "ls/lszebarea.h"
#include "testsupport.h"

namespace fs = std::filesystem;

/*
** The installation in T/fenx_data (so that the converter's root, the folder
** less its last 10 characters, is T), the design tool in T/tool with an
** enciphered, read-only parts.dat, and a block loaded in design mode.
*/
class BlockIpSave : public ::testing::Test {
protected:
    // SetUp fills both paths before anything else uses them. TearDown and versionFolder build on
    // tool, and the tests compare what a save leaves under the two trees.
    std::string install, tool;
    void SetUp() override
    {
        // The folder name matters: "/fenx_data" is exactly 10 characters with its slash, so
        // cutting 10 off the path leaves testFolder(), where the converter test puts kvt. A name
        // of another length would move the converter's root.
        install = testFolder() + "/fenx_data";
        tool = testFolder() + "/tool";
        // Leftovers must go first: copy_file without options fails on an existing target, and old
        // ini files would add versions and packages to the lists that the tests compare as whole
        // texts. A kvt folder left by the converter test would also put a converter in reach of
        // the other tests.
        fs::remove_all(install);
        fs::remove_all(tool);
        fs::remove_all(testFolder() + "/kvt");
        fs::create_directories(install);
        fs::create_directories(tool);
        // Filled before the utIniSet calls, which take no file name of their own.
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", install.c_str());
        fs::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat", install + "/parts.dat");
        utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
        utIniSetBool("System", "DesignFirmZEB", true);
        utIniSetString("database", "SzebBase", "kxd20-66,kxd20-33");
        // Names the design tool's folder, where the tests then look for the part's folder tree,
        // the tool's own torbel.ini and the enciphered parts.dat.
        utWriteProfileString("torbel", "ini-path", tool.c_str());
        fs::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat", tool + "/parts.dat");
        chmod((tool + "/parts.dat").c_str(), 0444);
        // Comes after the parts.dat copy and the settings, because the database is read at start.
        ASSERT_EQ(dbStart(), 0);
        // g1 sits on A1, inside the area A1 to B2 that buildBlockRecords sets, and g2 on C1,
        // outside it. Net dout joins only g2, so a save of the block is expected to list neither
        // g2 nor dout.
        testWriteFile(install + "/blk.chp", "vrix 5\nfile KXD20-33\npackage PQ208\n"
                                            "library blk gates 1 terms 2 ports 2\n"
                                            "  gate LUT cell logic\n    term A1 port A1 end\n"
                                            "    term QZ port QZ end\n  end\nend\n"
                                            "logical blk gates 2 nets 2\n  gate g1 master LUT cell A1 end\n"
                                            "  gate g2 master LUT cell C1 end\n"
                                            "  net din\n    gate g1 term A1 end\n  end\n"
                                            "  net dout\n    gate g2 term QZ end\n  end\nend\n");
        // A load that succeeds returns the file's format number, 5 for its vrix 5 line, so zero is
        // not the success value here as it is for dbStart and the save.
        ASSERT_EQ(lsLoadFile((install + "/blk.chp").c_str()), 5) << testLastMessage();
        /* what the post-load run does for a design-mode block */
        dbsRootDesignMode(dbRoot, 1);
        fwInvertBlankZones();
        // Needs the loaded design, since it finds net din and the cells by name.
        buildBlockRecords();
        // These settings are global and outlive a test. Without the reset, a Wrappers, Encipher or
        // VerilogModel value set by one test would carry over into the next one's saves. The same
        // holds for the converter wait below, which one test cuts to 200 ms.
        lsIpSave = lsIpSaveSettings{};
        utSnprintf(lsIpSave.ChipName, LS_IP_TEXT, "%s", "FNX2Z21U");
        utSnprintf(lsIpSave.SymbolName, LS_IP_TEXT, "%s", "DEMOZEB");
        utSnprintf(lsIpSave.SymbolCoreName, LS_IP_TEXT, "%s", "DEMOZEB");
        utSnprintf(lsIpSave.Version, LS_IP_TEXT, "%s", "V1");
        utSnprintf(lsIpSave.Description, LS_IP_TEXT, "%s", "Demo block part");
        utSnprintf(lsIpSave.Signature, LS_IP_TEXT, "%s", "0x21");
        lsModelConverterWaitMs = LS_CONVERTER_WAIT_MS;
        testClearMessages();
    }
    void TearDown() override
    {
        // Undoes the 0444 of SetUp, so that no read-only file stays behind in the test folder.
        chmod((tool + "/parts.dat").c_str(), 0644);
        dbStop();
    }
    /* The block's areas, terms and attribute, and a grade it renames. */
    static void buildBlockRecords(void)
    {
        // The first argument is the kind of area: 1 is written as -logic and 2 as -pin. The pin
        // area is given by cell IO1 but comes out as its package pin, P1.
        fwBuildZebArea(1, dbqCellName("A1"), dbqCellName("B2"));
        fwBuildZebArea(2, dbqCellName("IO1"), dbqCellName("IO1"));
        uint32_t din = dbqNetName("din");
        uint32_t port = dbqCellMportPort(dbqCellName("A1"), lsCellMportOf("A1", "A1"));
        // The port must be on din as well as on the zeb port of DI, the records behind the
        // expected line "term DI net din cell A1 port A1 end".
        dbiNetPort(din, port);
        uint32_t zebNet = dbBuildZebNet(din, "DI");
        dbiZebNetZebPort(zebNet, dbBuildZebPort(dbBuildFirmZeb("DEMOZEB"), port));
        // A term without a net, marked unconnected: the IP file gives it as a bare "term NC end"
        // with no net, cell or port.
        dbsZebNetUnconnected(dbBuildZebNet(db0Net, "NC"), 1);
        // Kind 2 is written as zeb_period and kind 1 as zeb_setup. They are built here in the
        // opposite order to the one the file lists them in, so the expected text also pins the
        // writer's order.
        dbBuildZebAttribute(2, 8.0f, din);
        dbBuildZebAttribute(1, 1.5f, din);
        // Grade 0 keeps its name as the master while Std and Standard replace what is shown,
        // giving "grade Std desc Standard master 0".
        dbSetGradeNewStrings("0", "Std", "Standard");
    }
    // Walks the port list of the cell's master and compares names exactly, case included. Returns
    // db0Mport when no name matches or the list is empty, and the caller passes that on unchecked
    // to the port lookup.
    static uint16_t lsCellMportOf(const char *cell, const char *mport)
    {
        uint16_t mcell = dboMcellCell(dbqCellName(cell));
        for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
            if (std::string(dbSymText(dbgMportNameSym(m))) == mport) return m;
        return db0Mport;
    }
    // The layout is tool folder, part, symbol, version, with no trailing slash. Part and symbol
    // are spelled out, so a test that changes ChipName or SymbolName in lsIpSave cannot use this
    // helper.
    std::string versionFolder(const char *version) { return tool + "/FNX2Z21U/DEMOZEB/" + version; }
};

/*
** The whole IP file: the writer's header comments, the block header, the
** writer's sections kept to the block (g2 on C1 lies in the blank zone; the
** place and route sections are empty before their tools ran), the terms and
** the attributes.
*/
TEST_F(BlockIpSave, IpFileHoldsTheBlockHeaderSectionsTermsAndAttributes)
{
    ASSERT_EQ(lsSaveTavrineIPFile(), 0) << testLastMessage();
    std::string text = testReadCrLfText(versionFolder("V1") + "/pq208.zeb");
    /* the comment lines carry the time of the save and the stamps: only their openings are fixed */
    for (const char *opening : {"# Created by TORBEL version Torbel 9.4 Release Build1 on ", "# Torbel built ",
                                "# Device file compiled on "}) {
        // rfind with position 0 can match only at the very start, so this is a prefix test. It
        // must be fatal, as the erase below relies on the checked line being first.
        ASSERT_EQ(text.rfind(opening, 0), 0u) << opening << "\n---\n" << text;
        // Drops the line with its newline so that the next opening is again at position 0. Were
        // there no newline, npos + 1 would wrap to 0, nothing would be erased and the next opening
        // would fail to match.
        text.erase(0, text.find('\n') + 1);
    }
    // The library counts cover what is listed: LUT and three MGATE entries make 4 gates, and two
    // terms each make 8. The logical counts are those of the whole design instead: 2 gates with
    // g2, and 4 nets with din, dout, GND and VCC, although g2 and dout are left out below them.
    EXPECT_EQ(text, "zeb design DEMOZEB\nversion V1\nfile kxd20-33\npackage PQ208\n"
                    "grades\n  grade Std desc Standard master 0 end\nend\n"
                    "zeb area\n  set_zeb_area -logic A1 B2\n  set_zeb_area -pin P1 P1\nend\n\n"
                    "library blk\n  gates 4\n  terms 8\n  ports 8\n"
                    "  gate LUT cell LOGIC\n    term QZ port QZ end\n    term A1 port A1 end\n  end\n"
                    "  gate MGATEZEBXIN cell ZEBXIN\n    term MTERMZEBXINOUT port IZ end\n"
                    "    term MTERMZEBXININ port IP end\n  end\n"
                    "  gate MGATEZEBXOUT cell ZEBXOUT\n    term MTERMZEBXOUTOUT port IP end\n"
                    "    term MTERMZEBXOUTIN port I1 end\n  end\n"
                    "  gate MGATEZEBXCLKIN cell ZEBXCLKIN\n    term MTERMZEBXCLKINOUT port IZ end\n"
                    "    term MTERMZEBXCLKININ port IC end\n  end\nend\n\n"
                    "logical DEMOZEB\n  gates 2\n  nets 4\n  gate g1 master LUT cell A1 end\n"
                    "  net din\n    gate g1 term A1 end\n  end\n  net GND\n  end\n  net VCC\n  end\nend\n\n"
                    "\n\n"
                    "terms\n\nterm DI net din cell A1 port A1 end\nterm NC end \nend\n\n"
                    "zeb attribute\nzeb_setup din min 1.500000\nzeb_period din min 8.000000\nend\n\n"
                    "end zeb design\n");
    EXPECT_TRUE(savingDesignFirmZebAsZeb()) << "the flag stays set until the next whole-file save";
}

TEST_F(BlockIpSave, EmptySlotsAndFailedStepsReturnFailure)
{
    lsIpSave.Wrappers = 1;
    EXPECT_EQ(lsSaveTavrineIPFile(), -3) << "no wrapper generator installed";
    // Has to be cleared again, or the enciphered save would end with the same -3.
    lsIpSave.Wrappers = 0;
    lsIpSave.Encipher = 1;
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    // Read as raw bytes, since an enciphered file has no text lines to convert.
    std::string bytes = testReadFile(versionFolder("V1") + "/pq208.zeb");
    EXPECT_TRUE(enIsEnciphered((const uint8_t *)bytes.data(), (uint32_t)bytes.size()));
}

/* Repeated saves: the same version, a new version, a second package. */
TEST_F(BlockIpSave, RegistrationKeysFollowEachSave)
{
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    // The second save of V1 must not list the version twice: Versions stays V1 below, and the
    // package stays a single entry.
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    std::string blockIni = tool + "/FNX2Z21U/DEMOZEB/DEMOZEB.ini";
    EXPECT_EQ(testReadCrLfText(blockIni), "[PackageInfo]\nPackages=pq208.zeb\n\n[pq208]\nVersions=V1\nLatest=V1\n\n");
    EXPECT_EQ(testReadCrLfText(tool + "/FNX2Z21U/FNX2Z21U.ini"), "[PartInfo]\nSymbols=DEMOZEB\nLatest=DEMOZEB\n");
    // A new version is appended to Versions, giving V1,V2, while Latest is replaced.
    utSnprintf(lsIpSave.Version, LS_IP_TEXT, "%s", "V2");
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    char value[64];
    utGetPrivateProfileString("pq208", "Versions", "", value, sizeof value, blockIni.c_str());
    EXPECT_STREQ(value, "V1,V2");
    utGetPrivateProfileString("pq208", "Latest", "", value, sizeof value, blockIni.c_str());
    EXPECT_STREQ(value, "V2");
    EXPECT_TRUE(fs::exists(versionFolder("V2") + "/pq208.zeb"));

    std::string toolIni = tool + "/torbel.ini", installIni = install + "/torbel.ini";
    EXPECT_TRUE(lsPartRegistered(tool.c_str(), "FNX2Z21U"));
    struct Key {
        std::string file;
        const char *key, *value;
    };
    // Each key is the part name followed by a suffix, and the bare part name holds the
    // description. The tool's torbel.ini gets the IsSzeb and Base keys, the installation's the
    // others.
    const Key keys[] = {
        {toolIni, "FNX2Z21UIsSzeb", "TRUE"},         {toolIni, "FNX2Z21UBase", "kxd20-33"},
        {installIni, "FNX2Z21USCore", "DEMOZEB"},    {installIni, "FNX2Z21UlLowPower", "FALSE"},
        {installIni, "FNX2Z21USigZeb", "0x21"},      {installIni, "FNX2Z21U", "Demo block part"},
        {installIni, "FNX2Z21UPackages", "PQ208"},
    };
    for (const Key &k : keys) {
        utGetPrivateProfileString("database", k.key, "", value, sizeof value, k.file.c_str());
        EXPECT_STREQ(value, k.value) << k.key;
    }
    // Looks at the raw file because the profile read above returns the value with its quotes
    // stripped.
    EXPECT_NE(testReadFile(installIni).find("FNX2Z21U=\"Demo block part\"\r\n"), std::string::npos)
        << "the description is written in quotes";
    /* no Part%d entry names the part: no device entry, and a warning says so */
    utGetPrivateProfileString("database", "part", "", value, sizeof value, installIni.c_str());
    EXPECT_STREQ(value, "");
    // Part1 names another part, so the save has to search on to Part2 and use that number for its
    // device entry, part2=FNX2Z21U.dev.
    utWritePrivateProfileString("database", "Part1", "fnx6a10", installIni.c_str());
    utWritePrivateProfileString("database", "Part2", "FNX2Z21U", installIni.c_str());
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    utGetPrivateProfileString("database", "part2", "", value, sizeof value, installIni.c_str());
    EXPECT_STREQ(value, "FNX2Z21U.dev");

    /* a second package appends its entry and its own section */
    dbsPackNameSym(dbgDesignPack(dbDesign), dbBuildSym("PQ100"));
    // The version is still V2, so the new pq100 section lists V2 alone while pq208 keeps V1,V2.
    // The block's ini lists lower-case file names, the installation's torbel.ini the package names
    // in capitals.
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    utGetPrivateProfileString("PackageInfo", "Packages", "", value, sizeof value, blockIni.c_str());
    EXPECT_STREQ(value, "pq208.zeb,pq100.zeb");
    utGetPrivateProfileString("pq100", "Versions", "", value, sizeof value, blockIni.c_str());
    EXPECT_STREQ(value, "V2");
    utGetPrivateProfileString("database", "FNX2Z21UPackages", "", value, sizeof value, installIni.c_str());
    EXPECT_STREQ(value, "PQ208,PQ100");
}

TEST_F(BlockIpSave, PartsDatabaseGetsTheEntryOnceAndStaysReadOnly)
{
    std::string database = tool + "/parts.dat";
    // The parent is the part of the loaded block. The tab after the semicolon belongs to the
    // entry, as the comparison is byte for byte.
    const std::string entry = "\npart \"FNX2Z22U\" {\n\tdata string Parent = \"kxd20-33\";\t\n}\n";
    // Deciphers the database in memory and copies the text out before enReleaseText gives the
    // buffer back. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    auto plain = [&] {
        enText text{};
        EXPECT_TRUE(enDecryptToMemory(database.c_str(), &text));
        std::string out((const char *)text.bytes, text.length);
        enReleaseText(&text);
        return out;
    };
    std::string before = plain();
    lsAddPartToPartsDatabase("FNX2Z22U");
    std::string after = plain();
    EXPECT_EQ(after, before + entry);
    struct stat st;
    ASSERT_EQ(stat(database.c_str(), &st), 0);
    // 0222 masks the write bits of owner, group and others, so a mode of 0444 gives 0.
    EXPECT_EQ(st.st_mode & 0222, 0u) << "the database stays read-only";
    /* the database loaded at start names FNX2Z21's parent already: written back unchanged */
    dbsPartNameSym(dbPart, dbBuildSym("DemoZeb"));
    lsAddPartToPartsDatabase("FNX2Z21");
    EXPECT_EQ(plain(), after);
    // The one entry is parts.dat itself. No save runs in this test, so there is no part folder or
    // torbel.ini to count.
    EXPECT_TRUE(testFolderEntries(tool).size() == 1u) << "no plain copy left beside it";
}

/* The converter at the installation root's kvt folder: its exit code, and a run past the wait. */
TEST_F(BlockIpSave, ModelConverterExitCodeAndWait)
{
    fs::create_directories(testFolder() + "/kvt");
    std::string converter = testFolder() + "/kvt/munge.exe";
    std::string model = testFolder() + "/blk7.v";
    testWriteFile(model, "module blk7(a, q);\nendmodule\n");
    struct Case {
        const char *script;
        unsigned waitMs;
        bool result;
    };
    // The exit code reads the other way round from a shell's: 0 counts as a failed conversion and
    // 3 as a good one. The last script would also exit 3, but it sleeps 3 s against a wait of 200
    // ms, so the result is false. It redirects its output first, so that a script outliving the
    // wait does not hold the test's streams open.
    const Case cases[] = {
        {"#!/bin/sh\nexit 0\n", LS_CONVERTER_WAIT_MS, false},
        {"#!/bin/sh\nexit 3\n", LS_CONVERTER_WAIT_MS, true},
        {"#!/bin/sh\nexec >/dev/null 2>&1\nsleep 3\nexit 3\n", 200, false},
    };
    for (const Case &c : cases) {
        testWriteFile(converter, c.script);
        chmod(converter.c_str(), 0755);
        lsModelConverterWaitMs = c.waitMs;
        EXPECT_EQ(lsRunModelConverter(model.c_str(), LS_HDL_VERILOG), c.result) << c.script;
    }
    /* the copy into the installation's version folder is converted; a failed run only warns */
    testWriteFile(converter, "#!/bin/sh\nexit 0\n");
    // Puts back the full wait after the 200 ms of the last case, so that the warning below comes
    // from the exit code and not from a timeout.
    lsModelConverterWaitMs = LS_CONVERTER_WAIT_MS;
    utSnprintf(lsIpSave.VerilogModel, LS_IP_TEXT, "%s", model.c_str());
    testClearMessages();
    // The script exits 0, which is a failed conversion, yet the save still returns 0 and leaves
    // the copied model in place.
    ASSERT_EQ(lsSaveTavrineIPFile(), 0);
    EXPECT_EQ(testReadFile(install + "/FNX2Z21U/DEMOZEB/V1/blk7.v"), "module blk7(a, q);\nendmodule\n");
    bool warned = false;
    // Searches all the messages, as the warning need not be the last one of the save.
    for (const TestMessage &m : testMessages()) warned = warned || m.text == "Error in Munging Simulation Model";
    EXPECT_TRUE(warned);
}

TEST(HdlUnitScan, UnitNamesOfEachKind)
{
    struct Case {
        int kind;
        const char *text;
        const char *units;
    };
    // Each name found is followed by one blank. The VHDL keyword is matched in either case and
    // "Is" is passed over, so "ENTITY Is top" gives top; an entity line without a name still adds
    // its blank. A Verilog name ends at the parenthesis, and endmodule adds nothing.
    const Case cases[] = {
        {LS_HDL_VHDL, "library ieee;\nentity blk7 is\n  port (a : in bit);\nend entity blk7;\n", "blk7 end "},
        {LS_HDL_VHDL, "ENTITY Is top\n", "top "},
        {LS_HDL_VHDL, "entity\n", " "},
        {LS_HDL_VERILOG, "module blk7(a, q);\nendmodule\nmodule  sub (x);\n", "blk7 sub "},
        {LS_HDL_VERILOG, "// no units\nwire a;\n", ""},
    };
    for (const Case &c : cases) {
        testWriteFile("model.hdl", c.text);
        // The scan must start lsHdlUnits afresh: the last case expects an empty string right after
        // one that left "blk7 sub ".
        lsScanHdlUnits("model.hdl", c.kind);
        EXPECT_STREQ(lsHdlUnits, c.units) << c.text;
    }
}
