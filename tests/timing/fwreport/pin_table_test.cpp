/*
** pin_table_test.cpp -- rows of the pin table: the "not used" texts of
** BIDIR pads on either family, programming pins by name, used rows before
** the logic optimizer ran and of user-fixed cells, the pads of a user
** firm-block design's blank zone, bank names too short for a bank letter,
** an input pad feeding a PLL's reference, the pads of a processor block
** (FNX1P28), and the exits.
*/
#include "buildpaths.h"
#include "orlendfixture.h"

#include "db/dbbuild.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "fwreport/fwpins.h"
#include "te/teread.h"

namespace {

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

/* The text of the program's exit raised by the writer, "" when none. */
std::string exitOf(const std::function<void(uint16_t)> &writer)
{
    try {
        reportWritten(writer);
    } catch (const TestExit &e) {
        return e.text;
    }
    return "";
}

/* One row of the table. */
std::string row(uint16_t pin)
{
    return reportWritten([pin](uint16_t file) { printPinInformation(file, pin); });
}

class PinRows : public ReportRouted {
  protected:
    void SetUp() override
    {
        ReportRouted::SetUp();
        uint16_t pack = dbqPackName("PL84");
        dbsDesignPack(dbDesign, pack);
        for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin))
            dbsPinNameSym(pin, dbBuildSym(("P_" + std::string(dbSymText(dbgPinNameSym(pin)))).c_str()));
        vcc = dbgDesignNetVcc(dbDesign);
        gnd = dbgDesignNetGnd(dbDesign);
    }
    uint32_t vcc = 0, gnd = 0;
    static uint16_t pinOf(const char *cell) { return dboPinICell(dbqCellName(cell)); }
};

TEST_F(PinRows, UnusedBidirTextsByIEI2AndI1)
{
    struct Case {
        const char *ie, *i2, *i1; /* "VCC", "GND" or null: no net */
        const char *text;
    } cases[] = {
        {"GND", nullptr, nullptr, "NU (HIZ)"}, {"GND", "VCC", nullptr, "NU (HIZ)"},
        {nullptr, "VCC", nullptr, "NU (VCC)"}, {nullptr, nullptr, "GND", "NU (VCC)"},
        {"VCC", "GND", "VCC", "NU (GND)"},     {nullptr, nullptr, nullptr, "NU (GND)"},
    };
    uint32_t spare = dbBuildNet("spare");
    for (const Case &c : cases) {
        auto tie = [&](const char *mport, const char *supply) {
            uint32_t net = supply == nullptr ? spare : std::string(supply) == "VCC" ? vcc : gnd;
            ASSERT_NE(tf1Join("IO3", mport, net), db0Port);
        };
        tie("IE", c.ie);
        tie("I2", c.i2);
        tie("I1", c.i1);
        BuildIndexedPorts();
        EXPECT_STREQ(fwUnusedBidirText(dbqCellName("IO3")), c.text) << c.text;
    }
}

TEST_F(PinRows, ProgrammingPinsByCellName)
{
    struct Case {
        const char *name, *pad;
    } cases[] = {
        {"TDI", "JTAG: TDI (Connect to VCC)"},   {"TRSTB", "JTAG: TRSTB (Connect to GND)"},
        {"TMS", "JTAG: TMS (Connect to VCC)"},   {"TCK", "JTAG: TCK (Connect to GND)"},
        {"TDO", "JTAG: TDO (Floating)"},         {"STM", "STM(Connect to GND)"},
        {"VPP4", "NU (Connect to GND)"},         {"VPP7", "NU (Connect to GND)"},
        {"PHV1A", "VCC"},                        {"PHV1B", "VCC"},
    };
    uint16_t cell = dbqCellName("IO3"), pin = pinOf("IO3");
    for (const Case &c : cases) {
        dbsCellNameSym(cell, dbBuildSym(c.name));
        EXPECT_EQ(trimmed(reportWritten([pin](uint16_t file) { printProgramPinInfo(file, pin); })),
                  std::string("   P3 ") + c.pad)
            << c.name;
    }
    dbsCellNameSym(cell, dbBuildSym("TDX"));
    EXPECT_EQ(exitOf([pin](uint16_t file) { printProgramPinInfo(file, pin); }), "FW0011: printProgramPinInfo");
}

