/*
** qtlistitem.h -- the one drawing of an owner-drawn list row's text, for
** every list of the application that draws its rows itself.
**
** A text is drawn as a list item is: from its x offset to the right edge
** of the rectangle (the row's own when none is given) the background is
** painted opaque, highlight when the row is selected, else the list's
** base, and the text is written over it in the matching colour at the
** offset, centred vertically by the height of "M".  A text that runs past
** the next offset is covered by the next one.  With showFocus the row's
** focus rectangle is drawn when the row has the focus.  An invalid index
** (a list's "no item") draws nothing.  The painter is left as it was.
*/
#ifndef APP_DIALOGS_QTLISTITEM_H
#define APP_DIALOGS_QTLISTITEM_H

#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;
class QModelIndex;

void qtDrawListItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    const QString &text, int x, const QRect *rect = nullptr, bool showFocus = false);

#endif /* APP_DIALOGS_QTLISTITEM_H */
