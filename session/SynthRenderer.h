#pragma once

#include "session/AudioOutput.h"
#include "session/TripleBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace veska {

/// The six background layers, computed sample by sample: rain, ocean, bowl, binaural, tone432, tone528
/// (the order of `levels`). 44,100 frames a second, one buffer per channel: buffer 0 is the left ear,
/// every later buffer the right.
///
/// Time runs as a whole count of frames that is never reset (across pauses, sessions and restarts of
/// the output), and so do the noise generator and the ocean's low-passed noise. Every tone is a whole
/// number of hertz, so its phase is (frame × f) mod 44,100 exactly: a renderer that has run for a month
/// is as fast and as precise as a new one, where sin(2π f t) of a large t would lose both.
///
/// The sample loop reads no table. Every 441 frames (10 ms, a divisor of the bowl's 6 s and the swell's
/// 2 s) each oscillator (five tones, the swell, the bowl's decay) is set to its exact value from the
/// frame count; between those anchors a tone follows sin((n + 1)ω) = 2 cos ω sin(nω) − sin((n − 1)ω),
/// the swell turns by a fixed rotation and the decay falls by a fixed factor, which drift from the exact
/// values by less than 1e-11 before the next anchor. The state is a function of
/// the frame count alone, so the output never depends on how the frames are split into buffers.
class SynthRenderer {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int layerCount = 6;
    using Levels = std::array<float, layerCount>;

    /// Makes nothing yet: the process-wide tables (a few hundred kilobytes of exact sines and decays)
    /// are made by `prepare`, so a process that plays no sound never computes them.
    SynthRenderer();
    SynthRenderer(const SynthRenderer&) = delete;
    SynthRenderer& operator=(const SynthRenderer&) = delete;

    /// Main thread: the settings for the next buffer on. Not finite values count as 0; the levels are
    /// not otherwise limited here (the caller holds them within 0...1).
    void update(const Levels& levels, bool paused, float master, float fade);

    /// Audio thread: fills `frames` samples of each of `bufferCount` buffers (a null buffer is skipped).
    /// Always returns 0. Silence while paused; then time stands still but the noise runs on.
    int render(std::uint32_t frames, float* const* buffers, int bufferCount) noexcept;

    /// Frames rendered while not paused (time in seconds = frame / 44,100), as of the last whole
    /// buffer. Safe from any thread while the audio thread renders, like seed() and smooth().
    double frame() const { return double(m_shownFrame.load(std::memory_order_relaxed)); }
    std::uint64_t seed() const { return m_shownSeed.load(std::memory_order_relaxed); }
    double smooth() const { return m_shownSmooth.load(std::memory_order_relaxed); }

    /// Moves time to `frame` (tests and benchmarks: a renderer that has run for long). Never while a
    /// callback may run.
    void setFrame(std::uint64_t frame);
    /// Main thread, before the first callback: makes the tables and sets the oscillators at the
    /// current frame. A renderer that was not prepared does so in its first `render`.
    void prepare();

private:
    struct Settings {
        Levels levels{};
        float master = 0.6f;
        float fade = 1.0f;
        bool paused = false;
    };
    // The oscillators at one frame: the five tones' sines now and one frame before, sin and cos of the
    // swell, and the bowl's decay.
    struct Oscillators {
        std::array<double, 5> tone{};
        std::array<double, 5> before{};
        double swellSin = 0;
        double swellCos = 1;
        double decay = 1;
    };
    void anchor(std::uint64_t frame, Oscillators& o) noexcept;
    void publish() noexcept;

    // The one hand-over between the main thread and the audio thread. `update` publishes a whole
    // Settings, `render` takes the latest whole one at the start of each callback and uses it for the
    // entire buffer, so a buffer never mixes old and new settings. Neither side waits: render takes no
    // lock, allocates nothing, does no I/O and logs nothing.
    TripleBuffer<Settings> m_settings;

    // What frame(), seed() and smooth() show other threads: stored by render() after each buffer.
    // The working values below stay the audio thread's own, so the sample loop never touches an atomic.
    std::atomic<std::uint64_t> m_shownFrame{0};
    std::atomic<std::uint64_t> m_shownSeed{0x12345678};
    std::atomic<double> m_shownSmooth{0};
    static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
                  "the audio callback must never take a lock");

    // Audio thread only.
    std::uint64_t m_frame = 0;
    double m_smooth = 0;
    std::uint64_t m_seed = 0x12345678;
    Oscillators m_osc;               // at m_frame
    std::uint32_t m_untilAnchor = 1; // frames to the next anchor
    bool m_anchored = false;         // the oscillators hold the state at m_frame
    // sin and cos of the whole radians q of the swell's angle frame / 88,200, as of the last anchor.
    std::uint64_t m_swellWhole = ~std::uint64_t(0);
    double m_swellWholeSin = 0;
    double m_swellWholeCos = 1;
};

/// The synthesiser's output: the renderer attached to one `AudioOutput`, started only while a layer is
/// audible. Main thread only; the output's callback holds the renderer, not this.
class SynthEngine {
public:
    /// `outputs` makes the output at first need.
    SynthEngine(SynthRenderer& renderer, AudioOutputFactory outputs);
    ~SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    /// The engine check. With no level above 0 nothing changes (a running output goes on rendering
    /// silence); a running output is left alone; otherwise the renderer is attached when it is not and
    /// the output started. Throws `VeskaError` when the device fails (the renderer stays attached).
    void startIfNeeded(std::span<const double> levels);
    /// Stops the callbacks; the renderer stays attached, and the next check starts it again.
    void pause();
    /// Stops the output and detaches the renderer; the next check attaches it anew.
    void stop();

    bool isRunning() const;
    bool hasSource() const;
    /// Callbacks served since construction.
    std::uint64_t buffersRendered() const;

private:
    class Source;
    AudioOutputFactory m_outputs;
    std::unique_ptr<Source> m_source;
    std::unique_ptr<AudioOutput> m_output;
};

} // namespace veska
