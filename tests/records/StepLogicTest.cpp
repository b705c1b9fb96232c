/*
 * Checks how StepLogic turns a routine's stored options for one practice into a form of four
 * texts, and how it turns that form back into a payload. The helpers build a record with the id
 * "r1" and an entry called "breath", the two names the tests ask for. Loading is forgiving:
 * missing or odd data becomes a default or a zero. Saving is strict: it throws a VeskaError, whose
 * sentence refusal() hands back as text so that it can be compared. The tests share no state and
 * build their own records.
 */
#include "records/logic/StepLogic.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veska;

namespace {

// The 180 seconds matter: they differ from the stored durations used below, so a form that reads
// "180" shows that the practice's own length was taken as the fallback.
Practice breathing()
{
    Practice p;
    p.id = "breath";
    p.title = "Slow breath";
    p.duration = 180;
    return p;
}

// The payload comes in by value and is moved, so a caller can pass a temporary. With deleted set,
// the record becomes a tombstone that still holds its payload.
LocalRecord routine(Payload payload, bool deleted = false)
{
    LocalRecord r;
    r.id = "r1";
    r.kind = RecordKind::routine;
    r.payload = std::move(payload);
    r.deleted = deleted;
    return r;
}

// The entry may be any JSON value, not just an object, which lets a test put an array where the
// options of "breath" belong.
Payload withEntry(JSONValue entry)
{
    return Payload{{PayloadKey::name, JSONValue("Mornings")},
                   {PayloadKey::stepOptions, JSONValue(JSONObject{{"breath", std::move(entry)}})}};
}

// Voice and sound are left as the Form constructs them, so a test that cares about them sets them
// afterwards.
StepLogic::Form form(const char* seconds, const char* volume)
{
    StepLogic::Form f;
    f.seconds = QString::fromUtf8(seconds);
    f.volume = QString::fromUtf8(volume);
    return f;
}

// An empty result means the save went through. Another type of exception is not caught here and
// would fail the test that called it.
QString refusal(const std::vector<LocalRecord>& records, const StepLogic::Form& f)
{
    try {
        StepLogic::saved(records, "r1", "breath", f);
    } catch (const VeskaError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(StepLogic, StoredNumbersLoadCutTowardsZeroAndAnythingUnrepresentableAsZero)
{
    // The edge is the range of a signed 64-bit integer, about 9.22e18: 9.2e18 still fits and
    // 9.3e18 does not. Converting a double outside that range is undefined in C++, so such values
    // need a check before the conversion. The row -0.4 cuts to zero and must not read "-0".
    const struct {
        double value;
        const char* text;
    } cases[] = {{300, "300"},
                 {90.9, "90"},
                 {-90.9, "-90"},
                 {-0.4, "0"},
                 {9.2e18, "9200000000000000000"},
                 {9.3e18, "0"},
                 {-9.3e18, "0"},
                 {1e300, "0"},
                 {std::numeric_limits<double>::infinity(), "0"},
                 {std::nan(""), "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(StepLogic::wholeText(c.value), QString::fromUtf8(c.text));
    }
}

TEST(StepLogic, LoadFallsBackToThePracticeAndKeepsUnknownChoices)
{
    const Practice p = breathing();
    // 180 comes from the practice and 60 is the volume used when none is stored. The four calls
    // below reach this same form by different gaps: no record, an empty payload, options that are
    // a text, and an entry that is an array.
    const StepLogic::Form fresh{"180", "60", "default", "default"};
    EXPECT_EQ(StepLogic::load({}, "r1", p), fresh);
    EXPECT_EQ(StepLogic::load({routine(Payload{})}, "r1", p), fresh);
    EXPECT_EQ(StepLogic::load({routine(Payload{{PayloadKey::stepOptions, JSONValue("x")}})}, "r1", p), fresh);
    EXPECT_EQ(StepLogic::load({routine(withEntry(JSONValue(JSONArray{})))}, "r1", p), fresh);

    // None of these four values equals its fallback, so a field that was not read from the entry
    // would show up.
    const JSONObject stored{{"duration", JSONValue(300)},
                            {"volume", JSONValue(40)},
                            {"voice", JSONValue("on")},
                            {"sound", JSONValue("rain")}};
    EXPECT_EQ(StepLogic::load({routine(withEntry(JSONValue(stored)))}, "r1", p),
              (StepLogic::Form{"300", "40", "on", "rain"}));
    // A tombstone is still read: the form opens with what it held.
    EXPECT_EQ(StepLogic::load({routine(withEntry(JSONValue(stored)), true)}, "r1", p),
              (StepLogic::Form{"300", "40", "on", "rain"}));

    // A key that is present but unreadable does not fall back: "abc" gives volume 0, not 60. A
    // number in text form is read and cut, so "90.9" gives 90, and the number 5 as a sound becomes
    // the text "5".
    const JSONObject odd{{"duration", JSONValue("90.9")},
                         {"volume", JSONValue("abc")},
                         {"voice", JSONValue("loud")},
                         {"sound", JSONValue(5)}};
    EXPECT_EQ(StepLogic::load({routine(withEntry(JSONValue(odd)))}, "r1", p),
              (StepLogic::Form{"90", "0", "loud", "5"}));
    // 1e400 is beyond the largest double, while 1e300 is a valid double that no 64-bit integer can
    // hold. Both end as 0, and the two absent choices read "default".
    const JSONObject huge{{"duration", JSONValue("1e400")}, {"volume", JSONValue(1e300)}};
    EXPECT_EQ(StepLogic::load({routine(withEntry(JSONValue(huge)))}, "r1", p),
              (StepLogic::Form{"0", "0", "default", "default"}));
}

TEST(StepLogic, SaveAcceptsWholeNumbersInRangeOnly)
{
    const std::vector<LocalRecord> records = {routine(Payload{})};
    // Both ends of each range are included. A sign and leading zeros are allowed as long as the
    // value is whole: "+300" is stored as 300, "-0" as 0 and "0060" as 60.
    const struct {
        const char* seconds;
        const char* volume;
        double storedSeconds;
        double storedVolume;
    } accepted[] = {
        {"30", "0", 30, 0}, {"7200", "100", 7200, 100}, {"+300", "-0", 300, 0}, {"0060", "7", 60, 7}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.seconds);
        const Payload out = StepLogic::saved(records, "r1", "breath", form(c.seconds, c.volume));
        const JSONObject entry = out.at(PayloadKey::stepOptions).objectValue().at("breath").objectValue();
        EXPECT_EQ(entry.at("duration"), JSONValue(c.storedSeconds));
        EXPECT_EQ(entry.at("volume"), JSONValue(c.storedVolume));
    }

    // Each row breaks one thing: a bound missed by one, an empty text, a space before or after, an
    // exponent, a decimal point, or a number too long for a 64-bit integer. "60.0" is refused
    // although its value is whole.
    const struct {
        const char* seconds;
        const char* volume;
    } refused[] = {{"29", "60"},
                   {"7201", "60"},
                   {"", "60"},
                   {" 60", "60"},
                   {"60 ", "60"},
                   {"1e3", "60"},
                   {"60.0", "60"},
                   {"60", "101"},
                   {"60", "-1"},
                   {"60", ""},
                   {"99999999999999999999", "60"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.seconds) + "/" + c.volume);
        EXPECT_EQ(refusal(records, form(c.seconds, c.volume)),
                  QStringLiteral("Use 30–7200 seconds and volume 0–100."));
    }
    // Without a record the same sentence is given, even though 60 and 60 lie within both ranges.
    EXPECT_EQ(refusal({}, form("60", "60")), QStringLiteral("Use 30–7200 seconds and volume 0–100."));
}

TEST(StepLogic, SaveReplacesOnlyThisPracticesEntryWhole)
{
    // The "extra" key inside "breath" must vanish, since the entry is replaced and not merged. The
    // "walk" entry and the other payload keys must come through untouched.
    Payload payload{{PayloadKey::name, JSONValue("Mornings")},
                    {PayloadKey::sessionIds, JSONValue(JSONArray{JSONValue("breath"), JSONValue("walk")})},
                    {PayloadKey::transition, JSONValue("ask")},
                    {PayloadKey::sleepMode, JSONValue(true)},
                    {PayloadKey::stepOptions,
                     JSONValue(JSONObject{{"breath", JSONValue(JSONObject{{"duration", JSONValue(90)},
                                                                          {"extra", JSONValue("old")}})},
                                          {"walk", JSONValue(JSONObject{{"volume", JSONValue(10)}})}})}};
    StepLogic::Form f = form("300", "40");
    f.voice = "on";
    f.sound = "rain";
    const Payload out = StepLogic::saved({routine(payload)}, "r1", "breath", f);

    // Starting from a copy of the input makes the comparison cover the untouched keys as well as
    // the changed one.
    Payload expected = payload;
    expected[PayloadKey::stepOptions] =
        JSONValue(JSONObject{{"breath", JSONValue(JSONObject{{"duration", JSONValue(300)},
                                                             {"sound", JSONValue("rain")},
                                                             {"voice", JSONValue("on")},
                                                             {"volume", JSONValue(40)}})},
                             {"walk", JSONValue(JSONObject{{"volume", JSONValue(10)}})}});
    EXPECT_EQ(out, expected);

    // Options that are no object start afresh; an unknown choice is written back as it stands.
    f.voice = "loud";
    const Payload fresh =
        StepLogic::saved({routine(Payload{{PayloadKey::stepOptions, JSONValue(3)}})}, "r1", "breath", f);
    EXPECT_EQ(fresh.at(PayloadKey::stepOptions).objectValue().at("breath").objectValue().at("voice"),
              JSONValue("loud"));
}

TEST(StepLogic, SaveRefusesARoutineThatBecameATombstone)
{
    // The form values are in range, so the refusal comes from the deleted flag alone. Loading
    // still reads such a record; saving does not write to it.
    EXPECT_EQ(refusal({routine(withEntry(JSONValue(JSONObject{})), true)}, form("60", "60")),
              QStringLiteral("Group unavailable"));
}
