#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace veska {

/// Plays one audio file (a practice's recording, the step chime) through its own output, independent of
/// the synthesiser. Main thread only; no call waits for the device or for decoding.
class RecordingPlayer {
public:
    virtual ~RecordingPlayer() = default;

    /// Starts or continues playing. Throws `VeskaError` when the sound device cannot be used.
    virtual void play() = 0;
    /// Stops where it is; `play` goes on from there.
    virtual void pause() = 0;
    /// Stops playing and lets the device go.
    virtual void stop() = 0;
    /// Linear gain 0...1, applied from the next buffer (values outside are held within, not finite is 0).
    virtual void setVolume(float volume) = 0;
    /// Loop without end (true) or play once (false, the default).
    virtual void setLooping(bool looping) = 0;
    /// Playing and not yet at the end.
    virtual bool isPlaying() const = 0;
};

/// Opens players; each open failure is a `VeskaError` with a sentence for the user.
class RecordingPlayerFactory {
public:
    virtual ~RecordingPlayerFactory() = default;
    /// A WAV, MP3 or Ogg (Vorbis, Opus, FLAC) file on disk.
    virtual std::unique_ptr<RecordingPlayer> openFile(const QString& path) = 0;
    /// The bytes of such a file, held by the player.
    virtual std::unique_ptr<RecordingPlayer> openData(const QByteArray& bytes) = 0;
};

} // namespace veska
