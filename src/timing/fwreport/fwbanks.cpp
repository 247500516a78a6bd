/*
** fwbanks.cpp -- the IO bank table of the design report (family type 1):
** each bank's IO standard, the VCCIO and VREF it needs, and its pins.
*/
#include <cstring>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

/* Supply voltages by IO standard value. */
struct fwBankVoltages {
    uint32_t standard; /* IO standard value */
    const char *vccio; /* VCCIO pin voltage */
    const char *vref;  /* VREF pin voltage */
};

static const fwBankVoltages fwBankVoltageTable[] = {
    {0, "", ""},        {1, "3.3V", "GND"},   {2, "3.3V", "GND"},     {4, "2.5V", "GND"},
    {8, "2.5V", "1V"},  {16, "3.3V", "1.5V"}, {32, "2.5V", "1.25V"},
};

void fwReportIOBanks(uint16_t file)
{
    utFputs("\n", file);
    fwReportLine(file, true, true, "IO Banks, Bank-I/Os info. and their VCCIO, VRef values");
    fwReportLine(file, false, true, "%-15s%-15s%-15s%-15s%-5s", "IO Bank", "IO Standard", "VCCIO", "VREF", "Pin #");
    for (uint32_t bank = dbMainBlock.IOBankFirst; bank != db0IOBank; bank = dbnIOBank_(bank)) {
        uint32_t standard = dbgIOBankStandard(bank);
        const fwBankVoltages *voltages = nullptr;
        for (const fwBankVoltages &row : fwBankVoltageTable)
            if (row.standard == standard) voltages = &row;
        if (voltages == nullptr) utExit("Unknown IO Standard");
        char name[512];
        strcpy(name, "DEFAULT");
        dbgIOStandardName(name, standard);
        uint32_t bankName = dbgIOBankNameSym(bank);
        utFprintf(file, "%-15s%-15s%-15s%-15s\n", bankName != db0Sym ? dbSymText(bankName) : "", name,
                  voltages->vccio, voltages->vref);
        for (uint16_t cell = dbfIOBankCell(bank); cell != db0Cell; cell = dbnIOBankCell(cell)) {
            uint16_t pin = dboPinICell(cell);
            if (pin == db0Pin) continue;
            utFprintf(file, "%-15s%-15s%-15s%-15s%-5s\n", "", "", "", "", dbSymText(dbgPinNameSym(pin)));
        }
        utFputs("\n", file);
    }
    utFputs("\n\n", file);
}
