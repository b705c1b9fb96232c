/*
 * Pins the exact text that Insights builds from a list of records, both the short summary and the
 * full report. The summary counts live completions, while the report puts an export time and that
 * summary in front of one block for each live journal or completion record, sorted by date text. A
 * shared fixture and its written-out expected texts serve the summary, ordering, locale and time
 * zone tests, so a change to one fixture record has to be carried into both the summary and the
 * blocks. Reports take a fixed clock because the export time is part of the compared text.
 */
#include "core/Insights.h"
#include "core/LocalRecord.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <clocale>
#include <cstdio>

using namespace veska;

namespace {

LocalRecord record(const QString& id, const QString& kind, Payload payload, bool deleted = false)
{
    LocalRecord r;
    r.id = id;
    r.kind = kind;
    r.payload = std::move(payload);
    r.deleted = deleted;
    return r;
}

// Completions made here share the id C, so a list of them also shows that records are counted and
// listed one by one, not merged by id.
LocalRecord completion(Payload payload, bool deleted = false)
{
    return record(QStringLiteral("C"), QStringLiteral("completion"), std::move(payload), deleted);
}

// Begins with a space because the summary cases append it directly to their own last sentence.
const QString caution = QStringLiteral(" These observations do not establish treatment effects.");
const QString emptySummary = QStringLiteral("0 recorded practices · 0 helpful out of 0 rated. "
                                            "No paired stress observations yet. These observations do not "
                                            "establish treatment effects.");

// One profile's history: completions with and without paired ratings, journal entries, a tombstone and
// records of kinds that the report leaves out, stored in no particular date order.
std::vector<LocalRecord> fixtureJournal()
{
    // Two completions share this date, so box, stored first, must also be listed first. The
    // journal date 2025-03-14 is the beginning of this text and therefore sorts ahead of both.
    const QString morning = QStringLiteral("2025-03-14T08:00:00Z");
    return {
        completion({{"after", 4},
                    {"before", 7},
                    {"completed", true},
                    {"date", morning},
                    {"helpfulness", "helpful"},
                    {"seconds", 300},
                    {"session_id", "box"},
                    {"title", "Box breathing"}}),
        record("J1", "journal",
               {{"type", "stress"},
                {"date", "2025-03-14"},
                {"rating", 5},
                {"note", "Tight shoulders"},
                {"hours", ""},
                {"context", JSONObject{{"bedtime", "23:00"},
                                       {"awakenings", "2"},
                                       {"wake_time", "06:30"},
                                       {"headache_minutes", 15}}},
                {"tags", JSONArray{JSONValue("neck")}}}),
        record("J0", "journal", {{"type", "stress"}, {"date", "2025-03-01"}, {"rating", 9}}, true),
        completion(
            {{"after", 1}, {"before", 9}, {"date", "2025-03-02T08:00:00Z"}, {"helpfulness", "helpful"}},
            true),
        record("fav_box", "favorite", {{"session_id", "box"}}),
        record("P", "preset", {{"name", "Rainy"}, {"master", 40}}),
        completion({{"after", nullptr},
                    {"before", 3},
                    {"completed", false},
                    {"helpfulness", "neutral"},
                    {"seconds", 12.5},
                    {"session_id", "quick"},
                    {"title", "Quick"}}),
        completion({{"after", 5},
                    {"before", "7"},
                    {"date", morning},
                    {"helpfulness", "not_helpful"},
                    {"seconds", 240},
                    {"session_id", "calm"},
                    {"title", "Calm — evening"}}),
        record("J2", "journal",
               {{"type", "sleep"},
                {"date", "2025-03-13"},
                {"rating", 6},
                {"note", ""},
                {"hours", 7.5},
                {"context", JSONObject{}}}),
        completion({{"after", 6},
                    {"before", 5},
                    {"completed", true},
                    {"date", "2025-03-12T21:00:00Z"},
                    {"helpfulness", ""},
                    {"seconds", 60},
                    {"session_id", "desk-reset"},
                    {"title", "Desk reset"}}),
        record("R", "routine", {{"name", "Morning"}, {"date", "2025-01-01"}}),
    };
}

// Four completions are live. Three carry a rating, since the empty helpfulness of desk-reset does
// not count. Only box (4 - 7 = -3) and desk-reset (6 - 5 = 1) have a number on both sides, which
// gives -2 / 2 = -1.0. The quick record has a null after and calm has its before stored as text,
// so neither makes a pair.
const char* const fixtureSummary =
    "4 recorded practices · 1 helpful out of 3 rated. Average after-minus-before "
    "stress: -1.0 across 2 pairs. Negative means lower reported stress. These "
    "observations do not establish treatment effects.";

// Within a block the keys are in sorted order and their underscores become spaces, but keys inside
// the context object keep theirs, as in headache_minutes. Null, booleans and the tags array leave
// the text after the colon empty. The undated record comes first, with nothing after the heading's
// separator and no date line at all.
const char* const fixtureBlocks =
    "COMPLETION · \n"
    "after: \n"
    "before: 3\n"
    "completed: \n"
    "helpfulness: neutral\n"
    "seconds: 12.5\n"
    "session id: quick\n"
    "title: Quick\n"
    "\n"
    "COMPLETION · 2025-03-12T21:00:00Z\n"
    "after: 6\n"
    "before: 5\n"
    "completed: \n"
    "date: 2025-03-12T21:00:00Z\n"
    "helpfulness: \n"
    "seconds: 60\n"
    "session id: desk-reset\n"
    "title: Desk reset\n"
    "\n"
    "JOURNAL · 2025-03-13\n"
    "context: \n"
    "date: 2025-03-13\n"
    "hours: 7.5\n"
    "note: \n"
    "rating: 6\n"
    "type: sleep\n"
    "\n"
    "JOURNAL · 2025-03-14\n"
    "context: awakenings: 2; bedtime: 23:00; headache_minutes: 15; wake_time: 06:30\n"
    "date: 2025-03-14\n"
    "hours: \n"
    "note: Tight shoulders\n"
    "rating: 5\n"
    "tags: \n"
    "type: stress\n"
    "\n"
    "COMPLETION · 2025-03-14T08:00:00Z\n"
    "after: 4\n"
    "before: 7\n"
    "completed: \n"
    "date: 2025-03-14T08:00:00Z\n"
    "helpfulness: helpful\n"
    "seconds: 300\n"
    "session id: box\n"
    "title: Box breathing\n"
    "\n"
    "COMPLETION · 2025-03-14T08:00:00Z\n"
    "after: 5\n"
    "before: 7\n"
    "date: 2025-03-14T08:00:00Z\n"
    "helpfulness: not_helpful\n"
    "seconds: 240\n"
    "session id: calm\n"
    "title: Calm — evening\n"
    "\n";

// The export time is the one the tests' FixedClock yields, so this text only matches reports made
// with that clock.
QString fixtureReport()
{
    return QStringLiteral("VESKA — PRIVATE PERSONAL RECORDS\nExported: 2025-03-14T07:05:09Z\n\n") +
           QString::fromUtf8(fixtureSummary) + QStringLiteral("\n\n") + QString::fromUtf8(fixtureBlocks);
}

// Puts a locale with a decimal comma in force, making one privately when the machine has none.
bool useCommaLocale(const test::TempDir& dir)
{
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        // setlocale returns null for a locale the machine lacks and leaves the current one in
        // force, so trying the names in turn is harmless.
        if (std::setlocale(LC_ALL, name)) {
            return true;
        }
    }
    // localedef compiles from this source definition, so without it there is nothing to build
    // from.
    if (!QFile::exists(QStringLiteral("/usr/share/i18n/locales/de_DE"))) {
        return false;
    }
    // The exit code is not looked at; if the build fails, the setlocale call at the end returns
    // null and the function reports false.
    QProcess::execute(QStringLiteral("localedef"),
                      {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                       QStringLiteral("UTF-8"), dir.file(QStringLiteral("de_DE.UTF-8"))});
    // LOCPATH makes the C library look for compiled locales in this folder. It changes the
    // environment of the whole process, so the caller has to unset it afterwards and keep the
    // folder until then.
    qputenv("LOCPATH", dir.path().toUtf8());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace

TEST(Insights, DetailKeysAreTheEightJournalContextKeysInEditorOrder)
{
    EXPECT_EQ(Insights::detailKeys(), (QStringList{"bedtime", "wake_time", "awakenings", "headache_minutes",
                                                   "location", "triggers", "medication", "environment"}));
    // Comparing addresses shows that both calls return the same list object and not a fresh copy.
    EXPECT_EQ(&Insights::detailKeys(), &Insights::detailKeys());
}

TEST(Insights, SummaryCountsLiveCompletionsRatingsAndPairs)
{
    EXPECT_EQ(Insights::summary({}), emptySummary);
    EXPECT_EQ(Insights::summary(fixtureJournal()), QString::fromUtf8(fixtureSummary));

    // In the two-pair case the differences are 3 - 5 = -2 and 3 - 2 = 1, so the average is -0.5.
    // 0.25 lies exactly halfway between 0.2 and 0.3 and goes to the even digit, giving 0.2, while
    // 0 - 0.04 rounds to zero but keeps its minus. Matching is case-sensitive: a helpfulness of
    // Helpful does not add to the helpful count, and a record of kind Completion is not counted.
    struct Case {
        const char* name;
        std::vector<LocalRecord> records;
        // Holds the expected text without the closing caution, which the loop adds.
        QString text;
    } cases[] = {
        {"one pair",
         {completion({{"before", 7}, {"after", 4}})},
         "1 recorded practices · 0 helpful out of 0 rated. Average after-minus-before stress: -3.0 across 1 "
         "pairs. "
         "Negative means lower reported stress."},
        {"two pairs",
         {completion({{"before", 5}, {"after", 3}}), completion({{"before", 2}, {"after", 3}})},
         "2 recorded practices · 0 helpful out of 0 rated. Average after-minus-before stress: -0.5 across 2 "
         "pairs. "
         "Negative means lower reported stress."},
        {"a whole average keeps its decimal",
         {completion({{"before", 1}, {"after", 3}})},
         "1 recorded practices · 0 helpful out of 0 rated. Average after-minus-before stress: 2.0 across 1 "
         "pairs. "
         "Negative means lower reported stress."},
        {"half rounds to even like printf",
         {completion({{"before", 0}, {"after", 0.25}})},
         "1 recorded practices · 0 helpful out of 0 rated. Average after-minus-before stress: 0.2 across 1 "
         "pairs. "
         "Negative means lower reported stress."},
        {"a small negative keeps its sign",
         {completion({{"before", 0.04}, {"after", 0}})},
         "1 recorded practices · 0 helpful out of 0 rated. Average after-minus-before stress: -0.0 across 1 "
         "pairs. "
         "Negative means lower reported stress."},
        {"no pairs: null, text and missing ratings",
         {completion({{"before", 7}, {"after", nullptr}}), completion({{"before", "7"}, {"after", 4}}),
          completion({{"after", 4}})},
         "3 recorded practices · 0 helpful out of 0 rated. No paired stress observations yet."},
        {"what counts as rated",
         {completion({{"helpfulness", "helpful"}}), completion({{"helpfulness", "neutral"}}),
          completion({{"helpfulness", "not_helpful"}}), completion({{"helpfulness", 2}}),
          completion({{"helpfulness", true}}), completion({{"helpfulness", nullptr}}),
          completion({{"helpfulness", ""}}), completion({}), completion({{"helpfulness", "Helpful"}})},
         "9 recorded practices · 1 helpful out of 5 rated. No paired stress observations yet."},
        {"tombstones and other kinds are not counted",
         {completion({{"helpfulness", "helpful"}, {"before", 1}, {"after", 2}}, true),
          record("J", "journal", {{"helpfulness", "helpful"}, {"before", 1}, {"after", 2}}),
          record("X", "Completion", {{"helpfulness", "helpful"}})},
         "0 recorded practices · 0 helpful out of 0 rated. No paired stress observations yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Insights::summary(c.records), c.text + caution);
    }
}

TEST(Insights, ReportOfNoRecordsIsTheHeaderAndTheSummary)
{
    const test::FixedClock clock;
    EXPECT_EQ(Insights::report({}, clock.fn()),
              QStringLiteral("VESKA — PRIVATE PERSONAL RECORDS\nExported: 2025-03-14T07:05:09Z\n\n") +
                  emptySummary + QStringLiteral("\n\n"));
    // Only tombstones and kinds that are not reported: still no blocks.
    const std::vector<LocalRecord> hidden = {record("J", "journal", {{"date", "2025-03-14"}}, true),
                                             record("fav_x", "favorite", {{"session_id", "x"}}),
                                             record("P", "preset", {{"name", "Mix"}})};
    // Both calls use the same fixed clock, so the export line cannot be what makes them differ.
    EXPECT_EQ(Insights::report(hidden, clock.fn()), Insights::report({}, clock.fn()));
}

TEST(Insights, ReportListsLiveJournalAndCompletionsInDateOrder)
{
    const test::FixedClock clock;
    EXPECT_EQ(Insights::report(fixtureJournal(), clock.fn()), fixtureReport());
}

TEST(Insights, ReportSortsObjectValuesAsWholeTextsAndDatesByCodePoint)
{
    const test::FixedClock clock;
    const QString header =
        QStringLiteral("VESKA — PRIVATE PERSONAL RECORDS\nExported: 2025-03-14T07:05:09Z\n\n");
    // "a-b: x" sorts before "a: y" because '-' comes before ':'; a key-wise sort would say otherwise.
    // U+FF21 comes before U+1F600, though its first UTF-16 unit is the larger one.
    const std::vector<LocalRecord> records = {
        record(
            "1", "journal",
            {{"date", "\xF0\x9F\x98\x80"}, {"context", JSONObject{{"a", "y"}, {"a-b", "x"}, {"c", true}}}}),
        record("2", "journal", {{"date", "\xEF\xBC\xA1"}, {"x_y_z", 1e21}}),
    };
    // The records are stored in the opposite order to the one expected. U+1F600 starts with the
    // UTF-16 unit D83D, which is below FF21, so a plain comparison of QString units would leave
    // the emoji first. The block of record 2 also shows that each underscore of a key is replaced
    // and that 1e21 is written out in full digits.
    EXPECT_EQ(Insights::report(records, clock.fn()), header + Insights::summary(records) +
                                                         QString::fromUtf8("\n\nJOURNAL · \xEF\xBC\xA1\n"
                                                                           "date: \xEF\xBC\xA1\n"
                                                                           "x y z: 1000000000000000000000\n"
                                                                           "\n"
                                                                           "JOURNAL · \xF0\x9F\x98\x80\n"
                                                                           "context: a-b: x; a: y; c: \n"
                                                                           "date: \xF0\x9F\x98\x80\n"
                                                                           "\n"));
}

TEST(Insights, TextsDoNotDependOnTheProcessLocaleOrTimeZone)
{
    const test::FixedClock clock;
    // This zone is offset from UTC by hours and a further 45 minutes, so a report in local time
    // would differ in both hour and minute.
    const test::ScopedTimeZone zone("Pacific/Chatham");
    EXPECT_EQ(Insights::report(fixtureJournal(), clock.fn()), fixtureReport());

    // Lives to the end of the test because LOCPATH may point into it while the locale is in use.
    test::TempDir dir;
    const bool comma = useCommaLocale(dir);
    if (comma) {
        // Proves that the comma locale really governs C number formatting; otherwise the
        // comparison after it would pass without testing anything.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        EXPECT_STREQ(probe, "2,5") << "the locale in force does not use a decimal comma";
        EXPECT_EQ(Insights::report(fixtureJournal(), clock.fn()), fixtureReport());
    }
    // Locale and environment belong to the whole process, so later tests would inherit them. The
    // reset stands before the skip because GTEST_SKIP returns from the test at once.
    std::setlocale(LC_ALL, "C.UTF-8");
    qunsetenv("LOCPATH");
    if (!comma) {
        GTEST_SKIP() << "no locale with a decimal comma is available";
    }
}

namespace {

// The heading lines of a report, in its order.
QStringList headings(const QString& report)
{
    QStringList lines;
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("JOURNAL · ")) ||
            line.startsWith(QStringLiteral("COMPLETION · "))) {
            // Takes what follows the first separator, so a date that contained the separator
            // itself would stay whole. A record without a date adds an empty string, which keeps
            // its place in the order visible.
            lines.append(line.section(QStringLiteral(" · "), 1));
        }
    }
    return lines;
}

} // namespace

