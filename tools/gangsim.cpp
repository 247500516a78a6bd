/*
** gangsim.cpp -- the simulated gang of programmers as a program of its own.
**
**   gangsim [--link PATH] [--control SOCKET] [--factory FILE] ID[:ADAPTER[:SOCKETS]] ...
**
** Starts one simulated programmer per id (hex or decimal; up to 8) on a
** pseudo-terminal, prints the slave's name, and points PATH at it when
** given (the settings file's COM1 can name PATH).  With --factory every
** socket's device holds the items of FILE from the factory (a factory
** file, below).  With --control the program listens on a UNIX socket for
** command lines, one reply line each:
**   insert P S | remove P S       a device into / out of socket S of programmer P (from 0)
**   factory P S FILE              the device of socket S of programmer P holds FILE's items
**   restart P                     programmer P restarts
**   silent 0|1                    probes nobody owns get no answer
**   fault CMD POS KIND [VALUE]    KIND none|wrong|late|disconnect, CMD and VALUE hex
**   clear                         faults cleared
**   state P                       gang id, asleep, set-up codes of programmer P
**   trace                         the byte trace, one exchange a line, then "."
**   disconnect | quit
** Without --control it reads the same commands from its input and runs
** until the input ends.
**
** A factory file lists what a blank device of a design holds from the
** factory, one item a line, as the shift data a read-back run downloads
** for it: the data's length in bytes, then each non-zero byte as
** OFFSET=VALUE (offset decimal from 0, value hex), "113 0=01".  Empty lines
** and lines that start with ';' are skipped.
*/
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "sim/gangsim.h"

typedef std::set<std::vector<uint8_t>> gsItems;

/* The items of a factory file; false (with the reason in why) when it cannot be read or a line is wrong. */
static bool gsReadFactoryFile(const char *path, gsItems *items, std::string *why)
{
    FILE *in = fopen(path, "r");
    if (!in) {
        *why = std::string(path) + ": " + strerror(errno);
        return false;
    }
    items->clear();
    char line[4096];
    unsigned number = 0;
    bool good = true;
    while (good && fgets(line, sizeof line, in)) {
        number++;
        const char *p = line + strspn(line, " \t\r\n");
        if (!*p || *p == ';') continue;
        char *end;
        unsigned long length = strtoul(p, &end, 10);
        good = end != p && length > 0 && length <= 65535;
        std::vector<uint8_t> data(good ? length : 0, 0);
        for (p = end; good;) {
            p += strspn(p, " \t\r\n");
            if (!*p) break;
            unsigned long offset = strtoul(p, &end, 10), value = 0;
            good = end != p && *end == '=' && offset < length;
            if (!good) break;
            p = end + 1;
            value = strtoul(p, &end, 16);
            good = end != p && value <= 0xFF && (!*end || strchr(" \t\r\n", *end));
            if (good) data[offset] = (uint8_t)value;
            p = end;
        }
        if (good) items->insert(data);
    }
    fclose(in);
    if (!good) *why = std::string(path) + ": line " + std::to_string(number) + " is not LENGTH OFFSET=VALUE ...";
    return good;
}

