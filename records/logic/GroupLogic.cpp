/*
 * Reads the name, entry list, transition and sleep flag out of a group record's payload and builds
 * changed copies of that payload. The entry list goes through sessionArray, which keeps the stored
 * JSON values, or through idList, which turns them into text. Nothing here holds state or changes
 * its arguments: moved and removed hand back a new payload, and the caller has to store it. The
 * lookups for practices and records return pointers into the caller's vectors, which stay valid
 * only while those vectors are left unchanged.
 */
#include "records/logic/GroupLogic.h"

#include "core/RecordKinds.h"
#include "core/TextRules.h"

#include <utility>

namespace veska::GroupLogic {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString stripSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The begin < end test also covers text made up of nothing but blanks: both indexes then meet
    // at the end and mid returns an empty string.
    while (begin < end && isSpaceOrTab(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpaceOrTab(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

std::optional<QString> nameProblem(const QString& name)
{
    // The length is taken from the name as typed, so blanks at the ends count towards the limit
    // even though they are ignored for the emptiness test.
    if (stripSpacesAndTabs(name).isEmpty() || TextRules::graphemeCount(name) > maximumNameLength) {
        return shortName;
    }
    return std::nullopt;
}

QString name(const Payload& payload, const QString& fallback)
{
    return JSONValue::payloadText(PayloadKey::name, fallback, payload);
}

JSONArray sessionArray(const Payload& payload)
{
    const auto found = payload.find(PayloadKey::sessionIds);
    return found == payload.end() ? JSONArray{} : found->second.arrayValue();
}

qsizetype count(const Payload& payload)
{
    const auto found = payload.find(PayloadKey::sessionIds);
    if (found == payload.end()) {
        return 0;
    }
    // Reads the array in place, since only its size is needed; a value that is not an array counts
    // as 0.
    const JSONArray* ids = found->second.arrayIf();
    return ids ? qsizetype(ids->size()) : 0;
}

QStringList idList(const Payload& payload)
{
    QStringList ids;
    for (const JSONValue& element : sessionArray(payload)) {
        ids.push_back(element.text());
    }
    return ids;
}

const Practice* practiceOf(const QString& id, const std::vector<Practice>& catalog)
{
    for (const Practice& practice : catalog) {
        if (practice.id == id) {
            return &practice;
        }
    }
    return nullptr;
}

qint64 minutes(const QStringList& ids, const std::vector<Practice>& catalog)
{
    qint64 total = 0;
    for (const QString& id : ids) {
        if (const Practice* practice = practiceOf(id, catalog)) {
            // Whole minutes per practice, then summed: two 90-second practices make 2, not 3.
            total += practice->duration / 60;
        }
    }
    return total;
}

std::optional<Payload> moved(const Payload& payload, qsizetype position, int step)
{
    JSONArray ids = sessionArray(payload);
    const qsizetype target = position + step;
    // Both indexes must be inside the list before the swap. With three entries, position 2 and
    // step 1 give target 3, so nothing is returned.
    if (position < 0 || position >= qsizetype(ids.size()) || target < 0 || target >= qsizetype(ids.size())) {
        return std::nullopt;
    }
    std::swap(ids[position], ids[target]);
    Payload result = payload;
    result[PayloadKey::sessionIds] = JSONValue(std::move(ids));
    return result;
}

std::optional<Payload> removed(const Payload& payload, qsizetype position)
{
    QStringList ids = idList(payload);
    if (position < 0 || position >= ids.size()) {
        return std::nullopt;
    }
    ids.removeAt(position);
    JSONArray rebuilt;
    // Unlike moved, this writes every remaining entry back as a string, so a stored number 7
    // becomes "7".
    for (const QString& id : ids) {
        rebuilt.push_back(JSONValue(id));
    }
    Payload result = payload;
    result[PayloadKey::sessionIds] = JSONValue(std::move(rebuilt));
    return result;
}

QString transition(const Payload& payload)
{
    return JSONValue::payloadText(PayloadKey::transition, QStringLiteral("auto"), payload);
}

bool sleepMode(const Payload& payload)
{
    const auto found = payload.find(PayloadKey::sleepMode);
    return found != payload.end() && found->second == JSONValue(true);
}

const LocalRecord* liveRecord(const std::vector<LocalRecord>& records, const QString& id)
{
    for (const LocalRecord& record : records) {
        // A tombstone is passed over rather than ending the search, so a later live record with
        // the same id is still found.
        if (record.id == id && !record.deleted) {
            return &record;
        }
    }
    return nullptr;
}

const LocalRecord* anyRecord(const std::vector<LocalRecord>& records, const QString& id)
{
    for (const LocalRecord& record : records) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace veska::GroupLogic
