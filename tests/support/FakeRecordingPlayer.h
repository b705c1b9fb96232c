#pragma once

#include "session/RecordingPlayer.h"

#include <memory>
#include <vector>

namespace veska {

/// A test double of a player: it plays nothing and keeps what was asked of it, also after it is gone.
class FakeRecordingPlayer final : public RecordingPlayer {
public:
    struct State {
        QString path;        // what it was opened on (empty for bytes)
        qsizetype bytes = 0; // how many bytes, when opened on bytes
        bool playing = false;
        bool stopped = false;
        bool released = false; // the player object has been destroyed
        bool looping = false;
        float volume = 1.0f;
        int plays = 0;
        int pauses = 0;
        bool failPlay = false; // play throws, as without a sound device
    };

    explicit FakeRecordingPlayer(std::shared_ptr<State> state);
    ~FakeRecordingPlayer() override;

    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(float volume) override;
    void setLooping(bool looping) override { m_state->looping = looping; }
    bool isPlaying() const override { return m_state->playing; }

private:
    std::shared_ptr<State> m_state;
};

/// Makes fake players and keeps the state of each one made, in order.
class FakeRecordingPlayerFactory final : public RecordingPlayerFactory {
public:
    std::unique_ptr<RecordingPlayer> openFile(const QString& path) override;
    std::unique_ptr<RecordingPlayer> openData(const QByteArray& bytes) override;

    /// When set, every open throws a `VeskaError` with this sentence.
    QString failOpen;
    /// When set, players made from now on throw from play.
    bool failPlay = false;
    std::vector<std::shared_ptr<FakeRecordingPlayer::State>> made;
};

} // namespace veska
