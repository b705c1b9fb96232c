/*
 * Drives SynthEngine over a fake audio output and checks when it opens, starts, pauses and closes
 * it. The fake shares one State with the test through the factory, so its counters show what the
 * engine asked of the output, and `latest->pull` plays the device asking for sound. The renderer
 * is declared before the engine, so it outlives the engine that renders through it.
 */
#include "core/VeskaError.h"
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
    // Neither a NaN nor a negative level counts as audible. A NaN fails every ordered comparison,
    // so a check written as `!(level <= 0)` would let it through.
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
    // Pausing keeps the source, so the second start reuses the one open; only after stop() does a
    // start open again.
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
    // The source is attached before the start is tried, and the failure does not undo that.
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
    // 1000 + 500 frames: stop() resets neither the renderer's time nor the count of buffers, one
    // per pull.
    EXPECT_EQ(renderer.frame(), 1500);
    EXPECT_EQ(engine.buffersRendered(), 2u);
}

} // namespace
} // namespace veska
