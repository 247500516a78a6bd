/*
** qtcommand.cpp -- the protected-command adapter (qtcommand.h).
*/
#include "dialogs/qtcommand.h"

#include <QCoreApplication>
#include <exception>

#include "dd/ddrutil.h"

namespace {
/* Thrown by the exit callback of a command: ends that command only. */
struct qtCommandEnd {};
} // namespace

static void qtEndCommand(void) { throw qtCommandEnd{}; }

static int qtFatalStatus = 0; /* status of the fatal exit that ended a command; 0 none */

int qtFatalExitStatus(void) { return qtFatalStatus; }

void qtClearFatalExitStatus(void) { qtFatalStatus = 0; }

static int qtCommandDepth = 0; /* commands running, the outermost first */

bool qtRunCommand(const char *name, const std::function<void()> &command)
{
    /* a command the operator started (not one run inside another) is an operation: a log that cannot be
       written is told again, once */
    if (qtCommandDepth == 0) utLogBeginOperation();
    struct Depth {
        Depth() { qtCommandDepth++; }
        ~Depth() { qtCommandDepth--; }
    } depth;
    utExitCallbackFunc saved = utExitCallback;
    utSetExitCallback(qtEndCommand);
    bool done = false;
    try {
        done = UT_PROTECT([&] { command(); });
    } catch (const qtCommandEnd &) {
        done = false;
        qtFatalStatus = UT_EXIT_STATUS;
        QCoreApplication::exit(qtFatalStatus);
    } catch (const std::exception &e) {
        utLogError("%s: %s", name, e.what());
    } catch (...) {
        utLogError("%s: %s", name, "unknown exception");
    }
    utSetExitCallback(saved);
    return done;
}
