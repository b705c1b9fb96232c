/*
 * Checks the rules that turn stored journal and completion records into editable forms and back,
 * using records built in memory and literal expected results. Entry tests mostly follow one path:
 * entryForm opens a stored record or a blank form, validateEntry accepts it or throws, and
 * entryPayload builds the payload to save. Observation tests do the same with observationForm and
 * applyObservation. Several tests compare encoded bytes, so an extra, missing or retyped key fails
 * them too. Tests that expect a fixed local day from a UTC time set the time zone before they open
 * a form.
 */
#include "records/logic/JournalRules.h"
#include "core/Codec.h"
#include "core/Insights.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veska;

namespace {

// Sets only the id, kind and payload; a test that needs another field, such as the deleted flag,
// sets it on the returned record.
LocalRecord entry(const QString& id, Payload payload)
{
    LocalRecord r;
    r.id = id;
    r.kind = RecordKind::journal;
    r.payload = std::move(payload);
    return r;
}

// Returns a null string when the work finishes without throwing, so comparing the result with
// QString() asserts acceptance. Exceptions of other types are not caught here and fail the test.
QString thrownSentence(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VeskaError& e) {
        return e.message();
    }
    return {};
}

// Keeps the order of the pointers, so comparing id lists checks sorting as well as filtering. The
// pointers are not owned, and the records they point to must still be alive.
QStringList ids(const std::vector<const LocalRecord*>& records)
{
    QStringList out;
    for (const LocalRecord* r : records) {
        out << r->id;
    }
    return out;
}

// A fixed instant keeps results independent of the clock. Its local day still depends on the
// machine: twelve or more hours ahead of UTC it is already 11 March, so expectations go through
// toLocalTime().
const QDateTime someNoon(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

} // namespace

TEST(JournalRules, TypeIconsAndCapitalisationFollowTheTypeTextExactly)
{
    EXPECT_EQ(JournalRules::typeIcon(QStringLiteral("stress")), QStringLiteral("waves"));
    EXPECT_EQ(JournalRules::typeIcon(QStringLiteral("sleep")), QStringLiteral("moon"));
    EXPECT_EQ(JournalRules::typeIcon(QStringLiteral("headache")), QStringLiteral("head"));
    // Matching is case-sensitive, so "Stress" gets the same fallback icon as an empty type.
    EXPECT_EQ(JournalRules::typeIcon(QStringLiteral("Stress")), QStringLiteral("note"));
    EXPECT_EQ(JournalRules::typeIcon(QString()), QStringLiteral("note"));

    EXPECT_EQ(JournalRules::capitalised(QStringLiteral("stress")), QStringLiteral("Stress"));
    // Each word gets a capital and the rest is lowered. The tab separates words and is kept, while
    // the underscore in the next case does not start a new word.
    EXPECT_EQ(JournalRules::capitalised(QStringLiteral("HEAD ache\tnow")), QStringLiteral("Head Ache\tNow"));
    EXPECT_EQ(JournalRules::capitalised(QStringLiteral("wake_time")), QStringLiteral("Wake_time"));
    EXPECT_EQ(JournalRules::capitalised(QString()), QString());
    EXPECT_EQ(JournalRules::detailLabel(QStringLiteral("headache_minutes")),
              QStringLiteral("headache minutes"));
}

