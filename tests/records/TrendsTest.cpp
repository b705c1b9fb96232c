/*
 * Checks how Trends turns journal records into one average point per local day, and the texts
 * shown beside those points. The tests build records with rated(), pass in a fixed "now" and pin
 * the time zone, so neither the machine's clock nor its zone can change a result. The averages are
 * followed through pointText, the choice of days through days().
 */
#include "records/logic/Trends.h"
#include "core/RecordKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

// With std::nullopt the rating key is left out altogether, which is a different case from a rating
// that cannot be read.
LocalRecord rated(const QString& type, const QString& date, std::optional<JSONValue> rating)
{
    // Counts on through the whole run, so no two records share an id.
    static int next = 0;
    LocalRecord r;
    r.id = QString::number(++next);
    r.kind = RecordKind::journal;
    r.payload = {{PayloadKey::type, JSONValue(type)}, {PayloadKey::date, JSONValue(date)}};
    if (rating) {
        r.payload[PayloadKey::rating] = *rating;
    }
    return r;
}

// Texts instead of dates keep a failed comparison readable, and the order of the points is kept.
QStringList days(const std::vector<Trends::Point>& points)
{
    QStringList out;
    for (const Trends::Point& p : points) {
        out << p.date.date().toString(Qt::ISODate);
    }
    return out;
}

const QString stress = QStringLiteral("stress");

} // namespace

TEST(Trends, ADaysAverageCountsAMissingOrUnreadableRatingAsZero)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 10), QTime(15, 0), Qt::LocalTime);
    // The average is (4 + 7) / 2 = 5.5.
    std::vector<LocalRecord> journal = {rated(stress, QStringLiteral("2025-03-09"), JSONValue(4)),
                                        rated(stress, QStringLiteral("2025-03-09"), JSONValue(7))};
    auto points = Trends::trend(journal, stress, 7, now);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(Trends::pointText(points[0]), QStringLiteral("5.5/10 · 2 entries"));
    // The spoken name carries six decimals, unlike the single one in the visible text.
    EXPECT_EQ(Trends::pointAccessibleName(points[0]), QStringLiteral("Daily average 5.500000 out of ten"));
    // A point stands at local midnight of its day, not at the moment of an entry.
    EXPECT_EQ(points[0].date, QDateTime(QDate(2025, 3, 9), QTime(0, 0), Qt::LocalTime));

    // The entry without a rating adds 0 to the sum but still counts: 11 / 3 = 3.67, shown as 3.7.
    journal.push_back(rated(stress, QStringLiteral("2025-03-09"), std::nullopt));
    EXPECT_EQ(Trends::pointText(Trends::trend(journal, stress, 7, now)[0]),
              QStringLiteral("3.7/10 · 3 entries"));
    // A text that reads as not-a-number counts as 0 too, never "nan/10".
    journal.push_back(rated(stress, QStringLiteral("2025-03-09"), JSONValue(QStringLiteral("nan"))));
    journal.push_back(rated(stress, QStringLiteral("2025-03-09"), JSONValue(QStringLiteral("inf"))));
    // A number in text form is used, while "nan" and "inf" give 0. The sum is 4 + 7 + 8 = 19 over
    // six entries, or 3.17, shown as 3.2.
    journal.push_back(rated(stress, QStringLiteral("2025-03-09"), JSONValue(QStringLiteral("8"))));
    EXPECT_EQ(Trends::pointText(Trends::trend(journal, stress, 7, now)[0]),
              QStringLiteral("3.2/10 · 6 entries"));
}

TEST(Trends, TheWindowRunsFromThePeriodAgoToTomorrowAndPointsComeEarliestFirst)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 10), QTime(15, 0), Qt::LocalTime);
    std::vector<LocalRecord> journal;
    // The days are out of order on purpose, to show the sorting. For 7 days back from the 10th,
    // the 3rd is already out, the 4th is in, the 11th is in as tomorrow and the 12th is out.
    for (int day : {12, 11, 3, 10, 4, 5}) {
        journal.push_back(rated(stress, QDate(2025, 3, day).toString(Qt::ISODate), JSONValue(5)));
    }
    journal.push_back(rated(stress, QStringLiteral("2025-01-20"), JSONValue(5)));
    EXPECT_EQ(days(Trends::trend(journal, stress, 7, now)),
              (QStringList{"2025-03-04", "2025-03-05", "2025-03-10", "2025-03-11"}));
    // Thirty days also take in the 3rd, and ninety days take in 20 January as well. The 12th stays
    // out of both because it lies after tomorrow.
    EXPECT_EQ(days(Trends::trend(journal, stress, 30, now)).size(), 5);
    EXPECT_EQ(days(Trends::trend(journal, stress, 90, now)).size(), 6);
}

