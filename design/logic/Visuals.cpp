#include "design/logic/Visuals.h"

#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"
#include "design/logic/Palette.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veska::Visuals {

// ---- Stress weather --------------------------------------------------------------------------------

const std::vector<WeatherRow>& weatherRows()
{
    static const std::vector<WeatherRow> rows = {
        {QStringLiteral("stormy"), QStringLiteral("Stormy"), 9, QStringLiteral("cloud.bolt.rain")},
        {QStringLiteral("cloudy"), QStringLiteral("Cloudy"), 7, QStringLiteral("cloud")},
        {QStringLiteral("misty"), QStringLiteral("Misty"), 5, QStringLiteral("cloud.fog")},
        {QStringLiteral("clearing"), QStringLiteral("Clearing"), 3, QStringLiteral("cloud.sun")},
        {QStringLiteral("clear"), QStringLiteral("Clear"), 1, QStringLiteral("sun.max")},
    };
    return rows;
}

std::optional<int> weatherIndex(int stress)
{
    if (stress < 0) {
        return std::nullopt;
    }
    if (stress <= 1) {
        return 4;
    }
    if (stress <= 3) {
        return 3;
    }
    if (stress <= 5) {
        return 2;
    }
    if (stress <= 7) {
        return 1;
    }
    return 0;
}

// ---- Sky and moon ----------------------------------------------------------------------------------

QString skyPhase(double h)
{
    if (h < 5 || h >= 20.5) {
        return QStringLiteral("night");
    }
    if (h < 7) {
        return QStringLiteral("dawn");
    }
    if (h < 17) {
        return QStringLiteral("day");
    }
    return QStringLiteral("dusk");
}

double moonAge(const QDateTime& instant)
{
    // Days since the new moon of 6 January 2000 at 18:14 UTC.
    const double s = double(instant.toMSecsSinceEpoch()) / 1000.0;
    const double a = (s - 947182440.0) / 86400.0;
    return std::fmod(std::fmod(a, synodicMonth) + synodicMonth, synodicMonth);
}

const QStringList& moonNames()
{
    static const QStringList names = {
        QStringLiteral("New moon"),       QStringLiteral("Waxing crescent"), QStringLiteral("First quarter"),
        QStringLiteral("Waxing gibbous"), QStringLiteral("Full moon"),       QStringLiteral("Waning gibbous"),
        QStringLiteral("Last quarter"),   QStringLiteral("Waning crescent"),
    };
    return names;
}

QString moonName(double age)
{
    const double n = std::floor(age / synodicMonth * 8 + 0.5);
    if (!std::isfinite(n)) {
        return moonNames().front();
    }
    // The last half-eighth of the cycle is "New moon" again.
    const int index = int(std::fmod(std::fmod(n, 8.0) + 8.0, 8.0));
    return moonNames().at(index);
}

Sky sky(const QDateTime& instant, const QTimeZone& zone)
{
    const QTime local = instant.toTimeZone(zone).time();
    const double h = local.isValid() ? local.hour() + local.minute() / 60.0 : 12.0;

    Sky s;
    s.phase = skyPhase(h);
    s.moonAge = moonAge(instant);
    s.moonName = moonName(s.moonAge);
    if (s.phase == QLatin1String("night")) {
        s.label = QStringLiteral("Night");
        s.top = hexColor(0x0B1530);
        s.bottom = hexColor(0x1D2B4F);
        s.line = QStringLiteral("A quiet night · ") + s.moonName.toLower();
    } else if (s.phase == QLatin1String("dawn")) {
        s.label = QStringLiteral("Dawn");
        s.top = hexColor(0x3B4C7A);
        s.bottom = hexColor(0xE8B79A);
        s.line = QStringLiteral("First light — an easy start");
    } else if (s.phase == QLatin1String("day")) {
        s.label = QStringLiteral("Day");
        s.top = hexColor(0x5E8FC2);
        s.bottom = hexColor(0xBFD6E6);
        s.line = QStringLiteral("Daylight — a short reset fits well");
    } else {
        s.label = QStringLiteral("Dusk");
        s.top = hexColor(0x4B3E78);
        s.bottom = hexColor(0xE79B86);
        s.line = QStringLiteral("Evening is settling in");
    }
    // The sun's hours are not the phases' hours: 17-18 is dusk with the sun, 5-6 dawn with the moon.
    s.sunUp = h >= 6 && h < 18;
    s.along = s.sunUp ? (h - 6) / 12 : std::fmod(h + 6, 24.0) / 12;
    s.moonLit = (1 - std::cos(s.moonAge * 2 * std::numbers::pi / synodicMonth)) * 0.5;
    return s;
}

// ---- Night sky of calm -----------------------------------------------------------------------------

const std::vector<Constellation>& constellations()
{
    static const std::vector<Constellation> table = {
        {7, QStringLiteral("The Lantern")},    {14, QStringLiteral("The Heron")},
        {30, QStringLiteral("The Tide")},      {50, QStringLiteral("The Willow")},
        {100, QStringLiteral("The Harbour")},  {200, QStringLiteral("The Long River")},
        {365, QStringLiteral("The Year Sky")},
    };
    return table;
}

