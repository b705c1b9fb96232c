/*
 * Turns a start request into a complete plan without changing the request. Values are settled in
 * layers, each overwriting the one before: preferences, practice and queue entry give the
 * defaults, a saved mix then replaces master and levels, and a checkpoint replaces nearly all the
 * sound and timing values last. The order of the blocks therefore decides which source wins.
 */
#include "session/SessionPlan.h"

#include "core/Breathing.h"
#include "core/RecordKinds.h"

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

constexpr double defaultLevel = 0.35;
constexpr double defaultMaster = 0.6;
constexpr double defaultCycle = 10.0;

std::vector<double> sixLevels(const std::vector<double>& levels)
{
    // Always six entries: a shorter list is padded with 0 and a longer one is cut, so code that
    // indexes by layer stays in range.
    std::vector<double> out(6, 0.0);
    for (std::size_t i = 0; i < out.size() && i < levels.size(); ++i) {
        out[i] = unitValue(levels[i]);
    }
    return out;
}

} // namespace

double unitValue(double value)
{
    // The finite check comes first because clamp would let a NaN through and turn infinity into 1;
    // 1.7 gives 1, infinity gives 0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

SessionPlan planSession(const SessionRequest& request)
{
    const Preferences& preferences = request.preferences;
    const std::optional<SessionCheckpoint>& checkpoint = request.checkpoint;
    const std::optional<Payload>& mix = request.mix;
    const QStringList& layers = soundLayers;
    const bool startSilent = preferences.comfortOn(ComfortKey::startSilent);

    SessionPlan plan;
    plan.practice = request.practice;
    if (mix && !mix->empty()) {
        const auto name = mix->find(PayloadKey::name);
        if (name != mix->end() && !name->second.text().isEmpty()) {
            plan.practice.title = name->second.text();
        }
    }
    if (startSilent) {
        plan.practice.audioAsset.reset();
    }
    plan.queue = checkpoint && checkpoint->queue ? checkpoint->queue : request.queue;

    const RoutineStep* entry = nullptr;
    // An index outside the entries leaves `entry` null, so voice falls back to the preferences and
    // master to 0.6.
    if (plan.queue && plan.queue->index >= 0 && plan.queue->index < qint64(plan.queue->entries.size())) {
        entry = &plan.queue->entries[std::size_t(plan.queue->index)];
    }
    if (checkpoint && checkpoint->voice) {
        plan.voice = *checkpoint->voice;
    } else if (entry && entry->voice) {
        plan.voice = *entry->voice;
    } else {
        plan.voice = preferences.voice;
    }
    // A stored false counts too: it keeps sleep off even when the queue or the preference asks for
    // it.
    if (checkpoint && checkpoint->sleep) {
        plan.sleep = *checkpoint->sleep;
    } else {
        plan.sleep = (plan.queue && plan.queue->sleep) || preferences.comfortOn(ComfortKey::sleepMode);
    }
    plan.beforeRating = checkpoint && checkpoint->before ? int(*checkpoint->before) : -1;
    plan.paused = request.startPaused;

    // The practice's own sound at the usual level, unless the person starts silent or without tones.
    plan.levels.assign(6, 0.0);
    // Reads six names from `soundLayers`, which must hold at least that many; a sound that matches
    // none leaves every level at 0.
    for (int i = 0; i < 6; ++i) {
        if (layers[i] == plan.practice.sound) {
            plan.levels[std::size_t(i)] = defaultLevel;
        }
    }
    if (startSilent) {
        std::fill(plan.levels.begin(), plan.levels.end(), 0.0);
    } else if (preferences.comfortOn(ComfortKey::noTones)) {
        // The first two layers keep their level and the other four go silent.
        std::fill(plan.levels.begin() + 2, plan.levels.end(), 0.0);
    }
    plan.master = entry ? unitValue(entry->master) : defaultMaster;

    // The comfortable pace picks the pattern only until one has been stored; from then on the stored
    // pattern sets the cycle.
    if (request.storedPattern) {
        plan.cycle = Breathing::cycleLength(request.pattern);
    } else {
        double pace = defaultCycle;
        if (preferences.comfort && preferences.comfort->count(ComfortKey::pace)) {
            pace = preferences.pace();
            if (!std::isfinite(pace)) {
                pace = defaultCycle;
            }
        }
        plan.pattern = Breathing::patternForCycle(pace);
        // Measured from the chosen pattern, not from the pace, so that cycle and pattern agree.
        plan.cycle = Breathing::cycleLength(*plan.pattern);
    }

    if (mix) {
        // A mix may come from another device through sync: what is not a number in range is held.
        plan.master = unitValue(JSONValue::payloadNumber(PayloadKey::master, *mix) / 100.0);
        const auto found = mix->find(PayloadKey::levels);
        const Payload mixLevels = found == mix->end() ? Payload{} : found->second.objectValue();
        for (int i = 0; i < 6; ++i) {
            // Mix values are percentages: 35 becomes 0.35 and 250 is held at 1.
            plan.levels[std::size_t(i)] = unitValue(JSONValue::payloadNumber(layers[i], mixLevels) / 100.0);
        }
    }
    plan.quiet = plan.practice.mode == QStringLiteral("quiet") || plan.sleep;

    if (checkpoint) {
        plan.recordId = checkpoint->recordId;
        plan.elapsed = std::isfinite(checkpoint->elapsed) ? std::max(checkpoint->elapsed, 0.0) : 0.0;
        plan.levels = sixLevels(checkpoint->levels);
        plan.master = unitValue(checkpoint->master);
        plan.voiceVolume = unitValue(checkpoint->voiceVolume);
        // A fade of 90 is held at 60 seconds; one that is not finite becomes 10.
        plan.fadeSeconds = std::isfinite(checkpoint->fade) ? std::clamp(checkpoint->fade, 0.0, 60.0) : 10.0;
        plan.cycle = std::isfinite(checkpoint->cycle) ? checkpoint->cycle : defaultCycle;
        plan.display = checkpoint->display;
        plan.quiet = checkpoint->quiet;
        // A resumed session waits paused, whatever `startPaused` says.
        plan.paused = true;
    }
    return plan;
}

} // namespace veska
