/*
** dffirm.cpp -- firmware updates of the programmers (dffirm.h).
*/
#include "df/dffirm.h"

#include <string>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfeeprom.h"
#include "df/dfevents.h"
#include "df/dfhex.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"

// Brings the EEPROM code of the connected programmers up to date: the whole firmware, its boot
// block, the algorithm block or the interrupt routine block. Both small blocks take one path: load
// the hex file, build the image, then send one address range through dfWriteImageBlock. Firmware
// updates go through dfProgramFirmware instead, and dfUpdateFirmware first lets dfCheckBootBlocks
// refuse a gang whose boot blocks do not fit together. The functions share the record tables of
// the current Info and one loaded image, so an image has to be built before its block is written
// and released afterwards.
#define DF_STEP_ALGORITHM 0x20u  /* step: update the programmer's algorithm */
#define DF_STEP_RESTART 0x21u    /* step: wait for the programmers to restart */
#define DF_RESTART_WAITS 100u    /* waits of DF_RESTART_WAIT_MS */
#define DF_RESTART_WAIT_MS 50u
// Both bounds are inclusive, hence the + 1.
#define DF_ISR_BYTES (DF_ISR_END - DF_ISR_START + 1) /* the ISR goes out as one page */

/* The algorithm files by the code a programmer reports. */
struct dfAlgorithmFile {
    uint8_t code;     /* algorithm code */
    const char *name; /* file in the "Hex Files" folder */
};
// The codes run from 0x98 to 0x9D without a gap, and dfUpdateAlgorithmFromEECode tests that same
// range, so a new row needs its bounds changed too.
static const dfAlgorithmFile dfAlgorithmFiles[] = {
    {0x98, "EE1K.HEX"},  {0x99, "EE2K4K8K.HEX"}, {0x9A, "EE24X20.HEX"},
    {0x9B, "EE25K.HEX"}, {0x9C, "EE60K.HEX"},    {0x9D, "EEMC60.HEX"},
};

// Gang id 1 gives 'A' (0x41), 2 gives 'B'.
static char dfGangLetter(uint32_t prog) { return (char)(0x40 + dfProg_GangId[prog]); }

