/*
** qtviews.cpp -- the start view and the programming view's stand-in
** (qtviews.h).
*/
#include "gui/qtviews.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "dc/dcframe.h"

CdcStView::CdcStView(QWidget *parent) : QWidget(parent) { setAutoFillBackground(false); }

const QImage &CdcStView::Picture(void)
{
    static QImage picture;
    if (picture.isNull()) {
        picture = QImage(432, 240, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient sky(0, 0, 0, 240);
        sky.setColorAt(0, QColor(0, 32, 96));
        sky.setColorAt(1, QColor(0, 112, 160));
        p.fillRect(picture.rect(), sky);
        p.setPen(QColor(255, 255, 255));
        QFont big("Sans", 40, QFont::Bold);
        p.setFont(big);
        p.drawText(QRect(0, 40, 432, 100), Qt::AlignCenter, "Fennic");
        p.setFont(QFont("Sans", 10));
        p.drawText(QRect(0, 140, 432, 40), Qt::AlignCenter, "Gang programmer for one-time programmable FPGAs");
        p.setPen(QPen(QColor(255, 200, 0), 4));
        p.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    }
    return picture;
}

void CdcStView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    QRect r = rect();
    dcRect target = dcStartPictureRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    m_drawn = QRect(target.left, target.top, target.width, target.height);
    if (target.width > 0 && target.height > 0) p.drawImage(m_drawn, Picture());
}

CdcView::CdcView(int mode, const QString &title, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    QVBoxLayout *layout = new QVBoxLayout(this);
    m_title = new QLabel(title);
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
}

bool CdcView::OnViewMessage(unsigned message)
{
    switch (message) {
    case DC_MSG_READY_TO_PROGRAM:
    case DC_MSG_CLOSE_SESSION:
    case DC_MSG_NOT_READY:
    case DC_MSG_ENABLE:
    case DC_MSG_DISABLE:
        m_messages.push_back(message);
        return true;
    default:
        return false;
    }
}
