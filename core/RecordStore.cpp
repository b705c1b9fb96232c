#include "core/RecordStore.h"

#include "core/Codec.h"
#include "core/FileWriter.h"
#include "core/RecordCipher.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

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

const LocalRecord* findFirst(const std::vector<LocalRecord>& list, const QString& id)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const LocalRecord& r) { return r.id == id; });
    return it == list.end() ? nullptr : &*it;
}

LocalRecord* findFirst(std::vector<LocalRecord>& list, const QString& id)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const LocalRecord& r) { return r.id == id; });
    return it == list.end() ? nullptr : &*it;
}

void removeAll(std::vector<LocalRecord>& list, const QString& id)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const LocalRecord& r) { return r.id == id; }),
               list.end());
}

} // namespace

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

void RecordStore::makeFolder() const
{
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
    const QFileInfoList files = QDir(m_root).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files) {
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly) && startsWithMagic(f.read(magicLength))) {
            return true;
        }
    }
    return false;
}

std::vector<LocalRecord> RecordStore::load(const QString& scope) const
{
    const QString path = fileURL(scope);
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw VeskaError("The record file could not be read.");
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw VeskaError("The record file could not be read.");
    }
    file.close();

    const bool sealed = startsWithMagic(bytes);
    QByteArray content;
    if (sealed) {
        if (!m_unprotect) {
            throw VeskaError("Encrypted record key is unavailable. Data is preserved.");
        }
        content = m_unprotect(scope, bytes.mid(magicLength));
    } else {
        content = bytes;
    }
    auto records = Codec::decode<std::vector<LocalRecord>>(content);
    if (!sealed && m_protect) {
        saveList(scope, records);
    }
    return records;
}

void RecordStore::save(const QString& scope, const std::vector<LocalRecord>& records) const
{
    saveList(scope, records);
}

void RecordStore::saveList(const QString& scope, const std::vector<LocalRecord>& records) const
{
    const QByteArray json = Codec::encodeRecords(records);
    const QByteArray content = m_protect ? magic() + m_protect(scope, json) : json;

    FileWriter::write(fileURL(scope), content,
                      QStringLiteral("The record file could not be written; the previous file is unchanged."),
                      m_writer);
}

LocalRecord RecordStore::upsertInto(std::vector<LocalRecord>& list, const QString& kind,
                                    const Payload& payload, const QString& id, bool deleted) const
{
    const LocalRecord* previous = findFirst(list, id);
    LocalRecord record;
    record.id = id;
    record.kind = kind;
    record.payload = payload;
    record.version = previous ? previous->version : 0;
    record.deleted = deleted;
    record.pending = true;
    record.localRevision = newRevision();
    removeAll(list, id);
    list.push_back(record);
    return record;
}

LocalRecord RecordStore::upsert(const QString& scope, const QString& kind, const Payload& payload,
                                const QString& id, bool deleted) const
{
    auto list = load(scope);
    LocalRecord record = upsertInto(list, kind, payload, id, deleted);
    saveList(scope, list);
    return record;
}

void RecordStore::deleteRecord(const QString& scope, const QString& id) const
{
    auto list = load(scope);
    const LocalRecord* existing = findFirst(list, id);
    if (!existing) {
        return;
    }
    const QString kind = existing->kind;
    const Payload payload = existing->payload;
    upsertInto(list, kind, payload, id, true);
    saveList(scope, list);
}

void RecordStore::markAccepted(const QString& scope, const std::vector<LocalRecord>& sent,
                               const std::vector<LocalRecord>& accepted) const
{
    auto list = load(scope);
    for (const LocalRecord& a : accepted) {
        LocalRecord* local = findFirst(list, a.id);
        const LocalRecord* s = findFirst(sent, a.id);
        if (!local || !s) {
            continue;
        }
        if (local->localRevision == s->localRevision) {
            LocalRecord settled = a;
            settled.pending = false;
            *local = std::move(settled);
        } else {
            // Changed again while the upload was under way: keep the newer content pending, based on
            // the version the server now has.
            local->version = a.version;
        }
    }
    saveList(scope, list);
}

std::vector<Conflict> RecordStore::settleEqualConflicts(const QString& scope,
                                                        const std::vector<Conflict>& conflicts) const
{
    if (conflicts.empty()) {
        return {};
    }
    auto list = load(scope);
    std::vector<Conflict> open;
    bool settledAny = false;
    for (const Conflict& conflict : conflicts) {
        LocalRecord* local = findFirst(list, conflict.id);
        const LocalRecord* remote = conflict.remote ? &*conflict.remote : nullptr;
        if (local && remote && local->kind == remote->kind && local->payload == remote->payload &&
            local->deleted == remote->deleted) {
            // Nothing differs but the version: the server has this content already, and re-sending it
            // on the old version would only meet the same conflict at every sync.
            LocalRecord settled = *remote;
            settled.pending = false;
            *local = std::move(settled);
            settledAny = true;
        } else {
            open.push_back(conflict);
        }
    }
    if (settledAny) {
        saveList(scope, list);
    }
    return open;
}

void RecordStore::merge(const QString& scope, const std::vector<LocalRecord>& remote,
                        bool excludePrivate) const
{
    const auto local = load(scope);
    std::vector<LocalRecord> merged;
    merged.reserve(remote.size() + local.size());
    for (const LocalRecord& r : remote) {
        if (excludePrivate && isPrivate(r)) {
            continue;
        }
        const bool pendingLocally = std::any_of(
            local.begin(), local.end(), [&](const LocalRecord& l) { return l.id == r.id && l.isPending(); });
        if (pendingLocally) {
            continue;
        }
        LocalRecord taken = r;
        taken.pending = false;
        merged.push_back(std::move(taken));
    }
    for (const LocalRecord& l : local) {
        if (l.isPending() || (excludePrivate && isPrivate(l))) {
            merged.push_back(l);
        }
    }
    saveList(scope, merged);
}

void RecordStore::resolve(const QString& scope, const Conflict& conflict, bool keepLocal) const
{
    auto list = load(scope);
    if (keepLocal) {
        if (LocalRecord* local = findFirst(list, conflict.id)) {
            local->version = conflict.remote ? conflict.remote->version : 0;
            local->pending = true;
            local->localRevision = newRevision();
            saveList(scope, list);
            return;
        }
    }
    removeAll(list, conflict.id);
    if (conflict.remote) {
        LocalRecord copy = *conflict.remote;
        copy.pending = false;
        list.push_back(std::move(copy));
    }
    saveList(scope, list);
}

void RecordStore::removeScope(const QString& scope) const
{
    QFile file(fileURL(scope));
    if (!file.exists()) {
        return;
    }
    if (!file.remove()) {
        throw VeskaError("The record file could not be removed.");
    }
}

} // namespace veska