TEST_F(PinRows, UsedRowsBeforeTheOptimizerAndOfUserFixedCells)
{
    ASSERT_NE(tf1Join("IO1", "IP", f.in1), db0Port);
    ASSERT_NE(tf1Join("IO1", "IE", gnd), db0Port);
    BuildIndexedPorts();
    dbsCellUsage(dbqCellName("IO1"), 1);
    /* before the logic optimizer ran, a used BIDIR pad has no type */
    EXPECT_EQ(row(pinOf("IO1")), "   P1 IO1                          in1                                                  N  \n");
    /* an unused cell whose first gate the user fixed gets a used row */
    uint16_t gate = dbcGate();
    dbsGateNameSym(gate, dbBuildSym("g3"));
    dbiCellGate(dbqCellName("IO3"), gate);
    dbsGateUserFixed(gate, 1);
    EXPECT_EQ(trimmed(row(pinOf("IO3"))), "   P3 IO3                                                                               Y");
    dbsGateUserFixed(gate, 0);
    EXPECT_EQ(trimmed(row(pinOf("IO3"))), "   P3 NU (GND)");
}

TEST_F(PinRows, UsedCellOfATypeWithoutARowEndsTheProgram)
{
    uint16_t ram = dbqCellName("RAM0");
    uint16_t pin = dbBuildPin("P_9", db0Pin);
    dbiPinICell(pin, ram);
    dbsCellUsage(ram, 1);
    EXPECT_EQ(exitOf([pin](uint16_t file) { printPinInformation(file, pin); }), "FW0012: unknown cell type");
    /* an embedded-block pad without its virtual-map port */
    dbsCellUsage(ram, 0);
    dbsMcellType(dboMcellCell(ram), DB_MCELL_ZEBINPAD);
    EXPECT_EQ(exitOf([pin](uint16_t file) { printPinInformation(file, pin); }),
              "printPinInformation: Unknown ZEB pin 9");
}

using OrlendPinRows = ReportOrlend;

TEST_F(OrlendPinRows, UnusedBidirTextsByOQIAndIE)
{
    struct Case {
        uint32_t Tf1Design::*oqi, Tf1Design::*ie; /* nets of the fixture */
        const char *text;
    } cases[] = {
        {&Tf1Design::vcc, &Tf1Design::gnd, "NU (HIZ)"},
        {&Tf1Design::vcc, &Tf1Design::vcc, "NU (VCC)"},
        {&Tf1Design::vcc, &Tf1Design::rd, "NU (HIZ)"},
        {&Tf1Design::gnd, &Tf1Design::vcc, "NU (GND)"},
        {&Tf1Design::rd, &Tf1Design::gnd, "NU (GND)"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(tf1Join("IO6", "OQI", f.*c.oqi), db0Port);
        ASSERT_NE(tf1Join("IO6", "IE", f.*c.ie), db0Port);
        BuildIndexedPorts();
        EXPECT_STREQ(fwUnusedBidirTextOQI(cell("IO6")), c.text) << c.text;
    }
}

TEST_F(OrlendPinRows, BlankZoneOfAUserFirmBlockDesign)
{
    makeOptimized();
    /* a user design on a part holding a firm block, IO3 and VRA in its blank zone */
    dbsPartIsFirmZeb(dbPart, 1);
    dbsRootDesignMode(dbRoot, 0);
    dbsCellBlankZone(cell("IO3"), 1);
    dbsCellBlankZone(cell("VRA"), 1);
    EXPECT_EQ(row(dboPinICell(cell("IO3"))),
              "    3 ---                          rst                           INPUT      I/O<A>    N (ZEB)\n");
    EXPECT_EQ(row(dboPinICell(cell("VRA"))),
              "    9 INREF                                                                 INREF<A>  Y (ZEB)\n");
    EXPECT_EQ(row(dboPinICell(cell("IO1"))),
              "    1 IO1                          ina                           BIDIR      I/O<A>      N  \n");
}

TEST_F(OrlendPinRows, ABankNameWithoutASixthCharacterGivesNoBankText)
{
    makeOptimized();
    dbsIOBankNameSym(dboIOBankCell(cell("IO1")), dbBuildSym("A"));
    EXPECT_EQ(row(dboPinICell(cell("IO1"))),
              "    1 IO1                          ina                           BIDIR                  N  \n");
    EXPECT_EQ(trimmed(row(dboPinICell(cell("ICA")))), "    7 NU                                                         IOCONTROL");
}

TEST_F(OrlendPinRows, AnInputPadFeedingAPLLReferenceIsAPLLClock)
{
    makeOptimized();
    /* IO5 used as an input: ESEL and IE on GND, EQE open; its gate drives
       net refclk, which reaches one of PLLB's inputs */
    uint32_t refclk = dbBuildNet("refclk");
    ASSERT_NE(tf1Join("IO5", "ESEL", f.gnd), db0Port);
    ASSERT_NE(tf1Join("IO5", "IE", f.gnd), db0Port);
    ASSERT_NE(tf1Join("IO5", "IP", refclk), db0Port);
    BuildIndexedPorts();
    dbsCellUsage(cell("IO5"), 1);
    auto gateOf = [](const char *name, const char *mcell, std::initializer_list<const char *> pins) {
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dbqMcellName(mcell));
        for (const char *pin : pins) dbBuildSugg(dbBuildMterm(pin, mgate, db0Net), tf1Mport(mcell, pin));
        return dbBuildGate(name, mgate);
    };
    auto termOn = [](uint16_t gate, const char *mcell, const char *pin) {
        return dbqTermGateMport(gate, tf1Mport(mcell, pin));
    };
    uint16_t pad = gateOf("refpad", "BIDIR", {"IP", "IZ"});
    dbiCellGate(cell("IO5"), pad);
    dbiNetTerm(refclk, termOn(pad, "BIDIR", "IZ"));
    uint16_t pll = gateOf("pll", "PLL", {"PLLIN", "PLLRST"});
    struct Case {
        const char *pllPin; /* the PLL input on refclk */
        const char *row;
    } cases[] = {
        {"PLLIN", "    5 refpad                       refclk                        PLLCLK     I/O<B>      N  "},
        {"PLLRST", "    5 refpad                       refclk                        INPUT      I/O<B>      N  "},
    };
    for (const Case &c : cases) {
        for (const char *pin : {"PLLIN", "PLLRST"}) {
            uint32_t t = termOn(pll, "PLL", pin);
            if (dboNetTerm(t) != db0Net) dbrNetTerm(dboNetTerm(t), t);
        }
        dbiNetTerm(refclk, termOn(pll, "PLL", c.pllPin));
        EXPECT_EQ(row(dboPinICell(cell("IO5"))), std::string(c.row) + "\n") << c.pllPin;
    }
}

