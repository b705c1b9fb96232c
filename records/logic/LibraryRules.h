#pragma once

// The rules behind the saved, learn and offline pages: what they list, what they write and what
// they count. Free functions over the published values, without widgets.

#include "core/Catalog.h"
#include "core/JSONValue.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace veska::LibraryRules {

/// The practices marked as favourites, in catalog order (not in the order they were marked).
std::vector<Practice> favourites(const std::vector<Practice>& practices,
                                 const std::function<bool(const Practice&)>& isFavourite);

/// The practice every sound mix plays on: the first whose catalog `mode` is exactly "audio". A
/// practice with a recording but another mode does not count; one with mode "audio" counts even
/// without a recording.
std::optional<Practice> mixPractice(const std::vector<Practice>& practices);

/// A saved mix's label: its "name" as text, "My mix" only when the key is missing.
QString mixName(const Payload& preset);

/// The live records in `records` of `kind`, in stored order.
std::vector<LocalRecord> liveOfKind(const std::vector<LocalRecord>& records, const QString& kind);

inline const QString practiceUnavailable =
    QStringLiteral("A practice is unavailable. Refresh the catalog first.");
inline const QString daySaved = QStringLiteral("Day saved. Open Routines to play or customize it.");

/// Whether every practice of the day is in the catalog (a day without practices passes; with an
/// empty catalog every other day fails).
bool dayAvailable(const ProgrammeDay& day, const std::vector<Practice>& practices);

/// The routine payload of day `position` (0 is day 1) of `programme`: "name" title + " · " + day,
/// "session_ids" unchanged (duplicates kept), "transition" "ask", "sleep_mode", "programme_id",
/// "programme_day". Throws `VeskaError` with `practiceUnavailable` when a practice is missing.
Payload programmeDayPayload(const Programme& programme, int position, const std::vector<Practice>& practices);

/// The bookmark record's id and payload for a book.
QString bookmarkId(const QString& bookId);
Payload bookmarkPayload(const QString& bookId);

/// The first live bookmark (of `records`, any kinds mixed in) whose "book_id" text is `bookId`:
/// the one a toggle deletes. None means the toggle saves a new bookmark.
std::optional<LocalRecord> bookmarkOf(const std::vector<LocalRecord>& records, const QString& bookId);

/// A publisher address is linked only when it parses and its scheme, as written, is exactly "https"
/// ("HTTPS:" and "http:" are not).
bool publisherLinkAllowed(const QString& source);

/// The first catalog practice with `id`.
std::optional<Practice> practiceById(const std::vector<Practice>& practices, const QString& id);

/// A practice's media ids: the image, then the recording, each only when present and not empty.
QStringList mediaIds(const Practice& practice);
/// Every distinct media id of the catalog, once each (sorted).
QStringList catalogMediaIds(const std::vector<Practice>& practices);
/// The practices with at least one media id, in catalog order.
std::vector<Practice> practicesWithMedia(const std::vector<Practice>& practices);
/// "Image" for the practice's image id, "Audio" otherwise.
QString mediaLabel(const Practice& practice, const QString& id);

/// Bytes shown in whole mebibytes, the remainder dropped.
qint64 wholeMiB(qint64 bytes);

} // namespace veska::LibraryRules
