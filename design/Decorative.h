#pragma once

class QWidget;

namespace veska {

/// Hides a purely decorative widget from assistive technologies: it is reported as an invisible
/// element without a role, name or children, so a screen reader passes over it (the widget itself stays
/// on screen). Whatever it shows must be offered elsewhere, by named controls.
void hideFromAccessibility(QWidget* widget);

} // namespace veska
