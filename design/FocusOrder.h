#pragma once

#include <QList>

class QWidget;

namespace veska::FocusOrder {

/// The widgets under `root` that Tab reaches, in the order a person reads them: the order of the
/// layouts (rows top to bottom, items left to right as each layout places them), a widget before what
/// it contains, children outside any layout after those inside one. Hidden widgets count as well, so
/// the order holds once they are shown. `root` itself is not part of it.
QList<QWidget*> visualOrder(QWidget* root);

/// Chains the Tab order of everything under `root` in the visual order, right after `root`.
void apply(QWidget* root);

/// The first visible, enabled widget under `root` that Tab reaches, or null.
QWidget* firstControl(QWidget* root);

/// Where Tab (`next`) or Shift+Tab goes from `current` among `stops`, round at either end; from a
/// widget that is none of them, the first or the last. Null when there are no stops.
QWidget* step(const QList<QWidget*>& stops, QWidget* current, bool next);

} // namespace veska::FocusOrder
