/*
** help_window_test.cpp -- the operator's help on Qt's offscreen platform:
** Help Topics opens the help window on its first page; a station dialog's
** Help (the programmer box's) and a failure reason's context help open it
** at the keyword's section; context help then a click on a tool-bar button
** opens the button's section.  The help file is the one the build ships,
** beside the installation's data folder.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>
#include <QWindow>
#include <filesystem>

#include "buildpaths.h"
#include "dc/dcconfigdlg.h"
#include "dc/dchooks.h"
#include "gui/qtapp.h"
#include "gui/qtcontrols.h"
#include "gui/qtframe.h"
#include "gui/qthelp.h"
#include "guifixture.h"

namespace {

/* A dialog's window with nothing in it: only its help goes anywhere. */
struct BareView : dcDlgView {
    std::string ControlText(int) override { return ""; }
    void SetControlText(int, const std::string &) override {}
    bool ControlChecked(int) override { return false; }
    void SetControlChecked(int, bool) override {}
    void ShowControl(int, bool) override {}
    void EnableControl(int, bool) override {}
    void FocusControl(int) override {}
    void EndDialog(int) override {}
};

class HelpWindow : public InstalledWindow {
protected:
    void SetUp() override
    {
        InstalledWindow::SetUp();
        std::filesystem::copy_file(std::string(FENNIC_SOURCE_DATA) + "/RMA.html", bin + "/RMA.html",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    /* A press of the left button on the widget's centre, as the main window's window receives it. */
    static void click(CdcFrame *frame, QWidget *widget)
    {
        QPoint at = widget->mapTo(frame, widget->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(frame->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame->windowHandle(), &press);
    }
    static int scrolled(void) { return qtHelpWindow()->Browser()->verticalScrollBar()->value(); }
    static void contextHelp(CdcApp &app)
    {
        QAction *help = app.Frame()->menuAction(57667);
        ASSERT_NE(help, nullptr);
        QAction *context = app.Frame()->toolBarAction(57669);
        ASSERT_NE(context, nullptr);
        context->trigger();
        ASSERT_TRUE(qtContextHelpActive());
    }
};

/*
** What the help says a command does is what the window does: the questions
** the System Test asks in its two halves, where Read Silicon Sig shows its
** values (the socket's information group, by its labels), the lamps of an
** empty socket, the settings that name the port devices, the editor and the
** guide's reader.
*/
TEST(HelpText, SaysWhatTheWindowDoes)
{
    const std::string help = testReadFile(std::string(FENNIC_SOURCE_DATA) + "/RMA.html");
    auto section = [&help](const char *name) {
        size_t at = help.find(std::string("<a name=\"") + name + "\">");
        EXPECT_NE(at, std::string::npos) << name;
        size_t end = at == std::string::npos ? at : help.find("<h", at + 1);
        return at == std::string::npos ? std::string() : help.substr(at, end - at);
    };
    struct Case {
        const char *section;
        std::vector<const char *> says;  /* the window's own texts and names, as the help gives them */
        std::vector<const char *> never; /* what the window does not do */
    } cases[] = {
        {"System Test",
         {"\"Please remove all devices from sockets.\"", "\"Please insert devices into the sockets.\"",
          "second half"},
         {"with no device in the sockets."}},
        {"Read Silicon Sig",
         {"Design Checksum", "Software Rev.", "Date Programmed", "\"Not programmed\"", "File Checksum", "Status",
          "are not written to the screen log"},
         {"shows it in the screen log"}},
        {"Lamps", {"An empty socket", "\"No part in socket\"", "\"Has no device\""}, {"or the socket is empty"}},
        {"Communication Port", {"<tt>[Ports]</tt>", "<tt>COM1</tt>", "<tt>/dev/ttyS0</tt>"}, {}},
        {"View zpr file", {"<tt>TextEditor</tt>", "<tt>[Tools]</tt>", "Default Editor"}, {}},
        {"Help", {"<tt>PdfEditor</tt>", "<tt>help.pdf</tt>", "no guide is installed"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        std::string text = section(c.section);
        for (const char *phrase : c.says) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
        for (const char *phrase : c.never) EXPECT_EQ(help.find(phrase), std::string::npos) << phrase;
    }
    EXPECT_EQ(help.find("ACROREAD"), std::string::npos);
}

} // namespace

TEST_F(HelpWindow, HelpTopicsOpensTheFirstPage)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    app.Frame()->UpdateCommandStates();
    QAction *topics = app.Frame()->menuAction(57667);
    ASSERT_NE(topics, nullptr);
    EXPECT_TRUE(topics->isEnabled());
    topics->trigger();
    ASSERT_NE(qtHelpWindow(), nullptr);
    EXPECT_TRUE(qtHelpWindow()->isVisible());
    EXPECT_TRUE(qtHelpWindow()->Browser()->source().toLocalFile().endsWith("/bin/RMA.html"))
        << qtHelpWindow()->Browser()->source().toString().toStdString();
    EXPECT_EQ(qtHelpWindow()->Keyword(), "");
    EXPECT_EQ(scrolled(), 0);
    EXPECT_TRUE(shown.empty()) << shown.front();
    app.ExitInstance();
}

TEST_F(HelpWindow, ADialogsHelpAndAFailureReasonOpenTheirSections)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    /* the programmer box's Help goes through its window's OpenHelp */
    BareView view;
    view.OpenHelp(dcProgrammerHelpFile(app.State().dcDataDir), "Dut assignment error");
    ASSERT_NE(qtHelpWindow(), nullptr);
    EXPECT_EQ(qtHelpWindow()->Keyword(), "Dut assignment error");
    EXPECT_GT(scrolled(), 0) << "the section lies below the first page";
    /* the failure-reason field is disabled: context help still reaches it */
    auto *reason = new CdcReasonBox(app.Frame()->centralWidget());
    ASSERT_EQ(reason->SetReason(35), 1);
    reason->setGeometry(10, 10, 200, 24);
    reason->show();
    contextHelp(app);
    click(app.Frame(), reason);
    EXPECT_FALSE(qtContextHelpActive()) << "one click ends the context help";
    EXPECT_EQ(qtHelpWindow()->Keyword(), "Failed Icc high");
    EXPECT_GT(scrolled(), 0);
    /* a field without a failure text has no section */
    reason->SetReason(0);
    contextHelp(app);
    click(app.Frame(), reason);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "No help available on this topic");
    app.ExitInstance();
}

TEST_F(HelpWindow, ContextHelpOnAToolBarButtonOpensItsSection)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    QAction *program = app.Frame()->toolBarAction(32775);
    ASSERT_NE(program, nullptr);
    QWidget *button = app.Frame()->mainToolBar()->widgetForAction(program);
    ASSERT_NE(button, nullptr);
    contextHelp(app);
    click(app.Frame(), button);
    ASSERT_NE(qtHelpWindow(), nullptr);
    EXPECT_EQ(qtHelpWindow()->Keyword(), "Program Device");
    EXPECT_GT(scrolled(), 0);
    EXPECT_TRUE(shown.empty()) << shown.front();
    app.ExitInstance();
}

