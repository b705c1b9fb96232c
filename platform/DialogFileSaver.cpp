#include "platform/DialogFileSaver.h"

#include "core/FileWriter.h"

#include <QDir>
#include <QStandardPaths>

namespace veska {

DialogFileSaver::DialogFileSaver(Chooser chooser) : m_choose(std::move(chooser)) {}

FileSaver::Outcome DialogFileSaver::save(const QString& title, const QString& suggestedName,
                                         const QByteArray& bytes, const QString& failure)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_choose ? m_choose(title, QDir(folder).filePath(suggestedName)) : QString();
    if (path.isEmpty()) {
        return Outcome::Cancelled;
    }
    // Whole and owner-only, or nothing: a file already there stays as it was.
    FileWriter::write(path, bytes, failure);
    return Outcome::Saved;
}

} // namespace veska
