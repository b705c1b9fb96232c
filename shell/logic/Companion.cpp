#include "shell/logic/Companion.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"

#include <algorithm>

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

double score(const Practice& practice, Bucket bucket, const std::vector<Done>& done,
             const QSet<QString>& favourites, const QDateTime& now, const QTimeZone& zone)
{
    double total = baseScore(bucket, practice);
    const QDate today = now.toTimeZone(zone).date();

    int helpful = 0;
    int unhelpful = 0;
    double changeSum = 0;
    int changes = 0;
    bool doneToday = false;
    for (const Done& d : done) {
        if (d.sessionId != practice.id) {
            continue;
        }
        if (d.helpfulness == Helpfulness::helpful) {
            ++helpful;
        } else if (d.helpfulness == Helpfulness::unhelpful || d.helpfulness == Helpfulness::notHelpful) {
            ++unhelpful;
        }
        if (d.before && d.after) {
            changeSum += *d.after - *d.before;
            ++changes;
        }
        if (d.date && d.date->toTimeZone(zone).date() == today) {
            doneToday = true;
        }
    }
    // Ratings count at most twice each way, so one practice cannot run away with the card.
    total += 2.0 * std::min(helpful, 2);
    total -= 3.0 * std::min(unhelpful, 2);
    if (changes > 0 && changeSum / changes < 0) {
        total += 1;
    }
    if (favourites.contains(practice.id)) {
        total += 1.5;
    }
    if (doneToday) {
        total -= 3;
    }
    return total;
}

std::optional<Suggestion> suggest(const std::vector<Practice>& practices, const std::vector<Done>& done,
                                  const QSet<QString>& favourites, const QDateTime& now,
                                  const QTimeZone& zone)
{
    const Bucket bucket = bucketForHour(now.toTimeZone(zone).time().hour());
    const Practice* best = nullptr;
    double bestScore = 0;
    for (const Practice& p : practices) {
        if (p.method == learnMethod) {
            continue;
        }
        const double s = score(p, bucket, done, favourites, now, zone);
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
