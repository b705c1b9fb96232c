#pragma once

#include "core/Catalog.h"
#include "session/AudioOutput.h"
#include "session/NowPlaying.h"
#include "session/UserDefaults.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veska {

class RecordingPlayerFactory;
class SpeechSynthesiser;
struct SessionCheckpoint;

/// Everything the session engine touches outside itself. The sound back-ends and the user defaults are
/// always handed in (the start-up code builds the real ones; tests hand in fakes and tick by hand). Any
/// other empty member takes the usual one: the monotonic clock, the step chime, no now-playing, the
/// model's media download and checkpoint writer, and a 250 ms timer.
struct PlayerEnvironment {
    /// Seconds on a clock that only moves forward (not the wall clock); the session time and the
    /// checkpoint throttle run on it.
    std::function<double()> uptime;
    /// Outputs for the synthesiser.
    AudioOutputFactory audioOutputs;
    /// Players for the practices' recordings.
    std::shared_ptr<RecordingPlayerFactory> recordings;
    std::shared_ptr<SpeechSynthesiser> speech;
    /// Rings the step chime at a volume (0...1).
    std::function<void(float volume)> chime;
    std::shared_ptr<NowPlaying> nowPlaying;
    std::shared_ptr<UserDefaults> defaults;
    /// The local file of a media id, downloaded first when needed; throws `VeskaError`.
    std::function<QCoro::Task<QString>(QString id)> fetchMedia;
    /// Writes a checkpoint into a folder; throws `VeskaError` when it cannot.
    std::function<void(const QString& folder, const SessionCheckpoint& checkpoint)> writeCheckpoint;
    /// The session clock's period; 0 makes no timer (the caller ticks by hand).
    int tickIntervalMs = 250;
};

} // namespace veska
