#include "core/RecordStore.h"

#include "core/FileWriter.h"
#include "core/FreedMemory.h"
#include "core/RecordCipher.h"
#include "core/RecordKinds.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>

namespace veska {

namespace {

const int magicLength = 10;

QString newRevision()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool startsWithMagic(const QByteArray& bytes)
{
    return bytes.size() >= magicLength && bytes.startsWith(RecordStore::magic());
}

// Bytes [from, from + length) of `whole` without a copy: the part shares `whole`'s memory, which stays
// allocated while any part of it is kept. A part is not followed by a terminating zero; it is only
// compared, measured and appended.
QByteArray sharedPart(const QByteArray& whole, qsizetype from, qsizetype length)
{
    QByteArray::DataPointer part = const_cast<QByteArray&>(whole).data_ptr();
    if (!part.d_ptr()) {
        return whole.mid(from, length); // raw data owns nothing to share
    }
    part.ptr += from;
    part.size = length;
    return QByteArray(std::move(part));
}

// A file's records as they are decoded.
struct DecodedRecords {
    std::vector<LocalRecord> records;

    void take(JsonElement& element, const JsonPath& root)
    {
        LocalRecord record;
        decodeValue(element.value, record, JsonPath{&root, nullptr, element.index});
        records.push_back(std::move(record));
    }
};

// The records of a file's JSON text in one pass, each decoded as soon as the parser has read it: the
// list never stands whole in memory as a document beside the records, and what reading one record
// leaves behind is taken again by the next, so the records lie together in the heap.
DecodedRecords decodeInOrder(const QByteArray& content)
{
    const JsonPath root;
    DecodedRecords decoded;
    const bool list = parseJsonElements(content, [&](JsonElement& element) { decoded.take(element, root); });
    if (!list) {
        parseJson(content); // says what is wrong when it is no JSON at all
        throwWrongKind(root, "a list");
    }
    return decoded;
}

// Where a part of a compact list of objects may begin at or after `at`: just after a "}," followed by
// "{". Such a place can also lie inside a text or inside a record; reading the parts then fails.
qsizetype partBegin(const QByteArray& content, qsizetype at, qsizetype end)
{
    const char* p = content.constData();
    while (at + 2 < end) {
        const void* brace = std::memchr(p + at, '}', std::size_t(end - 2 - at));
        if (!brace) {
            return -1;
        }
        const qsizetype i = static_cast<const char*>(brace) - p;
        if (p[i + 1] == ',' && p[i + 2] == '{') {
            return i + 2;
        }
        at = i + 1;
    }
    return -1;
}

// The records of a long compact list ("[{…},{…}]", as the store writes it) read in parts by a few
// threads side by side, each taking the next part not yet taken, so a thread that runs faster reads
// more. Each part begins at a place that looks like the start of a record. The first part begins where
// the list does, so when every part reads without a fault each one ended exactly on the boundary of a
// record and the next began on one: the parts are the list. Any fault, and nothing is returned: the
// list is then read in one pass, which gives the records, or the fault, as they stand.
std::optional<DecodedRecords> decodeInParts(const QByteArray& content)
{
    constexpr qsizetype leastPart = 64 * 1024;
    constexpr unsigned mostThreads = 8;
    constexpr unsigned partsPerThread = 4;
    const qsizetype n = content.size();
    const unsigned threads = std::min(std::max(1U, std::thread::hardware_concurrency()), mostThreads);
    const qsizetype wanted = std::min<qsizetype>(threads * partsPerThread, n / leastPart);
    if (threads < 2 || wanted < 2 || content.at(0) != '[' || content.at(n - 1) != ']') {
        return std::nullopt;
    }
    // Part k reads [begins[k], ends[k]); each but the last ends on the comma before the next.
    std::vector<qsizetype> begins{1};
    for (qsizetype k = 1; k < wanted; ++k) {
        const qsizetype at = partBegin(content, std::max(begins.back() + 1, n * k / wanted), n - 1);
        if (at < 0) {
            break;
        }
        begins.push_back(at);
    }
    if (begins.size() < 2) {
        return std::nullopt;
    }
    std::vector<qsizetype> ends;
    for (std::size_t k = 1; k < begins.size(); ++k) {
        ends.push_back(begins[k] - 1);
    }
    ends.push_back(n - 1);

    const JsonPath root;
    std::vector<DecodedRecords> parts(begins.size());
    std::vector<char> failed(begins.size(), 0);
    std::atomic<std::size_t> next{0};
    auto read = [&] {
        for (std::size_t k = next++; k < parts.size(); k = next++) {
            try {
                parseJsonElementRun(content, begins[k], ends[k], 0,
                                    [&](JsonElement& element) { parts[k].take(element, root); });
            } catch (...) {
                failed[k] = 1;
                parts[k] = {};
            }
        }
    };
    std::vector<std::thread> readers;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, parts.size()); ++t) {
        readers.emplace_back(read);
    }
    read();
    for (std::thread& reader : readers) {
        reader.join();
    }
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
        return std::nullopt;
    }
    std::size_t total = 0;
    for (const DecodedRecords& part : parts) {
        total += part.records.size();
    }
    DecodedRecords whole = std::move(parts.front());
    whole.records.reserve(total);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        std::move(parts[k].records.begin(), parts[k].records.end(), std::back_inserter(whole.records));
    }
    return whole;
}

