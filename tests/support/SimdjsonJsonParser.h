#pragma once

#include "core/JSONValue.h"

#include <QByteArray>

namespace veska::test {

/// JSON text read by simdjson under the application's reading rules and sentences (a failure is a
/// DecodeError): the second opinion that the application's own reader is compared with.
JSONValue simdjsonParseJson(const QByteArray& bytes);

/// Whether two documents are the same to the last detail: what `==` compares, and also the order of
/// object members and the sign of a zero.
bool sameDocument(const JSONValue& a, const JSONValue& b);

} // namespace veska::test