TEST(JournalRules, VisibleEntriesFilterByExactTypeNewestFirstWithTiesInStoredOrder)
{
    // A null date leaves the key out altogether, which is how the dateless entry is made.
    const auto typed = [](const QString& type, const QString& date) {
        Payload p{{PayloadKey::type, JSONValue(type)}};
        if (!date.isNull()) {
            p[PayloadKey::date] = JSONValue(date);
        }
        return p;
    };
    // The order of this list matters: "day" and "capital" share a date, so only their stored
    // positions decide which comes first.
    std::vector<LocalRecord> journal = {
        entry(QStringLiteral("dateless"), typed(QStringLiteral("stress"), QString())),
        entry(QStringLiteral("day"), typed(QStringLiteral("stress"), QStringLiteral("2025-03-01"))),
        entry(QStringLiteral("moment"),
              typed(QStringLiteral("sleep"), QStringLiteral("2025-03-01T22:30:00Z"))),
        entry(QStringLiteral("newest"), typed(QStringLiteral("stress"), QStringLiteral("2025-03-02"))),
        entry(QStringLiteral("capital"), typed(QStringLiteral("Stress"), QStringLiteral("2025-03-01"))),
    };
    // "2026" is later than the other dates, so this entry would head both lists below if the
    // deleted flag were ignored.
    LocalRecord gone = entry(QStringLiteral("gone"), typed(QStringLiteral("stress"), QStringLiteral("2026")));
    gone.deleted = true;
    journal.push_back(gone);

    // The timestamp on 1 March comes before the bare day 2025-03-01, and the entry without a date
    // goes last.
    EXPECT_EQ(ids(JournalRules::visibleEntries(journal, JournalRules::allTypes)),
              (QStringList{"newest", "moment", "day", "capital", "dateless"}));
    EXPECT_EQ(ids(JournalRules::visibleEntries(journal, QStringLiteral("stress"))),
              (QStringList{"newest", "day", "dateless"}));
    EXPECT_TRUE(JournalRules::visibleEntries(journal, QStringLiteral("headache")).empty());
    EXPECT_EQ(JournalRules::dateChip(QStringLiteral("2025-03-01T22:30:00Z")), QStringLiteral("2025-03-01"));
    EXPECT_EQ(JournalRules::dateChip(QStringLiteral("2025")), QStringLiteral("2025"));
}

