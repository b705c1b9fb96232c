/*
 * Advances an angle on a timer and draws a bright arc at that angle over a pale full ring. Show
 * and hide events start and stop the timer.
 */
#include "design/Spinner.h"

#include <QPainter>

namespace veska {

Spinner::Spinner(int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString());
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make one turn in 600 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const
{
    return QSize(m_side, m_side);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(1.5, m_side / 8.0);
    // The stroke straddles the box's edge, so the inset keeps its outer half inside the widget.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::Highlight);
    QColor track = color;
    track.setAlphaF(0.2f);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree; the minus sign turns the arc clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace veska
