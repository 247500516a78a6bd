/*
** gangsim.cpp -- the simulated gang of programmers as a program of its own.
**
**   gangsim [--link PATH] [--control SOCKET] [--factory FILE] [--firmware SPEC] ID[:ADAPTER[:SOCKETS]] ...
**   gangsim --help
**
** Starts one simulated programmer per id (hex or decimal; up to 8) on a
** pseudo-terminal, prints the slave's name, and points PATH at it when
** given (the settings file's COM1 can name PATH).  With --factory every
** socket's device holds the items of FILE from the factory (a factory
** file, below).  With --control the program listens on a UNIX socket for
** command lines, one reply line each (gsUsage lists them).  Without
** --control it reads the same commands from its input and runs until the
** input ends.  It ends on "quit", at the end of its input, or on SIGTERM
** or SIGINT, and removes the link (and the control socket) it made.
**
** A factory file lists what a blank device of a design holds from the
** factory, one item a line, as the shift data a read-back run downloads
** for it: the data's length in bytes, then each non-zero byte as
** OFFSET=VALUE (offset decimal from 0, value hex), "113 0=01".  Empty lines
** and lines that start with ';' are skipped.
*/#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "sim/gangsim.h"
#include "sim/gsargs.h"

typedef std::set<std::vector<uint8_t>> gsItems;

/* What --help prints: the command line, its options and the control commands. */
static const char gsUsage[] =
    "usage: gangsim [--link PATH] [--control SOCKET] [--factory FILE] [--firmware SPEC] ID[:ADAPTER[:SOCKETS]] ...\n"
    "       gangsim --help\n"
    "\n"
    "Simulates a gang of 1 to 8 programmers on a pseudo-terminal and prints its name.\n"
    "ID is a programmer's hardware id (hex 0x42 or decimal), ADAPTER its adapter id, SOCKETS its sockets.\n"
    "\n"
    "options:\n"
    "  --link PATH       a symbolic link PATH to the pseudo-terminal (point fenx.ini's COM1 at it)\n"
    "  --control SOCKET  read the commands from connections to the UNIX socket SOCKET, not from the input\n"
    "  --factory FILE    every socket's device holds FILE's items from the factory\n"
    "  --firmware SPEC   the bytes the protocol leaves to the firmware: default, varied[:SEED] (other legal\n"
    "                    values, drawn per reply) or KEY=BYTE,... (keys: select socket-state range-second\n"
    "                    wake-first power-on-first results-sync read-back-sync no-current atvg-sync\n"
    "                    atvg-close icc-end pin-dump), with reply-us=N for a line whose every reply comes N\n"
    "                    microseconds after the byte it answers, items separated by commas; without it,\n"
    "                    $FENNIC_SIM_FIRMWARE's\n"
    "  --help            this text\n"
    "\n"
    "commands (one a line, one reply line each: ok, or ? and the reason; P counts from 0, S from 1):\n"
    "  insert P S                    put the device back into socket S of programmer P\n"
    "  remove P S                    take the device out of socket S of programmer P\n"
    "  fresh P S [FILE]              put a new blank device into socket S of programmer P: nothing\n"
    "                                programmed, FILE's factory items (default those of --factory)\n"
    "  factory P S FILE              the device of socket S of programmer P holds FILE's factory items\n"
    "  restart P                     programmer P restarts\n"
    "  silent 0|1                    probes nobody owns get no answer\n"
    "  fault CMD POS KIND [VALUE]    KIND none|wrong|late|stray|disconnect, CMD and VALUE hex\n"
    "  clear                         faults cleared\n"
    "  state P                       gang id, asleep, set-up codes of programmer P\n"
    "  firmware SPEC                 the firmware's own bytes from now on, as --firmware\n"
    "  trace                         the byte trace, one exchange a line, then \".\"\n"
    "  disconnect                    the line goes: the pseudo-terminal closes\n"
    "  quit                          end (so do the end of the input, Ctrl-D, SIGTERM and SIGINT)\n";