static int32_t dfDebugOption(void) { return dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug"); }

/* The boot-block halves of a programmer, as a debug line. */
static void dfLogBootHalves(uint32_t prog)
{
    // A revision holds its major number in the high byte and its minor in the low one: 0x0106
    // prints as 1.6.
    uint16_t hi = dfProg_EeHiBBRevNo[prog], lo = dfProg_EeLoBBRevNo[prog];
    utLogDebug("Programmer %d-%c Fw BB Hi %d.%d, Fw BB Lo %d.%d", (int)dfProg_HwId[prog], dfGangLetter(prog),
               hi >> 8, hi & 0xFF, lo >> 8, lo & 0xFF);
}

/* The warning that some programmers already have a boot block the others lack. */
static void dfMixedBootBlocks(const std::string &list, const char *what)
{
    // The list must already have lost its trailing ", ": then a comma appears only between two
    // letters, so "A" reads as singular and "A, C" as plural.
    bool plural = list.find(',') != std::string::npos;
    char format[UT_TEXT_SIZE];
    // The text is formatted twice. This pass puts in what and turns each %% into %, leaving four
    // %s for utWarning to fill with the noun, the list, the verb and the closing phrase.
    utSnprintf(format, sizeof format,
               "%%s %%s already %%s %s.\nPlease turn power off on %%s\nand update firmware boot block on the "
               "remaining\nProgrammers before proceeding.",
               what);
    utWarning(format, plural ? "Programmers" : "Programmer", list.c_str(), plural ? "have" : "has",
              plural ? "these Programmers" : "this programmer");
}

// Returns 0 when the update may go on and 7 when it may not. Each programmer is first judged
// alone, then sorted by its high boot-block revision into current, middle or old, and the mix of
// the three groups decides.
uint16_t dfCheckBootBlocks(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    std::string current, middle, old;
    for (uint32_t prog = dfInfo_fProg[info]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        int id = dfProg_HwId[prog];
        char g = dfGangLetter(prog);
        uint16_t hi = dfProg_EeHiBBRevNo[prog], lo = dfProg_EeLoBBRevNo[prog];
        // The upper bound keeps unreadable values out of this test; they would otherwise be
        // reported as a newer revision.
        if (hi > DF_REV_BOOT && hi < DF_REV_UNREADABLE) {
            utWarning("Programmer %d-%c has a Fw BB Rev of %d.%d which newer than\nthe current %s installation Fw "
                      "BB Rev of %d.%d.  Please\nmake sure that the newest Fennic is installed to use this "
                      "programmer.",
                      id, g, hi >> 8, hi & 0xFF, (const char *)dfInfoVersion(info), DF_REV_BOOT >> 8,
                      DF_REV_BOOT & 0xFF);
            return 7;
        }
        // This one pair of differing halves is accepted, but only with a single programmer
        // connected; in a larger gang it falls through to the mismatch test. A low half of 0 is
        // not held against a programmer there.
        if (hi == DF_REV_LONE_HI && lo == DF_REV_LONE_LO && dfInfo_NumProgsConnected[info] == 1) {
            dfLogBootHalves(prog);
        } else if (hi >= DF_REV_MIDDLE && lo != 0 && lo != hi) {
            utWarning("Programmer %d-%c Fw BB mismatches.  Please contact Halvorn.", id, g);
            dfLogBootHalves(prog);
            return 7;
        }
        char entry[8];
        utSnprintf(entry, sizeof entry, "%c, ", g);
        if (hi >= DF_REV_UNREADABLE) {
            utWarning("Programmer %d-%c not taken into account with\nHi 0x%X Lo 0x%X Main 0x%X", id, g, (unsigned)hi,
                      (unsigned)lo, (unsigned)dfProg_EeRevNo[prog]);
            // With the Debug option set, an unreadable programmer does not stop the check but
            // counts as current, so it can still cause a mixed-gang refusal below.
            if (dfDebugOption() == 0) return 7;
            current += entry;
        } else if (hi == DF_REV_BOOT) {
            current += entry;
        } else if (hi >= DF_REV_MIDDLE) {
            middle += entry;
        } else {
            old += entry;
        }
    }
    // Cuts the last ", " from each list: "A, C, " becomes "A, C". Empty lists are skipped, since
    // size() - 2 would wrap around.
    for (std::string *list : {&current, &middle, &old})
        if (!list->empty()) list->resize(list->size() - 2);
    // With A current and B old, the warning names A as the one to switch off, so that B can be
    // updated alone. A gang wholly in one group passes.
    if (!current.empty() && (!middle.empty() || !old.empty())) {
        dfMixedBootBlocks(current, "current firmware boot block rev");
        return 7;
    }
    if (current.empty() && !middle.empty() && !old.empty()) {
        dfMixedBootBlocks(middle, "firmware boot block");
        return 7;
    }
    // All three lists stay empty only when the Info has no programmer in its chain.
    if (current.empty() && middle.empty() && old.empty()) {
        utWarning("DF0028:  EEPROM situation not taken into account.  Please recordall programmer firmware version "
                  "information and contact Halvorn.");
        return 7;
    }
    return 0;
}

bool dfUpdateFirmwareIfOld(void)
{
    uint16_t status = dfCheckFirmwareRevs();
    // When nothing is old the || stops here and no byte is written; the image is released either
    // way.
    bool ok = status == DF_UPDATE_NONE || dfProgramFirmware(false, status);
    dfFreeEEProms();
    return ok;
}

void dfWaitProgrammersRestart(void)
{
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_RESTART);
    dfSetProgressRange(200);
    dfSetProgress(0);
    /* the whole wait at the host's length of it, spread over the steps */
    uint32_t length = hkWaitLength(DF_RESTART_WAITS * DF_RESTART_WAIT_MS), waited = 0;
    for (uint32_t i = 0; i < DF_RESTART_WAITS; i++) {
        // Each target is computed from the total, not by adding rounded steps, so the waits sum to
        // exactly length. For a length of 250 the targets are 2, 5, 7, 10 and so on up to 250. The
        // 64-bit product keeps length * 100 from overflowing.
        uint32_t until = (uint32_t)((uint64_t)length * (i + 1) / DF_RESTART_WAITS);
        hkDelayMs(until - waited);
        waited = until;
        dfSetProgress(i);
        // The answer is not used: a Stop is noted by the call, but the wait runs its full length
        // and the reset still follows.
        dfCheckCancel();
    }
    dfResetProgrammers();
    dfReportStatus(DF_STATUS_END | DF_STEP_RESTART);
}

