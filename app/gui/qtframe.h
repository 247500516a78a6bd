/*
** qtframe.h -- the main frame: menu, the main and debug tool bars, the
** status bar with its clock, and the one view.
**
** The frame prunes its menu and tool bars to the installation: without
** "programmer"/"AdvancedInstall" no Save as LOF item or button; with the
** programmer's Debug option 0 no Debug menu and no debug tool bar.  Its
** size comes from the application font, as the size it starts at (the
** operator may enlarge it; the view stretches); its placement is read from
** "system"/"WndPosVars" at the first show and written back at close,
** with the tool-bar layout (Qt's saved state) under the mode's name.
** Every menu item and button sends its command id through command().
*/
#ifndef APP_GUI_QTFRAME_H
#define APP_GUI_QTFRAME_H

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <map>

#include "dc/dcids.h"


/* The application font's line height and average char width, as the frame and the views lay out by them. */
void qtFontMeasures(int &lineHeight, int &charWidth);

class CdcFrame : public QMainWindow {
    Q_OBJECT
public:
    CdcFrame();

    /* The installation's mode as this frame was made for it. */
    bool advanced(void) const { return m_advanced; }
    bool debug(void) const { return m_debug; }

    /* Debug tool bar: 1 shows Connect and hides Disconnect; else the reverse. */
    void ShowConnectButtons(int disconnected);
    /* After fenx.ini was read again: a Debug option now 0 removes the debug items. */
    void ApplyDebugSetting(void);
    /* Pane 0 of the status bar, painted at once. */
    void SetStatusText(const char *text);
    QString StatusText(void) const { return m_message->text(); }
    /* The frame's title: "Fennic" and the document's title. */
    void UpdateFrameTitle(const QString &documentTitle);
    /* The clock pane's text now. */
    void OnUpdateClock(void);
    QString ClockText(void) const { return m_clock->text(); }

    /* The frame's bars and items by command id (tests and the views). */
    QToolBar *mainToolBar(void) const { return m_mainBar; }
    QToolBar *debugToolBar(void) const { return m_debugBar; }
    QAction *menuAction(int id) const;
    QAction *toolBarAction(int id) const;
    /* The action that carries a command's accelerator key; null when the command has none. */
    QAction *acceleratorAction(int id) const;
    /* Asks the update handlers (qtroute.h) for every item's and button's state and applies it;
       done before a menu opens and on the frame's idle pass. */
    void UpdateCommandStates(void);
    /* The bars' items checked while their bar shows. */
    void CheckBarItems(void);

signals:
    void command(int id);

protected:
    void showEvent(QShowEvent *event) override;
    /* No context menu of the bars: a hidden bar (the debug one of a plain installation) stays hidden. */
    QMenu *createPopupMenu() override { return nullptr; }
    void closeEvent(QCloseEvent *event) override;

private:
    void SizeToFont(void);
    void BuildMenu(void);
    QToolBar *BuildToolBar(int barId, const char *title, const int *ids, int count);
    void RemoveDebugMenu(void);
    void RemoveSaveAsLofItem(void);
    void HideSaveAsLofButton(void);
    void OnToggleMessageBeep(void);
    void ActivateFrame(void);
    void Dispatch(int id);

    bool m_advanced = false;
    bool m_debug = false;
    int m_lineHeight = 0;                /* one text line of the application font */
    int m_charWidth = 0;                 /* its average char width */
    int m_debugRows = 0;                 /* 2 extra lines in debug mode */
    bool m_firstActivation = true;       /* cleared at the first show */
    QToolBar *m_mainBar = nullptr;       /* "Standard" */
    QToolBar *m_debugBar = nullptr;      /* "Debug Options" */
    QLabel *m_message = nullptr;         /* status pane 0 */
    QLabel *m_clock = nullptr;           /* the clock pane */
    QTimer m_idleTimer;                  /* 250 ms: the update handlers' idle pass */
    QTimer m_clockTimer;                 /* 1000 ms */
    std::map<int, QAction *> m_menuItems;    /* menu items by id */
    std::map<int, QAction *> m_barButtons;   /* tool-bar buttons by id */
    std::map<int, QAction *> m_keys;         /* the actions holding the accelerators, by id */
};

#endif /* APP_GUI_QTFRAME_H */
