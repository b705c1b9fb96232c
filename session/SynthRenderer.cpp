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
// Frames from one exact anchor of the oscillators to the next. It divides the strike and the swell
// periods and the second, so a strike always falls on an anchor (the decay restarts at exactly 1).
constexpr std::uint32_t anchorFrames = 441;
static_assert(strikeFrames % anchorFrames == 0 && swellFrames % anchorFrames == 0 &&
              rate % anchorFrames == 0);

// Built once, on the main thread (the first renderer's construction), and only read from then on; the
// audio thread reads them at the anchors only.
struct Tables {
    std::vector<double> sine;                           // sin(2π k / 44,100)
    std::vector<double> decayCoarse;                    // e^(−512 k / 44,100)
    std::vector<double> decayFine;                      // e^(−k / 44,100)
    std::vector<double> swellCoarseSin, swellCoarseCos; // of h / 294
    std::vector<double> swellFineSin, swellFineCos;     // of l / 88,200
    // One frame's step: 2 cos ω of each tone, the swell's rotation, the decay's factor.
    std::array<double, 5> twoCos{};
    double swellTurnSin = 0, swellTurnCos = 1;
    double decayStep = 1;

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
        for (std::size_t i = 0; i < toneHz.size(); ++i) {
            twoCos[i] = double(2 * std::cos(twoPi * toneHz[i] / rate));
        }
        swellTurnSin = double(std::sin(1.0L / swellFrames));
        swellTurnCos = double(std::cos(1.0L / swellFrames));
        decayStep = double(std::exp(-1.0L / rate));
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

SynthRenderer::SynthRenderer() = default;

void SynthRenderer::prepare()
{
    if (!m_anchored) {
        setFrame(m_frame);
    }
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

namespace {

// One frame on: each tone by its recurrence, the swell by its rotation, the decay by its factor.
struct Step {
    std::array<double, 5> tone, before;
    double swellSin, swellCos, decay;

    inline void next(const Tables& tab)
    {
        for (std::size_t i = 0; i < 5; ++i) {
            const double after = tab.twoCos[i] * tone[i] - before[i];
            before[i] = tone[i];
            tone[i] = after;
        }
        const double s = swellSin * tab.swellTurnCos + swellCos * tab.swellTurnSin;
        swellCos = swellCos * tab.swellTurnCos - swellSin * tab.swellTurnSin;
        swellSin = s;
        decay *= tab.decayStep;
    }
};

} // namespace

void SynthRenderer::setFrame(std::uint64_t frame)
{
    // The state a renderer that had run up to `frame` would hold: the last anchor, turned on from there.
    m_frame = frame;
    const std::uint32_t since = std::uint32_t(frame % anchorFrames);
    anchor(frame - since, m_osc);
    Step o{m_osc.tone, m_osc.before, m_osc.swellSin, m_osc.swellCos, m_osc.decay};
    for (std::uint32_t i = 0; i < since; ++i) {
        o.next(tables());
    }
    m_osc = {o.tone, o.before, o.swellSin, o.swellCos, o.decay};
    m_untilAnchor = anchorFrames - since;
    m_anchored = true;
    publish();
}

void SynthRenderer::anchor(std::uint64_t frame, Oscillators& o) noexcept
{
    const Tables& tab = tables();
    // Tones: the exact phase (frame × f) mod 44,100, and the one a frame before.
    for (std::size_t i = 0; i < toneHz.size(); ++i) {
        const std::uint32_t phase = std::uint32_t((frame % rate) * toneHz[i] % rate);
        o.tone[i] = tab.sine[phase];
        o.before[i] = tab.sine[(phase + rate - toneHz[i]) % rate];
    }
    // The swell's angle frame / 88,200 = q + r / 88,200 with r = 300 h + l, from its whole, coarse
    // and fine parts; sin and cos of the whole radians change once every 2 s.
    const std::uint64_t whole = frame / swellFrames;
    if (whole != m_swellWhole) {
        m_swellWhole = whole;
        m_swellWholeSin = std::sin(double(whole));
        m_swellWholeCos = std::cos(double(whole));
    }
    const std::uint32_t r = std::uint32_t(frame % swellFrames);
    const std::uint32_t h = r / swellFine, l = r % swellFine;
    const double cs = tab.swellCoarseSin[h], cc = tab.swellCoarseCos[h];
    const double fs = tab.swellFineSin[l], fc = tab.swellFineCos[l];
    const double partSin = cs * fc + cc * fs;
    const double partCos = cc * fc - cs * fs;
    o.swellSin = m_swellWholeSin * partCos + m_swellWholeCos * partSin;
    o.swellCos = m_swellWholeCos * partCos - m_swellWholeSin * partSin;
    // The bowl's decay e^(−(frame mod 6 s) / 44,100).
    const std::uint32_t strike = std::uint32_t(frame % strikeFrames);
    o.decay = tab.decayCoarse[strike / decayFineSize] * tab.decayFine[strike % decayFineSize];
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
    if (!m_anchored) {
        setFrame(m_frame); // a renderer called directly, without an engine that prepared it
    }
    const Tables& tab = tables();
    const double gain = gain32;
    const double rain = double(levels[0]) * 0.12;
    const double ocean = levels[1];
    const double bowl = double(levels[2]) * 0.1;
    const double beat = double(levels[3]) * 0.06;
    const double tone432f = double(levels[4]) * 0.06;
    const double tone528f = double(levels[5]) * 0.06;

    // The working state in locals for the loop, stored back once at the end.
    std::uint64_t frame = m_frame;
    std::uint64_t seed = m_seed;
    double smooth = m_smooth;
    std::uint32_t untilAnchor = m_untilAnchor;
    Step o{m_osc.tone, m_osc.before, m_osc.swellSin, m_osc.swellCos, m_osc.decay};

    for (std::uint32_t n = 0; n < frames; ++n) {
        // Noise, one step per frame, also while paused.
        seed = seed * 6364136223846793005ULL + 1;
        const double w = 2.0 * (double(seed >> 32) / 4294967295.0) - 1.0;
        smooth = w * 0.015 + smooth * 0.985;

        const double s = w * rain + (o.swellSin * 0.5 + 0.9) * smooth * ocean +
                         o.tone[bowlTone] * o.decay * bowl + o.tone[tone432] * tone432f +
                         o.tone[tone528] * tone528f;
        const double left = beat * o.tone[leftBeat];
        const double right = beat * o.tone[rightBeat];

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
            ++frame;
            if (--untilAnchor == 0) {
                Oscillators exact;
                anchor(frame, exact);
                o = {exact.tone, exact.before, exact.swellSin, exact.swellCos, exact.decay};
                untilAnchor = anchorFrames;
            } else {
                o.next(tab);
            }
        }
    }
    m_frame = frame;
    m_seed = seed;
    m_smooth = smooth;
    m_untilAnchor = untilAnchor;
    m_osc = {o.tone, o.before, o.swellSin, o.swellCos, o.decay};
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
    void prepare() { m_renderer.prepare(); }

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
    // The tables are made here on the main thread, never in the first callback.
    m_source->prepare();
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
