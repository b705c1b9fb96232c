/*
 * Feeds fixed inputs to the Indicators functions and compares the plain values they return, with
 * no widget involved. For the week dots, one helper turns Berlin wall times into date texts,
 * another wraps such a text in a completion record, and a third flattens the returned days into a
 * string that a table row can state. The current moment and the zone are arguments of weekDots, so
 * results don't depend on the day the tests run. Art colours, meter bars and brand fonts are
 * checked straight from tables or single calls.
 */
#include "design/logic/Indicators.h"
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace veska {
namespace {

// Used both to write the date texts and to read them back. Berlin is UTC+1 in the mid-March cases
// and goes to UTC+2 on 30 March 2025.
const QTimeZone berlin("Europe/Berlin");

// With nullopt the date key is left out of the payload altogether, which is a different input from
// a date text that can't be read, such as "soon".
LocalRecord completion(const QString& id, std::optional<QString> date)
{
    LocalRecord r;
    r.id = id;
    r.kind = RecordKind::completion;
    r.payload[PayloadKey::seconds] = JSONValue(300);
    if (date) {
        r.payload[PayloadKey::date] = JSONValue(*date);
    }
    return r;
}

QString local(int y, int m, int d, int hh, int mm)
{
    return Codec::isoDate(QDateTime(QDate(y, m, d), QTime(hh, mm), berlin));
}

// One character per day in the order of s.days, Monday first: practices on Monday and Wednesday
// give "x.x....".
QString donePattern(const Indicators::WeekDotsState& s)
{
    QString out;
    for (const auto& d : s.days) {
        out += d.done ? QLatin1Char('x') : QLatin1Char('.');
    }
    return out;
}

TEST(Indicators, WeekDotsMarkTheLocalDaysOfThisWeek)
{
    // Date-only texts are read at local midnight, so the process zone matches the one passed in.
    test::ScopedTimeZone tz("Europe/Berlin");
    // The week under test runs from Monday 10 to Sunday 16 March, so today is index 3.
    const QDateTime thursday(QDate(2025, 3, 13), QTime(15, 0), berlin);
    // Both this record and the journal entry below are dated inside the week, so only the deleted
    // flag and the kind can keep them from being counted.
    LocalRecord tombstone = completion(QStringLiteral("t"), local(2025, 3, 14, 9, 0));
    tombstone.deleted = true;
    LocalRecord journal = completion(QStringLiteral("j"), local(2025, 3, 15, 9, 0));
    journal.kind = RecordKind::journal;

    // The UTC texts sit at day borders: 2025-03-12T23:30Z is 00:30 on Thursday the 13th in Berlin,
    // hence index 3, while 2025-03-09T22:59:59Z is 23:59:59 on Sunday the 9th, one second before
    // the week begins.
    const struct {
        const char* name;
        std::vector<LocalRecord> records;
        const char* pattern;
        int count;
    } cases[] = {
        {"Monday morning and Wednesday night",
         {completion(QStringLiteral("a"), local(2025, 3, 10, 8, 0)),
          completion(QStringLiteral("b"), local(2025, 3, 12, 23, 30))},
         "x.x....",
         2},
        {"a calendar date alone, and no date at all",
         {completion(QStringLiteral("a"), QStringLiteral("2025-03-11")),
          completion(QStringLiteral("b"), std::nullopt)},
         ".x.....",
         1},
        {"two on one day count once",
         {completion(QStringLiteral("a"), local(2025, 3, 12, 7, 0)),
          completion(QStringLiteral("b"), local(2025, 3, 12, 19, 0))},
         "..x....",
         1},
        {"Wednesday in UTC is Thursday here",
         {completion(QStringLiteral("a"), QStringLiteral("2025-03-12T23:30:00Z"))},
         "...x...",
         1},
        {"fractional seconds",
         {completion(QStringLiteral("a"), QStringLiteral("2025-03-16T10:00:00.250Z"))},
         "......x",
         1},
        {"the week begins at the first instant of its Monday",
         {completion(QStringLiteral("a"), local(2025, 3, 10, 0, 0)),
          completion(QStringLiteral("b"), QStringLiteral("2025-03-09T22:59:59Z"))},
         "x......",
         1},
        {"tombstones, other kinds, unreadable dates and other weeks",
         {tombstone, journal, completion(QStringLiteral("u"), QStringLiteral("soon")),
          completion(QStringLiteral("w"), local(2025, 3, 9, 12, 0)),
          completion(QStringLiteral("n"), local(2025, 3, 17, 1, 0))},
         ".......",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Indicators::WeekDotsState s = Indicators::weekDots(c.records, thursday, berlin);
        EXPECT_EQ(donePattern(s), QString::fromUtf8(c.pattern));
        EXPECT_EQ(s.doneCount, c.count);
        // The wording is the same for every count: one day still reads "1 of 7 days".
        EXPECT_EQ(s.accessibleLabel,
                  QString::number(c.count) + QStringLiteral(" of 7 days with a practice this week"));
    }

    // The first case leaves each look to check: Monday done, Tuesday past and missed, Thursday
    // today, Friday to Sunday to come.
    const Indicators::WeekDotsState s = Indicators::weekDots(cases[0].records, thursday, berlin);
    EXPECT_EQ(s.days[0].date, QDate(2025, 3, 10));
    EXPECT_EQ(s.days[6].date, QDate(2025, 3, 16));
    QString letters;
    for (const auto& d : s.days) {
        letters += d.letter;
    }
    EXPECT_EQ(letters, QStringLiteral("MTWTFSS"));
    // Today: accent outline 2 wide; the past day without practice 0.6, the days to come 0.3.
    EXPECT_TRUE(s.days[3].today);
    EXPECT_TRUE(s.days[3].accentOutline);
    EXPECT_EQ(s.days[3].outlineWidth, 2);
    // A done day shares the accent outline with today, so only the width, 1 against 2, tells them
    // apart.
    EXPECT_TRUE(s.days[0].accentOutline);
    EXPECT_EQ(s.days[0].outlineWidth, 1);
    EXPECT_FALSE(s.days[1].accentOutline);
    // Compared exactly as a double; an opacity held as a float would not equal 0.6.
    EXPECT_EQ(s.days[1].secondaryOpacity, 0.6);
    for (int i = 4; i < 7; ++i) {
        EXPECT_TRUE(s.days[i].future);
        EXPECT_EQ(s.days[i].secondaryOpacity, 0.3);
        EXPECT_EQ(s.days[i].outlineWidth, 1);
    }
}

TEST(Indicators, WeekDotsSpanTheWeekOfADaylightSavingChange)
{
    // Sunday 30 March 2025, the day the clocks go forward.
    const QDateTime sunday(QDate(2025, 3, 30), QTime(20, 0), berlin);
    // Monday 00:30 is still Sunday 23:30 in UTC, so dating by UTC would lose the first dot. The
    // second completion lies later than the current moment, 23:45 against 20:00, and still marks
    // today as done.
    const Indicators::WeekDotsState s =
        Indicators::weekDots({completion(QStringLiteral("a"), local(2025, 3, 24, 0, 30)),
                              completion(QStringLiteral("b"), local(2025, 3, 30, 23, 45))},
                             sunday, berlin);
    EXPECT_EQ(donePattern(s), QStringLiteral("x.....x"));
    EXPECT_EQ(s.days[0].date, QDate(2025, 3, 24));
    EXPECT_TRUE(s.days[6].today);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(s.days[i].future);
    }
}

TEST(Indicators, ArtColoursFollowThemeAndMethodGroup)
{
    // Evergreen appears with two methods and gives two colour pairs, so the theme alone doesn't
    // decide the colours. Icon and symbol can be shared: grounding and movement both give "body",
    // under different themes.
    const struct {
        const char* theme;
        const char* method;
        quint32 first, second;
        const char* icon;
        const char* symbol;
    } cases[] = {
        {"Dusk", "sound", 0x3B3566, 0x1F1A33, "headphones", "headphones"},
        {"Extra dark", "breathing", 0x2D5266, 0x15283E, "breath", "wind"},
        {"Evergreen", "foo", 0x1F5A44, 0x0F3A2B, "leaf", "leaf"},
        {"Evergreen", "grounding", 0x2C6A4E, 0x123D2E, "body", "figure.mind.and.body"},
        {"Ivory", "mindfulness", 0xE8E2EE, 0xD5CBE2, "sun", "sun.max"},
        {"Ivory", "journaling", 0xF1E9D8, 0xE0D2B6, "journal", "book.closed"},
        {"Dusk", "movement", 0x5A4160, 0x33283F, "body", "figure.mind.and.body"},
        {"Sapphire", "quiet", 0x1C3352, 0x0B1628, "moon", "moon"},
        {"Sapphire", "learn", 0x4D4A38, 0x232E36, "book", "book"},
        {"dusk", "tradition", 0x4B3D5A, 0x24263D, "sun", "sun.max"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " / " + c.method);
        const Indicators::ArtColors a =
            Indicators::artColors(QString::fromUtf8(c.theme), QString::fromUtf8(c.method));
        // QColor::rgb() carries the alpha in its top byte, so it is masked off before comparing
        // with the six-digit table values.
        EXPECT_EQ(a.first.rgb() & 0xFFFFFF, c.first);
        EXPECT_EQ(a.second.rgb() & 0xFFFFFF, c.second);
        EXPECT_EQ(a.icon, QString::fromUtf8(c.icon));
        EXPECT_EQ(a.symbol, QString::fromUtf8(c.symbol));
    }
}

TEST(Indicators, MeterFillsBarsBelowTheValue)
{
    // Bar i is filled when i is below the value: 7 fills bars 0 to 6. Out of range, -3 fills none
    // and 14 fills all ten.
    const struct {
        int value;
        int filled;
    } cases[] = {{7, 7}, {0, 0}, {-3, 0}, {10, 10}, {14, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto bars = Indicators::meterBars(c.value);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(bars[i].height, i + 8);
            EXPECT_EQ(bars[i].filled, i < c.filled);
        }
        // The label keeps the raw value where the bars stop at their ends: 14 reads "14 out of
        // 10".
        EXPECT_EQ(Indicators::meterLabel(c.value), QString::number(c.value) + QStringLiteral(" out of 10"));
    }
}

TEST(Indicators, HearStatusAndBrandTitle)
{
    EXPECT_EQ(Indicators::hearStatusSymbol(true), QStringLiteral("checkmark"));
    EXPECT_EQ(Indicators::hearStatusSymbol(false), QStringLiteral("xmark"));
    EXPECT_EQ(Indicators::brandMarkSide(19), 27);
    EXPECT_EQ(Indicators::brandMarkSide(20), 28);
    // Evergreen and Dusk share one design and pair of flags, Ivory and Extra dark the other; the
    // size passed in comes back unchanged.
    EXPECT_EQ(Indicators::brandTitleFont(QStringLiteral("Evergreen"), 19),
              (FontChoice{FontDesign::Rounded, true, false, 19}));
    EXPECT_EQ(Indicators::brandTitleFont(QStringLiteral("Dusk"), 20),
              (FontChoice{FontDesign::Rounded, true, false, 20}));
    EXPECT_EQ(Indicators::brandTitleFont(QStringLiteral("Ivory"), 20),
              (FontChoice{FontDesign::Serif, false, true, 20}));
    EXPECT_EQ(Indicators::brandTitleFont(QStringLiteral("Extra dark"), 20),
              (FontChoice{FontDesign::Serif, false, true, 20}));
}

} // namespace
} // namespace veska
