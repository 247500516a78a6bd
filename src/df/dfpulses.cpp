/*
** dfpulses.cpp -- pulse parameters, the current-log switch and the supply
** names of a link's pulses.
*/
#include "df/dfpulses.h"

#include <initializer_list>

#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dflinks.h"
#include "df/dfrecords.h"
#include "sq/sqbits.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Turns pulse settings into the bytes sent to a programmer, sets the current-log switch and works
// out which link each Vpp supply drives. The naming assigns supplies twice, first with the HI
// polarity value and then with the LO one, and reads them back through the wire drivers on each
// link's routes. Both passes use the same supply values, so each starts with a reset and is read
// out before the next begins. In the DAC conversion 12.0 volts scales to 151.04 and gives 151,
// while 20.3 volts scales to 257 and wraps to 1.
uint8_t dfPulseDac(double volts)
{
    double scaled = (volts - 0.2) * 12.8;
    return (uint8_t)((int64_t)scaled & 0xFF);
}

uint8_t dfPulseWidthByte(uint32_t width, uint32_t *holdMs)
{
    // Width 35 is sent as 35 with no hold; width 36 is sent as 1 and leaves 36 ms for the host.
    if (width > DF_MAX_PULSE_WIDTH) {
        *holdMs = width;
        return 1;
    }
    *holdMs = 0;
    return (uint8_t)width;
}

void dfSetLogIpp(void)
{
    uint32_t info = dfCurrentInfo();
    // Without a current Info record there is nowhere to store the switch.
    if (info == DF_NONE) return;
    bool wanted = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_LOG_IPP) != 0;
    uint16_t progs = dfInfo_NumProgsConnected[info];
    dfInfo_LogIpp[info] = wanted && progs == 1 ? 1 : 0;
    if (wanted && progs != 1)
        utLogDebug("Found %d programmers, so programmed the device with\nout logging.  To log you cannot have more "
                   "than one\nprogrammer powered up at a time.",
                   (int)progs);
}

/* The group's links into the table of one pulse, after its supplies were assigned. */
static void dfNamePulseSupplies(uint32_t link, char names[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE])
{
    // The count is of further links: n = 2 visits the given link and two more, unless the list
    // ends first.
    uint32_t l = link;
    for (uint16_t k = 0, n = dbgLinkNumMultiBit(link); k <= n && l != db0Link; k++, l = dbnDesignProgLink(l)) {
        bool any = false;
        for (uint32_t route : {dboParent1RouteChild1Link(l), dboParent2RouteChild2Link(l)}) {
            if (route == db0Route) continue;
            uint32_t sub = sqGetWireDriverSubShift(dboWireRoute(route));
            if (sub == sq0SubShift) continue;
            uint32_t supply = sqgSubShiftSupplyValue(sub);
            if (supply > 16) utExit("DF0633:  Unknown supply 0x%X.", (unsigned)supply);
            // Values 0 and 9 to 16 are accepted but have no slot; if a link has no value from 1 to
            // 8, the program ends below.
            if (supply < 1 || supply > 8) continue;
            utSnprintf(names[supply - 1], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(l));
            any = true;
        }
        if (!any) utExit("DF0632:  Get subshift failed on link %s", dbgLinkName(l));
    }
}

void dfLinkSupplyNames(uint32_t link, char hiNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE],
                       char loNames[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE])
{
    for (uint32_t i = 0; i < DF_NUM_VPP; i++) hiNames[i][0] = loNames[i][0] = '\0';
    if (link == DF_NONE || link == db0Link) return;
    if (dbgPartFamilyType(dbPart) == 7) {
        for (uint32_t i = 0; i < DF_NUM_VPP; i++) {
            utSnprintf(hiNames[i], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(link));
            utSnprintf(loNames[i], DF_SUPPLY_NAME_SIZE, "%s", dbgLinkName(link));
        }
        return;
    }
    uint8_t hi, lo;
    dfVppPolarity(&hi, &lo);
    uint16_t n = dbgLinkNumMultiBit(link);
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, hi))
        utExit("DF0634:  Hi pulse sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    dfNamePulseSupplies(link, hiNames);
    sqResetSupplyValues();
    if (!sqAssignSupplyValues(link, n, 0, lo))
        utExit("DF0636:  Lo Pulse sqAssignSupplyValues Failed for link - %s", dbgLinkName(link));
    dfNamePulseSupplies(link, loNames);
}
