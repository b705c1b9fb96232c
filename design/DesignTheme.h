#pragma once

#include "design/ThemeApplier.h"
#include "design/logic/Palette.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace veska {

class AppModel;

/// How the views get their colours and fonts from the model's theme. Nothing is cached: every call
/// reads the current preferences, so a view that repaints after a theme change shows the new theme.
namespace DesignTheme {

Palette palette(const AppModel& model);
/// The light colour scheme belongs to "Ivory" alone.
bool isLight(const Palette& palette);
QColor primary(const Palette& palette);
QColor secondary(const Palette& palette);
ThemeColors colors(const Palette& palette);

/// The concrete font of a font choice: Quicksand Bold for the rounded design, Noto Serif for the serif.
QFont font(const FontChoice& choice);

/// Styles `window` with the model's theme now and again on every change of the preferences.
ThemeApplier* bindWindow(AppModel& model, QWidget* window);
/// Gives `window` the large text scale while the preferences ask for large text, now and on every change.
void bindTextScale(AppModel& model, QWidget* window);
/// Repaints (and re-lays-out) `widget` whenever the model's preferences change.
void repaintOnChange(AppModel& model, QWidget* widget);

} // namespace DesignTheme

} // namespace veska
