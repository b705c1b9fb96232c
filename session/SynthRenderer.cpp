#include "session/SynthRenderer.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace veska {

namespace {

constexpr std::uint32_t rate = SynthRenderer::sampleRate;
constexpr std::array<std::uint32_t, 5> toneHz = {440, 432, 528, 200, 206};
enum Tone { bowlTone, tone432, tone528, leftBeat, rightBeat };

constexpr std::uint32_t strikeFrames = 6 * rate; // the bowl is struck again every 6 s
constexpr std::uint32_t swellFrames = 2 * rate;  // frames per radian of the swell sin(t / 2)
constexpr std::uint32_t swellFine = 300;
constexpr std::uint32_t swellCoarse = swellFrames / swellFine; // 294
constexpr std::uint32_t decayFineSize = 512;
constexpr std::uint32_t decayCoarseSize = strikeFrames / decayFineSize + 1;

// Built once, on the main thread (the first renderer's construction), and only read from then on.
struct Tables {
    std::vector<double> sine;                           // sin(2π k / 44,100)
    std::vector<double> decayCoarse;                    // e^(−512 k / 44,100)
    std::vector<double> decayFine;                      // e^(−k / 44,100)
    std::vector<double> swellCoarseSin, swellCoarseCos; // of h / 294
    std::vector<double> swellFineSin, swellFineCos;     // of l / 88,200

