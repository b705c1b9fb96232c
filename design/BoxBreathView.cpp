#include "design/BoxBreathView.h"

#include "design/RoundedShapes.h"

#include <QPainter>

namespace veska {

BoxBreathView::BoxBreathView(int index, double progress, const QColor& color, QWidget* parent)
    : QWidget(parent), m_index(index), m_progress(progress), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BoxBreathView::setPhase(int index, double progress)
{
    m_index = index;
    m_progress = progress;
    update();
}

void BoxBreathView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

BreathBox::Geometry BoxBreathView::geometry() const
{
    return BreathBox::geometry(width(), height());
}

QPointF BoxBreathView::dotCentre() const
{
    return BreathBox::dot(width(), height(), m_index, m_progress);
}

QSize BoxBreathView::sizeHint() const
{
    return QSize(200, 200);
}

void BoxBreathView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BreathBox::Geometry g = geometry();
    QPen pen(Shapes::withOpacity(m_color, 0.35), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the square's outline.
    painter.drawPath(Shapes::roundedRect(g.square(), g.cornerRadius));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(dotCentre(), dotDiameter / 2, dotDiameter / 2);
}

} // namespace veska
