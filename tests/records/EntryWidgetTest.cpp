/*
 * Opens the journal entry editor and the observation editor above a root page, fills them by keys,
 * clicks and accessibility calls, presses Save and compares what was stored, often as the whole
 * JSON text. The depth of the navigator tells how a save ended: 2 means the form is still open, 1
 * that it went back to the root page. A refused save also sets the model's message and must leave
 * the stored records alone. Stored values that a form cannot show are a theme throughout: opening
 * must not alter them, and saving keeps those that the person did not change wherever a test
 * expects it.
 */
#include "RecordsWidgetFixture.h"

#include "records/EntryView.h"
#include "records/ObservationView.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

namespace veska::test {
namespace {

/// Sets a field's whole text as a screen reader does, through the EditableText interface.
void setOverAccessibility(QLineEdit* field, const QString& text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    // A failed ASSERT returns from this helper alone and the calling test runs on, so its later
    // checks would then fail as well.
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->editableTextInterface(), nullptr);
    // Replaces from 0 to the current length, which for an empty field is a plain insertion.
    face->editableTextInterface()->replaceText(0, int(field->text().size()), text);
}

// Tokyo is nine hours ahead of UTC, so the model's "now" falls on midnight there. A form that took
// the UTC day would be off by one, and the dates expected below would show it.
struct EntryFixture : RecordsFixture {
    // The model's "now" is 13 March 15:00 UTC: already 14 March in Tokyo.
    ScopedTimeZone zone{"Asia/Tokyo"};

