/*
 * Pins how a time in seconds becomes a point in a breathing cycle: the phase, its index, the
 * progress through it and a size derived from that progress. The expected values are literal table
 * rows, and a scoped trace names the failing row. Further tables tie pattern keys to their labels
 * and cycle lengths, and map a cycle length back to a key.
 */
#include "core/Breathing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace veska {
namespace {

TEST(Breathing, BreathAtChosenSecondsFollowsThePattern)
{
    const struct {
        const char* pattern;
        double t;
        const char* kind;
        int index;
        double progress;
        double size;
        const char* label;
    } cases[] = {
        {"calm", 2, "in", 0, 0.5, 0.49999999999999994, "Breathe in"},
        {"calm", 4, "out", 1, 0, 1, "Breathe out"},
        {"calm", 7, "out", 1, 0.5, 0.5, "Breathe out"},
        {"calm", 0, "in", 0, 0, 0, "Breathe in"},
        {"calm", 10, "in", 0, 0, 0, "Breathe in"},
        {"calm", -1, "out", 1, 0.8333333333333334, 0.06698729810778059, "Breathe out"},
        {"even", 3, "in", 0, 0.75, 0.8535533905932737, "Breathe in"},
        {"box", 13, "rest", 3, 0.25, 0, "Rest"},
        {"box", 4, "hold", 1, 0, 1, "Hold gently"},
        {"box", 10, "out", 2, 0.5, 0.5, "Breathe out"},
        {"relax478", 6, "hold", 1, 0.2857142857142857, 1, "Hold gently"},
        {"relax478", 18, "out", 2, 0.875, 1 - (1 - std::cos(M_PI * 0.875)) / 2, "Breathe out"},
        // An unknown key breathes like "calm".
        {"nope", 7, "out", 1, 0.5, 0.5, "Breathe out"},
        {"", 2, "in", 0, 0.5, 0.49999999999999994, "Breathe in"},
    };
    // Time wraps into one cycle, also from below zero: "calm" at -1 counts as 9, which is 5 of the
    // 6 seconds out, so progress is 5/6. A boundary belongs to the phase that starts there, so
    // second 4 is already "out" with progress 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(c.t));
        const Breathing::Breath b = Breathing::breath(QString::fromUtf8(c.pattern), c.t);
        EXPECT_EQ(b.kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(b.index, c.index);
        EXPECT_NEAR(b.progress, c.progress, 1e-12);
        // Size follows a cosine curve, not a straight line: "even" at 3 has progress 0.75 but size
        // (1 - cos(0.75π)) / 2, about 0.854. Rounding in that formula is why a tolerance is used.
        EXPECT_NEAR(b.size, c.size, 1e-12);
        EXPECT_EQ(b.label(), QString::fromUtf8(c.label));
    }
    // A kind that has no label of its own falls back to "Rest".
    EXPECT_EQ(Breathing::Breath{QStringLiteral("whatever")}.label(), QStringLiteral("Rest"));
}

TEST(Breathing, BreathOfATimeWithoutAMomentStaysAtTheCycleStart)
{
    // Neither value can be wrapped into a cycle, so the result must be the first phase at zero
    // instead of NaN spreading into progress and size.
    for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const Breathing::Breath b = Breathing::breath(QStringLiteral("calm"), t);
        EXPECT_EQ(b.kind, QStringLiteral("in"));
        EXPECT_EQ(b.progress, 0);
        EXPECT_EQ(b.size, 0);
    }
}

TEST(Breathing, PatternTablesCyclesAndPaces)
{
    EXPECT_EQ(Breathing::patterns(), (QStringList{"calm", "even", "slow", "box", "relax478"}));
    const struct {
        const char* key;
        const char* label;
        double cycle;
    } cases[] = {
        {"calm", "4 in · 6 out (calming)", 10},        {"even", "4 in · 4 out (even)", 8},
        {"slow", "5 in · 7 out (slow)", 12},           {"box", "Box · 4 in, hold, out, hold", 16},
        {"relax478", "4-7-8 · in, hold 7, out 8", 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Breathing::patternLabels().at(QString::fromUtf8(c.key)), QString::fromUtf8(c.label));
        EXPECT_EQ(Breathing::cycleLength(QString::fromUtf8(c.key)), c.cycle);
    }
    EXPECT_EQ(Breathing::cycleLength(QStringLiteral("unknown")), 10);

    const struct {
        double cycle;
        const char* pattern;
    } paces[] = {
        {8, "even"},   {12, "slow"}, {10, "calm"}, {8.5, "calm"},
        {9.5, "calm"}, {0, "calm"},  {-3, "calm"}, {std::numeric_limits<double>::quiet_NaN(), "calm"}};
    // Only an exact length selects its pattern here: 8 gives "even", while 8.5 is not rounded to
    // it and gives "calm", as do zero, a negative length and NaN.
    for (const auto& c : paces) {
        SCOPED_TRACE(c.cycle);
        EXPECT_EQ(Breathing::patternForCycle(c.cycle), QString::fromUtf8(c.pattern));
    }
}

} // namespace
} // namespace veska
