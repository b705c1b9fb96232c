#include "core/StorageFiles.h"

#include "core/VeskaError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veska::StorageFiles {

namespace {

// `path` relative to `folder`, both cleaned; a path outside `folder` is a caller's mistake and is
// refused like a link rather than followed.
QString relativeTo(const QString& folder, const QString& path)
{
    const QString base = QDir::cleanPath(folder);
    const QString full = QDir::cleanPath(path);
    if (!full.startsWith(base + QLatin1Char('/'))) {
        return {};
    }
    return full.mid(base.size() + 1);
}

} // namespace

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veska");
}

QString linkRefusal(const QString& relative)
{
    // A profile's files carry its 64-digit scope; its first twelve digits find the file and keep the
    // sentence short enough to read.
    static const QRegularExpression scope(QStringLiteral("([0-9a-f]{12})[0-9a-f]{52}"));
    QString shown = relative;
    shown.replace(scope, QStringLiteral("\\1\u2026"));
    return QStringLiteral("The storage folder holds a symbolic link at \"%1\". Links there are not followed, "
                          "so nothing was read or changed.")
        .arg(shown);
}

void refuseLinks(const QString& folder, const QString& path)
{
    const QString relative = relativeTo(folder, path);
    if (relative.isEmpty()) {
        throw VeskaError(linkRefusal(QDir::cleanPath(path)));
    }
    QString at = QDir::cleanPath(folder);
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            throw VeskaError(linkRefusal(relative));
        }
        at += QLatin1Char('/') + part;
        struct stat info = {};
        if (::lstat(QFile::encodeName(at).constData(), &info) != 0) {
            return; // nothing further down exists yet
        }
        if (S_ISLNK(info.st_mode)) {
            throw VeskaError(linkRefusal(relativeTo(folder, at)));
        }
    }
}

bool exists(const QString& folder, const QString& path)
{
    refuseLinks(folder, path);
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QByteArray> read(const QString& folder, const QString& path, const QString& failure)
{
    refuseLinks(folder, path);
    // O_NOFOLLOW as well: a link put in place after the check is refused by the kernel.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        if (errno == ELOOP) {
            throw VeskaError(linkRefusal(relativeTo(folder, path)));
        }
        throw VeskaError(failure);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw VeskaError(failure);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw VeskaError(failure);
    }
    return bytes;
}

void write(const QString& folder, const QString& path, const QByteArray& bytes, const QString& failure,
           const FileWriter::Sink& sink)
{
    refuseLinks(folder, path);
    FileWriter::write(path, bytes, failure, sink);
}

bool makeFolder(const QString& folder, const QString& path)
{
    refuseLinks(folder, path);
    return FileWriter::makeFolder(path);
}

void remove(const QString& folder, const QString& path, const QString& failure)
{
    if (!exists(folder, path)) {
        return;
    }
    if (!QFile::remove(path)) {
        throw VeskaError(failure);
    }
}

} // namespace veska::StorageFiles
