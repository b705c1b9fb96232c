/*
 * Records each accepted utterance and raises the speaking flag, which stays up until stopNow or
 * the test lowers it.
 */
#include "tests/support/FakeSpeech.h"

#include "core/VeskaError.h"

namespace veska {

void FakeSpeech::speak(const QString& text, float rate, float volume)
{
    if (failSpeak) {
        throw VeskaError("No sound output device was found, so the sound cannot play.");
    }
    spoken.push_back({text, rate, volume});
    speaking = true;
}

void FakeSpeech::stopNow()
{
    ++stops;
    speaking = false;
}

} // namespace veska
