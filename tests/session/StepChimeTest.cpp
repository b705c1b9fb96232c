#include "session/StepChime.h"
#include "platform/EspeakSpeech.h"
#include "platform/PortAudioOutput.h"
#include "platform/SndfileRecordingPlayer.h"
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
int sample(const QByteArray& b, int i)
{
    return qFromLittleEndian<std::int16_t>(b.constData() + 44 + 2 * i);
}

TEST(StepChime, IsAMonoSixteenBitWavOfOnePointEightSeconds)
{
    const QByteArray& wav = StepChime::chime();
    ASSERT_EQ(wav.size(), 158804);
    EXPECT_EQ(wav.left(4), "RIFF");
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
    const std::pair<int, int> expected[] = {{0, 0},      {1, 1},      {2, 7},        {3, 15},    {4, 27},
                                            {529, 6004}, {683, 8103}, {4410, -3258}, {79379, 33}};
    for (auto [i, value] : expected) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sample(wav, i), value, 1);
    }
    int peak = 0, peakAt = 0, low = 0;
    for (int i = 0; i < 79380; ++i) {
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
    for (float nothing : {0.0f, -0.5f, std::nanf("")}) {
        StepChime::play(nothing);
    }
    EXPECT_TRUE(factory->made.empty());

    struct Case {
        float volume;
        float played;
    };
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
    EXPECT_TRUE(factory->made[1]->released);
}

TEST(StepChime, DecodesToItsOwnSamplesThroughTheFilePlayer)
{
    auto state = std::make_shared<FakeAudioOutput::State>();
    SndfileRecordingPlayer player(StepChime::chime(), FakeAudioOutput::factory(state));
    player.setVolume(1.0f);
    player.play();
    const QByteArray& wav = StepChime::chime();
    std::vector<float> left, right;
    while (left.size() < 79380 + 1024) {
        while (player.bufferedFrames() < 512 && player.isPlaying() && left.size() < 79380 - 512) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto b = state->latest->pull(512);
        left.insert(left.end(), b[0].begin(), b[0].end());
        right.insert(right.end(), b[1].begin(), b[1].end());
    }
    for (int i : {0, 4, 529, 683, 4410, 79379}) {
        EXPECT_FLOAT_EQ(left[std::size_t(i)], float(sample(wav, i)) / 32768.0f);
    }
    EXPECT_EQ(left, right);
    EXPECT_EQ(left[79380], 0.0f); // played once: silence after its end
    EXPECT_FALSE(player.isPlaying());
}

// Inside tests/session/with-jack.sh: the chime and speech on the real device, without the synthesiser.
TEST(DummyDevice, ChimeAndSpeechPlayThroughTheirOwnOutputs)
{
    if (!qEnvironmentVariableIsSet("ORLENBY_TEST_JACK")) {
        GTEST_SKIP() << "needs the dummy JACK device of with-jack.sh";
    }
    SndfileRecordingPlayer chime(StepChime::chime(), PortAudioOutput::factory());
    chime.setVolume(0.5f);
    chime.play();
    EXPECT_TRUE(chime.isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(chime.isPlaying()); // 1.8 s, then its stream ends by itself

    EspeakSpeech speech;
    speech.speak(QStringLiteral("Breathe in slowly"), 0.43f, 0.7f);
    EXPECT_TRUE(speech.isSpeaking());
    for (int i = 0; i < 100 && speech.isSpeaking(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(speech.isSpeaking());
}

} // namespace
} // namespace veska
