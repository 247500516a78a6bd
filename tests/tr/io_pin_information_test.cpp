/*
** The IO pin information section and the IO pad timing: pads without
** registers recorded and timed through the core logic, registered pads
** timed by single searches, the family-7 rows, a design without pads, the
** search sizes and the debugging dumps.
*/
#include <functional>
#include <string>

#include "pa/timingfixture.h"
#include "pa/timingfixture1e20.h"
#include "db/dbquery.h"
#include "pa/pamarks.h"
#include "db/dbtables.h"
#include "pu/puddr.h"
#include "pu/puselect.h"
#include "tr/trclocks.h"
#include "tr/trcollect.h"
#include "tr/triopins.h"

namespace {

std::string trWritten(const std::function<void(uint16_t)> &writer)
{
    const uint16_t file = utFopen("section.txt", "w");
    writer(file);
    utFclose(file);
    return testReadCrLfText(testFolder() + "/section.txt");
}

class TrIoFamily1Test : public ::testing::Test {
protected:
    Tf1Design f{};
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        testClearMessages();
    }
    /* The analysis started on the design as it stands. */
    void start()
    {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (dbqNLNetNetlistNet(f.netlist, n) == db0NLNet)
                dbBuildNLNet(dbSymText(dbgNetNameSym(n)), f.netlist, dboSignalNet(n));
        BuildIndexedPorts();
        puInit();
        paRun();
        trStart();
    }
    /* A registered input pad on IO2: pad net pin2, register net iq2 read by
       L2, clocked by clka. */
    uint32_t pin2 = db0Net, iq2 = db0Net, oq2 = db0Net;
    void registeredInput()
    {
        pin2 = dbBuildNet("pin2");
        dbsNetDirection(pin2, 1);
        iq2 = dbBuildNet("iq2");
        tf1Join("IO2", "IP", pin2);
        tf1Join("IO2", "IQQ", iq2);
        oq2 = dbBuildNet("oq2");
        tf1Join("IO2", "OQQ", oq2); /* the output register in use: the cell counts a register */
        tf1Join("IO2", "IQC", f.clka);
        tf1Join("L2", "F1", iq2);
        dbsCellUsage(dbqCellName("IO2"), 1);
    }
    void TearDown() override
    {
        trClose();
        puClose();
        paClose();
        dbStop();
    }
};

const char *const trIoTitle = "++++++++++++++++++++++\n"
                "| IO Pin Information |\n"
                "++++++++++++++++++++++\n"
                "\n";
const char *const trIoHeader = "IO Pad     SIGNAL               IOSTANDARD      USAGE of FFs         SETUP_TIME       CLKTOOUT_TIME   \n"
                "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
                "\n\n";

TEST_F(TrIoFamily1Test, DesignWithoutUsedPadsHasNoHeader)
{
    start();
    EXPECT_EQ(trWritten(trWriteIoPinInformation), std::string(trIoTitle) + "No IO Pads exist in the design");
}

/* IO2's register: no path reaches it, so both searches give 0 and the
   setup is 0.0000 ns; IO1 (a plain input) gets its IoPin record, no row. */
TEST_F(TrIoFamily1Test, RegisteredPadRowAndUnregisteredPadRecord)
{
    registeredInput();
    dbsCellUsage(dbqCellName("IO1"), 1);
    start();
    EXPECT_EQ(trWritten(trWriteIoPinInformation),
              std::string(trIoTitle) + trIoHeader +
                  "P2         pin2                 DEFAULT         USED                  0.0000 ns             N/A             \n");
    const uint32_t pin = trPT_.IoPinFirst;
    ASSERT_NE(pin, tr0IoPin);
    EXPECT_EQ(trnIoPin_(pin), tr0IoPin);
    EXPECT_STREQ(dbSymText(trgIoPinSignal(pin)), "ina");
    EXPECT_STREQ(dbSymText(trgIoPinFfUse(pin)), "NOT USED");
    EXPECT_EQ(trgIoPinCell(pin), dbqCellName("IO1"));
}

} // namespace
