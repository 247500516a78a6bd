/*
** dfselftext.cpp -- the operator texts of a failed self-test and the
** signal, programming-pin, pin-driver and VCCIO names they use
** (dfstatus.h).
*/
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"

/* Signal rows: four per signal name, suffixes [0] to [3]; the end row has key 255. */
struct dfSignalRow {
    // The value 255 is reserved for the end row. The search compares this field and does not take
    // the row's position for the key.
    uint16_t key;        /* 0 to 55, 255 the end */
    const char *name;    /* signal name; "" for the end row */
    const char *devices; /* parts that carry it */
};
// Keys run by name and then by suffix, so a key is four times the name's position plus the suffix:
// key 10 is 4 * 2 + 2, the third name with suffix 2, I1[2].
static const dfSignalRow dfSignals[] = {
    {0, "I0[0]", "QD1, QD2, QP1, U8, U17, U21"}, {1, "I0[1]", "QD1, QD3, QP1, U8, U17, U21"},
    {2, "I0[2]", "QD1, QD4, QP1, U8, U17, U21"}, {3, "I0[3]", "QD1, QD5, QP1, U8, U17, U21"},
    {4, "I0CUR[0]", "N/A"}, {5, "I0CUR[1]", "N/A"}, {6, "I0CUR[2]", "N/A"}, {7, "I0CUR[3]", "N/A"},
    {8, "I1[0]", "DP2, QP3, OP2, U5, U17, U20"}, {9, "I1[1]", "DP2, QP3, OP2, U5, U17, U20"},
    {10, "I1[2]", "DP2, QP4, OP2, U5, U17, U20"}, {11, "I1[3]", "DP2, QP4, OP2, U5, U17, U20"},
    {12, "I1CUR[0]", "N/A"}, {13, "I1CUR[1]", "N/A"}, {14, "I1CUR[2]", "N/A"}, {15, "I1CUR[3]", "N/A"},
    {16, "I5[0]", "N/A"}, {17, "I5[1]", "N/A"}, {18, "I5[2]", "N/A"}, {19, "I5[3]", "N/A"},
    {20, "I6[0]", "N/A"}, {21, "I6[1]", "N/A"}, {22, "I6[2]", "N/A"}, {23, "I6[3]", "N/A"},
    {24, "I6CUR[0]", "N/A"}, {25, "I6CUR[1]", "N/A"}, {26, "I6CUR[2]", "N/A"}, {27, "I6CUR[3]", "N/A"},
    {28, "HV1[0]", "N/A"}, {29, "HV1[1]", "N/A"}, {30, "HV1[2]", "N/A"}, {31, "HV1[3]", "N/A"},
    {32, "HV1CUR[0]", "N/A"}, {33, "HV1CUR[1]", "N/A"}, {34, "HV1CUR[2]", "N/A"}, {35, "HV1CUR[3]", "N/A"},
    {36, "HV2[0]", "N/A"}, {37, "HV2[1]", "N/A"}, {38, "HV2[2]", "N/A"}, {39, "HV2[3]", "N/A"},
    {40, "HV2CUR[0]", "N/A"}, {41, "HV2CUR[1]", "N/A"}, {42, "HV2CUR[2]", "N/A"}, {43, "HV2CUR[3]", "N/A"},
    {44, "DUTVCC[0]", "N/A"}, {45, "DUTVCC[1]", "N/A"}, {46, "DUTVCC[2]", "N/A"}, {47, "DUTVCC[3]", "N/A"},
    {48, "DUTVCCCUR[0]", "N/A"}, {49, "DUTVCCCUR[1]", "N/A"}, {50, "DUTVCCCUR[2]", "N/A"},
    {51, "DUTVCCCUR[3]", "N/A"},
    {52, "TSTPTS[0]", "N/A"}, {53, "TSTPTS[1]", "N/A"}, {54, "TSTPTS[2]", "N/A"}, {55, "TSTPTS[3]", "N/A"},
    {255, "Unknown Signal", "N/A"}, /* the end row: a key outside the table */
};
// The end row is counted too, which makes 57 here. Count and row index are both eight bits wide,
// so the table must stay within 255 rows.
static const uint8_t dfSignalCount = sizeof dfSignals / sizeof dfSignals[0];

