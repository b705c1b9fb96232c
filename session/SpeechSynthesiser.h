#pragma once

#include <QString>

namespace veska {

/// Reads texts aloud through its own output, independent of the synthesiser. Main thread only; no call
/// waits for the speech to be made or played.
class SpeechSynthesiser {
public:
    virtual ~SpeechSynthesiser() = default;

    /// Speaks `text` with the default voice, in place of anything still being spoken. `rate` is on the
    /// scale 0...1 where 0.5 is an ordinary pace; `volume` is a linear gain 0...1. Throws `VeskaError`
    /// when the sound device cannot be used.
    virtual void speak(const QString& text, float rate, float volume) = 0;
    /// Silences what is being spoken from the next buffer on and drops what was waiting.
    virtual void stopNow() = 0;
    /// `stopNow`, and the output rests (no audio thread wakes for speech) until the next `speak`: for a
    /// paused or ended session, not between two steps.
    virtual void rest() { stopNow(); }
    /// An utterance is waiting, being made or being played.
    virtual bool isSpeaking() const = 0;
};

} // namespace veska
