#pragma once

#include <QAbstractButton>
#include <QPainterPath>

namespace veska {

/// The base of the painted buttons: the whole face is the hit area, it takes keyboard focus, Space,
/// Enter and Return press it, and a focus ring follows its outline. A checkable button shows the state
/// its owner gives it (`setChecked`) and never toggles itself on a click; that state is the one
/// assistive technologies announce as selected.
class PaintedButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PaintedButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void nextCheckState() override;
    /// Draws a 2-point focus ring along `outline` while the button has keyboard focus.
    void paintFocusRing(QPainter& painter, const QPainterPath& outline, const QColor& color) const;

private:
    // Focus that came any way but a click shows the ring.
    bool m_keyboardFocus = false;
};

} // namespace veska
