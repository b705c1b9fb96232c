#pragma once

#include "design/PaintedButton.h"

#include <QString>

namespace veska {

class Theme;

/// A circular icon button of `size` points: the symbol at 0.4 of the size, medium weight; filled: the
/// accent colour with an on-accent symbol, otherwise the raised colour with an accent symbol. A click
/// (or Space, Enter) emits `clicked`. Accessible name: `label`.
class RoundIcon : public PaintedButton {
    Q_OBJECT

public:
    RoundIcon(Theme& theme, const QString& icon, const QString& label, double size = 38, bool filled = false,
              QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    /// Changes the accessible label (and tooltip).
    void setLabel(const QString& label);
    void setFilled(bool filled);
    QString iconName() const { return m_icon; }
    bool isFilled() const { return m_filled; }
    double buttonSize() const { return m_size; }
    /// The size the symbol is drawn at (size × 0.4).
    double symbolPointSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_icon;
    double m_size;
    bool m_filled;
};

} // namespace veska
