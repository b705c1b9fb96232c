#include "core/BuiltInResources.h"
#include "core/Catalog.h"
#include "core/Codec.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"
#include "core/Preferences.h"

#include <gtest/gtest.h>

#include <random>

using namespace veska;

// Truncated and mutated documents must fail with a DecodeError (or read), never crash or throw anything else.

namespace {

template <class T> void feed(const QByteArray& seed, std::mt19937& rng, int rounds)
{
    std::uniform_int_distribution<int> byte(0, 255);
    const char interesting[] = {'{', '}', '[', ']', '"', ':', ',', '0', '.', '-', 'e', 'n', 't', '\\', '\0'};
    for (int i = 0; i <= rounds; ++i) {
        QByteArray b = seed;
        if (i < rounds / 2) {
            b.truncate(qsizetype(rng() % (seed.size() + 1)));
        } else {
            const int edits = 1 + int(rng() % 4);
            for (int k = 0; k < edits && !b.isEmpty(); ++k) {
                const auto at = qsizetype(rng() % b.size());
                switch (rng() % 3) {
                case 0:
                    b[at] = char(byte(rng));
                    break;
                case 1:
                    b[at] = interesting[rng() % sizeof interesting];
                    break;
                default:
                    b.remove(at, 1 + qsizetype(rng() % 8));
                }
            }
        }
        try {
            (void)Codec::decode<T>(b);
        } catch (const DecodeError&) {
        }
    }
}

} // namespace

TEST(DecodeRobustness, MutatedDocumentsFailCleanly)
{
    std::mt19937 rng(20260101);
    const QByteArray record =
        R"([{"deleted":false,"id":"1","kind":"journal","local_revision":"R",)"
        R"("payload":{"rating":4,"context":{"location":"jaw"}},"pending":true,"version":2}])";
    const QByteArray prefs =
        R"({"comfort":{"pace":12},"server":"","theme":"Dusk","large_text":false,)"
        R"("reduced_motion":false,"voice":false,"language":"en","reminder_enabled":false,)"
        R"("reminder_time":"20:30","quiet_start":"22:00","quiet_end":"07:00","reminder_days":[1]})";
    const QByteArray envelope = R"({"ok":true,"data":{"accepted":[],"conflicts":[{"id":"x"}]},"error":null})";
    feed<Catalog>(builtInResource(QStringLiteral("catalog")), rng, 600);
    feed<Learning>(builtInResource(QStringLiteral("learning")), rng, 300);
    feed<std::vector<LocalRecord>>(record, rng, 2000);
    feed<Preferences>(prefs, rng, 2000);
    feed<Envelope>(envelope, rng, 2000);
    feed<SyncReply>(envelope.mid(17, envelope.size() - 17 - 14), rng, 1000);
    feed<AuthReply>(R"({"user":{"id":42},"token":"abc"})", rng, 1000);
}

TEST(DecodeRobustness, DeeplyNestedValuesAreRefused)
{
    const QByteArray deep =
        "{\"id\":\"1\",\"kind\":\"k\",\"version\":0,\"deleted\":false,\"payload\":{\"a\":" +
        QByteArray(100000, '[') + QByteArray(100000, ']') + "}}";
    EXPECT_THROW(Codec::decode<LocalRecord>(deep), DecodeError);
}
