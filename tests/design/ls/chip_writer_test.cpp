/*
** chip_writer_test.cpp -- the chip-file writer: the routed FNX6R11 and
** FNX7R07 designs written with every section and loaded again, the
** section rules by a table of cases on the FNX6R11 design, names of every
** length the reader takes, and the failures (no file, a name too long, an
** exit while writing leaves the earlier file whole).
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbchecksum.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lssave.h"
#include "ls/lszebarea.h"
#include "testsupport.h"

namespace {

/* What a load gives that the round trip must keep. */
struct DesignView {
    std::vector<std::string> gates;  /* "name master cell", gate order */
    std::vector<std::string> nets;   /* "name: gate.term ...", net order, supply nets left out */
    std::vector<std::string> routes; /* "net route", sorted */
    std::vector<std::string> links;  /* link names of the signal nets' routes, sorted */
    std::vector<std::string> program; /* the program list in order */
};

std::string sym(uint32_t s)
{
    return s == db0Sym ? std::string() : std::string(dbSymText(s));
}

DesignView viewOfDesign()
{
    DesignView v;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        uint16_t cell = dboCellGate(g);
        v.gates.push_back(sym(dbgGateNameSym(g)) + " " + sym(dbgMgateNameSym(dboMgateGate(g))) + " " +
                          (cell != db0Cell ? sym(dbgCellNameSym(cell)) : "-"));
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (n == vcc || n == gnd) continue;
        std::vector<std::string> terms;
        for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t))
            terms.push_back(sym(dbgGateNameSym(dboGateTerm(t))) + "." + sym(dbgMtermNameSym(dboMtermTerm(t))));
        std::sort(terms.begin(), terms.end()); /* a load may list a net's members either way round */
        std::string line = sym(dbgNetNameSym(n)) + ":";
        for (const std::string &t : terms) line += " " + t;
        v.nets.push_back(line);
        for (uint32_t r = dbfNetRoute(n); r != db0Route; r = dbnNetRoute(r)) {
            v.routes.push_back(sym(dbgNetNameSym(n)) + " " + dbgRouteName(r));
            for (uint32_t l = dbfRouteLink(r); l != db0Link; l = dbnRouteLink(r, l))
                if (dboParent1RouteChild1Link(l) == r) v.links.push_back(dbgLinkName(l));
        }
    }
    std::sort(v.routes.begin(), v.routes.end());
    std::sort(v.links.begin(), v.links.end());
    for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l))
        v.program.push_back(dbgLinkName(l));
    return v;
}

class ChipWriter : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    void load(const char *path, int16_t version)
    {
        ASSERT_EQ(lsLoadFile(path), version) << testLastMessage();
    }
    void loadFixture(const char *name, int16_t version)
    {
        load((std::string(FENNIC_TEST_DATA) + "/ls/" + name).c_str(), version);
    }
    /* Saves and gives the file as text (CR LF read as LF). */
    std::string save(uint16_t sections, const char *name = "out.chp")
    {
        EXPECT_EQ(lsSaveFile(name, sections), LS_SAVE_OK);
        std::string text = testReadCrLfText(name);
        EXPECT_EQ(text.find("<bare LF>"), std::string::npos);
        return text;
    }
    /* The lines from the section's first line to its "end" line. */
    static std::string section(const std::string &text, const std::string &head)
    {
        size_t at = text.find("\n" + head + "\n");
        if (at == std::string::npos) return "";
        size_t end = text.find("\nend\n", at + 1);
        return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at + 4);
    }
    void roundTrip(const char *fixture, int16_t version);
};

} // namespace

TEST_F(ChipWriter, RoutedDesignsSurviveAWriteAndALoad)
{
    struct Case {
        const char *fixture;
        int16_t version;
    } cases[] = {{"fnx6r11_routed.chp", 5}, {"fnx7r07_routed.chp", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        try {
            roundTrip(c.fixture, c.version);
        } catch (const TestExit &e) {
            ADD_FAILURE() << "exit: " << e.text << "\n" << testReadFile("out.chp");
        }
    }
}

void ChipWriter::roundTrip(const char *fixture, int16_t version)
{
    ASSERT_EQ(dbStart(), 0);
    loadFixture(fixture, version);
    DesignView before = viewOfDesign();
    ASSERT_FALSE(before.routes.empty());
    ASSERT_FALSE(before.program.empty());
    std::string text = save(LS_SAVE_ALL);
    EXPECT_EQ(text.rfind("# Created by TORBEL version Torbel 9.4 Release Build1 on ", 0), 0u) << text;
    ASSERT_EQ(dbStart(), 0);
    load("out.chp", 5);
    DesignView after = viewOfDesign();
    EXPECT_EQ(after.gates, before.gates);
    EXPECT_EQ(after.nets, before.nets);
    EXPECT_EQ(after.routes, before.routes);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.program, before.program);
}

