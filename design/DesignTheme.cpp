/*
 * Turns the model's preferences into colours, fonts and text scale, and keeps windows and widgets
 * in step with them. The bind functions apply the current preferences first and then connect to
 * preferencesChanged; repaintOnChange only connects. Each connection has the applier, window or
 * widget as its context, so it ends when that object is destroyed.
 */
#include "design/DesignTheme.h"

#include "core/AppModel.h"
#include "design/Fonts.h"
#include "design/Typography.h"

#include <QWidget>

#include <memory>

namespace veska::DesignTheme {

Palette palette(const AppModel& model)
{
    return Palette::forTheme(model.preferences().theme);
}

bool isLight(const Palette& palette)
{
    return palette.isIvoryTheme;
}

QColor primary(const Palette& palette)
{
    return LabelColors::primary(isLight(palette));
}

QColor secondary(const Palette& palette)
{
    return LabelColors::secondary(isLight(palette));
}

ThemeColors colors(const Palette& p)
{
    return ThemeColors{p.backgroundColor, p.surfaceColor,  p.raisedColor, p.lineColor,
                       p.accentColor,     p.onAccentColor, isLight(p)};
}

QFont font(const FontChoice& choice)
{
    if (choice.design == FontDesign::Rounded) {
        // The rounded design takes only the size; bold and italic count for the serif alone.
        return Fonts::roundedFont(choice.size);
    }
    return Fonts::serifFont(choice.size, choice.bold, choice.italic);
}

ThemeApplier* bindWindow(AppModel& model, QWidget* window)
{
    auto* applier = new ThemeApplier(window);
    applier->apply(colors(palette(model)));
    // Re-applying a stylesheet restyles every child, so only a new theme does it, not every change of
    // the preferences.
    auto theme = std::make_shared<QString>(model.preferences().theme);
    QObject::connect(&model, &AppModel::preferencesChanged, applier, [applier, &model, theme] {
        if (model.preferences().theme == *theme) {
            return;
        }
        *theme = model.preferences().theme;
        applier->apply(colors(palette(model)));
    });
    return applier;
}

void bindTextScale(AppModel& model, QWidget* window)
{
    auto apply = [window, &model] {
        const double scale = model.preferences().largeText ? Typography::largeTextScale : 1.0;
        // preferencesChanged also comes for other preferences, so the scale is set only when it
        // really differs.
        if (Typography::scale(window) != scale) {
            Typography::setScale(window, scale);
        }
    };
    apply();
    QObject::connect(&model, &AppModel::preferencesChanged, window, apply);
}

void repaintOnChange(AppModel& model, QWidget* widget)
{
    QObject::connect(&model, &AppModel::preferencesChanged, widget, [widget] {
        // The preferences can change the text size as well as the colours, so the layout has to
        // ask for the size again; a repaint alone would keep the old one.
        widget->updateGeometry();
        widget->update();
    });
}

} // namespace veska::DesignTheme
