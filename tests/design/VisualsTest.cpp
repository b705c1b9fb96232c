/*
 * Pins the pure calculations behind the visuals: stress weather, sky phase, sun and moon position,
 * moon age, the hashes that scatter stars, and the night sky built from practice records. Moments
 * and zones are passed in, so results can be compared with fixed numbers. The night sky tests turn
 * completions into record lists, let Visuals::nightSky filter, sort and place them, and read back
 * stars, calm days, constellations and the summary sentence. Stars come back in time order, and
 * several checks index them on that basis.
 */
#include "design/logic/Visuals.h"
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veska {
namespace {

// A zone with daylight saving, which the week tests need for their weeks of 167 and 169 hours.
const QTimeZone berlin("Europe/Berlin");
const QTimeZone utc = QTimeZone::utc();

QDateTime at(int y, int m, int d, int hh, int mm, const QTimeZone& zone)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm), zone);
}

// The date is taken as text so that a test can pass one that cannot be read. An empty helpfulness
// leaves the key out of the payload instead of storing an empty value. The fixed session id is
// part of the seed that places a star.
LocalRecord completion(const QString& id, const QString& date, double seconds,
                       const QString& helpfulness = {})
{
    LocalRecord r;
    r.id = id;
    r.kind = RecordKind::completion;
    r.payload[PayloadKey::date] = JSONValue(date);
    r.payload[PayloadKey::seconds] = JSONValue(seconds);
    r.payload[PayloadKey::sessionId] = JSONValue(QStringLiteral("calm-breath"));
    if (!helpfulness.isEmpty()) {
        r.payload[PayloadKey::helpfulness] = JSONValue(helpfulness);
    }
    return r;
}

TEST(Visuals, StressWeatherRowsAndTheirRatings)
{
    const auto& rows = Visuals::weatherRows();
    ASSERT_EQ(rows.size(), 5u);
    const char* const keys[] = {"stormy", "cloudy", "misty", "clearing", "clear"};
    const char* const symbols[] = {"cloud.bolt.rain", "cloud", "cloud.fog", "cloud.sun", "sun.max"};
    const int levels[] = {9, 7, 5, 3, 1};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(keys[p]);
        EXPECT_EQ(rows[p].key, QString::fromUtf8(keys[p]));
        EXPECT_EQ(rows[p].label.toLower(), rows[p].key);
        EXPECT_EQ(rows[p].symbol, QString::fromUtf8(symbols[p]));
        EXPECT_EQ(rows[p].level, levels[p]);
        // Each row's own level must map back to that row, so a stored rating shows the weather
        // that was picked.
        EXPECT_EQ(Visuals::weatherIndex(rows[p].level), p);
    }
    // Two ratings share a row, from 0 and 1 for clear up to 6 and 7 for cloudy, and 8 or more is
    // stormy without an upper limit. A negative rating gives no row at all, which differs from
    // index 0, the stormy one.
    const struct {
        int stress;
        std::optional<int> index;
    } cases[] = {{-1, std::nullopt},
                 {-5, std::nullopt},
                 {0, 4},
                 {1, 4},
                 {2, 3},
                 {3, 3},
                 {4, 2},
                 {5, 2},
                 {6, 1},
                 {7, 1},
                 {8, 0},
                 {9, 0},
                 {10, 0},
                 {99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stress);
        EXPECT_EQ(Visuals::weatherIndex(c.stress), c.index);
    }
}

// ---- Sky and moon ----------------------------------------------------------------------------------

