#include "shell/logic/Companion.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"

#include <algorithm>
#include <cstdlib>

namespace veska::Companion {

namespace {

const QString learnMethod = QStringLiteral("learn");
const QString sleepGoal = QStringLiteral("sleep");
const QString relaxGoal = QStringLiteral("relax");
const QString stressGoal = QStringLiteral("stress");

/// Up to this length a practice counts as short; exactly 300 s is still short.
constexpr qint64 shortSeconds = 300;

bool hasGoal(const Practice& p, const QString& goal)
{
    return std::find(p.goals.begin(), p.goals.end(), goal) != p.goals.end();
}

std::optional<double> numberOnly(const Payload& payload, const QString& key)
{
    const auto it = payload.find(key);
    if (it == payload.end() || !it->second.isNumber()) {
        return std::nullopt;
    }
    return *it->second.numberIf();
}

/// The day of `now` in a zone, and a quick test whether an instant falls on it.
class Today {
public:
    Today(const QDateTime& now, const QTimeZone& zone)
        : m_zone(zone), m_day(now.toTimeZone(zone).date()), m_nowMs(now.toMSecsSinceEpoch()),
          m_nowValid(now.isValid())
    {
    }

    bool contains(const QDateTime& date) const
    {
        // No local day lasts three days, whatever the zone's changes: an instant that far from now
        // cannot share its day, and needs no zone conversion (the costly part with a long history).
        if (m_nowValid && date.isValid() && std::abs(date.toMSecsSinceEpoch() - m_nowMs) > farMs) {
            return false;
        }
        return date.toTimeZone(m_zone).date() == m_day;
    }

private:
    static constexpr qint64 farMs = 3LL * 24 * 60 * 60 * 1000;
    QTimeZone m_zone;
    QDate m_day;
    qint64 m_nowMs;
    bool m_nowValid;
};

void add(Tally& tally, const Done& d, const Today& today)
{
    if (d.helpfulness == Helpfulness::helpful) {
        ++tally.helpful;
    } else if (d.helpfulness == Helpfulness::unhelpful || d.helpfulness == Helpfulness::notHelpful) {
        ++tally.unhelpful;
    }
    if (d.before && d.after) {
        tally.changeSum += *d.after - *d.before;
        ++tally.changes;
    }
    if (!tally.doneToday && d.date && today.contains(*d.date)) {
        tally.doneToday = true;
    }
}

} // namespace

Bucket bucketForHour(int hour)
{
    if (hour >= 5 && hour <= 10) {
        return Bucket::Morning;
    }
    if (hour >= 11 && hour <= 17) {
        return Bucket::Day;
    }
    if (hour >= 18 && hour <= 20) {
        return Bucket::Evening;
    }
    return Bucket::Night;
}

double baseScore(Bucket bucket, const Practice& practice)
{
    const bool isShort = practice.duration <= shortSeconds;
    switch (bucket) {
    case Bucket::Night:
        return hasGoal(practice, sleepGoal) ? 3 : 0;
    case Bucket::Morning:
        return (isShort ? 2 : 0) + (hasGoal(practice, relaxGoal) ? 1 : 0);
    case Bucket::Day:
        if (hasGoal(practice, stressGoal)) {
            return isShort ? 3 : 2;
        }
        return isShort ? 1 : 0;
    case Bucket::Evening:
        return (hasGoal(practice, relaxGoal) ? 2 : 0) + (hasGoal(practice, sleepGoal) ? 1 : 0);
    }
    return 0;
}

std::vector<Done> history(const RecordRefs& records)
{
    std::vector<Done> out;
    out.reserve(records.size());
    for (const LocalRecord& r : records) {
        Done d;
        d.sessionId = JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload);
        d.date = Codec::parseDate(JSONValue::payloadText(PayloadKey::date, QString(), r.payload));
        d.before = numberOnly(r.payload, PayloadKey::before);
        d.after = numberOnly(r.payload, PayloadKey::after);
        d.helpfulness = JSONValue::payloadText(PayloadKey::helpfulness, QString(), r.payload);
        out.push_back(std::move(d));
    }
    return out;
}

QSet<QString> favouriteIds(const RecordRefs& favoriteRecords)
{
    QSet<QString> ids;
    for (const LocalRecord& r : favoriteRecords) {
        ids.insert(JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload));
    }
    return ids;
}

QHash<QString, Tally> tallies(const std::vector<Done>& done, const QDateTime& now, const QTimeZone& zone)
{
    const Today today(now, zone);
    QHash<QString, Tally> out;
    for (const Done& d : done) {
        add(out[d.sessionId], d, today);
    }
    return out;
}

double score(const Practice& practice, Bucket bucket, const Tally& tally, const QSet<QString>& favourites)
{
    double total = baseScore(bucket, practice);
    // Ratings count at most twice each way, so one practice cannot run away with the card.
    total += 2.0 * std::min(tally.helpful, 2);
    total -= 3.0 * std::min(tally.unhelpful, 2);
    if (tally.changes > 0 && tally.changeSum / tally.changes < 0) {
        total += 1;
    }
    if (favourites.contains(practice.id)) {
        total += 1.5;
    }
    if (tally.doneToday) {
        total -= 3;
    }
    return total;
}

double score(const Practice& practice, Bucket bucket, const std::vector<Done>& done,
             const QSet<QString>& favourites, const QDateTime& now, const QTimeZone& zone)
{
    const Today today(now, zone);
    Tally tally;
    for (const Done& d : done) {
        if (d.sessionId == practice.id) {
            add(tally, d, today);
        }
    }
    return score(practice, bucket, tally, favourites);
}

std::optional<Suggestion> suggest(const std::vector<Practice>& practices, const std::vector<Done>& done,
                                  const QSet<QString>& favourites, const QDateTime& now,
                                  const QTimeZone& zone)
{
    const Bucket bucket = bucketForHour(now.toTimeZone(zone).time().hour());
    // One pass over the history for the whole catalog, not one per practice.
    const QHash<QString, Tally> byId = tallies(done, now, zone);
    const Practice* best = nullptr;
    double bestScore = 0;
    for (const Practice& p : practices) {
        if (p.method == learnMethod) {
            continue;
        }
        const auto it = byId.constFind(p.id);
        const double s = score(p, bucket, it == byId.constEnd() ? Tally{} : *it, favourites);
        // Strictly greater only: among equal scores the earliest in catalog order stays.
        if (!best || s > bestScore) {
            best = &p;
            bestScore = s;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return Suggestion{*best};
}

} // namespace veska::Companion
