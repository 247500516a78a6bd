/*
** plpath.h -- paths.
**
** The modules build paths with backslashes, as on the platform they were
** written for.  These helpers accept '\' and '/' alike and give '/'.
** Opening an existing file whose exact name is absent falls back to a
** match without regard to case, folder by folder, since the names the
** modules use were case-blind where they came from.
*/
#ifndef PLATFORM_PLPATH_H
#define PLATFORM_PLPATH_H

#include <cstdio>
#include <string>

/* The path with every '\' turned into '/'. */
std::string plNativePath(const char *path);
/* True for '\' and '/'. */
inline bool plIsSeparator(char c) { return c == '\\' || c == '/'; }
/* Index just after the last separator (0 when there is none). */
size_t plBaseNameOffset(const char *path);
/*
** The existing file or folder the path names: the path itself when it
** exists, else the entry matched without regard to case in each folder;
** an empty string when nothing matches.
*/
std::string plFindExisting(const char *path);
/*
** The path a write should use: the existing file the path names (as
** plFindExisting finds it), else the folder part matched the same way with
** the file name kept as given (a new file).
*/
std::string plWritePath(const char *path);
/*
** fopen on the native form of the path.  For modes that read ("r...") a
** missing exact name falls back to plFindExisting; for modes that write,
** the path is that of plWritePath, so an existing file whose name differs
** only in case is the one written, as it would be on a case-blind system.
*/
FILE *plFopen(const char *path, const char *mode);
/* True when the path names an existing regular file (same fallback). */
bool plFileExists(const char *path);
/* True when the two paths name the same existing file (same fallback), by
   its device and inode, whatever the spelling of the paths. */
bool plSameFile(const char *a, const char *b);
/*
** The file a reader confined to a folder opens for a name another file
** gives (an include): the name itself when the folder is null, else the
** folder and the name's last component; "" for a last component that is
** empty, "." or "..".
*/
std::string plPathInFolder(const char *folder, const char *name);
/*
** Writes count bytes to the stream as a text file of the platform the
** files come from: a newline without a CR before it goes out as CR LF.
** True when every byte was written.
*/
bool plWriteCrLf(FILE *stream, const char *bytes, size_t count);

#endif /* PLATFORM_PLPATH_H */
