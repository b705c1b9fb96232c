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

/// Records whose `pending` is true, tombstones included; an absent `pending` does not count.
int pendingCount(const std::vector<LocalRecord>& records);

/// The device's copy: the payload of the first record with the conflict's id (a tombstone too).
std::optional<Payload> localPayload(const std::vector<LocalRecord>& records, const QString& id);
/// The server's copy: the payload of the remote record, deleted or not.
std::optional<Payload> remotePayload(const Conflict& conflict);

/// A side's text: compact JSON with sorted keys, "Missing / deleted" without a payload or when it
/// cannot be written, and "" for bytes that are not valid UTF-8.
QString sideText(const std::optional<Payload>& payload);
QString bytesText(const QByteArray& bytes);

} // namespace veska::SyncText
