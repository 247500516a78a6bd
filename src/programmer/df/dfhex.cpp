/*
** dfhex.cpp -- firmware files and the revision check (dfhex.h).
*/
#include "df/dfhex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dd/ddrutil.h"
#include "df/dfreset.h"
#include "df/dfrecords.h"

static uint8_t dfHexSum; /* running checksum of the record being read */

uint8_t dfReadHexChar(uint16_t file)
{
    /* the utility layer reads 0 at the end of the file, and bytes from 0x80 on as negative */
    for (;;) {
        int16_t c = utGetc(file);
        if (c == 0) return 0;
        uint8_t b = (uint8_t)c;
        if (b >= 0x20 && b < 0x80) return b;
    }
}

static int dfHexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static uint8_t dfLower(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

uint8_t dfReadHexByte(uint16_t file)
{
    uint8_t high = dfLower(dfReadHexChar(file));
    if (dfHexDigit(high) < 0) utError("DF0001: Incomplete data line in EEPROM file - high: %c", high);
    uint8_t low = dfLower(dfReadHexChar(file));
    if (dfHexDigit(low) < 0) utError("DF0002: Incomplete data line in EEPROM file - low: %c", low);
    uint8_t b = (uint8_t)(16 * dfHexDigit(high) + dfHexDigit(low));
    dfHexSum = (uint8_t)(dfHexSum + b);
    return b;
}

uint32_t dfReadHexRecord(uint16_t file)
{
    uint8_t c = dfReadHexChar(file);
    if (c == 0) return DF_NONE;
    if (c != ':') utError("DF0003: Format error in EEPROM file - c: %c", c);
    dfHexSum = 0;
    uint8_t count = dfReadHexByte(file), high = dfReadHexByte(file), low = dfReadHexByte(file);
    uint8_t type = dfReadHexByte(file);
    uint32_t line = dfNewEELine(count);
    dfEELine_Address[line] = (uint32_t)type << 16 | (uint32_t)high << 8 | low;
    for (uint32_t i = 0; i < count; i++) dfEELineData(line)[i] = dfReadHexByte(file);
    uint8_t checksum = dfReadHexByte(file);
    if (dfHexSum != 0 && dfHexSum != checksum)
        utError("DF0004: Checksum error in EEPROM file - dfCheckSum: 0x%X", (unsigned)dfHexSum);
    return line;
}

/* One revision line; false when it is longer than a line may be. */
static bool dfReadRevisionLine(uint16_t file, char *text)
{
    uint32_t n = 0;
    for (;;) {
        int16_t c = utGetc(file);
        if (c == 0 || c == '\n') break;
        if (n == DF_HEX_LINE_MAX) return false;
        text[n++] = (char)c;
    }
    text[n] = 0;
    return true;
}

/* The value of a revision line, or an error raised into the caller's frame. */
static int32_t dfRevisionValue(uint16_t file)
{
    char text[DF_HEX_LINE_MAX + 1];
    if (!dfReadRevisionLine(file, text) || strncmp(text, "version ", 8) != 0)
        utError("DF0000: Could not read version string from EEPROM file");
    /* a revision is compared in 16 bits: one outside them is refused, never kept cut */
    long long value = strtoll(text + 8, nullptr, 10);
    if (value < 0 || value > UINT16_MAX)
        utError("DF0000: Version %.20s of EEPROM file is outside 0 to %u", text + 8, (unsigned)UINT16_MAX);
    return (int32_t)value;
}

/* Skips one line of the file (a revision line that is not read). */
static void dfSkipLine(uint16_t file)
{
    for (int16_t c = utGetc(file); c != 0 && c != '\n'; c = utGetc(file)) {
    }
}

int32_t dfReadHexFileVersion(uint16_t file)
{
    int32_t value = -1;
    if (!utProtect(UT_FILE, (uint16_t)__LINE__, [&] { value = dfRevisionValue(file); })) return -1;
    return value;
}

uint32_t dfBuildEEPromImage(void)
{
    uint32_t length = 0;
    for (uint32_t line = 0; line < dfPT_.EELineUsed; line++) {
        uint32_t end = dfEELine_Address[line] + dfEELine_sData_[line];
        if (end > length) length = end;
    }
    uint32_t image = dfNewEEPromImage(length);
    for (uint32_t line = 0; line < dfPT_.EELineUsed; line++)
        memcpy(dfEEPromData(image) + dfEELine_Address[line], dfEELineData(line), dfEELine_sData_[line]);
    dfFreeAllEELines();
    return image;
}

void dfHexFilePath(const char *name, char *path, uint32_t size)
{
    char folder[UT_TEXT_SIZE], iniFolder[UT_TEXT_SIZE];
    utIniFolder(iniFolder, sizeof iniFolder);
    utIniGetString("Paths", "Hex Files", iniFolder, folder, sizeof folder);
    utSnprintf(path, size, "%s/%s", folder, name);
}

const char *dfMainHexFilePath(void)
{
    static char path[UT_TEXT_SIZE];
    char name[UT_TEXT_SIZE];
    utIniGetString("Paths", "Main Hex File", "EEMC60.HEX", name, sizeof name);
    dfHexFilePath(name, path, sizeof path);
    return path;
}

/*
** Reads a whole firmware file inside an error frame of its own: the open
** failure (openError, with the path) and a bad revision line are raised
** into it; the records go into new lines.  With revisions null the
** revision lines are skipped unread.  The file is closed (also when an
** exit unwinds through here) and, on an error, the lines released; false
** then.
*/
/* A file slot closed however the reading ends, an exit that unwinds included. */
struct dfHexFileSlot {
    uint16_t id = UT_NO_FILE;
    ~dfHexFileSlot()
    {
        if (id != UT_NO_FILE) utFclose(id);
    }
};

static bool dfReadHexFile(const char *path, const char *openError, bool logLoad, uint16_t *bootRev,
                          uint16_t *mainRev)
{
    dfHexFileSlot slot;
    uint16_t &file = slot.id;
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        if (logLoad) utLogMessage("Loading hex file %s\n", path);
        file = utFopenRead(path);
        if (file == UT_NO_FILE) utError(openError, path);
        if (bootRev) {
            *bootRev = (uint16_t)dfRevisionValue(file);
            *mainRev = (uint16_t)dfRevisionValue(file);
        } else {
            dfSkipLine(file);
            dfSkipLine(file);
        }
        while (dfReadHexRecord(file) != DF_NONE) {
        }
    });
    if (!ok) dfFreeAllEELines();
    return ok;
}

