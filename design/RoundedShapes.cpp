/*
 * Builds rounded outlines and paints them as a fill with an optional stroke. The capsule functions
 * only work out a radius and pass it to the rounded ones, so the limit on the radius is kept in
 * one place, roundedRect().
 */
#include "design/RoundedShapes.h"

#include <QPainter>

#include <algorithm>

namespace veska::Shapes {

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    // A radius of 50 on a 40 by 20 rectangle becomes 10.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

QRectF strokeRect(const QRectF& rect, double lineWidth)
{
    const double half = lineWidth / 2;
    return rect.adjusted(half, half, -half, -half);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& line,
                 double lineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Validity is tested apart from alpha, because a default QColor is invalid and yet reports an
    // alpha of 255.
    if (fill.isValid() && fill.alpha() > 0) {
        painter.setBrush(fill);
        painter.drawPath(roundedRect(rect, radius));
    }
    if (line.isValid() && line.alpha() > 0 && lineWidth > 0) {
        QPen pen(line, lineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The stroke follows the outline moved inwards by half its width, keeping its corners concentric.
        painter.drawPath(roundedRect(strokeRect(rect, lineWidth), std::max(0.0, radius - lineWidth / 2)));
    }
    // Gives the caller back its own pen, brush and render hints.
    painter.restore();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& line,
                 double lineWidth)
{
    fillRounded(painter, rect, std::min(rect.width(), rect.height()) / 2, fill, line, lineWidth);
}

QColor withOpacity(QColor color, double opacity)
{
    // Multiplies the alpha the colour already has: 0.5 with an opacity of 0.5 gives 0.25.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

} // namespace veska::Shapes
