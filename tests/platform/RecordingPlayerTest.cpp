/*
 * Checks a sound file player by pulling its output through a fake device and comparing it with a
 * tone whose samples are known. The tests write that tone to disk, build the player with a factory
 * for the fake output, then take buffers by hand through state->latest. Because the decoder works
 * alongside the test, the longer reads wait for a full buffer before they pull. The result is
 * compared with the written samples or, where the format alters them, searched for a drop in
 * loudness.
 */
#include "core/VeskaError.h"
#include "platform/SndfileRecordingPlayer.h"
#include "support/TestSupport.h"
#include "tests/support/FakeAudioOutput.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace veska {
namespace {

using State = FakeAudioOutput::State;

// Half a second of a 440 Hz sine at half scale: 220 whole cycles, so looping it makes one unbroken tone.
std::vector<float> tone(int rate)
{
    std::vector<float> x(std::size_t(rate / 2));
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    }
    return x;
}

bool writeSound(const QString& path, int format, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    // Both checks give false when this build of libsndfile cannot write the format, which lets the
    // caller make the file another way.
    if (!sf_format_check(&info)) {
        return false;
    }
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) {
        return false;
    }
    const std::vector<float> x = tone(rate);
    sf_writef_float(f, x.data(), sf_count_t(x.size()));
    sf_close(f);
    return true;
}

// Pulls `seconds` of sound, each buffer only once the decoder has it ready (as a device would, in time).
std::vector<float> pullLeft(SndfileRecordingPlayer& player, FakeAudioOutput& out, double seconds,
                            int patienceMs = 2000)
{
    std::vector<float> left;
    const std::size_t total = std::size_t(seconds * 44100);
    while (left.size() < total) {
        // After patienceMs sleeps the pull goes ahead even with fewer than 512 frames ready, so a
        // sound that has ended cannot hang the loop. Whole buffers are taken: 2.2 s is 97020
        // frames, which comes back as 190 buffers, or 97280 frames.
        for (int wait = 0; player.bufferedFrames() < 512 && wait < patienceMs; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto b = out.pull(512);
        left.insert(left.end(), b[0].begin(), b[0].end());
    }
    return left;
}

// Gives the lowest RMS of windows that overlap by half, so a gap of up to half a window, away from
// the ends, lies whole in one of them. A steady sine at half scale measures about 0.35; with a
// third of the window silent, about 0.29. If x holds fewer than from + window samples, nothing is
// measured and 1e9 comes back.
double quietestWindow(const std::vector<float>& x, std::size_t from, std::size_t window)
{
    double quietest = 1e9;
    for (std::size_t at = from; at + window <= x.size(); at += window / 2) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            sum += double(x[i]) * x[i];
        }
        quietest = std::min(quietest, std::sqrt(sum / double(window)));
    }
    return quietest;
}

TEST(SndfileRecordingPlayer, LoopsWavOggAndMp3WithoutAGap)
{
    struct Case {
        const char* name;
        int format;
        int rate;
        bool exact; // samples come back as written
    };
    const Case cases[] = {
        {"wav.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, true},
        {"low-rate.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, false},
        {"ogg.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, false},
        {"mp3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name));
        if (!writeSound(path, c.format, c.rate)) {
            // libsndfile without an MP3 encoder: make the file with sox when it can.
            const QString wav = dir.file(QStringLiteral("for-sox.wav"));
            ASSERT_TRUE(writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.rate));
            // sox picks the output format from the file's extension. execute() gives a negative
            // number when the program cannot be started, so a missing sox also skips the case.
            if (QProcess::execute(QStringLiteral("sox"), {wav, path}) != 0) {
                std::cout << "[  SKIPPED ] " << c.name << ": neither libsndfile nor sox can write it here\n";
                continue;
            }
        }
        auto state = std::make_shared<State>();
        SndfileRecordingPlayer player(path, FakeAudioOutput::factory(state));
        EXPECT_EQ(player.fileRate(), c.rate);
        player.setLooping(true);
        player.play();
        const std::vector<float> left = pullLeft(player, *state->latest, 2.2); // four loops and more
        if (c.exact) {
            const std::vector<float> file = tone(44100);
            for (std::size_t i = 0; i < left.size(); ++i) {
                // The file has 22050 samples, so frame 22050 must be file[0] again, with no frame
                // lost or added at the seam.
                ASSERT_EQ(left[i], file[i % file.size()]) << "at frame " << i;
            }
        }
        // A gap, even a short one, shows as a quiet 5 ms window somewhere after the very start.
        EXPECT_GT(quietestWindow(left, 4410, 220), 0.3);
        EXPECT_TRUE(player.isPlaying());
        player.stop();
        EXPECT_FALSE(player.isPlaying());
    }
}

TEST(SndfileRecordingPlayer, PlaysOnceThenEndsAndAppliesTheVolumePerBuffer)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("once.wav"));
    ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100));
    auto state = std::make_shared<State>();
    SndfileRecordingPlayer player(path, FakeAudioOutput::factory(state));
    player.setVolume(0.5f);
    player.play();
    const std::vector<float> file = tone(44100);
    auto first = state->latest->pull(512);
    EXPECT_FLOAT_EQ(first[0][100], file[100] * 0.5f);
    player.setVolume(7.0f); // held at 1
    auto second = state->latest->pull(512);
    // The first buffer took 512 frames, so index 100 here is frame 612.
    EXPECT_FLOAT_EQ(second[0][100], file[612]);
    EXPECT_EQ(second[0], second[1]); // mono on both sides

    // 1024 of the 22050 frames are gone and 0.6 s pulls 26624 more, so the last buffers lie past
    // the end and must be silent. The wait is cut to 5 ms because those buffers cannot fill up; at
    // 2000 ms each would hold the test for two seconds.
    const std::vector<float> rest = pullLeft(player, *state->latest, 0.6, 5);
    EXPECT_EQ(rest.back(), 0.0f);
    EXPECT_FALSE(player.isPlaying());

    player.play(); // after its end: from the start again
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FLOAT_EQ(state->latest->pull(512)[0][100], file[100] * 1.0f);
}

TEST(SndfileRecordingPlayer, UnreadableFilesAreRefusedWithASentence)
{
    test::TempDir dir;
    const QString junk = dir.file(QStringLiteral("junk.mp3"));
    test::writeFile(junk, QByteArray("this is not sound at all", 24));
    for (const QString& path : {junk, dir.file(QStringLiteral("missing.wav"))}) {
        try {
            SndfileRecordingPlayer player(path, FakeAudioOutput::factory(std::make_shared<State>()));
            // ADD_FAILURE() does not leave the test, so the second path is still tried.
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const VeskaError& e) {
            EXPECT_EQ(e.message(), "The file is not a sound format Orlenby can play.");
        }
    }
    EXPECT_THROW(SndfileRecordingPlayer(QByteArray(), {}), VeskaError);
}

TEST(SndfileRecordingPlayer, WithoutADeviceOpensButPlayFailsWithASentence)
{
    auto state = std::make_shared<State>();
    state->noDevice = true;
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.wav"));
    ASSERT_TRUE(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100));
    // Built outside the try block: opening the file has to work with no device, and only play()
    // may report the lack of one.
    SndfileRecordingPlayer player(path, FakeAudioOutput::factory(state));
    try {
        player.play();
        FAIL() << "played without a device";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), "No sound output device was found, so the sound cannot play.");
    }
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
} // namespace veska
