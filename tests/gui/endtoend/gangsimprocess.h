/*
** gangsimprocess.h -- build/sim/gangsim as a process of its own for the
** end-to-end tests: started with its input and output on pipes, driven by
** command lines as a user types them, ended with its input or a signal.
*/
#ifndef TESTS_GUI_ENDTOEND_GANGSIMPROCESS_H
#define TESTS_GUI_ENDTOEND_GANGSIMPROCESS_H

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "buildpaths.h"

extern char **environ;

/*
** build/sim/gangsim run as the README runs it, its input and output on
** pipes: the first output line is the pseudo-terminal's name, each command
** line written gets one reply line.  The process ends with its input (or,
** should it not, is killed) when the object goes, so no simulator is left.
*/
class Gangsim {
public:
    /* errorsToo: its error output joins its output (the reading of a refusal) */
    bool start(const std::vector<std::string> &args, bool errorsToo = false)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (errorsToo) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char *> argv;
        std::string program = GANGSIM_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copy(args);
        for (std::string &a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }
    /* One line of its output without the line end; "" when none came within the wait. */
    std::string readLine(int waitMs = 20000)
    {
        std::string line;
        char c;
        for (;;) {
            struct pollfd p = {output_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0 || read(output_, &c, 1) != 1) return line;
            if (c == '\n') return line;
            line += c;
        }
    }
    /* All its output up to its end. */
    std::string readAll(int waitMs = 20000)
    {
        std::string text;
        char c;
        for (;;) {
            struct pollfd p = {output_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0 || read(output_, &c, 1) != 1) return text;
            text += c;
        }
    }
    /* A command line as the README's user types it; its reply. */
    std::string command(const std::string &line)
    {
        std::string text = line + "\n";
        if (write(input_, text.data(), text.size()) != (ssize_t)text.size()) return "";
        return readLine();
    }
    /* A signal sent to it. */
    void signal(int sig)
    {
        if (pid_ > 0) kill(pid_, sig);
    }
    /* Its input closed: it stops and removes its link; killed when it does not end. */
    int stop(void)
    {
        if (input_ >= 0) close(input_);
        input_ = -1;
        int status = -1;
        for (int i = 0; pid_ > 0 && i < 500; i++) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            status = -1;
        }
        if (output_ >= 0) close(output_);
        output_ = -1;
        return status;
    }
    ~Gangsim() { stop(); }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
};

#endif /* TESTS_GUI_ENDTOEND_GANGSIMPROCESS_H */
