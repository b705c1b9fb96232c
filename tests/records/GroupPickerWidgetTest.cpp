/*
 * Drives the picker that adds one practice to a group of a chosen kind, by clicking its buttons
 * and reading the outcome from the model's records and message. Groups are saved before a picker
 * is built, and each becomes a button if its kind matches. Pickers in one test share the model, so
 * one meets the entries another has added.
 */
#include "design/WidgetFixture.h"

#include "core/RecordKinds.h"
#include "records/GroupPicker.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace veska;

namespace {

Practice practiceWithId(const QString& id)
{
    Practice p;
    p.id = id;
    p.title = QStringLiteral("Slow breath");
    p.method = QStringLiteral("breathing");
    p.duration = 180;
    return p;
}

// Searches by accessible name because the visible text has its ampersands doubled. Gives null when
// nothing matches, and the tests click the result directly, so the name must be one that is shown.
QPushButton* buttonNamed(const GroupPicker& picker, const QString& name)
{
    for (QPushButton* button : picker.groupButtons()) {
        if (button->accessibleName() == name) {
            return button;
        }
    }
    return nullptr;
}

// The ids run from "other-0" upwards and match neither "slow" nor "other", so the filler never
// sets off the duplicate check.
JSONArray idsCounting(int count)
{
    JSONArray ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(JSONValue(QStringLiteral("other-%1").arg(i)));
    }
    return ids;
}

struct PickerFixture : ::testing::Test {
    test::WidgetModel model;

    // Returns a copy, which stays valid when the model's records change. An unknown id throws,
    // which fails the test.
    LocalRecord group(const QString& id)
    {
        for (const LocalRecord& r : model->records()) {
            if (r.id == id) {
                return r;
            }
        }
        throw std::runtime_error("no such group");
    }
    JSONArray idsOf(const QString& id) { return group(id).payload.at(PayloadKey::sessionIds).arrayValue(); }
};

} // namespace

TEST_F(PickerFixture, WithoutGroupsOnlyTheCreateLinkShowsAndItAsksForThatKind)
{
    GroupPicker picker(*model, model.theme(), practiceWithId(QStringLiteral("slow")),
                       QStringLiteral("collection"));
    EXPECT_EQ(picker.title(), QStringLiteral("Slow breath"));
    EXPECT_EQ(picker.subtitle(), QStringLiteral("Add to a collection"));
    EXPECT_TRUE(picker.groupButtons().empty());
    EXPECT_EQ(picker.createLink()->text(), QStringLiteral("Create a collection"));
    QSignalSpy asked(&picker, &GroupPicker::createRequested);
    picker.createLink()->click();
    // An assertion, because front() below needs at least one recorded signal.
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("collection"));
}

TEST_F(PickerFixture, AddingAppendsOnceAndStopsAtAHundredKeepingTheOtherEntries)
{
    // Starts one entry below the limit and carries every optional key, so one click tests both the
    // limit and the keeping of the other keys.
    model->save(RecordKind::routine,
                Payload{{PayloadKey::name, JSONValue(QStringLiteral("Morning & night"))},
                        {PayloadKey::sessionIds, JSONValue(idsCounting(99))},
                        {PayloadKey::transition, JSONValue(QStringLiteral("ask"))},
                        {PayloadKey::sleepMode, JSONValue(true)},
                        {PayloadKey::stepOptions,
                         JSONValue(JSONObject{{QStringLiteral("other-1"), JSONValue(JSONObject{})}})}},
                QStringLiteral("r1"));
    model->save(RecordKind::routine,
                Payload{{PayloadKey::sessionIds, JSONValue(QStringLiteral("not a list"))}},
                QStringLiteral("r2"));
    // Three groups are saved but two buttons are expected, since the picker lists only its own
    // kind.
    model->save(RecordKind::collection, Payload{{PayloadKey::name, JSONValue(QStringLiteral("Not shown"))}},
                QStringLiteral("c1"));

    GroupPicker picker(*model, model.theme(), practiceWithId(QStringLiteral("slow")),
                       QStringLiteral("routine"));
    ASSERT_EQ(picker.groupButtons().size(), 2u);
    EXPECT_EQ(picker.groupButtons()[0]->accessibleName(), QStringLiteral("Morning & night"));
    // Qt reads a single ampersand in button text as a shortcut marker, so it is doubled there and
    // left plain in the accessible name.
    EXPECT_EQ(picker.groupButtons()[0]->text(), QStringLiteral("Morning && night"));
    // The second group has no name and shows the fallback.
    EXPECT_EQ(picker.groupButtons()[1]->accessibleName(), QStringLiteral("My routine"));

    // 99 entries take one more.
    picker.groupButtons()[0]->click();
    EXPECT_EQ(model->message(), QStringLiteral("Practice added."));
    ASSERT_EQ(idsOf(QStringLiteral("r1")).size(), 100u);
    EXPECT_EQ(idsOf(QStringLiteral("r1")).back(), JSONValue(QStringLiteral("slow")));
    const Payload kept = group(QStringLiteral("r1")).payload;
    EXPECT_EQ(kept.at(PayloadKey::transition), JSONValue(QStringLiteral("ask")));
    EXPECT_EQ(kept.at(PayloadKey::sleepMode), JSONValue(true));
    EXPECT_TRUE(kept.count(PayloadKey::stepOptions));

    // The list was redrawn from the new records; the same practice again is refused first.
    model->setMessage(QString());
    ASSERT_EQ(picker.groupButtons().size(), 2u);
    // The group is now full and also holds "slow", so both refusals would apply. The message shows
    // that the duplicate check comes before the limit.
    buttonNamed(picker, QStringLiteral("Morning & night"))->click();
    EXPECT_EQ(model->message(), QStringLiteral("Already in this group."));
    EXPECT_EQ(idsOf(QStringLiteral("r1")).size(), 100u);

    // A practice the group does not hold gets past the duplicate check and reaches the limit.
    GroupPicker another(*model, model.theme(), practiceWithId(QStringLiteral("other")),
                        QStringLiteral("routine"));
    buttonNamed(another, QStringLiteral("Morning & night"))->click();
    EXPECT_EQ(model->message(), QStringLiteral("A group holds up to 100 practices."));
    EXPECT_EQ(idsOf(QStringLiteral("r1")).size(), 100u);

    // A group whose list is no array gets a list of just this practice.
    buttonNamed(picker, QStringLiteral("My routine"))->click();
    EXPECT_EQ(model->message(), QStringLiteral("Practice added."));
    EXPECT_EQ(idsOf(QStringLiteral("r2")), (JSONArray{JSONValue(QStringLiteral("slow"))}));
}
