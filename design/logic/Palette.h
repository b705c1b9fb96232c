#pragma once

#include <QColor>
#include <QString>

namespace veska {

/// The components of a 0xRRGGBB constant as exact doubles: each byte / 255, opacity 1. The highest
/// byte is ignored. (QColor keeps 16 bits per channel and answers in float, so it cannot carry them.)
struct RgbComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    friend bool operator==(const RgbComponents&, const RgbComponents&) = default;
};
RgbComponents hexComponents(quint32 rgb);

/// The same constant as a colour for drawing, built from its bytes.
QColor hexColor(quint32 rgb);

/// The theme names that have palettes of their own; every other name gets the fallback palette.
namespace ThemeName {
inline const QString evergreen = QStringLiteral("Evergreen");
inline const QString ivory = QStringLiteral("Ivory");
inline const QString dusk = QStringLiteral("Dusk");
inline const QString extraDark = QStringLiteral("Extra dark");
} // namespace ThemeName

/// The two type designs a heading can take; the widget layer picks the concrete families.
enum class FontDesign { Rounded, Serif };

/// A font described without a font object: design, weight, slant and size in logical pixels.
struct FontChoice {
    FontDesign design = FontDesign::Serif;
    bool bold = false;
    bool italic = false;
    double size = 0;

    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

/// Colours, card corner radius and display font of one theme name. Names compare exactly (case and
/// surrounding spaces count), so "dusk" or " Dusk" get the fallback palette.
struct Palette {
    QColor backgroundColor;
    QColor surfaceColor;
    QColor raisedColor;
    QColor lineColor;
    QColor accentColor;
    QColor onAccentColor;
    QColor secondAccentColor;
    double cornerRadius = 18;
    bool isEvergreenTheme = false;
    bool isIvoryTheme = false;
    bool isDuskTheme = false;

    /// Page and section titles: bold rounded for "Dusk" and "Evergreen", regular serif otherwise.
    FontChoice displayFont(double size) const;

    static Palette forTheme(const QString& theme);

private:
    FontDesign m_displayDesign = FontDesign::Serif;
};

/// The contrast ratio of two opaque colours as accessibility guidelines define it: (L1 + 0.05) / (L2 +
/// 0.05) of their relative luminances, the lighter over the darker; 1 for equal colours, 21 for black
/// on white. Alpha is ignored: blend a translucent colour over its background first.
double contrastRatio(const QColor& a, const QColor& b);

/// `top` with its alpha laid over the opaque `bottom`, as it shows on screen.
QColor blended(const QColor& top, const QColor& bottom);

/// The colour of the keyboard focus ring around a control, and of a check box's outline: the accent,
/// which stands out at least 3:1 from the page, card and raised colours of every theme.
QColor focusRingColor(const Palette& palette);

} // namespace veska
