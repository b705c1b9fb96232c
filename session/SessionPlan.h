#pragma once

#include "core/Catalog.h"
#include "core/JSONValue.h"
#include "core/Preferences.h"
#include "core/RoutineQueue.h"
#include "core/SessionCheckpoint.h"

#include <QString>

#include <optional>
#include <vector>

namespace veska {

/// What a start is asked for: the practice with an optional saved mix, the checkpoint it resumes, the
/// routine queue it belongs to, and what the player knows of the person's choices.
struct SessionRequest {
    Practice practice;
    std::optional<Payload> mix;
    std::optional<SessionCheckpoint> checkpoint;
    /// The queue handed in; a checkpoint's own queue takes its place.
    std::optional<RoutineQueue> queue;
    bool startPaused = false;
    Preferences preferences;
    /// The breathing pattern the person stored (none before the first choice) and the one in force.
    std::optional<QString> storedPattern;
    QString pattern;
};

/// The session a request starts: everything known before any media is loaded.
struct SessionPlan {
    /// The practice as it is played: the mix's name as its title, no recording when starting silent.
    Practice practice;
    std::optional<RoutineQueue> queue;
    bool voice = false;
    bool sleep = false;
    bool quiet = false;
    bool paused = false;
    int beforeRating = -1;
    double master = 0;
    /// Six levels, in the order of the sound layers.
    std::vector<double> levels;
    /// The breathing pattern to choose (and store) from the comfortable pace; none keeps the stored one.
    std::optional<QString> pattern;
    /// The cycle in seconds once `pattern` (if any) is chosen.
    double cycle = 0;

    // What a checkpoint restores.
    std::optional<QString> recordId;
    double elapsed = 0;
    std::optional<double> voiceVolume;
    std::optional<double> fadeSeconds;
    std::optional<QString> display;
};

/// Works out the session of a request: title, voice, sleep, levels, pace and what a checkpoint restores.
/// Pure; the player applies it, loads the recording and starts.
SessionPlan planSession(const SessionRequest& request);

/// A level or volume from outside (a mix, a checkpoint): not finite gives 0, the rest is held within
/// 0...1.
double unitValue(double value);

} // namespace veska
