#include "core/MediaCache.h"

#include "core/AppModel.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <set>

namespace veska::MediaCache {

namespace {

// A cached file is a regular file of ours: a link in its place counts as nothing cached.
std::optional<QFileInfo> cachedFile(const AppModel& model, const QString& path)
{
    try {
        StorageFiles::refuseLinks(model.root(), path);
    } catch (const VeskaError&) {
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return std::nullopt;
    }
    return info;
}

std::optional<QString> pathOf(const AppModel& model, const QString& id)
{
    try {
        return model.mediaURL(id);
    } catch (const VeskaError&) {
        return std::nullopt;
    }
}

} // namespace

bool isCached(const AppModel& model, const QString& id)
{
    const auto path = pathOf(model, id);
    return path && cachedFile(model, *path);
}

qint64 cachedBytes(const AppModel& model, const QStringList& ids)
{
    qint64 total = 0;
    std::set<QString> seen;
    for (const QString& id : ids) {
        if (!seen.insert(id).second) {
            continue;
        }
        if (const auto path = pathOf(model, id)) {
            if (const auto info = cachedFile(model, *path)) {
                total += info->size();
            }
        }
    }
    return total;
}

void remove(const AppModel& model, const QString& id)
{
    const QString path = model.mediaURL(id);
    StorageFiles::refuseLinks(model.root(), path);
    QFile file(path);
    if (!file.remove()) {
        throw VeskaError(file.errorString());
    }
}

void removeAll(const AppModel& model, const QStringList& ids)
{
    for (const QString& id : ids) {
        const auto path = pathOf(model, id);
        if (!path || !StorageFiles::exists(model.root(), *path)) {
            continue;
        }
        QFile file(*path);
        if (!file.remove()) {
            throw VeskaError(file.errorString());
        }
    }
}

} // namespace veska::MediaCache
