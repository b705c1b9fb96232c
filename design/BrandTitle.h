#pragma once

#include <QWidget>

namespace veska {

class Theme;

/// The brand mark, clipped to a circle of (size + 8) points, beside the name "Orlenby" (spacing 8) in
/// the primary colour: bold rounded under "Evergreen" and "Dusk", serif italic under every other theme.
/// Announced as "Orlenby".
class BrandTitle : public QWidget {
    Q_OBJECT

public:
    explicit BrandTitle(Theme& theme, double size = 20, QWidget* parent = nullptr);

    double titleSize() const { return m_size; }
    /// The side of the round mark.
    double markSide() const;
    /// The font the name is drawn in under the current theme.
    QFont nameFont() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    double m_size;
};

} // namespace veska
