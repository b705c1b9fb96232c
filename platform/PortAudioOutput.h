#pragma once

#include "session/AudioOutput.h"

#include <QString>

#include <memory>

class QTimer;

namespace veska {

class ResamplingSource;

/// An output stream through PortAudio: stereo, 32-bit float, non-interleaved, at the device's own
/// default rate (JACK refuses any other rate). A mono source is played on both sides; a source of
/// another rate is converted in the callback. PortAudio is initialised while an output needs it and
/// let go when no output does, so a device that appears later is found by the next output.
///
/// A paused output, or one whose source has ended or gone idle, rests: its stream is stopped, so no
/// callback thread runs for it. Where PortAudio's JACK layer is present, its one client wakes with
/// every period of the server for as long as the library is initialised, whatever the streams do; there
/// a resting output also closes its stream and lets the library go, and `start` opens it anew.
class PortAudioOutput final : public AudioOutput {
public:
    /// `deviceName` empty: the default output device; otherwise the device of exactly that name.
    explicit PortAudioOutput(QString deviceName = {});
    ~PortAudioOutput() override;
    PortAudioOutput(const PortAudioOutput&) = delete;
    PortAudioOutput& operator=(const PortAudioOutput&) = delete;

    int deviceRate() override;
    void open(AudioSource& source) override;
    bool isOpen() const override;
    void start() override;
    void pause() override;
    void close() override;
    bool isRunning() const override;

    /// A factory of default-device outputs.
    static AudioOutputFactory factory();

    /// Whether PortAudio is initialised in this process (some output holds it).
    static bool libraryInUse();

private:
    struct Stream;
    int findDevice();
    void acquireLibrary();
    void releaseLibrary();
    void openHandle();
    void rest();
    void watch();

    QString m_deviceName;
    bool m_holdsLibrary = false;
    std::unique_ptr<Stream> m_stream;
    // Main thread: while the stream plays, looks now and then whether its source ended or went idle.
    std::unique_ptr<QTimer> m_watch;
};

} // namespace veska
