#pragma once

#include <functional>
#include <memory>

namespace veska {

/// Something an output pulls samples from on its audio thread.
class AudioSource {
public:
    virtual ~AudioSource() = default;

    /// Samples per second of what `render` produces; fixed for the life of the source.
    virtual int sampleRate() const = 0;
    /// 1 (mono, played on both sides) or 2 (left, right); fixed for the life of the source.
    virtual int channelCount() const = 0;

    /// Audio thread. Fills `frames` samples of each of the `channelCount()` buffers (one buffer per
    /// channel). Returns false once the source has ended; what it did not fill must then be silence.
    /// It runs on the real-time thread: no allocation, no waiting lock, no I/O, no logging.
    virtual bool render(float* const* channels, unsigned long frames) noexcept = 0;

    /// Main thread: nothing is to be heard for now (what is rendered is silence) until the owner starts
    /// the output again, so the output may rest meanwhile. Most sources are never idle.
    virtual bool idle() const { return false; }
};

/// One output stream to the sound device. Main thread only; the stream calls its source on the audio
/// thread. Stereo, 32-bit float, at the device's own rate: a source of another rate is converted.
/// Device failures are thrown as `VeskaError` with a sentence for the user.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// The rate the device runs at (the rate a source should render at to need no conversion).
    /// Throws `VeskaError` when there is no usable device.
    virtual int deviceRate() = 0;

    /// Attaches `source` (which must outlive the open stream) and opens the stream, not yet started.
    /// Throws `VeskaError`.
    virtual void open(AudioSource& source) = 0;
    virtual bool isOpen() const = 0;

    /// Starts (or restarts after `pause`) the open stream. Throws `VeskaError`.
    virtual void start() = 0;
    /// Stops the stream's callbacks, so that no audio thread wakes for it; the source stays attached
    /// and `start` goes on with it. A device that is let go meanwhile is taken again by `start`.
    virtual void pause() = 0;
    /// Stops and closes the stream and detaches the source. Harmless when not open.
    virtual void close() = 0;

    /// Started, not paused, and its source has not ended.
    virtual bool isRunning() const = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

} // namespace veska
