/*
** qtcontrols.cpp -- the programming view's small controls (qtcontrols.h).
*/
#include "gui/qtcontrols.h"

#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

#include "dc/dcviewlayout.h"

// Draws and updates the small widgets of a view: text labels in a group, a caption, a lamp column
// and a log. The caption and the lamps both paint this sunken panel first and then draw on top of
// it. Their setters only store values and ask for a repaint, and the paint handler reads what is
// stored. The lamp column uses one row count for painting and for finding the clicked row, so the
// two agree.
void qtDrawSunkenPanel(QPainter &p, int L, int T, int R, int B)
{
    const QPalette pal;
    auto line = [&p](QColor colour, QPoint a, QPoint b, QPoint c) {
        p.setPen(QPen(colour, 1));
        p.drawLine(a, b);
        p.drawLine(b, c);
    };
    p.setPen(QPen(pal.color(QPalette::Button), 1));
    p.setBrush(Qt::black);
    // A one pixel pen draws one pixel beyond the given size, hence the - 1: L = 0 and R = 100 give
    // a width of 99 and an outline on columns 0 to 99.
    p.drawRect(L, T, R - L - 1, B - T - 1);
    p.setBrush(Qt::NoBrush);
    line(pal.color(QPalette::Dark), QPoint(L, B - 3), QPoint(L, T), QPoint(R - 2, T));
    // The inner edges are taken one pixel in from each side; the strokes below follow in order,
    // later ones painting over earlier ones where they meet.
    const int l = L + 1, t = T + 1, r = R - 1, b = B - 1;
    line(Qt::black, QPoint(l, b - 2), QPoint(l, t), QPoint(r - 2, t));
    line(pal.color(QPalette::Button), QPoint(l, b - 2), QPoint(r - 2, b - 2), QPoint(r - 2, t - 1));
    line(pal.color(QPalette::Light), QPoint(l - 1, b - 1), QPoint(r - 1, b - 1), QPoint(r - 1, t - 2));
}

/* ---- labels and group panels ---- */

CdcLabel::CdcLabel(QWidget *parent) : QLabel(parent) {}

// A null text shows as empty. The signal goes out at each call, even when the text is the same as
// before.
int CdcLabel::SetText(const char *text)
{
    setText(QString::fromLatin1(text ? text : ""));
    emit textSet();
    return 1;
}

CdcGroupPanel::CdcGroupPanel(const char *title, QWidget *parent) : QGroupBox(QString::fromLatin1(title), parent) {}

void CdcGroupPanel::CreateLabels(int count, int baseId, int lineHeight, int charWidth)
{
    m_lineHeight = lineHeight;
    m_charWidth = charWidth;
    for (int i = 0; i < count; i++) {
        CdcLabel *label = new CdcLabel(this);
        // Names start at baseId + 2: a base of 100 with three labels gives "102", "103" and "104".
        label->setObjectName(QString::number(baseId + 2 + i));
        m_labels.push_back(label);
    }
    PlaceLabels();
}

void CdcGroupPanel::PlaceLabels(void)
{
    for (int i = 0; i < (int)m_labels.size(); i++) {
        dcViewRect r = dcGroupLabelRect(i, width(), m_lineHeight, m_charWidth);
        // A narrow panel can yield a negative size, which is cut to 0.
        m_labels[i]->setGeometry(r.x, r.y, qMax(0, r.width), qMax(0, r.height));
    }
}

void CdcGroupPanel::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    PlaceLabels();
}

// The widest label's hint plus both margins: 80 pixels with a char width of 6 gives 80 + 24 = 104.
// Without labels only the margins remain.
int CdcGroupPanel::FittingWidth(void) const
{
    /* the rows keep 2 char widths on either side (dcGroupLabelRect) */
    int widest = 0;
    for (const CdcLabel *label : m_labels) widest = qMax(widest, label->sizeHint().width());
    return widest + 4 * m_charWidth;
}

CdcBar::CdcBar(QWidget *parent) : QFrame(parent) { setFrameStyle(QFrame::Panel | QFrame::Sunken); }

/* ---- the caption of a programmer panel ---- */

CdcSocketLabel::CdcSocketLabel(QWidget *parent) : QWidget(parent) {}

void CdcSocketLabel::SetProgrammer(uint32_t hwId, uint16_t gangId)
{
    m_hwId = hwId;
    m_gangId = gangId;
    update();
}

std::string CdcSocketLabel::Caption(void) const { return dcPanelCaption(m_hwId, m_gangId); }

void CdcSocketLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    qtDrawSunkenPanel(p, 0, 0, width(), height());
    std::string text = Caption();
    if (text.empty()) return;
    p.setPen(QColor(0, 255, 0));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
}

/* ---- the lamp column ---- */

CdcSocketButton::CdcSocketButton(QWidget *parent) : QWidget(parent) {}

