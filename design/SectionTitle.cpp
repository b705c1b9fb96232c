/*
 * A label that sets its font and text colour from the theme, once when built and again at each
 * theme change.
 */
#include "design/SectionTitle.h"

#include "design/Theme.h"

namespace veska {

SectionTitle::SectionTitle(Theme& theme, const QString& title, QWidget* parent)
    : QLabel(parent), m_theme(theme)
{
    // Set before the text, so that markup in a title is shown as typed.
    setTextFormat(Qt::PlainText);
    setText(title);
    setWordWrap(true);
    setContentsMargins(0, 10, 0, 0);
    connect(&theme, &Theme::changed, this, &SectionTitle::restyle);
    restyle();
}

void SectionTitle::restyle()
{
    const Palette p = m_theme.palette();
    setFont(Theme::font(p.displayFont(26)));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Theme::primary(p));
    setPalette(colours);
}

} // namespace veska