/* The factory items of --factory: a fresh device holds them. */
static gsItems gsStartFactory;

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
    if (w == "firmware") {
        gsFirmware firmware;
        std::string why;
        if (sscanf(line, "%*s %1023s", file) != 1) return "? firmware SPEC";
        if (!gsParseFirmware(file, &firmware, &why)) return "? " + why;
        gsSetFirmware(sim, firmware);
        return "ok";
    }
    if ((w == "insert" || w == "remove") && sscanf(line, "%*s %u %u", &a, &b) == 2) {
        if (w == "insert") gsInsertDevice(sim, a, (uint8_t)b);
        else gsRemoveDevice(sim, a, (uint8_t)b);
        return "ok";
    }
    if (w == "fresh") {
        int given = sscanf(line, "%*s %u %u %1023s", &a, &b, file);
        if (given < 2) return "? fresh P S [FILE]";
        if (a >= count || b < 1 || b > gsGetProgrammer(sim, a).sockets)
            return "? no socket " + std::to_string(b) + " of programmer " + std::to_string(a);
        gsItems items = gsStartFactory;
        std::string why;
        if (given == 3 && !gsReadFactoryFile(file, &items, &why)) return "? " + why;
        gsProgrammer p = gsGetProgrammer(sim, a);
        if (p.socketFactory.size() < b) p.socketFactory.resize(b);
        p.socketFactory[b - 1] = items;
        gsSetOutcomes(sim, a, p);
        gsSetStore(sim, a, (uint8_t)b, {});
        gsInsertDevice(sim, a, (uint8_t)b);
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
        f.kind = k == "wrong" ? gsFaultWrongByte : k == "late" ? gsFaultLateByte : k == "disconnect" ? gsFaultDisconnect
                 : k == "stray"      ? gsFaultStrayByte
                                     : gsFaultNoReply;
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
            /* a client that closed before its reply came is gone: the next one is served */
            if (fputs(reply.c_str(), in) == EOF || fflush(in) != 0) break;
        }
        if (in) fclose(in);
        else close(conn);
    }
    close(server);
    unlink(path);
}

/* The paths the program made, removed when a signal ends it. */
static const char *gsLinkPath, *gsControlPath;

/* SIGTERM and SIGINT: the link and the control socket go, then the signal ends the program as it would have. */
static void gsOnSignal(int sig)
{
    if (gsLinkPath) unlink(gsLinkPath);
    if (gsControlPath) unlink(gsControlPath);
    gsLetGoLink();
    signal(sig, SIG_DFL);
    raise(sig);
}

/* A command-line mistake: what is wrong, the usage line, status 2. */
static int gsUsageError(const std::string &what)
{
    fprintf(stderr, "gangsim: %s\n%.*s(gangsim --help tells more)\n", what.c_str(),
            (int)(strchr(gsUsage, '\n') - gsUsage + 1), gsUsage);
    return 2;
}

int main(int argc, char **argv)
{
    const char *link = nullptr, *control = nullptr, *factory = nullptr, *firmwareSpec = nullptr;
    std::vector<gsProgrammer> gang;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            fputs(gsUsage, stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--link") && i + 1 < argc) link = argv[++i];
        else if (!strcmp(argv[i], "--control") && i + 1 < argc) control = argv[++i];
        else if (!strcmp(argv[i], "--factory") && i + 1 < argc) factory = argv[++i];
        else if (!strcmp(argv[i], "--firmware") && i + 1 < argc) firmwareSpec = argv[++i];
        else if (!strcmp(argv[i], "--link") || !strcmp(argv[i], "--control") || !strcmp(argv[i], "--factory") ||
                 !strcmp(argv[i], "--firmware"))
            return gsUsageError(std::string(argv[i]) + ": a value is missing");
        else if (argv[i][0] == '-')
            return gsUsageError(std::string(argv[i]) + ": unknown option");
        else {
            gsProgrammer p;
            char *end;
            p.hwId = (uint16_t)strtoul(argv[i], &end, 0);
            if (*end == ':') p.adapterId = (uint8_t)strtoul(end + 1, &end, 0);
            if (*end == ':') p.sockets = (uint8_t)strtoul(end + 1, &end, 0);
            if (*end != 0 || end == argv[i]) return gsUsageError(std::string(argv[i]) + ": not ID[:ADAPTER[:SOCKETS]]");
            gang.push_back(p);
        }
    }
    if (gang.empty() || gang.size() > 8) return gsUsageError("1 to 8 programmer ids are needed");
    std::string wrong = gsCheckArguments(argc, argv);
    if (!wrong.empty()) return gsUsageError(wrong);
    gsFirmware firmware;
    std::string firmwareWhy;
    if (firmwareSpec && !gsParseFirmware(firmwareSpec, &firmware, &firmwareWhy)) return gsUsageError(firmwareWhy);
    if (factory) {
        gsItems items;
        std::string why;
        if (!gsReadFactoryFile(factory, &items, &why)) {
            fprintf(stderr, "gangsim: %s\n", why.c_str());
            return 2;
        }
        for (gsProgrammer &p : gang) p.socketFactory.assign(p.sockets, items);
        gsStartFactory = items;
    }
    /* a link another live simulator holds is not taken from it */
    if (link && !gsHoldLink(link, &wrong)) {
        fprintf(stderr, "gangsim: %s\n", wrong.c_str());
        return 2;
    }
    gsLinkPath = link;
    gsControlPath = control;
    signal(SIGTERM, gsOnSignal);
    signal(SIGINT, gsOnSignal);
    /* a control client that closes before its reply is a failed write, not the end of the program */
    signal(SIGPIPE, SIG_IGN);
    gsSim *sim = gsStart(gang);
    if (!sim) {
        gsLetGoLink();
        perror("gangsim: openpty");
        return 1;
    }
    if (firmwareSpec) gsSetFirmware(sim, firmware);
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
    gsLetGoLink();
    gsStop(sim);
    return 0;
}
