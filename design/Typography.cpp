/*
 * Turns a text style and a widget into a font by multiplying the style's base size by a scale
 * stored as a dynamic property on the widget's window. setScale writes that property on the widget
 * it is given, while scale reads it from the top-level window, so the two meet only when setScale
 * receives a top-level window.
 */
#include "design/Typography.h"

#include "design/Fonts.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace veska::Typography {

namespace {
constexpr const char* scaleProperty = "orlenbyTextScale";
}

double basePixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle:
        return 26;
    case TextStyle::Title:
        return 22;
    case TextStyle::Title2:
        return 17;
    case TextStyle::Title3:
        return 15;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 13;
    case TextStyle::Callout:
        return 12;
    case TextStyle::Subheadline:
        return 11;
    case TextStyle::Footnote:
    case TextStyle::Caption:
    case TextStyle::Caption2:
        return 10;
    }
    return 13;
}

int pixelSize(TextStyle style, double scale)
{
    // Rounds to the nearest pixel: at 19/17, body 13 becomes 14.53 and so 15, while subheadline 11
    // becomes 12.29 and so 12.
    return int(std::lround(basePixelSize(style) * scale));
}

QFont::Weight defaultWeight(TextStyle style)
{
    return style == TextStyle::Headline ? QFont::Bold : QFont::Normal;
}

void setScale(QWidget* window, double scale)
{
    if (!window) {
        return;
    }
    // Stored before the font is set, so that code reacting to the font change already measures
    // with the new scale.
    window->setProperty(scaleProperty, scale);
    window->setFont(Fonts::systemFont(pixelSize(TextStyle::Body, scale)));
    // Painted widgets size themselves from the scale, and a widget whose font a style sheet fixes gets
    // no font change to tell it: every one measures itself again.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        widget->updateGeometry();
        widget->update();
    }
}

double scale(const QWidget* widget)
{
    if (!widget) {
        return 1.0;
    }
    const QVariant value = widget->window()->property(scaleProperty);
    bool ok = false;
    const double s = value.toDouble(&ok);
    // An unset property does not convert to a number, and zero or a negative scale would give
    // unusable sizes.
    return ok && s > 0 ? s : 1.0;
}

QFont font(TextStyle style, const QWidget* widget)
{
    return font(style, widget, defaultWeight(style));
}

QFont font(TextStyle style, const QWidget* widget, QFont::Weight weight)
{
    return Fonts::systemFont(pixelSize(style, scale(widget)), weight);
}

} // namespace veska::Typography
