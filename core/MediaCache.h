#pragma once

// The cached media files of the current server, as the offline page sizes and removes them. Only
// ids that pass the media-id rule of `AppModel::mediaURL` ever become a path.

#include <QString>
#include <QStringList>

namespace veska {

class AppModel;

namespace MediaCache {

/// Whether `id` passes the media-id rule and its file exists in the cache.
bool isCached(const AppModel& model, const QString& id);

/// The sum of the cache files' sizes over `ids`; an invalid id, a missing file or an unreadable size
/// adds 0. Each id counts once however often it is listed.
qint64 cachedBytes(const AppModel& model, const QStringList& ids);

/// Removes the cache file of `id`. Throws `VeskaError` with "Invalid media ID." for an id outside
/// the rule, and with the file system's description when the file cannot be removed.
void remove(const AppModel& model, const QString& id);

/// Removes the cache file of every id that has one. An id outside the media-id rule cannot have a
/// file and is skipped; the first failed removal ends it with its sentence (files removed before
/// stay removed).
void removeAll(const AppModel& model, const QStringList& ids);

} // namespace MediaCache
} // namespace veska
