/*
** platomic.cpp -- files replaced whole: a temporary beside the file,
** synced and renamed over it.
*/
#include "platform/platomic.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/plpath.h"

#define PL_ATOMIC_BASE_KEPT 200 /* bytes of the file's name kept in the temporary's */

plAtomicFile::~plAtomicFile() { plAtomicDiscard(*this); }

/* The file a write of the path replaces: the path as plWritePath gives it,
   or the file a symbolic link there leads to. */
static std::string plAtomicTarget(const char *path)
{
    std::string target = plWritePath(path);
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(target.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    }
    return target;
}

/* Permissions of a new file: all read and write bits the umask lets through. */
static mode_t plNewFileMode(void)
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/* Syncs the folder of a renamed file so the new name itself is on the device;
   the file is already whole whichever name survives, so failure is no error. */
static void plSyncFolder(const std::string &target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

bool plAtomicOpen(plAtomicFile &file, const char *path)
{
    plAtomicDiscard(file);
    if (!path || !*path) {
        errno = EINVAL;
        return false;
    }
    std::string target = plAtomicTarget(path);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        /* renaming over a device or a pipe would put a file in its place */
        file.stream = fopen(target.c_str(), "wbe");
        if (!file.stream) return false;
        file.target = target;
        file.direct = true;
        return true;
    }

    size_t base = target.rfind('/') + 1; /* 0 when the name has no folder */
    std::string name = target.substr(base, PL_ATOMIC_BASE_KEPT);
    std::string pattern = target.substr(0, base) + "." + name + ".XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back(0);
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    /* The new file takes the old one's permissions (and owner, where allowed). */
    bool ok = fchmod(fd, exists ? st.st_mode & 07777 : plNewFileMode()) == 0;
    if (ok && exists) (void)!fchown(fd, st.st_uid, st.st_gid);
    FILE *stream = ok ? fdopen(fd, "wb") : nullptr;
    if (!stream) {
        int saved = errno;
        close(fd);
        unlink(temporary.data());
        errno = saved;
        return false;
    }
    file.stream = stream;
    file.target = target;
    file.temporary = temporary.data();
    return true;
}

bool plAtomicCommit(plAtomicFile &file)
{
    if (!file.stream) {
        errno = EBADF;
        return false;
    }
    FILE *stream = file.stream;
    file.stream = nullptr;
    if (file.direct) {
        file.direct = false;
        bool ok = fflush(stream) == 0 && !ferror(stream);
        return fclose(stream) == 0 && ok;
    }
    bool ok = fflush(stream) == 0 && !ferror(stream) && fsync(fileno(stream)) == 0;
    ok = fclose(stream) == 0 && ok;
    if (ok && rename(file.temporary.c_str(), file.target.c_str()) == 0) {
        plSyncFolder(file.target);
        file.temporary.clear();
        return true;
    }
    int saved = errno;
    unlink(file.temporary.c_str());
    file.temporary.clear();
    errno = saved;
    return false;
}

void plAtomicDiscard(plAtomicFile &file)
{
    int saved = errno;
    if (file.stream) fclose(file.stream);
    file.stream = nullptr;
    file.direct = false;
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
    errno = saved;
}

bool plAtomicWrite(const char *path, const void *bytes, size_t count)
{
    plAtomicFile file;
    if (!plAtomicOpen(file, path)) return false;
    if (count > 0 && fwrite(bytes, 1, count, file.stream) != count) return false;
    return plAtomicCommit(file);
}
