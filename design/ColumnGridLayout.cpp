/*
 * Places items in equal columns whose number follows from the width. One routine, arrange, both
 * measures and places: heightForWidth runs it without touching the items, and setGeometry runs it
 * again to move them, so the height asked for matches the rows laid out at the same width. Adding
 * or taking an item invalidates the layout so that cached sizes are worked out anew.
 */
#include "design/ColumnGridLayout.h"

#include <QWidget>

#include <algorithm>

namespace veska {

ColumnGridLayout::ColumnGridLayout(int minimumItemWidth, int spacing, QWidget* parent)
    : QLayout(parent), m_minimumItemWidth(std::max(1, minimumItemWidth)), m_spacing(std::max(0, spacing))
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and has to free them here, while its own takeAt can still be called;
// deleting a widget's item does not delete the widget.
ColumnGridLayout::~ColumnGridLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

int ColumnGridLayout::columnsFor(int width, int minimumItemWidth, int spacing)
{
    // Adding one spacing to the width makes up for the last column having none after it. With a
    // minimum of 160 and spacing 14, a width of 508 gives 522 / 174 = 3 columns, and 507 gives 2.
    return std::max(1, (width + spacing) / std::max(1, minimumItemWidth + spacing));
}

void ColumnGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int ColumnGridLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* ColumnGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* ColumnGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations ColumnGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool ColumnGridLayout::hasHeightForWidth() const
{
    return true;
}

int ColumnGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ColumnGridLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Prefers room for two columns: 2 * 160 + 14 = 334 plus the margins.
    const int width = 2 * m_minimumItemWidth + m_spacing + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize ColumnGridLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    // One column is the narrowest; the height is left at 0 because the real one depends on the
    // width and comes from heightForWidth.
    return QSize(m_minimumItemWidth + m.left() + m.right(), 0);
}

void ColumnGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ColumnGridLayout::arrange(const QRect& outer, bool apply) const
{
    const QRect rect = outer.marginsRemoved(contentsMargins());
    const int columns = columnsFor(rect.width(), m_minimumItemWidth, m_spacing);
    // Only a real placement records the column count, so measuring at a trial width leaves
    // columnCount() as it was.
    if (apply) {
        m_columns = columns;
    }
    const double columnWidth = (rect.width() - (columns - 1) * m_spacing) / double(columns);
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        // Empty items, such as hidden widgets, get no cell; the items after them move up.
        if (!item->isEmpty()) {
            visible.append(item);
        }
    }
    int y = rect.y();
    for (int start = 0; start < visible.size(); start += columns) {
        const int end = std::min<int>(start + columns, visible.size());
        int rowHeight = 0;
        for (int i = start; i < end; ++i) {
            QLayoutItem* item = visible.at(i);
            // Measured at the width rounded down; the cell set below is never narrower than this,
            // though it can be a pixel wider.
            const int w = int(columnWidth);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = start; i < end; ++i) {
                const int column = i - start;
                // Both edges are rounded from the exact fractional position, so rounding errors do
                // not add up across the row. At width 500 with three columns and spacing 14 a
                // column is 157.33 wide, and the second runs from 171 to 328.
                const int x0 = rect.x() + int(column * (columnWidth + m_spacing));
                const int x1 = rect.x() + int(column * (columnWidth + m_spacing) + columnWidth);
                visible.at(i)->setGeometry(QRect(x0, y, x1 - x0, rowHeight));
            }
        }
        y += rowHeight + m_spacing;
    }
    // Takes off the spacing added after the last row: two rows of 40 with spacing 14 advance y by
    // 108 and use 94.
    const int used = visible.isEmpty() ? 0 : y - m_spacing - rect.y();
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

} // namespace veska