TEST_F(ChipWriter, SectionRulesOnTheRoutedDesign)
{
    struct Case {
        const char *name;
        std::function<void()> change;          /* applied to the loaded design before the save */
        uint16_t sections;
        std::vector<std::string> present;      /* texts the file holds */
        std::vector<std::string> absent;       /* texts it must not hold */
    } cases[] = {
        {"every section of a routed design",
         nullptr,
         LS_SAVE_ALL,
         {"\nVRIX 5\nfile fnx6r11\npackage PL84\ntools\n", "  router 9400\n", "library demo\n  gates 2\n",
          "logical fnx6r11_routed\n  gates 4\n  nets 6\n", "\nplace up\n", "\nroute\n  net din\n", "\nlink\n",
          "# Link Check Sum : ", "# Design Check Sum : "},
         {"ports none "}},
        {"a route with one child continues on its line, two children branch",
         nullptr,
         LS_SAVE_ROUTE,
         {"  net din\nwire IO1.IZ port IO1.IZ wire L1_1.A6 port L1_1.A6 end\n",
          "  net fb\nwire L2_1.OZ port L2_1.OZ wire H. 1. 2. 1 branch\n"
          "    wire L2_1.QC port L2_1.QC end\n    wire L2_1.A5 port L2_1.A5 end\n  end\n"},
         {}},
        {"link fields: resistance, method, critical, pairs and the multi-path partner",
         nullptr,
         LS_SAVE_LINK,
         {"\n  X/V. 1. 9/IO1.IZ res 0.1234 method both\n", "\n  X/H. 0. 0/L1_1.QZ res 0.1235 up\n",
          /* the first of a pair writes neither its multi-bit count nor "pair" */
          "\n  X/H. 2. 0/L2_1.QZ\n", "\n  X/H. 1. 2/L2_1.OZ pair\n", "\n  X/H. 1. 2/L2_1.A5 method far\n",
          /* no method, no partner */
          "\n  X/H. 1. 2/L2_1.QC\n"},
         {" multi "}},
        {"without a sequencer run: no checksum comments and no link section",
         [] {
             dbsToolVersion(dbqToolOfType(DB_TOOL_SEQUENCER), 0);
             dbsDesignLinkCheckSum(dbDesign, 0x5a5a);
         },
         LS_SAVE_ALL,
         {"\nroute\n"},
         {"Check Sum", "\nlink\n"}},
        {"the VRIX 3 form: no route net headers and no ports none",
         [] {
             utIniSetBool("System", "VRIX3SaveFormat", true);
             dbsBlockMakeNoPorts(dbMainBlock.BlockFirst, 1);
         },
         LS_SAVE_ROUTE | LS_SAVE_PLACE,
         {"\nVRIX 3\n", "\nroute\nwire IO1.IZ port IO1.IZ wire L1_1.A6"},
         {"  net din\n", "ports none ", "VRIX 5"}},
        {"a block that makes no ports says so in the VRIX 5 form",
         [] { dbsBlockMakeNoPorts(dbMainBlock.BlockFirst, 1); },
         LS_SAVE_PLACE,
         {"    block ports none fragments P;\n"},
         {}},
        {"a net whose terms are all on unused gates keeps its header and end",
         [] { dbsGateUsed(dbqGateName("g3"), 0); },
         LS_SAVE_LOGICAL,
         {"  net fb clock 2\n  end\n", "  net q3\n    gate p3 term I1 end\n  end\n"},
         {"gate g3"}},
        {"the supply nets list the terms tied by their nets",
         nullptr,
         LS_SAVE_LOGICAL,
         {"  net GND\n  end\n  net VCC\n    gate p1 term IE end\n  end\nend\n"},
         {}},
        {"design options are saved with their types",
         [] {
             dbBuildIntOpt(DB_TOOL_ROUTER, "Passes", 7, 1);
             dbBuildBoolOpt(DB_TOOL_ROUTER, "Quiet", 1, 1);
             dbBuildStringOpt(DB_TOOL_ROUTER, "Mode", "fast", 1);
             dbBuildIntOpt(DB_TOOL_ROUTER, "Scratch", 3, 0);
         },
         LS_SAVE_TOOLS,
         {"    option Passes integer 7\n    option Quiet boolean true\n    option Mode string fast\n  sequencer 9400\n"},
         {"Scratch"}},
        {"user mode: the firm block's own net goes to the detail zeb routes only",
         [] {
             dbsPartIsFirmZeb(dbPart, 1);
             dbsPartZebVer(dbPart, dbBuildSym("2.1"));
             uint32_t q3 = dbqNetName("q3");
             dbsNetFirmZeb(q3, 1);
             for (uint32_t r = dbfNetRoute(q3); r != db0Route; r = dbnNetRoute(r)) dbsRouteFirmZeb(r, 1);
             for (const char *cell : {"L2_1", "IO3"}) dbsCellBlankZone(dbqCellName(cell), 1);
         },
         LS_SAVE_ROUTE | LS_SAVE_LOGICAL | LS_SAVE_PLACE,
         {"\nversion zeb 2.1\npackage PL84\n",
          "\n\ndetail zeb route\n  net q3\nwire L2_1.QZ port L2_1.QZ wire IO3.I1 port IO3.I1 end\nend\n"
          "detail zeb route\n\nlogical ",
          /* the ordinary routes go from q1 to fb without the block's net */
          "  net q1\nwire L1_1.QZ port L1_1.QZ wire IO1.I1 port IO1.I1 end\n  net fb\n"},
         {"  net q3 ", "  net q3\n    gate", "  cell L2_1\n", "  cell IO3\n"}},
        {"user mode: a net that joins the block splits, its block side in the detail zeb routes",
         [] {
             dbsPartIsFirmZeb(dbPart, 1);
             uint32_t q1 = dbqNetName("q1");
             dbsNetFirmZeb(q1, 1);
             dbsNetConnectsFirm(q1, 1);
             dbsNetZebNameSym(q1, dbBuildSym("zq1"));
             dbsCellBlankZone(dbqCellName("IO1"), 1);
         },
         LS_SAVE_ROUTE,
         {"\n\ndetail zeb route\n  net zq1\nwire IO1.I1 port IO1.I1 end\nend\ndetail zeb route\n\n",
          "\n  net q1\nwire L1_1.QZ port L1_1.QZ end\n  net q3\n"},
         {}},
        {"only the selected sections are written",
         nullptr,
         LS_SAVE_LIBRARY,
         {"\nlibrary demo\n"},
         {"\ntools\n", "\nlogical ", "\nplace", "\nroute\n", "\nlink\n", "\ndelay\n", "\nconstraint\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(dbStart(), 0);
        utIniSetBool("System", "VRIX3SaveFormat", false);
        loadFixture("fnx6r11_routed.chp", 5);
        if (c.change) c.change();
        uint32_t storedSum = dbgDesignLinkCheckSum(dbDesign);
        std::string text = save(c.sections);
        for (const std::string &p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << "\n---\n" << text;
        for (const std::string &a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a << "\n---\n" << text;
        if (text.find("# Link Check Sum") != std::string::npos) {
            EXPECT_EQ(dbgDesignLinkCheckSum(dbDesign), dbLinkChecksum());
        } else {
            EXPECT_EQ(dbgDesignLinkCheckSum(dbDesign), storedSum) << "the stored checksum is left as it was";
        }
    }
}

TEST_F(ChipWriter, FailuresLeaveTheEarlierFileWhole)
{
    loadFixture("fnx6r11_routed.chp", 5);
    EXPECT_EQ(lsSaveFile("no-such-folder/out.chp", LS_SAVE_ALL), LS_SAVE_NO_FILE);

    /* a file that cannot be written whole is reported, and the earlier one stays */
    testWriteFile("kept.chp", "an earlier file\n");
    {
        TestFileSizeLimit limit(256);
        EXPECT_EQ(lsSaveFile("kept.chp", LS_SAVE_ALL), LS_SAVE_CLOSE_FAILED);
    }
    EXPECT_EQ(testReadFile("kept.chp"), "an earlier file\n");

    uint16_t opt = dbBuildIntOpt(DB_TOOL_ROUTER, "Broken", 1, 1);
    dbsOptType(opt, 9);
    EXPECT_UT_EXIT(lsSaveFile("kept.chp", LS_SAVE_ALL), "saveTools: unknown op type");
    EXPECT_EQ(testReadFile("kept.chp"), "an earlier file\n");
    std::vector<std::string> entries = testFolderEntries(testFolder());
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string &e) { return e.find("kept") != std::string::npos; }),
              1)
        << "no temporary is left beside the file";
}

/*
** Names up to the longest the reader takes (1,023 characters) are written
** whole, however long their lines, and read back; a longer one fails the
** save with the start of its line, leaving the earlier file whole.
*/
TEST_F(ChipWriter, LongNamesAreWrittenWholeOrRefused)
{
    auto named = [](const char *name) {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (sym(dbgNetNameSym(n)) == name) return n;
        return db0Net;
    };
    for (size_t length : {600u, 1023u}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(dbStart(), 0);
        loadFixture("fnx6r11_routed.chp", 5);
        std::string net(length, 'n'), gate(length, 'g');
        dbsNetNameSym(named("din"), dbBuildSym(net.c_str()));
        dbsGateNameSym(dbMainBlock.GateFirst, dbBuildSym(gate.c_str()));
        DesignView before = viewOfDesign();
        std::string text = save(LS_SAVE_ALL);
        EXPECT_NE(text.find("\n  net " + net + " direction INPUT\n"), std::string::npos);
        EXPECT_NE(text.find("\n    gate " + gate + " term IZ end\n"), std::string::npos);
        ASSERT_EQ(dbStart(), 0);
        load("out.chp", 5);
        DesignView after = viewOfDesign();
        EXPECT_EQ(after.gates, before.gates);
        EXPECT_EQ(after.nets, before.nets);
        EXPECT_EQ(after.routes, before.routes);
    }
    testWriteFile("kept.chp", "an earlier file\n");
    dbsNetNameSym(named(std::string(1023, 'n').c_str()), dbBuildSym(std::string(1024, 'n').c_str()));
    EXPECT_UT_ERROR(lsSaveFile("kept.chp", LS_SAVE_ALL),
                    "Cannot save \"net " + std::string(40, 'n') +
                        "...\": a name of 1024 characters is longer than the 1023 a chip file holds.");
    EXPECT_EQ(testReadFile("kept.chp"), "an earlier file\n");
}

TEST_F(ChipWriter, SavingABlockWritesWhatLiesOutsideTheBlankZone)
{
    loadFixture("fnx6r11_routed.chp", 5);
    /* a design-mode firm block: L2_1 is the block, the other cells lie in the blank zone */
    dbsPartIsFirmZeb(dbPart, 1);
    dbsRootDesignMode(dbRoot, 1);
    for (const char *cell : {"L1_1", "IO1", "IO3"}) dbsCellBlankZone(dbqCellName(cell), 1);
    lsSetSavingZeb(true, "blk");
    ASSERT_TRUE(savingDesignFirmZebAsZeb());
    /* the IP-file save writes the sections into its own file */
    uint16_t file = utFopenReplace("block.chp", "w");
    ASSERT_NE(file, UT_NO_FILE);
    saBegin(file);
    saveLogical();
    saveRoute(1);
    saFreeAll();
    ASSERT_EQ(utFclose(file), 0);
    std::string text = testReadCrLfText("block.chp");
    EXPECT_EQ(text.rfind("logical blk\n  gates 4\n  nets 6\n  gate g3 master LUT cell L2_1 end\n  net q3\n"
                         "    gate g3 term QZ end\n  end\n",
                         0),
              0u)
        << text;
    /* the net that leaves the block keeps its block side only; nets outside it are left out */
    EXPECT_NE(text.find("\nroute\n  net q3\nwire L2_1.QZ port L2_1.QZ end\n  net fb\n"), std::string::npos) << text;
    for (const char *absent : {"net din", "net q1", "gate p1", "gate g1", "IO3.I1"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    /* the writer's own entry clears the flag */
    EXPECT_EQ(lsSaveFile("out.chp", LS_SAVE_LOGICAL), LS_SAVE_OK);
    EXPECT_FALSE(savingDesignFirmZebAsZeb());
    EXPECT_EQ(testReadCrLfText("out.chp").find("logical blk"), std::string::npos);
}

TEST_F(ChipWriter, DelayConstraintAndTestSections)
{
    /* the routed design with its delay modeler and path analyzer runs, port delays and one test vector */
    std::string text = testReadFile(std::string(FENNIC_TEST_DATA) + "/ls/fnx6r11_routed.chp");
    text.replace(text.find("  sequencer 9400\n"), 0, "  delay modeler 9400\n  path analyzer 9400\n");
    text.replace(text.find("constraint\n"), 0,
                 "delay\n  port L1_1.QZ delay rise 1.5 fall 2.5 slew rise 0.25 fall 0.75 end\nend\n");
    text += "test vectors 1\n  vector 0 scanin 1 0 X H ; scanout L C N Z ; end\nend\n";
    testWriteFile("in.chp", text);
    load("in.chp", 5);
    std::string out = save(LS_SAVE_ALL);
    EXPECT_NE(out.find("\ndelay\n    port L1_1.QZ  delay rise  1.50 fall  2.50 slew rise  0.25 fall  0.75 end\nend\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nconstraint\n  pathdelay 5.000000 requires 4.500000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    net din rise 1.250000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    net q1 fall 2.500000\n"), std::string::npos) << out;
    /* one letter per scan position: the scanin values first, the scanout ones after them; a blank where the
       cell type changes after a cell that is not a logic cell, a line end after the last logic column */
    EXPECT_NE(out.find("\ntest\n  vectors 1\n  vector 0 scanin\n10\nXH\nX X XX X X;\n\n"
                       "    scanout\nXX\nXX\nL C NZ X X;\n\n  end\nend\n"),
              std::string::npos)
        << out;

    /* written again from the file it wrote, the sections read back the same */
    ASSERT_EQ(dbStart(), 0);
    load("out.chp", 5);
    uint16_t cell = dbqCellName("L1_1");
    uint32_t qz = db0Port;
    for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p))
        if (std::string(dbSymText(dbgMportNameSym(dboMportPort(p)))) == "QZ") qz = p;
    ASSERT_NE(qz, db0Port);
    EXPECT_FLOAT_EQ(dbgPortFallSlew(qz), 0.75f);
    EXPECT_FLOAT_EQ(dbPort_FallDelay[qz], 2.5f);
    EXPECT_FLOAT_EQ(dbPort_RiseDelay[qz], 1.5f);

    /* a value with no letter ends the program */
    ASSERT_EQ(dbStart(), 0);
    load("in.chp", 5);
    dbsScanInput(dbxVectScan(0, 1), 8);
    EXPECT_UT_EXIT(lsSaveFile("bad.chp", LS_SAVE_TEST), "saveScan: Unknown ATVG test value");
    EXPECT_EQ(testReadFile("bad.chp"), "") << "nothing is left of the failed file";
}

TEST_F(ChipWriter, BlockPredicatesOnTheRoutedDesign)
{
    loadFixture("fnx6r11_routed.chp", 5);
    uint16_t l21 = dbqCellName("L2_1"), l12 = dbqCellName("L1_2");
    /* the cell rule before any blank zone: the placed cells count, an empty logic cell does not */
    EXPECT_TRUE(lsIsCellUsed(dbqCellName("L1_1")));
    EXPECT_TRUE(lsIsCellUsed(l21));
    EXPECT_FALSE(lsIsCellUsed(dbqCellName("IO4"))) << "the unbonded pad keeps its inputs";

    /* L2_1 in the blank zone: q3 leaves it for IO3, fb stays inside, din never enters */
    dbsCellBlankZone(l21, 1);
    uint32_t zebNet = dbBuildZebNet(dbqNetName("q3"), "zq3");
    struct Case {
        const char *net;
        bool outside, leaves;
        int64_t zebNet;
    } cases[] = {{"din", true, true, -1}, {"q3", false, true, zebNet}, {"fb", false, false, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.net);
        uint32_t net = dbqNetName(c.net);
        EXPECT_EQ(lsNetOutsideBlankZone(net), c.outside);
        EXPECT_EQ(lsNetLeavesBlankZone(net), c.leaves);
        EXPECT_EQ(lsFindZebNet(net), c.zebNet);
    }
    EXPECT_EQ(lsCountCellZebNets(l21), 1u) << "QZ on q3";
    EXPECT_EQ(lsCountOutsideLoads(l21), 1u) << "IO3.I1 of q3; fb has no port outside";

    /* user mode: a blank-zone cell is not used, and the area of an unused logic cell is removed */
    dbsPartIsFirmZeb(dbPart, 1);
    EXPECT_FALSE(lsIsCellUsed(l21));
    ASSERT_GE(fwBuildZebArea(DB_MCELL_LOGIC, l12, l12), 0);
    ASSERT_TRUE(dbgCellBlankZone(l12));
    dbsCellBlankZone(l12, 0); /* the area outlived its cells' marks */
    lsRemoveStaleZebAreas();
    EXPECT_EQ(dbMainBlock.ZebAreaFirst, db0ZebArea);
}
