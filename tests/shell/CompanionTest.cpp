/*
 * Pins down how one practice is suggested from the hour, the goals and the user's history. The
 * hour in a given zone picks a bucket, the bucket gives each practice a base score, and ratings,
 * stress changes, favourites and practices already done today are added to it. The highest score
 * wins, and the earlier practice wins a tie. Both the current time and the zone are passed in, so
 * no test depends on the clock or settings of the machine. The last tests cover how stored records
 * become the history and the favourite ids that the scoring takes.
 */
#include "shell/logic/Companion.h"

#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace veska;

namespace {

// The default method "body" can be suggested; tests pass "learn" to get a practice that cannot.
Practice practice(const QString& id, std::vector<QString> goals, qint64 duration,
                  const QString& method = "body")
{
    Practice p;
    p.id = id;
    p.title = id;
    p.method = method;
    p.goals = std::move(goals);
    p.duration = duration;
    return p;
}

// The parameters are ordered by how often the tests need them, while Done itself takes the date
// second and the helpfulness last. Mind the difference when adding a field.
Companion::Done done(const QString& id, const QString& helpfulness = {}, std::optional<double> before = {},
                     std::optional<double> after = {}, std::optional<QDateTime> date = {})
{
    return Companion::Done{id, date, before, after, helpfulness};
}

const QTimeZone berlin("Europe/Berlin");

// The default day is in winter, when Berlin is one hour ahead of UTC, so 00:00 here falls on the
// day before in UTC.
QDateTime berlinTime(int h, int m, QDate day = QDate(2026, 1, 14))
{
    return QDateTime(day, QTime(h, m), berlin);
}

// Reduces a suggestion to its id, with nullopt for none, so that a test can compare the outcome in
// one line.
std::optional<QString> suggestedId(const std::vector<Practice>& catalog,
                                   const std::vector<Companion::Done>& history,
                                   const QSet<QString>& favourites, const QDateTime& now)
{
    const auto s = Companion::suggest(catalog, history, favourites, now, berlin);
    if (!s) {
        return std::nullopt;
    }
    return s->practice.id;
}

} // namespace

TEST(Companion, HourOfTheGivenZonePicksTheBucketAtEachBoundary)
{
    // Each bucket has its own winner: a long sleep practice, a long and a short relax practice, a short
    // stress practice. In the evening the long and the short relax practice tie, and the earlier wins.
    const std::vector<Practice> catalog = {
        practice("sleep-long", {"sleep"}, 600), practice("relax-long", {"relax"}, 600),
        practice("stress-short", {"stress"}, 200), practice("relax-short", {"relax"}, 200)};
    // In the morning "relax-short" scores 3, two for its length and one for its goal, against 2
    // for "stress-short". By day "stress-short" scores 3 and "relax-short" 1. The rows stand on
    // the first and last minute of each bucket; night wraps around midnight and takes both 21:00
    // to 23:59 and 00:00 to 04:59.
    const struct {
        int hour, minute;
        Companion::Bucket bucket;
        const char* winner;
    } cases[] = {
        {0, 0, Companion::Bucket::Night, "sleep-long"},
        {4, 59, Companion::Bucket::Night, "sleep-long"},
        {5, 0, Companion::Bucket::Morning, "relax-short"},
        {10, 59, Companion::Bucket::Morning, "relax-short"},
        {11, 0, Companion::Bucket::Day, "stress-short"},
        {17, 59, Companion::Bucket::Day, "stress-short"},
        {18, 0, Companion::Bucket::Evening, "relax-long"},
        {20, 59, Companion::Bucket::Evening, "relax-long"},
        {21, 0, Companion::Bucket::Night, "sleep-long"},
        {23, 59, Companion::Bucket::Night, "sleep-long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::asprintf("%02d:%02d", c.hour, c.minute).toStdString());
        EXPECT_EQ(Companion::bucketForHour(c.hour), c.bucket);
        // The instant is given in UTC; only its hour in the given zone counts.
        const QDateTime now = berlinTime(c.hour, c.minute).toUTC();
        EXPECT_EQ(suggestedId(catalog, {}, {}, now), QString(c.winner));
    }
}

TEST(Companion, BaseScoresFollowGoalsAndTheThreeHundredSecondLine)
{
    using B = Companion::Bucket;
    // Night gives 3 for "sleep" and nothing else. Morning gives 2 for at most 300 seconds and 1
    // for "relax". Day gives 2 for "stress" and 1 for at most 300 seconds. Evening gives 2 for
    // "relax" and 1 for "sleep", whatever the length. So a day practice for stress falls from 3 to
    // 2 when it grows from 300 to 301 seconds. Goals match by exact case: "Sleep" earns nothing.
    const struct {
        B bucket;
        std::vector<QString> goals;
        qint64 duration;
        double base;
    } cases[] = {
        {B::Night, {"sleep"}, 900, 3},
        {B::Night, {"Sleep"}, 60, 0},
        {B::Night, {"relax", "stress"}, 60, 0},
        {B::Morning, {}, 300, 2},
        {B::Morning, {}, 301, 0},
        {B::Morning, {"relax"}, 300, 3},
        {B::Morning, {"relax"}, 301, 1},
        {B::Day, {"stress"}, 300, 3},
        {B::Day, {"stress"}, 301, 2},
        {B::Day, {"relax"}, 300, 1},
        {B::Day, {"relax"}, 301, 0},
        {B::Evening, {"relax", "sleep"}, 100, 3},
        {B::Evening, {"relax"}, 900, 2},
        {B::Evening, {"sleep"}, 900, 1},
        {B::Evening, {"stress"}, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.bucket) << " " << c.duration << " s, goals "
                     << QStringList(c.goals.begin(), c.goals.end()).join(",").toStdString());
        EXPECT_EQ(Companion::baseScore(c.bucket, practice("p", c.goals, c.duration)), c.base);
    }
}