DecodedRecords decodeRecords(const QByteArray& content)
{
    if (std::optional<DecodedRecords> read = decodeInParts(content)) {
        return std::move(*read);
    }
    return decodeInOrder(content);
}

const RecordStore::Snapshot& emptyList()
{
    static const RecordStore::Snapshot none = std::make_shared<const std::vector<LocalRecord>>();
    return none;
}

} // namespace

const LocalRecord* RecordStore::Scope::find(const QString& id) const
{
    const std::ptrdiff_t at = position(id);
    return at < 0 ? nullptr : &(*list)[std::size_t(at)];
}

std::ptrdiff_t RecordStore::Scope::position(const QString& id) const
{
    return first.find(*list, id);
}

// Half the slots at most are taken, so a search ends soon on an empty one.
std::size_t RecordStore::FirstPositions::slotsFor(std::size_t records)
{
    if (records >= std::numeric_limits<std::uint32_t>::max() / 2) {
        throw VeskaError("The record file holds too many records.");
    }
    std::size_t size = 16;
    while (size < records * 2) {
        size *= 2;
    }
    return size;
}

void RecordStore::FirstPositions::build(const std::vector<LocalRecord>& list)
{
    m_slots.assign(slotsFor(list.size()), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        take(list, i);
    }
}

void RecordStore::FirstPositions::update(const std::vector<LocalRecord>& before,
                                         const std::vector<LocalRecord>& after, std::size_t from)
{
    from = std::min(from, after.size());
    if (from == 0 || slotsFor(after.size()) != m_slots.size()) {
        build(after);
        return;
    }
    // Forget every id whose first position was from `from` on, then take the new ones in.
    for (std::size_t i = from; i < before.size(); ++i) {
        forget(before, i, from);
    }
    for (std::size_t i = from; i < after.size(); ++i) {
        take(after, i);
    }
}

std::ptrdiff_t RecordStore::FirstPositions::find(const std::vector<LocalRecord>& list,
                                                 const QString& id) const
{
    if (m_slots.empty()) {
        return -1;
    }
    const std::uint32_t slot = m_slots[slotOf(list, id)];
    return slot == 0 ? -1 : std::ptrdiff_t(slot - 1);
}

// Where the search for `id` begins. The hash is seeded per process, so ids chosen elsewhere cannot make
// every search a long one.
std::size_t RecordStore::FirstPositions::home(const QString& id) const
{
    return qHash(id, QHashSeed::globalSeed()) & (m_slots.size() - 1);
}

