/*
** qtlistitem.cpp -- list row drawing (qtlistitem.h).
*/
#include "dialogs/qtlistitem.h"

#include <QApplication>
#include <QModelIndex>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

// Paints one text cell of a list row and, on request, the row's focus frame. Colours come from the
// option's palette, and save and restore bracket the painter changes of the cell.
void qtDrawListItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    const QString &text, int x, const QRect *rect, bool showFocus)
{
    if (!index.isValid()) return;
    bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    QColor fore = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    // Only the left edge moves: x = 40 in a row 200 wide leaves a cell 160 wide.
    QRect cell = (rect ? *rect : option.rect).adjusted(x, 0, 0, 0);
    painter->save();
    painter->fillRect(cell, back);
    painter->setPen(fore);
    int high = painter->fontMetrics().size(Qt::TextSingleLine, "M").height();
    // With a cell 20 high and an "M" 14 high, the text starts 3 below the top.
    int top = cell.top() + (cell.height() - high) / 2;
    painter->drawText(QRect(cell.left(), top, cell.width(), high), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
    if (showFocus && (option.state & QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        // The frame surrounds the full rectangle, not the cell shifted by x.
        focus.rect = rect ? *rect : option.rect;
        focus.backgroundColor = back;
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}
