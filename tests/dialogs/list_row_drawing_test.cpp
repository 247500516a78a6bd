/*
** list_row_drawing_test.cpp -- the shared drawing of a list row's text on
** Qt's offscreen platform: the background painted from the offset to the
** rectangle's right edge in the selected or plain colour, the text in the
** matching colour at the offset, a rectangle of the caller's own, and
** nothing for a list's "no item".
*/
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "dialogs/qtlistitem.h"

namespace {

const QColor paper(Qt::white);       /* the image before drawing */
const QColor highlight(200, 0, 0);   /* selected background */
const QColor highText(255, 255, 0);  /* selected text */
const QColor base(0, 160, 0);        /* plain background */
const QColor plainText(0, 0, 255);   /* plain text */

/* Whether any pixel of the columns [from, to) has the colour, or (other) any other. */
bool anyOf(const QImage &image, int from, int to, const QColor &colour, bool other = false)
{
    for (int x = from; x < to; x++)
        for (int y = 0; y < image.height(); y++)
            if ((image.pixelColor(x, y) == colour) != other) return true;
    return false;
}

} // namespace

TEST(ListRowDrawing, BackgroundAndTextFromTheOffset)
{
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    QListWidget list;
    list.addItem("row");
    QModelIndex item = list.model()->index(0, 0);

    struct Case {
        const char *what;
        bool selected;
        bool valid;          /* a real item, not the list's "no item" */
        int rectRight;       /* right edge of the caller's rectangle, 0: the row's own */
        QColor back, fore;   /* expected at the offset and beyond; paper: nothing drawn */
    } cases[] = {
        {"plain row", false, true, 0, base, plainText},
        {"selected row", true, true, 0, highlight, highText},
        {"the caller's rectangle", false, true, 120, base, plainText},
        {"no item", true, false, 0, paper, paper},
    };
    for (const Case &c : cases) {
        QImage image(200, 24, QImage::Format_RGB32);
        image.fill(paper);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 24);
        option.palette.setColor(QPalette::Highlight, highlight);
        option.palette.setColor(QPalette::HighlightedText, highText);
        option.palette.setColor(QPalette::Base, base);
        option.palette.setColor(QPalette::Text, plainText);
        option.state = c.selected ? QStyle::State_Selected : QStyle::State_None;
        QRect own(0, 0, c.rectRight, 24);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            qtDrawListItem(&painter, option, c.valid ? item : QModelIndex(), "MMMM", 50, c.rectRight ? &own : nullptr);
            /* the painter is left as it was */
            EXPECT_EQ(painter.pen().color(), QColor(Qt::black)) << c.what;
        }
        EXPECT_FALSE(anyOf(image, 0, 50, paper, true)) << c.what << ": left of the offset untouched";
        if (!c.valid) {
            EXPECT_FALSE(anyOf(image, 0, 200, paper, true)) << c.what;
            continue;
        }
        int right = c.rectRight ? c.rectRight : 200;
        EXPECT_EQ(image.pixelColor(50, 0), c.back) << c.what;
        EXPECT_EQ(image.pixelColor(right - 1, 23), c.back) << c.what;
        EXPECT_TRUE(anyOf(image, 50, 120, c.fore)) << c.what << ": the text at the offset";
        EXPECT_FALSE(anyOf(image, right, 200, paper, true)) << c.what << ": nothing past the rectangle";
    }
}