TEST(Trends, OnlyLiveEntriesOfExactlyTheTypeWithAReadableDateCount)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 10), QTime(15, 0), Qt::LocalTime);
    // The rating 9 would lift the average if the tombstone were counted, and the same holds for
    // the record of another kind below.
    LocalRecord gone = rated(stress, QStringLiteral("2025-03-09"), JSONValue(9));
    gone.deleted = true;
    LocalRecord otherKind = rated(stress, QStringLiteral("2025-03-09"), JSONValue(9));
    otherKind.kind = RecordKind::completion;
    const std::vector<LocalRecord> journal = {
        otherKind,
        rated(QStringLiteral("Stress"), QStringLiteral("2025-03-09"), JSONValue(1)),
        rated(QString(), QStringLiteral("2025-03-09"), JSONValue(1)),
        rated(stress, QString(), JSONValue(1)),
        rated(stress, QStringLiteral("yesterday"), JSONValue(1)),
        gone,
    };
    EXPECT_TRUE(Trends::trend(journal, stress, 90, now).empty());
    // The type is matched with its case, so "Stress" finds its single entry, which the search for
    // "stress" passed over.
    EXPECT_TRUE(Trends::trend(journal, QStringLiteral("Stress"), 90, now).size() == 1);
    // Grouping does not look at the type: the "Stress" entry and the one with an empty type both
    // fall on the 9th and form one day. The others drop out for their kind, their deletion or
    // their date.
    EXPECT_EQ(Trends::groupByDay(journal).size(), 1u);
}

TEST(Trends, AMomentFallsOnItsLocalDay)
{
    // Tokyo is nine hours ahead of UTC, so 23:30 UTC on the 1st is 08:30 on the 2nd. It joins the
    // entry dated the 2nd, and the average is (6 + 2) / 2 = 4.0.
    test::ScopedTimeZone zone("Asia/Tokyo");
    const QDateTime now(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);
    const std::vector<LocalRecord> journal = {
        rated(stress, QStringLiteral("2025-03-01T23:30:00Z"), JSONValue(6)),
        rated(stress, QStringLiteral("2025-03-02"), JSONValue(2)),
    };
    const auto points = Trends::trend(journal, stress, 7, now);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].date.date(), QDate(2025, 3, 2));
    EXPECT_EQ(Trends::pointText(points[0]), QStringLiteral("4.0/10 · 2 entries"));
}

TEST(Trends, TextsOfThePageReadAsTheySay)
{
    EXPECT_EQ(Trends::periodLabel(7), QStringLiteral("7 days"));
    EXPECT_EQ(Trends::direction(QStringLiteral("sleep")), QStringLiteral("Higher = better"));
    EXPECT_EQ(Trends::direction(QStringLiteral("headache")), QStringLiteral("Higher = more intense"));

    LocalRecord completion;
    completion.kind = RecordKind::completion;
    completion.payload = {{PayloadKey::date, JSONValue(QStringLiteral("2025-03-01T08:00:00Z"))}};
    // An absent helpfulness reads "Not rated". An empty text that is present is shown as it
    // stands, so the caption then ends after the dot.
    EXPECT_EQ(Trends::completionCaption(completion), QStringLiteral("2025-03-01T08:00:00Z · Not rated"));
    completion.payload[PayloadKey::helpfulness] = JSONValue(QStringLiteral("helpful"));
    EXPECT_EQ(Trends::completionCaption(completion), QStringLiteral("2025-03-01T08:00:00Z · helpful"));
    completion.payload[PayloadKey::helpfulness] = JSONValue(QString());
    EXPECT_EQ(Trends::completionCaption(completion), QStringLiteral("2025-03-01T08:00:00Z · "));
}
