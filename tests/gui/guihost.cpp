/*
** guihost.cpp -- what the end of its process would leave a window test:
** no quit asked of the application's event loop and no fatal status.
**
** A command that a fatal exit ends asks the application's loop to quit
** with the fatal status (qtRunCommand); in the program that loop is running
** and its end is the program's end.  The window tests drive the program
** without that loop (they run the waiting events themselves), so the quit
** stays asked for in Qt's thread data: every later QEventLoop::exec, a
** modal dialog's among them, returns at once without showing anything.
** Run whole, one test's fatal exit would take the dialogs of every test
** after it.  At each test's end the pending quit is taken by an
** application loop run for that alone (its start and its end clear it) and
** the fatal status is cleared.
*/
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "dialogs/qtcommand.h"

namespace {

class GuiHostReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        qtClearFatalExitStatus();
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) return;
        QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

const bool guiHostResetAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GuiHostReset);
    return true;
}();

} // namespace
