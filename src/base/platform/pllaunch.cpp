/*
** pllaunch.cpp -- starting programs with posix_spawn, without a shell.
*/
#include "platform/pllaunch.h"

#include <cerrno>
#include <spawn.h>
#include <system_error>
#include <sys/wait.h>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "platform/plpath.h"

extern char **environ;

static bool plIsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> plSplitCommandLine(const char *commandLine)
{
    std::vector<std::string> words;
    const char *p = commandLine ? commandLine : "";
    for (;;) {
        while (plIsBlank(*p)) p++;
        if (!*p) break;
        std::string word;
        bool quoted = false;
        while (*p && (quoted || !plIsBlank(*p))) {
            if (*p == '\\') {
                size_t count = 0;
                while (*p == '\\') {
                    count++;
                    p++;
                }
                if (*p == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2) {
                        word += '"'; /* escaped: a literal quote */
                        p++;
                    } /* else the quote groups, on the next turn */
                } else {
                    word.append(count, '\\');
                }
            } else if (*p == '"') {
                quoted = !quoted;
                p++;
            } else {
                word += *p++;
            }
        }
        words.push_back(word);
    }
    return words;
}

/*
** Starts the command line; the child's id in *pid.  The program word gets
** '/' for '\'; a relative program path with a folder part names a file
** from the caller's folder (as it would where these command lines come
** from), not from the folder the child starts in.
*/
static int plSpawn(const char *commandLine, const char *folder, pid_t *pid)
{
    std::vector<std::string> words = plSplitCommandLine(commandLine);
    if (words.empty() || words[0].empty()) return EINVAL;
    std::string program = plNativePath(words[0].c_str());
    if (program.find('/') != std::string::npos) {
        std::string found = plFindExisting(program.c_str());
        if (!found.empty()) program = found;
        if (program[0] != '/') {
            char here[4096];
            if (getcwd(here, sizeof here)) program = std::string(here) + "/" + program;
        }
    }
    words[0] = program;

    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) return rc;
    std::string where;
    if (folder && *folder) {
        where = plFindExisting(folder);
        if (where.empty()) where = plNativePath(folder); /* fails in the spawn */
        rc = posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    }
    if (rc == 0) rc = posix_spawnp(pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

static int plWaitFor(pid_t pid, int *status)
{
    int rc;
    do {
        rc = waitpid(pid, status, 0);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

/* Nobody waits for the program any more: reap it in the background so that it leaves no zombie. */
static void plReapLater(pid_t pid)
{
    try {
        std::thread([pid] {
            int status;
            plWaitFor(pid, &status);
        }).detach();
    } catch (const std::system_error &) {
        /* no thread to spare: the program still runs, unreaped */
    }
}

int plLaunch(const char *commandLine, const char *folder)
{
    pid_t pid;
    int rc = plSpawn(commandLine, folder, &pid);
    if (rc != 0) return rc;
    plReapLater(pid);
    return 0;
}

/* The exit status as a shell reports it: 128 plus the signal number when a signal ended it. */
static int plExitStatus(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

int plRunAndWaitTimeout(const char *commandLine, const char *folder, unsigned timeoutMs, bool *timedOut)
{
    *timedOut = false;
    pid_t pid;
    int rc = plSpawn(commandLine, folder, &pid);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return plExitStatus(status);
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *timedOut = true;
    plReapLater(pid);
    return -1;
}

int plRunAndWait(const char *commandLine, const char *folder)
{
    pid_t pid;
    int rc = plSpawn(commandLine, folder, &pid);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status;
    if (plWaitFor(pid, &status) < 0) return -1;
    return plExitStatus(status);
}
