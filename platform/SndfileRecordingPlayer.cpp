#include "platform/SndfileRecordingPlayer.h"
#include "platform/LazyLibrary.h"

#include "core/VeskaError.h"
#include "platform/PortAudioOutput.h"
#include "platform/Resampler.h"

#include <QFile>

#include <pthread.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace veska {

namespace {

// libsndfile (and its codecs) is opened when the first recording or chime is.
// clang-format off
#define ORLENBY_SNDFILE_FUNCTIONS(F) \
    F(sf_open) \
    F(sf_open_virtual) \
    F(sf_close) \
    F(sf_command) \
    F(sf_readf_float) \
    F(sf_seek)
// clang-format on
struct SndfileApi {
    ORLENBY_SNDFILE_FUNCTIONS(ORLENBY_LAZY_MEMBER)
};

// Null when the library is not installed.
const SndfileApi* loadSndfileApi()
{
    static const SndfileApi* const loaded = []() -> const SndfileApi* {
        static SndfileApi table;
        void* library = LazyLibrary::open(ORLENBY_SNDFILE_SONAME);
        bool ok = library != nullptr;
        ORLENBY_SNDFILE_FUNCTIONS(ORLENBY_LAZY_RESOLVE)
        return ok ? &table : nullptr;
    }();
    return loaded;
}

// Only once loadSndfileApi() gave the table.
const SndfileApi& sndfile()
{
    return *loadSndfileApi();
}

const char* const unreadable = "The file is not a sound format Orlenby can play.";
const char* const noLibrary = "Sound files cannot be played: a library Orlenby needs is not installed.";

constexpr std::size_t readFrames = 2048;    // frames decoded per step
constexpr double bufferSeconds = 1.0;       // how far the decoder runs ahead of the device
constexpr double prefillSeconds = 0.25;     // decoded before the first buffer is asked for
constexpr std::size_t callbackChunk = 1024; // frames moved per copy inside the callback
// How long the worker sleeps while the ring is full: a small share of what the ring holds.
constexpr auto idleWait = std::chrono::milliseconds(20);

} // namespace

// Everything about the file; after `startDecoding` only the worker touches the file and `pending`.
struct SndfileRecordingPlayer::Decoder {
    QByteArray bytes; // the file itself, when opened from memory
    sf_count_t position = 0;
    SF_VIRTUAL_IO io{};
    SNDFILE* file = nullptr;
    SF_INFO info{};

    std::unique_ptr<Resampler> resampler;
    std::unique_ptr<RingBuffer<float>> ring; // stereo frames, interleaved, at the device rate
    std::vector<float> pending;              // decoded frames that did not fit in the ring yet
    std::vector<float> fileFrames;
    std::vector<float> stereo;
    bool finishedReading = false;

    std::atomic<bool> looping{false};
    std::atomic<bool> quit{false};
    std::atomic<bool> done{false}; // everything of a play-once file is in the ring

    // While the player is paused the worker sleeps here until play or stop.
    std::mutex holdMutex;
    std::condition_variable holdWake;
    bool held = false; // under holdMutex

    void hold(bool on)
    {
        {
            std::lock_guard lock(holdMutex);
            held = on;
        }
        holdWake.notify_all();
    }

    // The worker: decodes ahead of the device until told to quit, resting while held or while the ring
    // is full, and ending by itself once a play-once file is wholly in the ring.
    void run()
    {
        pthread_setname_np(pthread_self(), "decoder"); // so that a profile or /proc tells it apart
        while (!quit.load(std::memory_order_relaxed)) {
            {
                std::unique_lock lock(holdMutex);
                holdWake.wait(lock, [this] { return !held || quit.load(); });
            }
            if (quit.load(std::memory_order_relaxed)) {
                return;
            }
            if (!work()) {
                if (done.load(std::memory_order_relaxed)) {
                    return;
                }
                std::this_thread::sleep_for(idleWait);
            }
        }
    }

    ~Decoder()
    {
        if (file) {
            sndfile().sf_close(file);
        }
    }