TEST(Companion, RatingsStressChangesFavouritesAndTodayAddUp)
{
    // Midday, a long practice without goals: base 0, so the score is the history terms alone.
    const Practice p = practice("p", {}, 600);
    const QDateTime now = berlinTime(12, 0);
    const QDateTime earlierToday = berlinTime(8, 0);
    const QDateTime yesterday = berlinTime(23, 30, QDate(2026, 1, 13));
    // 23:30 UTC on the 13th is already the 14th in Berlin.
    const QDateTime todayInBerlinOnly = QDateTime(QDate(2026, 1, 13), QTime(23, 30), Qt::UTC);
    // A helpful rating adds 2 and an unhelpful one takes 3, each counted at most twice: three
    // helpful ones give 4, three unhelpful ones -6, and one of each -1. An average stress change
    // below zero adds 1, however small the drop. A favourite adds 1.5, and having been done today
    // takes 3 once, even after two sessions.
    const struct {
        const char* name;
        std::vector<Companion::Done> history;
        bool favourite;
        double score;
    } cases[] = {
        {"nothing", {}, false, 0},
        {"three helpful count twice",
         {done("p", "helpful"), done("p", "helpful"), done("p", "helpful")},
         false,
         4},
        {"helpful and not_helpful", {done("p", "helpful"), done("p", "not_helpful")}, false, -1},
        {"three unhelpful count twice",
         {done("p", "unhelpful"), done("p", "unhelpful"), done("p", "unhelpful")},
         false,
         -6},
        {"neutral and other texts", {done("p", "neutral"), done("p", "Helpful"), done("p", "")}, false, 0},
        {"changes -1 and +1 average 0", {done("p", {}, 5, 4), done("p", {}, 4, 5)}, false, 0},
        {"change -0.5 alone", {done("p", {}, 5, 4.5)}, false, 1},
        {"change without before or after left out",
         {done("p", {}, 5, 3), done("p", {}, std::nullopt, 9), done("p", {}, 2, std::nullopt)},
         false,
         1},
        {"rising stress", {done("p", {}, 3, 5)}, false, 0},
        {"favourite alone", {}, true, 1.5},
        {"done earlier today, twice",
         {done("p", {}, {}, {}, earlierToday), done("p", {}, {}, {}, earlierToday)},
         false,
         -3},
        {"done yesterday", {done("p", {}, {}, {}, yesterday)}, false, 0},
        {"today in the given zone", {done("p", {}, {}, {}, todayInBerlinOnly)}, false, -3},
        {"other practices' outcomes ignored",
         {done("q", "helpful"), done("q", {}, {}, {}, earlierToday)},
         false,
         0},
    };
    // In the row with missing values only 5 to 3 counts, a change of -2, which earns the 1.
    // Reading the gaps as 0 would give -2, +9 and -2, a rising average, and the score would be 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QString> favourites = c.favourite ? QSet<QString>{"p"} : QSet<QString>{};
        EXPECT_DOUBLE_EQ(Companion::score(p, Companion::Bucket::Day, c.history, favourites, now, berlin),
                         c.score);
    }
}

