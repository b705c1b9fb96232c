#include "design/logic/BubbleLayout.h"

#include "core/Ambient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veska::BubbleLayout {

double ringRadius(const QSizeF& area)
{
    return 0.4 * std::min(area.width(), area.height());
}

QPointF centre(const QSizeF& area)
{
    return QPointF(area.width() / 2, area.height() / 2);
}

double shownLevel(double level)
{
    if (std::isnan(level)) {
        return 0;
    }
    return std::clamp(level, 0.0, 1.0);
}

double diameter(double level)
{
    return 36 + 36 * shownLevel(level);
}

double fillOpacity(double level)
{
    return shownLevel(level) / 1.6 + 0.35;
}

QPointF bubbleCentre(const QSizeF& area, std::size_t channel, double level)
{
    const double angle = Ambient::channelAngles().at(channel) * std::numbers::pi / 180.0;
    const double along = Ambient::distance(shownLevel(level)) * ringRadius(area);
    return centre(area) + QPointF(along * std::cos(angle), along * std::sin(angle));
}

double levelAt(const QSizeF& area, const QPointF& point)
{
    const double radius = ringRadius(area);
    if (!(radius > 0)) {
        return 0;
    }
    const QPointF d = point - centre(area);
    return Ambient::level(std::hypot(d.x(), d.y()) / radius);
}

std::optional<std::size_t> bubbleAt(const QSizeF& area, const std::array<double, 6>& levels,
                                    const QPointF& point)
{
    for (std::size_t i = levels.size(); i-- > 0;) {
        const QPointF d = point - bubbleCentre(area, i, levels[i]);
        if (std::hypot(d.x(), d.y()) <= diameter(levels[i]) / 2) {
            return i;
        }
    }
    return std::nullopt;
}

double stepped(double level, int steps)
{
    return std::clamp(shownLevel(level) + 0.05 * steps, 0.0, 1.0);
}

int wholePercent(double level)
{
    // The allowance is far below one step of any control and far above the error of level × 100.
    return int(std::floor(shownLevel(level) * 100 + 1e-9));
}

QString spokenValue(double level)
{
    return QStringLiteral("%1 percent").arg(wholePercent(level));
}

} // namespace veska::BubbleLayout
