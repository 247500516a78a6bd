/*
** lflog.cpp -- current and voltage log of the programmed bits (lflog.h).
*/
#include "lf/lflog.h"

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

// Turns the raw current and voltage readings of a programmed link into debug lines. A link
// object's name and bits go from the two lfLogObjData functions into a table of eight name slots,
// then to lfLogIpp or lfLogVpp, which read the sockets under the first programmer of the current
// Info. Both compare the bits passed in with those the programmer holds, and both give up when the
// current log was lost. Supply names depend on the family type, so naming a bit needs a known
// family. lfListLinkVpps needs no readings and lists supplies straight from the loaded objects.
#define LF_DEBUG_LOG_IPP 128u /* Debug bit of the programmer tool: currents with the Vpp line */

// Rows are indexed by the result of lfFamilyClass, columns by bit number. The Invalid entries fill
// a row up to eight, so a stray high bit still prints a name.
static const char *const lfBitNames[3][LF_NUM_PROG_BITS] = {
    {"VPPA", "VPPB", "VPPC", "VPPD", "Invalid 1", "Invalid 2", "Invalid 3", "Invalid 4"},
    {"P2", "P5", "P0", "P3", "Invalid 1", "Invalid 2", "Invalid 3", "Invalid 4"},
    {"VPP0", "VPP1", "VPP2", "VPP3", "VPP4", "VPP5", "VPP6", "VPP7"},
};

uint8_t lfFamilyClass(void)
{
    uint32_t family = dfFamilyBaseType();
    if (family == 1) return 2;
    if (family >= 2 && family <= 6) return 1;
    if (family == 7) return 0;
    // utExit must not return here, since no class value follows it.
    utExit("LF0601:  Unknown family type.");
}

// The remainder keeps the column inside the table, so bit 9 would print the name of bit 1.
const char *lfProgBitName(uint32_t bit) { return lfBitNames[lfFamilyClass()][bit % LF_NUM_PROG_BITS]; }

// A raw reading of 128 gives 128 / 12.8 + 0.2 = 10.2 V.
static double lfRawVolts(uint32_t raw) { return raw * 1.0 / 12.8 + 0.2; }

/* The first programmer of the current Info; none without one. */
static uint32_t lfLogProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

void lfLogIpp(const char hiNames[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE],
              const char loNames[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], uint8_t hiBits, uint8_t loBits, uint8_t pulses,
              bool preOnly)
{
    uint32_t prog = lfLogProgrammer();
    if (prog == DF_NONE) return;
    if (dfCurrentLogLost()) {
        utLogDebug("LF0607:  The current log read failed; no currents of %s are logged", hiNames[0]);
        return;
    }
    // A mismatch only warns; the lines below still follow the bits passed in, not those the
    // programmer holds.
    if (dfProg_HiProgBits[prog] != hiBits)
        utWarning("LF0602:  Mismatch in hiProgBits.  Send: 0x%X, Receive: 0x%X", hiBits, dfProg_HiProgBits[prog]);
    if (dfProg_LoProgBits[prog] != loBits)
        utWarning("LF0603:  Mismatch in loProgBits.  Send: 0x%X, Receive: 0x%X", loBits, dfProg_LoProgBits[prog]);
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
        int n = (int)dfDut_Number[d];
        for (uint32_t b = 0; b < LF_NUM_PROG_BITS; b++)
            if (hiBits & (1u << b))
                utLogDebug("link: %-30s, %s, Dut: %d, PreIpp:   %10.4f, Pulses: %d", hiNames[b], lfProgBitName(b), n,
                           dfRawCurrentToMa(dfDutPreIpp(d)[b]), (int)pulses);
        // Goes on to the next socket rather than returning, so with preOnly the later sockets
        // still get their PreIpp lines.
        if (preOnly) continue;
        for (uint32_t b = 0; b < LF_NUM_PROG_BITS; b++)
            if (hiBits & (1u << b))
                utLogDebug("link: %-30s, %s, Dut: %d, ProgIpp:  %10.4f, Pulses: %d", hiNames[b], lfProgBitName(b), n,
                           dfRawCurrentToMa(dfDutProgIpp(d)[b]), (int)pulses);
        if (pulses == 0) continue;
        for (uint32_t b = 0; b < LF_NUM_PROG_BITS; b++)
            if (loBits & (1u << b))
                utLogDebug("link: %-30s, %s, Dut: %d, PostIpp:  %10.4f, Pulses: %d", loNames[b], lfProgBitName(b), n,
                           dfRawCurrentToMa(dfDutPostIpp(d)[b]), (int)pulses);
    }
}

