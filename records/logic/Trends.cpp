#include "records/logic/Trends.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"

#include <algorithm>
#include <cmath>

namespace veska::Trends {

namespace {

constexpr qint64 secondsPerDay = 86400;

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

std::vector<Point> trend(const std::vector<LocalRecord>& journal, const QString& type, qint64 days,
                         const QDateTime& now)
{
    const QDateTime start = now.addSecs(-days * secondsPerDay);
    const QDateTime end = now.addSecs(secondsPerDay);
    std::vector<LocalRecord> kept;
    for (const LocalRecord& record : journal) {
        if (record.deleted || JSONValue::payloadText(PayloadKey::type, {}, record.payload) != type) {
            continue;
        }
        const auto date = entryDate(record);
        if (date && *date >= start && *date <= end) {
            kept.push_back(record);
        }
    }
    std::vector<Point> points;
    for (const auto& [day, records] : groupByDay(kept)) {
        double sum = 0;
        for (const LocalRecord& record : records) {
            sum += finiteOrZero(JSONValue::payloadNumber(PayloadKey::rating, record.payload));
        }
        const auto count = qint64(records.size());
        // Two huge ratings may still add up to an infinity.
        points.push_back({day, finiteOrZero(sum / double(count)), count});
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
