/*
** qtcontrols.h -- the small controls the programming view builds its
** screen from: group panels with rows of one-line labels, the caption of
** a programmer panel, the lamp column of one programmer that the operator
** clicks to select a socket, the failure-reason field, the sunken bars
** behind the panels and the read-only screen log.
**
** The geometry (label rows, lamp rows, the hit test, captions and the
** reason texts) is dcviewlayout.h's; these classes only draw it.
*/
#ifndef APP_GUI_QTCONTROLS_H
#define APP_GUI_QTCONTROLS_H

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <vector>
#include <string>

#include "dc/dcscreenlog.h"
#include "dc/dcsession.h"

/* A sunken black panel over (left, top, right, bottom): the caption's and the lamp column's ground. */
void qtDrawSunkenPanel(QPainter &p, int left, int top, int right, int bottom);

/* A one-line label: the rows of the group panels and "Completion:". */
class CdcLabel : public QLabel {
    Q_OBJECT
public:
    explicit CdcLabel(QWidget *parent = nullptr);
    /* Sets the shown text; returns 1. */
    int SetText(const char *text);

signals:
    /* A new text was set: the view widens its groups when the text needs more room. */
    void textSet(void);
};

/* A titled group box holding label rows. */
class CdcGroupPanel : public QGroupBox {
    Q_OBJECT
public:
    CdcGroupPanel(const char *title, QWidget *parent = nullptr);
    /* Makes count label rows, each lineHeight high, left and right 2 char widths in; ids baseId + 2 + i. */
    void CreateLabels(int count, int baseId, int lineHeight, int charWidth);
    /* Repositions the rows after the panel was resized. */
    void PlaceLabels(void);
    /* The panel's width at which every row's text fits. */
    int FittingWidth(void) const;
    CdcLabel *Label(int i) const { return i >= 0 && i < (int)m_labels.size() ? m_labels[i] : nullptr; }
    int LabelCount(void) const { return (int)m_labels.size(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<CdcLabel *> m_labels;
    int m_lineHeight = 0; /* the view's line height */
    int m_charWidth = 0;  /* the view's char width */
};

/* A sunken frame behind a row of programmer panels. */
class CdcBar : public QFrame {
    Q_OBJECT
public:
    explicit CdcBar(QWidget *parent = nullptr);
};

/*
** The caption of a programmer panel: a sunken black panel with the
** programmer's hardware id and gang letter in green; nothing on it for
** gang id 0.
*/
class CdcSocketLabel : public QWidget {
    Q_OBJECT
public:
    explicit CdcSocketLabel(QWidget *parent = nullptr);
    void SetProgrammer(uint32_t hwId, uint16_t gangId);
    /* The text drawn on the panel ("" none). */
    std::string Caption(void) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t m_hwId = 0;   /* hardware id of the panel's programmer */
    uint16_t m_gangId = 0; /* its gang id; 0 shows nothing */
};

/*
** The lamp column of one programmer: a red and a green lamp for each
** socket, socket 0 in the lowest row.  A click on the lamps of a socket
** that is not selected selects it alone and reports (programmer, socket)
** through onSelect; the view posts its selection message from there.
*/
class CdcSocketButton : public QWidget {
    Q_OBJECT
public:
    explicit CdcSocketButton(QWidget *parent = nullptr);
    SocketBlock &Block(void) { return m_block; }
    /* Sets the socket count and redraws. */
    void SetSocketCount(uint32_t count);
    /* Draws the lamps again from the records. */
    void Redraw(void);
    /* The lamp images: a grid of 23 x 23 cells, x 0 unlit and x 23 lit; y 0 green, 23 red, 46 green and 69
       red on the selection background. */
    static const QImage &LampImages(void);

    std::function<void(uint32_t programmer, uint32_t socket)> onSelect; /* a new socket was clicked */

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    SocketBlock m_block;
};

/*
** The failure-reason field: a disabled edit that keeps the failure text of
** the last device result as its help keyword.  Being disabled it takes no
** click, so its help on the failure text cannot be asked for.
*/
class CdcReasonBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CdcReasonBox(QWidget *parent = nullptr);
    /* 1 with the code's failure text kept, 0 with an empty text for any other code. */
    int SetReason(uint32_t code);
    const std::string &Keyword(void) const { return m_keyword; }

private:
    std::string m_keyword; /* failure text of the last result */
};

/* The read-only screen log: shows the lines of the screen-log model, scrolled to the end. */
class CdcTranStatus : public QPlainTextEdit {
    Q_OBJECT
public:
    CdcTranStatus(dcScreenLog *log, QWidget *parent = nullptr);
    /* Shows the model's lines again and scrolls to the last. */
    void Refresh(void);

private:
    dcScreenLog *m_log;
};

#endif /* APP_GUI_QTCONTROLS_H */
