/*
 * Checks the functions that read and edit a group's payload and those that look a group up among
 * records. Payloads and records are built in memory and the returned values compared, so no model,
 * store or widget takes part. A move or removal returns an optional payload, empty when the
 * request cannot be met, and the tests also compare the keys the edit should leave alone.
 */
#include "records/logic/GroupLogic.h"
#include "core/RecordKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veska;

namespace {

Practice practiceOf(const QString& id, qint64 seconds)
{
    Practice p;
    p.id = id;
    p.title = id;
    p.duration = seconds;
    return p;
}

// Puts a name, step options and a programme id beside the ids, so an edit that dropped the
// neighbouring keys would fail the later comparisons.
Payload withIds(JSONArray ids)
{
    return Payload{{PayloadKey::name, JSONValue("Evening")},
                   {PayloadKey::sessionIds, JSONValue(std::move(ids))},
                   {PayloadKey::stepOptions, JSONValue(JSONObject{{"a", JSONValue(JSONObject{})}})},
                   {PayloadKey::programmeId, JSONValue("p1")}};
}

} // namespace

TEST(GroupLogic, NameCheckStripsOnlySpacesAndTabsAndCountsWhatAPersonSees)
{
    // One visible character made of two code points, so a hundred of them have a QString size of
    // 200 and must still pass the limit of 100.
    const QString combiningE = QStringLiteral("e\u0301");
    // Two four-byte sequences: two code points and four UTF-16 units that show as one character.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const struct {
        QString name;
        bool refused;
    } cases[] = {
        {"", true},
        {" \t  ", true},
        {QStringLiteral("\u00A0\u3000\u2009"), true}, // Unicode space separators
        {"\n", false},                                // line breaks are the store's business
        {"\r\n", false},
        {"  Calm  ", false},
        {QString(100, 'a'), false},
        {QString(101, 'a'), true},
        {combiningE.repeated(100), false},
        {combiningE.repeated(101), true},
        {flag.repeated(100), false},
        {QString::fromUtf8("€").repeated(100), false},
        {QString::fromUtf8("€").repeated(101), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto problem = GroupLogic::nameProblem(c.name);
        EXPECT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_EQ(*problem, QStringLiteral("Enter a short name."));
        }
    }
    // Stripping works inwards from both ends and stops at the first other character. The last
    // space goes, the line feed stops it, and so the no-break space before that stays too.
    EXPECT_EQ(GroupLogic::stripSpacesAndTabs(QStringLiteral("\t Calm\u00A0\n ")),
              QStringLiteral("Calm\u00A0\n"));
}

TEST(GroupLogic, CountAndIdsReadOnlyAnArrayAndTurnEachElementIntoText)
{
    const Payload mixed{
        {PayloadKey::sessionIds, JSONValue(JSONArray{JSONValue("a"), JSONValue(7), JSONValue(nullptr),
                                                     JSONValue(true), JSONValue(1.5), JSONValue("a")})}};
    // Duplicates and elements without a text form are counted too. Null and true become empty
    // strings rather than being dropped, so positions in the id list still match the stored array.
    EXPECT_EQ(GroupLogic::count(mixed), 6);
    EXPECT_EQ(GroupLogic::idList(mixed), (QStringList{"a", "7", "", "", "1.5", "a"}));

    // An absent key, a comma-separated string and an object all read as an empty list; the string
    // is not split.
    for (const Payload& none :
         {Payload{}, Payload{{PayloadKey::sessionIds, JSONValue("a,b")}},
          Payload{{PayloadKey::sessionIds, JSONValue(JSONObject{{"0", JSONValue("a")}})}}}) {
        EXPECT_EQ(GroupLogic::count(none), 0);
        EXPECT_TRUE(GroupLogic::idList(none).isEmpty());
    }
}

