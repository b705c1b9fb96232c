/*
 * Pins the numbers that the sky drawings are made from, without making a widget. Each test builds
 * a Visuals::Sky or Visuals::NightSky for a fixed moment, hands it to SkyDrawing and compares the
 * returned rectangles, points, opacities and texts. Banner tests share a 600 by 84 area and the
 * night sky tests a 600 by 150 one, so expected values can be worked out by hand from fractions of
 * the size. Times are in UTC throughout.
 */
#include "design/logic/SkyDrawing.h"
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace veska {
namespace {

const QTimeZone utc = QTimeZone::utc();
constexpr double W = 600;
constexpr double H = 84;

Visuals::Sky skyAt(int y, int m, int d, int hh, int mm)
{
    return Visuals::sky(QDateTime(QDate(y, m, d), QTime(hh, mm), utc), utc);
}

// The expected coordinates are rounded, hence the tolerance of 0.01.
void expectPoint(const QPointF& p, double x, double y)
{
    EXPECT_NEAR(p.x(), x, 0.01);
    EXPECT_NEAR(p.y(), y, 0.01);
}

TEST(SkyDrawing, BannerOfAFullMoonNight)
{
    const Visuals::Sky sky = skyAt(2000, 1, 21, 22, 0);
    const SkyDrawing::BannerGeometry g = SkyDrawing::bannerGeometry(sky, W, H);
    EXPECT_EQ(SkyDrawing::bannerAccessibleLabel(sky), QStringLiteral("Night sky. A quiet night · full moon"));
    EXPECT_EQ(SkyDrawing::bannerCaption(sky), QStringLiteral("Night · A quiet night · full moon"));
    EXPECT_FALSE(g.sunUp);
    expectPoint(g.body, 171, 19.92);
    EXPECT_EQ(g.moon.center(), g.body);
    EXPECT_EQ(g.moon.width(), 22);
    EXPECT_FALSE(g.moonShadow) << "a full moon has no shadow";
    ASSERT_EQ(g.stars.size(), 36u);
    // The x is the scatter value for star 0 times the width: Visuals::noise(0, 21) is 0.711117,
    // and × 600 gives 426.67. Changing that function moves the painted stars.
    expectPoint(g.stars[0].rect.topLeft(), 426.67, 41.753);
    EXPECT_NEAR(g.stars[0].rect.width(), 2.313, 0.001);
    EXPECT_NEAR(g.stars[0].opacity, 0.647, 0.001);
    expectPoint(g.stars[1].rect.topLeft(), 124.512, 6.697);
    for (const auto& star : g.stars) {
        EXPECT_LE(star.rect.top(), H * 0.72);
        EXPECT_GE(star.rect.width(), 1.2);
        EXPECT_LE(star.rect.width(), 3.6);
    }
    // The arc's ellipse: centre (0.5 W, 0.93 H), radii 0.43 W and 0.8 H.
    expectPoint(g.arcEllipse.center(), 300, 78.12);
    EXPECT_NEAR(g.arcEllipse.width(), 516, 1e-9);
    EXPECT_NEAR(g.arcEllipse.height(), 134.4, 1e-9);
    expectPoint(g.hills.middle, 240, 70.56);
    expectPoint(g.hills.end, 600, 67.2);
}

// Stars go with the phase and not with the sun: at 17:30 it is dusk, with both stars and sun,
// while at 05:30 it is dawn, with the moon and no stars. Both times lie 11.5 of 12 hours along
// their arc, so the body stands at the same point: x = 300 + 258 × cos 7.5° = 555.79.
TEST(SkyDrawing, BannerByTimeOfDay)
{
    const struct {
        int hh, mm;
        bool stars;
        bool sunUp;
        double x, y;
        quint32 top;
    } cases[] = {
        {12, 0, false, true, 300, 10.92, 0x5E8FC2},
        {17, 30, true, true, 555.79, 69.35, 0x4B3E78},
        {5, 30, false, false, 555.79, 69.35, 0x3B4C7A},
        {0, 0, true, false, 300, 10.92, 0x0B1530},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hh) + ":" + std::to_string(c.mm));
        const Visuals::Sky sky = skyAt(2025, 6, 1, c.hh, c.mm);
        const SkyDrawing::BannerGeometry g = SkyDrawing::bannerGeometry(sky, W, H);
        EXPECT_EQ(g.stars.size(), c.stars ? 36u : 0u);
        EXPECT_EQ(g.sunUp, c.sunUp);
        expectPoint(g.body, c.x, c.y);
        // The mask drops the alpha byte that rgb() carries in its top eight bits.
        EXPECT_EQ(sky.top.rgb() & 0xFFFFFF, c.top);
        if (c.sunUp) {
            EXPECT_EQ(g.sun.center(), g.body);
            EXPECT_EQ(g.sun.width(), 26);
            EXPECT_EQ(g.sunGlow.width(), 52);
        }
    }
    EXPECT_EQ(SkyDrawing::bannerCaption(skyAt(2025, 6, 1, 12, 0)),
              QStringLiteral("Day · Daylight — a short reset fits well"));
}

