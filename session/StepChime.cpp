#include "session/StepChime.h"

#include "core/VeskaError.h"
#include "session/Logging.h"
#include "session/RecordingPlayer.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace veska::StepChime {

namespace {

constexpr int chimeRate = 44100;
constexpr int chimeSamples = 79380; // 1.8 s

void putU32(QByteArray& b, std::uint32_t v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void putU16(QByteArray& b, std::uint16_t v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

QByteArray build()
{
    const std::uint32_t dataBytes = chimeSamples * 2;
    QByteArray wav;
    wav.reserve(44 + int(dataBytes));
    wav.append("RIFF", 4);
    putU32(wav, 36 + dataBytes);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    putU32(wav, 16);
    putU16(wav, 1); // PCM
    putU16(wav, 1); // mono
    putU32(wav, chimeRate);
    putU32(wav, chimeRate * 2); // bytes per second
    putU16(wav, 2);             // bytes per frame
    putU16(wav, 16);            // bits per sample
    wav.append("data", 4);
    putU32(wav, dataBytes);
    for (int i = 0; i < chimeSamples; ++i) {
        const double t = i / 44100.0;
        const double attack = std::min(t / 0.012, 1.0); // a 12 ms rise
        // A 528 Hz fundamental with partials at 1.5 and 2.25 times it, which die away sooner.
        const double tone = 0.55 * std::sin(3317.5218421908216 * t) +
                            0.25 * std::exp(-1.5 * t) * std::sin(4976.282763286233 * t) +
                            0.12 * std::exp(-3.0 * t) * std::sin(7464.424144929349 * t);
        const double value = std::clamp(0.32 * attack * std::exp(-2.6 * t) * tone, -1.0, 1.0);
        putU16(wav, std::uint16_t(std::int16_t(value * 32767.0))); // truncated toward zero
    }
    return wav;
}

struct Slot {
    std::shared_ptr<RecordingPlayerFactory> factory;
    std::unique_ptr<RecordingPlayer> player; // the last chime, kept so that it sounds to its end
};

Slot& slot()
{
    static Slot s;
    return s;
}

} // namespace

const QByteArray& chime()
{
    static const QByteArray bytes = build();
    return bytes;
}

void play(float volume)
{
    if (!(volume > 0)) {
        return;
    }
    Slot& s = slot();
    if (!s.factory) {
        return;
    }
    try {
        std::unique_ptr<RecordingPlayer> player = s.factory->openData(chime());
        player->setVolume(std::min(volume, 1.0f));
        player->play();
        s.player = std::move(player);
    } catch (const VeskaError& error) {
        // This chime is skipped; the next step tries again.
        qCWarning(lcAudio) << "A step chime was skipped:" << error.message();
    }
}

float volumeForMaster(double master)
{
    return float(std::isnan(master) ? 0.25 : std::clamp(master, 0.25, 1.0));
}

void setPlayerFactory(std::shared_ptr<RecordingPlayerFactory> factory)
{
    Slot& s = slot();
    s.player.reset();
    s.factory = std::move(factory);
}

} // namespace veska::StepChime