// The slot that holds the first position of `id`, or the empty one where it would go.
std::size_t RecordStore::FirstPositions::slotOf(const std::vector<LocalRecord>& list, const QString& id) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = home(id);; at = (at + 1) & mask) {
        const std::uint32_t slot = m_slots[at];
        if (slot == 0 || list[slot - 1].id == id) {
            return at;
        }
    }
}

void RecordStore::FirstPositions::take(const std::vector<LocalRecord>& list, std::size_t position)
{
    std::uint32_t& slot = m_slots[slotOf(list, list[position].id)];
    if (slot == 0) {
        slot = std::uint32_t(position + 1);
    }
}

// Empties the slot of the id at `position` when it holds a position from `from` on, and moves the
// entries after it back where their search finds them.
void RecordStore::FirstPositions::forget(const std::vector<LocalRecord>& list, std::size_t position,
                                         std::size_t from)
{
    std::size_t gap = slotOf(list, list[position].id);
    if (m_slots[gap] == 0 || m_slots[gap] - 1 < from) {
        return;
    }
    m_slots[gap] = 0;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = (gap + 1) & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        // An entry may fill the gap when its search, which begins at its home, passes the gap.
        const std::size_t start = home(list[m_slots[at] - 1].id);
        if (((at - start) & mask) >= ((at - gap) & mask)) {
            m_slots[gap] = m_slots[at];
            m_slots[at] = 0;
            gap = at;
        }
    }
}

void RecordStore::Draft::append(LocalRecord record, QByteArray text)
{
    list.push_back(std::move(record));
    json.push_back(std::move(text));
}

void RecordStore::Draft::replace(std::size_t at, LocalRecord record)
{
    if (record.id != list[at].id) {
        keptPrefix = std::min(keptPrefix, at);
    }
    list[at] = std::move(record);
    json[at].clear();
}

QByteArray RecordStore::magic()
{
    return QByteArrayLiteral("VESKAENC1\n");
}

const QStringList& RecordStore::privateKinds()
{
    static const QStringList kinds = {RecordKind::journal, RecordKind::completion};
    return kinds;
}

RecordStore::RecordStore(const QString& root, Transform protect, Transform unprotect)
    : m_root(root), m_protect(std::move(protect)), m_unprotect(std::move(unprotect))
{
    makeFolder();
}

RecordStore::RecordStore(const QString& root, SecretStore& secrets) : m_root(root)
{
    m_protect = [this, &secrets](const QString& context, const QByteArray& bytes) {
        return RecordCipher::seal(secrets, context, bytes, [this] { return !hasSealedFiles(); });
    };
    m_unprotect = [&secrets](const QString& context, const QByteArray& bytes) {
        return RecordCipher::open(secrets, context, bytes);
    };
    makeFolder();
}

QString RecordStore::storageFolder() const
{
    return QFileInfo(QDir::cleanPath(m_root)).path();
}

void RecordStore::makeFolder() const
{
    // A link in place of the folder is left alone here; every operation then refuses it with its
    // sentence, which start-up shows.
    if (QFileInfo(m_root).isSymLink()) {
        return;
    }
    if (!FileWriter::makeFolder(m_root)) {
        throw VeskaError("The records folder could not be created.");
    }
}

void RecordStore::setContentWriter(ContentWriter writer)
{
    m_writer = std::move(writer);
}

QString RecordStore::fileURL(const QString& scope) const
{
    return m_root + QLatin1Char('/') + scope + QStringLiteral(".json");
}

bool RecordStore::isPrivate(const LocalRecord& record)
{
    return privateKinds().contains(record.kind);
}

bool RecordStore::hasSealedFiles() const
{
    const QFileInfoList files =
        QDir(m_root).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly) && startsWithMagic(f.read(magicLength))) {
            return true;
        }
    }
    return false;
}

