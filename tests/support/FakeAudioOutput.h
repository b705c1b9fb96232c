#pragma once

#include "session/AudioOutput.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace veska {

/// A test double of the sound device: nothing is played; the test pulls buffers itself, on its own
/// thread, the way the device's callback would. Converts a source of another rate through `State::convert`.
class FakeAudioOutput final : public AudioOutput {
public:
    /// What a test sets up and observes, shared by every output a factory makes.
    struct State {
        int deviceRate = 44100;
        bool noDevice = false;  // deviceRate and open throw, as without a sound card
        bool failStart = false; // start throws
        int opens = 0;
        int starts = 0;
        int pauses = 0;
        int closes = 0;
        FakeAudioOutput* latest = nullptr; // the output made last, while it exists
        /// Converts a source of another rate, as the real output does (the platform tests hand in the
        /// real resampler); without it such a source is refused.
        std::function<std::unique_ptr<AudioSource>(AudioSource& source, int rate)> convert;
    };

    explicit FakeAudioOutput(std::shared_ptr<State> state = std::make_shared<State>());
    ~FakeAudioOutput() override;

    int deviceRate() override;
    void open(AudioSource& source) override;
    bool isOpen() const override { return m_source != nullptr; }
    void start() override;
    void pause() override;
    void close() override;
    bool isRunning() const override { return m_source && m_running && !m_ended; }

    /// One buffer of `frames` frames as the device would play it: left and right. Silence unless running.
    std::array<std::vector<float>, 2> pull(unsigned long frames);

    State& state() { return *m_state; }

    /// Outputs that share `state`.
    static AudioOutputFactory factory(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
    AudioSource* m_source = nullptr;
    std::unique_ptr<AudioSource> m_converter;
    int m_sourceChannels = 2;
    bool m_running = false;
    bool m_ended = false;
};

} // namespace veska
