/*
** plversion.cpp -- the version texts (plversion.h).
*/
#include "platform/plversion.h"

#include <cstdio>
#include <sys/utsname.h>

/* The program's version block: key and value. */
struct plVersionEntry {
    // The lookup key. It must be non-empty and unique in the table, since plVersionValue returns
    // the first match.
    const char *key;   /* name of the value */
    const char *value; /* its text */
};
static const plVersionEntry plVersionBlock[] = {
    {"ProductName", "Fennic"},
    {"ProductVersion", "9.4.1"},
    {"Build", "RC3"},
    {"LegalCopyright", "Copyright (C) Fennic developers"},
};

const char *plVersionValue(const char *key)
{
    // Both pointers advance while the characters agree, so the keys match when both stop at their
    // terminators. "Product" stops against the 'N' of "ProductName" and does not match. A null key
    // is compared as the empty text, which equals no key of the table.
    for (const plVersionEntry &e : plVersionBlock) {
        const char *a = e.key, *b = key ? key : "";
        while (*a && *a == *b) a++, b++;
        if (*a == *b) return e.value;
    }
    return nullptr;
}

const char *GetAppVersionString(void)
{
    // Static, so the returned pointer stays valid after the call and is not the caller's to free.
    static char version[PL_VERSION_SIZE];
    snprintf(version, sizeof version, "%s %s %s", plVersionValue("ProductName"),
             plVersionValue("ProductVersion"), plVersionValue("Build"));
    return version;
}

const char *GetAppCopyright(void)
{
    static char copyright[PL_VERSION_SIZE];
    snprintf(copyright, sizeof copyright, "%s", plVersionValue("LegalCopyright"));
    return copyright;
}

int GetWindowsVersion(char *text)
{
    // Emptied before uname is asked, so that the failure return leaves a terminated text.
    text[0] = '\0';
    struct utsname u;
    if (uname(&u) != 0) return PL_OS_UNKNOWN;
    snprintf(text, PL_OS_TEXT_SIZE, "%s %s %s %s", u.sysname, u.release, u.version, u.machine);
    return PL_OS_NT;
}
