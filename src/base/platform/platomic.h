/*
** platomic.h -- files replaced whole.
**
** Every writer of a whole file goes through here so that a failure never
** leaves a file half written.  The new content goes to a temporary file
** with a unique name (mkstemp) in the folder of the file; the commit
** writes out the stream, syncs it to the device, gives it the permissions
** of the file it replaces (those of a new file otherwise) and renames it
** over the file, so a reader sees either the old file or the new one.
** When any step fails the temporary is removed and the file is left as it
** was, byte for byte.  A path that is a symbolic link replaces the file the
** link leads to; the link stays.  The path is resolved as plWritePath
** does (both separators, an existing name found without regard to case).
** A path that names a device or a pipe is no file to replace: it is
** written directly, and the commit only writes out the stream.  The
** stream is closed only by plAtomicCommit and plAtomicDiscard.
*/
#ifndef PLATFORM_PLATOMIC_H
#define PLATFORM_PLATOMIC_H

#include <cstddef>
#include <cstdio>
#include <string>

/*
** One replacement in progress.  Its destructor discards a replacement that
** was never committed, so no way out of the writer leaves a temporary.
*/
struct plAtomicFile {
    FILE *stream = nullptr;  /* the temporary, open for binary writing; null when none */
    std::string target;      /* the file the commit replaces */
    std::string temporary;   /* the temporary's name, beside the target */
    bool direct = false;     /* a device or pipe, written without a temporary */

    plAtomicFile() = default;
    plAtomicFile(const plAtomicFile &) = delete;
    plAtomicFile &operator=(const plAtomicFile &) = delete;
    ~plAtomicFile();
};

/*
** Opening, commit and discard.  plAtomicOpen makes the temporary for the
** path (false, with errno set, when the folder is missing or refuses a new
** file; the file is untouched).  plAtomicCommit replaces the file and is
** true only when every byte reached it; on false the file is as it was.
** Both commit and discard end the replacement (the stream is closed and
** the temporary gone or renamed); discarding one that is not open is
** harmless.
*/
bool plAtomicOpen(plAtomicFile &file, const char *path);
bool plAtomicCommit(plAtomicFile &file);
void plAtomicDiscard(plAtomicFile &file);

/* The whole file at once: true when the bytes replaced it; on false the
   file is as it was and errno tells why. */
bool plAtomicWrite(const char *path, const void *bytes, size_t count);

#endif /* PLATFORM_PLATOMIC_H */
