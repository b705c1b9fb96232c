/*
 * Asks the chooser for a path and hands the bytes to one write; an empty path ends the save before
 * anything is written.
 */
#include "platform/DialogFileSaver.h"

#include "core/FileWriter.h"

#include <QDir>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace veska {

DialogFileSaver::DialogFileSaver(Chooser chooser) : m_choose(std::move(chooser)) {}

QString DialogFileSaver::filterFor(const QString& contentType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(contentType);
    if (!type.isValid() || type.globPatterns().isEmpty()) {
        return {};
    }
    // Qt splits filters at ";;", so application/json gives "JSON document (*.json);;All files
    // (*)".
    return type.filterString() + QStringLiteral(";;All files (*)");
}

FileSaver::Outcome DialogFileSaver::save(const QString& title, const QString& suggestedName,
                                         const QString& contentType, const QByteArray& bytes,
                                         const QString& failure)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An unset chooser counts as a cancel. QDir::filePath returns an absolute suggestedName
    // unchanged, without the documents folder.
    const QString path =
        m_choose ? m_choose(title, QDir(folder).filePath(suggestedName), filterFor(contentType)) : QString();
    if (path.isEmpty()) {
        return Outcome::Cancelled;
    }
    // Whole and owner-only, or nothing: a file already there stays as it was.
    FileWriter::write(path, bytes, failure);
    // Reached only when the write returns; an exception from it goes to the caller.
    return Outcome::Saved;
}

} // namespace veska
