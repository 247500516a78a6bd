/*
** dfpulse.cpp -- the pulse generator (dfpulse.h).
*/
#include "df/dfpulse.h"

#include <cstdint>

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"


/* A setting of DF_PULSE_LIMIT or more, refused with its warning. */
static bool dfPulseSettingTooLarge(uint32_t value, const char *format)
{
    // The limit itself is refused: 254 passes, 255 warns and returns true.
    if (value < DF_PULSE_LIMIT) return false;
    utWarning(format, (int)DF_PULSE_LIMIT);
    return true;
}

bool dfRunPulseGenerator(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    // Both currents are cleared before any check, so a refused or broken run leaves 0.0 instead of
    // an earlier result.
    dfInfo_HiPulseIpp[info] = 0.0;
    dfInfo_LoPulseIpp[info] = 0.0;
    if (dfInfo_NumProgsConnected[info] > 1) {
        utWarning("Cannot generate pulse in gang programming");
        return false;
    }
    // The || stops at the first setting that is too large, so one run shows at most one of these
    // warnings.
    if (dfPulseSettingTooLarge(dfInfo_TotalPulses[info], "Number of pulses is too large, must be less than %d") ||
        dfPulseSettingTooLarge(dfInfo_HiPulseWidth[info], "HI pulse witdh is too large, must be less than %d") ||
        dfPulseSettingTooLarge(dfInfo_LoPulseWidth[info], "LO pulse witdh is too large, must be less than %d"))
        return false;
    if (!dfTalkFirst()) return false;
    if (!dfSendExpect(DF_CMD_PULSE, DF_ACK, "DFxxxx:  Communication Error")) return false;
    const uint8_t settings[] = {dfVoltsToByte(dfInfo_HiPulseVolt[info]), dfVoltsToByte(dfInfo_LoPulseVolt[info]),
                                (uint8_t)(dfInfo_HiPulseWidth[info] - 1), (uint8_t)(dfInfo_LoPulseWidth[info] - 1),
                                (uint8_t)dfInfo_TotalPulses[info]};
    // The five settings go out back to back and share one acknowledge, unlike the command byte,
    // which has its own.
    for (uint8_t b : settings) dfSendByte(b);
    if (!dfRecvExpect(DF_ACK, "DFxxxx: Communication Error")) return false;
    double *currents[] = {dfInfo_HiPulseIpp, dfInfo_LoPulseIpp};
    uint16_t readings[2];
    bool whole = true;
    // HI comes before LO, each high byte first: 0x01 then 0x2C gives 300 counts, about 0.0077 A.
    // After a missing byte the loop still asks for the rest.
    for (uint16_t &reading : readings) {
        uint16_t hi = dfRecvByte();
        whole = whole && !dfRecvGotNothing();
        reading = (uint16_t)(hi << 8 | dfRecvByte());
        whole = whole && !dfRecvGotNothing();
    }
    if (!whole) {
        /* a byte that did not come leaves no current known: none is shown */
        utWarning("DF0532:  The pulse currents did not arrive whole; none is shown");
        return false;
    }
    // Stored once both readings are complete, so one current is never kept without the other.
    for (int i = 0; i < 2; i++) currents[i][info] = readings[i] * DF_PULSE_AMPS_PER_COUNT;
    return true;
}
