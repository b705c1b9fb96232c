/*
 * Pins the text forms that Codec reads and writes: JSON bytes, key spelling, dates, time windows
 * and server addresses. Many checks compare whole byte strings, so a change in member order,
 * number format or escaping fails even when the meaning is the same. Records are encoded, decoded
 * and encoded again to show that the output is stable. Some date cases set the local time zone
 * first, because a plain day is read in local time.
 */
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/VeskaError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace veska;

TEST(Codec, KeyConvertersFollowTheSnakeCaseRule)
{
    struct Case {
        const char* camel;
        const char* snake;
    } writes[] = {
        {"reminderDays", "reminder_days"}, {"evidenceNote", "evidence_note"}, {"id", "id"},
        {"tone432Level", "tone432_level"}, {"_private", "_private"},          {"trail_", "trail_"},
        {"baseVersion", "base_version"},
    };
    // An underscore goes in before a capital letter, not before a digit: "tone432Level" becomes
    // "tone432_level". Underscores at either end stay as they are.
    for (const auto& c : writes) {
        SCOPED_TRACE(c.camel);
        EXPECT_EQ(Codec::snakeCase(c.camel), c.snake);
    }
    struct Back {
        const char* in;
        const char* out;
    } reads[] = {
        {"reminder_days", "reminderDays"},
        {"localRevision", "localRevision"},
        {"_id", "_id"},
        {"EVIDENCE_NOTE", "evidenceNote"},
        {"__a_b__", "__aB__"},
        {"plain", "plain"},
        {"Plain", "Plain"},
    };
    // Without an inner underscore a key is returned unchanged, so "localRevision" and "Plain" keep
    // their capitals. With one, the words are lowercased before joining: "EVIDENCE_NOTE" becomes
    // "evidenceNote". Outer underscores don't count as separators, so "__a_b__" gives "__aB__".
    for (const auto& c : reads) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Codec::camelCase(c.in), c.out);
    }
}

TEST(Codec, WriterIsCompactSortedAndLeavesPayloadKeysAlone)
{
    LocalRecord r;
    r.id = QStringLiteral("A");
    r.kind = QStringLiteral("routine");
    // Both spellings are present on purpose: payload keys are the user's data and must stay two
    // separate members, while the record's own localRevision field is converted. "sessionIds"
    // sorts before "session_ids" because 'I' has a lower byte value than '_'.
    r.payload = {{QStringLiteral("session_ids"), JSONValue(JSONArray{JSONValue(QStringLiteral("x"))})},
                 {QStringLiteral("sessionIds"), JSONValue(5.0)},
                 {QStringLiteral("b"), JSONValue(2.5)},
                 {QStringLiteral("n"), JSONValue(nullptr)}};
    r.version = 3;
    r.pending = true;
    r.localRevision = QStringLiteral("R");
    EXPECT_EQ(Codec::encode(r),
              QByteArray(R"({"deleted":false,"id":"A","kind":"routine","local_revision":"R",)"
                         R"("payload":{"b":2.5,"n":null,"sessionIds":5,"session_ids":["x"]},)"
                         R"("pending":true,"version":3})"));
}

