#pragma once

#include "core/LocalRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace veska {

/// The rules of the trends page apart from its widgets: daily averages of the journal ratings per
/// entry type, and the texts of its rows and links.
namespace Trends {

/// One day of a trend.
struct Point {
    /// The start of the local calendar day; also the point's identity.
    QDateTime date;
    /// The mean rating of that day's entries.
    double value = 0;
    /// The number of entries of that day.
    qint64 count = 0;
};

/// The periods offered, in days: 7, 30, 90; the page starts with 30.
const std::vector<int>& periods();
constexpr int defaultPeriod = 30;

/// "7 days", "30 days", "90 days".
QString periodLabel(qint64 days);

/// "Higher = better" for "sleep", "Higher = more intense" for every other type.
QString direction(const QString& type);

/// The live journal entries grouped by the start of the local day of their parsed date (entries whose
/// date does not read are left out); within a day the stored order is kept.
std::map<QDateTime, std::vector<LocalRecord>> groupByDay(const std::vector<LocalRecord>& journal);

/// Orders points by their day, earliest first.
void sortPoints(std::vector<Point>& points);

/// The daily averages of the live journal entries of `records` of exactly `type` whose date lies within
/// [now − days, now + 1 day], earliest day first. A rating that is missing, unreadable or not finite
/// counts as 0. Records of other kinds are left out.
std::vector<Point> trend(const std::vector<LocalRecord>& records, const QString& type, qint64 days,
                         const QDateTime& now);

/// "5.5/10 · 2 entries".
QString pointText(const Point& point);
/// "Daily average 5.500000 out of ten".
QString pointAccessibleName(const Point& point);

/// A completion's caption: its date text, " · " and its helpfulness ("Not rated" without the key).
QString completionCaption(const LocalRecord& completion);

} // namespace Trends

} // namespace veska
