#include "platform/EspeakSpeech.h"
#include "platform/LazyLibrary.h"

#include "core/VeskaError.h"
#include "platform/PortAudioOutput.h"
#include "platform/Resampler.h"
#include "platform/RingBuffer.h"

#include <espeak-ng/speak_lib.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace veska {

namespace {

// espeak-ng (and its voice data) is opened by the first step that is spoken.
// clang-format off
#define ORLENBY_ESPEAK_FUNCTIONS(F) \
    F(espeak_Initialize) \
    F(espeak_SetSynthCallback) \
    F(espeak_SetParameter) \
    F(espeak_Synth)
// clang-format on
struct EspeakApi {
    ORLENBY_ESPEAK_FUNCTIONS(ORLENBY_LAZY_MEMBER)
};

// Null when the library is not installed.
const EspeakApi* loadEspeakApi()
{
    static const EspeakApi* const loaded = []() -> const EspeakApi* {
        static EspeakApi table;
        void* library = LazyLibrary::open(ORLENBY_ESPEAK_SONAME);
        bool ok = library != nullptr;
        ORLENBY_ESPEAK_FUNCTIONS(ORLENBY_LAZY_RESOLVE)
        return ok ? &table : nullptr;
    }();
    return loaded;
}

// Only once loadEspeakApi() gave the table.
const EspeakApi& espeak()
{
    return *loadEspeakApi();
}

constexpr int espeakRate = 22050;         // what espeak-ng renders at
constexpr int normalWordsPerMinute = 175; // espeak-ng's own default pace
constexpr float normalRate = 0.5f;        // the same pace on the 0...1 rate scale
constexpr std::size_t blockFrames = 512;
constexpr std::size_t queuedBlocks = 256; // about three seconds of speech ahead of the device
constexpr auto fullWait = std::chrono::milliseconds(2);

// espeak-ng keeps global state: whichever worker speaks holds this while it calls the library.
std::mutex g_espeakMutex;
bool g_espeakReady = false;

// Trivial, so the queue's slots stay untouched (and take no memory) until speech fills them; the one
// block a worker fills is made with {}, all zero.
struct Block {
    std::uint64_t generation;
    std::uint32_t count;
    bool last; // the utterance ends with this block
    float samples[blockFrames];
};
static_assert(std::is_trivially_default_constructible_v<Block>);

} // namespace

struct EspeakSpeech::Shared {
    RingBuffer<Block> blocks{queuedBlocks};
    // Raised by every speak and stop; a block of another generation is never played.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<std::uint64_t> finished{0}; // generation whose last block has been played
    std::atomic<std::uint64_t> spoken{0};   // generation of the last speak (main thread)
    std::atomic<float> volume{1.0f};

    struct Request {
        QByteArray text;
        int wordsPerMinute = normalWordsPerMinute;
        int deviceRate = 44100;
        std::uint64_t generation = 0;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> request;
    std::atomic<bool> quit{false};
};

// Audio thread: copies the current utterance's blocks out; nothing allocates, locks or logs here.
class EspeakSpeech::Source final : public AudioSource {
public:
    Source(Shared& shared, int rate) : m_shared(shared), m_rate(rate) {}
    int sampleRate() const override { return m_rate; }
    int channelCount() const override { return 1; }

    bool render(float* const* channels, unsigned long frames) noexcept override
    {
        const std::uint64_t generation = m_shared.generation.load(std::memory_order_acquire);
        const float volume = m_shared.volume.load(std::memory_order_relaxed);
        float* out = channels[0];
        unsigned long done = 0;
        while (done < frames) {
            const Block* block = m_shared.blocks.front();
            if (!block) {
                break;
            }
            if (block->generation != generation) {
                m_shared.blocks.drop(1); // cancelled or replaced
                m_offset = 0;
                continue;
            }
            const std::size_t n = std::min<std::size_t>(block->count - m_offset, frames - done);
            for (std::size_t i = 0; i < n; ++i) {
                out[done + i] = block->samples[m_offset + i] * volume;
            }
            done += n;
            m_offset += n;
            if (m_offset >= block->count) {
                if (block->last) {
                    m_shared.finished.store(generation, std::memory_order_release);
                }
                m_shared.blocks.drop(1);
                m_offset = 0;
            }
        }
        std::fill(out + done, out + frames, 0.0f);
        return true;
    }

    // Main thread: the last utterance has been heard to its end, or stopped.
    bool idle() const override
    {
        const std::uint64_t spoken = m_shared.spoken.load();
        return m_shared.generation.load() != spoken || m_shared.finished.load() == spoken;
    }

private:
    Shared& m_shared;
    int m_rate;
    std::size_t m_offset = 0;
};

namespace {

// One utterance being made on the worker.
struct Job {
    std::atomic<std::uint64_t>* generation;
    const std::atomic<bool>* quit;
    RingBuffer<Block>* blocks;
    std::uint64_t id;
    Resampler* resampler;
    std::vector<float> input;
    std::vector<float> output;
    Block block;

    bool cancelled() const { return generation->load(std::memory_order_acquire) != id || quit->load(); }

