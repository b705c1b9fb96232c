#pragma once

#include "core/Catalog.h"
#include "core/RoutineQueue.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace veska {

/// What the session screen shows, computed from the player's published fields. Pure: every input is
/// an argument (the clock and the locale too), so the screen recomputes all of it at each tick.
namespace PlayerPresenter {

/// Whole minutes of a practice's length as the subtitle gives them: 1 below a minute, else truncated.
qint64 subtitleMinutes(qint64 duration);
/// The practice's method label, " · ", the minutes and " min"; empty without a practice.
QString subtitle(const std::optional<Practice>& practice);

/// The routine chip's label: the routine's name, " · " and the entry's place ("Evening · 2/3").
QString routineLabel(const RoutineQueue& queue);

/// The first index holding the largest of the levels (ties go to the lower index; NaN counts as 0),
/// or -1 for an empty list.
int loudestLayer(const std::vector<double>& levels);

/// The header chip that says what is audible.
struct SoundChip {
    QString icon;
    QString label;
    /// Tinted with the accent colour (else the secondary colour).
    bool lit = false;
};
/// First match: the practice names a recording (loaded or not), the loudest layer is above 0, voice
/// guidance, the practice has nothing to hear, otherwise "Off".
SoundChip soundChip(const Practice& practice, const std::vector<double>& levels, bool sessionVoice);

/// What stands in the middle of the breathing figure.
enum class Centre {
    /// The moving box of box breathing.
    Box,
    /// Only the rings and the caption.
    Nothing,
    /// The gradient disc, drawn at `scale`.
    Disc,
};

/// The inputs of the breathing figure.
struct FigureInput {
    /// The practice's catalog mode ("breathing", "guided", ...).
    QString mode;
    QString pattern;
    /// "Circle", "Static" or "Text".
    QString display;
    double elapsed = 0;
    qint64 duration = 0;
    bool paused = false;
    bool reducedMotion = false;
    /// The practice's action word, the caption outside breathing mode.
    QString verb;
};

struct Figure {
    double scale = 1;
    QString caption;
    Centre centre = Centre::Disc;
    /// The box's phase and its progress (0 while resting).
    int boxIndex = 0;
    double boxProgress = 0;
    /// The part of the ring the progress arc covers, 0…1.
    double arc = 0;
};
Figure figure(const FigureInput& input);

/// The step card of the live face.
struct StepCard {
    /// "2 / 5"; empty with fewer than two steps (then no dots either).
    QString counter;
    /// Time to the next step as "%02d:%02d"; none on the last step.
    std::optional<QString> untilNext;
    QString text;
    /// Number of dots (0 with fewer than two steps) and the current one.
    int dots = 0;
    int current = 0;
};
StepCard stepCard(const std::vector<Step>& steps, int index, double elapsed, const QString& text);

/// The wall-clock time at which the session ends: `now` plus `remaining` seconds, as the locale's
/// short time without a date.
QString endTime(double remaining, const QDateTime& now, const QLocale& locale = QLocale());

/// Whether a new check-in value is saved: only a change is (so "Skip" with nothing chosen writes nothing).
bool checkInSaves(int before, int after);

} // namespace PlayerPresenter

} // namespace veska
