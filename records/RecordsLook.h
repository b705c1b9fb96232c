#pragma once

#include "design/logic/Palette.h"

#include <QString>

class QWidget;

namespace veska {

/// Small pieces of look shared by the records screens.
namespace RecordsLook {

/// A prominent push button: the accent colour with its label in the on-accent colour.
QString prominentStyle(const Palette& palette);
/// A push button drawn as a plain link in the accent colour.
QString linkStyle(const Palette& palette);
/// Draws `widget` at `opacity` while it is disabled and fully opaque otherwise.
void dimWhenDisabled(QWidget* widget, bool enabled, double opacity);
/// Doubles "&" so that a button shows the text as it stands rather than reading a mnemonic.
QString buttonText(QString text);

} // namespace RecordsLook

} // namespace veska

namespace veska::RecordsLook {

/// Marks a control that a rebuilt list replaces, so that the focus can move to its successor.
void setFocusKey(QWidget* widget, const QString& key);
/// The key of the control inside `container` that has (or last had) the focus within `page`.
QString focusKey(const QWidget* page, const QWidget* container);
/// Hides a replaced widget and deletes it once control returns to the event loop (a click of one of
/// its buttons may be on the stack); its controls no longer count for `restoreFocus`.
void retire(QWidget* widget);
/// Gives the focus to the control of `container` with `key`, when there is one.
bool restoreFocus(QWidget* container, const QString& key);

} // namespace veska::RecordsLook
