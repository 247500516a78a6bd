/*
** ddini.cpp -- ini settings.
**
** The program's settings live in one profile file, utIniFile, whose path is
** formed once from key "ini-path" of the program's section in win.ini.  The
** typed getters and setters read and write it through the platform's
** profile layer; the plain wrappers reach win.ini and any other profile
** file.  Numbers are written and read in the "C" locale whatever locale the
** host chose, so the file reads the same everywhere.
*/
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "dd/ddrutil.h"
#include "platform/plpath.h"
#include "platform/plprofile.h"

char utIniFile[UT_TEXT_SIZE];

/* Area of the folder utIniPath reads. */
#define UT_INI_FOLDER_SIZE 512
/* Area a double is read into. */
#define UT_INI_FLOAT_AREA 512
/* Area a double is written from ("%7.2f"). */
#define UT_INI_FLOAT_TEXT 16
/* Area a boolean is read into: at most 7 characters count. */
#define UT_INI_BOOL_AREA 8

namespace {

/* The "C" locale for number texts while it lives (this thread only). */
class utCLocale {
public:
    utCLocale()
    {
        static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
        if (c) previous = uselocale(c);
    }
    ~utCLocale()
    {
        if (previous) uselocale(previous);
    }
    utCLocale(const utCLocale &) = delete;
    utCLocale &operator=(const utCLocale &) = delete;

private:
    locale_t previous = (locale_t)0;
};

} // namespace

void utIniPath(const char *program, char *folder, const char *defaultFolder)
{
    char own[UT_INI_FOLDER_SIZE];
    if (!folder) folder = own;
    if (!program) program = "";
    utGetPrivateProfileString(program, "ini-path", defaultFolder, folder, UT_INI_FOLDER_SIZE,
                              "win.ini");
    utSnprintf(utIniFile, sizeof utIniFile, "%s/%s%s", folder, program, ".ini");
}

void utIniFolder(char *area, size_t size)
{
    size_t cut = plBaseNameOffset(utIniFile);
    if (cut == 0) utSnprintf(area, size, "%s", ".");
    else utSnprintf(area, size, "%.*s", (int)(cut - 1), utIniFile);
}

int32_t utIniGetInt(const char *section, const char *key, int32_t defaultValue)
{
    return (int32_t)utGetPrivateProfileInt(section, key, defaultValue, utIniFile);
}

double utIniGetFloat(const char *section, const char *key, double defaultValue)
{
    utCLocale numbers;
    char defaultText[UT_TEXT_SIZE];
    char area[UT_INI_FLOAT_AREA];
    utSnprintf(defaultText, sizeof defaultText, "%f", defaultValue);
    utGetPrivateProfileString(section, key, defaultText, area, sizeof area, utIniFile);
    return strtod(area, nullptr);
}

uint32_t utIniGetString(const char *section, const char *key, const char *defaultValue,
                        char *area, uint16_t size)
{
    return utGetPrivateProfileString(section, key, defaultValue, area, size, utIniFile);
}

bool utIniGetBool(const char *section, const char *key, bool defaultValue)
{
    char area[UT_INI_BOOL_AREA];
    utGetPrivateProfileString(section, key, defaultValue ? "TRUE" : "FALSE", area, sizeof area,
                              utIniFile);
    return utStricmp(area, "YES") == 0 || utStricmp(area, "TRUE") == 0 || utStricmp(area, "1") == 0;
}

bool utIniSetString(const char *section, const char *key, const char *value)
{
    /* One blank keeps the key in the file; it reads back as empty. */
    if (!value || !*value) value = " ";
    return utWritePrivateProfileString(section, key, value, utIniFile);
}

bool utIniSetInt(const char *section, const char *key, int32_t value)
{
    char text[UT_TEXT_SIZE];
    utSnprintf(text, sizeof text, "%d", (int)value);
    return utWritePrivateProfileString(section, key, text, utIniFile);
}

bool utIniSetFloat(const char *section, const char *key, double value)
{
    utCLocale numbers;
    char text[UT_INI_FLOAT_TEXT];
    utSnprintf(text, sizeof text, "%7.2f", value);
    return utWritePrivateProfileString(section, key, text, utIniFile);
}

bool utIniSetBool(const char *section, const char *key, bool value)
{
    return utWritePrivateProfileString(section, key, value ? "TRUE" : "FALSE", utIniFile);
}

void utGetProfileString(const char *section, const char *key, const char *defaultValue,
                        char *area, uint16_t size)
{
    plGetProfileString(section, key, defaultValue, area, size);
}

bool utWriteProfileString(const char *section, const char *key, const char *value)
{
    return plWriteProfileString(section, key, value);
}

uint32_t utGetPrivateProfileInt(const char *section, const char *key, int32_t defaultValue,
                                const char *file)
{
    return (uint32_t)plGetPrivateProfileInt(section, key, defaultValue, file);
}

uint32_t utGetPrivateProfileString(const char *section, const char *key,
                                   const char *defaultValue, char *area, uint16_t size,
                                   const char *file)
{
    return plGetPrivateProfileString(section, key, defaultValue, area, size, file);
}

bool utWritePrivateProfileString(const char *section, const char *key, const char *value,
                                 const char *file)
{
    return plWritePrivateProfileString(section, key, value, file);
}

void utNop(void) {}