TEST(Visuals, SkyPhaseBoundariesAndLinesInTheGivenZone)
{
    // The process zone is deliberately not the one passed in: only the argument may count.
    test::ScopedTimeZone tz("UTC");
    // A phase includes its first minute and ends before the next one's: 04:59 is night and 05:00
    // is dawn. A null line marks the night rows, whose text ends in the name of the moon and so
    // depends on the date.
    const struct {
        int hh, mm;
        const char* phase;
        const char* label;
        const char* line;
        quint32 top, bottom;
    } cases[] = {
        {4, 59, "night", "Night", nullptr, 0x0B1530, 0x1D2B4F},
        {5, 0, "dawn", "Dawn", "First light — an easy start", 0x3B4C7A, 0xE8B79A},
        {6, 59, "dawn", "Dawn", "First light — an easy start", 0x3B4C7A, 0xE8B79A},
        {7, 0, "day", "Day", "Daylight — a short reset fits well", 0x5E8FC2, 0xBFD6E6},
        {16, 59, "day", "Day", "Daylight — a short reset fits well", 0x5E8FC2, 0xBFD6E6},
        {17, 0, "dusk", "Dusk", "Evening is settling in", 0x4B3E78, 0xE79B86},
        {20, 29, "dusk", "Dusk", "Evening is settling in", 0x4B3E78, 0xE79B86},
        {20, 30, "night", "Night", nullptr, 0x0B1530, 0x1D2B4F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hh) + ":" + std::to_string(c.mm));
        // Berlin is two hours ahead of UTC in July, so 05:00 here is 03:00 in the process zone;
        // taking the hour there would give night instead of dawn.
        const QDateTime when = at(2025, 7, 14, c.hh, c.mm, berlin);
        const Visuals::Sky s = Visuals::sky(when, berlin);
        EXPECT_EQ(s.phase, QString::fromUtf8(c.phase));
        // The phase can also be asked for by decimal hour: 20:30 becomes 20.5.
        EXPECT_EQ(Visuals::skyPhase(c.hh + c.mm / 60.0), s.phase);
        EXPECT_EQ(s.label, QString::fromUtf8(c.label));
        const QString line =
            c.line ? QString::fromUtf8(c.line) : QStringLiteral("A quiet night · ") + s.moonName.toLower();
        EXPECT_EQ(s.line, line);
        EXPECT_EQ(s.top.rgb() & 0xFFFFFF, c.top);
        EXPECT_EQ(s.bottom.rgb() & 0xFFFFFF, c.bottom);
    }
}

TEST(Visuals, SunAndMoonStandOnTheArcByTheHour)
{
    // The sun has the arc from 06:00 up to 18:00 and the moon the other twelve hours, each running
    // from 0 to 1. At 17:30 that is 11.5 / 12 = 0.958; at 22:00 the moon is 4 / 12 along; at 18:00
    // the moon starts again at 0. The phase is separate: dusk holds both a sun row and a moon row.
    const struct {
        int hh, mm;
        const char* phase;
        bool sunUp;
        double along;
    } cases[] = {
        {12, 0, "day", true, 0.5},
        {0, 0, "night", false, 0.5},
        {17, 30, "dusk", true, 0.9583333333333334},
        {5, 30, "dawn", false, 0.9583333333333334},
        {18, 0, "dusk", false, 0},
        {6, 0, "dawn", true, 0},
        {22, 0, "night", false, 1.0 / 3},
        {5, 59, "dawn", false, (11 + 59 / 60.0) / 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hh) + ":" + std::to_string(c.mm));
        const Visuals::Sky s = Visuals::sky(at(2025, 1, 20, c.hh, c.mm, berlin), berlin);
        EXPECT_EQ(s.phase, QString::fromUtf8(c.phase));
        EXPECT_EQ(s.sunUp, c.sunUp);
        EXPECT_NEAR(s.along, c.along, 1e-12);
    }
}

