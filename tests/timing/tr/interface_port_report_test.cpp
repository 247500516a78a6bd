/*
** The interface port report: the setup delay of each input interface port
** and the clock-to-output delays into the block's zone on a hand-made path
** list, the path budget from torbel.ini, the report's settings switch, its
** error frame when the file cannot be opened, and the block save writing it
** once the providers are installed.
*/
#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "pa/timingfixture.h"
#include "trtest.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dc/dcproviders.h"
#include "ls/lsip.h"
#include "pa/pamarks.h"
#include "pu/puddr.h"
#include "tr/trclkffs.h"

namespace {

class TrPortReportTest : public TimingRunTest {
protected:
    uint32_t block = db0Net;

    void SetUp() override
    {
        TimingRunTest::SetUp();
        if (HasFatalFailure()) return;
        dbsDesignNameSym(dbDesign, dbBuildSym("timed"));
        block = dbBuildFirmZeb("BLK");
    }
    void TearDown() override
    {
        lsInterfacePortReportFn = nullptr;
        TimingRunTest::TearDown();
    }

    /* An interface port named name on the net, at the cell's port of the
       master port (an input or an output of the cell). */
    uint32_t interfacePort(uint32_t net, const char *name, const char *cell, const char *mport)
    {
        const uint16_t c = dbqCellName(cell);
        const uint32_t port = dbqCellMportPort(c, dbqMportMcellName(dboMcellCell(c), mport));
        const uint32_t zebNet = dbBuildZebNet(net, name);
        dbiZebNetZebPort(zebNet, dbBuildZebPort(block, port));
        return zebNet;
    }

    static void kFactor(double k) { dbSetOptFloatVal(dbqToolOfType(DB_TOOL_DELAY_MODELER), "KFactor", k); }

    static void pathList(std::initializer_list<uint32_t> paths)
    {
        const uint32_t list = pacPathList((uint32_t)paths.size());
        uint32_t i = 0;
        for (uint32_t p : paths) paiPathListPath(list, i++, p);
        pasPathListPaths(list, (uint32_t)paths.size());
        paCurrentPathList = list;
    }

