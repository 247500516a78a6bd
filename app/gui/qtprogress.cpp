/*
** qtprogress.cpp -- meter widget and progress window (qtprogress.h).
*/
#include "gui/qtprogress.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "dd/ddrutil.h"

// Draws a percentage meter and the progress window around it. The window owns the state, and the
// meter holds a pointer to its part, so code that runs a job changes the state through State() and
// calls Refresh to show it. Cancel does not stop the job itself: it is recorded in the state and
// the window hides, while the object lives on until its owner deletes it.
CdcMeter::CdcMeter(dcMeterState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setMinimumHeight(20);
}

void CdcMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor window = palette().color(QPalette::Base), caption = palette().color(QPalette::Highlight);
    QRect r = rect();
    // The rectangle is passed with edges just outside the area, so left + width is used and not
    // QRect::right(), which is one less.
    dcMeterRect fill = dcMeterFill(*m_state, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    QRect filled(fill.left, fill.top, fill.right - fill.left, fill.bottom - fill.top);
    QString text = QString::fromStdString(dcMeterText(*m_state));
    if (m_state->direction == DC_METER_BLANK) return;
    /* the unfilled part: caption-coloured text on the window colour */
    p.fillRect(r, window);
    p.setPen(caption);
    p.drawText(r, Qt::AlignCenter, text);
    /* the filled part: window-coloured text on the caption colour */
    p.setClipRect(filled);
    p.fillRect(filled, caption);
    p.setPen(window);
    p.drawText(r, Qt::AlignCenter, text);
}

CdcProgressDlg::CdcProgressDlg(QWidget *parent, void (*cleanup)(void), bool cancellable)
    : QDialog(parent), m_cleanup(cleanup)
{
    if (!cleanup) utExit("DCxxxx:  Need to assign a cleanup function for CProgress.");
    setWindowTitle("Processing...");
    setModal(false);
    m_state.cancellable = cancellable ? 1 : 0;
    QVBoxLayout *layout = new QVBoxLayout(this);
    QFrame *top = new QFrame;
    top->setFrameShape(QFrame::Box);
    QVBoxLayout *inner = new QVBoxLayout(top);
    m_meter = new CdcMeter(&m_state.meter);
    m_meter->setMinimumWidth(260);
    m_watch = new QLabel;
    m_watch->setFixedSize(DC_WATCH_WIDTH, DC_WATCH_HEIGHT);
    m_text = new QLabel;
    inner->addWidget(m_meter);
    QHBoxLayout *row = new QHBoxLayout;
    row->addWidget(m_watch);
    row->addWidget(m_text, 1);
    inner->addLayout(row);
    layout->addWidget(top);
    m_cancel = new QPushButton("Cancel");
    connect(m_cancel, &QPushButton::clicked, this, &CdcProgressDlg::reject);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    if (!cancellable) m_cancel->hide();
    Refresh();
}

CdcProgressDlg::~CdcProgressDlg()
{
    // Runs before the members are destroyed, so the state still exists during the call.
    if (m_cleanup) m_cleanup();
}

QPixmap CdcProgressDlg::WatchFrame(int k)
{
    QPixmap frame(DC_WATCH_WIDTH, DC_WATCH_HEIGHT);
    frame.fill(QColor(212, 208, 200));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(8, 0, 4, 2);
    p.drawEllipse(QRectF(1, 3, 19, 19));
    // Frame 0 points straight up and the hand turns clockwise; a quarter of the frames gives pi/2
    // and a tip at (17.5, 12.5).
    double angle = 2 * M_PI * k / DC_WATCH_FRAMES;
    QPointF centre(10.5, 12.5);
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(centre, centre + QPointF(7 * std::sin(angle), -7 * std::cos(angle)));
    return frame;
}

void CdcProgressDlg::Refresh(void)
{
    m_text->setText(QString::fromLocal8Bit(m_state.text.c_str()));
    // m_shownFrame starts at -1, so the first call draws the watch for a frame number of 0 or
    // more.
    if (m_shownFrame != dcWatchFrame) {
        m_shownFrame = dcWatchFrame;
        m_watch->setPixmap(WatchFrame(dcWatchFrame));
    }
    m_meter->update();
    // Paints at once, since a busy job may not return to the event loop.
    if (isVisible()) repaint();
}

// Escape and the window's close button come here too. If dcProgressCancel refuses, the window
// stays open.
void CdcProgressDlg::reject()
{
    if (!dcProgressCancel(m_state)) return;
    m_cancel->setEnabled(false);
    hide();
}