    /// Opens the editor above a root page, as the journal page does.
    EntryView* open(std::optional<LocalRecord> record = std::nullopt)
    {
        host(new QWidget);
        auto* editor = new EntryView(*model, model.theme(), std::move(record));
        // The editor is handed over to the navigator here and no test deletes it. After a save
        // that went back, the tests look at the record and no longer at this pointer.
        navigator.push(editor);
        settle();
        return editor;
    }
    // Gives the records as they are at the moment of the call, so it has to be called again after
    // each save.
    std::vector<LocalRecord> journal() { return model->recordsOfKind(RecordKind::journal); }
    // A text that is not among the options gives index -1, which clears the selection instead of
    // failing, so the spelling has to match exactly.
    void pick(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }
};

TEST_F(EntryFixture, ANewEntrySavedAtOnceWritesTheSixKeysAndGoesBack)
{
    EntryView* editor = open();
    EXPECT_EQ(editor->title(), QStringLiteral("A moment to reflect."));
    EXPECT_EQ(editor->subtitle(), QStringLiteral("New entry"));
    EXPECT_EQ(editor->typeField()->currentText(), QStringLiteral("stress"));
    // A new entry starts at type "stress" and rating 5, and the hours stay hidden because they
    // belong to the type "sleep".
    EXPECT_EQ(editor->ratingLabel()->text(), QStringLiteral("Rating · 5/10"));
    EXPECT_FALSE(editor->hoursField()->isVisible());
    EXPECT_FALSE(editor->detailsPanel()->isVisible());
    EXPECT_EQ(editor->noteField()->accessibleName(), QStringLiteral("Note"));
    EXPECT_EQ(editor->typeField()->accessibleName(), QStringLiteral("Entry type"));
    EXPECT_EQ(navigator.window()->focusWidget(), editor->typeField());

    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(journal().size(), 1u);
    // All six keys are written although nothing was filled in: the context as an empty object,
    // hours and note as empty strings. The date is the local day, 14 March, not the UTC one.
    EXPECT_EQ(
        payloadJson(journal()[0].id),
        QByteArray(R"({"context":{},"date":"2025-03-14","hours":"","note":"","rating":5,"type":"stress"})"));
    EXPECT_TRUE(journal()[0].isPending());
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(model->message(), QString());
}

TEST_F(EntryFixture, ARefusedSaveKeepsTheFormOpenAsTypedAndWritesNothing)
{
    EntryView* editor = open();
    // One byte over the limit of 10,000, as each "n" takes one byte.
    editor->noteField()->setPlainText(QString(10001, QLatin1Char('n')));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Keep your note under 10,000 UTF-8 bytes."));
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(editor->noteField()->toPlainText().size(), 10001);

    // Cleared by hand, so the next check cannot be met by the message left from the refusal
    // before.
    model->setMessage(QString());
    // Exactly at the limit, so the note passes and it is the hours, half an hour over 24, that
    // cause the next refusal.
    editor->noteField()->setPlainText(QString(10000, QLatin1Char('n')));
    pick(editor->typeField(), QStringLiteral("sleep"));
    EXPECT_TRUE(editor->hoursField()->isVisible());
    EXPECT_EQ(editor->hoursField()->accessibleName(), QStringLiteral("Sleep hours (optional)"));
    QTest::keyClicks(editor->hoursField(), QStringLiteral("24.5"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Sleep hours must be 0–24."));
    EXPECT_TRUE(journal().empty());

    // Back to stress: the hours typed earlier are neither checked nor written.
    model->setMessage(QString());
    pick(editor->typeField(), QStringLiteral("stress"));
    EXPECT_FALSE(editor->hoursField()->isVisible());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QString());
    ASSERT_EQ(journal().size(), 1u);
    // Compared as a JSON value, so the kind is checked along with the content: an empty string,
    // not null or 0.
    EXPECT_EQ(journal()[0].payload.at(PayloadKey::hours), JSONValue(QString()));
    EXPECT_EQ(journal()[0].payload.at(PayloadKey::note).text().size(), 10000);
}

TEST_F(EntryFixture, SleepHoursTypedInTheFormSaveAsTyped)
{
    EntryView* editor = open();
    pick(editor->typeField(), QStringLiteral("sleep"));
    QTest::keyClicks(editor->hoursField(), QStringLiteral("7.5"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(journal().size(), 1u);
    // The hours are stored as the text that was typed, not as a number.
    EXPECT_EQ(journal()[0].payload.at(PayloadKey::hours), JSONValue(QStringLiteral("7.5")));
    EXPECT_EQ(journal()[0].payload.at(PayloadKey::type), JSONValue(QStringLiteral("sleep")));
}

// Accessibility sets text without an edit signal; the form still holds it, and its rules still apply.
TEST_F(EntryFixture, TextSetOverAccessibilityIsSavedAsIfTyped)
{
    EntryView* editor = open();
    pick(editor->typeField(), QStringLiteral("sleep"));
    setOverAccessibility(editor->hoursField(), QStringLiteral("7.5"));
    QTest::mouseClick(editor->detailsToggle(), Qt::LeftButton);
    // The detail fields are reached by position, and the position decides the key: 0 is bedtime, 1
    // wake_time, 3 headache minutes, 4 location and 5 triggers. A change in their order has to be
    // followed here and in the other tests.
    setOverAccessibility(editor->detailFields()[1], QStringLiteral("06:30"));
    setOverAccessibility(editor->detailFields()[5], QString(300, QLatin1Char('t')));
    // The limit of 200 characters holds on this path too, cutting the 300 that were set.
    EXPECT_EQ(editor->detailFields()[5]->text().size(), 200);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(journal().size(), 1u);
    const Payload saved = journal()[0].payload;
    EXPECT_EQ(saved.at(PayloadKey::hours), JSONValue(QStringLiteral("7.5")));
    const JSONObject context = saved.at(PayloadKey::context).objectValue();
    // Two of the eight details were filled in; the other six are left out, not written as empty
    // strings.
    EXPECT_EQ(context.size(), 2u);
    EXPECT_EQ(context.at(QStringLiteral("wake_time")), JSONValue(QStringLiteral("06:30")));
    EXPECT_EQ(context.at(QStringLiteral("triggers")).text().size(), 200);
}

TEST_F(EntryFixture, ABodyMapEntryIsWrittenOnItsLocalDayWithItsLocationAndNothingElse)
{
    // Stored like an entry from the body map, with a full UTC time, plus a rating above the scale
    // and an extra "areas" key that the editor does not know. Note and hours are missing.
    const QString id = save(RecordKind::journal,
                            Payload{{PayloadKey::type, JSONValue(QStringLiteral("headache"))},
                                    {PayloadKey::date, JSONValue(QStringLiteral("2025-03-01T22:30:00Z"))},
                                    {PayloadKey::rating, JSONValue(15)},
                                    {QStringLiteral("areas"), JSONValue(JSONArray{JSONValue("jaw")})},
                                    {PayloadKey::context,
                                     JSONValue(JSONObject{{QStringLiteral("location"), JSONValue("Jaw")}})}});
    EntryView* editor = open(record(id));
    // 22:30 UTC on 1 March is 07:30 on 2 March in Tokyo, and that local day is what the form shows
    // and saves.
    EXPECT_EQ(editor->dateField()->date(), QDate(2025, 3, 2));
    // The slider cannot show 15, but the entry keeps it while the slider is left alone.
    EXPECT_EQ(editor->ratingLabel()->text(), QStringLiteral("Rating · 15/10"));
    // A slider limits its value to its range, so 15 shows as 10. Saving the slider's value without
    // asking whether it was moved would lose the 15.
    EXPECT_EQ(editor->ratingSlider()->value(), 10);
    EXPECT_EQ(editor->detailFields()[4]->text(), QStringLiteral("Jaw"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The entry comes out with the usual six keys: "areas" is dropped, the missing note and hours
    // are added as empty strings, and the rating is still 15.
    EXPECT_EQ(payloadJson(id), QByteArray(R"({"context":{"location":"Jaw"},"date":"2025-03-02","hours":"",)"
                                          R"("note":"","rating":15,"type":"headache"})"));
    // Saving an opened entry updates that record and does not add a second one.
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(EntryFixture, UnreadableStoredValuesOpenTheFormAndChangeNothingUntilSaved)
{
    // Each value is wrong in its own way: a type in the wrong case, a date that is a number, a
    // rating that is text without a usable number, and a context that is no object.
    const QString id =
        save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue(QStringLiteral("Stress"))},
                                          {PayloadKey::date, JSONValue(20250301)},
                                          {PayloadKey::rating, JSONValue(QStringLiteral("nan"))},
                                          {PayloadKey::context, JSONValue(QStringLiteral("x"))}});
    const QByteArray before = payloadJson(id);
    EntryView* editor = open(record(id));
    // The options are matched by exact case, so "Stress" selects nothing, although "stress" is one
    // of them.
    EXPECT_EQ(editor->typeField()->currentIndex(), -1);
    EXPECT_EQ(editor->ratingLabel()->text(), QStringLiteral("Rating · 0/10"));
    EXPECT_EQ(editor->ratingSlider()->value(), 0);
    // With no readable date the form falls back to today, which is 14 March in Tokyo.
    EXPECT_EQ(editor->dateField()->date(), QDate(2025, 3, 14));
    EXPECT_EQ(payloadJson(id), before);

    // Moving the slider is what changes the rating; the type outside the options is written back.
    editor->ratingSlider()->setFocus();
    QTest::keyClick(editor->ratingSlider(), Qt::Key_Right);
    EXPECT_EQ(editor->ratingLabel()->text(), QStringLiteral("Rating · 1/10"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The date and the context have been replaced by usable values, while "Stress" survives
    // because no other type was chosen.
    EXPECT_EQ(payloadJson(id),
              QByteArray(R"({"context":{},"date":"2025-03-14","hours":"","note":"","rating":1,)"
                         R"("type":"Stress"})"));
}

TEST_F(EntryFixture, TheDetailsOpenBelowTheirDisclosureAndKeepTwoHundredCharacters)
{
    EntryView* editor = open();
    QTest::mouseClick(editor->detailsToggle(), Qt::LeftButton);
    EXPECT_TRUE(editor->detailsPanel()->isVisible());
    // Stops the test here if the count is wrong, since the fields are reached by index from now
    // on.
    ASSERT_EQ(editor->detailFields().size(), 8u);
    EXPECT_EQ(editor->detailFields()[1]->accessibleName(), QStringLiteral("wake time"));
    EXPECT_EQ(editor->detailFields()[3]->accessibleName(), QStringLiteral("headache minutes"));
    QLineEdit* triggers = editor->detailFields()[5];
    QTest::keyClicks(triggers, QString(250, QLatin1Char('t')));
    EXPECT_EQ(triggers->text().size(), 200);
    QLineEdit* bedtime = editor->detailFields()[0];
    // Typed and then deleted again: the field ends up empty but has been edited, which is not the
    // same as never touched.
    QTest::keyClicks(bedtime, QStringLiteral("22"));
    bedtime->selectAll();
    QTest::keyClick(bedtime, Qt::Key_Backspace);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_EQ(journal().size(), 1u);
    const JSONObject context = journal()[0].payload.at(PayloadKey::context).objectValue();
    // The edited but empty bedtime is written as an empty string next to the triggers, while the
    // six untouched details have no key.
    EXPECT_EQ(context.size(), 2u);
    EXPECT_EQ(context.at(QStringLiteral("bedtime")), JSONValue(QString()));
    EXPECT_EQ(context.at(QStringLiteral("triggers")).text().size(), 200);
}

TEST_F(EntryFixture, AStoredNoteKeepsEveryCharacterThePersonDidNotTouch)
{
    // Holds a no-break space, a line separator, a paragraph separator and a carriage return with
    // line feed. The plain text that a QPlainTextEdit gives back turns the first into a space and
    // the separators into "\n", so storing that text as it is would change the note.
    const QString stored = QStringLiteral("Calm\u00a0day\u2028line\u2029para\r\nend");
    const QString id =
        save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue(QStringLiteral("stress"))},
                                          {PayloadKey::date, JSONValue(QStringLiteral("2025-03-01"))},
                                          {PayloadKey::note, JSONValue(stored)}});
    EntryView* editor = open(record(id));
    editor->noteField()->setFocus();
    // The edit is made at the very end, so all the special characters before it count as
    // untouched.
    editor->noteField()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->noteField(), QStringLiteral("s"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(record(id)->payload.at(PayloadKey::note).text(), stored + QStringLiteral("s"));

    // A line the person adds is a "\n"; the stored breaks around it stay.
    editor = open(record(id));
    // This second round starts from the note saved above, which is why the expected text still
    // ends in the added "s".
    editor->noteField()->setFocus();
    editor->noteField()->moveCursor(QTextCursor::Start);
    QTest::keyClick(editor->noteField(), Qt::Key_Return);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(record(id)->payload.at(PayloadKey::note).text(),
              QStringLiteral("\n") + stored + QStringLiteral("s"));
}

TEST_F(EntryFixture, ADayBeforeTheGregorianSwitchIsShownAndKept)
{
    // A QDateEdit begins at 14 September 1752 unless it is given an earlier minimum, so 13
    // September is the first day it would move. The other two check far older days, and that the
    // year keeps its four digits, as in "0100".
    for (const char* day : {"1600-01-01", "0100-01-01", "1752-09-13"}) {
        SCOPED_TRACE(day);
        const QString id =
            save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue(QStringLiteral("stress"))},
                                              {PayloadKey::date, JSONValue(QString::fromUtf8(day))}});
        EntryView* editor = open(record(id));
        EXPECT_EQ(editor->dateField()->date(), QDate::fromString(QString::fromUtf8(day), Qt::ISODate));
        EXPECT_EQ(editor->dateField()->text(), QString::fromUtf8(day));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // The text must come back exactly as stored, with no shift of days between calendars.
        EXPECT_EQ(record(id)->payload.at(PayloadKey::date), JSONValue(QString::fromUtf8(day)));
    }
}

TEST_F(EntryFixture, ScreenshotsOfTheEditorWithItsDetailsOpen)
{
    for (const char* theme : {"Evergreen", "Ivory"}) {
        // Set before the editor is opened, since the editor is built with the model's theme.
        model.setTheme(QString::fromUtf8(theme));
        EntryView* editor = open();
        QTest::mouseClick(editor->detailsToggle(), Qt::LeftButton);
        // Made tall to give the opened details room; the settle() after it lets the new size take
        // effect before the picture is taken.
        navigator.resize(900, 1500);
        settle();
        const QString path =
            screenshot(navigator, QStringLiteral("entry-editor-") + QString::fromUtf8(theme));
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

struct ObservationFixture : RecordsFixture {
    // Stores a finished session and returns its id. Entries in extra are added, or replace a
    // default with the same key. The title carries markup on purpose, to show that it is not
    // rendered.
    QString completion(Payload extra = {})
    {
        Payload p{{PayloadKey::sessionId, JSONValue(QStringLiteral("calm"))},
                  {PayloadKey::title, JSONValue(QStringLiteral("Calm <b>breath</b>"))},
                  {PayloadKey::seconds, JSONValue(180)},
                  {PayloadKey::completed, JSONValue(true)},
                  {PayloadKey::date, JSONValue(QStringLiteral("2025-03-12T08:00:00Z"))}};
        for (auto& [k, v] : extra) {
            p[k] = v;
        }
        return save(RecordKind::completion, p);
    }
    ObservationView* open(const QString& id)
    {
        host(new QWidget);
        // value() throws if there is no record with this id, so a wrong id ends the test here and
        // not later in the form.
        auto* editor = new ObservationView(*model, model.theme(), record(id).value());
        navigator.push(editor);
        settle();
        return editor;
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        // Goes through key presses, so the field reports an edit just as it does for a person;
        // setText() would change the text without that.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

TEST_F(ObservationFixture, SavedNumbersBecomeWholeNumbersAndEveryOtherKeyStays)
{
    const QString id = completion({{PayloadKey::after, JSONValue(QStringLiteral("6"))},
                                   {PayloadKey::helpfulness, JSONValue(QStringLiteral("not_helpful"))}});
    ObservationView* editor = open(id);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Calm <b>breath</b>"));
    // Plain text format makes the tags appear as characters instead of turning the word bold.
    EXPECT_EQ(editor->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(editor->afterField()->text(), QStringLiteral("6"));
    // "not_helpful" is not among the options, so nothing is selected; the save below has to write
    // it back unchanged.
    EXPECT_EQ(editor->usefulnessField()->currentIndex(), -1);
    EXPECT_EQ(editor->beforeField()->accessibleName(), QStringLiteral("Before"));
    EXPECT_EQ(editor->usefulnessField()->accessibleName(), QStringLiteral("Usefulness"));
    retype(editor->beforeField(), QStringLiteral("+7"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QString());
    // The untouched "6" was stored as text and comes out as the number 6, and the typed "+7"
    // becomes 7. All other keys keep their values.
    EXPECT_EQ(payloadJson(id),
              QByteArray(R"({"after":6,"before":7,"completed":true,"date":"2025-03-12T08:00:00Z",)"
                         R"("helpfulness":"not_helpful","seconds":180,"session_id":"calm",)"
                         R"("title":"Calm <b>breath</b>"})"));
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(ObservationFixture, AFailingAfterLeavesTheRecordUntouchedAndTheFormOpen)
{
    const QString id = completion();
    const QByteArray before = payloadJson(id);
    ObservationView* editor = open(id);
    // The first number is valid and the second is not. Both have to be checked before anything is
    // written, otherwise the 4 would already be in the record when the 11 is refused.
    retype(editor->beforeField(), QStringLiteral("4"));
    retype(editor->afterField(), QStringLiteral("11"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QStringLiteral("Use 0–10 or leave blank."));
    EXPECT_EQ(payloadJson(id), before);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(editor->afterField()->text(), QStringLiteral("11"));

    // "Skip" writes the empty usefulness; the key is there.
    retype(editor->afterField(), QStringLiteral("2"));
    editor->usefulnessField()->setCurrentIndex(1);
    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the person, so the test sends it itself.
    editor->usefulnessField()->activated(1);
    // Going to another option and back makes "Skip", at index 0, a deliberate choice and not just
    // the state the box opened in.
    editor->usefulnessField()->setCurrentIndex(0);
    editor->usefulnessField()->activated(0);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    const Payload saved = record(id)->payload;
    // The 4 was not typed again: it is still in the form from the refused attempt.
    EXPECT_EQ(saved.at(PayloadKey::before), JSONValue(4));
    EXPECT_EQ(saved.at(PayloadKey::after), JSONValue(2));
    EXPECT_EQ(saved.at(PayloadKey::helpfulness), JSONValue(QString()));
}

TEST_F(ObservationFixture, NumbersSetOverAccessibilityAreSaved)
{
    const QString id = completion();
    ObservationView* editor = open(id);
    setOverAccessibility(editor->beforeField(), QStringLiteral("3"));
    setOverAccessibility(editor->afterField(), QStringLiteral("8"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->message(), QString());
    // Saved as numbers, exactly as if the digits had been typed.
    EXPECT_EQ(record(id)->payload.at(PayloadKey::before), JSONValue(3));
    EXPECT_EQ(record(id)->payload.at(PayloadKey::after), JSONValue(8));
}

TEST_F(ObservationFixture, OnlyAShowFromTheApplicationRefillsTheForm)
{
    const QString id = completion({{PayloadKey::before, JSONValue(3)}});
    ObservationView* editor = open(id);
    // Typed but never saved, so the form holds 9 while the record still holds 3. The two values
    // tell apart a form that was refilled from one that was left alone.
    retype(editor->beforeField(), QStringLiteral("9"));
    EXPECT_EQ(editor->beforeField()->text(), QStringLiteral("9"));
    // The window coming back from the task bar: a spontaneous show keeps what was typed.
    QShowEvent restored;
    // Marks the event as coming from the window system, which is how a restored window differs
    // from a page shown by the application.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    // notify() directly: sendEvent() would clear the spontaneous flag.
    QCoreApplication::instance()->notify(editor, &restored);
    EXPECT_EQ(editor->beforeField()->text(), QStringLiteral("9"));
    // Covered by another page and uncovered again: the form is filled from the record.
    navigator.push(new QWidget);
    // Lets the covering page take effect before it is removed, so the editor is really hidden and
    // then shown again.
    settle();
    navigator.pop();
    settle();
    // The unsaved 9 is gone and the 3 from the record is back.
    EXPECT_EQ(editor->beforeField()->text(), QStringLiteral("3"));
}

} // namespace
} // namespace veska::test
