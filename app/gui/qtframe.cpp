/*
** qtframe.cpp -- the main frame (qtframe.h).
*/
#include "gui/qtframe.h"
#include "gui/qtroute.h"

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <ctime>

#include "db/dbtables.h"
#include "dc/dcframe.h"
#include "dd/ddrutil.h"

/*
** The menu as rows: level 0 opens a top-level menu, 1 an item of it, 2 an
** item of the last submenu; id 0 is a separator, id -1 opens a submenu.
*/
struct dcMenuRow {
    int level; /* 0 menu, 1 item, 2 submenu item */
    int id;    /* command id; 0 separator, -1 submenu */
    // The label in Qt's form, where "&" marks the access key. The part after a tab is cut off by
    // BuildMenu; the working shortcut comes from dcAccelerators, so a key changed here alone has
    // no effect.
    const char *text;
};

// The order of the rows is the structure: a level 1 row goes into the last level 0 menu, a level 2
// row into the last id -1 row of that menu, so moving a row can change its parent. RemoveDebugMenu
// and RemoveSaveAsLofItem find their targets by the labels "&Debug", "&File" and "Save as *.&LOF
// File"; changing one of these needs the same change there.
static const dcMenuRow dcMenuRows[] = {
    {0, -1, "&File"},
    {1, 57601, "&Open...\tCtrl+O"}, {1, 57603, "&Save Log File\tCtrl+S"},
    {1, 32773, "Save as *.&LOF File"}, {1, 32774, "Clos&e\tCtrl+e"}, {1, 0, nullptr},
    {1, 57616, "Recent File"}, {1, 0, nullptr}, {1, 57665, "E&xit"},
    {0, -1, "&Program"},
    {1, 32775, "&Program Device\tCtrl+P"}, {1, 32776, "&Test Device\tCtrl+T"},
    {1, 32777, "&System Test\tCtrl+Y"}, {1, 32778, "&Read Silicon Sig\tCtrl+R"}, {1, 32779, "St&op"},
    {0, -1, "&View"},
    {1, 32780, "View *.&zpr file"}, {1, 32781, "View *.&prg file"}, {1, 0, nullptr},
    {1, 59392, "Toggle &Toolbar"}, {1, 59393, "Toggle &Statusbar"}, {1, 32782, "Enable &Message Beep"},
    {0, -1, "&Configuration"},
    {1, 32784, "Communication &Port"}, {1, 135, "Default &Editor"},
    {0, -1, "&Debug"},
    {1, -1, "&Icc Test"}, {2, 32789, "&Normal Icc Test"}, {2, 32790, "&JTAG Icc Test"},
    {1, 0, nullptr},
    {1, -1, "&Debug Tools"}, {2, 32791, "&Verify Device"}, {2, 32792, "&Fast Verify Device"}, {2, 0, nullptr},
    {2, 32800, "&Skip To Open"}, {2, 32803, "Skip To Open From Link"}, {2, 32801, "Skip To &Open Single Link"},
    {2, 0, nullptr}, {2, 32802, "Skip To Program"}, {2, 32804, "Skip To Program From Link"}, {2, 0, nullptr},
    {2, 32798, "&Program From Link"}, {2, 32799, "Program Single Lin&k"}, {2, 0, nullptr},
    {2, 32795, "&Log Vpp"}, {2, 32796, "Log Vpp From Link"}, {2, 32797, "Log Vpp Single Link"}, {2, 0, nullptr},
    {2, 32806, "&ATVG Mode"}, {2, 0, nullptr},
    {2, 32805, "&Gen Pulses"}, {2, 32813, "Gen Link Pulse Pause"}, {2, 32814, "Gen Link Pulse"}, {2, 32819, "Tuning"},
    {2, 0, nullptr}, {2, 32793, "Dump Link Info"}, {2, 32794, "Dum Jtag Info"}, {2, 32815, "Misc Check"},
    {1, 0, nullptr},
    {1, -1, "Assign &Firmware"}, {2, 32808, "&Downgrade Firmware"}, {2, 32783, "&Update Firmware"},
    {1, 32807, "Assign &HW Id"}, {1, 0, nullptr},
    {1, 32811, "Build &Tech File"}, {1, 32812, "Build &All Tech Files"}, {1, 32809, "&Update fenx.ini"},
    {1, 32787, "&Connect Programmers"}, {1, 32788, "Disconnect &Programmer"}, {1, 32816, "Toggle Debug Toolbar"},
    {0, -1, "&Help"},
    {1, 57667, "&Help Topics\tCtrl+F1"}, {1, 0, nullptr}, {1, 32817, "Programmer Kit User's Guide"},
    {1, 0, nullptr}, {1, 32818, "&ZEB Versions..."}, {1, 57664, "&About Fennic..."},
};

