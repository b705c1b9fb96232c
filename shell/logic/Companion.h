#pragma once

#include "core/Catalog.h"
#include "core/LocalRecord.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace veska {

/// The "For you now" suggestion: scores every catalog practice against the time of day, its goals and
/// length, the person's own ratings and stress changes, favourites and what was done today.
/// Nothing is stored between calls; the card recomputes it whenever it is drawn.
namespace Companion {

/// One outcome read from a "completion" record; never stored.
struct Done {
    QString sessionId;
    std::optional<QDateTime> date;
    /// Only a JSON number counts; a numeric text is absent.
    std::optional<double> before;
    std::optional<double> after;
    QString helpfulness;
};

/// The practice offered.
struct Suggestion {
    Practice practice;
};

/// Part of the day that decides the base score, from the hour of the current time.
enum class Bucket { Night, Morning, Day, Evening };

/// Night 0-4 and 21-23, morning 5-10, day 11-17, evening 18-20.
Bucket bucketForHour(int hour);

/// The score a practice gets from the time of day alone (0 to 3).
double baseScore(Bucket bucket, const Practice& practice);

/// One outcome per record, in the same order; the kind and the tombstone flag are not looked at.
std::vector<Done> history(const RecordRefs& records);

/// The "session_id" texts of the given favourite records.
QSet<QString> favouriteIds(const RecordRefs& favoriteRecords);

/// What the outcomes of one practice add up to.
struct Tally {
    int helpful = 0;
    int unhelpful = 0;
    /// The sum of after minus before, over the outcomes that have both, in history order.
    double changeSum = 0;
    int changes = 0;
    /// Done on the day of `now` in the zone.
    bool doneToday = false;
};

/// The tallies of every session id in one pass over the history.
QHash<QString, Tally> tallies(const std::vector<Done>& done, const QDateTime& now, const QTimeZone& zone);

/// The whole score of one practice from its tally (an empty tally when it was never done).
double score(const Practice& practice, Bucket bucket, const Tally& tally, const QSet<QString>& favourites);

/// The whole score of one practice; `bucket` and the day of `now` in `zone` are the caller's.
double score(const Practice& practice, Bucket bucket, const std::vector<Done>& done,
             const QSet<QString>& favourites, const QDateTime& now, const QTimeZone& zone);

/// The highest-scoring practice that is not a "learn" practice, the first in catalog order among equal
/// scores; none for a catalog without such a practice.
std::optional<Suggestion> suggest(const std::vector<Practice>& practices, const std::vector<Done>& done,
                                  const QSet<QString>& favourites,
                                  const QDateTime& now = QDateTime::currentDateTime(),
                                  const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace Companion

} // namespace veska
