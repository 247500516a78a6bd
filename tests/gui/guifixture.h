/*
** guifixture.h -- the program installed in the test's folder for the
** application's window tests: <test>/bin holds the executable's place and
** its data folder (fenx.ini, a copy of parts.dat, the built data folder
** named for the dictionary).  Every prompt is answered by the test: the
** texts shown are recorded, questions answer yesAnswer ("Retry
** initialization?" answers yes retryYes times, then no, so that a failed
** programmer search is given up instead of tried again without end), a file
** dialog
** takes the next of fileAnswers (Cancel when none is left) and records
** its filter, a station dialog runs dialogAnswer with its template id.
**
** The view messages by their numbers: 0x464 ready to program, 0x465
** socket selected, 0x466 close the session, 0x468 not ready, 0x469 enable.
*/
#ifndef TESTS_GUI_GUIFIXTURE_H
#define TESTS_GUI_GUIFIXTURE_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "dc/dchooks.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "gui/qtviews.h"
#include "testsupport.h"

class InstalledWindow : public ::testing::Test {
protected:
    std::string bin, data;
    std::vector<std::string> shown;              /* texts of the boxes and questions, in order */
    bool yesAnswer = true;                       /* the answer to every question but the retry */
    int retryYes = 0;                            /* yes answers left to "Retry initialization?" */
    std::deque<std::string> fileAnswers;         /* the file dialogs' answers, in turn */
    std::vector<std::string> filters;            /* the filter of each file dialog */
    std::vector<int> dialogs;                    /* template ids of the station dialogs run */
    std::function<bool(int)> dialogAnswer;       /* what a station dialog does; none: Cancel */

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gui_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        bin = testFolder() + "/bin";
        data = bin + "/data";
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat", data + "/parts.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", data.c_str());
        utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
        /* The engine's LOF fixture carries no critical-link information: the
           session it opens would refuse it before its programmer search. */
        utIniSetBool("programmer", "DisableCriticalLinkCheck", true);
        /* No programmer is on the ports: a search fails at once instead of
           probing whatever serial device the machine has. */
        for (const char *port : {"COM1", "COM2"})
            utIniSetString("Ports", port, (testFolder() + "/no-port").c_str());
    }
    void TearDown() override
    {
        std::filesystem::current_path(testFolder());
        dcHost = {};
        testInstallCallbacks();
    }
    /* The prompts of the test, set before the start-up keeps them. */
    void answerPrompts()
    {
        dcHost.messageBox = [this](const char *text, utMessageType) { shown.push_back(text); };
        dcHost.yesNo = [this](const char *text) {
            shown.push_back(text);
            if (std::string(text) != "Retry initialization?") return yesAnswer;
            if (retryYes <= 0) return false;
            retryYes--;
            return true;
        };
        dcHost.okCancel = dcHost.yesNo;
        dcHost.promptFile = [this](bool, const char *filter, const char *, const char *) {
            filters.push_back(filter);
            if (fileAnswers.empty()) return std::string();
            std::string answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        };
        dcHost.runDialog = [this](int id) {
            dialogs.push_back(id);
            return dialogAnswer ? dialogAnswer(id) : false;
        };
    }
    /* Start-up of the installed program; then the test's exit callback, the
       program's message box (recorded in shown) kept. */
    bool start(CdcApp &app, const QStringList &arguments = {})
    {
        answerPrompts();
        bool ok = app.InitInstance(QString::fromStdString(bin + "/fennic"), arguments);
        testInstallCallbacks();
        utSetMessageCallback(dcMessageBox);
        return ok;
    }
    /* Runs the event loop until done holds or ten seconds have passed; done's last answer. */
    static bool settleUntil(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 10000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    /* Runs the waiting events, then the event loop until the programming
       view's programmer search has ended: the test's ports hold no
       programmer, so the search fails at once and its retry question,
       answered no, ends it with the not-ready message. */
    static bool settleSearch(void)
    {
        QCoreApplication::processEvents();
        bool ended = settleUntil([] {
            CdcApp *app = dcTheApp();
            CdcView *view = app && app->Frame() ? qobject_cast<CdcView *>(app->Frame()->centralWidget()) : nullptr;
            return !view || view->Messages().empty() || view->Messages().back() != 0x464;
        });
        /* the idle pass that follows: items the frame's timer disabled during the search are usable again */
        if (CdcApp *app = dcTheApp(); app && app->Frame()) app->Frame()->UpdateCommandStates();
        return ended;
    }
    /* Whether a text was shown. */
    bool wasShown(const std::string &text) const
    {
        for (const std::string &s : shown)
            if (s == text) return true;
        return false;
    }
};

#endif /* TESTS_GUI_GUIFIXTURE_H */