void lfLogVpp(const char names[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE], uint8_t hiBits)
{
    uint32_t prog = lfLogProgrammer();
    if (prog == DF_NONE) return;
    if (dfCurrentLogLost()) {
        utLogDebug("LF0607:  The current log read failed; no currents of %s are logged", names[0]);
        return;
    }
    if (dfProg_HiProgBits[prog] != hiBits)
        utWarning("LF0605:  Mismatch in hiProgBits.  Send: 0x%X, Receive: 0x%X", hiBits, dfProg_HiProgBits[prog]);
    // Clearing the lowest set bit leaves 0 for a single bit: 0x04 & 0x03 is 0 and passes, 0x05 &
    // 0x04 is 4 and warns. Zero needs its own test, because it would pass the second one and the
    // bit search below would then find nothing to stop at.
    if (hiBits == 0 || (hiBits & (hiBits - 1)) != 0) {
        utWarning("LF0606:  Cannot log vpp for multi bit link %s", names[0]);
        return;
    }
    uint32_t b = 0;
    while (!(hiBits & (1u << b))) b++;
    uint32_t d = dfProg_fDut[prog];
    if (d == DF_NONE) return;
    char suffix[128] = "";
    // The extra columns reuse the current slots of the bit: here the PostIpp slot is scaled as
    // volts, while lfLogIpp scales the same slot as milliamperes.
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & LF_DEBUG_LOG_IPP)
        utSnprintf(suffix, sizeof suffix, ", Ipp: %10.4f,           Vpp: %10.2f, Ipp: %10.4f",
                   dfRawCurrentToMa(dfDutProgIpp(d)[b]), lfRawVolts(dfDutPostIpp(d)[b]),
                   dfRawCurrentToMa(dfDutPreIpp(d)[b]));
    utLogDebug("link: %-30s, %s, Vpp: %10.2f%s", names[b], lfProgBitName(b), lfRawVolts(dfDutProgVpp(d)[b]), suffix);
}

/* Every slot of a name table holds the object's display name. */
static void lfObjectNames(uint32_t obj, char names[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE])
{
    const char *name = lfObjDataName(obj);
    // The name is copied because lfObjDataName may return a buffer that its next call overwrites.
    for (uint32_t i = 0; i < LF_NUM_PROG_BITS; i++) utSnprintf(names[i], LF_LOG_NAME_SIZE, "%s", name);
}

void lfLogObjDataIpp(uint32_t obj, bool preOnly)
{
    if (!dfRunLogIpp()) return;
    if (obj == LF_NONE) {
        utLogDebug("LF0604:  Downloaded Ipps, but no link programmed yet to report.");
        return;
    }
    // Eight slots of 512 characters are 4096 bytes; static keeps them off the stack, and the next
    // call overwrites them.
    static char names[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE];
    lfObjectNames(obj, names);
    lfLogIpp(names, names, lfObjHiProgBits(obj), lfObjLoProgBits(obj), lfObjPulses(obj), preOnly);
}

void lfLogObjDataVpp(uint32_t obj)
{
    if (!dfRunLogIpp() || obj == LF_NONE) return;
    static char names[LF_NUM_PROG_BITS][LF_LOG_NAME_SIZE];
    lfObjectNames(obj, names);
    lfLogVpp(names, lfObjHiProgBits(obj));
}

/* The name of the highest bit set, "" for none. */
static const char *lfLastBitName(uint8_t bits)
{
    const char *name = "";
    // A later bit replaces an earlier one, so 0x05 yields the name of bit 2 and bit 0 is not
    // shown.
    for (uint32_t b = 0; b < LF_NUM_PROG_BITS; b++)
        if (bits & (1u << b)) name = lfProgBitName(b);
    return name;
}

void lfListLinkVpps(void)
{
    uint32_t group = lfFindLofOfType(LF_LOF_LINK);
    if (group == LF_NONE) return;
    // The range counts link objects only, matching the position below, which skipped entries do
    // not advance.
    dfSetProgressRange(lfCountObjDataOfType(group, LF_OBJ_LINK));
    dfSetProgress(0);
    uint32_t position = 0;
    for (uint32_t i = 0; i < lfLof_TotalObjData[group]; i++) {
        uint32_t obj = lfGetLofObjData(group, i);
        if (obj == LF_NONE || lfObjData_Type[obj] != LF_OBJ_LINK) continue;
        utLogDebug("Link: %s, HiVpp: %s, LoVpp: %s, Pulses: %d", lfObjDataName(obj), lfLastBitName(lfObjHiProgBits(obj)),
                   lfLastBitName(lfObjLoProgBits(obj)), (int)lfObjPulses(obj));
        dfSetProgress(++position);
        if (dfCheckCancel()) break;
    }
    // Reached after a cancel as well, so the progress display is reset either way.
    dfSetProgressRange(0);
    dfSetProgress(0);
}
