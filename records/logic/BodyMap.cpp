/*
 * Places a fixed drawing and its dots in an area of any size, and turns a set of picked areas into
 * a journal payload. geometry() comes first: drawing and hit testing have to share its result, or
 * clicks would miss the dots shown. The functions keep no state between calls.
 */
#include "records/logic/BodyMap.h"

#include "core/Ambient.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <algorithm>
#include <cmath>

namespace veska::BodyMap {

Geometry geometry(double width, double height)
{
    Geometry g;
    // A 400 by 270 area gives min(2, 1) = 1 and an offset of (400 - 200) / 2 = 100. A negative
    // size gives scale 0 instead of a mirrored figure.
    g.scale = std::max(0.0, std::min(width / designWidth, height / designHeight));
    g.offsetX = (width - designWidth * g.scale) / 2;
    return g;
}

std::optional<QPointF> dotCentre(const Geometry& geometry, const QString& id)
{
    const Ambient::Area* area = Ambient::area(id);
    if (!area) {
        return std::nullopt;
    }
    return geometry.map(area->x, area->y);
}

std::optional<QString> areaAt(const Geometry& geometry, const QPointF& point)
{
    const double radius = geometry.dotDiameter() / 2;
    const auto& areas = Ambient::areas();
    // Walked backwards so that the last match in the table wins where dots overlap. The rim counts
    // as a hit: at scale 1 that is a distance of up to 14.
    for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
        const QPointF d = point - geometry.map(it->x, it->y);
        if (std::hypot(d.x(), d.y()) <= radius) {
            return it->id;
        }
    }
    return std::nullopt;
}

QPainterPath outline(const Geometry& g)
{
    // Each curve is listed as end point, then its two control points; cubicTo takes the controls first.
    struct Step {
        enum { Line, Curve } kind;
        QPointF end, c1, c2;
    };
    // Design points, mapped on each call. Each step starts where the one before ended, and the
    // last returns to the starting point (100, 20), so their order matters.
    static const Step steps[] = {
        {Step::Curve, {52, 72}, {70, 20}, {52, 42}},
        {Step::Curve, {74, 122}, {52, 94}, {60, 112}},
        {Step::Line, {78, 144}, {}, {}},
        {Step::Curve, {8, 196}, {44, 150}, {20, 166}},
        {Step::Curve, {2, 270}, {2, 212}, {2, 236}},
        {Step::Line, {198, 270}, {}, {}},
        {Step::Curve, {192, 196}, {198, 236}, {198, 212}},
        {Step::Curve, {122, 144}, {180, 166}, {156, 150}},
        {Step::Line, {126, 122}, {}, {}},
        {Step::Curve, {148, 72}, {140, 112}, {148, 94}},
        {Step::Curve, {100, 20}, {148, 42}, {130, 20}},
    };
    auto at = [&](const QPointF& p) { return g.map(p.x(), p.y()); };
    QPainterPath path(at({100, 20}));
    for (const Step& s : steps) {
        if (s.kind == Step::Line) {
            path.lineTo(at(s.end));
        } else {
            path.cubicTo(at(s.c1), at(s.c2), at(s.end));
        }
    }
    path.closeSubpath();
    return path;
}

Payload payload(const QSet<QString>& picked, double intensity, const QString& note, const QString& date)
{
    Payload p;
    p[PayloadKey::type] =
        JSONValue(Ambient::includesHead(picked) ? QStringLiteral("headache") : QStringLiteral("stress"));
    // An intensity of 6.5 is stored as 7.
    p[PayloadKey::rating] = JSONValue(std::round(intensity));
    p[PayloadKey::date] = JSONValue(date);
    p[PayloadKey::note] = JSONValue(note);
    p[PayloadKey::hours] = JSONValue(QString());
    p[PayloadKey::context] =
        JSONValue(JSONObject{{PayloadKey::location, JSONValue(Ambient::labels(picked))}});
    return p;
}

void checkNote(const QString& note)
{
    // Counts bytes, not characters: "é" takes two. Exactly 10000 bytes still pass.
    if (note.toUtf8().size() > noteLimitBytes) {
        throw VeskaError(QStringLiteral("Keep your note under 10,000 UTF-8 bytes."));
    }
}

} // namespace veska::BodyMap