    static sf_count_t length(void* user) { return static_cast<Decoder*>(user)->bytes.size(); }
    static sf_count_t seek(sf_count_t offset, int whence, void* user)
    {
        auto* d = static_cast<Decoder*>(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? d->position : d->bytes.size();
        d->position = std::clamp<sf_count_t>(base + offset, 0, d->bytes.size());
        return d->position;
    }
    static sf_count_t read(void* out, sf_count_t count, void* user)
    {
        auto* d = static_cast<Decoder*>(user);
        const sf_count_t n = std::clamp<sf_count_t>(d->bytes.size() - d->position, 0, count);
        std::memcpy(out, d->bytes.constData() + d->position, size_t(n));
        d->position += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* user) { return static_cast<Decoder*>(user)->position; }

    void validate()
    {
        if (!file || info.channels < 1 || info.samplerate <= 0) {
            throw VeskaError(unreadable);
        }
        // Decode in float, full scale ±1 whatever the file's own format.
        sndfile().sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    }

    /// Reads one step of the file (looping at its end) into `pending`. False when nothing more comes.
    bool decodeStep()
    {
        if (finishedReading) {
            return false;
        }
        const std::size_t channels = std::size_t(info.channels);
        fileFrames.resize(readFrames * channels);
        sf_count_t got = sndfile().sf_readf_float(file, fileFrames.data(), sf_count_t(readFrames));
        if (got <= 0 && looping.load(std::memory_order_relaxed)) {
            // At the end: read on from the start, so the loop has no gap.
            if (sndfile().sf_seek(file, 0, SEEK_SET) == 0) {
                got = sndfile().sf_readf_float(file, fileFrames.data(), sf_count_t(readFrames));
            }
        }
        if (got <= 0) {
            finishedReading = true;
            resampler->finish(pending);
            return false;
        }
        stereo.resize(std::size_t(got) * 2);
        for (std::size_t i = 0; i < std::size_t(got); ++i) {
            const float left = fileFrames[i * channels];
            stereo[2 * i] = left;
            stereo[2 * i + 1] = channels > 1 ? fileFrames[i * channels + 1] : left;
        }
        resampler->process(stereo.data(), std::size_t(got), pending);
        return true;
    }

    /// Moves what fits of `pending` into the ring. True when `pending` is empty afterwards.
    bool flushPending()
    {
        const std::size_t room = ring->space() & ~std::size_t(1);
        const std::size_t n = ring->push(pending.data(), std::min(room, pending.size()));
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(n));
        return pending.empty();
    }

    /// One round of work; false when the decoder should wait a little.
    bool work()
    {
        if (!pending.empty() && !flushPending()) {
            return false; // the ring is full: the device is behind us, as it should be
        }
        if (finishedReading) {
            done.store(true, std::memory_order_release);
            return false;
        }
        decodeStep();
        return true;
    }
};

// What the output pulls: copies decoded frames out of the ring, with the volume of this buffer.
class SndfileRecordingPlayer::Source final : public AudioSource {
public:
    Source(Decoder& decoder, int rate) : m_decoder(decoder), m_rate(rate), m_scratch(callbackChunk * 2) {}

    int sampleRate() const override { return m_rate; }
    int channelCount() const override { return 2; }

    // Audio thread: no allocation, no lock, no I/O.
    bool render(float* const* channels, unsigned long frames) noexcept override
    {
        const float volume = m_volume.load(std::memory_order_relaxed);
        unsigned long done = 0;
        while (done < frames) {
            const std::size_t want = std::min<std::size_t>(frames - done, callbackChunk);
            const std::size_t got = m_decoder.ring->pop(m_scratch.data(), want * 2) / 2;
            for (std::size_t i = 0; i < got; ++i) {
                channels[0][done + i] = m_scratch[2 * i] * volume;
                channels[1][done + i] = m_scratch[2 * i + 1] * volume;
            }
            done += got;
            if (got < want) {
                break; // the decoder is late (or the file is over): the rest is silence
            }
        }
        for (int c = 0; c < 2; ++c) {
            std::fill(channels[c] + done, channels[c] + frames, 0.0f);
        }
        const bool over = m_decoder.done.load(std::memory_order_acquire) && m_decoder.ring->size() == 0;
        m_ended.store(over, std::memory_order_relaxed);
        return !over;
    }

    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    bool ended() const { return m_ended.load(std::memory_order_relaxed); }

private:
    Decoder& m_decoder;
    int m_rate;
    std::vector<float> m_scratch;
    std::atomic<float> m_volume{1.0f};
    std::atomic<bool> m_ended{false};
};

