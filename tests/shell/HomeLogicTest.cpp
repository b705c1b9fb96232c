#include "shell/logic/HomeLogic.h"

#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

Practice practice(const QString& id, const QString& mode = "guided", const QString& title = {})
{
    Practice p;
    p.id = id;
    p.title = title.isEmpty() ? id : title;
    p.mode = mode;
    p.duration = 600;
    return p;
}

LocalRecord completion(const QString& sessionId, std::optional<QString> date)
{
    LocalRecord r;
    r.id = sessionId + date.value_or("-");
    r.kind = RecordKind::completion;
    r.payload = {{PayloadKey::sessionId, JSONValue(sessionId)}};
    if (date) {
        r.payload[PayloadKey::date] = JSONValue(*date);
    }
    return r;
}

QStringList ids(const std::vector<Practice>& practices)
{
    QStringList out;
    for (const Practice& p : practices) {
        out.append(p.id);
    }
    return out;
}

const std::vector<Practice> catalog = {practice("a"), practice("b"), practice("c"), practice("d"),
                                       practice("e")};

} // namespace

TEST(HomeLogic, AgainListsTheNewestDistinctCatalogPracticesUpToThree)
{
    const struct {
        const char* name;
        std::vector<LocalRecord> completions;
        QStringList shown;
    } cases[] = {
        {"none", {}, {}},
        {"five of one practice give one card",
         {completion("a", "2026-01-05"), completion("a", "2026-01-04"), completion("a", "2026-01-03"),
          completion("a", "2026-01-02"), completion("a", "2026-01-01")},
         {"a"}},
        {"four practices give the three newest, in stored order of no importance",
         {completion("a", "2026-01-01T08:00:00Z"), completion("d", "2026-01-04T08:00:00Z"),
          completion("b", "2026-01-02T08:00:00Z"), completion("c", "2026-01-03T08:00:00Z")},
         {"d", "c", "b"}},
        {"an older completion of a shown practice does not move it",
         {completion("b", "2026-01-01"), completion("a", "2026-01-03"), completion("b", "2026-01-02")},
         {"a", "b"}},
        {"unknown ids are skipped and do not count",
         {completion("gone", "2026-01-09"), completion("gone", "2026-01-08"), completion("a", "2026-01-07"),
          completion("gone2", "2026-01-06"), completion("b", "2026-01-05"), completion("c", "2026-01-04"),
          completion("d", "2026-01-03")},
         {"a", "b", "c"}},
        {"undated completions come last, in stored order",
         {completion("c", std::nullopt), completion("d", std::nullopt), completion("a", "2026-01-01"),
          completion("e", std::nullopt)},
         {"a", "c", "d"}},
        {"equal dates keep stored order",
         {completion("e", "2026-01-01"), completion("b", "2026-01-01"), completion("c", "2026-01-01"),
          completion("a", "2026-01-01")},
         {"e", "b", "c"}},
        {"an id sits where its newest record sorts, the earliest of equal ones",
         {completion("a", "2026-01-01"), completion("b", "2026-01-03"), completion("c", "2026-01-03"),
          completion("a", "2026-01-03"), completion("b", "2026-01-03"), completion("d", "2026-01-02")},
         {"b", "c", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(HomeLogic::recent(c.completions, catalog)), c.shown);
        // What the page knows before it goes through every record.
        EXPECT_EQ(HomeLogic::firstDone(c.completions, catalog).has_value(), !c.shown.empty());
    }
}

TEST(HomeLogic, RecentReturnsTheFirstCatalogPracticeOfAnId)
{
    const std::vector<Practice> twice = {practice("a", "guided", "First"), practice("a", "guided", "Second")};
    const auto shown = HomeLogic::recent(std::vector<LocalRecord>{completion("a", "2026-01-01")}, twice);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QString("First"));
}

TEST(HomeLogic, QuickStartsOfferTheRowsWhosePracticeExists)
{
    const auto& rows = HomeLogic::quickStartRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].accessibleLabel(), QString("Start a 2 min breathing pause"));
    EXPECT_EQ(rows[1].accessibleLabel(), QString("Start a 5 min quiet rest"));
    EXPECT_EQ(rows[0].badgeIcon, QString("breath"));
    EXPECT_EQ(rows[1].badgeIcon, QString("moon"));

    const struct {
        const char* name;
        std::vector<Practice> practices;
        std::vector<std::pair<QString, qint64>> offers;
    } cases[] = {
        {"empty catalog", {}, {}},
        {"both, the first quiet practice in catalog order",
         {practice("rest-one", "quiet"), practice("comfortable-breathing", "breathing"),
          practice("rest-two", "quiet")},
         {{"comfortable-breathing", 120}, {"rest-one", 300}}},
        {"no comfortable-breathing: only the 5 min button",
         {practice("desk-reset"), practice("rest-one", "quiet")},
         {{"rest-one", 300}}},
        {"mode is compared exactly",
         {practice("comfortable-breathing", "Quiet")},
         {{"comfortable-breathing", 120}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto offers = HomeLogic::quickStarts(c.practices);
        std::vector<std::pair<QString, qint64>> got;
        for (const auto& o : offers) {
            got.emplace_back(o.practice.id, o.row.seconds);
        }
        EXPECT_EQ(got, c.offers);
    }
}

TEST(HomeLogic, FeatureAndQuickPicksComeFromTheCatalogInTheirOwnOrder)
{
    const std::vector<Practice> practices = {practice("moonlit-shore"), practice("evening-body-scan"),
                                             practice("comfortable-breathing")};
    const auto feature = HomeLogic::featurePractice(practices);
    ASSERT_TRUE(feature);
    EXPECT_EQ(feature->id, QString("evening-body-scan"));
    EXPECT_FALSE(HomeLogic::featurePractice({practice("desk-reset")}));

    // "desk-reset" is missing and only its card goes.
    EXPECT_EQ(ids(HomeLogic::quickPicks(practices)), (QStringList{"comfortable-breathing", "moonlit-shore"}));
    EXPECT_TRUE(HomeLogic::quickPicks({}).empty());
}

TEST(HomeLogic, TimeChipsReadInMinutes)
{
    EXPECT_EQ(HomeLogic::timeChipMinutes(), (std::vector<qint64>{3, 5, 10}));
    EXPECT_EQ(HomeLogic::timeChipLabel(3), QString("≤ 3 min"));
    EXPECT_EQ(HomeLogic::timeChipLabel(10), QString("≤ 10 min"));
}

TEST(HomeLogic, BuiltInCatalogHasEveryPracticeThePageNames)
{
    const std::vector<Practice> builtIn = builtInCatalog().sessions;
    EXPECT_TRUE(HomeLogic::featurePractice(builtIn));
    EXPECT_EQ(HomeLogic::quickPicks(builtIn).size(), 3u);
    const auto offers = HomeLogic::quickStarts(builtIn);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[1].practice.id, QString("quiet-rest"));
}
