/*
** main_window_test.cpp -- the application's windows on Qt's offscreen
** platform: the start-up on an installation in the test's folder, the
** menu and tool bars of each installation mode, the window placement
** written at close, the start view's picture, the view switch to the
** programming view's stand-in, and the progress window under the hooks.
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <filesystem>
#include <memory>

#include "dc/dchooks.h"
#include "dc/dcstart.h"
#include "gui/qtapp.h"
#include "gui/qtframe.h"
#include "gui/qtprogress.h"
#include "gui/qtroute.h"
#include "gui/qtviews.h"
#include "guifixture.h"
#include "hooks/hooks.h"
#include "testsupport.h"

/* Qt keeps a few allocations of its platform for the process's life. */
extern "C" const char *__lsan_default_suppressions(void)
{
    // LeakSanitizer finds this function by its exact C name, hence the extern "C". Each
    // newline-separated pattern drops the leaks with a matching frame in their stack, so a leak of
    // a test's own that passes through libQt6 goes unreported too.
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libdbus\n";
}

namespace fs = std::filesystem;

namespace {

/* Texts of the top-level menus and of the items of one of them. */
QStringList topMenus(QMainWindow &w)
{
    // The texts keep their ampersands, so callers compare with "&File", not "File".
    QStringList names;
    for (QAction *a : w.menuBar()->actions()) names << a->text();
    return names;
}

// The menu is matched by its full text, ampersand included. An unknown menu gives an empty list,
// so a check that an item is absent also passes when the menu's name is misspelt. A submenu counts
// as one item, by its title; its own items are not listed.
QStringList itemsOf(QMainWindow &w, const QString &menu)
{
    QStringList names;
    for (QAction *a : w.menuBar()->actions())
        if (a->text() == menu && a->menu())
            for (QAction *item : a->menu()->actions())
                if (!item->isSeparator()) names << item->text();
    return names;
}

/* The installed program (guifixture.h) in the installation mode a test asks for. */
class Window : public InstalledWindow {
protected:
    // Must run before the frame or the application is made, since the menus and bars are built
    // from these settings. The two debug switches are written so that they agree: debug 5 gives 5
    // under [programmer] and true under [debug], debug 0 gives 0 and false. Start-up turns both
    // off when they disagree.
    void setMode(bool advanced, int debug)
    {
        utIniSetBool("programmer", "AdvancedInstall", advanced);
        utIniSetInt("programmer", "Debug", debug);
        utIniSetBool("debug", "Debug", debug != 0);
    }
    /* Start-up of the installed program; the test's exit callback back in force. */
    bool start(CdcApp &app)
    {
        // This start hides the fixture's: it takes no arguments and does not route messages to
        // dcMessageBox afterwards.
        answerPrompts();
        bool ok = app.InitInstance(QString::fromStdString(bin + "/fennic"));
        utSetExitCallback(nullptr);
        testInstallCallbacks();
        // Set a second time, so that prompts after start-up are recorded and answered by the test
        // whatever the start-up left in dcHost.
        answerPrompts();
        return ok;
    }
};

TEST_F(Window, StartUpLogsBesideTheExecutableAndShowsTheStartView)
{
    setMode(false, 0);
    CdcApp app;
    // Taken before start-up, so that a change of the working directory during it shows.
    const std::string startedIn = fs::current_path().string();
    ASSERT_TRUE(start(app)) << testLastMessage();
    EXPECT_STREQ(app.State().dcDataDir, data.c_str());
    /* the log beside the executable; the first Open dialog where the program was started */
    EXPECT_EQ(fs::current_path().string(), startedIn);
    // Guards the check above: had the test been started in bin, a move to bin would go unnoticed.
    EXPECT_NE(startedIn, bin);
    EXPECT_NE(testReadFile(bin + "/fenx.log").find("; Options for programmer"), std::string::npos);
    ASSERT_NE(app.Frame(), nullptr);
    EXPECT_TRUE(app.Frame()->isVisible());
    EXPECT_NE(qobject_cast<CdcStView *>(app.Frame()->centralWidget()), nullptr);
    EXPECT_EQ(app.Frame()->windowTitle(), "Fennic");
    EXPECT_EQ(app.Frame()->StatusText(), "Ready");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(Window, DebugSwitchesThatDisagreeAreTurnedOffAtStart)
{
    // Writes both switches on; the next line turns off only the one under [debug], which makes the
    // mismatch.
    setMode(false, 3);
    utIniSetBool("debug", "Debug", false);
    CdcApp app;
    ASSERT_TRUE(start(app));
    // The default of -1 tells a written 0 from a missing key.
    EXPECT_EQ(utIniGetInt("programmer", "Debug", -1), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "DC0014:  Please note that to use the debug mode options\nthere must be debug strings under both the [debug] section\nand the [programmer] section.  Because of this mismatch the\ndebugs have been modified under both sections to turn them off.");
    /* the frame was made after the switches agreed: no Debug menu */
    EXPECT_FALSE(topMenus(*app.Frame()).contains("&Debug"));
    app.ExitInstance();
}

TEST_F(Window, MenusAndToolBarsFollowTheInstallationMode)
{
    struct Case {
        bool advanced;
        int debug;
    } cases[] = {{false, 0}, {true, 0}, {false, 5}, {true, 5}};
    for (const Case &c : cases) {
        // The mode is written before each frame is constructed, and every case gets a frame of its
        // own. No application start is needed for this.
        setMode(c.advanced, c.debug);
        CdcFrame frame;
        frame.show();
        SCOPED_TRACE(testing::Message() << "advanced " << c.advanced << " debug " << c.debug);
        // Outside the advanced mode the menu lacks the item altogether, while the tool bar still
        // has the action but hides it; that is why the action is checked for null in every case.
        EXPECT_EQ(itemsOf(frame, "&File").contains("Save as *.&LOF File"), c.advanced);
        ASSERT_NE(frame.toolBarAction(DC_ID_SAVE_AS_LOF), nullptr);
        EXPECT_EQ(frame.toolBarAction(DC_ID_SAVE_AS_LOF)->isVisible(), c.advanced);
        EXPECT_EQ(topMenus(frame).contains("&Debug"), c.debug != 0);
        EXPECT_EQ(frame.debugToolBar()->isVisible(), c.debug != 0);
        EXPECT_TRUE(frame.mainToolBar()->isVisible());
        EXPECT_EQ(frame.mainToolBar()->windowTitle(), "Standard");
        EXPECT_EQ(frame.debugToolBar()->windowTitle(), "Debug Options");
        if (c.debug) {
            // Of the two connection buttons one shows at a time: a new frame in debug mode offers
            // Disconnect, and ShowConnectButtons(1) swaps it for Connect.
            EXPECT_FALSE(frame.toolBarAction(DC_ID_CONNECT)->isVisible());
            EXPECT_TRUE(frame.toolBarAction(DC_ID_DISCONNECT)->isVisible());
            frame.ShowConnectButtons(1);
            EXPECT_TRUE(frame.toolBarAction(DC_ID_CONNECT)->isVisible());
            EXPECT_FALSE(frame.toolBarAction(DC_ID_DISCONNECT)->isVisible());
        }
        EXPECT_EQ(topMenus(frame), (c.debug ? QStringList{"&File", "&Program", "&View", "&Configuration", "&Debug", "&Help"}
                                            : QStringList{"&File", "&Program", "&View", "&Configuration", "&Help"}));
    }
}

TEST_F(Window, MenuItemsCarryTheirPromptsShortcutsAndTheBeepSwitch)
{
    setMode(true, 0);
    CdcFrame frame;
    QAction *program = frame.menuAction(32775);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->statusTip(), "Program device on the board");
    EXPECT_EQ(frame.toolBarAction(32775)->toolTip(), "Program Device");
    EXPECT_EQ(program->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(frame.menuAction(32777)->shortcut(), QKeySequence("Ctrl+Y"));
    QAction *beep = frame.menuAction(DC_ID_MESSAGE_BEEP);
    EXPECT_TRUE(beep->isChecked());
    // The trigger both clears the check mark and writes the setting at once. The read below
    // defaults to true, so only a false really stored passes.
    beep->trigger();
    EXPECT_FALSE(beep->isChecked());
    EXPECT_FALSE(utIniGetBool("programmer", "EnableMessageBeep", true));
    /* commands the frame does not take itself go out by id */
    std::vector<int> sent;
    // The signal is delivered directly within the trigger call, so sent is filled without running
    // the event loop. The menu and the tool bar go out through the same signal.
    QObject::connect(&frame, &CdcFrame::command, [&](int id) { sent.push_back(id); });
    frame.menuAction(32818)->trigger();
    frame.toolBarAction(57601)->trigger();
    EXPECT_EQ(sent, (std::vector<int>{32818, 57601}));
}

TEST_F(Window, ClockPaneAndFrameSizeFromTheFont)
{
    setMode(false, 0);
    CdcFrame frame;
    // A twelve-hour clock without a leading zero: "9:05 PM" matches, "09:05 PM" does not.
    EXPECT_TRUE(QRegularExpression("^(1[0-2]|[0-9]):[0-5][0-9] (AM|PM)$").match(frame.ClockText()).hasMatch())
        << frame.ClockText().toStdString();
    QFontMetrics fm(QApplication::font());
    // The line height takes a third of the leading, in integer division. With ascent 12, descent 3
    // and leading 4 a line is 12 + 3 + 1 = 16 pixels, so the frame is 44 * 16 = 704 high, and 46 *
    // 16 = 736 in debug mode, two lines more.
    int line = fm.ascent() + fm.descent() + fm.leading() / 3;
    EXPECT_EQ(frame.size(), QSize(105 * fm.averageCharWidth(), 44 * line));
    setMode(false, 1);
    CdcFrame debugFrame;
    EXPECT_EQ(debugFrame.height(), 46 * line);
    /* the font's size is where the frame starts, not a limit: it can be enlarged */
    EXPECT_EQ(debugFrame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    debugFrame.resize(debugFrame.width() + 200, debugFrame.height() + 100);
    EXPECT_EQ(debugFrame.height(), 46 * line + 100);
}

TEST_F(Window, PlacementIsWrittenAtCloseAndReadAtTheFirstShow)
{
    setMode(false, 0);
    // The first four numbers are left, top, right and bottom, not a size: 630 - 30 and 440 - 40
    // give the 600 by 400 expected below.
    utIniSetString("system", "WndPosVars", "30 40 630 440 0 0");
    {
        CdcFrame frame;
        frame.show();
        EXPECT_EQ(frame.geometry(), QRect(30, 40, 600, 400));
        EXPECT_FALSE(frame.isMaximized());
        frame.setGeometry(50, 60, 500, 300);
        // Closing is what writes the placement, so the settings are read only after it.
        frame.close();
    }
    char line[UT_TEXT_SIZE];
    utIniGetString("system", "WndPosVars", "", line, sizeof line);
    // Right is 50 + 500 = 550 and bottom 60 + 300 = 360. The numbers after the first are padded to
    // four places, so the spaces are part of the expected text.
    EXPECT_STREQ(line, "50   60  550  360 0 0");
    char state[UT_TEXT_SIZE];
    utIniGetString("StoredWin Compact", "State", "", state, sizeof state);
    EXPECT_STRNE(state, "");
    /* none written: maximised */
    utIniSetString("system", "WndPosVars", nullptr);
    CdcFrame frame;
    frame.show();
    EXPECT_TRUE(frame.isMaximized());
}

TEST_F(Window, StartViewDrawsThePictureAtEightyByFiftyPercentCentred)
{
    CdcStView view;
    view.resize(1000, 600);
    // The view is never shown; grab paints it, and the picture's rectangle is read after that
    // paint.
    QImage shot = view.grab().toImage();
    // 80 percent of 1000 is 800 and 50 percent of 600 is 300; centring leaves (1000 - 800) / 2 =
    // 100 at the left and (600 - 300) / 2 = 150 at the top.
    EXPECT_EQ(view.LastPictureRect(), QRect(100, 150, 800, 300));
    QColor background = view.palette().color(QPalette::Base);
    // The samples lie just either side of the edges. Columns 100 to 899 belong to the picture, so
    // 99 and 900 are the nearest background columns.
    EXPECT_EQ(shot.pixelColor(99, 300), background);
    EXPECT_EQ(shot.pixelColor(500, 149), background);
    EXPECT_EQ(shot.pixelColor(900, 300), background);
    EXPECT_NE(shot.pixelColor(101, 300), background);
    EXPECT_NE(shot.pixelColor(500, 151), background);
}

TEST_F(Window, SwitchViewMakesTheProgrammingViewThatTakesTheViewMessages)
{
    setMode(false, 0);
    CdcApp app;
    ASSERT_TRUE(start(app));
    // The title is set before the switch because the new view shows the document's title.
    app.Document().m_strTitle = "-blink.lof-FNX6A30-PQ208";
    app.SwitchView(0);
    CdcView *view = qobject_cast<CdcView *>(app.Frame()->centralWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Title(), "-blink.lof-FNX6A30-PQ208");
    EXPECT_EQ(view->Mode(), 0);
    for (unsigned m : {0x464u, 0x466u, 0x468u, 0x469u, 0x46au}) EXPECT_TRUE(view->OnViewMessage(m)) << m;
    // A message the view does not take is not recorded either: the count below stays at the five
    // accepted.
    EXPECT_FALSE(view->OnViewMessage(0x470));
    EXPECT_EQ(view->Messages().size(), 5u);
    /* back to the start view, and twice more: a fresh view of the kind each time */
    app.SwitchView(0);
    EXPECT_NE(qobject_cast<CdcStView *>(app.Frame()->centralWidget()), nullptr);
    // From the start view the argument becomes the programming view's mode. The empty message list
    // shows that this is a new view and not the earlier one with its five messages.
    app.SwitchView(1);
    CdcView *second = qobject_cast<CdcView *>(app.Frame()->centralWidget());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Mode(), 1);
    EXPECT_TRUE(second->Messages().empty());
    app.ExitInstance();
}

TEST_F(Window, ProgressWindowUnderTheHooksCancelsAndReportsIt)
{
    setMode(false, 0);
    CdcApp app;
    ASSERT_TRUE(start(app));
    hkProgressBegin();
    CdcProgressDlg *dlg = app.ProgressWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Processing...");
    EXPECT_TRUE(dlg->isVisible());
    // A second begin keeps the window already open, and the single hkProgressEnd below closes it:
    // the begins are not counted.
    hkProgressBegin();
    EXPECT_EQ(app.ProgressWindow(), dlg);
    hkProgressText("Reading design");
    hkSetProgressRange(200);
    hkSetProgressPos(100);
    // Position 100 in a range of 200 is 50 percent.
    EXPECT_EQ(dlg->State().meter.percent, 50u);
    // Cancel asks for confirmation first: answered No, the process goes on, and only the Yes below
    // makes hkCheckAbort report the cancel.
    yesAnswer = false;
    dlg->CancelButton()->click();
    EXPECT_FALSE(hkCheckAbort());
    yesAnswer = true;
    dlg->CancelButton()->click();
    EXPECT_EQ(shown.back(), "Are you sure you want to cancel?");
    EXPECT_TRUE(hkCheckAbort());
    EXPECT_EQ(utAbortFlag, 1);
    // The flag is global and would reach later tests. It is cleared before the end call, so the
    // cancel text in the status bar does not depend on it at that moment.
    utAbortFlag = 0;
    hkProgressEnd();
    EXPECT_EQ(app.ProgressWindow(), nullptr);
    EXPECT_EQ(app.State().progressWindow, nullptr);
    EXPECT_EQ(app.Frame()->StatusText(), "User Cancel - Process stopped");
    app.ExitInstance();
}

TEST_F(Window, WatchFramesDifferAndMeterTextSplitsAcrossTheEdge)
{
    EXPECT_NE(CdcProgressDlg::WatchFrame(0).toImage(), CdcProgressDlg::WatchFrame(1).toImage());
    EXPECT_EQ(CdcProgressDlg::WatchFrame(0).toImage(), CdcProgressDlg::WatchFrame(7 % DC_WATCH_FRAMES).toImage());
    dcMeterState m;
    m.range = 200;
    // Position 50 of 200 is a quarter, so in a meter 200 pixels wide the filled part ends at
    // column 50: column 10 has the highlight colour and column 60 the base colour. Both are
    // sampled near the top edge, away from mid-height where text could colour the pixel.
    dcMeterSetPos(m, 50);
    CdcMeter meter(&m);
    meter.resize(200, 20);
    QImage shot = meter.grab().toImage();
    QColor caption = meter.palette().color(QPalette::Highlight);
    QColor window = meter.palette().color(QPalette::Base);
    EXPECT_EQ(shot.pixelColor(10, 2), caption);
    EXPECT_EQ(shot.pixelColor(60, 2), window);
}

} // namespace

TEST_F(Window, CommandsAndItemStatesGoToTheFirstHandlerThatTakesThem)
{
    setMode(false, 5);
    CdcApp app;
    ASSERT_TRUE(start(app)) << testLastMessage();
    qtClearCommandHandlers(); /* the command groups' own handlers out of the way: only the test's */
    std::vector<std::pair<char, int>> taken;
    // Returning false passes the command on to the next handler, in the order added. This one
    // takes only Connect; the second takes whatever reaches it.
    qtAddCommandHandler([&](int id) {
        if (id != DC_ID_CONNECT) return false;
        taken.push_back({'a', id});
        return true;
    });
    qtAddCommandHandler([&](int id) {
        taken.push_back({'b', id});
        return true;
    });
    // Returning false leaves an item to other update handlers. None takes Disconnect here, and it
    // stays enabled.
    qtAddUpdateHandler([](int id, qtCommandState &state) {
        if (id != DC_ID_CONNECT) return false;
        state.enabled = false;
        return true;
    });
    app.Frame()->menuAction(DC_ID_CONNECT)->trigger(); /* disabled by its update handler: dropped */
    app.Frame()->menuAction(DC_ID_DISCONNECT)->trigger();
    app.Frame()->menuAction(DC_ID_VIEW_STATUS)->trigger(); /* the frame's own: no handler sees it */
    EXPECT_EQ(taken, (std::vector<std::pair<char, int>>{{'b', DC_ID_DISCONNECT}}));
    // A disabled command still counts as routed: the answer is true, yet no handler runs and taken
    // keeps its one entry.
    EXPECT_TRUE(qtRouteCommand(DC_ID_CONNECT));
    EXPECT_EQ(taken.size(), 1u);
    // Brings the menu item and the tool-bar button of each command to the state its update handler
    // gives.
    app.Frame()->UpdateCommandStates();
    EXPECT_FALSE(app.Frame()->menuAction(DC_ID_CONNECT)->isEnabled());
    EXPECT_FALSE(app.Frame()->toolBarAction(DC_ID_CONNECT)->isEnabled());
    EXPECT_TRUE(app.Frame()->menuAction(DC_ID_DISCONNECT)->isEnabled());
    /* the status bar's item, checked while the bar shows: hidden above, shown again here */
    QStatusBar *bar = app.Frame()->statusBar();
    EXPECT_FALSE(bar->isVisibleTo(app.Frame()));
    EXPECT_FALSE(app.Frame()->menuAction(DC_ID_VIEW_STATUS)->isChecked());
    app.Frame()->menuAction(DC_ID_VIEW_STATUS)->trigger();
    EXPECT_TRUE(bar->isVisibleTo(app.Frame()));
    EXPECT_TRUE(app.Frame()->menuAction(DC_ID_VIEW_STATUS)->isChecked());
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(ViewMessageBox, EachKindHasItsIconAndButtonsUnderTheProgrammersCaption)
{
    // Widgets need a QApplication, and this test has no fixture to make one. QApplication keeps
    // references to argc and argv for its whole life, so they are static; the instance is shared
    // by later tests and not deleted here.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    struct Case {
        int32_t kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {1000, QMessageBox::NoIcon, QMessageBox::Ok},
        {1001, QMessageBox::Critical, QMessageBox::Ok},
        {1002, QMessageBox::Information, QMessageBox::Ok},
        {1003, QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel},
        {1004, QMessageBox::Information, QMessageBox::Yes | QMessageBox::No},
        {1005, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {1006, QMessageBox::NoIcon, QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Made without a parent, the box belongs to the caller, so the unique_ptr deletes it. It
        // is only inspected, never run, and so waits for no answer.
        std::unique_ptr<QMessageBox> box(qtMakeViewBox("text", c.kind, nullptr));
        EXPECT_EQ(box->icon(), c.icon);
        // The whole set is compared, so an extra button fails as well as a missing one.
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->windowTitle(), "Programmer");
        EXPECT_EQ(box->text(), "text");
    }
}