TEST(JournalRules, AnEntryCardIsNamedByItsTypeRatingAndDay)
{
    // Empty parts are dropped together with their commas, so the last row leaves only the rating.
    // A rating of 0 is still spoken.
    const struct {
        QString type;
        qint64 rating;
        QString date;
        QString spoken;
    } cases[] = {
        {"stress", 5, "2026-12-30T08:00:00Z", "Stress, 5 out of 10, 2026-12-30"},
        {"sleep", 0, "2026-12-30", "Sleep, 0 out of 10, 2026-12-30"},
        {"", 7, "", "7 out of 10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JournalRules::entrySpokenLabel(c.type, c.rating, c.date), c.spoken);
    }
}

TEST(JournalRules, WholeRatingTruncatesAndCountsWhatIsNotFiniteAsZero)
{
    EXPECT_EQ(JournalRules::wholeRating(9.9), 9);
    EXPECT_EQ(JournalRules::wholeRating(7.6), 7);
    EXPECT_EQ(JournalRules::wholeRating(-0.5), 0);
    // Values above ten are not clamped to the scale; the edited entry test below relies on 15
    // surviving.
    EXPECT_EQ(JournalRules::wholeRating(15), 15);
    EXPECT_EQ(JournalRules::wholeRating(std::nan("")), 0);
    EXPECT_EQ(JournalRules::wholeRating(std::numeric_limits<double>::infinity()), 0);
    // 1e300 does not fit in a 64-bit integer, and a plain cast would be undefined behaviour. Only
    // the sign of the result is fixed here.
    EXPECT_GT(JournalRules::wholeRating(1e300), 0);
    const Payload stringRating{{PayloadKey::rating, JSONValue(QStringLiteral("8"))}};
    EXPECT_EQ(JournalRules::wholeRating(JSONValue::payloadNumber(PayloadKey::rating, stringRating)), 8);
}

TEST(JournalRules, ANewEntryWritesExactlyTheSixKeysWithTodayLocally)
{
    // Must be in place before entryForm runs, because the form takes its date from the local day
    // of now. In UTC the expected date would be 2025-03-10.
    test::ScopedTimeZone tokyo("Asia/Tokyo");
    // 20:00 UTC is already the next morning in Tokyo.
    const QDateTime now(QDate(2025, 3, 10), QTime(20, 0), Qt::UTC);
    const JournalRules::EntryForm form = JournalRules::entryForm(std::nullopt, now);
    // The defaults of a new entry must pass validation without any input.
    EXPECT_NO_THROW(JournalRules::validateEntry(form));
    EXPECT_EQ(
        Codec::encode(JournalRules::entryPayload(form)),
        QByteArray(R"({"context":{},"date":"2025-03-11","hours":"","note":"","rating":5,"type":"stress"})"));
}

TEST(JournalRules, AnEditedBodyMapEntryIsRewrittenInTheEditorsOwnForm)
{
    test::ScopedTimeZone tokyo("Asia/Tokyo");
    // Holds values the form cannot carry unchanged: an extra "source" key, a number and a boolean
    // among the details, and a time of day. 22:30 UTC on 1 March is 07:30 on 2 March in Tokyo.
    const LocalRecord stored = entry(
        QStringLiteral("map"),
        Payload{{PayloadKey::type, JSONValue(QStringLiteral("headache"))},
                {PayloadKey::date, JSONValue(QStringLiteral("2025-03-01T22:30:00Z"))},
                {PayloadKey::rating, JSONValue(15)},
                {PayloadKey::hours, JSONValue(7)},
                {QStringLiteral("source"), JSONValue(QStringLiteral("body map"))},
                {PayloadKey::context, JSONValue(JSONObject{{QStringLiteral("location"), JSONValue("Jaw")},
                                                           {QStringLiteral("awakenings"), JSONValue(2)},
                                                           {QStringLiteral("flag"), JSONValue(true)}})}});
    JournalRules::EntryForm form = JournalRules::entryForm(stored, someNoon);
    EXPECT_EQ(form.date, QDate(2025, 3, 2));
    EXPECT_EQ(form.rating, 15);
    EXPECT_EQ(form.hours, QStringLiteral("7"));
    // The payload is built from the form alone, not merged into the stored one, so "source"
    // disappears. The number 2 becomes the text "2", true becomes empty text, and the hours are
    // blanked because the type is not sleep.
    EXPECT_EQ(Codec::encode(JournalRules::entryPayload(form)),
              QByteArray(R"({"context":{"awakenings":"2","flag":"","location":"Jaw"},"date":"2025-03-02",)"
                         R"("hours":"","note":"","rating":15,"type":"headache"})"));
}

TEST(JournalRules, UnreadableStoredValuesOpenTheFormWithSafeValues)
{
    const LocalRecord odd = entry(QStringLiteral("odd"),
                                  Payload{{PayloadKey::type, JSONValue(7)},
                                          {PayloadKey::date, JSONValue(QStringLiteral("soon"))},
                                          {PayloadKey::rating, JSONValue(QStringLiteral("nan"))},
                                          {PayloadKey::context, JSONValue(QStringLiteral("not an object"))}});
    const JournalRules::EntryForm form = JournalRules::entryForm(odd, someNoon);
    EXPECT_EQ(form.type, QStringLiteral("7"));
    // A date that cannot be read falls back to the local day of the given moment.
    EXPECT_EQ(form.date, someNoon.toLocalTime().date());
    EXPECT_EQ(form.rating, 0);
    EXPECT_TRUE(form.context.empty());
    // A stored entry without a rating opens at 0, unlike a new entry, which starts at 5.
    EXPECT_EQ(JournalRules::entryForm(entry(QStringLiteral("empty"), {}), someNoon).rating, 0);
}

TEST(JournalRules, TheNoteMayTakeTenThousandUtf8Bytes)
{
    JournalRules::EntryForm form = JournalRules::entryForm(std::nullopt, someNoon);
    // Exactly 10,000 one-byte letters are accepted; the letter appended below is the first to go
    // over.
    form.note = QString(10000, QLatin1Char('a'));
    EXPECT_NO_THROW(JournalRules::validateEntry(form));
    const QString tooLong = QStringLiteral("Keep your note under 10,000 UTF-8 bytes.");
    form.note.append(QLatin1Char('a'));
    EXPECT_EQ(thrownSentence([&] { JournalRules::validateEntry(form); }), tooLong);
    // 5,001 accented letters are fewer characters but 10,002 bytes.
    form.note = QString(5001, QChar(0x00E9));
    EXPECT_EQ(thrownSentence([&] { JournalRules::validateEntry(form); }), tooLong);
    // The note is checked before the hours.
    form.type = QStringLiteral("sleep");
    form.hours = QStringLiteral("x");
    EXPECT_EQ(thrownSentence([&] { JournalRules::validateEntry(form); }), tooLong);
}

TEST(JournalRules, SleepHoursMustBeTheWholeTextOfANumberFromZeroToTwentyFour)
{
    struct Case {
        const char* hours;
        bool accepted;
    };
    // The whole text must parse, so spaces, units and a decimal comma are refused, as are "nan"
    // and "inf". Both ends of the range count as valid, and blank means no hours were given.
    const Case cases[] = {{"0", true},     {"24", true},   {"7.5", true},  {"", true},    {"+7", true},
                          {"24.5", false}, {"-1", false},  {"7 h", false}, {" 7", false}, {"7 ", false},
                          {"7,5", false},  {"nan", false}, {"inf", false}, {"x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        JournalRules::EntryForm form = JournalRules::entryForm(std::nullopt, someNoon);
        form.type = QStringLiteral("sleep");
        form.hours = QString::fromUtf8(c.hours);
        EXPECT_EQ(thrownSentence([&] { JournalRules::validateEntry(form); }),
                  c.accepted ? QString() : QStringLiteral("Sleep hours must be 0–24."));
        // Any other type neither checks nor writes them.
        form.type = QStringLiteral("stress");
        EXPECT_NO_THROW(JournalRules::validateEntry(form));
        EXPECT_EQ(JournalRules::entryPayload(form).at(PayloadKey::hours), JSONValue(QString()));
    }
}

TEST(JournalRules, ADetailKeepsItsFirstTwoHundredCharactersAndAnEmptiedOneStays)
{
    JournalRules::EntryForm form = JournalRules::entryForm(std::nullopt, someNoon);
    // A letter plus a combining accent is two QChars but one visible character. The limit counts
    // visible characters: 250 copies are cut to 200, which is 400 QChars, and no accent is split
    // from its letter.
    const QString accented = QString::fromUtf8("e\u0301");
    JournalRules::setDetail(form, QStringLiteral("triggers"), accented.repeated(250));
    EXPECT_EQ(form.context.at(QStringLiteral("triggers")), accented.repeated(200));
    JournalRules::setDetail(form, QStringLiteral("bedtime"), QStringLiteral("22:00"));
    // Clearing a detail keeps its key with empty text, so the saved context still contains
    // "bedtime".
    JournalRules::setDetail(form, QStringLiteral("bedtime"), QString());
    EXPECT_EQ(Codec::encode(JournalRules::entryPayload(form).at(PayloadKey::context)),
              QByteArray(R"({"bedtime":"","triggers":")") + accented.repeated(200).toUtf8() + "\"}");
    EXPECT_EQ(Insights::detailKeys().size(), 8);
}

TEST(JournalRules, AnEditedNoteChangesOnlyWhatTheEditChanged)
{
    // The editor shows each line break as a paragraph separator (U+2029) and keeps every other character.
    const QString nbsp(QChar(0x00a0));
    const QString line(QChar::LineSeparator);
    const QString para(QChar::ParagraphSeparator);
    // The first text is the saved note, the next two are the editor's text before and after the
    // edit, and the last is the note to save.
    struct Case {
        const char* name;
        QString stored;
        QString before;
        QString after;
        QString note;
    };
    // Unedited parts must keep their stored breaks, although "\r\n" is two characters in the note
    // and one in the editor. In the second case "\r\n\r" is shown as two separators, and an x
    // typed between them gives "\r\nx\r". Breaks that come from the edit are saved as "\n". When
    // the earlier editor text does not match the stored note, as in the last case, the result
    // comes from the new text alone.
    const Case cases[] = {
        {"a letter added at the end", "a" + nbsp + "b" + line + "c" + para + "d\r\ne",
         "a" + nbsp + "b" + line + "c" + para + "d" + para + "e",
         "a" + nbsp + "b" + line + "c" + para + "d" + para + "ex",
         "a" + nbsp + "b" + line + "c" + para + "d\r\nex"},
        {"a letter added between two stored breaks", "a\r\n\rb", "a" + para + para + "b",
         "a" + para + "x" + para + "b", "a\r\nx\rb"},
        {"a break the person makes", "a" + nbsp + "b", "a" + nbsp + "b", "a" + nbsp + para + "b",
         "a" + nbsp + "\nb"},
        {"a stored \\r\\n deleted", "a\r\nb" + nbsp, "a" + para + "b" + nbsp, "ab" + nbsp, "ab" + nbsp},
        {"everything replaced", "a\r\nb", "a" + para + "b", "c" + para + "d", "c\nd"},
        {"no change (a format-only signal)", "a\r\n" + line, "a" + para + line, "a" + para + line,
         "a\r\n" + line},
        {"an editor that did not show the stored note", "abc", "xyz", "xyz" + para + "w", "xyz\nw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JournalRules::editedNote(c.stored, c.before, c.after), c.note);
    }
}

TEST(JournalRules, ObservationNumbersAreWholeFromZeroToTenAndOtherKeysStay)
{
    const Payload stored{{PayloadKey::sessionId, JSONValue(QStringLiteral("calm"))},
                         {PayloadKey::title, JSONValue(QStringLiteral("Calm"))},
                         {PayloadKey::seconds, JSONValue(180)},
                         {PayloadKey::completed, JSONValue(true)},
                         {PayloadKey::date, JSONValue(QStringLiteral("2025-03-01T08:00:00Z"))},
                         {PayloadKey::before, JSONValue(3)}};
    struct Case {
        const char* text;
        // No value means the text must be refused. Zero is a present value, so the test below does
        // not mistake it for a refusal.
        std::optional<int> stored;
    };
    // A sign and leading zeros are allowed as long as the value lies from 0 to 10. The
    // twenty-digit number exceeds a 64-bit integer and must be refused, not wrapped into range.
    const Case cases[] = {{"0", 0},   {"10", 10},   {"+7", 7},  {"-0", 0},
                          {"007", 7}, {"11", {}},   {"-1", {}}, {"5.5", {}},
                          {"5 ", {}}, {"five", {}}, {" 5", {}}, {"99999999999999999999", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Runs each text through both number fields. The other field holds "4" or nothing, both
        // valid, so a refusal can only come from the text under test.
        for (const bool asAfter : {false, true}) {
            JournalRules::ObservationForm form{QStringLiteral("4"), QString(), QStringLiteral("helpful")};
            (asAfter ? form.after : form.before) = QString::fromUtf8(c.text);
            if (!c.stored) {
                EXPECT_EQ(thrownSentence([&] { JournalRules::applyObservation(stored, form); }),
                          QStringLiteral("Use 0–10 or leave blank."));
                continue;
            }
            const Payload written = JournalRules::applyObservation(stored, form);
            EXPECT_EQ(written.at(asAfter ? PayloadKey::after : PayloadKey::before), JSONValue(*c.stored));
            EXPECT_EQ(written.at(PayloadKey::helpfulness), JSONValue(QStringLiteral("helpful")));
            // The form has no fields for these keys, so they must come through unchanged. The
            // stored before value is left out because the form replaces it.
            for (const QString& key : {PayloadKey::sessionId, PayloadKey::title, PayloadKey::seconds,
                                       PayloadKey::completed, PayloadKey::date}) {
                EXPECT_EQ(written.at(key), stored.at(key));
            }
        }
    }
}

TEST(JournalRules, ObservationFieldsReadAsTextAndEmptyOnesRemoveTheirKey)
{
    LocalRecord completion;
    completion.kind = RecordKind::completion;
    // A stored null reads as a blank field, and a number stored as text is accepted.
    completion.payload = {{PayloadKey::before, JSONValue(nullptr)},
                          {PayloadKey::after, JSONValue(QStringLiteral("6"))},
                          {PayloadKey::helpfulness, JSONValue(QStringLiteral("not_helpful"))}};
    JournalRules::ObservationForm form = JournalRules::observationForm(completion);
    EXPECT_EQ(form.before, QString());
    EXPECT_EQ(form.after, QStringLiteral("6"));
    EXPECT_EQ(form.helpfulness, QStringLiteral("not_helpful"));
    // Saving an untouched form still tidies the payload: the null before is removed and the text
    // "6" becomes the number 6.
    EXPECT_EQ(Codec::encode(JournalRules::applyObservation(completion.payload, form)),
              QByteArray(R"({"after":6,"helpfulness":"not_helpful"})"));

    // The stored 4.5 is shown as it is, not rounded, so saving is refused until the field is
    // changed or cleared.
    completion.payload = {{PayloadKey::before, JSONValue(4.5)}};
    form = JournalRules::observationForm(completion);
    EXPECT_EQ(form.before, QStringLiteral("4.5"));
    EXPECT_EQ(form.helpfulness, QString());
    EXPECT_EQ(thrownSentence([&] { JournalRules::applyObservation(completion.payload, form); }),
              QStringLiteral("Use 0–10 or leave blank."));
    form.before.clear();
    // A blank number removes its key, but a blank helpfulness is written as empty text even though
    // the stored payload had none.
    EXPECT_EQ(Codec::encode(JournalRules::applyObservation(completion.payload, form)),
              QByteArray(R"({"helpfulness":""})"));
}
