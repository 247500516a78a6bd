/*
** dfquery.cpp -- queries over the current session (dfquery.h).
*/
#include "df/dfquery.h"

#include <cstring>
#include <ctime>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbsym.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dfrecords.h"
#include "lf/lfrecords.h"

/* The current LOF header when the current Info says the design is a LOF file. */
static uint32_t dfLofHeaderOfDesign(void)
{
    uint32_t info = dfCurrentInfo();
    // A LOF design without a loaded header and a design that is no LOF file both give none here,
    // so callers test LofFile again to tell them apart.
    if (info == DF_NONE || !dfInfo_LofFile[info]) return DF_NONE;
    return lfCurrentHeader();
}

// The DF_NONE test comes first, so the table lookup is never asked about a missing part.
static bool dfChipPart(void) { return dbPart != DF_NONE && dbtPartExists(dbPart); }

uint32_t dfPartBaseType(void)
{
    if (dfCurrentInfo() == DF_NONE) return 0;
    uint32_t header = dfLofHeaderOfDesign();
    if (header != LF_NONE) return lfHeader_PartBaseType[header];
    // A LOF design whose header is missing answers 0 instead of falling back to the database part,
    // which need not belong to that design.
    if (dfInfo_LofFile[dfCurrentInfo()]) return 0;
    return dfChipPart() ? dbgPartType(dbPart) : 0;
}

uint32_t dfFamilyBaseType(void)
{
    if (dfCurrentInfo() == DF_NONE) return 0;
    uint32_t header = dfLofHeaderOfDesign();
    if (header != LF_NONE) return lfHeader_FamilyBaseType[header];
    if (dfInfo_LofFile[dfCurrentInfo()]) return 0;
    return dfChipPart() ? dbgPartFamilyType(dbPart) : 0;
}

uint32_t dfPackType(void)
{
    if (dfCurrentInfo() == DF_NONE) return 0;
    uint32_t header = dfLofHeaderOfDesign();
    if (header != LF_NONE) return lfHeader_PackType[header];
    if (dfInfo_LofFile[dfCurrentInfo()]) return 0;
    // The design is checked before its pack is read, and the pack before its type; a gap at either
    // step gives 0.
    if (!dbtDesignExists(dbDesign)) return 0;
    uint16_t pack = dbgDesignPack(dbDesign);
    return dbtPackExists(pack) ? dbgPackType(pack) : 0;
}

uint32_t dfExpectedFirmZeb(void)
{
    if (!dfChipPart() || !dbgPartIsFirmZeb(dbPart)) return 0;
    char key[UT_TEXT_SIZE];
    const char *name = dbSymText(dbgPartNameSym(dbPart));
    // The key is the part name with a fixed ending: a part named ABC would read ABCSigZeb. The
    // default of 0 makes a missing key look the same as a stored 0, and both end the program
    // below.
    utSnprintf(key, sizeof key, "%sSigZeb", name);
    uint32_t value = (uint32_t)utIniGetInt(dbToolTable[DB_TOOL_DATABASE], key, 0);
    if (value == 0) utExit("DF1208:  No value found for %s.", name);
    return value;
}

bool dfHasFirmZeb(void)
{
    // With a header the answer comes from the file alone, and the settings key, whose absence
    // would end the program, is not read.
    uint32_t header = dfLofHeaderOfDesign();
    if (header != LF_NONE) return lfHeader_QY_FirmZEB[header] != 0;
    return dfExpectedFirmZeb() != 0;
}

void dfComputeOptionFlags(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    // Any current header supplies the whole value, without looking at Info.LofFile; the options
    // and settings below are then ignored.
    uint32_t header = lfCurrentHeader();
    if (header != LF_NONE) {
        dfInfo_OptionValue[info] = lfHeader_QJ_OptionValue[header];
        return;
    }
    uint32_t flags = 0;
    bool ram = dfChipPart() && dbgPartIsRam(dbPart);
    // A RAM part gets exactly one of the two flex flags, other parts neither.
    if (ram) flags |= dbqOptBoolVal(DB_TOOL_SEQUENCER, "EnableEPROM") ? DF_OPT_FLEX_B : DF_OPT_FLEX_A;
    bool arraySecu = utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "ProgramArraySecu", false);
    bool applies = false;
    if (arraySecu) {
        uint32_t t = dfPartBaseType();
        // Register part types qualify for security bits. Types 3, 5, 6 and 7 are known but do not
        // qualify by themselves, and any other type ends the program. The type is examined only
        // when ProgramArraySecu is on.
        if (dfIsRegisterPartType(t)) applies = true;
        else if (t != 3 && t != 5 && t != 6 && t != 7) utExit("DF0313:  Unknown part 0x%X", (unsigned)t);
    }
    // A RAM part qualifies whatever its type. With EnableEPROM off and both security settings on,
    // it collects 4 + 2 + 1 = 7.
    if (ram || applies) {
        if (dbqOptBoolVal(DB_TOOL_SEQUENCER, "DisableJTag")) flags |= DF_OPT_JTAG_SECURITY;
        if (arraySecu) flags |= DF_OPT_ARRAY_SECURITY;
    }
    dfInfo_OptionValue[info] = flags;
}

