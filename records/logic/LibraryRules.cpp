/*
 * Picks out what the saved, learn and offline pages show from the catalog and the records, and
 * builds the payloads that saving a programme day or a bookmark writes. Nothing is stored here:
 * payloads are returned for the caller to save. Results are copies, so they stay usable after the
 * catalog or record list is replaced. The day payload uses the same name, entry, transition and
 * sleep keys that GroupLogic reads, which is how a saved day becomes a routine.
 */
#include "records/logic/LibraryRules.h"

#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <QUrl>

#include <set>

namespace veska::LibraryRules {

std::vector<Practice> favourites(const std::vector<Practice>& practices,
                                 const std::function<bool(const Practice&)>& isFavourite)
{
    std::vector<Practice> result;
    for (const Practice& p : practices) {
        // The callback is asked once per practice, and it must be callable: an empty std::function
        // throws as soon as the list has a practice.
        if (isFavourite(p)) {
            result.push_back(p);
        }
    }
    return result;
}

std::optional<Practice> mixPractice(const std::vector<Practice>& practices)
{
    for (const Practice& p : practices) {
        if (p.mode == QLatin1String("audio")) {
            return p;
        }
    }
    return std::nullopt;
}

QString mixName(const Payload& preset)
{
    return JSONValue::payloadText(PayloadKey::name, QStringLiteral("My mix"), preset);
}

std::vector<LocalRecord> liveOfKind(const std::vector<LocalRecord>& records, const QString& kind)
{
    std::vector<LocalRecord> result;
    for (const LocalRecord& r : records) {
        if (r.kind == kind && !r.deleted) {
            result.push_back(r);
        }
    }
    return result;
}

bool dayAvailable(const ProgrammeDay& day, const std::vector<Practice>& practices)
{
    for (const QString& id : day.sessionIds) {
        if (!practiceById(practices, id)) {
            return false;
        }
    }
    return true;
}

Payload programmeDayPayload(const Programme& programme, int position, const std::vector<Practice>& practices)
{
    // Checked before indexing, since the position is used directly on the vector. A day that does
    // not exist raises the same error as a day with a missing practice.
    if (position < 0 || position >= int(programme.days.size())) {
        throw VeskaError(practiceUnavailable);
    }
    const ProgrammeDay& day = programme.days[size_t(position)];
    if (!dayAvailable(day, practices)) {
        throw VeskaError(practiceUnavailable);
    }
    // Positions start at 0 and day numbers at 1, so position 0 is named with " · 1" and stored as
    // day 1.
    const int number = position + 1;
    JSONArray ids;
    for (const QString& id : day.sessionIds) {
        ids.emplace_back(id);
    }
    return Payload{
        {PayloadKey::name, JSONValue(programme.title + QStringLiteral(" · ") + QString::number(number))},
        {PayloadKey::sessionIds, JSONValue(std::move(ids))},
        {PayloadKey::transition, JSONValue("ask")},
        {PayloadKey::sleepMode, JSONValue(programme.sleep)},
        {PayloadKey::programmeId, JSONValue(programme.id)},
        {PayloadKey::programmeDay, JSONValue(number)}};
}

QString bookmarkId(const QString& bookId)
{
    // The id is derived from the book id, so saving the same book again yields the same record id.
    return RecordId::bookmarkPrefix + bookId;
}

Payload bookmarkPayload(const QString& bookId)
{
    return Payload{{PayloadKey::bookId, JSONValue(bookId)}};
}

std::optional<LocalRecord> bookmarkOf(const std::vector<LocalRecord>& records, const QString& bookId)
{
    for (const LocalRecord& r : records) {
        if (r.kind == RecordKind::bookmark && !r.deleted &&
            JSONValue::payloadText(PayloadKey::bookId, QString(), r.payload) == bookId) {
            return r;
        }
    }
    return std::nullopt;
}

bool publisherLinkAllowed(const QString& source)
{
    // The scheme is judged on the text as written: QUrl lower-cases it.
    if (!source.startsWith(QLatin1String("https:"))) {
        return false;
    }
    // Strict mode rejects malformed text where the tolerant mode would try to repair it.
    const QUrl url(source, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https");
}

std::optional<Practice> practiceById(const std::vector<Practice>& practices, const QString& id)
{
    for (const Practice& p : practices) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

QStringList mediaIds(const Practice& practice)
{
    QStringList ids;
    if (practice.imageAsset && !practice.imageAsset->isEmpty()) {
        ids << *practice.imageAsset;
    }
    if (practice.audioAsset && !practice.audioAsset->isEmpty()) {
        ids << *practice.audioAsset;
    }
    return ids;
}

QStringList catalogMediaIds(const std::vector<Practice>& practices)
{
    // The set drops ids shared between practices and orders the rest by text, not by catalog
    // position. Practices with media "b", "a" and "b" give "a", "b".
    std::set<QString> ids;
    for (const Practice& p : practices) {
        for (const QString& id : mediaIds(p)) {
            ids.insert(id);
        }
    }
    return QStringList(ids.begin(), ids.end());
}

std::vector<Practice> practicesWithMedia(const std::vector<Practice>& practices)
{
    std::vector<Practice> result;
    for (const Practice& p : practices) {
        if (!mediaIds(p).isEmpty()) {
            result.push_back(p);
        }
    }
    return result;
}

QString mediaLabel(const Practice& practice, const QString& id)
{
    // The image is tested first, so an id used for both image and recording is labelled "Image".
    // An id that belongs to neither gets "Audio", so callers should pass ids taken from mediaIds.
    return practice.imageAsset && *practice.imageAsset == id ? QStringLiteral("Image")
                                                             : QStringLiteral("Audio");
}

qint64 wholeMiB(qint64 bytes)
{
    // Integer division drops the remainder: 1572864 bytes, one and a half mebibytes, gives 1, and
    // anything below 1048576 gives 0.
    return bytes / 1048576;
}

} // namespace veska::LibraryRules
