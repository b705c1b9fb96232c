#pragma once

#include <QString>

class QColor;
class QLabel;
class QWidget;

namespace veska {

struct Palette;

/// Small pieces shared by the player's faces: labels, text colours and the bordered button look.
namespace PlayerWidgets {

/// A label that shows its text as plain text, named for the tests and accessibility.
QLabel* plainLabel(const QString& name, QWidget* parent);

void setTextColour(QWidget* widget, const QColor& colour);

/// The outlined look of "Finish" and "Voice", its text and icon in `text`.
QString borderedStyle(const Palette& p, const QColor& text);

} // namespace PlayerWidgets

} // namespace veska
