#include "design/logic/Palette.h"

#include <algorithm>
#include <cmath>

namespace veska {

RgbComponents hexComponents(quint32 rgb)
{
    return RgbComponents{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                         1.0};
}

QColor hexColor(quint32 rgb)
{
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

namespace {

double channelLuminance(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& c)
{
    return 0.2126 * channelLuminance(c.redF()) + 0.7152 * channelLuminance(c.greenF()) +
           0.0722 * channelLuminance(c.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor blended(const QColor& top, const QColor& bottom)
{
    const double alpha = top.alphaF();
    const auto mix = [alpha](double t, double b) { return t * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

QColor focusRingColor(const Palette& palette)
{
    return palette.accentColor;
}

FontChoice Palette::displayFont(double size) const
{
    const bool rounded = m_displayDesign == FontDesign::Rounded;
    return FontChoice{m_displayDesign, rounded, false, size};
}

Palette Palette::forTheme(const QString& theme)
{
    struct Column {
        quint32 background, surface, raised, line, accent, onAccent, secondAccent;
    };
    static constexpr Column evergreen{0x072B20, 0x0D3628, 0x154332, 0x24533F, 0xBBD7A3, 0x003B2B, 0xE6D3A0};
    static constexpr Column ivory{0xF4F1EA, 0xFFFFFF, 0xE6ECE3, 0xDAD8CF, 0x3F6B55, 0xFFFFFF, 0x3D6E8C};
    static constexpr Column dusk{0x251E33, 0x322943, 0x3E3354, 0x4A3E61, 0xF4BDA4, 0x251E33, 0xBCA9E3};
    static constexpr Column extraDark{0x030609, 0x0B111A, 0x141C28, 0x293547, 0xDBC397, 0x0B1426, 0x7FB8B5};
    static constexpr Column fallback{0x0E1A2B, 0x16263B, 0x1F3350, 0x2A3E5A, 0xE9D9B6, 0x14213A, 0x7FB8B5};

    const Column& c = theme == ThemeName::evergreen   ? evergreen
                      : theme == ThemeName::ivory     ? ivory
                      : theme == ThemeName::dusk      ? dusk
                      : theme == ThemeName::extraDark ? extraDark
                                                      : fallback;
    Palette p;
    p.backgroundColor = hexColor(c.background);
    p.surfaceColor = hexColor(c.surface);
    p.raisedColor = hexColor(c.raised);
    p.lineColor = hexColor(c.line);
    p.accentColor = hexColor(c.accent);
    p.onAccentColor = hexColor(c.onAccent);
    p.secondAccentColor = hexColor(c.secondAccent);
    p.isEvergreenTheme = theme == ThemeName::evergreen;
    p.isIvoryTheme = theme == ThemeName::ivory;
    p.isDuskTheme = theme == ThemeName::dusk;
    p.cornerRadius = p.isDuskTheme ? 24 : p.isIvoryTheme ? 20 : 18;
    p.m_displayDesign = (p.isDuskTheme || p.isEvergreenTheme) ? FontDesign::Rounded : FontDesign::Serif;
    return p;
}

} // namespace veska
