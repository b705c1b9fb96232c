#pragma once

#include "session/AudioOutput.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

struct soxr;

namespace veska {

/// Sample-rate conversion (libsoxr, high quality) of one continuous stream of interleaved float frames.
/// For worker threads: it allocates as it goes. With equal rates it copies.
class Resampler {
public:
    /// Throws `VeskaError` when the converter cannot be made (rates or channels out of range).
    Resampler(int inRate, int outRate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    int inRate() const { return m_inRate; }
    int outRate() const { return m_outRate; }

    /// Converts `frames` interleaved frames and appends what comes out to `out`. The converter keeps a
    /// few milliseconds of history, so output lags input; `finish` lets the rest out.
    void process(const float* in, std::size_t frames, std::vector<float>& out);
    /// Ends the stream: appends what the converter still holds. The stream may not be continued.
    void finish(std::vector<float>& out);

private:
    void run(const float* in, std::size_t frames, std::vector<float>& out);

    int m_inRate;
    int m_outRate;
    int m_channels;
    soxr* m_soxr = nullptr;
};

/// A source seen at another rate: pulls its inner source through libsoxr inside the audio callback.
/// Used only where the samples must be made in the callback (the synthesiser on a device that does
/// not run at its rate); the converter's buffers reach their size in the first callbacks and are
/// reused from then on.
class ResamplingSource final : public AudioSource {
public:
    /// `inner` must outlive this. Throws `VeskaError`.
    ResamplingSource(AudioSource& inner, int outRate);
    ~ResamplingSource() override;
    ResamplingSource(const ResamplingSource&) = delete;
    ResamplingSource& operator=(const ResamplingSource&) = delete;

    int sampleRate() const override { return m_outRate; }
    int channelCount() const override { return m_inner.channelCount(); }
    bool render(float* const* channels, unsigned long frames) noexcept override;

private:
    static std::size_t pull(void* self, const void** data, std::size_t requested);

    static constexpr std::size_t chunkFrames = 256;
    AudioSource& m_inner;
    int m_outRate;
    soxr* m_soxr = nullptr;
    bool m_innerEnded = false;
    std::array<std::vector<float>, 2> m_scratch;
    std::vector<float> m_interleavedIn;
    std::vector<float> m_interleavedOut;
};

} // namespace veska
