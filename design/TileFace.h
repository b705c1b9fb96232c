#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace veska {

class Theme;
struct Palette;

/// The face of a tile: a 48-point badge in the accent colour, the label (subheadline, one line,
/// shrinking to 0.8 before it is cut; accent when `on`, else primary) and, only when `extra` is given,
/// a secondary clock chip with it. On the surface colour in a rounded rectangle of radius 18, outlined
/// in the accent colour when `on`, else the line colour. Spans the width it is given.
class TileFace : public QWidget {
    Q_OBJECT

public:
    TileFace(Theme& theme, const QString& icon, const QString& label, bool on = false,
             std::optional<QString> extra = std::nullopt, QWidget* parent = nullptr);
    /// A face of an icon and a label only, not highlighted, without an extra line (link tiles).
    static TileFace* iconLabel(Theme& theme, const QString& icon, const QString& label,
                               QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    QString label() const { return m_label; }
    std::optional<QString> extra() const { return m_extra; }

    /// What a tile face paints, shared with the tile button.
    struct Face {
        QString icon;
        QString label;
        bool on = false;
        std::optional<QString> extra;
    };
    static void paintFace(QPainter& painter, const QRectF& rect, const Face& face, const Palette& palette,
                          const QWidget* context);
    static int faceHeight(const Face& face, const QWidget* context);
    static constexpr double cornerRadius = 18;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_icon;
    QString m_label;
    bool m_on;
    std::optional<QString> m_extra;
};

} // namespace veska
