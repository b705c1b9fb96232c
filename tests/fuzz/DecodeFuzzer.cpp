// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: every decoder of the application on the same bytes. A decoder may refuse with a
// sentence (VeskaError); anything else escaping, a crash, or a sanitizer report is a finding. A JSON
// value that decodes must encode, and reading that back must give the same bytes. The application's
// reader and the second reader over simdjson must refuse the same texts and read the others alike.
#include "core/Catalog.h"
#include "core/Codec.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"
#include "core/Preferences.h"
#include "core/SessionCheckpoint.h"
#include "core/VeskaError.h"
#include "tests/support/SimdjsonJsonParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace veska;

namespace {

template <class T> void tryDecode(const QByteArray& bytes)
{
    try {
        (void)Codec::decode<T>(bytes);
    } catch (const VeskaError&) {
    }
}

void compareReaders(const QByteArray& bytes)
{
    std::optional<JSONValue> read;
    std::optional<JSONValue> second;
    try {
        read = parseJson(bytes);
    } catch (const VeskaError&) {
    }
    try {
        second = test::simdjsonParseJson(bytes);
    } catch (const VeskaError&) {
    }
    if (read.has_value() != second.has_value()) {
        std::fprintf(stderr, "only the %s reader refuses the text\n", read ? "simdjson" : "application's");
        std::abort();
    }
    if (read && !test::sameDocument(*read, *second)) {
        std::fprintf(stderr, "the readers read the text differently:\n%s\n%s\n",
                     Codec::encode(*read).constData(), Codec::encode(*second).constData());
        std::abort();
    }
}

void roundTrip(const QByteArray& bytes)
{
    JSONValue value;
    try {
        value = Codec::decode<JSONValue>(bytes);
    } catch (const VeskaError&) {
        return;
    }
    // Not caught: a decoded value that cannot be written back is a finding.
    const QByteArray once = Codec::encode(value);
    const QByteArray twice = Codec::encode(Codec::decode<JSONValue>(once));
    if (once != twice) {
        std::fprintf(stderr, "round trip differs:\n%s\n%s\n", once.constData(), twice.constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    compareReaders(bytes);
    roundTrip(bytes);
    tryDecode<Catalog>(bytes);
    tryDecode<Learning>(bytes);
    tryDecode<std::vector<LocalRecord>>(bytes);
    tryDecode<Preferences>(bytes);
    tryDecode<Envelope>(bytes);
    tryDecode<SyncReply>(bytes);
    tryDecode<AuthReply>(bytes);
    tryDecode<SessionCheckpoint>(bytes);
    return 0;
}