/* The prompt of the message pane and the tool tip, where they differ from the item's text. */
struct dcCommandText {
    int id;
    const char *text; /* "prompt\ntool tip" */
};
// The tool tips are also lookup keys: context help (qthelp.cpp) takes a clicked button's tip as
// the keyword of its help section, so a changed tip needs a matching anchor in the help file.
static const dcCommandText dcCommandTexts[] = {
    {32775, "Program device on the board\nProgram Device"},
    {32779, "Stop Process\nStop"},
    {32782, "Enable done message beeo\nEnable done message beep"},
    {32791, "Verfify Device\nVerify Device"},
    {32809, "Update fenx.ini\nUpdate fenx.ini"},
    {57664, "Display program information\nAbout"},
    {57669, "Display help for clicked buttons\nHelp"},
    {135, "Choose the default text editor\nDefault Editor"},
};

/* Buttons of the two tool bars, 0 a separator. */
static const int dcMainButtons[] = {57601, 57603, 32773, 32774, 0,     32775, 32776, 32777, 32778,
                                    32779, 0,     32780, 32781, 0,     32784, 135,   0,     57664, 57669};
static const int dcDebugButtons[] = {32807, 32808, 32783, 0,     32790, 32789, 0,     32791, 32792,
                                     32800, 32801, 0,     32798, 32799, 32795, 32806, 32805, 32793,
                                     0,     32811, 32809, 0,     32787, 32788};

/* Accelerators: key and command.  Help Topics takes the key its menu item shows; the operator's help
   (RMA.html) names the same keys. */
static const struct {
    const char *key;
    int id;
} dcAccelerators[] = {{"Ctrl+E", 32774}, {"Ctrl+O", 57601}, {"Ctrl+P", 32775},  {"Ctrl+R", 32778},
                      {"Ctrl+S", 57603}, {"Ctrl+T", 32776}, {"Ctrl+Y", 32777},  {"Ctrl+F1", 57667},
                      {"Ctrl+Shift+F1", 57669}};

/* The item's text without its accelerator key mark and shortcut. */
static QString dcPlainText(const char *text)
{
    // "&Open..." followed by a tab and "Ctrl+O" becomes "Open...".
    QString s = QString::fromLatin1(text);
    s = s.section('\t', 0, 0);
    s.remove('&');
    return s;
}

/* The menu text of a command id, for buttons that have no text of their own. */
static const char *dcMenuText(int id)
{
    // The first row with the id wins. Separators share id 0 and submenus id -1, so only command
    // ids give a meaningful text here.
    for (const dcMenuRow &row : dcMenuRows)
        if (row.id == id) return row.text;
    return id == 57669 ? "Context Help" : "";
}

// The menu text serves as prompt and tip unless dcCommandTexts has an entry for the id. Qt sends
// the status tip to the status bar while the mouse is over the action, and the messageChanged
// handler set up in the constructor copies it to the message pane.
static void dcSetTexts(QAction *action, int id)
{
    QString prompt = dcPlainText(dcMenuText(id)), tip = prompt;
    for (const dcCommandText &t : dcCommandTexts)
        if (t.id == id) {
            // Id 32775 gives the prompt "Program device on the board" and the tip "Program
            // Device".
            QString both = QString::fromLatin1(t.text);
            prompt = both.section('\n', 0, 0);
            tip = both.section('\n', 1, 1);
        }
    action->setStatusTip(prompt);
    action->setToolTip(tip);
    action->setData(id);
}

static bool dcAdvancedInstall(void) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "AdvancedInstall", false); }