SndfileRecordingPlayer::SndfileRecordingPlayer(const QString& path, AudioOutputFactory outputs)
    : m_outputs(std::move(outputs)), m_decoder(std::make_unique<Decoder>())
{
    if (!loadSndfileApi()) {
        throw VeskaError(noLibrary);
    }
    m_decoder->file = sndfile().sf_open(QFile::encodeName(path).constData(), SFM_READ, &m_decoder->info);
    m_decoder->validate();
}

SndfileRecordingPlayer::SndfileRecordingPlayer(const QByteArray& bytes, AudioOutputFactory outputs)
    : m_outputs(std::move(outputs)), m_decoder(std::make_unique<Decoder>())
{
    if (!loadSndfileApi()) {
        throw VeskaError(noLibrary);
    }
    Decoder& d = *m_decoder;
    d.bytes = bytes;
    d.io = {&Decoder::length, &Decoder::seek, &Decoder::read, &Decoder::write, &Decoder::tell};
    d.file = sndfile().sf_open_virtual(&d.io, SFM_READ, &d.info, &d);
    d.validate();
}

SndfileRecordingPlayer::~SndfileRecordingPlayer()
{
    stop();
}

int SndfileRecordingPlayer::fileRate() const
{
    return m_decoder->info.samplerate;
}

int SndfileRecordingPlayer::fileChannels() const
{
    return m_decoder->info.channels;
}

std::size_t SndfileRecordingPlayer::bufferedFrames() const
{
    return m_decoder->ring ? m_decoder->ring->size() / 2 : 0;
}

void SndfileRecordingPlayer::startDecoding(int deviceRate)
{
    Decoder& d = *m_decoder;
    d.resampler = std::make_unique<Resampler>(d.info.samplerate, deviceRate, 2);
    d.ring = std::make_unique<RingBuffer<float>>(std::size_t(deviceRate * bufferSeconds) * 2);
    d.pending.clear();
    d.finishedReading = false;
    d.quit = false;
    d.done = false;
    // A little is decoded here, so the first buffer the device asks for already has sound.
    const std::size_t prefill = std::size_t(deviceRate * prefillSeconds) * 2;
    while (d.ring->size() < prefill && d.work()) {
    }
    d.hold(false);
    m_worker = std::thread([&d] { d.run(); });
}

void SndfileRecordingPlayer::stopDecoding()
{
    if (m_worker.joinable()) {
        m_decoder->quit = true;
        m_decoder->hold(false);
        m_worker.join();
    }
}

void SndfileRecordingPlayer::play()
{
    if (m_source && m_source->ended()) {
        stop(); // played to its end: play again from the start
    }
    if (!m_output) {
        m_output = m_outputs ? m_outputs() : std::make_unique<PortAudioOutput>();
    }
    if (!m_output->isOpen()) {
        const int rate = m_output->deviceRate();
        stopDecoding();
        startDecoding(rate);
        auto source = std::make_unique<Source>(*m_decoder, rate);
        source->setVolume(m_volume);
        m_source = std::move(source);
        m_output->open(*m_source);
    }
    m_decoder->hold(false);
    m_output->start();
}

void SndfileRecordingPlayer::pause()
{
    if (m_output) {
        m_output->pause();
    }
    m_decoder->hold(true); // nothing is drained while paused: the worker need not wake
}

void SndfileRecordingPlayer::stop()
{
    if (m_output) {
        m_output->close();
    }
    stopDecoding();
    if (m_decoder->file) {
        sndfile().sf_seek(m_decoder->file, 0, SEEK_SET);
    }
}

void SndfileRecordingPlayer::setVolume(float volume)
{
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (m_source) {
        m_source->setVolume(m_volume);
    }
}

void SndfileRecordingPlayer::setLooping(bool looping)
{
    m_decoder->looping = looping;
}

bool SndfileRecordingPlayer::isPlaying() const
{
    return m_output && m_output->isRunning() && !(m_source && m_source->ended());
}

SndfileRecordingPlayerFactory::SndfileRecordingPlayerFactory(AudioOutputFactory outputs)
    : m_outputs(outputs ? std::move(outputs) : PortAudioOutput::factory())
{
}

std::unique_ptr<RecordingPlayer> SndfileRecordingPlayerFactory::openFile(const QString& path)
{
    return std::make_unique<SndfileRecordingPlayer>(path, m_outputs);
}

std::unique_ptr<RecordingPlayer> SndfileRecordingPlayerFactory::openData(const QByteArray& bytes)
{
    return std::make_unique<SndfileRecordingPlayer>(bytes, m_outputs);
}

} // namespace veska