// The record file's bytes for a list with every kind of member: records with and without the optional
// fields, payload keys in snake and camel case and beyond the Basic Multilingual Plane, escapes, whole
// and fractional numbers, short and long texts holding a lone surrogate. Files written earlier read back to
// the same records, and writing those gives the same bytes.
TEST(Codec, RecordFileBytesArePinnedForAMixedList)
{
    std::vector<LocalRecord> list(3);
    list[0].id = QStringLiteral("E1");
    list[0].kind = QStringLiteral("journal");
    // Several numbers here don't print as typed. 9007199254740993 is 2^53 + 1, which a double
    // can't hold, so it is already 9007199254740992 before encoding. 4.9e-324 is the smallest
    // positive double, whose shortest form is 5e-324. Negative zero is written as 0, and 1e20 as
    // 1e+20.
    list[0].payload = {
        {QStringLiteral("note"), JSONValue(QString::fromUtf8("tight \"jaw\"\\ café\n\t\x01 😀"))},
        {QStringLiteral("rating"), JSONValue(4)},
        {QStringLiteral("hours"), JSONValue(7.25)},
        {QStringLiteral("date"), JSONValue(QStringLiteral("2025-03-14"))},
        {QStringLiteral("session_ids"),
         JSONValue(JSONArray{JSONValue(QStringLiteral("a")), JSONValue(nullptr), JSONValue(true)})},
        {QStringLiteral("sessionIds"), JSONValue(JSONArray{})},
        {QStringLiteral("Zed"), JSONValue(JSONObject{})},
        {QStringLiteral("context"), JSONValue(JSONObject{{QStringLiteral("work"), JSONValue(false)},
                                                         {QStringLiteral("location"), JSONValue("jaw")}})},
        {QString::fromUtf8("\xEF\xBC\xA1"), JSONValue(1e20)},
        {QString::fromUtf8("😀"), JSONValue(-0.0)},
        {QStringLiteral("big"), JSONValue(9007199254740993.0)},
        {QStringLiteral("tiny"), JSONValue(4.9e-324)},
        {QStringLiteral("neg"), JSONValue(-12)},
    };
    list[0].version = 3;
    list[0].pending = true;
    list[0].localRevision = QStringLiteral("R-1");
    list[1].id = QStringLiteral("fav_body-scan");
    list[1].kind = QStringLiteral("favorite");
    // pending and localRevision are left unset on this record, so neither appears in the output;
    // the empty payload is still written as {}.
    list[1].deleted = true;
    // This is 2^52 + 1, a large whole number that has to come out digit by digit, without an
    // exponent.
    list[1].version = 4503599627370497LL;
    list[2].id = QStringLiteral("C3");
    list[2].kind = QStringLiteral("completion");
    // Doubling the text makes it long, and the unpaired low surrogate at its very end checks that
    // the replacement also happens at the last character. A lone surrogate has no UTF-8 form, so
    // it is written as '?'.
    const QString longText =
        QString::fromUtf8("A longer note, past the short texts: \"quoted\", tab\t, é, ☀, "
                          "😀 and more words to pass.")
            .repeated(2) +
        QChar(0xDC00);
    list[2].payload = {{QStringLiteral("seconds"), JSONValue(180.5)},
                       {QStringLiteral("long"), JSONValue(longText)},
                       {QStringLiteral("lone"), JSONValue(QString(QChar(0xD800)) + QStringLiteral("x"))}};
    // An explicit false differs from unset: this record does write "pending":false.
    list[2].pending = false;
    const QByteArray file =
        R"([{"deleted":false,"id":"E1","kind":"journal","local_revision":"R-1","payload":{"Zed":{},)"
        R"("big":9007199254740992,"context":{"location":"jaw","work":false},"date":"2025-03-14",)"
        R"("hours":7.25,"neg":-12,"note":"tight \"jaw\"\\ café\n\t\u0001 😀","rating":4,"sessionIds":[],)"
        R"("session_ids":["a",null,true],"tiny":5e-324,"Ａ":1e+20,"😀":0},"pending":true,"version":3},)"
        R"({"deleted":true,"id":"fav_body-scan","kind":"favorite","payload":{},"version":4503599627370497},)"
        R"({"deleted":false,"id":"C3","kind":"completion","payload":{"lone":"?x","long":"A longer note,)"
        R"( past the short texts: \"quoted\", tab\t, é, ☀, 😀 and more words to pass.A longer note,)"
        R"( past the short texts: \"quoted\", tab\t, é, ☀, 😀 and more words to pass.?","seconds":180.5},)"
        R"("pending":false,"version":0}])";
    EXPECT_EQ(Codec::encodeRecords(list), file);
    // The round trip compares bytes, not records: a lone surrogate has become '?' in the file, so
    // the decoded text differs from the original list but encodes to the same bytes.
    EXPECT_EQ(Codec::encodeRecords(Codec::decode<std::vector<LocalRecord>>(file)), file);
}

// Members put in any order come out sorted; a field name at an address that held another name is
// converted afresh.
TEST(Codec, WriterSortsMembersPutInAnyOrder)
{
    char field[16] = "reminderDays";
    JsonWriter w;
    w.put("zeta", 1);
    w.put(field, QStringLiteral("a"));
    // The buffer keeps its address but now holds another name. A conversion remembered by pointer
    // alone would produce "reminder_days" a second time.
    std::strcpy(field, "quietEnd");
    w.put(field, true);
    w.put("alpha", JSONValue(JSONArray{JSONValue(2.5)}));
    // Raw text is inserted as given, so it must already be valid JSON; here it becomes an empty
    // object and not the quoted string "{}".
    w.putRaw("middle", "{}");
    // Order follows the converted names, and members are sorted by the time take() hands over the
    // bytes.
    EXPECT_EQ(w.take(),
              QByteArray(R"({"alpha":[2.5],"middle":{},"quiet_end":true,"reminder_days":"a","zeta":1})"));
}

