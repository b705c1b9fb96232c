#pragma once

#include <QWidget>

namespace veska {

class WrapLayout;

/// A row of chips (spacing 8, 2 points above and below) that wraps onto further lines when the width
/// runs out, so that every chip is seen whole at any window size and text size: one line of chips is
/// as high as its tallest chip plus 4.
class ChipStrip : public QWidget {
    Q_OBJECT

public:
    explicit ChipStrip(QWidget* parent = nullptr);

    /// Adds a chip at the end of the row; the strip takes ownership.
    void addChip(QWidget* chip);
    /// Removes every chip (each is deleted once control returns to the event loop).
    void clear();
    WrapLayout* row() const { return m_row; }

private:
    WrapLayout* m_row;
};

} // namespace veska
