#include "platform/DialogFileSaver.h"

#include "core/FileWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace veska {

namespace {

QString askWithDialog(const QString& title, const QString& suggestedPath)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedPath);
}

} // namespace

DialogFileSaver::DialogFileSaver(Chooser chooser) : m_choose(std::move(chooser))
{
    if (!m_choose) {
        m_choose = askWithDialog;
    }
}

FileSaver::Outcome DialogFileSaver::save(const QString& title, const QString& suggestedName,
                                         const QByteArray& bytes, const QString& failure)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_choose(title, QDir(folder).filePath(suggestedName));
    if (path.isEmpty()) {
        return Outcome::Cancelled;
    }
    // Whole and owner-only, or nothing: a file already there stays as it was.
    FileWriter::write(path, bytes, failure);
    return Outcome::Saved;
}

} // namespace veska
