#pragma once

#include <QFont>

class QWidget;

namespace veska {

/// The named text sizes of the screens.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

/// Text styles in logical pixels, and a scale per window for the large-text setting. Only the text
/// styles scale; fixed sizes (display headings, symbol sizes) never do.
namespace Typography {

/// The scale a window takes while large text is on.
inline constexpr double largeTextScale = 19.0 / 17.0;

/// The size of a style at scale 1: largeTitle 26, title 22, title2 17, title3 15, headline 13,
/// body 13, callout 12, subheadline 11, footnote 10, caption 10, caption2 10.
double basePixelSize(TextStyle style);
/// Whole pixels of a style at a scale.
int pixelSize(TextStyle style, double scale = 1.0);
/// Headline is bold; every other style regular unless the caller asks otherwise.
QFont::Weight defaultWeight(TextStyle style);

/// Sets the text scale of `window` and gives it the scaled body font, so that every widget in it gets a
/// font-change event and lays itself out again.
void setScale(QWidget* window, double scale);
/// The text scale of the window that holds `widget` (1 when none was set or `widget` is null).
double scale(const QWidget* widget);

/// The system font for `style` at the scale of `widget`'s window.
QFont font(TextStyle style, const QWidget* widget = nullptr);
QFont font(TextStyle style, const QWidget* widget, QFont::Weight weight);

} // namespace Typography

} // namespace veska
