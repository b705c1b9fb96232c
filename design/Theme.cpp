/*
 * Holds the display settings and tells widgets when one changes. Each setter returns early on an
 * equal value, so no signal goes out without a change; otherwise it stores the new state first,
 * then emits the narrow signal and last the general one. Slots can thus read the new values, and
 * windows are restyled before widgets repaint on the general signal.
 */
#include "design/Theme.h"

#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Typography.h"

#include <QWidget>

namespace veska {

Theme::Theme(QObject* parent) : Theme(ThemeName::evergreen, parent) {}

Theme::Theme(const QString& name, QObject* parent)
    : QObject(parent), m_name(name), m_palette(Palette::forTheme(name))
{
}

void Theme::setName(const QString& name)
{
    if (name == m_name) {
        return;
    }
    m_name = name;
    m_palette = Palette::forTheme(name);
    Q_EMIT paletteChanged();
    Q_EMIT changed();
}

void Theme::setLargeText(bool on)
{
    if (on == m_largeText) {
        return;
    }
    m_largeText = on;
    Q_EMIT textScaleChanged();
    Q_EMIT changed();
}

double Theme::textScale() const
{
    return m_largeText ? Typography::largeTextScale : 1.0;
}

void Theme::setLanguage(const QString& language)
{
    if (language == m_language) {
        return;
    }
    m_language = language;
    Q_EMIT languageChanged();
    Q_EMIT changed();
}

QColor Theme::primary() const
{
    return primary(m_palette);
}

QColor Theme::secondary() const
{
    return secondary(m_palette);
}

ThemeColors Theme::colors() const
{
    return colors(m_palette);
}

QFont Theme::displayFont(double size) const
{
    return font(m_palette.displayFont(size));
}

QFont Theme::font(const FontChoice& choice)
{
    // The rounded design takes only the size; bold and italic count for the serif alone.
    if (choice.design == FontDesign::Rounded) {
        return Fonts::roundedFont(choice.size);
    }
    return Fonts::serifFont(choice.size, choice.bold, choice.italic);
}

QColor Theme::primary(const Palette& palette)
{
    return LabelColors::primary(isLight(palette));
}

QColor Theme::secondary(const Palette& palette)
{
    return LabelColors::secondary(isLight(palette));
}

ThemeColors Theme::colors(const Palette& p)
{
    return ThemeColors{p.backgroundColor, p.surfaceColor,  p.raisedColor, p.lineColor,
                       p.accentColor,     p.onAccentColor, isLight(p)};
}

ThemeApplier* Theme::styleWindow(QWidget* window)
{
    // The window owns the applier, so the returned pointer is valid only as long as the window.
    // Each call adds another applier and connection, so call this once per window.
    auto* applier = new ThemeApplier(window);
    applier->apply(colors());
    new FocusRing(*this, window);
    connect(this, &Theme::paletteChanged, applier, [this, applier] { applier->apply(colors()); });
    return applier;
}

void Theme::scaleText(QWidget* window)
{
    auto apply = [this, window] {
        if (Typography::scale(window) != textScale()) {
            Typography::setScale(window, textScale());
        }
    };
    apply();
    // With the window as context, Qt drops the connection when it is destroyed, and the captured
    // pointer is not used after that.
    connect(this, &Theme::textScaleChanged, window, apply);
}

void Theme::repaintOnChange(QWidget* widget)
{
    connect(this, &Theme::changed, widget, [widget] {
        // Both calls are needed: large text can change the size hint, while a new colour leaves
        // the geometry alone and needs the repaint.
        widget->updateGeometry();
        widget->update();
    });
}

} // namespace veska