TEST(Codec, SameMembersInAnyOrderWriteTheSameBytes)
{
    const auto a = Codec::decode<JSONValue>(R"({"z":1,"a":{"y":true,"b":[1,2]},"m":"é"})");
    const auto b = Codec::decode<JSONValue>(R"({"m":"é","a":{"b":[1,2],"y":true},"z":1})");
    // Sorting reaches into nested objects, whereas array elements keep their order, since there
    // the order carries meaning.
    EXPECT_EQ(Codec::encode(a), Codec::encode(b));
    EXPECT_EQ(Codec::encode(a), QByteArray(R"({"a":{"b":[1,2],"y":true},"m":"é","z":1})"));
}

TEST(Codec, NonFiniteNumbersAreRefusedNotWrittenAsNull)
{
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // JSON has no spelling for NaN or infinity. Throwing keeps a bad number from turning
        // silently into null in a stored file.
        const Payload p{{QStringLiteral("x"), JSONValue(d)}};
        EXPECT_THROW(Codec::encode(p), EncodeError);
    }
}

TEST(Codec, RecordReadsBackEqualAndCamelCaseKeysReadTheSame)
{
    const QByteArray snake = R"({"deleted":false,"id":"1","kind":"journal","local_revision":"R",)"
                             R"("payload":{"rating":4,"date":"2025-03-14"},"pending":true,"version":2})";
    const QByteArray camel = R"({"deleted":false,"id":"1","kind":"journal","localRevision":"R",)"
                             R"("payload":{"rating":4,"date":"2025-03-14"},"pending":true,"version":2})";
    // The inputs differ only in the spelling of local_revision, so equal output shows that both
    // spellings fill the same field.
    const auto a = Codec::decode<LocalRecord>(snake);
    const auto b = Codec::decode<LocalRecord>(camel);
    EXPECT_EQ(Codec::encode(a), Codec::encode(b));
    // Encoding what was decoded from its own output must change nothing, otherwise a file would
    // drift each time it is loaded and saved.
    EXPECT_EQ(Codec::encode(Codec::decode<LocalRecord>(Codec::encode(a))), Codec::encode(a));
    EXPECT_EQ(a.localRevision, QStringLiteral("R"));
    EXPECT_EQ(a.payload, b.payload);
}

TEST(Codec, IsoNowIsUtcWithWholeSeconds)
{
    test::FixedClock clock(QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9, 750), Qt::UTC));
    // The 750 milliseconds are cut off, not rounded up to 07:05:10.
    EXPECT_EQ(Codec::isoNow(clock.fn()), QStringLiteral("2025-03-14T07:05:09Z"));
    test::ScopedTimeZone tz("Asia/Kolkata");
    // Local time is converted before it is written: Kolkata is 5:30 ahead of UTC, so 12:35:09
    // there is 07:05:09Z.
    EXPECT_EQ(Codec::isoDate(QDateTime(QDate(2025, 3, 14), QTime(12, 35, 9), Qt::LocalTime)),
              QStringLiteral("2025-03-14T07:05:09Z"));
}

TEST(Codec, ParseDateTriesThreeFormsInOrder)
{
    test::ScopedTimeZone tz("America/New_York");
    const QDateTime instant(QDate(2025, 3, 14), QTime(7, 5, 9), Qt::UTC);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09Z")), instant);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09.250Z")), instant.addMSecs(250));
    // An offset is applied, not dropped: 09:05:09 at +02:00 is the same instant as 07:05:09 UTC.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T09:05:09+02:00")), instant);
    const QDateTime midnight(QDate(2025, 3, 14), QTime(0, 0), Qt::LocalTime);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14")), midnight);
    // New York is already on daylight time on this date, four hours behind UTC, so the local day
    // starts at 04:00 UTC.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14"))->toUTC(),
              QDateTime(QDate(2025, 3, 14), QTime(4, 0), Qt::UTC));
    // Text after the first ten characters is ignored when the full forms don't match, so the 08:00
    // has no effect on the result.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14 08:00")), midnight);
    // A time without a zone is no instant; its first ten characters still name the day. So is one
    // followed by a line feed.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09")), midnight);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09Z\n")), midnight);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09.250Z\n")), midnight);
    // Equality of QDateTime compares instants, so the checks above would also pass for a local
    // result; the UTC spec needs its own check.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:05:09Z"))->timeSpec(), Qt::UTC);
    // An impossible time in the written form still names its day.
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T24:00:00Z")), midnight);
    EXPECT_EQ(Codec::parseDate(QStringLiteral("2025-03-14T07:60:09Z")), midnight);
    // The fallback to a day needs ten characters that form a real date. "2025-03-1\n" has ten, but
    // the last is not a digit, and a leading line feed shifts the date out of place. February 30
    // fails with or without a time after it.
    for (const char* absent : {"", "14/03/2025", "2025-02-30", "yesterday", "2025-03-1\n", "\n2025-03-14",
                               "2025-02-30T07:05:09Z"}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(Codec::parseDate(QString::fromUtf8(absent)).has_value());
    }
}

