#include "core/MediaCache.h"

#include "core/AppModel.h"
#include "core/VeskaError.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <set>

namespace veska::MediaCache {

namespace {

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
    return path && QFileInfo(*path).isFile();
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
            const QFileInfo info(*path);
            if (info.isFile()) {
                total += info.size();
            }
        }
    }
    return total;
}

void remove(const AppModel& model, const QString& id)
{
    const QString path = model.mediaURL(id);
    QFile file(path);
    if (!file.remove()) {
        throw VeskaError(file.errorString());
    }
}

void removeAll(const AppModel& model, const QStringList& ids)
{
    for (const QString& id : ids) {
        const auto path = pathOf(model, id);
        if (!path || !QFileInfo::exists(*path)) {
            continue;
        }
        QFile file(*path);
        if (!file.remove()) {
            throw VeskaError(file.errorString());
        }
    }
}

} // namespace veska::MediaCache
