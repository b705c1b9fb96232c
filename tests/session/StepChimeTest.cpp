/*
 * Checks the generated chime byte by byte as a WAV file, then its playback through fake players
 * that record what they were told. StepChime keeps the player factory between calls, so each
 * playback test installs its own and passes nullptr at the end to leave nothing behind for the
 * next test.
 */
#include "session/StepChime.h"
#include "support/LogCapture.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeRecordingPlayer.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <chrono>
#include <cmath>
#include <thread>

namespace veska {
namespace {

std::uint32_t u32(const QByteArray& b, int at)
{
    return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}
std::uint16_t u16(const QByteArray& b, int at)
{
    return qFromLittleEndian<std::uint16_t>(b.constData() + at);
}
// Samples start after the 44 header bytes and take two bytes each, so sample 683 is read at 44 +
// 1366 = 1410.
int sample(const QByteArray& b, int i)
{
    return qFromLittleEndian<std::int16_t>(b.constData() + 44 + 2 * i);
}

TEST(StepChime, IsAMonoSixteenBitWavOfOnePointEightSeconds)
{
    const QByteArray& wav = StepChime::chime();
    // 1.8 s at 44100 Hz is 79380 samples, or 158760 bytes, plus 44 for the header. The check is
    // fatal because the reads below use fixed offsets.
    ASSERT_EQ(wav.size(), 158804);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 158804 - 8.
    EXPECT_EQ(u32(wav, 4), 158796u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1);
    EXPECT_EQ(u16(wav, 22), 1);
    EXPECT_EQ(u32(wav, 24), 44100u);
    EXPECT_EQ(u32(wav, 28), 88200u);
    EXPECT_EQ(u16(wav, 32), 2);
    EXPECT_EQ(u16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 158760u);
    EXPECT_EQ(&StepChime::chime(), &wav); // made once
}

TEST(StepChime, SamplesMatchTheReferenceValues)
{
    const QByteArray& wav = StepChime::chime();
    // The last entry, 79379, is the final sample. A difference of 1 is allowed for rounding.
    const std::pair<int, int> expected[] = {{0, 0},      {1, 1},      {2, 7},        {3, 15},    {4, 27},
                                            {529, 6004}, {683, 8103}, {4410, -3258}, {79379, 33}};
    for (auto [i, value] : expected) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sample(wav, i), value, 1);
    }
    int peak = 0, peakAt = 0, low = 0;
    for (int i = 0; i < 79380; ++i) {
        // The strict comparison keeps the first position if the peak value repeats.
        if (sample(wav, i) > peak) {
            peak = sample(wav, i);
            peakAt = i;
        }
        low = std::min(low, sample(wav, i));
    }
    EXPECT_NEAR(peak, 8103, 1);
    EXPECT_EQ(peakAt, 683);
    EXPECT_NEAR(low, -8115, 1);
}

TEST(StepChime, PlaysAtItsVolumeRuleAndSkipsFailures)
{
    auto factory = std::make_shared<FakeRecordingPlayerFactory>();
    StepChime::setPlayerFactory(factory);
    // NaN needs its own case because it fails every ordered comparison, including a test for zero
    // or less. No player may even be created for these volumes.
    for (float nothing : {0.0f, -0.5f, std::nanf("")}) {
        StepChime::play(nothing);
    }
    EXPECT_TRUE(factory->made.empty());

    struct Case {
        float volume;
        float played;
    };
    // Volumes above 1 are held at 1. A master of 0 still gives a chime at 0.25, while 0.8 passes
    // through unchanged.
    for (Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{StepChime::volumeForMaster(0.0), 0.25f},
                   Case{StepChime::volumeForMaster(0.8), 0.8f}, Case{StepChime::volumeForMaster(7), 1.0f}}) {
        SCOPED_TRACE(c.volume);
        StepChime::play(c.volume);
        ASSERT_FALSE(factory->made.empty());
        EXPECT_FLOAT_EQ(factory->made.back()->volume, c.played);
        EXPECT_TRUE(factory->made.back()->playing);
        EXPECT_EQ(factory->made.back()->bytes, 158804);
        EXPECT_FALSE(factory->made.back()->looping);
    }

    const test::LogCapture log;
    factory->failPlay = true;
    EXPECT_NO_THROW(StepChime::play(0.5f));
    EXPECT_TRUE(log.warned(QStringLiteral("orlenby.audio")));
    // Cleared so that the next attempt fails on opening alone.
    factory->failPlay = false;
    factory->failOpen = QStringLiteral("The file is not a sound format Orlenby can play.");
    EXPECT_NO_THROW(StepChime::play(0.5f));
    StepChime::setPlayerFactory(nullptr);
}

TEST(StepChime, NewChimeReleasesTheOnePlaying)
{
    auto factory = std::make_shared<FakeRecordingPlayerFactory>();
    StepChime::setPlayerFactory(factory);
    StepChime::play(0.6f);
    StepChime::play(0.6f);
    ASSERT_EQ(factory->made.size(), 2u);
    EXPECT_TRUE(factory->made[0]->released);
    EXPECT_FALSE(factory->made[1]->released);
    EXPECT_TRUE(factory->made[1]->playing);
    StepChime::setPlayerFactory(nullptr);
    // Removing the factory also releases the chime still playing. The test's own pointer keeps the
    // factory's records readable afterwards.
    EXPECT_TRUE(factory->made[1]->released);
}

} // namespace
} // namespace veska