TEST(Companion, DoneTodayFollowsTheLocalDayAtItsEdgesInEveryZone)
{
    // Zones far from UTC on both sides make a comparison by UTC date fail, and the two Berlin days
    // make one that assumes 24 hours fail.
    const struct {
        const char* zone;
        QDate day;
    } places[] = {
        {"Pacific/Kiritimati", QDate(2026, 1, 14)}, // fourteen hours ahead of UTC
        {"Pacific/Pago_Pago", QDate(2026, 1, 14)},  // eleven hours behind
        {"Europe/Berlin", QDate(2026, 3, 29)},      // a 23-hour day
        {"Europe/Berlin", QDate(2026, 10, 25)},     // a 25-hour day
    };
    for (const auto& place : places) {
        const QTimeZone zone(place.zone);
        ASSERT_TRUE(zone.isValid()) << place.zone;
        const QDateTime start = place.day.startOfDay(zone);
        // The end is the start of the following day, not the start plus 24 hours. On the 23-hour
        // day that sum would land an hour into the next day, and on the 25-hour day it would stop
        // an hour short.
        const QDateTime end = place.day.addDays(1).startOfDay(zone);
        // The current time and the session are put at opposite ends of the day where possible, so
        // that a short time between them cannot pass for the same day. The start belongs to the
        // day and the end does not; sessions dated in the future do not count either.
        const struct {
            const char* name;
            QDateTime now;
            QDateTime date;
            bool today;
        } cases[] = {
            {"at the day's first moment", end.addSecs(-1), start, true},
            {"a moment before the day", end.addSecs(-1), start.addMSecs(-1), false},
            {"at the day's last moment", start, end.addMSecs(-1), true},
            {"the next day's first moment", start, end, false},
            {"the same instant", start.addSecs(3600), start.addSecs(3600), true},
            {"three days on", start.addSecs(3600), start.addDays(3), false},
            {"a year back", start.addSecs(3600), start.addYears(-1), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(place.zone) + " " + place.day.toString(Qt::ISODate).toStdString() +
                         ": " + c.name);
            // Two ids share the date, so the flag must be set for each id and not just for the
            // first or last entry.
            const std::vector<Companion::Done> history = {done("q", {}, {}, {}, c.date),
                                                          done("p", {}, {}, {}, c.date)};
            const auto tallies = Companion::tallies(history, c.now, zone);
            EXPECT_EQ(tallies.value("p").doneToday, c.today);
            EXPECT_EQ(tallies.value("q").doneToday, c.today);
            // The practice has no goals and lasts over 300 seconds, so its base is 0 and only the
            // -3 for today can show.
            EXPECT_DOUBLE_EQ(
                Companion::score(practice("p", {}, 600), Companion::Bucket::Day, history, {}, c.now, zone),
                c.today ? -3 : 0);
        }
    }
}

TEST(Companion, OneTallyPerIdAddsUpTheSameAsScoringEachPractice)
{
    const QDateTime now = berlinTime(12, 0);
    const std::vector<Practice> catalog = {practice("a", {}, 600), practice("b", {}, 600),
                                           practice("c", {}, 600)};
    // Interleaved outcomes of several ids, one unknown to the catalog; tallies keep each id's own order.
    const std::vector<Companion::Done> history = {done("a", "helpful", 5, 4.1),
                                                  done("b", "unhelpful", 2, 2.3),
                                                  done("x", "helpful"),
                                                  done("a", {}, 0.1, 0.3, berlinTime(8, 0)),
                                                  done("b", "not_helpful", 4, 3.9),
                                                  done("a", "helpful", 7, 6.8),
                                                  done("b", {}, {}, {}, berlinTime(0, 0)),
                                                  done("a", "helpful")};
    const auto tallies = Companion::tallies(history, now, berlin);
    // The tally has one entry per id in the history: "a", "b" and also "x", which no practice has.
    // "c" was never done and gets no entry, so value() returns an empty tally for it.
    EXPECT_EQ(tallies.size(), 3);
    for (const Practice& p : catalog) {
        SCOPED_TRACE(p.id.toStdString());
        // The comparison is exact on purpose. Changes such as 4.1 - 5 are not exact in binary, so
        // both ways of scoring must add them up in the same order to agree to the last bit.
        EXPECT_EQ(Companion::score(p, Companion::Bucket::Day, tallies.value(p.id), {"b"}),
                  Companion::score(p, Companion::Bucket::Day, history, {"b"}, now, berlin));
    }
    // The tally keeps the full count of 3; the limit of two is applied only when scoring.
    EXPECT_EQ(tallies.value("a").helpful, 3);
    // "unhelpful" and "not_helpful" go into the same count.
    EXPECT_EQ(tallies.value("b").unhelpful, 2);
    EXPECT_TRUE(tallies.value("b").doneToday);
    // "a" gets 4 for its ratings, 1 for a falling average and -3 for today, which makes 2. "c"
    // stays at 0 and "b" is far below it.
    EXPECT_EQ(suggestedId(catalog, history, {}, now), QString("a"));
}

