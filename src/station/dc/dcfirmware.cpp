/*
** dcfirmware.cpp -- the firmware commands (dcfirmware.h).
*/
#include "dc/dcfirmware.h"

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfeeprom.h"
#include "df/dfevents.h"
#include "df/dffirm.h"
#include "df/dfhex.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "hooks/hooks.h"

/* The engine reports progress and asks for a cancel through the host hooks only. */
static void dcSetFirmwareCallbacks(void)
{
    // The session end clears these hooks, so each new session must set them again.
    // dcFindProgrammers does it right after the engine reset, and dcLoadFirmware repeats it before
    // its write.
    dfClearCallbacks();
    dfSetCallbacks(hkCheckAbort, hkSetProgressRange, hkSetProgressPos, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
}

/* The programmers restart after a write: waits of 50 ms on a meter of 200, the abort poll's answer unused. */
static void dcSettleProgrammers(uint32_t waits)
{
    hkProgressText("Initializing programmers...");
    hkSetProgressRange(DC_FW_SETTLE_RANGE);
    hkSetProgressPos(0);
    // The position runs from 0 to waits - 1: 200 waits end at 199 of 200, 100 waits at 99, so the
    // meter is put back to zero explicitly afterwards.
    for (uint32_t i = 0; i < waits; i++) {
        hkDelayMs(DC_FW_SETTLE_MS);
        hkSetProgressPos(i);
        hkCheckAbort();
    }
    hkSetProgressRange(0);
    hkSetProgressPos(0);
}

// The engine is closed while its callbacks are still set, and the progress window goes last. The
// result is constant, so it carries no news of a failed close.
bool dcEndFirmwareSession(void)
{
    dfClose();
    dfClearCallbacks();
    hkProgressDone();
    hkProgressEnd();
    return true;
}

// A count above 0 leaves the session and its progress window open: the caller must go on to a
// write, which ends them, or call dcEndFirmwareSession itself.
uint16_t dcFindProgrammers(bool confirm)
{
    dfReset();
    dcSetFirmwareCallbacks();
    hkProgressBegin();
    hkProgressText("Initializing COM Port...");
    if (!dfInitComPort()) {
        utWarning("DC0003:  Unable to intialize COM Port");
        dcEndFirmwareSession();
        return 0;
    }
    hkProgressText("Finding Programmers...");
    uint16_t count = dfCountProgrammers(true);
    if (confirm) {
        char question[UT_TEXT_SIZE];
        utSnprintf(question, sizeof question, "Found %d %s.\n\nIs this correct.", (int)count,
                   count == 1 ? "programmer" : "programmers");
        // A Yes to a count of 0 shows no warning and falls through to the last check, which ends
        // the session. After a No the second count replaces the first without another question.
        if (!utMessageYesNo(question)) {
            count = dfCountProgrammers(false);
            if (count == 0) {
                utWarning("%s", DC_FW_NOT_FOUND);
                dcEndFirmwareSession();
                return 0;
            }
        }
    }
    if (count == 0) dcEndFirmwareSession();
    return count;
}

int32_t dcReadHexVersion(const char *path)
{
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) {
        utWarning("DC0004:  Unable to open EEPROM file %s", path);
        return -1;
    }
    int32_t version = dfReadHexFileVersion(file);
    utFclose(file);
    return version;
}

// With isr set the update flag is not used. The programmers settle while the session is still
// open, and a failed write skips the wait. Since the session is closed either way, the next step
// has to find the programmers again.
bool dcLoadFirmware(const char *path, const char *text, uint8_t updateFlag, bool isr)
{
    dcSetFirmwareCallbacks();
    hkProgressBegin();
    hkProgressText(text);
    bool ok = isr ? dfUpdateFirmwareIsr(path) : dfUpdateFirmware(path, updateFlag != 0);
    if (ok)
        dcSettleProgrammers(DC_FW_LOAD_WAITS);
    else
        utWarning("DC0005:  Unable to update EEPROM");
    dcEndFirmwareSession();
    return ok;
}