TEST(SkyDrawing, MoonShadowCoversTheNewMoonAndShowsTheLitSide)
{
    // The reference new moon, 6 January 2000 at 18:14 UTC: the moon is shown (after 18:00) and unlit.
    const Visuals::Sky newMoon = Visuals::sky(QDateTime::fromSecsSinceEpoch(947182440, utc), utc);
    SkyDrawing::BannerGeometry g = SkyDrawing::bannerGeometry(newMoon, W, H);
    // The moon's geometry counts only while the sun is down, so this is settled before the shadow
    // is read.
    ASSERT_FALSE(g.sunUp);
    ASSERT_TRUE(g.moonShadow);
    // With nothing lit the shift is 0 × 22, so the shadow covers the disc exactly.
    EXPECT_EQ(*g.moonShadow, g.moon);

    // Waxing: the shadow moves left by lit × 22; waning: to the right.
    const Visuals::Sky waxing = skyAt(2000, 1, 14, 22, 0);
    g = SkyDrawing::bannerGeometry(waxing, W, H);
    ASSERT_TRUE(g.moonShadow);
    // The moon is about 8.16 days old here and about 0.58 lit, which puts the shadow some 12.8 to
    // the left and leaves the right side bright.
    EXPECT_NEAR(g.moonShadow->left() - g.moon.left(), -waxing.moonLit * 22, 1e-9);
    EXPECT_EQ(g.moonShadow->top(), g.moon.top());

    const Visuals::Sky waning = skyAt(2000, 1, 28, 22, 0);
    // Makes sure the date lies past the middle of the cycle, about 14.77 days, since the side of
    // the shadow depends on it. The age here is about 22.16 days.
    ASSERT_GT(waning.moonAge, 14.77);
    g = SkyDrawing::bannerGeometry(waning, W, H);
    ASSERT_TRUE(g.moonShadow);
    EXPECT_NEAR(g.moonShadow->left() - g.moon.left(), waning.moonLit * 22, 1e-9);
}

// A length of 120 seconds clears the one-minute minimum, so each record counts as a calm day and
// can give a star.
LocalRecord completion(const QString& id, const QDateTime& when)
{
    LocalRecord r;
    r.id = id;
    r.kind = RecordKind::completion;
    r.payload[PayloadKey::date] = JSONValue(Codec::isoDate(when));
    r.payload[PayloadKey::seconds] = JSONValue(120);
    return r;
}