std::vector<LocalRecord> RecordStore::readFile(const QString& scope, bool& sealed,
                                               std::vector<QByteArray>& texts) const
{
    sealed = true;
    const std::optional<QByteArray> read = StorageFiles::read(
        storageFolder(), fileURL(scope), QStringLiteral("The record file could not be read."));
    if (!read) {
        return {};
    }
    const QByteArray& bytes = *read;

    sealed = startsWithMagic(bytes);
    QByteArray content;
    if (sealed) {
        if (!m_unprotect) {
            throw VeskaError("Encrypted record key is unavailable. Data is preserved.");
        }
        // The sealed part read in place: a copy would cost as much again as the file.
        content = m_unprotect(
            scope, QByteArray::fromRawData(bytes.constData() + magicLength, bytes.size() - magicLength));
    } else {
        content = bytes;
    }
    DecodedRecords decoded = decodeRecords(content);
    // No record's text is kept from the file: the plain text is freed as soon as it is read, and the
    // first write encodes the records it finds without one.
    texts.clear();
    return std::move(decoded.records);
}

RecordStore::Scope& RecordStore::scopeFor(const QString& scope) const
{
    if (const auto it = m_scopes.find(scope); it != m_scopes.end()) {
        return it->second;
    }
    bool sealed = true;
    Draft draft;
    draft.list = readFile(scope, sealed, draft.json);
    if (!sealed && m_protect) {
        // The plain file is replaced by its sealed form; when that fails the load fails, and the
        // plain file stays as it was.
        writeList(scope, draft.list, draft.json);
    }
    Scope loaded;
    loaded.list = std::make_shared<const std::vector<LocalRecord>>(std::move(draft.list));
    loaded.json = std::move(draft.json);
    loaded.first.build(*loaded.list);
    Scope& kept = m_scopes.emplace(scope, std::move(loaded)).first->second;
    // Reading left the file's bytes, its plain text and the parser's work freed behind it.
    releaseFreedMemory();
    return kept;
}

RecordStore::Snapshot RecordStore::records(const QString& scope) const
{
    return scopeFor(scope).list;
}

std::vector<LocalRecord> RecordStore::load(const QString& scope) const
{
    return *records(scope);
}

RecordStore::Draft RecordStore::copyOf(Scope& s)
{
    Draft draft;
    draft.list = *s.list;
    draft.json = s.texts();
    draft.keptPrefix = draft.list.size();
    return draft;
}

void RecordStore::writeList(const QString& scope, const std::vector<LocalRecord>& list,
                            std::vector<QByteArray>& json) const
{
    // Before anything is sealed: sealing looks at the folder's other files.
    StorageFiles::refuseLinks(storageFolder(), fileURL(scope));
    json.resize(list.size());
    // The file is the records' texts in a JSON array: exactly what encoding the whole list gives. A
    // record without a text is encoded where it goes; once the file is written, every record's text is
    // kept as a part of this one text, so a following write (a sync makes one per batch) encodes only
    // the records that changed, and the texts of earlier writes are freed.
    constexpr qsizetype typicalRecord = 384;
    qsizetype size = 2;
    for (std::size_t i = 0; i < list.size(); ++i) {
        size += (json[i].isEmpty() ? typicalRecord : json[i].size()) + 1;
    }
    QByteArray text;
    text.reserve(size);
    std::vector<std::pair<qsizetype, qsizetype>> spans(list.size());
    text.append('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text.append(',');
        }
        const qsizetype from = text.size();
        if (json[i].isEmpty()) {
            appendJson(text, list[i]);
        } else {
            text.append(json[i]);
        }
        spans[i] = {from, text.size() - from};
    }
    text.append(']');
    text.squeeze();
    const QByteArray content = m_protect ? magic() + m_protect(scope, text) : text;

    StorageFiles::write(
        storageFolder(), fileURL(scope), content,
        QStringLiteral("The record file could not be written; the previous file is unchanged."), m_writer);
    for (std::size_t i = 0; i < list.size(); ++i) {
        json[i] = sharedPart(text, spans[i].first, spans[i].second);
    }
}

