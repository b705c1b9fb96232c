#pragma once

#include "core/JSONValue.h"

#include <QPainterPath>
#include <QPointF>
#include <QSet>
#include <QString>

#include <optional>

namespace veska {

/// The body map card's arithmetic: where the silhouette and its dots go in an area of any size, which
/// dot a click lands on, and the journal payload of a set of picks.
namespace BodyMap {

/// The silhouette's design space.
inline constexpr double designWidth = 200;
inline constexpr double designHeight = 270;
/// The dots' diameter in design points.
inline constexpr double dotSize = 28;
/// The longest note a body-map entry keeps, in UTF-8 bytes (the journal editor's own limit).
inline constexpr qsizetype noteLimitBytes = 10000;

/// The design space fitted into an area: scaled by s = min(w / 200, h / 270), centred across, from the
/// top. A design point (x, y) lands at (ox + x·s, y·s).
struct Geometry {
    double scale = 1;
    double offsetX = 0;

    QPointF map(double x, double y) const { return QPointF(offsetX + x * scale, y * scale); }
    double dotDiameter() const { return dotSize * scale; }
};
Geometry geometry(double width, double height);

/// The centre of the dot of area `id`; none for an id that names no area.
std::optional<QPointF> dotCentre(const Geometry& geometry, const QString& id);
/// The area whose dot holds `point` (the later dot in table order where two overlap), or none.
std::optional<QString> areaAt(const Geometry& geometry, const QPointF& point);
/// The head-and-shoulders outline, closed, in the area's coordinates.
QPainterPath outline(const Geometry& geometry);

/// The journal payload for `picked`: type "headache" when a head area is among them, else "stress";
/// the rating rounded (halves away from zero); `date` as given; the note exactly as typed; "hours"
/// empty; "context" {"location": the labels in table order}.
Payload payload(const QSet<QString>& picked, double intensity, const QString& note, const QString& date);
/// Refuses a note over `noteLimitBytes` UTF-8 bytes with the journal editor's sentence.
void checkNote(const QString& note);

} // namespace BodyMap

} // namespace veska
