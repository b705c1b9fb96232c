#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace veska {

class Theme;

/// The keyboard focus ring of one window: a 2-point ring in `focusRingColor`, 2 points clear of the
/// focused control all round, drawn on a transparent overlay just above the control, so that every
/// focusable control shows it whatever its own style sheet says (a filled "Start" button, a combo box,
/// the sidebar). Controls that draw a ring of their own (`PaintedButton` and others marked with
/// `drawsOwnRing`) are left to it. A focus that came from a mouse click shows no ring; every other
/// way in (Tab, a screen reader, a dialog giving the focus back) does.
class FocusRing : public QObject {
    Q_OBJECT

public:
    /// Follows the focus inside `window` for as long as the window lives.
    FocusRing(Theme& theme, QWidget* window);
    ~FocusRing() override;

    /// Marks `widget` as drawing its own focus ring.
    static void drawsOwnRing(QWidget* widget);
    /// Whether `window` shows a focus ring (so a style's own focus frame would be a second one).
    static bool ringsWindow(const QWidget* window);

    /// The control the ring is around, or null while none shows one.
    QWidget* target() const { return m_target; }
    /// The overlay that draws the ring (for tests and screenshots).
    QWidget* overlay() const;

    static constexpr int gap = 2;
    static constexpr int width = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* widget, bool show);
    void place();

    Theme& m_theme;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_overlay;
};

} // namespace veska
