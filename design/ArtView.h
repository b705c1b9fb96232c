#pragma once

#include <QString>
#include <QWidget>

namespace veska {

class Theme;

/// The drawn artwork of a practice method, `height` points high and as wide as offered: a diagonal
/// two-colour gradient chosen by theme and method, two faint rings (70 and 100 points) and the method's
/// symbol at 30 points in the accent colour. Decoration only (no accessible name).
class ArtView : public QWidget {
    Q_OBJECT

public:
    ArtView(Theme& theme, const QString& method, double height = 128, QWidget* parent = nullptr);

    void setMethod(const QString& method);
    QString method() const { return m_method; }

    /// Paints the artwork into `rect` (used by views that lay a photo over it).
    static void paintArt(QPainter& painter, const QRectF& rect, const Theme& theme, const QString& method);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_method;
    double m_height;
};

} // namespace veska