/*
** The help text and the frame's accelerators name the same keys: Help
** Topics Ctrl+F1 and context help Ctrl+Shift+F1, and each key the help
** names for a command is that command's key in the frame.
*/
TEST_F(HelpWindow, HelpTextAndAcceleratorsNameTheSameKeys)
{
    const std::string help = testReadFile(std::string(FENNIC_SOURCE_DATA) + "/RMA.html");
    CdcApp app;
    ASSERT_TRUE(start(app));
    struct Case {
        const char *phrase; /* where the help names the key */
        const char *key;
        int id;
    } cases[] = {
        {"Help Topics (Ctrl+F1)", "Ctrl+F1", 57667},
        {"The Help button (Ctrl+Shift+F1)", "Ctrl+Shift+F1", 57669},
        {"<b>File, Open</b> (Ctrl+O)", "Ctrl+O", 57601},
        {"<b>File, Close</b> (Ctrl+E)", "Ctrl+E", 32774},
        {"<p>(Ctrl+P) Checks that each socket", "Ctrl+P", 32775},
        {"<p>(Ctrl+T) Tests programmed devices", "Ctrl+T", 32776},
        {"<p>(Ctrl+Y) Tests the programmers", "Ctrl+Y", 32777},
        {"<p>(Ctrl+R) Reads the silicon signature", "Ctrl+R", 32778},
    };
    QStringList named;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phrase);
        EXPECT_NE(help.find(c.phrase), std::string::npos);
        QAction *a = app.Frame()->acceleratorAction(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key)));
        EXPECT_EQ(a->data().toInt(), c.id);
        /* the key works in the frame whether or not a tool bar shows */
        EXPECT_TRUE(a->isEnabled());
        EXPECT_FALSE(a->associatedObjects().isEmpty());
        named << c.key;
    }
    /* the help names no key beyond these */
    QRegularExpression key("\\((Ctrl\\+[A-Za-z0-9+]+)\\)");
    for (auto m = key.globalMatch(QString::fromStdString(help)); m.hasNext();) {
        QString k = m.next().captured(1);
        EXPECT_TRUE(named.contains(k)) << k.toStdString();
    }
    /* the context-help key starts context help */
    app.Frame()->acceleratorAction(57669)->trigger();
    EXPECT_TRUE(qtContextHelpActive());
    app.ExitInstance();
}
