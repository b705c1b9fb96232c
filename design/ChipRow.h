#pragma once

#include <QWidget>

namespace veska {

class WrapLayout;

/// Chips in a row that wraps onto further lines when the width runs out, so that none is ever cut
/// off at the edge: 8 points between chips and between lines. Takes no focus itself (its chips do)
/// and is announced by its name.
class ChipRow : public QWidget {
    Q_OBJECT

public:
    explicit ChipRow(const QString& accessibleName, QWidget* parent = nullptr);

    /// Adds a chip at the end of the row; the row takes ownership.
    void addChip(QWidget* chip);
    /// Removes every chip (each is deleted once control returns to the event loop).
    void clear();
    WrapLayout* flow() const { return m_flow; }

private:
    WrapLayout* m_flow;
};

} // namespace veska
