/*
 * Checks the function that turns a scene's kind, rain, dimming minutes, reduced motion, size and
 * time into a list of shapes to draw. The tests pass the time in as a number, so they need neither
 * a clock nor a window, and then look at the layers, order, positions or opacity of the list. The
 * wave test works out its expected values from Visuals::noise, so it is tied to the formulas
 * behind the shapes.
 */
#include "design/logic/AmbientMotion.h"
#include "design/logic/Visuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace veska {
namespace {

using AmbientMotion::Layer;
using AmbientMotion::Shape;

// A layer without shapes gets no entry, so comparing whole maps also fails when a layer turns up
// that the case does not list.
std::map<Layer, int> countByLayer(const std::vector<Shape>& shapes)
{
    std::map<Layer, int> counts;
    for (const Shape& s : shapes) {
        ++counts[s.layer];
    }
    return counts;
}

TEST(AmbientMotion, EachKindDrawsItsCountsWithRainOverItAndTheVeilLast)
{
    // The kind is matched by exact case: "Waves" yields no shapes at all, while "none" still lets
    // rain and the veil through.
    const struct {
        const char* kind;
        bool rain;
        int dim;
        std::map<Layer, int> counts;
    } cases[] = {
        {"waves", false, 0, {{Layer::Wave, 26}}},
        {"stars", false, 0, {{Layer::Star, 70}}},
        {"mist", false, 0, {{Layer::MistBank, 7}, {Layer::Mote, 14}}},
        {"waves", true, 10, {{Layer::Wave, 26}, {Layer::Rain, 90}, {Layer::Veil, 1}}},
        {"mist", true, 0, {{Layer::MistBank, 7}, {Layer::Mote, 14}, {Layer::Rain, 90}}},
        {"none", false, 10, {{Layer::Veil, 1}}},
        {"none", true, 10, {{Layer::Rain, 90}, {Layer::Veil, 1}}},
        {"Waves", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " rain " << c.rain << " dim " << c.dim);
        // The time has to be past 0, because a veil that is still clear is left out of the list
        // and the rows with dim 10 expect one.
        const auto shapes =
            AmbientMotion::ambientShapes(QString::fromUtf8(c.kind), c.rain, c.dim, false, 640, 400, 120);
        EXPECT_EQ(countByLayer(shapes), c.counts);
        // Back to front: the motion layer, then rain, then the veil.
        EXPECT_TRUE(std::is_sorted(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
            // Waves, stars, mist banks and motes share rank 0, so their order among themselves is
            // left open.
            auto rank = [](Layer l) { return l == Layer::Veil ? 2 : l == Layer::Rain ? 1 : 0; };
            return rank(a.layer) < rank(b.layer);
        }));
    }
}

TEST(AmbientMotion, ReducedMotionLeavesOnlyTheVeil)
{
    EXPECT_TRUE(AmbientMotion::ambientShapes(QStringLiteral("waves"), true, 0, true, 640, 400, 300).empty());
    // A dim of 10 minutes is 600 seconds. Halfway, 300 / 600 * 0.85 gives 0.425; from 600 seconds
    // on the veil stays at 0.85, so the picture never goes fully black.
    const struct {
        double t;
        double opacity;
    } cases[] = {{300, 0.425}, {600, 0.85}, {6000, 0.85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto shapes =
            AmbientMotion::ambientShapes(QStringLiteral("stars"), true, 10, true, 640, 400, c.t);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].layer, Layer::Veil);
        EXPECT_EQ(shapes[0].rect, QRectF(0, 0, 640, 400));
        EXPECT_EQ(shapes[0].rgb, 0x000000u);
        EXPECT_DOUBLE_EQ(shapes[0].opacity, c.opacity);
    }
    // At the start the veil is clear and so not drawn at all.
    EXPECT_TRUE(AmbientMotion::ambientShapes(QStringLiteral("none"), false, 10, false, 640, 400, 0).empty());
}

TEST(AmbientMotion, EqualInputsGiveAnEqualPictureAndTimeMovesIt)
{
    for (const char* kind : {"waves", "stars", "mist"}) {
        SCOPED_TRACE(kind);
        const QString k = QString::fromUtf8(kind);
        const auto once = AmbientMotion::ambientShapes(k, true, 20, false, 1280, 800, 42.5);
        EXPECT_EQ(once, AmbientMotion::ambientShapes(k, true, 20, false, 1280, 800, 42.5));
        EXPECT_NE(once, AmbientMotion::ambientShapes(k, true, 20, false, 1280, 800, 43.5));
    }
}