uint16_t dfReadMainHexFile(const char *path, uint16_t *bootRev, uint16_t *mainRev)
{
    if (!dfReadHexFile(path, "DF0005: Unable to open file %s", true, bootRev, mainRev)) return 7;
    uint32_t info = dfCurrentInfo();
    uint16_t curBB = info == DF_NONE ? 0 : dfInfo_CurrentEeBBRev[info];
    uint16_t curMain = info == DF_NONE ? 0 : dfInfo_CurrentEeRev[info];
    if (curBB >= *bootRev && curMain >= *mainRev) return 0;
    return curBB < *bootRev ? 12 : 13;
}

uint16_t dfLoadAlgorithmHexFile(const char *path, uint16_t *bootRev, uint16_t *mainRev)
{
    return dfReadHexFile(path, "DF0007: Unable to open file %s", true, bootRev, mainRev) ? 10 : 7;
}

bool dfLoadHexImage(const char *path)
{
    if (!dfReadHexFile(path, "DF0008: Unable to open file %s", false, nullptr, nullptr)) return false;
    dfBuildEEPromImage();
    return true;
}

static uint16_t dfImageWord(uint32_t image, uint32_t at)
{
    if (at + 1 >= dfEEProm_Length[image]) return 0;
    return (uint16_t)(dfEEPromData(image)[at] << 8 | dfEEPromData(image)[at + 1]);
}

uint16_t dfLoadMainHexFile(const char *path)
{
    uint16_t bootRev = 0, mainRev = 0;
    uint16_t status = dfReadMainHexFile(path, &bootRev, &mainRev);
    if (status == 7) return 7;
    uint32_t image = dfBuildEEPromImage();
    struct Cell {
        uint32_t at;
        uint16_t expected;
        const char *what;
    };
    const Cell cells[] = {{0x19FE, bootRev, "eeboot lo address 0x19FE"},
                          {0xFEFB, bootRev, "eeboot hi address 0xFEFB"},
                          {0xFB9E, mainRev, "eemain address 0xFB9E"}};
    for (const Cell &c : cells) {
        uint16_t value = dfImageWord(image, c.at);
        if (value != c.expected) {
            /* the file contradicts its own revision lines: it is refused, not the program ended */
            dfFreeEEProms();
            utWarning("DFxxxx:  %s %u\nHEX %s does not match version string\nHEX: 0x%X,  string:  0x%X", UT_FILE,
                      (unsigned)__LINE__, c.what, (unsigned)value, (unsigned)c.expected);
            return 7;
        }
    }
    return status;
}

uint16_t dfCheckFirmwareRevs(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 7;
    bool force = false;
    for (uint32_t prog = dfInfo_fProg[info]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        int id = dfProg_HwId[prog];
        char g = (char)(0x40 + dfProg_GangId[prog]);
        uint16_t bb = dfProg_EeHiBBRevNo[prog], main = dfProg_EeRevNo[prog];
        if (dfProg_EeCodeGood[prog] != 1) {
            force = true;
            utLogDebug("Programmer %d-%c has bad invalid dfEeGoodCode flag 0x%X.", id, g,
                       (unsigned)dfProg_EeCodeGood[prog]);
        }
        if (bb == DF_REV_BOOT && main != DF_REV_MAIN) {
            force = true;
            utLogDebug("Programmer %d-%c has invalid EE rev %d.%d.", id, g, main >> 8, main & 0xFF);
        }
        if (bb == DF_REV_ILLEGAL_A || bb == DF_REV_ILLEGAL_B) {
            utWarning("Programmer %d-%c Fw BB Rev %d.%d is illegal. Please contact Halvorn.", id, g, bb >> 8,
                      bb & 0xFF);
            return 2;
        }
    }
    if (force) dfInfo_CurrentEeRev[info] = DF_REV_FORCED;
    return dfLoadMainHexFile(dfMainHexFilePath());
}