void RecordStore::commit(const QString& scope, Scope& s, Draft draft) const
{
    writeList(scope, draft.list, draft.json);

    auto after = std::make_shared<const std::vector<LocalRecord>>(std::move(draft.list));
    // Positions before the first changed one still hold the same records.
    s.first.update(*s.list, *after, std::min(draft.keptPrefix, s.list->size()));
    s.list = std::move(after);
    s.json = std::move(draft.json);
}

void RecordStore::save(const QString& scope, const std::vector<LocalRecord>& records) const
{
    // The file is replaced whatever it holds, so it is not read first; an unknown scope is kept only
    // once its file was written.
    Draft draft;
    draft.list = records;
    draft.json.resize(records.size());
    if (const auto it = m_scopes.find(scope); it != m_scopes.end()) {
        commit(scope, it->second, std::move(draft));
        return;
    }
    Scope fresh;
    fresh.list = emptyList();
    commit(scope, fresh, std::move(draft));
    m_scopes.emplace(scope, std::move(fresh));
}

LocalRecord RecordStore::upsertInto(const QString& scope, Scope& s, const QString& kind,
                                    const SharedPayload& payload, const QString& id, bool deleted) const
{
    const LocalRecord* previous = s.find(id);
    LocalRecord record;
    record.id = id;
    record.kind = kind;
    record.payload = payload;
    record.version = previous ? previous->version : 0;
    record.deleted = deleted;
    record.pending = true;
    record.localRevision = newRevision();

    // Every record of this id leaves its place; the new one goes at the end.
    const std::vector<LocalRecord>& list = *s.list;
    Draft draft;
    draft.list.reserve(list.size() + 1);
    draft.json.reserve(list.size() + 1);
    if (!previous) {
        draft = copyOf(s);
    } else {
        const std::size_t at = std::size_t(s.position(id));
        draft.list.assign(list.begin(), list.begin() + std::ptrdiff_t(at));
        draft.json.assign(s.texts().begin(), s.texts().begin() + std::ptrdiff_t(at));
        draft.keptPrefix = at;
        for (std::size_t i = at + 1; i < list.size(); ++i) {
            if (list[i].id != id) {
                draft.append(list[i], s.texts()[i]);
            }
        }
    }
    draft.append(record);
    commit(scope, s, std::move(draft));
    return record;
}

LocalRecord RecordStore::upsert(const QString& scope, const QString& kind, const SharedPayload& payload,
                                const QString& id, bool deleted) const
{
    return upsertInto(scope, scopeFor(scope), kind, payload, id, deleted);
}

void RecordStore::deleteRecord(const QString& scope, const QString& id) const
{
    Scope& s = scopeFor(scope);
    const LocalRecord* existing = s.find(id);
    if (!existing) {
        return;
    }
    const QString kind = existing->kind;
    const SharedPayload payload = existing->payload;
    upsertInto(scope, s, kind, payload, id, true);
}

void RecordStore::markAccepted(const QString& scope, const std::vector<LocalRecord>& sent,
                               const std::vector<LocalRecord>& accepted) const
{
    Scope& s = scopeFor(scope);
    QHash<QString, const LocalRecord*> sentById;
    sentById.reserve(qsizetype(sent.size()));
    for (const LocalRecord& r : sent) {
        if (!sentById.contains(r.id)) {
            sentById.insert(r.id, &r);
        }
    }
    Draft draft = copyOf(s);
    for (const LocalRecord& a : accepted) {
        const std::ptrdiff_t at = s.position(a.id);
        const auto sentRecord = sentById.constFind(a.id);
        if (at < 0 || sentRecord == sentById.constEnd()) {
            continue;
        }
        LocalRecord& local = draft.list[std::size_t(at)];
        if (local.localRevision == (*sentRecord)->localRevision) {
            LocalRecord settled = a;
            settled.pending = false;
            draft.replace(std::size_t(at), std::move(settled));
        } else {
            // Changed again while the upload was under way: keep the newer content pending, based on
            // the version the server now has.
            LocalRecord rebased = local;
            rebased.version = a.version;
            draft.replace(std::size_t(at), std::move(rebased));
        }
    }
    commit(scope, s, std::move(draft));
}