/*
** One block of the image through the one-block write (0xE1): the first
** programmer addressed, the command, the range.  The image is released
** whatever the outcome.
*/
static bool dfWriteImageBlock(uint16_t start, uint16_t end, uint32_t progressRange, const char *commError)
{
    // Callers have already ruled out DF_NONE, which matters because info indexes the error keyword
    // below.
    uint32_t info = dfCurrentInfo();
    dfSetProgressRange(progressRange);
    dfSetProgress(0);
    bool result = false;
    if (dfAddressFirstForEEProm()) {
        // The message goes through "%s" so that its text is never read as a format.
        if (!dfSendExpect(DF_CMD_EE_ALGO, DF_ACK, "%s", commError)) {
            dfInfo_DfErrKeyword[info] = 'U';
        } else {
            uint32_t counter = 0;
            result = dfProgramEEPromRange(start, end, counter, false);
        }
    }
    dfSetProgressRange(0);
    dfSetProgress(0);
    dfFreeEEProms();
    return result;
}

/* Page size of the write, never 0 (a new context's 4 until the programmers are read). */
static uint32_t dfPageSize(uint32_t info)
{
    // Callers divide by this value, so a 0 would be a division by zero.
    uint32_t p = dfInfo_EEPromPageSize[info];
    return p == 0 ? 4 : p;
}

bool dfUpdateAlgorithm(uint8_t code)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    const char *name = nullptr;
    for (const dfAlgorithmFile &f : dfAlgorithmFiles)
        if (f.code == code) name = f.name;
    if (!name) utError("DF0022:  Unknown dfAlgorithmType 0x%X", (unsigned)code);
    char path[UT_TEXT_SIZE];
    dfHexFilePath(name, path, sizeof path);
    uint16_t bootRev = 0, mainRev = 0;
    if (dfLoadAlgorithmHexFile(path, &bootRev, &mainRev) != DF_UPDATE_ALGORITHM) return false;
    uint16_t curBB = dfInfo_CurrentEeBBRev[info], curMain = dfInfo_CurrentEeRev[info];
    // The algorithm block is written alone, beside firmware that stays in place, so both revisions
    // in the file must equal those the programmers report. On a mismatch the loaded lines are
    // dropped before any image is built from them.
    if (bootRev != curBB || mainRev != curMain) {
        utWarning("Error in updating algorithm.  Programmer(s) BB Fw Rev is %d.%d and\nFw Rev is %d.%d, while HEX "
                  "file Rev%s for the algorithm to be updated\nare BB Fw Rev %d.%d. and Fw Rev %d.%d",
                  curBB >> 8, curBB & 0xFF, curMain >> 8, curMain & 0xFF,
                  dfDebugOption() != 0 ? " (the two version lines in the file)" : "", bootRev >> 8, bootRev & 0xFF,
                  mainRev >> 8, mainRev & 0xFF);
        dfFreeAllEELines();
        dfFreeEEProms();
        return false;
    }
    dfBuildEEPromImage();
    return dfWriteImageBlock(DF_ALGO_START, DF_ALGO_END, (DF_ALGO_END - DF_ALGO_START + 1) / dfPageSize(info),
                             "DF0023: Communication Error");
}