// Unlike dcLoadFirmware this sets no callbacks and opens no progress window: it runs in the
// session that a preceding dcFindProgrammers left open.
bool dcAssignFirmwareRev(uint16_t revision)
{
    hkProgressText("Assigning firmware rev...");
    bool ok = dfAssignFirmwareRev(false, revision);
    if (ok)
        dcSettleProgrammers(DC_FW_ASSIGN_WAITS);
    else
        utWarning("DC0006:  Unable to update EEPROM");
    dcEndFirmwareSession();
    return ok;
}

std::string dcDowngradeHexPath(void)
{
    char name[UT_TEXT_SIZE], path[UT_TEXT_SIZE];
    utIniGetString(DC_FW_PATHS_SECTION, DC_FW_DOWNGRADE_KEY, DC_FW_DOWNGRADE_DEFAULT, name, sizeof name);
    dfHexFilePath(name, path, sizeof path);
    return path;
}

void dcOnUpdateFirmware(void)
{
    std::string path = dfMainHexFilePath();
    if (dcFindProgrammers(true) == 0) return;
    int32_t version = dcReadHexVersion(path.c_str());
    char question[UT_TEXT_SIZE];
    // The version is split by bytes: 266 is 1 * 256 + 10 and reads 1.10.
    utSnprintf(question, sizeof question, "Upgrading to firmware rev %d.%d\n Do you want to continue?",
               (int)((version >> 8) & 0xFF), (int)(version & 0xFF));
    if (!utMessageYesNo(question)) {
        // The programmers were found before the question, so a No has an open session to end.
        dcEndFirmwareSession();
        return;
    }
    dcLoadFirmware(path.c_str(), "Upgrading firmware...", 1, false);
}

void dcOnDowngradeFirmware(void)
{
    char question[UT_TEXT_SIZE];
    utSnprintf(question, sizeof question, "Are you sure you want to\ndowngrade to firmware rev %d.%d?",
               (int)(DC_FW_DOWNGRADE_REV >> 8), (int)(DC_FW_DOWNGRADE_REV & 0xFF));
    // Asked before the port is opened, so a No can return with nothing to close.
    if (!utMessageYesNo(question)) return;
    std::string path = dcDowngradeHexPath();
    uint16_t found = dcFindProgrammers(true);
    if (found == 0) return;
    // Starts as the first count, so that the check after the main write still has a number to
    // compare with when the interrupt part is skipped.
    uint16_t afterIsr = found;
    uint32_t info = dfCurrentInfo();
    // The DF_NONE test must come first, because info indexes the revision array. The boot revision
    // of this one current entry decides for the whole run.
    if (info != DF_NONE && dfInfo_CurrentEeBBRev[info] >= DC_FW_ISR_BOOT_REV) {
        if (!dcLoadFirmware(path.c_str(), "Downgrading serial port ISR firmware...", 0, true)) return;
        afterIsr = dcFindProgrammers(false);
        if (afterIsr != found) {
            // A count of 0 has already ended its session inside dcFindProgrammers; only another
            // wrong count still holds one open.
            if (afterIsr != 0) dcEndFirmwareSession();
            utExit("DC0007:  Found incorrect number of programmers %d comapred to perviously finding %d",
                   (int)afterIsr, (int)found);
        }
    }
    if (!dcLoadFirmware(path.c_str(), "Downgrading firmware...", 0, false)) return;
    // Besides checking the count, this opens the session that the revision stamp below needs.
    uint16_t afterMain = dcFindProgrammers(false);
    if (afterMain != afterIsr) {
        if (afterMain != 0) dcEndFirmwareSession();
        utExit("DC0008:  Found incorrect number of programmers %d comapred to perviously finding %d",
               (int)afterMain, (int)afterIsr);
    }
    if (!dcAssignFirmwareRev(DC_FW_DOWNGRADE_REV)) {
        utExit("DC0009:  Error in downgrading the firmware and assigning the rev number.");
    }
}