/* Programming pins; the end row's name is what any other key shows. */
struct dfNameRow {
    uint16_t key;     /* key */
    const char *name; /* name shown */
};
// The 255 row must stay last, because dfProgPinName stops at it for whatever key it is given and a
// row behind it could not be reached.
static const dfNameRow dfProgPins[] = {
    {0, "I0"}, {1, "I1"}, {2, "I5"}, {3, "I6"}, {4, "HV1"}, {5, "HV2"}, {6, "I2"}, {7, "I3"},
    {8, "I4"}, {9, "I7"}, {10, "DUTVCC0"}, {11, "DUTVCC1"}, {12, "DUTVCC2"}, {13, "DUTVCC3"},
    {255, "No Prog Pin"},
};
/* VCCIO signals, all under one key: the first row that matches is shown. */
static const dfNameRow dfVccio[] = {
    {14, "ADPTRVCC0DAC"}, {14, "ADPTRVCC1DAC"}, {14, "ADPTRVCC2DAC"}, {14, "ADPTRVCC3DAC"},
    {14, "ADPTRVCC4DAC"}, {14, "ADPTRVCC5DAC"}, {14, "ADPTRVCC6DAC"}, {14, "ADPTRVCC7DAC"},
};
/* Pin drivers by group (48 BI channels each). */
struct dfDriverRow {
    uint8_t group;      /* 1 to 4 */
    const char *name;   /* driver name */
    const char *device; /* its part */
};
// Rows must stay in group order without gaps: the pin-driver case takes the group minus 1 as the
// index and does not search.
static const dfDriverRow dfPinDrivers[] = {
    {1, "Pin Driver 1", "U22"}, {2, "Pin Driver 2", "U23"}, {3, "Pin Driver 3", "U24"}, {4, "Pin Driver 4", "U25"},
};

// Gives a row index that is valid for any key, so callers can use the row without a check of their
// own.
uint8_t dfFindSignalRow(uint16_t key)
{
    // The bound leaves the end row out of the search, so an unmatched key stops on it: key 56
    // gives index 56, "Unknown Signal", just as key 255 does.
    uint8_t i = 0;
    while (i + 1 < dfSignalCount && dfSignals[i].key != key) i++;
    return i;
}

const char *dfSignalName(uint16_t key) { return dfSignals[dfFindSignalRow(key)].name; }

// A key without a row of its own, such as 14, shows the end row's "No Prog Pin".
static const char *dfProgPinName(uint16_t key)
{
    for (const dfNameRow &row : dfProgPins)
        if (row.key == key || row.key == 255) return row.name;
    return "";
}

// Returns null for a key outside the VCCIO rows, which lets the caller fall back to the
// programming-pin names. Key 14 gives the first row, ADPTRVCC0DAC.
static const char *dfVccioName(uint16_t key)
{
    for (const dfNameRow &row : dfVccio)
        if (row.key == key) return row.name;
    return nullptr;
}

uint8_t dfPinDriverGroup(uint8_t bi)
{
    // Four groups of 48 channels end at channel 191; a higher number would give group 5, for which
    // dfPinDrivers has no row.
    if (bi >= 192) utExit("DFxxxx:  Unknown bipin 0x%X", (unsigned)bi);
    // Channel 47 gives 0 + 1, group 1; channel 48 gives group 2 and channel 191 gives group 4.
    return (uint8_t)(bi / 48 + 1);
}

// The head is joined to each case's own text as one literal, so the arguments of each warning must
// begin with the hardware id, gang letter, socket number and fail reason, in that order.
#define DF_SELF_TEST_HEAD                                                                      \
    "Failure for Prog/Dut %d-%c/%d: 0x%X\nError condition is maintained in hardware\nwhile " \
    "this window is active.\n\n"

