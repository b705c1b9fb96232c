/*
 * Pins down how a JSON value behaves once read or built: its kind, its conversion to text and
 * number, equality, copying and moving, and the ordered object type beneath it. Most checks
 * compare small literal documents or hand-built values with an expected result. Conversions that
 * do not apply give an empty text or 0 here rather than an exception, and the payload readers
 * build on that. The locale test changes process-wide state, so it puts a neutral locale back at
 * its end. The object type is driven by random changes next to a std::map that serves as the
 * reference.
 */
#include "core/JSONValue.h"
#include "core/Codec.h"
#include "core/VeskaError.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <vector>

using namespace veska;

namespace {
// QByteArray(json) stops at the first zero byte, so a document with an embedded zero cannot be
// passed this way. Text that is not valid JSON throws out of here and fails the calling test.
JSONValue parse(const char* json)
{
    return Codec::decode<JSONValue>(QByteArray(json));
}
} // namespace

TEST(JSONValue, ReadsEachJsonKindAsItsOwnCase)
{
    EXPECT_EQ(parse("1").kind(), JSONValue::Kind::Number);
    EXPECT_EQ(parse("true").kind(), JSONValue::Kind::Bool);
    EXPECT_EQ(parse("\"1\"").kind(), JSONValue::Kind::String);
    EXPECT_EQ(parse("null").kind(), JSONValue::Kind::Null);
    EXPECT_EQ(parse("{\"a\":[1,\"x\",null]}").kind(), JSONValue::Kind::Object);
    EXPECT_EQ(parse("[]").kind(), JSONValue::Kind::Array);
    // Member names come through as spelled: reading into a plain JSONValue does not turn
    // session_ids into a camel-case name.
    EXPECT_EQ(parse("{\"session_ids\":1}").objectValue().count(QStringLiteral("session_ids")), 1u);
}

TEST(JSONValue, TextOfEachCase)
{
    // Only strings and numbers have a text; a bool, a null and an array give an empty one. Numbers
    // take a short decimal form, so 0.1 stays "0.1", and 1e20 is written out as 21 digits without
    // an exponent. A string is returned untouched, its trailing space included.
    struct Case {
        JSONValue value;
        const char* text;
    } cases[] = {
        {JSONValue(5), "5"},
        {JSONValue(-12), "-12"},
        {JSONValue(2.5), "2.5"},
        {JSONValue(-0.5), "-0.5"},
        {JSONValue(0.1), "0.1"},
        {JSONValue(1e20), "100000000000000000000"},
        {JSONValue(true), ""},
        {JSONValue(nullptr), ""},
        {JSONValue(JSONArray{JSONValue(1)}), ""},
        {JSONValue(QStringLiteral("as is ")), "as is "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.text(), QString::fromUtf8(c.text));
    }
}

