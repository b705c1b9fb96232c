#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace veska {

class Theme;

/// The rounded container of a page: a column (spacing 14, padding 20) on the theme's surface colour,
/// outlined 1 point in the theme's line colour, with the theme's corner radius. It spans the width it
/// is given; its content sits at the leading edge.
class Card : public QWidget {
    Q_OBJECT

public:
    explicit Card(Theme& theme, QWidget* parent = nullptr);

    /// Where the content goes.
    QVBoxLayout* contentLayout() const { return m_layout; }
    /// Adds one view at the end of the column (aligned to the leading edge unless it stretches).
    void addContent(QWidget* widget, Qt::Alignment alignment = {});
    /// The corner radius of the current theme.
    double cornerRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QVBoxLayout* m_layout;
};

} // namespace veska
