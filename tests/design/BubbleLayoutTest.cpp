#include "design/logic/BubbleLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veska {
namespace {

double distanceBetween(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

TEST(BubbleLayout, AHalfLevelSitsHalfwayOutWithAMiddleDiameter)
{
    const QSizeF area(500, 280);
    EXPECT_DOUBLE_EQ(BubbleLayout::ringRadius(area), 112);
    EXPECT_EQ(BubbleLayout::centre(area), QPointF(250, 140));
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(distanceBetween(BubbleLayout::bubbleCentre(area, i, 0.5), QPointF(250, 140)), 56, 1e-9);
    }
    EXPECT_DOUBLE_EQ(BubbleLayout::diameter(0.5), 54);
    EXPECT_DOUBLE_EQ(BubbleLayout::fillOpacity(0), 0.35);
    EXPECT_DOUBLE_EQ(BubbleLayout::fillOpacity(1), 0.975);
}

TEST(BubbleLayout, SilentBubblesSitOnTheRingAtTheirChannelAngles)
{
    const QSizeF area(500, 280);
    const QPointF c(250, 140);
    const double r = 112;
    const struct {
        std::size_t channel;
        QPointF where;
    } cases[] = {
        {0, c + QPointF(0, -r)},
        {1, c + QPointF(r * std::sqrt(3) / 2, -r / 2)},
        {2, c + QPointF(r * std::sqrt(3) / 2, r / 2)},
        {3, c + QPointF(0, r)},
        {4, c + QPointF(-r * std::sqrt(3) / 2, r / 2)},
        {5, c + QPointF(-r * std::sqrt(3) / 2, -r / 2)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.channel);
        EXPECT_NEAR(distanceBetween(BubbleLayout::bubbleCentre(area, k.channel, 0), k.where), 0, 1e-9);
        EXPECT_DOUBLE_EQ(BubbleLayout::diameter(0), 36);
        EXPECT_EQ(BubbleLayout::bubbleCentre(area, k.channel, 1), c);
    }
}

TEST(BubbleLayout, BadBoundLevelsAreDrawnHeldToTheirRange)
{
    const QSizeF area(500, 280);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(BubbleLayout::bubbleCentre(area, 0, nan), BubbleLayout::bubbleCentre(area, 0, 0));
    EXPECT_EQ(BubbleLayout::bubbleCentre(area, 0, -3), BubbleLayout::bubbleCentre(area, 0, 0));
    EXPECT_EQ(BubbleLayout::bubbleCentre(area, 0, 7), BubbleLayout::bubbleCentre(area, 0, 1));
    EXPECT_DOUBLE_EQ(BubbleLayout::diameter(nan), 36);
    EXPECT_DOUBLE_EQ(BubbleLayout::diameter(9), 72);
    EXPECT_DOUBLE_EQ(BubbleLayout::fillOpacity(-1), 0.35);
    EXPECT_EQ(BubbleLayout::spokenValue(nan), QStringLiteral("0 percent"));
    EXPECT_EQ(BubbleLayout::spokenValue(2), QStringLiteral("100 percent"));
    // An area with no room for a ring gives silence, not a division by zero.
    EXPECT_EQ(BubbleLayout::levelAt(QSizeF(0, 280), QPointF(0, 140)), 0);
}

TEST(BubbleLayout, ADragSetsTheLevelOfItsDistanceFromTheCentre)
{
    const QSizeF area(250, 280); // R = 100, centre (125, 140)
    ASSERT_DOUBLE_EQ(BubbleLayout::ringRadius(area), 100);
    const struct {
        QPointF point;
        double level;
    } cases[] = {
        {QPointF(125, 140), 1}, {QPointF(128, 140), 0.97}, {QPointF(125, 50), 0.1}, {QPointF(125, 40), 0},
        {QPointF(125, 10), 0},  {QPointF(-400, 900), 0},   {QPointF(185, 220), 0},  {QPointF(155, 180), 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(BubbleLayout::levelAt(area, c.point), c.level);
    }
}

TEST(BubbleLayout, HitsFindTheBubbleDrawnOnTop)
{
    const QSizeF area(250, 280);
    std::array<double, 6> levels{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(BubbleLayout::bubbleAt(area, levels, QPointF(125, 40)), 0u);
    EXPECT_EQ(BubbleLayout::bubbleAt(area, levels, QPointF(125, 240)), 3u);
    EXPECT_EQ(BubbleLayout::bubbleAt(area, levels, QPointF(125, 140)), std::nullopt);
    // Two bubbles at full level share the centre: the later one is on top.
    levels[1] = 1;
    levels[4] = 1;
    EXPECT_EQ(BubbleLayout::bubbleAt(area, levels, QPointF(125, 140)), 4u);
}

TEST(BubbleLayout, StepsMoveByFiveHundredthsHeldToTheRangeWithoutRounding)
{
    const struct {
        double level;
        int steps;
        double after;
    } cases[] = {{0.98, 1, 1}, {0.03, -1, 0}, {0.125, 1, 0.175}, {0.5, -1, 0.45}, {1, 1, 1}, {0, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " by " << c.steps);
        EXPECT_DOUBLE_EQ(BubbleLayout::stepped(c.level, c.steps), c.after);
    }
    EXPECT_EQ(BubbleLayout::spokenValue(0.999), QStringLiteral("99 percent"));
    EXPECT_EQ(BubbleLayout::spokenValue(0.5), QStringLiteral("50 percent"));
    // 0.29 × 100 is 28.999… in doubles; the level keeps its own percent, as the level rows show it.
    EXPECT_EQ(BubbleLayout::spokenValue(0.29), QStringLiteral("29 percent"));
    EXPECT_EQ(BubbleLayout::wholePercent(0.57), 57);
    EXPECT_EQ(BubbleLayout::wholePercent(0.735), 73);
    EXPECT_EQ(BubbleLayout::spokenValue(0), QStringLiteral("0 percent"));
}

} // namespace
} // namespace veska