/* The programmer's Debug option, as the start-up loads it from "programmer"/"Debug". */
static int dcDebugOption(void) { return utIniGetInt(dbToolTable[DB_TOOL_PROGRAMMER], "Debug", 0); }

// Read from the settings at each call and not kept in the frame; a missing entry counts as on.
static bool dcMessageBeep(void) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], "EnableMessageBeep", true); }

// The steps depend on their order. The mode is read first because SizeToFont needs m_debugRows,
// and the bars exist before the pruning because HideSaveAsLofButton exits the program without a
// main bar. The full menu and both bars are built in every mode and then cut down, so the lookups
// by id work the same way in all of them.
CdcFrame::CdcFrame()
{
    m_advanced = dcAdvancedInstall();
    m_debug = dcDebugOption() != 0;
    m_debugRows = m_debug ? 2 : 0;
    SizeToFont();
    BuildMenu();
    m_mainBar = BuildToolBar(DC_TOOLBAR_MAIN, "Standard", dcMainButtons,
                             (int)(sizeof dcMainButtons / sizeof dcMainButtons[0]));
    m_debugBar = BuildToolBar(DC_TOOLBAR_DEBUG, "Debug Options", dcDebugButtons,
                              (int)(sizeof dcDebugButtons / sizeof dcDebugButtons[0]));
    if (!m_advanced) {
        RemoveSaveAsLofItem();
        HideSaveAsLofButton();
    }
    // The settings hold the state of this item, so its mark is loaded here; the marks of the bar
    // items come from CheckBarItems instead.
    if (QAction *beep = menuAction(DC_ID_MESSAGE_BEEP)) beep->setChecked(dcMessageBeep());
    if (!m_debug) {
        RemoveDebugMenu();
        m_debugBar->hide();
    } else {
        ShowConnectButtons(0);
    }
    m_message = new QLabel("Ready");
    statusBar()->addWidget(m_message, 1);
    for (const char *indicator : {"CAP", "NUM", "SCRL"}) {
        QLabel *pane = new QLabel(indicator);
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
    m_clock = new QLabel("00:00 AM");
    // The width of the sample text is kept as a minimum, so that a shorter time does not make the
    // pane shrink and the status bar shift.
    m_clock->setMinimumWidth(m_clock->sizeHint().width());
    statusBar()->addPermanentWidget(m_clock);
    // Fills the pane at once; the timer's first tick comes a second later.
    OnUpdateClock();
    connect(&m_clockTimer, &QTimer::timeout, this, &CdcFrame::OnUpdateClock);
    m_clockTimer.start(1000);
    connect(&m_idleTimer, &QTimer::timeout, this, &CdcFrame::UpdateCommandStates);
    m_idleTimer.start(250);
    // An empty message means that the last tip has gone, and the pane returns to "Ready". This
    // also replaces a text set by SetStatusText, which therefore stays only until the next change
    // of message.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &m) {
        m_message->setText(m.isEmpty() ? QString("Ready") : m);
    });
    UpdateFrameTitle(QString());
}

void qtFontMeasures(int &lineHeight, int &charWidth)
{
    QFontMetrics fm(QApplication::font());
    lineHeight = dcLineHeight(fm.ascent() + fm.descent(), fm.leading(), 0);
    charWidth = fm.averageCharWidth();
}

void CdcFrame::SizeToFont(void)
{
    qtFontMeasures(m_lineHeight, m_charWidth);
    QSize screen(0, 0);
    // Without a primary screen the size stays 0 by 0 and is passed on like that.
    if (QScreen *s = QApplication::primaryScreen()) screen = s->availableSize();
    dcFrameSize size = dcSizeToFont(m_lineHeight, m_charWidth, m_debugRows != 0, screen.width(), screen.height());
    /* the font's size is where the window starts; the operator may make it larger (the view's layout
       stretches) or smaller (the view scrolls) */
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(size.x, size.y, size.width, size.height);
}

