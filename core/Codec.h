#pragma once

#include "core/Clock.h"
#include "core/JsonCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace veska {

struct LocalRecord;

/// The one JSON reader and writer of the system, dates, the HH:mm window test and the server address rule.
namespace Codec {

/// Reads a value of type T; keys are converted from snake_case (camel case is accepted too).
/// Throws DecodeError with a readable sentence when the bytes are not what T needs.
template <class T> T decode(const QByteArray& bytes)
{
    JSONValue document = parseJson(bytes);
    T value{};
    const JsonPath root;
    decodeValue(document, value, root);
    return value;
}

/// Writes a value compactly, keys in snake_case and sorted; throws EncodeError for non-finite numbers.
template <class T> QByteArray encode(const T& value)
{
    return encodeValue(value);
}

/// The record file's content: a list of records with the same settings as `encode`.
QByteArray encodeRecords(const std::vector<LocalRecord>& records);

/// An instant as ISO 8601 in UTC with whole seconds and "Z" (2025-03-14T07:05:09Z).
QString isoDate(const QDateTime& instant);
/// The current instant of `clock` as ISO 8601 in UTC.
QString isoNow(const Clock& clock = systemClock());

/// ISO 8601 with a zone, then with fractional seconds, then the first 10 characters as yyyy-MM-dd
/// at local midnight; otherwise nothing.
std::optional<QDateTime> parseDate(const QString& text);

/// Whether the HH:mm `time` lies in the half-open window [start, end), which may pass midnight.
bool inTimeWindow(const QString& time, const QString& start, const QString& end);

/// The installation root for a typed server address ("" for none); throws VeskaError otherwise.
QString normalisedServer(const QString& text);

} // namespace Codec

} // namespace veska
