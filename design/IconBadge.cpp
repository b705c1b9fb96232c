#include "design/IconBadge.h"

#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/logic/Chips.h"
#include "design/logic/Look.h"

#include <QPainter>

#include <cmath>

namespace veska {

IconBadge::IconBadge(const QString& icon, double size, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void IconBadge::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void IconBadge::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

double IconBadge::symbolPointSize() const
{
    return Chips::symbolPointSize(m_size);
}

void IconBadge::paintBadge(QPainter& painter, const QRectF& rect, const QString& icon, const QColor& tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Shapes::withOpacity(tint, 0.15));
    painter.drawEllipse(rect);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Shapes::withOpacity(tint, 0.4), 1.0));
    painter.drawEllipse(Shapes::strokeRect(rect));
    const double side = Chips::symbolPointSize(rect.width());
    Icons::draw(painter, QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                Look::symbol(icon), tint);
    painter.restore();
}

QSize IconBadge::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void IconBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = m_tint.isValid() ? m_tint : palette().color(QPalette::PlaceholderText);
    paintBadge(painter, QRectF(0, 0, m_size, m_size), m_icon, tint);
}

} // namespace veska
