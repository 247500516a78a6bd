/*
** device_file_fixture_test.cpp -- the FNX6R11 chip file with every device
** section and its timing model beside it (tests/data/ls/fnx6r11_device.chp
** and .lib), loaded whole: one value of each section where it lands.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/startfixture.h"
#include "df/dfpartnames.h"
#include "ls/lsddr.h"
#include "ls/lsload.h"
#include "testsupport.h"

class DeviceFileFixture : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
        /* the timing model is read from beside the chip file, in the folder the load runs in */
        for (const char *name : {"fnx6r11_device.chp", "fnx6r11_device.lib"})
            std::filesystem::copy_file(std::string(FENNIC_TEST_DATA) + "/ls/" + name, testFolder() + "/" + name);
    }
    static uint16_t mport(const char *name) { return dbqMportMcellName(dbIndexedMcells[DB_MCELL_LOGIC], name); }
    static uint32_t portOf(const char *cellName, const char *portName)
    {
        uint16_t cell = dbqCellName(cellName);
        return lsCellPortOfMport(cell, lsCellMportByName(cell, portName));
    }
};

TEST_F(DeviceFileFixture, EverySectionLandsInTheDevice)
{
    ASSERT_EQ(lsLoadFile("fnx6r11_device.chp"), 5) << testLastMessage();

    /* technology: constants, a grade without a description, a port, a mode group, tables, link parameters */
    EXPECT_STREQ(dbSymText(dbgPartTechNameSym(dbPart)), "demo");
    EXPECT_FLOAT_EQ(dbgRootKVHPmult(dbRoot), 1.5f);
    EXPECT_FLOAT_EQ(dbgRootFanoutFallCoeff(dbRoot), 0.4f);
    uint16_t slow = dbqGradeName("SLOW");
    ASSERT_NE(slow, db0Grade);
    EXPECT_STREQ(dbSymText(dbgGradeDescSym(slow)), "Quick");
    EXPECT_FLOAT_EQ(dbgMportThreshold(mport("A6")), 0.5f);
    EXPECT_EQ(dbfMportDriver(mport("QZ")), dbqDriverName("DRV1"));
    ASSERT_NE(dbfMcellModeGrp(dbIndexedMcells[DB_MCELL_LOGIC]), db0ModeGrp);
    uint32_t table = dbqDriverTableName("DTBL1");
    ASSERT_NE(table, db0DriverTable);
    EXPECT_EQ(dbDriverTableDatas[dbDriverTableIndex(table, 1, 0)], 3.0);
    EXPECT_NE(dbqDriverTableName("PTBL1"), db0DriverTable);
    for (const TestMessage &m : testMessages())
        EXPECT_EQ(m.text.find("is not specified"), std::string::npos) << "both tables of DRV1 are given: " << m.text;
    uint16_t mlink = dbqMlinkWireTypeWireType(DB_WIRE_HSHORT, DB_WIRE_VUP);
    ASSERT_NE(mlink, db0Mlink);
    EXPECT_EQ(dbgMlinkYsabs(mlink), 22u);

    /* the timing model: A5's capacitance and its clocking port */
    EXPECT_FLOAT_EQ(dbgMportCap(mport("A5")), 0.5f);
    EXPECT_EQ(dbgMportClockingMport(mport("A5")), mport("QC"));

    /* the shift register: "AB-d" gives three s-bits */
    ASSERT_GT(dbMainBlock.ShiftUsed, 0u);
    uint16_t shift = (uint16_t)(dbMainBlock.ShiftUsed - 1);
    unsigned bits = 0;
    for (uint16_t b = dbfShiftSbit(shift); b != db0Sbit; b = dbnShiftSbit(b)) bits++;
    EXPECT_EQ(bits, 3u);
    EXPECT_EQ(dbgShiftInCell(shift), dbqCellName("IO1"));

    /* the signature track, the netlist, the delays, the path and the vector */
    uint32_t a6 = portOf("L1_1", "A6");
    ASSERT_NE(dboWirePort(a6), db0Wire);
    EXPECT_EQ(dbgTrackSignature(dboTrackWire(dboWirePort(a6))), 1u);
    EXPECT_NE(dbqNetName("fb"), db0Net);
    EXPECT_EQ(dboNetPort(a6), dbqNetName("din"));
    uint32_t qz = portOf("L1_1", "QZ");
    EXPECT_FLOAT_EQ(dbPort_FallDelay[qz], 2.5f);
    EXPECT_FLOAT_EQ(dbgPortRiseSlew(qz), 0.25f);
    ASSERT_NE(dbMainBlock.PathFirst, db0Path);
    EXPECT_FLOAT_EQ(dbgPathConstraint(dbMainBlock.PathFirst), 4.5f);
    unsigned panes = 0;
    for (uint16_t p = dbfPathPane(dbMainBlock.PathFirst); p != db0Pane; p = dbnPathPane(p)) panes++;
    EXPECT_EQ(panes, 2u);
    ASSERT_TRUE(dbtVectExists(0));
    EXPECT_EQ(dbgScanInput(dbxVectScan(0, 0)), 2u) << "the first scanin value, 1";
}
