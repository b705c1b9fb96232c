#pragma once

#include <QWidget>

class QLabel;

namespace veska {

class Theme;
class IconBadge;

/// The placeholder of an empty list: a 68-point accent badge over the line (secondary, centred, wrapped),
/// spacing 12, padding 28, on the surface colour in a rounded rectangle of radius 18 outlined in the
/// line colour. Spans the width it is given.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(Theme& theme, const QString& icon, const QString& line, QWidget* parent = nullptr);

    void setLine(const QString& line);
    QLabel* lineLabel() const { return m_line; }
    IconBadge* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    Theme& m_theme;
    IconBadge* m_badge;
    QLabel* m_line;
};

} // namespace veska