// The count is stored as given; painting and clicking each limit it to 4.
void CdcSocketButton::SetSocketCount(uint32_t count)
{
    m_block.count = count;
    Redraw();
}

void CdcSocketButton::Redraw(void) { update(); }

/* One lamp cell: a round lamp of the colour, dim when unlit, on the cell's ground. */
static void dcDrawLampCell(QPainter &p, int x, int y, QColor lit, bool on, QColor ground)
{
    p.fillRect(x, y, DC_LAMP_SIZE, DC_LAMP_SIZE, ground);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // darker(400) leaves a quarter of the brightness, so an unlit lamp keeps its hue.
    p.setBrush(on ? lit : lit.darker(400));
    p.drawEllipse(x + 3, y + 3, DC_LAMP_SIZE - 7, DC_LAMP_SIZE - 7);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(x + 7, y + 6, 5, 4);
    }
}

// Drawn once at the first call and then shared by all the buttons. Column 0 holds unlit cells and
// column 1 lit ones; the rows are green, red, then green and red on the selected ground.
const QImage &CdcSocketButton::LampImages(void)
{
    static QImage grid;
    if (grid.isNull()) {
        grid = QImage(2 * DC_LAMP_SIZE, 4 * DC_LAMP_SIZE, QImage::Format_RGB32);
        QPainter p(&grid);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor green(0, 230, 0), red(240, 0, 0), plain(0, 0, 0), selected(0, 64, 160);
        for (int lit = 0; lit < 2; lit++) {
            const int x = lit * DC_LAMP_SIZE;
            dcDrawLampCell(p, x, 0, green, lit, plain);
            dcDrawLampCell(p, x, DC_LAMP_SIZE, red, lit, plain);
            dcDrawLampCell(p, x, 2 * DC_LAMP_SIZE, green, lit, selected);
            dcDrawLampCell(p, x, 3 * DC_LAMP_SIZE, red, lit, selected);
        }
    }
    return grid;
}

void CdcSocketButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int W = width(), H = height(), count = (int)qMin<uint32_t>(m_block.count, 4);
    qtDrawSunkenPanel(p, 0, 0, W, H);
    const QImage &cells = LampImages();
    const int x0 = dcLampX(W);
    for (int i = 0; i < count; i++) {
        const SocketRecord &r = m_block.socket[i];
        // The offset skips the two plain rows. A selected socket with nValue set and nFailed zero
        // takes its left cell from column 0, row 3 (red, unlit) and its right cell from column 1,
        // row 2 (green, lit).
        const int top = dcLampRowTop(H, count, i), sel = r.bSelected ? 2 * DC_LAMP_SIZE : 0;
        p.drawImage(QPoint(x0, top), cells,
                    QRect(r.nFailed ? DC_LAMP_SIZE : 0, DC_LAMP_SIZE + sel, DC_LAMP_SIZE, DC_LAMP_SIZE));
        p.drawImage(QPoint(x0 - 4 + W / 2, top), cells,
                    QRect(r.nValue ? DC_LAMP_SIZE : 0, sel, DC_LAMP_SIZE, DC_LAMP_SIZE));
    }
}

void CdcSocketButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int count = (int)qMin<uint32_t>(m_block.count, 4);
    const int hit = dcLampHit(width(), height(), count, at.x(), at.y());
    // A click beside the rows, or on the socket already selected, changes nothing and does not
    // call onSelect.
    if (hit < 0 || m_block.socket[hit].bSelected) return;
    // Clears every record, not just the shown ones, so exactly one is selected afterwards.
    for (SocketRecord &r : m_block.socket) r.bSelected = 0;
    m_block.socket[hit].bSelected = 1;
    Redraw();
    if (onSelect) onSelect(m_block.programmer, (uint32_t)hit);
}

/* ---- the failure-reason field ---- */

CdcReasonBox::CdcReasonBox(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setEnabled(false);
}

// Keeps the text in m_keyword and leaves the shown text alone. A code without a text empties the
// keyword and returns 0.
int CdcReasonBox::SetReason(uint32_t code)
{
    const char *text = dcReasonFieldText(code);
    m_keyword = text ? text : "";
    return text ? 1 : 0;
}

/* ---- the screen log ---- */

CdcTranStatus::CdcTranStatus(dcScreenLog *log, QWidget *parent) : QPlainTextEdit(parent), m_log(log)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

// Rebuilds the whole text from the log, so lines dropped from the log vanish here too. m_log must
// point to a live log.
void CdcTranStatus::Refresh(void)
{
    QStringList lines;
    for (const std::string &line : m_log->lines) lines << QString::fromLatin1(line.c_str());
    setPlainText(lines.join('\n'));
    // Comes after setPlainText, because the scroll range depends on the new text; the newest lines
    // at the end stay in sight.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