// These four tests index the Info directly, so it must be a valid one, and dfComputeOptionFlags
// must have filled its value beforehand.
bool dfArraySecurity(uint32_t info) { return dfInfo_OptionValue[info] & DF_OPT_ARRAY_SECURITY; }
bool dfJtagSecurity(uint32_t info) { return dfInfo_OptionValue[info] & DF_OPT_JTAG_SECURITY; }
bool dfFlexBitsA(uint32_t info) { return dfInfo_OptionValue[info] & DF_OPT_FLEX_A; }
bool dfFlexBitsB(uint32_t info) { return dfInfo_OptionValue[info] & DF_OPT_FLEX_B; }

/*
** Walks of the session tree.
*/

static uint32_t dfFirstProg(void)
{
    uint32_t info = dfCurrentInfo();
    // No current Info gives an empty walk, so the counts below become 0 and the verdict helpers do
    // nothing.
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

/* Counts the sockets of every programmer for which keep(prog, dut) holds. */
template <class Keep>
static uint16_t dfCountDuts(Keep &&keep)
{
    // Programmers are not filtered by their own in-use flag; a socket on an unused programmer
    // still reaches keep.
    uint16_t n = 0;
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
            if (keep(prog, dut)) n++;
    return n;
}

uint16_t dfNumDuts(void) { return dfCountDuts([](uint32_t, uint32_t) { return true; }); }
uint16_t dfNumDutsInUse(void) { return dfCountDuts([](uint32_t, uint32_t d) { return dfDut_InUse[d] != 0; }); }
uint16_t dfNumDutsPassed(void)
{
    return dfCountDuts([](uint32_t, uint32_t d) { return dfDut_InUse[d] && dfDut_Passed[d]; });
}
// Unused sockets count here when their passed flag is 0, so this can exceed the sockets in use
// minus those passed.
uint16_t dfNumDutsNotPassed(void) { return dfCountDuts([](uint32_t, uint32_t d) { return !dfDut_Passed[d]; }); }
uint16_t dfNumDutsPrevInUse(void) { return dfCountDuts([](uint32_t, uint32_t d) { return dfDut_PrevInUse[d] != 0; }); }
uint16_t dfNumDutsPrevPassed(void)
{
    return dfCountDuts([](uint32_t, uint32_t d) { return dfDut_PrevPassed[d] && dfDut_PrevInUse[d]; });
}

uint16_t dfNumProgDutsInUse(uint32_t prog)
{
    // Walks the given programmer directly instead of the current Info's list, so prog must not be
    // DF_NONE.
    uint16_t n = 0;
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
        if (dfDut_InUse[dut]) n++;
    return n;
}

bool dfAllSocketsEmpty(void)
{
    // Counts the sockets with any other reason and expects none. A session without sockets
    // therefore also answers true.
    return dfCountDuts([](uint32_t, uint32_t d) { return dfDut_Reason[d] != DF_REASON_EMPTY_SOCKET; }) == 0;
}

uint32_t dfGetProgByIndex(uint32_t n)
{
    uint32_t prog = dfFirstProg();
    // Takes n steps along the list, so 0 returns the first programmer and 2 the third. An index
    // past the end stops at DF_NONE and warns.
    for (uint32_t i = 0; prog != DF_NONE && i < n; i++) prog = dfProg_nInfoProg[prog];
    if (prog == DF_NONE) utWarning("DF1800:  No prog for %d", (int)n);
    return prog;
}

uint32_t dfGetDutByIndex(uint32_t p, uint32_t d)
{
    uint32_t prog = dfGetProgByIndex(p);
    // The programmer lookup has already warned, so no second message is shown.
    if (prog == DF_NONE) return DF_NONE;
    uint32_t dut = dfProg_fDut[prog];
    for (uint32_t i = 0; dut != DF_NONE && i < d; i++) dut = dfDut_nProgDut[dut];
    if (dut == DF_NONE) utWarning("DF1801:  No dut for prog %d, dut %d", (int)p, (int)d);
    return dut;
}

/*
** Socket verdicts.
*/

void dfFailLiveDuts(uint8_t reason, uint32_t dbLink, uint32_t lfObjData)
{
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        // Unused programmers and sockets keep their old verdict and reason, so an empty socket is
        // not relabelled. For the others the new reason replaces any earlier one.
        if (!dfProg_InUse[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            if (!dfDut_InUse[dut]) continue;
            dfDut_Passed[dut] = 0;
            dfDut_Reason[dut] = reason;
            dfDut_FailedDbLink[dut] = dbLink;
            dfDut_FailedLfObjData[dut] = lfObjData;
        }
    }
}

static bool dfProgAwakeInUse(uint32_t prog) { return dfProg_InUse[prog] && !dfProg_IsSleep[prog]; }

void dfSleepFailedDuts(void)
{
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProgAwakeInUse(prog)) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            /* an empty socket holds no device that failed: it must not fail its programmer's devices */
            if (!dfDut_InUse[dut] || (dfDut_Passed[dut] && dfDut_PrevPassed[dut])) continue;
            dfDut_IsSleep[dut] = 1;
            dfProg_HasFailed[prog] = 1;
        }
    }
}