TEST(AmbientMotion, AWaveLeavingAtTheRightEdgeReentersWholeFromTheLeft)
{
    const double w = 640;
    const double h = 400;
    // A wave's left edge runs from -length to w, a path of w + length. At time 0 wave i has
    // already covered noise(i, 3) * w of it, so the rest divided by the speed is the moment it
    // wraps. Length and speed repeat the formulas of the shapes and must change together with
    // them.
    for (int i : {0, 7, 25}) {
        SCOPED_TRACE(i);
        const double length = 30 + 90 * Visuals::noise(i, 2);
        const double speed = 6 + 10 * Visuals::noise(i, 4);
        // The moment the wave's left edge reaches w: one whole wrap after its start.
        const double wrap = (w + length - Visuals::noise(i, 3) * w) / speed;
        // Without rain or dimming the list holds waves alone, so index i is wave i.
        auto waveAt = [&](double t) {
            return AmbientMotion::ambientShapes(QStringLiteral("waves"), false, 0, false, w, h, t).at(i).rect;
        };
        const QRectF before = waveAt(wrap - 0.001);
        const QRectF after = waveAt(wrap + 0.001);
        // The tolerance of 0.02 covers a millisecond of travel at up to 20 units a second.
        EXPECT_NEAR(before.left(), w, 0.02);
        EXPECT_NEAR(after.left(), -length, 0.02);
        EXPECT_DOUBLE_EQ(after.width(), length);
        EXPECT_DOUBLE_EQ(after.height(), 1.5);
        EXPECT_EQ(before.top(), after.top());
        for (double t : {0.0, 10.0, wrap, 1000.0}) {
            const QRectF r = waveAt(t);
            EXPECT_GE(r.left(), -length - 1e-9);
            EXPECT_LT(r.left(), w);
            EXPECT_GE(r.top(), 0.62 * h);
            EXPECT_LE(r.top(), 0.98 * h);
        }
    }
}

TEST(AmbientMotion, ShapesStayWithinTheirBands)
{
    const double w = 800;
    const double h = 500;
    const double t = 77;
    for (const Shape& s : AmbientMotion::ambientShapes(QStringLiteral("stars"), true, 0, false, w, h, t)) {
        if (s.layer == Layer::Star) {
            EXPECT_GE(s.rect.width(), 1.2);
            EXPECT_LE(s.rect.width(), 3.6);
            EXPECT_LE(s.rect.top(), 0.7 * h);
            EXPECT_GE(s.opacity, 0.25 - 1e-12);
            EXPECT_LE(s.opacity, 0.85 + 1e-12);
        } else {
            ASSERT_EQ(s.layer, Layer::Rain);
            EXPECT_GE(s.line.x1(), -20);
            EXPECT_LE(s.line.x1(), w + 20);
            EXPECT_GE(s.line.y1(), -26);
            EXPECT_LT(s.line.y1(), h);
            // Slanting left as it falls.
            EXPECT_NEAR(s.line.x2() - s.line.x1(), -0.12 * (s.line.y2() - s.line.y1()), 1e-9);
        }
    }
    for (const Shape& s : AmbientMotion::ambientShapes(QStringLiteral("mist"), false, 0, false, w, h, t)) {
        if (s.layer == Layer::MistBank) {
            EXPECT_DOUBLE_EQ(s.rect.width(), 0.56 * w);
            // A bank is 0.56 * w wide, so half of it is 0.28 * w. With its centre at -0.3 * w or
            // 1.3 * w it lies wholly outside the picture, and its jump from one side to the other
            // is not seen.
            EXPECT_GE(s.rect.center().x(), -0.3 * w - 1e-9);
            EXPECT_LT(s.rect.center().x(), 1.3 * w);
            EXPECT_DOUBLE_EQ(s.opacity, 0.16);
        } else {
            EXPECT_EQ(s.rect.size(), QSizeF(4, 4));
        }
    }
}

} // namespace
} // namespace veska
