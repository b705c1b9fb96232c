#pragma once

#include "core/FileWriter.h"
#include "core/LocalRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;

namespace veska {

class SecretStore;

/// Each profile's records in one file of the records folder, sealed with the record cipher. A scope's
/// file is read once, on first use; its records then stay in memory with an index by id, and from the
/// first write on with each record's JSON text. Every change builds the new list beside the current
/// one, writes the whole file sealed and atomically, and only then takes the new list: a failed write
/// leaves both the file and the records in memory as they were. Nothing is read back from the file
/// after a change.
///
/// The list is handed out as a shared, read-only snapshot; a change never alters a snapshot handed out
/// earlier, so a view may keep one while it draws.
///
/// The list order is the order of changes: a saved or deleted record moves to the end, a record settled
/// in place keeps its position, and after a merge the server's records come first.
class RecordStore {
public:
    /// Seals or opens a file's content with the record scope as context; may throw.
    using Transform = std::function<QByteArray(const QString& context, const QByteArray& bytes)>;
    /// Puts the whole content into the opened temporary file; false when it could not.
    using ContentWriter = FileWriter::Sink;

    /// The first ten bytes of a sealed file: "VESKAENC1" and a line feed.
    static QByteArray magic();
    /// The record kinds that stay on the device when private sync is off.
    static const QStringList& privateKinds();

    /// Files are sealed with `protect` and opened with `unprotect`; without `protect` they are written
    /// plain, without `unprotect` a sealed file cannot be read. Creates `root` with its parents.
    RecordStore(const QString& root, Transform protect, Transform unprotect);
    /// Seals with the record cipher under the key in `secrets`. A new key is made only while no file in
    /// `root` is sealed: such a file was sealed under a key that is gone, and a new one would leave it
    /// unreadable for good.
    RecordStore(const QString& root, SecretStore& secrets);

    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    QString root() const { return m_root; }
    /// root + "/" + scope + ".json".
    QString fileURL(const QString& scope) const;

    using Snapshot = std::shared_ptr<const std::vector<LocalRecord>>;

    /// The scope's records in file order, never null; empty when there is no file. The file is read on
    /// first use only (a plain file is then rewritten sealed); a failed read is tried again next time.
    Snapshot records(const QString& scope) const;
    /// A copy of `records` (the payloads stay shared).
    std::vector<LocalRecord> load(const QString& scope) const;
    void save(const QString& scope, const std::vector<LocalRecord>& records) const;
    /// Stores a local change (pending, with a new revision, keeping the version) at the end of the list.
    LocalRecord upsert(const QString& scope, const QString& kind, const SharedPayload& payload,
                       const QString& id, bool deleted) const;
    /// Leaves a pending tombstone with the last kind and payload; an absent id writes nothing.
    void deleteRecord(const QString& scope, const QString& id) const;
    /// Settles the records the server accepted from one uploaded batch (`sent`).
    void markAccepted(const QString& scope, const std::vector<LocalRecord>& sent,
                      const std::vector<LocalRecord>& accepted) const;
    /// Settles at the server's version every conflict whose server copy has the kind, payload and
    /// deleted flag of the local record (the server stored an earlier upload whose reply was lost);
    /// gives the other conflicts, in their order.
    std::vector<Conflict> settleEqualConflicts(const QString& scope,
                                               const std::vector<Conflict>& conflicts) const;
    /// Folds the server's full list into the local one; local pending records win.
    void merge(const QString& scope, const std::vector<LocalRecord>& remote, bool excludePrivate) const;
    /// Settles a conflict with the local content (against the server's version) or the server's copy.
    void resolve(const QString& scope, const Conflict& conflict, bool keepLocal) const;
    /// Removes the scope's file when there is one, and forgets its records.
    void removeScope(const QString& scope) const;

    static bool isPrivate(const LocalRecord& record);

    /// Whether any file in the folder starts with the magic.
    bool hasSealedFiles() const;

    /// Replaces how the content goes into the temporary file (tests inject a failing writer); an empty
    /// one restores the normal writer.
    void setContentWriter(ContentWriter writer);

private:
    // The position of the first record of each id in a list: an open table of positions, found by the
    // id's hash and told apart by the ids in the list itself, so it holds no copy of any id.
    class FirstPositions {
    public:
        void build(const std::vector<LocalRecord>& list);
        // From the table of `before` to that of `after`, whose records before `from` are those of
        // `before`, in place.
        void update(const std::vector<LocalRecord>& before, const std::vector<LocalRecord>& after,
                    std::size_t from);
        std::ptrdiff_t find(const std::vector<LocalRecord>& list, const QString& id) const;

    private:
        static std::size_t slotsFor(std::size_t records);
        std::size_t home(const QString& id) const;
        std::size_t slotOf(const std::vector<LocalRecord>& list, const QString& id) const;
        void take(const std::vector<LocalRecord>& list, std::size_t position);
        void forget(const std::vector<LocalRecord>& list, std::size_t position, std::size_t from);

        std::vector<std::uint32_t> m_slots; // position + 1, or 0 for none
    };
    // One scope in memory: the records, each one's JSON text, and the position of the first record of
    // each id. The texts are empty until the first write; until a change needs them there are none.
    struct Scope {
        Snapshot list;
        std::vector<QByteArray> json;
        FirstPositions first;

        // One text per record.
        std::vector<QByteArray>& texts()
        {
            json.resize(list->size());
            return json;
        }

        const LocalRecord* find(const QString& id) const;
        std::ptrdiff_t position(const QString& id) const;
    };
    // A new list being made from a scope's, with the JSON text of the records carried over.
    struct Draft {
        std::vector<LocalRecord> list;
        std::vector<QByteArray> json;
        // Records before this position are those of the current list, unchanged and in place.
        std::size_t keptPrefix = 0;

        void append(LocalRecord record, QByteArray text = {});
        void replace(std::size_t at, LocalRecord record);
    };

    void makeFolder() const;
    /// The folder that holds `root`: links are refused from there down.
    QString storageFolder() const;
    Scope& scopeFor(const QString& scope) const;
    std::vector<LocalRecord> readFile(const QString& scope, bool& sealed,
                                      std::vector<QByteArray>& texts) const;
    static Draft copyOf(Scope& s);
    // Writes the draft's list as the whole file, then makes it the scope's list.
    void commit(const QString& scope, Scope& s, Draft draft) const;
    void writeList(const QString& scope, const std::vector<LocalRecord>& list,
                   std::vector<QByteArray>& json) const;
    LocalRecord upsertInto(const QString& scope, Scope& s, const QString& kind, const SharedPayload& payload,
                           const QString& id, bool deleted) const;

    QString m_root;
    Transform m_protect;
    Transform m_unprotect;
    ContentWriter m_writer;
    mutable std::map<QString, Scope> m_scopes;
};

} // namespace veska
