#pragma once

#include <QByteArray>
#include <QString>

namespace veska {

/// Saves bytes into a file the person picks (an export, a report). The views get one handed in; the
/// desktop's file dialog stands behind the real one, and tests hand in their own.
class FileSaver {
public:
    enum class Outcome { Saved, Cancelled };

    virtual ~FileSaver() = default;

    /// Asks where the file goes (the dialog titled `title`, starting at `suggestedName` and offering the
    /// files of `contentType`, a MIME type name), then writes `bytes` unchanged into a file readable and
    /// writable by its owner only. Returns `Cancelled` when the person closes the dialog. Throws
    /// `VeskaError` with `failure` when the file cannot be written; a file already there stays as it was
    /// and nothing partial is left.
    virtual Outcome save(const QString& title, const QString& suggestedName, const QString& contentType,
                         const QByteArray& bytes, const QString& failure) = 0;
};

} // namespace veska