    Tables()
    {
        // Long double, so that each entry is the double nearest to the exact value.
        const long double twoPi = 2 * std::numbers::pi_v<long double>;
        sine.resize(rate);
        for (std::uint32_t k = 0; k < rate; ++k) {
            sine[k] = double(std::sin(twoPi * k / rate));
        }
        decayCoarse.resize(decayCoarseSize);
        for (std::uint32_t k = 0; k < decayCoarse.size(); ++k) {
            decayCoarse[k] = double(std::exp(-(long double)(k * decayFineSize) / rate));
        }
        decayFine.resize(decayFineSize);
        for (std::uint32_t k = 0; k < decayFine.size(); ++k) {
            decayFine[k] = double(std::exp(-(long double)k / rate));
        }
        swellCoarseSin.resize(swellCoarse);
        swellCoarseCos.resize(swellCoarse);
        for (std::uint32_t h = 0; h < swellCoarse; ++h) {
            swellCoarseSin[h] = double(std::sin((long double)h / swellCoarse));
            swellCoarseCos[h] = double(std::cos((long double)h / swellCoarse));
        }
        swellFineSin.resize(swellFine);
        swellFineCos.resize(swellFine);
        for (std::uint32_t l = 0; l < swellFine; ++l) {
            swellFineSin[l] = double(std::sin((long double)l / swellFrames));
            swellFineCos[l] = double(std::cos((long double)l / swellFrames));
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

SynthRenderer::SynthRenderer()
{
    tables();
    setFrame(0);
}

void SynthRenderer::update(const Levels& levels, bool paused, float master, float fade)
{
    Settings s;
    for (int i = 0; i < layerCount; ++i) {
        s.levels[std::size_t(i)] = float(finiteOrZero(levels[std::size_t(i)]));
    }
    s.master = float(finiteOrZero(master));
    s.fade = float(finiteOrZero(fade));
    s.paused = paused;
    m_settings.write(s);
}

void SynthRenderer::setFrame(std::uint64_t frame)
{
    m_frame = frame;
    for (std::size_t i = 0; i < toneHz.size(); ++i) {
        m_phase[i] = std::uint32_t((frame % rate) * toneHz[i] % rate);
    }
    m_strike = std::uint32_t(frame % strikeFrames);
    const std::uint64_t r = frame % swellFrames;
    m_swellWhole = frame / swellFrames;
    m_swellCoarse = std::uint32_t(r / swellFine);
    m_swellFine = std::uint32_t(r % swellFine);
    wholeSwellSecondChanged();
    publish();
}

void SynthRenderer::wholeSwellSecondChanged()
{
    // Once every 2 s of renderer time: sin and cos of a whole number of radians.
    m_swellWholeSin = std::sin(double(m_swellWhole));
    m_swellWholeCos = std::cos(double(m_swellWhole));
}

inline void SynthRenderer::advance()
{
    ++m_frame;
    for (std::size_t i = 0; i < toneHz.size(); ++i) {
        m_phase[i] += toneHz[i];
        if (m_phase[i] >= rate) {
            m_phase[i] -= rate;
        }
    }
    if (++m_strike == strikeFrames) {
        m_strike = 0;
    }
    if (++m_swellFine == swellFine) {
        m_swellFine = 0;
        if (++m_swellCoarse == swellCoarse) {
            m_swellCoarse = 0;
            ++m_swellWhole;
            wholeSwellSecondChanged();
        }
    }
}

int SynthRenderer::render(std::uint32_t frames, float* const* buffers, int bufferCount) noexcept
{
    // One consistent set of settings for the whole buffer (see m_settings).
    const Settings& shared = m_settings.read();
    const Levels levels = shared.levels;
    const bool paused = shared.paused;
    const float gain32 = paused ? 0.0f : shared.master * shared.fade; // multiplied as 32-bit floats
    if (frames == 0) {
        return 0;
    }
    const Tables& tab = tables();
    const double gain = gain32;
    const double rain = double(levels[0]) * 0.12;
    const double ocean = levels[1];
    const double bowl = double(levels[2]) * 0.1;
    const double beat = double(levels[3]) * 0.06;
    const double tone432f = double(levels[4]) * 0.06;
    const double tone528f = double(levels[5]) * 0.06;

    for (std::uint32_t n = 0; n < frames; ++n) {
        // Noise, one step per frame, also while paused.
        m_seed = m_seed * 6364136223846793005ULL + 1;
        const double w = 2.0 * (double(m_seed >> 32) / 4294967295.0) - 1.0;
        m_smooth = w * 0.015 + m_smooth * 0.985;

        // sin(frame / 88,200) from sin and cos of its whole, coarse and fine parts.
        const double cs = tab.swellCoarseSin[m_swellCoarse], cc = tab.swellCoarseCos[m_swellCoarse];
        const double fs = tab.swellFineSin[m_swellFine], fc = tab.swellFineCos[m_swellFine];
        const double partSin = cs * fc + cc * fs;
        const double partCos = cc * fc - cs * fs;
        const double swell = m_swellWholeSin * partCos + m_swellWholeCos * partSin;
        const double decay =
            tab.decayCoarse[m_strike / decayFineSize] * tab.decayFine[m_strike % decayFineSize];

        const double s = w * rain + (swell * 0.5 + 0.9) * m_smooth * ocean +
                         tab.sine[m_phase[bowlTone]] * decay * bowl + tab.sine[m_phase[tone432]] * tone432f +
                         tab.sine[m_phase[tone528]] * tone528f;
        const double left = beat * tab.sine[m_phase[leftBeat]];
        const double right = beat * tab.sine[m_phase[rightBeat]];

        for (int k = 0; k < bufferCount; ++k) {
            float* out = buffers[k];
            if (!out) {
                continue;
            }
            double x = (s + (k == 0 ? left : right)) * gain;
            if (x >= 0.8) {
                x = 0.8;
            } else if (x <= -0.8) {
                x = -0.8;
            } else if (x != x) {
                x = 0.0; // never hand the device a sample that is not a number
            }
            out[n] = float(x);
        }
        if (!paused) {
            advance();
        }
    }
    publish();
    return 0;
}

void SynthRenderer::publish() noexcept
{
    m_shownFrame.store(m_frame, std::memory_order_relaxed);
    m_shownSeed.store(m_seed, std::memory_order_relaxed);
    m_shownSmooth.store(m_smooth, std::memory_order_relaxed);
}

class SynthEngine::Source final : public AudioSource {
public:
    explicit Source(SynthRenderer& renderer) : m_renderer(renderer) {}
    int sampleRate() const override { return SynthRenderer::sampleRate; }
    int channelCount() const override { return 2; }
    bool render(float* const* channels, unsigned long frames) noexcept override
    {
        m_renderer.render(std::uint32_t(frames), channels, 2);
        m_buffers.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    std::uint64_t buffers() const { return m_buffers.load(std::memory_order_relaxed); }

private:
    SynthRenderer& m_renderer;
    std::atomic<std::uint64_t> m_buffers{0};
};

SynthEngine::SynthEngine(SynthRenderer& renderer, AudioOutputFactory outputs)
    : m_outputs(std::move(outputs)), m_source(std::make_unique<Source>(renderer))
{
}

SynthEngine::~SynthEngine()
{
    stop();
}

void SynthEngine::startIfNeeded(std::span<const double> levels)
{
    bool audible = false;
    for (double level : levels) {
        audible = audible || level > 0;
    }
    if (!audible || isRunning()) {
        return;
    }
    if (!m_output) {
        m_output = m_outputs();
    }
    if (!m_output->isOpen()) {
        m_output->open(*m_source);
    }
    m_output->start();
}

void SynthEngine::pause()
{
    if (m_output) {
        m_output->pause();
    }
}

void SynthEngine::stop()
{
    if (m_output) {
        m_output->close();
    }
}

bool SynthEngine::isRunning() const
{
    return m_output && m_output->isRunning();
}

bool SynthEngine::hasSource() const
{
    return m_output && m_output->isOpen();
}

std::uint64_t SynthEngine::buffersRendered() const
{
    return m_source->buffers();
}

} // namespace veska