TEST(Visuals, MoonAgeNameAndLightFromTheReferenceNewMoon)
{
    // The age is the time since the reference moment, wrapped into one cycle: 948492000 -
    // 947182440 = 1309560 seconds, or 15.157 days. Second 0 lies before the reference, so a plain
    // remainder would be negative; it must wrap to 22.62 days. The lit share follows (1 - cos(2π ×
    // age / cycle)) / 2.
    const struct {
        qint64 seconds;
        double age;
        const char* name;
        double lit;
    } cases[] = {
        {947182440, 0, "New moon", 0},
        {0, 22.619331093777433, "Last quarter", 0.44993557246499155},
        {948492000, 15.156944444444445, "Full moon", 0.9982649959005102},
        {947196000, 0.156944444444445, "New moon", 0.00027874498895774646},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const QDateTime when = QDateTime::fromSecsSinceEpoch(c.seconds, utc);
        EXPECT_NEAR(Visuals::moonAge(when), c.age, 1e-9);
        const Visuals::Sky s = Visuals::sky(when, utc);
        EXPECT_EQ(s.moonName, QString::fromUtf8(c.name));
        EXPECT_NEAR(s.moonLit, c.lit, 1e-9);
    }
    // The last half-eighth of the cycle is named "New moon" again; just before it, "Waning crescent".
    EXPECT_EQ(Visuals::moonName(Visuals::synodicMonth * 15 / 16 + 1e-9), QStringLiteral("New moon"));
    // Each of the eight names is centred on its point of the cycle, so the change comes half a
    // step early: 15/16 of the cycle is 7.5 eighths, which rounds up to 8 and wraps to the first
    // name. Half the cycle is 4 eighths, the full moon.
    EXPECT_EQ(Visuals::moonName(Visuals::synodicMonth * 15 / 16 - 1e-9), QStringLiteral("Waning crescent"));
    EXPECT_EQ(Visuals::moonName(Visuals::synodicMonth / 2), QStringLiteral("Full moon"));
    EXPECT_EQ(Visuals::moonNames().size(), 8);
}

// The banner tests use this same instant, so a failure here explains theirs.
TEST(Visuals, FullMoonNightOfTwentyFirstJanuary2000)
{
    const Visuals::Sky s = Visuals::sky(QDateTime(QDate(2000, 1, 21), QTime(22, 0), utc), utc);
    EXPECT_EQ(s.phase, QStringLiteral("night"));
    EXPECT_EQ(s.label, QStringLiteral("Night"));
    EXPECT_EQ(s.line, QStringLiteral("A quiet night · full moon"));
    EXPECT_FALSE(s.sunUp);
    EXPECT_NEAR(s.along, 1.0 / 3, 1e-12);
    EXPECT_NEAR(s.moonLit, 0.9983, 5e-5);
}

// ---- Hashes ----------------------------------------------------------------------------------------

