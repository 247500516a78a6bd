/*
** gsargs.cpp -- the simulator program's argument checks and link lock
** (gsargs.h).
*/
#include "sim/gsargs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/*
** The sockets of each adapter the simulated programmers carry, by adapter
** id, as the programmer's own hardware has them: the multi-socket adapters
** four, "no adapter" none, every other adapter one.
*/
static unsigned gsAdapterSockets(unsigned adapter)
{
    static const unsigned multi[] = {6, 8, 9, 10, 11, 12};
    if (adapter == 7) return 0;
    for (unsigned id : multi)
        if (id == adapter) return 4;
    return 1;
}

/* "" when the folder of path exists, else the message naming the option and the folder. */
static std::string gsFolderOf(const char *option, const char *path)
{
    std::string folder(path);
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
    return std::string(option) + " " + path + ": the folder " + folder + " does not exist";
}

/* "" when the factory file holds at least one item line (it is read in full later), else the message. */
static std::string gsFactoryHolds(const char *path)
{
    FILE *in = fopen(path, "r");
    if (!in) return "";   /* the reading says why */
    char line[4096];
    bool any = false;
    while (!any && fgets(line, sizeof line, in)) {
        const char *p = line + strspn(line, " \t\r\n");
        any = *p && *p != ';';
    }
    fclose(in);
    return any ? "" : std::string("--factory ") + path + ": the file holds no factory item";
}

std::string gsCheckArguments(int argc, char **argv)
{
    std::set<unsigned long> ids;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        bool valued = !strcmp(a, "--link") || !strcmp(a, "--control") || !strcmp(a, "--factory");
        if (valued && i + 1 < argc) {
            const char *value = argv[++i];
            std::string why = !strcmp(a, "--factory") ? gsFactoryHolds(value) : gsFolderOf(a, value);
            if (!why.empty()) return why;
            continue;
        }
        if (!strcmp(a, "--firmware") && i + 1 < argc) {
            i++; /* its value is the firmware's own check's */
            continue;
        }
        if (a[0] == '-') continue;
        char *end;
        unsigned long id = strtoul(a, &end, 0), adapter = 2, sockets = 1;
        if (*end == ':') adapter = strtoul(end + 1, &end, 0);
        if (*end == ':') sockets = strtoul(end + 1, &end, 0);
        std::string what = std::string(a) + ": ";
        if (id > 0xFFFF) return what + "the id is past 16 bits (at most 0xFFFF)";
        if (adapter > 0xFF) return what + "the adapter is past 8 bits (at most 0xFF)";
        unsigned most = gsAdapterSockets((unsigned)adapter);
        if (sockets == 0 || sockets > most)
            return what + std::to_string(sockets) + " sockets, where adapter " + std::to_string(adapter) + " has " +
                   std::to_string(most);
        if (!ids.insert(id).second) {
            char hex[16];
            snprintf(hex, sizeof hex, "0x%lX", id);
            return what + "two programmers with the id " + hex;
        }
    }
    return "";
}

static char gsLockPath[4096]; /* the lock file held, "" none */

bool gsHoldLink(const char *link, std::string *why)
{
    std::string path = std::string(link) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = path + ": " + strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = "";
        ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
        pid[n > 0 ? n : 0] = 0;
        pid[strcspn(pid, "\r\n")] = 0;
        close(fd);
        *why = std::string("--link ") + link + ": another simulator" + (pid[0] ? std::string(" (pid ") + pid + ")" : "") +
               " holds the link and still runs: end it, or give another link";
        return false;
    }
    /* the lock lives with the process: the descriptor stays open until it ends */
    std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != (ssize_t)text.size()) {
        /* the pid is a help to the second simulator's message only */
    }
    snprintf(gsLockPath, sizeof gsLockPath, "%s", path.c_str());
    return true;
}

void gsLetGoLink(void)
{
    if (gsLockPath[0]) unlink(gsLockPath);
    gsLockPath[0] = 0;
}
