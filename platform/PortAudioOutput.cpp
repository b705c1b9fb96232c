#include "platform/PortAudioOutput.h"
#include "platform/LazyLibrary.h"

#include "core/VeskaError.h"
#include "platform/Resampler.h"

#include <QCoreApplication>
#include <QTimer>

#include <portaudio.h>

#include <cmath>
#include <cstring>

namespace veska {

namespace {

// PortAudio (and JACK and ALSA behind it) is opened when the first output needs it.
// clang-format off
#define ORLENBY_PORTAUDIO_FUNCTIONS(F) \
    F(Pa_Initialize) \
    F(Pa_Terminate) \
    F(Pa_GetDefaultOutputDevice) \
    F(Pa_GetDeviceCount) \
    F(Pa_GetDeviceInfo) \
    F(Pa_OpenStream) \
    F(Pa_StartStream) \
    F(Pa_StopStream) \
    F(Pa_AbortStream) \
    F(Pa_CloseStream) \
    F(Pa_IsStreamActive) \
    F(Pa_IsStreamStopped) \
    F(Pa_HostApiTypeIdToHostApiIndex)
// clang-format on
struct PortAudioApi {
    ORLENBY_PORTAUDIO_FUNCTIONS(ORLENBY_LAZY_MEMBER)
};

// Null when the library is not installed.
const PortAudioApi* loadPortAudioApi()
{
    static const PortAudioApi* const loaded = []() -> const PortAudioApi* {
        static PortAudioApi table;
        void* library = LazyLibrary::open(ORLENBY_PORTAUDIO_SONAME);
        bool ok = library != nullptr;
        ORLENBY_PORTAUDIO_FUNCTIONS(ORLENBY_LAZY_RESOLVE)
        return ok ? &table : nullptr;
    }();
    return loaded;
}

// Only once loadPortAudioApi() gave the table.
const PortAudioApi& portAudio()
{
    return *loadPortAudioApi();
}

// The sentences a person sees; PortAudio's own texts are for developers and never shown.
const char* const noDevice = "No sound output device was found, so the sound cannot play.";
const char* const cannotOpen = "The sound output device could not be opened.";
const char* const cannotStart = "The sound output device could not be started.";

// PortAudio is initialised by the first output that needs it and terminated after the last one; all
// of this happens on the main thread.
int g_libraryUsers = 0;

// How often a playing output looks whether its source ended or went idle, so that it can rest.
constexpr int watchIntervalMs = 1000;

} // namespace

struct PortAudioOutput::Stream {
    PaStream* handle = nullptr;                  // null while the output rests with the library let go
    AudioSource* attached = nullptr;             // what the owner attached
    AudioSource* source = nullptr;               // what the callback pulls from
    std::unique_ptr<ResamplingSource> converter; // between the source and the device when rates differ
    int sourceChannels = 2;
    int rate = 0; // the device's rate the stream was opened at

    // Audio thread. Nothing here allocates, locks, logs or touches a file.
    static int callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<Stream*>(user);
        auto** channels = static_cast<float**>(output);
        const bool more = self->source->render(channels, frames);
        if (self->sourceChannels == 1) {
            std::memcpy(channels[1], channels[0], frames * sizeof(float));
        }
        return more ? paContinue : paComplete;
    }
};

PortAudioOutput::PortAudioOutput(QString deviceName) : m_deviceName(std::move(deviceName)) {}

PortAudioOutput::~PortAudioOutput()
{
    close();
}

AudioOutputFactory PortAudioOutput::factory()
{
    return [] { return std::make_unique<PortAudioOutput>(); };
}

bool PortAudioOutput::libraryInUse()
{
    return g_libraryUsers > 0;
}

void PortAudioOutput::acquireLibrary()
{
    if (m_holdsLibrary) {
        return;
    }
    if (g_libraryUsers == 0 && (!loadPortAudioApi() || portAudio().Pa_Initialize() != paNoError)) {
        throw VeskaError(noDevice);
    }
    ++g_libraryUsers;
    m_holdsLibrary = true;
}

void PortAudioOutput::releaseLibrary()
{
    if (!m_holdsLibrary) {
        return;
    }
    m_holdsLibrary = false;
    if (--g_libraryUsers == 0) {
        portAudio().Pa_Terminate();
    }
}

int PortAudioOutput::findDevice()
{
    acquireLibrary();
    PaDeviceIndex device = paNoDevice;
    if (m_deviceName.isEmpty()) {
        device = portAudio().Pa_GetDefaultOutputDevice();
    } else {
        const QByteArray wanted = m_deviceName.toUtf8();
        for (PaDeviceIndex i = 0; i < portAudio().Pa_GetDeviceCount(); ++i) {
            const PaDeviceInfo* info = portAudio().Pa_GetDeviceInfo(i);
            if (info && info->maxOutputChannels > 0 && wanted == info->name) {
                device = i;
                break;
            }
        }
    }
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : portAudio().Pa_GetDeviceInfo(device);
    if (!info || info->maxOutputChannels < 1 || !(info->defaultSampleRate > 0)) {
        if (!m_stream || !m_stream->handle) {
            releaseLibrary(); // let a device that appears later be found
        }
        throw VeskaError(noDevice);
    }
    return device;
}