TEST_F(OrlendPinRows, SelectOnANetOtherThanASupplyEndsTheProgram)
{
    makeOptimized();
    ASSERT_NE(tf1Join("IO1", "ESEL", f.ina), db0Port);
    BuildIndexedPorts();
    std::string text = exitOf([](uint16_t file) { printPinInformation(file, dboPinICell(cell("IO1"))); });
    EXPECT_TRUE(text.size() > 24 && text.substr(text.size() - 24) == "dbtUNetExists(selectNet)") << text;
}

/* The pads of FNX1P28's processor block: ZEBXBIPAD cells named after the
   block's port they carry, on pins renamed "P_7".."P_9". */
class ProcessorPinRows : public ::testing::Test {
  protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        ASSERT_EQ(dbStart(), 0);
        ASSERT_EQ(teReadTechFile(fennicPath(FENNIC_TEST_DATA, "/vr/FNX1P28.tec")), TE_READ_OK) << testLastMessage();
        ASSERT_EQ(dbgPartType(dbPart), 28u);
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
    }
    void TearDown() override { dbStop(); }
    /* The package pin on the cell, renamed "P_<n>". */
    static uint16_t pinOf(const char *name)
    {
        uint16_t cell = dbqCellName(name);
        EXPECT_NE(cell, db0Cell) << name;
        for (uint16_t pin = dbfPackPin(dbqPackName("PQ208")); pin != db0Pin; pin = dbnPackPin(pin)) {
            if (dbfPinICell(pin) != cell) continue;
            dbsPinNameSym(pin, dbBuildSym(("P_" + std::string(dbSymText(dbgPinNameSym(pin)) + 1)).c_str()));
            return pin;
        }
        ADD_FAILURE() << "no pin on " << name;
        return db0Pin;
    }
};

TEST_F(ProcessorPinRows, PadRowsNameTheBlockPortAndItsDirection)
{
    struct Case {
        const char *cell;
        const char *unused, *used; /* rows without the newline */
    } cases[] = {
        {"fb_int",
         "    7                              fb_int                        MIPSINPUT              Y  ",
         "    7                              fb_int                        MIPSINPUT              N  "},
        {"ahbm_haddr",
         "    8                              ahbm_haddr                    MIPSOUTPUT             Y  ",
         "    8                              ahbm_haddr                    MIPSOUTPUT             N  "},
        {"gpio0",
         "    9                              gpio0                         MIPSINOUT              Y  ",
         "    9                              gpio0                         MIPSINOUT              N  "},
    };
    uint16_t pin = db0Pin;
    for (const Case &c : cases) {
        pin = pinOf(c.cell);
        EXPECT_EQ(row(pin), std::string(c.unused) + "\n") << c.cell;
        dbsCellUsage(dbqCellName(c.cell), 1);
        EXPECT_EQ(row(pin), std::string(c.used) + "\n") << c.cell;
    }
    /* a pad named after no port of the block has neither net nor type */
    uint16_t pad = dbfPinICell(pin);
    dbsCellNameSym(pad, dbBuildSym("gpio9"));
    dbsCellUsage(pad, 0);
    EXPECT_EQ(row(pin), "    9                                                                                   Y  \n");
}

} // namespace