static std::string gsCommandLine(gsSim *sim, size_t count, const char *line, bool *quit)
{
    char word[32] = "", kind[32] = "", file[1024] = "";
    unsigned a = 0, b = 0, c = 0;
    if (sscanf(line, "%31s", word) != 1) return "?";
    std::string w = word;
    if (w == "quit") {
        *quit = true;
        return "ok";
    }
    if (w == "disconnect") {
        gsDisconnect(sim);
        return "ok";
    }
    if (w == "clear") {
        gsClearFaults(sim);
        return "ok";
    }
    if (w == "trace") return gsTraceText(sim) + ".";
    if ((w == "insert" || w == "remove") && sscanf(line, "%*s %u %u", &a, &b) == 2) {
        if (w == "insert") gsInsertDevice(sim, a, (uint8_t)b);
        else gsRemoveDevice(sim, a, (uint8_t)b);
        return "ok";
    }
    if (w == "factory" && sscanf(line, "%*s %u %u %1023s", &a, &b, file) == 3) {
        gsItems items;
        std::string why;
        if (a >= count || b < 1 || b > 32)
            return "? no socket " + std::to_string(b) + " of programmer " + std::to_string(a);
        if (!gsReadFactoryFile(file, &items, &why)) return "? " + why;
        gsProgrammer p = gsGetProgrammer(sim, a);
        if (p.socketFactory.size() < b) p.socketFactory.resize(b);
        p.socketFactory[b - 1] = items;
        gsSetOutcomes(sim, a, p);
        return "ok";
    }
    if (w == "restart" && sscanf(line, "%*s %u", &a) == 1) {
        gsRestart(sim, a);
        return "ok";
    }
    if (w == "silent" && sscanf(line, "%*s %u", &a) == 1) {
        gsSetSilentProbes(sim, a != 0);
        return "ok";
    }
    if (w == "state" && sscanf(line, "%*s %u", &a) == 1) {
        gsProgrammer p = gsGetProgrammer(sim, a);
        char text[128];
        snprintf(text, sizeof text, "gang %u asleep %d codes %d %d %d", (unsigned)p.gangId, (int)p.asleep,
                 p.familyCode, p.partCode, p.packCode);
        return text;
    }
    if (w == "fault" && sscanf(line, "%*s %x %u %31s %x", &a, &b, kind, &c) >= 3) {
        gsFault f;
        f.command = (uint8_t)a;
        f.position = (uint8_t)b;
        f.value = (uint8_t)c;
        std::string k = kind;
        f.kind = k == "wrong" ? gsFaultWrongByte : k == "late" ? gsFaultLateByte : k == "disconnect" ? gsFaultDisconnect : gsFaultNoReply;
        gsAddFault(sim, f);
        return "ok";
    }
    return "?";
}

/* Serves control connections one after the other until quit. */
static void gsServe(gsSim *sim, size_t count, const char *path)
{
    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path);
    unlink(path);
    if (server < 0 || bind(server, (struct sockaddr *)&addr, sizeof addr) != 0 || listen(server, 1) != 0) {
        perror("gangsim: control socket");
        return;
    }
    bool quit = false;
    while (!quit) {
        int conn = accept(server, nullptr, nullptr);
        if (conn < 0) break;
        FILE *in = fdopen(conn, "r+");
        char line[256];
        while (!quit && in && fgets(line, sizeof line, in)) {
            std::string reply = gsCommandLine(sim, count, line, &quit) + "\n";
            fputs(reply.c_str(), in);
            fflush(in);
        }
        if (in) fclose(in);
        else close(conn);
    }
    close(server);
    unlink(path);
}

int main(int argc, char **argv)
{
    const char *link = nullptr, *control = nullptr, *factory = nullptr;
    std::vector<gsProgrammer> gang;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--link") && i + 1 < argc) link = argv[++i];
        else if (!strcmp(argv[i], "--control") && i + 1 < argc) control = argv[++i];
        else if (!strcmp(argv[i], "--factory") && i + 1 < argc) factory = argv[++i];
        else {
            gsProgrammer p;
            char *end;
            p.hwId = (uint16_t)strtoul(argv[i], &end, 0);
            if (*end == ':') p.adapterId = (uint8_t)strtoul(end + 1, &end, 0);
            if (*end == ':') p.sockets = (uint8_t)strtoul(end + 1, &end, 0);
            gang.push_back(p);
        }
    }
    if (gang.empty() || gang.size() > 8) {
        fprintf(stderr, "usage: gangsim [--link PATH] [--control SOCKET] [--factory FILE] ID[:ADAPTER[:SOCKETS]] ... "
                        "(1 to 8)\n");
        return 2;
    }
    if (factory) {
        gsItems items;
        std::string why;
        if (!gsReadFactoryFile(factory, &items, &why)) {
            fprintf(stderr, "gangsim: %s\n", why.c_str());
            return 2;
        }
        for (gsProgrammer &p : gang) p.socketFactory.assign(p.sockets, items);
    }
    gsSim *sim = gsStart(gang);
    if (!sim) {
        perror("gangsim: openpty");
        return 1;
    }
    /* the link first: whoever reads the name may open the link at once */
    if (link) {
        unlink(link);
        if (symlink(gsSlaveName(sim), link) != 0) perror("gangsim: link");
    }
    printf("%s\n", gsSlaveName(sim));
    fflush(stdout);
    if (control) {
        gsServe(sim, gang.size(), control);
    } else {
        char line[256];
        bool quit = false;
        while (!quit && fgets(line, sizeof line, stdin)) {
            printf("%s\n", gsCommandLine(sim, gang.size(), line, &quit).c_str());
            fflush(stdout);
        }
    }
    if (link) unlink(link);
    gsStop(sim);
    return 0;
}