namespace {

// Weeks start on Monday at the start of the day in `zone`.
QDateTime weekStart(const QDateTime& instant, const QTimeZone& zone)
{
    const QDate day = instant.toTimeZone(zone).date();
    if (!day.isValid()) {
        return instant;
    }
    const QDateTime start = day.addDays(1 - day.dayOfWeek()).startOfDay(zone);
    return start.isValid() ? start : instant;
}

double brightness(const QString& helpfulness)
{
    if (helpfulness == Helpfulness::helpful) {
        return 1.0;
    }
    if (helpfulness == Helpfulness::notHelpful || helpfulness == Helpfulness::unhelpful) {
        return 0.55;
    }
    return 0.8;
}

} // namespace

NightSky nightSky(const std::vector<LocalRecord>& records, const QDateTime& now, const QTimeZone& zone,
                  int weeks)
{
    return nightSky(RecordRefs(records), now, zone, weeks);
}

NightSky nightSky(const RecordRefs& records, const QDateTime& now, const QTimeZone& zone, int weeks)
{
    NightSky result;
    result.weeks = weeks;
    const QDateTime currentWeek = weekStart(now, zone);
    // A week starts at or before its instants, so one more than this before the current week began lies
    // in no column; its week start, dear to compute, is not needed.
    const qint64 reach = (qint64(weeks) * 7 + 1) * 86400000;
    QSet<QDate> calmDays;

    for (const LocalRecord& record : records) {
        if (record.deleted || record.kind != RecordKind::completion) {
            continue;
        }
        const Payload& payload = record.payload;
        const double seconds = JSONValue::payloadNumber(PayloadKey::seconds, payload);
        // Written as "not at least 60" so that a NaN length counts for nothing.
        if (!(seconds >= 60)) {
            continue;
        }
        const QString dateText = JSONValue::payloadText(PayloadKey::date, QString(), payload);
        const std::optional<QDateTime> when = Codec::parseDate(dateText);
        if (!when) {
            continue;
        }
        calmDays.insert(when->toTimeZone(zone).date());
        if (when->msecsTo(currentWeek) > reach) {
            continue;
        }

        // Rounding absorbs the hour a daylight-saving change adds to or takes from a week.
        const double weeksAgo =
            std::round(double(weekStart(*when, zone).msecsTo(currentWeek)) / 1000.0 / 604800.0);
        if (weeksAgo < 0 || weeksAgo >= weeks) {
            continue;
        }
        const int column = weeks - 1 - int(weeksAgo);
        const QString seed = (record.id.isEmpty() ? dateText : record.id) +
                             JSONValue::payloadText(PayloadKey::sessionId, QString(), payload);
        Star star;
        star.x = (unitHash(seed + QLatin1Char('x')) * 0.7 + column + 0.15) / weeks;
        star.y = unitHash(seed + QLatin1Char('y')) * 0.76 + 0.12;
        star.r = std::min(seconds / 600 + 1, 3.0);
        star.bright = brightness(JSONValue::payloadText(PayloadKey::helpfulness, QString(), payload));
        star.week = column;
        star.time = *when;
        result.stars.push_back(star);
    }

    // Stable, so stars of the same instant keep their stored order.
    std::stable_sort(result.stars.begin(), result.stars.end(),
                     [](const Star& a, const Star& b) { return a.time < b.time; });
    result.calmDays = int(calmDays.size());
    for (const Constellation& c : constellations()) {
        if (c.days <= result.calmDays) {
            result.named.append(c.name);
        } else if (!result.next) {
            result.next = c;
        }
    }
    return result;
}

QString NightSky::summary() const
{
    if (calmDays == 0) {
        return QStringLiteral(
            "Your sky is waiting for its first star. Each practice of a minute or more adds "
            "one, and nothing is ever taken away.");
    }
    const int s = int(stars.size());
    QString text = QString::number(s) + QStringLiteral(" star") + (s == 1 ? QString() : QStringLiteral("s")) +
                   QStringLiteral(" in the last ") + QString::number(weeks) + QStringLiteral(" weeks · ") +
                   QString::number(calmDays) + QStringLiteral(" calm day") +
                   (calmDays == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" in all.");
    if (!named.isEmpty()) {
        text += QStringLiteral(" Constellations: ") + named.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    if (next) {
        text += QStringLiteral(" Next: ") + next->name + QStringLiteral(" at ") +
                QString::number(next->days) + QStringLiteral(" calm days (") +
                QString::number(next->days - calmDays) + QStringLiteral(" to go).");
    }
    return text;
}

// ---- Hashes ----------------------------------------------------------------------------------------

double unitHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= quint32(unit.unicode());
        hash *= 16777619u;
    }
    return double(hash) / 4294967295.0;
}

double noise(int a, int b)
{
    const double x = std::fabs(std::sin(double(b) * 78.233 + double(a) * 12.9898) * 43758.5453);
    return x - std::floor(x);
}

} // namespace veska::Visuals
