/*
 * Plays nothing: a player writes what it was asked into a State it shares with its maker, and the
 * factory keeps these in the order of opening. A test can thus inspect a player that its owner has
 * already destroyed.
 */
#include "tests/support/FakeRecordingPlayer.h"

#include "core/VeskaError.h"

#include <algorithm>
#include <cmath>

namespace veska {

FakeRecordingPlayer::FakeRecordingPlayer(std::shared_ptr<State> state) : m_state(std::move(state)) {}

FakeRecordingPlayer::~FakeRecordingPlayer()
{
    m_state->playing = false;
    m_state->released = true;
}

void FakeRecordingPlayer::play()
{
    // A refused play throws before anything changes, so plays counts only the successful ones.
    if (m_state->failPlay) {
        throw VeskaError("The sound output device could not be started.");
    }
    ++m_state->plays;
    m_state->playing = true;
    m_state->stopped = false;
}

void FakeRecordingPlayer::pause()
{
    ++m_state->pauses;
    m_state->playing = false;
}

void FakeRecordingPlayer::stop()
{
    m_state->playing = false;
    m_state->stopped = true;
}

void FakeRecordingPlayer::setVolume(float volume)
{
    // NaN and infinities become 0, since clamp cannot order a NaN; 1.5 becomes 1 and -0.2 becomes
    // 0.
    m_state->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

std::unique_ptr<RecordingPlayer> FakeRecordingPlayerFactory::openFile(const QString& path)
{
    if (!failOpen.isEmpty()) {
        throw VeskaError(failOpen);
    }
    auto state = std::make_shared<FakeRecordingPlayer::State>();
    state->path = path;
    // Copied at opening, so flipping the factory's switch later does not affect this player.
    state->failPlay = failPlay;
    made.push_back(state);
    return std::make_unique<FakeRecordingPlayer>(state);
}

std::unique_ptr<RecordingPlayer> FakeRecordingPlayerFactory::openData(const QByteArray& bytes)
{
    if (!failOpen.isEmpty()) {
        throw VeskaError(failOpen);
    }
    auto state = std::make_shared<FakeRecordingPlayer::State>();
    state->bytes = bytes.size();
    state->failPlay = failPlay;
    made.push_back(state);
    return std::make_unique<FakeRecordingPlayer>(state);
}

} // namespace veska
