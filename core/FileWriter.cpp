#include "core/FileWriter.h"

#include "core/VeskaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace veska {

namespace {

constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

FileWriter::FileWriter(const QString& path, QString failure) : m_file(path), m_failure(std::move(failure)) {}

FileWriter::~FileWriter()
{
    cancel();
}

void FileWriter::fail()
{
    // Read before cancel(), which leaves an error of its own.
    const QString sentence = m_failure.isEmpty() ? systemSentence(m_file, m_errno) : m_failure;
    cancel();
    m_failed = true;
    throw VeskaError(sentence);
}

QString FileWriter::systemSentence(const QFileDevice& file, int code)
{
    // Qt drops errno when a write stops part-way (a disk filling up) and says only "Unknown error".
    QString text = file.error() == QFileDevice::NoError ? QString() : file.errorString().trimmed();
    if (code != 0 && (text.isEmpty() || text == QCoreApplication::translate("QIODevice", "Unknown error"))) {
        text = QString::fromLocal8Bit(std::strerror(code));
    }
    if (text.isEmpty()) {
        return QStringLiteral("The file could not be written.");
    }
    if (!text.endsWith(u'.')) {
        text += u'.';
    }
    return text;
}

void FileWriter::open()
{
    // The temporary file is made 0600 right away, so the content is never readable by others, not
    // even for the moment before commit().
    m_size = 0;
    m_failed = false;
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail();
    }
    m_open = true;
    if (!m_file.setPermissions(ownerFile)) {
        fail();
    }
}

bool FileWriter::append(const QByteArray& bytes)
{
    if (!m_open || m_failed) {
        return false;
    }
    errno = 0;
    const qint64 written = m_file.write(bytes);
    if (written != bytes.size()) {
        m_errno = errno;
        m_failed = true;
        return false;
    }
    m_size += written;
    return true;
}

bool FileWriter::put(const QByteArray& content, const Sink& sink)
{
    if (!sink) {
        return append(content);
    }
    if (!m_open || m_failed) {
        return false;
    }
    errno = 0;
    if (!sink(m_file, content)) {
        m_errno = errno;
        m_failed = true;
        return false;
    }
    m_size += content.size();
    return true;
}

void FileWriter::commit()
{
    if (!m_open || m_failed) {
        fail();
    }
    // A write into the buffer succeeds even on a full disk; only the flush finds out, and commit()
    // does not always say so. Each step is checked before the file is put in place.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        m_errno = errno;
        fail();
    }
    if (!m_file.commit()) {
        m_open = false;
        fail();
    }
    m_open = false;
}

void FileWriter::cancel()
{
    if (m_open) {
        m_file.cancelWriting();
        m_file.commit(); // after cancelWriting() this only removes the temporary file
        m_open = false;
    }
}

void FileWriter::write(const QString& path, const QByteArray& bytes, const QString& failure, const Sink& sink)
{
    FileWriter file(path, failure);
    file.open();
    if (!file.put(bytes, sink)) {
        file.fail();
    }
    file.commit();
}

bool FileWriter::makeFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir()) {
        return true;
    }
    // Parents first, each made owner-only as it is made; folders that were there stay as they are.
    QStringList missing;
    QString at = absolute;
    while (!at.isEmpty() && !QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at) {
            break;
        }
        at = parent;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, ownerFolder) && !QFileInfo(folder).isDir()) {
            return false;
        }
    }
    return QFileInfo(absolute).isDir();
}

bool FileWriter::keepFolderPrivate(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return true;
    }
    if ((info.st_mode & 077) == 0) {
        return true;
    }
    // Only what others may do is taken away: a folder its owner made read-only stays read-only, and
    // writes into it are refused as they would be anywhere else.
    return ::chmod(QFile::encodeName(path).constData(), info.st_mode & 07700) == 0;
}

} // namespace veska
