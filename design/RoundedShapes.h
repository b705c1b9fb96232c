#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace veska {

/// Rounded rectangles and capsules as the screens draw them. Corners are circular arcs; the radius is
/// held to half the shorter side, so a large radius gives a capsule.
namespace Shapes {

QPainterPath roundedRect(const QRectF& rect, double radius);
/// A rounded rectangle whose radius is half its height.
QPainterPath capsule(const QRectF& rect);

/// `rect` inset by half a line width, so that a stroke of that width lies inside the fill and stays crisp.
QRectF strokeRect(const QRectF& rect, double lineWidth = 1.0);

/// Fills a rounded rectangle and strokes its outline inside it (no stroke when `line` is invalid).
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                 const QColor& line = QColor(), double lineWidth = 1.0);
/// The same for a capsule.
void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& line = QColor(),
                 double lineWidth = 1.0);

/// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

} // namespace Shapes

} // namespace veska