    static void torbelIni(const std::string &text)
    {
        char folder[UT_TEXT_SIZE];
        utIniFolder(folder, sizeof folder);
        testWriteFile(std::string(folder) + "/torbel.ini", text);
    }
};

/* A path whose last element has no trail: it has no stop net. */
uint32_t trTestPathWithoutStop(uint32_t start, float delay)
{
    const uint32_t trail = pacTrail();
    paiNetPostTrail(start, trail);
    const uint32_t first = pacElem(), last = pacElem();
    pasElemoTrail(first, trail);
    const uint32_t p = pacPath();
    paiPathElem(p, last); /* elements join at the front */
    paiPathElem(p, first);
    pasPathLastElem(p, last);
    pasPathDelay(p, delay);
    return p;
}

TEST_F(TrPortReportTest, SetupAndClockToOutputOfTheInterfacePorts)
{
    /* n's cell lies in the block's zone; r1 is driven by R1's output */
    dbsCellBlankZone(pagNetoCell(t.n), 1);
    dbsNetEndType(t.ck2, 1);
    interfacePort(t.r1, "PI", "L2_1", "F1"); /* input port on r1 (M1's data input) */
    interfacePort(t.b, "PB", "L1_1", "A2");  /* input port without a path from b */
    interfacePort(t.r2, "PQ", "L1_2", "QZ"); /* an output port: no setup line */
    kFactor(1.5);
    const uint32_t missing = trTestPathWithoutStop(t.r1, 9.0f);
    pathList({trTestPath(t.r1, t.r2, 3.0f), trTestPath(t.ck2, t.r2, 0.5f), trTestPath(t.r1, t.n, 2.0f),
              trTestPath(t.r2, t.r1, 1.0f), missing});

    /* PI: 1.5 x 3.0 - 1.5 x 0.5 (the clock path into r2); the path into the
       zone counts for no setup */
    EXPECT_EQ(trTestWritten(trWriteInterfaceSetup), "++++++++++++++++++++++++++++++++\n"
                                              "| Interface Port Timing Report |\n"
                                              "++++++++++++++++++++++++++++++++\n"
                                              "\n\n"
                                              "***SetupDelay***\n\n"
                                              "Interface Port            SetupDelay                    \n\n"
                                              "PI                        3.750000                      \n");
    EXPECT_EQ(testLastMessage(), "For Path " + std::to_string(missing) + " Stop Net (none) does not exists for Start Net r1");

    /* only r1 -> n ends in the zone: 1.5 x 2.0 */
    EXPECT_EQ(trTestWritten(trWriteInterfaceClockToOut), "\n***ClocktoOutput***\n\n"
                                                   "Interface Port            ClockttoOutput                \n\n"
                                                   "PI                        3.000000                      \n");
}

TEST_F(TrPortReportTest, ClockPathIsTheFirstOtherFromAnotherClockNet)
{
    dbsNetEndType(t.ck1, 1);
    dbsNetEndType(t.ck2, 1);
    const uint32_t own = trTestPath(t.ck1, t.r2, 0.7f);
    pathList({trTestPath(t.a, t.r2, 0.2f), own, trTestPath(t.ck2, t.r2, 0.4f), trTestPath(t.ck1, t.r2, 0.9f)});
    EXPECT_FLOAT_EQ(trClockPathDelayTo(t.r1, t.r2, own), 0.4f); /* a is no clock net, own is the path itself */
    EXPECT_FLOAT_EQ(trClockPathDelayTo(t.ck2, t.r2, own), 0.9f);
    EXPECT_FLOAT_EQ(trClockPathDelayTo(t.r1, t.r1, own), 0.0f);
}

TEST_F(TrPortReportTest, PathBudgetIsAtLeast5000)
{
    struct Case {
        const char *ini;
        uint32_t budget;
    };
    for (const Case &c : {Case{"", 5000}, Case{"[delay modeler]\r\nZEBMaxPath=200\r\n", 5000},
                          Case{"[delay modeler]\r\nZEBMaxPath=8000\r\n", 8000}}) {
        torbelIni(c.ini);
        char folder[UT_TEXT_SIZE];
        utIniFolder(folder, sizeof folder);
        EXPECT_EQ(trZebMaxPath((std::string(folder) + "\\torbel.ini").c_str()), c.budget) << c.ini;
    }
}

TEST_F(TrPortReportTest, DisabledReportWritesNothing)
{
    EXPECT_TRUE(trInterfacePortReport());
    EXPECT_TRUE(testReadFile("timed_port_rpt.txt").empty());
    EXPECT_FALSE(puIsOpen());
    utIniSetInt("delay modeler", "InterfacePortTiming", 0);
    EXPECT_TRUE(trInterfacePortReport());
    EXPECT_TRUE(testReadFile("timed_port_rpt.txt").empty());
}

TEST_F(TrPortReportTest, ReportOnTheFixtureWithoutInterfacePorts)
{
    utIniSetInt("delay modeler", "InterfacePortTiming", 1);
    EXPECT_TRUE(trInterfacePortReport());
    EXPECT_EQ(testReadCrLfText(testFolder() + "/timed_port_rpt.txt"),
              "++++++++++++++++++++++++++++++++\n"
              "| Interface Port Timing Report |\n"
              "++++++++++++++++++++++++++++++++\n"
              "\n\n"
              "***SetupDelay***\n\n"
              "Interface Port            SetupDelay                    \n\n"
              "\n***ClocktoOutput***\n\n"
              "Interface Port            ClockttoOutput                \n\n");
    EXPECT_FALSE(puIsOpen());
    EXPECT_FALSE(paIsOpen());
}

TEST_F(TrPortReportTest, UnopenableReportFileClosesTheAnalysis)
{
    utIniSetInt("delay modeler", "InterfacePortTiming", 1);
    dbsDesignNameSym(dbDesign, dbBuildSym("no/such/folder/timed"));
    EXPECT_FALSE(trInterfacePortReport());
    EXPECT_EQ(testLastMessage(), "Error opening report file no/such/folder/timed_port_rpt.txt.");
    EXPECT_FALSE(puIsOpen());
    EXPECT_FALSE(paIsOpen());
    EXPECT_EQ(utSetjmpDepth, 0);
}

TEST_F(TrPortReportTest, BlockSaveWritesThePortReportOnceProvidersAreInstalled)
{
    utIniSetInt("delay modeler", "InterfacePortTiming", 1);
    dcInstallProviders();
    const std::string tool = testFolder() + "/tool";
    std::filesystem::create_directories(tool);
    std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat", tool + "/parts.dat");
    utWriteProfileString("torbel", "ini-path", tool.c_str());
    lsIpSave = lsIpSaveSettings{};
    utSnprintf(lsIpSave.ChipName, LS_IP_TEXT, "%s", "FNX6A10U");
    utSnprintf(lsIpSave.SymbolName, LS_IP_TEXT, "%s", "BLK");
    utSnprintf(lsIpSave.Version, LS_IP_TEXT, "%s", "V1");
    EXPECT_EQ(lsSaveTavrineIPFile(), 0) << testLastMessage();
    EXPECT_NE(testReadCrLfText(testFolder() + "/timed_port_rpt.txt").find("| Interface Port Timing Report |"),
              std::string::npos);
}

} // namespace
