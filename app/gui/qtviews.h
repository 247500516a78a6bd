/*
** qtviews.h -- the two views the frame shows, one at a time: the start
** view (the start-screen picture, centred at 80 % by 50 % of the view)
** while no design is open, and the programming view while one is.
**
** The programming view here is a stand-in that shows the document's
** title and takes the view messages without acting on them; the main
** view's code replaces it in this library.
*/
#ifndef APP_GUI_QTVIEWS_H
#define APP_GUI_QTVIEWS_H

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>
#include <vector>

/* Messages of the application and the sessions to the programming view. */
enum {
    DC_MSG_READY_TO_PROGRAM = 0x464, /* open the session */
    DC_MSG_SOCKET_SELECTED = 0x465,  /* a socket was clicked */
    DC_MSG_CLOSE_SESSION = 0x466,    /* close the session */
    DC_MSG_NOT_READY = 0x468,        /* programmers not ready */
    DC_MSG_ENABLE = 0x469,           /* enable the commands */
    DC_MSG_DISABLE = 0x46a           /* disable them */
};

class CdcStView : public QWidget {
    Q_OBJECT
public:
    explicit CdcStView(QWidget *parent = nullptr);
    /* The start-screen picture (432 x 240), drawn by the program itself. */
    static const QImage &Picture(void);
    /* Where the last paint put the picture. */
    QRect LastPictureRect(void) const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_drawn; /* the picture's rectangle at the last paint */
};

class CdcView : public QWidget {
    Q_OBJECT
public:
    /* mode: 1 when the programmers were disconnected by the user, else 0. */
    CdcView(int mode, const QString &title, QWidget *parent = nullptr);
    int Mode(void) const { return m_mode; }
    QString Title(void) const { return m_title->text(); }
    /* A view message: true when it is one the view knows (taken without effect here). */
    bool OnViewMessage(unsigned message);
    /* The messages taken, in order. */
    const std::vector<unsigned> &Messages(void) const { return m_messages; }

private:
    int m_mode;
    QLabel *m_title;
    std::vector<unsigned> m_messages;
};

#endif /* APP_GUI_QTVIEWS_H */