TEST(JSONValue, NumberReadsTheWholeTextInThePosixNotation)
{
    // The text must be a number from its first to its last character, otherwise the result is 0
    // and not the part that could be read: "1,5" gives 0, not 1. White space at either end counts
    // as a misfit too. Hexadecimal floats are accepted: "0x1p3" is 1 times 2 to the power 3, so 8.
    struct Case {
        const char* text;
        double number;
    } cases[] = {
        {"12", 12},   {" 12", 0},      {"12 ", 0}, {"\t1", 0}, {"", 0},      {"+3", 3},
        {"0x1p3", 8}, {"-2.5e1", -25}, {"1,5", 0}, {"abc", 0}, {"0.5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONValue(QString::fromUtf8(c.text)).number(), c.number);
    }
    EXPECT_TRUE(std::isinf(JSONValue(QStringLiteral("inf")).number()));
    // A NaN differs from itself, so it could not be a row of the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(JSONValue(QStringLiteral("nan")).number()));
    // A bool is not a number here: true gives 0, not 1.
    EXPECT_EQ(JSONValue(true).number(), 0);
}

TEST(JSONValue, PayloadReadersTellMissingFromPresent)
{
    const Payload empty;
    const Payload p{{QStringLiteral("name"), JSONValue(nullptr)},
                    {QStringLiteral("n"), JSONValue(QStringLiteral("12"))},
                    {QStringLiteral("half"), JSONValue(0.5)},
                    {QStringLiteral("flag"), JSONValue(true)},
                    {QStringLiteral("spaced"), JSONValue(QStringLiteral("12 "))}};
    EXPECT_EQ(JSONValue::payloadText(QStringLiteral("name"), QStringLiteral("My routine"), empty),
              QStringLiteral("My routine"));
    // The fallback is for a missing key only. The key is present with a null, whose text is empty,
    // so the default is not used. QString() compares equal to any empty string, so this does not
    // tell null from empty.
    EXPECT_EQ(JSONValue::payloadText(QStringLiteral("name"), QStringLiteral("My routine"), p), QString());
    EXPECT_EQ(JSONValue::payloadNumber(QStringLiteral("n"), p), 12);
    // The trailing space makes the whole text unreadable as a number, so this is 0 although "12"
    // above gives 12.
    EXPECT_EQ(JSONValue::payloadNumber(QStringLiteral("spaced"), p), 0);
    EXPECT_EQ(JSONValue::payloadNumber(QStringLiteral("missing"), p), 0);
    EXPECT_EQ(JSONValue::payloadNumber(QStringLiteral("flag"), p), 0);
    EXPECT_EQ(JSONValue::payloadNumber(QStringLiteral("half"), p), 0.5);
}

TEST(JSONValue, EqualityIgnoresMemberOrderButNotCase)
{
    EXPECT_EQ(parse("{\"a\":1,\"b\":[true,null]}"), parse("{\"b\":[true,null],\"a\":1}"));
    // Values of different kinds are unequal even when their texts match; nothing is converted
    // before comparing.
    EXPECT_NE(JSONValue(1), JSONValue(QStringLiteral("1")));
    EXPECT_EQ(JSONValue(nullptr), JSONValue(nullptr));
    // Doubles compare by value, so the sign of zero is lost in this comparison. A test that must
    // tell -0 from 0 needs a stricter one.
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    EXPECT_NE(parse("[1,2]"), parse("[2,1]"));
}

TEST(JSONValue, ErrorMessageIsTheSentence)
{
    // Catching by std::exception shows that a handler knowing nothing of VeskaError still gets the
    // plain sentence from what(), without a prefix.
    try {
        throw VeskaError("Invalid server URL.");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid server URL.");
    }
    // The dash takes several bytes in UTF-8, so this fails if the message is turned into a QString
    // one byte at a time.
    EXPECT_EQ(VeskaError("Use 30–7200 seconds.").errorDescription(), QStringLiteral("Use 30–7200 seconds."));
}

// Qt's application object applies the environment's locale to the C library; a decimal comma there
// must change nothing in how numbers are read and written.
TEST(JSONValue, NumbersAreLocaleIndependent)
{
    // Stays null until some locale with a decimal comma is really in force; the skip below depends
    // on it.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        // setlocale returns null and leaves the current locale alone when the name is not
        // installed, so trying names in turn is harmless and the first success ends the search.
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    }
    // Declared outside the block below because the locale built in it is used until the end of the
    // test.
    test::TempDir dir;
    if (!comma && QFile::exists(QStringLiteral("/usr/share/i18n/locales/de_DE"))) {
        // Build one privately rather than relying on what the machine has generated.
        const QString target = dir.file(QStringLiteral("de_DE.UTF-8"));
        // The exit code is not looked at: if localedef is absent or fails, setlocale below returns
        // null and the test is skipped.
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), target});
        // Must be set before the setlocale call, which is when the C library looks in this
        // directory for the locale.
        qputenv("LOCPATH", dir.path().toUtf8());
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            comma = "de_DE.UTF-8";
        }
    }
    if (!comma) {
        GTEST_SKIP() << "no locale with a decimal comma is available";
    }
    char probe[16];
    // Shows that the C library now really writes a comma. With a locale that keeps the point, the
    // checks below would pass without proving anything.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << "the locale in force does not use a decimal comma";
    EXPECT_EQ(JSONValue(QStringLiteral("2.5")).number(), 2.5);
    EXPECT_EQ(JSONValue(2.5).text(), QStringLiteral("2.5"));
    EXPECT_EQ(JSONValue(-3.0).text(), QStringLiteral("-3"));
    EXPECT_EQ(Codec::encode(JSONValue(2.5)), QByteArray("2.5"));
    // setlocale and LOCPATH act on the whole process, so tests run later in it would otherwise
    // inherit the comma.
    std::setlocale(LC_ALL, "C.UTF-8");
    qunsetenv("LOCPATH");
}