void dfWakeDuts(void)
{
    // HasFailed stays set here, but the sleep marks are cleared. dfFailSleepingDuts relies on
    // those marks, so it has to run before this if the sleeping sockets are to fail.
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProgAwakeInUse(prog))
            for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
                dfDut_IsSleep[dut] = 0;
}

void dfFailSleepingDuts(void)
{
    // Goes by HasFailed, which dfSleepFailedDuts sets, and not by the programmer's in-use or sleep
    // state.
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProg_HasFailed[prog])
            for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
                if (dfDut_IsSleep[dut]) dfDut_Passed[dut] = 0;
}

/*
** Named timers.
*/

#define DF_TIMER_TEXT 512u /* bytes of each timer text */

/* The local time as its 24-character text, without the line end. */
void dfTimeText(time_t t, char *area, size_t size)
{
    struct tm local;
    char text[64];
    // localtime_r fills the local struct, so no static buffer is shared with other callers.
    localtime_r(&t, &local);
    strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    utSnprintf(area, size, "%s", text);
}

uint32_t dfStartTimer(const char *comment)
{
    // Both text areas are created with the size that the writes below use as their bound; longer
    // names are cut. A null comment becomes an empty name.
    uint32_t timer = dfNewTimer(DF_TIMER_TEXT, DF_TIMER_TEXT);
    utSnprintf((char *)dfTimerComment(timer), DF_TIMER_TEXT, "%s", comment ? comment : "");
    time_t now = time(nullptr);
    dfTimer_StartSeconds[timer] = (double)now;
    dfTimeText(now, (char *)dfTimerStartTimeData(timer), DF_TIMER_TEXT);
    return timer;
}

void dfLogTimer(uint32_t timer)
{
    // Checked before any field is read, since DF_NONE is no valid index.
    if (timer == DF_NONE) {
        utWarning("DF0319:  Timer obj does not exist.");
        return;
    }
    time_t now = time(nullptr);
    char end[DF_TIMER_TEXT];
    dfTimeText(now, end, sizeof end);
    const char *name = (const char *)dfTimerComment(timer);
    double secs = (double)now - dfTimer_StartSeconds[timer];
    // If the clock was set back, secs is negative, and converting that to unsigned would be
    // undefined, so the minutes and seconds show 0. Otherwise 125 seconds print as 2 mins 5 secs.
    unsigned whole = secs > 0 ? (unsigned)secs : 0;
    utLogPrintf("\n");
    utLogPrintf("%s:  start time : %s\n", name, (const char *)dfTimerStartTimeData(timer));
    utLogPrintf("%s:  end time   : %s\n", name, end);
    utLogPrintf("%s:  total time is %.2lf secs (%u mins %u secs)\n", name, secs, whole / 60, whole % 60);
    utLogPrintf("\n");
    // The timer is gone after this, so its handle must not be logged a second time.
    dfDestroyTimer(timer);
}

/*
** Bits and texts.
*/

static uint32_t dfLowMask(uint8_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

uint32_t dfParity(uint32_t value, uint8_t n)
{
    // Bits above n are masked off first: 0xB with n = 3 leaves 3, whose two ones give parity 0,
    // while n = 4 keeps three ones and gives 1. From n = 32 the whole value counts.
    uint32_t v = value & dfLowMask(n), parity = 0;
    for (; v; v >>= 1) parity ^= v & 1u;
    return parity;
}

// The mask follows the inversion, so the ones that ~ creates above bit n - 1 do not leak into the
// result: value 5 with n = 4 gives 10.
uint32_t dfZeroBits(uint32_t value, uint8_t n) { return ~value & dfLowMask(n); }

uint8_t dfLowestSetBit(uint8_t b)
{
    // Scans upward from bit 0 and stops at the first hit: 0x28 gives 3. The result 255 lies
    // outside 0 to 7, so it must be tested before use as a shift.
    for (uint8_t i = 0; i < 8; i++)
        if (b & (1u << i)) return i;
    return 255;
}

int dfStrNCmp(const char *a, const char *b, uint32_t n) { return strncmp(a, b, n); }
// The result points into text and is valid no longer than text is. It is null when part does not
// occur, and text itself when part is empty.
const char *dfStrFind(const char *text, const char *part) { return strstr(text, part); }
