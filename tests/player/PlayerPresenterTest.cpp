/*
 * Checks the player's display rules without any widget: plain values go in, and the texts, figure
 * state and flags to show come out. The figure tests share one input builder and change a single
 * field at a time, so each rule can be seen alone. Breath phases are compared with Visuals::breath
 * instead of being written out here. Much of the work is at the edges: zero lengths, negative and
 * NaN times, empty lists and ties.
 */
#include "player/logic/PlayerPresenter.h"

#include "design/logic/Look.h"
#include "design/logic/Visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veska {
namespace {

using namespace PlayerPresenter;

// Leaves sound, recording and steps at their defaults. The sound chip tests rely on that for their
// silent practice.
Practice practiceOf(qint64 duration, const QString& method = QStringLiteral("breathing"))
{
    Practice p;
    p.id = QStringLiteral("p");
    p.title = QStringLiteral("Evening calm");
    p.method = method;
    p.duration = duration;
    return p;
}

// Minutes are cut off, not rounded, and never fall below one: 119 seconds give 1, 150 give 2, and
// 0 still gives 1.
TEST(PlayerPresenter, SubtitleGivesWholeMinutesAndOneBelowAMinute)
{
    const struct {
        qint64 duration;
        qint64 minutes;
    } cases[] = {{0, 1}, {45, 1}, {59, 1}, {60, 1}, {119, 1}, {150, 2}, {600, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        EXPECT_EQ(subtitleMinutes(c.duration), c.minutes);
    }
    EXPECT_EQ(subtitle(practiceOf(45)),
              Look::methodLabel(QStringLiteral("breathing")) + QStringLiteral(" · 1 min"));
    EXPECT_EQ(subtitle(practiceOf(150)),
              Look::methodLabel(QStringLiteral("breathing")) + QStringLiteral(" · 2 min"));
    // With no practice loaded the subtitle is empty, not a method name with a length of one
    // minute.
    EXPECT_TRUE(subtitle(std::nullopt).isEmpty());
}

// The index counts from zero, so index 1 of three entries is shown as 2/3.
TEST(PlayerPresenter, RoutineChipNamesTheEntryOutOfAll)
{
    RoutineQueue queue;
    queue.name = QStringLiteral("Wind down");
    queue.entries.resize(3);
    queue.index = 1;
    EXPECT_EQ(routineLabel(queue), QStringLiteral("Wind down · 2/3"));
}

// The order of the cases is the rule: a recording comes first, then the loudest layer, then the
// voice, and last the two wordings for silence. "Off" means the practice has a sound that is
// turned down; "No audio" means it has none.
TEST(PlayerPresenter, SoundChipTakesTheFirstMatchingCase)
{
    Practice recorded = practiceOf(300);
    recorded.audioAsset = QStringLiteral("media-1");
    Practice withSound = practiceOf(300);
    withSound.sound = QStringLiteral("rain");
    const Practice silent = practiceOf(300);
    const std::vector<double> none(6, 0.0);
    // Layers 1 and 3 are equally loud. The lower index wins, so the chip says "Ocean" and does not
    // flicker between the two.
    const std::vector<double> tie = {0, 0.35, 0, 0.35, 0, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const struct {
        const char* name;
        // Held by reference, so the practices above must outlive the table, as they do in this
        // function.
        const Practice& practice;
        std::vector<double> levels;
        bool voice;
        QString icon;
        QString label;
        bool lit;
    } cases[] = {
        // A recording counts even when it failed to load: the practice names it.
        {"recording", recorded, tie, false, "headphones", "Audio", true},
        {"recording and voice", recorded, none, true, "headphones", "Audio + voice", true},
        {"two loudest layers", silent, tie, false, "waves", "Ocean", true},
        {"layer and voice",
         silent,
         {0.2, 0, 0, 0, 0, 0},
         true,
         Look::soundIcon("rain"),
         Look::soundLabel("rain") + " + voice",
         true},
        {"voice only", silent, none, true, "volume", "Voice", true},
        {"nothing to hear", silent, none, false, "mute", "No audio", false},
        {"sound set but all off", withSound, none, false, "mute", "Off", false},
        {"NaN levels", silent, {nan, nan, nan, nan, nan, nan}, false, "mute", "No audio", false},
        {"short list", silent, {}, false, "mute", "No audio", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoundChip chip = soundChip(c.practice, c.levels, c.voice);
        EXPECT_EQ(chip.icon, c.icon);
        EXPECT_EQ(chip.label, c.label);
        EXPECT_EQ(chip.lit, c.lit);
    }
    // NaN is passed over, and of the two layers at 0.1 the first is taken, so the result is 2.
    EXPECT_EQ(loudestLayer({0, nan, 0.1, 0.1}), 2);
    // -1 stands for no audible layer.
    EXPECT_EQ(loudestLayer({}), -1);
}

// A breathing session of 300 seconds. The verb is filled in as well, so a caption taken from it by
// mistake would show up as "Settle".
FigureInput breathingInput(const QString& pattern, const QString& display, double elapsed)
{
    FigureInput in;
    in.mode = QStringLiteral("breathing");
    in.pattern = pattern;
    in.display = display;
    in.elapsed = elapsed;
    in.duration = 300;
    in.verb = QStringLiteral("Settle");
    return in;
}

// The display setting decides whether anything is drawn, and the pattern decides what: a box for
// "box" and a disc for "calm".
TEST(PlayerPresenter, BoxPatternShowsTheBoxUnlessOnlyTextIsWanted)
{
    for (const char* display : {"Circle", "Static"}) {
        SCOPED_TRACE(display);
        EXPECT_EQ(figure(breathingInput("box", display, 5)).centre, Centre::Box);
    }
    const Figure text = figure(breathingInput("box", "Text", 5));
    EXPECT_EQ(text.centre, Centre::Nothing);
    // The caption still names the phase when nothing is drawn, because it is then the only guide
    // left.
    EXPECT_EQ(text.caption, Visuals::breath(QStringLiteral("box"), 5).label());
    EXPECT_EQ(figure(breathingInput("calm", "Circle", 5)).centre, Centre::Disc);
    EXPECT_EQ(figure(breathingInput("calm", "Text", 5)).centre, Centre::Nothing);
}

// Takes times in different parts of the breath, so the scale and caption are compared in more than
// one phase.
TEST(PlayerPresenter, BreathingDiscFollowsTheBreathOnlyWhileCircleAndMoving)
{
    for (double t : {0.5, 2.0, 3.9, 6.0, 8.5}) {
        SCOPED_TRACE(t);
        const Visuals::Breath breath = Visuals::breath(QStringLiteral("calm"), t);
        const Figure circle = figure(breathingInput("calm", "Circle", t));
        // A breath size of 0 gives a scale of 0.85 and a size of 1 gives 1.10.
        EXPECT_DOUBLE_EQ(circle.scale, 0.85 + 0.25 * breath.size);
        EXPECT_EQ(circle.caption, breath.label());

        // "Static" keeps scale 1 while the caption follows the phases.
        const Figure still = figure(breathingInput("calm", "Static", t));
        EXPECT_DOUBLE_EQ(still.scale, 1.0);
        EXPECT_EQ(still.caption, breath.label());

        FigureInput reduced = breathingInput("box", "Circle", t);
        // Reduced motion stops what glides, the scale and the progress along a side, but not what
        // steps: the box index, the caption and the arc go on.
        reduced.reducedMotion = true;
        const Figure calmBox = figure(reduced);
        EXPECT_DOUBLE_EQ(calmBox.scale, 1.0);
        EXPECT_DOUBLE_EQ(calmBox.boxProgress, 0.0);
        EXPECT_EQ(calmBox.boxIndex, Visuals::breath(QStringLiteral("box"), t).index);
        EXPECT_EQ(calmBox.caption, Visuals::breath(QStringLiteral("box"), t).label());
        EXPECT_DOUBLE_EQ(calmBox.arc, t / 300);
    }
}

// Pausing overrides both the breath and the pulse: the disc rests at scale 1 whatever the elapsed
// time.
TEST(PlayerPresenter, PausedFigureRestsAndSaysPaused)
{
    FigureInput in = breathingInput("calm", "Circle", 2);
    in.paused = true;
    const Figure f = figure(in);
    EXPECT_EQ(f.caption, QStringLiteral("Paused"));
    EXPECT_DOUBLE_EQ(f.scale, 1.0);
    in.mode = QStringLiteral("guided");
    EXPECT_DOUBLE_EQ(figure(in).scale, 1.0);
    EXPECT_EQ(figure(in).caption, QStringLiteral("Paused"));
}

TEST(PlayerPresenter, OtherModesPulseOverTenSecondsWithTheActionWord)
{
    // The pattern "box" and the display "Text" are set on purpose. Outside breathing mode neither
    // counts, and the disc is still shown.
    FigureInput in = breathingInput("box", "Text", 0);
    in.mode = QStringLiteral("guided");
    // Both start outside the possible range, so the first sample replaces them.
    double lowest = 2, highest = 0;
    // 401 samples of 0.025 seconds cover 0 to 10 seconds, one full pulse. They include 2.5
    // seconds, where the scale peaks at 0.95 + 0.06 = 1.01.
    for (int i = 0; i <= 400; ++i) {
        in.elapsed = i * 0.025;
        const Figure f = figure(in);
        EXPECT_EQ(f.centre, Centre::Disc);
        EXPECT_EQ(f.caption, QStringLiteral("Settle"));
        lowest = std::min(lowest, f.scale);
        highest = std::max(highest, f.scale);
    }
    EXPECT_NEAR(lowest, 0.89, 1e-9);
    EXPECT_NEAR(highest, 1.01, 1e-9);
    in.elapsed = 2.5;
    EXPECT_NEAR(figure(in).scale, 1.01, 1e-12);
    in.reducedMotion = true;
    EXPECT_DOUBLE_EQ(figure(in).scale, 1.0);
}

// The divisor is the length or 1, whichever is larger. A practice of length 0 at 0.5 seconds gives
// 0.5, and at 3 seconds the result is held at 1. A time of -4 gives 0.
TEST(PlayerPresenter, ProgressArcDividesByAtLeastOneSecondAndStopsFull)
{
    const struct {
        qint64 duration;
        double elapsed;
        double arc;
    } cases[] = {{0, 0, 0},     {0, 0.5, 0.5},   {1, 1, 1},   {0, 3, 1},
                 {300, 300, 1}, {300, 75, 0.25}, {300, -4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " s at " + std::to_string(c.elapsed));
        FigureInput in = breathingInput("calm", "Circle", c.elapsed);
        in.duration = c.duration;
        EXPECT_DOUBLE_EQ(figure(in).arc, c.arc);
    }
    // A NaN time with an empty pattern and display must still give a finite scale, an empty arc
    // and some caption, since a widget draws these values directly.
    FigureInput bad = breathingInput("", "", std::numeric_limits<double>::quiet_NaN());
    const Figure f = figure(bad);
    EXPECT_TRUE(std::isfinite(f.scale));
    EXPECT_DOUBLE_EQ(f.arc, 0);
    EXPECT_FALSE(f.caption.isEmpty());
}

// The wait counts to the start of the next step: 30 - 12.7 = 17.3 seconds is shown as 00:17, and
// 95 - 30 = 65 as 01:05.
TEST(PlayerPresenter, StepCardCountsOnlyFromTwoStepsAndHidesTheLastWait)
{
    const std::vector<Step> three = {{0, "Arrive"}, {30, "Soften"}, {95, "Rest"}};
    const StepCard first = stepCard(three, 0, 12.7, QStringLiteral("Arrive"));
    EXPECT_EQ(first.counter, QStringLiteral("1 / 3"));
    EXPECT_EQ(first.untilNext, QStringLiteral("00:17"));
    EXPECT_EQ(first.dots, 3);
    EXPECT_EQ(first.current, 0);
    EXPECT_EQ(first.text, QStringLiteral("Arrive"));
    EXPECT_EQ(stepCard(three, 1, 30, "Soften").untilNext, QStringLiteral("01:05"));
    // The last step has no next one, so the wait is absent rather than zero.
    const StepCard last = stepCard(three, 2, 100, QStringLiteral("Rest"));
    EXPECT_EQ(last.counter, QStringLiteral("3 / 3"));
    EXPECT_FALSE(last.untilNext.has_value());

    // With a single step there is nothing to count, so the counter and the dots go away as well.
    const StepCard one = stepCard({{0, "Only"}}, 0, 4, QStringLiteral("Only"));
    EXPECT_TRUE(one.counter.isEmpty());
    EXPECT_EQ(one.dots, 0);
    EXPECT_FALSE(one.untilNext.has_value());

    // Index 0 lies outside an empty list, so the steps must not be read before their number is
    // known.
    const StepCard empty = stepCard({}, 0, 4, QString());
    EXPECT_TRUE(empty.counter.isEmpty());
    EXPECT_EQ(empty.dots, 0);
    EXPECT_FALSE(empty.untilNext.has_value());
}

// 21:58:10 plus 185.6 seconds is just after 22:01:15. The expected text comes from the locale, so
// the test does not fix its way of writing times.
TEST(PlayerPresenter, EndTimeIsNowPlusRemainingInTheLocalesShortTime)
{
    const QDateTime now(QDate(2025, 3, 13), QTime(21, 58, 10));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(endTime(185.6, now, english), english.toString(QTime(22, 1, 15), QLocale::ShortFormat));
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(endTime(3600, now, german), QStringLiteral("22:58"));
    // An unknown remaining time counts as zero, which gives the current time.
    EXPECT_EQ(endTime(std::numeric_limits<double>::quiet_NaN(), now, german), QStringLiteral("21:58"));
}

// -1 means no rating. Taking a rating back, from 1 to -1, is a change and has to be saved too.
TEST(PlayerPresenter, CheckInSavesOnlyAChangedValue)
{
    EXPECT_FALSE(checkInSaves(-1, -1));
    EXPECT_TRUE(checkInSaves(-1, 5));
    EXPECT_TRUE(checkInSaves(5, 1));
    EXPECT_TRUE(checkInSaves(1, -1));
    EXPECT_FALSE(checkInSaves(3, 3));
}

} // namespace
} // namespace veska
