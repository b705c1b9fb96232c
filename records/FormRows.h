#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace veska {

class Theme;

/// Small pieces shared by the record forms.
namespace FormRows {

/// A column of a label over `field`: the label names the field for assistive technology and its
/// mnemonic-free text moves the focus to the field when clicked.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent);

/// A label for text that comes from a record: plain text, wrapped.
QLabel* plainLabel(const QString& text, QWidget* parent);

/// The form's main button, filled with the theme's accent colour (and restyled when the theme changes).
void stylePrimary(Theme& theme, QPushButton* button);

} // namespace FormRows

} // namespace veska