// Turns the rows into menus, then attaches the shortcuts. Each action sends its id through
// Dispatch and is entered in m_menuItems, where menuAction and the update pass find it.
void CdcFrame::BuildMenu(void)
{
    QMenu *top = nullptr, *sub = nullptr;
    for (const dcMenuRow &row : dcMenuRows) {
        if (row.level == 0) {
            top = menuBar()->addMenu(QString::fromLatin1(row.text));
            connect(top, &QMenu::aboutToShow, this, &CdcFrame::UpdateCommandStates);
            // A submenu does not carry over into the next top-level menu. A level 2 row must
            // therefore follow an id -1 row of its own menu, or there is no menu to add it to.
            sub = nullptr;
            continue;
        }
        QMenu *into = row.level == 2 ? sub : top;
        if (row.id == 0) {
            into->addSeparator();
        } else if (row.id == -1) {
            sub = into->addMenu(QString::fromLatin1(row.text));
        } else {
            QString text = QString::fromLatin1(row.text).section('\t', 0, 0);
            QAction *a = into->addAction(text);
            dcSetTexts(a, row.id);
            // The copy is captured by value, because the row reference ends with the loop pass
            // while the action lives on.
            int id = row.id;
            connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
            m_menuItems[id] = a;
        }
    }
    /* a command without a menu item (context help) takes its key on the frame itself, so that it works
       whether or not its button's bar shows */
    for (auto &acc : dcAccelerators) {
        QAction *a = menuAction(acc.id);
        if (!a) {
            a = new QAction(this);
            int id = acc.id;
            connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
            addAction(a);
        }
        // Setting the shortcut on the menu item itself also makes Qt show the key beside the text.
        a->setShortcut(QKeySequence(QString::fromLatin1(acc.key)));
        a->setData(acc.id);
        m_keys[acc.id] = a;
    }
    // These four lookups are not checked for null, so the rows must keep the items of these ids.
    // Items made checkable here are the ones whose mark UpdateCommandStates applies.
    menuAction(DC_ID_MESSAGE_BEEP)->setCheckable(true);
    menuAction(DC_ID_VIEW_TOOLBAR)->setCheckable(true);
    menuAction(DC_ID_VIEW_STATUS)->setCheckable(true);
    menuAction(DC_ID_DEBUG_TOOLBAR)->setCheckable(true);
}

