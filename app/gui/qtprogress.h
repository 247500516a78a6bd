/*
** qtprogress.h -- the percentage meter widget and the modeless
** "Processing..." window of the host hooks.
**
** Both show the state of dcmeter.h: the meter paints the percentage text
** across the filled edge in two colours, the window adds the message
** line, the stopwatch and Cancel.  The window calls its clean-up
** function when it is destroyed.
*/
#ifndef APP_GUI_QTPROGRESS_H
#define APP_GUI_QTPROGRESS_H

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "dc/dcmeter.h"

class CdcMeter : public QWidget {
    Q_OBJECT
public:
    explicit CdcMeter(dcMeterState *state, QWidget *parent = nullptr);
    dcMeterState &State(void) { return *m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    dcMeterState *m_state; /* owned by the window that shows it */
};

class CdcProgressDlg : public QDialog {
    Q_OBJECT
public:
    /* cleanup is called once the window is destroyed; not cancellable hides Cancel. */
    CdcProgressDlg(QWidget *parent, void (*cleanup)(void), bool cancellable);
    ~CdcProgressDlg() override;

    dcProgressState &State(void) { return m_state; }
    /* Paint the message line and the meter from the state now. */
    void Refresh(void);
    /* The stopwatch's frame k (21 x 23 pixels). */
    static QPixmap WatchFrame(int k);
    QLabel *Watch(void) const { return m_watch; }
    QPushButton *CancelButton(void) const { return m_cancel; }

public slots:
    void reject() override;

private:
    dcProgressState m_state;
    void (*m_cleanup)(void);
    CdcMeter *m_meter;
    QLabel *m_watch;   /* control 1009 */
    QLabel *m_text;    /* control 1010, the message line */
    QPushButton *m_cancel;
    int m_shownFrame = -1;
};

#endif /* APP_GUI_QTPROGRESS_H */
