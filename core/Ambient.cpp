/*
 * Holds the fixed tables behind the scene visuals, the bubble mixer and the body map, and the
 * arithmetic done on them. Table functions hand out references to function-local statics, so
 * callers share one copy and may keep the reference. The body-map queries walk the area table and
 * test each row against the picked ids, so results follow table order or score, never the set's
 * own order, and ids missing from the table have no effect.
 */
#include "core/Ambient.h"

#include <algorithm>
#include <cmath>

namespace veska::Ambient {

// "auto" is never a value here: it is a picker choice that still has to be resolved through this
// map.
const std::map<QString, QString>& sceneMotion()
{
    static const std::map<QString, QString> table = {
        {QStringLiteral("Practice imagery"), MotionKind::waves},
        {QStringLiteral("Forest green"), MotionKind::mist},
        {QStringLiteral("Soft dusk"), MotionKind::stars},
        {QStringLiteral("Dark rest"), MotionKind::none},
        {QStringLiteral("My image"), MotionKind::none},
    };
    return table;
}

const std::vector<MotionOption>& motionOptions()
{
    static const std::vector<MotionOption> options = {
        {MotionKind::automatic, QStringLiteral("Match the scene")},
        {MotionKind::waves, QStringLiteral("Moonlit waves")},
        {MotionKind::stars, QStringLiteral("Twinkling stars")},
        {MotionKind::mist, QStringLiteral("Drifting mist")},
        {MotionKind::none, QStringLiteral("Veska")},
    };
    return options;
}

const std::vector<int>& dimOptions()
{
    static const std::vector<int> minutes = {0, 10, 20, 30};
    return minutes;
}

// With 10 minutes chosen, 300 seconds give 300 * 0.85 / 600 = 0.425, and from 600 seconds on the
// result stays at 0.85.
double dimFraction(int dimMinutes, double elapsed)
{
    constexpr double darkest = 0.85;
    // Written as a negated comparison so that a NaN `elapsed` also gives 0.
    if (dimMinutes <= 0 || !(elapsed > 0)) {
        return 0;
    }
    return std::min(elapsed * darkest / (double(dimMinutes) * 60.0), darkest);
}

const std::array<QString, channelCount>& channelNames()
{
    static const std::array<QString, channelCount> names = {
        QStringLiteral("Rain"),     QStringLiteral("Ocean"),  QStringLiteral("Bowl"),
        QStringLiteral("Binaural"), QStringLiteral("432 Hz"), QStringLiteral("528 Hz"),
    };
    return names;
}

const std::array<double, channelCount>& channelAngles()
{
    // Entry i belongs to entry i of channelNames(), so both tables must be reordered together.
    static const std::array<double, channelCount> angles = {-90, -30, 30, 90, 150, 210};
    return angles;
}

double level(double x)
{
    // Must come first: NaN fails the next comparison and would pass through std::max and
    // std::round unchanged.
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= 0) {
        return 1;
    }
    // std::round rounds halves away from zero.
    return std::round(std::max(1.0 - x, 0.0) * 100.0) / 100.0;
}

// Undoes level() only to the hundredth: 0.254 becomes level 0.75, which comes back as 0.25.
double distance(double level)
{
    if (level < 1) {
        return 1.0 - std::max(level, 0.0);
    }
    return 0;
}

const std::vector<Area>& areas()
{
    auto row = [](const char* id, const char* label, double x, double y, bool head, const char* first,
                  const char* second) {
        return Area{QString::fromUtf8(id),
                    QString::fromUtf8(label),
                    x,
                    y,
                    head,
                    {QString::fromUtf8(first), QString::fromUtf8(second)}};
    };
    static const std::vector<Area> table = {
        row("forehead", "Forehead", 100, 52, true, "quiet-rest", "comfort-guide"),
        row("temples", "Temples", 66, 74, true, "quiet-rest", "comfort-guide"),
        row("eyes", "Around the eyes", 100, 82, true, "quiet-rest", "mindful-pause"),
        row("back-of-head", "Back of the head", 134, 74, true, "guided-rest", "comfortable-breathing"),
        row("jaw", "Jaw", 100, 118, true, "release-tension", "humming-pause"),
        row("neck", "Neck", 100, 152, false, "release-tension", "desk-reset"),
        row("shoulders", "Shoulders", 52, 182, false, "release-tension", "desk-reset"),
        row("upper-back", "Upper back", 148, 182, false, "desk-reset", "outdoor-pause"),
        row("chest", "Chest / breath", 100, 214, false, "comfortable-breathing", "five-senses"),
        row("stomach", "Stomach", 100, 248, false, "evening-body-scan", "worry-to-next-step"),
    };
    return table;
}

// The pointer refers into the static table, so it stays valid and must not be deleted. Ids match
// exactly, including case.
const Area* area(const QString& id)
{
    for (const Area& a : areas()) {
        if (a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

const QString& urgentHelp()
{
    static const QString sentence = QStringLiteral(
        "Get urgent medical help for a sudden, severe headache, or a headache with fever and a stiff neck, "
        "weakness, numbness, confusion, trouble speaking, vision loss, or after a head injury.");
    return sentence;
}

QStringList suggestions(const QSet<QString>& picked, int limit)
{
    // A std::map keeps the ids in character-code order (QString's operator< compares UTF-16 code
    // units), so a stable sort by score leaves equal scores in id order.
    std::map<QString, int> scores;
    for (const Area& a : areas()) {
        if (!picked.contains(a.id)) {
            continue;
        }
        // A practice's score starts at 0 on first use and adds up across areas. Neck, shoulders
        // and upper back give "release-tension" 2 + 2 = 4 and "desk-reset" 1 + 1 + 2 = 4; the tie
        // puts "desk-reset" first.
        scores[a.practices.at(0)] += 2;
        scores[a.practices.at(1)] += 1;
    }
    std::vector<std::pair<QString, int>> ranked(scores.begin(), scores.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList ids;
    // A negative limit is raised to 0 before the cast; as an unsigned number it would be huge and
    // let the whole list through.
    const std::size_t count = std::min<std::size_t>(ranked.size(), std::size_t(std::max(limit, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        ids.append(ranked[i].first);
    }
    return ids;
}

bool includesHead(const QSet<QString>& picked)
{
    return std::any_of(areas().begin(), areas().end(),
                       [&](const Area& a) { return a.head && picked.contains(a.id); });
}

QString labels(const QSet<QString>& picked)
{
    QStringList names;
    for (const Area& a : areas()) {
        if (picked.contains(a.id)) {
            names.append(a.label);
        }
    }
    // The cut counts UTF-16 units and could split a label, but all ten present labels joined take
    // only 111.
    return names.join(QStringLiteral(", ")).left(200);
}

} // namespace veska::Ambient
