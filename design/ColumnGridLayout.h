#pragma once

#include <QLayout>
#include <QList>

namespace veska {

/// A grid of equal columns that adapts to its width: as many columns of at least `minimumItemWidth`
/// as fit (never fewer than one), items filled in row by row, each row as high as its tallest item.
class ColumnGridLayout : public QLayout {
    Q_OBJECT

public:
    explicit ColumnGridLayout(int minimumItemWidth, int spacing = 14, QWidget* parent = nullptr);
    ~ColumnGridLayout() override;

    /// The number of columns for a content width: max(1, ⌊(width + spacing) / (minimum + spacing)⌋).
    static int columnsFor(int width, int minimumItemWidth, int spacing);
    int columnCount() const { return m_columns; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_minimumItemWidth;
    int m_spacing;
    mutable int m_columns = 1;
};

} // namespace veska
