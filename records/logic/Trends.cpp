/*
 * Averages journal ratings per local day and words the results. trend filters the records, turns
 * each date text into the start of its local day, sums the ratings there and divides by the count.
 * groupByDay uses the same day key, so its groups can be matched to the points of a trend.
 */
#include "records/logic/Trends.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"

#include <algorithm>
#include <cmath>

namespace veska::Trends {

namespace {

constexpr qint64 secondsPerDay = 86400;

// Keeps a NaN or an infinity out of a day's sum, where a single one would spoil the mean.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

std::optional<QDateTime> entryDate(const LocalRecord& record)
{
    return Codec::parseDate(JSONValue::payloadText(PayloadKey::date, {}, record.payload));
}

} // namespace

const std::vector<int>& periods()
{
    static const std::vector<int> values = {7, 30, 90};
    return values;
}

QString periodLabel(qint64 days)
{
    return QString::asprintf("%lld days", static_cast<long long>(days));
}

QString direction(const QString& type)
{
    return type == JournalType::sleep ? QStringLiteral("Higher = better")
                                      : QStringLiteral("Higher = more intense");
}

std::map<QDateTime, std::vector<LocalRecord>> groupByDay(const std::vector<LocalRecord>& journal)
{
    std::map<QDateTime, std::vector<LocalRecord>> days;
    for (const LocalRecord& record : journal) {
        if (record.deleted) {
            continue;
        }
        if (const auto date = entryDate(record)) {
            // The local day decides: entries at 23:30 and 00:10 fall into two groups though 40
            // minutes apart.
            days[date->toLocalTime().date().startOfDay()].push_back(record);
        }
    }
    return days;
}

void sortPoints(std::vector<Point>& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.date < b.date; });
}

std::vector<Point> trend(const std::vector<LocalRecord>& records, const QString& type, qint64 days,
                         const QDateTime& now)
{
    // The window starts at a moment, not at midnight, so its first day may count just part of its
    // entries. For 7 days it begins 604800 seconds before now.
    const QDateTime start = now.addSecs(-days * secondsPerDay);
    const QDateTime end = now.addSecs(secondsPerDay);
    // A date that reads at all begins with its calendar day; one more than two days outside the window
    // cannot fall inside it whatever its zone, so it needs no parsing (parsing is what costs here).
    const QDate earliest = start.date().addDays(-2);
    const QDate latest = end.date().addDays(2);
    struct Day {
        double sum = 0;
        qint64 count = 0;
    };
    std::map<QDateTime, Day> byDay;
    // Entries of one day share their date text: each text is read once.
    std::map<QString, std::optional<QDateTime>> dayOfText;
    for (const LocalRecord& record : records) {
        if (record.deleted || record.kind != RecordKind::journal ||
            JSONValue::payloadText(PayloadKey::type, {}, record.payload) != type) {
            continue;
        }
        const QString text = JSONValue::payloadText(PayloadKey::date, {}, record.payload);
        const QDate prefix = QDate::fromString(text.left(10), Qt::ISODate);
        // A prefix that is no date proves nothing; such a text goes on to the parser, which
        // decides.
        if (prefix.isValid() && (prefix < earliest || prefix > latest)) {
            continue;
        }
        auto found = dayOfText.find(text);
        if (found == dayOfText.end()) {
            // Stays empty for a text that does not parse or lies outside the window. That result
            // is remembered too, so repeats of it cost no second parse.
            std::optional<QDateTime> day;
            const auto date = Codec::parseDate(text);
            if (date && *date >= start && *date <= end) {
                day = date->toLocalTime().date().startOfDay();
            }
            found = dayOfText.emplace(text, day).first;
        }
        if (!found->second) {
            continue;
        }
        Day& day = byDay[*found->second];
        // A rating counted as 0 still raises the count: 8 and a missing rating average 4.
        day.sum += finiteOrZero(JSONValue::payloadNumber(PayloadKey::rating, record.payload));
        ++day.count;
    }
    std::vector<Point> points;
    points.reserve(byDay.size());
    // A day is entered in the map together with its first entry, so the count is at least 1; days
    // without entries give no point.
    for (const auto& [date, day] : byDay) {
        // Two huge ratings may still add up to an infinity.
        points.push_back({date, finiteOrZero(day.sum / double(day.count)), day.count});
    }
    sortPoints(points);
    return points;
}

QString pointText(const Point& point)
{
    return QString::asprintf("%.1f/10 · %lld entries", point.value, static_cast<long long>(point.count));
}

QString pointAccessibleName(const Point& point)
{
    return QString::asprintf("Daily average %lf out of ten", point.value);
}

QString completionCaption(const LocalRecord& completion)
{
    return JSONValue::payloadText(PayloadKey::date, {}, completion.payload) + QStringLiteral(" · ") +
           JSONValue::payloadText(PayloadKey::helpfulness, QStringLiteral("Not rated"), completion.payload);
}

} // namespace veska::Trends
