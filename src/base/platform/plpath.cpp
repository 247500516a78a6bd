/*
** plpath.cpp -- paths: separators and the case-blind fallback.
*/
#include "platform/plpath.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

/* ASCII comparison without regard to case (names are bytes, not text of
   the current locale). */
static bool plSameNameNoCase(const char *a, const char *b)
{
    // Inequality is tested first, so a zero in x means both names ended together. Only A to Z are
    // folded: a UTF-8 accented letter must match byte for byte.
    for (;; a++, b++) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// lstat does not follow links, so a link with a missing target still counts as an entry.
static bool plEntryExists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

static std::string plJoin(const std::string &folder, const std::string &name)
{
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

/* The entry of the folder whose name matches without regard to case; the
   smallest such name when several do, so the choice does not depend on the
   order the folder lists them in.  Empty when none matches. */
static std::string plMatchInFolder(const std::string &folder, const std::string &name)
{
    // An empty folder means a relative path with nothing walked yet, so the current folder is
    // listed.
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::string best;
    while (struct dirent *entry = readdir(dir)) {
        if (!plSameNameNoCase(entry->d_name, name.c_str())) continue;
        // Byte order puts capitals first: of "readme" and "README", the latter is taken.
        if (best.empty() || strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
    }
    closedir(dir);
    return best;
}

std::string plNativePath(const char *path)
{
    std::string native = path ? path : "";
    for (char &c : native)
        if (c == '\\') c = '/';
    return native;
}

// For "a\b/c.txt" this gives 4. A path ending in a separator gives its full length, so the base
// name is empty.
size_t plBaseNameOffset(const char *path)
{
    size_t offset = 0;
    if (!path) return 0;
    for (size_t i = 0; path[i]; i++)
        if (plIsSeparator(path[i])) offset = i + 1;
    return offset;
}

std::string plFindExisting(const char *path)
{
    std::string native = plNativePath(path);
    if (native.empty()) return "";
    if (plEntryExists(native)) return native;

    /* Walk the path a folder at a time, keeping each component that exists
       as written and matching the others without regard to case. */
    std::string found = native[0] == '/' ? "/" : "";
    size_t pos = 0;
    // The last component sets pos to size + 1, which ends the loop; a trailing '/' leaves pos at
    // size for one more, empty part.
    while (pos <= native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string part = native.substr(pos, end - pos);
        pos = end + 1;
        // Skipping these parts makes "a//./b" walk as "a/b".
        if (part.empty() || part == ".") continue;
        std::string candidate = plJoin(found, part);
        if (part == ".." || plEntryExists(candidate)) {
            found = candidate;
            continue;
        }
        std::string match = plMatchInFolder(found, part);
        if (match.empty()) return "";
        found = plJoin(found, match);
    }
    return found.empty() ? native : found;
}

std::string plWritePath(const char *path)
{
    std::string found = plFindExisting(path);
    if (!found.empty()) return found;
    std::string native = plNativePath(path);
    size_t offset = plBaseNameOffset(native.c_str());
    if (offset == 0) return native;
    // With a folder "out" present, "Out\New.txt" splits at 4, "Out/" is found as "out", and the
    // result is "out/New.txt".
    std::string folder = plFindExisting(native.substr(0, offset).c_str());
    if (folder.empty()) return native; /* the write fails on the missing folder */
    return plJoin(folder, native.substr(offset));
}

FILE *plFopen(const char *path, const char *mode)
{
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // "r+" takes the reading path below, so it never creates a file.
    if (mode[0] != 'r') return fopen(plWritePath(path).c_str(), mode);
    std::string native = plNativePath(path);
    FILE *file = fopen(native.c_str(), mode);
    // Only a missing name falls back. Other errors, such as a refused permission, go to the caller
    // with errno as fopen set it.
    if (file || errno != ENOENT) return file;
    std::string found = plFindExisting(path);
    // found equals native when lstat sees the entry but fopen could not, as with a dangling link;
    // a retry would gain nothing. errno is set again because the search may have changed it.
    if (found.empty() || found == native) {
        errno = ENOENT;
        return nullptr;
    }
    return fopen(found.c_str(), mode);
}

bool plFileExists(const char *path)
{
    std::string found = plFindExisting(path);
    struct stat st;
    return !found.empty() && stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool plSameFile(const char *a, const char *b)
{
    std::string foundA = plFindExisting(a), foundB = plFindExisting(b);
    struct stat sa, sb;
    if (foundA.empty() || foundB.empty() || stat(foundA.c_str(), &sa) != 0 || stat(foundB.c_str(), &sb) != 0)
        return false;
    // Inode numbers are unique only within a device, so both are compared. Hard links to one file
    // count as the same.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool plWriteCrLf(FILE *stream, const char *bytes, size_t count)
{
    size_t start = 0;
    for (size_t i = 0; i < count; i++) {
        // Existing CR LF pairs stay in the pending run: "a\nb\r\n" goes out as "a", CR LF, then
        // "b\r\n" untouched.
        if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
        if (fwrite(bytes + start, 1, i - start, stream) != i - start) return false;
        if (fwrite("\r\n", 1, 2, stream) != 2) return false;
        start = i + 1;
    }
    // After a final bare newline start equals count, and writing zero bytes counts as success.
    return fwrite(bytes + start, 1, count - start, stream) == count - start;
}

std::string plPathInFolder(const char *folder, const char *name)
{
    if (folder == nullptr) return name;
    const char *last = name;
    for (const char *p = name; *p; p++)
        if (plIsSeparator(*p)) last = p + 1;
    // Keeping only the last component stops a name from leaving the folder: "..\x\defs.inc" in
    // "inc" gives "inc/defs.inc".
    if (*last == '\0' || strcmp(last, ".") == 0 || strcmp(last, "..") == 0) return std::string();
    return std::string(folder) + "/" + last;
}
