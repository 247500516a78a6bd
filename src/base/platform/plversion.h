/*
** plversion.h -- the program's version text and the operating system's.
**
** The program's version block (product name, product version, build) is
** one table in plversion.cpp.  The engine copies the version text into
** its session record and the LOF files it writes; the application shows
** both texts.  They live here, below the engine, so that the engine does
** not reach up into the application for them.
*/
#ifndef PLATFORM_PLVERSION_H
#define PLATFORM_PLVERSION_H

/*
** Operating-system classes GetWindowsVersion gives.  The engine keeps the
** class: the older-system class selects its polling serial read (silence
** reads 0x00), every other class the blocking read (silence reads 0xFE).
*/
#define PL_OS_UNKNOWN (-1)   /* the version could not be read */
#define PL_OS_WIN32S 0       /* a 16-bit host system */
#define PL_OS_OLDER 2        /* the older desktop systems: polling serial reads */
#define PL_OS_NT 3           /* every current system, Linux included */

#define PL_OS_TEXT_SIZE 512  /* bytes of the text GetWindowsVersion fills */
#define PL_VERSION_SIZE 512  /* bytes of the version text */

/*
** GetAppVersionString: the product name, a blank, the product version, a
** blank and the build ("Fennic 9.4.1 RC3"), in a buffer this module owns.
** GetAppCopyright: the block's "LegalCopyright" text, in a buffer of its
** own, so that a caller may hold both texts at once.
** GetWindowsVersion: empties text (PL_OS_TEXT_SIZE bytes), writes the
** system's name, release, version and machine into it, and gives PL_OS_NT;
** PL_OS_UNKNOWN with text empty when the system cannot be asked.
*/
/* plVersionValue: the value of a key of the version block (keys compared exactly), null when absent. */
const char *plVersionValue(const char *key);
const char *GetAppVersionString(void);
const char *GetAppCopyright(void);
int GetWindowsVersion(char *text);

#endif /* PLATFORM_PLVERSION_H */
