#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QWidget;

namespace veska {

/// The colours a window is styled with. `light` picks the light colour scheme (label colours dark).
struct ThemeColors {
    QColor background;
    QColor surface;
    QColor raised;
    QColor line;
    QColor accent;
    QColor onAccent;
    bool light = false;
};

/// The label colours of the two schemes: primary white (or black) at 0.85, secondary white at 0.55
/// (black at 0.50).
namespace LabelColors {
QColor primary(bool light);
QColor secondary(bool light);
} // namespace LabelColors

/// Styles one window: a QPalette (Window background, Base surface, Button raised, Highlight accent,
/// HighlightedText on-accent, WindowText/Text/ButtonText primary, PlaceholderText secondary) and a
/// stylesheet for the standard controls. Applying new colours restyles the live widgets in place:
/// palette and stylesheet changes reach every child, nothing is rebuilt. The palette is also made the
/// application's, because under a stylesheet Qt resolves child palettes from the application palette;
/// the application has one theme at a time, so its windows agree.
class ThemeApplier : public QObject {
    Q_OBJECT

public:
    /// The applier lives as long as `window` (it is its child).
    explicit ThemeApplier(QWidget* window);

    void apply(const ThemeColors& colors);
    const ThemeColors& colors() const { return m_colors; }

    /// The Fusion style for the whole application (`AppStyle`): the desktop's platform styles ignore
    /// palettes.
    static void useFusionStyle();
    static QPalette paletteFor(const ThemeColors& colors);
    static QString styleSheetFor(const ThemeColors& colors);

private:
    QPointer<QWidget> m_window;
    ThemeColors m_colors;
};

} // namespace veska
