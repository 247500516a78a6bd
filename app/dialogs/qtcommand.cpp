/*
** qtcommand.cpp -- the protected-command adapter (qtcommand.h).
*/
#include "dialogs/qtcommand.h"

#include <exception>

#include "dd/ddrutil.h"

namespace {
/* Thrown by the exit callback of a command: ends that command only. */
struct qtCommandEnd {};
} // namespace

static void qtEndCommand(void) { throw qtCommandEnd{}; }

bool qtRunCommand(const char *name, const std::function<void()> &command)
{
    utExitCallbackFunc saved = utExitCallback;
    utSetExitCallback(qtEndCommand);
    bool done = false;
    try {
        done = UT_PROTECT([&] { command(); });
    } catch (const qtCommandEnd &) {
        done = false;
    } catch (const std::exception &e) {
        utLogError("%s: %s", name, e.what());
    } catch (...) {
        utLogError("%s: %s", name, "unknown exception");
    }
    utSetExitCallback(saved);
    return done;
}