QToolBar *CdcFrame::BuildToolBar(int barId, const char *title, const int *ids, int count)
{
    QToolBar *bar = new QToolBar(QString::fromLatin1(title), this);
    // Qt's saveState and restoreState recognise a tool bar by its object name, so a different name
    // would lose the stored place of the bar.
    bar->setObjectName(QString("bar%1").arg(barId));
    for (int i = 0; i < count; i++) {
        if (ids[i] == 0) {
            bar->addSeparator();
            continue;
        }
        int id = ids[i];
        QAction *a = bar->addAction(dcPlainText(dcMenuText(id)));
        dcSetTexts(a, id);
        connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
        // One number holds command and bar, so the same command can have a button on both bars.
        // The command is key / 1000 and the bar key % 1000, which works while bar ids stay between
        // 0 and 999; command 32775 on a bar numbered 5 would be 32775005.
        m_barButtons[id * 1000 + barId] = a;
    }
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

QAction *CdcFrame::menuAction(int id) const
{
    auto it = m_menuItems.find(id);
    return it == m_menuItems.end() ? nullptr : it->second;
}

// Looks in the main bar first, so a command on both bars would give the main bar's button.
QAction *CdcFrame::toolBarAction(int id) const
{
    for (int bar : {DC_TOOLBAR_MAIN, DC_TOOLBAR_DEBUG}) {
        auto it = m_barButtons.find(id * 1000 + bar);
        if (it != m_barButtons.end()) return it->second;
    }
    return nullptr;
}

QAction *CdcFrame::acceleratorAction(int id) const
{
    auto it = m_keys.find(id);
    return it == m_keys.end() ? nullptr : it->second;
}

// Runs four times a second as well as before a menu opens, so the update handlers it calls should
// be quick.
void CdcFrame::UpdateCommandStates(void)
{
    auto apply = [](int id, QAction *a, int bar) {
        // The handler starts from the action's present state and changes only what it wants to.
        // When no handler answers for the id, the action is left as it is. Bar 0 tells the handler
        // that it is asked about a menu item.
        qtCommandState state{a->isEnabled(), a->isChecked(), bar};
        if (!qtRouteUpdate(id, state)) return;
        a->setEnabled(state.enabled);
        if (a->isCheckable()) a->setChecked(state.checked);
    };
    for (auto &[id, a] : m_menuItems) apply(id, a, 0);
    for (auto &[key, a] : m_barButtons) apply(key / 1000, a, key % 1000);
    // Comes last so that the real visibility of the bars decides their marks, whatever a handler
    // has set. setChecked does not emit triggered, so none of this runs a command.
    CheckBarItems();
}

/* The frame's own items are checked while their bar shows. */
void CdcFrame::CheckBarItems(void)
{
    const std::pair<int, QWidget *> bars[] = {
        {DC_ID_VIEW_TOOLBAR, m_mainBar}, {DC_ID_DEBUG_TOOLBAR, m_debugBar}, {DC_ID_VIEW_STATUS, statusBar()}};
    // isVisibleTo asks whether the bar would show if the frame did, so the marks are right even
    // before the frame itself is on the screen.
    for (const auto &[id, bar] : bars)
        if (QAction *a = menuAction(id); a && bar) a->setChecked(bar->isVisibleTo(this));
}

// Takes the menu off the bar but leaves its actions in m_menuItems, so menuAction still finds
// them. A second call finds no such menu and does nothing.
void CdcFrame::RemoveDebugMenu(void)
{
    for (QAction *top : menuBar()->actions())
        if (top->text() == "&Debug") {
            menuBar()->removeAction(top);
            return;
        }
}

void CdcFrame::RemoveSaveAsLofItem(void)
{
    for (QAction *top : menuBar()->actions()) {
        if (top->text() != "&File" || !top->menu()) continue;
        for (QAction *item : top->menu()->actions())
            if (item->text().compare("Save as *.&LOF File", Qt::CaseInsensitive) == 0) {
                top->menu()->removeAction(item);
                // The entry goes too, so that menuAction gives null for the item and the update
                // pass no longer visits it.
                m_menuItems.erase(DC_ID_SAVE_AS_LOF);
                return;
            }
        return;
    }
}

void CdcFrame::HideSaveAsLofButton(void)
{
    if (!m_mainBar) utExit("DC0307:  pToolbar not found");
    // A tool bar's button is shown and hidden through its action, not through the button widget.
    if (QAction *a = toolBarAction(DC_ID_SAVE_AS_LOF)) a->setVisible(false);
}

void CdcFrame::ShowConnectButtons(int disconnected)
{
    if (!m_debugBar) return;
    // Asks for the debug bar's key directly, since toolBarAction would prefer a button of the main
    // bar.
    auto find = [this](int id) { return m_barButtons.count(id * 1000 + DC_TOOLBAR_DEBUG)
                                            ? m_barButtons[id * 1000 + DC_TOOLBAR_DEBUG] : nullptr; };
    if (QAction *c = find(DC_ID_CONNECT)) c->setVisible(disconnected == 1);
    if (QAction *d = find(DC_ID_DISCONNECT)) d->setVisible(disconnected != 1);
}

// Works in one direction: an option now 0 takes the debug items away and sizes the frame again
// without the extra rows, but an option turned on does not bring back the menu or the bar.
// Clearing m_debug also makes closeEvent store the layout under the name of the plain mode.
void CdcFrame::ApplyDebugSetting(void)
{
    m_debugRows = dcDebugOption() != 0 ? 2 : 0;
    if (dcDebugOption() == 0) {
        m_debug = false;
        m_debugBar->hide();
        RemoveDebugMenu();
        SizeToFont();
    }
}

void CdcFrame::SetStatusText(const char *text)
{
    m_message->setText(QString::fromLocal8Bit(text));
    // repaint draws without waiting for the event loop, so the text appears even while a long
    // operation keeps the loop from running.
    m_message->repaint();
}

// The two parts are joined as they are, so the document's title must bring its own separator; an
// empty one leaves "Fennic".
void CdcFrame::UpdateFrameTitle(const QString &documentTitle) { setWindowTitle("Fennic" + documentTitle); }

void CdcFrame::OnUpdateClock(void)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    m_clock->setText(QString::fromStdString(dcClockText(local.tm_hour, local.tm_min)));
}

