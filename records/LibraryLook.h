#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace veska {

class ClampedLabel;
class Theme;

/// The look shared by the saved, learn, offline and sync pages: their texts take the theme's
/// primary or secondary colour, their buttons the prominent or the link style.
namespace LibraryLook {

enum class Tone { Primary, Secondary };
enum class Button { Prominent, Link };

/// A plain-text, wrapping label that `restyle` colours with `tone`.
QLabel* label(const QString& text, QWidget* parent, Tone tone = Tone::Primary);
/// The same for a record's or the server's text, of any length: `lines` lines at most, then "…", the
/// whole text in its accessible description.
ClampedLabel* clampedLabel(const QString& text, int lines, QWidget* parent, Tone tone = Tone::Primary);
/// A push button with its accessible name; `restyle` gives it the style of `kind`.
QPushButton* button(const QString& text, QWidget* parent, Button kind = Button::Link);

/// Colours every label and styles every button made above under `root` after the current theme.
void restyle(Theme& theme, QWidget* root);

} // namespace LibraryLook
} // namespace veska
