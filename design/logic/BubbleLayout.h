#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace veska {

/// Where the bubble mixer puts things in its area: the dashed ring, the six bubbles and what a point
/// of the area means for a level. A bubble's place always follows from its level alone.
namespace BubbleLayout {

/// The ring's radius: 0.4 × the smaller side.
double ringRadius(const QSizeF& area);
/// The middle of the area.
QPointF centre(const QSizeF& area);
/// The level a bubble is drawn at: the bound value held to 0…1, NaN drawn as silent.
double shownLevel(double level);
/// 36 points when silent, 72 at full level.
double diameter(double level);
/// The fill opacity: 0.35 when silent, 0.975 at full level.
double fillOpacity(double level);
/// The centre of bubble `channel` at `level`: on the ring when silent, on the centre at full level,
/// along the channel's direction.
QPointF bubbleCentre(const QSizeF& area, std::size_t channel, double level);
/// The level a drag to `point` gives: `Ambient::level` of its distance from the centre over the ring
/// radius (0 for an area too small to have a ring).
double levelAt(const QSizeF& area, const QPointF& point);
/// The bubble under `point`, the one drawn last winning where two overlap; none when `point` is on
/// no bubble.
std::optional<std::size_t> bubbleAt(const QSizeF& area, const std::array<double, 6>& levels,
                                    const QPointF& point);

/// The level after one accessibility or arrow-key step of ±0.05, held to 0…1 and not rounded.
double stepped(double level, int steps);
/// A level as the whole percent every mixer control shows and reads (the bubbles and the level rows
/// alike): held to 0…1 (NaN as 0), × 100 with the fraction dropped, not rounded. A level such as 0.29,
/// whose product is 28.999…, stays at its own percent.
int wholePercent(double level);
/// The spoken value: `wholePercent` and " percent".
QString spokenValue(double level);

} // namespace BubbleLayout

} // namespace veska