int PortAudioOutput::deviceRate()
{
    const PaDeviceInfo* info = portAudio().Pa_GetDeviceInfo(findDevice());
    return int(std::lround(info->defaultSampleRate));
}

void PortAudioOutput::open(AudioSource& source)
{
    close();
    auto stream = std::make_unique<Stream>();
    stream->sourceChannels = source.channelCount();
    stream->attached = &source;
    stream->source = &source;
    m_stream = std::move(stream);
    try {
        openHandle();
    } catch (...) {
        m_stream.reset();
        throw;
    }
}

void PortAudioOutput::openHandle()
{
    Stream& stream = *m_stream;
    const PaDeviceIndex device = findDevice();
    const PaDeviceInfo* info = portAudio().Pa_GetDeviceInfo(device);
    const int rate = int(std::lround(info->defaultSampleRate));
    if (rate != stream.rate) {
        // Made here on the main thread, never in the callback; kept while the rate stays.
        stream.converter.reset();
        stream.source = stream.attached;
        if (stream.attached->sampleRate() != rate) {
            try {
                stream.converter = std::make_unique<ResamplingSource>(*stream.attached, rate);
            } catch (...) {
                releaseLibrary();
                throw;
            }
            stream.source = stream.converter.get();
        }
        stream.rate = rate;
    }

    PaStreamParameters out{};
    out.device = device;
    // A device with one channel still gets two: PortAudio's host layers mix them down.
    out.channelCount = 2;
    out.sampleFormat = paFloat32 | paNonInterleaved;
    out.suggestedLatency = info->defaultHighOutputLatency; // nothing here needs low latency
    PaStream* handle = nullptr;
    const PaError error = portAudio().Pa_OpenStream(
        &handle, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag, &Stream::callback, &stream);
    if (error != paNoError || !handle) {
        releaseLibrary();
        throw VeskaError(cannotOpen);
    }
    stream.handle = handle;
}

bool PortAudioOutput::isOpen() const
{
    return m_stream != nullptr;
}

void PortAudioOutput::start()
{
    if (!m_stream) {
        throw VeskaError(cannotStart);
    }
    if (!m_stream->handle) {
        openHandle(); // after a rest that let the library go
    }
    if (portAudio().Pa_IsStreamActive(m_stream->handle) != 1) {
        // A stream whose source ended is inactive but not stopped; PortAudio wants it stopped first.
        if (portAudio().Pa_IsStreamStopped(m_stream->handle) == 0) {
            portAudio().Pa_StopStream(m_stream->handle);
        }
        if (portAudio().Pa_StartStream(m_stream->handle) != paNoError) {
            throw VeskaError(cannotStart);
        }
    }
    watch();
}

void PortAudioOutput::pause()
{
    rest();
}

void PortAudioOutput::rest()
{
    if (m_watch) {
        m_watch->stop();
    }
    if (!m_stream || !m_stream->handle) {
        return;
    }
    if (portAudio().Pa_IsStreamStopped(m_stream->handle) == 0) {
        portAudio().Pa_StopStream(m_stream->handle);
    }
    // The JACK layer's client runs as long as the library is initialised: only letting the library go
    // quiets it. Elsewhere a stopped stream has no thread, and keeping it makes the restart immediate.
    if (portAudio().Pa_HostApiTypeIdToHostApiIndex(paJACK) >= 0) {
        portAudio().Pa_CloseStream(m_stream->handle);
        m_stream->handle = nullptr;
        releaseLibrary();
    }
}

void PortAudioOutput::watch()
{
    if (!QCoreApplication::instance()) {
        return; // no event loop to look from: the owner pauses or closes the output itself
    }
    if (!m_watch) {
        m_watch = std::make_unique<QTimer>();
        m_watch->setInterval(watchIntervalMs);
        QObject::connect(m_watch.get(), &QTimer::timeout, [this] {
            if (!m_stream || !m_stream->handle) {
                m_watch->stop();
            } else if (portAudio().Pa_IsStreamActive(m_stream->handle) != 1 || m_stream->attached->idle()) {
                rest();
            }
        });
    }
    m_watch->start();
}

void PortAudioOutput::close()
{
    if (m_watch) {
        m_watch->stop();
    }
    if (m_stream) {
        if (m_stream->handle) {
            portAudio().Pa_AbortStream(m_stream->handle);
            portAudio().Pa_CloseStream(m_stream->handle);
        }
        m_stream.reset();
    }
    releaseLibrary();
}

bool PortAudioOutput::isRunning() const
{
    return m_stream && m_stream->handle && portAudio().Pa_IsStreamActive(m_stream->handle) == 1;
}

} // namespace veska
