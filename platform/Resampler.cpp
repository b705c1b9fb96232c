#include "platform/Resampler.h"
#include "platform/LazyLibrary.h"

#include "core/VeskaError.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veska {

namespace {

// libsoxr is opened by the first conversion between two rates.
// clang-format off
#define ORLENBY_SOXR_FUNCTIONS(F) \
    F(soxr_io_spec) \
    F(soxr_quality_spec) \
    F(soxr_create) \
    F(soxr_delete) \
    F(soxr_process) \
    F(soxr_set_input_fn) \
    F(soxr_output)
// clang-format on
struct SoxrApi {
    ORLENBY_SOXR_FUNCTIONS(ORLENBY_LAZY_MEMBER)
};

// Null when the library is not installed.
const SoxrApi* loadSoxrApi()
{
    static const SoxrApi* const loaded = []() -> const SoxrApi* {
        static SoxrApi table;
        void* library = LazyLibrary::open(ORLENBY_SOXR_SONAME);
        bool ok = library != nullptr;
        ORLENBY_SOXR_FUNCTIONS(ORLENBY_LAZY_RESOLVE)
        return ok ? &table : nullptr;
    }();
    return loaded;
}

// Only once loadSoxrApi() gave the table.
const SoxrApi& soxr()
{
    return *loadSoxrApi();
}

const char* const cannotConvert = "The sound could not be converted to the rate of the sound device.";

} // namespace

Resampler::Resampler(int inRate, int outRate, int channels)
    : m_inRate(inRate), m_outRate(outRate), m_channels(channels)
{
    if (inRate <= 0 || outRate <= 0 || channels < 1 || channels > 8) {
        throw VeskaError(cannotConvert);
    }
    if (inRate == outRate) {
        return;
    }
    if (!loadSoxrApi()) {
        throw VeskaError(cannotConvert);
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr().soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr().soxr_quality_spec(SOXR_HQ, 0);
    m_soxr = soxr().soxr_create(inRate, outRate, unsigned(channels), &error, &io, &quality, nullptr);
    if (error || !m_soxr) {
        throw VeskaError(cannotConvert);
    }
}

Resampler::~Resampler()
{
    if (m_soxr) {
        soxr().soxr_delete(m_soxr);
    }
}

void Resampler::process(const float* in, std::size_t frames, std::vector<float>& out)
{
    if (!m_soxr) {
        out.insert(out.end(), in, in + frames * std::size_t(m_channels));
        return;
    }
    if (frames > 0) {
        run(in, frames, out);
    }
}

void Resampler::finish(std::vector<float>& out)
{
    if (m_soxr) {
        run(nullptr, 0, out); // a null input tells soxr that the stream has ended
    }
}

void Resampler::run(const float* in, std::size_t frames, std::vector<float>& out)
{
    const double ratio = double(m_outRate) / double(m_inRate);
    const std::size_t room = std::size_t(std::ceil(double(std::max<std::size_t>(frames, 1024)) * ratio)) + 64;
    std::size_t consumed = 0;
    for (;;) {
        const std::size_t start = out.size();
        out.resize(start + room * std::size_t(m_channels));
        std::size_t used = 0;
        std::size_t made = 0;
        const float* at = in ? in + consumed * std::size_t(m_channels) : nullptr;
        const soxr_error_t error = soxr().soxr_process(m_soxr, at, in ? frames - consumed : 0, &used,
                                                       out.data() + start, room, &made);
        out.resize(start + made * std::size_t(m_channels));
        consumed += used;
        if (error) {
            return;
        }
        // Input still waiting, or (at the end) the converter filled all the room it was given.
        if (in ? consumed < frames : made == room) {
            continue;
        }
        return;
    }
}

ResamplingSource::ResamplingSource(AudioSource& inner, int outRate) : m_inner(inner), m_outRate(outRate)
{
    const int channels = inner.channelCount();
    if (outRate <= 0 || inner.sampleRate() <= 0 || channels < 1 || channels > 2) {
        throw VeskaError(cannotConvert);
    }
    for (auto& scratch : m_scratch) {
        scratch.assign(chunkFrames, 0.0f);
    }
    m_interleavedIn.assign(chunkFrames * 2, 0.0f);
    m_interleavedOut.assign(chunkFrames * 2, 0.0f);
    if (!loadSoxrApi()) {
        throw VeskaError(cannotConvert);
    }
    soxr_error_t error = nullptr;
    // Interleaved on both sides: libsoxr 0.1.3 fails with split channels and an input function.
    const soxr_io_spec_t io = soxr().soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr().soxr_quality_spec(SOXR_HQ, 0);
    m_soxr =
        soxr().soxr_create(inner.sampleRate(), outRate, unsigned(channels), &error, &io, &quality, nullptr);
    if (error || !m_soxr) {
        throw VeskaError(cannotConvert);
    }
    if (soxr().soxr_set_input_fn(m_soxr, reinterpret_cast<soxr_input_fn_t>(&ResamplingSource::pull), this,
                                 chunkFrames)) {
        soxr().soxr_delete(m_soxr);
        throw VeskaError(cannotConvert);
    }
}

ResamplingSource::~ResamplingSource()
{
    soxr().soxr_delete(m_soxr);
}

std::size_t ResamplingSource::pull(void* self, const void** data, std::size_t requested)
{
    auto* me = static_cast<ResamplingSource*>(self);
    *data = me->m_interleavedIn.data();
    if (me->m_innerEnded) {
        return 0; // with data set: the end of the input
    }
    const std::size_t frames = std::min(requested ? requested : chunkFrames, chunkFrames);
    float* channels[2] = {me->m_scratch[0].data(), me->m_scratch[1].data()};
    if (!me->m_inner.render(channels, frames)) {
        me->m_innerEnded = true;
    }
    const int count = me->m_inner.channelCount();
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < count; ++c) {
            me->m_interleavedIn[i * std::size_t(count) + std::size_t(c)] = channels[c][i];
        }
    }
    return frames;
}

bool ResamplingSource::render(float* const* channels, unsigned long frames) noexcept
{
    const int count = channelCount();
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t want = std::min<std::size_t>(frames - done, chunkFrames);
        const std::size_t made = soxr().soxr_output(m_soxr, m_interleavedOut.data(), want);
        for (std::size_t i = 0; i < made; ++i) {
            for (int c = 0; c < count; ++c) {
                channels[c][done + i] = m_interleavedOut[i * std::size_t(count) + std::size_t(c)];
            }
        }
        done += made;
        if (made < want) {
            break;
        }
    }
    if (done < frames) {
        for (int c = 0; c < count; ++c) {
            std::memset(channels[c] + done, 0, (frames - done) * sizeof(float));
        }
        return false;
    }
    return true;
}

} // namespace veska
