/*
 * Turns player values into the texts, icons and numbers that a screen draws, keeping no state
 * between calls. Elapsed and remaining times pass through finiteSeconds before arithmetic, so NaN,
 * endless or negative input ends up as zero. soundChip relies on loudestLayer for its pick, figure
 * blends a breath phase with the pause and motion settings, and stepCard and endTime cap their
 * seconds before converting them to integers.
 */
#include "player/logic/PlayerPresenter.h"

#include "design/logic/Look.h"
#include "design/logic/Visuals.h"
#include "session/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace veska::PlayerPresenter {

namespace {

const QString voiceSuffix = QStringLiteral(" + voice");

// The step clock and the end time take whole seconds; a NaN or endless value shows as none.
double finiteSeconds(double seconds)
{
    // The finite test has to come first: std::max(NaN, 0.0) returns NaN, and infinity would pass
    // through as well.
    return std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

} // namespace

qint64 subtitleMinutes(qint64 duration)
{
    // 59 gives 1 and 119 also gives 1; 120 is the first length that gives 2.
    return duration < 60 ? 1 : duration / 60;
}

QString subtitle(const std::optional<Practice>& practice)
{
    if (!practice) {
        return QString();
    }
    return Look::methodLabel(practice->method) + QStringLiteral(" · ") +
           QString::number(subtitleMinutes(practice->duration)) + QStringLiteral(" min");
}

QString routineLabel(const RoutineQueue& queue)
{
    return queue.name + QStringLiteral(" · ") + QString::number(queue.index + 1) + QLatin1Char('/') +
           QString::number(qint64(queue.entries.size()));
}

int loudestLayer(const std::vector<double>& levels)
{
    int loudest = -1;
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A comparison with NaN is false, so without this a list holding just NaN would give -1
        // instead of 0.
        const double level = std::isnan(levels[i]) ? 0.0 : levels[i];
        // Strictly greater: a tie keeps the lower layer.
        if (level > best) {
            best = level;
            loudest = int(i);
        }
    }
    return loudest;
}

SoundChip soundChip(const Practice& practice, const std::vector<double>& levels, bool sessionVoice)
{
    const QString suffix = sessionVoice ? voiceSuffix : QString();
    if (Look::hasAudio(practice)) {
        return {QStringLiteral("headphones"), QStringLiteral("Audio") + suffix, true};
    }
    const int loudest = loudestLayer(levels);
    const QStringList& keys = PlayerModel::layerKeys();
    // The index is -1 for an empty list and may exceed the known keys for a long one, so both ends
    // are checked before either list is read. A loudest level of 0 falls through to the voice and
    // mute cases.
    if (loudest >= 0 && loudest < keys.size() && levels[std::size_t(loudest)] > 0) {
        const QString& key = keys[loudest];
        return {Look::soundIcon(key), Look::soundLabel(key) + suffix, true};
    }
    if (sessionVoice) {
        return {QStringLiteral("volume"), QStringLiteral("Voice"), true};
    }
    if (PlayerModel::hasNoAudio(practice)) {
        return {QStringLiteral("mute"), QStringLiteral("No audio"), false};
    }
    return {QStringLiteral("mute"), QStringLiteral("Off"), false};
}

Figure figure(const FigureInput& input)
{
    const double elapsed = finiteSeconds(input.elapsed);
    const Visuals::Breath breath = Visuals::breath(input.pattern, elapsed);
    // Reduced motion and pause both stop the movement, but only a pause replaces the caption.
    const bool resting = input.reducedMotion || input.paused;
    const bool breathing = input.mode == QStringLiteral("breathing");

    Figure f;
    if (breathing) {
        // A breath size of 0 draws at 0.85 and a size of 1 at 1.1.
        f.scale = input.display == QStringLiteral("Circle") && !resting ? 0.85 + 0.25 * breath.size : 1.0;
    } else {
        // A slow ten-second swing between 0.89 and 1.01: at 2.5 seconds the sine is 1, which gives
        // 1.01.
        f.scale = resting ? 1.0 : 0.95 + 0.06 * std::sin(2 * std::numbers::pi * elapsed / 10);
    }
    if (input.paused) {
        f.caption = QStringLiteral("Paused");
    } else if (breathing) {
        f.caption = breath.label();
    } else {
        f.caption = input.verb;
    }
    // The box wins over the "Static" display too; with "Text" the box pattern falls to the next
    // case and shows no centre.
    if (breathing && input.pattern == QStringLiteral("box") && input.display != QStringLiteral("Text")) {
        f.centre = Centre::Box;
    } else if (breathing && input.display == QStringLiteral("Text")) {
        f.centre = Centre::Nothing;
    } else {
        f.centre = Centre::Disc;
    }
    f.boxIndex = breath.index;
    f.boxProgress = resting ? 0.0 : breath.progress;
    // A practice of no length still draws: the ring divides by at least one second.
    f.arc = std::clamp(elapsed / std::max(double(input.duration), 1.0), 0.0, 1.0);
    return f;
}

StepCard stepCard(const std::vector<Step>& steps, int index, double elapsed, const QString& text)
{
    StepCard card;
    card.text = text;
    const int n = int(steps.size());
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its
    // bounds in order.
    const int i = std::clamp(index, 0, std::max(n - 1, 0));
    if (n >= 2) {
        card.counter = QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n);
        card.dots = n;
        card.current = i;
    }
    if (i + 1 < n) {
        // The outer call turns a next step that is already due into 00:00 rather than a negative
        // time.
        const double left = finiteSeconds(double(steps[std::size_t(i + 1)].at) - finiteSeconds(elapsed));
        // Fractions are dropped, so 65.9 shows 01:05. The cap limits the text to 5999:59.
        const qint64 whole = qint64(std::min(left, 359999.0));
        card.untilNext = QString::asprintf("%02lld:%02lld", static_cast<long long>(whole / 60),
                                           static_cast<long long>(whole % 60));
    }
    return card;
}

QString endTime(double remaining, const QDateTime& now, const QLocale& locale)
{
    // The cap keeps the conversion to an integer in range; NaN or endless input gives the time of
    // `now`.
    const qint64 seconds = qint64(std::min(finiteSeconds(remaining), 1.0e9));
    return locale.toString(now.addSecs(seconds).time(), QLocale::ShortFormat);
}

bool checkInSaves(int before, int after)
{
    return before != after;
}

} // namespace veska::PlayerPresenter
