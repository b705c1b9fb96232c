#include "core/VeskaError.h"
#include "platform/EspeakSpeech.h"
#include "platform/PortAudioOutput.h"
#include "platform/Resampler.h"
#include "platform/SndfileRecordingPlayer.h"
#include "session/StepChime.h"
#include "session/SynthRenderer.h"
#include "tests/support/FakeAudioOutput.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <QtEndian>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <numbers>
#include <thread>

// The session engine's sound on the real back-ends: the resampler, PortAudio, libsndfile and espeak-ng.
namespace veska {
namespace {

using State = FakeAudioOutput::State;
const std::array<double, 6> oceanOnly{0, 0.35, 0, 0, 0, 0};

int sample(const QByteArray& b, int i)
{
    return qFromLittleEndian<std::int16_t>(b.constData() + 44 + 2 * i);
}

// The threads of this process named `name`, and how often they have been switched out so far.
struct Threads {
    int count = 0;
    long long switches = 0;
};
Threads threadsNamed(const char* name)
{
    Threads found;
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) {
            continue;
        }
        ++found.count;
        QFile status(task.filePath() + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.contains("voluntary_ctxt_switches")) {
                    found.switches += line.split(':').value(1).trimmed().toLongLong();
                }
            }
        }
    }
    return found;
}

// Waits up to a second for the decoding threads to be gone.
int decodersAfterAWhile()
{
    for (int i = 0; i < 100 && threadsNamed("decoder").count > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return threadsNamed("decoder").count;
}

// Runs the main thread's event loop (where the outputs look after their streams) for `time`.
void spinFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(int(time.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(SynthEngine, DeviceAtAnotherRateGetsTheToneAtItsOwnPitch)
{
    auto state = std::make_shared<State>();
    state->deviceRate = 48000;
    state->convert = [](AudioSource& source, int rate) {
        return std::make_unique<ResamplingSource>(source, rate);
    };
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

// Runs only inside tests/session/with-jack.sh (ctest -L audio), which starts a paced dummy JACK device for
// this test.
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

    // Paused, the JACK client is let go with the library: no callback and no JACK thread wakes.
    EXPECT_FALSE(PortAudioOutput::libraryInUse());
    EXPECT_TRUE(engine.hasSource());
    const double pausedAt = renderer.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(engine.buffersRendered(), buffers);
    EXPECT_EQ(renderer.frame(), pausedAt);

    // Resumed, the renderer goes on from its frame; the time to the first callback is shown.
    const auto resumed = std::chrono::steady_clock::now();
    engine.startIfNeeded(oceanOnly);
    const auto started = std::chrono::steady_clock::now();
    while (engine.buffersRendered() == buffers &&
           std::chrono::steady_clock::now() - resumed < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const auto heard = std::chrono::steady_clock::now();
    using ms = std::chrono::duration<double, std::milli>;
    std::cout << "resume: output started in " << ms(started - resumed).count() << " ms, first callback after "
              << ms(heard - resumed).count() << " ms\n";
    EXPECT_GT(engine.buffersRendered(), buffers);
    EXPECT_TRUE(PortAudioOutput::libraryInUse());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(renderer.frame(), pausedAt);
    engine.stop();
    EXPECT_FALSE(PortAudioOutput::libraryInUse());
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
    EXPECT_EQ(decodersAfterAWhile(), 0); // all of it decoded: its worker does not stay awake
}

TEST(SndfileRecordingPlayer, APausedRecordingsDecoderSleepsUntilPlayAndGoesOnWhereItWas)
{
    auto state = std::make_shared<FakeAudioOutput::State>();
    SndfileRecordingPlayer player(StepChime::chime(), FakeAudioOutput::factory(state));
    player.setLooping(true);
    player.setVolume(1.0f);
    player.play();
    const QByteArray& wav = StepChime::chime();
    auto pullSome = [&](int buffers) {
        std::vector<float> left;
        for (int i = 0; i < buffers; ++i) {
            auto b = state->latest->pull(512);
            left.insert(left.end(), b[0].begin(), b[0].end());
        }
        return left;
    };
    pullSome(10);
    player.pause();
    EXPECT_EQ(pullSome(1), std::vector<float>(512, 0.0f));      // paused: nothing is drained
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // past the worker's last short sleep
    const Threads held = threadsNamed("decoder");
    ASSERT_EQ(held.count, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(threadsNamed("decoder").switches, held.switches); // it never woke meanwhile

    player.play();
    const std::vector<float> after = pullSome(1);
    for (int i : {0, 100, 511}) {
        EXPECT_FLOAT_EQ(after[std::size_t(i)], float(sample(wav, 5120 + i)) / 32768.0f);
    }
    player.stop();
    EXPECT_EQ(threadsNamed("decoder").count, 0);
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
    // An ended stream rests by itself soon after, so nothing of the device stays awake for it.
    EXPECT_TRUE(PortAudioOutput::libraryInUse());
    spinFor(std::chrono::milliseconds(1500));
    EXPECT_FALSE(PortAudioOutput::libraryInUse());

    EspeakSpeech speech;
    speech.speak(QStringLiteral("Breathe in slowly"), 0.43f, 0.7f);
    EXPECT_TRUE(speech.isSpeaking());
    for (int i = 0; i < 100 && speech.isSpeaking(); ++i) {
        spinFor(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(speech.isSpeaking());
    spinFor(std::chrono::milliseconds(1500)); // heard to its end: the speech output rests too
    EXPECT_FALSE(PortAudioOutput::libraryInUse());

    // And both come back for the next chime and the next utterance.
    chime.play();
    EXPECT_TRUE(chime.isPlaying());
    speech.speak(QStringLiteral("Breathe out"), 0.43f, 0.7f);
    EXPECT_TRUE(speech.isSpeaking());
    speech.rest();
    chime.stop();
    EXPECT_FALSE(PortAudioOutput::libraryInUse());
}

} // namespace
} // namespace veska
