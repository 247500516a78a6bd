/*
** windowscript.h -- a script that drives the program's window from its
** own event loop, for the end-to-end tests, and the few looks at the
** window its steps take.  The program's main entry (dcRunApplication)
** runs in the test's process; each step waits on a condition of the
** window, never on a time.
*/
#ifndef TESTS_GUI_ENDTOEND_WINDOWSCRIPT_H
#define TESTS_GUI_ENDTOEND_WINDOWSCRIPT_H

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "gui/qtviews.h"

/* One step of the script: it acts once its condition holds. */
struct ScriptStep {
    const char *what;
    std::function<bool(void)> ready;
    std::function<void(void)> act;
};

/*
** The script on the event loop: a poll every few milliseconds looks at the
** next step's condition.  A step's action may run the event loop itself (an
** operation pumps events); the poll does nothing until it returns.  A step
** that never becomes ready ends the program after many polls, naming it.
*/
class Script {
public:
    std::vector<ScriptStep> steps;
    size_t next = 0;
    bool acting = false;
    int polls = 0;
    std::string stuck; /* the step that never became ready */

    void start(void)
    {
        QTimer *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, timer] { poll(timer); });
        timer->start(20);
    }

    /* The program as build/app/fennic runs it (with the arguments), this script started from the application's
       constructor. */
    int runProgram(const std::vector<std::string> &arguments = {})
    {
        current() = this;
        /* Qt keeps a pre-routine for every later application of the
           process: registered once, it starts the current script only */
        static bool registered = false;
        if (!registered) qAddPreRoutine(startCurrent);
        registered = true;
        std::vector<std::string> words = {"fennic"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = (int)words.size();
        int code = dcRunApplication(argc, argv.data());
        current() = nullptr;
        return code;
    }

private:
    static Script *&current(void)
    {
        static Script *script = nullptr;
        return script;
    }
    static void startCurrent(void)
    {
        if (current()) current()->start();
    }
    void poll(QTimer *timer)
    {
        if (acting) return;
        if (next == steps.size()) {
            timer->stop();
            return;
        }
        if (++polls > 3000) {
            stuck = steps[next].what;
            timer->stop();
            QCoreApplication::exit(3);
            return;
        }
        if (!steps[next].ready()) return;
        acting = true;
        ScriptStep &step = steps[next++];
        polls = 0;
        std::fprintf(stderr, "script: %s\n", step.what);
        step.act();
        acting = false;
    }
};

/* The window's frame and programming view (null when there is none), its commands. */
inline CdcFrame *scriptFrame(void) { return dcTheApp() ? dcTheApp()->Frame() : nullptr; }
inline CdcView *scriptProgrammingView(void)
{
    return scriptFrame() ? qobject_cast<CdcView *>(scriptFrame()->centralWidget()) : nullptr;
}
inline bool scriptEnabled(int id)
{
    CdcFrame *f = scriptFrame();
    if (!f || !f->menuAction(id)) return false;
    f->UpdateCommandStates();
    return f->menuAction(id)->isEnabled();
}
inline void scriptChoose(int id) { scriptFrame()->menuAction(id)->trigger(); }

#endif /* TESTS_GUI_ENDTOEND_WINDOWSCRIPT_H */
