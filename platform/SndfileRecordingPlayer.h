#pragma once

#include "platform/RingBuffer.h"
#include "session/AudioOutput.h"
#include "session/RecordingPlayer.h"

#include <atomic>
#include <memory>
#include <thread>

namespace veska {

/// A recording decoded by libsndfile on a worker thread, a little ahead of the device, into a ring
/// buffer that the output's callback drains. The file is never decoded whole (a long MP3 would take
/// hundreds of megabytes as samples). The worker also converts the file's rate to the device's, so the
/// callback only copies; looping reads on from the start without a gap.
class SndfileRecordingPlayer final : public RecordingPlayer {
public:
    /// Throws `VeskaError` when the file cannot be read as sound.
    SndfileRecordingPlayer(const QString& path, AudioOutputFactory outputs);
    SndfileRecordingPlayer(const QByteArray& bytes, AudioOutputFactory outputs);
    ~SndfileRecordingPlayer() override;

    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(float volume) override;
    void setLooping(bool looping) override;
    bool isPlaying() const override;

    /// The file's own rate and channels.
    int fileRate() const;
    int fileChannels() const;
    /// Frames decoded and waiting for the device (for tests and diagnostics).
    std::size_t bufferedFrames() const;

private:
    struct Decoder;
    class Source;
    void startDecoding(int deviceRate);
    void stopDecoding();

    AudioOutputFactory m_outputs;
    float m_volume = 1.0f;
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<Source> m_source;
    std::unique_ptr<AudioOutput> m_output;
    std::thread m_worker;
};

/// Players over libsndfile with outputs from `outputs` (PortAudio's by default).
class SndfileRecordingPlayerFactory final : public RecordingPlayerFactory {
public:
    explicit SndfileRecordingPlayerFactory(AudioOutputFactory outputs = {});
    std::unique_ptr<RecordingPlayer> openFile(const QString& path) override;
    std::unique_ptr<RecordingPlayer> openData(const QByteArray& bytes) override;

private:
    AudioOutputFactory m_outputs;
};

} // namespace veska
