#pragma once

#include <QLayout>
#include <QList>

namespace veska {

/// A row of items at their own widths that wraps onto further lines when the width runs out, as text
/// does: each line is as high as its tallest item, items are vertically centred on their line. An item
/// wider than the whole width gets a line of its own and is narrowed to fit.
class WrapLayout : public QLayout {
    Q_OBJECT

public:
    explicit WrapLayout(int horizontalSpacing = 8, int verticalSpacing = 8, QWidget* parent = nullptr);
    ~WrapLayout() override;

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
    int m_horizontal;
    int m_vertical;
};

} // namespace veska
