#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace veska {

/// A horizontal strip of chips that scrolls sideways without scroll bars (the mouse wheel scrolls it
/// too): a row with spacing 8 and 2 points above and below. As high as its tallest chip plus 4.
class ChipStrip : public QScrollArea {
    Q_OBJECT

public:
    explicit ChipStrip(QWidget* parent = nullptr);

    /// Adds a chip at the end of the row; the strip takes ownership.
    void addChip(QWidget* chip);
    /// Removes every chip (each is deleted once control returns to the event loop).
    void clear();
    QHBoxLayout* row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();

    QHBoxLayout* m_row;
};

} // namespace veska
