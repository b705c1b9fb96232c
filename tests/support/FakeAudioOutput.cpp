/*
 * Stands in for a sound device that the test drives by hand: open attaches a source, start lets it
 * run, and pull renders the next buffer on the caller's thread. Counters and failure switches sit
 * in a State shared between outputs, so a test can set them before an output exists.
 */
#include "tests/support/FakeAudioOutput.h"

#include "core/VeskaError.h"

namespace veska {

FakeAudioOutput::FakeAudioOutput(std::shared_ptr<State> state) : m_state(std::move(state))
{
    m_state->latest = this;
}

FakeAudioOutput::~FakeAudioOutput()
{
    // A newer output sharing this state may already hold the slot, so an older one must not clear
    // it.
    if (m_state->latest == this) {
        m_state->latest = nullptr;
    }
}

AudioOutputFactory FakeAudioOutput::factory(std::shared_ptr<State> state)
{
    return [state] { return std::make_unique<FakeAudioOutput>(state); };
}

int FakeAudioOutput::deviceRate()
{
    if (m_state->noDevice) {
        throw VeskaError("No sound output device was found, so the sound cannot play.");
    }
    return m_state->deviceRate;
}

void FakeAudioOutput::open(AudioSource& source)
{
    // Closing first means that an open which then fails leaves nothing attached from before.
    close();
    const int rate = deviceRate();
    ++m_state->opens;
    m_source = &source;
    m_sourceChannels = source.channelCount();
    if (source.sampleRate() != rate) {
        if (!m_state->convert) {
            m_source = nullptr;
            throw VeskaError("The fake sound output converts no sample rates.");
        }
        m_converter = m_state->convert(source, rate);
        m_source = m_converter.get();
    }
    m_ended = false;
}

void FakeAudioOutput::start()
{
    if (!m_source || m_state->failStart) {
        throw VeskaError("The sound output device could not be started.");
    }
    ++m_state->starts;
    m_running = true;
    m_ended = false;
}

void FakeAudioOutput::pause()
{
    if (m_source) {
        ++m_state->pauses;
        m_running = false;
    }
}

void FakeAudioOutput::close()
{
    if (m_source) {
        ++m_state->closes;
    }
    m_running = false;
    m_source = nullptr;
    m_converter.reset();
}

std::array<std::vector<float>, 2> FakeAudioOutput::pull(unsigned long frames)
{
    std::array<std::vector<float>, 2> out{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    if (!isRunning()) {
        return out;
    }
    float* channels[2] = {out[0].data(), out[1].data()};
    if (!m_source->render(channels, frames)) {
        // The source's last buffer is still returned; later pulls give silence until the next
        // start.
        m_ended = true;
    }
    // Goes by the original source's channel count, so mono is copied to the right even after a
    // rate conversion.
    if (m_sourceChannels == 1) {
        out[1] = out[0];
    }
    return out;
}

} // namespace veska