TEST(Insights, ReportOrdersDatesByTheWholeTextHoweverLongTheyAgree)
{
    const test::FixedClock clock;
    // These 19 characters and a dot make a common beginning of twenty, so .125Z, .25Z and .5Z are
    // first told apart by character 21. The order is that of text, not of time: the plain Z form
    // is the earliest moment but comes last, because a dot sorts before Z.
    const QString second = QStringLiteral("2025-03-14T08:00:00");
    struct Case {
        const char* name;
        QStringList stored;
        QStringList listed;
    } cases[] = {
        {"fractions of the same second differ past twenty characters",
         {second + ".5Z", second + ".25Z", second + ".125Z", second + "Z"},
         {second + ".125Z", second + ".25Z", second + ".5Z", second + "Z"}},
        {"a date is listed before the longer dates it begins",
         {second + "Z+", second + "Z", second + "Z+1", "2025-03-14", QString()},
         {QString(), "2025-03-14", second + "Z", second + "Z+", second + "Z+1"}},
        {"a NUL character sorts after the end of a text",
         {QStringLiteral("2025") + QChar(0), "2025", QStringLiteral("2025") + QChar(0) + QChar(0)},
         {"2025", QStringLiteral("2025") + QChar(0), QStringLiteral("2025") + QChar(0) + QChar(0)}},
        {"code points past the first twenty characters",
         {second + QString::fromUtf8(".\xF0\x9F\x98\x80"), second + QString::fromUtf8(".\xEF\xBC\xA1")},
         {second + QString::fromUtf8(".\xEF\xBC\xA1"), second + QString::fromUtf8(".\xF0\x9F\x98\x80")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LocalRecord> records;
        for (const QString& date : c.stored) {
            records.push_back(record(date, QStringLiteral("journal"), {{"date", date}}));
        }
        EXPECT_EQ(headings(Insights::report(records, clock.fn())), c.listed);
    }

    // Equal long dates keep their stored order, told apart here by their notes.
    std::vector<LocalRecord> same;
    // An unstable sort can look stable on a short list; forty equal dates make it far more likely
    // that a swap shows.
    for (int i = 0; i < 40; ++i) {
        same.push_back(record(QString::number(i), QStringLiteral("completion"),
                              {{"date", second + ".000001Z"}, {"note", QString::number(i)}}));
    }
    // Stored last but must be listed first: its date differs from the others only in the sixth
    // digit of the fraction, 0 against 1. This also shows that the list really is sorted and not
    // just passed through.
    same.push_back(record("first", "completion", {{"date", second + ".000000Z"}, {"note", "first"}}));
    QStringList notes;
    for (const QString& line : Insights::report(same, clock.fn()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("note: "))) {
            notes.append(line.mid(6));
        }
    }
    QStringList expected = {QStringLiteral("first")};
    // The notes are expected as 0, 1, 2 and so on to 39, which is the stored order; sorting by the
    // note text would put 10 before 2.
    for (int i = 0; i < 40; ++i) {
        expected.append(QString::number(i));
    }
    EXPECT_EQ(notes, expected);
}

TEST(Insights, ReportWritesNumbersAndLargeObjectsAsTheirValueTexts)
{
    const test::FixedClock clock;
    // The expected text comes from numberText itself, so this checks that the report uses the same
    // spelling, not what that spelling is. 0.1 + 0.2 is slightly more than 0.3 as a double, and
    // -0.0 and the very large and small values cover sign and exponent.
    for (const double value : {0.0, -0.0, 5.0, -12.0, 7.5, 0.1 + 0.2, 1e-7, 1e21, 1.5e300, -2.5e-300}) {
        SCOPED_TRACE(value);
        const QString text = Insights::report({record("N", "journal", {{"value", value}})}, clock.fn());
        // The record has one member, so its line ends the block and the report, followed by the
        // blank line that closes a block.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nvalue: ") + numberText(value) + QStringLiteral("\n\n")))
            << text.toStdString();
    }

    // An object of many members: every "key: text" item in code-point order.
    JSONObject context;
    QStringList items;
    for (int i = 0; i < 30; ++i) {
        // Keys go in from k29 down to k0, so the insertion order cannot pass for the sorted one.
        const QString key = QStringLiteral("k%1").arg(29 - i);
        // Odd i stores a number and even i a text, so both kinds of value appear among the items.
        context[key] = i % 2 ? JSONValue(i) : JSONValue(QStringLiteral("v%1").arg(i));
        items.append(key + QStringLiteral(": ") + context[key].text());
    }
    // Sorting the finished items differs from sorting the keys: "k10: 19" comes before "k1: v28",
    // because the digit 0 sorts before the colon. The items are plain ASCII, so QString's own
    // order equals code-point order here.
    std::sort(items.begin(), items.end());
    const QString text = Insights::report({record("C", "journal", {{"context", context}})}, clock.fn());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\ncontext: ") + items.join(QStringLiteral("; ")) +
                              QStringLiteral("\n\n")))
        << text.toStdString();
}