    // Queues converted samples in blocks; waits (off the audio thread) while the queue is full.
    bool queue(bool last)
    {
        std::size_t at = 0;
        while (at < output.size() || last) {
            const std::size_t n = std::min(blockFrames - block.count, output.size() - at);
            std::copy_n(output.data() + at, n, block.samples + block.count);
            block.count += std::uint32_t(n);
            at += n;
            const bool closing = last && at >= output.size();
            if (block.count == blockFrames || closing) {
                block.last = closing;
                while (blocks->push(&block, 1) == 0) {
                    if (cancelled()) {
                        return false;
                    }
                    std::this_thread::sleep_for(fullWait);
                }
                block.count = 0;
                if (closing) {
                    break;
                }
            }
        }
        output.clear();
        return !cancelled();
    }
};

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    Job* job = events ? static_cast<Job*>(events->user_data) : nullptr;
    if (!job) {
        return 0;
    }
    if (job->cancelled()) {
        return 1; // tells espeak-ng to stop making this utterance
    }
    if (!wav || count <= 0) {
        return 0;
    }
    job->input.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        job->input[std::size_t(i)] = float(wav[i]) / 32768.0f;
    }
    job->resampler->process(job->input.data(), job->input.size(), job->output);
    return job->queue(false) ? 0 : 1;
}

} // namespace

EspeakSpeech::EspeakSpeech(AudioOutputFactory outputs)
    : m_outputs(outputs ? std::move(outputs) : PortAudioOutput::factory()),
      m_shared(std::make_unique<Shared>())
{
    m_worker = std::thread([this] { run(); });
}

EspeakSpeech::~EspeakSpeech()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->generation.fetch_add(1);
    }
    m_shared->wake.notify_all();
    m_worker.join();
    if (m_output) {
        m_output->close();
    }
}

int EspeakSpeech::wordsPerMinute(float rate)
{
    if (!std::isfinite(rate) || rate <= 0) {
        rate = normalRate;
    }
    const long wpm = std::lround(normalWordsPerMinute * rate / normalRate);
    return int(std::clamp<long>(wpm, 80, 450)); // espeak-ng's usable range
}

void EspeakSpeech::speak(const QString& text, float rate, float volume)
{
    if (!m_output) {
        m_output = m_outputs();
    }
    if (!m_output->isOpen()) {
        const int deviceRate = m_output->deviceRate();
        m_source = std::make_unique<Source>(*m_shared, deviceRate);
        m_output->open(*m_source);
    }
    if (!m_output->isRunning()) {
        m_output->start();
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_spokenGeneration = m_shared->generation.fetch_add(1) + 1;
        m_shared->spoken.store(m_spokenGeneration);
        m_shared->volume.store(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f);
        m_shared->request =
            Shared::Request{text.toUtf8(), wordsPerMinute(rate), m_source->sampleRate(), m_spokenGeneration};
    }
    m_shared->wake.notify_one();
}

void EspeakSpeech::stopNow()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->generation.fetch_add(1);
    m_shared->request.reset();
}

void EspeakSpeech::rest()
{
    stopNow();
    if (m_output) {
        m_output->pause();
    }
}

bool EspeakSpeech::isSpeaking() const
{
    return m_spokenGeneration != 0 && m_shared->generation.load() == m_spokenGeneration &&
           m_shared->finished.load() != m_spokenGeneration;
}

void EspeakSpeech::run()
{
    pthread_setname_np(pthread_self(), "speech"); // so that a profile or /proc tells it apart
    Shared& shared = *m_shared;
    for (;;) {
        Shared::Request request;
        {
            std::unique_lock lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.quit.load() || shared.request.has_value(); });
            if (shared.quit.load()) {
                return;
            }
            request = std::move(*shared.request);
            shared.request.reset();
        }
        std::lock_guard espeakLock(g_espeakMutex);
        if (!g_espeakReady) {
            // Loading the voice data takes a while: here, never on the main thread.
            g_espeakReady =
                loadEspeakApi() && espeak().espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, 0) > 0;
            if (g_espeakReady) {
                espeak().espeak_SetSynthCallback(&synthCallback);
            }
        }
        if (!g_espeakReady) {
            shared.finished.store(request.generation); // nothing will be heard; do not hang on it
            continue;
        }
        Resampler resampler(espeakRate, request.deviceRate, 1);
        Job job{&shared.generation, &shared.quit, &shared.blocks, request.generation, &resampler, {}, {}, {}};
        job.block.generation = request.generation;
        espeak().espeak_SetParameter(espeakRATE, request.wordsPerMinute, 0);
        espeak().espeak_SetParameter(espeakVOLUME, 100, 0); // the voice volume is applied to the samples
        request.text.append('\0');
        espeak().espeak_Synth(request.text.constData(), std::size_t(request.text.size()), 0, POS_CHARACTER, 0,
                              espeakCHARS_UTF8, nullptr, &job);
        if (!job.cancelled()) {
            resampler.finish(job.output);
            job.queue(true);
        }
    }
}

} // namespace veska
