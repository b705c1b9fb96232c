/*
 * Feeds damaged JSON text to the decoder for several document types, where each attempt must
 * either read or throw DecodeError. Text that still reads as a JSONValue must also survive being
 * written and read again. One generator is passed through all the feeds of the mutation test, so
 * changing the order or round count of one feed changes the damage that later ones get. Further
 * tests pin the edges of the double range and the refusal of very deep nesting.
 */
#include "core/BuiltInResources.h"
#include "core/Catalog.h"
#include "core/Codec.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"
#include "core/Preferences.h"
#include "tests/support/ByteMutations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace veska;

// Truncated and mutated documents must fail with a DecodeError (or read), never crash or throw anything else.

namespace {

// Whatever decodes can be written back, and reading that back gives the same bytes again.
void roundTrips(const QByteArray& bytes)
{
    JSONValue value;
    try {
        value = Codec::decode<JSONValue>(bytes);
    } catch (const DecodeError&) {
        return;
    }
    QByteArray once;
    try {
        once = Codec::encode(value);
    } catch (const EncodeError&) {
        ADD_FAILURE() << "decoded but cannot be written: " << bytes.toStdString();
        return;
    }
    // The input itself is not compared, because its spelling may be lost: 1e-401 reads as zero and
    // cannot come back.
    EXPECT_EQ(Codec::encode(Codec::decode<JSONValue>(once)), once) << bytes.toStdString();
}

template <class T> void feed(const QByteArray& seed, std::mt19937& rng, int rounds)
{
    const char interesting[] = {'{', '}', '[', ']',  '"',  ':', ',', '0', '.', '-',
                                'e', 'n', 't', '\\', '\0', '9', 'E', '+', '1'};
    // With rounds = 600, passes 0 to 299 truncate and passes 300 to 600 edit bytes.
    for (int i = 0; i <= rounds; ++i) {
        QByteArray b = seed;
        if (i < rounds / 2) {
            // The + 1 lets the cut fall anywhere from 0 to the full size, so both the empty text
            // and the whole seed can occur. It also keeps the modulus above zero.
            b.truncate(qsizetype(rng() % (seed.size() + 1)));
        } else {
            test::editBytes(b, rng, interesting);
        }
        try {
            (void)Codec::decode<T>(b);
        } catch (const DecodeError&) {
        }
        roundTrips(b);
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

TEST(DecodeRobustness, NumbersBeyondADoubleOverflowRefusedAndUnderflowReadAsZero)
{
    const QByteArray zeros(400, '0');
    // The size counts after the exponent is applied: 0.001e312 is 1e309, and 1 with 400 zeros and
    // e-10 is still about 1e390.
    const QByteArray refused[] = {
        "1e390",    "-1e390", "1.8e308", "[1e309]", "{\"a\":-2e400}", "1" + zeros, "1" + zeros + ".5e-10",
        "0.001e312"};
    for (const QByteArray& text : refused) {
        SCOPED_TRACE(text.toStdString());
        try {
            (void)Codec::decode<JSONValue>(text);
            ADD_FAILURE() << "read";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The data could not be read: a number is too large."));
        }
    }
    // 1 with 400 zeros and e-800 comes to 1e-400, which underflows to zero. 1e-320 and 4.9e-324
    // are subnormal but representable, so they must keep their value.
    struct Case {
        QByteArray text;
        double value;
    } read[] = {
        {"1e-401", 0.0},           {"-1e-401", -0.0},
        {"0." + zeros + "1", 0.0}, {"1" + zeros + "e-800", 0.0},
        {"1e-320", 1e-320},        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9e-324", 4.9e-324},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.text.toStdString());
        const double d = Codec::decode<JSONValue>(c.text).number();
        EXPECT_EQ(d, c.value);
        // -0.0 == 0.0 holds, so only the sign bit shows whether the minus was kept.
        EXPECT_EQ(std::signbit(d), std::signbit(c.value));
        roundTrips(c.text);
        roundTrips("{\"rating\":" + c.text + "}");
    }
}

TEST(DecodeRobustness, DeeplyNestedValuesAreRefused)
{
    // The brackets balance, so this is well-formed JSON; its depth could exhaust the stack of a
    // reader that recurses without a limit.
    const QByteArray deep =
        "{\"id\":\"1\",\"kind\":\"k\",\"version\":0,\"deleted\":false,\"payload\":{\"a\":" +
        QByteArray(100000, '[') + QByteArray(100000, ']') + "}}";
    EXPECT_THROW(Codec::decode<LocalRecord>(deep), DecodeError);
}
