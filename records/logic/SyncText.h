#pragma once

// What the sync page shows: the pending count and the text of each side of a conflict.

#include "core/JSONValue.h"
#include "core/LocalRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace veska::SyncText {

inline const QString missing = QStringLiteral("Missing / deleted");
/// Put before the last copy of a side that is a tombstone, so the two sides of a conflict between a
/// deletion and a live copy never read the same.
inline const QString deletedMark = QStringLiteral("Deleted · last copy ");

/// Records whose `pending` is true, tombstones included; an absent `pending` does not count.
int pendingCount(const std::vector<LocalRecord>& records);

/// The device's copy: the payload of the first record with the conflict's id (a tombstone too).
std::optional<Payload> localPayload(const std::vector<LocalRecord>& records, const QString& id);
/// The server's copy: the payload of the remote record, deleted or not.
std::optional<Payload> remotePayload(const Conflict& conflict);
/// Whether the device's copy (the first record with the id) is a tombstone.
bool localDeleted(const std::vector<LocalRecord>& records, const QString& id);
/// Whether the server's copy is a tombstone.
bool remoteDeleted(const Conflict& conflict);

/// A side's text: compact JSON with sorted keys, "Missing / deleted" without a payload or when it
/// cannot be written, and "" for bytes that are not valid UTF-8.
QString sideText(const std::optional<Payload>& payload);
/// The same, after `deletedMark` when the side is a tombstone that kept a payload.
QString sideText(const std::optional<Payload>& payload, bool deleted);
QString bytesText(const QByteArray& bytes);

} // namespace veska::SyncText
