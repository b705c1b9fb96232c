#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

class QIODevice;

namespace veska {

/// The one way a file is written: whole and atomically, readable by its owner only.
///
/// The content goes into a temporary file beside the target, which replaces the target only once every
/// write and the final flush were accepted by the file system; any failure cancels the temporary file
/// and throws a VeskaError with the caller's sentence, leaving the old file byte for byte as it was.
/// QSaveFile alone is not enough: its commit() can report success when the last buffered flush fails
/// on a full disk, and leave an empty file behind.
class FileWriter {
public:
    /// Puts the content into the opened temporary file; false when it could not. Tests inject one that
    /// fails part-way; the default writes everything at once.
    using Sink = std::function<bool(QIODevice& device, const QByteArray& content)>;

    /// Writes `bytes` as the whole new content of `path`, mode 0600. Throws VeskaError(failure), or the
    /// file system's own sentence (see systemSentence) when `failure` is empty.
    static void write(const QString& path, const QByteArray& bytes, const QString& failure,
                      const Sink& sink = {});

    /// Makes `path` and any missing parents as folders only their owner can enter (0700). False when
    /// one could not be made.
    static bool makeFolder(const QString& path);

    /// Takes away the group's and others' access to an existing folder of ours, keeping the owner's
    /// own bits as they are; a folder of another user is left alone. False when the mode could not be
    /// changed.
    static bool keepFolderPrivate(const QString& path);

    /// A file written in pieces (a download): open(), append() each piece, then commit(); destroying
    /// it before commit() removes the temporary file and leaves the target untouched.
    FileWriter(const QString& path, QString failure);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Opens the temporary file; throws VeskaError(failure) when it cannot.
    void open();
    /// Adds bytes at the end; false when they were not all taken. After a failure nothing more is
    /// written and commit() throws.
    bool append(const QByteArray& bytes);
    /// Passes the content through `sink` (see Sink); false when it failed.
    bool put(const QByteArray& content, const Sink& sink);
    /// Flushes, makes the file owner-only and puts it in place; throws VeskaError(failure) on any
    /// failure, and then the old file is unchanged.
    void commit();
    /// Drops what was written; the target stays as it was.
    void cancel();

    bool failed() const { return m_failed; }
    /// Bytes taken so far.
    qint64 size() const { return m_size; }

    /// What the file system said about `file`'s last failure (or about the error number `code` when Qt
    /// kept no text of its own), as a sentence.
    static QString systemSentence(const QFileDevice& file, int code = 0);

private:
    [[noreturn]] void fail();

    QSaveFile m_file;
    QString m_failure;
    qint64 m_size = 0;
    bool m_open = false;
    bool m_failed = false;
    int m_errno = 0;
};

} // namespace veska
