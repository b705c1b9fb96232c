#include "design/PaintedButton.h"

#include "design/FocusRing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace veska {

PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    FocusRing::drawsOwnRing(this);
}

void PaintedButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PaintedButton::focusInEvent(QFocusEvent* event)
{
    // Every way in but a click shows the ring: Tab, a screen reader's focus, the focus a dialog or a
    // sheet gives back. A window coming back keeps what it showed.
    const Qt::FocusReason r = event->reason();
    if (r != Qt::ActiveWindowFocusReason) {
        m_keyboardFocus = r != Qt::MouseFocusReason;
    }
    QAbstractButton::focusInEvent(event);
}

void PaintedButton::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_keyboardFocus = false;
    }
    QAbstractButton::focusOutEvent(event);
}

void PaintedButton::nextCheckState()
{
    // The owner decides what is selected (a click runs its action, which may change the state).
}

void PaintedButton::paintFocusRing(QPainter& painter, const QPainterPath& outline, const QColor& color) const
{
    if (!hasFocus() || !m_keyboardFocus) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Opaque: a translucent ring loses the contrast the colour was chosen for.
    QColor ring = color;
    ring.setAlpha(255);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

} // namespace veska