void CdcFrame::OnToggleMessageBeep(void)
{
    bool on = !dcMessageBeep();
    utIniSetBool(dbToolTable[DB_TOOL_PROGRAMMER], "EnableMessageBeep", on);
    // The mark is set from the stored value read back, so it shows what the settings now hold and
    // not just what was asked for.
    if (QAction *beep = menuAction(DC_ID_MESSAGE_BEEP)) beep->setChecked(dcMessageBeep());
}

// Every menu item, button and frame shortcut ends here. The frame handles its own commands and
// passes the others on through the signal.
void CdcFrame::Dispatch(int id)
{
    switch (id) {
    case DC_ID_MESSAGE_BEEP: OnToggleMessageBeep(); return;
    case DC_ID_VIEW_TOOLBAR: m_mainBar->setVisible(!m_mainBar->isVisibleTo(this)); break;
    case DC_ID_DEBUG_TOOLBAR: m_debugBar->setVisible(!m_debugBar->isVisibleTo(this)); break;
    case DC_ID_VIEW_STATUS: statusBar()->setVisible(!statusBar()->isVisibleTo(this)); break;
    // Goes through closeEvent, so leaving by the menu stores placement and layout as the window's
    // close button does.
    case DC_ID_APP_EXIT: close(); return;
    default: emit command(id); return;
    }
    // Qt has already flipped the mark of a clicked checkable item, while a click on a button flips
    // none; setting the marks from the bars makes both ways agree.
    CheckBarItems();
}

void CdcFrame::showEvent(QShowEvent *event)
{
    if (m_firstActivation) {
        // Cleared before the call, so that a show event caused by ActivateFrame cannot start it
        // again. Later shows, such as a return from the minimised state, keep the placement the
        // operator has chosen.
        m_firstActivation = false;
        ActivateFrame();
    }
    CheckBarItems();
    QMainWindow::showEvent(event);
}

// The normal rectangle is set before the window state, so that a window opened maximised or
// minimised has a size to return to.
void CdcFrame::ActivateFrame(void)
{
    char line[UT_TEXT_SIZE];
    utIniGetString("system", "WndPosVars", "", line, sizeof line);
    dcWndPos pos = dcParseWndPos(line);
    setGeometry(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top);
    char state[8192];
    // The name depends on the mode, so a layout stored with the debug bar is not applied to a
    // plain installation.
    utIniGetString(dcToolBarLayoutName(m_advanced, m_debug), "State", "", state, sizeof state);
    // Without a stored state the bars stay as the constructor placed them.
    if (state[0]) restoreState(QByteArray::fromBase64(QByteArray(state)));
    switch (dcWndPosShowState(pos)) {
    case DC_SHOW_MINIMISED:
        // Both flags together let a window that was maximised before it was minimised return to
        // maximised.
        setWindowState(pos.maximised ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized);
        break;
    case DC_SHOW_MAXIMISED: setWindowState(Qt::WindowMaximized); break;
    case DC_SHOW_NORMAL: setWindowState(Qt::WindowNoState); break;
    }
}

void CdcFrame::closeEvent(QCloseEvent *event)
{
    // The rectangle of the unmaximised window is stored even when it closes maximised; the current
    // one serves only if Qt has none.
    QRect normal = normalGeometry();
    if (!normal.isValid()) normal = geometry();
    Qt::WindowStates s = windowState();
    // QRect::right() is left + width - 1, so 1 is added to store the edge just outside. A window
    // at left 100 and 800 wide has right() 899 and stores 900, and ActivateFrame gets 900 - 100 =
    // 800 back.
    dcWndPos pos{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1,
                 (s & Qt::WindowMinimized) ? 1 : 0, (s & Qt::WindowMaximized) ? 1 : 0};
    utIniSetString("system", "WndPosVars", dcFormatWndPos(pos).c_str());
    // Base64 turns the binary state into plain text that fits an ini entry.
    utIniSetString(dcToolBarLayoutName(m_advanced, m_debug), "State", saveState().toBase64().constData());
    QMainWindow::closeEvent(event);
}
