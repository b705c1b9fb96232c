/*
 * Lays items out in lines that wrap at the available width. One routine, arrange, does both the
 * measuring and the placing, with a flag that decides whether items are moved, so heightForWidth
 * and setGeometry break lines at the same points. The layout owns its items until takeAt hands
 * them out, and items that report themselves empty, such as hidden widgets, take neither room nor
 * spacing.
 */
#include "design/WrapLayout.h"

#include <QWidget>

#include <algorithm>

namespace veska {

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), m_horizontal(horizontalSpacing), m_vertical(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // Taking from the front ends when takeAt returns null. Deleting an item does not delete the
    // widget it wraps, which belongs to its parent.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int WrapLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    // value() yields null for an index out of range, which is how Qt's own loops over a layout
    // find the end.
    return m_items.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    return {};
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

int WrapLayout::heightForWidth(int width) const
{
    // The zero height is harmless, because arrange reads only the position and width of the
    // rectangle.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    // One line of everything: what the row would like when nothing has to wrap.
    const QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // Widths 40, 30 and 50 with spacing 8 give 136.
        width += (width > 0 ? m_horizontal : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize WrapLayout::minimumSize() const
{
    // As narrow as the widest single item allows (a wider one is narrowed anyway).
    const QMargins m = contentsMargins();
    int width = 0;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            width = std::max(width, item->minimumSize().width());
        }
    }
    // The height is the one needed at this narrowest width, where the items may take several
    // lines.
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& outer, bool apply) const
{
    const QRect rect = outer.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<Placed> line;
    int x = 0;
    int y = rect.y();
    int lineHeight = 0;
    // Places a finished line and starts the next. It has to wait until the line is complete, since
    // centring an item needs the height of the tallest one.
    const auto flush = [&] {
        if (apply) {
            int left = rect.x();
            for (const Placed& placed : line) {
                const int top = y + (lineHeight - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(left, top), placed.size));
                left += placed.size.width() + m_horizontal;
            }
        }
        y += lineHeight + m_vertical;
        line.clear();
        x = 0;
        lineHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        // The minimum is applied last, so it wins over a smaller maximum.
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // The floor of 1 keeps the width positive when the margins use up all the room.
        size.setWidth(std::min(size.width(), std::max(rect.width(), 1)));
        const int needed = (line.isEmpty() ? 0 : x + m_horizontal) + size.width();
        // Never wraps before the first item of a line, so an item as wide as the rectangle leaves
        // no blank line above it. In a width of 100 with spacing 8, items of 40 and 30 reach 78,
        // and a third of 50 would need 136 and so wraps.
        if (!line.isEmpty() && needed > rect.width()) {
            flush();
        }
        x = (line.isEmpty() ? 0 : x + m_horizontal) + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.append({item, size});
    }
    if (!line.isEmpty()) {
        flush();
    }
    // Each flush adds spacing below its line, so the last one is taken off: two lines of 20 with
    // spacing 8 move y by 56 and use 48. An unmoved y means nothing was placed.
    const int used = y == rect.y() ? 0 : y - m_vertical - rect.y();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

} // namespace veska
