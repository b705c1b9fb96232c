#pragma once

#include "session/SpeechSynthesiser.h"

#include <vector>

namespace veska {

/// A test double of the speech synthesiser: keeps what it was asked to say.
class FakeSpeech final : public SpeechSynthesiser {
public:
    struct Utterance {
        QString text;
        float rate = 0;
        float volume = 0;
    };

    void speak(const QString& text, float rate, float volume) override;
    void stopNow() override;
    bool isSpeaking() const override { return speaking; }

    std::vector<Utterance> spoken;
    int stops = 0;
    bool speaking = false;
    bool failSpeak = false; // speak throws, as without a sound device
};

} // namespace veska
