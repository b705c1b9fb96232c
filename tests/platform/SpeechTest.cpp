/*
 * Checks that spoken text becomes audible sound, that a stop takes effect at once, and that the
 * rate setting maps to a sensible pace. The speech object gets a fake output, and the tests act as
 * the device by pulling 512-frame buffers from state->latest while the speech is made. Their loops
 * end at a 20 s deadline, so speech that never comes fails the test instead of hanging it.
 */
#include "core/VeskaError.h"
#include "platform/EspeakSpeech.h"
#include "tests/support/FakeAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace veska {
namespace {

using State = FakeAudioOutput::State;
using namespace std::chrono_literals;

// Compares with exact zero, so even a faint leftover of speech counts as sound.
bool silent(const std::vector<float>& x)
{
    for (float v : x) {
        if (v != 0.0f) {
            return false;
        }
    }
    return true;
}

TEST(EspeakSpeech, RendersAShortPhraseToAudiblePcm)
{
    auto state = std::make_shared<State>();
    EspeakSpeech speech(FakeAudioOutput::factory(state));
    speech.speak(QStringLiteral("Breathe in slowly"), 0.43f, 1.0f);
    EXPECT_TRUE(speech.isSpeaking());
    ASSERT_NE(state->latest, nullptr);
    std::vector<float> pcm;
    std::size_t voiced = 0;
    double peak = 0, energy = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (speech.isSpeaking() && std::chrono::steady_clock::now() < deadline) {
        auto b = state->latest->pull(512);
        for (float v : b[0]) {
            peak = std::max(peak, double(std::abs(v)));
            energy += double(v) * v;
            // Counts samples rather than time, so silent buffers pulled before the speech is ready
            // do not lengthen the phrase. At 44100 Hz the bounds below are 8820 and 132300
            // samples.
            voiced += std::abs(v) > 1e-3f;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(speech.isSpeaking());
    EXPECT_GT(peak, 0.05);
    // A phrase of three words: between a fifth of a second and three seconds of sound.
    EXPECT_GT(voiced, 44100u / 5);
    EXPECT_LT(voiced, 3u * 44100);
    EXPECT_GT(energy, 1.0);
}

TEST(EspeakSpeech, StopSilencesTheNextBuffer)
{
    auto state = std::make_shared<State>();
    EspeakSpeech speech(FakeAudioOutput::factory(state));
    speech.speak(QStringLiteral("Let your shoulders drop. Notice the weight of your body resting. "
                                "Let each breath be slow and soft, and let the day go quiet around you."),
                 0.43f, 0.7f);
    std::vector<float> buffer;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    do {
        std::this_thread::sleep_for(1ms);
        buffer = state->latest->pull(512)[0];
    } while (silent(buffer) && std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(silent(buffer)) << "no speech came";

    speech.stopNow();
    EXPECT_FALSE(speech.isSpeaking());
    // Fifty buffers hold about 0.58 s of sound and the sleeps spread them over at least 100 ms, so
    // speech delivered late, after the stop, would show up too.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(silent(state->latest->pull(512)[0])) << "buffer " << i << " after the stop";
        std::this_thread::sleep_for(2ms);
    }
}

TEST(EspeakSpeech, UsesANaturalPaceAndReportsAMissingDevice)
{
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(0.5f), 175);
    EXPECT_NEAR(EspeakSpeech::wordsPerMinute(0.43f), 150, 1);
    // Not a number falls back to the pace of 0.5, and a rate far too high is held at 450.
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(std::nanf("")), 175);
    EXPECT_EQ(EspeakSpeech::wordsPerMinute(100.0f), 450);

    auto state = std::make_shared<State>();
    state->noDevice = true;
    EspeakSpeech speech(FakeAudioOutput::factory(state));
    EXPECT_THROW(speech.speak(QStringLiteral("Breathe out"), 0.43f, 0.7f), VeskaError);
    EXPECT_FALSE(speech.isSpeaking());
}

} // namespace
} // namespace veska
