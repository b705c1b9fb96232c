#include "core/LocalRecord.h"

#include "core/RecordKinds.h"
#include "core/StableSort.h"

#include <algorithm>

namespace veska {

namespace {

// The order of `count` records given by `at`: greater date text first, ties in their given order. Each
// key is read once, not twice per comparison: with ten thousand entries that is most of the cost.
template <class At> std::vector<std::size_t> newestFirstOrder(std::size_t count, At at)
{
    struct Keyed {
        QString key;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        keyed.push_back({JSONValue::payloadText(QStringLiteral("date"), QString(), at(i).payload), i});
    }
    // Stored records mostly come oldest first or already newest first: merging the runs that are
    // there makes either a single pass.
    stableSortRuns(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    std::vector<std::size_t> order;
    order.reserve(count);
    for (const Keyed& k : keyed) {
        order.push_back(k.index);
    }
    return order;
}

// The kind's text shared by every record of that kind, instead of one copy per record.
QString sharedKind(QString kind)
{
    for (const QString* known :
         {&RecordKind::journal, &RecordKind::completion, &RecordKind::favorite, &RecordKind::routine,
          &RecordKind::collection, &RecordKind::bookmark, &RecordKind::preset}) {
        if (kind == *known) {
            return *known;
        }
    }
    return kind;
}

} // namespace

void LocalRecord::sortNewestFirst(std::vector<LocalRecord>& records)
{
    const std::vector<std::size_t> order =
        newestFirstOrder(records.size(), [&](std::size_t i) -> const LocalRecord& { return records[i]; });
    std::vector<LocalRecord> sorted;
    sorted.reserve(records.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(records[i]));
    }
    records = std::move(sorted);
}

void LocalRecord::sortNewestFirst(std::vector<const LocalRecord*>& records)
{
    const std::vector<std::size_t> order =
        newestFirstOrder(records.size(), [&](std::size_t i) -> const LocalRecord& { return *records[i]; });
    std::vector<const LocalRecord*> sorted;
    sorted.reserve(records.size());
    for (std::size_t i : order) {
        sorted.push_back(records[i]);
    }
    records = std::move(sorted);
}

RecordRefs::RecordRefs(const std::vector<LocalRecord>& records)
{
    m_records.reserve(records.size());
    for (const LocalRecord& r : records) {
        m_records.push_back(&r);
    }
}

std::vector<LocalRecord> RecordRefs::toList() const
{
    std::vector<LocalRecord> out;
    out.reserve(m_records.size());
    for (const LocalRecord* r : m_records) {
        out.push_back(*r);
    }
    return out;
}

UploadRecord UploadRecord::from(const LocalRecord& record)
{
    return UploadRecord{record.id, record.kind, record.payload, record.version, record.deleted};
}

void readJson(const JsonReader& r, LocalRecord& v)
{
    r.required("id", v.id);
    r.required("kind", v.kind);
    v.kind = sharedKind(std::move(v.kind));
    r.required("payload", v.payload);
    r.required("version", v.version);
    r.required("deleted", v.deleted);
    r.optional("pending", v.pending);
    r.optional("localRevision", v.localRevision);
}

// Fields in the order of their snake_case names, the order they are written in: the writer then
// moves nothing.
void writeJson(JsonWriter& w, const LocalRecord& v)
{
    w.put("deleted", v.deleted);
    w.put("id", v.id);
    w.put("kind", v.kind);
    w.put("localRevision", v.localRevision);
    w.put("payload", v.payload);
    w.put("pending", v.pending);
    w.put("version", v.version);
}

void readJson(const JsonReader& r, UploadRecord& v)
{
    r.required("id", v.id);
    r.required("kind", v.kind);
    r.required("payload", v.payload);
    r.required("baseVersion", v.baseVersion);
    r.required("deleted", v.deleted);
}

void writeJson(JsonWriter& w, const UploadRecord& v)
{
    w.put("baseVersion", v.baseVersion);
    w.put("deleted", v.deleted);
    w.put("id", v.id);
    w.put("kind", v.kind);
    w.put("payload", v.payload);
}

void readJson(const JsonReader& r, Conflict& v)
{
    r.required("id", v.id);
    r.optional("remote", v.remote);
}

void writeJson(JsonWriter& w, const Conflict& v)
{
    w.put("id", v.id);
    w.put("remote", v.remote);
}

void readJson(const JsonReader& r, SyncReply& v)
{
    r.required("accepted", v.accepted);
    r.required("conflicts", v.conflicts);
}

void writeJson(JsonWriter& w, const SyncReply& v)
{
    w.put("accepted", v.accepted);
    w.put("conflicts", v.conflicts);
}

void readJson(const JsonReader& r, AuthReply& v)
{
    r.required("user", v.user);
    r.optional("token", v.token);
}

void writeJson(JsonWriter& w, const AuthReply& v)
{
    w.put("user", v.user);
    w.put("token", v.token);
}

void readJson(const JsonReader& r, Envelope& v)
{
    r.required("ok", v.ok);
    if (JSONValue* d = r.find("data"); d && !d->isNull()) {
        v.data = std::move(*d);
    }
    r.optional("error", v.error);
}

} // namespace veska