TEST(Codec, PlainDayInADaylightSavingGapStartsAtTheFirstValidInstant)
{
    // Santiago moved its clocks from 00:00 to 01:00 on 2022-09-11.
    test::ScopedTimeZone tz("America/Santiago");
    const auto d = Codec::parseDate(QStringLiteral("2022-09-11"));
    // Stops before the dereference below if no date came back.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->date(), QDate(2022, 9, 11));
}

TEST(Codec, TimeWindowIsHalfOpenAndMayPassMidnight)
{
    struct Case {
        const char *time, *start, *end;
        bool inside;
    } cases[] = {
        {"23:15", "22:00", "07:00", true},  {"06:59", "22:00", "07:00", true},
        {"22:00", "22:00", "07:00", true},  {"07:00", "22:00", "07:00", false},
        {"21:59", "22:00", "07:00", false}, {"09:00", "09:00", "17:00", true},
        {"17:00", "09:00", "17:00", false}, {"12:00", "22:00", "22:00", false},
        {"22:00", "22:00", "22:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " in " + c.start + "-" + c.end);
        // When the start is later than the end, the window wraps past midnight: 22:00 to 07:00
        // holds 23:15 and 06:59. The start is inside and the end is outside, so windows that meet
        // don't overlap. Equal start and end make an empty window, not a full day.
        EXPECT_EQ(Codec::inTimeWindow(QString::fromUtf8(c.time), QString::fromUtf8(c.start),
                                      QString::fromUtf8(c.end)),
                  c.inside);
    }
}

TEST(Codec, ServerAddressRule)
{
    const QString refused =
        QStringLiteral("Use the HTTPS installation root, without /web, /api, credentials or a query.");
    struct Case {
        const char* in;
        const char* out; // nullptr: refused
    } cases[] = {
        {"  ", ""},
        {"", ""},
        {"///", ""},
        {"http://example.com", nullptr},
        {"example.com", nullptr},
        {"https://user:pw@example.com", nullptr},
        {"https://user@example.com", nullptr},
        {"https://example.com?", nullptr},
        {"https://example.com?a=1", nullptr},
        {"https://example.com#", nullptr},
        {"https://example.com/web/", nullptr},
        {"https://example.com/x/api", nullptr},
        {"https://example.com/index.php", nullptr},
        {"https://", nullptr},
        {"https://example.com/WEB", "https://example.com/WEB"},
        {"https://example.com/web/app", "https://example.com/web/app"},
        {"  HTTPS://Example.COM:8443/Root/ ", "https://example.com:8443/Root"},
        {"https://calm.example.org\n", "https://calm.example.org"},
    };
    // Spaces, a line feed and trailing slashes are trimmed, and an input with nothing left gives
    // an empty string instead of an error. Scheme and host are lowercased while the path keeps its
    // case. The refused names match case-sensitively and only as the last path segment: "/web/" is
    // refused, "/WEB" and "/web/app" are accepted. A bare '?' or '#' is refused even with nothing
    // after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.out) {
            EXPECT_EQ(Codec::normalisedServer(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
        } else {
            // A try block is used because the message is checked as well as the exception type;
            // one text covers all refused forms.
            try {
                Codec::normalisedServer(QString::fromUtf8(c.in));
                // Reached only when no exception was thrown, which means that a refused address
                // got through.
                ADD_FAILURE() << "accepted";
            } catch (const VeskaError& e) {
                EXPECT_EQ(e.message(), refused);
            }
        }
    }
}

TEST(Codec, ReaderFollowsTheJsonGrammarStrictly)
{
    const char* refused[] = {
        "",    " ",     "{",       "[1,]",        "{\"a\":1,}",  "01",        "1.",
        "-",   ".5",    "+1",      "NaN",         "Infinity",    "1 2",       "[1] x",
        "'a'", "{a:1}", "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\u12\"", "tru",
        "nul", "[",     "\"open",  "{\"a\" 1}",   "\"\t\"",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Forms that lenient parsers often take are errors here: trailing commas, leading zeros,
        // single quotes, bare keys, a raw tab in a string and text after the value. An escaped
        // surrogate without its partner is refused too, unlike in the writer, which replaces one
        // with '?'.
        EXPECT_THROW(Codec::decode<JSONValue>(QByteArray(text)), DecodeError);
    }
    // Bytes that are not UTF-8 inside a string: a lone continuation byte, an overlong form, a surrogate.
    for (const QByteArray& bytes :
         {QByteArray("\"\x80\""), QByteArray("\"\xC0\xAF\""), QByteArray("\"\xED\xA0\x80\""),
          QByteArray("\"\xF4\x90\x80\x80\""), QByteArray("\"\xE2\x82\"")}) {
        // The last two inputs are a code point above U+10FFFF and a sequence cut off by the
        // closing quote. The bytes are reported as hex because they can't be printed as text.
        EXPECT_THROW(Codec::decode<JSONValue>(bytes), DecodeError) << bytes.toHex().toStdString();
    }

    struct Case {
        const char* text;
        JSONValue value;
    } accepted[] = {
        {" \n\t\r1 ", JSONValue(1)},
        {"-0.5e1", JSONValue(-5)},
        {"\"\\u00e9\\n\\/\"", JSONValue(QString::fromUtf8("é\n/"))},
        {"\"\\ud83d\\ude00\"", JSONValue(QString::fromUtf8("😀"))},
        {"\"é😀\"", JSONValue(QString::fromUtf8("é😀"))},
        {"{\"a\":1,\"a\":2}", JSONValue(JSONObject{{QStringLiteral("a"), JSONValue(2)}})},
        {"{\"b\":1,\"a\":2,\"b\":3,\"c\":{\"z\":1,\"y\":2,\"z\":4},\"a\":5}",
         JSONValue(JSONObject{{"a", 5}, {"b", 3}, {"c", JSONObject{{"y", 2}, {"z", 4}}}})},
        {"[[],{}]", JSONValue(JSONArray{JSONValue(JSONArray{}), JSONValue(JSONObject{})})},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        // For a repeated key the last value wins, at any depth: b is 1 and then 3, so 3 stays, and
        // the inner z ends as 4. Two escaped surrogate halves join into one character.
        EXPECT_EQ(Codec::decode<JSONValue>(QByteArray(c.text)), c.value);
    }
    // A number too large for a double is an error, while one too small to represent becomes zero.
    // The comparison with 0.0 holds for negative zero as well.
    EXPECT_THROW(Codec::decode<JSONValue>("1e999"), DecodeError);
    EXPECT_EQ(Codec::decode<JSONValue>("-1e-999").number(), 0.0);
}

TEST(Codec, WriterEscapesWhatJsonRequires)
{
    const Payload p{{QStringLiteral("t"), JSONValue(QString::fromUtf8("a\"b\\c\n\x01é"))}};
    EXPECT_EQ(Codec::encode(p), QByteArray("{\"t\":\"a\\\"b\\\\c\\n\\u0001\xC3\xA9\"}"));
    EXPECT_EQ(Codec::decode<Payload>(Codec::encode(p)), p);
    // Keys are ordered by their UTF-8 bytes, also beyond the Basic Multilingual Plane.
    const Payload keys{{QString::fromUtf8("\xEF\xBC\xA1"), JSONValue(1)},
                       {QString::fromUtf8("😀"), JSONValue(2)}};
    // Comparing QString's UTF-16 units would reverse this order: the emoji starts with the
    // surrogate 0xD83D, below 0xFF21, but its first UTF-8 byte 0xF0 is above 0xEF.
    EXPECT_EQ(Codec::encode(keys), QByteArray("{\"\xEF\xBC\xA1\":1,\"\xF0\x9F\x98\x80\":2}"));
}