TEST(Companion, OnlyEligiblePracticeIsOfferedWhateverItsScore)
{
    // Night, no "sleep" goal, done earlier today, rated unhelpful twice: 0 - 6 - 3.
    const std::vector<Practice> catalog = {practice("guide", {"sleep"}, 60, "learn"),
                                           practice("p", {"stress"}, 60)};
    const QDateTime now = berlinTime(22, 0);
    const std::vector<Companion::Done> history = {done("p", "unhelpful", {}, {}, berlinTime(21, 0)),
                                                  done("p", "unhelpful")};
    EXPECT_DOUBLE_EQ(Companion::score(catalog[1], Companion::Bucket::Night, history, {}, now, berlin), -9);
    // "guide" would score 3 at night but is a learn practice. A score of -9 is still offered, so
    // the search must not start from a best score of 0.
    EXPECT_EQ(suggestedId(catalog, history, {}, now), QString("p"));
}

TEST(Companion, NothingToOfferWithoutAnEligiblePractice)
{
    const QDateTime now = berlinTime(9, 0);
    // Both an empty catalog and one made up of learn practices give no suggestion, so callers have
    // to handle the missing value.
    EXPECT_FALSE(Companion::suggest({}, {}, {}, now, berlin));
    EXPECT_FALSE(Companion::suggest({practice("a", {"sleep"}, 60, "learn"), practice("b", {}, 60, "learn")},
                                    {}, {}, now, berlin));
}

TEST(Companion, EqualScoresGoToTheEarlierPracticeAndOnlyAHigherScoreReplacesIt)
{
    const QDateTime midday = berlinTime(12, 0);
    const std::vector<Practice> catalog = {practice("first", {}, 600), practice("second", {}, 600),
                                           practice("third", {}, 600)};
    EXPECT_EQ(suggestedId(catalog, {}, {}, midday), QString("first"));
    // Learn practices never take part, not even as the first one scored.
    std::vector<Practice> withLearnFirst = catalog;
    // At midday this one would score 3, two for stress and one for its length, and would beat the
    // others at 0 if it took part.
    withLearnFirst.insert(withLearnFirst.begin(), practice("guide", {"stress"}, 60, "learn"));
    EXPECT_EQ(suggestedId(withLearnFirst, {}, {}, midday), QString("first"));
    // A favourite's +1.5 lifts a later practice above the others.
    EXPECT_EQ(suggestedId(catalog, {}, {"third"}, midday), QString("third"));
    // Ids that match no practice are ignored.
    EXPECT_EQ(suggestedId(catalog, {done("gone", "helpful")}, {"gone"}, midday), QString("first"));
}

TEST(Companion, HistoryReadsCompletionPayloadsInOrder)
{
    auto record = [](Payload payload) {
        LocalRecord r;
        r.id = "r";
        r.kind = RecordKind::completion;
        r.payload = std::move(payload);
        return r;
    };
    // The second record holds a wrong type in nearly every field. The number 42 is read as the
    // text "42", while a bad date, a rating given as text and a null each become a missing value.
    std::vector<LocalRecord> records = {
        record({{"session_id", "quiet-rest"},
                {"date", "2026-01-14T08:00:00Z"},
                {"before", 6},
                {"after", 3.5},
                {"helpfulness", "helpful"}}),
        record({{"session_id", 42}, {"date", "not a date"}, {"before", "5"}, {"after", JSONValue()}}),
        record({}),
    };
    // The kind and the tombstone flag are the caller's business.
    records[2].kind = RecordKind::journal;
    records[2].deleted = true;

    const std::vector<Companion::Done> history = Companion::history(records);
    // Every record yields one entry in the same place, even the one with an empty payload. This is
    // an assertion because the entries are indexed below.
    ASSERT_EQ(history.size(), 3u);

    EXPECT_EQ(history[0].sessionId, QString("quiet-rest"));
    ASSERT_TRUE(history[0].date);
    EXPECT_EQ(*history[0].date, QDateTime(QDate(2026, 1, 14), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(history[0].before, 6.0);
    EXPECT_EQ(history[0].after, 3.5);
    EXPECT_EQ(history[0].helpfulness, QString("helpful"));

    EXPECT_EQ(history[1].sessionId, QString("42"));
    EXPECT_FALSE(history[1].date);
    EXPECT_FALSE(history[1].before) << "a numeric text is no rating";
    EXPECT_FALSE(history[1].after);
    EXPECT_EQ(history[1].helpfulness, QString());

    EXPECT_EQ(history[2].sessionId, QString());
    EXPECT_FALSE(history[2].date);
}

TEST(Companion, FavouritesAreTheSessionIdsOfTheRecords)
{
    LocalRecord a;
    a.payload = {{"session_id", "quiet-rest"}};
    LocalRecord b;
    b.payload = {{"session_id", "desk-reset"}};
    // The first record is passed twice; a set holds its id once.
    EXPECT_EQ(Companion::favouriteIds(std::vector<LocalRecord>{a, b, a}),
              (QSet<QString>{"quiet-rest", "desk-reset"}));
}
