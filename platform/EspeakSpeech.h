#pragma once

#include "session/AudioOutput.h"
#include "session/SpeechSynthesiser.h"

#include <memory>
#include <thread>

namespace veska {

/// Speech from the espeak-ng library. One worker thread makes all of espeak-ng's calls (the library is
/// not thread-safe), converts its 22,050 Hz PCM to the device's rate and queues it in tagged blocks;
/// the output's callback plays only the blocks of the current utterance, so a stop is heard at the
/// next buffer. No voice is chosen: espeak-ng's default voice speaks. Once an utterance has been heard
/// to its end (or stopped) the output may rest until the next one.
class EspeakSpeech final : public SpeechSynthesiser {
public:
    explicit EspeakSpeech(AudioOutputFactory outputs = {});
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void speak(const QString& text, float rate, float volume) override;
    void stopNow() override;
    void rest() override;
    bool isSpeaking() const override;

    /// espeak-ng's words per minute for a rate on the 0...1 scale (0.5 = espeak-ng's ordinary 175).
    static int wordsPerMinute(float rate);

private:
    struct Shared;
    class Source;
    void run();

    AudioOutputFactory m_outputs;
    std::unique_ptr<Shared> m_shared;
    std::unique_ptr<Source> m_source;
    std::unique_ptr<AudioOutput> m_output;
    std::uint64_t m_spokenGeneration = 0;
    std::thread m_worker;
};

} // namespace veska