TEST(JSONValue, ACopyOwnsItsMembersAndMayBeTakenFromInsideItself)
{
    // This list ends up inside v and, through v, inside copy. The edits below go through one
    // holder at a time, and the others must not see them.
    const JSONValue list(JSONArray{JSONValue("x"), JSONValue(JSONObject{{"k", JSONValue(2)}})});
    JSONValue v(JSONObject{{"a", list}, {"s", JSONValue("t")}});
    JSONValue copy = v;
    (*copy.objectIf())["a"] = JSONValue(1);
    (*v.objectIf()->at("a").arrayIf()->at(1).objectIf()).erase("k");
    EXPECT_EQ(copy.objectIf()->at("a"), JSONValue(1));
    EXPECT_EQ(v.objectIf()->at("a").arrayIf()->size(), 2u);
    // "k" was erased through v, two levels down, yet the original list still has it.
    EXPECT_EQ(list.arrayIf()->at(1).objectIf()->size(), 1u);

    // The source lies inside the value being overwritten, so the assignment must secure it before
    // letting go of the old contents. v goes from object to list here, then from list to the
    // string "x".
    v = v.objectIf()->at("a");
    EXPECT_EQ(v.arrayIf()->front(), JSONValue("x"));
    v = v.arrayIf()->front();
    EXPECT_EQ(v, JSONValue("x"));

    // Moved, from inside itself too; what it was moved from stays a value.
    JSONValue w(JSONObject{{"a", list}});
    w = std::move((*w.objectIf())["a"]);
    ASSERT_TRUE(w.isArray());
    EXPECT_EQ(w, list);
    // One value of each kind, so that the loops below meet each pairing of source and target, 36
    // in all.
    const JSONValue each[] = {
        JSONValue("s"), JSONValue(2.5), JSONValue(true), JSONValue(JSONObject{{"k", JSONValue(1)}}),
        list,           JSONValue()};
    for (const JSONValue& value : each) {
        JSONValue from = value;
        JSONValue to(std::move(from));
        EXPECT_EQ(to, value);
        // What remains after a move is fixed: a string becomes empty, an object or array becomes a
        // default value, and a number or bool keeps its value.
        EXPECT_EQ(from, value.isString()                      ? JSONValue("")
                        : value.isObject() || value.isArray() ? JSONValue()
                                                              : value);
        for (const JSONValue& other : each) {
            JSONValue target = other;
            target = std::move(to);
            EXPECT_EQ(target, value);
            // The move above emptied `to`, so it is refilled here; the next pass would otherwise
            // move a leftover.
            to = target;
            target = other;
            EXPECT_EQ(target, other);
        }
    }
}

// The object is checked against a std::map taking the same random changes: the same members in the
// same order after each, the same answers from the lookups, and the same kept value for a repeated key.
TEST(JSONObject, BehavesLikeAMapInKeyOrder)
{
    using Map = std::map<QString, JSONValue>;
    // The form of std::equal with both end iterators also compares the lengths, so a missing or
    // extra member at the end is noticed.
    const auto sameMembers = [](const JSONObject& object, const Map& map) {
        return std::equal(
            object.begin(), object.end(), map.begin(), map.end(),
            [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
    };
    // A fixed seed gives the same sequence on each run, so a failing step can be reproduced by its
    // number.
    std::mt19937 random(18);
    // Few keys, so that most changes meet a key that is there; upper and lower case sort apart.
    const QStringList keys{"a", "B", "b", "ab", "", "é", "z", "Z1", "a0"};
    JSONObject object;
    Map map;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const QString key = keys[int(random() % keys.size())];
        const JSONValue value(int(random() % 100));
        switch (random() % 7) {
        case 0:
            object[key] = value;
            map[key] = value;
            break;
        case 1:
            // insert leaves the value of a key that is already there; the bool says whether a
            // member was added.
            EXPECT_EQ(object.insert({key, value}).second, map.insert({key, value}).second);
            break;
        case 2: {
            // The hint is a random position and usually the wrong one, which must harm neither the
            // order nor the uniqueness of keys. Adding 1 lets end() be chosen and keeps the
            // divisor above zero when the object is empty.
            auto hint = object.begin() + std::ptrdiff_t(random() % (object.size() + 1));
            object.emplace_hint(hint, key, value);
            map.emplace(key, value);
            break;
        }
        case 3: {
            auto hint = object.begin() + std::ptrdiff_t(random() % (object.size() + 1));
            // Takes a hint like the case before, but overwrites the value of an existing key
            // instead of keeping it.
            object.insert_or_assign(hint, key, value);
            map.insert_or_assign(key, value);
            break;
        }
        case 4:
            EXPECT_EQ(object.insert_or_assign(key, value).second, map.insert_or_assign(key, value).second);
            break;
        case 5:
            EXPECT_EQ(object.erase(key), map.erase(key));
            break;
        case 6:
            if (const auto it = object.find(key); it != object.end()) {
                object.erase(it);
                map.erase(key);
            }
            break;
        }
        // Stops at the first step where the two differ, since later steps would only repeat the
        // same fault.
        ASSERT_TRUE(sameMembers(object, map));
        for (const QString& k : keys) {
            EXPECT_EQ(object.contains(k), map.count(k) == 1);
            EXPECT_EQ(object.count(k), map.count(k));
        }
    }
    EXPECT_THROW(JSONObject().at("a"), std::out_of_range);

    // Built from members in any order, the last member of a key stays.
    std::vector<JSONObject::value_type> members;
    Map lastKept;
    Map firstKept;
    for (int i = 0; i < 200; ++i) {
        const QString key = keys[int(random() % keys.size())];
        // The value is the member's position, so it shows which of the repeated keys was kept.
        // With 200 members over nine keys there are bound to be repeats.
        members.emplace_back(key, JSONValue(i));
        lastKept.insert_or_assign(key, JSONValue(i));
        firstKept.emplace(key, JSONValue(i));
    }
    EXPECT_TRUE(sameMembers(JSONObject::fromMembers(members), lastKept));
    // Reversing the input makes the first member of a key the last one. For a key at positions 3,
    // 50 and 120, the call above keeps 120 and this one keeps 3.
    EXPECT_TRUE(sameMembers(JSONObject::fromMembers({members.rbegin(), members.rend()}), firstKept));
}
