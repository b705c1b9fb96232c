#include "core/VeskaError.h"
#include "platform/PortAudioOutput.h"
#include "session/SynthRenderer.h"
#include "tests/support/FakeAudioOutput.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>
#include <thread>

namespace veska {
namespace {

using State = FakeAudioOutput::State;
const std::array<double, 6> silent{};
const std::array<double, 6> oceanOnly{0, 0.35, 0, 0, 0, 0};

TEST(SynthEngine, StartsOnlyForAnAudibleLayerAndNeverStopsForSilence)
{
    auto state = std::make_shared<State>();
    SynthRenderer renderer;
    SynthEngine engine(renderer, FakeAudioOutput::factory(state));

    engine.startIfNeeded(silent);
    const std::array<double, 6> notANumber{std::nan(""), -1, 0, 0, 0, 0};
    engine.startIfNeeded(notANumber);
    EXPECT_EQ(state->opens, 0);
    EXPECT_FALSE(engine.hasSource());

    engine.startIfNeeded(oceanOnly);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(state->opens, 1);
    EXPECT_EQ(state->starts, 1);

    engine.startIfNeeded(oceanOnly); // already running: left alone
    engine.startIfNeeded(silent);    // silence: a running output goes on
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(state->starts, 1);
    EXPECT_EQ(state->pauses, 0);
}

TEST(SynthEngine, PausedOutputRestartsWithItsSourceAndStopDetachesIt)
{
    auto state = std::make_shared<State>();
    SynthRenderer renderer;
    SynthEngine engine(renderer, FakeAudioOutput::factory(state));
    engine.startIfNeeded(oceanOnly);
    engine.pause();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(engine.hasSource());
    engine.startIfNeeded(oceanOnly);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(state->opens, 1);
    EXPECT_EQ(state->starts, 2);

    engine.stop();
    EXPECT_FALSE(engine.hasSource());
    EXPECT_EQ(state->closes, 1);
    engine.startIfNeeded(oceanOnly);
    EXPECT_EQ(state->opens, 2);
}

TEST(SynthEngine, FailedStartIsASentenceAndKeepsTheSourceAttached)
{
    auto state = std::make_shared<State>();
    state->failStart = true;
    SynthRenderer renderer;
    SynthEngine engine(renderer, FakeAudioOutput::factory(state));
    try {
        engine.startIfNeeded(oceanOnly);
        FAIL() << "no error";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), "The sound output device could not be started.");
    }
    EXPECT_TRUE(engine.hasSource());
    EXPECT_FALSE(engine.isRunning());
}

TEST(SynthEngine, RendererTimeRunsOnAcrossStopsAndRestarts)
{
    auto state = std::make_shared<State>();
    SynthRenderer renderer;
    renderer.update({0, 0, 0, 0, 1, 0}, false, 1, 1);
    SynthEngine engine(renderer, FakeAudioOutput::factory(state));
    engine.startIfNeeded(oceanOnly);
    state->latest->pull(1000);
    engine.stop();
    engine.startIfNeeded(oceanOnly);
    state->latest->pull(500);
    EXPECT_EQ(renderer.frame(), 1500);
    EXPECT_EQ(engine.buffersRendered(), 2u);
}

TEST(SynthEngine, DeviceAtAnotherRateGetsTheToneAtItsOwnPitch)
{
    auto state = std::make_shared<State>();
    state->deviceRate = 48000;
    SynthRenderer renderer;
    renderer.update({0, 0, 0, 0, 1, 0}, false, 1, 1);
    SynthEngine engine(renderer, FakeAudioOutput::factory(state));
    engine.startIfNeeded(oceanOnly);
    std::vector<float> left;
    for (int i = 0; i < 100; ++i) {
        auto buffer = state->latest->pull(480);
        left.insert(left.end(), buffer[0].begin(), buffer[0].end());
    }
    // 432 Hz at 48 kHz, measured over the last half second (whole cycles: 216).
    auto amplitude = [&](double hz) {
        const double k = 2 * std::cos(2 * std::numbers::pi * hz / 48000.0);
        double s1 = 0, s2 = 0;
        for (std::size_t i = left.size() - 24000; i < left.size(); ++i) {
            const double s0 = left[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / 24000;
    };
    EXPECT_NEAR(amplitude(432), 0.06, 1e-3);
    EXPECT_LT(amplitude(470), 1e-3);
}

TEST(SynthEngine, WithoutASoundDeviceTheFailureIsASentence)
{
    if (qEnvironmentVariableIsSet("ORLENBY_TEST_JACK")) {
        GTEST_SKIP() << "a dummy device is running";
    }
    SynthRenderer renderer;
    SynthEngine engine(renderer, PortAudioOutput::factory());
    try {
        engine.startIfNeeded(oceanOnly);
        GTEST_SKIP() << "this machine has a sound device";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), "No sound output device was found, so the sound cannot play.");
    }
    EXPECT_FALSE(engine.isRunning());
}

// Runs only inside tests/session/with-jack.sh, which starts a paced dummy JACK device for this test.
TEST(DummyDevice, RealCallbackRendersForOneSecond)
{
    if (!qEnvironmentVariableIsSet("ORLENBY_TEST_JACK")) {
        GTEST_SKIP() << "needs the dummy JACK device of with-jack.sh";
    }
    SynthRenderer renderer;
    renderer.update({0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, false, 0.6f, 1.0f);
    SynthEngine engine(renderer, PortAudioOutput::factory());
    engine.startIfNeeded(oceanOnly);
    ASSERT_TRUE(engine.isRunning());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    engine.pause();
    const std::uint64_t buffers = engine.buffersRendered();
    RecordProperty("buffers", int(buffers));
    std::cout << "callbacks in one second: " << buffers << ", frames: " << renderer.frame() << "\n";
    // 44,100 frames a second in periods of 256 frames: about 172 callbacks.
    EXPECT_GE(buffers, 120u);
    EXPECT_LE(buffers, 240u);
    EXPECT_NEAR(renderer.frame(), 44100, 44100 * 0.3);
    engine.startIfNeeded(oceanOnly);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(engine.buffersRendered(), buffers);
    engine.stop();
}

} // namespace
} // namespace veska