uint16_t dfUpdateAlgorithmFromEECode(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return DF_UPDATE_FAILED;
    dfClearTalking();
    uint32_t prog = dfInfo_fProg[info];
    // Stops at the first programmer that is in use or awake and has not failed; a sleeping one
    // qualifies only if it is in use.
    while (prog != DF_NONE && !((dfProg_InUse[prog] || !dfProg_IsSleep[prog]) && !dfProg_HasFailed[prog]))
        prog = dfProg_nInfoProg[prog];
    if (prog == DF_NONE) return DF_UPDATE_FAILED;

    /* the algorithm the programmer runs: the first word of its last socket's diagnostic block */
    dfTalk(prog);
    dfSendByte(DF_CMD_DIAG_BLOCK);
    uint16_t code = 0;
    // One command is followed by a read for every socket. Each pass overwrites code, and a
    // programmer without sockets leaves it 0, which ends in DF0026 below.
    for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
        dfReadDiagBlock(dut);
        code = dfDut_FailReason[dut];
    }
    dfClearTalking();

    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_ALGORITHM);
    if (code == 0) utExit("DF0026:  Algorithm could not be determined in EE code.");
    // Tested on the 16-bit value, before the cast: 0x0198 would otherwise be cut to 0x98 and
    // select a file.
    if (code < 0x98 || code > 0x9D) utExit("DF0027:  Unknown algorithm 0x%X", (unsigned)code);
    bool ok = dfUpdateAlgorithm((uint8_t)code);
    dfReportStatus(DF_STATUS_END | DF_STEP_ALGORITHM);
    // The restart wait is a step of its own, so it starts after the end of the algorithm step has
    // been reported, and only when something was written.
    if (ok) dfWaitProgrammersRestart();
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok ? DF_UPDATE_ALGORITHM : DF_UPDATE_FAILED;
}

bool dfUpdateFirmware(const char *path, bool bootBlockOnly)
{
    // The check comes before the file is loaded, so a refused gang leaves nothing to release. The
    // ini switch skips it entirely.
    if (!utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "DisableEECheckUpdateFW", false) && dfCheckBootBlocks() != 0)
        return false;
    bool ok = dfLoadHexImage(path) && dfProgramFirmware(!bootBlockOnly, DF_UPDATE_BOOT_BLOCK);
    dfFreeEEProms();
    return ok;
}

bool dfUpdateFirmwareIsr(const char *path)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    // utProtect turns a utError raised inside into a false result, so the function can release the
    // image and return instead of passing the error on.
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        // The block must fit in the first page, since it is sent as one page. dfEEPromPageBytes
        // tells how many bytes a page starting at DF_ISR_START may carry.
        uint8_t first = dfEEPromPageBytes(DF_ISR_START, DF_ISR_END);
        if (first < DF_ISR_BYTES)
            utError("Cannot update an ISR of size %d bytes,\nthe software can only update %d byte size\nfor the "
                    "first page.",
                    (int)DF_ISR_BYTES, (int)first);
        if (dfInfo_CurrentEeBBRev[info] < DF_REV_ISR)
            utError("DF0024:  This function should only be used\non firmware of rev %d.%d or higher.",
                    DF_REV_ISR >> 8, DF_REV_ISR & 0xFF);
    });
    if (!ok) {
        dfFreeEEProms();
        return false;
    }
    uint16_t bootRev = 0, mainRev = 0;
    if (dfLoadAlgorithmHexFile(path, &bootRev, &mainRev) != DF_UPDATE_ALGORITHM) return false;
    dfBuildEEPromImage();
    return dfWriteImageBlock(DF_ISR_START, DF_ISR_END, DF_ISR_BYTES / dfPageSize(info),
                             "DF0025:  Communication error");
}