// The test number decides what the socket's fail reason and four diagnostic words mean: the same
// word is an address in one test and a tolerance or a channel in another. A new test therefore
// needs its own case with its own reading of them.
void dfExplainSelfTestFailure(uint32_t prog, uint32_t dut, uint16_t test)
{
    int id = dfProg_HwId[prog], num = dfDut_Number[dut];
    char g = (char)('A' + dfProg_GangId[prog] - 1);
    uint16_t fr = dfDut_FailReason[dut], d1 = dfDut_Diagnostic1[dut], d2 = dfDut_Diagnostic2[dut];
    uint16_t d3 = dfDut_Diagnostic3[dut], d4 = dfDut_Diagnostic4[dut];
    // Looked up before the test is known, though three of the tests use it. That does no harm for
    // the others, because an unmatched fail reason lands on the end row.
    const dfSignalRow &sig = dfSignals[dfFindSignalRow(fr)];
    switch (test) {
    case 129:
        utWarning(DF_SELF_TEST_HEAD "RAM TEST\ndata read: 0x%X, data comp: 0x%X, address: 0x%X", id, g, num,
                  (unsigned)fr, (unsigned)d1, (unsigned)d2, (unsigned)d3);
        break;
    case 131: {
        // The fail reason is the BI channel here. Channel 100 gives 100 / 48 + 1, group 3, and so
        // row 2, Pin Driver 3 on U24.
        const dfDriverRow &drv = dfPinDrivers[dfPinDriverGroup((uint8_t)fr) - 1];
        utWarning(DF_SELF_TEST_HEAD "PINDRIVERS TEST\nSignal: %s, BI[%d]\nDevice: %s\ndata read: 0x%X, data comp: 0x%X",
                  id, g, num, (unsigned)fr, drv.name, (int)fr, drv.device, (unsigned)d1, (unsigned)d2);
        break;
    }
    case 132:
        // The high byte of the fourth diagnostic tells the logic level under test, and both
        // readings go through the TTL conversion, not the DAC one.
        utWarning(DF_SELF_TEST_HEAD "PROGRAMMING PIN TTL LEVEL TEST\nSignal: %s\nDevice: %s\nLogic %s test.\n"
                                    "read: %2.2f V, comp: %2.2f V",
                  id, g, num, (unsigned)fr, sig.name, sig.devices, (d4 >> 8) != 0 ? "Hi" : "Lo", dfTtlVolts(d1),
                  dfTtlVolts(d2));
        break;
    case 137:
        // The fail reason is the driven channel and the third diagnostic the channel read back.
        // The fail reason is passed twice, once for the head and once for the signal.
        utWarning(DF_SELF_TEST_HEAD "BI PIN TEST\nSignal: BI[%d], ReadBack: BI[%d]\nread data : %d, comp data: %d", id,
                  g, num, (unsigned)fr, (int)fr, (int)d3, (int)d1, (int)d2);
        break;
    case 138:
    case 160:
        // Both tests share one layout and differ in the title. The signal's index is the socket
        // number less 1, so socket 1 shows [0].
        utWarning(DF_SELF_TEST_HEAD "%s\nSignal: %s[%d], ReadBack: BI[%d]\nread data : %d, comp data: %d", id, g, num,
                  (unsigned)fr, test == 138 ? "PROGRAMMING PIN TEST" : "P5 FET READ TEST", dfProgPinName(fr), num - 1,
                  (int)d3, (int)d1, (int)d2);
        break;
    case 139:
    case 140: {
        // The VCCIO name is tried first and in test 140 alone; a VCCIO failure with another key,
        // such as 10, still gets its programming-pin name, DUTVCC0.
        const char *name = test == 140 && dfVccioName(fr) ? dfVccioName(fr) : dfProgPinName(fr);
        utWarning(DF_SELF_TEST_HEAD "%s\nSignal: %s, ReadBack: BI[%d]\nread data : %d, comp data: %d", id, g, num,
                  (unsigned)fr, test == 139 ? "MODE PIN TEST" : "VCCIO TEST", name, (int)d3, (int)d1, (int)d2);
        break;
    }
    case 141:
        // Reading, comparison value and tolerance share the DAC scale, so all three pass through
        // the same conversion.
        utWarning(DF_SELF_TEST_HEAD "DUT VCC TEST\nSignal: %s\nDevice: %s\nread: %2.2f V, comp: %2.2f V, tolerance: "
                                    "%2.3f V",
                  id, g, num, (unsigned)fr, sig.name, sig.devices, dfDacVolts(d1), dfDacVolts(d2), dfDacVolts(d3));
        break;
    case 142: {
        // The fourth diagnostic packs two choices: its low byte gives the mode, its high byte what
        // was measured. 0x0101 is a voltage measured in linkMode, 0x0000 a current measured in
        // fuseMode.
        const char *mode = (d4 & 0xFF) != 0 ? "linkMode" : "fuseMode";
        // The third diagnostic is packed as well: the high byte is the applied quantity, the low
        // byte the tolerance of the measured one. With 0x1405 in a voltage measurement, 20 is
        // converted as a current and 5 as a voltage; in a current measurement the two conversions
        // change places.
        if ((d4 >> 8) == 1)
            utWarning(DF_SELF_TEST_HEAD "VOLTAGE AND CURRENT SOURCES TEST\nSignal: %s\nDevice: %s\nMeasuring voltage "
                                        "in %s at a current of %2.2f mA.\nread: %2.2f V, comp: %2.2f V, tolerance: "
                                        "%2.3f V",
                      id, g, num, (unsigned)fr, sig.name, sig.devices, mode, dfSourceMa(d3 >> 8), dfSourceVolts(d1),
                      dfSourceVolts(d2), dfSourceVolts(d3 & 0xFF));
        else
            utWarning(DF_SELF_TEST_HEAD "VOLTAGE AND CURRENT SOURCES TEST\nSignal: %s\nDevice: %s\nMeasuring current "
                                        "in %s at a voltage of %2.2f V.\nread: %2.2f mA, comp: %2.2f mA, tolerance: "
                                        "%2.2f mA",
                      id, g, num, (unsigned)fr, sig.name, sig.devices, mode, dfSourceVolts(d3 >> 8), dfSourceMa(d1),
                      dfSourceMa(d2), dfSourceMa(d3 & 0xFF));
        break;
    }
    case 143:
        utWarning(DF_SELF_TEST_HEAD "V5V RELAY TEST\nRelay set for %s mode.\n%s\nread: %2.2f V, comp: %2.2f V, set: "
                                    "%2.2f V",
                  id, g, num, (unsigned)fr, (d4 >> 8) != 0 ? "P1/P2" : "P3",
                  d4 != 0 ? "Set VCC and measured V5V." : "Set V5V and measured VCC.", dfDacVolts(d1), dfDacVolts(d2),
                  dfDacVolts(d3));
        break;
    default:
        // A test number without a case gets the raw words instead of a reading of them; the number
        // itself is shown as diags.
        utWarning(DF_SELF_TEST_HEAD "Unknown Test\n\ndiags: 0x%X\nstatusOne: 0x%X\nstatusTwo: 0x%X\nfailReason: "
                                    "0x%X\ndiag1: 0x%X\ndiag2: 0x%X\ndiag3: 0x%X\ndiag4: 0x%X\n",
                  id, g, num, (unsigned)fr, (unsigned)test, (unsigned)dfDut_StatusOne[dut],
                  (unsigned)dfDut_StatusTwo[dut], (unsigned)fr, (unsigned)d1, (unsigned)d2, (unsigned)d3,
                  (unsigned)d4);
        break;
    }
    utLogDebug("\n\n\n\n\n");
}
