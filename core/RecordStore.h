#pragma once

#include "core/FileWriter.h"
#include "core/LocalRecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

namespace veska {

class SecretStore;

/// Each profile's records in one file of the records folder, sealed with the record cipher. Every
/// operation is one complete read, change and atomic rewrite of that file; nothing is kept in memory
/// between calls, so the file is the state.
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

    /// The scope's records in file order; empty when there is no file. A plain file is rewritten sealed.
    std::vector<LocalRecord> load(const QString& scope) const;
    void save(const QString& scope, const std::vector<LocalRecord>& records) const;
    /// Stores a local change (pending, with a new revision, keeping the version) at the end of the list.
    LocalRecord upsert(const QString& scope, const QString& kind, const Payload& payload, const QString& id,
                       bool deleted) const;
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
    /// Removes the scope's file when there is one.
    void removeScope(const QString& scope) const;

    static bool isPrivate(const LocalRecord& record);

    /// Whether any file in the folder starts with the magic.
    bool hasSealedFiles() const;

    /// Replaces how the content goes into the temporary file (tests inject a failing writer); an empty
    /// one restores the normal writer.
    void setContentWriter(ContentWriter writer);

private:
    void makeFolder() const;
    void saveList(const QString& scope, const std::vector<LocalRecord>& records) const;
    LocalRecord upsertInto(std::vector<LocalRecord>& list, const QString& kind, const Payload& payload,
                           const QString& id, bool deleted) const;

    QString m_root;
    Transform m_protect;
    Transform m_unprotect;
    ContentWriter m_writer;
};

} // namespace veska