TEST(GroupLogic, MinutesAreWholeMinutesPerPracticeSummedOverEveryId)
{
    // Seconds are cut to whole minutes per practice before summing: 90 and 90 give 1 + 1 = 2,
    // while 180 seconds taken together would give 3.
    const std::vector<Practice> catalog = {practiceOf("ninety", 90), practiceOf("ninety-b", 90),
                                           practiceOf("short", 59),  practiceOf("ten", 600),
                                           practiceOf("twice", 120), practiceOf("twice", 6000)};
    const struct {
        QStringList ids;
        qint64 minutes;
    } cases[] = {
        {{"ninety", "ninety-b"}, 2}, // not 3
        {{"short"}, 0},
        {{"ten", "ten"}, 20},
        {{"missing", "ten"}, 10},
        {{"twice"}, 2}, // the first practice of that id
        {{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.join(',').toStdString());
        EXPECT_EQ(GroupLogic::minutes(c.ids, catalog), c.minutes);
    }
}

TEST(GroupLogic, MoveSwapsTheStoredElementsAndIgnoresATargetOutsideTheList)
{
    const Payload abc = withIds({JSONValue("a"), JSONValue("b"), JSONValue("c")});
    const auto later = GroupLogic::moved(abc, 0, +1);
    ASSERT_TRUE(later);
    EXPECT_EQ(GroupLogic::sessionArray(*later), (JSONArray{JSONValue("b"), JSONValue("a"), JSONValue("c")}));
    EXPECT_EQ(later->at(PayloadKey::stepOptions), abc.at(PayloadKey::stepOptions));
    EXPECT_EQ(later->at(PayloadKey::programmeId), JSONValue("p1"));
    EXPECT_EQ(later->at(PayloadKey::name), JSONValue("Evening"));

    EXPECT_FALSE(GroupLogic::moved(abc, 0, -1));
    EXPECT_FALSE(GroupLogic::moved(abc, 2, +1));
    // The target, 2, is inside the list here, so the index itself has to be checked as well.
    EXPECT_FALSE(GroupLogic::moved(abc, 3, -1));
    EXPECT_FALSE(GroupLogic::moved(Payload{{PayloadKey::sessionIds, JSONValue("a")}}, 0, +1));

    // A swap moves the stored elements as they are, so the number stays a number. A removal treats
    // it differently.
    const Payload withNumber = withIds({JSONValue("a"), JSONValue(7), JSONValue("b")});
    const auto swapped = GroupLogic::moved(withNumber, 1, -1);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(GroupLogic::sessionArray(*swapped), (JSONArray{JSONValue(7), JSONValue("a"), JSONValue("b")}));
}

TEST(GroupLogic, RemoveRebuildsTheRestAsTextAndKeepsTheStepOptions)
{
    const Payload withNumber = withIds({JSONValue("a"), JSONValue(7), JSONValue("b")});
    const auto rest = GroupLogic::removed(withNumber, 0);
    ASSERT_TRUE(rest);
    EXPECT_EQ(GroupLogic::sessionArray(*rest), (JSONArray{JSONValue("7"), JSONValue("b")}));
    // The removed practice's options stay for when it is added again.
    EXPECT_EQ(rest->at(PayloadKey::stepOptions), withNumber.at(PayloadKey::stepOptions));
    EXPECT_EQ(rest->at(PayloadKey::programmeId), JSONValue("p1"));

    // Removal goes by position, not by id: of two equal entries only the one at index 1
    // disappears.
    const auto second = GroupLogic::removed(withIds({JSONValue("a"), JSONValue("a")}), 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(GroupLogic::sessionArray(*second), (JSONArray{JSONValue("a")}));

    EXPECT_FALSE(GroupLogic::removed(withNumber, 3));
    EXPECT_FALSE(GroupLogic::removed(withNumber, -1));
}

TEST(GroupLogic, TransitionAndSleepReadTheStoredValueStrictly)
{
    EXPECT_EQ(GroupLogic::transition(Payload{}), QStringLiteral("auto"));
    EXPECT_EQ(GroupLogic::transition(Payload{{PayloadKey::transition, JSONValue("ask")}}),
              QStringLiteral("ask"));
    // An unknown word is passed on as stored, while a value that is no string gives an empty
    // string. Only an absent key falls back to "auto".
    EXPECT_EQ(GroupLogic::transition(Payload{{PayloadKey::transition, JSONValue("later")}}),
              QStringLiteral("later"));
    EXPECT_EQ(GroupLogic::transition(Payload{{PayloadKey::transition, JSONValue(true)}}), QString());

    EXPECT_TRUE(GroupLogic::sleepMode(Payload{{PayloadKey::sleepMode, JSONValue(true)}}));
    // Only a stored boolean true switches sleep mode on; the text "true" and the number 1 do not.
    for (const JSONValue& off : {JSONValue(false), JSONValue("true"), JSONValue(1), JSONValue(nullptr)}) {
        EXPECT_FALSE(GroupLogic::sleepMode(Payload{{PayloadKey::sleepMode, off}}));
    }
    EXPECT_FALSE(GroupLogic::sleepMode(Payload{}));
}

TEST(GroupLogic, TheLiveRecordSkipsTombstonesOfTheSameId)
{
    LocalRecord gone;
    gone.id = "r1";
    gone.kind = RecordKind::routine;
    gone.deleted = true;
    LocalRecord other = gone;
    other.id = "r2";
    other.deleted = false;
    const std::vector<LocalRecord> records = {gone, other};
    EXPECT_EQ(GroupLogic::liveRecord(records, "r1"), nullptr);
    // The lookup returns a pointer into the caller's vector, so it is good only while that vector
    // is left unchanged.
    EXPECT_EQ(GroupLogic::liveRecord(records, "r2"), &records[1]);
    EXPECT_EQ(GroupLogic::anyRecord(records, "r1"), &records[0]);
    EXPECT_EQ(GroupLogic::anyRecord(records, "r3"), nullptr);
}