TEST(SkyDrawing, NightSkyCardWithoutStars)
{
    const QDateTime now(QDate(2025, 3, 13), QTime(12, 0), utc);
    // A calm day long ago: no star, no legend, while the summary still counts the day.
    const Visuals::NightSky sky =
        Visuals::nightSky({completion(QStringLiteral("old"), now.addDays(-100))}, now, utc, 6);
    const SkyDrawing::NightSkyGeometry g = SkyDrawing::nightSkyGeometry(sky, 600, 150);
    EXPECT_EQ(g.panel, QRectF(0, 0, 600, 150));
    EXPECT_EQ(g.panelRadius, 14);
    ASSERT_EQ(g.separators.size(), 5u);
    // Six weeks across 600 give columns 100 wide, with a line at each of the five inner
    // boundaries. The lines keep 8 clear at top and bottom: 150 - 16 = 134.
    EXPECT_EQ(g.separators[0], QRectF(100, 8, 1, 134));
    EXPECT_EQ(g.separators[4], QRectF(500, 8, 1, 134));
    EXPECT_TRUE(g.stars.empty());
    EXPECT_TRUE(g.lines.empty());
    EXPECT_FALSE(SkyDrawing::nightSkyLegend(sky));
    EXPECT_EQ(sky.summary(),
              QStringLiteral("0 stars in the last 6 weeks · 1 calm day in all. Next: The Lantern at 7 "
                             "calm days (6 to go)."));
    // One week is one column, which has no inner boundary to mark.
    EXPECT_TRUE(
        SkyDrawing::nightSkyGeometry(Visuals::nightSky(std::vector<LocalRecord>{}, now, utc, 1), 600, 150)
            .separators.empty());
}

TEST(SkyDrawing, NightSkyCardJoinsEachWeeksStarsInTimeOrder)
{
    const QDateTime now(QDate(2025, 3, 13), QTime(12, 0), utc); // a Thursday
    const Visuals::NightSky sky = Visuals::nightSky({completion(QStringLiteral("c"), now.addSecs(-3600)),
                                                     completion(QStringLiteral("a"), now.addDays(-3)),
                                                     completion(QStringLiteral("b"), now.addDays(-2)),
                                                     completion(QStringLiteral("lone"), now.addDays(-8))},
                                                    now, utc, 6);
    // Sorted by time the stars are lone, a, b, c. The current week began on Monday 10 March, so a
    // (Monday), b (Tuesday) and c (Thursday) share the last column, while lone, on Wednesday 5
    // March, falls in the one before.
    ASSERT_EQ(sky.stars.size(), 4u);
    const SkyDrawing::NightSkyGeometry g = SkyDrawing::nightSkyGeometry(sky, 600, 150);
    ASSERT_EQ(g.lines.size(), 1u) << "a single star in a column draws no line";
    ASSERT_EQ(g.lines[0].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Index 0 is the lone star of the earlier week, so the joined ones start at 1.
        const Visuals::Star& star = sky.stars[i + 1];
        EXPECT_EQ(star.week, 5);
        EXPECT_EQ(g.lines[0][i], QPointF(star.x * 600, star.y * 150));
        EXPECT_GE(g.lines[0][i].x(), 500);
    }
    const SkyDrawing::StarDisc& disc = g.stars[0];
    // A practice of 120 seconds has size 1 + 120 / 600 = 1.2, drawn at 1.6 times that, with a glow
    // 2.6 times wider again. The glow's opacity is 0.12 of the star's: 0.8 × 0.12 = 0.096.
    EXPECT_NEAR(disc.radius, 1.2 * 1.6, 1e-12);
    EXPECT_NEAR(disc.glowRadius, 1.2 * 1.6 * 2.6, 1e-12);
    EXPECT_EQ(disc.opacity, 0.8);
    EXPECT_NEAR(disc.glowOpacity, 0.096, 1e-12);

    const auto legend = SkyDrawing::nightSkyLegend(sky);
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->stars, QStringLiteral("4"));
    // The four practices fall on four different days, so both counts are 4.
    EXPECT_EQ(legend->calmDays, QStringLiteral("4 days"));
}

} // namespace
} // namespace veska
