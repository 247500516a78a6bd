/*
** io_banks_test.cpp -- the IO bank table: standards with their voltages,
** bonded pins in the fifth column, pinless cells left out, and a standard
** without voltages.
*/
#include "reportfixture.h"

#include "db/dbbuild.h"
#include "db/dblookup.h"
#include "fwreport/fwreport.h"

namespace {

using IOBanks = ReportRouted;

// Makes a bank with a name and the number of its IO standard. It starts without cells; the caller
// attaches them with dbiIOBankCell.
uint32_t addBank(const char *name, uint32_t standard)
{
    uint32_t bank = dbcIOBank();
    dbsIOBankNameSym(bank, dbBuildSym(name));
    dbsIOBankStandard(bank, standard);
    return bank;
}

// Standard 0 prints DEFAULT with both voltages blank, 32 prints SSTL2 with 2.5V and 1.25V, and 8
// prints GTL with 2.5V and 1V. BANK2 and BANK3 have no cells and still get their row.
TEST_F(IOBanks, StandardsVoltagesAndPins)
{
    uint32_t b1 = addBank("BANK1", 0);
    uint16_t io1 = dbqCellName("IO1"), io2 = dbqCellName("IO2");
    ASSERT_NE(io1, db0Cell);
    ASSERT_NE(io2, db0Cell);
    uint16_t pin = dbcPin();
    dbsPinNameSym(pin, dbBuildSym("P7"));
    uint16_t pack = dbgDesignPack(dbDesign);
    if (pack != db0Pack) dbiPackPin(pack, pin); /* a design without a package has no pin list */
    dbiPinICell(pin, io1);
    // Takes IO2 off its pin, if it has one, so that BANK1 holds one cell with a pin and one
    // without. Only P7, the pin of IO1, may then appear below the bank.
    if (dboPinICell(io2) != db0Pin) dbrPinICell(dboPinICell(io2), io2);
    dbiIOBankCell(b1, io2);
    dbiIOBankCell(b1, io1);
    addBank("BANK2", 32);
    addBank("BANK3", 8);
    EXPECT_EQ(written(fwReportIOBanks),
              "\n"
              "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
              "| IO Banks, Bank-I/Os info. and their VCCIO, VRef values |\n"
              "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
              "IO Bank        IO Standard    VCCIO          VREF           Pin #\n"
              "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
              "BANK1          DEFAULT                                      \n"
              "                                                            P7   \n"
              "\n"
              "BANK2          SSTL2          2.5V           1.25V          \n"
              "\n"
              "BANK3          GTL            2.5V           1V             \n"
              "\n"
              "\n\n");
}

// Standard 3 has no entry to print, and the writer ends the program. Under test that exit arrives
// as a TestExit exception, so its text can be checked.
TEST_F(IOBanks, StandardWithoutVoltagesEndsTheProgram)
{
    addBank("BANK1", 3);
    try {
        written(fwReportIOBanks);
        // Reached only if the writer returns normally; without it the test would pass when no exit
        // happens.
        ADD_FAILURE() << "an unknown standard was written";
    } catch (const TestExit &e) {
        EXPECT_EQ(e.text, "Unknown IO Standard");
    }
}

} // namespace
