#pragma once

#include <QString>
#include <QWidget>

namespace veska {

class Theme;

/// A tile saying whether something will be heard: a 50-point badge (accent when `on`, else secondary)
/// with a status disc at its lower trailing corner (a check on the accent colour, or a white cross on
/// B0605A), the label under it (subheadline; primary when on, else secondary), on the surface colour in
/// a rounded rectangle of radius 18. Announced by `spoken` alone.
class HearTile : public QWidget {
    Q_OBJECT

public:
    HearTile(Theme& theme, const QString& icon, const QString& label, bool on, const QString& spoken,
             QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_icon;
    QString m_label;
    bool m_on;
};

} // namespace veska
