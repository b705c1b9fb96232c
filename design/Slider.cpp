/*
 * Lets wheel events through only with focus.
 */
#include "design/Slider.h"

#include <QWheelEvent>

namespace veska {

Slider::Slider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void Slider::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        // Ignoring the event makes Qt offer it to the parent widget.
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

} // namespace veska
