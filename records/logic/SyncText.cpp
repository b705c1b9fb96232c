/*
 * Counts records waiting for sync and makes the text for both sides of a conflict. A payload comes
 * from the device's records or the conflict's remote record, is encoded to JSON bytes, then
 * decoded to text; a tombstone's mark is put in front last.
 */
#include "records/logic/SyncText.h"

#include "core/Codec.h"

#include <QStringDecoder>

#include <exception>

namespace veska::SyncText {

int pendingCount(const std::vector<LocalRecord>& records)
{
    int count = 0;
    for (const LocalRecord& r : records) {
        if (r.pending.value_or(false)) {
            ++count;
        }
    }
    return count;
}

std::optional<Payload> localPayload(const std::vector<LocalRecord>& records, const QString& id)
{
    // The first match ends the search, as in localDeleted, so payload and tombstone state describe
    // the same record.
    for (const LocalRecord& r : records) {
        if (r.id == id) {
            return r.payload;
        }
    }
    return std::nullopt;
}

std::optional<Payload> remotePayload(const Conflict& conflict)
{
    if (conflict.remote) {
        return conflict.remote->payload;
    }
    return std::nullopt;
}

bool localDeleted(const std::vector<LocalRecord>& records, const QString& id)
{
    for (const LocalRecord& r : records) {
        if (r.id == id) {
            return r.deleted;
        }
    }
    return false;
}

bool remoteDeleted(const Conflict& conflict)
{
    return conflict.remote && conflict.remote->deleted;
}

QString bytesText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input to be continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError means something only after it.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return QString();
    }
    return text;
}

QString sideText(const std::optional<Payload>& payload)
{
    if (!payload) {
        return missing;
    }
    QByteArray bytes;
    try {
        bytes = Codec::encode(*payload);
    } catch (const std::exception&) {
        return missing;
    }
    return bytesText(bytes);
}

QString sideText(const std::optional<Payload>& payload, bool deleted)
{
    const QString text = sideText(payload);
    return deleted && payload ? deletedMark + text : text;
}

} // namespace veska::SyncText
