/*
** plprofile.h -- profile (ini) files.
**
** The private-profile behaviour the modules rely on: section header lines
** "[name]" and "key=value" lines; section and key names match without
** regard to case; a missing file, section or key gives the default; values
** are read with surrounding blanks trimmed (and one pair of enclosing double
** quotes removed); a write creates the file, the section and the key as
** needed, keeps the order of everything else and writes the line ends the
** file has (LF where its first line ends with LF; CR LF otherwise and in a
** new file).
**
** Each file's parsed copy is kept and re-read only when the file's size,
** inode or modification time changed, so callers may read a key on every
** call cheaply and still see edits made by others.
**
** The file name "win.ini" (any case, no folder) and a null file name stand
** for the per-user Windows profile: $FENNIC_WININI when set, else
** $XDG_CONFIG_HOME/fennic/win.ini, else ~/.config/fennic/win.ini (its
** folder is made on the first write).  Other names are paths (both
** separators accepted, an existing file found without regard to case).
**
** Lines starting with ';' are comments.  Where a section or a key occurs
** twice, the first one counts.  The default text loses its trailing blanks.
*/
#ifndef PLATFORM_PLPROFILE_H
#define PLATFORM_PLPROFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

/*
** Reads the value into area (size bytes, always terminated when size > 0,
** cut at size-1 characters) and returns the count placed.  A null key
** places every key of the section, each terminated, with one more
** terminator at the end; a null section does the same with section names.
** A list that does not fit is cut so that it still ends with two
** terminators, and the count is then size-2.
*/
uint32_t plGetPrivateProfileString(const char *section, const char *key,
                                   const char *defaultValue, char *area, uint32_t size,
                                   const char *file);
/* The leading decimal integer of the value (blanks skipped, a leading '-'
   allowed; 0 when the value has no digits); the default only when the
   section or the key is absent. */
int32_t plGetPrivateProfileInt(const char *section, const char *key, int32_t defaultValue,
                               const char *file);
/* A null value deletes the key; a null key deletes the section (every
   copy of it); all three null forget the file's parsed copy.  The file is
   replaced whole (platomic.h).  False when it could not be written, the
   file then left as it was, or when it exists but could not be read. */
bool plWritePrivateProfileString(const char *section, const char *key, const char *value,
                                 const char *file);
/* The Windows profile (win.ini). */
uint32_t plGetProfileString(const char *section, const char *key, const char *defaultValue,
                            char *area, uint32_t size);
bool plWriteProfileString(const char *section, const char *key, const char *value);

/* The path that stands for the Windows profile. */
std::string plWinIniPath(void);
/* Forget every parsed copy (the next read parses again). */
void plProfileFlushCache(void);

/*
** For the fuzz drivers (nothing else turns it on): holds a profile file that nothing but this process's
** plWritePrivateProfileString changes while it is held (a fuzz driver's
** fenx.ini during one input).  Its name is resolved and its parsed copy
** checked against the file at the first read after the hold, then used as
** it is, which saves two file-system calls per key read.  A null file lets
** every held file go.
*/
void plProfileHold(const char *file);

#endif /* PLATFORM_PLPROFILE_H */
