#pragma once

#include "core/JSONValue.h"

#include <QByteArray>

namespace veska::test {

/// A strict JSON reader written by hand, one character at a time: the reference that the
/// application's reader is compared with (in the tests, the fuzz target and the benchmark). Same
/// rules, same sentences: a failure is a DecodeError.
JSONValue referenceParseJson(const QByteArray& bytes);

/// Whether two documents are the same to the last detail: what `==` compares, and also the order of
/// object members and the sign of a zero.
bool sameDocument(const JSONValue& a, const JSONValue& b);

} // namespace veska::test
