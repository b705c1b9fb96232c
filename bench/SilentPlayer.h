#pragma once

// The player's environment for the benchmarks: fakes for the sound output, recordings, speech, chime and
// user defaults, so a benchmark never opens a sound device or writes the person's settings.

#include "session/PlayerEnvironment.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeRecordingPlayer.h"
#include "tests/support/FakeSpeech.h"
#include "tests/support/MemoryDefaults.h"

#include <memory>

namespace veska::bench {

inline PlayerEnvironment silentPlayer()
{
    PlayerEnvironment env;
    env.audioOutputs = FakeAudioOutput::factory(std::make_shared<FakeAudioOutput::State>());
    env.recordings = std::make_shared<FakeRecordingPlayerFactory>();
    env.speech = std::make_shared<FakeSpeech>();
    env.chime = [](float) {};
    env.defaults = std::make_shared<MemoryDefaults>();
    return env;
}

} // namespace veska::bench
