#include "core/Ambient.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veska {
namespace {

using test::idSet;

QStringList list(std::initializer_list<const char*> ids)
{
    QStringList out;
    for (const char* id : ids) {
        out.append(QString::fromUtf8(id));
    }
    return out;
}

TEST(Ambient, LevelFallsFromTheCentreToTheRingInHundredths)
{
    const struct {
        double x;
        double level;
    } cases[] = {
        {0, 1},
        {-0.3, 1},
        {0.333, 0.67},
        {0.995, 0.01},
        {0.996, 0},
        {1.4, 0},
        {1, 0},
        {0.03, 0.97},
        {0.9, 0.1},
        {0.125, 0.88},
        {0.5, 0.5},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::infinity(), 1},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Ambient::level(c.x), c.level);
    }
}

TEST(Ambient, DistanceIsTheInverseOfTheLevelHeldToTheRing)
{
    const struct {
        double level;
        double distance;
    } cases[] = {{0.25, 0.75}, {-1, 1}, {0, 1}, {1, 0}, {2, 0}, {0.5, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_DOUBLE_EQ(Ambient::distance(c.level), c.distance);
    }
    for (int hundredths = 0; hundredths <= 100; ++hundredths) {
        const double level = hundredths / 100.0;
        EXPECT_EQ(Ambient::level(Ambient::distance(level)), level) << hundredths;
    }
}

TEST(Ambient, VeilDarkensEvenlyOverTheChosenMinutesThenStays)
{
    const struct {
        int minutes;
        double elapsed;
        double fraction;
    } cases[] = {{0, 5000, 0}, {10, 300, 0.425}, {10, 600, 0.85}, {10, 6000, 0.85},
                 {10, 0, 0},   {-5, 300, 0},     {30, 900, 0.425}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min at " << c.elapsed << " s");
        EXPECT_DOUBLE_EQ(Ambient::dimFraction(c.minutes, c.elapsed), c.fraction);
    }
}

TEST(Ambient, SuggestionsScoreFirstPracticesTwiceAndBreakTiesById)
{
    const struct {
        QSet<QString> picked;
        int limit;
        QStringList expected;
    } cases[] = {
        {idSet({"neck", "shoulders", "upper-back"}), 3,
         list({"desk-reset", "release-tension", "outdoor-pause"})},
        {idSet({"jaw", "chest", "stomach"}), 3,
         list({"comfortable-breathing", "evening-body-scan", "release-tension"})},
        {idSet({"forehead"}), 3, list({"quiet-rest", "comfort-guide"})},
        {idSet({"forehead", "temples"}), 3, list({"quiet-rest", "comfort-guide"})},
        {idSet({"jaw", "chest", "stomach"}), 10,
         list({"comfortable-breathing", "evening-body-scan", "release-tension", "five-senses",
               "humming-pause", "worry-to-next-step"})},
        {idSet({"neck", "nowhere"}), 3, list({"release-tension", "desk-reset"})},
        {idSet({"nowhere"}), 3, {}},
        {{}, 3, {}},
        {idSet({"neck"}), 0, {}},
        {idSet({"neck"}), -2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringList(c.picked.values()).join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(Ambient::suggestions(c.picked, c.limit), c.expected);
    }
    EXPECT_EQ(Ambient::suggestions(idSet({"jaw"})), list({"release-tension", "humming-pause"}));
}

TEST(Ambient, HeadTestAndLabelsFollowTheTableNotThePickOrder)
{
    EXPECT_TRUE(Ambient::includesHead(idSet({"neck", "jaw"})));
    EXPECT_FALSE(Ambient::includesHead(idSet({"neck", "chest"})));
    EXPECT_FALSE(Ambient::includesHead({}));
    EXPECT_FALSE(Ambient::includesHead(idSet({"Jaw", "nowhere"})));

    EXPECT_EQ(Ambient::labels(idSet({"stomach", "forehead"})), QStringLiteral("Forehead, Stomach"));
    EXPECT_EQ(Ambient::labels({}), QString());
    EXPECT_EQ(Ambient::labels(idSet({"nowhere", "chest"})), QStringLiteral("Chest / breath"));
    QSet<QString> all;
    for (const Ambient::Area& a : Ambient::areas()) {
        all.insert(a.id);
    }
    EXPECT_EQ(Ambient::labels(all),
              QStringLiteral("Forehead, Temples, Around the eyes, Back of the head, Jaw, Neck, Shoulders, "
                             "Upper back, Chest / breath, Stomach"));
}

TEST(Ambient, TablesHoldTheirRowsInOrder)
{
    ASSERT_EQ(Ambient::areas().size(), 10u);
    EXPECT_EQ(Ambient::areas().front().id, QStringLiteral("forehead"));
    EXPECT_EQ(Ambient::areas().back().id, QStringLiteral("stomach"));
    int heads = 0;
    for (const Ambient::Area& a : Ambient::areas()) {
        EXPECT_EQ(a.practices.size(), 2) << a.id.toStdString();
        heads += a.head ? 1 : 0;
    }
    EXPECT_EQ(heads, 5);
    ASSERT_NE(Ambient::area(QStringLiteral("jaw")), nullptr);
    EXPECT_EQ(Ambient::area(QStringLiteral("jaw"))->y, 118);
    EXPECT_EQ(Ambient::area(QStringLiteral("Jaw")), nullptr);

    EXPECT_EQ(Ambient::channelNames().front(), QStringLiteral("Rain"));
    EXPECT_EQ(Ambient::channelNames().back(), QStringLiteral("528 Hz"));
    EXPECT_EQ(Ambient::channelAngles()[3], 90);
    EXPECT_EQ(Ambient::sceneMotion().at(QStringLiteral("Forest green")), QStringLiteral("mist"));
    EXPECT_EQ(Ambient::sceneMotion().at(QStringLiteral("My image")), QStringLiteral("none"));
    ASSERT_EQ(Ambient::motionOptions().size(), 5u);
    EXPECT_EQ(Ambient::motionOptions().front().label, QStringLiteral("Match the scene"));
    EXPECT_EQ(Ambient::motionOptions().back().label, QStringLiteral("Veska"));
    EXPECT_EQ(Ambient::dimOptions(), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_TRUE(Ambient::urgentHelp().startsWith(QStringLiteral("Get urgent medical help for a sudden")));
}

} // namespace
} // namespace veska