TEST(Visuals, UnitHashRunsOverUtf16CodeUnits)
{
    // The hash is a 32-bit number divided by 4294967295, the largest such value, so the result
    // lies between 0 and 1 with both ends possible.
    const struct {
        QString text;
        double value;
    } cases[] = {
        {QStringLiteral("abc"), 0.10265976449070958},
        {QString(), 0.504342900008043},
        {QStringLiteral("é"), 0.422049299912073},
        // One code unit 0x20AC, not the three bytes of its UTF-8 form.
        {QStringLiteral("€"), 2839424075.0 / 4294967295.0},
        // A surrogate pair is two units.
        {QStringLiteral("😀"), 3409036472.0 / 4294967295.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(Visuals::unitHash(c.text), c.value);
    }
    // Compared exactly, where the loop above allows the few units of rounding that
    // EXPECT_DOUBLE_EQ accepts.
    EXPECT_EQ(Visuals::unitHash(QStringLiteral("abc")), 440920331.0 / 4294967295.0);
}

TEST(Visuals, NoiseIsAFixedScatterInTheUnitInterval)
{
    // This value sets the horizontal place of the banner's first star, which SkyDrawingTest
    // expects at 600 × 0.711117.
    EXPECT_NEAR(Visuals::noise(0, 21), 0.7111170, 1e-6);
    for (int a = -40; a < 40; ++a) {
        for (int b = 20; b < 25; ++b) {
            const double n = Visuals::noise(a, b);
            ASSERT_GE(n, 0);
            ASSERT_LT(n, 1);
            // Asking twice with the same arguments must give the same number, or stars would jump
            // between repaints.
            ASSERT_EQ(n, Visuals::noise(a, b));
        }
    }
}

// ---- Night sky of calm -----------------------------------------------------------------------------

class NightSky : public ::testing::Test {
protected:
    // Thursday 13 March 2025, 10:00 in Berlin.
    const QDateTime now = at(2025, 3, 13, 10, 0, berlin);
    // Makes the process zone agree with the zone passed in for as long as the fixture lives.
    test::ScopedTimeZone tz{"Europe/Berlin"};

    QString local(int y, int m, int d, int hh, int mm) const
    {
        return Codec::isoDate(at(y, m, d, hh, mm, berlin));
    }
    // With six weeks the columns run from 0, the week of Monday 3 February, to 5, the current week
    // from Monday 10 March.
    Visuals::NightSky sky(const std::vector<LocalRecord>& records, int weeks = 6) const
    {
        return Visuals::nightSky(records, now, berlin, weeks);
    }
};

TEST_F(NightSky, EmptySkyWaitsForItsFirstStar)
{
    // The journal entry has a readable date and ten minutes to its name, so its kind is the one
    // thing that keeps it out.
    LocalRecord journal = completion(QStringLiteral("j"), local(2025, 3, 12, 9, 0), 600);
    journal.kind = RecordKind::journal;
    for (const auto& records : {std::vector<LocalRecord>{}, std::vector<LocalRecord>{journal}}) {
        const Visuals::NightSky s = sky(records);
        EXPECT_TRUE(s.stars.empty());
        EXPECT_EQ(s.calmDays, 0);
        EXPECT_TRUE(s.named.isEmpty());
        ASSERT_TRUE(s.next);
        EXPECT_EQ(*s.next, (Visuals::Constellation{7, QStringLiteral("The Lantern")}));
        EXPECT_EQ(s.summary(),
                  QStringLiteral("Your sky is waiting for its first star. Each practice of a minute or "
                                 "more adds one, and nothing is ever taken away."));
    }
}

TEST_F(NightSky, OnlyCompletionsOfAMinuteOrMoreCount)
{
    // Each rejected record below fails on one point: 59 seconds, a deletion mark, a date that
    // cannot be read, or no date at all. The rest of each is valid, so a dropped check would show
    // up as a star.
    const QString today = local(2025, 3, 13, 8, 0);
    LocalRecord tombstone = completion(QStringLiteral("t"), today, 600);
    tombstone.deleted = true;
    LocalRecord undated = completion(QStringLiteral("u"), QStringLiteral("yesterday"), 600);
    LocalRecord noDate = completion(QStringLiteral("n"), today, 600);
    noDate.payload.erase(PayloadKey::date);

    const Visuals::NightSky waiting =
        sky({completion(QStringLiteral("a"), today, 59), tombstone, undated, noDate});
    EXPECT_TRUE(waiting.stars.empty());
    EXPECT_EQ(waiting.calmDays, 0);
    EXPECT_EQ(waiting.summary(),
              QStringLiteral("Your sky is waiting for its first star. Each practice of a minute "
                             "or more adds one, and nothing is ever taken away."));

    // The limit is inclusive: 60 seconds count. The size is 1 + 60 / 600 = 1.1, and the first calm
    // day leaves 7 - 1 = 6 to The Lantern.
    const Visuals::NightSky one = sky({completion(QStringLiteral("a"), today, 60)});
    ASSERT_EQ(one.stars.size(), 1u);
    EXPECT_EQ(one.calmDays, 1);
    EXPECT_EQ(one.stars[0].week, 5);
    EXPECT_NEAR(one.stars[0].r, 1.1, 1e-12);
    EXPECT_EQ(one.summary(),
              QStringLiteral("1 star in the last 6 weeks · 1 calm day in all. Next: The Lantern at 7 "
                             "calm days (6 to go)."));

    // A length that is no number counts for nothing rather than drawing a star of no size.
    LocalRecord nan = completion(QStringLiteral("nan"), today, 0);
    nan.payload[PayloadKey::seconds] = JSONValue(QStringLiteral("nan"));
    // If read as a number, NaN makes every ordered comparison false, so a filter that only rejects
    // lengths below 60 would let it through.
    EXPECT_EQ(sky({nan}).calmDays, 0);
}

TEST_F(NightSky, StarsArePlacedByHashesSizedByLengthAndLitByHelpfulness)
{
    // The size is 1 + seconds / 600, held at 3: 90 seconds give 1.15, 1200 give 3 and 5000 still
    // give 3. Brightness is 1 for helpful, 0.55 for either spelling of the opposite and 0.8 for
    // the rest, a missing value included.
    const struct {
        double seconds;
        const char* helpfulness;
        double r;
        double bright;
    } cases[] = {
        {60, "", 1.1, 0.8},           {600, "helpful", 2, 1},
        {1200, "unhelpful", 3, 0.55}, {5000, "not_helpful", 3, 0.55},
        {90, "neutral", 1.15, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Visuals::NightSky s = sky({completion(QStringLiteral("rec-1"), local(2025, 3, 12, 9, 0),
                                                    c.seconds, QString::fromUtf8(c.helpfulness))});
        ASSERT_EQ(s.stars.size(), 1u);
        EXPECT_NEAR(s.stars[0].r, c.r, 1e-12);
        EXPECT_EQ(s.stars[0].bright, c.bright);
        // Seed "rec-1" + "calm-breath"; values worked out independently.
        EXPECT_DOUBLE_EQ(s.stars[0].x, 0.9284348689842585);
        // The place is the same in all five cases, so neither length nor helpfulness may enter the
        // seed; a later rating must not move a star.
        EXPECT_DOUBLE_EQ(s.stars[0].y, 0.5736926109282515);
    }

    // Without an id the seed starts with the date text; the star still lies inside its column's middle.
    const QString date = local(2025, 3, 5, 9, 0);
    const Visuals::NightSky s = sky({completion(QString(), date, 120)});
    ASSERT_EQ(s.stars.size(), 1u);
    // The hash is squeezed into the middle 0.7 of the column, leaving 0.15 free on each side.
    // Wednesday 5 March is in column 4 of 6, so x lies between 4.15 / 6 = 0.692 and 4.85 / 6 =
    // 0.808.
    const double x = (Visuals::unitHash(date + QStringLiteral("calm-breathx")) * 0.7 + 4 + 0.15) / 6;
    EXPECT_DOUBLE_EQ(s.stars[0].x, x);
    EXPECT_GE(s.stars[0].x, (4 + 0.15) / 6);
    EXPECT_LE(s.stars[0].x, (4 + 0.85) / 6);
}

TEST_F(NightSky, CalmDaysCountOverAllTimeButStarsOnlyForTheWeeksShown)
{
    const std::vector<LocalRecord> records = {
        completion(QStringLiteral("a"), local(2025, 3, 13, 7, 0), 300),
        completion(QStringLiteral("b"), local(2025, 3, 13, 21, 0), 300), // same day as "a"
        completion(QStringLiteral("c"), local(2025, 3, 6, 7, 0), 300),   // last week
        completion(QStringLiteral("d"), local(2025, 1, 2, 7, 0), 300),   // 10 weeks ago
        completion(QStringLiteral("e"), local(2025, 3, 20, 7, 0), 300),  // next week: no star
    };
    const Visuals::NightSky s = sky(records);
    // The four days are 13 March, shared by a and b, 6 March, 2 January and 20 March, so a day
    // still to come counts as well. Stars come from a, b and c; b is later than the fixture's
    // 10:00 but belongs to the current week.
    EXPECT_EQ(s.calmDays, 4);
    ASSERT_EQ(s.stars.size(), 3u);
    EXPECT_EQ(s.stars[0].week, 4);
    EXPECT_EQ(s.stars[1].week, 5);
    EXPECT_EQ(s.stars[2].week, 5);
    EXPECT_LT(s.stars[1].time, s.stars[2].time);
}

TEST_F(NightSky, WeeksAreCountedFromMondaysAcrossDaylightSavingChanges)
{
    // Weeks must be counted on the calendar and not in hours. From Monday 24 March to Monday 31
    // March 2025 only 167 hours pass in Berlin; divided by 168 and rounded down that is 0 weeks,
    // which would put the practice in column 5 instead of 4. For a now of 3 April, column 0 starts
    // on Monday 24 February, so 23:59 the evening before gives no star.
    const struct {
        QDateTime now;
        QDateTime practice;
        std::optional<int> week;
    } cases[] = {
        // Spring: the week of 24 March 2025 is an hour short.
        {at(2025, 4, 3, 10, 0, berlin), at(2025, 3, 24, 0, 30, berlin), 4},
        {at(2025, 4, 3, 10, 0, berlin), at(2025, 3, 30, 23, 30, berlin), 4},
        {at(2025, 4, 3, 10, 0, berlin), at(2025, 3, 31, 0, 15, berlin), 5},
        {at(2025, 4, 3, 10, 0, berlin), at(2025, 2, 24, 0, 30, berlin), 0},
        {at(2025, 4, 3, 10, 0, berlin), at(2025, 2, 23, 23, 59, berlin), std::nullopt},
        // Sunday night in UTC is already Monday in Berlin.
        {at(2025, 4, 3, 10, 0, berlin), QDateTime(QDate(2025, 3, 30), QTime(22, 30), utc), 5},
        // Autumn: the week of 20 October 2025 is an hour long.
        {at(2025, 10, 29, 12, 0, berlin), at(2025, 10, 20, 0, 10, berlin), 4},
        {at(2025, 10, 29, 12, 0, berlin), at(2025, 10, 26, 23, 50, berlin), 4},
        {at(2025, 10, 29, 12, 0, berlin), at(2025, 10, 27, 0, 5, berlin), 5},
        // "now" on the Sunday the clocks change, practice on its Monday.
        {at(2025, 3, 30, 23, 0, berlin), at(2025, 3, 24, 0, 0, berlin), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.practice.toString(Qt::ISODate).toStdString());
        const Visuals::NightSky s = Visuals::nightSky(
            {completion(QStringLiteral("a"), Codec::isoDate(c.practice), 120)}, c.now, berlin, 6);
        // The calm day counts even where the practice is too old for a star.
        EXPECT_EQ(s.calmDays, 1);
        if (c.week) {
            ASSERT_EQ(s.stars.size(), 1u);
            EXPECT_EQ(s.stars[0].week, *c.week);
        } else {
            EXPECT_TRUE(s.stars.empty());
        }
    }
}

TEST_F(NightSky, ShuffledRecordsGiveTheSameStars)
{
    std::vector<LocalRecord> records;
    // Practices lie three days and one hour apart, from 10 February to 15 March, all within the
    // six weeks shown, and last from 60 to 1160 seconds. So none is filtered out, and with the
    // twins there are 14 stars.
    for (int i = 0; i < 12; ++i) {
        const QDateTime when = at(2025, 2, 10, 6 + i, 5, berlin).addDays(i * 3);
        records.push_back(completion(QStringLiteral("id-%1").arg(i), Codec::isoDate(when), 60 + 100 * i,
                                     i % 3 == 0 ? Helpfulness::helpful : QString()));
    }
    // Two practices at the same instant keep their stored order, whichever it is; give them the same seed
    // so that the stars are alike too.
    records.push_back(completion(QStringLiteral("twin"), Codec::isoDate(at(2025, 3, 11, 9, 0, berlin)), 300));
    records.push_back(completion(QStringLiteral("twin"), Codec::isoDate(at(2025, 3, 11, 9, 0, berlin)), 300));
    const Visuals::NightSky first = sky(records);
    ASSERT_EQ(first.stars.size(), 14u);
    std::vector<LocalRecord> shuffled = records;
    // A reversal and a rotation give a fixed new order, so a failure can be repeated, which a
    // random shuffle would not ensure.
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    const Visuals::NightSky second = sky(shuffled);
    ASSERT_EQ(second.stars.size(), first.stars.size());
    for (std::size_t i = 0; i < first.stars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second.stars[i].x, first.stars[i].x);
        EXPECT_EQ(second.stars[i].y, first.stars[i].y);
        EXPECT_EQ(second.stars[i].r, first.stars[i].r);
        EXPECT_EQ(second.stars[i].bright, first.stars[i].bright);
        EXPECT_EQ(second.stars[i].week, first.stars[i].week);
        EXPECT_EQ(second.stars[i].time, first.stars[i].time);
        if (i > 0) {
            // Equal times are allowed because the twins share one instant.
            EXPECT_LE(first.stars[i - 1].time, first.stars[i].time);
        }
    }
    EXPECT_EQ(second.calmDays, first.calmDays);
}

// A constellation is reached on its exact day count: 7 days give The Lantern, while 364 still
// leave The Year Sky one day off. At 365 no next one remains, so the summary ends after the names.
// A null summary means the sentence is not compared for that row.
TEST(Visuals, ConstellationsReachedAndTheSummarySentence)
{
    const struct {
        int stars;
        int calmDays;
        QStringList named;
        std::optional<int> nextDays;
        const char* summary;
    } cases[] = {
        {1,
         1,
         {},
         7,
         "1 star in the last 6 weeks · 1 calm day in all. Next: The Lantern at 7 calm days (6 to go)."},
        {0,
         12,
         {"The Lantern"},
         14,
         "0 stars in the last 6 weeks · 12 calm days in all. Constellations: The Lantern. Next: The Heron at "
         "14 "
         "calm days (2 to go)."},
        {3,
         9,
         {"The Lantern"},
         14,
         "3 stars in the last 6 weeks · 9 calm days in all. Constellations: The Lantern. Next: The Heron at "
         "14 calm "
         "days (5 to go)."},
        {2, 7, {"The Lantern"}, 14, nullptr},
        {2,
         364,
         {"The Lantern", "The Heron", "The Tide", "The Willow", "The Harbour", "The Long River"},
         365,
         nullptr},
        {4,
         365,
         {"The Lantern", "The Heron", "The Tide", "The Willow", "The Harbour", "The Long River",
          "The Year Sky"},
         std::nullopt,
         "4 stars in the last 6 weeks · 365 calm days in all. Constellations: The Lantern, The Heron, The "
         "Tide, "
         "The Willow, The Harbour, The Long River, The Year Sky."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calmDays);
        // Calm days on distinct days, the last `stars` of them within this week.
        const QDateTime now = at(2025, 3, 13, 12, 0, utc);
        std::vector<LocalRecord> records;
        for (int d = 0; d < c.calmDays; ++d) {
            // Now is a Thursday, so the days 0 to 3 ago reach back to Monday, and four stars are
            // the most this layout can put in the current week. The others lie at least 60 days
            // back, beyond the first column, which starts 38 days ago. They add calm days but no
            // stars.
            const int daysAgo = d < c.stars ? d : d + 60;
            records.push_back(
                completion(QStringLiteral("r%1").arg(d), Codec::isoDate(now.addDays(-daysAgo)), 60));
        }
        const Visuals::NightSky s = Visuals::nightSky(records, now, utc, 6);
        EXPECT_EQ(int(s.stars.size()), c.stars);
        EXPECT_EQ(s.calmDays, c.calmDays);
        EXPECT_EQ(s.named, c.named);
        EXPECT_EQ(s.next.has_value(), c.nextDays.has_value());
        // Both must hold a value before they are read; a mismatch has already been reported by the
        // line above.
        if (s.next && c.nextDays) {
            EXPECT_EQ(s.next->days, *c.nextDays);
        }
        if (c.summary) {
            EXPECT_EQ(s.summary(), QString::fromUtf8(c.summary));
        }
    }
}

} // namespace
} // namespace veska