std::vector<Conflict> RecordStore::settleEqualConflicts(const QString& scope,
                                                        const std::vector<Conflict>& conflicts) const
{
    if (conflicts.empty()) {
        return {};
    }
    Scope& s = scopeFor(scope);
    Draft draft = copyOf(s);
    std::vector<Conflict> open;
    bool settledAny = false;
    for (const Conflict& conflict : conflicts) {
        const std::ptrdiff_t at = s.position(conflict.id);
        const LocalRecord* local = at < 0 ? nullptr : &draft.list[std::size_t(at)];
        const LocalRecord* remote = conflict.remote ? &*conflict.remote : nullptr;
        if (local && remote && local->kind == remote->kind && local->payload == remote->payload &&
            local->deleted == remote->deleted) {
            // Nothing differs but the version: the server has this content already, and re-sending it
            // on the old version would only meet the same conflict at every sync.
            LocalRecord settled = *remote;
            settled.pending = false;
            draft.replace(std::size_t(at), std::move(settled));
            settledAny = true;
        } else {
            open.push_back(conflict);
        }
    }
    if (settledAny) {
        commit(scope, s, std::move(draft));
    }
    return open;
}

void RecordStore::merge(const QString& scope, const std::vector<LocalRecord>& remote,
                        bool excludePrivate) const
{
    Scope& s = scopeFor(scope);
    const std::vector<LocalRecord>& local = *s.list;
    QSet<QString> pendingIds;
    for (const LocalRecord& l : local) {
        if (l.isPending()) {
            pendingIds.insert(l.id);
        }
    }
    Draft draft;
    draft.list.reserve(remote.size() + local.size());
    draft.json.reserve(remote.size() + local.size());
    for (const LocalRecord& r : remote) {
        if ((excludePrivate && isPrivate(r)) || pendingIds.contains(r.id)) {
            continue;
        }
        LocalRecord taken = r;
        taken.pending = false;
        draft.append(std::move(taken));
    }
    for (std::size_t i = 0; i < local.size(); ++i) {
        const LocalRecord& l = local[i];
        if (l.isPending() || (excludePrivate && isPrivate(l))) {
            draft.append(l, s.texts()[i]);
        }
    }
    commit(scope, s, std::move(draft));
    // The list the server's records replaced is freed now.
    releaseFreedMemory();
}

void RecordStore::resolve(const QString& scope, const Conflict& conflict, bool keepLocal) const
{
    Scope& s = scopeFor(scope);
    const std::ptrdiff_t at = s.position(conflict.id);
    if (keepLocal && at >= 0) {
        Draft draft = copyOf(s);
        LocalRecord kept = draft.list[std::size_t(at)];
        kept.version = conflict.remote ? conflict.remote->version : 0;
        kept.pending = true;
        kept.localRevision = newRevision();
        draft.replace(std::size_t(at), std::move(kept));
        commit(scope, s, std::move(draft));
        return;
    }
    const std::vector<LocalRecord>& list = *s.list;
    Draft draft;
    draft.list.reserve(list.size() + 1);
    draft.json.reserve(list.size() + 1);
    const std::size_t from = at < 0 ? list.size() : std::size_t(at);
    draft.list.assign(list.begin(), list.begin() + std::ptrdiff_t(from));
    draft.json.assign(s.texts().begin(), s.texts().begin() + std::ptrdiff_t(from));
    draft.keptPrefix = from;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (list[i].id != conflict.id) {
            draft.append(list[i], s.texts()[i]);
        }
    }
    if (conflict.remote) {
        LocalRecord copy = *conflict.remote;
        copy.pending = false;
        draft.append(std::move(copy));
    }
    commit(scope, s, std::move(draft));
}

void RecordStore::removeScope(const QString& scope) const
{
    StorageFiles::remove(storageFolder(), fileURL(scope),
                         QStringLiteral("The record file could not be removed."));
    m_scopes.erase(scope);
}

} // namespace veska
